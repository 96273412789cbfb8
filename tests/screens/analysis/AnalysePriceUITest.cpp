// The price distribution panel: the period buttons and their one request per stock, an error reply, a stock
// change with a reply in flight, the rebuild on the second frame after a show, the hover hint's place and the
// rows it never takes, the cross-hair, a day whose high is its low and the no-data caption.
#include "screens/analysis/AnalysePriceUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/analysis/AnalysePriceUIFixture.h"
#include "ui/TextIds.h"

namespace {

using pricetest::FillSums;

class AnalysePriceUITest : public pricetest::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        // 9.95, 10.00 and 10.05 traded today.
        std::vector<int32_t> volumes(16, 0);
        volumes[0] = 3;
        volumes[5] = 4;
        volumes[10] = 6;
        owner.SetDay(9.95f, 10.10f, volumes);
    }
    // The seven lists as one reply fills them; the period `period` holds its own price.
    void FillAllSums(const std::string& symbol) {
        for (int32_t period = 1; period <= 7; ++period)
            FillSums(center, period, {{9.90f + 0.01f * static_cast<float>(period), 100 * period}}, symbol);
    }
    int64_t PeriodVolume() const {
        int64_t sum = 0;
        for (const PriceLevelRow& row : panel->GetLevelRows())
            sum += row.periodVolume;
        return sum;
    }
};

TEST_F(AnalysePriceUITest, PeriodThreeAsksOnceAndPeriodFiveThenShowsTheHeldSums) {
    OpenPanel();
    Rebuilt();
    EXPECT_EQ(SumRequests(), 0);
    ClickPeriod(3);
    EXPECT_EQ(SumRequests(), 1);
    EXPECT_TRUE(panel->GetPeriodButtons()[3]->down);
    EXPECT_FALSE(panel->GetPeriodButtons()[0]->down);

    FillAllSums("2330");
    ASSERT_TRUE(AnswerSums(0));
    panel->Update(0.016f);
    const PriceLevelRow* nine = RowAt(9.93f);
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->periodVolume, 300);

    ClickPeriod(5);
    EXPECT_EQ(SumRequests(), 1);
    panel->Update(0.016f);
    ASSERT_NE(RowAt(9.95f), nullptr);
    EXPECT_EQ(RowAt(9.95f)->periodVolume, 500);
    EXPECT_EQ(RowAt(9.95f)->todayVolume, 3);
    EXPECT_EQ(PeriodVolume(), 500);
    EXPECT_EQ(panel->GetSelectedPeriod(), 5);
}

TEST_F(AnalysePriceUITest, PeriodZeroSendsNothingAndShowsTodayAlone) {
    FillAllSums("2330");
    OpenPanel();
    ClickPeriod(0);
    Rebuilt();
    EXPECT_EQ(SumRequests(), 0);
    EXPECT_EQ(PeriodVolume(), 0);
    EXPECT_EQ(RowAt(10.05f)->todayVolume, 6);
}

TEST_F(AnalysePriceUITest, AnErrorReplyKeepsTodaysVolume) {
    OpenPanel();
    Rebuilt();
    ClickPeriod(3);
    ASSERT_TRUE(AnswerSums(500));
    panel->Update(0.016f);
    EXPECT_TRUE(panel->GetPeriodRows().empty());
    EXPECT_EQ(PeriodVolume(), 0);
    EXPECT_EQ(RowAt(10.00f)->todayVolume, 4);
}

TEST_F(AnalysePriceUITest, AReplyForTheStockLeftIsDropped) {
    OpenPanel();
    Rebuilt();
    ClickPeriod(3);
    ASSERT_EQ(connection.Count("priceVolumeSum/2330"), 1);

    owner.SetStock("2317");
    LumeriStockRegistry::Instance().GetOrCreate("2317");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(connection.Count("priceVolumeSum/2317"), 1);
    EXPECT_EQ(panel->GetSelectedPeriod(), 3);

    // The late reply files its lists under the stock left: they are not the shown stock's.
    FillAllSums("2330");
    ASSERT_TRUE(AnswerSums(0, "2330"));
    panel->Update(0.016f);
    EXPECT_TRUE(panel->GetPeriodRows().empty());
    EXPECT_EQ(PeriodVolume(), 0);
}

