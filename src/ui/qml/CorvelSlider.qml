// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A continuous slider in the theme: an accent track up to a white knob. The arrow keys move it
// by a tenth of its range.
Slider {
    id: control

    padding: 0
    implicitWidth: 200
    implicitHeight: 20
    live: true

    background: Item {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.availableWidth
        height: 4

        Rectangle {
            anchors.fill: parent
            radius: 2
            color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.12)
        }
        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: CorvelTheme.accent
        }
    }
    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 18
        height: 18
        radius: 9
        color: control.pressed ? "#f0f0f0" : "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.25)

        FocusRing {
            shown: control.visualFocus
            innerRadius: 9
        }
    }
}
