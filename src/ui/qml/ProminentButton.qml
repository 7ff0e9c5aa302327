import QtQuick
import Corvel

// The one call to action of a view: a symbol and a text on an accent fill, centred in the
// width it is given.
Rectangle {
    id: control

    property string text
    property string symbol

    signal clicked()

    // Readable on the light accent of a dark appearance as on the deep one of a light one.
    readonly property color foreground: CorvelTheme.dark ? Qt.rgba(0, 0, 0, 0.85) : "white"

    implicitWidth: content.implicitWidth + 24
    implicitHeight: Math.max(28, content.implicitHeight + 12)
    radius: 7
    color: area.pressed ? Qt.darker(CorvelTheme.accent, 1.15) : CorvelTheme.accent
    Accessible.role: Accessible.Button
    Accessible.name: control.text
    Accessible.onPressAction: control.clicked()

    Row {
        id: content

        anchors.centerIn: parent
        spacing: 6

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: control.symbol
            size: 13
            color: control.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font.pixelSize: 13
            font.weight: Font.Medium
            color: control.foreground
        }
    }
    MouseArea {
        id: area

        anchors.fill: parent
        onClicked: control.clicked()
    }
}