TEST_F(AnalysePriceUITest, TheRebuildComesWithTheSecondFrameAfterAShowAndOnlyOnce) {
    OpenPanel();
    panel->Update(0.016f);
    EXPECT_TRUE(panel->GetFirstUpdateDone());
    EXPECT_TRUE(panel->GetLevelRows().empty());
    panel->Update(0.016f);
    ASSERT_FALSE(panel->GetLevelRows().empty());
    EXPECT_FALSE(panel->GetRebuildPending());
    // Nothing armed: another frame keeps the rows, even when the owner's figures moved.
    owner.highPrice_ = 10.20f;
    panel->Update(0.016f);
    EXPECT_EQ(panel->GetLevelRows().front().priceText, "10.10");
    owner.Notify(SelectedStock::Change::kQuote);
    panel->Update(0.016f);
    EXPECT_EQ(panel->GetLevelRows().front().priceText, "10.20");
}

TEST_F(AnalysePriceUITest, TheHintKeepsClearOfTheRowAndEmptyRowsAreNeverHovered) {
    OpenPanel();
    Rebuilt();
    VisualComponent* chart = panel->GetChartPanel();
    const auto rowMiddle = [&](float price) {
        const PriceLevelRow* row = RowAt(price);
        return static_cast<int32_t>(row->y + row->height / 2.0f);
    };
    struct Case {
        float price;
        bool hintAtTop;
    };
    // 10.05 lies in the upper half (hint at the bottom), 9.95 at the bottom (hint at the top).
    for (const Case& c : {Case{10.05f, false}, Case{9.95f, true}}) {
        SCOPED_TRACE(c.price);
        panel->OnChartPointerEnter(chart, VCEventArgs{});
        VCEventArgs move;
        move.x = 20;
        move.y = rowMiddle(c.price);
        panel->OnChartPointerMove(chart, move);
        panel->Update(0.016f);
        EXPECT_TRUE(panel->GetHintViewer()->visible);
        const int32_t expected =
            c.hintAtTop ? chart->top : chart->top + chart->height - panel->GetHintViewer()->height;
        EXPECT_EQ(panel->GetHintViewer()->top, expected);
        EXPECT_EQ(&panel->GetLevelRows()[static_cast<size_t>(panel->GetHoveredRow())], RowAt(c.price));
        panel->OnChartPointerLeave(chart, VCEventArgs{});
        EXPECT_FALSE(panel->GetHintViewer()->visible);
        EXPECT_EQ(panel->GetHoveredRow(), -1);
    }
    // 9.97 traded nothing today and has no period volume.
    panel->OnChartPointerEnter(chart, VCEventArgs{});
    VCEventArgs move;
    move.x = 20;
    move.y = rowMiddle(9.97f);
    panel->OnChartPointerMove(chart, move);
    EXPECT_EQ(panel->GetHoveredRow(), -1);
}

