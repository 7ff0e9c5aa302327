// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Corvel

// A labelled slider over a number of the profile in force: the title (with a detail below it on
// a card) and the value text at the trailing edge, the slider, and the texts of the range's two
// ends below it when given. Every move writes the setting. The look: "card" on a page's card (a
// medium title, the value in the monospaced face and the accent), "plain" inside a section
// (title and value in body text, the value secondary), "compact" in the quick controls (caption
// text, the value in the accent). With `widestValue` the value keeps the width of that text,
// so that it does not shift while dragging.
Column {
    id: block

    required property ProfileNumber setting
    property string title
    property string detail
    property string lowText
    property string highText
    property string look: "card"
    property string sliderName: "slider-" + block.title
    property string valueName
    property string widestValue

    readonly property bool card: block.look === "card"
    readonly property bool compact: block.look === "compact"

    width: parent ? parent.width : implicitWidth
    topPadding: block.compact ? 2 : 0
    spacing: block.look === "plain" ? 8 : 10

    // On a card, a title with its detail beside the value.
    RowLayout {
        width: block.width
        visible: block.card
        spacing: 12

        TitleAndSubtitle {
            Layout.fillWidth: true
            title: block.title
            subtitle: block.detail
        }
        Text {
            textFormat: Text.PlainText
            text: block.setting.valueText
            font.family: CorvelTheme.monospacedFamily
            font.pixelSize: CorvelTheme.bodySize
            font.weight: Font.DemiBold
            color: CorvelTheme.accent
        }
    }
    // Elsewhere, one line: the title, and the value at the trailing edge.
    Item {
        width: block.width
        visible: !block.card
        implicitHeight: Math.max(name.implicitHeight, shown.implicitHeight)

        Text {
            id: name

            textFormat: Text.PlainText
            text: block.title
            font.pixelSize: block.compact ? 11 : 13
            color: block.compact ? CorvelTheme.secondary : CorvelTheme.primary
        }
        Text {
            id: shown

            textFormat: Text.PlainText
            objectName: block.valueName
            anchors.right: parent.right
            width: Math.max(shown.implicitWidth, widest.advanceWidth)
            horizontalAlignment: Text.AlignRight
            text: block.setting.valueText
            font.pixelSize: block.compact ? 11 : 13
            font.weight: block.compact ? Font.Medium : Font.Normal
            color: block.compact ? CorvelTheme.accent : CorvelTheme.secondary

            TextMetrics {
                id: widest

                font: shown.font
                text: block.widestValue
            }
        }
    }
    CorvelSlider {
        id: slider

        objectName: block.sliderName
        width: block.width
        from: block.setting.minimum
        to: block.setting.maximum
        value: block.setting.value
        Accessible.name: block.title
        Accessible.description: block.setting.valueText
        onMoved: block.setting.value = slider.value
    }
    Item {
        width: block.width
        implicitHeight: low.implicitHeight
        visible: block.lowText !== "" || block.highText !== ""

        Text {
            id: low

            textFormat: Text.PlainText
            text: block.lowText
            font.pixelSize: CorvelTheme.footnoteSize
            color: CorvelTheme.secondary
        }
        Text {
            textFormat: Text.PlainText
            anchors.right: parent.right
            text: block.highText
            font.pixelSize: CorvelTheme.footnoteSize
            color: CorvelTheme.secondary
        }
    }
}
