// Scroll bars driven through the container: layout, buttons, track clicks, thumb dragging, extreme ranges,
// drawing on the recording display, properties, and handlers that delete the bar.
#include "controls/VCScrollBar.h"

#include "controls/VCContainer.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "graphics/VCBitmap.h"
#include "support/EventRecorder.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using controltest::EventRecorder;
using testsupport::RecordingDisplay;
using Log = std::vector<std::string>;

// A horizontal bar at (100, 50), 200 x 15: 16-pixel buttons at both ends leave a 168-pixel track from x = 116.
class VCScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
        bar = std::make_unique<VCScrollBar>();
        bar->left = 100;
        bar->top = 50;
        bar->width = 200;
        bar->height = 15;
        bar->dragBar->width = 30;
        recorder.nameOf = [](const VisualComponent*) { return std::string("bar"); };
        recorder.Listen(*bar);
        container->Add(bar.get());
    }
    void TearDown() override {
        bar.reset();
        container.reset();
        SetCurrentDisplay(nullptr);
    }

    // A frame: every control updates (the bar lays out its track and children) and draws.
    void Frame() { container->Draw(); }
    void Click(int32_t x, int32_t y) {
        container->OnPointerMove(x, y);
        container->OnButtonDown(0, x, y);
        container->OnButtonUp(0, x, y);
    }
    // The bar's change reports since the last call.
    int Changes() {
        int count = 0;
        for (const std::string& line : recorder.log)
            count += line == "bar change";
        recorder.log.clear();
        return count;
    }
    void Configure(int32_t min, int32_t max, int32_t position) {
        bar->min = min;
        bar->max = max;
        bar->position = position;
        Frame();
    }

    RecordingDisplay display;
    std::unique_ptr<VCContainer> container;
    std::unique_ptr<VCScrollBar> bar;
    EventRecorder recorder;
};

TEST_F(VCScrollBarTest, ChildrenAreMinusPlusThenThumbOwnedByTheBar) {
    ASSERT_EQ(bar->children.size(), 3u);
    EXPECT_EQ(bar->children[0].get(), bar->minusButton);
    EXPECT_EQ(bar->children[1].get(), bar->plusButton);
    EXPECT_EQ(bar->children[2].get(), bar->dragBar);
    EXPECT_FALSE(bar->minusButton->plus);
    EXPECT_TRUE(bar->plusButton->plus);
    EXPECT_EQ(bar->orientation, VCScrollBar::HORIZONTAL);
    EXPECT_EQ(bar->dragBar->bevelStyle, BEVEL_RAISED);
    EXPECT_TRUE(bar->dragBar->draggable);
    VCScrollButton button(bar.get(), true);
    EXPECT_EQ(button.width, 16);
    EXPECT_EQ(button.height, 15);
}

struct PlacementCase {
    const char* name;
    int32_t orientation;
    int32_t min;
    int32_t max;
    int32_t position;
    int32_t thumbStart;  // Left (horizontal) or Top (vertical) after an update
    int32_t clampedPosition;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) {
    return out << c.name;
}

