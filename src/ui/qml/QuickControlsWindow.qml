import QtQuick
import Corvel

// The quick-controls popover, as tall as its content (the popover makes it frameless and keeps it
// above other windows).
Window {
    id: window

    required property QuickControlsViewModel viewModel

    title: "Corvel"
    width: 350
    height: Math.ceil(view.implicitHeight)
    color: CorvelTheme.background

    QuickControlsView {
        id: view

        objectName: "quickControls"
        width: window.width
        viewModel: window.viewModel
    }
    // The desktop draws no edge around a frameless window.
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: CorvelTheme.border
    }
    Shortcut {
        sequence: "Esc"
        onActivated: window.hide()
    }
}
