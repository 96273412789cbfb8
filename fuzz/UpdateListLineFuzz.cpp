// Fuzz target: the update-list reader over arbitrary bytes, line by line and cell by cell.
#include "app/ResourceUpdater.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t lines = 0;
    ResourceUpdater::ForEachUpdateListLine(text, [&](std::string_view line) {
        ++lines;
        // A line is a piece of the text, never longer than it, and holds no line feed or NUL.
        if (line.size() > size || line.find('\n') != std::string_view::npos ||
            line.find('\0') != std::string_view::npos)
            __builtin_trap();
        UpdateEntry entry;
        if (!ResourceUpdater::SplitUpdateListLine(line, entry))
            return;
        if (!ResourceUpdater::IsVersionText(entry.versionText) || entry.fileName.empty() ||
            entry.fileName == "." || entry.fileName == ".." ||
            entry.fileName.find_first_of("/\\") != std::string::npos ||
            entry.versionText.size() > ResourceUpdater::kMaxCellBytes ||
            entry.listFolder.size() + entry.fileName.size() >= ResourceUpdater::kMaxCellBytes + 1 ||
            !entry.addedFolder.empty() || entry.version != 0)
            __builtin_trap();
    });
    if (lines > size)
        __builtin_trap();
    return 0;
}
