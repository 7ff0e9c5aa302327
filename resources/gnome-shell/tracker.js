// SPDX-License-Identifier: GPL-3.0-or-later
// Tells Corvel which window the user works in, so that Corvel can apply that application's
// settings: the window under the pointer (the wheel scrolls it), else the focused one. Reports
// go to Corvel's service on the session bus (org.corvel.Corvel), which accepts them only from
// GNOME Shell's own connection. Nothing is sent while Corvel is not running; when it starts,
// it hears the window in use at once. Written for GNOME Shell 43 and later: where a later
// Shell moved a call, both are tried.
const CORVEL_NAME = 'org.corvel.Corvel';

class CorvelTracker {
    enable() {
        this._windowTracker = Shell.WindowTracker.get_default();
        this._followed = null;
        this._followedSignals = [];
        this._lastSent = null;
        this._check = 0;
        this._signals = [
            [global.display, global.display.connect('notify::focus-window', () => this._refresh())],
            [global.display, global.display.connect('restacked', () => this._refresh())],
            [global.workspace_manager,
                global.workspace_manager.connect('active-workspace-changed', () => this._refresh())],
        ];
        // The pointer's moves arrive far faster than they can cross windows: one look per
        // turn of the Shell's loop.
        const backend = global.backend;
        const cursor = backend && backend.get_cursor_tracker
            ? backend.get_cursor_tracker()
            : Meta.CursorTracker.get_for_display(global.display);
        this._signals.push([cursor, cursor.connect('position-invalidated', () => this._soon())]);
        this._nameWatch = Gio.bus_watch_name(Gio.BusType.SESSION, CORVEL_NAME,
            Gio.BusNameWatcherFlags.NONE, () => {
                this._lastSent = null;
                this._refresh();
            }, null);
        this._refresh();
    }

    disable() {
        if (this._check) GLib.source_remove(this._check);
        this._check = 0;
        for (const [object, id] of this._signals) object.disconnect(id);
        this._signals = [];
        this._follow(null);
        Gio.bus_unwatch_name(this._nameWatch);
        // Corvel forgets the window at once instead of waiting to hear the extension is off.
        this._send({none: new GLib.Variant('b', true)});
        this._windowTracker = null;
    }

    _soon() {
        if (this._check) return;
        this._check = GLib.idle_add(GLib.PRIORITY_DEFAULT_IDLE, () => {
            this._check = 0;
            this._refresh();
            return GLib.SOURCE_REMOVE;
        });
    }

    _windowUnderPointer() {
        const [x, y] = global.get_pointer();
        const actors = typeof global.get_window_actors === 'function'
            ? global.get_window_actors()
            : global.compositor.get_window_actors();
        for (let i = actors.length - 1; i >= 0; --i) {
            const window = actors[i].get_meta_window();
            if (!window || window.minimized || !window.showing_on_its_workspace())
                continue;
            const frame = window.get_frame_rect();
            if (x >= frame.x && y >= frame.y && x < frame.x + frame.width &&
                y < frame.y + frame.height)
                return window;
        }
        return null;
    }

    _follow(window) {
        if (window === this._followed)
            return;
        for (const id of this._followedSignals)
            this._followed.disconnect(id);
        this._followedSignals = [];
        this._followed = window;
        if (window) {
            for (const property of ['fullscreen', 'wm-class', 'gtk-application-id']) {
                this._followedSignals.push(
                    window.connect(`notify::${property}`, () => this._refresh()));
            }
        }
    }

    _describe(window) {
        if (!window)
            return {none: new GLib.Variant('b', true)};
        const report = {
            fullScreen: new GLib.Variant('b', window.is_fullscreen()),
            pid: new GLib.Variant('x', Math.max(window.get_pid(), 0)),
        };
        const texts = {
            resourceClass: window.get_wm_class(),
            resourceName: window.get_wm_class_instance(),
            gtkApplicationId: window.get_gtk_application_id(),
            flatpakId: window.get_sandboxed_app_id(),
        };
        // A window the Shell matched to no application gets a made-up app of its own.
        const app = this._windowTracker.get_window_app(window);
        if (app && !app.is_window_backed())
            texts.id = app.get_id();
        for (const [key, value] of Object.entries(texts)) {
            if (value)
                report[key] = new GLib.Variant('s', value);
        }
        return report;
    }

    _refresh() {
        if (!this._windowTracker)
            return;
        const window = this._windowUnderPointer() ?? global.display.focus_window;
        this._follow(window);
        this._send(this._describe(window));
    }

    _send(report) {
        const key = JSON.stringify(Object.entries(report).map(([k, v]) => [k, v.unpack()]));
        if (key === this._lastSent)
            return;
        this._lastSent = key;
        Gio.DBus.session.call(CORVEL_NAME, '/org/corvel/Corvel', 'org.corvel.Corvel1',
            'ReportApplication', new GLib.Variant('(a{sv})', [report]), null,
            Gio.DBusCallFlags.NO_AUTO_START, 1000, null, (connection, result) => {
                try {
                    connection.call_finish(result);
                } catch (e) {
                    // Corvel is not running: it asks for nothing until it is.
                }
            });
    }
}
