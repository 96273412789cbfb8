// Messages a screen sends to the screen that owns it (a quote tile to its block view, an analysis panel to its
// page frame) or to itself.
#pragma once

#include <cstdint>

namespace screenmsg {

// Open a stock's detail page: p1 the stock number's characters (read while the message is handled), p2 the
// detail mode.
constexpr int32_t kMsgOpenDetail = 10;

// A page tells itself that its stock has no figures of today to show.
constexpr int32_t kMsgNoData = 22;

}  // namespace screenmsg
