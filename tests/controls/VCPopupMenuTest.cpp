// Pop-up menu driven through the container: rows under the pointer, selection by click, hiding on leave,
// auto size (also with an item measured zero high), highlight and item drawing, placement, properties, and
// handlers that delete the menu.
#include "controls/VCPopupMenu.h"

#include "controls/VCContainer.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "support/EventRecorder.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using controltest::EventRecorder;
using Log = std::vector<std::string>;

// Every byte 8 pixels wide, a line 10 high, and an empty text no height at all.
class MenuDisplay : public testsupport::RecordingDisplay {
public:
    // Fixed metrics turn expected sizes into plain arithmetic: "Open", "Save" and "Quit" each
    // measure 32 by 10. The zero height for an empty text is what lets a test reach rows without
    // height.
    bool MeasureText(const std::string& text, int32_t& width, int32_t& height) override {
        width = static_cast<int32_t>(text.size()) * 8;
        height = text.empty() ? 0 : 10;
        return true;
    }
};

// A menu at (100, 50) with three items; after a frame its rows are 10 high: Open at y 55, Save at 65, Quit at
// 75, and it is 32 + 10 wide and 40 high.
class VCPopupMenuTest : public ::testing::Test {
protected:
    // The container must exist before MakeMenu, which adds the menu to it.
    void SetUp() override {
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
        menu = MakeMenu();
    }
    // The menu goes before the container it was added to, and the display last. Resetting a menu
    // that a handler has already deleted does nothing.
    void TearDown() override {
        menu.reset();
        container.reset();
        SetCurrentDisplay(nullptr);
    }

    // The caller owns the menu; the container gets a plain pointer, which stays valid when the
    // unique_ptr is moved out.
    std::unique_ptr<VCPopupMenu> MakeMenu() {
        auto made = std::make_unique<VCPopupMenu>();
        made->left = 100;
        made->top = 50;
        made->items = {"Open", "Save", "Quit"};
        recorder.nameOf = [](const VisualComponent*) { return std::string("menu"); };
        // Has to come before the item-drawing slot is emptied, because Listen fills that slot as
        // well.
        recorder.Listen(*made);
        // The menu draws its own items unless a test asks for the item-drawing handler.
        made->handlers[kHandlerItemDraw] = nullptr;
        container->Add(made.get());
        return made;
    }
    void Frame() { container->Draw(); }
    // Takes window coordinates, while the log shows them relative to the menu: Click(110, 75) is
    // logged as 10 25. It goes through the container alone, so a handler may delete the menu
    // between the steps.
    void Click(int32_t x, int32_t y) {
        container->OnPointerMove(x, y);
        container->OnButtonDown(0, x, y);
        container->OnButtonUp(0, x, y);
    }
    // Hands over the log and leaves it empty, so each call returns only what was recorded since
    // the last.
    Log TakeLog() { return std::exchange(recorder.log, {}); }
    // "x y 'text'" for each drawn text.
    Log DrawnTexts() const {
        Log texts;
        for (const auto& call : display.CallsNamed("DrawText"))
            texts.push_back(std::to_string(call.args[0]) + " " + std::to_string(call.args[1]) + " '" + call.text +
                            "'");
        return texts;
    }

    MenuDisplay display;
    std::unique_ptr<VCContainer> container;
    EventRecorder recorder;
    std::unique_ptr<VCPopupMenu> menu;
};

TEST_F(VCPopupMenuTest, AutoSizeTakesTheWidestItemAndOneRowPerItemPlusOne) {
    EXPECT_EQ(menu->itemIndex, -1);
    EXPECT_EQ(menu->hotItem, -1);
    EXPECT_TRUE(menu->autoSize);
    menu->itemHeight = 3;
    Frame();
    EXPECT_EQ(menu->itemHeight, 10);
    // The widest item plus one row height, 32 + 10. The height is (3 items + 1) x 10, the extra
    // row being split into half a row above and half below.
    EXPECT_EQ(menu->width, 42);
    EXPECT_EQ(menu->height, 40);

    menu->items.clear();
    Frame();
    EXPECT_EQ(menu->width, 10);
    // With no items there is nothing to measure: the row height of the previous frame stays,
    // giving (0 + 1) x 10.
    EXPECT_EQ(menu->height, 10);

    menu->autoSize = false;
    menu->width = 77;
    menu->items = {"a much longer item"};
    Frame();
    // Auto size would have made it 18 x 8 + 10 = 154.
    EXPECT_EQ(menu->width, 77);
}

