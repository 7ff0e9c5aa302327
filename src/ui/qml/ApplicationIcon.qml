// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// An application's icon in a rounded tile: its own image when the desktop has one, else the
// generic application symbol in the accent colour.
Rectangle {
    id: tile

    property string source
    property real size: 36

    implicitWidth: tile.size
    implicitHeight: tile.size
    radius: Math.round(tile.size * 0.26)
    color: CorvelTheme.withOpacity(CorvelTheme.accent, tile.source === "" ? 0.08 : 0.0)
    Accessible.ignored: true

    Image {
        visible: tile.source !== ""
        anchors.fill: parent
        anchors.margins: Math.round(tile.size * 0.06)
        source: tile.source
        fillMode: Image.PreserveAspectFit
        asynchronous: false
        smooth: true
    }
    SymbolImage {
        visible: tile.source === ""
        anchors.centerIn: parent
        name: "app"
        size: Math.round(tile.size * 0.55)
        color: CorvelTheme.accent
    }
}
