// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvel {

// What the interface gives back to the system once its engine is gone: the heap it freed, and
// the resident pages of Qt's Quick, QML, widget, GUI and network libraries, their QML plugins,
// ICU, the text shaping and the fonts, which stay resident once touched though nothing uses them
// while no window is open. Only pages that are the file's own leave the process (read again from
// the page cache when a window next opens); a page copied on a write (relocated data) stays.
// Nothing the input path runs is touched.
class ResidentMemory {
  public:
    // How many bytes of pages left the process.
    static long long release();
};

}  // namespace corvel
