import Corvel

// Until its controls are built, the page shows its title and subtitle only.
SettingsPage {
    title: qsTr("Your desk, connected.")
    subtitle: qsTr("Choose the mouse whose settings you want to use.")
}
