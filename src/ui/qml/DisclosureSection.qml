import QtQuick
import Corvel

// A titled section that opens and closes under its title, closed at first. Whether it is open
// belongs to the view that shows it and is not kept.
Column {
    id: section

    property string title
    property bool expanded: false
    property real titleSize: 13
    property color titleColor: CorvelTheme.primary
    default property alias content: body.data

    spacing: 0

    Item {
        id: header

        objectName: "disclosureHeader"
        width: section.width
        implicitHeight: Math.max(chevron.implicitHeight, titleText.implicitHeight) + 4
        Accessible.role: Accessible.Button
        Accessible.name: section.title
        Accessible.checked: section.expanded
        Accessible.onPressAction: section.expanded = !section.expanded

        SymbolImage {
            id: chevron

            width: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: section.titleSize - 1
            color: section.titleColor
            rotation: section.expanded ? 90 : 0
        }
        Text {
            id: titleText

            x: chevron.width + 4
            width: header.width - x
            anchors.verticalCenter: parent.verticalCenter
            text: section.title
            wrapMode: Text.WordWrap
            font.pixelSize: section.titleSize
            color: section.titleColor
        }
        MouseArea {
            anchors.fill: parent
            onClicked: section.expanded = !section.expanded
        }
    }
    Column {
        id: body

        width: section.width
        visible: section.expanded
    }
}
