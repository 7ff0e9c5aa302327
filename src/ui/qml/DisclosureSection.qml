// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A titled section that opens and closes under its title, closed at first. Whether it is open
// belongs to the view that shows it and is not kept; a click reports the new state through
// `toggled` for a view that keeps it elsewhere.
Column {
    id: section

    property string title
    property bool expanded: false
    property real titleSize: CorvelTheme.bodySize
    property color titleColor: CorvelTheme.primary
    default property alias content: body.data

    signal toggled(bool expanded)

    function toggle() {
        section.expanded = !section.expanded;
        section.toggled(section.expanded);
    }

    spacing: 0

    Item {
        id: header

        objectName: "disclosureHeader"
        width: section.width
        implicitHeight: Math.max(chevron.implicitHeight, titleText.implicitHeight) + 4
        Accessible.role: Accessible.Button
        Accessible.name: section.title
        Accessible.checked: section.expanded
        Accessible.onPressAction: section.toggle()
        activeFocusOnTab: true
        Keys.onSpacePressed: section.toggle()
        Keys.onReturnPressed: section.toggle()
        Keys.onEnterPressed: section.toggle()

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

            textFormat: Text.PlainText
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
            onClicked: section.toggle()
        }
        FocusRing {
            shown: header.activeFocus
            innerRadius: 4
        }
    }
    Column {
        id: body

        width: section.width
        visible: section.expanded
    }
}
