import Corvel

// Until its controls are built, the page shows its title and subtitle only.
SettingsPage {
    title: qsTr("Small app. Better everyday.")
    subtitle: qsTr("Thoughtfully made for the way you use your Mac.")
}
