// The memo drawn through the container on a display with fixed text metrics: breaking and re-breaking on a
// width change, both scroll bars' ranges, placement and visibility, wheel scrolling, item drawing, zero line
// heights and scroll steps, its properties and a layout that reads back as saved.
#include "controls/VCMemo.h"

#include "controls/MetricDisplay.h"
#include "controls/VCContainer.h"
#include "controls/VCObjectList.h"
#include "controls/VCObjectListFiles.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using controltest::EventRecorder;
using controltest::MetricDisplay;
using testsupport::DisplayCall;
using Lines = std::vector<std::string>;

// Every character (not byte) 10 pixels wide, a line feed 0; every line `lineHigh` pixels high.
int64_t CharsWide(const std::string& text) {
    int64_t w = 0;
    for (unsigned char c : text) {
        if (c != '\n' && (c & 0xC0) != 0x80)
            w += 10;
    }
    return w;
}

// A memo at (100, 50), 100 x 60 (ten characters wide), in a container, on a display whose "W" is 10 x 15
// (line height 18, horizontal step 10).
class VCMemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        display.metric = [this](const std::string& text, int32_t, int64_t& w, int64_t& h) {
            w = CharsWide(text);
            if (text == "W")
                w = wWidth;
            h = lineHigh;
        };
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
        memo = std::make_unique<VCMemo>();
        memo->left = 100;
        memo->top = 50;
        memo->width = 100;
        memo->height = 60;
        container->Add(memo.get());
    }
    void TearDown() override {
        memo.reset();
        container.reset();
        SetCurrentDisplay(nullptr);
    }

    void SetText(const std::string& text) {
        memo->lines.SetText(text, false);
        memo->lastWidth = memo->width;
        memo->Reflow();
    }
    // One frame; the texts drawn, as "x,y text" relative to the memo.
    std::vector<std::string> Frame() {
        display.ClearCalls();
        container->Draw();
        std::vector<std::string> out;
        for (const DisplayCall& call : display.CallsNamed("DrawText")) {
            out.push_back(std::to_string(call.args[0] - memo->left) + "," + std::to_string(call.args[1] - memo->top) +
                          " " + call.text);
        }
        return out;
    }
    // The bars measure with the line height and place themselves before the memo measures its font, so the
    // first frame's ranges use the old values; the second frame is the settled one.
    void Settle() {
        Frame();
        Frame();
    }

    int64_t wWidth = 10;
    int64_t lineHigh = 15;
    MetricDisplay display;
    std::unique_ptr<VCContainer> container;
    std::unique_ptr<VCMemo> memo;
};

TEST_F(VCMemoTest, EmptyMemoDrawsOnlyItsPanelAndHidesBothBars) {
    Frame();
    EXPECT_TRUE(display.CallsNamed("DrawText").empty());
    EXPECT_FALSE(display.CallsNamed("FillRect").empty());  // the panel's background
    EXPECT_FALSE(memo->vScrollBar->visible);
    EXPECT_FALSE(memo->hScrollBar->visible);
}

struct ScrollTypeCase {
    int32_t scrollType;
    bool vertical;
    bool horizontal;
};

class VCMemoScrollTypeTest : public VCMemoTest, public ::testing::WithParamInterface<ScrollTypeCase> {};

TEST_P(VCMemoScrollTypeTest, ScrollTypeForcesItsBarsEvenWhenTheContentFits) {
    memo->scrollType = GetParam().scrollType;
    SetText("short\n");
    Settle();
    EXPECT_EQ(memo->vScrollBar->visible, GetParam().vertical);
    EXPECT_EQ(memo->hScrollBar->visible, GetParam().horizontal);
}

INSTANTIATE_TEST_SUITE_P(All, VCMemoScrollTypeTest,
                         ::testing::Values(ScrollTypeCase{VCMemo::SCROLL_NONE, false, false},
                                           ScrollTypeCase{VCMemo::SCROLL_VERTICAL, true, false},
                                           ScrollTypeCase{VCMemo::SCROLL_HORIZONTAL, false, true},
                                           ScrollTypeCase{VCMemo::SCROLL_BOTH, true, true}));

struct WrapCase {
    const char* name;
    std::string text;
    int32_t width;
    Lines lines;
};

