// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/localization/L10n.h"

namespace corvel {

// What the interface calls a mouse button (by the program's number: 2 middle, 3 and up the
// extra buttons). In the interface's own words the extra buttons go by their numbers; a Linux
// user knows them by what they do, and a "button 3" would read there as the right button, so
// the Linux wording names them: "Middle button", "Back button" (3, the side button at the back),
// "Forward button" (4), then "Extra button 1", 2, ... for 5 and up.
class ButtonNames {
  public:
    // "Middle click" / "Extra button 4", or the Linux names: a Buttons page row's title.
    static QString rowTitle(int button, const L10n& l10n);
    // "Middle button" / "Button 4", or the Linux names: a gesture button's segment.
    static QString title(int button, const L10n& l10n);
    // "Middle" / "Button 4", or "Middle" / "Back" / "Forward" / "Extra 1": a check box's label.
    static QString shortTitle(int button, const L10n& l10n);
    // The row's badge: its number, or on Linux a sign of what it is ("•", "←", "→", "1").
    static QString badge(int button, const L10n& l10n);

  private:
    static bool linuxNames(const L10n& l10n) { return l10n.wording() == Wording::linuxDesktop; }
};

}  // namespace corvel
