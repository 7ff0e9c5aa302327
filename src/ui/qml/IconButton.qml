// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A borderless button showing one symbol in a fixed frame. `help` is its accessible name and
// the tip shown while the pointer rests on it.
AbstractButton {
    id: control

    property string symbol
    property real symbolSize: 15
    property string help
    property color color: CorvelTheme.secondary

    implicitWidth: 30
    implicitHeight: 30
    padding: 0
    hoverEnabled: true
    Accessible.name: control.help

    contentItem: SymbolImage {
        name: control.symbol
        size: control.symbolSize
        color: control.color
        opacity: control.down ? 0.6 : 1
    }
    background: Item {}
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    FocusRing {
        shown: control.visualFocus
        innerRadius: 6
    }
    // The tip in the theme's colours: the style's own follows the desktop's palette, which a
    // forced dark look does not change (its text came out white on white).
    ToolTip {
        id: tip

        objectName: "iconButtonTip"
        visible: control.hovered && control.help !== ""
        delay: 700
        text: control.help
        padding: 6
        contentItem: Text {
            textFormat: Text.PlainText
            text: tip.text
            font.pixelSize: CorvelTheme.captionSize
            color: CorvelTheme.primary
        }
        background: Rectangle {
            radius: 5
            color: CorvelTheme.dark ? "#3A3A3C" : "#FFFFFF"
            border.width: 1
            border.color: CorvelTheme.dark ? Qt.rgba(1, 1, 1, 0.18) : Qt.rgba(0, 0, 0, 0.18)
        }
    }
}