class VCMemoWrapTest : public VCMemoTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(VCMemoWrapTest, LinesAreBrokenToTheWidth) {
    memo->width = GetParam().width;
    SetText(GetParam().text);
    EXPECT_EQ(memo->lines.lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    All, VCMemoWrapTest,
    ::testing::Values(
        // The blanks at a break stay on the upper line; a tail that ends a paragraph becomes a line of its own.
        WrapCase{"AtBlanks", "alpha beta gamma delta\nx", 100, {"alpha ", "beta ", "gamma ", "delta\n", "x"}},
        // A CJK character is a break opportunity after itself and is never split.
        WrapCase{"AfterWideCharacters", "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94", 35,
                 {"\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89", "\xE5\x9B\x9B\xE4\xBA\x94"}},
        // A word wider than the memo is cut at the longest start that fits.
        WrapCase{"LongWord", "abcdefghijklmnopqrstuvwxy", 100, {"abcdefghij", "klmnopqrst", "uvwxy"}},
        // A paragraph that fits is left as it is.
        WrapCase{"Fits", "one\ntwo\n", 100, {"one\n", "two\n"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

TEST_F(VCMemoTest, WideningRejoinsTheParagraphsAndBreaksThemAgainAtTheNextFrame) {
    SetText("alpha beta gamma delta\nx");
    memo->width = 200;
    Frame();
    EXPECT_EQ(memo->lines.lines, (Lines{"alpha beta gamma ", "delta\n", "x"}));
    EXPECT_EQ(memo->lastWidth, 200);
    // Back to the old width: the same breaks as before.
    memo->width = 100;
    Frame();
    EXPECT_EQ(memo->lines.lines, (Lines{"alpha ", "beta ", "gamma ", "delta\n", "x"}));
}

TEST_F(VCMemoTest, AutoLineHeightIsTwelveTenthsOfTheHeightOfW) {
    Frame();
    EXPECT_EQ(memo->lineHeight, 18);  // (int)(15 x 1.2 + 0.5)
    EXPECT_EQ(memo->hScrollStep, 10);
    memo->autoLineHeight = false;
    memo->lineHeight = 25;
    Frame();
    EXPECT_EQ(memo->lineHeight, 25);
}

TEST_F(VCMemoTest, VisibleLinesAreDrawnOneLineHeightApartBelowTheScrollPosition) {
    SetText("l0\nl1\nl2\nl3\nl4\nl5\n");
    Settle();
    // Content 6 x 18 = 108 over a height of 60: the range is 48 and the bar shows.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"1,1 l0\n", "1,19 l1\n", "1,37 l2\n", "1,55 l3\n"}));
    EXPECT_EQ(memo->vScrollBar->max, 48);
    EXPECT_TRUE(memo->vScrollBar->visible);
    memo->vScrollBar->position = 20;
    // Row 0 ends at -1: gone; row 1 starts at -1 and still meets the memo.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"1,-1 l1\n", "1,17 l2\n", "1,35 l3\n", "1,53 l4\n"}));
    EXPECT_EQ(memo->GetTopLine(), std::make_pair(1, 2));
}

TEST_F(VCMemoTest, WheelBeyondTheContentStopsAtTheEndAtTheNextFrameWithoutTellingTheListener) {
    EventRecorder recorder;
    recorder.Listen(*memo);
    SetText("l0\nl1\nl2\nl3\nl4\nl5\n");
    Settle();
    memo->OnWheel(1000);
    EXPECT_EQ(memo->vScrollBar->position, 1000);
    Frame();
    EXPECT_EQ(memo->vScrollBar->position, 48);
    memo->OnWheel(-1000);
    Frame();
    EXPECT_EQ(memo->vScrollBar->position, 0);
    for (const std::string& line : recorder.log)
        EXPECT_EQ(line.find("wheel"), std::string::npos) << line;
}

TEST_F(VCMemoTest, BarsFollowTheMemoEdgesByTheirAlignment) {
    SetText("l0\nl1\nl2\nl3\nl4\nl5\nwider than the memo\n");
    Settle();
    EXPECT_EQ(memo->vScrollBar->left, 200);  // right edge
    EXPECT_EQ(memo->vScrollBar->top, 50);
    EXPECT_EQ(memo->vScrollBar->height, 60);
    EXPECT_EQ(memo->hScrollBar->top, 110);  // bottom edge
    EXPECT_EQ(memo->hScrollBar->left, 100);
    EXPECT_EQ(memo->hScrollBar->width, 100);
    memo->vScrollBar->parentAlign = VCMemoVScrollBar::PA_LEFT;
    memo->hScrollBar->parentAlign = VCMemoHScrollBar::PA_TOP;
    Frame();
    EXPECT_EQ(memo->vScrollBar->left, 84);
    EXPECT_EQ(memo->hScrollBar->top, 34);
    memo->vScrollBar->parentAlign = VCMemoVScrollBar::PA_NONE;
    memo->vScrollBar->left = 7;
    memo->vScrollBar->height = 9;
    Frame();
    EXPECT_EQ(memo->vScrollBar->left, 7);
    EXPECT_EQ(memo->vScrollBar->height, 9);
}

TEST_F(VCMemoTest, HorizontalBarCountsStepsPastTheWidestLineAndShiftsTheLines) {
    memo->autoLineHeight = false;
    memo->lineHeight = 18;
    memo->hScrollStep = 10;
    // Lines set without breaking, as an owner may: the widest is 250 pixels.
    memo->lastWidth = memo->width;
    memo->lines.lines = {"short\n", std::string(25, 'w') + "\n"};
    Settle();
    EXPECT_EQ(memo->hScrollBar->max, 16);  // (250 - 100) / 10 + 1
    EXPECT_TRUE(memo->hScrollBar->visible);
    memo->hScrollBar->position = 3;
    EXPECT_EQ(Frame()[0], "-29,1 short\n");
    EXPECT_EQ(memo->hScrollX, -30);
    // A position beyond the range shows once and is clamped for the next frame.
    memo->hScrollBar->position = 40;
    Frame();
    EXPECT_EQ(memo->hScrollX, -400);
    EXPECT_EQ(memo->hScrollBar->position, 16);
    Frame();
    EXPECT_EQ(memo->hScrollX, -160);
}

TEST_F(VCMemoTest, ZeroWidthOfWOrZeroLineHeightDividesByNothing) {
    wWidth = 0;
    lineHigh = 0;
    memo->lastWidth = memo->width;
    memo->lines.lines = {std::string(25, 'w') + "\n", "x\n"};
    Settle();
    EXPECT_EQ(memo->hScrollStep, 0);
    EXPECT_EQ(memo->lineHeight, 0);
    // With no step the bar scrolls pixel by pixel.
    EXPECT_EQ(memo->hScrollBar->max, 151);
    memo->hScrollBar->position = 5;
    memo->vScrollBar->position = 7;
    Frame();
    EXPECT_EQ(memo->hScrollX, -5);
    EXPECT_EQ(memo->GetTopLine(), std::make_pair(0, 0));
    int32_t rect[4] = {};
    ASSERT_TRUE(memo->GetLineRect(1, rect));
    EXPECT_EQ(rect[1], rect[3]);
}

// Records what the item-drawing handler receives: index, rectangle and where the pen stood.
class ItemDrawRecorder : public VCListener {
public:
    void OnItemDraw(VisualComponent* sender, const VCEventArgs& args) {
        const auto* rect = static_cast<const int32_t*>(args.data);
        int32_t x = 0;
        int32_t y = 0;
        sender->canvas.GetPen(&x, &y);
        calls.push_back(std::to_string(args.key) + " " + std::to_string(rect[0]) + " " + std::to_string(rect[1]) +
                        " " + std::to_string(rect[2]) + " " + std::to_string(rect[3]) + " pen " +
                        std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::string> calls;
};

TEST_F(VCMemoTest, ItemDrawingHandlerReplacesTheTextButKeepsScrollAndPen) {
    ItemDrawRecorder recorder;
    memo->listener = &recorder;
    memo->SetHandler(kHandlerItemDraw, &ItemDrawRecorder::OnItemDraw);
    SetText("l0\nl1\nl2\nl3\nl4\nl5\n");
    Settle();
    memo->vScrollBar->position = 40;
    memo->hScrollBar->position = 0;
    recorder.calls.clear();
    EXPECT_TRUE(Frame().empty());
    // Rows 2 (top -3) to 5 (top 51) meet the 60-pixel memo.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"2 1 -3 101 15 pen 1,-3", "3 1 15 101 33 pen 1,15",
                                                        "4 1 33 101 51 pen 1,33", "5 1 51 101 69 pen 1,51"}));
}

TEST_F(VCMemoTest, LineRectIsTheLineTextWidthAtItsScrolledRow) {
    SetText("abc\nlonger line\n");
    Frame();
    int32_t rect[4] = {};
    ASSERT_TRUE(memo->GetLineRect(1, rect));
    EXPECT_EQ(rect[0], 1);
    EXPECT_EQ(rect[1], 18);
    EXPECT_EQ(rect[2], 1 + 70);  // "longer " (the rest went to line 2)
    EXPECT_EQ(rect[3], 36);
    EXPECT_FALSE(memo->GetLineRect(-1, rect));
    EXPECT_FALSE(memo->GetLineRect(memo->lines.GetCount(), rect));
}

TEST_F(VCMemoTest, PropertiesRoundTripWithTheBarsTablesAndBreakOnLoad) {
    memo->lines.lines = {"first paragraph here\n", "second\n"};
    memo->font.size = 20;
    memo->lineHeight = 22;
    memo->autoLineHeight = false;
    memo->autoScroll = false;
    memo->scrollType = VCMemo::SCROLL_BOTH;
    memo->vScrollBar->parentAlign = VCMemoVScrollBar::PA_LEFT;
    memo->hScrollBar->parentAlign = VCMemoHScrollBar::PA_NONE;
    VCPropertyTable table(nullptr, std::unique_ptr<VisualComponent>(), kClassMemo, "m");
    memo->SaveProperties(table, "");
    std::vector<std::string> names;
    for (const VCProperty& property : table.properties)
        names.push_back(property.name);
    auto at = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    // The memo's own after the panel's, then the bars, each bar's alignment before its scroll bar table.
    EXPECT_LT(at("Glyph"), at("Lines"));
    EXPECT_EQ(at("Lines") + 5, at("ScrollType"));
    EXPECT_EQ(at("ScrollType") + 1, at("VScrollBar.ParentAlign"));
    EXPECT_EQ(at("VScrollBar.ParentAlign") + 1, at("VScrollBar.Left"));
    EXPECT_LT(at("VScrollBar.DragBar.Hint"), at("HScrollBar.ParentAlign"));

    VCMemo loaded;
    loaded.width = 100;
    loaded.LoadProperties(table, "");
    EXPECT_EQ(loaded.font.size, 20);
    EXPECT_EQ(loaded.lineHeight, 22);
    EXPECT_FALSE(loaded.autoLineHeight);
    EXPECT_FALSE(loaded.autoScroll);
    EXPECT_EQ(loaded.scrollType, VCMemo::SCROLL_BOTH);
    EXPECT_EQ(loaded.vScrollBar->parentAlign, VCMemoVScrollBar::PA_LEFT);
    EXPECT_EQ(loaded.hScrollBar->parentAlign, VCMemoHScrollBar::PA_NONE);
    EXPECT_EQ(loaded.vScrollBar->orientation, VCScrollBar::VERTICAL);
    // Broken at the loaded width (the memo saved was 100 wide too, but stored unbroken).
    EXPECT_EQ(loaded.lines.lines, (Lines{"first ", "paragraph ", "here\n", "second\n"}));
    EXPECT_EQ(loaded.lastWidth, 100);
}

TEST_F(VCMemoTest, ALayoutReadsBackAsItWasSavedWithTheHorizontalBarDecidedAtItsPlacedWidth) {
    // The bar starts 16 wide: measured before it took the memo's 100, a 50-pixel line would show it. A word
    // wider than the memo is broken at the width on loading, so the broken lines are what the bar measures.
    const struct {
        const char* text;
        int32_t scrollType;
        bool shown;
    } cases[] = {{"short\n", VCMemo::SCROLL_NONE, false},
                 {"abcdefghijklmno\n", VCMemo::SCROLL_NONE, false},
                 {"short\n", VCMemo::SCROLL_HORIZONTAL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto made = std::make_unique<VCMemo>();
        made->width = 100;
        made->height = 60;
        made->scrollType = c.scrollType;
        made->lines.lines = {c.text};
        VCObjectList list(nullptr);
        list.AddObject(std::make_unique<VCPropertyTable>(&list, std::move(made), kClassMemo, "notes"));
        const std::string layout = WriteBinaryLayout(list);

        VCObjectList first(nullptr);
        ASSERT_TRUE(ReadBinaryLayout(first, layout));
        ASSERT_EQ(first.GetObjectCount(), 1);
        EXPECT_EQ(static_cast<VCMemo*>(first.GetObject(0)->GetComponent())->hScrollBar->visible, c.shown);
        const std::string saved = WriteBinaryLayout(first);
        VCObjectList second(nullptr);
        ASSERT_TRUE(ReadBinaryLayout(second, saved));
        // Compared whole, without printing some twenty kilobytes of layout.
        EXPECT_TRUE(WriteBinaryLayout(second) == saved) << "the layout's save changed on reading it back";
        EXPECT_EQ(static_cast<VCMemo*>(second.GetObject(0)->GetComponent())->hScrollBar->visible, c.shown);
    }
}

TEST_F(VCMemoTest, NewMemoHasItsBarsAsChildrenWithPageSizeTwo) {
    ASSERT_EQ(memo->children.size(), 2u);
    EXPECT_EQ(memo->children[0].get(), memo->vScrollBar);
    EXPECT_EQ(memo->children[1].get(), memo->hScrollBar);
    EXPECT_EQ(memo->vScrollBar->orientation, VCScrollBar::VERTICAL);
    EXPECT_EQ(memo->hScrollBar->orientation, VCScrollBar::HORIZONTAL);
    EXPECT_EQ(memo->vScrollBar->pageSize, 2);
    EXPECT_EQ(memo->hScrollBar->pageSize, 2);
    EXPECT_EQ(memo->vScrollBar->width, 16);
    EXPECT_EQ(memo->hScrollBar->height, 16);
}

}  // namespace
