// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Corvel

// A modal question over the window, in the manner of the desktop's own dialogs: a title, a
// message, and the actions in a row at the trailing edge, in the order given; a destructive one
// is filled in red. `shown` opens and closes it. An action reports its index through
// `triggered`; Escape or a click beside the dialog reports `dismissed`. Each action is
// { text, role } with role "destructive", "cancel" or "". The keyboard starts on the cancelling
// action; Tab and the arrows move between the actions, Space, Enter and Return press one.
Popup {
    id: dialog

    property bool shown: false
    property string title
    property string message
    property var actions: []

    signal triggered(int index)
    signal dismissed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    modal: true
    dim: true
    // Escape reaches the dialog while it is open.
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onShownChanged: dialog.shown ? dialog.open() : dialog.close()
    // The control the keyboard was on when the question came, which has the focus again once it
    // is answered.
    property Item opener: null

    onAboutToShow: dialog.opener = dialog.parent ? dialog.parent.Window.activeFocusItem : null
    onOpened: {
        const cancel = dialog.actions.findIndex(action => action.role === "cancel");
        if (cancel >= 0)
            buttons.itemAt(cancel).forceActiveFocus(Qt.TabFocusReason);
    }
    Component.onCompleted: {
        if (dialog.shown)
            dialog.open();
    }
    // Closed while still meant to be shown: the user dismissed it.
    onClosed: {
        if (dialog.opener && dialog.opener.visible)
            // 1 is Qt.TabFocusReason, which this Qt's QML linter does not know.
            dialog.opener.forceActiveFocus(1);
        dialog.opener = null;
        if (dialog.shown)
            dialog.dismissed();
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, CorvelTheme.dark ? 0.45 : 0.25)
    }

    background: Rectangle {
        radius: 12
        color: CorvelTheme.dark ? "#2C2C2E" : "#FAFAFA"
        // A clear edge on both appearances: the dimmed window behind is dark in both.
        border.width: 1
        border.color: CorvelTheme.dark ? Qt.rgba(1, 1, 1, 0.18) : Qt.rgba(0, 0, 0, 0.18)
    }

    Column {
        width: parent.width
        spacing: 20

        Column {
            width: parent.width
            spacing: 8

            Text {
                objectName: "dialogTitle"
                textFormat: Text.PlainText
                width: parent.width
                text: dialog.title
                wrapMode: Text.WordWrap
                font.pixelSize: CorvelTheme.headingSize
                font.weight: Font.Bold
                color: CorvelTheme.primary
                Accessible.role: Accessible.Heading
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: dialog.message
                wrapMode: Text.WordWrap
                font.pixelSize: CorvelTheme.bodySize
                color: CorvelTheme.secondary
            }
        }
        Item {
            width: parent.width
            implicitHeight: row.implicitHeight

            Row {
                id: row

                anchors.right: parent.right
                spacing: 8

                Repeater {
                    id: buttons

                    model: dialog.actions

                    // qmllint disable unqualified
                    delegate: CorvelButton {
                        id: action

                        required property int index
                        required property var modelData

                        objectName: "dialogAction-" + action.index
                        implicitWidth: Math.max(96, contentItem.implicitWidth + leftPadding + rightPadding)
                        implicitHeight: 30
                        text: action.modelData.text
                        look: action.modelData.role === "destructive" ? "prominent" : "bordered"
                        tint: CorvelTheme.destructiveFill
                        labelColor: action.modelData.role === "destructive" ? "white" : CorvelTheme.primary
                        fontWeight: Font.Medium
                        KeyNavigation.left: buttons.itemAt(action.index - 1)
                        KeyNavigation.right: buttons.itemAt(action.index + 1)
                        onClicked: dialog.triggered(action.index)
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
}
