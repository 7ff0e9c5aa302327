// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The small round mark of a state: the accent while all is well, orange when something needs
// the user.
Rectangle {
    id: dot

    property bool active: false

    width: 6
    height: 6
    radius: 3
    color: dot.active ? CorvelTheme.accent : CorvelTheme.orange
}
