import QtQuick
import Corvel

// A segmented control with its label on the left: one equal segment per title, the chosen one
// raised. `currentIndex` shows the choice (-1: none); a click reports the segment through
// `activated` and leaves the choice to whoever owns it. Titles given anew rebuild the segments.
Item {
    id: picker

    property string label
    property var titles: []
    property int currentIndex: -1

    signal activated(int index)

    implicitWidth: labelText.implicitWidth + 300
    implicitHeight: 24
    Accessible.role: Accessible.PageTabList
    Accessible.name: picker.label

    Text {
        id: labelText

        visible: picker.label !== ""
        anchors.verticalCenter: parent.verticalCenter
        text: picker.label
        font.pixelSize: CorvelTheme.bodySize
        color: CorvelTheme.primary
    }

    Rectangle {
        id: track

        x: labelText.visible ? labelText.implicitWidth + 12 : 0
        width: picker.width - x
        height: picker.height
        radius: 6
        color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.07)

        Row {
            id: segments

            anchors.fill: parent
            anchors.margins: 2

            // The delegates reach the picker by its id, which the linter of Qt 6.4 cannot follow
            // into inline delegates.
            // qmllint disable unqualified
            Repeater {
                model: picker.titles

                delegate: Rectangle {
                    id: segment

                    required property int index
                    required property string modelData
                    readonly property bool chosen: segment.index === picker.currentIndex

                    objectName: "segment-" + segment.index
                    width: segments.width / Math.max(1, picker.titles.length)
                    height: segments.height
                    radius: 5
                    color: segment.chosen ? (CorvelTheme.dark ? Qt.rgba(1, 1, 1, 0.22) : "white")
                                          : "transparent"
                    border.width: segment.chosen && !CorvelTheme.dark ? 0.5 : 0
                    border.color: Qt.rgba(0, 0, 0, 0.12)
                    Accessible.role: Accessible.PageTab
                    Accessible.name: segment.modelData
                    Accessible.selected: segment.chosen
                    Accessible.onPressAction: picker.activated(segment.index)

                    Rectangle {
                        // The divider between two segments that are not chosen.
                        visible: segment.index > 0 && !segment.chosen
                                 && segment.index - 1 !== picker.currentIndex
                        width: 1
                        height: parent.height - 8
                        anchors.verticalCenter: parent.verticalCenter
                        color: CorvelTheme.separator
                    }
                    Text {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        text: segment.modelData
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: CorvelTheme.bodySize
                        font.weight: segment.chosen ? Font.Medium : Font.Normal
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
}
