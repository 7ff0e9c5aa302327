// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The logo: the mark in white on the brand tile.
Rectangle {
    id: logo

    property real size: 42

    width: logo.size
    height: logo.size
    radius: 0.26 * logo.size
    color: CorvelBrand.iconBackground
    Accessible.role: Accessible.Graphic
    Accessible.name: "Corvel"

    CorvelMarkItem {
        anchors.fill: parent
        anchors.margins: 0.1 * logo.size
        color: "white"
        lineWidth: 0.064 * logo.size
    }
}
