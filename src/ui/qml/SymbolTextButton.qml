// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A borderless button: a symbol (none when empty) and a one-line text, cut short with an
// ellipsis beyond `maximumWidth`. `showsIndicator` adds a small chevron (a button that opens a menu).
Item {
    id: control

    property string text
    property string symbol
    property real fontSize: CorvelTheme.captionSize
    property color color: CorvelTheme.secondary
    property real maximumWidth: 100000
    property bool showsIndicator: false

    signal clicked()

    readonly property real symbolWidth: control.symbol !== "" ? symbolImage.implicitWidth + label.spacing : 0
    readonly property real chevronWidth: control.showsIndicator ? chevron.implicitWidth + label.spacing : 0

    implicitWidth: Math.min(control.maximumWidth,
                            control.symbolWidth + title.implicitWidth + control.chevronWidth)
    implicitHeight: Math.max(symbolImage.implicitHeight, title.implicitHeight)
    Accessible.role: Accessible.Button
    Accessible.name: control.text
    Accessible.onPressAction: control.clicked()
    activeFocusOnTab: true
    Keys.onSpacePressed: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    Row {
        id: label

        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        opacity: area.pressed ? 0.6 : 1

        SymbolImage {
            id: symbolImage

            visible: control.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: control.symbol
            size: control.fontSize
            color: control.color
        }
        Text {
            id: title

            textFormat: Text.PlainText
            width: Math.max(0, Math.min(implicitWidth,
                                        control.width - control.symbolWidth - control.chevronWidth))
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: control.fontSize
            color: control.color
        }
        SymbolImage {
            id: chevron

            visible: control.showsIndicator
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: control.fontSize - 2
            color: control.color
        }
    }
    MouseArea {
        id: area

        anchors.fill: parent
        onClicked: control.clicked()
    }
    FocusRing {
        shown: control.activeFocus
        innerRadius: 4
    }
}
