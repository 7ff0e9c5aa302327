// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/ButtonNames.h"

#include "ui/QtText.h"

namespace corvel {
namespace {

// The first button past Back and Forward: "Extra button 1" on Linux.
constexpr int firstExtra = 5;

QString text(const L10n& l10n, std::string_view key) {
    return qstring(l10n.text(key));
}

QString format(const L10n& l10n, std::string_view key, int number) {
    return qstring(l10n.format(key, {number}));
}

}  // namespace

// Outside the Linux wording only the middle button is called a click, and the others keep the
// program's number: button 4 is "Extra button 4".
QString ButtonNames::rowTitle(int button, const L10n& l10n) {
    if (linuxNames(l10n)) return title(button, l10n);
    return button == 2 ? text(l10n, "Middle click") : format(l10n, "Extra button %d", button);
}

QString ButtonNames::title(int button, const L10n& l10n) {
    // Tested before the wording because both wordings share this name.
    if (button == 2) return text(l10n, "Middle button");
    if (!linuxNames(l10n)) return format(l10n, "Button %d", button);
    if (button == 3) return text(l10n, "Back button");
    if (button == 4) return text(l10n, "Forward button");
    // Extra buttons count from 1 here: button 5 gives 5 - 5 + 1 = 1, "Extra button 1".
    return format(l10n, "Extra button %d", button - firstExtra + 1);
}

// Takes the same branches as title(), so a label and a title always number a button alike.
QString ButtonNames::shortTitle(int button, const L10n& l10n) {
    if (button == 2) return text(l10n, "Middle");
    if (!linuxNames(l10n)) return format(l10n, "Button %d", button);
    if (button == 3) return text(l10n, "Back");
    if (button == 4) return text(l10n, "Forward");
    return format(l10n, "Extra %d", button - firstExtra + 1);
}

QString ButtonNames::badge(int button, const L10n& l10n) {
    // Here the badge is the program's number, while under the Linux wording button 6 shows "2".
    if (!linuxNames(l10n)) return QString::number(button);
    if (button == 2) return QStringLiteral("•");
    if (button == 3) return QStringLiteral("←");
    if (button == 4) return QStringLiteral("→");
    return QString::number(button - firstExtra + 1);
}

}  // namespace corvel
