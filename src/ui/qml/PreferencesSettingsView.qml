import Corvel

// Until its controls are built, the page shows its title and subtitle only.
SettingsPage {
    title: qsTr("Preferences")
    subtitle: qsTr("Settle in. Corvel will take it from here.")
}
