// The detail page's legends on a small series (trend marks, overlay items, sub-chart texts, "- -" where a
// figure cannot be shown), the cross-hair's slot and bar, and the price-level tip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/ScreenHostFixture.h"
#include "screens/views/ViewDetailUIProbe.h"

using detailprobe::Bar;
using detailprobe::DetailProbe;

namespace {

// Texts of the test's own, short enough to read in an expectation.
detailprobe::ScopedTexts::List LegendTexts() {
    // The letters tell the expected legends apart: 110 is a price without direction, 111 a rise
    // and 112 a fall, while 1, 2 and 3 are the trend marks. 175 and 177 are comma lists read by
    // position, so their empty entries matter to the calendar tag test.
    return {{1, "+"},
            {2, "-"},
            {3, "="},
            {9, "%.2f"},
            {110, "[%.2f]"},
            {111, "U%.2f"},
            {112, "D%.2f"},
            {121, "%s|%s|%s|%s|%s"},
            {7001, "c1"},
            {7002, "c2"},
            {7003, "c3"},
            {7013, "bb"},
            {7016, "cc"},
            {7017, "fn"},
            {7030, "e23"},
            {7201, " (%s %d%s %.2f)"},
            {115, " {%s %s}"},
            {128, " (%s %s %s %s)"},
            {136, " C:%s %s"},
            {137, " N:%s %s"},
            {59, "Flow "},
            {122, "Vol %d"},
            {125, "MACD %s %s %s"},
            {126, "K %s D %s"},
            {50, "lots"},
            {51, " +%d"},
            {52, "buy "},
            {53, "sell "},
            {296, "Bias"},
            {297, "Ind"},
            {8187, "Share %.1f%%"},
            {8229, "no share"},
            {175, "Ex-rights,,Meeting,Call"},
            {177, "0,2,,5"}};
}

class ViewDetailUILegendsTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // Three bars filling the chart, each 200 pixels wide.
    void ThreeBars() {
        // The arguments are open, high, low and close, so the closes are 10, 11 and 11.
        page.bars_ = {Bar(10, 11, 9, 10), Bar(10, 12, 9, 11), Bar(11, 12, 10, 11)};
        page.bars_[0].shortDate = "05/01";
        page.bars_[1].shortDate = "05/02";
        page.bars_[2].shortDate = "05/05";
        // SetWindow takes the count and the width together. Each call changes one and hands back
        // the other, and the second call must come later because it reads the count of 3 just set.
        page.stack_.SetWindow(3, page.stack_.BarWidth());
        page.stack_.SetWindow(page.stack_.VisibleCount(), 200.0f);
        page.scroll.position = 0;
    }

    // Members are built in declaration order and destroyed in reverse, so the texts are in place
    // before the page is constructed and stay until it is gone. Keep them above the page.
    detailprobe::ScopedTexts texts{LegendTexts()};
    DetailProbe page;
};

// Each mark compares a figure with the same one on the previous bar: sma5 goes from 10 to 11 and
// gets "+", sma10 stays at 10 and gets "=". The four prices share one direction, so even the low
// of 9 is printed with the U text on a bar that rose from 10 to 11.
TEST_F(ViewDetailUILegendsTest, MainLegendListsTheCheckedOverlaysWithTrendMarks) {
    IndicatorBar previous = Bar(10, 11, 9, 10);
    previous.sma5 = 10.0f;
    previous.sma10 = 10.0f;
    previous.averageCost2 = 9.7f;
    previous.bollUpper1 = 12.0f;
    previous.bollLower1 = 8.0f;
    IndicatorBar bar = Bar(10, 12, 9, 11);
    bar.shortDate = "05/05";
    bar.sma5 = 11.0f;
    bar.sma10 = 10.0f;
    bar.sma20 = 0.0f;  // the window not yet filled: left out
    bar.averageCost2 = 9.5f;
    // Unlike the zero sma20, which drops out with its label, a zero here keeps its label and shows
    // a dash. The EMA item does the same, as neither bar is given a value for it.
    bar.averageCost3 = 0.0f;
    bar.bollUpper1 = 13.0f;
    bar.bollLower1 = 7.0f;
    page.Place(ViewDetailUI::kShortCheck, true);
    page.Place(ViewDetailUI::kLongCheck, false);
    page.Place(ViewDetailUI::kEmaCheck, true);
    page.Place(ViewDetailUI::kBoll1Check, true);
    page.Place(ViewDetailUI::kCreditCheck, true);
    page.Place(ViewDetailUI::kFinancingCheck, true);
    page.boxes[ViewDetailUI::kSarCheck].checked = true;  // checked but not placed for the period

    page.BuildLegends(&bar, &previous);
    EXPECT_EQ(page.Legend(0),
              "<b>05/05|U10.00|U12.00|U9.00|U11.00"
              " (c1 5+ 11.00) (c2 10= 10.00)"
              " {e23 23EMA - }"
              " (bb 13.00+ 10.00= 7.00-)"
              " C:cc 9.50- N:fn  - </b>");

    // The first bar of a series compares with nothing; an unchanged price uses the plain price text.
    bar.close = bar.open;
    // Without a previous bar the marks all become "=", even for sma5, which had "+" above. Items
    // without a figure keep their dash.
    page.BuildLegends(&bar, nullptr);
    EXPECT_EQ(page.Legend(0),
              "<b>05/05|[10.00]|[12.00]|[9.00]|[10.00]"
              " (c1 5= 11.00) (c2 10= 10.00)"
              " {e23 23EMA - }"
              " (bb 13.00= 10.00= 7.00=)"
              " C:cc 9.50= N:fn  - </b>");
}

