// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Corvel

// How to give Corvel its access, in a window of its own: what stands in the way and the
// command that mends it, with a button that copies it, above the user's guide installed with
// the program, laid out from its blocks (GuideDocument). It opens on the section of the first
// check that fails. The keyboard reaches every link and button with Tab, scrolls the guide with
// the arrows, Page Up and Page Down, Home and End, and Escape closes the window.
Window {
    id: window

    required property PermissionsViewModel viewModel
    // The guide's blocks, read when the window is asked for.
    property var blocks: []
    property bool copied: false
    // Scrolled to whenever the guide's layout changes, until the user scrolls it: the blocks
    // take their heights only once the window has its width.
    property string pendingSection

    // After the window is closed.
    signal dismissed()

    title: qsTr("How to give Corvel access")
    width: 760
    height: 680
    minimumWidth: 520
    minimumHeight: 400
    color: CorvelTheme.background

    // Reads the guide again (it may have been reinstalled, or the language changed) and shows
    // it at the section of the first check that fails.
    function present() {
        window.blocks = window.viewModel.guideBlocks()
        window.copied = false
        window.pendingSection = window.viewModel.guideSection
        window.show()
        // The offscreen platform (pictures, tests) has no stacking and says so on every call.
        if (Qt.platform.pluginName !== "offscreen")
            window.raise()
        window.requestActivate()
        copyButton.forceActiveFocus()
        Qt.callLater(window.showSection, window.pendingSection)
    }

    // Scrolls the guide to the heading of `section`, or to the top without one.
    function showSection(section) {
        content.forceLayout()
        let y = 0
        for (let i = 0; i < blockRepeater.count; ++i) {
            const item = blockRepeater.itemAt(i)
            if (item && item.section === section && section !== "") {
                y = item.y
                break
            }
        }
        body.contentY = Math.max(0, Math.min(y, body.contentHeight - body.height))
    }

    // Keeps the control the keyboard reached inside the guide in view.
    function keepInView(item) {
        const top = item.mapToItem(content, 0, 0).y
        if (top < body.contentY)
            body.contentY = Math.max(0, top - 12)
        else if (top + item.height > body.contentY + body.height)
            body.contentY = Math.min(body.contentHeight - body.height, top + item.height - body.height + 12)
    }

    function scrollBy(delta) {
        window.pendingSection = ""
        body.contentY = Math.max(0, Math.min(body.contentY + delta,
                                             Math.max(0, body.contentHeight - body.height)))
    }

    onVisibleChanged: if (!visible) window.dismissed()

    Shortcut {
        sequence: "Escape"
        onActivated: window.close()
    }

    ColumnLayout {
        id: root
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        // Wherever the focus is, these keys scroll the guide.
        Keys.onPressed: event => {
            const page = body.height * 0.9
            if (event.key === Qt.Key_Down) window.scrollBy(40)
            else if (event.key === Qt.Key_Up) window.scrollBy(-40)
            else if (event.key === Qt.Key_PageDown) window.scrollBy(page)
            else if (event.key === Qt.Key_PageUp) window.scrollBy(-page)
            else if (event.key === Qt.Key_Home) window.scrollBy(-body.contentY)
            else if (event.key === Qt.Key_End) window.scrollBy(body.contentHeight)
            else return
            event.accepted = true
        }

        Text {
            objectName: "guideProblem"
            Layout.fillWidth: true
            visible: text.length > 0
            textFormat: Text.PlainText
            text: window.viewModel.guideProblem
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.bodySize
            font.weight: Font.Medium
            color: CorvelTheme.orange
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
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
                    activeFocusOnPress: false
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: CorvelTheme.monospacedFamily
                    // Commands are read as typed: no ligature turns "--" into a dash.
                    font.preferShaping: false
                    font.pixelSize: CorvelTheme.calloutSize
                    color: CorvelTheme.primary
                    selectionColor: CorvelTheme.accent
                }
            }
            CorvelButton {
                id: copyButton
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
        Flickable {
            id: body
            objectName: "guideBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: content.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            onMovementStarted: window.pendingSection = ""
            // Tab stops here too, so the arrows have somewhere to start from.
            activeFocusOnTab: true
            ScrollBar.vertical: CorvelScrollBar {}

            FocusRing {
                shown: body.activeFocus
                innerRadius: 4
                anchors.margins: 0
            }

            Column {
                id: content
                width: body.width - 14
                spacing: 10
                onHeightChanged: if (window.pendingSection !== "") window.showSection(window.pendingSection)

                // The delegates reach the window by its id, which the linter of Qt 6.4 cannot
                // follow.
                // qmllint disable unqualified
                Repeater {
                    id: blockRepeater
                    model: window.blocks

                    GuideBlock {
                        required property var modelData
                        block: modelData
                        width: content.width
                        onLinkActivated: href => {
                            window.pendingSection = ""
                            if (href.startsWith("#"))
                                window.showSection(href.substring(1))
                            else
                                Qt.openUrlExternally(href)
                        }
                        onCopyRequested: text => window.viewModel.copyCommand(text)
                        onFocusedControl: item => window.keepInView(item)
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            CorvelButton {
                objectName: "closeGuideButton"
                text: qsTr("Close")
                onClicked: window.close()
            }
        }
    }
}
