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

    implicitWidth: icon.implicitWidth + 6 + words.implicitWidth
    implicitHeight: Math.max(icon.implicitHeight, words.implicitHeight)

    SymbolImage {
        id: icon

        y: Math.max(0, (Math.min(words.implicitHeight, label.size * 1.4) - height) / 2)
        name: label.symbol
        size: label.size
        color: label.color
    }
    Text {
        id: words

        textFormat: Text.PlainText
        x: icon.width + 6
        width: label.width - x
        text: label.text
        wrapMode: Text.WordWrap
        font.pixelSize: label.size
        font.weight: label.weight
        color: label.color
    }
}
