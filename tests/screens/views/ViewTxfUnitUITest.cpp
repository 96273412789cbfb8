// The futures unit: live slots counted from 08:45 and the day's contracts per bar, the K-line lists with
// their month and year labels, a week across New Year, the quote line without a reference, its kept minute
// bars and K-line lists, and what its messages do.
#include "screens/views/ViewTxfUnitUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/StringPreset.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/LiveDayQuote.h"
#include "screens/views/IndexUnitFixture.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace viewtxfunituitest {
namespace {

using namespace indexunit;

RefPtr<GameCenter::TXFCandleData> Candle(const char* date, float close, int32_t volume) {
    RefPtr<GameCenter::TXFCandleData> record = MakeRef<GameCenter::TXFCandleData>();
    record->date = date;
    record->figure1 = close - 5;
    record->figure2 = close + 10;
    record->figure3 = close - 10;
    record->figure4 = close;
    record->figure7 = volume;
    return record;
}

class ViewTxfUnitUITest : public IndexUnitFixture {
protected:
    ViewTxfUnitUI* Unit() { return MakeUnit<ViewTxfUnitUI>(ViewTxfUnitUI::kCodeFutures); }
    // A unit on `period` built from the futures minute text of "TXF" or the data centre's list.
    ViewTxfUnitUI* UnitWithPeriod(int32_t period) {
        ViewTxfUnitUI* tile = Unit();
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
    static std::string Text(int32_t id, int32_t value) {
        std::string out;
        GetText(out, id, value);
        return out;
    }
};

TEST_F(ViewTxfUnitUITest, ALiveMatchLandsOnTheSlotCountedFrom0845AndShowsOnlyItsOwnContracts) {
    const struct {
        int32_t minutes;
        int hour, minute, second;
        const char* slot;  // null: not merged
    } cases[] = {
        {5, 8, 52, 10, "08:55"}, {1, 9, 0, 0, "09:01"}, {5, 8, 45, 0, "08:50"},  {60, 9, 30, 0, "09:45"},
        {1, 13, 45, 0, "13:45"}, {1, 13, 59, 0, "13:45"}, {1, 14, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minutes << " " << c.hour << ":" << c.minute << ":" << c.second);
        LumeriStockRegistry::Instance().Clear();
        LumeriStockRegistry::Instance().GetOrCreate("TXF")->SetMinuteBarText(
            1, unittile::RowsText({{"20261130", "0846", 17000, 17010, 16990, 17005, 1000}}));
        ViewTxfUnitUI* tile = UnitWithPeriod(0);
        ASSERT_EQ(tile->GetBars().size(), 1u);
        tile->MergeLiveMinute(c.minutes, "2026/11/30", c.hour, c.minute, c.second, 1200, 17020.0f);
        if (!c.slot) {
            EXPECT_EQ(tile->GetBars().size(), 1u);
        } else {
            ASSERT_EQ(tile->GetBars().size(), 2u);
            EXPECT_EQ(tile->GetBars().back().pickDate, std::string("2026/11/30 ") + c.slot);
            EXPECT_EQ(tile->GetBars().back().volume, 200) << "1200 less the 1000 of the bar before";
        }
        tile->Close();
        manager->Update(0.0f);
    }
    // Two slots of accumulated contracts, 1200 then 1350: the second bar holds 150.
    LumeriStockRegistry::Instance().Clear();
    LumeriStockRegistry::Instance().GetOrCreate("TXF")->SetMinuteBarText(
        1, unittile::RowsText({{"20261130", "0846", 17000, 17010, 16990, 17005, 0}}));
    ViewTxfUnitUI* tile = UnitWithPeriod(0);
    tile->MergeLiveMinute(1, "2026/11/30", 9, 10, 5, 1200, 17020.0f);
    tile->MergeLiveMinute(1, "2026/11/30", 9, 10, 40, 1250, 17030.0f);  // the same slot, updated
    tile->MergeLiveMinute(1, "2026/11/30", 9, 11, 5, 1350, 17010.0f);
    ASSERT_EQ(tile->GetBars().size(), 3u);
    EXPECT_EQ(tile->GetBars()[1].volume, 1250);
    EXPECT_FLOAT_EQ(tile->GetBars()[1].high, 17030.0f);
    EXPECT_EQ(tile->GetBars()[2].volume, 100);
    tile->MergeLiveMinute(1, "2026/11/30", 9, 11, 50, 1400, 17010.0f);
    EXPECT_EQ(tile->GetBars()[2].volume, 150);
}

TEST_F(ViewTxfUnitUITest, DayBarsLabelTheirMonthsAndANewYearsFirstBarTheYear) {
    // The lists hold the service's rows as they came, newest first.
    for (const char* date : {"20260105", "20260102", "20251231", "20251201", "20251127"})
        center.txfCandleList1.Add(Candle(date, 17000, 10));
    unittile::g_now = unittile::MarketTime(8, 40);  // nothing live merged yet
    ViewTxfUnitUI* tile = UnitWithPeriod(ViewUnitUI::kPeriodDay);
    std::vector<std::string> labels;
    for (const IndicatorBar& bar : tile->GetBars())
        labels.push_back(bar.axisLabel);
    EXPECT_EQ(labels, (std::vector<std::string>{Text(10, 11), Text(10, 12), "", Text(11, 2026), ""}));
    EXPECT_EQ(Text(11, 2026), "2026");
    const IndicatorBar& first = tile->GetBars().front();
    EXPECT_EQ(first.pickDate, "2025/11/27");
    EXPECT_EQ(tile->GetBars().back().pickDate, "2026/01/05") << "the newest bar last, where the live quote goes";
    EXPECT_FLOAT_EQ(first.open, 16995.0f);
    EXPECT_FLOAT_EQ(first.high, 17010.0f);
    EXPECT_EQ(first.volume, 10);

    // A month list labels only the years, after its first.
    for (const char* date : {"20260101", "20251201", "20251101"})
        center.txfCandleList3.Add(Candle(date, 17000, 10));
    tile->SelectPeriod(ViewUnitUI::kPeriodMonth);
    tile->ReloadSeries();
    labels.clear();
    for (const IndicatorBar& bar : tile->GetBars())
        labels.push_back(bar.axisLabel);
    EXPECT_EQ(labels, (std::vector<std::string>{"", "", "2026"}));
}

TEST_F(ViewTxfUnitUITest, AWeekAcrossNewYearBecomesTwoBarsAndAWeekWithinAYearOne) {
    // Week numbers alone are compared: Tuesday 30 December and Friday 2 January fall in weeks 52 and 0.
    const struct {
        const char* lastBar;
        const char* match;
        size_t bars;
    } cases[] = {
        {"20251230", "20260102100000", 2},
        {"20261124", "20261127100000", 1},
        {"20261120", "20261127100000", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastBar);
        center.txfCandleList2.Clear();
        center.txfCandleList2.Add(Candle(c.lastBar, 17000, 10));
        SetFuturesQuote(17100, 300, c.match, "17000,18000,17050");
        ViewTxfUnitUI* tile = UnitWithPeriod(ViewUnitUI::kPeriodWeek);
        ASSERT_EQ(tile->GetBars().size(), c.bars);
        const IndicatorBar& last = tile->GetBars().back();
        EXPECT_FLOAT_EQ(last.close, 17100.0f);
        EXPECT_EQ(last.volume, c.bars == 1 ? 310 : 300) << "a merged week adds today's contracts to its own";
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewTxfUnitUITest, AQuoteWithoutAReferenceShowsNoPriceForAChange) {
    const struct {
        const char* reference;
        bool priced;
    } cases[] = {{"17000,18000,17500", true}, {"", false}, {"17000,18000", false}, {"17000,18000,0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        SetFuturesQuote(17620, 1200, "20261130100000", c.reference);
        ViewTxfUnitUI* tile = Unit();
        tile->Update(0.0f);
        const std::string line = RealTimeLine(tile);
        EXPECT_EQ(line.find("- -") == std::string::npos, c.priced) << line;
        EXPECT_EQ(line.find("17620") != std::string::npos, c.priced) << line;
        EXPECT_NE(line.find("1200"), std::string::npos) << "the day's contracts always show";
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewTxfUnitUITest, TheMinuteBarsAreAskedAgainThrough1331AndTheListsOwnRepliesRebuild) {
    center.dataToken = "token";
    ViewTxfUnitUI* tile = Unit();
    tile->Update(0.0f);
    ASSERT_EQ(tile->GetSubscriptionId(), "sub-TXF");
    const struct {
        int hour, minute;
        int asks;  // over 16 s, the first answered
    } cases[] = {{8, 50, 1}, {9, 0, 2}, {13, 31, 2}, {13, 32, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute);
        unittile::g_now = unittile::MarketTime(c.hour, c.minute);
        connection.Clear();
        tile->SelectPeriod(1);
        Frame(tile, 0.2f);
        ASSERT_EQ(connection.Count("txfMkHistory/5"), 1);
        ASSERT_TRUE(connection.Answer("txfMkHistory/5", GameCenter::kMsgTxfMinuteKLineHistory, 0, 5));
        for (int frame = 0; frame < 16; ++frame)
            Frame(tile, 1.0f);
        EXPECT_EQ(connection.Count("txfMkHistory/5"), c.asks);
    }

    // Message 37 empties the id; the next update gets the same id back.
    bool handled = false;
    tile->OnMessage(Message(37, "sub-anything"), &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(tile->GetSubscriptionId().empty());
    tile->Update(0.0f);
    EXPECT_EQ(tile->GetSubscriptionId(), "sub-TXF");

    // The day period's list is asked for; another screen's list reply is taken but builds nothing, the tile's
    // own rebuilds from the list.
    tile->SelectPeriod(ViewUnitUI::kPeriodDay);
    Frame(tile, 0.016f);
    ASSERT_EQ(connection.Count("BU25-304988a/TXF/999"), 1);
    EXPECT_TRUE(tile->GetBars().empty());
    center.txfCandleList1.Add(Candle("20261127", 17000, 10));
    handled = false;
    tile->OnMessage(Message(GameCenter::kMsgTxfCandle, "", 0), &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(tile->GetBars().empty());
    ASSERT_TRUE(connection.Answer("BU25-304988a/TXF/999", GameCenter::kMsgTxfCandle, 0, 1));
    EXPECT_EQ(tile->GetBars().size(), 1u);
    // Chosen again with its list held, the period rebuilds at once and asks nothing.
    tile->SelectPeriod(ViewUnitUI::kPeriodWeek);
    tile->SelectPeriod(ViewUnitUI::kPeriodDay);
    Frame(tile, 0.016f);
    EXPECT_EQ(connection.Count("BU25-304988a/TXF/999"), 1);
    EXPECT_EQ(tile->GetBars().size(), 1u);
}

TEST(LiveDayQuoteTest, TheQuoteTimeNeedsFourteenDigitsOfADateAndTime) {
    const struct {
        const char* text;
        bool read;
        int hour;
    } cases[] = {
        {"20261130091502", true, 9}, {"2026/11/30 13:45:00", true, 13}, {"202611300915", false, 0},
        {"", false, 0},              {"20261330091502", false, 0},      {"20261130251502", false, 0},
    };
    for (const auto& c : cases) {
        QuoteStamp at;
        EXPECT_EQ(at.Read(c.text), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(at.hour, c.hour) << c.text;
            EXPECT_EQ(at.digits8.size(), 8u);
        }
    }
}

}  // namespace

}  // namespace viewtxfunituitest
