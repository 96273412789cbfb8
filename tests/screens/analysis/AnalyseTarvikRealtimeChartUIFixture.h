// What the Tarvik intraday chart panel's tests start from: the panel on its real layout in a recording host,
// made on a selected-stock model whose quote and minute rows the test sets, a user profile in a scratch
// folder, and a data centre that records its requests instead of sending them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "foundation/UserProfile.h"
#include "screens/analysis/AnalyseRealtimeChartUIFixture.h"
#include "screens/analysis/AnalyseTarvikRealtimeChartUI.h"
#include "support/TestSupport.h"

namespace tarviktest {

// The panel with its state in reach.
class TarvikProbe : public AnalyseTarvikRealtimeChartUI {
public:
    using AnalyseTarvikRealtimeChartUI::AnalyseTarvikRealtimeChartUI;
    using AnalyseTarvikRealtimeChartUI::axisCentre;
    using AnalyseTarvikRealtimeChartUI::bigPanel_;
    using AnalyseTarvikRealtimeChartUI::cdpButton_;
    using AnalyseTarvikRealtimeChartUI::cdpLevel_;
    using AnalyseTarvikRealtimeChartUI::crosshairActive;
    using AnalyseTarvikRealtimeChartUI::crosshairFlowIndex;
    using AnalyseTarvikRealtimeChartUI::crosshairFlowX;
    using AnalyseTarvikRealtimeChartUI::crosshairIndex;
    using AnalyseTarvikRealtimeChartUI::crosshairX;
    using AnalyseTarvikRealtimeChartUI::crosshairY;
    using AnalyseTarvikRealtimeChartUI::dailyMaLevel_;
    using AnalyseTarvikRealtimeChartUI::dayButton_;
    using AnalyseTarvikRealtimeChartUI::description_;
    using AnalyseTarvikRealtimeChartUI::detailListBox_;
    using AnalyseTarvikRealtimeChartUI::ema23Level_;
    using AnalyseTarvikRealtimeChartUI::ema30Series;
    using AnalyseTarvikRealtimeChartUI::ema30Shown_;
    using AnalyseTarvikRealtimeChartUI::ema5Series;
    using AnalyseTarvikRealtimeChartUI::ema5Shown_;
    using AnalyseTarvikRealtimeChartUI::fivePriceSubscription;
    using AnalyseTarvikRealtimeChartUI::flowRecords;
    using AnalyseTarvikRealtimeChartUI::flowScales_;
    using AnalyseTarvikRealtimeChartUI::fullButton_;
    using AnalyseTarvikRealtimeChartUI::fullRealPanel_;
    using AnalyseTarvikRealtimeChartUI::fullVolumePanel_;
    using AnalyseTarvikRealtimeChartUI::itemListPanel_;
    using AnalyseTarvikRealtimeChartUI::lastCheckBox_;
    using AnalyseTarvikRealtimeChartUI::lastDayLevel_;
    using AnalyseTarvikRealtimeChartUI::lastOnCheckBox_;
    using AnalyseTarvikRealtimeChartUI::liveRecord;
    using AnalyseTarvikRealtimeChartUI::menuButton_;
    using AnalyseTarvikRealtimeChartUI::minuteMaShown_;
    using AnalyseTarvikRealtimeChartUI::minuteRecords;
    using AnalyseTarvikRealtimeChartUI::modeButton_;
    using AnalyseTarvikRealtimeChartUI::netFundsPanel_;
    using AnalyseTarvikRealtimeChartUI::noneLabel_;
    using AnalyseTarvikRealtimeChartUI::priceBottom;
    using AnalyseTarvikRealtimeChartUI::priceLabels_;
    using AnalyseTarvikRealtimeChartUI::priceTop;
    using AnalyseTarvikRealtimeChartUI::realTimePanel_;
    using AnalyseTarvikRealtimeChartUI::rebuildPending;
    using AnalyseTarvikRealtimeChartUI::refPrice;
    using AnalyseTarvikRealtimeChartUI::sellBuyAsk_;
    using AnalyseTarvikRealtimeChartUI::signalMarks_;
    using AnalyseTarvikRealtimeChartUI::signalRows_;
    using AnalyseTarvikRealtimeChartUI::todayCheckBox_;
    using AnalyseTarvikRealtimeChartUI::todayLevelShown_;
    using AnalyseTarvikRealtimeChartUI::todayOnCheckBox_;
    using AnalyseTarvikRealtimeChartUI::triggerListPanel_;
    using AnalyseTarvikRealtimeChartUI::volumeAxisMax;
    using AnalyseTarvikRealtimeChartUI::xPanel_;

