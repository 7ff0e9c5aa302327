// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// The quick controls: the header, the service card, the setup shortcut while a permission is
// missing, the scroll feel, the page shortcuts and the footer with the mouse and quitting.
Rectangle {
    id: view

    required property QuickControlsViewModel viewModel

    implicitWidth: 350
    implicitHeight: column.implicitHeight + 40
    color: CorvelTheme.background
    // The tray gives its icon no accessible name: the popover carries it.
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Quick controls")

    Column {
        id: column

        x: 20
        y: 20
        width: view.width - 40
        spacing: 18

        Item {
            id: header

            width: column.width
            implicitHeight: Math.max(44, brand.implicitHeight)

            CorvelLogo {
                size: 44
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                id: brand

                x: 56
                width: header.width - x - 12 - preferences.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3

                Text {
                    textFormat: Text.PlainText
                    text: "corvel"
                    font.family: CorvelTheme.roundedFamily
                    font.pixelSize: CorvelTheme.displaySize
                    font.weight: Font.Bold
                    font.letterSpacing: -0.8
                    color: CorvelTheme.primary
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: qsTr("Your mouse, within reach.")
                    wrapMode: Text.WordWrap
                    font.pixelSize: CorvelTheme.captionSize
                    color: CorvelTheme.secondary
                }
            }
            IconButton {
                id: preferences

                objectName: "preferencesButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: "gearshape"
                symbolSize: 15
                help: qsTr("Preferences")
                onClicked: view.viewModel.openSettings("preferences")
            }
        }

        Rectangle {
            id: serviceCard

            width: column.width
            implicitHeight: Math.max(serviceText.implicitHeight, serviceSwitch.implicitHeight) + 28
            radius: 12
            color: CorvelTheme.withOpacity(CorvelTheme.accent, 0.08)

            Column {
                id: serviceText

                x: 14
                width: serviceCard.width - 28 - 10 - serviceSwitch.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5

                Row {
                    spacing: 6

                    StatusDot {
                        objectName: "serviceDot"
                        anchors.verticalCenter: parent.verticalCenter
                        active: view.viewModel.serviceActive
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: view.viewModel.runtimeStatus
                        font.pixelSize: CorvelTheme.bodySize
                        font.weight: Font.DemiBold
                        color: CorvelTheme.primary
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "profileTargetName"
                    width: parent.width
                    text: view.viewModel.profileTargetName
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: CorvelTheme.captionSize
                    color: CorvelTheme.secondary
                }
            }
            CorvelSwitch {
                id: serviceSwitch

                objectName: "serviceSwitch"
                small: true
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                isOn: view.viewModel.isEnabled
                Accessible.name: qsTr("Enable Corvel")
                onToggledTo: on => view.viewModel.isEnabled = on
            }
        }

        AbstractButton {
            id: ruleRow

            objectName: "ruleApplication"
            visible: view.viewModel.ruleApplicationName !== ""
            width: column.width
            implicitHeight: 34
            hoverEnabled: true
            Accessible.name: view.viewModel.ruleApplicationName + " · " + view.viewModel.ruleApplicationMode
            onClicked: view.viewModel.openSettings("applications")

            background: Rectangle {
                radius: 9
                color: CorvelTheme.withOpacity(CorvelTheme.primary, ruleRow.hovered ? 0.06 : 0.035)
            }
            contentItem: Item {
                ApplicationIcon {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    size: 20
                    source: view.viewModel.ruleApplicationIcon
                }
                Text {
                    textFormat: Text.PlainText
                    x: 40
                    width: parent.width - x - 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.viewModel.ruleApplicationName + " · " + view.viewModel.ruleApplicationMode
                    elide: Text.ElideRight
                    font.pixelSize: CorvelTheme.captionSize
                    font.weight: Font.Medium
                    color: CorvelTheme.primary
                }
            }
        }

        CorvelButton {
            objectName: "setupButton"
            visible: view.viewModel.showsSetup
            width: column.width
            look: "prominent"
            symbol: "lock.shield"
            text: qsTr("Set up Corvel")
            fontWeight: Font.Medium
            onClicked: view.viewModel.openSettings("permissions")
        }

        Column {
            width: column.width
            spacing: 10

            Text {
                textFormat: Text.PlainText
                text: qsTr("Scroll feel")
                font.pixelSize: CorvelTheme.calloutSize
                font.weight: Font.DemiBold
                color: CorvelTheme.primary
            }
            Row {
                id: presetRow

                width: parent.width
                spacing: 6

                // The tiles reach the row and the view by their ids, which the linter of Qt 6.4
                // cannot follow into inline delegates.
                // qmllint disable unqualified
                Repeater {
                    model: view.viewModel.presets

                    delegate: SymbolTile {
                        required property var modelData
                        required property int index

                        objectName: "presetTile-" + index
                        width: (presetRow.width - 2 * presetRow.spacing) / 3
                        symbol: modelData.symbol
                        title: modelData.name
                        symbolSize: 17
                        verticalPadding: 12
                        radius: 10
                        selectable: true
                        selected: modelData.selected
                        foreground: CorvelTheme.secondary
                        onClicked: view.viewModel.selectPreset(index)
                    }
                }
                // qmllint enable unqualified
            }
            // The glide of one notch with this feel, in miniature.
            GlidePlot {
                objectName: "glideMiniature"
                width: parent.width
                curve: view.viewModel.glide
                compact: true
                plotHeight: 30
            }
            SliderBlock {
                setting: view.viewModel.smoothness
                look: "compact"
                title: qsTr("Smoothness")
                sliderName: "smoothnessSlider"
                valueName: "smoothnessPercent"
                widestValue: "100%"
            }
            Item {
                width: parent.width
                implicitHeight: Math.max(reverseLabel.implicitHeight, reverseSwitch.implicitHeight)

                Text {
                    id: reverseLabel

                    textFormat: Text.PlainText
                    width: parent.width - reverseSwitch.width - 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Reverse wheel direction")
                    wrapMode: Text.WordWrap
                    font.pixelSize: CorvelTheme.captionSize
                    color: CorvelTheme.primary
                }
                CorvelSwitch {
                    id: reverseSwitch

                    objectName: "reverseSwitch"
                    small: true
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    isOn: view.viewModel.invertScrollDirection.value
                    Accessible.name: qsTr("Reverse wheel direction")
                    onToggledTo: on => view.viewModel.invertScrollDirection.value = on
                }
            }
        }

        Divider {
            width: column.width
        }

        Row {
            id: pageRow

            width: column.width
            spacing: 8

            // qmllint disable unqualified
            Repeater {
                model: view.viewModel.pageTiles

                delegate: SymbolTile {
                    required property var modelData

                    objectName: "pageTile-" + modelData.raw
                    width: (pageRow.width - 2 * pageRow.spacing) / 3
                    symbol: modelData.symbol
                    title: modelData.title
                    symbolSize: 15
                    verticalPadding: 10
                    radius: 9
                    onClicked: view.viewModel.openSettings(modelData.raw)
                }
            }
            // qmllint enable unqualified
        }

        Divider {
            width: column.width
        }

        Item {
            width: column.width
            implicitHeight: Math.max(devicesButton.implicitHeight, mouseMenu.implicitHeight,
                                     quitButton.implicitHeight)

            SymbolTextButton {
                id: devicesButton

                objectName: "devicesButton"
                visible: view.viewModel.sharedProfile
                anchors.verticalCenter: parent.verticalCenter
                symbol: "computermouse"
                text: qsTr("Devices")
                onClicked: view.viewModel.openSettings("devices")
            }
            PopupMenuButton {
                id: mouseMenu

                objectName: "mouseMenu"
                visible: !view.viewModel.sharedProfile
                anchors.verticalCenter: parent.verticalCenter
                maximumWidth: 190
                symbol: "computermouse"
                text: view.viewModel.mouseMenuLabel
                items: view.viewModel.mouseMenuItems
                onActivated: index => view.viewModel.chooseMouseMenuItem(index)
            }
            IconButton {
                id: quitButton

                objectName: "quitButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 26
                implicitHeight: 24
                symbol: "power"
                symbolSize: 11
                help: qsTr("Quit Corvel")
                onClicked: view.viewModel.quit()
            }
        }
    }
}
