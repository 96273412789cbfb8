// The record of one page of a page frame, held by its page list and a strategy frame's tab strip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/GroupRecords.h"
#include "foundation/RefCountable.h"

// One page of a page frame: a member's stock group in the watch-list page, an entry of its own in a derived
// frame.
struct PageEntry {
    PageEntry() = default;
    // The group is kept; its pending name and stock list are left to the editor.
    explicit PageEntry(datacenter::StockGroup& group)
        : group(&group),
          id(group.id),
          name(group.pendingName.empty() ? group.name : group.pendingName),
          sort(group.sort),
          stockNos(group.stockNos) {}

    RefPtr<datacenter::StockGroup> group;  // null for a page not made from a group
    std::string id;                        // the page's key
    std::string name;                      // the caption of the group button and the group list
    int32_t sort = 0;  // pages are ordered by it
    bool current = false;
    bool removed = false;
    std::vector<std::string> stockNos;
    // ---- A strategy frame's page (a tab of its strip) ----
    int32_t x = 0;  // the tab's left edge inside the strip and its width
    int32_t width = 0;
    bool pressed = false;
    bool refresh = false;  // the page's flag text is exactly "1"
    // Empty: still to be requested or subscribed; "1": requested, or timed by the frame's countdown;
    // "sub-N": the id of the page's live subscription.
    std::string requestState;
    int32_t mark = 0;             // a mark drawn on the tab (1 to 4), 0 for none
    int32_t idTextNumber = 0;     // the text numbers the page's id and flags were read from
    int32_t flagsTextNumber = 0;
};
