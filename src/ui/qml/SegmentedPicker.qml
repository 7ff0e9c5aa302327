// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A segmented control with its label at the leading edge and its segments at the trailing edge:
// one segment per title, each as wide as the widest of `sizingTitles` needs (pickers given the
// same sizing titles line up), the chosen one raised. `currentIndex` shows the choice (-1:
// none); a click, or the left and right arrows while it has the keyboard's focus, reports the
// segment through `activated` and leaves the choice to whoever owns it. Titles given anew
// rebuild the segments.
Item {
    id: picker

    property string label
    property var titles: []
    property var sizingTitles: picker.titles
    property int currentIndex: -1

    signal activated(int index)

    readonly property real segmentWidth: Math.max(72, Array.from(picker.sizingTitles).reduce(
        (widest, title) => Math.max(widest, metrics.advanceWidth(title)), 0) + 28)
    readonly property real naturalTrackWidth: picker.titles.length * picker.segmentWidth + 4
    // Too narrow for the label beside its segments (a narrow window): the label goes above them,
    // and the segments take the whole width.
    readonly property bool stacked: labelText.visible
                                    && picker.width < labelText.implicitWidth + 16 + picker.naturalTrackWidth

    // A segment's width: an equal share, or, stacked in a narrow window, its title's own width
    // and an equal share of what is left, so that a long title still reads whole.
    function widthOf(index: int, available: real): real {
        const count = Math.max(1, picker.titles.length);
        if (!picker.stacked)
            return available / count;
        const titles = Array.from(picker.titles);
        const needed = titles.reduce((sum, title) => sum + metrics.advanceWidth(title) + 14, 0);
        return metrics.advanceWidth(titles[index]) + 14 + Math.max(0, available - needed) / count;
    }

    // Reports the segment `step` away from the chosen one, if there is one.
    function step(offset: int) {
        const next = (picker.currentIndex < 0 ? 0 : picker.currentIndex + offset);
        if (next >= 0 && next < picker.titles.length && next !== picker.currentIndex)
            picker.activated(next);
    }

    implicitWidth: (labelText.visible ? labelText.implicitWidth + 16 : 0) + picker.naturalTrackWidth
    implicitHeight: picker.stacked ? labelText.implicitHeight + 6 + 24 : 24
    activeFocusOnTab: true
    Accessible.role: Accessible.PageTabList
    Accessible.name: picker.label
    Keys.onLeftPressed: picker.step(-1)
    Keys.onRightPressed: picker.step(1)

    FontMetrics {
        id: metrics

        font.family: CorvelTheme.fontFamily
        font.pixelSize: CorvelTheme.bodySize
        font.weight: Font.Medium
    }

    Text {
        id: labelText

        textFormat: Text.PlainText
        visible: picker.label !== ""
        width: picker.stacked ? picker.width : Math.max(0, picker.width - track.width - 16)
        y: picker.stacked ? 0 : (picker.height - height) / 2
        text: picker.label
        elide: Text.ElideRight
        font.pixelSize: CorvelTheme.bodySize
        color: CorvelTheme.primary
    }

    Rectangle {
        id: track

        anchors.right: parent.right
        y: picker.stacked ? labelText.implicitHeight + 6 : 0
        width: picker.stacked ? picker.width : Math.min(picker.naturalTrackWidth, picker.width)
        height: 24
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
                    width: picker.widthOf(segment.index, segments.width)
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
                        textFormat: Text.PlainText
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
        FocusRing {
            shown: picker.activeFocus
            innerRadius: track.radius
        }
    }
}
