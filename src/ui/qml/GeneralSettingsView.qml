// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Corvel

// The Overview page: the hero panel with the service state, at most one card about what needs
// the user, three figures of the current setup and shortcuts to the pages used most.
SettingsPage {
    id: page

    required property GeneralSettingsViewModel viewModel

    title: qsTr("Make yourself comfortable.")
    subtitle: qsTr("A little less friction. A lot more control.")

    GradientPanel {
        id: hero

        objectName: "hero"
        width: parent.width
        implicitHeight: heroRow.implicitHeight + 56
        radius: 18
        startColor: Qt.rgba(0.10, 0.24, 0.22, 1)
        endColor: Qt.rgba(0.16, 0.35, 0.30, 1)

        RowLayout {
            id: heroRow

            x: 28
            y: 28
            width: hero.width - 56
            spacing: 18

            Column {
                Layout.fillWidth: true
                spacing: 18

                Row {
                    spacing: 7

                    Rectangle {
                        width: 6
                        height: 6
                        radius: 3
                        anchors.verticalCenter: parent.verticalCenter
                        color: Qt.rgba(0.52, 0.88, 0.73, 1)
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "heroStatus"
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.viewModel.runtimeStatus
                        font.family: CorvelTheme.monospacedFamily
                        font.capitalization: Font.AllUppercase
                        font.pixelSize: CorvelTheme.footnoteSize
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1.5
                        color: "white"
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: qsTr("Good moves.\nGreat feel.")
                    wrapMode: Text.WordWrap
                    font.family: CorvelTheme.roundedFamily
                    font.pixelSize: CorvelTheme.headlineSize
                    font.weight: Font.Bold
                    font.letterSpacing: -0.8
                    color: "white"
                    Accessible.role: Accessible.Heading
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: page.viewModel.heroSentence
                    wrapMode: Text.WordWrap
                    font.pixelSize: CorvelTheme.calloutSize
                    color: Qt.rgba(1, 1, 1, 0.75)
                }
                CorvelButton {
                    objectName: "heroButton"
                    look: "prominent"
                    tint: Qt.rgba(0.68, 0.91, 0.81, 1)
                    labelColor: Qt.rgba(0.08, 0.22, 0.19, 1)
                    text: page.viewModel.heroButtonText
                    onClicked: page.viewModel.heroAction()
                }
            }
            CorvelMarkItem {
                Layout.preferredWidth: 150
                Layout.preferredHeight: 180
                color: Qt.rgba(0.68, 0.91, 0.81, 1)
                lineWidth: 8
                angle: -12
                Accessible.ignored: true
            }
        }
    }

    SettingsCard {
        objectName: "permissionCard"
        visible: page.viewModel.attentionCard === "permission"
        title: qsTr("One permission. Then you're ready.")
        subtitle: qsTr("Let Corvel adjust scrolling and mouse buttons across your Mac.")

        RowLayout {
            width: parent.width
            spacing: 8

            SymbolImage {
                name: "lock.shield"
                size: 13
            }
            Text {
                objectName: "permissionProblem"
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: page.viewModel.permissionProblem
                wrapMode: Text.WordWrap
                font.pixelSize: CorvelTheme.bodySize
                color: CorvelTheme.primary
            }
            CorvelButton {
                objectName: "setUpButton"
                look: "prominent"
                text: qsTr("Set up Corvel")
                onClicked: page.viewModel.openPage("permissions")
            }
        }
    }

    SettingsCard {
        objectName: "serviceCard"
        visible: page.viewModel.attentionCard === "service"
        title: qsTr("Corvel needs attention")
        subtitle: page.viewModel.serviceProblem

        CorvelButton {
            text: qsTr("Review permissions")
            onClicked: page.viewModel.openPage("permissions")
        }
    }

    RowLayout {
        width: parent.width
        spacing: 12

        SettingsStatTile {
            objectName: "connectedMiceTile"
            label: qsTr("Connected mice")
            value: page.viewModel.connectedMice
        }
        SettingsStatTile {
            label: qsTr("Scroll feel")
            value: page.viewModel.scrollFeel
        }
        SettingsStatTile {
            label: qsTr("Gestures")
            value: page.viewModel.gestures
        }
    }

    SettingsCard {
        title: qsTr("Your mouse, your way")
        subtitle: qsTr("Start with what you use most. Fine-tune the rest whenever you like.")

        Column {
            width: parent.width

            ShortcutRow {
                width: parent.width
                title: qsTr("Find your flow")
                subtitle: qsTr("Tune scrolling and try it live.")
                symbol: "water.waves"
                onClicked: page.viewModel.openPage("scrolling")
            }
            Divider {
                width: parent.width
            }
            ShortcutRow {
                width: parent.width
                title: qsTr("Move beyond the wheel")
                subtitle: qsTr("Switch desktops and pan with a gesture.")
                symbol: "hand.draw"
                onClicked: page.viewModel.openPage("gestures")
            }
            Divider {
                width: parent.width
            }
            ShortcutRow {
                width: parent.width
                title: qsTr("Give every button a purpose")
                subtitle: qsTr("Keep familiar clicks or choose a new action.")
                symbol: "cursorarrow.click"
                onClicked: page.viewModel.openPage("buttons")
            }
        }
    }
}
