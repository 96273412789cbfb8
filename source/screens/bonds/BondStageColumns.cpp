// The stage lists' header widths and column lefts.
#include "screens/bonds/BondStageColumns.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "controls/VCListBox.h"

namespace bondstage {

std::vector<int32_t> ParseHeaderWidths(const std::string& hint) {
    std::vector<int32_t> widths;
    std::istringstream in(hint);
    std::string piece;
    while (in >> piece) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(piece.c_str(), &end, 10);
        if (errno != 0 || end == piece.c_str() || *end != '\0' || value < 0 || value > 100000)
            break;
        widths.push_back(static_cast<int32_t>(value));
    }
    return widths;
}

void ApplyHeaderWidths(VCListBox* box) {
    if (!box)
        return;
    std::vector<int32_t> widths = ParseHeaderWidths(box->hint);
    int64_t total = 0;
    for (int32_t w : widths)
        total += w;
    if (widths.empty() || total <= 0)
        return;
    // The hint is in design pixels; the box was scaled to the window, so the columns share its real width in
    // the hint's proportions, the last taking what rounding leaves.
    int64_t used = 0;
    for (size_t c = 0; c + 1 < widths.size(); ++c) {
        widths[c] = static_cast<int32_t>(int64_t{widths[c]} * std::max(box->width, 0) / total);
        used += widths[c];
    }
    widths.back() = static_cast<int32_t>(std::max<int64_t>(0, int64_t{std::max(box->width, 0)} - used));
    // The list box draws one column per header title; the widths follow the titles there are.
    std::vector<std::string> headers = box->headers;
    headers.resize(widths.size());
    box->SetHeaders(headers);
    box->columnWidths = widths;
}

std::vector<int32_t> ColumnLefts(int32_t left, const std::vector<int32_t>& widths) {
    std::vector<int32_t> lefts;
    lefts.reserve(widths.size());
    int64_t x = left;
    for (int32_t w : widths) {
        lefts.push_back(static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX)));
        x += w;
    }
    return lefts;
}

}  // namespace bondstage
