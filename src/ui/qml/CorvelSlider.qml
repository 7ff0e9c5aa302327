import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A slider drawn in the theme: an accent track up to a white round knob. It reports every
// change while it is dragged (`moved`).
Slider {
    id: control

    live: true
    padding: 0
    implicitWidth: 200
    implicitHeight: 20

    background: Rectangle {
        x: control.leftPadding
        y: (control.height - height) / 2
        width: control.availableWidth
        height: 4
        radius: 2
        color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.12)

        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: CorvelTheme.accent
        }
    }
    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: (control.height - height) / 2
        width: 16
        height: 16
        radius: 8
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.2)
    }
}
