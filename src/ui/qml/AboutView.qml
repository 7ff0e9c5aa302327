// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Corvel

// The About page: the logo and word mark, the version and build of the running program with its
// licence, and the maker's links.
SettingsPage {
    id: page

    required property AboutViewModel viewModel

    title: qsTr("Small app. Better everyday.")
    subtitle: qsTr("Thoughtfully made for the way you use your Mac.")
    Component.onCompleted: page.viewModel.appeared()

    SettingsCard {
        // The product's name is never translated.
        title: "Corvel"
        subtitle: qsTr("A better way to move.")

        Column {
            width: parent.width
            topPadding: 24
            bottomPadding: 24
            spacing: 20

            CorvelLogo {
                size: 100
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: "corvel"
                font.family: CorvelTheme.roundedFamily
                font.pixelSize: CorvelTheme.heroSize
                font.weight: Font.Bold
                font.letterSpacing: -1
                color: CorvelTheme.primary
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: qsTr("Make your mouse feel at home on Mac.")
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: CorvelTheme.leadSize
                color: CorvelTheme.secondary
            }
            SettingsChip {
                objectName: "versionChip"
                anchors.horizontalCenter: parent.horizontalCenter
                text: page.viewModel.versionLine
                isActive: false
            }
            Text {
                objectName: "licenceLine"
                textFormat: Text.PlainText
                width: parent.width
                // Closer to the chip it speaks of than the column's spacing would put it.
                topPadding: -8
                text: qsTr("Free software under the GNU General Public License, version 3 or later")
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: CorvelTheme.captionSize
                color: CorvelTheme.secondary
            }
        }
    }

    SettingsCard {
        title: qsTr("Made by Brenlow")
        subtitle: qsTr("Independent software, built with care.")

        // A link whose address the build does not have is not shown.
        Flow {
            width: parent.width
            visible: page.viewModel.hasWebsite || page.viewModel.hasSourceCode
                     || page.viewModel.hasIssueTracker
            spacing: 14

            CorvelButton {
                objectName: "websiteLink"
                visible: page.viewModel.hasWebsite
                look: "link"
                fontSize: CorvelTheme.calloutSize
                fontWeight: Font.Medium
                text: qsTr("Website ↗")
                onClicked: page.viewModel.openWebsite()
            }
            CorvelButton {
                objectName: "sourceLink"
                visible: page.viewModel.hasSourceCode
                look: "link"
                fontSize: CorvelTheme.calloutSize
                fontWeight: Font.Medium
                text: qsTr("Source code ↗")
                onClicked: page.viewModel.openSourceCode()
            }
            CorvelButton {
                objectName: "issuesLink"
                visible: page.viewModel.hasIssueTracker
                look: "link"
                fontSize: CorvelTheme.calloutSize
                fontWeight: Font.Medium
                text: qsTr("Report an issue ↗")
                onClicked: page.viewModel.openIssueTracker()
            }
        }
    }
}
