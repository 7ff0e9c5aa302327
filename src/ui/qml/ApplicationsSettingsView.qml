// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// The Applications page: how Corvel tells which application is in use here (or why it cannot,
// and what to do), the rules, and the chooser that adds one.
SettingsPage {
    id: page

    required property ApplicationsSettingsViewModel viewModel

    title: qsTr("Every application, its own way.")
    subtitle: qsTr("Leave some applications to themselves, or give them settings of their own.")

    Component.onDestruction: page.viewModel.disappeared()

    SettingsCard {
        objectName: "trackingCard"
        title: page.viewModel.trackingTitle
        subtitle: page.viewModel.trackingDetail

        Row {
            objectName: "inUseNow"
            visible: page.viewModel.tracking === "tracking"
            width: parent.width
            spacing: 10

            ApplicationIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: page.viewModel.inUseName !== ""
                size: 22
                source: page.viewModel.inUseIcon
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32
                text: page.viewModel.inUseName !== ""
                      ? qsTr("In use now: %1").arg(page.viewModel.inUseName)
                      : qsTr("No application in use right now.")
                elide: Text.ElideRight
                font.pixelSize: CorvelTheme.calloutSize
                color: CorvelTheme.secondary
            }
        }
        Row {
            objectName: "enableCommand"
            visible: page.viewModel.enableCommand !== ""
            width: parent.width
            spacing: 10

            Rectangle {
                width: parent.width - copy.width - 10
                height: command.implicitHeight + 16
                radius: 8
                color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.05)
                border.width: 1
                border.color: CorvelTheme.border

                Text {
                    id: command

                    textFormat: Text.PlainText
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.viewModel.enableCommand
                    wrapMode: Text.WrapAnywhere
                    font.family: CorvelTheme.monospacedFamily
                    font.pixelSize: CorvelTheme.calloutSize
                    color: CorvelTheme.primary
                }
            }
            CorvelButton {
                id: copy

                objectName: "copyCommandButton"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "doc.on.doc"
                text: qsTr("Copy")
                onClicked: page.viewModel.copyEnableCommand()
            }
        }
    }

    SettingsCard {
        objectName: "rulesCard"
        title: qsTr("Application rules")
        subtitle: qsTr("Off gives an application the mouse as it comes, as when Corvel is paused. Own settings start as a copy of the settings in force.")

        Column {
            width: parent.width
            spacing: 14

            // The delegates reach the page by its id, which the linter of Qt 6.4 cannot follow.
            // qmllint disable unqualified
            Repeater {
                model: page.viewModel.rules

                delegate: Column {
                    id: entry

                    required property int index
                    required property string applicationID
                    required property string name
                    required property string iconSource
                    required property string detail
                    required property int modeIndex
                    required property bool inUse

                    width: parent.width
                    spacing: 14

                    Divider {
                        visible: entry.index > 0
                        width: parent.width
                    }
                    ApplicationRuleRow {
                        applicationID: entry.applicationID
                        name: entry.name
                        iconSource: entry.iconSource
                        detail: entry.detail
                        modeIndex: entry.modeIndex
                        inUse: entry.inUse
                        modeTitles: page.viewModel.modeTitles
                        editText: qsTr("Edit settings")
                        removeText: qsTr("Remove %1").arg(entry.name)
                        inUseText: qsTr("In use")
                        onModeChosen: (id, mode) => page.viewModel.setMode(id, mode)
                        onEditChosen: id => page.viewModel.editSettings(id)
                        onRemoveChosen: id => page.viewModel.remove(id)
                    }
                }
            }
            // qmllint enable unqualified

            Column {
                objectName: "noRules"
                visible: !page.viewModel.hasRules
                width: parent.width
                topPadding: 12
                bottomPadding: 12
                spacing: 12

                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "square.grid.3x3"
                    size: 40
                    color: CorvelTheme.accent
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: qsTr("No application rules yet")
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: CorvelTheme.bodySize
                    color: CorvelTheme.primary
                }
                Paragraph {
                    text: qsTr("Add an application to turn Corvel off there, or to give it settings of its own.")
                    horizontalAlignment: Text.AlignHCenter
                }
            }
            Item {
                visible: page.viewModel.hasRules
                width: 1
                height: 2
            }
            CorvelButton {
                objectName: "addApplicationButton"
                visible: !page.viewModel.choosing
                look: "prominent"
                symbol: "plus"
                text: qsTr("Add application")
                onClicked: page.viewModel.choosing = true
            }
        }
    }

    SettingsCard {
        objectName: "chooserCard"
        visible: page.viewModel.choosing
        title: qsTr("Add an application")
        subtitle: qsTr("Choose one you use, or find it among the installed applications.")

        Column {
            width: parent.width
            spacing: 6
            visible: page.viewModel.runningNow.length > 0

            Text {
                textFormat: Text.PlainText
                text: qsTr("RUNNING NOW")
                font.pixelSize: CorvelTheme.tinySize
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
                color: CorvelTheme.secondary
            }
            Repeater {
                model: page.viewModel.runningNow

                // qmllint disable unqualified
                delegate: ApplicationChoice {
                    id: choiceRunning

                    required property var modelData

                    applicationID: choiceRunning.modelData.applicationID
                    name: choiceRunning.modelData.name
                    iconSource: choiceRunning.modelData.iconSource
                    onClicked: page.viewModel.add(choiceRunning.applicationID)
                }
                // qmllint enable unqualified
            }
        }
        Column {
            width: parent.width
            spacing: 6
            visible: page.viewModel.seenRecently.length > 0

            Text {
                textFormat: Text.PlainText
                text: qsTr("SEEN RECENTLY")
                font.pixelSize: CorvelTheme.tinySize
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
                color: CorvelTheme.secondary
            }
            Repeater {
                model: page.viewModel.seenRecently

                // qmllint disable unqualified
                delegate: ApplicationChoice {
                    id: choiceRecent

                    required property var modelData

                    applicationID: choiceRecent.modelData.applicationID
                    name: choiceRecent.modelData.name
                    iconSource: choiceRecent.modelData.iconSource
                    onClicked: page.viewModel.add(choiceRecent.applicationID)
                }
                // qmllint enable unqualified
            }
        }
        Column {
            width: parent.width
            spacing: 6

            Text {
                textFormat: Text.PlainText
                text: qsTr("INSTALLED APPLICATIONS")
                font.pixelSize: CorvelTheme.tinySize
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
                color: CorvelTheme.secondary
            }
            TextField {
                id: search

                objectName: "searchField"
                width: parent.width
                placeholderText: qsTr("Search applications")
                text: page.viewModel.searchText
                onTextEdited: page.viewModel.searchText = search.text
                font.pixelSize: CorvelTheme.bodySize
                color: CorvelTheme.primary
                placeholderTextColor: CorvelTheme.secondary
                leftPadding: 30
                selectByMouse: true
                Accessible.name: qsTr("Search applications")

                background: Rectangle {
                    implicitHeight: 30
                    radius: 8
                    color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.05)
                    border.width: search.activeFocus ? 2 : 1
                    border.color: search.activeFocus ? CorvelTheme.accent : CorvelTheme.border

                    SymbolImage {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        size: 12
                        color: CorvelTheme.secondary
                    }
                }
            }
            Repeater {
                model: page.viewModel.installedMatches

                // qmllint disable unqualified
                delegate: ApplicationChoice {
                    id: choiceInstalled

                    required property var modelData

                    applicationID: choiceInstalled.modelData.applicationID
                    name: choiceInstalled.modelData.name
                    iconSource: choiceInstalled.modelData.iconSource
                    onClicked: page.viewModel.add(choiceInstalled.applicationID)
                }
                // qmllint enable unqualified
            }
            Paragraph {
                objectName: "noMatch"
                visible: page.viewModel.installedMatches.length === 0
                topPadding: 6
                text: qsTr("No installed application matches.")
            }
            Paragraph {
                objectName: "moreInstalled"
                visible: page.viewModel.moreInstalled !== ""
                topPadding: 6
                text: page.viewModel.moreInstalled
            }
        }
        CorvelButton {
            objectName: "cancelChoosingButton"
            text: qsTr("Cancel")
            onClicked: page.viewModel.choosing = false
        }
    }
}
