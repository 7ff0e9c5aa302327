// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A vertical scroll bar in the theme, shown whenever there is more to scroll to (not only while
// scrolling), so that a view that runs past its window says so.
ScrollBar {
    id: bar

    policy: bar.size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    minimumSize: 0.08
    padding: 2

    contentItem: Rectangle {
        implicitWidth: bar.hovered || bar.pressed ? 8 : 6
        radius: width / 2
        color: CorvelTheme.withOpacity(CorvelTheme.primary, bar.pressed ? 0.55 : 0.38)
    }
    background: Item {}
}
