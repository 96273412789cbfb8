// What the frame hands a page through CustomUI::TakePageArguments: the stock, the list, the mode and the texts
// a page opens with, and the notice that the member's watch groups changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every field is optional: a page takes the fields it knows and leaves the rest, so the frame hands any page
// its arguments without knowing the page's class.
struct PageArguments {
    // What happened to the member's watch groups, for the pages that show them.
    enum class GroupChange : uint8_t {
        kNone,
        kGroups,       // the group list or the saved pool changed: the pages are built again
        kGroupStocks,  // a group's stock list came back: the shown group takes its stocks again
    };
    static constexpr int32_t kNoMode = -1;

    std::string stockNo;                // the stock the page shows
    std::vector<std::string> stockNos;  // the stocks the page steps through (the tick browser's list)
    int32_t mode = kNoMode;             // the detail page's period, the market page's tab, the warning's centring
    std::string text;                   // the web page's address, the rise-and-fall page's key
    std::string title;                  // the web page's title
    std::vector<std::string> lines;     // the warning page's lines
    GroupChange groupChange = GroupChange::kNone;

    bool operator==(const PageArguments&) const = default;
};
