// List box driven through the container: the grid model, hit tests against the drawn cells, selection and the
// hot row by pointer (keys do nothing), scrolling by its bars and the wheel, frozen columns, header and item
// drawing with and without the cell handlers, automatic sizes, properties, and the extremes (no items,
// a million items, rows of no height, handlers that delete the list).
#include "controls/VCListBox.h"

#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "support/EventRecorder.h"
#include "support/RecordingDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using controltest::EventRecorder;
using testsupport::RecordingDisplay;
using Log = std::vector<std::string>;
using Rect = std::vector<int32_t>;

std::vector<std::string> Numbered(const char* prefix, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(prefix + std::to_string(i));
    return texts;
}

// A list at (100, 50), 200 x 120. The recording display measures 8 x 16 per byte, so with the default padding
// of 4 rows are 24 high.
class VCListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
        list = MakeList();
    }
    void TearDown() override {
        list.reset();
        container.reset();
        SetCurrentDisplay(nullptr);
    }

    std::unique_ptr<VCListBox> MakeList() {
        auto made = std::make_unique<VCListBox>();
        made->left = 100;
        made->top = 50;
        made->width = 200;
        made->height = 120;
        recorder.nameOf = [](const VisualComponent*) { return std::string("list"); };
        recorder.Listen(*made);
        // The list draws its own cells unless a test asks for the handlers.
        made->handlers[kHandlerItemDraw] = nullptr;
        made->handlers[kHandlerLinkHover] = nullptr;
        container->Add(made.get());
        return made;
    }
    void Frame() { container->Draw(); }
    void Press(int32_t button, int32_t x, int32_t y) {
        container->OnPointerMove(x, y);
        container->OnButtonDown(button, x, y);
        container->OnButtonUp(button, x, y);
    }
    Log TakeLog() { return std::exchange(recorder.log, {}); }
    // Three columns 60, 100 and 100 wide under headers A, B, C, the first frozen, nine items in three rows.
    void MakeGrid() {
        list->SetHeaders({"A", "B", "C"});
        list->columnWidths = {60, 100, 100};
        list->freezeColumns = 1;
        list->showHeader = true;
        list->SetItems(Numbered("i", 9));
    }
    // "text x y | clip l t r b" for every drawn text, with the clip in force when it was drawn.
    Log DrawnTextsWithClips() const {
        Log lines;
        Rect clip;
        for (const auto& call : display.Calls()) {
            if (call.op == "SetClipRect")
                clip = call.args;
            if (call.op != "DrawText")
                continue;
            char line[160];
            std::snprintf(line, sizeof(line), "%s %d %d | clip %d %d %d %d", call.text.c_str(), call.args[0],
                          call.args[1], clip[0], clip[1], clip[2], clip[3]);
            lines.push_back(line);
        }
        return lines;
    }

    RecordingDisplay display;
    std::unique_ptr<VCContainer> container;
    EventRecorder recorder;
    std::unique_ptr<VCListBox> list;
};

TEST_F(VCListBoxTest, OwnsTwoBarsAndStartsWithOneColumn) {
    ASSERT_EQ(list->children.size(), 2u);
    EXPECT_EQ(list->children[0].get(), list->verticalBar);
    EXPECT_EQ(list->children[1].get(), list->horizontalBar);
    for (VCScrollBar* bar :
         {static_cast<VCScrollBar*>(list->verticalBar), static_cast<VCScrollBar*>(list->horizontalBar)}) {
        EXPECT_EQ(bar->width, 16);
        EXPECT_EQ(bar->height, 16);
        EXPECT_EQ(bar->pageSize, 2);
        EXPECT_EQ(bar->min, 0);
    }
    EXPECT_EQ(list->verticalBar->orientation, VCScrollBar::VERTICAL);
    EXPECT_EQ(list->horizontalBar->orientation, VCScrollBar::HORIZONTAL);
    EXPECT_EQ(list->verticalBar->owner, list.get());
    EXPECT_EQ(list->GetColumnCount(), 1);
    EXPECT_EQ(list->columnWidths, (std::vector<int32_t>{100}));
    // A fresh list already has geometry: its one column is itemWidth wide.
    list->SetItems({"a", "b"});
    int32_t rect[4];
    ASSERT_TRUE(list->GetItemRect(1, rect));
    EXPECT_EQ(Rect(rect, rect + 4), (Rect{0, 12, 100, 24}));
    EXPECT_EQ(list->ItemAt(50, 18), 1);
}

TEST_F(VCListBoxTest, GridModelPlacesItemsRowByRow) {
    const struct {
        int headers;
        int items;
        int32_t rows;
        int32_t lastRow;
        int32_t lastColumn;
    } cases[] = {
        {3, 7, 3, 2, 0}, {3, 6, 2, 1, 2},   {0, 5, 5, 4, 0},
        {1, 1, 1, 0, 0}, {4, 0, 0, -1, -1}, {5, 11, 3, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.headers) + " headers, " + std::to_string(c.items) + " items");
        list->SetHeaders(Numbered("h", c.headers));
        list->SetItems(Numbered("i", c.items));
        EXPECT_EQ(list->GetColumnCount(), std::max(c.headers, 1));
        EXPECT_EQ(list->columnWidths.size(), static_cast<size_t>(std::max(c.headers, 1)));
        EXPECT_EQ(list->GetRowCount(), c.rows);
        int32_t row = -1;
        int32_t column = -1;
        EXPECT_EQ(list->GetItemPosition(c.items - 1, &row, &column), c.items > 0);
        if (c.items > 0) {
            EXPECT_EQ(row, c.lastRow);
            EXPECT_EQ(column, c.lastColumn);
        }
        int32_t rect[4];
        EXPECT_FALSE(list->GetItemRect(c.items, rect));
        EXPECT_FALSE(list->GetItemRect(-1, rect));
        EXPECT_FALSE(list->GetItemPosition(-1, &row, &column));
    }
    // An empty header list still leaves one column.
    list->SetHeaders({});
    EXPECT_EQ(list->headers, (std::vector<std::string>{""}));
    EXPECT_EQ(list->columnWidths.size(), 1u);
}

