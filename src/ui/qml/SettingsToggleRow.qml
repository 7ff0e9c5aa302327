import QtQuick
import Corvel

// A switch with a title and a subtitle on its left; the switch sits at the trailing edge.
// `isOn` shows the flag; a click asks for the other value through `toggled`.
Item {
    id: row

    property string title
    property string subtitle
    property bool isOn: false

    signal toggled(bool on)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: Math.max(label.implicitHeight, toggle.implicitHeight)
    Accessible.role: Accessible.CheckBox
    Accessible.name: row.title
    Accessible.description: row.subtitle
    Accessible.checked: row.isOn

    Column {
        id: label

        anchors.left: parent.left
        anchors.right: toggle.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            width: parent.width
            text: row.title
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.bodySize
            font.weight: Font.Medium
            color: CorvelTheme.primary
        }
        Text {
            width: parent.width
            text: row.subtitle
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.calloutSize
            color: CorvelTheme.secondary
        }
    }

    CorvelSwitch {
        id: toggle

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: row.isOn
        onToggled: {
            const wanted = toggle.checked;
            toggle.checked = Qt.binding(() => row.isOn);
            row.toggled(wanted);
        }
    }
}
