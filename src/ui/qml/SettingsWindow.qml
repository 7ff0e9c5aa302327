import QtQuick
import Corvel

// The settings window.
Window {
    id: window

    required property SettingsViewModel viewModel

    title: "Corvel"
    width: 1040
    height: 780
    minimumWidth: 880
    minimumHeight: 640
    color: CorvelTheme.background
    // Hidden, a window without a tray could not be found again: it is minimised instead.
    onClosing: close => {
        if (window.viewModel.trayMissing) {
            close.accepted = false;
            window.showMinimized();
        }
    }

    SettingsView {
        objectName: "settingsView"
        anchors.fill: parent
        viewModel: window.viewModel
    }
}
