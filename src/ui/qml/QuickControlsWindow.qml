import QtQuick
import Corvel

// The quick-controls popover (the popover makes it frameless, keeps it above other windows and
// makes it as tall as its content).
Window {
    id: window

    required property QuickControlsViewModel viewModel

    title: qsTr("Corvel quick controls")
    // The popover sizes it to its content (and fixes that size).
    width: 350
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
