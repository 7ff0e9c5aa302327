// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// What one wheel notch does with the profile in force: its frames over time, and under them how
// far it goes and how long it takes; once the test list was scrolled, what it received is drawn
// over them in the accent colour, and its pixels on a line of their own. Each change of the glide
// sweeps in from the left, unless the desktop asks for reduced motion; a change during the sweep
// joins it. `compact` is the quick controls' miniature: the curve alone.
Column {
    id: plot

    required property GlideCurve curve
    property bool compact: false
    property real plotHeight: 96
    // What the lines under the curve take, with their spacing.
    readonly property real captionsHeight: (caption.visible ? caption.implicitHeight + plot.spacing : 0)
                                           + (realCaption.visible ? realCaption.implicitHeight + plot.spacing : 0)

    // A new glide sweeps in; one that comes during the sweep joins it. The glide the view
    // opens with is there at once.
    readonly property int revision: plot.curve.revision
    property bool opened: false

    spacing: 6
    Component.onCompleted: plot.opened = true
    onRevisionChanged: {
        if (!plot.opened)
            return;
        if (!plot.curve.animated) {
            sweep.stop();
            drawing.progress = 1;
        } else if (!sweep.running)
            sweep.restart();
    }
    Accessible.role: Accessible.Chart
    Accessible.name: plot.curve.caption
    Accessible.description: plot.curve.realCaption

    GlidePlotItem {
        id: drawing

        objectName: "glidePlot"
        width: plot.width
        height: plot.plotHeight
        curve: plot.curve
        color: CorvelTheme.withOpacity(CorvelTheme.accent, 0.32)
        realColor: CorvelTheme.accent
        lineColor: CorvelTheme.separator

        NumberAnimation {
            id: sweep

            target: drawing
            property: "progress"
            from: 0
            to: 1
            duration: 450
            // The linter of Qt 6.4 does not know the easing group of animations.
            easing.type: Easing.OutCubic // qmllint disable
        }
    }
    Text {
        id: caption

        objectName: "glideCaption"
        textFormat: Text.PlainText
        width: plot.width
        visible: !plot.compact
        text: plot.curve.caption
        wrapMode: Text.WordWrap
        font.pixelSize: CorvelTheme.captionSize
        color: CorvelTheme.secondary
        Accessible.ignored: true
    }
    Text {
        id: realCaption

        objectName: "glideRealCaption"
        textFormat: Text.PlainText
        width: plot.width
        visible: !plot.compact && plot.curve.realCaption !== ""
        text: plot.curve.realCaption
        wrapMode: Text.WordWrap
        font.pixelSize: CorvelTheme.captionSize
        font.weight: Font.Medium
        color: CorvelTheme.accent
        Accessible.ignored: true
    }
}