TEST_F(AnalysePriceUITest, TheCrossHairTakesTheMinuteUnderThePointerAndADoubleClickOnTurnsItOff) {
    // 09:01, 10:31 and 12:01: far enough apart to point at each.
    owner.SetCloses({10.00f, 10.05f, 9.95f}, 90);
    OpenPanel();
    Rebuilt();
    ASSERT_EQ(panel->GetMinutePoints().size(), 3u);
    const float perSecond = static_cast<float>(panel->GetChartPanel()->width) / 16200.0f;
    const auto xOf = [&](int32_t minute) {
        return static_cast<int32_t>(
            (static_cast<float>(panel->GetMinutePoints()[static_cast<size_t>(minute)].secondsFromOpen) +
             0.5f) *
            perSecond);
    };
    VCEventArgs at;
    at.x = xOf(1);
    at.y = 10;
    panel->OnChartDoubleClick(panel->GetChartPanel(), at);
    EXPECT_TRUE(panel->GetCrosshairOn());
    EXPECT_EQ(panel->GetCrosshairIndex(), 1);
    // The scale runs from the first row's top to the last row's, so 10.05 lies at its row's top.
    EXPECT_NEAR(panel->GetCrosshairY(), RowAt(10.05f)->y, 1.0f);
    // Between two minutes the one before is taken.
    at.x = (xOf(1) + xOf(2)) / 2;
    panel->OnChartPointerMove(panel->GetChartPanel(), at);
    EXPECT_EQ(panel->GetCrosshairIndex(), 1);

    // Right of the last minute the cross-hair stays.
    at.x = panel->GetChartPanel()->width - 2;
    panel->OnChartPointerMove(panel->GetChartPanel(), at);
    EXPECT_EQ(panel->GetCrosshairIndex(), 1);
    at.x = xOf(2);
    panel->OnChartPointerMove(panel->GetChartPanel(), at);
    EXPECT_EQ(panel->GetCrosshairIndex(), 2);

    panel->OnChartDoubleClick(panel->GetChartPanel(), at);
    EXPECT_FALSE(panel->GetCrosshairOn());
    EXPECT_EQ(panel->GetCrosshairIndex(), 2);
}

TEST_F(AnalysePriceUITest, ADayWhoseHighIsItsLowHasOneRowAndAFiniteScale) {
    owner.SetDay(10.0f, 10.0f, {5});
    owner.SetCloses({10.0f, 10.0f});
    OpenPanel();
    Rebuilt();
    ASSERT_EQ(panel->GetLevelRows().size(), 1u);
    EXPECT_EQ(panel->GetLevelRows()[0].height, static_cast<float>(panel->GetChartPanel()->height));
    EXPECT_NEAR(panel->GetLevelRows()[0].share, 100.0f, 1e-4f);
    VCEventArgs at;
    at.x = static_cast<int32_t>(60.5f * static_cast<float>(panel->GetChartPanel()->width) / 16200.0f);
    panel->OnChartDoubleClick(panel->GetChartPanel(), at);
    ASSERT_TRUE(panel->GetCrosshairOn());
    EXPECT_EQ(panel->GetCrosshairY(), 0);
}

TEST_F(AnalysePriceUITest, TheListsAndSummaryComeFromTheStocksDay) {
    owner.SetCloses({10.00f, 10.05f});
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2330");
    for (const char* time : {"2026/11/30 09:00:05", "2026/11/30 09:01:10"}) {
        MatchRow row;
        row.timeText = time;
        row.price = 10.05;
        row.volume = 2;
        row.bidPrice = 10.0;
        row.askPrice = 10.05;
        record->rows.push_back(row);
    }
    OpenPanel();
    Rebuilt();
    // Newest trade first, six cells a trade.
    ASSERT_EQ(panel->GetDetailListBox()->items.size(), 12u);
    EXPECT_EQ(panel->GetDetailListBox()->items[0], "09:01:10");
    // Three levels traded today, four cells each.
    ASSERT_EQ(panel->GetDistribListBox()->items.size(), 12u);
    EXPECT_EQ(panel->GetDistribListBox()->items[1], "r10.05");
    ASSERT_EQ(panel->GetDescription()->source.size(), 1u);
    EXPECT_NE(panel->GetDescription()->source[0].find("09:02"), std::string::npos);
    EXPECT_NE(panel->GetDescription()->source[0].find("10.05 +0.05(+0.50%)"), std::string::npos);
}

TEST_F(AnalysePriceUITest, WithoutAStockTheChartSaysThereIsNoData) {
    owner.SetStock("");
    OpenPanel();
    Rebuilt();
    ClickPeriod(2);
    EXPECT_EQ(SumRequests(), 0);
    EXPECT_TRUE(panel->GetLevelRows().empty());
    EXPECT_EQ(panel->GetNoDataLabel()->caption, texts::Of(texts::kNoData));
}

}  // namespace
