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
        // Escape closes the popover from wherever the keyboard is in it (an open menu closes
        // first: it takes its own Escape).
        focus: true
        Keys.onEscapePressed: window.hide()
    }
    // The desktop draws no edge around a frameless window.
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: CorvelTheme.border
    }
}
