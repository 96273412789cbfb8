// What the Drexo real-time chart panel's tests start from: the panel on its real layout in a host that holds
// the main frame's alert lists, made on a selected-stock model whose quote and minute rows the test sets, and
// a data centre that records its requests instead of sending them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"
#include "screens/analysis/AnalyseRealtimeChartUIFixture.h"
#include "support/TestFileSystems.h"
#include "ui/PageHost.h"

namespace drexotest {

// The model with its buy and sell counts in reach too.
class DrexoOwner : public intradaytest::OwnerProbe {
public:
    using SelectedStock::buyCount_;
    using SelectedStock::sellCount_;
};

// The main frame's alert lists of one stock, as the panel asks its host for them.
class AlertHost : public screenhost::RecordingPageHost {
public:
    // The scouts are handed out only when the number asked for equals `stock`; while `scouts` is
    // unset the answer is nullopt even for the right stock.
    std::optional<SymbolAlertMarks> FindSymbolAlerts(const std::string& stockNo) const override {
        return stockNo == stock && scouts ? scouts : std::nullopt;
    }
    // The four queue lookups differ only in the letter they pass on, so a test fills a queue by
    // setting `queues` at that letter, and a letter left out means nothing is queued.
    std::optional<AlertRecord> FindQueuedAlertB(const std::string& s) const override {
        return Queued('B', s);
    }
    std::optional<AlertRecord> FindQueuedAlertC(const std::string& s) const override {
        return Queued('C', s);
    }
    std::optional<AlertRecord> FindQueuedAlertD(const std::string& s) const override {
        return Queued('D', s);
    }
    std::optional<AlertRecord> FindQueuedAlertE(const std::string& s) const override {
        return Queued('E', s);
    }

