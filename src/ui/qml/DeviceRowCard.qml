// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Corvel

// One listed mouse on the Devices page: its name and transport, which profile it uses, whether
// it is the mouse used last (where the system says which mouse is in use), the button that
// selects it (only with per-mouse profiles) and its ids under "Device details".
SettingsCard {
    id: card

    required property string deviceID
    required property string name
    required subtitle
    required property string chipText
    required property bool chipActive
    required property string profileNote
    required property bool showsButton
    required property string buttonText
    required property bool buttonEnabled
    required property string details
    required property bool inUse

    signal useProfile(string deviceID)

    objectName: "deviceCard-" + card.deviceID
    title: card.name

    RowLayout {
        width: parent.width
        spacing: 18

        Rectangle {
            Layout.preferredWidth: 70
            Layout.preferredHeight: 70
            radius: 14
            color: CorvelTheme.withOpacity(CorvelTheme.accent, 0.06)

            SymbolImage {
                anchors.centerIn: parent
                name: "computermouse.fill"
                size: 36
                color: CorvelTheme.accent
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 7

            Flow {
                width: parent.width
                spacing: 10

                SettingsChip {
                    id: profileChip

                    objectName: "profileChip"
                    text: card.chipText
                    isActive: card.chipActive
                }
                Row {
                    objectName: "inUseMark"
                    visible: card.inUse
                    height: profileChip.height
                    spacing: 5

                    StatusDot {
                        anchors.verticalCenter: parent.verticalCenter
                        active: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("In use")
                        font.pixelSize: CorvelTheme.captionSize
                        font.weight: Font.Medium
                        color: CorvelTheme.accent
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: card.profileNote
                wrapMode: Text.WordWrap
                font.pixelSize: CorvelTheme.captionSize
                color: CorvelTheme.secondary
            }
        }
        CorvelButton {
            objectName: "useProfileButton"
            visible: card.showsButton
            enabled: card.buttonEnabled
            text: card.buttonText
            onClicked: card.useProfile(card.deviceID)
        }
    }

    DisclosureSection {
        objectName: "deviceDetails"
        width: parent.width
        title: qsTr("Device details")
        titleSize: CorvelTheme.captionSize
        titleColor: CorvelTheme.secondary

        Text {
            textFormat: Text.PlainText
            width: parent.width
            topPadding: 6
            text: card.details
            wrapMode: Text.WordWrap
            font.family: CorvelTheme.monospacedFamily
            font.pixelSize: CorvelTheme.captionSize
            color: CorvelTheme.secondary
        }
    }
}
