// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A checkbox in the theme. `isOn` shows the flag; a click asks for the other value through
// `toggledTo`.
CheckBox {
    id: control

    property bool isOn: false

    signal toggledTo(bool on)

    function toggleFromKeyboard() {
        control.toggle();
        control.toggled();
    }

    checked: control.isOn
    padding: 0
    spacing: 6
    font.pixelSize: CorvelTheme.calloutSize
    Keys.onReturnPressed: control.toggleFromKeyboard()
    Keys.onEnterPressed: control.toggleFromKeyboard()
    onToggled: {
        const wanted = control.checked;
        control.checked = Qt.binding(() => control.isOn);
        control.toggledTo(wanted);
    }

    indicator: Rectangle {
        x: control.leftPadding
        y: (control.height - height) / 2
        width: 14
        height: 14
        radius: 3.5
        color: control.checked ? CorvelTheme.accent : CorvelTheme.surface
        border.width: control.checked ? 0 : 1
        border.color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.28)

        SymbolImage {
            anchors.centerIn: parent
            visible: control.checked
            name: "checkmark"
            size: 11
            color: CorvelTheme.onAccent
        }
        FocusRing {
            shown: control.visualFocus
            innerRadius: 3.5
        }
    }
    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: CorvelTheme.primary
        verticalAlignment: Text.AlignVCenter
    }
}