TEST_F(VCListBoxTest, RowHeightFollowsTheFontAndTheHeaderTakesItWhenUnset) {
    Frame();
    EXPECT_EQ(list->charWidth, 8);
    EXPECT_EQ(list->charHeight, 16);
    EXPECT_EQ(list->itemHeight, 16 + 8);
    EXPECT_EQ(list->headerHeight, 24);
    EXPECT_EQ(list->headerOffset, 0);  // not shown

    list->autoItemHeight = false;
    list->itemHeight = 30;
    list->headerHeight = -5;
    list->showHeader = true;
    Frame();
    EXPECT_EQ(list->itemHeight, 30);
    EXPECT_EQ(list->headerHeight, 30);
    EXPECT_EQ(list->headerOffset, 30);
    list->SetItems(Numbered("i", 4));
    EXPECT_EQ(list->GetContentHeight(true), 150);
    EXPECT_EQ(list->GetContentHeight(false), 120);
}

// A configuration of the list for the hit tests.
struct HitCase {
    const char* name;
    int headers;
    int items;
    std::vector<int32_t> widths;
    int32_t freeze;
    bool showHeader;
    int32_t itemHeight;  // 0: automatic
    int32_t scrollX;
    int32_t scrollY;
};

std::ostream& operator<<(std::ostream& out, const HitCase& c) {
    return out << c.name;
}

class VCListBoxHitTest : public VCListBoxTest, public ::testing::WithParamInterface<HitCase> {};

// Every point inside the list is checked against a brute-force search over the item rectangles (half-open,
// the frozen columns drawn over the scrolled ones, nothing over the header), and the centre of each item's
// rectangle that lies in view gives back that item.
TEST_P(VCListBoxHitTest, ItemAtAgreesWithTheItemRectangles) {
    const HitCase& c = GetParam();
    list->SetHeaders(Numbered("h", c.headers));
    list->columnWidths = c.widths;
    list->freezeColumns = c.freeze;
    list->showHeader = c.showHeader;
    if (c.itemHeight > 0) {
        list->autoItemHeight = false;
        list->itemHeight = c.itemHeight;
    }
    list->SetItems(Numbered("i", c.items));
    list->horizontalBar->position = c.scrollX;
    list->verticalBar->position = c.scrollY;
    Frame();
    ASSERT_EQ(list->scrollX, c.scrollX);
    ASSERT_EQ(list->scrollY, c.scrollY);

    auto visible = [&](int32_t x, int32_t y, int32_t column) {
        const bool underHeader = c.showHeader ? y <= list->headerOffset : y < 0;
        return x >= 0 && x < list->width && y < list->height && !underHeader &&
               (column < c.freeze || x >= list->frozenWidth);
    };
    auto expected = [&](int32_t x, int32_t y) {
        for (int i = 0; i < c.items; ++i) {
            int32_t r[4];
            list->GetItemRect(i, r);
            const int32_t column = i % list->GetColumnCount();
            if (x >= r[0] && x < r[2] && y >= r[1] && y < r[3] && visible(x, y, column))
                return i;
        }
        return -1;
    };
    int mismatches = 0;
    // Points outside the list never reach it: the container hit-tests the list's rectangle first.
    for (int32_t y = 0; y < list->height && mismatches < 5; ++y) {
        for (int32_t x = 0; x < list->width && mismatches < 5; ++x) {
            const int32_t want = expected(x, y);
            const int32_t got = list->ItemAt(x, y);
            if (got != want) {
                ++mismatches;
                ADD_FAILURE() << "at " << x << "," << y << ": " << got << " instead of " << want;
            }
        }
    }
    int centres = 0;
    for (int i = 0; i < c.items; ++i) {
        int32_t r[4];
        ASSERT_TRUE(list->GetItemRect(i, r));
        const int32_t cx = r[0] + (r[2] - r[0]) / 2;
        const int32_t cy = r[1] + (r[3] - r[1]) / 2;
        // A cell of no width has no centre to hit.
        if (r[2] <= r[0] || !visible(cx, cy, i % list->GetColumnCount()))
            continue;
        ++centres;
        EXPECT_EQ(list->ItemAt(cx, cy), i) << "centre of item " << i;
    }
    EXPECT_GT(centres, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, VCListBoxHitTest,
    ::testing::Values(HitCase{"OneColumn", 0, 8, {200}, 0, false, 0, 0, 0},
                      HitCase{"RowsOnePixelHigh", 0, 300, {150}, 0, false, 1, 0, 0},
                      HitCase{"RowsOnePixelHighScrolled", 0, 300, {150}, 0, false, 1, 0, 17},
                      HitCase{"HeaderAndThreeColumns", 3, 11, {50, 70, 60}, 0, true, 0, 0, 0},
                      HitCase{"FrozenColumnScrolledSideways", 3, 9, {60, 100, 100}, 1, true, 0, 50, 0},
                      HitCase{"FrozenAndScrolledBothWays", 4, 40, {30, 20, 120, 90}, 2, true, 0, 45, 37},
                      HitCase{"NarrowColumns", 5, 100, {1, 2, 1, 3, 1}, 1, true, 7, 0, 5},
                      HitCase{"MoreFrozenThanColumns", 2, 6, {80, 90}, 5, false, 0, 0, 0},
                      HitCase{"NegativeWidthCountsAsNone", 3, 9, {80, -40, 90}, 0, false, 0, 0, 0}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(VCListBoxTest, RowAtFollowsTheHeaderAndTheScroll) {
    list->showHeader = true;
    list->SetItems(Numbered("i", 20));
    Frame();
    ASSERT_EQ(list->headerOffset, 24);
    const struct {
        int32_t y;
        int32_t row;
    } unscrolled[] = {{-1, -1}, {0, -1}, {24, -1}, {25, 0}, {47, 0}, {48, 1}, {119, 3}};
    for (const auto& c : unscrolled)
        EXPECT_EQ(list->RowAt(0, c.y), c.row) << "y " << c.y;
    list->verticalBar->position = 30;
    Frame();
    EXPECT_EQ(list->RowAt(0, 25), 1);  // (25 + 30 - 24) / 24
    EXPECT_EQ(list->RowAt(0, 24), -1);
    // No header: the list's top edge belongs to the first row.
    list->showHeader = false;
    list->verticalBar->position = 0;
    Frame();
    EXPECT_EQ(list->RowAt(0, 0), 0);
    EXPECT_EQ(list->RowAt(0, -1), -1);
}

// ---------------------------------------------------------------------------------------------------------
// Pointer and keys

TEST_F(VCListBoxTest, PressSelectsTheRowBeforeTheMouseDownHandlerRuns) {
    MakeGrid();
    Frame();
    int32_t seen = -2;
    recorder.onCall = [&](int slot, VisualComponent*, const VCEventArgs&) {
        if (slot == kHandlerMouseDown)
            seen = list->rowIndex;
    };
    const struct {
        int button;
        int32_t y;  // window
        int32_t row;
    } presses[] = {
        {0, 50 + 30, 0},    // first row under the header
        {1, 50 + 80, 2},    // the right button selects as well
        {0, 50 + 10, 2},    // on the header: unchanged
        {0, 50 + 24, 2},    // the header's bottom line: unchanged
        {0, 50 + 110, -1},  // below the last row
        {0, 50 + 50, 1},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.y);
        TakeLog();
        Press(p.button, 150, p.y);
        EXPECT_EQ(list->rowIndex, p.row);
        EXPECT_EQ(seen, p.row);
        const Log log = TakeLog();
        EXPECT_NE(std::find(log.begin(), log.end(),
                            "list down " + std::to_string(p.button) + " 50 " + std::to_string(p.y - 50)),
                  log.end());
    }
}

TEST_F(VCListBoxTest, UnselectableListKeepsItsRowsButStillReportsThePointer) {
    list->SetItems(Numbered("i", 5));
    list->rowIndex = 2;
    list->selectable = false;
    Frame();
    TakeLog();
    Press(0, 150, 60);
    container->OnPointerMove(150, 90);
    EXPECT_EQ(list->rowIndex, 2);
    EXPECT_EQ(list->hotRow, -1);
    const Log log = TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "list down 0 50 10"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "list move 50 40"), log.end());
}

