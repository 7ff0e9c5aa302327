// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A whole page: a title and subtitle above the page's cards, at most 900 wide, centred in a
// vertically scrolling view whose scroll bar shows whenever the page runs past the window. A
// control that takes the keyboard focus is scrolled into view.
Flickable {
    id: page

    property string title
    property string subtitle
    default property alias content: column.data
    // The whole page's height, scrolled or not.
    readonly property real fullHeight: column.implicitHeight + 2 * page.margin
    // The item with the window's keyboard focus.
    readonly property Item focusedItem: page.Window.activeFocusItem

    // Scrolls so that `item`, somewhere on the page, shows whole (with a little room around it).
    function reveal(item: Item) {
        const top = item.mapToItem(page.contentItem, 0, 0).y - 12;
        const bottom = top + item.height + 24;
        if (top < page.contentY)
            page.contentY = Math.max(0, top);
        else if (bottom > page.contentY + page.height)
            page.contentY = Math.min(page.contentHeight - page.height, bottom - page.height);
    }

    clip: true
    contentWidth: page.width
    contentHeight: page.fullHeight
    boundsBehavior: Flickable.StopAtBounds
    onFocusedItemChanged: {
        for (let item = page.focusedItem; item; item = item.parent) {
            if (item === page.contentItem) {
                page.reveal(page.focusedItem);
                return;
            }
        }
    }
    ScrollBar.vertical: CorvelScrollBar {}

    // The padding around the column: 30, and 16 in a narrow window, where every point is the
    // page's.
    readonly property int margin: page.width < 600 ? 16 : 30

    Column {
        id: column

        x: Math.max(page.margin, (page.width - width) / 2)
        y: page.margin
        width: Math.max(0, Math.min(900, page.width - 2 * page.margin))
        spacing: 18

        Column {
            width: column.width
            spacing: 8
            bottomPadding: 10

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: page.title
                wrapMode: Text.WordWrap
                font.family: CorvelTheme.roundedFamily
                font.pixelSize: CorvelTheme.titleSize
                font.weight: Font.Bold
                color: CorvelTheme.primary
                Accessible.role: Accessible.Heading
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: page.subtitle
                wrapMode: Text.WordWrap
                font.pixelSize: CorvelTheme.bodySize
                color: CorvelTheme.secondary
            }
        }
    }
}
