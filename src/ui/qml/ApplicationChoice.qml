// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// One application the chooser offers: its icon and name, the whole row a button that adds it.
AbstractButton {
    id: choice

    required property string applicationID
    required property string name
    required property string iconSource

    objectName: "choice-" + choice.applicationID
    width: parent ? parent.width : implicitWidth
    implicitWidth: 300
    implicitHeight: 40
    hoverEnabled: true
    Accessible.name: choice.name
    Keys.onReturnPressed: choice.clicked()
    Keys.onEnterPressed: choice.clicked()

    background: Rectangle {
        radius: 9
        color: choice.down ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.16)
             : choice.hovered ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.08)
             : "transparent"
    }
    contentItem: Item {
        ApplicationIcon {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            size: 26
            source: choice.iconSource
        }
        Text {
            textFormat: Text.PlainText
            x: 46
            width: parent.width - x - 34
            anchors.verticalCenter: parent.verticalCenter
            text: choice.name
            elide: Text.ElideRight
            font.pixelSize: CorvelTheme.bodySize
            color: CorvelTheme.primary
        }
        SymbolImage {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "plus"
            size: 13
            color: CorvelTheme.accent
        }
    }

    FocusRing {
        shown: choice.visualFocus
        innerRadius: 9
    }
}
