import QtQuick
import Corvel

// The window's content: the sidebar, a divider, and the detail column with the header bar above
// the selected page.
Rectangle {
    id: root

    required property SettingsViewModel viewModel

    // Narrower than its minimum (a tiling compositor's tile), the window folds the sidebar to
    // its symbols, so the page keeps the room it needs.
    readonly property bool narrow: root.width < 880
    // Where the detail column starts; the page fills the rest.
    readonly property int sidebarWidth: root.narrow ? 64 : 220

    color: CorvelTheme.background

    Sidebar {
        id: sidebar

        objectName: "sidebar"
        viewModel: root.viewModel
        folded: root.narrow
        width: root.sidebarWidth
        height: root.height
    }
    Divider {
        id: sidebarDivider

        vertical: true
        x: root.sidebarWidth
        height: root.height
    }
    // Without a tray: why closing minimises the window, and the way to quit.
    Rectangle {
        id: trayBanner

        objectName: "trayBanner"
        visible: root.viewModel.trayMissing
        x: root.sidebarWidth + 1
        width: root.width - x
        // As tall as its sentence needs where a language runs it over two lines.
        height: trayBanner.visible ? Math.max(48, bannerText.implicitHeight + 20) : 0
        color: CorvelTheme.withOpacity(CorvelTheme.orange, 0.12)

        Text {
            id: bannerText

            objectName: "trayBannerText"
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: quitButton.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: root.viewModel.trayMissingText
            wrapMode: Text.WordWrap
            font.pixelSize: CorvelTheme.bodySize
            color: CorvelTheme.primary
        }
        CorvelButton {
            id: quitButton

            objectName: "trayBannerQuit"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: root.viewModel.quitLabel
            onClicked: root.viewModel.quit()
        }
    }
    HeaderBar {
        id: header

        viewModel: root.viewModel
        x: root.sidebarWidth + 1
        y: trayBanner.height
        width: root.width - x
    }
    Divider {
        id: headerDivider

        x: header.x
        y: header.y + header.height
        width: header.width
    }
    Loader {
        id: page

        // The tab whose page is loaded.
        property string shownTab: ""
        readonly property string requestedTab: root.viewModel.selectedTab

        // The selected page takes its view model as its required property `viewModel`; each
        // visit makes the page anew.
        function show() {
            if (page.requestedTab === page.shownTab)
                return;
            page.shownTab = page.requestedTab;
            page.setSource(root.viewModel.pageFile, {
                "viewModel": root.viewModel.pageModel
            });
        }

        objectName: "page"
        x: header.x
        y: headerDivider.y + 1
        width: header.width
        height: root.height - y
        onRequestedTabChanged: page.show()
        Component.onCompleted: page.show()
        onLoaded: {
            if (root.viewModel.animatesPageChange) {
                page.item.opacity = 0;
                pageChange.restart();
            }
        }
    }
    NumberAnimation {
        id: pageChange

        target: page.item
        property: "opacity"
        from: 0
        to: 1
        duration: 150
        // The linter of Qt 6.4 does not know the easing group of animations.
        easing.type: Easing.InOutQuad // qmllint disable
    }
}
