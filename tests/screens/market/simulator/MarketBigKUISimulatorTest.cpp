// The big K-line pages against the service simulator: each mode asks for its own index's minute bars and
// builds them from the reply; the day type's bars with the market's institutional figures; an expired token
// renewed without a box and the shown type asked again on both pages; a failed minute request shown and asked
// again five seconds later; the daily reset's new dispatch; and the futures page's day bars and minute bars
// through the quote registry.
#include "screens/market/MarketBigKUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/InternetStateImp.h"
#include "controls/VCButton.h"
#include "datacenter/DataApiFixture.h"
#include "net/LumeriKBars.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/IndexChartPanels.h"
#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

namespace marketbigksimulatortest {
namespace {

// No live feeds here: the ids come at once, no record is ever found.
bool BigKSimulatorSubscribe(const std::string& topic, std::string& id) {
    id = "sub " + topic;
    return false;
}

class MarketBigKUISimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::DataApiFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        kit::IndexSubscribeSlot::Set(&BigKSimulatorSubscribe);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(&BigKSimulatorSubscribe);
        kit::FutureFindSlot::Set(nullptr);
        LumeriStockRegistry::Instance().Clear();
        // Inside the trading window of a trading day, so the minute bars are polled.
        center.isTradingDay = true;
    }
    void TearDown() override {
        ScreenSimulatorFixture::TearDown();
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }
    template <class Page>
    Page* Show(Page* page) {
        return OpenScreen(page, 1600, 760);
    }
    static void Click(UI* page, const std::string& name) {
        auto* button = kit::Find<VCButton>(page, name);
        ASSERT_NE(button, nullptr) << name;
        button->OnClick();
    }
};

TEST_F(MarketBigKUISimulatorTest, EachIndexModeBuildsTheMinuteBarsOfItsOwnIndex) {
    struct Case {
        int32_t mode;
        const char* path;
    } cases[] = {{MarketBigKUI::kListedIndex, "api/stock/mkHistory/1/IX0001"},
                 {MarketBigKUI::kOtcIndex, "api/stock/mkHistory/1/IX0043"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        window.messages.clear();
        MarketBigKUI* page = Show(new MarketBigKUI(c.mode));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgMinuteKLineHistory) > 0; }));
        EXPECT_EQ(Last(GameCenter::kMsgMinuteKLineHistory).p1, 0u);
        EXPECT_EQ(Sent(c.path), 1);
        EXPECT_EQ(center.minuteKLineLists[0].name, page->GetSymbol());
        // The list's bars are the page's after the next frame (the reply only asks for the reload).
        ASSERT_TRUE(RunScreen([&] { return !page->IsReloadPending(); }));
        EXPECT_EQ(page->GetBars().size(), center.minuteKLineLists[0].Size());
        page->Close();
        window.Update(0.0f);
        screen = nullptr;
    }
}

TEST_F(MarketBigKUISimulatorTest, TheDayTypeBuildsTheIndexsDayBarsWithTheMarketsInstitutionalFigures) {
    MarketBigKUI* page = Show(new MarketBigKUI(MarketBigKUI::kListedIndex));
    ASSERT_NE(page, nullptr);
    Click(page, "TypeButton1");
    ASSERT_TRUE(RunScreen([&] {
        return window.Count(GameCenter::kMsgMarketChart) > 0 &&
               window.Count(GameCenter::kMsgCorporateData) > 0;
    }));
    EXPECT_EQ(Sent("api/data/BU1-10001a/IX0001/999"), 1);
    EXPECT_EQ(Sent("api/data/BU1-10002a/IX0001/999"), 1);
    const auto& bars = page->GetBars();
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.size(), center.marketChartList1.Size());
    // The list holds the newest day first; the series runs oldest first.
    EXPECT_EQ(bars.back().date, center.marketChartList1.At(0)->date);
    EXPECT_LT(bars.front().date, bars.back().date);
    // Whichever reply came last rebuilt the bars, so the figures of the matching dates are there.
    bool figures = false;
    for (size_t i = 0; i < bars.size(); ++i)
        figures = figures || page->Institutional(i, 1) != 0.0 || page->Institutional(i, 2) != 0.0;
    EXPECT_TRUE(figures);
    EXPECT_LE(page->GetVisibleBarCount(), static_cast<int32_t>(bars.size()));
}

