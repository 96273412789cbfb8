// Shared by the live-record fuzz targets and the others that take their input line by line: the input cut
// into lines, each one body or content, and the check that names what failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace fuzz {

// Lines of the input (LF-separated, the last one without its LF); at most `maxLines`, so one input stays quick.
inline std::vector<std::string_view> InputLines(const uint8_t* data, size_t size, size_t maxLines = 64) {
    std::vector<std::string_view> lines;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty() && lines.size() < maxLines) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

inline void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "live record check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz
