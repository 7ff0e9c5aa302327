// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Corvel

// The Gestures page: the gesture and pan switches, the gesture buttons, the four swipe actions
// of the selected button and the pan tuning.
SettingsPage {
    id: page

    required property GesturesSettingsViewModel viewModel

    title: qsTr("More than a click.")
    subtitle: qsTr("Hold a button. Move your mouse. Get things done.")

    Component.onCompleted: page.viewModel.appeared()

    ProfileContextView {
        shared: page.viewModel.sharedProfile
        targetName: page.viewModel.profileTargetName
        detail: page.viewModel.profileDetail
        symbol: page.viewModel.profileSymbol
        targets: page.viewModel.editTargets
        onTargetChosen: index => page.viewModel.chooseEditTarget(index)
    }

    SettingsCard {
        title: qsTr("Make a move")
        subtitle: qsTr("A quick swipe runs an action. A short hold lets you pan.")

        SettingsToggleRow {
            objectName: "gesturesSwitch"
            title: qsTr("Mouse gestures")
            subtitle: qsTr("Use a held mouse button to move between spaces and windows.")
            isOn: page.viewModel.gesturesEnabled.value
            onToggled: on => page.viewModel.gesturesEnabled.value = on
        }
        Divider {
            width: parent.width
            visible: page.viewModel.gesturesEnabled.value
        }
        SettingsToggleRow {
            objectName: "holdToPanSwitch"
            visible: page.viewModel.gesturesEnabled.value
            title: qsTr("Hold to pan")
            subtitle: qsTr("Hold briefly, then drag to scroll a page or canvas in any direction.")
            isOn: page.viewModel.holdToPanEnabled.value
            onToggled: on => page.viewModel.holdToPanEnabled.value = on
        }
    }

    SettingsCard {
        visible: page.viewModel.gesturesEnabled.value
        title: qsTr("Choose your gesture buttons")
        subtitle: qsTr("Only the buttons you enable here will respond to held movements.")

        Flow {
            width: parent.width
            spacing: 10

            // The delegates reach the page by its id, which the linter of Qt 6.4 cannot follow.
            // qmllint disable unqualified
            Repeater {
                model: 4

                delegate: CorvelCheckBox {
                    id: box

                    required property int index
                    readonly property var modelData: page.viewModel.gestureButtons[box.index]

                    objectName: "gestureButton-" + box.modelData.button
                    text: box.modelData.label
                    isOn: box.modelData.checked
                    onToggledTo: on => page.viewModel.setGestureButton(box.modelData.button, on)
                }
            }
            // qmllint enable unqualified
        }
        SymbolLabel {
            objectName: "noGestureButtons"
            width: parent.width
            visible: !page.viewModel.hasGestureButtons
            symbol: "info.circle"
            size: CorvelTheme.calloutSize
            color: CorvelTheme.orange
            text: qsTr("Enable a button to get started.")
        }
    }

    SettingsCard {
        visible: page.viewModel.gesturesEnabled.value && page.viewModel.hasGestureButtons
        title: qsTr("Four directions. Your shortcuts.")
        subtitle: qsTr("Press the button, swipe in a direction, then release.")

        SegmentedPicker {
            objectName: "configurePicker"
            width: parent.width
            label: qsTr("Configure")
            titles: page.viewModel.segmentLabels
            currentIndex: page.viewModel.selectedSegment
            onActivated: index => page.viewModel.selectedButton = page.viewModel.segments[index].button
        }
        GridLayout {
            width: parent.width
            // Two by two while a direction's action reads whole; one above the other in a
            // narrow window.
            columns: width < 540 ? 1 : 2
            rowSpacing: 12
            columnSpacing: 12

            // qmllint disable unqualified
            Repeater {
                model: 4

                delegate: Rectangle {
                    id: tile

                    required property int index
                    readonly property var modelData: page.viewModel.directions[tile.index]

                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: tileContent.implicitHeight + 32
                    radius: 12
                    color: CorvelTheme.withOpacity(CorvelTheme.accent, 0.05)

                    Column {
                        id: tileContent

                        x: 16
                        y: 16
                        width: tile.width - 32
                        spacing: 12

                        SymbolLabel {
                            width: parent.width
                            symbol: tile.modelData.symbol
                            text: tile.modelData.title
                            size: CorvelTheme.calloutSize
                            weight: Font.Medium
                            color: CorvelTheme.accent
                        }
                        CorvelPicker {
                            objectName: "directionPicker-" + tile.index
                            width: parent.width
                            model: page.viewModel.actionNames
                            currentIndex: tile.modelData.actionIndex
                            Accessible.name: tile.modelData.accessibleName
                            onActivated: index => page.viewModel.setDirectionAction(tile.index, index)
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    SettingsCard {
        visible: page.viewModel.gesturesEnabled.value && page.viewModel.holdToPanEnabled.value
        title: qsTr("A canvas that moves with you")
        subtitle: qsTr("Hold your gesture button briefly before moving to enter pan mode.")

        DisclosureSection {
            objectName: "panTuning"
            width: parent.width
            title: qsTr("Fine-tune pan behavior")
            titleSize: CorvelTheme.calloutSize
            expanded: page.viewModel.showPanTuning
            onToggled: expanded => page.viewModel.showPanTuning = expanded

            Column {
                width: parent.width
                topPadding: 16
                spacing: 18

                SliderBlock {
                    id: holdDelay

                    setting: page.viewModel.holdToPanDelay
                    look: "plain"
                    title: qsTr("Hold delay")
                    sliderName: "panSlider-" + holdDelay.title
                }
                SliderBlock {
                    id: sensitivity

                    setting: page.viewModel.panSensitivity
                    look: "plain"
                    title: qsTr("Sensitivity")
                    sliderName: "panSlider-" + sensitivity.title
                }
                SliderBlock {
                    id: momentum

                    setting: page.viewModel.panInertiaDuration
                    look: "plain"
                    title: qsTr("Momentum")
                    sliderName: "panSlider-" + momentum.title
                }
                Item {
                    width: parent.width
                    implicitHeight: restorePan.implicitHeight

                    CorvelButton {
                        id: restorePan

                        objectName: "restorePanDefaults"
                        anchors.right: parent.right
                        text: qsTr("Restore pan defaults")
                        onClicked: page.viewModel.restorePanDefaults()
                    }
                }
            }
        }
    }

    SymbolLabel {
        width: parent.width
        visible: page.viewModel.gesturesEnabled.value
        symbol: "keyboard"
        text: qsTr("Desktop gestures use your macOS keyboard shortcuts. Enable the corresponding shortcuts in System Settings if an action does not respond.")
    }
}
