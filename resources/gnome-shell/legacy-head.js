// SPDX-License-Identifier: GPL-3.0-or-later
// Corvel's GNOME Shell extension, in the form GNOME Shell 43 and 44 load.
/* exported init */
const {Gio, GLib, Meta, Shell} = imports.gi;
