// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// One page in the sidebar: its symbol and title, the selected look, and for the Permissions
// page an orange dot while a permission is missing. Tab reaches it; Space or Enter selects it.
// Folded, it shows its symbol alone (the dot at its corner), with the title as its tooltip.
Rectangle {
    id: row

    property string title
    property string symbol
    property bool selected: false
    property bool showsAttention: false
    property bool folded: false

    signal clicked()

    implicitHeight: content.implicitHeight + 20
    radius: 9
    color: row.selected ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.12) : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.selected: row.selected
    Accessible.onPressAction: row.clicked()
    activeFocusOnTab: true
    Keys.onSpacePressed: row.clicked()
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    Row {
        id: content

        x: 11
        width: row.width - 22
        anchors.verticalCenter: parent.verticalCenter
        spacing: 11

        SymbolImage {
            width: 20
            anchors.verticalCenter: parent.verticalCenter
            name: row.symbol
            size: 14
            color: row.selected ? CorvelTheme.accent : CorvelTheme.primary
        }
        Text {
            visible: !row.folded
            textFormat: Text.PlainText
            width: content.width - 20 - content.spacing - (dot.visible ? dot.width + content.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            elide: Text.ElideRight
            font.pixelSize: CorvelTheme.bodySize
            font.weight: row.selected ? Font.DemiBold : Font.Normal
            color: row.selected ? CorvelTheme.accent : CorvelTheme.primary
        }
        StatusDot {
            id: dot

            visible: row.showsAttention && !row.folded
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Indicator
            Accessible.name: qsTr("Permission needed")
        }
    }
    StatusDot {
        objectName: "foldedAttention"
        visible: row.showsAttention && row.folded
        x: row.width - width - 5
        y: 5
        Accessible.role: Accessible.Indicator
        Accessible.name: qsTr("Permission needed")
    }

    MouseArea {
        id: pointer

        anchors.fill: parent
        hoverEnabled: row.folded
        onClicked: row.clicked()
    }
    ToolTip.visible: row.folded && (pointer.containsMouse || row.activeFocus)
    ToolTip.text: row.title
    ToolTip.delay: 500
    FocusRing {
        shown: row.activeFocus
        innerRadius: row.radius
    }
}
