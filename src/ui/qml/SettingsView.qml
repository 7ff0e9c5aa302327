import QtQml
import QtQuick
import Corvel

// The window's content: the sidebar, a divider, and the detail column with the header bar above
// the selected page.
Rectangle {
    id: root

    required property SettingsViewModel viewModel

    readonly property var pageFiles: ({
        "general": "GeneralSettingsView.qml",
        "devices": "DevicesSettingsView.qml",
        "scrolling": "ScrollingSettingsView.qml",
        "gestures": "GesturesSettingsView.qml",
        "buttons": "ButtonsSettingsView.qml",
        "preferences": "PreferencesSettingsView.qml",
        "permissions": "PermissionsView.qml",
        "about": "AboutView.qml"
    })
    // Where the detail column starts; the page fills the rest.
    readonly property int sidebarWidth: 220
    property string loadedTab

    color: CorvelTheme.background

    Sidebar {
        id: sidebar

        viewModel: root.viewModel
        width: root.sidebarWidth
        height: root.height
    }
    Divider {
        id: sidebarDivider

        vertical: true
        x: root.sidebarWidth
        height: root.height
    }
    HeaderBar {
        id: header

        viewModel: root.viewModel
        x: root.sidebarWidth + 1
        width: root.width - x
    }
    Divider {
        id: headerDivider

        x: header.x
        y: header.height
        width: header.width
    }
    Loader {
        id: page

        objectName: "page"
        x: header.x
        y: headerDivider.y + 1
        width: header.width
        height: root.height - y
        onLoaded: {
            if (root.viewModel.animatesPageChange) {
                page.item.opacity = 0;
                pageChange.restart();
            }
        }
    }
    // A page with a view model gets it as its required property.
    function loadPage() {
        const tab = root.viewModel.selectedTab;
        // Selecting the page shown keeps it as it is.
        if (tab === root.loadedTab)
            return;
        root.loadedTab = tab;
        const model = root.viewModel.pageModel(tab);
        page.setSource(root.pageFiles[tab], model ? { "viewModel": model } : {});
    }

    Component.onCompleted: root.loadPage()

    Connections {
        target: root.viewModel

        function onSelectedTabChanged() {
            root.loadPage();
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
