// The scrolled row of hidden controls: the tap reaches the entry under it (edges excluded, the scroll offset
// applied), only the entries inside the panel are drawn, each at its scrolled place and put back, and the
// scroll bar's range is the row's overflow.
#include "screens/stock/ButtonRow.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "controls/VCScrollBar.h"
#include "controls/VisualComponent.h"

namespace buttonrowtest {
namespace {

// A control that records where it was drawn.
class DrawLog : public VisualComponent {
public:
    void Draw() override { drawn.push_back({left, top}); }
    std::vector<std::array<int32_t, 2>> drawn;
};

// Three controls as a layout leaves them (hidden at the row's start), placed 40, 60 and 50 wide with 10
// pixels after the first: 0-40, 50-110, 110-160.
struct ThreeEntries {
    ThreeEntries() {
        for (DrawLog& control : controls) {
            control.left = 200;
            control.top = 30;
        }
        row = {{0, 40, &controls[0]}, {50, 60, &controls[1]}, {110, 50, &controls[2]}};
    }
    std::array<DrawLog, 3> controls;
    kit::Row row;
};

TEST(ButtonRowTest, ATapReachesTheEntryUnderItWithTheEdgesAndTheGapsExcluded) {
    ThreeEntries three;
    struct Case {
        const char* name;
        int32_t px;
        int64_t offset;
        int entry;  // -1 for none
    };
    const Case cases[] = {
        {"inside the first", 20, 0, 0},
        {"on the first's left edge", 0, 0, -1},
        {"on the first's right edge", 40, 0, -1},
        {"in the gap after the first", 45, 0, -1},
        {"where the second meets the third", 110, 0, -1},
        {"just inside the third", 111, 0, 2},
        {"past the row's end", 170, 0, -1},
        {"scrolled by 100: the third at 10-60", 30, 100, 2},
        {"scrolled by 100: the second ends at 10", 5, 100, 1},
        {"left of the panel", -5, 0, -1},
        {"an offset past the int range", 20, int64_t{INT32_MAX} + 100, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::Entry* entry = kit::EntryAt(three.row, c.px, c.offset);
        if (c.entry < 0)
            EXPECT_EQ(entry, nullptr);
        else
            EXPECT_EQ(entry, &three.row[static_cast<size_t>(c.entry)]);
    }
    EXPECT_EQ(kit::EntryAt({}, 20, 0), nullptr);
}

TEST(ButtonRowTest, FindGivesTheEntryOfTheControlAndNullForAnyOther) {
    ThreeEntries three;
    DrawLog stranger;
    EXPECT_EQ(kit::Find(three.row, &three.controls[1]), &three.row[1]);
    EXPECT_EQ(kit::Find(three.row, &stranger), nullptr);
    EXPECT_EQ(kit::Find(three.row, nullptr), nullptr);
}

TEST(ButtonRowTest, OnlyTheEntriesInsideThePanelAreDrawnEachAtItsScrolledPlaceAndPutBack) {
    struct Case {
        const char* name;
        int32_t panelWidth;
        int64_t offset;
        std::array<std::vector<std::array<int32_t, 2>>, 3> drawn;
    };
    const Case cases[] = {
        {"a panel as wide as the row", 160, 0, {{{{200, 30}}, {{250, 30}}, {{310, 30}}}}},
        // The third starts exactly at the panel's right edge: it does not show.
        {"a panel 110 wide", 110, 0, {{{{200, 30}}, {{250, 30}}, {}}}},
        // The first ends exactly at the panel's left edge; the third shows its first 40 pixels.
        {"scrolled by 40", 110, 40, {{{}, {{210, 30}}, {{270, 30}}}}},
        {"scrolled past the row", 110, 160, {{{}, {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeEntries three;
        VisualComponent panel;
        panel.width = c.panelWidth;
        kit::Paint(three.row, panel, c.offset);
        for (size_t k = 0; k < three.controls.size(); ++k) {
            EXPECT_EQ(three.controls[k].drawn, c.drawn[k]) << k;
            EXPECT_EQ(three.controls[k].left, 200) << k;
            EXPECT_EQ(three.controls[k].top, 30) << k;
        }
    }
}

// Before an arrow over the panel's end only whole entries are drawn: one starting under the arrow or reaching
// under it is left out (a check box cut there kept its box without its caption), the others as Paint draws
// them.
TEST(ButtonRowTest, ARowBeforeAnArrowLeavesOutTheEntriesUnderTheArrow) {
    struct Case {
        const char* name;
        int32_t shownWidth;
        std::array<std::vector<std::array<int32_t, 2>>, 3> drawn;
    };
    const Case cases[] = {
        {"the whole panel", 160, {{{{200, 30}}, {{250, 30}}, {{310, 30}}}}},
        {"an arrow from 100 on, over the second's end", 100, {{{{200, 30}}, {}, {}}}},
        {"an arrow from 110 on, where the second ends", 110, {{{{200, 30}}, {{250, 30}}, {}}}},
        {"an arrow from 40 on", 40, {{{{200, 30}}, {}, {}}}},
        {"an arrow wider than the panel", -5, {{{}, {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeEntries three;
        VisualComponent panel;
        panel.width = 160;
        kit::PaintBefore(three.row, panel, 0, c.shownWidth);
        for (size_t k = 0; k < three.controls.size(); ++k) {
            EXPECT_EQ(three.controls[k].drawn, c.drawn[k]) << k;
            EXPECT_EQ(three.controls[k].left, 200) << k;
        }
    }
}

// A tap reaches only what the row draws: an entry ending under the arrow is not there to be tapped.
TEST(ButtonRowTest, AnEntryIsWhollyBeforeTheArrowWhenItEndsAtOrBeforeIt) {
    const kit::Entry second{50, 60, nullptr};
    EXPECT_TRUE(kit::WhollyBefore(second, 0, 110));
    EXPECT_FALSE(kit::WhollyBefore(second, 0, 109));
    EXPECT_TRUE(kit::WhollyBefore(second, 10, 100));  // scrolled by 10 it ends at 100
    EXPECT_FALSE(kit::WhollyBefore(second, -20, 110));
}

TEST(ButtonRowTest, TheScrollBarRunsOverTheRowsOverflowFromItsStart) {
    struct Case {
        const char* name;
        int32_t rowWidth, panelWidth;
        int32_t max;
        bool overflows;
    };
    const Case cases[] = {
        {"a row wider than its panel", 900, 600, 300, true},
        {"a row as wide as its panel", 600, 600, 0, false},
        {"a row narrower than its panel", 200, 600, 0, false},
        {"an empty row", 0, 600, 0, false},
        {"a panel of no width yet", 900, 0, 900, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VCScrollBar bar;
        bar.min = 5;
        bar.max = 77;
        bar.position = 40;
        EXPECT_EQ(kit::FitScrollBar(bar, c.rowWidth, c.panelWidth), c.overflows);
        EXPECT_EQ(bar.min, 0);
        EXPECT_EQ(bar.max, c.max);
        EXPECT_EQ(bar.position, 0);
    }
}

}  // namespace
}  // namespace buttonrowtest
