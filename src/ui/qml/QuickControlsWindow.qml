// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The quick-controls popover (the popover makes it frameless, keeps it above other windows and
// makes it as tall as its content). The desktop draws neither an edge nor a shadow around a
// frameless window: the panel has a clear 1 px edge on both appearances, and where windows are
// composed the popover gives it a shadow of its own in a transparent margin of `shadow` pixels.
Window {
    id: window

    required property QuickControlsViewModel viewModel
    // 0 where windows are not composed (a transparent margin would show black).
    property int shadow: 0

    title: qsTr("Corvel quick controls")
    // The popover sizes it to its content and the shadow's margin (and fixes that size).
    width: 350 + 2 * window.shadow
    color: window.shadow > 0 ? "transparent" : CorvelTheme.background

    // The shadow: rings that fade outward, a little lower than the panel. The rings reach the
    // window by its id, which the linter of Qt 6.4 cannot follow.
    // qmllint disable unqualified
    Repeater {
        model: window.shadow

        Rectangle {
            required property int index
            // The ring's distance out from the panel.
            x: window.shadow - index - 1
            y: window.shadow - index + 1
            width: panel.width + 2 * (index + 1)
            height: panel.height + 2 * (index + 1)
            radius: panel.radius + index + 1
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.14 * Math.pow(1 - index / window.shadow, 2))
        }
    }
    // qmllint enable unqualified
    Rectangle {
        id: panel

        x: window.shadow
        y: window.shadow
        width: 350
        height: Math.ceil(view.implicitHeight)
        radius: window.shadow > 0 ? 10 : 0
        color: CorvelTheme.background
        clip: window.shadow > 0

        QuickControlsView {
            id: view

            objectName: "quickControls"
            width: panel.width
            viewModel: window.viewModel
            // Escape closes the popover from wherever the keyboard is in it (an open menu closes
            // first: it takes its own Escape).
            focus: true
            Keys.onEscapePressed: window.hide()
        }
    }
    Rectangle {
        objectName: "popoverEdge"
        x: panel.x
        y: panel.y
        width: panel.width
        height: panel.height
        radius: panel.radius
        color: "transparent"
        border.width: 1
        border.color: CorvelTheme.dark ? Qt.rgba(1, 1, 1, 0.18) : Qt.rgba(0, 0, 0, 0.2)
    }
}
