// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The slim bar above every page: the tag line and the live service state.
Item {
    id: header

    required property SettingsViewModel viewModel

    implicitHeight: 48

    Text {
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.leftMargin: 30
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("YOUR MOUSE, REFINED")
        font.family: CorvelTheme.monospacedFamily
        font.pixelSize: CorvelTheme.footnoteSize
        font.weight: Font.Medium
        font.letterSpacing: 1.5
        color: CorvelTheme.secondary
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 30
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        StatusDot {
            objectName: "serviceDot"
            anchors.verticalCenter: parent.verticalCenter
            active: header.viewModel.serviceActive
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: header.viewModel.runtimeStatus
            font.pixelSize: CorvelTheme.captionSize
            font.weight: Font.Medium
            color: CorvelTheme.secondary
        }
    }
}