TEST_F(ViewDetailUILegendsTest, SubChartAndNetFlowLegendsShowTheBarsFiguresOrNothingForAZero) {
    IndicatorBar previous = Bar(10, 11, 9, 10);
    previous.k9 = 50.0f;
    previous.d9 = 45.0f;
    previous.macd = 1.0f;
    previous.osc = 1.0f;
    // The setters capture nothing, so they convert to plain function pointers. The rows for type
    // 13 separate two kinds of missing figure: a count of 50 over a volume of 0 cannot be divided
    // and gives "- -", while a count of 0 over a volume of 200 gives text 8229.
    const struct {
        const char* name;
        int32_t subChart;
        void (*setUp)(IndicatorBar&);
        const char* text;
    } cases[] = {
        {"volume", 0, [](IndicatorBar& b) { b.volume = 1234; }, "Vol 1234"},
        {"KD", 1,
         [](IndicatorBar& b) {
             b.k9 = 60.0f;
             b.d9 = 40.0f;
         },
         "K 60.00+ D 40.00-"},
        {"MACD", 2,
         [](IndicatorBar& b) {
             // The first figure of the legend is the sum of the two: 1.0 + 0.5 = 1.50 against 1.0
             // + 1.0 = 2.00 before, hence "-". The macd itself is unchanged and gets "=", and osc
             // falls from 1.0 to 0.5.
             b.macd = 1.0f;
             b.osc = 0.5f;
         },
         "MACD 1.50- 1.00= 0.50-"},
        {"net buy", 5, [](IndicatorBar& b) { b.screenCount2 = 200; }, "buy 200 lots"},
        {"net sell with its extra figure", 7,
         [](IndicatorBar& b) {
             // The sign picks the buy or sell word and the number is printed without it, so -1500
             // reads "sell 1500".
             b.screenCount4 = -1500;
             b.screenCount5 = 9;
         },
         "sell 1500 lots +9"},
        {"zero, extra figure ignored", 7, [](IndicatorBar& b) { b.screenCount5 = 9; }, ""},
        {"ATR", 9, [](IndicatorBar& b) { b.atr14 = 1.234f; }, "ATR <font color=\"#e8f589\">1.23</font>"},
        {"bias", 10, [](IndicatorBar& b) { b.bias20 = -2.5f; }, "Bias <font color=\"#e8f589\">-2.50%</font>"},
        {"falling indicator", 12, [](IndicatorBar& b) { b.screenCount6 = -7; }, "Ind <font color=\"#31a931\">7</font>"},
        {"no indicator", 12, [](IndicatorBar&) {}, "Ind - -"},
        {"share", 13,
         [](IndicatorBar& b) {
             b.screenCount7 = 50;
             b.volume = 200;
         },
         "Share 25.0%"},
        {"share of a day without trades", 13, [](IndicatorBar& b) { b.screenCount7 = 50; }, "- -"},
        {"no figure", 13, [](IndicatorBar& b) { b.volume = 200; }, "no share"},
        {"nothing for type 11", 11, [](IndicatorBar& b) { b.volume = 200; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bar for each row keeps the figures set by one row out of the next.
        IndicatorBar bar = Bar(10, 11, 9, 10);
        c.setUp(bar);
        page.subChart_ = c.subChart;
        page.BuildLegends(&bar, &previous);
        // The std::string comes first because two character pointers cannot be added. An empty
        // text still leaves the bold tags.
        EXPECT_EQ(page.Legend(2), std::string("<b>") + c.text + "</b>");
    }

    IndicatorBar bar = Bar(10, 11, 9, 10);
    // The direction comes from the figure's own sign, so no previous bar is needed: -3.5 uses the
    // falling text and prints 3.50.
    bar.screenFigure2 = -3.5f;
    page.BuildLegends(&bar, nullptr);
    EXPECT_EQ(page.Legend(1), "<b>Flow D3.50");
}

TEST_F(ViewDetailUILegendsTest, LatestLegendsFollowTheNewestBarUnlessTheCrossHairIsOnAnOlderOne) {
    ThreeBars();
    page.ShowLatestLegends();
    EXPECT_NE(page.Legend(0).find("05/05|"), std::string::npos);

    // SetCursor takes the on flag and the slot together, so each of these calls changes one and
    // passes the other through.
    page.stack_.SetCursor(true, page.stack_.CursorSlot());
    page.stack_.SetCursor(page.stack_.CursorOn(), 1);
    page.bars_.back().shortDate = "05/06";  // a live quote changed the newest bar
    page.ShowLatestLegends();
    // The legend still reads 05/05, neither the 05/02 of the bar under the cross-hair nor the new
    // 05/06: with the cursor on an older bar the call leaves the text as it was.
    EXPECT_NE(page.Legend(0).find("05/05|"), std::string::npos);

    // The window starts at bar 0, so slot 2 is the newest bar and the legend follows it again.
    page.stack_.SetCursor(page.stack_.CursorOn(), 2);
    page.ShowLatestLegends();
    EXPECT_NE(page.Legend(0).find("05/06|"), std::string::npos);

    page.bars_.clear();
    page.ShowLatestLegends();  // no series: the legend stays
    EXPECT_NE(page.Legend(0).find("05/06|"), std::string::npos);
}

TEST_F(ViewDetailUILegendsTest, CrossHairTakesTheBarUnderThePointerAndTheOneRightOfAnEdge) {
    // In every row the bar is the first visible one plus the slot, for example 1 + -1 = 0. Slots
    // are 200 wide, so x 250 falls in slot 1 with its centre at 300. On the edge at 200 the slot
    // and bar are also 1, but the point is expected at 500, the centre of slot 2. Left of the
    // chart the point stays at 100, the centre of slot 0, even when the slot is -1.
    const struct {
        const char* name;
        int32_t first;   // first visible bar
        int32_t x;
        int32_t slot;    // cursorIndex
        int32_t bar;     // legendBar
        int32_t pointX;  // the centre of the slot tested
    } cases[] = {
        {"inside a slot", 0, 250, 1, 1, 300},
        {"on the edge between slots 0 and 1", 0, 200, 1, 1, 500},
        {"left of the first bar of the series", 0, -10, 0, 0, 100},
        {"left of the first visible bar", 1, -10, -1, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeBars();
        // With three bars visible, a fourth is needed for the window to start at bar 1, which is
        // why the scroll maximum is 4 - 3 = 1.
        page.bars_.push_back(Bar(11, 13, 11, 12));
        page.bars_.back().shortDate = "05/06";
        page.scroll.max = 1;
        page.scroll.position = c.first;
        page.priceTop_ = 14.0f;
        page.priceBottom_ = 8.0f;
        // Switched off for each row, so that finding it on afterwards proves that MoveCrossHair
        // did it.
        page.stack_.SetCursor(false, page.stack_.CursorSlot());
        page.cursorX_ = c.x;
        page.MoveCrossHair();
        EXPECT_TRUE(page.stack_.CursorOn());
        EXPECT_TRUE(page.stack_.Held());
        EXPECT_EQ(page.stack_.CursorSlot(), c.slot);
        EXPECT_EQ(page.legendBar_, c.bar);
        EXPECT_EQ(page.cursorPointX_, c.pointX);
        const IndicatorBar& bar = page.bars_[static_cast<size_t>(c.bar)];
        // The price range is 14 - 8 = 6, so on a chart 300 high a close of 11 lies at 300 * 3 / 6
        // = 150 and a close of 10 at 200.
        EXPECT_EQ(page.cursorPointY_,
                  static_cast<int32_t>(DetailProbe::kChartHeight * (14.0f - bar.close) / 6.0f));
        EXPECT_EQ(page.x.caption, bar.shortDate);
        EXPECT_EQ(page.y.caption, bar.close == 10.0f ? "10.00" : "11.00");
    }

    // The last row left the cursor on, so it is cleared first; an empty series must then not
    // switch it on.
    page.bars_.clear();
    page.stack_.SetCursor(false, page.stack_.CursorSlot());
    page.MoveCrossHair();
    EXPECT_FALSE(page.stack_.CursorOn());
}

TEST_F(ViewDetailUILegendsTest, PriceTipShowsTheLevelUnderThePointerAwayFromIt) {
    // One unit of price is 150 pixels. The tick of 10 counts hundredths, so a level is 0.10 * 150
    // = 15 pixels high and extends upwards from its price: 50.00 lies at y 150 and covers 135 to
    // 150.
    page.priceTop_ = 51.0f;
    page.priceBottom_ = 49.0f;
    // 300 pixels for 2.00: the 50.00 level spans y 135..150, the 49.50 level y 210..225.
    page.priceLevels_ = {PriceLevel{49.5f, 300, 10, false}, PriceLevel{50.0f, 700, 10, false}};
    // The tip's text replaces this format in the same place, so the second row can only pass if
    // the page has kept the format for itself.
    page.tip.source = {"%.2f @ %d%s"};  // one conversion more than the tip gives
    const struct {
        int32_t y;
        bool shown;
        int32_t hovered;  // index, -1 none
        const char* text;
        int32_t top;
    } cases[] = {
        {140, true, 1, "50.00 @ 700", 40 + 300 - 20},  // upper half: the tip goes to the bottom
        {220, true, 0, "49.50 @ 300", 40},
        {200, false, -1, nullptr, 0},
        {150, false, -1, nullptr, 0},  // exactly on the level's price: neither side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        page.HoverPriceLevel(c.y);
        EXPECT_EQ(page.tip.visible, c.shown);
        // An index of -1 matches no level, so the rows without a tip also require that the mark
        // left by an earlier row is cleared.
        for (size_t k = 0; k < page.priceLevels_.size(); ++k)
            EXPECT_EQ(page.priceLevels_[k].hovered, static_cast<int32_t>(k) == c.hovered);
        if (!c.shown)
            continue;
        ASSERT_EQ(page.tip.source.size(), 1u);
        EXPECT_EQ(page.tip.source[0], c.text);
        EXPECT_EQ(page.tip.top, c.top);
    }
}

TEST_F(ViewDetailUILegendsTest, CalendarTagsAreFoundByPositionAndSkippedWithoutAWholeEntry) {
    page.palette_.assign(4, ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
    // Name and button are paired by position in texts 175 and 177. Type 1 takes the empty name and
    // button 2, type 2 has the name Meeting but an empty number, and type 3 has Call with button
    // 5.
    const struct {
        int32_t type;
        bool found;
        const char* name;
        int32_t button;
    } cases[] = {
        {0, true, "Ex-rights", 0},
        {1, true, "", 2},  // an empty name keeps the later names in their places
        {2, false, "", 0},  // no button number
        {3, false, "", 0},  // button 5 is not one of the four
        {4, false, "", 0},  // no entry at all
        {-1, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Starting from a text that is not empty shows that the empty name of type 1 was really
        // written.
        std::string name = "unchanged";
        int32_t button = -1;
        EXPECT_EQ(page.FindCalendarTag(c.type, name, button), c.found);
        if (c.found) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(button, c.button);
        }
    }
    // Type 1 was found above with the same texts, so the missing colour alone must make it fail.
    page.palette_.resize(1);  // no colour for type 1
    std::string name;
    int32_t button = 0;
    EXPECT_FALSE(page.FindCalendarTag(1, name, button));
}

}  // namespace
