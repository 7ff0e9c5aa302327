// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Corvel

// One block of the user's guide (GuideDocument): a heading, a paragraph, a list item, a block
// of code with a button that copies it, or a table with light rules. Body text and code are set
// in one size family, the code in a light monospaced weight so it reads no heavier than the text.
Column {
    id: guideBlock

    property var block: ({})
    // The section a heading opens; empty for every other block.
    readonly property string section: guideBlock.block.type === "heading" ? guideBlock.block.section : ""
    readonly property string type: guideBlock.block.type === "paragraph" && guideBlock.block.hasLinks
                                   ? "linked" : guideBlock.block.type

    signal linkActivated(string href)
    signal copyRequested(string text)
    // A control inside the block took the keyboard's focus.
    signal focusedControl(Item item)

    topPadding: guideBlock.type === "heading" && guideBlock.block.level > 1 ? 12 : 0

    // The delegates reach the block by its id, which the linter of Qt 6.4 cannot follow.
    // qmllint disable unqualified

    Repeater {
        model: guideBlock.type === "heading" ? 1 : 0

        Text {
            width: guideBlock.width
            textFormat: Text.PlainText
            text: guideBlock.block.text
            wrapMode: Text.WordWrap
            font.family: CorvelTheme.roundedFamily
            font.pixelSize: guideBlock.block.level === 1 ? CorvelTheme.displaySize
                          : guideBlock.block.level === 2 ? CorvelTheme.largeSize
                          : CorvelTheme.leadSize
            font.weight: Font.DemiBold
            color: CorvelTheme.primary
            Accessible.role: Accessible.Heading
        }
    }

    Repeater {
        model: guideBlock.type === "paragraph" ? 1 : 0

        Text {
            width: guideBlock.width
            textFormat: Text.RichText
            text: guideBlock.block.html
            wrapMode: Text.WordWrap
            lineHeight: 1.15
            font.pixelSize: CorvelTheme.bodySize
            color: CorvelTheme.primary
            linkColor: CorvelTheme.accent
            onLinkActivated: link => guideBlock.linkActivated(link)
        }
    }

    // A paragraph with links: its pieces flow, and each link is a button the keyboard reaches.
    Repeater {
        model: guideBlock.type === "linked" ? 1 : 0

        Flow {
            width: guideBlock.width

            Repeater {
                model: guideBlock.block.runs

                Item {
                    id: run
                    required property var modelData
                    readonly property bool isLink: run.modelData.kind === "link"
                    implicitWidth: run.isLink ? link.implicitWidth : words.implicitWidth
                    implicitHeight: words.implicitHeight

                    CorvelButton {
                        id: link
                        visible: run.isLink
                        height: words.implicitHeight
                        look: "link"
                        text: run.modelData.text
                        onClicked: guideBlock.linkActivated(run.modelData.href)
                        onActiveFocusChanged: if (activeFocus) guideBlock.focusedControl(link)
                    }
                    Text {
                        id: words
                        opacity: run.isLink ? 0 : 1  // keeps the line's height for a link too
                        textFormat: Text.PlainText
                        text: run.modelData.text
                        font.pixelSize: run.modelData.kind === "code" ? CorvelTheme.calloutSize : CorvelTheme.bodySize
                        font.family: run.modelData.kind === "code" ? CorvelTheme.monospacedFamily : CorvelTheme.fontFamily
                        font.weight: run.modelData.kind === "bold" ? Font.DemiBold : Font.Normal
                        font.preferShaping: run.modelData.kind !== "code"
                        color: CorvelTheme.primary
                    }
                }
            }
        }
    }

    Repeater {
        model: guideBlock.type === "item" ? 1 : 0

        Row {
            spacing: 6
            leftPadding: 4 + 18 * guideBlock.block.depth

            Text {
                textFormat: Text.PlainText
                text: guideBlock.block.marker
                font.pixelSize: CorvelTheme.bodySize
                color: CorvelTheme.secondary
            }
            Text {
                width: guideBlock.width - 28 - 18 * guideBlock.block.depth
                textFormat: Text.RichText
                text: guideBlock.block.html
                wrapMode: Text.WordWrap
                lineHeight: 1.15
                font.pixelSize: CorvelTheme.bodySize
                color: CorvelTheme.primary
                linkColor: CorvelTheme.accent
                onLinkActivated: link => guideBlock.linkActivated(link)
            }
        }
    }

    Repeater {
        model: guideBlock.type === "code" ? 1 : 0

        Rectangle {
            width: guideBlock.width
            implicitHeight: codeText.implicitHeight + 20
            radius: 6
            color: CorvelTheme.surface
            border.color: CorvelTheme.border

            Text {
                id: codeText
                x: 12
                y: 10
                width: parent.width - 24 - (copy.visible ? copy.width + 8 : 0)
                textFormat: Text.PlainText
                text: guideBlock.block.text
                wrapMode: Text.WrapAnywhere
                lineHeight: 1.2
                font.family: CorvelTheme.monospacedFamily
                // Commands are read as typed: no ligature turns "--" into a dash.
                font.preferShaping: false
                font.pixelSize: CorvelTheme.calloutSize
                font.weight: Font.Light
                color: CorvelTheme.primary
            }
            CorvelButton {
                id: copy
                objectName: "copyCodeButton"
                visible: guideBlock.block.language === "sh"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Copy")
                fontSize: CorvelTheme.captionSize
                Accessible.description: guideBlock.block.text
                onClicked: guideBlock.copyRequested(guideBlock.block.text)
                onActiveFocusChanged: if (activeFocus) guideBlock.focusedControl(copy)
            }
        }
    }

    Repeater {
        model: guideBlock.type === "table" ? 1 : 0

        Column {
            width: guideBlock.width

            Rectangle {
                width: guideBlock.width
                height: 1
                color: CorvelTheme.border
            }
            Repeater {
                model: guideBlock.block.rows

                Column {
                    id: tableRow
                    required property var modelData
                    required property int index

                    Row {
                        spacing: 16

                        Repeater {
                            model: tableRow.modelData

                            Text {
                                id: cell
                                required property string modelData
                                required property int index
                                width: cell.index === 0 ? guideBlock.width * 0.3
                                                        : guideBlock.width * 0.7 - 16
                                topPadding: 8
                                bottomPadding: 8
                                textFormat: Text.RichText
                                text: cell.modelData
                                wrapMode: Text.WordWrap
                                lineHeight: 1.15
                                font.pixelSize: CorvelTheme.bodySize
                                color: tableRow.index === 0 ? CorvelTheme.secondary : CorvelTheme.primary
                            }
                        }
                    }
                    Rectangle {
                        width: guideBlock.width
                        height: 1
                        color: CorvelTheme.border
                    }
                }
            }
        }
    }
}
