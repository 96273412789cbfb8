// The Tarvik waveband panel against the service simulator's scripted day: a show asks for the 30-minute
// history, then the 30-minute EMA, then the long/short matches, and the bars carry the EMA, the "903" and
// "904" matches with their waveband, the confirmed and unconfirmed short logs and the summary; a 401 on the
// history renews the data token and the history is asked again; one on the matches renews the Tarvik token.
#include "screens/analysis/AnalyseTarvikWavebandUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "datacenter/DataApiFixture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseTarvikWavebandUIFixture.h"
#include "support/PinnedSimulator.h"
#include "support/RecordingDisplay.h"

namespace {

class AnalyseTarvikWavebandUIChainTest : public replytest::DataApiFixture {
protected:
    // The scripted day as it stands at 11:00 on a trading Wednesday, whatever the hour the suite runs at.
    static void SetUpTestSuite() {
        DataApiFixture::SetUpTestSuite();
        testsupport::PinnedSimulator::Start();
    }
    static void TearDownTestSuite() { testsupport::PinnedSimulator::Stop(); }
    void SetUp() override {
        ASSERT_TRUE(testsupport::PinnedSimulator::Started())
            << "the suite's own simulator did not start: " << testsupport::PinnedSimulator::StateDir();
        DataApiFixture::SetUp();
        testsupport::PinnedSimulator::Pin(2026, 12, 9, 11, 0);
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        SetFivePriceSubscriber(&wavebandtest::SubscribeWavebandAlways);
        ASSERT_TRUE(center.RequestTarvikToken("test"));
        ASSERT_TRUE(RunUntil([&] { return !center.roleTokenPending.tarvik && !center.tarvikToken.empty(); }));
        owner.SetStock("2317");
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        window.Update(0.0f);
        SetFivePriceSubscriber(nullptr);
        testsupport::PinnedSimulator::Unpin();
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }
    void OpenPanel() {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        panel = new wavebandtest::PanelProbe(&owner);  // its manager deletes it once it closes
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        panel->SetVisible(true);
    }
    bool RunPanel(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            panel->Update(0.016f);
            center.UpdateKeptSets(0.016f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                const UIMessage message = window.messages[seen];
                bool handled = false;
                panel->OnMessage(message, &handled);
            }
            return done();
        });
    }
    std::vector<int64_t> Statuses(int32_t id) const {
        std::vector<int64_t> out;
        for (const UIMessage& message : window.messages) {
            if (message.id == id)
                out.push_back(replytest::Status(message));
        }
        return out;
    }
    size_t FirstReply(int32_t id) const {
        for (size_t i = 0; i < window.messages.size(); ++i) {
            if (window.messages[i].id == id)
                return i;
        }
        return window.messages.size();
    }
    bool Marked() const {
        for (const WavebandBar& bar : panel->GetBars())
            if (bar.longMark != 0)
                return true;
        return false;
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    paneltest::StockProbe owner;
    wavebandtest::PanelProbe* panel = nullptr;
};

TEST_F(AnalyseTarvikWavebandUIChainTest, AShowBuildsTheBarsWithTheEmaAndTheSignals) {
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return Marked(); }));
    EXPECT_LT(FirstReply(GameCenter::kMsgMinuteKLineHistory), FirstReply(GameCenter::kMsgTarvikEma30Min));
    EXPECT_LT(FirstReply(GameCenter::kMsgTarvikEma30Min), FirstReply(GameCenter::kMsgTarvikLongShortMatches));

    GuardedList<datacenter::MinK>& history = *center.MinuteKLineList(30);
    ASSERT_GE(history.Size(), 18u);
    ASSERT_GE(panel->GetBars().size(), history.Size());
    // Every bar of the history has its EMA; the first bar of each of the three days its label.
    int dayStarts = 0;
    for (size_t i = 0; i < history.Size(); ++i) {
        EXPECT_EQ(panel->GetBars()[i].key, history.At(i)->time);
        EXPECT_GT(panel->GetBars()[i].ema, 0.0f) << i;
        dayStarts += panel->GetBars()[i].dayStartLabel.empty() ? 0 : 1;
    }
    EXPECT_EQ(dayStarts, 3);
    // The script's marks: "903" on bar 2, "904" on bar 11, the band between and after them; confirmed short
    // logs on bars 5 (905) and 14 (906), unconfirmed ones on 7 and 16, strategy 901's ignored on 17.
    const std::vector<WavebandBar>& bars = panel->GetBars();
    EXPECT_EQ(bars[2].longMark, 1);
    EXPECT_EQ(bars[11].longMark, 2);
    EXPECT_EQ(bars[3].longState, 1);
    EXPECT_EQ(bars[10].longState, 1);
    EXPECT_EQ(bars[11].longState, 0);
    EXPECT_EQ(bars[12].longState, 2);
    EXPECT_EQ(bars[5].shortMark, 1);
    EXPECT_EQ(bars[14].shortMark, 2);
    EXPECT_EQ(bars[7].shortPending, 1);
    EXPECT_EQ(bars[16].shortPending, 1);
    EXPECT_EQ(bars[17].shortMark + bars[17].shortPending, 0);
    ASSERT_EQ(panel->GetSummaryViewer()->source.size(), 1u);
    EXPECT_NE(panel->GetSummaryViewer()->source[0].find("#31a931"), std::string::npos);
}

TEST_F(AnalyseTarvikWavebandUIChainTest, A401RenewsTheTokenOfItsFamilyAndTheStepIsAskedAgain) {
    struct Case {
        const char* route;
        int32_t reply;
        int32_t token;
    };
    const Case cases[] = {
        {"api/stock/mkHistory/", GameCenter::kMsgMinuteKLineHistory, GameCenter::kMsgDataToken},
        {"api/strategy/strategyLongShort/", GameCenter::kMsgTarvikLongShortMatches,
         GameCenter::kMsgTarvikToken}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        if (panel)
            panel->Close();
        window.Update(0.0f);
        panel = nullptr;
        AddRule(std::string(R"("route":")") + c.route + R"(","status":401,"times":1)");
        const size_t before = window.messages.size();
        OpenPanel();
        ASSERT_TRUE(RunPanel([&] { return Marked(); }));
        std::vector<int64_t> statuses;
        for (size_t i = before; i < window.messages.size(); ++i) {
            if (window.messages[i].id == c.reply)
                statuses.push_back(replytest::Status(window.messages[i]));
        }
        EXPECT_EQ(statuses, (std::vector<int64_t>{401, 0}));
        bool renewed = false;
        for (size_t i = before; i < window.messages.size(); ++i)
            renewed = renewed || window.messages[i].id == c.token;
        EXPECT_TRUE(renewed);
    }
}

}  // namespace
