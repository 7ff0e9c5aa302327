// SPDX-License-Identifier: GPL-3.0-or-later
// Corvel's GNOME Shell extension, in the form GNOME Shell 45 and later load.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