struct RowCase {
    // Also becomes the test's name, so it may hold only letters and digits.
    const char* name;
    int32_t y;  // relative to the menu
    int32_t hot;
};

// Lets GoogleTest print a failing case by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const RowCase& c) {
    return out << c.name;
}

class VCPopupMenuRowTest : public VCPopupMenuTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(VCPopupMenuRowTest, PointerPicksTheRowRoundedTowardZero) {
    // Rows get their height of 10 from the measuring in a frame, so one must be drawn before the
    // pointer moves.
    Frame();
    container->OnPointerMove(110, 50 + GetParam().y);
    EXPECT_EQ(menu->hotItem, GetParam().hot);
}

// The expected rows follow (y - 5) / 10 in integer division: 0 gives -5 / 10 = 0, 34 gives 2, and
// 35 gives 3, which is past the last item and becomes -1.
INSTANTIATE_TEST_SUITE_P(Rows, VCPopupMenuRowTest,
                         ::testing::Values(RowCase{"TopHalfRowCountsAsTheFirst", 0, 0},
                                           RowCase{"TwelveIsStillRowZero", 12, 0}, RowCase{"FifteenIsRowOne", 15, 1},
                                           RowCase{"LastRow", 34, 2}, RowCase{"BottomHalfRowIsNone", 35, -1},
                                           RowCase{"BottomEdgeIsNone", 40, -1}),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST_F(VCPopupMenuTest, PointerAboveTheMenuIsOnNoRow) {
    Frame();
    // Called on the menu directly, with coordinates relative to it. (-20 - 5) / 10 is -2, which
    // must not be taken for an item.
    menu->OnMouseMove(5, -20);  // a captured pointer can be anywhere
    EXPECT_EQ(menu->hotItem, -1);
}

TEST_F(VCPopupMenuTest, ClickOnAnotherRowSelectsItReportsThenHides) {
    Frame();
    TakeLog();
    Click(110, 75);
    EXPECT_EQ(menu->itemIndex, 2);
    EXPECT_FALSE(menu->visible);
    // The release is reported first, then the change, then the click.
    EXPECT_EQ(TakeLog(), (Log{"menu enter", "menu move 10 25", "menu down 0 10 25", "menu up 0 10 25",
                              "menu change", "menu click"}));
}

TEST_F(VCPopupMenuTest, ClickOnTheSelectedRowHidesWithoutAChangeReport) {
    menu->itemIndex = 1;
    Frame();
    TakeLog();
    // 65 - 50 = 15 is row 1, the one already selected.
    Click(110, 65);
    EXPECT_EQ(menu->itemIndex, 1);
    EXPECT_FALSE(menu->visible);
    EXPECT_EQ(TakeLog(), (Log{"menu enter", "menu move 10 15", "menu down 0 10 15", "menu up 0 10 15",
                              "menu click"}));
}

TEST_F(VCPopupMenuTest, ClickInTheBottomHalfRowClearsTheSelection) {
    menu->itemIndex = 0;
    Frame();
    TakeLog();
    // 88 - 50 = 38 lies below the last row, which ends at 35, so the click counts as a choice of
    // no item and is reported as a change from 0 to -1.
    Click(110, 88);
    EXPECT_EQ(menu->itemIndex, -1);
    const Log log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "menu change"), 1);
}

