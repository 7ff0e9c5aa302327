import Corvel

// Until its controls are built, the page shows its title and subtitle only.
SettingsPage {
    title: qsTr("Let's get you moving.")
    subtitle: qsTr("A quick setup, with clear control over what Corvel can access.")
}
