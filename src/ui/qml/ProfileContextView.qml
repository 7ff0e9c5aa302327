import QtQuick
import Corvel

// The banner at the top of the pages that edit a profile: which profile their controls change.
Rectangle {
    id: banner

    property bool shared: true
    property string targetName
    // Too narrow for the name beside the note (a narrow window): the note goes below it.
    readonly property bool stacked: banner.width < name.x + name.implicitWidth + note.implicitWidth + 26

    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: banner.stacked ? name.implicitHeight + 4 + note.implicitHeight + 24
                                   : Math.max(icon.implicitHeight, name.implicitHeight, note.implicitHeight) + 24
    radius: 10
    color: CorvelTheme.withOpacity(CorvelTheme.accent, 0.07)

    SymbolImage {
        id: icon

        x: 16
        y: banner.stacked ? 12 + (name.implicitHeight - height) / 2 : (banner.height - height) / 2
        name: banner.shared ? "square.stack.3d.up" : "computermouse"
        size: 14
        color: CorvelTheme.accent
    }
    Text {
        id: name

        textFormat: Text.PlainText
        objectName: "profileTargetName"
        x: icon.x + icon.width + 10
        width: banner.stacked ? banner.width - x - 16
                              : Math.min(implicitWidth, banner.width - x - note.implicitWidth - 26)
        y: banner.stacked ? 12 : (banner.height - height) / 2
        text: banner.targetName
        elide: Text.ElideRight
        font.pixelSize: CorvelTheme.calloutSize
        font.weight: Font.Medium
        color: CorvelTheme.primary
    }
    Text {
        id: note

        textFormat: Text.PlainText
        x: banner.stacked ? name.x : banner.width - width - 16
        y: banner.stacked ? name.y + name.implicitHeight + 4 : (banner.height - height) / 2
        text: qsTr("Changes save automatically")
        font.pixelSize: CorvelTheme.captionSize
        color: CorvelTheme.secondary
    }
}
