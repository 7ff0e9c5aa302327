// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The Preferences page: language, appearance, launch at login, shared or per-mouse profiles, the
// export and import of every setting, and the reset of every mouse setting behind a confirmation.
SettingsPage {
    id: page

    required property PreferencesSettingsViewModel viewModel

    // The language and appearance pickers have segments of one width, so that they line up.
    readonly property var pickerTitles: Array.from(page.viewModel.languageTitles)
                                        .concat(Array.from(page.viewModel.appearanceTitles))

    title: qsTr("Preferences")
    subtitle: qsTr("Settle in. Corvel will take it from here.")
    Component.onCompleted: page.viewModel.appeared()

    SettingsCard {
        title: qsTr("Language")
        subtitle: qsTr("Choose your language. Changes apply immediately.")

        // Made anew for each language shown, so its own titles switch with everything else.
        Loader {
            id: languagePicker

            readonly property string code: page.viewModel.languageCode
            // The language the picker was last made in.
            property string builtFor: ""

            function rebuild() {
                if (languagePicker.builtFor === languagePicker.code)
                    return;
                // A language chosen with the arrow keys keeps the keyboard on the new picker.
                const hadFocus = languagePicker.item !== null && (languagePicker.item as Item).activeFocus;
                languagePicker.builtFor = languagePicker.code;
                languagePicker.sourceComponent = null;
                languagePicker.sourceComponent = languagePickerComponent;
                if (hadFocus)
                    // 1 is Qt.TabFocusReason, which this Qt's QML linter does not know.
                    (languagePicker.item as Item).forceActiveFocus(1);
            }

            width: parent.width
            // Later in the turn: the click that switched the language is still being handled.
            onCodeChanged: Qt.callLater(languagePicker.rebuild)
            Component.onCompleted: languagePicker.rebuild()
        }
        // The picker reaches the page by its id, which the linter of Qt 6.4 cannot follow into
        // inline components.
        // qmllint disable unqualified
        Component {
            id: languagePickerComponent

            SegmentedPicker {
                objectName: "languagePicker"
                label: qsTr("Language")
                titles: page.viewModel.languageTitles
                sizingTitles: page.pickerTitles
                currentIndex: page.viewModel.languageIndex
                onActivated: index => page.viewModel.languageIndex = index
            }
        }
        // qmllint enable unqualified
    }

    SettingsCard {
        title: qsTr("At home on your Mac")

        SegmentedPicker {
            objectName: "appearancePicker"
            width: parent.width
            label: qsTr("Appearance")
            titles: page.viewModel.appearanceTitles
            sizingTitles: page.pickerTitles
            currentIndex: page.viewModel.appearanceIndex
            onActivated: index => page.viewModel.appearanceIndex = index
        }
        Divider {
            width: parent.width
        }
        SettingsToggleRow {
            objectName: "launchAtLoginToggle"
            title: qsTr("Launch at login")
            subtitle: qsTr("Keep your mouse ready when you sign in.")
            isOn: page.viewModel.launchAtLogin
            onToggled: on => page.viewModel.launchAtLogin = on
        }
        Column {
            objectName: "loginItemMessage"
            width: parent.width
            visible: page.viewModel.loginItemMessage !== ""
            spacing: 10

            Paragraph {
                text: page.viewModel.loginItemMessage
                color: CorvelTheme.orange
            }
            CorvelButton {
                objectName: "openLoginItemsButton"
                text: page.viewModel.loginItemsTitle
                onClicked: page.viewModel.openLoginItems()
            }
        }
        Divider {
            width: parent.width
        }
        SettingsToggleRow {
            objectName: "pauseInFullScreenToggle"
            title: qsTr("Pause in full-screen applications")
            subtitle: qsTr("Games and videos that fill the screen get the mouse untouched.")
            isOn: page.viewModel.pauseInFullScreen
            onToggled: on => page.viewModel.pauseInFullScreen = on
        }
    }

    SettingsCard {
        title: qsTr("Profile behavior")
        subtitle: qsTr("Choose whether settings are shared or saved for the selected mouse.")

        SettingsToggleRow {
            objectName: "sharedProfileToggle"
            title: qsTr("Use a shared mouse profile")
            subtitle: qsTr("Apply the same settings whenever you use a mouse.")
            isOn: page.viewModel.sharedProfile
            onToggled: on => page.viewModel.sharedProfile = on
        }
        Paragraph {
            text: qsTr("With separate profiles, select a mouse in Devices to load its settings. Corvel uses that profile until you select another mouse; automatic switching by input source is not available yet.")
        }
    }

    SettingsCard {
        objectName: "transferCard"
        visible: page.viewModel.canTransfer
        title: qsTr("Take your settings along")
        subtitle: qsTr("Save every setting to a file, or bring in the ones you saved on another computer.")

        Flow {
            width: parent.width
            spacing: 10

            CorvelButton {
                objectName: "exportButton"
                text: qsTr("Export settings…")
                onClicked: page.viewModel.exportSettings()
            }
            CorvelButton {
                objectName: "importButton"
                text: qsTr("Import settings…")
                onClicked: page.viewModel.importSettings()
            }
        }
        Paragraph {
            objectName: "transferMessage"
            visible: page.viewModel.transferMessage !== ""
            text: page.viewModel.transferMessage
            color: page.viewModel.transferFailed ? CorvelTheme.orange : CorvelTheme.secondary
        }
    }

    SettingsCard {
        title: qsTr("A fresh start")
        subtitle: qsTr("Restore scrolling, button actions and device profiles to their defaults.")

        CorvelButton {
            objectName: "resetButton"
            destructive: true
            text: qsTr("Reset all mouse settings…")
            onClicked: page.viewModel.requestReset()
        }
    }

    ConfirmationDialog {
        objectName: "resetDialog"
        // A page that is being replaced hides first: the question goes with it.
        shown: page.viewModel.showResetConfirmation && page.visible
        title: qsTr("Reset all mouse settings?")
        message: qsTr("This removes saved device profiles and disables launch at login.")
        actions: [{ "text": qsTr("Reset settings"), "role": "destructive" },
                  { "text": qsTr("Cancel"), "role": "cancel" }]
        onTriggered: index => index === 0 ? page.viewModel.confirmReset() : page.viewModel.cancelReset()
        onDismissed: page.viewModel.cancelReset()
    }
}
