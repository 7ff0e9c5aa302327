// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// One rule on the Applications page: the application's icon and name, what the rule does there,
// the choice between Off and Own settings, the way to edit its own settings, and its removal.
// Too narrow for everything on one line (a narrow window), the choice and the edit go below
// the name.
Item {
    id: row

    required property string applicationID
    required property string name
    required property string iconSource
    required property string detail
    required property int modeIndex
    required property bool inUse
    property var modeTitles: []
    property string editText
    property string removeText
    property string inUseText

    signal modeChosen(string applicationID, int index)
    signal editChosen(string applicationID)
    signal removeChosen(string applicationID)

    readonly property real controlsWidth: picker.implicitWidth + edit.implicitWidth + 12
    readonly property bool stacked: row.width < icon.width + 14 + 160 + 12 + row.controlsWidth + 12 + remove.width

    objectName: "applicationRule-" + row.applicationID
    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: row.stacked ? Math.max(icon.height, texts.implicitHeight) + 12 + controls.implicitHeight
                                : Math.max(icon.height, texts.implicitHeight, picker.implicitHeight)

    ApplicationIcon {
        id: icon

        y: row.stacked ? 0 : (row.height - height) / 2
        size: 36
        source: row.iconSource
    }
    Column {
        id: texts

        x: icon.width + 14
        y: row.stacked ? Math.max(0, (icon.height - height) / 2) : (row.height - height) / 2
        width: (row.stacked ? row.width - remove.width - 12 : controls.x - 12) - x
        spacing: 3

        Row {
            width: parent.width
            spacing: 8

            Text {
                id: nameText

                textFormat: Text.PlainText
                width: Math.min(implicitWidth, parent.width - (inUseMark.visible ? inUseMark.width + 8 : 0))
                text: row.name
                elide: Text.ElideRight
                font.pixelSize: CorvelTheme.bodySize
                font.weight: Font.Medium
                color: CorvelTheme.primary
            }
            Row {
                id: inUseMark

                objectName: "inUseMark"
                visible: row.inUse
                anchors.verticalCenter: nameText.verticalCenter
                spacing: 5

                StatusDot {
                    anchors.verticalCenter: parent.verticalCenter
                    active: true
                }
                Text {
                    textFormat: Text.PlainText
                    text: row.inUseText
                    font.pixelSize: CorvelTheme.captionSize
                    font.weight: Font.Medium
                    color: CorvelTheme.accent
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.detail
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.captionSize
            color: CorvelTheme.secondary
        }
    }
    // Narrower still, the edit goes below the choice.
    Flow {
        id: controls

        x: row.stacked ? texts.x : remove.x - 12 - width
        y: row.stacked ? Math.max(icon.height, texts.implicitHeight) + 12 : (row.height - height) / 2
        width: row.stacked ? row.width - texts.x : row.controlsWidth
        spacing: 12

        SegmentedPicker {
            id: picker

            objectName: "modePicker"
            width: Math.min(implicitWidth, controls.width)
            label: ""
            titles: row.modeTitles
            currentIndex: row.modeIndex
            Accessible.name: row.name
            onActivated: index => row.modeChosen(row.applicationID, index)
        }
        CorvelButton {
            id: edit

            objectName: "editSettingsButton"
            // Off, the place stays, so that every row's choice lines up.
            opacity: row.modeIndex === 1 ? 1 : 0
            enabled: row.modeIndex === 1
            activeFocusOnTab: row.modeIndex === 1
            text: row.editText
            onClicked: row.editChosen(row.applicationID)
        }
    }
    IconButton {
        id: remove

        objectName: "removeRuleButton"
        x: row.width - width
        y: row.stacked ? Math.max(0, (icon.height - height) / 2) : (row.height - height) / 2
        symbol: "trash"
        help: row.removeText
        onClicked: row.removeChosen(row.applicationID)
    }
}
