import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A borderless button that opens a menu, below it or, without room there, above it. `items`
// holds rows {text, checked} (a checkmark before the checked ones) and {separator: true} lines;
// choosing a row reports its index in `items`.
SymbolTextButton {
    id: button

    property var items: []
    // The menu may be wider than the button, up to this.
    property real menuMaximumWidth: 300

    signal activated(int index)

    showsIndicator: true
    onClicked: menu.open()

    Popup {
        id: menu

        objectName: "menu"
        margins: 4
        padding: 4
        x: 0
        implicitWidth: Math.min(button.menuMaximumWidth,
                                Math.max(button.width, rows.implicitWidth + 2 * padding))
        onAboutToShow: {
            const top = button.mapToItem(null, 0, 0).y;
            const fitsBelow = top + button.height + 4 + menu.implicitHeight <= button.Window.height;
            menu.y = fitsBelow ? button.height + 4 : -menu.implicitHeight - 4;
        }

        background: Rectangle {
            radius: 8
            color: CorvelTheme.surface
            border.width: 1
            border.color: CorvelTheme.border
        }
        Column {
            id: rows

            // The rows reach the menu and the button by their ids, which the linter of Qt 6.4
            // cannot follow into inline delegates.
            // qmllint disable unqualified
            Repeater {
                model: button.items

                delegate: Item {
                    id: entry

                    required property var modelData
                    required property int index
                    readonly property bool separator: entry.modelData.separator === true
                    readonly property bool checked: entry.modelData.checked === true

                    objectName: "menuItem-" + entry.index
                    // A positioner skips items without width: the line needs one too.
                    implicitWidth: entry.separator ? 1 : rowContent.implicitWidth + 16
                    implicitHeight: entry.separator ? 9 : 24
                    Accessible.role: entry.separator ? Accessible.Separator : Accessible.MenuItem
                    Accessible.name: entry.separator ? "" : entry.modelData.text
                    Accessible.checkable: !entry.separator
                    Accessible.checked: entry.checked
                    Accessible.onPressAction: entry.choose()

                    function choose() {
                        if (entry.separator) return;
                        menu.close();
                        button.activated(entry.index);
                    }

                    Divider {
                        visible: entry.separator
                        x: 6
                        // The rows keep their own widths (the menu's width comes from them); the
                        // lines and highlights span the menu.
                        width: menu.availableWidth - 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Rectangle {
                        visible: !entry.separator
                        width: menu.availableWidth
                        height: entry.height
                        radius: 5
                        color: hover.containsMouse ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.14)
                                                   : "transparent"

                        Row {
                            id: rowContent

                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6

                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 14
                                name: "checkmark"
                                size: 12
                                opacity: entry.checked ? 1 : 0
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, button.menuMaximumWidth - 48)
                                text: entry.separator ? "" : entry.modelData.text
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: CorvelTheme.bodySize
                                color: CorvelTheme.primary
                            }
                        }
                        MouseArea {
                            id: hover

                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: entry.choose()
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