class VCScrollBarPlacementTest : public VCScrollBarTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(VCScrollBarPlacementTest, ThumbFollowsThePositionAlongTheTrack) {
    const PlacementCase& c = GetParam();
    if (c.orientation == VCScrollBar::VERTICAL) {
        // 15 wide, 200 high: 15-pixel buttons leave a 170-pixel track from y = 65; the thumb is 30 high.
        bar->orientation = VCScrollBar::VERTICAL;
        bar->width = 15;
        bar->height = 200;
        bar->dragBar->height = 30;
    }
    Configure(c.min, c.max, c.position);
    EXPECT_EQ(bar->position, c.clampedPosition);
    VCDragBar& thumb = *bar->dragBar;
    if (c.orientation == VCScrollBar::VERTICAL) {
        EXPECT_EQ(bar->trackY, 65);
        EXPECT_EQ(bar->trackHeight, 170);
        EXPECT_EQ(thumb.top, c.thumbStart);
        EXPECT_EQ(thumb.left, 100);
        EXPECT_EQ(thumb.width, 15);
        // The buttons take the bar's width and keep their heights.
        EXPECT_EQ(bar->minusButton->top, 50);
        EXPECT_EQ(bar->plusButton->top, 235);
        EXPECT_EQ(bar->plusButton->width, 15);
    } else {
        EXPECT_EQ(bar->trackX, 116);
        EXPECT_EQ(bar->trackWidth, 168);
        EXPECT_EQ(thumb.left, c.thumbStart);
        EXPECT_EQ(thumb.top, 50);
        EXPECT_EQ(thumb.height, 15);
        EXPECT_EQ(bar->minusButton->left, 100);
        EXPECT_EQ(bar->plusButton->left, 284);
        EXPECT_EQ(bar->plusButton->height, 15);
    }
}

