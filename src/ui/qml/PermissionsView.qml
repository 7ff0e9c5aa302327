// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Corvel

// The Permissions page: the two permissions with the way to grant each, and whether the mouse
// service runs. Showing the page asks the system again.
SettingsPage {
    id: page

    required property PermissionsViewModel viewModel

    title: qsTr("Let's get you moving.")
    subtitle: qsTr("A quick setup, with clear control over what Corvel can access.")
    // The control that opened the guide, which has the keyboard's focus again once it closes.
    property Item guideOpener: null

    function presentGuide() {
        page.guideOpener = page.Window.activeFocusItem
        guideWindow.present()
    }

    Component.onCompleted: {
        page.viewModel.guideRequested.connect(page.presentGuide)
        page.viewModel.appeared()
    }
    // The view model outlives the page, which is made anew on each visit.
    Component.onDestruction: page.viewModel.guideRequested.disconnect(page.presentGuide)

    // Where the system's settings do not hold the permissions, the cards' buttons show this.
    PermissionsGuideWindow {
        id: guideWindow
        objectName: "permissionsGuide"
        viewModel: page.viewModel
        onDismissed: {
            if (page.guideOpener) {
                page.Window.window.requestActivate()
                // As the keyboard left it, ring and all. The linter of Qt 6.4 does not know the
                // focus reasons.
                // 1 is Qt.TabFocusReason, which this Qt's QML linter does not know.
                page.guideOpener.forceActiveFocus(1)
            }
            page.guideOpener = null
        }
    }

    SettingsCard {
        title: qsTr("1. Allow Accessibility")
        subtitle: qsTr("Required to adjust wheel events and perform your button and gesture actions.")

        PermissionCard {
            id: accessibilityCard
            objectName: "accessibilityCard"
            title: qsTr("Accessibility")
            description: page.viewModel.accessibilityDescription
            isGranted: page.viewModel.accessibilityGranted
            onAction: page.viewModel.openAccessibilitySettings()
        }
        // Where the platform checks the setup: what it found, one line per check.
        Column {
            objectName: "accessChecks"
            width: parent.width
            visible: page.viewModel.accessChecks.length > 0
            spacing: 14

            Repeater {
                model: page.viewModel.accessChecks

                SetupCheckRow {
                    required property var modelData
                    check: modelData
                    onCopyCommand: command => page.viewModel.copyCommand(command)
                }
            }
        }
        Paragraph {
            objectName: "accessibilityNote"
            visible: !page.viewModel.accessibilityGranted
            text: qsTr("Open System Settings, enable Corvel in the list, then return here. If Corvel is missing, use the + button to add the app.")
        }
    }

    SettingsCard {
        title: qsTr("2. Check Input Monitoring")
        subtitle: qsTr("Some macOS configurations also require access to mouse input.")

        PermissionCard {
            objectName: "inputMonitoringCard"
            title: qsTr("Input Monitoring")
            description: qsTr("Checked directly with macOS.")
            isGranted: page.viewModel.inputMonitoringGranted
            onAction: page.viewModel.openInputMonitoringSettings()
        }
    }

    SettingsCard {
        objectName: "serviceCard"
        title: page.viewModel.serviceRunning ? qsTr("You're ready.") : qsTr("3. Return to Corvel")
        subtitle: page.viewModel.serviceRunning
                  ? qsTr("Your mouse service is running. Try your new scroll feel.")
                  : qsTr("Corvel checks access automatically and attempts to start when permission is granted.")

        GridLayout {
            id: serviceRow

            // The buttons go below the status in a narrow window.
            readonly property bool narrow: width < 440

            width: parent.width
            columns: serviceRow.narrow ? 2 : 3
            columnSpacing: 8
            rowSpacing: 10

            SymbolImage {
                name: page.viewModel.serviceRunning ? "checkmark.circle.fill" : "info.circle"
                size: 13
                color: page.viewModel.serviceRunning ? CorvelTheme.accent : CorvelTheme.secondary
            }
            Text {
                textFormat: Text.PlainText
                objectName: "serviceStatus"
                Layout.fillWidth: true
                text: page.viewModel.serviceStatus
                wrapMode: Text.WordWrap
                font.pixelSize: CorvelTheme.bodySize
                color: CorvelTheme.primary
            }
            Row {
                Layout.columnSpan: serviceRow.narrow ? 2 : 1
                spacing: 8

                CorvelButton {
                    objectName: "checkAgainButton"
                    text: qsTr("Check again")
                    onClicked: page.viewModel.checkAgain()
                }
                CorvelButton {
                    objectName: "tryScrollingButton"
                    visible: page.viewModel.serviceRunning
                    look: "prominent"
                    text: qsTr("Try scrolling")
                    onClicked: page.viewModel.tryScrolling()
                }
            }
        }
        Column {
            objectName: "desktopChecks"
            width: parent.width
            visible: page.viewModel.desktopChecks.length > 0
            spacing: 14

            Repeater {
                model: page.viewModel.desktopChecks

                SetupCheckRow {
                    required property var modelData
                    check: modelData
                    onCopyCommand: command => page.viewModel.copyCommand(command)
                }
            }
        }
        Text {
            objectName: "checkFeedback"
            textFormat: Text.PlainText
            width: parent.width
            visible: text.length > 0
            text: page.viewModel.checkFeedback
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.calloutSize
            color: CorvelTheme.orange
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: qsTr("If macOS asks you to quit and reopen the app, follow that prompt to finish applying access.")
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.captionSize
            color: CorvelTheme.secondary
        }
    }
}
