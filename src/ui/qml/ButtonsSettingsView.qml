import Corvel

// Until its controls are built, the page shows its title and subtitle only.
SettingsPage {
    title: qsTr("Put your buttons to work.")
    subtitle: qsTr("Familiar clicks, useful actions, and shortcuts that are yours.")
}