TEST_F(VCListBoxTest, KeysNeverMoveTheSelection) {
    list->SetItems(Numbered("i", 5));
    list->rowIndex = 1;
    Frame();
    // The list never takes the focus, so the container sends it no keys.
    list->SetFocus();
    EXPECT_EQ(container->GetFocused(), nullptr);
    container->OnKeyDown(1073741905);  // down arrow
    container->OnKeyDown(13);
    container->OnKeyUp(13);
    EXPECT_EQ(list->rowIndex, 1);
    // Sent directly, a key reaches only the handler.
    TakeLog();
    list->OnKeyDown(1073741905);
    EXPECT_EQ(list->rowIndex, 1);
    EXPECT_EQ(TakeLog(), (Log{"list keydown 1073741905"}));
}

TEST_F(VCListBoxTest, HotRowFollowsThePointerAndIsDrawnOnlyWithAVisibleColourOffTheSelection) {
    list->showHeader = true;
    list->SetItems(Numbered("i", 4));
    list->columnWidths = {150};
    list->rowIndex = 0;
    Frame();
    container->OnPointerMove(150, 50 + 60);  // row 1
    EXPECT_EQ(list->hotRow, 1);
    container->OnPointerMove(150, 50 + 5);  // over the header: kept
    EXPECT_EQ(list->hotRow, 1);
    container->OnPointerMove(150, 50 + 60);

    auto fills = [&] {
        display.ClearCalls();
        Frame();
        Log lines;
        for (const auto& call : display.CallsNamed("FillRect"))
            lines.push_back(std::to_string(call.args[0]) + " " + std::to_string(call.args[1]) + " " +
                            std::to_string(call.args[2]) + " " + std::to_string(call.args[3]));
        return lines;
    };
    // Default hot colour (alpha 0): background, selection, header only.
    EXPECT_EQ(fills(), (Log{"100 50 200 120", "100 74 150 24", "100 50 150 24"}));
    list->hotSpotColor = VCColor(1.0f, 1.0f, 0.0f, 0.25f);
    EXPECT_EQ(fills(), (Log{"100 50 200 120", "100 74 150 24", "100 98 150 24", "100 50 150 24"}));
    EXPECT_EQ(display.CallsNamed("FillRect")[2].color, PackColor(list->hotSpotColor));
    // Not over the selected row.
    container->OnPointerMove(150, 50 + 30);
    EXPECT_EQ(list->hotRow, 0);
    EXPECT_EQ(fills(), (Log{"100 50 200 120", "100 74 150 24", "100 50 150 24"}));
    // Nor once the pointer left the list, nor when a shorter item list left it past the end.
    container->OnPointerMove(150, 50 + 60);
    list->SetItems({"only"});
    EXPECT_EQ(fills(), (Log{"100 50 200 120", "100 74 150 24", "100 50 150 24"}));
    container->OnPointerMove(500, 500);
    list->SetItems(Numbered("i", 4));
    list->hotRow = 2;
    EXPECT_EQ(fills(), (Log{"100 50 200 120", "100 74 150 24", "100 50 150 24"}));
}

// ---------------------------------------------------------------------------------------------------------
// Scrolling

