// SPDX-License-Identifier: GPL-3.0-or-later
// The program users run wires the real back ends; the pictures are a tool of their own.
#include "backends/linux/LinuxBackend.h"
#include "ui/screenshots/Screenshots.h"
#include "ui/settings/SettingsWindowController.h"
