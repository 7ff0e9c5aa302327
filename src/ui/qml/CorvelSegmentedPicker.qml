import QtQuick
import Corvel

// A row of segments, one per text of `model`, the chosen one raised. `currentIndex` shows the
// choice; a click is reported through `activated(index)`.
Rectangle {
    id: picker

    property var model: []
    property int currentIndex: -1

    signal activated(int index)

    implicitWidth: segments.implicitWidth + 4
    implicitHeight: 26
    radius: 7
    color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.06)
    border.width: 1
    border.color: CorvelTheme.border
    Accessible.role: Accessible.PageTabList

    Row {
        id: segments

        x: 2
        y: 2
        height: picker.height - 4

        // The delegates reach the picker by its id, which the linter of Qt 6.4 cannot follow.
        // qmllint disable unqualified
        Repeater {
            model: picker.model

            delegate: Rectangle {
                id: segment

                required property int index
                required property string modelData
                readonly property bool selected: segment.index === picker.currentIndex

                objectName: "segment-" + segment.index
                width: Math.max(64, label.implicitWidth + 24)
                height: segments.height
                radius: 5
                color: segment.selected ? (CorvelTheme.dark ? CorvelTheme.withOpacity(CorvelTheme.primary, 0.18)
                                                            : CorvelTheme.surface)
                                        : "transparent"
                border.width: segment.selected ? 0.5 : 0
                border.color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.12)
                Accessible.role: Accessible.PageTab
                Accessible.name: segment.modelData
                Accessible.selected: segment.selected
                Accessible.onPressAction: picker.activated(segment.index)

                Text {
                    id: label

                    anchors.centerIn: parent
                    text: segment.modelData
                    font.pixelSize: 12
                    font.weight: segment.selected ? Font.Medium : Font.Normal
                    color: CorvelTheme.primary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: picker.activated(segment.index)
                }
            }
        }
        // qmllint enable unqualified
    }
}
