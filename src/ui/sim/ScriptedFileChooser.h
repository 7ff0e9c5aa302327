// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "ui/settings/FileChooser.h"

namespace corvel {

// The file chooser of the simulated world: answers at once with the path it was given (or as
// cancelled, with none) and keeps every request, for the tests to read.
class ScriptedFileChooser final : public FileChooser {
  public:
    void choose(const Request& request, Chosen chosen) override {
        requests.push_back(request);
        if (chosen) chosen(answer);
    }

    std::optional<QString> answer;
    std::vector<Request> requests;
};

}  // namespace corvel
