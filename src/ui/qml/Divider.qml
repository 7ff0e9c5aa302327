// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A one-point separator line, horizontal unless `vertical`.
Rectangle {
    id: line

    property bool vertical: false

    implicitWidth: line.vertical ? 1 : 0
    implicitHeight: line.vertical ? 0 : 1
    color: CorvelTheme.separator
}
