// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <vector>

#include <QObject>
#include <QString>

#include "platform/ListedScreens.h"
#include "platform/Signal.h"

class QScreen;

namespace corvel {

// The screens Qt reports, kept current as screens come and go or change. Qt gives screens no
// number, so each screen name gets one on first sight and keeps it for the process. Qt has no
// per-screen frame callback either: frame-paced work runs on a timer at the screen's rate.
class QtScreens : public ListedScreens {
  public:
    explicit QtScreens(RunLoop& runLoop);
    ~QtScreens() override;

    // Fires after the list changed.
    Signal<>& changed() { return changed_; }

  private:
    void refresh();
    void watch(QScreen* screen);
    Screen describe(QScreen* screen);

    QObject context_;
    std::map<QString, std::uint32_t> numbers_;
    std::uint32_t nextNumber_ = 1;
    Signal<> changed_;
};

}  // namespace corvel
