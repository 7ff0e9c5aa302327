// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Corvel

// The sidebar: the brand block, the pages in their three sections, and the service switch at the
// foot. The foot always shows whole; in a window too short for the rest (the minimum height
// is), the brand and the pages above it scroll, with their scroll bar showing, and a row that
// takes the keyboard focus is scrolled into view. Folded (a narrow window), it shows the logo,
// the pages' symbols (their titles as tooltips and accessible names) and the switch alone.
Rectangle {
    id: sidebar

    required property SettingsViewModel viewModel
    property bool folded: false
    // The side padding: narrower when folded, where a row is its symbol and padding alone.
    readonly property int padding: sidebar.folded ? 11 : 18
    readonly property Item focusedItem: sidebar.Window.activeFocusItem

    color: CorvelTheme.sidebar
    onFocusedItemChanged: {
        for (let item = sidebar.focusedItem; item; item = item.parent) {
            if (item !== scroller.contentItem)
                continue;
            const focused = sidebar.focusedItem;
            const top = focused.mapToItem(scroller.contentItem, 0, 0).y - 8;
            const bottom = top + focused.height + 16;
            if (top < scroller.contentY)
                scroller.contentY = Math.max(0, top);
            else if (bottom > scroller.contentY + scroller.height)
                scroller.contentY = Math.min(scroller.contentHeight - scroller.height,
                                             bottom - scroller.height);
            return;
        }
    }

    Flickable {
        id: scroller

        objectName: "sidebarScroller"
        width: sidebar.width
        // Down to the foot; the flexible space of at least 12 between them, with the stack's
        // spacing on either side, stays part of what scrolls.
        height: sidebar.height - footer.height
        clip: true
        contentWidth: width
        contentHeight: stack.implicitHeight + 18 + 2 * stack.spacing + 12
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: CorvelScrollBar {}

        ColumnLayout {
            id: stack

            // Every block is as wide as the sidebar allows, whatever its texts would like.
            readonly property real available: sidebar.width - 2 * sidebar.padding

            x: sidebar.padding
            y: 18
            width: stack.available
            spacing: 24

            Row {
                Layout.maximumWidth: stack.available
                topPadding: 14
                bottomPadding: 8
                spacing: 12

                CorvelLogo {
                    size: 42
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    visible: !sidebar.folded
                    width: stack.available - 54
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3

                    Text {
                        textFormat: Text.PlainText
                        text: "corvel"
                        font.family: CorvelTheme.roundedFamily
                        font.pixelSize: CorvelTheme.brandSize
                        font.weight: Font.Bold
                        font.letterSpacing: -0.8
                        color: CorvelTheme.primary
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: qsTr("A better way to move.")
                        wrapMode: Text.WordWrap
                        font.pixelSize: CorvelTheme.footnoteSize
                        color: CorvelTheme.secondary
                    }
                }
            }

            // The delegates reach the sidebar by its id, which the linter of Qt 6.4 cannot follow into
            // inline delegates.
            // qmllint disable unqualified
            Repeater {
                model: sidebar.viewModel.sections

                delegate: Column {
                    id: section

                    required property int index
                    required property string modelData

                    Layout.fillWidth: true
                    Layout.maximumWidth: stack.available
                    spacing: 6

                    Text {
                        visible: !sidebar.folded
                        textFormat: Text.PlainText
                        leftPadding: 11
                        bottomPadding: 5
                        text: section.modelData
                        font.pixelSize: CorvelTheme.tinySize
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1.2
                        color: CorvelTheme.secondary
                    }
                    Repeater {
                        model: sidebar.viewModel.tabs.filter(tab => tab.section === section.index)

                        delegate: SidebarRow {
                            required property var modelData

                            width: section.width
                            folded: sidebar.folded
                            title: modelData.title
                            symbol: modelData.symbol
                            selected: sidebar.viewModel.selectedTab === modelData.raw
                            showsAttention: modelData.raw === "permissions" && sidebar.viewModel.permissionNeeded
                            objectName: "sidebarRow-" + modelData.raw
                            onClicked: sidebar.viewModel.selectTab(modelData.raw)
                        }
                    }
                }
            }

            // qmllint enable unqualified
        }
    }

    Column {
        id: footer

        objectName: "sidebarFooter"
        x: sidebar.padding
        y: sidebar.height - footer.height
        width: sidebar.width - 2 * sidebar.padding
        bottomPadding: 18
        spacing: 12

        Divider {
            width: parent.width
        }
        Item {
            width: parent.width
            implicitHeight: Math.max(switchLabel.implicitHeight, footerSwitch.implicitHeight)

            Row {
                id: switchLabel

                visible: !sidebar.folded
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                SymbolImage {
                    id: powerSymbol

                    anchors.verticalCenter: parent.verticalCenter
                    name: "power"
                    size: 12
                }
                Text {
                    textFormat: Text.PlainText
                    // A label longer than the room beside the switch wraps rather than run under it.
                    width: Math.min(implicitWidth, footer.width - footerSwitch.width - 8
                                    - powerSymbol.width - switchLabel.spacing)
                    anchors.verticalCenter: parent.verticalCenter
                    text: sidebar.viewModel.switchLabel
                    wrapMode: Text.WordWrap
                    font.pixelSize: CorvelTheme.calloutSize
                    font.weight: Font.Medium
                    color: CorvelTheme.primary
                }
            }
            CorvelSwitch {
                id: footerSwitch

                objectName: "serviceSwitch"
                small: true
                anchors.right: sidebar.folded ? undefined : parent.right
                anchors.horizontalCenter: sidebar.folded ? parent.horizontalCenter : undefined
                anchors.verticalCenter: parent.verticalCenter
                isOn: sidebar.viewModel.isEnabled
                ToolTip.visible: sidebar.folded && switchHover.hovered
                ToolTip.text: sidebar.viewModel.switchLabel
                ToolTip.delay: 500

                HoverHandler {
                    id: switchHover
                }
                Accessible.name: sidebar.viewModel.switchLabel
                onToggledTo: on => sidebar.viewModel.isEnabled = on
            }
        }
        Text {
            objectName: "sidebarFootnote"
            visible: !sidebar.folded
            textFormat: Text.PlainText
            width: parent.width
            text: qsTr("Designed for your Mac.")
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.footnoteSize
            color: CorvelTheme.tertiary
        }
    }
}
