import QtQuick
import QtQuick.Layouts
import Corvel

// The sidebar: the brand block, the pages in their three sections, and the service switch.
Rectangle {
    id: sidebar

    required property SettingsViewModel viewModel

    color: CorvelTheme.sidebar

    ColumnLayout {
        id: stack

        // Every block is as wide as the sidebar allows, whatever its texts would like.
        readonly property real available: sidebar.width - 36

        anchors.fill: parent
        anchors.margins: 18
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
                width: stack.available - 54
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3

                Text {
                    text: "corvel"
                    font.family: CorvelTheme.roundedFamily
                    font.pixelSize: CorvelTheme.brandSize
                    font.weight: Font.Bold
                    font.letterSpacing: -0.8
                    color: CorvelTheme.primary
                }
                Text {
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

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 12
        }

        Column {
            Layout.fillWidth: true
            Layout.maximumWidth: stack.available
            spacing: 12

            Divider {
                width: parent.width
            }
            Item {
                width: parent.width
                implicitHeight: Math.max(switchLabel.implicitHeight, footerSwitch.implicitHeight)

                Row {
                    id: switchLabel

                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "power"
                        size: 12
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: sidebar.viewModel.switchLabel
                        font.pixelSize: CorvelTheme.calloutSize
                        font.weight: Font.Medium
                        color: CorvelTheme.primary
                    }
                }
                CorvelSwitch {
                    id: footerSwitch

                    objectName: "serviceSwitch"
                    small: true
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    isOn: sidebar.viewModel.isEnabled
                    Accessible.name: sidebar.viewModel.switchLabel
                    onToggledTo: on => sidebar.viewModel.isEnabled = on
                }
            }
            Text {
                text: qsTr("Designed for your Mac.")
                font.pixelSize: CorvelTheme.footnoteSize
                color: CorvelTheme.tertiary
            }
        }
    }
}
