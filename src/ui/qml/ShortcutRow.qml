// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A row that opens a page: the page's symbol on a light accent tile, a title and a subtitle, and
// an arrow at the trailing edge. The whole row is clickable.
Item {
    id: row

    property string title
    property string subtitle
    property string symbol

    signal clicked()

    implicitHeight: Math.max(tile.height, texts.implicitHeight) + 24
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.description: row.subtitle
    Accessible.onPressAction: row.clicked()
    activeFocusOnTab: true
    Keys.onSpacePressed: row.clicked()
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    Rectangle {
        id: tile

        width: 40
        height: 40
        radius: 10
        anchors.verticalCenter: parent.verticalCenter
        color: CorvelTheme.withOpacity(CorvelTheme.accent, 0.08)

        SymbolImage {
            anchors.centerIn: parent
            name: row.symbol
            size: 18
            color: CorvelTheme.accent
        }
    }
    TitleAndSubtitle {
        id: texts

        x: tile.width + 14
        width: row.width - x - arrow.width - 14
        anchors.verticalCenter: parent.verticalCenter
        title: row.title
        subtitle: row.subtitle
    }
    SymbolImage {
        id: arrow

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        name: "arrow.up.right"
        size: 13
        color: CorvelTheme.secondary
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
    FocusRing {
        // Inside the row: the dividers above and below it stay clear.
        anchors.margins: 3
        shown: row.activeFocus
        innerRadius: 8
    }
}
