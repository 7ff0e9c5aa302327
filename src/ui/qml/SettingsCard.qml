// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A card inside a page: a title, an optional subtitle that wraps as far as it needs, then the
// card's content, on the surface colour with a hairline border.
Rectangle {
    id: card

    property string title
    property string subtitle: ""
    default property alias content: layout.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: layout.implicitHeight + 44
    radius: 16
    color: CorvelTheme.surface
    border.width: 1
    border.color: CorvelTheme.border

    Column {
        id: layout

        x: 22
        y: 22
        width: card.width - 44
        spacing: 18

        Column {
            width: layout.width
            spacing: 5

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: card.title
                wrapMode: Text.WordWrap
                font.pixelSize: CorvelTheme.headingSize
                font.weight: Font.DemiBold
                color: CorvelTheme.primary
            }
            Paragraph {
                visible: card.subtitle !== ""
                text: card.subtitle
            }
        }
    }
}
