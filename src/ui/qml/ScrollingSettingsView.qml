import Corvel

// Until its controls are built, the page shows its title and subtitle only.
SettingsPage {
    title: qsTr("Find your flow.")
    subtitle: qsTr("From precise little steps to long, effortless glides.")
}
