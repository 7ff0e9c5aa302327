import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Corvel

// How to give Corvel its input access, in a window of its own: the command to run, with a
// button that copies it, above the guide installed with the program, rendered.
Window {
    id: window

    required property PermissionsViewModel viewModel
    // The guide's Markdown, read when the window is asked for.
    property string guide
    property bool copied: false

    title: qsTr("How to give Corvel access")
    width: 720
    height: 640
    minimumWidth: 480
    minimumHeight: 360
    color: CorvelTheme.background

    // Reads the guide again (it may have been reinstalled, or the language changed) and shows it.
    function present() {
        window.guide = window.viewModel.guideText()
        window.copied = false
        window.show()
        // The offscreen platform (pictures, tests) has no stacking and says so on every call.
        if (Qt.platform.pluginName !== "offscreen")
            window.raise()
        window.requestActivate()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: qsTr("Run this command in a terminal:")
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.bodySize
            font.weight: Font.Medium
            color: CorvelTheme.primary
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: command.implicitHeight + 16
                radius: 6
                color: CorvelTheme.surface
                border.color: CorvelTheme.border

                TextEdit {
                    id: command
                    objectName: "installCommand"
                    anchors.fill: parent
                    anchors.margins: 8
                    text: window.viewModel.installCommand
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: CorvelTheme.monospacedFamily
                    font.pixelSize: CorvelTheme.bodySize
                    color: CorvelTheme.primary
                    selectionColor: CorvelTheme.accent
                }
            }
            CorvelButton {
                objectName: "copyCommandButton"
                look: "prominent"
                text: window.copied ? qsTr("Copied") : qsTr("Copy")
                onClicked: {
                    window.viewModel.copyInstallCommand()
                    window.copied = true
                }
            }
        }
        Divider {
            Layout.fillWidth: true
        }
        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            Text {
                objectName: "guideText"
                width: scroller.availableWidth
                text: window.guide
                textFormat: Text.MarkdownText
                wrapMode: Text.WordWrap
                font.pixelSize: CorvelTheme.calloutSize
                color: CorvelTheme.primary
                linkColor: CorvelTheme.accent
                onLinkActivated: link => Qt.openUrlExternally(link)
            }
        }
        RowLayout {
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            CorvelButton {
                text: qsTr("Close")
                onClicked: window.close()
            }
        }
    }
}
