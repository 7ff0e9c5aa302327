// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// A switch with a title and a subtitle on its left; the switch sits at the trailing edge.
// `isOn` shows the flag; a click asks for the other value through `toggled`.
Item {
    id: row

    property string title
    property string subtitle
    property bool isOn: false

    signal toggled(bool on)

    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: Math.max(label.implicitHeight, toggle.implicitHeight)
    Accessible.role: Accessible.CheckBox
    Accessible.name: row.title
    Accessible.description: row.subtitle
    Accessible.checked: row.isOn

    TitleAndSubtitle {
        id: label

        anchors.left: parent.left
        anchors.right: toggle.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        title: row.title
        subtitle: row.subtitle
    }

    CorvelSwitch {
        id: toggle

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        isOn: row.isOn
        onToggledTo: on => row.toggled(on)
    }
}
