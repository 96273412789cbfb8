// The Kama screen on its layout: what a show starts from, the subscriptions once the minutes exist and the
// topic bodies they read, the live messages, a stock changed while another tab shows, the wheel's window,
// the cursor's bar and its detail texts, and the daily reset.
#include "screens/analysis/AnalyseDrexoKamaUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "globalfunc/Geometry.h"
#include "net/FinancialDrexoStomp.h"
#include "net/NyrelStockStompClient.h"
#include "screens/analysis/AnalyseDrexoKamaUIFixture.h"

namespace analysedrexokamauitest {
namespace {

using kamatest::g_topics;

class KamaScreenTest : public kamatest::KamaFixture {
protected:
    // The three topics of 2330 with a series that scores 09:05 (the fifth minute).
    void SetBodies(const std::string& key = "2330") {
        g_topics.bodies[SeriesTopic(key)] =
            R"({"kamas":[{"time":"202611300905","scoringTable":"87","kama":"1.25"}]})";
        g_topics.bodies[StatusTopic(key)] = "Kama 592.87 up";
        g_topics.bodies[ScoreTopic(key)] = "87";
    }
    // The minutes arrive and the next frame builds the bars.
    void GiveMinutes(int count) {
        owner.SetMinutes(count, {50.0f, 50.5f, 50.2f});
        owner.Notify(SelectedStock::Change::kMinuteBars);
        panel->Update(0.016f);
    }
    int32_t LitCells() const {
        int32_t lit = 0;
        for (double cell : panel->GetScoreCells())
            lit += cell > 0.0 ? 1 : 0;
        return lit;
    }
    std::string NoData(int32_t k) const { return panel->GetNoDataLabel(k)->caption; }
    static std::string Text(int32_t id) {
        std::string text;
        GetText(text, id);
        return text;
    }
};

TEST_F(KamaScreenTest, AShowWithoutAStockSaysNoDataAndSubscribesNothing) {
    owner.SetStock("");
    OpenPanel();
    panel->Update(0.016f);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(NoData(k), Text(88)) << k;
    EXPECT_TRUE(g_topics.subscribed.empty());
    EXPECT_TRUE(kamatest::g_fivePriceSubscriptions.empty());
}

TEST_F(KamaScreenTest, TheFeedsAreSubscribedOnceTheMinutesExistAndTheirBodiesRead) {
    SetBodies();
    OpenPanel();
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(NoData(k), Text(87)) << k;
    panel->Update(0.016f);
    EXPECT_TRUE(g_topics.subscribed.empty());
    EXPECT_TRUE(kamatest::g_fivePriceSubscriptions.empty());

    GiveMinutes(10);
    EXPECT_EQ(kamatest::g_fivePriceSubscriptions, std::vector<std::string>{"2330"});
    EXPECT_EQ(g_topics.subscribed,
              (std::vector<std::string>{SeriesTopic("2330"), StatusTopic("2330"), ScoreTopic("2330")}));
    EXPECT_EQ(panel->GetKamaLabel()->caption, "Kama 592.87 up");
    EXPECT_EQ(LitCells(), 17);
    ASSERT_EQ(panel->GetBars().size(), 10u);
    EXPECT_EQ(panel->GetBars()[4].key, 300);
    EXPECT_EQ(panel->GetBars()[4].score, 87);
    EXPECT_FLOAT_EQ(panel->GetBars()[4].kama, 1.25f);
    EXPECT_EQ(panel->GetBars()[0].axisText, "");
    // The window shows every bar while there are fewer than 60, kept at the newest.
    EXPECT_EQ(panel->GetVisibleCount(), 10);
    EXPECT_EQ(panel->GetScrollBar()->max, 0);
    // Held topics are not asked again.
    panel->Update(0.016f);
    EXPECT_EQ(g_topics.subscribed.size(), 3u);
}

TEST_F(KamaScreenTest, ATopicNotYetHeldIsReadOnlyByItsMessage) {
    SetBodies();
    g_topics.held = false;
    OpenPanel();
    GiveMinutes(10);
    EXPECT_EQ(panel->GetKamaLabel()->caption, "");
    EXPECT_EQ(panel->GetSeriesId(), "sub-1");
    EXPECT_EQ(panel->GetStatusId(), "sub-2");
    EXPECT_EQ(panel->GetScoreId(), "sub-3");

    // Each message reads its own topic, by the number of its id.
    const struct {
        int64_t number;
        const char* name;
    } messages[] = {{2, "status"}, {3, "score"}, {1, "series"}, {9, "another screen's topic"}};
    g_topics.bodies[ScoreTopic("2330")] = "95 points";
    g_topics.bodies[StatusTopic("2330")] = "Kama 1.00 down";
    for (const auto& m : messages) {
        SCOPED_TRACE(m.name);
        EXPECT_FALSE(Offer(FinancialDrexoStomp::kMsgData, m.number));
    }
    EXPECT_EQ(panel->GetKamaLabel()->caption, "Kama 1.00 down");
    EXPECT_EQ(LitCells(), 19);
    EXPECT_EQ(panel->GetStars()[1], static_cast<double>(2.0f / 3.0f));
    EXPECT_EQ(panel->GetBars()[4].score, 87);

    // A score body without a leading integer counts as 0.
    g_topics.bodies[ScoreTopic("2330")] = "none";
    Offer(FinancialDrexoStomp::kMsgData, 3);
    EXPECT_EQ(LitCells(), 0);

    // A failed client empties the ids; the next frame subscribes again.
    Offer(FinancialDrexoStomp::kMsgError);
    EXPECT_EQ(panel->GetSeriesId(), "");
    EXPECT_EQ(panel->GetScoreId(), "");
    panel->Update(0.016f);
    EXPECT_EQ(panel->GetSeriesId(), "sub-4");
    EXPECT_EQ(panel->GetScoreId(), "sub-6");
}

TEST_F(KamaScreenTest, AFivePriceMessageOfAnotherSubscriptionIsLeftToItsScreen) {
    OpenPanel();
    GiveMinutes(3);
    ASSERT_EQ(panel->GetFivePriceId(), "five-2330");
    UIMessage message;
    message.id = NyrelStockStompClient::kMsgFivePrice;
    message.text = std::make_shared<const std::string>("five-2317");
    bool handled = false;
    panel->OnMessage(message, &handled);
    EXPECT_FALSE(handled);
    message.text = std::make_shared<const std::string>("five-2330");
    panel->OnMessage(message, &handled);
    EXPECT_TRUE(handled);
    // A failed feed is subscribed again by the next frame.
    EXPECT_FALSE(Offer(NyrelStockStompClient::kMsgError));
    EXPECT_EQ(panel->GetFivePriceId(), "");
    panel->Update(0.016f);
    EXPECT_EQ(panel->GetFivePriceId(), "five-2330");
}

TEST_F(KamaScreenTest, AStockChangedOnAnotherTabNeverShowsThePreviousStocksKama) {
    SetBodies("2330");
    OpenPanel();
    GiveMinutes(10);
    ASSERT_FALSE(panel->GetSeriesBody().empty());
    panel->SetVisible(false);
    // Another tab shows while the page's stock changes: the hidden screen takes no notice.
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    panel->SetVisible(true);
    EXPECT_EQ(panel->GetSeriesBody(), "");
    EXPECT_EQ(panel->GetSeriesTopic(), SeriesTopic("2317"));
    EXPECT_EQ(panel->GetStatusTopic(), StatusTopic("2317"));
    EXPECT_EQ(panel->GetScoreTopic(), ScoreTopic("2317"));
    EXPECT_EQ(panel->GetSeriesId(), "");
    EXPECT_EQ(LitCells(), 0);
    // Its own minutes come: no bar carries 2330's Kama, since 2317's topic has no body yet.
    GiveMinutes(10);
    EXPECT_EQ(g_topics.subscribed.back(), ScoreTopic("2317"));
    for (const KamaBar& bar : panel->GetBars())
        EXPECT_TRUE(bar.kamaText.empty()) << bar.key;
}

TEST_F(KamaScreenTest, AStockChangeWhileShownStartsOverOnTheNewStock) {
    SetBodies("2330");
    owner.buyAmount_ = 3.0e8;
    owner.sellAmount_ = 1.0e8;
    OpenPanel();
    GiveMinutes(10);
    EXPECT_EQ(panel->GetBullLabel()->caption.empty(), false);
    ASSERT_EQ(LitCells(), 17);
    owner.SetStock("2317");
    owner.sellShare_ = 0.0f;
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_TRUE(panel->GetBars().empty());
    EXPECT_EQ(panel->GetSeriesBody(), "");
    EXPECT_EQ(panel->GetKamaLabel()->caption, "");
    EXPECT_EQ(LitCells(), 0);
    EXPECT_EQ(panel->GetFivePriceId(), "");
    EXPECT_EQ(panel->GetSeriesTopic(), SeriesTopic("2317"));
    EXPECT_EQ(NoData(0), Text(87));
    // The donut follows the new stock's sell share at once: the buy sector covers the circle.
    std::vector<float> whole;
    BuildArcVertices(whole, 0.0f, 360.0f);
    EXPECT_EQ(panel->GetBuyArc(), whole);
    owner.SetStock("");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(NoData(2), Text(88));
}

TEST_F(KamaScreenTest, TheWheelKeepsTheNewestVisibleBarAndBetweenTenAndAllBars) {
    const struct {
        const char* name;
        int bars;
        std::vector<int64_t> turns;  // wheel deltas × 100, in turn
        int32_t visible;
    } cases[] = {
        {"zoom in", 100, {3000}, 30},
        {"never fewer than ten", 100, {3000, 100000}, 10},
        {"zoom out to every bar", 100, {-100000}, 100},
        {"fewer than ten bars show all", 5, {3000}, 5},
        {"in and out again", 100, {5000, -2000}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPanel();
        GiveMinutes(c.bars);
        for (int64_t turn : c.turns)
            panel->ZoomAt(panel->GetRealTimePanel(), 10, 10, turn);
        EXPECT_EQ(panel->GetVisibleCount(), c.visible);
        EXPECT_EQ(panel->GetScrollBar()->max, c.bars - c.visible);
        EXPECT_EQ(panel->GetScrollBar()->position + c.visible, c.bars);
        EXPECT_FLOAT_EQ(panel->GetBarWidth(),
                        static_cast<float>(panel->GetRealTimePanel()->width) / static_cast<float>(c.visible));
        panel->Close();
        manager->Update(0.0f);
        panel = nullptr;
    }
}

TEST_F(KamaScreenTest, TheCursorsBarGetsItsDetailsAndNoIndexOutlivesTheBars) {
    SetBodies();
    OpenPanel();
    GiveMinutes(10);
    // The newest bar's detail line shows first.
    ASSERT_FALSE(panel->GetDescription()->source.empty());
    std::string shown;
    for (const std::string& line : panel->GetDescription()->source)
        shown += line;
    EXPECT_NE(shown.find("2026/11/30 09:10"), std::string::npos) << shown;

    // A double click on the fifth bar: its details follow at the next frame, with its score and Kama.
    const float width = panel->GetBarWidth();
    panel->ChartDoubleClick(static_cast<int32_t>(4.5f * width), 20);
    EXPECT_TRUE(panel->IsCursorOn());
    EXPECT_EQ(panel->GetSelectedIndex(), 4);
    EXPECT_EQ(panel->GetPendingDetail(), 4);
    panel->Update(0.016f);
    EXPECT_EQ(panel->GetPendingDetail(), -1);
    shown.clear();
    for (const std::string& line : panel->GetDescription()->source)
        shown += line;
    EXPECT_NE(shown.find("2026/11/30 09:05"), std::string::npos) << shown;
    std::vector<std::string> caption;
    panel->GetDocument(1)->CollectParagraphs(caption);
    ASSERT_FALSE(caption.empty());
    EXPECT_NE(caption.front().find(Text(274) + "87"), std::string::npos) << caption.front();

    // A bar picked, then the bars emptied before the next frame: nothing is built from a bar that is gone.
    panel->ChartPointerMove(static_cast<int32_t>(8.5f * width), 20);
    ASSERT_EQ(panel->GetPendingDetail(), 8);
    Offer(kMsgDayReset);
    EXPECT_EQ(panel->GetPendingDetail(), -1);
    EXPECT_TRUE(panel->GetBars().empty());
    EXPECT_FALSE(panel->IsCursorOn());
    panel->Update(0.016f);

    GiveMinutes(10);
    panel->ChartDoubleClick(static_cast<int32_t>(2.5f * width), 20);
    ASSERT_EQ(panel->GetPendingDetail(), 2);
    owner.SetStock("2317");
    owner.Notify(SelectedStock::Change::kStock);
    EXPECT_EQ(panel->GetPendingDetail(), -1);
    panel->Update(0.016f);
    // A second double click turns the cursor off.
    GiveMinutes(10);
    panel->ChartDoubleClick(static_cast<int32_t>(2.5f * width), 20);
    panel->ChartDoubleClick(static_cast<int32_t>(2.5f * width), 20);
    EXPECT_FALSE(panel->IsCursorOn());
}

TEST_F(KamaScreenTest, TheDailyResetAndAnotherStockSayNoDataBeforeTheOpen) {
    const struct {
        int hour, minute;
        int32_t text;
    } cases[] = {{8, 45, 88}, {10, 0, 87}};
    for (const auto& c : cases) {
        kamatest::g_now = kamatest::MarketTime(c.hour, c.minute);
        OpenPanel();
        GiveMinutes(5);
        ASSERT_EQ(panel->GetFivePriceId(), "five-2330");
        Offer(kMsgDayReset);
        EXPECT_EQ(panel->GetFivePriceId(), "");
        EXPECT_TRUE(panel->GetBars().empty());
        EXPECT_TRUE(panel->GetDepthBuy().empty());
        EXPECT_TRUE(panel->GetDetailListBox()->items.empty());
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(NoData(k), Text(c.text)) << c.hour << ":" << c.minute << " " << k;
        // Another stock reads the same: before the open no minute of the day comes to wait for.
        owner.SetStock("2317");
        owner.Notify(SelectedStock::Change::kStock);
        EXPECT_EQ(NoData(0), Text(c.text)) << c.hour << ":" << c.minute;
        owner.SetStock("2330");
        panel->Close();
        manager->Update(0.0f);
        panel = nullptr;
    }
}

TEST_F(KamaScreenTest, AHiddenScreenHandlesNoMessage) {
    OpenPanel();
    GiveMinutes(5);
    panel->SetVisible(false);
    Offer(kMsgDayReset);
    Offer(FinancialDrexoStomp::kMsgError);
    EXPECT_EQ(panel->GetBars().size(), 5u);
    EXPECT_EQ(panel->GetFivePriceId(), "five-2330");
    EXPECT_EQ(panel->GetSeriesId(), "sub-1");
}

}  // namespace
}  // namespace analysedrexokamauitest