    // Measured on the normal-size price pane. In full-size mode that pane is hidden and
    // fullRealPanel_ is shown in its place, so the result doesn't describe what is on screen then.
    int32_t ChartTop() const { return ChartTopOf(realTimePanel_); }
};

// A test sets the model's rows, calls OpenPanel and then drives frames or notices by hand. The
// members are destroyed after TearDown, so the model, profile and data centre are all still alive
// while the panel closes.
class TarvikFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        // Static because SetFileSystem is given its address: the object has to outlive this
        // function's scope.
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        // Loaded once for the whole suite. The tests compare captions and legends with what
        // GetText returns from these strings.
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        // The real layouts are copied into the host before each test, so lookups by control name,
        // such as FuncButton1 or NoDataLabel1, meet the names used in production. The message box
        // layout is there for tests of failed replies.
        for (const char* layout :
             {"analysetarvikrealtimechartui.xml", "messageboxui.xml", "funnelpickui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(
                                    testsupport::SourcePath(std::string("media/ui/") + layout)));
        SetFivePriceSubscriber(&intradaytest::SubscribeAlways);
        profile = std::make_unique<UserProfile>(folder.Path() + "/");
        profile->profilePath = folder.File("profile.xml");
        center.dataToken = "token";
        center.tarvikToken = "token";
        // Set again for each test, since a test may move g_now, as the day reset cases do. 10:00
        // agrees with the last match time below and with 61 minute rows, 09:00 to 10:00.
        intradaytest::g_now = intradaytest::MarketTime(10, 0);
        SetMarketClock(&intradaytest::PinnedClock);
        owner.SetStock("2330");
        // The prices agree with each other: the limits are 10% either side of 50, and 49.5 <= 50.2
        // <= 51 keeps the open within the day's range.
        owner.referencePrice_ = 50.0f;
        owner.limitUpPrice_ = 55.0f;
        owner.limitDownPrice_ = 45.0f;
        owner.highPrice_ = 51.0f;
        owner.lowPrice_ = 49.5f;
        owner.openPrice_ = 50.2f;
        owner.lastMatchTime_ = "2026/11/30 10:00:00";
    }
    void TearDown() override {
        // Null when a test never opened the panel, as one that only checks the chart functions.
        if (panel)
            panel->Close();
        // Close alone doesn't free the panel; this pass of the manager lets it delete it while the
        // model is still there.
        manager->Update(0.0f);
        // These two hooks are global, so they are cleared for whatever test runs next, and only
        // after the panel has gone.
        SetMarketClock(nullptr);
        SetFivePriceSubscriber(nullptr);
    }
    // Pass false to get an opened panel that has not been shown, for checks on what showing it
    // does.
    TarvikProbe* OpenPanel(bool show = true) {
        panel = new TarvikProbe(&owner);  // its manager deletes it once it closes
        // EXPECT rather than ASSERT, because ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        if (show)
            panel->SetVisible(true);
        return panel;
    }
    // The minute rows built into records as the next frame does.
    void Rebuild() {
        // Needs OpenPanel first. Raising the flag by hand makes one update enough, with no model
        // notice.
        panel->rebuildPending = true;
        // A step of zero seconds, so the rebuild adds no elapsed time to the panel.
        panel->Update(0.0f);
    }

    // Declared before the profile, so the folder is destroyed after the object whose path lies in
    // it.
    testsupport::ScopedTempDir folder;
    std::unique_ptr<UserProfile> profile;
    intradaytest::OwnerProbe owner;
    intradaytest::RecordingConnection connection;
    // Holds a pointer to the connection, which must therefore stay declared above it.
    GameCenter center{&connection};
    // Not owned, and not cleared when the panel is deleted: a test that closes the panel and runs
    // the manager itself must set this to null, or TearDown would call Close on a deleted object.
    TarvikProbe* panel = nullptr;
};

}  // namespace tarviktest
