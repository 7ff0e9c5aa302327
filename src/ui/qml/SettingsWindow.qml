// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The settings window.
Window {
    id: window

    required property SettingsViewModel viewModel

    title: "Corvel"
    width: 1040
    height: 780
    color: CorvelTheme.background
    // Hidden, a window without a tray could not be found again: it is minimised instead, where
    // the window manager keeps minimised windows (elsewhere the banner says how to come back).
    onClosing: close => {
        if (window.viewModel.trayMissing && window.viewModel.closeMinimises) {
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
