// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic
import Corvel

// A push button in one of three looks: "bordered" (the default: a light bezel with a hairline
// border), "prominent" (filled with `tint`, the label in `labelColor`) or "link" (the label
// alone, in `tint`), its label optionally led by a symbol. A destructive button draws its label
// in red; a disabled one is faded. Space, Enter and Return press it; the keyboard's focus shows
// as an accent ring.
Button {
    id: control

    property string look: "bordered"
    property bool destructive: false
    property color tint: CorvelTheme.accent
    property color labelColor: control.look === "prominent" ? CorvelTheme.onAccent
                             : control.destructive ? CorvelTheme.red
                             : control.look === "link" ? control.tint
                             : CorvelTheme.primary
    property real fontSize: CorvelTheme.bodySize
    property int fontWeight: Font.Normal
    // The whole label on one line, or wrapped to the width the button is given.
    property bool wraps: false
    // A symbol before the label, in the label's size and colour; none when empty.
    property string symbol
    // The symbol and the gap after it (its glyph is drawn a little larger than the label).
    readonly property real symbolWidth: control.symbol !== "" ? Math.round(control.fontSize * 1.15) + 6 : 0

    readonly property bool isLink: control.look === "link"

    font.pixelSize: control.fontSize
    font.weight: control.fontWeight
    leftPadding: control.isLink ? 0 : 12
    rightPadding: control.isLink ? 0 : 12
    topPadding: control.isLink ? 0 : 4
    bottomPadding: control.isLink ? 0 : 5
    Accessible.name: control.text

    // The symbol sits in the label's left padding, just before the text, so the two stay centred
    // together.
    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: control.symbolWidth
        text: control.text
        font: control.font
        color: control.labelColor
        opacity: control.enabled ? (control.isLink && control.down ? 0.6 : 1) : 0.4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: control.wraps ? Text.WordWrap : Text.NoWrap

        SymbolImage {
            visible: control.symbol !== ""
            x: Math.max(0, (parent.width - control.symbolWidth - parent.contentWidth) / 2)
            anchors.verticalCenter: parent.verticalCenter
            name: control.symbol
            size: control.fontSize
            color: control.labelColor
        }
    }

    background: Rectangle {
        visible: !control.isLink
        implicitHeight: 24
        radius: 6
        color: {
            if (control.look === "prominent") {
                const fill = control.enabled ? control.tint
                                             : CorvelTheme.withOpacity(control.tint, 0.4);
                return control.down ? Qt.darker(fill, 1.12) : fill;
            }
            const base = CorvelTheme.dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(1, 1, 1, 1);
            return control.down ? Qt.darker(base, 1.08) : base;
        }
        border.width: control.look === "prominent" ? 0 : 1
        border.color: CorvelTheme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.14)
    }

    // Space presses a button everywhere; Enter and Return do too.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    FocusRing {
        shown: control.visualFocus
        innerRadius: control.isLink ? 4 : 6
    }
    HoverHandler {
        // The linter of Qt 6.4 does not know the cursor shapes of pointer handlers.
        cursorShape: control.isLink ? Qt.PointingHandCursor : Qt.ArrowCursor // qmllint disable
    }
}