// 116 + 5 x (168 - 30) / 10 = 185. The full int32 range spans 2^32 - 1 values: 2^31 x 138 / (2^32 - 1) = 69.
INSTANTIATE_TEST_SUITE_P(
    Ranges, VCScrollBarPlacementTest,
    ::testing::Values(PlacementCase{"Middle", VCScrollBar::HORIZONTAL, 0, 10, 5, 185, 5},
                      PlacementCase{"AtMin", VCScrollBar::HORIZONTAL, 0, 10, 0, 116, 0},
                      PlacementCase{"AtMax", VCScrollBar::HORIZONTAL, 0, 10, 10, 254, 10},
                      PlacementCase{"BelowMinIsClamped", VCScrollBar::HORIZONTAL, 0, 10, -7, 116, 0},
                      PlacementCase{"AboveMaxIsClamped", VCScrollBar::HORIZONTAL, 0, 10, 99, 254, 10},
                      PlacementCase{"FullRangeLow", VCScrollBar::HORIZONTAL, INT_MIN, INT_MAX, INT_MIN, 116, INT_MIN},
                      PlacementCase{"FullRangeZero", VCScrollBar::HORIZONTAL, INT_MIN, INT_MAX, 0, 185, 0},
                      PlacementCase{"FullRangeHigh", VCScrollBar::HORIZONTAL, INT_MIN, INT_MAX, INT_MAX, 254, INT_MAX},
                      PlacementCase{"VerticalMiddle", VCScrollBar::VERTICAL, 0, 10, 5, 135, 5},
                      PlacementCase{"VerticalFullRangeHigh", VCScrollBar::VERTICAL, INT_MIN, INT_MAX, INT_MAX, 205,
                                    INT_MAX}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(VCScrollBarTest, EmptyRangeLeavesTheThumbAloneAndHidesIt) {
    Configure(0, 10, 5);
    ASSERT_EQ(bar->dragBar->left, 185);
    Configure(7, 7, 3);
    EXPECT_EQ(bar->position, 7);
    EXPECT_EQ(bar->dragBar->left, 185);  // not moved
    EXPECT_EQ(bar->dragBar->HitTest(190, 55), nullptr);
    // Not drawn: the bar's own fill and the two buttons' faces are the only fills.
    display.ClearCalls();
    Frame();
    EXPECT_EQ(display.CallsNamed("FillRect").size(), 3u);
}

TEST_F(VCScrollBarTest, InvertedRangeSettlesOnMinInsteadOfFlipping) {
    Configure(5, 3, 4);
    EXPECT_EQ(bar->position, 5);
    Frame();
    EXPECT_EQ(bar->position, 5);
    Frame();
    EXPECT_EQ(bar->position, 5);
}

TEST_F(VCScrollBarTest, ThumbOnAHugeTrackIsPlacedWithoutOverflow) {
    // The range times a track near the int32 limit: the thumb still lands exactly at the end.
    bar->left = 0;
    bar->width = INT_MAX - 1;
    Configure(INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(bar->trackX, 16);
    EXPECT_EQ(bar->trackWidth, INT_MAX - 33);
    EXPECT_EQ(bar->dragBar->left, 16 + (INT_MAX - 33 - 30));
    bar->width = INT_MIN;  // a negative track, whose product with the range passes 64 bits: saturated
    bar->Update();
    EXPECT_EQ(bar->dragBar->left, INT_MIN);
    EXPECT_EQ(bar->position, INT_MAX);
}

struct AutoSizeCase {
    const char* name;
    int32_t orientation;
    int32_t min;
    int32_t max;
    int32_t expected;  // the thumb's length along the bar
};

std::ostream& operator<<(std::ostream& out, const AutoSizeCase& c) {
    return out << c.name;
}

class VCScrollBarAutoSizeTest : public VCScrollBarTest, public ::testing::WithParamInterface<AutoSizeCase> {};

TEST_P(VCScrollBarAutoSizeTest, ThumbLengthIsTrackPerValueButAtLeastTheGlyph) {
    const AutoSizeCase& c = GetParam();
    bar->autoDragSize = true;
    if (c.orientation == VCScrollBar::VERTICAL) {
        bar->orientation = VCScrollBar::VERTICAL;
        bar->width = 15;
        bar->height = 200;  // track 170
    }
    Configure(c.min, c.max, c.min);
    const int32_t length = c.orientation == VCScrollBar::VERTICAL ? bar->dragBar->height : bar->dragBar->width;
    EXPECT_EQ(length, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, VCScrollBarAutoSizeTest,
    ::testing::Values(AutoSizeCase{"ManyValuesGiveTheGlyphWidth", VCScrollBar::HORIZONTAL, 0, 99, 16},
                      AutoSizeCase{"FewValuesGiveALongThumb", VCScrollBar::HORIZONTAL, 0, 4, 33},
                      AutoSizeCase{"OneValueTakesTheTrack", VCScrollBar::HORIZONTAL, 3, 3, 168},
                      // max - min + 1 is 0 here: no division, the glyph width.
                      AutoSizeCase{"RangeOneBelowMin", VCScrollBar::HORIZONTAL, 5, 4, 16},
                      AutoSizeCase{"FullInt32Range", VCScrollBar::HORIZONTAL, INT_MIN, INT_MAX, 16},
                      AutoSizeCase{"VerticalUsesTheGlyphHeight", VCScrollBar::VERTICAL, 0, 99, 15},
                      AutoSizeCase{"VerticalFewValues", VCScrollBar::VERTICAL, 0, 1, 85}),
    [](const ::testing::TestParamInfo<AutoSizeCase>& info) { return std::string(info.param.name); });

TEST_F(VCScrollBarTest, PlusButtonStepsOnceAndStopsAtMax) {
    bar->pageSize = 3;
    Configure(0, 10, 9);
    Click(290, 55);  // on the plus button
    EXPECT_EQ(bar->position, 10);
    EXPECT_EQ(Changes(), 1);
    Click(290, 55);
    EXPECT_EQ(bar->position, 10);
    EXPECT_EQ(Changes(), 0);
    // The press also went down on the button itself (the base's down state).
    container->OnButtonDown(0, 290, 55);
    EXPECT_TRUE(bar->plusButton->down);
    container->OnButtonUp(0, 290, 55);
    EXPECT_FALSE(bar->plusButton->down);
}

TEST_F(VCScrollBarTest, MinusButtonStepsDownAnyButtonAndStopsAtMin) {
    bar->pageSize = 4;
    Configure(0, 10, 6);
    Click(105, 55);
    EXPECT_EQ(bar->position, 2);
    container->OnButtonDown(1, 105, 55);  // the right button pages too
    container->OnButtonUp(1, 105, 55);
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(Changes(), 2);
    Click(105, 55);
    EXPECT_EQ(Changes(), 0);
}

TEST_F(VCScrollBarTest, ButtonStepsNearTheInt32LimitsDoNotWrap) {
    bar->pageSize = INT_MAX;
    Configure(INT_MIN, INT_MAX, INT_MAX - 1);
    Click(290, 55);
    EXPECT_EQ(bar->position, INT_MAX);
    Configure(INT_MIN, INT_MAX, INT_MIN + 1);
    Click(105, 55);
    EXPECT_EQ(bar->position, INT_MIN);
    // A negative page size cannot push the position out of the range either.
    bar->pageSize = -5;
    Configure(0, 10, 2);
    Click(290, 55);
    EXPECT_EQ(bar->position, 0);
}

struct TrackClickCase {
    const char* name;
    int32_t x;  // window pixels; the thumb covers 185..215
    int32_t expected;
};

std::ostream& operator<<(std::ostream& out, const TrackClickCase& c) {
    return out << c.name;
}

class VCScrollBarTrackTest : public VCScrollBarTest, public ::testing::WithParamInterface<TrackClickCase> {};

TEST_P(VCScrollBarTrackTest, TrackClickPagesTowardTheClick) {
    bar->pageSize = 3;
    Configure(0, 10, 5);
    // The thumb is hit first where it lies; take it out of the way to reach the track beneath it.
    bar->dragBar->pickable = GetParam().x < 185 || GetParam().x > 215;
    Click(GetParam().x, 55);
    EXPECT_EQ(bar->position, GetParam().expected);
    EXPECT_EQ(Changes(), 1);
}

INSTANTIATE_TEST_SUITE_P(Clicks, VCScrollBarTrackTest,
                         ::testing::Values(TrackClickCase{"LeftOfTheThumbPagesBack", 150, 2},
                                           TrackClickCase{"RightOfTheThumbPagesForward", 250, 8},
                                           TrackClickCase{"ExactlyAtTheThumbStartPagesForward", 185, 8},
                                           TrackClickCase{"OneBeforeTheThumbPagesBack", 184, 2}),
                         [](const ::testing::TestParamInfo<TrackClickCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(VCScrollBarTest, TrackClicksClampAndOnlyTheLeftButtonPages) {
    bar->pageSize = 3;
    Configure(0, 10, 1);  // the thumb covers 129..159
    Click(120, 55);       // back by 3, clamped
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(Changes(), 1);
    container->OnButtonDown(1, 250, 55);
    container->OnButtonUp(1, 250, 55);
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(recorder.log, (Log{"bar down 1 150 5", "bar up 1 150 5"}));
}

TEST_F(VCScrollBarTest, VerticalTrackClickUsesY) {
    bar->orientation = VCScrollBar::VERTICAL;
    bar->width = 15;
    bar->height = 200;
    bar->dragBar->height = 30;
    bar->pageSize = 2;
    Configure(0, 10, 5);  // thumb at 135..165
    Click(105, 100);
    EXPECT_EQ(bar->position, 3);
    Configure(0, 10, 5);
    Click(105, 200);
    EXPECT_EQ(bar->position, 7);
}

TEST_F(VCScrollBarTest, EmptyRangeTrackStillPagesAtTheBound) {
    Configure(4, 4, 4);
    Click(200, 55);  // where a thumb would be: it cannot be hit, so the track gets the click
    EXPECT_EQ(bar->position, 4);
    EXPECT_EQ(Changes(), 1);
}

TEST_F(VCScrollBarTest, DraggingTheThumbSetsThePositionAndReportsEveryMove) {
    std::vector<std::string> sounds;
    container->soundCallback = [&](const std::string& name) { sounds.push_back(name); };
    bar->draggedSoundName = "drag.wav";
    Configure(0, 10, 5);
    container->OnPointerMove(200, 55);
    container->OnButtonDown(0, 200, 55);
    container->OnPointerMove(204, 55);  // starts the drag and moves the thumb 4 pixels: 116 + 73
    EXPECT_TRUE(bar->dragBar->dragging);
    EXPECT_EQ(bar->dragBar->left, 189);
    EXPECT_EQ(bar->position, 5);  // 10 x 73 / 138
    EXPECT_EQ(Changes(), 1);      // reported although the value did not change
    container->OnPointerMove(600, 80);  // far past the end, and off the bar across it
    EXPECT_EQ(bar->dragBar->left, 254);
    EXPECT_EQ(bar->dragBar->top, 50);
    EXPECT_EQ(bar->position, 10);
    container->OnPointerMove(-600, 55);
    EXPECT_EQ(bar->dragBar->left, 116);
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(Changes(), 2);
    EXPECT_EQ(sounds, (Log{"drag.wav", "drag.wav", "drag.wav"}));
    Frame();  // the thumb is not placed while dragged
    EXPECT_EQ(bar->dragBar->left, 116);
    container->OnButtonUp(0, -600, 55);
    bar->position = 10;
    Frame();
    EXPECT_EQ(bar->dragBar->left, 254);
}

TEST_F(VCScrollBarTest, DraggingOverTheFullInt32RangeReachesBothEnds) {
    Configure(INT_MIN, INT_MAX, 0);
    ASSERT_EQ(bar->dragBar->left, 185);
    container->OnPointerMove(200, 55);
    container->OnButtonDown(0, 200, 55);
    container->OnPointerMove(1000, 55);
    EXPECT_EQ(bar->position, INT_MAX);
    container->OnPointerMove(-1000, 55);
    EXPECT_EQ(bar->position, INT_MIN);
    // Back to the middle of the track: INT_MIN + (2^32 - 1) x 69 / 138 = -1.
    container->OnPointerMove(-1000 + 69, 55);
    EXPECT_EQ(bar->dragBar->left, 185);
    EXPECT_EQ(bar->position, -1);
}

TEST_F(VCScrollBarTest, ThumbAsLongAsTheTrackDoesNotChangeThePosition) {
    bar->dragBar->width = 168;
    Configure(0, 10, 5);
    container->OnPointerMove(150, 55);
    container->OnButtonDown(0, 150, 55);
    container->OnPointerMove(160, 55);
    EXPECT_TRUE(bar->dragBar->dragging);
    EXPECT_EQ(bar->position, 5);
    EXPECT_EQ(Changes(), 1);
}

TEST_F(VCScrollBarTest, VerticalDragUsesTopAndKeepsTheThumbOnTheTrack) {
    bar->orientation = VCScrollBar::VERTICAL;
    bar->width = 15;
    bar->height = 200;
    bar->dragBar->height = 30;
    Configure(0, 14, 0);  // thumb at 65; the travel is 140
    container->OnPointerMove(105, 70);
    container->OnButtonDown(0, 105, 70);
    container->OnPointerMove(130, 140);  // 70 down: 14 x 70 / 140
    EXPECT_EQ(bar->dragBar->left, 100);
    EXPECT_EQ(bar->dragBar->top, 135);
    EXPECT_EQ(bar->position, 7);
}

TEST_F(VCScrollBarTest, DrawsBarButtonsThenThumb) {
    bar->color = VCColor(0.0f, 0.0f, 1.0f, 1.0f);
    bar->dragBar->color = VCColor(1.0f, 0.0f, 0.0f, 1.0f);
    Configure(0, 10, 5);
    display.ClearCalls();
    Frame();
    std::vector<std::string> fills;
    for (const auto& call : display.CallsNamed("FillRect")) {
        char line[64];
        std::snprintf(line, sizeof(line), "%d %d %d %d #%08x", call.args[0], call.args[1], call.args[2],
                      call.args[3], call.color);
        fills.push_back(line);
    }
    EXPECT_EQ(fills, (Log{"100 50 200 15 #ffff0000", "100 50 16 15 #ffbfbfbf", "284 50 16 15 #ffbfbfbf",
                          "185 50 30 15 #ff0000ff"}));
}

TEST_F(VCScrollBarTest, ThumbGlyphIsDrawnInThreeSlices) {
    VCBitmap bitmap;
    const uint8_t pixels[32 * 8 * 4] = {};
    ASSERT_TRUE(bitmap.SetPixels(pixels, 32, 8, 1, false));
    VCDragBar& thumb = *bar->dragBar;
    thumb.glyph.bitmap = &bitmap;
    EXPECT_EQ(thumb.GetGlyphWidth(), 32);
    EXPECT_EQ(thumb.GetGlyphHeight(), 8);
    Configure(0, 10, 5);
    display.ClearCalls();
    thumb.Draw();
    // n = 32, c = min(32 / 4, 30 / 2) = 8: the start cap, the end cap, then the stretched middle.
    std::vector<std::string> slices;
    for (const auto& call : display.CallsNamed("DrawSurfaceRect")) {
        std::string line;
        for (int32_t value : call.args)
            line += std::to_string(value) + " ";
        slices.push_back(line);
    }
    EXPECT_EQ(slices, (Log{"0 0 8 8 185 50 193 65 ", "24 0 32 8 207 50 215 65 ", "8 0 24 8 193 50 207 65 "}));
    EXPECT_TRUE(display.CallsNamed("FillRect").empty());

    thumb.glyph.uw = 0.0f;  // no pixels along the bar: one stretched draw, no division by zero
    display.ClearCalls();
    thumb.Draw();
    EXPECT_EQ(display.CallsNamed("DrawSurfaceRect").size(), 1u);
}

TEST_F(VCScrollBarTest, VerticalThumbGlyphIsSlicedAlongY) {
    VCBitmap bitmap;
    const uint8_t pixels[8 * 32 * 4] = {};
    ASSERT_TRUE(bitmap.SetPixels(pixels, 8, 32, 1, false));
    bar->orientation = VCScrollBar::VERTICAL;
    bar->width = 15;
    bar->height = 200;
    bar->dragBar->height = 30;
    bar->dragBar->glyph.bitmap = &bitmap;
    Configure(0, 10, 5);  // the thumb at (100, 135), 15 x 30
    display.ClearCalls();
    bar->dragBar->Draw();
    std::vector<std::string> slices;
    for (const auto& call : display.CallsNamed("DrawSurfaceRect")) {
        std::string line;
        for (int32_t value : call.args)
            line += std::to_string(value) + " ";
        slices.push_back(line);
    }
    EXPECT_EQ(slices, (Log{"0 0 8 8 100 135 115 143 ", "0 24 8 32 100 157 115 165 ", "0 8 8 24 100 143 115 157 "}));
}

TEST_F(VCScrollBarTest, PropertiesFollowTheBitPanelThenTheChildrenWithPrefixes) {
    bar->position = 4;
    bar->min = -2;
    bar->max = 40;
    bar->pageSize = 5;
    bar->autoDragSize = true;
    bar->draggedSoundName = "tick.wav";
    bar->orientation = VCScrollBar::VERTICAL;
    bar->minusButton->height = 21;
    bar->dragBar->color = VCColor(1.0f, 0.0f, 0.0f, 1.0f);
    VCPropertyTable table(nullptr, bar.get(), kClassScrollBar, "scroll");
    const int32_t glyph = table.FindProperty("Glyph");
    ASSERT_GE(glyph, 0);
    std::vector<std::string> own;
    for (int32_t i = glyph + 1; i < glyph + 9; ++i)
        own.push_back(table.properties[static_cast<size_t>(i)].name);
    EXPECT_EQ(own, (Log{"Position", "Max", "Min", "PageSize", "AutoDragSize", "DraggedSoundName", "Orientation",
                        "MinusButton.Left"}));
    EXPECT_EQ(table.GetProperty(table.FindProperty("DraggedSoundName"))->type, kPropertyFileName);
    EXPECT_EQ(table.GetProperty(table.FindProperty("Orientation"))->text, "VERTICAL");
    EXPECT_LT(table.FindProperty("MinusButton.EnterGlyph"), table.FindProperty("PlusButton.Left"));
    EXPECT_LT(table.FindProperty("PlusButton.EnterGlyph"), table.FindProperty("DragBar.Left"));
    EXPECT_EQ(table.properties.back().name, "DragBar.Glyph");

    // Loading into a fresh bar; an older file that stored the sound as plain text gets it marked.
    table.GetProperty(table.FindProperty("DraggedSoundName"))->type = kPropertyText;
    VCScrollBar copy;
    copy.LoadProperties(table, "");
    EXPECT_EQ(copy.position, 4);
    EXPECT_EQ(copy.min, -2);
    EXPECT_EQ(copy.max, 40);
    EXPECT_EQ(copy.pageSize, 5);
    EXPECT_TRUE(copy.autoDragSize);
    EXPECT_EQ(copy.draggedSoundName, "tick.wav");
    EXPECT_EQ(copy.orientation, VCScrollBar::VERTICAL);
    EXPECT_EQ(copy.minusButton->height, 21);
    EXPECT_EQ(copy.dragBar->color, VCColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(table.GetProperty(table.FindProperty("DraggedSoundName"))->type, kPropertyFileName);
}

TEST_F(VCScrollBarTest, ChangeHandlerMayDeleteTheBar) {
    recorder.onCall = [this](int slot, VisualComponent*, const VCEventArgs&) {
        if (slot == kHandlerChange)
            bar.reset();
    };
    // From a button press.
    Configure(0, 10, 5);
    Click(290, 55);
    EXPECT_EQ(bar, nullptr);
    EXPECT_EQ(container->GetPressed(), nullptr);

    // From a track click.
    bar = std::make_unique<VCScrollBar>();
    bar->left = 100;
    bar->top = 50;
    bar->width = 200;
    bar->height = 15;
    recorder.Listen(*bar);
    container->Add(bar.get());
    Configure(0, 10, 5);
    Click(120, 55);
    EXPECT_EQ(bar, nullptr);

    // From a drag move.
    bar = std::make_unique<VCScrollBar>();
    bar->left = 100;
    bar->top = 50;
    bar->width = 200;
    bar->height = 15;
    bar->dragBar->width = 30;
    recorder.Listen(*bar);
    container->Add(bar.get());
    Configure(0, 10, 5);
    container->OnPointerMove(200, 55);
    container->OnButtonDown(0, 200, 55);
    container->OnPointerMove(220, 55);
    EXPECT_EQ(bar, nullptr);
    container->OnButtonUp(0, 220, 55);
    Frame();
}

TEST_F(VCScrollBarTest, WheelAndKeysDoNotMoveTheBar) {
    // A free bar has no wheel or key behaviour of its own: the wheel reaches its listener, keys never reach
    // it (it cannot take the focus); the owners of scroll bars move them from their own wheel handling.
    Configure(0, 10, 5);
    container->OnPointerMove(150, 55);
    recorder.log.clear();
    container->OnWheel(3);
    container->OnKeyDown(39);
    EXPECT_EQ(recorder.log, (Log{"bar wheel 3"}));
    EXPECT_EQ(bar->position, 5);
}

TEST_F(VCScrollBarTest, SettingThePositionFromCodeReportsNothing) {
    Configure(0, 10, 5);
    bar->position = 8;
    Frame();
    EXPECT_EQ(Changes(), 0);
    EXPECT_EQ(bar->dragBar->left, 116 + 8 * 138 / 10);
}

}  // namespace
