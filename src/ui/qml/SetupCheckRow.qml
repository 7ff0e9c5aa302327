// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Corvel

// One finding of the setup check: its state, what was found and why, and, while it stands in
// the way, what mends it with the command to type and a button that copies it.
ColumnLayout {
    id: finding

    // A row of the Permissions page's checks (PermissionsViewModel.checkRows).
    required property var check
    // The command was asked to be copied.
    signal copyCommand(string command)

    readonly property bool failed: finding.check.status === "failed"
    // Lined up under the title, past the symbol.
    readonly property real indent: symbol.width + 10

    width: parent ? parent.width : implicitWidth
    spacing: 6

    Row {
        Layout.fillWidth: true
        spacing: 10

        SymbolImage {
            id: symbol
            objectName: "checkSymbol"
            y: 1
            name: finding.check.symbol
            size: 15
            color: finding.failed || finding.check.status === "warning" ? CorvelTheme.orange
                 : finding.check.status === "passed" ? CorvelTheme.accent
                 : CorvelTheme.secondary
        }
        TitleAndSubtitle {
            objectName: "checkText"
            width: parent.width - finding.indent
            title: finding.check.title
            subtitle: finding.check.summary
        }
    }
    Paragraph {
        objectName: "checkDetails"
        Layout.fillWidth: true
        Layout.leftMargin: finding.indent
        visible: text.length > 0
        text: finding.check.details.join("\n")
    }
    Text {
        objectName: "checkFix"
        Layout.fillWidth: true
        Layout.leftMargin: finding.indent
        visible: finding.check.fixText.length > 0
        textFormat: Text.PlainText
        text: finding.check.fixText
        wrapMode: Text.WordWrap
        font.pixelSize: CorvelTheme.calloutSize
        font.weight: Font.Medium
        color: CorvelTheme.primary
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: finding.indent
        visible: finding.check.command.length > 0
        spacing: 8

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: command.implicitHeight + 12
            radius: 6
            color: CorvelTheme.background
            border.color: CorvelTheme.border

            TextEdit {
                id: command
                objectName: "checkCommand"
                anchors.fill: parent
                anchors.margins: 6
                anchors.leftMargin: 8
                text: finding.check.command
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
            objectName: "copyCheckCommand"
            text: qsTr("Copy")
            Accessible.description: finding.check.command
            onClicked: finding.copyCommand(finding.check.command)
        }
    }
}
