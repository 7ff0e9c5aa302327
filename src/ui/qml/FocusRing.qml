// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The keyboard focus of a control: an accent ring just outside the control's shape, shown while
// `shown` (the control has the focus from the keyboard).
Rectangle {
    id: ring

    property bool shown: false
    // The corner radius of the shape the ring goes around.
    property real innerRadius: 6

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: ring.innerRadius + 3
    visible: ring.shown
    color: "transparent"
    border.width: 2
    border.color: CorvelTheme.accent
}