    // Has to equal the number given to the owner's SetStock, "2330" in the fixture's SetUp;
    // otherwise the lookups above answer nullopt for the panel's stock whatever the test has
    // stored.
    std::string stock = "2330";
    std::optional<SymbolAlertMarks> scouts;
    // Keyed 'B' to 'E'. A queue holds one record at most, and assigning the same letter again
    // replaces it.
    std::map<char, AlertRecord> queues;

private:
    // Returns a copy of the stored record, so changing `queues` afterwards does not alter an
    // answer already given. The record's own stock number is not looked at; only `stock` decides.
    std::optional<AlertRecord> Queued(char queue, const std::string& stockNo) const {
        auto it = queues.find(queue);
        if (stockNo != stock || it == queues.end())
            return std::nullopt;
        return it->second;
    }
};

// The panel with its state in reach.
class DrexoProbe : public AnalyseDrexoRealtimeChartUI {
public:
    using AnalyseDrexoRealtimeChartUI::AnalyseDrexoRealtimeChartUI;
    using AnalyseDrexoRealtimeChartUI::askLevels;
    using AnalyseDrexoRealtimeChartUI::axisCentre;
    using AnalyseDrexoRealtimeChartUI::bidLevels;
    using AnalyseDrexoRealtimeChartUI::bigPanel_;
    using AnalyseDrexoRealtimeChartUI::bigRatioPanel_;
    using AnalyseDrexoRealtimeChartUI::buySellListBox_;
    using AnalyseDrexoRealtimeChartUI::candleAsk_;
    using AnalyseDrexoRealtimeChartUI::cdpButton_;
    using AnalyseDrexoRealtimeChartUI::cdpLevels_;
    using AnalyseDrexoRealtimeChartUI::centrePrice_;
    using AnalyseDrexoRealtimeChartUI::ChartTopOf;
    using AnalyseDrexoRealtimeChartUI::crosshairActive;
    using AnalyseDrexoRealtimeChartUI::crosshairFlowIndex;
    using AnalyseDrexoRealtimeChartUI::crosshairIndex;
    using AnalyseDrexoRealtimeChartUI::detailListBox_;
    using AnalyseDrexoRealtimeChartUI::ema30Ask_;
    using AnalyseDrexoRealtimeChartUI::ema30Requested;
    using AnalyseDrexoRealtimeChartUI::ema30Series;
    using AnalyseDrexoRealtimeChartUI::ema5Ask_;
    using AnalyseDrexoRealtimeChartUI::ema5Requested;
    using AnalyseDrexoRealtimeChartUI::ema5Series;
    using AnalyseDrexoRealtimeChartUI::fivePriceSubscription;
    using AnalyseDrexoRealtimeChartUI::flowRecords;
    using AnalyseDrexoRealtimeChartUI::fullButton_;
    using AnalyseDrexoRealtimeChartUI::fullRealPanel_;
    using AnalyseDrexoRealtimeChartUI::funcButtons_;
    using AnalyseDrexoRealtimeChartUI::limitBottom;
    using AnalyseDrexoRealtimeChartUI::limitTop;
    using AnalyseDrexoRealtimeChartUI::liveRecord;
    using AnalyseDrexoRealtimeChartUI::menuButtons_;
    using AnalyseDrexoRealtimeChartUI::minRatioPanel_;
    using AnalyseDrexoRealtimeChartUI::minuteRecords;
    using AnalyseDrexoRealtimeChartUI::minuteVolumeMax_;
    using AnalyseDrexoRealtimeChartUI::modeButton_;
    using AnalyseDrexoRealtimeChartUI::netFundsPanel_;
    using AnalyseDrexoRealtimeChartUI::noData_;
    using AnalyseDrexoRealtimeChartUI::noDataLabels_;
    using AnalyseDrexoRealtimeChartUI::numLabel_;
    using AnalyseDrexoRealtimeChartUI::PaintPricePane;
    using AnalyseDrexoRealtimeChartUI::pointerX;
    using AnalyseDrexoRealtimeChartUI::pointerY;
    using AnalyseDrexoRealtimeChartUI::priceBottom;
    using AnalyseDrexoRealtimeChartUI::priceFormat;
    using AnalyseDrexoRealtimeChartUI::priceLabels_;
    using AnalyseDrexoRealtimeChartUI::priceTop;
    using AnalyseDrexoRealtimeChartUI::realTimePanel_;
    using AnalyseDrexoRealtimeChartUI::rebuildPending;
    using AnalyseDrexoRealtimeChartUI::refPrice;
    using AnalyseDrexoRealtimeChartUI::scoutButton_;
    using AnalyseDrexoRealtimeChartUI::scoutMarks_;
    using AnalyseDrexoRealtimeChartUI::sellBuyAsk_;
    using AnalyseDrexoRealtimeChartUI::soldierButton_;
    using AnalyseDrexoRealtimeChartUI::soldierMarks_;
    using AnalyseDrexoRealtimeChartUI::tightBottom;
    using AnalyseDrexoRealtimeChartUI::tightTop;
    using AnalyseDrexoRealtimeChartUI::todayCheckBoxes_;
    using AnalyseDrexoRealtimeChartUI::volFuncButtons_;
    using AnalyseDrexoRealtimeChartUI::volumeAverageAsk_;
    using AnalyseDrexoRealtimeChartUI::volumeAverages_;
    using AnalyseDrexoRealtimeChartUI::volumeAxisMax;
    using AnalyseDrexoRealtimeChartUI::volumeRatioMax_;
    using AnalyseDrexoRealtimeChartUI::volumeRatios_;
    using AnalyseDrexoRealtimeChartUI::wolfButton_;
    using AnalyseDrexoRealtimeChartUI::wolfMarks_;
};

// Sets up what the panel reads from outside itself: a pinned clock, a price subscriber, the page
// host and a stock with plain prices. A test adjusts `owner`, `alerts` or `center`, calls
// OpenPanel, then drives the panel by calls or through Offer and reads the outcome from the
// probe's members or from Sent. The clock, subscriber and host are process-wide hooks, so TearDown
// has to put them back for the tests that follow.
class DrexoFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // Runs once per suite. The default strings are read from the media folder, and the file system
    // is then reset so that the tests do not go on reading from there.
    static void SetUpTestSuite() {
        // Static because SetFileSystem takes only its address; a local object would be gone once
        // this function returns.
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        // The layouts have to be written before OpenPanel, which opens the panel on them. They are
        // the shipped files rather than test copies, so a control renamed or removed there shows
        // up in these tests.
        for (const char* layout : {"analysedrexorealtimechartui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(
                                    testsupport::SourcePath(std::string("media/ui/") + layout)));
        SetFivePriceSubscriber(&intradaytest::SubscribeAlways);
        SetPageHost(&alerts);
        center.dataToken = "token";
        // The time is set before the clock that reports it is installed. 10:00 agrees with the
        // last match time given to the owner below.
        intradaytest::g_now = intradaytest::MarketTime(10, 0);
        SetMarketClock(&intradaytest::PinnedClock);
        owner.SetStock("2330");
        // Round numbers that keep sums easy: the limits lie ten percent either side of 50, at 55
        // and 45, and the day's range of 49.5 to 51 lies inside them.
        owner.referencePrice_ = 50.0f;
        owner.limitUpPrice_ = 55.0f;
        owner.limitDownPrice_ = 45.0f;
        owner.highPrice_ = 51.0f;
        owner.lowPrice_ = 49.5f;
        owner.openPrice_ = 50.0f;
        owner.lastPrice_ = 50.0f;
        owner.lastMatchTime_ = "2026/11/30 10:00:00";
    }
    void TearDown() override {
        // A test that closes the panel and lets the manager delete it must also set `panel` to
        // nullptr, or this would call Close on a deleted object.
        if (panel)
            panel->Close();
        // The update after Close lets the manager finish with the panel while the clock,
        // subscriber and host are still in place; clearing them first would leave a dying panel
        // without them.
        manager->Update(0.0f);
        SetMarketClock(nullptr);
        SetFivePriceSubscriber(nullptr);
        SetPageHost(nullptr);
    }
    // Opened hidden as the frame makes it, then shown when `show`.
    DrexoProbe* OpenPanel(bool show = true) {
        // The pointer is overwritten on a second call, and TearDown closes only the latest panel,
        // so a test opening two has to close the first itself.
        panel = new DrexoProbe(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(panel->Open(false));
        // The size is given while the panel is still hidden. 1184 is also the panel width the
        // render tests use for a window 1920 wide.
        panel->RequestResize(1184, 800);
        if (show)
            panel->SetVisible(true);
        return panel;
    }
    static UIMessage Message(int32_t id, int64_t p1 = 0, uint64_t p2 = 0) {
        UIMessage message;
        message.id = id;
        // p1 is taken signed so that a test can pass a negative value; the cast keeps its bits, so
        // -1 becomes a word with all 64 bits set.
        message.p1 = static_cast<uint64_t>(p1);
        message.p2 = p2;
        return message;
    }
    bool Offer(const UIMessage& message) {
        // Starts false, so the result is true only when OnMessage itself marks the message as
        // handled. OpenPanel must have been called before.
        bool handled = false;
        panel->OnMessage(message, &handled);
        return handled;
    }
    // The number of requests whose URL or body holds `text`.
    size_t Sent(const std::string& text) const {
        // A request that holds the text in both its URL and its body counts once. The count covers
        // the whole test so far, so to check one action compare the numbers before and after it.
        size_t n = 0;
        for (const auto& request : connection.requests)
            if (request->url.find(text) != std::string::npos || request->body.find(text) != std::string::npos)
                ++n;
        return n;
    }

    DrexoOwner owner;
    AlertHost alerts;
    // Declared before `center`, which is built with its address: members are constructed in this
    // order and destroyed in reverse, so the connection outlives the centre.
    intradaytest::RecordingConnection connection;
    GameCenter center{&connection};
    DrexoProbe* panel = nullptr;
};

}  // namespace drexotest
