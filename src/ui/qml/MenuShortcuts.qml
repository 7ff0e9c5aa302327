// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The program's menu commands as keyboard shortcuts of whichever of its windows has the focus.
Item {
    id: shortcuts

    required property MenuCommandsModel commands

    // The delegates reach the model by the root's id, which the linter of Qt 6.4 cannot follow into
    // inline delegates; nor does it know the shortcut's context property.
    // qmllint disable
    Repeater {
        model: shortcuts.commands.commands

        delegate: Item {
            id: entry

            required property var modelData
            required property int index

            Shortcut {
                sequence: entry.modelData.sequence
                context: Qt.ApplicationShortcut
                onActivated: shortcuts.commands.trigger(entry.index)
            }
        }
    }
    // qmllint enable
}
