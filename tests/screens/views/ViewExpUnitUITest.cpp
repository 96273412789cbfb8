// The index unit: turnover from the rows and the live index, its axis of five labels and its turnover top,
// the live slots of the minute periods, the day-level merges, the quote line's colour by market phase (with
// the futures unit beside it), and what showing, hiding and the registry's messages do.
#include "screens/views/ViewExpUnitUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "globalfunc/ChartAxis.h"
#include "net/LumeriStockRegistry.h"
#include "screens/views/IndexUnitFixture.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace viewexpunituitest {
namespace {

using namespace indexunit;

struct IndexRow {
    const char* date;
    const char* hhmm;  // empty for day bars
    float high, low, close;
    const char* price;  // the turnover column as sent
};

std::string IndexRowsText(const std::vector<IndexRow>& rows) {
    std::string text = "{\"data\":[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const IndexRow& r = rows[i];
        char row[256];
        std::snprintf(row, sizeof row,
                      "%s{\"date\":\"%s\",\"hhmm\":\"%s\",\"open\":\"%g\",\"high\":\"%g\",\"low\":\"%g\","
                      "\"close\":\"%g\",\"volume\":\"5\",\"price\":\"%s\"}",
                      i ? "," : "", r.date, r.hhmm, r.close, r.high, r.low, r.close, r.price);
        text += row;
    }
    return text + "]}";
}

class ViewExpUnitUITest : public IndexUnitFixture {
protected:
    // A listed-market unit whose period is built from the rows, with no live index merged.
    ViewExpUnitUI* UnitWithRows(int32_t period, const std::vector<IndexRow>& rows) {
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("IX0001");
        const std::string text = IndexRowsText(rows);
        const int32_t minutes[] = {1, 5, 15, 30, 60};
        if (period < ViewUnitUI::kPeriodDay)
            record->SetMinuteBarText(minutes[period], text);
        else if (period == ViewUnitUI::kPeriodDay)
            record->destText3202 = text;
        else if (period == ViewUnitUI::kPeriodWeek)
            record->destText3203 = text;
        else
            record->destText3204 = text;
        ViewExpUnitUI* tile = MakeUnit<ViewExpUnitUI>(ViewExpUnitUI::kCodeListed);
        tile->SelectPeriod(period);
        tile->ReloadSeries();
        return tile;
    }
    static UIMessage Message(int32_t id, const std::string& text, uint64_t p1 = 0) {
        UIMessage message;
        message.id = id;
        message.p1 = p1;
        message.text = std::make_shared<const std::string>(text);
        return message;
    }
};

