// A list's item-draw event names a cell only when a list box sends it with the cell's rectangle and a key
// inside the items (the headers, for a header's draw); anything else gives no list, so a painter draws
// nothing.
#include "screens/stock/ListCell.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "controls/VCPanel.h"

namespace {

TEST(ListCellTest, OnlyAListsOwnItemOrHeaderWithItsRectangleIsACell) {
    VCListBox list;
    list.items = {"a", "b", "c"};
    list.headers = {"x", "y"};
    VCPanel panel;
    const int32_t rect[4] = {1, 2, 30, 40};
    struct Case {
        const char* what;
        VisualComponent* sender;
        int32_t key;
        const int32_t* data;
        bool item;    // kit::DrawnItem names the cell
        bool header;  // kit::DrawnHeader names it
    } cases[] = {
        {"first item and header", &list, 0, rect, true, true},
        {"last header, an item", &list, 1, rect, true, true},
        {"past the headers", &list, 2, rect, true, false},
        {"past the items", &list, 3, rect, false, false},
        {"a negative key", &list, -1, rect, false, false},
        {"no rectangle", &list, 0, nullptr, false, false},
        {"not a list box", &panel, 0, rect, false, false},
        {"no sender", nullptr, 0, rect, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VCEventArgs args;
        args.key = c.key;
        args.data = c.data;
        for (const auto& [cell, named] : {std::pair{kit::DrawnItem(c.sender, args), c.item},
                                          std::pair{kit::DrawnHeader(c.sender, args), c.header}}) {
            EXPECT_EQ(cell.list, named ? &list : nullptr);
            EXPECT_EQ(cell.rect, named ? rect : nullptr);
        }
    }
}

}  // namespace
