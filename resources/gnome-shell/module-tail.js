// SPDX-License-Identifier: GPL-3.0-or-later
export default class CorvelExtension extends Extension {
    enable() {
        this._tracker = new CorvelTracker();
        this._tracker.enable();
    }

    disable() {
        this._tracker.disable();
        this._tracker = null;
    }
}