TEST_F(ViewExpUnitUITest, SetIndexPicksTheSymbolsAndNameOfEachMarket) {
    const struct {
        int32_t code;
        int32_t nameTextId;
        const char* chart;
        const char* feed;
    } cases[] = {
        {1, 3001, "IX0001", "/topic/securitiesIndex.1"},
        {101, 3004, "IX0043", "/topic/securitiesIndex.101"},
        {7, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ViewExpUnitUI unit;
        unit.SetIndex(c.code);
        EXPECT_EQ(unit.GetNameTextId(), c.nameTextId);
        EXPECT_EQ(unit.GetChartSymbol(), c.chart);
        EXPECT_EQ(unit.GetFeedSymbol(), c.feed);
        EXPECT_TRUE(unit.IsPeriodAskPending());
        EXPECT_FALSE(unit.IsFlowAskPending());
    }
}

// Each period asks for its chart symbol's bars, the day, week and month as market K-lines, whose reply
// message (not the stock's candle charts') closes the ask.
TEST_F(ViewExpUnitUITest, EachPeriodAsksTheChartSymbolsMinuteHistoryOrMarketKLines) {
    const struct {
        int32_t period;
        const char* path;
        int32_t reply;
    } cases[] = {
        {0, "mkHistory/1/IX0043", GameCenter::kMsgMinuteKLineHistory},
        {4, "mkHistory/60/IX0043", GameCenter::kMsgMinuteKLineHistory},
        {ViewUnitUI::kPeriodDay, "BU1-10001a/IX0043/999", GameCenter::kMsgMarketChart},
        {ViewUnitUI::kPeriodWeek, "BU1-12181a/IX0043/999", GameCenter::kMsgMarketChart},
        {ViewUnitUI::kPeriodMonth, "BU1-12179a/IX0043/999", GameCenter::kMsgMarketChart},
    };
    center.dataToken = "token";
    unittile::g_now = unittile::MarketTime(14, 0);
    ViewExpUnitUI* tile = MakeUnit<ViewExpUnitUI>(ViewExpUnitUI::kCodeOverTheCounter);
    tile->Update(0.0f);
    ASSERT_FALSE(tile->GetSubscriptionId().empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        connection.Clear();
        tile->SelectPeriod(c.period);
        Frame(tile, 0.016f);
        EXPECT_EQ(connection.Count(c.path), 1);
        EXPECT_EQ(connection.requests.size(), 1u) << "nothing else is asked";
        ASSERT_TRUE(center.Keeper().AwaitsReply(tile->GetPeriodSet(c.period)));
        if (c.reply == GameCenter::kMsgMarketChart) {
            ASSERT_TRUE(connection.Answer(c.path, GameCenter::kMsgCandleChart, 0, 1));
            EXPECT_TRUE(center.Keeper().AwaitsReply(tile->GetPeriodSet(c.period)))
                << "a candle chart's message";
        }
        ASSERT_TRUE(connection.Answer(c.path, c.reply, 0, 1));
        EXPECT_FALSE(center.Keeper().AwaitsReply(tile->GetPeriodSet(c.period)));
    }
}

TEST_F(ViewExpUnitUITest, TurnoverIsScaledPerKindOfRowAndRunsThroughTheDay) {
    const struct {
        int32_t period;
        std::vector<IndexRow> rows;
        std::vector<double> amounts;
        std::vector<double> baseAmounts;
    } cases[] = {
        // Minute rows give units of 1, day rows units of a million; minute bars add up their day.
        {0, {{"20261127", "1330", 101, 99, 100, "50000000"}, {"20261130", "0901", 101, 99, 100, "250000000"},
             {"20261130", "0902", 101, 99, 100, "100000000"}},
         {0.5, 2.5, 1.0}, {0.5, 2.5, 3.5}},
        {5, {{"20261127", "", 101, 99, 100, "250"}, {"20261130", "", 101, 99, 100, "790"}}, {2.5, 7.9}, {2.5, 7.9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        LumeriStockRegistry::Instance().Clear();
        ViewExpUnitUI* tile = UnitWithRows(c.period, c.rows);
        ASSERT_EQ(tile->GetBars().size(), c.amounts.size());
        for (size_t i = 0; i < c.amounts.size(); ++i) {
            EXPECT_NEAR(tile->GetBars()[i].amount, c.amounts[i], 1e-9) << i;
            EXPECT_NEAR(tile->GetBars()[i].baseAmount, c.baseAmounts[i], 1e-9) << i;
        }
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewExpUnitUITest, TheTurnoverAxisTopsTheLargestTurnoverInViewOnAnEvenNumber) {
    const struct {
        std::vector<const char*> prices;  // day rows, millions
        int32_t volumeTop;
    } cases[] = {
        {{"40", "790"}, 10},  // 0.4 and 7.9: T = 8
        {{"40"}, 2},          // T = 1
        {{"0", "0"}, 2},      // no turnover: the least axis
        {{"1000"}, 12},       // 10.0: T = 11
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volumeTop);
        LumeriStockRegistry::Instance().Clear();
        std::vector<IndexRow> rows;
        const char* dates[] = {"20261126", "20261127"};
        for (size_t i = 0; i < c.prices.size(); ++i)
            rows.push_back({dates[i], "", 101, 99, 100, c.prices[i]});
        ViewExpUnitUI* tile = UnitWithRows(5, rows);
        EXPECT_EQ(tile->GetVolumeTop(), c.volumeTop);
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewExpUnitUITest, ThePriceAxisHasFiveLabelsAroundTheRangeInView) {
    const struct {
        float high, low;
        float step;  // what NiceAxisStep gives for the range, which the labels follow
        std::vector<std::string> labels;
    } cases[] = {
        // A range of 23.4 around 17500.2: a step of 30 makes n = 32, whole numbers 16 either side.
        {17511.9f, 17488.5f, 30.0f, {"17516", "17508", "17500", "17492", "17484"}},
        // A range of 5 against a step of 10 is narrow: n = 752 hundredths, 3.76 either side of the centre.
        {105.0f, 100.0f, 10.0f, {"106.26", "104.38", "102.50", "100.62", "98.74"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.high);
        ASSERT_FLOAT_EQ(NiceAxisStep(c.high - c.low), c.step);
        LumeriStockRegistry::Instance().Clear();
        ViewExpUnitUI* tile = UnitWithRows(
            5, {{"20261126", "", c.high, c.low + 5, c.low + 5, "0"}, {"20261127", "", c.high - 1, c.low, c.low + 1, "0"}});
        std::vector<std::string> texts;
        for (const PriceAxisLabel& label : tile->GetPriceLabels())
            texts.push_back(label.text);
        EXPECT_EQ(texts, c.labels);
        const int32_t h = kit::Find<VCPanel>(tile, "ChartPanel")->height;
        EXPECT_EQ(tile->GetPriceLabels()[2].y, h / 2);
        EXPECT_EQ(tile->GetPriceLabels()[4].y, h);
        EXPECT_EQ(tile->GetHighIndex(), 0);
        EXPECT_EQ(tile->GetLowIndex(), 1);
        tile->Close();
        manager->Update(0.0f);
    }

    // Narrow ranges take hundredths and still open the axis around the data.
    for (const auto& [high, low] : std::vector<std::pair<float, float>>{{100.05f, 100.0f}, {20.3f, 20.1f}}) {
        SCOPED_TRACE(high);
        LumeriStockRegistry::Instance().Clear();
        ViewExpUnitUI* tile =
            UnitWithRows(5, {{"20261126", "", high, low, low, "0"}, {"20261127", "", high, low, high, "0"}});
        ASSERT_EQ(tile->GetPriceLabels().size(), 5u);
        EXPECT_GT(tile->GetPriceTop(), tile->GetPriceBottom());
        EXPECT_GE(tile->GetPriceTop(), high - 0.005f);
        EXPECT_LE(tile->GetPriceBottom(), low + 0.005f);
        const std::string& top = tile->GetPriceLabels()[0].text;
        EXPECT_EQ(top.size() - top.find('.'), 3u) << top;
        tile->Close();
        manager->Update(0.0f);
    }

    // Nothing above 0 in view: no axis is made from it.
    LumeriStockRegistry::Instance().Clear();
    ViewExpUnitUI* tile = UnitWithRows(5, {{"20261126", "", 0, 0, 0, "0"}});
    EXPECT_TRUE(tile->GetPriceLabels().empty());
    EXPECT_FLOAT_EQ(tile->GetPriceTop(), 0.0f);
}

TEST_F(ViewExpUnitUITest, ALiveIndexLandsOnTheSlotEndingAfterItAndTakesTheTurnoverSinceTheBarBefore) {
    const struct {
        int32_t minutes;
        int hour, minute, second;
        const char* slot;  // null: not merged
    } cases[] = {
        {5, 9, 3, 20, "09:05"}, {5, 9, 5, 0, "09:05"},  {1, 13, 30, 0, "13:30"}, {1, 13, 40, 5, "13:30"},
        {15, 9, 0, 1, "09:15"}, {60, 10, 0, 0, "10:00"}, {1, 14, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minutes << " " << c.hour << ":" << c.minute << ":" << c.second);
        LumeriStockRegistry::Instance().Clear();
        ViewExpUnitUI* tile = UnitWithRows(0, {{"20261130", "0901", 101, 99, 100, "100000000"}});
        tile->MergeLiveMinute(c.minutes, "2026/11/30", c.hour, c.minute, c.second, 7, 102.0f, 3.0);
        const std::vector<IndicatorBar>& bars = tile->GetBars();
        if (!c.slot) {
            EXPECT_EQ(bars.size(), 1u);
        } else {
            ASSERT_EQ(bars.size(), 2u);
            EXPECT_EQ(bars.back().pickDate, std::string("2026/11/30 ") + c.slot);
            EXPECT_EQ(bars.back().shortDate, c.slot);
            EXPECT_FLOAT_EQ(bars.back().close, 102.0f);
            EXPECT_DOUBLE_EQ(bars.back().amount, 2.0) << "3.0 less the 1.0 of the bar before";
        }
        tile->Close();
        manager->Update(0.0f);
    }
    // The first minute of the day: the one bar takes the whole turnover.
    LumeriStockRegistry::Instance().Clear();
    ViewExpUnitUI* tile = UnitWithRows(0, {{"20261130", "0901", 101, 99, 100, "100000000"}});
    tile->MergeLiveMinute(1, "2026/11/30", 9, 0, 30, 7, 103.0f, 4.5);
    ASSERT_EQ(tile->GetBars().size(), 1u);
    EXPECT_DOUBLE_EQ(tile->GetBars().back().amount, 4.5);
    EXPECT_FLOAT_EQ(tile->GetBars().back().high, 103.0f);
}

TEST_F(ViewExpUnitUITest, TheLiveIndexJoinsTheDayAndMonthBarsOnlyFromTheOpen) {
    const struct {
        int32_t period;
        int hour, minute;
        size_t bars;
        float lastClose;
    } cases[] = {
        {5, 8, 50, 2, 100.0f},   // before 09:00: nothing merged
        {5, 10, 0, 3, 17600.0f}, // a new day appends a bar
        {7, 10, 0, 3, 17600.0f}, // a new month too, at the live price
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.period << " " << c.hour << ":" << c.minute);
        LumeriStockRegistry::Instance().Clear();
        unittile::g_now = unittile::MarketTime(c.hour, c.minute);
        SetIndexQuote(17600, 250000000000.0, "20261130100000", 17500);
        const std::vector<IndexRow> rows = c.period == 5
                                               ? std::vector<IndexRow>{{"20261126", "", 101, 99, 100, "1"},
                                                                       {"20261127", "", 101, 99, 100, "1"}}
                                               : std::vector<IndexRow>{{"20260901", "", 101, 99, 100, "1"},
                                                                       {"20261001", "", 101, 99, 100, "1"}};
        ViewExpUnitUI* tile = UnitWithRows(c.period, rows);
        ASSERT_EQ(tile->GetBars().size(), c.bars);
        EXPECT_FLOAT_EQ(tile->GetBars().back().close, c.lastClose);
        if (c.bars == 3)
            EXPECT_DOUBLE_EQ(tile->GetBars().back().amount, 2500.0);
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewExpUnitUITest, TheQuoteLineIsWhiteBeforeEachUnitsOpenOnATradingDay) {
    // The index opens at 09:00, the futures at 08:45; on a day without trading the change colours the line.
    const struct {
        bool futures;
        bool tradingDay;
        int hour, minute;
        const char* colour;
    } cases[] = {
        {false, true, 8, 40, "#ffffff"},  {false, true, 8, 50, "#ffffff"},  {false, true, 10, 0, "#e13b3b"},
        {false, true, 13, 40, "#e13b3b"}, {false, false, 8, 50, "#e13b3b"}, {true, true, 8, 40, "#ffffff"},
        {true, true, 8, 50, "#e13b3b"},   {true, true, 10, 0, "#e13b3b"},   {true, true, 13, 40, "#e13b3b"},
        {true, false, 8, 40, "#e13b3b"},
    };
    SetIndexQuote(17600, 1e11, "20261130100000", 17500);
    SetFuturesQuote(17620, 1200, "20261130100000", "17000,18000,17500");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.futures ? "futures " : "index ") << c.tradingDay << " " << c.hour
                                          << ":" << c.minute);
        unittile::g_now = unittile::MarketTime(c.hour, c.minute);
        center.isTradingDay = c.tradingDay;
        ViewExpUnitUI* tile = c.futures ? MakeUnit<ViewTxfUnitUI>(ViewTxfUnitUI::kCodeFutures)
                                        : MakeUnit<ViewExpUnitUI>(ViewExpUnitUI::kCodeListed);
        tile->Update(0.0f);  // subscribes and writes the line
        EXPECT_NE(RealTimeLine(tile).find(std::string("color=\"") + c.colour + "\""), std::string::npos)
            << RealTimeLine(tile);
        tile->Close();
        manager->Update(0.0f);
    }
}

// Both indices quote their level to the hundredth, the index future its price in whole points.
TEST_F(ViewExpUnitUITest, TheQuoteLineShowsAnIndexToTheHundredthAndTheFutureInWholePoints) {
    SetIndexQuote(256.37, 1e10, "20261130100000", 255.1);
    SetFuturesQuote(17620, 1200, "20261130100000", "17000,18000,17500");
    const struct {
        bool futures;
        int32_t code;
        const char* shown;
    } cases[] = {{false, ViewExpUnitUI::kCodeListed, "256.37"},
                 {false, ViewExpUnitUI::kCodeOverTheCounter, "256.37"},
                 {true, ViewTxfUnitUI::kCodeFutures, ">17620<"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ViewExpUnitUI* tile = c.futures ? MakeUnit<ViewTxfUnitUI>(c.code) : MakeUnit<ViewExpUnitUI>(c.code);
        tile->Update(0.0f);
        EXPECT_NE(RealTimeLine(tile).find(c.shown), std::string::npos) << RealTimeLine(tile);
        tile->Close();
        manager->Update(0.0f);
    }
}

// Every tile's quote line ends where its price axis begins and stays whole: a long quote in a narrow or low
// cell takes a smaller font instead of reaching over the axis labels, wrapping under the averages or losing
// its foot.
TEST_F(ViewExpUnitUITest, TheQuoteLineEndsBeforeThePriceAxisAndStaysOneLine) {
    SetIndexQuote(22879.49, 3.5e11, "20261130100000", 22817.35);
    SetFuturesQuote(22825, 746190, "20261130100000", "20000,25000,22850");
    item.lastPrice = 1085.0;
    item.totalVolume = 12345678;
    item.changeRate = 2.31f;
    enum Unit { kStock, kIndex, kFutures };
    const struct {
        Unit unit;
        int32_t width, height;  // the block view's cell
    } cases[] = {{kStock, 478, 300}, {kStock, 398, 264},   {kIndex, 478, 300},
                 {kIndex, 318, 186}, {kFutures, 478, 300}, {kFutures, 318, 186}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        ViewUnitUI* tile = c.unit == kStock ? static_cast<ViewUnitUI*>(MakeTile())
                           : c.unit == kIndex
                               ? static_cast<ViewUnitUI*>(MakeUnit<ViewExpUnitUI>(ViewExpUnitUI::kCodeListed))
                               : MakeUnit<ViewTxfUnitUI>(ViewTxfUnitUI::kCodeFutures);
        tile->RequestResize(c.width, c.height);
        tile->Update(0.0f);  // a unit quotes its record
        if (c.unit == kStock)
            tile->UpdateRealTimeText();
        auto* line = kit::Find<VCHTMLViewer>(tile, "RealTimeViewer");
        const VisualComponent* chart = kit::Find(tile, "ChartPanel");
        const VisualComponent* axis = kit::Find(tile, "NumLabel");
        ASSERT_FALSE(line->source.empty());
        EXPECT_LE(line->left + line->width, chart->left + chart->width);
        EXPECT_LE(line->left + line->width, axis->left);
        // As many lines as the text makes where nothing wraps.
        const int32_t lines = line->LineCount();
        const int32_t width = line->width;
        line->width = 100000;
        line->Reformat(false, 0);
        EXPECT_EQ(lines, line->LineCount()) << RealTimeLine(tile);
        line->width = width;
        line->Reformat(false, 0);
        EXPECT_GE(line->font.size, 9);
        // Nor is its foot cut off by its height: a line too high for its box takes the smallest font.
        EXPECT_TRUE(line->contentHeight <= line->height || line->font.size == 9)
            << line->contentHeight << " in " << line->height << " at " << line->font.size;
        tile->Close();
        manager->Update(0.0f);
    }
}

// The legends over the panes keep to their rows in a cell lower or narrower than the tile's design: the
// averages end before the price axis (whose top label stands half over their row) and each caption keeps its
// foot, taking a smaller font rather than being cut by the pane below.
TEST_F(ViewExpUnitUITest, TheLegendsEndBeforeThePriceAxisAndKeepTheirFeetInALowCell) {
    enum Unit { kStock, kIndex, kFutures };
    IndicatorBar previous, bar;
    for (IndicatorBar* b : {&previous, &bar}) {
        b->open = b->high = 22880.12f;
        b->low = b->close = 22873.48f;
        b->sma5 = 22877.95f;
        b->sma10 = 22876.72f;
        b->sma20 = 22875.0f;
        b->sma60 = 22861.4f;
        b->volume = 123456;
        b->amount = 1.359e9;
        b->screenFigure2 = -1234.5f;
    }
    previous.sma60 = 22860.0f;
    const struct {
        Unit unit;
        int32_t width, height;  // the block view's cell
    } cases[] = {
        {kStock, 478, 205}, {kIndex, 478, 300}, {kIndex, 478, 205}, {kIndex, 318, 186}, {kFutures, 478, 205}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        ViewUnitUI* tile = c.unit == kStock ? static_cast<ViewUnitUI*>(MakeTile())
                           : c.unit == kIndex
                               ? static_cast<ViewUnitUI*>(MakeUnit<ViewExpUnitUI>(ViewExpUnitUI::kCodeListed))
                               : MakeUnit<ViewTxfUnitUI>(ViewTxfUnitUI::kCodeFutures);
        tile->RequestResize(c.width, c.height);
        tile->Update(0.0f);
        tile->UpdateLegend(&bar, &previous);
        const VisualComponent* axis = kit::Find(tile, "NumLabel");
        auto* averages = kit::Find<VCHTMLViewer>(tile, "PriceViewer");
        ASSERT_FALSE(averages->GetItems().empty());
        // On one line it ends before the axis; a line that cannot, even in the smallest font, wraps within
        // the width before the axis rather than running on over it.
        if (averages->LineCount() == 1)
            EXPECT_LE(averages->left + averages->contentWidth, axis->left) << averages->contentWidth;
        else
            EXPECT_TRUE(averages->font.size == 9 && averages->left + averages->width <= axis->left)
                << averages->font.size << " " << averages->width;
        std::vector<const char*> captions = {"PriceViewer", "VolumeViewer"};
        if (c.unit == kStock)
            captions.push_back("FundsViewer");
        for (const char* name : captions) {
            auto* viewer = kit::Find<VCHTMLViewer>(tile, name);
            ASSERT_FALSE(viewer->GetItems().empty()) << name;
            EXPECT_TRUE(viewer->contentHeight <= viewer->height || viewer->font.size == 9)
                << name << ": " << viewer->contentHeight << " in " << viewer->height << " at "
                << viewer->font.size;
        }
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewExpUnitUITest, ShowingNamesTheIndexHidesTheStockControlsAndHidingKeepsTheSubscription) {
    ViewExpUnitUI* tile = MakeUnit<ViewExpUnitUI>(ViewExpUnitUI::kCodeOverTheCounter);
    std::string name;
    for (const std::string& part : kit::Find<VCHTMLViewer>(tile, "NameViewer")->source)
        name += part;
    std::string expected;
    GetText(expected, 3004);
    EXPECT_NE(name.find(expected), std::string::npos) << name;
    EXPECT_EQ(name.find("<a "), std::string::npos) << "no links";
    EXPECT_FALSE(kit::Find<VCButton>(tile, "SearchButton")->visible);
    EXPECT_FALSE(kit::Find<VCButton>(tile, "DeleteButton")->visible);

    // No period shows the net flow: the chart takes two thirds of the free height.
    for (int32_t period = 0; period < ViewUnitUI::kPeriodCount; ++period) {
        tile->SelectPeriod(period);
        EXPECT_FALSE(kit::Find<VCPanel>(tile, "FundsPanel")->visible) << period;
        const int32_t chart = kit::Find<VCPanel>(tile, "ChartPanel")->height;
        const int32_t volume = kit::Find<VCPanel>(tile, "VolumePanel")->height;
        EXPECT_NEAR(chart, 2 * volume, 2) << period;
    }

    tile->Update(0.0f);
    EXPECT_EQ(tile->GetSubscriptionId(), "sub-101");
    tile->SetVisible(false);
    EXPECT_EQ(tile->GetSubscriptionId(), "sub-101");
    tile->SetVisible(true);
    tile->Update(0.0f);
    EXPECT_EQ(g_subscribes, 1) << "shown again, the unit keeps its subscription";

    // Feed errors drop the id; the next update subscribes again.
    for (int32_t id : {60, 43}) {
        bool handled = false;
        tile->OnMessage(Message(id, ""), &handled);
        EXPECT_TRUE(tile->GetSubscriptionId().empty()) << id;
        tile->Update(0.0f);
        EXPECT_EQ(tile->GetSubscriptionId(), "sub-101") << id;
    }
}

TEST_F(ViewExpUnitUITest, RegistryMessagesForTheChartSymbolRebuildAtOnceWhateverThePeriod) {
    ViewExpUnitUI* tile = UnitWithRows(5, {{"20261126", "", 101, 99, 100, "1"}});
    ASSERT_EQ(tile->GetBars().size(), 1u);
    LumeriStockRegistry::Instance().GetOrCreate("IX0043")->destText3202 =
        IndexRowsText({{"20261126", "", 101, 99, 100, "1"}, {"20261127", "", 101, 99, 100, "1"}});
    LumeriStockRegistry::Instance().GetOrCreate("IX0001")->destText3202 =
        IndexRowsText({{"20261126", "", 101, 99, 100, "1"}, {"20261127", "", 101, 99, 100, "1"}});
    const struct {
        int32_t id;
        const char* text;
        bool handled;
    } cases[] = {{51, "sub-IX0043", false}, {47, "sub-IX0001", true}, {51, "sub-IX0001", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " " << c.text);
        bool handled = false;
        tile->OnMessage(Message(c.id, c.text), &handled);
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(tile->GetBars().size(), c.handled ? 2u : 1u);
    }
}

}  // namespace

}  // namespace viewexpunituitest
