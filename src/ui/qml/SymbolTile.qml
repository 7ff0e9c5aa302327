// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A tile button: a symbol above a short title, centred. In a choice (`selectable`) the chosen
// tile is drawn in the accent colour on a light accent fill with an accent border, the others
// in `foreground` on a faint fill with a clear border. Tiles in a row get their widths from it.
Rectangle {
    id: tile

    property string symbol
    property string title
    property real symbolSize: 17
    property real verticalPadding: 12
    property bool selectable: false
    property bool selected: false
    property color foreground: CorvelTheme.primary

    signal clicked()

    readonly property color contentColor: tile.selected ? CorvelTheme.accent : tile.foreground

    implicitWidth: column.implicitWidth + 16
    implicitHeight: column.implicitHeight + 2 * tile.verticalPadding
    radius: 10
    color: tile.selected ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.12)
                         : CorvelTheme.withOpacity(CorvelTheme.primary, 0.035)
    border.width: tile.selectable ? 1 : 0
    border.color: tile.selected ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.35) : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: tile.title
    Accessible.selected: tile.selected
    Accessible.onPressAction: tile.clicked()
    activeFocusOnTab: true
    Keys.onSpacePressed: tile.clicked()
    Keys.onReturnPressed: tile.clicked()
    Keys.onEnterPressed: tile.clicked()

    Column {
        id: column

        x: 4
        width: tile.width - 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: tile.symbol
            size: tile.symbolSize
            color: tile.contentColor
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: tile.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.captionSize
            font.weight: Font.Medium
            color: tile.contentColor
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: tile.clicked()
    }
    FocusRing {
        shown: tile.activeFocus
        innerRadius: tile.radius
    }
}
