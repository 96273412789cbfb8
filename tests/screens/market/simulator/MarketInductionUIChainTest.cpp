// The market and futures induction screens' requests against the service simulator: the index K-lines, the
// index's institutional rows and its Marrowin marks (the futures: their K-lines and marks) one after another;
// a 401 at a step renews that step's token and asks it again; a second showing asks the index K-lines alone
// (the futures their K-lines and marks); the other index's rows and marks are asked for again.
#include "screens/market/MarketInductionUI.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"
#include "globalfunc/MarketRules.h"
#include "screens/ScreenHostFixture.h"
#include "support/RecordingDisplay.h"

namespace marketinductionuichaintest {
namespace {

std::time_t& MarketChainSeconds() {
    static std::time_t seconds = 0;
    return seconds;
}
std::time_t MarketChainClock() {
    return MarketChainSeconds();
}

class MarketInductionUIChainTest : public replytest::DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        SetPageHost(&host);
        SetCurrentDisplay(&display);
        window.Resize(1600, 900);
        // The marks travel with the Marrowin token: held from the start, so each step goes out when asked.
        ASSERT_TRUE(center.RequestMarrowinToken("test"));
        ASSERT_TRUE(RunUntil([&] { return !center.marrowinToken.empty(); }));
        // Before the open, so no feed merges into the bars the test counts.
        MarketChainSeconds() = static_cast<std::time_t>(MarketEpochSeconds(2026, 12, 1, 8, 0, 0));
        SetMarketClock(&MarketChainClock);
    }
    void TearDown() override {
        Close();
        window.Update(0.0f);
        SetMarketClock(nullptr);
        SetCurrentDisplay(nullptr);
        SetPageHost(nullptr);
        DataApiFixture::TearDown();
    }
    template <class Screen>
    void Open(const std::string& code) {
        Close();
        testsupport::ScopedFileSystem layouts(&uiFiles);
        screen = new Screen(code);  // its manager deletes it once it closes
        ASSERT_TRUE(screen->Open(false));
        screen->RequestResize(960, 900);
        screen->SetVisible(true);
    }
    void Close() {
        if (screen)
            screen->Close();
        screen = nullptr;
    }
    void Reshow() {
        screen->SetVisible(false);
        screen->SetVisible(true);
    }
    bool RunFrames(const std::function<bool()>& done) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            screen->Update(0.016f);
            center.UpdateKeptSets(0.016f);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                const UIMessage message = window.messages[seen];
                bool handled = false;
                screen->OnMessage(message, &handled);
            }
            return done();
        });
    }
    // Frames until the chart is built from a chain and nothing has been under way for a while.
    void Settle() {
        int quiet = 0;
        ASSERT_TRUE(RunFrames([&] {
            const bool tokens = center.dataTokenPending || center.roleTokenPending.Any();
            quiet = connection.TransferCount() == 0 && !tokens ? quiet + 1 : 0;
            // A second of the keeper's time: a step sent before its token held goes again after half of one.
            return quiet >= 64 && !screen->GetBars().empty();
        }));
    }
    // The chain's requests since `from`, by their routes.
    std::vector<std::string> Steps(size_t from) {
        std::vector<std::string> out;
        const std::vector<replytest::LoggedRequest> logged = Logged();
        for (size_t i = from; i < logged.size(); ++i)
            for (const char* route : {"BU1-10001a/", "BU1-10002a/", "BU25-304988a", "logic/highLow/"})
                if (logged[i].path.find(route) != std::string::npos)
                    out.push_back(route + logged[i].path.substr(
                                              logged[i].path.find(route) + std::string(route).size(), 5));
        return out;
    }

    screenhost::RecordingPageHost host;
    testsupport::RecordingDisplay display;
    testsupport::FolderFileSystem uiFiles{testsupport::SourcePath("media/ui")};
    MarketInductionUI* screen = nullptr;
};

TEST_F(MarketInductionUIChainTest, StepsFollowEachOtherAndA401AsksItsStepAgain) {
    struct Case {
        const char* name;
        bool futures;
        const char* route401;  // null: no failure
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"index", false, nullptr, {"BU1-10001a/Y9999", "BU1-10002a/Y9999", "logic/highLow/Y9999"}},
        {"index, 401 on its rows",
         false,
         "BU1-10002a",
         {"BU1-10001a/Y9999", "BU1-10002a/Y9999", "BU1-10002a/Y9999", "logic/highLow/Y9999"}},
        {"index, 401 on its marks",
         false,
         "logic/highLow/",
         {"BU1-10001a/Y9999", "BU1-10002a/Y9999", "logic/highLow/Y9999", "logic/highLow/Y9999"}},
        {"futures", true, nullptr, {"BU25-304988a/TXF/", "logic/highLow/TXF"}},
        {"futures, 401 on the K-lines",
         true,
         "BU25-304988a",
         {"BU25-304988a/TXF/", "BU25-304988a/TXF/", "logic/highLow/TXF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Close();
        // Nothing held of the index yet.
        center.corporateList1.Clear();
        center.marrowinHighLowList.Clear();
        if (c.route401)
            AddRule(std::string(R"("route":")") + c.route401 + R"(","status":401,"times":1)");
        const size_t from = Logged().size();
        if (c.futures)
            Open<MarketTxfInductionUI>("TXF");
        else
            Open<MarketInductionUI>("Y9999");
        Settle();
        EXPECT_EQ(Steps(from), c.steps);
        EXPECT_EQ(screen->GetVisibleCount(), std::min<int32_t>(static_cast<int32_t>(screen->GetBars().size()),
                                                               MarketInductionUI::kMarketWindowBars));
    }
}

TEST_F(MarketInductionUIChainTest, ASecondShowingAsksWhatItsListsNoLongerHold) {
    Open<MarketInductionUI>("Y9999");
    Settle();
    size_t from = Logged().size();
    Reshow();
    Settle();
    // The index's rows and marks are still its own: only the K-lines again.
    EXPECT_EQ(Steps(from), (std::vector<std::string>{"BU1-10001a/Y9999"}));

    // The other index's rows (filed under its code) and marks are not this one's.
    Open<MarketInductionUI>("OTC99");
    from = Logged().size();
    Settle();
    EXPECT_EQ(Steps(from),
              (std::vector<std::string>{"BU1-10001a/OTC99", "BU1-10002a/OTC99", "logic/highLow/OTC99"}));
    const size_t otcBars = screen->GetBars().size();
    EXPECT_GT(otcBars, 0u);

    // The futures ask their marks on every showing.
    Open<MarketTxfInductionUI>("TXF");
    Settle();
    from = Logged().size();
    Reshow();
    Settle();
    EXPECT_EQ(Steps(from), (std::vector<std::string>{"BU25-304988a/TXF/", "logic/highLow/TXF"}));
}

}  // namespace
}  // namespace marketinductionuichaintest
