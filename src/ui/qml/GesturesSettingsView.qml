import Corvel

// Until its controls are built, the page shows its title and subtitle only.
SettingsPage {
    title: qsTr("More than a click.")
    subtitle: qsTr("Hold a button. Move your mouse. Get things done.")
}