// An expired token on a chart type's request: renewed by the data centre without a box, and the type asked
// again on both pages.
TEST_F(MarketBigKUISimulatorTest, AnExpiredTokenIsRenewedWithoutABoxAndTheShownTypeAskedAgain) {
    const struct {
        bool futures;
        const char* button;
        const char* route;
        const char* path;
        int32_t message;
    } cases[] = {
        {false, "TypeButton2", "BU1-12181a", "api/data/BU1-12181a/IX0001/999", GameCenter::kMsgMarketChart},
        {true, "TypeButton3", "BU25-304990a", "api/data/BU25-304990a", GameCenter::kMsgZtxaCandle3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        BigKLinePage* page = c.futures ? static_cast<BigKLinePage*>(Show(new MarketFutureBigKUI()))
                                       : Show(new MarketBigKUI(MarketBigKUI::kListedIndex));
        ASSERT_NE(page, nullptr);
        AddRule(std::string(R"("route":")") + c.route + R"(","status":401,"times":1)");
        const std::string firstToken = center.dataToken;
        const int before = window.Count(c.message);
        Click(page, c.button);
        ASSERT_TRUE(
            RunScreen([&] { return window.Count(c.message) >= before + 2 && !page->GetBars().empty(); }));
        EXPECT_EQ(Sent(c.path), 2);
        EXPECT_NE(center.dataToken, firstToken);
        EXPECT_EQ(Last(c.message).p1, 0u);
        UI* box = page->GetBindings().messageBox;
        EXPECT_TRUE(box == nullptr || !box->IsVisible());
        screen->Close();
        window.Update(0.0f);
        screen = nullptr;
    }
}

TEST_F(MarketBigKUISimulatorTest, AFailedMinuteRequestIsShownAndAskedAgainFiveSecondsLater) {
    // The machine is offline when the failed reply is read.
    AddRule(R"("route":"mkHistory/1/IX0001","status":503,"times":1)");
    MarketBigKUI* page = Show(new MarketBigKUI(MarketBigKUI::kListedIndex));
    ASSERT_NE(page, nullptr);
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kNotReachable);
    const bool replied = RunScreen([&] { return window.Count(GameCenter::kMsgMinuteKLineHistory) > 0; });
    InternetStateImp::Instance()->ForceStatus(InternetStateImp::kReachable);
    ASSERT_TRUE(replied);
    EXPECT_EQ(Last(GameCenter::kMsgMinuteKLineHistory).p1, 9039u);
    UI* box = page->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->ShownMessageBox().title, "error");
    EXPECT_NEAR(page->GetMinuteCountdown(0), 5.0f, 0.05f + 1e-4f);  // armed as the reply was read, a frame ago
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgMinuteKLineHistory) > 1; }, 0.5f));
    EXPECT_EQ(Sent("api/stock/mkHistory/1/IX0001"), 2);
    EXPECT_EQ(Last(GameCenter::kMsgMinuteKLineHistory).p1, 0u);
}

TEST_F(MarketBigKUISimulatorTest, AfterTheDailyResetTheShownMonthBarsAreBuiltAgain) {
    MarketBigKUI* page = Show(new MarketBigKUI(MarketBigKUI::kOtcIndex));
    ASSERT_NE(page, nullptr);
    Click(page, "TypeButton3");
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgMarketChart) > 0; }));
    ASSERT_FALSE(page->GetBars().empty());
    EXPECT_EQ(Sent("api/data/BU1-12179a/IX0043/999"), 1);
    // The morning reset empties the lists the data centre keeps for the day; the page asks for its type
    // again.
    center.marketChartList3.Clear();
    bool handled = false;
    UIMessage reset;
    reset.id = kMsgDayReset;
    page->OnMessage(reset, &handled);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(page->GetBars().empty());
    ASSERT_TRUE(RunScreen([&] { return !page->GetBars().empty(); }));
    EXPECT_EQ(Sent("api/data/BU1-12179a/IX0043/999"), 2);
}

TEST_F(MarketBigKUISimulatorTest, TheFuturesPageBuildsDayBarsAndMinuteBarsThroughTheQuoteRegistry) {
    MarketFutureBigKUI* page = Show(new MarketFutureBigKUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgTxfMinuteKLineHistory) > 0; }));
    EXPECT_EQ(Sent("api/futures/txfMkHistory/1"), 1);
    EXPECT_EQ(Last(GameCenter::kMsgTxfMinuteKLineHistory).p1, 0u);
    // The registry's message of the symbol reloads; its text may hold no bar before 08:45.
    ASSERT_TRUE(RunScreen(
        [&] { return window.Count(LumeriStockRegistry::kMsgMinuteBar1) > 0 && !page->IsReloadPending(); }));
    // Every bar of the minute history is drawn, oldest first (the reply is {"data": [...]}, not the feed's
    // form; before 08:45 it holds none).
    std::string stored;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        RefPtr<LumeriStock> record = registry.GetOrCreate(page->GetSymbol());
        ASSERT_TRUE(record);
        RefMutexLock lock(registry.Mutex());
        stored = record->GetMinuteBarText(1);
    }
    const std::vector<LumeriKBar> rows = LumeriKBars::ReadRows(stored);
    ASSERT_EQ(page->GetBars().size(), rows.size()) << stored.substr(0, 200);
    if (!rows.empty()) {
        EXPECT_EQ(page->GetBars().back().date, rows.back().date + rows.back().hhmm);
        EXPECT_FLOAT_EQ(page->GetBars().back().close, static_cast<float>(rows.back().close));
        EXPECT_LE(page->GetBars().front().pickDate, page->GetBars().back().pickDate);
    }

    Click(page, "TypeButton1");
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgTxfCandle) > 0; }));
    EXPECT_EQ(Sent("api/data/BU25-304988a/TXF/999"), 1);
    ASSERT_FALSE(page->GetBars().empty());
    EXPECT_EQ(page->GetBars().size(), center.txfCandleList1.Size());
    EXPECT_GT(page->GetBars().back().close, 0.0f);
    EXPECT_EQ(page->GetBars().back().date, center.txfCandleList1.At(0)->date);
}

}  // namespace
}  // namespace marketbigksimulatortest
