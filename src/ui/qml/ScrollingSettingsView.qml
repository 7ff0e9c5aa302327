// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Corvel

// The Scrolling page: a feel to start from, the wheel's distance, smoothness and direction, and
// a list to try them on.
SettingsPage {
    id: page

    required property ScrollingSettingsViewModel viewModel

    title: qsTr("Find your flow.")
    subtitle: qsTr("From precise little steps to long, effortless glides.")

    ProfileContextView {
        shared: page.viewModel.sharedProfile
        targetName: page.viewModel.profileTargetName
        detail: page.viewModel.profileDetail
        symbol: page.viewModel.profileSymbol
        targets: page.viewModel.editTargets
        onTargetChosen: index => page.viewModel.chooseEditTarget(index)
    }

    SettingsCard {
        title: qsTr("Start with a feel")
        subtitle: qsTr("Choose a starting point, then make it yours.")

        GridLayout {
            width: parent.width
            // Side by side while each has room for its words; one above the other in a narrow
            // window.
            columns: width < 420 ? 1 : 3
            rowSpacing: 10
            columnSpacing: 10

            // The delegates reach the page by its id, which the linter of Qt 6.4 cannot follow.
            // qmllint disable unqualified
            Repeater {
                model: page.viewModel.presets

                delegate: Rectangle {
                    id: preset

                    required property int index
                    required property var modelData
                    readonly property bool selected: preset.modelData.selected
                    readonly property color ink: preset.selected ? CorvelTheme.accent : CorvelTheme.primary

                    objectName: "preset-" + preset.index
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    Layout.minimumHeight: 84
                    implicitHeight: card.implicitHeight + 28
                    radius: 12
                    color: preset.selected ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.09)
                                           : CorvelTheme.withOpacity(CorvelTheme.primary, 0.025)
                    border.width: 1
                    border.color: preset.selected ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.7)
                                                  : CorvelTheme.border
                    Accessible.role: Accessible.Button
                    Accessible.name: preset.modelData.name
                    Accessible.description: preset.modelData.detail
                    Accessible.selected: preset.selected
                    Accessible.onPressAction: page.viewModel.selectPreset(preset.index)
                    activeFocusOnTab: true
                    Keys.onSpacePressed: page.viewModel.selectPreset(preset.index)
                    Keys.onReturnPressed: page.viewModel.selectPreset(preset.index)
                    Keys.onEnterPressed: page.viewModel.selectPreset(preset.index)

                    Column {
                        id: card

                        x: 14
                        y: 14
                        width: preset.width - 28
                        spacing: 9

                        Item {
                            width: card.width
                            implicitHeight: symbol.implicitHeight

                            SymbolImage {
                                id: symbol

                                name: preset.modelData.symbol
                                size: 19
                                color: preset.ink
                            }
                            SymbolImage {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                name: preset.selected ? "checkmark.circle.fill" : "circle"
                                size: 13
                                color: preset.ink
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: card.width
                            text: preset.modelData.name
                            wrapMode: Text.WordWrap
                            font.pixelSize: CorvelTheme.leadSize
                            font.weight: Font.DemiBold
                            color: preset.ink
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: card.width
                            text: preset.modelData.detail
                            wrapMode: Text.WordWrap
                            font.pixelSize: CorvelTheme.captionSize
                            color: CorvelTheme.secondary
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.viewModel.selectPreset(preset.index)
                    }
                    FocusRing {
                        shown: preset.activeFocus
                        innerRadius: preset.radius
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    SettingsCard {
        title: qsTr("Fine-tune your wheel")

        Column {
            width: parent.width
            spacing: 22

            SliderBlock {
                setting: page.viewModel.scrollPresetStrength
                title: qsTr("Scroll distance")
                detail: qsTr("How far each wheel movement takes you.")
                lowText: qsTr("Shorter")
                highText: qsTr("Farther")
            }
            Divider {
                width: parent.width
            }
            SliderBlock {
                setting: page.viewModel.smoothness
                title: qsTr("Smoothness")
                detail: qsTr("A softer glide and gentler stop, with the same travel distance.")
                lowText: qsTr("Crisp")
                highText: qsTr("Smooth")
            }
            Divider {
                width: parent.width
            }
            SettingsToggleRow {
                objectName: "reverseWheel"
                title: qsTr("Reverse wheel direction")
                subtitle: qsTr("Invert the mouse wheel without changing your trackpad.")
                isOn: page.viewModel.invertScrollDirection.value
                onToggled: on => page.viewModel.invertScrollDirection.value = on
            }
        }
    }

    SettingsCard {
        title: qsTr("Take it for a scroll")
        subtitle: qsTr("Place your pointer here and use the wheel. Changes apply immediately.")

        // The list to try the feel on and, beside it (under it when the card is narrow), the
        // glide of one notch, with what the list received drawn over it.
        GridLayout {
            id: testArea

            width: parent.width
            columns: testArea.width >= 520 ? 2 : 1
            columnSpacing: 14
            rowSpacing: 14

            Rectangle {
                Layout.fillWidth: true
                Layout.minimumWidth: 200
                Layout.preferredHeight: 170
                radius: 10
                color: CorvelTheme.background
                clip: true

                ContainedScrollView {
                    id: testList

                    objectName: "scrollTestList"
                    anchors.fill: parent
                    contentHeight: rows.height
                    // Where the list was left, on this page or an earlier one.
                    contentY: page.viewModel.testPosition
                    onContentYChanged: {
                        page.viewModel.testPosition = testList.contentY;
                        recentlyMoved.restart();
                    }
                    onWheelScrolled: pixels => page.viewModel.glide.recordReal(pixels)
                    Accessible.role: Accessible.List
                    Accessible.name: qsTr("Scroll test list")

                    Column {
                        id: rows

                        y: -testList.contentY
                        width: testList.width

                        // qmllint disable unqualified
                        Repeater {
                            model: page.viewModel.testRows

                            delegate: Rectangle {
                                id: row

                                required property int index
                                required property var modelData

                                width: rows.width
                                height: 56
                                color: row.index % 2 === 0 ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.05)
                                                           : "transparent"

                                Row {
                                    id: line

                                    x: 20
                                    width: row.width - 40
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 18

                                    Text {
                                        id: number

                                        textFormat: Text.PlainText
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: row.modelData.number
                                        font.family: CorvelTheme.monospacedFamily
                                        font.pixelSize: CorvelTheme.captionSize
                                        color: CorvelTheme.accent
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        // A narrow list wraps a line onto a second one.
                                        width: line.width - number.width - line.spacing
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: row.modelData.text
                                        wrapMode: Text.WordWrap
                                        maximumLineCount: 2
                                        lineHeight: 0.95
                                        font.family: CorvelTheme.roundedFamily
                                        font.pixelSize: CorvelTheme.largeSize
                                        font.weight: Font.Medium
                                        color: CorvelTheme.primary
                                    }
                                }
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
                // The overlay scroller: shown while the list moves or the pointer is on it.
                ScrollBar {
                    id: scroller

                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    size: testList.contentHeight > 0 ? testList.height / testList.contentHeight : 1
                    position: testList.contentHeight > 0 ? testList.contentY / testList.contentHeight : 0
                    policy: ScrollBar.AsNeeded
                    active: scroller.hovered || scroller.pressed || recentlyMoved.running
                    onPositionChanged: {
                        if (scroller.pressed)
                            testList.contentY = scroller.position * testList.contentHeight;
                    }
                }
                // Keeps the scroller up for a moment after the list last moved.
                PauseAnimation {
                    id: recentlyMoved

                    duration: 900
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: "transparent"
                    border.width: 1
                    border.color: CorvelTheme.border
                }
            }
            Rectangle {
                objectName: "glidePanel"
                Layout.fillWidth: testArea.columns === 1
                Layout.preferredWidth: 236
                Layout.preferredHeight: Math.max(170, glide.implicitHeight + 24)
                radius: 10
                color: CorvelTheme.background
                border.width: 1
                border.color: CorvelTheme.border

                GlidePlot {
                    id: glide

                    x: 12
                    y: 12
                    width: parent.width - 24
                    curve: page.viewModel.glide
                    // The rest of the panel, once the captions have what they need.
                    plotHeight: Math.max(56, 170 - 24 - glide.captionsHeight)
                }
            }
        }
        SymbolLabel {
            objectName: "testNotice"
            width: parent.width
            visible: page.viewModel.testNotice !== ""
            symbol: "info.circle"
            text: page.viewModel.testNotice
        }
    }

    RowLayout {
        width: parent.width
        spacing: 12

        SymbolLabel {
            Layout.fillWidth: true
            objectName: "fineScrollHint"
            symbol: page.viewModel.fineScrollSymbol
            text: qsTr("Hold Option while scrolling for finer control.")
        }
        CorvelButton {
            objectName: "restoreDefaults"
            text: qsTr("Restore defaults")
            onClicked: page.viewModel.restoreDefaults()
        }
    }
}
