// The main-force panel's request chain against the service simulator: the K-line rows, then the indicator rows,
// then the days, joined by date (a day without its indicator row has zero figures); lists held for the shown
// stock are not asked again, another stock's are; a 401 renews the token once and the token's reply restarts
// the chain.
#include "screens/analysis/AnalyseMainforceUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/VCListBox.h"
#include "datacenter/DataApiFixture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseMainforceUIFixture.h"
#include "support/RecordingDisplay.h"

namespace {

using mainforcetest::OwnerProbe;
using mainforcetest::PanelProbe;

class AnalyseMainforceUIChainTest : public replytest::DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        owner.SetStock("2317");
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        window.Update(0.0f);
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }
    void OpenPanel() {
        testsupport::ScopedFileSystem layouts(&uiFiles);
        panel = new PanelProbe(&owner);  // its manager deletes it once it closes
        ASSERT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        panel->SetVisible(true);
    }
    // Frames of the panel, each handing it the messages the window took, until `done`.
    bool RunPanel(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            panel->Update(0.016f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                bool handled = false;
                panel->OnMessage(window.messages[seen], &handled);
            }
            return done();
        });
    }
    // Frames until nothing has been under way for a while.
    void Settle() {
        int quiet = 0;
        ASSERT_TRUE(RunPanel([&] {
            quiet = connection.TransferCount() == 0 && !center.dataTokenPending ? quiet + 1 : 0;
            return quiet >= 20;
        }));
    }
    int Sent(const std::string& part) {
        int n = 0;
        for (const replytest::LoggedRequest& request : Logged())
            n += request.path.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    OwnerProbe owner;
    PanelProbe* panel = nullptr;
};

TEST_F(AnalyseMainforceUIChainTest, TheChainJoinsTheSimulatorsRowsAndAHeldChainSendsNothing) {
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->days.empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 1);
    EXPECT_EQ(Logged().size(), 2u);

    // Every K-line row is a day; the simulator leaves the fourth newest without figures.
    const std::vector<MainforceDay>& days = panel->days;
    ASSERT_EQ(days.size(), center.candleChartList1.Size());
    ASSERT_EQ(center.indicatorList.Size(), days.size() - 1);
    const MainforceDay& bare = days[days.size() - 4];
    EXPECT_EQ(bare.creditFigure, 0);
    EXPECT_EQ(bare.selfFigure, 0);
    EXPECT_EQ(bare.foreignA, 0.0f);
    EXPECT_EQ(bare.foreignB, 0.0f);
    int withFigures = 0;
    for (const MainforceDay& day : days)
        withFigures += day.creditFigure != 0 || day.foreignB != 0.0f ? 1 : 0;
    EXPECT_GT(withFigures, static_cast<int>(days.size()) - 20);
    // The window ends at the newest day.
    EXPECT_EQ(panel->scrollBar->position + panel->visibleCount, static_cast<int32_t>(days.size()));
    EXPECT_EQ(panel->dataListBox->items.size(), days.size() * AnalyseMainforceUI::kTableColumns);

    // Shown again: both lists are held for the stock, so the chain goes straight to the days.
    panel->SetVisible(false);
    panel->SetVisible(true);
    ASSERT_TRUE(panel->days.empty());
    ASSERT_TRUE(RunPanel([&] { return !panel->days.empty(); }));
    Settle();
    EXPECT_EQ(Logged().size(), 2u);
}

TEST_F(AnalyseMainforceUIChainTest, ListsHeldForAnotherStockAreAskedAgain) {
    ASSERT_TRUE(center.RequestCandleChart10001a("2454", 999, false, false, "other"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgCandleChart));
    ASSERT_TRUE(center.RequestIndicator12189a("2454", 999, false, "other"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgIndicator));
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->days.empty(); }));
    Settle();
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 1);
    EXPECT_EQ(panel->days.size(), center.candleChartList1.Size());
}

TEST_F(AnalyseMainforceUIChainTest, A401RenewsTheTokenOnceAndItsReplyRestartsTheChain) {
    const std::string firstToken = center.dataToken;
    AddRule(R"("route":"BU1-12189a","status":401,"times":1)");
    OpenPanel();
    ASSERT_TRUE(RunPanel([&] { return !panel->days.empty(); }));
    Settle();
    EXPECT_NE(center.dataToken, firstToken);
    EXPECT_EQ(window.Count(GameCenter::kMsgDataToken), 1);
    // The restart skips the K-line rows it holds and asks for the indicator rows again.
    EXPECT_EQ(Sent("BU1-10001a/2317/999"), 1);
    EXPECT_EQ(Sent("BU1-12189a/2317/999"), 2);
}

}  // namespace
