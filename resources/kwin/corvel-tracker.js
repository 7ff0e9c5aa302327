// SPDX-License-Identifier: GPL-3.0-or-later
// Corvel's KWin script: tells Corvel which window the user works in, so that Corvel can apply
// that application's settings. The window under the pointer counts (the wheel scrolls it), else
// the active one. Loaded by Corvel itself over org.kde.KWin /Scripting and reported to its
// service on the session bus; Corvel accepts the reports only from KWin's own connection.
// Plasma 5 and Plasma 6 name the same things differently; both are handled.
(function () {
    "use strict";
    var plasma6 = typeof workspace.windowActivated !== "undefined";
    var activated = plasma6 ? workspace.windowActivated : workspace.clientActivated;
    var added = plasma6 ? workspace.windowAdded : workspace.clientAdded;
    var removed = plasma6 ? workspace.windowRemoved : workspace.clientRemoved;
    var pointerKnown = typeof workspace.cursorPosChanged !== "undefined";

    function activeWindow() {
        return plasma6 ? workspace.activeWindow : workspace.activeClient;
    }
    function windows() {
        return plasma6 ? workspace.windowList() : workspace.clientList();
    }
    function shownHere(w) {
        if (w.minimized || w.deleted) return false;
        if (plasma6) return w.onAllDesktops || w.desktops.indexOf(workspace.currentDesktop) >= 0;
        return w.onAllDesktops || w.desktop === workspace.currentDesktop;
    }
    function contains(geometry, point) {
        return point.x >= geometry.x && point.y >= geometry.y &&
            point.x < geometry.x + geometry.width && point.y < geometry.y + geometry.height;
    }
    // The topmost window the pointer is over, if any. A panel or the desktop itself is no
    // application: over them the active window stays in force (none is returned).
    function windowUnderPointer() {
        if (!pointerKnown) return null;
        var pointer = workspace.cursorPos;
        var found = null;
        var list = windows();
        for (var i = 0; i < list.length; ++i) {
            var w = list[i];
            if (!shownHere(w) || !contains(w.frameGeometry, pointer)) continue;
            if (found === null || w.stackingOrder > found.stackingOrder) found = w;
        }
        if (found !== null && (found.dock || found.desktopWindow)) return null;
        return found;
    }

    var followed = null;
    var lastSent = null;
    function describe(w) {
        if (w === null) return { none: true };
        return {
            desktopFile: String(w.desktopFileName || ""),
            resourceClass: String(w.resourceClass || ""),
            resourceName: String(w.resourceName || ""),
            pid: Number(w.pid) || 0,
            fullScreen: Boolean(w.fullScreen)
        };
    }
    function windowInUse() {
        var w = windowUnderPointer();
        return w !== null ? w : activeWindow() || null;
    }
    function send() {
        var w = windowInUse();
        if (w !== followed) follow(w);
        var report = describe(w);
        var key = JSON.stringify(report);
        if (key === lastSent) return;
        lastSent = key;
        callDBus("org.corvel.Corvel", "/org/corvel/Corvel", "org.corvel.Corvel1",
                 "ReportApplication", report);
    }
    // What can change about the window in force without another window coming in.
    function follow(w) {
        if (followed !== null) {
            followed.fullScreenChanged.disconnect(send);
            if (followed.desktopFileNameChanged) followed.desktopFileNameChanged.disconnect(send);
        }
        followed = w;
        if (followed !== null) {
            followed.fullScreenChanged.connect(send);
            if (followed.desktopFileNameChanged) followed.desktopFileNameChanged.connect(send);
        }
    }

    activated.connect(function () { send(); });
    added.connect(function () { send(); });
    removed.connect(function (w) {
        if (w === followed) follow(null);
        send();
    });
    if (pointerKnown) {
        // Most motion stays inside one window: only a crossing says anything.
        workspace.cursorPosChanged.connect(function () {
            if (lastSent !== null && windowInUse() === followed) return;
            send();
        });
    }
    if (workspace.currentDesktopChanged) workspace.currentDesktopChanged.connect(function () { send(); });
    send();
})();
