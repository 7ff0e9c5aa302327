// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A paragraph of explanation: as wide as its container, wrapping, in the secondary colour.
Text {
    textFormat: Text.PlainText
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.WordWrap
    font.pixelSize: CorvelTheme.calloutSize
    color: CorvelTheme.secondary
}
