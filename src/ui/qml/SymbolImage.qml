// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A named symbol at a point size: a glyph of the icon font, or for the few the font has no
// fitting glyph for, the interface's own drawing in the same box.
Item {
    id: symbol

    property string name
    property real size: 14
    property color color: CorvelTheme.primary

    implicitWidth: glyph.implicitWidth
    implicitHeight: glyph.implicitHeight
    Accessible.ignored: true

    Text {
        id: glyph

        anchors.fill: parent
        visible: !drawing.drawn
        textFormat: Text.PlainText
        // A drawn symbol keeps its font glyph here only to take the same box.
        text: CorvelTheme.symbol(symbol.name)
        font.family: CorvelTheme.symbolFamily
        // The icon font draws its glyphs inside a padded square: scale so they read at `size`.
        font.pixelSize: Math.round(symbol.size * 1.15)
        color: symbol.color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    SymbolDrawingItem {
        id: drawing

        anchors.centerIn: parent
        width: glyph.font.pixelSize
        height: glyph.font.pixelSize
        visible: drawing.drawn
        name: symbol.name
        color: symbol.color
    }
}
