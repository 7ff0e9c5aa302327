// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The Devices page: shared or per-mouse profiles, one card per listed mouse, or a card that
// waits for one.
SettingsPage {
    id: page

    required property DevicesSettingsViewModel viewModel

    title: qsTr("Your desk, connected.")
    subtitle: qsTr("Choose the mouse whose settings you want to use.")

    SettingsCard {
        title: qsTr("Profile mode")

        SettingsToggleRow {
            objectName: "sharedProfileToggle"
            title: qsTr("Shared settings")
            subtitle: qsTr("Turn off to save a different setup for each selected mouse.")
            isOn: page.viewModel.sharedProfile
            onToggled: on => page.viewModel.sharedProfile = on
        }
        Paragraph {
            objectName: "perMouseNote"
            visible: !page.viewModel.sharedProfile
            text: qsTr("Selecting a mouse loads its saved profile. These settings apply to mouse input until you select another device.")
        }
    }

    Repeater {
        model: page.viewModel.devices

        delegate: DeviceRowCard {
            onUseProfile: deviceID => page.viewModel.useProfile(deviceID)
        }
    }

    SettingsCard {
        objectName: "emptyDevicesCard"
        visible: !page.viewModel.hasDevices
        title: qsTr("A mouse belongs here.")
        subtitle: qsTr("Connect a USB or Bluetooth mouse. It will appear automatically.")

        Column {
            width: parent.width
            topPadding: 28
            bottomPadding: 28
            spacing: 16

            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "computermouse"
                size: 50
                color: CorvelTheme.accent
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: qsTr("Waiting for your mouse")
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: CorvelTheme.bodySize
                color: CorvelTheme.primary
            }
            Paragraph {
                objectName: "emptyDevicesAdvice"
                text: page.viewModel.emptyAdvice
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
