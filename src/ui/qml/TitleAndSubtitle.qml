// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The label of a row or a card: a title in body text above a subtitle in the secondary colour;
// both wrap.
Column {
    id: label

    property string title
    property string subtitle
    property real subtitleSize: CorvelTheme.calloutSize

    spacing: 4

    Text {
        textFormat: Text.PlainText
        width: label.width
        text: label.title
        wrapMode: Text.WordWrap
        font.pixelSize: CorvelTheme.bodySize
        font.weight: Font.Medium
        color: CorvelTheme.primary
    }
    Text {
        textFormat: Text.PlainText
        width: label.width
        text: label.subtitle
        wrapMode: Text.WordWrap
        font.pixelSize: label.subtitleSize
        color: CorvelTheme.secondary
    }
}
