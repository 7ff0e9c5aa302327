import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A borderless button showing one symbol in a fixed frame. `help` is its accessible name and
// the tip shown while the pointer rests on it.
AbstractButton {
    id: control

    property string symbol
    property real symbolSize: 15
    property string help
    property color color: CorvelTheme.secondary

    implicitWidth: 30
    implicitHeight: 30
    padding: 0
    hoverEnabled: true
    Accessible.name: control.help
    ToolTip.visible: control.hovered && control.help !== ""
    ToolTip.text: control.help
    ToolTip.delay: 700

    contentItem: SymbolImage {
        name: control.symbol
        size: control.symbolSize
        color: control.color
        opacity: control.down ? 0.6 : 1
    }
    background: Item {}
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    FocusRing {
        shown: control.visualFocus
        innerRadius: 6
    }
}
