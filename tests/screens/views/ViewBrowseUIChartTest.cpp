// The tick browser's chart: the two price windows, the scale over the minutes, the close line with its area
// strip split at the reference, the read-out picked by the pointer, and the trade list.
#include "ViewBrowseUIFixture.h"

#include <array>
#include <cmath>

#include "controls/html/VCHTMLViewer.h"
#include "net/LumeriStock.h"

namespace browsetest {
namespace {

using BrowseChartTest = BrowseFixture;

// Fills just the five prices the windows depend on. The order is reference, limit up, limit down,
// high, low, all plain doubles, so the compiler does not notice swapped arguments.
StockInfo Quote(double reference, double up, double down, double high, double low) {
    StockInfo quote;
    quote.referencePrice = reference;
    quote.limitUpPrice = up;
    quote.limitDownPrice = down;
    quote.highPrice = high;
    quote.lowPrice = low;
    return quote;
}

TEST(BrowseRangesTest, TheLimitAndFittedWindowsFollowTheQuote) {
    struct Case {
        const char* name;
        StockInfo quote;
        // The reach is the highest and lowest price the chart has seen so far, with 0 for none. It
        // affects the limit window only for quotes without limits.
        double reachTop, reachBottom;
        double limitTop, limitBottom, fitTop, fitBottom;
    };
    // The fitted window is symmetric and follows the larger move: a high of 105 against a low of
    // 98 gives 106 and 94. The limit window without limits grows in steps of 10 %, so a reach of
    // 113 gives 120 and 80, and one down to 79, a 21 % move, gives 130 and 70.
    const Case cases[] = {
        {"ordinary limits; a 0.3 % move fits in ±1 %", Quote(100, 110, 90, 100.3, 99.8), 0, 0, 110, 90, 101, 99},
        {"a 12 % move is capped at ±10 %", Quote(100, 110, 90, 112, 95), 0, 0, 110, 90, 110, 90},
        {"no limits (9990 and more): ±10 %", Quote(100, 9999, 0, 105, 98), 104, 99, 110, 90, 106, 94},
        {"no limits, the day reaching 13 %: widened to the next 10 % step", Quote(100, 9999, 0, 113, 98), 113, 99,
         120, 80, 110, 90},
        {"no limits, a reach below 90 % widens too", Quote(100, 9990, 0, 101, 79), 101, 79, 130, 70, 110, 90},
        {"no reach seen yet widens nothing", Quote(100, 9999, 0, 0, 0), 0, 0, 110, 90, 101, 99},
        {"no reference: nothing is divided, both windows empty", Quote(0, 110, 90, 100, 90), 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BrowseRanges r = ViewBrowseUI::ComputeRanges(c.quote, c.reachTop, c.reachBottom);
        EXPECT_NEAR(r.limitTop, c.limitTop, 1e-3);
        EXPECT_NEAR(r.limitBottom, c.limitBottom, 1e-3);
        EXPECT_NEAR(r.fitTop, c.fitTop, 1e-3);
        EXPECT_NEAR(r.fitBottom, c.fitBottom, 1e-3);
    }
}

// Minutes at 09:00, 09:01, ... with these closes and volumes.
std::vector<BrowseTick> Minutes(const std::vector<float>& closes, int32_t volume = 5) {
    std::vector<BrowseTick> ticks;
    int32_t sum = 0;
    for (size_t i = 0; i < closes.size(); ++i) {
        BrowseTick tick;
        // Seconds count from 09:00, so the second minute has 60.
        tick.seconds = static_cast<int32_t>(i) * 60;
        tick.open = tick.high = tick.low = tick.close = closes[i];
        tick.high += 0.5f;
        tick.low -= 0.5f;
        tick.avgPrice = closes[i];
        tick.volume = volume;
        sum += volume;
        // The running total up to and including this minute. The live minute's volume is later
        // worked out against the last of these.
        tick.cumulativeVolume = sum;
        // A single digit is appended, so the text is a proper time for up to ten closes.
        tick.timeText = "09:0" + std::to_string(i);
        ticks.push_back(tick);
    }
    return ticks;
}

// The page fitted around a fixed window with these minutes.
void Prime(BrowseProbe* page, const std::vector<BrowseTick>& ticks, double top, double bottom, double reference) {
    page->ticks_ = ticks;
    page->liveTick_ = BrowseTick();
    // A negative time marks that there is no live minute, so only the given minutes count.
    page->liveTick_.seconds = -1;
    page->chartTop_ = top;
    page->chartBottom_ = bottom;
    page->chartReference_ = reference;
    // Must come last, because it works from the ticks, the window and the reference set above. It
    // may widen the window when a close lies outside it.
    page->ComputeChartScale();
}

TEST_F(BrowseChartTest, AFlatDayKeepsItsWindowIsDrawnWhiteAndLeavesTheAreaTransparent) {
    BrowseProbe* page = OpenPage("2330");
    Prime(page, Minutes({100, 100, 100}), 101, 99, 100);
    EXPECT_DOUBLE_EQ(page->chartTop_, 101);
    EXPECT_DOUBLE_EQ(page->chartBottom_, 99);
    // Eleven labels divide the window into ten steps, so label 5 is the middle one and shows the
    // reference.
    ASSERT_EQ(page->GetPriceLabels().size(), 11u);
    EXPECT_EQ(page->GetPriceLabels()[5].text, "100.0");
    EXPECT_EQ(page->volumeMax_, 10);
    const IntradayCloseLine line = page->BuildCloseLine(0, 0, 1620, 400);
    // Three minutes are joined by two segments, and each segment has its own two end vertices.
    ASSERT_EQ(line.segments.size(), 4u);
    for (const ChartColoredVertex& v : line.segments)
        EXPECT_EQ((std::array<int, 3>{v.r, v.g, v.b}), (std::array<int, 3>{255, 255, 255}));
    for (const ChartColoredVertex& v : line.area)
        EXPECT_EQ(v.a, 0);
    page->Close();
}

TEST_F(BrowseChartTest, WithoutAReferenceNothingIsDividedByZero) {
    BrowseProbe* page = OpenPage("2330");
    Prime(page, Minutes({0, 0}), 0, 0, 0);
    const IntradayCloseLine line = page->BuildCloseLine(0, 0, 1620, 400);
    EXPECT_FALSE(line.drawn);  // a close of 0 is never drawn
    // Top and bottom are equal, so the window has no height either, and the vertical position must
    // not be divided by it.
    Prime(page, Minutes({10, 10}), 10, 10, 0);
    const IntradayCloseLine flat = page->BuildCloseLine(0, 0, 1620, 400);
    for (const ChartColoredVertex& v : flat.area)
        EXPECT_EQ(v.a, 0);
    for (const ChartColoredVertex& v : flat.segments)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    page->ShowTickDetails();  // the read-out's rate has no reference to divide by
    page->Close();
}

TEST_F(BrowseChartTest, AMinuteCrossingTheReferenceSplitsTheLineAtTheCrossing) {
    BrowseProbe* page = OpenPage("2330");
    // 102 then 98 about a reference of 100 in a 104-96 window on a 400 px panel: y 100 then 300, middle 200.
    Prime(page, Minutes({102, 98}), 104, 96, 100);
    // At a width of 16200 one pixel is one second, which puts the two minutes at x 0.5 and 60.5.
    const IntradayCloseLine line = page->BuildCloseLine(0, 0, 16200, 400);
    // One pair of minutes would need two vertices. The crossing cuts it into two segments, so
    // there are four, and vertices 1 and 2 are the cut seen from each side in its own colour.
    ASSERT_EQ(line.segments.size(), 4u);
    const ChartColoredVertex& crossingEnd = line.segments[1];
    const ChartColoredVertex& crossingStart = line.segments[2];
    EXPECT_FLOAT_EQ(crossingEnd.y, 200.0f);
    EXPECT_FLOAT_EQ(crossingEnd.x, 30.5f);  // halfway between x 0.5 and 60.5
    EXPECT_EQ(crossingEnd.r, 225);          // red above
    EXPECT_EQ(crossingStart.g, 169);        // green below
    // The strip switches colour at the crossing through two transparent vertices on the middle line.
    ASSERT_EQ(line.area.size(), 6u);
    EXPECT_EQ(line.area[2].a, 0);
    EXPECT_FLOAT_EQ(line.area[2].y, 200.0f);
    EXPECT_EQ(line.area[2].r, 225);
    EXPECT_EQ(line.area[3].g, 169);
    // A point's alpha grows with its distance from the middle line: 100 px of a 200 px span.
    EXPECT_EQ(line.area[0].a, 63);
    page->Close();
}

TEST_F(BrowseChartTest, TheExtremesAreTheFirstHighestAndLowestCloseAndTheLiveMinuteCountsPastTheLast) {
    BrowseProbe* page = OpenPage("2330");
    Prime(page, Minutes({101, 103, 103, 97, 97}), 104, 96, 100);
    // 103 stands at 1 and 2, and 97 at 3 and 4. The earlier one wins, so an equal close later in
    // the day does not move the mark.
    EXPECT_EQ(page->highIndex_, 1);
    EXPECT_EQ(page->lowIndex_, 3);
    // The live minute starts as a copy of the last one and then gets its own time and close, 300 s
    // being the minute after 240 s.
    page->liveTick_ = page->ticks_.back();
    page->liveTick_.seconds = 300;
    page->liveTick_.close = 95;
    page->ComputeChartScale();
    EXPECT_EQ(page->lowIndex_, 5);  // the live minute, apart from the complete ones
    // The close of 95 lies under the old bottom of 96, so the scale has to open downwards to keep
    // the line inside the panel.
    EXPECT_LT(page->chartBottom_, 96.0);
    page->Close();
}

TEST_F(BrowseChartTest, ThePointerPicksTheMinuteUnderItAndClampsAtBothEnds) {
    BrowseProbe* page = OpenPage("2330");
    // Taken from the loaded layout, so the pointer positions below follow the panel if its width
    // changes.
    const int32_t w = kit::Find(page, "RealTimePanel")->width;
    Prime(page, Minutes({100, 101, 102}), 104, 96, 100);
    // Minutes sit at (seconds + 0.5) x w / 16200: 60 s is w / 270 wide.
    const float step = static_cast<float>(w) / 270.0f;
    struct Case {
        const char* name;
        int32_t x;
        int32_t expected;
    };
    const Case cases[] = {
        {"left of the first minute", 0, 0},
        {"on the second", static_cast<int32_t>(step) + 1, 1},
        {"right of the last", w - 1, 2},
    };
    page->crosshairOn_ = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No pick can give -5, so a pick that did nothing would not pass with the result of the
        // case before.
        page->selectedTick_ = -5;
        page->pointerPos_ = {c.x, 10};
        page->PickTickAtPointer();
        EXPECT_EQ(page->selectedTick_, c.expected);
    }
    page->Close();
}

TEST_F(BrowseChartTest, TheReadOutShowsTheMinutesCloseChangeAverageAndVolume) {
    BrowseProbe* page = OpenPage("2330");
    page->quote_.referencePrice = 100;
    Prime(page, Minutes({102}, 7), 104, 96, 100);
    page->crosshairOn_ = false;
    page->SelectLastTick();
    auto* description = kit::Find<VCHTMLViewer>(page, "Description");
    // The viewer keeps its source as separate lines. Joining them lets the search match text
    // wherever the lines are broken.
    std::string html;
    for (const std::string& line : description->source)
        html += line;
    // 102 against the reference of 100 is +2.00, and 2 / 100 gives the +2.00%.
    EXPECT_NE(html.find("102.00 +2.00(+2.00%)"), std::string::npos) << html;
    EXPECT_NE(html.find(">7</font>"), std::string::npos) << html;
    page->Close();
}

TEST_F(BrowseChartTest, AQuoteAfterTheLastMinuteStartsTheLiveMinute) {
    BrowseProbe* page = OpenPage("2330");
    page->quote_.referencePrice = 100;
    page->quote_.limitUpPrice = 110;
    page->quote_.limitDownPrice = 90;
    page->quote_.lastPrice = 101.5;
    page->quote_.totalVolume = 25;
    page->ticks_ = Minutes({100, 101});  // 09:00 and 09:01, 10 lots so far
    struct Case {
        const char* name;
        const char* matchTime;
        int32_t liveSeconds;
    };
    // All cases run on the same page, so the second also shows that the live minute formed by the
    // first is taken back. 09:02:30 is 150 s and is cut down to the minute at 120 s; 09:01:00 is
    // the last complete minute itself, not past it.
    const Case cases[] = {
        {"a trade at 09:02:30 forms the 09:02 minute", "2026/11/30 09:02:30", 120},
        {"a trade at exactly 09:01:00 forms nothing new", "2026/11/30 09:01:00", -1},
        {"an unreadable time forms nothing", "later", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->quote_.matchTime = c.matchTime;
        page->UpdateQuoteAndLiveTick();
        EXPECT_EQ(page->GetLiveTick().seconds, c.liveSeconds);
        if (c.liveSeconds >= 0) {
            // The quote's total of 25 less the 10 lots of the two complete minutes.
            EXPECT_EQ(page->GetLiveTick().volume, 15);
            EXPECT_FLOAT_EQ(page->GetLiveTick().close, 101.5f);
            EXPECT_EQ(page->GetLiveTick().timeText, "09:02");
        }
    }
    page->Close();
}

TEST_F(BrowseChartTest, TheTradeListShowsTheNewestFirstAndATradeAtLimitUpOnARedBox) {
    BrowseProbe* page = OpenPage("2330");
    page->quote_.referencePrice = 100;
    page->quote_.limitUpPrice = 110;
    page->quote_.limitDownPrice = 90;
    // The rows go into the registry's record for this number, from which the page fills its list.
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2330");
    // Added oldest first, the reverse of the order the list must show. The last row has a text too
    // short to hold a time of day.
    for (const auto& [time, price] : {std::pair{"2026/11/30 09:30:00", 101.0}, {"2026/11/30 10:00:00", 110.0},
                                      {"short", 105.0}}) {
        MatchRow row;
        row.timeText = time;
        row.price = price;
        row.bidPrice = price - 0.5;
        row.askPrice = price;
        row.volume = 3;
        record->rows.push_back(row);
    }
    page->quote_.matchTime = "2026/11/30 10:00:00";
    page->UpdateQuoteAndLiveTick();  // asks for the list's refill
    page->Update(0.016f);
    auto* list = kit::Find<VCListBox>(page, "DetailListBox");
    // Two rows of six cells each. Items 0 to 5 are the newest trade and the older one starts at
    // item 6; item 3 is the price cell of the newest, marked because 110 equals the limit up.
    ASSERT_EQ(list->items.size(), 12u);  // the row without its time of day is left out
    EXPECT_EQ(list->items[0], "10:00:00");
    EXPECT_EQ(list->items[3], "1r110.0");
    EXPECT_EQ(list->items[6], "09:30:00");
    page->Close();
}

}  // namespace
}  // namespace browsetest
