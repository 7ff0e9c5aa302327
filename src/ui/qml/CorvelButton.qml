import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A bordered push button in the theme.
Button {
    id: control

    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5
    font.pixelSize: 13
    Accessible.name: control.text

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? CorvelTheme.primary : CorvelTheme.tertiary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 60
        implicitHeight: 24
        radius: 6
        color: control.down ? CorvelTheme.withOpacity(CorvelTheme.primary, 0.10)
                            : CorvelTheme.withOpacity(CorvelTheme.primary, CorvelTheme.dark ? 0.10 : 0.0)
        border.width: 1
        border.color: CorvelTheme.withOpacity(CorvelTheme.primary, 0.16)

        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: 5
            visible: !CorvelTheme.dark
            color: control.down ? "transparent" : CorvelTheme.surface
        }
    }
}
