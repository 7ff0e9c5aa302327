import QtQuick
import Corvel

// The banner at the top of the pages that edit a profile: which profile their controls change.
Rectangle {
    id: banner

    property bool shared: true
    property string targetName

    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: Math.max(icon.implicitHeight, name.implicitHeight, note.implicitHeight) + 24
    radius: 10
    color: CorvelTheme.withOpacity(CorvelTheme.accent, 0.07)

    SymbolImage {
        id: icon

        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: banner.shared ? "square.stack.3d.up" : "computermouse"
        size: 14
        color: CorvelTheme.accent
    }
    Text {
        id: name

        textFormat: Text.PlainText
        objectName: "profileTargetName"
        x: icon.x + icon.width + 10
        width: Math.min(implicitWidth, banner.width - x - note.implicitWidth - 26)
        anchors.verticalCenter: parent.verticalCenter
        text: banner.targetName
        elide: Text.ElideRight
        font.pixelSize: CorvelTheme.calloutSize
        font.weight: Font.Medium
        color: CorvelTheme.primary
    }
    Text {
        id: note

        textFormat: Text.PlainText
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Changes save automatically")
        font.pixelSize: CorvelTheme.captionSize
        color: CorvelTheme.secondary
    }
}
