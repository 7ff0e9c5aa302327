// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick.Layouts
import Corvel

// One permission: whether it is granted, and the way to grant it while it is not.
RowLayout {
    id: card

    property string title
    property string description
    property bool isGranted: false

    // "Open System Settings".
    signal action()

    width: parent ? parent.width : implicitWidth
    spacing: 12

    SymbolImage {
        objectName: "permissionSymbol"
        name: card.isGranted ? "checkmark.circle.fill" : "lock.circle"
        size: 25
        color: card.isGranted ? CorvelTheme.accent : CorvelTheme.orange
    }
    TitleAndSubtitle {
        Layout.fillWidth: true
        title: card.title
        subtitle: card.description
    }
    SettingsChip {
        objectName: "allowedChip"
        visible: card.isGranted
        text: qsTr("Allowed")
        isActive: true
    }
    CorvelButton {
        objectName: "openSettingsButton"
        visible: !card.isGranted
        look: "prominent"
        text: qsTr("Open System Settings")
        onClicked: card.action()
    }
}
