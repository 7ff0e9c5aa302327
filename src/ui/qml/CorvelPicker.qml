// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A pop-up menu of texts in the theme: shows the chosen one, lists all of them when opened.
// `currentIndex` shows the choice; a pick is reported through `activated(index)`.
ComboBox {
    id: control

    implicitWidth: 175
    implicitHeight: 26
    leftPadding: 10
    rightPadding: 28
    font.pixelSize: CorvelTheme.bodySize

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.displayText
        font: control.font
        color: CorvelTheme.primary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: SymbolImage {
        x: control.width - width - 8
        y: (control.height - height) / 2
        name: "chevron.down"
        size: 12
        color: CorvelTheme.secondary
    }
    background: Rectangle {
        radius: 6
        color: CorvelTheme.dark ? CorvelTheme.withOpacity(CorvelTheme.primary, 0.10) : CorvelTheme.surface
        border.width: 1
        border.color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.16)

        FocusRing {
            shown: control.visualFocus
            innerRadius: 6
        }
    }
    // Space opens the list, as do Enter and Return (on their release: the control closes its open
    // list on that); the arrows choose in it or, closed, step through the choices; Escape closes
    // it.
    Keys.onReleased: event => {
        const opens = (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                      && !event.isAutoRepeat && !control.popup.visible;
        if (opens)
            control.popup.open();
        event.accepted = opens;
    }
    // The delegates and the pop-up reach the control by its id, which the linter of Qt 6.4
    // cannot follow; nor does it know the type of the control's delegate model.
    // qmllint disable unqualified type
    delegate: ItemDelegate {
        id: choice

        required property int index
        required property string modelData

        objectName: "choice-" + choice.index
        width: control.popup.availableWidth
        height: 26
        leftPadding: 10
        highlighted: control.highlightedIndex === choice.index
        contentItem: Text {
            textFormat: Text.PlainText
            text: choice.modelData
            font.pixelSize: CorvelTheme.bodySize
            font.weight: control.currentIndex === choice.index ? Font.DemiBold : Font.Normal
            color: choice.highlighted ? CorvelTheme.onAccent : CorvelTheme.primary
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 4
            color: choice.highlighted ? CorvelTheme.accent : "transparent"
        }
    }
    popup: Popup {
        y: control.height + 2
        width: Math.max(control.width, 200)
        implicitHeight: contentItem.implicitHeight + 8
        padding: 4

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
        }
        background: Rectangle {
            radius: 8
            color: CorvelTheme.surface
            border.width: 1
            border.color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.16)
        }
    }
    // qmllint enable unqualified type
}
