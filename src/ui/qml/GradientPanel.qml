// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Shapes

// A rounded panel filled with a linear gradient from its top-leading to its bottom-trailing
// corner; its children sit on top.
Item {
    id: panel

    property real radius: 18
    property color startColor: "black"
    property color endColor: "black"

    Shape {
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: panel.width
                y2: panel.height

                GradientStop {
                    position: 0
                    color: panel.startColor
                }
                GradientStop {
                    position: 1
                    color: panel.endColor
                }
            }
            startX: panel.radius
            startY: 0

            PathLine {
                x: panel.width - panel.radius
                y: 0
            }
            PathArc {
                x: panel.width
                y: panel.radius
                radiusX: panel.radius
                radiusY: panel.radius
            }
            PathLine {
                x: panel.width
                y: panel.height - panel.radius
            }
            PathArc {
                x: panel.width - panel.radius
                y: panel.height
                radiusX: panel.radius
                radiusY: panel.radius
            }
            PathLine {
                x: panel.radius
                y: panel.height
            }
            PathArc {
                x: 0
                y: panel.height - panel.radius
                radiusX: panel.radius
                radiusY: panel.radius
            }
            PathLine {
                x: 0
                y: panel.radius
            }
            PathArc {
                x: panel.radius
                y: 0
                radiusX: panel.radius
                radiusY: panel.radius
            }
        }
    }
}
