// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "app/SettingsTab.h"

namespace corvel {

// How a page of the settings window shows another page of it (the Overview's buttons, the
// Buttons page's gesture link, the Permissions page's "Try scrolling"): a direct call on the
// window's view model, which switches with the page-change animation unless motion is reduced.
// Empty, it does nothing.
using ShowPage = std::function<void(SettingsTab tab)>;

}  // namespace corvel
