import Corvel

// Until its controls are built, the page shows its title and subtitle only.
SettingsPage {
    title: qsTr("Make yourself comfortable.")
    subtitle: qsTr("A little less friction. A lot more control.")
}