TEST_F(VCListBoxTest, BarsShowOnlyWhenThereIsSomethingToScrollUnlessForced) {
    list->SetItems(Numbered("i", 3));
    list->verticalBar->position = 40;
    Frame();
    EXPECT_FALSE(list->verticalBar->visible);
    EXPECT_FALSE(list->horizontalBar->visible);
    EXPECT_EQ(list->scrollY, 0);
    EXPECT_EQ(list->verticalBar->max, 0);

    list->scrollType = VCListBox::SCROLL_BOTH;
    Frame();
    EXPECT_TRUE(list->verticalBar->visible);
    EXPECT_TRUE(list->horizontalBar->visible);
    list->scrollType = VCListBox::SCROLL_HORIZONTAL;
    Frame();
    EXPECT_FALSE(list->verticalBar->visible);
    EXPECT_TRUE(list->horizontalBar->visible);

    // 100 rows of 24 below a 24-pixel header in a list 120 high; three columns of 100 in 200.
    list->scrollType = VCListBox::SCROLL_NONE;
    list->showHeader = true;
    list->SetHeaders({"a", "b", "c"});
    list->columnWidths = {100, 100, 100};
    list->SetItems(Numbered("i", 300));
    Frame();
    EXPECT_EQ(list->verticalBar->max, 2400 + 24 - 120);
    EXPECT_EQ(list->horizontalBar->max, 100);
    EXPECT_TRUE(list->verticalBar->visible);
    EXPECT_TRUE(list->horizontalBar->visible);
    list->autoScroll = false;
    Frame();
    EXPECT_FALSE(list->verticalBar->visible);
    EXPECT_FALSE(list->horizontalBar->visible);
}

TEST_F(VCListBoxTest, BarsSitOutsideTheListWhereTheirAlignmentSays) {
    list->scrollType = VCListBox::SCROLL_BOTH;
    Frame();
    auto place = [](const VisualComponent* bar) {
        return Rect{bar->left, bar->top, bar->width, bar->height};
    };
    EXPECT_EQ(place(list->verticalBar), (Rect{300, 50, 16, 120}));
    EXPECT_EQ(place(list->horizontalBar), (Rect{100, 170, 200, 16}));
    list->verticalBar->parentAlign = VCListBoxVScrollBar::PA_LEFT;
    list->horizontalBar->parentAlign = VCListBoxHScrollBar::PA_TOP;
    Frame();
    EXPECT_EQ(place(list->verticalBar), (Rect{84, 50, 16, 120}));
    EXPECT_EQ(place(list->horizontalBar), (Rect{100, 34, 200, 16}));
    list->verticalBar->parentAlign = VCListBoxVScrollBar::PA_NONE;
    list->verticalBar->left = 7;
    list->verticalBar->top = 8;
    list->verticalBar->height = 9;
    Frame();
    EXPECT_EQ(place(list->verticalBar), (Rect{7, 8, 16, 9}));
}

TEST_F(VCListBoxTest, ScrollBarInputMovesTheRowsAtTheNextFrame) {
    list->SetItems(Numbered("i", 100));
    Frame();
    ASSERT_TRUE(list->verticalBar->visible);
    // The plus button sits at the bottom of the bar: (300..316, 155..170).
    Press(0, 308, 160);
    EXPECT_EQ(list->verticalBar->position, 2);
    EXPECT_EQ(list->rowIndex, -1);  // the press went to the bar, not the list
    Frame();
    EXPECT_EQ(list->scrollY, 2);
    EXPECT_EQ(list->RowAt(0, 22), 1);
    // A track click below the thumb pages forward again.
    Press(0, 308, 120);
    Frame();
    EXPECT_EQ(list->scrollY, 4);
    // The thumb can be dragged to the end of the track, which is the last row.
    list->verticalBar->dragBar->height = 20;
    Frame();
    const VisualComponent* thumb = list->verticalBar->dragBar;
    const int32_t grabY = thumb->top + 5;
    container->OnPointerMove(308, grabY);
    container->OnButtonDown(0, 308, grabY);
    container->OnPointerMove(308, grabY + 10);
    container->OnPointerMove(308, 400);
    container->OnButtonUp(0, 308, 400);
    Frame();
    EXPECT_EQ(list->scrollY, 2400 - 120);
    int32_t rect[4];
    ASSERT_TRUE(list->GetItemRect(99, rect));
    EXPECT_EQ(rect[3], 120);  // the last row ends at the list's bottom
}

TEST_F(VCListBoxTest, WheelScrollsAtOnceAndStopsAtBothEnds) {
    list->SetItems(Numbered("i", 100));
    Frame();
    TakeLog();
    container->OnPointerMove(150, 100);
    container->OnWheel(50);
    EXPECT_EQ(list->scrollY, 50);
    EXPECT_EQ(TakeLog(), (Log{"list enter", "list move 50 50", "list wheel 50"}));
    container->OnWheel(INT_MAX);
    EXPECT_EQ(list->scrollY, 2400 - 120);
    EXPECT_EQ(list->RowAt(0, 119), 99);
    container->OnWheel(INT_MIN);
    EXPECT_EQ(list->scrollY, 0);
    container->OnWheel(-5);
    EXPECT_EQ(list->scrollY, 0);
}

