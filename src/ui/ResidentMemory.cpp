// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ResidentMemory.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {
namespace {

// The libraries and files only the interface and the main loop's text formatting use.
bool interfaceOnly(std::string_view path) {
    constexpr std::string_view libraries[] = {
        "libQt6Quick",   "libQt6Qml", "libQt6Gui.so", "libQt6Widgets", "libQt6OpenGL",
        "libQt6Network", "/qt6/qml/", "libharfbuzz",  "libfreetype",   "libicu"};
    for (std::string_view library : libraries) {
        if (path.find(library) != std::string_view::npos) return true;
    }
    // Fonts FreeType has mapped.
    return path.ends_with(".ttf") || path.ends_with(".otf") || path.ends_with(".ttc");
}

struct Range {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};

// The read-only mappings of those files, from /proc/self/maps.
std::vector<Range> interfaceMappings() {
    std::vector<Range> found;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // "start-end perms offset dev inode path"
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        fields >> range >> perms >> offset >> device >> inode >> path;
        const auto dash = range.find('-');
        if (path.empty() || dash == std::string::npos || perms.size() < 4 || perms[1] != '-' ||
            !interfaceOnly(path)) {
            continue;
        }
        found.push_back({std::stoull(range.substr(0, dash), nullptr, 16),
                         std::stoull(range.substr(dash + 1), nullptr, 16)});
    }
    return found;
}

}  // namespace

long long ResidentMemory::release() {
    malloc_trim(0);
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0) return 0;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Bit 63: the page is resident; bit 61: it is the file's own (not a copy made on a write,
    // such as a library's relocated read-only data, which must stay).
    constexpr std::uint64_t present = 1ULL << 63;
    constexpr std::uint64_t filePage = 1ULL << 61;
    long long released = 0;
    for (const Range& mapping : interfaceMappings()) {
        const std::size_t pages = (mapping.end - mapping.start) / page;
        std::vector<std::uint64_t> entries(pages);
        const auto bytes = static_cast<ssize_t>(pages * sizeof(std::uint64_t));
        const auto at = static_cast<off_t>(mapping.start / page * sizeof(std::uint64_t));
        if (::pread(pagemap, entries.data(), static_cast<std::size_t>(bytes), at) != bytes)
            continue;
        // Runs of the file's own resident pages: the next access reads them again from the page
        // cache.
        std::size_t index = 0;
        while (index < pages) {
            if ((entries[index] & (present | filePage)) != (present | filePage)) {
                ++index;
                continue;
            }
            const std::size_t first = index;
            while (index < pages && (entries[index] & (present | filePage)) == (present | filePage))
                ++index;
            const std::uintptr_t start = mapping.start + first * page;
            const std::size_t length = (index - first) * page;
            if (::madvise(reinterpret_cast<void*>(start), length, MADV_DONTNEED) == 0)
                released += static_cast<long long>(length);
        }
    }
    ::close(pagemap);
    return released;
}

}  // namespace corvel
