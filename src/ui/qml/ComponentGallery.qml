// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Corvel

// One shared component in its typical states, for pictures and for tests that render each
// component on its own.
Window {
    id: gallery

    // "SettingsPage", "SettingsCard", "SettingsToggleRow", "SettingsChip", "SettingsStatTile"
    // or "CorvelLogo".
    required property string component

    width: 560
    height: gallery.component === "SettingsPage" ? 420 : Math.ceil(shown.implicitHeight) + 48
    color: CorvelTheme.background

    Loader {
        id: shown

        x: 24
        y: 24
        width: gallery.width - 48
        height: gallery.component === "SettingsPage" ? gallery.height - 48 : implicitHeight
        sourceComponent: ({
            "SettingsPage": page,
            "SettingsCard": cards,
            "SettingsToggleRow": toggles,
            "SettingsChip": chips,
            "SettingsStatTile": tiles,
            "CorvelLogo": logos
        })[gallery.component] ?? null
    }

    Component {
        id: page

        SettingsPage {
            title: qsTr("Your desk, connected.")
            subtitle: qsTr("Choose the mouse whose settings you want to use.")

            SettingsCard {
                title: qsTr("Profile mode")
            }
        }
    }
    Component {
        id: cards

        Column {
            spacing: 16

            SettingsCard {
                width: parent.width
                title: qsTr("Profile behavior")
                subtitle: qsTr("Choose whether settings are shared or saved for the selected mouse.")

                Paragraph {
                    text: qsTr("With separate profiles, select a mouse in Devices to load its settings. Corvel uses that profile until you select another mouse; automatic switching by input source is not available yet.")
                }
            }
            SettingsCard {
                width: parent.width
                title: qsTr("Profile mode")
            }
        }
    }
    Component {
        id: toggles

        Column {
            spacing: 16

            SettingsToggleRow {
                width: parent.width
                title: qsTr("Reverse wheel direction")
                subtitle: qsTr("Invert the mouse wheel without changing your trackpad.")
                isOn: true
            }
            SettingsToggleRow {
                width: parent.width
                title: qsTr("Launch at login")
                subtitle: qsTr("Keep your mouse ready when you sign in.")
                isOn: false
            }
        }
    }
    Component {
        id: chips

        Row {
            spacing: 12

            SettingsChip {
                text: qsTr("Selected profile")
                isActive: true
            }
            SettingsChip {
                text: qsTr("Available")
                isActive: false
            }
        }
    }
    Component {
        id: tiles

        RowLayout {
            spacing: 12

            SettingsStatTile {
                label: qsTr("Connected mice")
                value: "1"
            }
            SettingsStatTile {
                label: qsTr("Scroll feel")
                value: qsTr("Balanced")
            }
            SettingsStatTile {
                label: qsTr("Gestures")
                value: qsTr("On")
            }
        }
    }
    Component {
        id: logos

        Row {
            spacing: 24

            CorvelLogo {
                size: 42
                anchors.verticalCenter: parent.verticalCenter
            }
            CorvelLogo {
                size: 100
            }
        }
    }
}
