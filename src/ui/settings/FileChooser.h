// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace corvel {

// Asks the user for a file, the desktop's way: a file to write (an export) or one to read (an
// import). The answer comes later, on the main loop: the path chosen, or nothing when the user
// cancelled or no chooser could be shown.
class FileChooser {
  public:
    enum class Mode { save, open };
    struct Request {
        Mode mode = Mode::open;
        QString title;          // the chooser's title, in the current language
        QString acceptLabel;    // its button ("Export", "Import")
        QString suggestedName;  // for a file to write: the name it starts with
        QString filterName;     // "Corvel settings", with `pattern` ("*.json")
        QString pattern;
    };
    using Chosen = std::function<void(std::optional<QString> path)>;

    virtual ~FileChooser() = default;
    // One question at a time: a request while one is open is answered with nothing at once.
    virtual void choose(const Request& request, Chosen chosen) = 0;
};

}  // namespace corvel
