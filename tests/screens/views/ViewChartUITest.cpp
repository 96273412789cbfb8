// The stock chart tile and the painter every small chart shares: the line split where it crosses the
// reference, the fill fading to it, nothing but the grid for an unusable range, the whole-percent rounding,
// the name line's format check, the stock's minute series and its kept minute bars.
#include "screens/views/ChartTileFixture.h"

#include <cmath>
#include <cstdio>
#include <tuple>

#include "controls/VCPanel.h"

namespace {

using charttile::ChartTileFixture;

IndicatorBar BarAt(int32_t seconds, float close) {
    IndicatorBar bar;
    bar.seconds = seconds;
    bar.close = close;
    return bar;
}

// A panel of 100 x 100 at (10, 20), a range 90 to 110 about 100, over the 09:00 to 13:30 session.
IntradayCloseLine Geometry(const std::vector<IndicatorBar>& series, float max = 110.0f, float min = 90.0f,
                           float reference = 100.0f) {
    return ViewChartUI::BuildGeometry(series, max, min, reference, 10.0f, 20.0f, 100.0f, 100.0f, 16200.0f);
}

bool IsRed(const ChartColoredVertex& v) {
    return v.r == 225 && v.g == 59 && v.b == 59;
}
bool IsGreen(const ChartColoredVertex& v) {
    return v.r == 49 && v.g == 169 && v.b == 49;
}
bool IsWhite(const ChartColoredVertex& v) {
    return v.r == 255 && v.g == 255 && v.b == 255;
}

TEST(ChartGeometry, ALineCrossingTheReferenceIsSplitThereRedAboveGreenBelow) {
    // 105 lies 25 px above the middle, 95 25 px below: the crossing is half way between the two points.
    const IntradayCloseLine g = Geometry({BarAt(0, 105.0f), BarAt(16200, 95.0f)});
    ASSERT_EQ(g.segments.size(), 4u);  // two segments, a pair of vertices each
    const ChartColoredVertex& upStart = g.segments[0];
    const ChartColoredVertex& upEnd = g.segments[1];
    const ChartColoredVertex& downStart = g.segments[2];
    const ChartColoredVertex& downEnd = g.segments[3];
    EXPECT_TRUE(IsRed(upStart) && IsRed(upEnd));
    EXPECT_TRUE(IsGreen(downStart) && IsGreen(downEnd));
    EXPECT_FLOAT_EQ(upStart.y, 20.0f + 25.0f);
    EXPECT_FLOAT_EQ(upEnd.y, 20.0f + 50.0f);
    EXPECT_FLOAT_EQ(downStart.x, upEnd.x);
    EXPECT_NEAR(upEnd.x, 10.0f + (0.5f + 16200.5f) / 16200.0f * 100.0f / 2.0f, 1e-3);
    EXPECT_FLOAT_EQ(downEnd.y, 20.0f + 75.0f);
    // Fill: the first point's pair, the two crossing vertices (red then green, both clear), the last pair.
    ASSERT_EQ(g.area.size(), 6u);
    EXPECT_EQ(g.area[0].r, 225);
    EXPECT_EQ(g.area[0].a, 63);  // 25 px of the 50 above the middle: 127 / 2
    EXPECT_EQ(g.area[1].a, 0);
    EXPECT_FLOAT_EQ(g.area[2].x, upEnd.x);
    EXPECT_EQ(g.area[2].r, 225);
    EXPECT_EQ(g.area[3].r, 49);
    EXPECT_EQ(g.area[2].a + g.area[3].a, 0);
    EXPECT_EQ(g.area[4].g, 169);
}

TEST(ChartGeometry, ACloseOnTheReferenceTakesTheSideThePreviousPointLiesOn) {
    struct Case {
        const char* name;
        float from;
        bool (*colour)(const ChartColoredVertex&);
    };
    const Case cases[] = {{"from above", 104.0f, IsRed}, {"from below", 96.0f, IsGreen}, {"along it", 100.0f, IsWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IntradayCloseLine g = Geometry({BarAt(60, c.from), BarAt(120, 100.0f)});
        ASSERT_EQ(g.segments.size(), 2u);
        EXPECT_TRUE(c.colour(g.segments[0]));
        EXPECT_TRUE(c.colour(g.segments[1]));
    }
}

TEST(ChartGeometry, TheSidesFollowTheCloseAgainstTheReferenceNotTheMiddle) {
    // Every close 101 about a reference of 100: the range is 1 % either side of 101, so the line lies on the
    // middle, yet it is red and its shading red (and clear, as it lies on the middle).
    const IntradayCloseLine g = Geometry({BarAt(60, 101.0f), BarAt(120, 101.0f)}, 101.0f * 1.01f, 101.0f * 0.99f);
    ASSERT_EQ(g.segments.size(), 2u);
    EXPECT_TRUE(IsRed(g.segments[0]));
    ASSERT_EQ(g.area.size(), 4u);
    EXPECT_TRUE(IsRed(g.area[0]));
    EXPECT_EQ(g.area[0].a, 0);
}

TEST(ChartGeometry, AnUnusableRangeOrReferenceLeavesTheGridAlone) {
    const std::vector<IndicatorBar> series = {BarAt(0, 101.0f), BarAt(60, 102.0f)};
    struct Case {
        const char* name;
        float max, min, reference;
    };
    const Case cases[] = {
        {"unset after the reset", ViewChartUI::kUnsetMax, ViewChartUI::kUnsetMin, 100.0f},
        {"empty", 100.0f, 100.0f, 100.0f},
        {"no previous close", 110.0f, 90.0f, 0.0f},
        {"not finite", std::nanf(""), 90.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IntradayCloseLine g = Geometry(series, c.max, c.min, c.reference);
        EXPECT_TRUE(g.segments.empty());
        EXPECT_TRUE(g.area.empty());
    }
}

TEST(ChartRange, DeviationsRoundUpToTheNextWholePercentOfTheReference) {
    struct Case {
        const char* name;
        double deviation, reference;
        float half;
    };
    const Case cases[] = {
        {"1.37 %", 137.0, 10000.0, 200.0f},
        {"1.3 %", 130.0, 10000.0, 200.0f},
        {"1.5 %", 150.0, 10000.0, 200.0f},
        {"0.4 %", 40.0, 10000.0, 100.0f},
        {"2.4 %", 480.0, 20000.0, 600.0f},
        {"no reference", 40.0, 0.0, 0.0f},
        {"not finite", std::nan(""), 100.0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ViewChartUI::WholePercentHalfRange(c.deviation, c.reference), c.half, 1e-3);
    }
}

TEST(ChartNameLine, OnlyAFormatOfOneNumberThenFiveTextsIsTakenFromTheLayout) {
    struct Case {
        const char* format;
        bool usable;
    };
    const Case cases[] = {
        {"<font size=\"%dpt\">%s <font color=\"%s\">%s</font><font color=\"%s\">%s</font>", true},
        {"%d %s %s %s %s %s 100%%", true},
        {"%s %d %s %s %s %s", false},
        {"%d %s %s %s %s", false},
        {"%d %s %s %s %s %s %s", false},
        {"%d %s %s %s %s %n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewChartUI::IsNameFormat(c.format), c.usable) << c.format;
}

TEST(ChartNameLine, FontsScaleByTheCellOverTheDesignWidthInFloat) {
    EXPECT_FLOAT_EQ(ViewChartUI::FontScale(512, 1024, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(ViewChartUI::FontScale(400, 1024, 0.5f), 400.0f / 1024.0f / 0.5f);
    EXPECT_FLOAT_EQ(ViewChartUI::FontScale(400, 0, 1.0f), 1.0f);  // no hint: scale 1
}

// ---------------------------------------------------------------------------------------------------------
// The stock tile

class ViewChartUITest : public ChartTileFixture {
protected:
    // The stock's live record with a match and minute bars of the given (date, hhmm, close) rows.
    void StoreBars(const std::vector<std::tuple<const char*, const char*, float>>& rows) {
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(item.stockNo);
        record->match = "101,1,1,100,20261130100000,101,101";
        std::string text = "{\"kbars\":[";
        for (size_t i = 0; i < rows.size(); ++i) {
            char row[200];
            std::snprintf(row, sizeof row,
                          "%s{\"date\":\"%s\",\"hhmm\":\"%s\",\"open\":\"%g\",\"high\":\"%g\",\"low\":\"%g\","
                          "\"close\":\"%g\",\"volume\":\"7\"}",
                          i ? "," : "", std::get<0>(rows[i]), std::get<1>(rows[i]), std::get<2>(rows[i]),
                          std::get<2>(rows[i]), std::get<2>(rows[i]), std::get<2>(rows[i]));
            text += row;
        }
        record->mkText = text + "]}";
    }
};

TEST_F(ViewChartUITest, MinuteBarsBecomeSecondsFromNineWithHourLabelsAndARangeAboutTheReference) {
    StoreBars({{"20261130", "0901", 101.0f}, {"20261130", "0959", 102.0f}, {"20261130", "1000", 99.5f},
               {"20261127", "1000", 98.0f}, {"20261130", "1331", 101.0f}});
    ViewChartUI* tile = Make<ViewChartUI>();
    tile->Update(0.0f);
    const std::vector<IndicatorBar>& series = tile->GetSeries();
    ASSERT_EQ(series.size(), 5u);
    EXPECT_EQ(series[0].seconds, 60);
    EXPECT_EQ(series[0].axisLabel, "11/30");  // the 09 hour's label is the date
    EXPECT_EQ(series[1].axisLabel, "");
    EXPECT_EQ(series[2].seconds, 3600);
    EXPECT_EQ(series[2].axisLabel, "10");
    EXPECT_EQ(series[2].date, "202611301000");
    EXPECT_EQ(series[2].pickDate, "2026/11/30 10:00");
    EXPECT_EQ(series[2].volume, 7);
    EXPECT_LT(series[3].seconds, 0);       // another day's bar lies left of the panel
    EXPECT_GT(series[4].seconds, 16200);   // after the close it lies right of it
    // Highest 102 (+2), lowest 98 (-2): symmetric about 100 either way.
    EXPECT_FLOAT_EQ(tile->GetMaxValue(), 102.0f);
    EXPECT_FLOAT_EQ(tile->GetMinValue(), 98.0f);
    EXPECT_TRUE(tile->IsSeriesReady());
}

TEST_F(ViewChartUITest, AStockThatOnlyRoseStillHasItsReferenceInTheMiddleAndAFlatOneWidens) {
    struct Case {
        const char* name;
        float a, b;
        float max, min;
    };
    const Case cases[] = {{"only rose", 101.0f, 103.0f, 103.0f, 97.0f}, {"flat", 100.0f, 100.0f, 101.0f, 99.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumeriStockRegistry::Instance().Clear();
        StoreBars({{"20261130", "0901", c.a}, {"20261130", "0902", c.b}});
        ViewChartUI* tile = Make<ViewChartUI>();
        tile->Update(0.0f);
        EXPECT_NEAR(tile->GetMaxValue(), c.max, 1e-4);
        EXPECT_NEAR(tile->GetMinValue(), c.min, 1e-4);
    }
}

TEST_F(ViewChartUITest, BeforeTheOpenOnATradingDayYesterdaysLineStays) {
    StoreBars({{"20261127", "1000", 101.0f}});
    ViewChartUI* tile = Make<ViewChartUI>();
    tile->Update(0.0f);
    ASSERT_EQ(tile->GetSeries().size(), 1u);
    StoreBars({{"20261130", "0901", 105.0f}, {"20261130", "0902", 106.0f}});
    charttile::g_now = charttile::MarketTime(8, 40);
    bool handled = false;
    tile->OnMessage(Message(LumeriStockRegistry::kMsgMk, "sub-2330"), &handled);
    tile->Update(0.0f);
    EXPECT_EQ(tile->GetSeries().size(), 1u);
    charttile::g_now = charttile::MarketTime(9, 3);
    handled = false;
    tile->OnMessage(Message(LumeriStockRegistry::kMsgMk, "sub-2330"), &handled);
    EXPECT_TRUE(handled);
    tile->Update(0.0f);
    EXPECT_EQ(tile->GetSeries().size(), 2u);
}

TEST_F(ViewChartUITest, ATileWhoseFeedIsStillConnectingTriesEveryFrameAndPollsNothing) {
    center.dataToken = "token";
    charttile::g_subscribeWorks = false;
    ViewChartUI* tile = Make<ViewChartUI>();
    for (int frame = 0; frame < 3; ++frame)
        Frame(tile, 1.0f);
    EXPECT_EQ(charttile::g_subscribes, 3);
    EXPECT_EQ(connection.Count("api/stock/mk/2330"), 0);
    charttile::g_subscribeWorks = true;
    Frame(tile, 1.0f);  // subscribed: the kept minute bars, long due, are asked at once
    EXPECT_EQ(tile->GetSubscriptionId(), "sub-2330");
    EXPECT_EQ(connection.Count("api/stock/mk/2330"), 1);
    // A feed error or the daily reset forget the subscription; the next frame makes it again.
    for (int32_t id : {43, 346}) {
        bool handled = false;
        tile->OnMessage(Message(id, ""), &handled);
        EXPECT_TRUE(tile->GetSubscriptionId().empty()) << id;
        tile->Update(0.0f);
        EXPECT_EQ(tile->GetSubscriptionId(), "sub-2330") << id;
    }
}

// The minute bars are asked soon after the tile shows, then 15 s after each reply: before the series stands at
// any hour, once it stands only in the trading hours of a trading day (13:31 included). A hidden tile asks
// nothing.
TEST_F(ViewChartUITest, TheMinuteBarsAreAskedAgainWhileTheSeriesIsMissingOrTheMarketIsOpen) {
    struct Case {
        const char* name;
        bool tradingDay;
        int hour, minute;
        bool seriesStands;
        bool hidden;
        int asks;  // over 40 s, each request answered at once
    };
    const Case cases[] = {
        {"open, series stands", true, 10, 0, true, false, 3},
        {"13:31, series stands", true, 13, 31, true, false, 3},
        {"after the close, series stands", true, 14, 0, true, false, 0},
        {"holiday, series stands", false, 10, 0, true, false, 0},
        {"after the close, no series yet", true, 14, 0, false, false, 3},
        {"open but hidden", true, 10, 0, false, true, 0},
    };
    center.dataToken = "token";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumeriStockRegistry::Instance().Clear();
        connection.Clear();
        center.isTradingDay = c.tradingDay;
        charttile::g_now = charttile::MarketTime(c.hour, c.minute);
        if (c.seriesStands)
            StoreBars({{"20261130", "0901", 101.0f}});
        ViewChartUI* tile = Make<ViewChartUI>();
        tile->Update(0.0f);  // builds what the registry holds, and subscribes
        if (c.hidden)
            tile->SetVisible(false);
        int answered = 0;
        for (int frame = 0; frame < 400; ++frame) {
            Frame(tile, 0.1f);
            while (answered < connection.Count("api/stock/mk/2330")) {
                ++answered;
                ASSERT_TRUE(connection.Answer("api/stock/mk/2330", GameCenter::kMsgMinuteKLine, 0));
            }
        }
        EXPECT_EQ(connection.Count("api/stock/mk/2330"), c.asks);
        tile->Close();
        manager->Update(0.0f);
    }
}

// The same request answered for another screen does not end the tile's wait; a failure is asked again after
// 5 s; a closed tile keeps no set.
TEST_F(ViewChartUITest, OnlyTheTilesOwnReplyEndsItsWaitAndAFailureIsAskedAgain) {
    center.dataToken = "token";
    ViewChartUI* tile = Make<ViewChartUI>();
    Frame(tile, 0.2f);
    ASSERT_EQ(connection.Count("api/stock/mk/2330"), 1);
    const KeepId bars = tile->GetMinuteBarsSet();
    RefPtr<HTTPRequest> other = GameCenter::NewRequest("https://127.0.0.1/api/stock/mk/2330",
                                                       HTTPRequest::kMethodGet, "OtherScreen");
    GameCenter::PostReply(other.Get(), GameCenter::kMsgMinuteKLine, 0);
    EXPECT_TRUE(center.Keeper().AwaitsReply(bars));
    ASSERT_TRUE(connection.Answer("api/stock/mk/2330", GameCenter::kMsgMinuteKLine, 9038));
    EXPECT_FALSE(center.Keeper().AwaitsReply(bars));
    Frame(tile, 4.9f);
    EXPECT_EQ(connection.Count("api/stock/mk/2330"), 1);
    Frame(tile, 0.2f);
    EXPECT_EQ(connection.Count("api/stock/mk/2330"), 2);
    tile->Close();
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

TEST_F(ViewChartUITest, TheNameLineLinksTheStockAndIsColouredByItsChange) {
    item.changeRate = -1.5f;
    item.priceText = "98.50";
    item.changeText = "-1.50";
    item.volumeText = " 1,234";
    ViewChartUI* tile = Make<ViewChartUI>();
    tile->UpdateNameText();
    const std::string line = tile->NameLine();
    EXPECT_NE(line.find("<a href=\"1=2330\">TSMC</a>"), std::string::npos) << line;
    EXPECT_NE(line.find("#31a931"), std::string::npos) << line;
    EXPECT_NE(line.find("98.50"), std::string::npos) << line;
    EXPECT_NE(line.find(" 1,234</b>"), std::string::npos) << line;
    EXPECT_EQ(line.find("%"), std::string::npos) << line;
}

TEST_F(ViewChartUITest, TheChartFillsTheCellLeavingRoomForTheHourLabels) {
    // Cells of a 1600-pixel window's grid: the tile is laid out for its cell, whatever the window's size.
    const std::pair<int32_t, int32_t> cells[] = {{512, 300}, {394, 183}, {260, 150}};
    for (const auto& [cellWidth, cellHeight] : cells) {
        SCOPED_TRACE(std::to_string(cellWidth) + "x" + std::to_string(cellHeight));
        ViewChartUI* tile = Make<ViewChartUI>(0, cellWidth, cellHeight);
        const VCPanel* chart = tile->GetChartPanel();
        const VisualComponent* bg = kit::Find(tile, "BgPanel");
        const VisualComponent* label = kit::Find(tile, "DateLabel");
        const VisualComponent* name = kit::Find(tile, "NameViewer");
        int32_t width = 0, height = 0;
        tile->GetSize(width, height);
        EXPECT_EQ(width, cellWidth);
        EXPECT_EQ(height, cellHeight);
        EXPECT_GT(chart->height, cellHeight / 3);
        EXPECT_EQ(chart->top + chart->height + label->height, bg->top + cellHeight);
        EXPECT_EQ(chart->left - bg->left + chart->width + (chart->left - bg->left), cellWidth);  // the margin again
        // The name line lies inside the tile, above the chart.
        EXPECT_GE(name->left, bg->left);
        EXPECT_LE(name->left + name->width, bg->left + cellWidth);
        EXPECT_LE(name->top + name->height, chart->top + chart->height);
        tile->Close();
    }
}

}  // namespace
