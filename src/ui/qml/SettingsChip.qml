// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A small capsule label, in the accent look when active.
Rectangle {
    id: chip

    property string text
    property bool isActive: false

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 10
    radius: height / 2
    color: chip.isActive ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.12)
                         : CorvelTheme.withOpacity(CorvelTheme.primary, 0.05)

    Text {
        id: label

        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: chip.text
        font.pixelSize: CorvelTheme.captionSize
        font.weight: Font.Medium
        color: chip.isActive ? CorvelTheme.accent : CorvelTheme.secondary
    }
}
