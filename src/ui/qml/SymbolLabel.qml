// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A symbol followed by a text that wraps as far as it needs, both in one colour and size.
Item {
    id: label

    property string symbol
    property string text
    property real size: CorvelTheme.captionSize
    property int weight: Font.Normal
    property color color: CorvelTheme.secondary

    // Without a symbol, the text alone.
    readonly property real textX: label.symbol !== "" ? icon.width + 6 : 0

    implicitWidth: label.textX + words.implicitWidth
    implicitHeight: Math.max(icon.implicitHeight, words.implicitHeight)

    SymbolImage {
        id: icon

        visible: label.symbol !== ""
        y: Math.max(0, (Math.min(words.implicitHeight, label.size * 1.4) - height) / 2)
        name: label.symbol
        size: label.size
        color: label.color
    }
    Text {
        id: words

        textFormat: Text.PlainText
        x: label.textX
        width: label.width - x
        text: label.text
        wrapMode: Text.WordWrap
        font.pixelSize: label.size
        font.weight: label.weight
        color: label.color
    }
}