TEST_F(VCPopupMenuTest, LeavingTheMenuHidesItAndKeepsTheSelection) {
    menu->itemIndex = 2;
    Frame();
    container->OnPointerMove(110, 65);
    EXPECT_EQ(menu->hotItem, 1);
    TakeLog();
    container->OnPointerMove(400, 400);
    EXPECT_FALSE(menu->visible);
    EXPECT_EQ(menu->itemIndex, 2);
    EXPECT_EQ(TakeLog(), (Log{"menu leave"}));
    Frame();  // the pointer is away: the hot item goes
    EXPECT_EQ(menu->hotItem, -1);
}

TEST_F(VCPopupMenuTest, ItemMeasuredEmptyGivesRowsOfNoHeightWithoutDividingByThem) {
    menu->items = {"Open", ""};
    Frame();
    EXPECT_EQ(menu->itemHeight, 0);  // the last measurement wins
    // The margin is the row height, here 0, so the width is 32 and not 42.
    EXPECT_EQ(menu->width, 32);
    EXPECT_EQ(menu->height, 0);
    container->OnPointerMove(110, 50);  // on the menu's (empty) rectangle
    // The rectangle's edge counts as inside: a menu 0 high still catches the pointer at y 50.
    EXPECT_EQ(container->GetHovered(), menu.get());
    EXPECT_EQ(menu->hotItem, -1);
    menu->itemHeight = -4;  // nor by a negative height
    menu->OnMouseMove(0, 3);
    EXPECT_EQ(menu->hotItem, -1);
    // Auto size is still on, so this frame measures the height back from -4 to 0 before the click.
    Frame();
    container->OnButtonDown(0, 110, 50);
    container->OnButtonUp(0, 110, 50);
    EXPECT_EQ(menu->itemIndex, -1);
}

TEST_F(VCPopupMenuTest, DrawsBackgroundHighlightItemsThenBevel) {
    menu->color = VCColor(0.0f, 1.0f, 0.0f, 1.0f);
    Frame();
    container->OnPointerMove(110, 65);
    display.ClearCalls();
    Frame();
    const auto fills = display.CallsNamed("FillRect");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].args, (std::vector<int32_t>{100, 50, 42, 40}));
    // Row 1 starts at 50 + 5 + 10 = 65, and the highlight spans the full width of the menu.
    EXPECT_EQ(fills[1].args, (std::vector<int32_t>{100, 65, 42, 10}));
    EXPECT_EQ(fills[1].color, 0x7fcc0000u);  // 0, 0, 0.8, 0.5
    EXPECT_EQ(DrawnTexts(), (Log{"105 55 'Open'", "105 65 'Save'", "105 75 'Quit'"}));
    // The bevel comes after the items.
    const auto& calls = display.Calls();
    size_t lastText = 0;
    size_t firstLine = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == "DrawText")
            lastText = i;
        // Zero means no line found yet. If none is drawn, firstLine stays 0 and the comparison
        // below fails.
        if (calls[i].op == "DrawLine" && firstLine == 0)
            firstLine = i;
    }
    EXPECT_GT(firstLine, lastText);
}

TEST_F(VCPopupMenuTest, ItemsAreDrawnInTheMenuFontAndAHotItemPastTheEndHighlightsTheLast) {
    menu->font.size = 17;
    menu->font.textColor = VCColor(1.0f, 0.0f, 0.0f, 1.0f);
    Frame();
    menu->hotItem = 9;
    display.ClearCalls();
    // Drawn without the container, because a container frame with the pointer elsewhere would
    // clear the hot item first, as the leaving test shows.
    menu->Draw();
    EXPECT_EQ(menu->hotItem, 2);
    EXPECT_EQ(display.CallsNamed("FillRect").back().args, (std::vector<int32_t>{100, 75, 42, 10}));
    const auto fonts = display.CallsNamed("SetFont");
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.back().args[0], 17);
    EXPECT_EQ(menu->canvas.font, menu->font);

    menu->items.clear();  // no items: no highlight, no text, and the hot item is cleared
    menu->hotItem = 0;
    display.ClearCalls();
    menu->Draw();
    EXPECT_EQ(menu->hotItem, -1);
    // The one fill left is the background.
    EXPECT_EQ(display.CallsNamed("FillRect").size(), 1u);
    EXPECT_TRUE(display.CallsNamed("DrawText").empty());
}

