// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Corvel

// One figure with its label, on a light accent tile that fills the width it is given.
Rectangle {
    id: tile

    property string label
    property string value

    // Tiles side by side share the width equally, whatever their texts.
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.minimumWidth: 0
    implicitWidth: Math.max(valueText.implicitWidth, labelText.implicitWidth) + 32
    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: CorvelTheme.withOpacity(CorvelTheme.accent, 0.06)

    Column {
        id: column

        x: 16
        y: 16
        width: tile.width - 32
        spacing: 7

        Text {
            id: valueText

            textFormat: Text.PlainText
            width: parent.width
            text: tile.value
            // A long value shrinks to fit rather than being cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 14
            font.family: CorvelTheme.roundedFamily
            font.pixelSize: CorvelTheme.displaySize
            font.weight: Font.DemiBold
            color: CorvelTheme.primary
        }
        Text {
            id: labelText

            textFormat: Text.PlainText
            width: parent.width
            text: tile.label
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.captionSize
            color: CorvelTheme.secondary
        }
    }
}
