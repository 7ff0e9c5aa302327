// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The banner at the top of the pages that edit a profile: which profile their controls change,
// and, where each mouse uses its own settings, a line saying so under the name. While
// applications have settings of their own, the name is a menu of the profiles to edit
// (`targets`, rows {text, checked}; choosing one reports its index). Too narrow for the name
// beside the note (a narrow window), the note goes below them.
Rectangle {
    id: banner

    property bool shared: true
    property string targetName
    property string detail
    property string symbol: banner.shared ? "square.stack.3d.up" : "computermouse"
    property var targets: []
    readonly property bool choosable: banner.targets.length > 0
    readonly property real nameWidth: banner.choosable ? targetMenu.implicitWidth : name.implicitWidth
    readonly property bool stacked: banner.width < texts.x + banner.nameWidth + note.implicitWidth + 26

    signal targetChosen(int index)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: banner.stacked ? texts.implicitHeight + 4 + note.implicitHeight + 24
                                   : Math.max(icon.implicitHeight, texts.implicitHeight, note.implicitHeight) + 24
    radius: 10
    color: CorvelTheme.withOpacity(CorvelTheme.accent, 0.07)

    SymbolImage {
        id: icon

        x: 16
        y: banner.stacked ? 12 + ((banner.choosable ? targetMenu.implicitHeight : name.implicitHeight) - height) / 2
                          : (banner.height - height) / 2
        name: banner.symbol
        size: 14
        color: CorvelTheme.accent
    }
    Column {
        id: texts

        x: icon.x + icon.width + 10
        y: banner.stacked ? 12 : (banner.height - height) / 2
        width: banner.stacked ? banner.width - x - 16 : banner.width - x - note.implicitWidth - 26
        spacing: 3

        Text {
            id: name

            textFormat: Text.PlainText
            objectName: "profileTargetName"
            visible: !banner.choosable
            width: Math.min(implicitWidth, texts.width)
            text: banner.targetName
            elide: Text.ElideRight
            font.pixelSize: CorvelTheme.calloutSize
            font.weight: Font.Medium
            color: CorvelTheme.primary
        }
        PopupMenuButton {
            id: targetMenu

            objectName: "profileTargetMenu"
            visible: banner.choosable
            width: Math.min(implicitWidth, texts.width)
            maximumWidth: texts.width
            text: banner.targetName
            fontSize: CorvelTheme.calloutSize
            color: CorvelTheme.primary
            items: banner.targets
            onActivated: index => banner.targetChosen(index)
        }
        Text {
            objectName: "profileDetail"
            visible: banner.detail !== ""
            textFormat: Text.PlainText
            width: texts.width
            text: banner.detail
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.captionSize
            color: CorvelTheme.secondary
        }
    }
    Text {
        id: note

        textFormat: Text.PlainText
        x: banner.stacked ? texts.x : banner.width - width - 16
        y: banner.stacked ? texts.y + texts.implicitHeight + 4 : (banner.height - height) / 2
        text: qsTr("Changes save automatically")
        font.pixelSize: CorvelTheme.captionSize
        color: CorvelTheme.secondary
    }
}
