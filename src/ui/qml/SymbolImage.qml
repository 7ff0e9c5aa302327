import QtQuick
import Corvel

// A named symbol drawn from the icon font at a point size.
Text {
    id: symbol

    textFormat: Text.PlainText
    property string name
    property real size: 14

    text: CorvelTheme.symbol(symbol.name)
    font.family: CorvelTheme.symbolFamily
    // The icon font draws its glyphs inside a padded square: scale so they read at `size`.
    font.pixelSize: Math.round(symbol.size * 1.15)
    color: CorvelTheme.primary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
