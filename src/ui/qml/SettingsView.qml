// SPDX-License-Identifier: GPL-3.0-or-later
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

    // The first control under `item` that Tab reaches, or null.
    function firstControl(item: Item): Item {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (!child.visible || !child.enabled)
                continue;
            if (child.activeFocusOnTab)
                return child;
            const found = root.firstControl(child);
            if (found)
                return found;
        }
        return null;
    }

    // The item called `name` under `item`, or null.
    function findNamed(item: Item, name: string): Item {
        if (item.objectName === name)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = root.findNamed(item.children[i], name);
            if (found)
                return found;
        }
        return null;
    }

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

        // Per page, the control on it that opened another page (an Overview card's button):
        // the keyboard's focus comes back to it when that page is shown again.
        property var openers: ({})
        // The keyboard was on the page being replaced, so its focus would be lost with it; and
        // it had got there from the keyboard.
        property bool focusWasOnPage: false
        property bool focusFromKeyboard: false

        function within(item: Item, ancestor: Item): bool {
            for (let it = item; it; it = it.parent) {
                if (it === ancestor)
                    return true;
            }
            return false;
        }

        // The selected page takes its view model as its required property `viewModel`; each
        // visit makes the page anew.
        function show() {
            if (page.requestedTab === page.shownTab)
                return;
            const focused = root.Window.activeFocusItem;
            page.focusWasOnPage = page.item !== null && focused !== null
                                  && page.within(focused, page.item);
            page.focusFromKeyboard = page.focusWasOnPage && focused.visualFocus === true;
            if (page.focusWasOnPage && focused.objectName !== "")
                page.openers[page.shownTab] = focused.objectName;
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
            // The keyboard stays with the pages: back on the control that opened another page,
            // or at the start of the new page, so the next Tab goes into it.
            if (page.focusWasOnPage) {
                const name = page.openers[page.shownTab];
                const target = name ? root.findNamed(page.item, name) : root.firstControl(page.item);
                // With its ring when the keyboard moved it (1 is Qt.TabFocusReason, 7 is
                // Qt.OtherFocusReason, which this Qt's QML linter does not know).
                if (target)
                    target.forceActiveFocus(page.focusFromKeyboard ? 1 : 7);
                delete page.openers[page.shownTab];
            }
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