TEST_F(VCPopupMenuTest, ItemDrawingHandlerReplacesTheTextAndGetsTheRowRectangle) {
    Frame();
    recorder.Listen(*menu);  // all slots, the item drawing included
    Log rects;
    recorder.onCall = [&](int slot, VisualComponent*, const VCEventArgs& args) {
        if (slot != kHandlerItemDraw)
            return;
        // The data is read as four integers, and they are copied into text at once instead of
        // keeping the pointer past the call.
        const auto* rect = static_cast<const int32_t*>(args.data);
        char line[64];
        std::snprintf(line, sizeof(line), "%d: %d %d %d %d", args.key, rect[0], rect[1], rect[2], rect[3]);
        rects.push_back(line);
    };
    display.ClearCalls();
    menu->Draw();
    // Left, top, right and bottom relative to the menu, not the window: row 1 starts at 5 + 10 =
    // 15 and its right side is 5 + 42 = 47.
    EXPECT_EQ(rects, (Log{"0: 5 5 47 15", "1: 5 15 47 25", "2: 5 25 47 35"}));
    EXPECT_TRUE(display.CallsNamed("DrawText").empty());
}

TEST_F(VCPopupMenuTest, ItemsFromALayoutDrawWithoutTheirLineFeeds) {
    menu->items = {"Open\r\n", "Save\n", "Quit"};
    Frame();
    // Counting the line end, "Open\r\n" would be 6 x 8 = 48 wide and the menu 58.
    EXPECT_EQ(menu->width, 42);  // measured without the line ends
    display.ClearCalls();
    menu->Draw();
    EXPECT_EQ(DrawnTexts(), (Log{"105 55 'Open'", "105 65 'Save'", "105 75 'Quit'"}));
}

struct PlaceCase {
    const char* name;
    // The point is in window coordinates; the test subtracts the anchor's position before passing
    // it on.
    int32_t pointX;
    int32_t pointY;
    int32_t left;
    int32_t top;
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& c) {
    return out << c.name;
}

class VCPopupMenuPlaceTest : public VCPopupMenuTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(VCPopupMenuPlaceTest, PopupAtPutsThePointNineTenthsIntoTheMenu) {
    const PlaceCase& c = GetParam();
    VisualComponent anchor;
    anchor.left = 150;
    anchor.top = 80;
    VisualComponent other;
    container->Add(&other);  // on top of the menu until it pops up
    // Fixes the size at 100 by 40, which the expected positions rest on; auto size would shrink
    // the width to 42.
    menu->autoSize = false;
    menu->width = 100;
    menu->height = 40;
    menu->Hide();
    display.ClearCalls();
    menu->PopupAt(&anchor, c.pointX - 150, c.pointY - 80);
    EXPECT_EQ(menu->left, c.left);
    EXPECT_EQ(menu->top, c.top);
    EXPECT_TRUE(menu->visible);
    // The front of the list is the topmost component, so popping up has moved the menu above the
    // other one.
    EXPECT_EQ(container->GetComponents().front(), menu.get());
    EXPECT_EQ(display.CallsNamed("DrawText").size(), 3u);  // drawn once on the way
    // The other component is a local that the container knows by pointer, so it must leave before
    // it is destroyed.
    container->Remove(&other);
}

