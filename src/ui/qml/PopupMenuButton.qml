// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A borderless button that opens a menu, below it or, without room there, above it. `items`
// holds rows {text, checked, detail} (a checkmark before the checked ones, the detail after the
// text in the secondary style, when there is one) and {separator: true} lines;
// choosing a row reports its index in `items`. In the open menu the up and down arrows move
// between the rows (skipping the lines), Space, Enter and Return choose, Escape closes it; the
// keyboard's focus then goes back to the button.
SymbolTextButton {
    id: button

    property var items: []
    // The menu may be wider than the button, up to this.
    property real menuMaximumWidth: 300

    signal activated(int index)

    showsIndicator: true
    onClicked: {
        // Opened from the keyboard: the checked row, or the first, is ready to be chosen.
        menu.fromKeyboard = button.activeFocus;
        menu.open();
    }

    Popup {
        id: menu

        // The row under the pointer or reached with the arrows; -1: none.
        property int highlighted: -1
        property bool fromKeyboard: false

        function isRow(index: int): bool {
            return index >= 0 && index < button.items.length && button.items[index].separator !== true;
        }
        // Highlights the next row in the direction `step` (1 or -1), around the ends.
        function move(step: int) {
            const count = button.items.length;
            let index = menu.highlighted < 0 ? (step > 0 ? -1 : count) : menu.highlighted;
            for (let tried = 0; tried < count; ++tried) {
                index = (index + step + count) % count;
                if (menu.isRow(index)) {
                    menu.highlighted = index;
                    return;
                }
            }
        }
        function choose(index: int) {
            if (!menu.isRow(index))
                return;
            menu.close();
            button.activated(index);
        }

        objectName: "menu"
        margins: 4
        padding: 4
        x: 0
        focus: true
        implicitWidth: Math.min(button.menuMaximumWidth,
                                Math.max(button.width, rows.implicitWidth + 2 * padding))
        onAboutToShow: {
            const top = button.mapToItem(null, 0, 0).y;
            const fitsBelow = top + button.height + 4 + menu.implicitHeight <= button.Window.height;
            menu.y = fitsBelow ? button.height + 4 : -menu.implicitHeight - 4;
            menu.highlighted = -1;
            if (menu.fromKeyboard) {
                const checked = button.items.findIndex(item => item.checked === true);
                if (checked >= 0)
                    menu.highlighted = checked;
                else
                    menu.move(1);
            }
        }
        onOpened: rows.forceActiveFocus()
        onClosed: {
            if (menu.fromKeyboard)
                // 1 is Qt.TabFocusReason, which this Qt's QML linter does not know.
                button.forceActiveFocus(1);
        }

        background: Rectangle {
            radius: 8
            color: CorvelTheme.surface
            border.width: 1
            border.color: CorvelTheme.border
        }
        Column {
            id: rows

            focus: true
            Keys.onUpPressed: menu.move(-1)
            Keys.onDownPressed: menu.move(1)
            Keys.onSpacePressed: menu.choose(menu.highlighted)
            Keys.onReturnPressed: menu.choose(menu.highlighted)
            Keys.onEnterPressed: menu.choose(menu.highlighted)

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
                    readonly property string detail: entry.separator || entry.modelData.detail === undefined
                                                     ? "" : entry.modelData.detail

                    objectName: "menuItem-" + entry.index
                    // A positioner skips items without width: the line needs one too.
                    implicitWidth: entry.separator ? 1 : rowContent.implicitWidth + 16
                    implicitHeight: entry.separator ? 9 : 24
                    Accessible.role: entry.separator ? Accessible.Separator : Accessible.MenuItem
                    Accessible.name: entry.separator ? "" : entry.detail === "" ? entry.modelData.text
                                                                     : entry.modelData.text + ", " + entry.detail
                    Accessible.checkable: !entry.separator
                    Accessible.checked: entry.checked
                    Accessible.onPressAction: menu.choose(entry.index)

                    Divider {
                        visible: entry.separator
                        x: 6
                        // The rows keep their own widths (the menu's width comes from them); the
                        // lines and highlights span the menu.
                        width: menu.availableWidth - 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Rectangle {
                        objectName: "highlight"
                        visible: !entry.separator
                        width: menu.availableWidth
                        height: entry.height
                        radius: 5
                        color: menu.highlighted === entry.index
                               ? CorvelTheme.withOpacity(CorvelTheme.accent, 0.14) : "transparent"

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
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, button.menuMaximumWidth - 48
                                                - (detailText.visible ? detailText.width + 8 : 0))
                                text: entry.separator ? "" : entry.modelData.text
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: CorvelTheme.bodySize
                                color: CorvelTheme.primary
                            }
                            Text {
                                id: detailText

                                objectName: "detail"
                                visible: entry.detail !== ""
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                leftPadding: 2
                                text: entry.detail
                                maximumLineCount: 1
                                font.pixelSize: CorvelTheme.captionSize
                                color: CorvelTheme.secondary
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            hoverEnabled: true
                            onContainsMouseChanged: {
                                if (containsMouse)
                                    menu.highlighted = entry.index;
                                else if (menu.highlighted === entry.index)
                                    menu.highlighted = -1;
                            }
                            onClicked: menu.choose(entry.index)
                        }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
