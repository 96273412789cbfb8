// The futures chart tile: the quote stage before the bar stage, x from 08:45 to 13:45, hour labels only on
// whole hours, short rows skipped, the whole-percent range and a day whose high equals its low.
#include "screens/views/ChartTileFixture.h"

#include "controls/VCPanel.h"

namespace {

using charttile::ChartTileFixture;

class ViewTxfChartUITest : public ChartTileFixture {
protected:
    // The futures quote: price, the day's contracts, reference (third number), day high and low.
    static void SetQuote(double price, double reference, double high, double low) {
        // A new object on each call, so no field of an earlier quote carries over into the next
        // step.
        charttile::g_quote = MakeRef<SubscribedFuture>();
        // std::to_string writes six decimals, so 20100 is stored as "20100.000000"; the third
        // field, 5432, is the contract count looked for in the name line.
        charttile::g_quote->match = std::to_string(price) + ",1,5432,0,20261130101000,0,0";
        charttile::g_quote->bullBearRefPx = "0,0," + std::to_string(reference);
        charttile::g_quote->dayHighLow = std::to_string(high) + "," + std::to_string(low);
    }
    static void SetBars(const std::vector<std::tuple<const char*, const char*, double>>& rows) {
        charttile::g_bars = MakeRef<SubscribedFuture>();
        for (const auto& [date, hhmm, close] : rows) {
            // Only date, time and close are filled in; the rows are stored as given, short ones
            // included, so that skipping them is left to the tile.
            FutureKBar& bar = charttile::g_bars->kbars.emplace_back();
            bar.date = date;
            bar.hhmm = hhmm;
            bar.close = close;
        }
    }
};

TEST_F(ViewTxfChartUITest, BarsWaitForTheQuotesReferenceThenSpanTheDaySession) {
    SetQuote(20100, 0, 20100, 20100);
    SetBars({{"20261130", "0845", 20000}, {"20261130", "0900", 20010}, {"20261130", "0930", 20020},
             {"2026113", "1000", 1}, {"20261130", "10", 1}, {"20261130", "1345", 20030}, {"20261130", "1500", 20040}});
    ViewTxfChartUI* tile = Make<ViewTxfChartUI>(3007);
    EXPECT_EQ(tile->GetQuoteSymbol(), "/topic/futures.TXF");
    EXPECT_EQ(tile->GetBarSymbol(), "/topic/futures.main");
    tile->Update(0.0f);
    // With a reference, two updates are enough to reach the bar subscription, so the empty id
    // below is due to the zero reference and not to too few frames.
    tile->Update(0.0f);
    EXPECT_TRUE(tile->GetBarSubscriptionId().empty());  // reference 0: no bars yet
    EXPECT_TRUE(tile->GetSeries().empty());
    SetQuote(20100, 20000, 20150, 19980);
    bool handled = false;
    tile->OnMessage(Message(36, tile->GetSubscriptionId()), &handled);
    tile->Update(0.0f);
    EXPECT_EQ(tile->GetBarSubscriptionId(), "sub-main");
    const std::vector<IndicatorBar>& series = tile->GetSeries();
    // Seven rows go in; the seven-character date and the two-character time drop out, leaving
    // 0845, 0900, 0930, 1345 and 1500.
    ASSERT_EQ(series.size(), 5u);  // the two rows shorter than their cuts are skipped
    EXPECT_EQ(series[0].seconds, 0);
    EXPECT_EQ(series[0].shortDate, "");
    EXPECT_EQ(series[1].shortDate, "09");
    EXPECT_EQ(series[2].shortDate, "");
    // 08:45 to 13:45 is five hours, 5 * 3600 = 18000 seconds; 15:00 comes to 22500.
    EXPECT_EQ(series[3].seconds, 18000);
    EXPECT_GT(series[4].seconds, 18000);  // the night session lies right of the panel
    // The 13:45 bar lies on the right edge of the panel.
    const VCPanel* chart = tile->GetChartPanel();
    const IntradayCloseLine g = ViewChartUI::BuildGeometry(series, tile->GetMaxValue(), tile->GetMinValue(),
                                                           20000.0f, 0.0f, 0.0f, static_cast<float>(chart->width),
                                                           100.0f, 18000.0f);
    ASSERT_GE(g.area.size(), 8u);
    EXPECT_NEAR(g.area[0].x, 0.0f, 0.1f);
    // Each bar takes two points of the area, so index 6 belongs to the fourth bar, 13:45.
    EXPECT_NEAR(g.area[6].x, static_cast<float>(chart->width), 0.1f);
}

TEST_F(ViewTxfChartUITest, TheRangeFollowsTheDayAndADayWithoutRangeKeepsTheLast) {
    ViewTxfChartUI* tile = Make<ViewTxfChartUI>(3007);
    struct Step {
        const char* name;
        double high, low;
        float max, min;
    };
    // The steps share one tile and their order matters: the third expects the range left by the
    // second. With reference 20000, a high of 20480 is 2.4 % up, which rounds up to 3 %, or 600
    // points either way. In the last step both moves are 50, and the day's own high and low become
    // the range.
    const Step steps[] = {
        {"high equals low before any range: 1 %", 20000, 20000, 20200, 19800},
        {"2.4 % up: 3 %", 20480, 19990, 20600, 19400},
        {"high equals low again: the last range stays", 20100, 20100, 20600, 19400},
        {"equal moves keep the day", 20050, 19950, 20050, 19950},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        SetQuote(s.high, 20000, s.high, s.low);
        tile->UpdateQuote();
        EXPECT_NEAR(tile->GetMaxValue(), s.max, 1e-2);
        EXPECT_NEAR(tile->GetMinValue(), s.min, 1e-2);
    }
}

TEST_F(ViewTxfChartUITest, AtEightFortyFourTheChangeIsZeroAndFromEightFortyFiveItShows) {
    struct Case {
        int minute;
        const char* colour;
    };
    for (const Case& c : {Case{44, "#ffffff"}, Case{45, "#e13b3b"}}) {
        SCOPED_TRACE(c.minute);
        // The clock is set before the tile is made and updated; the quote is 100 above its
        // reference in both cases, so only the minute can change the colour.
        charttile::g_now = charttile::MarketTime(8, c.minute);
        SetQuote(20100, 20000, 20100, 19990);
        ViewTxfChartUI* tile = Make<ViewTxfChartUI>(3007);
        tile->Update(0.0f);
        const std::string line = tile->NameLine();
        EXPECT_NE(line.find(c.colour), std::string::npos) << line;
        std::string contracts, name;
        GetText(contracts, 16, 5432);
        GetText(name, 3007);
        EXPECT_NE(line.find(contracts), std::string::npos) << line;
        EXPECT_NE(line.find(name), std::string::npos) << line;  // the futures name is shown whole
        EXPECT_NE(line.find(">20100<"), std::string::npos) << line;  // in whole points, as the future trades
    }
}

TEST_F(ViewTxfChartUITest, AFuturesFeedErrorDropsBothStagesAndAnIndexErrorOnlyTheQuote) {
    SetQuote(20100, 20000, 20150, 19980);
    SetBars({{"20261130", "0900", 20010}});
    ViewTxfChartUI* tile = Make<ViewTxfChartUI>(3007);
    tile->Update(0.0f);
    tile->Update(0.0f);
    // Stops here if the bars were never subscribed, since the final check for an empty bar id
    // would then prove nothing.
    ASSERT_FALSE(tile->GetBarSubscriptionId().empty());
    bool handled = false;
    tile->OnMessage(Message(60, ""), &handled);
    EXPECT_TRUE(tile->GetSubscriptionId().empty());
    EXPECT_FALSE(tile->GetBarSubscriptionId().empty());
    // Without this update the quote id would still be empty from message 60, and the check after
    // message 39 would pass whatever that message did.
    tile->Update(0.0f);
    tile->OnMessage(Message(39, ""), &handled);
    EXPECT_TRUE(tile->GetSubscriptionId().empty());
    EXPECT_TRUE(tile->GetBarSubscriptionId().empty());
}

}  // namespace
