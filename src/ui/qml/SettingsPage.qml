import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A whole page: a title and subtitle above the page's cards, at most 900 wide, centred in a
// vertically scrolling view.
ScrollView {
    id: page

    property string title
    property string subtitle
    default property alias content: column.data

    clip: true
    contentWidth: page.availableWidth
    contentHeight: column.implicitHeight + 60
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

    Item {
        implicitWidth: page.availableWidth
        implicitHeight: column.implicitHeight + 60

        Column {
            id: column

            x: Math.max(30, (page.availableWidth - width) / 2)
            y: 30
            width: Math.max(0, Math.min(900, page.availableWidth - 60))
            spacing: 18

            Column {
                width: column.width
                spacing: 8
                bottomPadding: 10

                Text {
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
                    width: parent.width
                    text: page.subtitle
                    wrapMode: Text.WordWrap
                    font.pixelSize: CorvelTheme.bodySize
                    color: CorvelTheme.secondary
                }
            }
        }
    }
}
