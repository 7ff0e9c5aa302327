import QtQuick
import Corvel

// A titled section that opens and closes: a chevron and the title, then the content while
// `expanded`. A click on the title asks for the other state through `toggled`.
Column {
    id: disclosure

    property string title
    property bool expanded: false
    property real titleSize: 12
    property color titleColor: CorvelTheme.primary
    default property alias content: body.data

    signal toggled(bool expanded)

    width: parent ? parent.width : implicitWidth

    Item {
        objectName: "disclosureHeader"
        width: disclosure.width
        implicitHeight: header.implicitHeight
        Accessible.role: Accessible.Button
        Accessible.name: disclosure.title
        Accessible.checked: disclosure.expanded
        Accessible.onPressAction: disclosure.toggled(!disclosure.expanded)

        Row {
            id: header

            spacing: 6

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                name: disclosure.expanded ? "chevron.down" : "chevron.right"
                size: disclosure.titleSize
                color: CorvelTheme.secondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: disclosure.title
                font.pixelSize: disclosure.titleSize
                color: disclosure.titleColor
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: disclosure.toggled(!disclosure.expanded)
        }
    }
    Column {
        id: body

        width: disclosure.width
        visible: disclosure.expanded
    }
}
