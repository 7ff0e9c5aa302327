// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvel {

// Where a new mouse profile starts on this platform, for the few settings whose right starting
// point depends on the system around the program; everything else starts the same everywhere.
// The standard values are the ones every trace and picture of the simulated platform holds.
struct ProfileDefaults {
    // The wheel reversed. A Mac applies its natural scrolling to every mouse, which a new
    // profile undoes; a Linux desktop applies the direction its user chose to the program's
    // virtual mouse as well, so reversing it again would turn every new user's wheel around.
    bool invertScrollDirection = true;
    // Button 4 keeps its own click instead of going Back. On Linux button 4 is the side button
    // in front (BTN_EXTRA), which applications already read as Forward; going Back there
    // would send the user the wrong way.
    bool button4KeepsItsClick = false;

    // What a Linux desktop starts with.
    static constexpr ProfileDefaults linuxDesktop() { return {false, true}; }

    friend bool operator==(const ProfileDefaults&, const ProfileDefaults&) = default;
};

}  // namespace corvel
