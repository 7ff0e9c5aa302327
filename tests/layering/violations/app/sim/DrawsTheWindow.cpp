// SPDX-License-Identifier: GPL-3.0-or-later
// An entry point of the app wires a back end, never the interface above it.
#include "ui/settings/SettingsWindowController.h"
