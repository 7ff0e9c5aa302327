// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A switch drawn in the theme: accent track when on, a white knob. `isOn` shows the flag; a
// click asks for the other value through `toggledTo`, and the switch keeps showing `isOn`.
Switch {
    id: control

    property bool isOn: false
    // The small control size.
    property bool small: false
    readonly property real trackWidth: control.small ? 28 : 36
    readonly property real trackHeight: control.small ? 16 : 20

    signal toggledTo(bool on)

    function toggleFromKeyboard() {
        control.toggle();
        control.toggled();
    }

    padding: 0
    spacing: 0
    implicitWidth: control.trackWidth
    implicitHeight: control.trackHeight
    checked: control.isOn
    // Space toggles a switch everywhere; Enter and Return do too.
    Keys.onReturnPressed: control.toggleFromKeyboard()
    Keys.onEnterPressed: control.toggleFromKeyboard()
    onToggled: {
        const wanted = control.checked;
        control.checked = Qt.binding(() => control.isOn);
        control.toggledTo(wanted);
    }

    indicator: Rectangle {
        x: control.leftPadding
        y: (control.height - control.trackHeight) / 2
        width: control.trackWidth
        height: control.trackHeight
        radius: control.trackHeight / 2
        color: control.checked ? CorvelTheme.accent : CorvelTheme.withOpacity(CorvelTheme.primary, 0.14)

        Rectangle {
            readonly property real inset: 2
            x: control.checked ? parent.width - width - inset : inset
            y: inset
            width: parent.height - 2 * inset
            height: width
            radius: width / 2
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.12)
        }
    }
    contentItem: Item {}

    FocusRing {
        shown: control.visualFocus
        innerRadius: control.trackHeight / 2
    }
}