// Nine tenths of the size are 90 and 36: (200, 100) gives 110 and 64. Where that would be
// negative, as in 50 - 90, the menu starts at the point itself, decided for each axis separately.
INSTANTIATE_TEST_SUITE_P(Points, VCPopupMenuPlaceTest,
                         ::testing::Values(PlaceCase{"RoomOnBothAxes", 200, 100, 110, 64},
                                           PlaceCase{"NoRoomOnEitherAxis", 50, 30, 50, 30},
                                           PlaceCase{"NoRoomLeftOnly", 60, 100, 60, 64}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST_F(VCPopupMenuTest, PopupAtWithoutAnAnchorUsesTheWindowOrigin) {
    menu->autoSize = false;
    menu->width = 100;
    menu->height = 40;
    // Without an anchor the offsets count from (0, 0): 300 - 90 = 210 and 300 - 36 = 264.
    menu->PopupAt(nullptr, 300, 300);
    EXPECT_EQ(menu->left, 210);
    EXPECT_EQ(menu->top, 264);
}

TEST_F(VCPopupMenuTest, ItemRectIsTheRowInWindowPixels) {
    Frame();
    int32_t rect[4] = {};
    ASSERT_TRUE(menu->GetItemRect(1, rect));
    // The corners include the menu's position, unlike the rectangle given to the item-drawing
    // handler, and the right side is 100 + 42.
    EXPECT_EQ((std::vector<int32_t>{rect[0], rect[1], rect[2], rect[3]}), (std::vector<int32_t>{100, 65, 142, 75}));
    EXPECT_FALSE(menu->GetItemRect(3, rect));
    EXPECT_FALSE(menu->GetItemRect(-1, rect));
}

TEST_F(VCPopupMenuTest, PropertiesRoundTripAndItemsSetInCodeStaySeparate) {
    menu->items = {"Buy", "Sell"};
    menu->itemIndex = 1;
    menu->itemHeight = 14;
    menu->autoSize = false;
    menu->highlightColor = VCColor(1.0f, 0.0f, 0.0f, 1.0f);
    menu->font.name = "Noto Sans";
    VCPropertyTable table(nullptr, menu.get(), kClassPopupMenu, "menu");
    const int32_t glyph = table.FindProperty("Glyph");
    // The loop below starts right after this index; a failed lookup would make it list the wrong
    // properties.
    ASSERT_GE(glyph, 0);
    Log own;
    for (int32_t i = glyph + 1; i < table.GetPropertyCount(); ++i)
        own.push_back(table.properties[static_cast<size_t>(i)].name);
    EXPECT_EQ(own, (Log{"HighlightColor", "Items", "ItemIndex", "ItemHeight", "Font", "AutoSize"}));
    const VCProperty* items = table.GetProperty(table.FindProperty("Items"));
    EXPECT_EQ(items->type, kPropertyTextList);
    EXPECT_EQ(items->text, "Buy\nSell");

    // Read back from the stored text, as a layout file gives it.
    VCProperty stored("Items", items->text, kPropertyTextList);
    *table.GetProperty(table.FindProperty("Items")) = stored;
    VCPopupMenu copy;
    copy.LoadProperties(table, "");
    // Each item keeps the line feed that ended it in the text, so the last has none. Drawing and
    // measuring leave it out.
    EXPECT_EQ(copy.items, (Log{"Buy\n", "Sell"}));
    EXPECT_EQ(copy.itemIndex, 1);
    EXPECT_EQ(copy.itemHeight, 14);
    EXPECT_FALSE(copy.autoSize);
    EXPECT_EQ(copy.highlightColor, VCColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(copy.font.name, "Noto Sans");
}

TEST_F(VCPopupMenuTest, HandlersMayDeleteTheMenu) {
    recorder.onCall = [this](int slot, VisualComponent*, const VCEventArgs&) {
        // The change report comes before the click report, so the menu is gone with part of the
        // click still to be handled.
        if (slot == kHandlerChange)
            menu.reset();
    };
    Frame();
    Click(110, 65);
    EXPECT_EQ(menu, nullptr);

    menu = MakeMenu();
    // MakeMenu leaves the item-drawing slot empty, so the recorder must be attached again for the
    // handler to run.
    recorder.Listen(*menu);
    recorder.onCall = [this](int slot, VisualComponent*, const VCEventArgs& args) {
        // Deletes the menu at the second of three rows, with another item and the bevel still to
        // come.
        if (slot == kHandlerItemDraw && args.key == 1)
            menu.reset();
    };
    Frame();
    EXPECT_EQ(menu, nullptr);
    // One more frame makes the container draw after the deletion, when it must no longer reach the
    // old menu.
    Frame();
}

}  // namespace
