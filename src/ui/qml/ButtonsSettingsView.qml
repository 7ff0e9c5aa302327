// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Corvel

// The Buttons page: what a click of the middle and extra buttons does, and the recorder of a
// custom shortcut.
SettingsPage {
    id: page

    required property ButtonsSettingsViewModel viewModel

    title: qsTr("Put your buttons to work.")
    subtitle: qsTr("Familiar clicks, useful actions, and shortcuts that are yours.")

    Component.onDestruction: page.viewModel.disappeared()

    ProfileContextView {
        shared: page.viewModel.sharedProfile
        targetName: page.viewModel.profileTargetName
        detail: page.viewModel.profileDetail
        symbol: page.viewModel.profileSymbol
        targets: page.viewModel.editTargets
        onTargetChosen: index => page.viewModel.chooseEditTarget(index)
    }

    SettingsCard {
        title: qsTr("Click actions")
        subtitle: qsTr("Choose what happens when you press and release each button.")

        Column {
            width: parent.width
            spacing: 18

            // The delegates reach the page by its id, which the linter of Qt 6.4 cannot follow.
            // qmllint disable unqualified
            Repeater {
                // A fixed count keeps the rows (and a recorder's focus) across redraws.
                model: 4

                delegate: Column {
                    id: entry

                    required property int index
                    readonly property var modelData: page.viewModel.rows[entry.index]
                    readonly property int button: entry.modelData.button

                    width: parent.width
                    spacing: 18

                    Divider {
                        width: entry.width
                        visible: entry.index > 0
                    }
                    Column {
                        width: entry.width
                        spacing: 12

                        RowLayout {
                            width: parent.width
                            spacing: 14

                            Rectangle {
                                Layout.preferredWidth: 34
                                Layout.preferredHeight: 34
                                radius: 8
                                color: CorvelTheme.withOpacity(CorvelTheme.accent, 0.08)

                                Text {
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: entry.modelData.badge
                                    font.family: CorvelTheme.monospacedFamily
                                    font.pixelSize: CorvelTheme.bodySize
                                    font.weight: Font.DemiBold
                                    color: CorvelTheme.accent
                                }
                            }
                            TitleAndSubtitle {
                                Layout.fillWidth: true
                                title: entry.modelData.title
                                subtitle: entry.modelData.status
                                subtitleSize: CorvelTheme.captionSize
                            }
                            CorvelPicker {
                                objectName: "actionPicker-" + entry.button
                                Layout.preferredWidth: 175
                                model: page.viewModel.actionNames
                                currentIndex: entry.modelData.actionIndex
                                Accessible.name: entry.modelData.accessibleName
                                onActivated: index => page.viewModel.setAction(entry.button, index)
                            }
                        }
                        RowLayout {
                            width: parent.width
                            visible: entry.modelData.customShortcut
                            spacing: 12

                            Text {
                                textFormat: Text.PlainText
                                objectName: "shortcutLabel-" + entry.button
                                Layout.fillWidth: true
                                text: entry.modelData.shortcutLabel
                                elide: Text.ElideRight
                                font.family: CorvelTheme.monospacedFamily
                                font.pixelSize: CorvelTheme.calloutSize
                                font.weight: Font.Medium
                                color: CorvelTheme.secondary
                            }
                            CorvelButton {
                                id: recordButton
                                objectName: "recordButton-" + entry.button
                                text: entry.modelData.recordTitle
                                onClicked: page.viewModel.toggleRecording(entry.button)
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            visible: entry.modelData.recording
                            text: qsTr("Press a key with ⌘, ⌥ or ⌃. Escape cancels.")
                            wrapMode: Text.WordWrap
                            font.pixelSize: CorvelTheme.captionSize
                            color: CorvelTheme.accent
                        }
                        Loader {
                            id: recorderLoader

                            // The recorder had the keyboard: once it is done, the button that
                            // started it has it again.
                            property bool hadFocus: false

                            active: entry.modelData.recording
                            width: 1
                            height: 1
                            visible: active
                            onActiveChanged: {
                                if (!active && recorderLoader.hadFocus)
                                    // 1 is Qt.TabFocusReason, which this Qt's QML linter does not know.
                                    recordButton.forceActiveFocus(1);
                                recorderLoader.hadFocus = false;
                            }

                            sourceComponent: Item {
                                id: recorder

                                objectName: "shortcutRecorder"
                                width: 1
                                height: 1
                                Accessible.role: Accessible.EditableText
                                Accessible.name: qsTr("Record keyboard shortcut")
                                // While it has the focus, window shortcuts do not fire: the key
                                // is recorded instead.
                                Keys.onShortcutOverride: event => event.accepted = true
                                onActiveFocusChanged: if (activeFocus) recorderLoader.hadFocus = true
                                Keys.onPressed: event => event.accepted = page.viewModel.capture(event.key, event.modifiers)
                                Component.onCompleted: page.viewModel.recorderFocusRequested.connect(recorder.takeFocus)
                                Component.onDestruction: page.viewModel.recorderFocusRequested.disconnect(recorder.takeFocus)

                                // Without a window there is no focus to take.
                                function takeFocus() {
                                    if (recorder.Window.window)
                                        recorder.forceActiveFocus();
                                }
                            }
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    SettingsCard {
        title: qsTr("Clicks and gestures work together")

        Paragraph {
            text: qsTr("A quick click runs the action above. When the same button is enabled for gestures, hold and move to run its directional action instead. System Default preserves the usual click behavior.")
        }
        CorvelButton {
            objectName: "configureGestures"
            text: qsTr("Configure gestures")
            onClicked: page.viewModel.configureGestures()
        }
    }
}