TEST_F(VCListBoxTest, FewerItemsResetTheSelectionAndClampTheScroll) {
    list->SetItems(Numbered("i", 100));
    list->rowIndex = 80;
    Frame();
    container->OnPointerMove(150, 100);
    container->OnWheel(1500);
    ASSERT_EQ(list->scrollY, 1500);
    list->SetItems(Numbered("i", 90));
    EXPECT_EQ(list->rowIndex, 80);
    list->SetItems(Numbered("i", 10));
    EXPECT_EQ(list->rowIndex, -1);
    Frame();
    EXPECT_EQ(list->scrollY, 240 - 120);
    // With several columns the selection is compared with the rows.
    list->SetHeaders({"a", "b"});
    list->SetItems(Numbered("i", 10));
    list->rowIndex = 4;
    list->SetItems(Numbered("i", 9));
    EXPECT_EQ(list->rowIndex, 4);
    list->SetItems(Numbered("i", 8));
    EXPECT_EQ(list->rowIndex, -1);
    list->rowIndex = 3;
    list->SetHeaders({"a", "b", "c", "d"});  // two rows now
    EXPECT_EQ(list->rowIndex, -1);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

TEST_F(VCListBoxTest, FrozenColumnStaysAndScrolledCellsAreClippedRightOfIt) {
    MakeGrid();
    list->rowIndex = 1;
    list->horizontalBar->position = 50;
    Frame();
    ASSERT_EQ(list->scrollX, 50);
    ASSERT_EQ(list->frozenWidth, 60);
    display.ClearCalls();
    Frame();
    // Window coordinates: the list's left is 100, its top 50; rows start under the 24-pixel header.
    EXPECT_EQ(DrawnTextsWithClips(), (Log{
                                         "A 104 54 | clip 100 50 161 75",
                                         "B 114 54 | clip 160 50 211 75",
                                         "C 214 54 | clip 210 50 301 75",
                                         "i0 104 78 | clip 100 74 161 99",
                                         "i1 114 78 | clip 160 74 211 99",
                                         "i2 214 78 | clip 210 74 301 99",
                                         "i3 104 102 | clip 100 98 161 123",
                                         "i4 114 102 | clip 160 98 211 123",
                                         "i5 214 102 | clip 210 98 301 123",
                                         "i6 104 126 | clip 100 122 161 147",
                                         "i7 114 126 | clip 160 122 211 147",
                                         "i8 214 126 | clip 210 122 301 147",
                                     }));
    // The selection and the header background are shifted by the scroll over the total width.
    const auto fills = display.CallsNamed("FillRect");
    ASSERT_GE(fills.size(), 3u);
    EXPECT_EQ(fills[1].args, (Rect{50, 98, 260, 24}));
    EXPECT_EQ(fills[1].color, PackColor(list->highlightColor));
    EXPECT_EQ(fills[2].args, (Rect{50, 50, 260, 24}));
    EXPECT_EQ(fills[2].color, PackColor(list->headerColor));
    // Cell outlines in the grid colour, the frozen one at 0, the scrolled ones shifted.
    Log outlines;
    for (const auto& call : display.CallsNamed("DrawRect")) {
        if (call.color == PackColor(list->gridColor))
            outlines.push_back(std::to_string(call.args[0]) + " " + std::to_string(call.args[1]) + " " +
                               std::to_string(call.args[2]) + " " + std::to_string(call.args[3]));
    }
    ASSERT_GE(outlines.size(), 6u);
    EXPECT_EQ(Log(outlines.begin(), outlines.begin() + 6),
              (Log{"100 50 60 24", "110 50 100 24", "210 50 100 24", "100 74 60 24", "110 74 100 24",
                   "210 74 100 24"}));
}

TEST_F(VCListBoxTest, ScrolledOutColumnsAndRowsAreNotDrawn) {
    MakeGrid();
    list->columnWidths = {60, 100, 150};  // total 310: scrolled by 110, column 1 ends under the frozen one
    list->SetItems(Numbered("i", 30));
    list->horizontalBar->position = 110;
    list->verticalBar->position = 40;  // row 0 ends at 24 - 40 + 24 = 8, above the header line
    Frame();
    ASSERT_EQ(list->scrollX, 110);
    ASSERT_EQ(list->scrollY, 40);
    display.ClearCalls();
    Frame();
    Log texts = display.DrawnTexts();
    // Row 1 is partly under the header and still drawn (clipped); rows 1 to 5 are in view; column 1 is not.
    EXPECT_EQ(texts, (Log{"A", "C", "i3", "i5", "i6", "i8", "i9", "i11", "i12", "i14", "i15", "i17"}));
}

TEST_F(VCListBoxTest, TextAnchorsFollowTheAlignments) {
    list->autoItemHeight = false;
    list->itemHeight = 40;
    list->showHeader = true;
    list->headerHeight = 30;
    list->SetHeaders({"H"});
    list->columnWidths = {120};
    list->SetItems({"x"});
    const struct {
        int32_t horizontal;
        int32_t vertical;
        Rect header;  // the pen relative to the list (before the text's own alignment)
        Rect item;
    } cases[] = {
        {kAlignLeft, kAlignAuto, {4, 7}, {4, 30 + 12}},      {kAlignRight, kAlignTop, {116, 0}, {116, 30}},
        {kAlignCenter, kAlignAuto, {60, 15}, {60, 30 + 20}}, {kAlignLeft, kAlignBottom, {4, 30}, {4, 70}},
        {kAlignLeft, kAlignMiddle, {4, 15}, {4, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.horizontal) + "/" + std::to_string(c.vertical));
        list->font.horizontalAlignment = c.horizontal;
        list->font.verticalAlignment = c.vertical;
        list->headerFont = list->font;
        Rect pens;
        recorder.onCall = [&](int slot, VisualComponent*, const VCEventArgs&) {
            if (slot != kHandlerItemDraw && slot != kHandlerLinkHover)
                return;
            int32_t x = 0;
            int32_t y = 0;
            list->canvas.GetPen(&x, &y);
            pens.push_back(x);
            pens.push_back(y);
        };
        recorder.Listen(*list);
        Frame();
        EXPECT_EQ(pens, (Rect{c.header[0], c.header[1], c.item[0], c.item[1]}));
    }
}

TEST_F(VCListBoxTest, CellHandlersDrawInsteadOfTheListWithTheCellRectangle) {
    MakeGrid();
    list->SetItems(Numbered("i", 4));
    list->horizontalBar->position = 30;
    Log calls;
    recorder.onCall = [&](int slot, VisualComponent* sender, const VCEventArgs& args) {
        if (slot != kHandlerItemDraw && slot != kHandlerLinkHover)
            return;
        EXPECT_EQ(sender, list.get());
        const auto* r = static_cast<const int32_t*>(args.data);
        char line[96];
        std::snprintf(line, sizeof(line), "%s %d: %d %d %d %d font %d",
                      slot == kHandlerItemDraw ? "item" : "header", args.key, r[0], r[1], r[2], r[3],
                      list->canvas.font.size);
        calls.push_back(line);
    };
    list->headerFont.size = 20;
    recorder.Listen(*list);
    Frame();
    EXPECT_TRUE(display.DrawnTexts().empty());
    EXPECT_EQ(calls, (Log{"header 0: 0 0 60 24 font 20", "header 1: 30 0 130 24 font 20",
                          "header 2: 130 0 230 24 font 20", "item 0: 0 24 60 48 font 12",
                          "item 1: 30 24 130 48 font 12", "item 2: 130 24 230 48 font 12",
                          "item 3: 0 48 60 72 font 12"}));
}

TEST_F(VCListBoxTest, FrameIsDrawnOverTheWholeListNotTheLastCell) {
    list->bevelStyle = BEVEL_FLAT;
    list->SetItems({"a", "b"});
    Frame();
    display.ClearCalls();
    Frame();
    // The flat frame is the last outline of the list itself; the clip in force is the list's own again.
    Rect clip;
    Rect frameClip;
    for (const auto& call : display.Calls()) {
        if (call.op == "SetClipRect")
            clip = call.args;
        if (call.op == "DrawRect" && call.args == Rect{100, 50, 200, 120})
            frameClip = clip;
    }
    EXPECT_EQ(frameClip, (Rect{100, 50, 301, 171}));
}

TEST_F(VCListBoxTest, CellHandlerMayDeleteTheList) {
    list->showHeader = true;
    list->SetItems(Numbered("i", 5));
    for (int slot : {int(kHandlerLinkHover), int(kHandlerItemDraw)}) {
        SCOPED_TRACE(slot);
        recorder.onCall = [&, slot](int called, VisualComponent*, const VCEventArgs&) {
            if (called == slot)
                list.reset();
        };
        recorder.Listen(*list);
        if (slot == kHandlerItemDraw)
            list->handlers[kHandlerLinkHover] = nullptr;
        Frame();
        EXPECT_EQ(list, nullptr);
        Frame();
        recorder.onCall = nullptr;
        list = MakeList();
        list->showHeader = true;
        list->SetItems(Numbered("i", 5));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Automatic column widths

TEST_F(VCListBoxTest, AutomaticWidthsTakeTheWidestTextPerColumnPlusPaddingOnlyWhenMarked) {
    list->autoItemWidth = true;
    list->SetHeaders({"Name", "P", "Volume\n"});
    list->SetItems({"TSMC\n", "1000", "5", "Hon Hai", "98.5", "123456789"});
    Frame();
    // 8 per byte; the line feed a stored list keeps is not measured.
    EXPECT_EQ(list->columnWidths, (std::vector<int32_t>{7 * 8 + 8, 4 * 8 + 8, 9 * 8 + 8}));
    EXPECT_FALSE(list->layoutDirty);
    // Not measured again until something marks the layout.
    list->items[0] = "a much longer name";
    Frame();
    EXPECT_EQ(list->columnWidths[0], 64);
    list->OnResize();
    Frame();
    EXPECT_EQ(list->columnWidths[0], 18 * 8 + 8);
    // Without the flag the widths stay as they are set.
    list->autoItemWidth = false;
    list->SetItems({"x"});
    Frame();
    EXPECT_EQ(list->columnWidths[0], 18 * 8 + 8);
}

TEST_F(VCListBoxTest, ColumnsMadeFromTheItemWidthFollowItButSetOrMeasuredOnesStay) {
    // A scaled layout gives the list a new item width; columns the list made from the old one follow it, at
    // once and at the next update, while columns a screen set or the list measured keep their widths.
    const struct {
        const char* name;
        std::vector<int32_t> set;  // empty: the columns the list made
        bool measured;
        bool throughUpdate;  // the item width written directly, the columns following at the next update
        std::vector<int32_t> expected;
    } cases[] = {
        {.name = "made", .expected = {66, 66}},
        {.name = "made, next update", .throughUpdate = true, .expected = {66, 66}},
        {.name = "set by a screen", .set = {30, 170}, .expected = {30, 170}},
        {.name = "set, one at the item width",
         .set = {100, 40},
         .throughUpdate = true,
         .expected = {100, 40}},
        {.name = "measured", .measured = true, .expected = {2 * 8 + 8, 3 * 8 + 8}},
    };
    for (const auto& c : cases) {
        VCListBox loaded;
        list->SetHeaders({"A", "B"});
        VCPropertyTable table(nullptr, list.get(), kClassListBox, "plain");
        loaded.LoadProperties(table, "");
        ASSERT_EQ(loaded.columnWidths, (std::vector<int32_t>{100, 100})) << c.name;
        loaded.autoItemWidth = c.measured;
        loaded.SetItems({"ab", "abc"});
        container->Add(&loaded);
        Frame();
        if (!c.set.empty())
            loaded.columnWidths = c.set;
        if (c.throughUpdate) {
            loaded.itemWidth = 66;
            Frame();
        } else {
            loaded.SetItemWidth(66);
        }
        EXPECT_EQ(loaded.columnWidths, c.expected) << c.name;
        // Back to the first width: made columns come back with it.
        loaded.SetItemWidth(100);
        if (c.set.empty() && !c.measured)
            EXPECT_EQ(loaded.columnWidths, (std::vector<int32_t>{100, 100})) << c.name;
        container->Remove(&loaded);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Extremes

TEST_F(VCListBoxTest, EmptyListHitsAndDrawsNothing) {
    list->showHeader = true;
    list->SetHeaders({"a", "b"});
    Frame();
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_EQ(list->ItemAt(10, 60), -1);
    Press(0, 150, 120);
    EXPECT_EQ(list->rowIndex, -1);
    container->OnWheel(10);
    EXPECT_EQ(list->scrollY, 0);
    display.ClearCalls();
    Frame();
    EXPECT_EQ(display.DrawnTexts(), (Log{"a", "b"}));
}

TEST_F(VCListBoxTest, AMillionItemsDrawOnlyTheRowsInView) {
    list->SetItems(Numbered("r", 1000000));
    Frame();
    EXPECT_EQ(list->verticalBar->max, 24000000 - 120);
    container->OnPointerMove(150, 100);
    container->OnWheel(INT_MAX);
    EXPECT_EQ(list->scrollY, 24000000 - 120);
    display.ClearCalls();
    Frame();
    // The row whose bottom edge touches the top is still visited (its clip is one pixel high); the rows above
    // it never are.
    EXPECT_EQ(display.DrawnTexts(), (Log{"r999994", "r999995", "r999996", "r999997", "r999998", "r999999"}));
    Press(0, 150, 50 + 119);
    EXPECT_EQ(list->rowIndex, 999999);
    int32_t rect[4];
    ASSERT_TRUE(list->GetItemRect(999999, rect));
    EXPECT_EQ(list->ItemAt((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2), 999999);
}

TEST_F(VCListBoxTest, HugeRowsAndColumnsSaturateInsteadOfOverflowing) {
    list->autoItemHeight = false;
    list->itemHeight = INT_MAX / 2;
    list->showHeader = true;
    list->headerHeight = INT_MAX;
    list->SetHeaders({"a", "b", "c"});
    list->columnWidths = {INT_MAX, INT_MAX, INT_MAX};
    list->SetItems(Numbered("i", 1000));  // 334 rows
    Frame();
    EXPECT_EQ(list->GetContentHeight(true), INT_MAX);
    EXPECT_EQ(list->GetTotalColumnWidth(), INT_MAX);
    EXPECT_EQ(list->verticalBar->max, INT_MAX);
    EXPECT_EQ(list->horizontalBar->max, INT_MAX - 200);
    container->OnPointerMove(150, 100);
    container->OnWheel(INT_MAX);
    EXPECT_EQ(list->scrollY, INT_MAX);
    int32_t rect[4];
    ASSERT_TRUE(list->GetItemRect(999, rect));
    EXPECT_EQ(Rect(rect, rect + 4), (Rect{0, INT_MAX, INT_MAX, INT_MAX}));
    // The header covers the whole list.
    EXPECT_EQ(list->ItemAt(10, 60), -1);
    display.ClearCalls();
    Frame();
    EXPECT_EQ(display.DrawnTexts(), (Log{"a"}));

    // Without it, (60 + INT_MAX) / (INT_MAX / 2) is row 2.
    list->showHeader = false;
    Frame();
    EXPECT_EQ(list->scrollY, INT_MAX);
    EXPECT_EQ(list->RowAt(0, 60), 2);
    EXPECT_EQ(list->ItemAt(10, 60), 6);
    Press(0, 150, 50 + 60);
    EXPECT_EQ(list->rowIndex, 2);
    display.ClearCalls();
    Frame();
    EXPECT_EQ(display.DrawnTexts(), (Log{"i6"}));
}

TEST_F(VCListBoxTest, RowsOfNoHeightAreNeverHitNorDrawn) {
    list->autoItemHeight = false;
    list->textPadding = 0;
    list->SetItems(Numbered("i", 50));
    for (int32_t height : {0, -7}) {
        SCOPED_TRACE(height);
        list->itemHeight = height;
        list->rowIndex = 3;
        Frame();
        EXPECT_EQ(list->verticalBar->max, 0);
        EXPECT_EQ(list->RowAt(0, 10), -1);
        EXPECT_EQ(list->ItemAt(10, 10), -1);
        Press(0, 150, 60);
        EXPECT_EQ(list->rowIndex, -1);
        container->OnWheel(30);
        EXPECT_EQ(list->scrollY, 0);
        display.ClearCalls();
        Frame();
        EXPECT_TRUE(display.DrawnTexts().empty());
    }
    // A font measured with no height and no padding gives the same rows of no height.
    list->autoItemHeight = true;
    class FlatDisplay : public RecordingDisplay {
    public:
        bool MeasureText(const std::string&, int32_t& w, int32_t& h) override {
            w = 0;
            h = 0;
            return true;
        }
    } flat;
    SetCurrentDisplay(&flat);
    Frame();
    EXPECT_EQ(list->itemHeight, 0);
    EXPECT_EQ(list->ItemAt(10, 10), -1);
    SetCurrentDisplay(&display);
}

// ---------------------------------------------------------------------------------------------------------
// Properties

TEST_F(VCListBoxTest, PropertiesFollowTheBitPanelThenTheBarsWithTheirPrefixes) {
    list->SetHeaders({"Code", "Name"});
    list->SetItems({"2330", "TSMC", "", "Hon Hai", ""});  // set in code: no line feeds, empty cells
    list->rowIndex = 1;
    list->itemWidth = 70;
    list->font.size = 14;
    list->headerFont.bold = true;
    list->freezeColumns = 1;
    list->showHeader = true;
    list->gridColor = VCColor(0.0f, 0.0f, 1.0f, 1.0f);
    list->scrollType = VCListBox::SCROLL_BOTH;
    list->verticalBar->parentAlign = VCListBoxVScrollBar::PA_LEFT;
    list->horizontalBar->parentAlign = VCListBoxHScrollBar::PA_NONE;
    list->verticalBar->dragBar->height = 33;
    VCPropertyTable table(nullptr, list.get(), kClassListBox, "quotes");

    const int32_t glyph = table.FindProperty("Glyph");
    ASSERT_GE(glyph, 0);
    Log own;
    for (int32_t i = glyph + 1; i < table.GetPropertyCount(); ++i)
        own.push_back(table.properties[static_cast<size_t>(i)].name);
    ASSERT_GE(own.size(), 23u);
    EXPECT_EQ(Log(own.begin(), own.begin() + 23),
              (Log{"Items",           "RowIndex",      "ItemWidth",
                   "ItemHeight",      "HeaderHeight",  "Font",
                   "HeaderFont",      "Selectable",    "AutoScroll",
                   "AutoItemHeight",  "AutoItemWidth", "TextPadding",
                   "FreezeColumns",   "Headers",       "ShowHeader",
                   "HeaderColor",     "GridColor",     "HighlightColor",
                   "HotSpotColor",    "ScrollType",    "VScrollBar.ParentAlign",
                   "VScrollBar.Left", "VScrollBar.Top"}));
    EXPECT_EQ(table.GetProperty(table.FindProperty("ScrollType"))->text, "SCROLL_BOTH");
    EXPECT_EQ(table.GetProperty(table.FindProperty("VScrollBar.ParentAlign"))->text, "PA_LEFT");
    EXPECT_EQ(table.GetProperty(table.FindProperty("HScrollBar.ParentAlign"))->text, "PA_NONE");
    EXPECT_GE(table.FindProperty("HScrollBar.DragBar.Glyph"), 0);

    // Back through the text form, as a layout file holds it.
    for (VCProperty& property : table.properties) {
        property.ToText();
        property.FromText();
    }
    VCListBox copy;
    copy.LoadProperties(table, "");
    EXPECT_EQ(copy.items.size(), 5u);
    EXPECT_EQ(copy.headers.size(), 2u);
    EXPECT_EQ(copy.rowIndex, 1);
    EXPECT_EQ(copy.itemWidth, 70);
    EXPECT_EQ(copy.columnWidths, (std::vector<int32_t>{70, 70}));
    EXPECT_TRUE(copy.layoutDirty);
    EXPECT_EQ(copy.font.size, 14);
    EXPECT_TRUE(copy.headerFont.bold);
    EXPECT_EQ(copy.freezeColumns, 1);
    EXPECT_TRUE(copy.showHeader);
    EXPECT_EQ(copy.gridColor, list->gridColor);
    EXPECT_EQ(copy.scrollType, VCListBox::SCROLL_BOTH);
    EXPECT_EQ(copy.verticalBar->parentAlign, VCListBoxVScrollBar::PA_LEFT);
    EXPECT_EQ(copy.horizontalBar->parentAlign, VCListBoxHScrollBar::PA_NONE);
    EXPECT_EQ(copy.verticalBar->dragBar->height, 33);
    // The cells read back draw as they were set.
    copy.left = 100;
    copy.top = 50;
    copy.width = 300;
    copy.height = 200;
    container->Add(&copy);
    list->visible = false;
    display.ClearCalls();
    Frame();
    EXPECT_EQ(display.DrawnTexts(), (Log{"Code", "Name", "2330", "TSMC", "Hon Hai"}));
    container->Remove(&copy);
}

TEST_F(VCListBoxTest, LoadingWithoutHeadersGivesOneColumnAndTheFontForTheHeader) {
    VCPropertyTable table(nullptr, list.get(), kClassListBox, "plain");
    VCProperty* font = table.GetProperty(table.FindProperty("Font"));
    ASSERT_NE(font, nullptr);
    font->fontValue.size = 19;
    VCPropertyTable stripped(nullptr, std::unique_ptr<VisualComponent>(), kClassListBox, "stripped");
    for (const VCProperty& property : table.properties) {
        if (property.name != "HeaderFont" && property.name != "Headers")
            stripped.AddProperty(property);
    }
    VCListBox loaded;
    loaded.headerFont.size = 40;
    loaded.LoadProperties(stripped, "");
    EXPECT_EQ(loaded.headers, (std::vector<std::string>{""}));
    EXPECT_EQ(loaded.columnWidths, (std::vector<int32_t>{100}));
    EXPECT_EQ(loaded.headerFont.size, 19);
    // A prefixed load reads only prefixed names.
    VCListBox untouched;
    untouched.itemWidth = 5;
    untouched.LoadProperties(table, "Other.");
    EXPECT_EQ(untouched.itemWidth, 5);
    EXPECT_EQ(untouched.headers, (std::vector<std::string>{""}));
}

TEST(VCListBoxLayoutTest, LayoutFileMakesTheListWithItsBarsAndReadsBackTheSame) {
    testsupport::ScopedTempDir folder;
    const std::string path = folder.File("quotes.xml");
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path,
        "<VCProject><Objects><Object><Name>quotes</Name><Type>8</Type><Property>"
        "<Width>300</Width><Headers>Code\r\nName\r\n</Headers><Items>2330\r\nTSMC\r\n2317\r\n</Items>"
        "<ItemWidth>90</ItemWidth><ShowHeader>true</ShowHeader><ScrollType>SCROLL_VERTICAL</ScrollType>"
        "<VScrollBar.ParentAlign>PA_LEFT</VScrollBar.ParentAlign><HScrollBar.PageSize>7</HScrollBar.PageSize>"
        "</Property></Object></Objects></VCProject>"));
    VCObjectList list(nullptr);
    ASSERT_TRUE(list.LoadXml(path));
    ASSERT_EQ(list.GetObjectCount(), 1);
    auto* box = dynamic_cast<VCListBox*>(list.GetObject(0)->GetComponent());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width, 300);
    EXPECT_EQ(box->headers, (std::vector<std::string>{"Code\n", "Name\n"}));
    EXPECT_EQ(box->items, (std::vector<std::string>{"2330\n", "TSMC\n", "2317\n"}));
    EXPECT_EQ(box->GetRowCount(), 2);
    EXPECT_EQ(box->columnWidths, (std::vector<int32_t>{90, 90}));
    EXPECT_TRUE(box->showHeader);
    EXPECT_EQ(box->scrollType, VCListBox::SCROLL_VERTICAL);
    EXPECT_EQ(box->verticalBar->parentAlign, VCListBoxVScrollBar::PA_LEFT);
    EXPECT_EQ(box->horizontalBar->pageSize, 7);

    const std::string saved = folder.File("saved.xml");
    ASSERT_TRUE(list.SaveXml(saved, false));
    VCObjectList back(nullptr);
    ASSERT_TRUE(back.LoadXml(saved));
    ASSERT_EQ(back.GetObjectCount(), 1);
    auto* again = dynamic_cast<VCListBox*>(back.GetObject(0)->GetComponent());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->items, box->items);
    EXPECT_EQ(again->headers, box->headers);
    EXPECT_EQ(again->verticalBar->parentAlign, VCListBoxVScrollBar::PA_LEFT);
    EXPECT_EQ(again->horizontalBar->pageSize, 7);
    ASSERT_TRUE(back.SaveXml(folder.File("again.xml"), false));
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("again.xml")), testsupport::ReadFileBytes(saved));
}

}  // namespace
