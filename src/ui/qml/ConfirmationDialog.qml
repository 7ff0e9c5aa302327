import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Corvel

// A modal question over the window: the logo, a title, a message and the actions in order, one
// under the other. `shown` opens and closes it. An action reports its index through
// `triggered`; Escape or a click beside the dialog reports `dismissed`. Each action is
// { text, role } with role "destructive", "cancel" or "".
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
    width: 280
    modal: true
    dim: true
    // Escape reaches the dialog while it is open.
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onShownChanged: dialog.shown ? dialog.open() : dialog.close()
    Component.onCompleted: {
        if (dialog.shown)
            dialog.open();
    }
    // Closed while still meant to be shown: the user dismissed it.
    onClosed: {
        if (dialog.shown)
            dialog.dismissed();
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, CorvelTheme.dark ? 0.35 : 0.18)
    }

    background: Rectangle {
        radius: 12
        color: CorvelTheme.dark ? "#2C2C2E" : "#F6F6F6"
        border.width: 1
        border.color: CorvelTheme.border
    }

    contentItem: Column {
        spacing: 16

        CorvelLogo {
            size: 56
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Column {
            width: parent.width
            spacing: 6

            Text {
                width: parent.width
                text: dialog.title
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: CorvelTheme.bodySize
                font.weight: Font.Bold
                color: CorvelTheme.primary
                Accessible.role: Accessible.Heading
            }
            Text {
                width: parent.width
                text: dialog.message
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: CorvelTheme.captionSize
                color: CorvelTheme.primary
            }
        }
        Column {
            width: parent.width
            spacing: 8

            Repeater {
                model: dialog.actions

                // qmllint disable unqualified
                delegate: CorvelButton {
                    required property int index
                    required property var modelData

                    objectName: "dialogAction-" + index
                    width: dialog.availableWidth
                    text: modelData.text
                    wraps: true
                    destructive: modelData.role === "destructive"
                    onClicked: dialog.triggered(index)
                }
                // qmllint enable unqualified
            }
        }
    }
}
