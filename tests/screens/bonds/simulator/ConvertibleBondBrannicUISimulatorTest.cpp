// The two Hollin bond tables against the service simulator: a scope switched to the Hollin fixtures (the
// service's table, the bonds in the bond list with a conversion suspended around the clock's day, treasury
// shares keyed by stock), both clocks pinned to the same second. The table is asked for once, one body quotes
// every bond and each stock once, the rows carry the simulator's trades, best five and highlights; the quotes
// are polled every 10 s in market hours and not before 08:30; after the daily reset the service's longer
// table updates the rows there are and builds none; strategy 2 lists today's A101 signals; the treasury reply
// fills strategy 5 as it arrives.
#include "screens/bonds/ConvertibleBondBrannicStgUI.h"
#include "screens/bonds/ConvertibleBondBrannicUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "screens/lists/ListPanelSimulatorFixture.h"
#include "ui/UIMessage.h"

namespace convertiblebondbrannicuisimulatortest {
namespace {

std::vector<std::string> BodyIds(const std::string& body) {
    DataNode root;
    EXPECT_TRUE(JsonDoc(&root).Parse(body)) << body;
    std::vector<std::string> ids;
    for (const DataNode& child : root.children)
        ids.push_back(child.value);
    return ids;
}

class ConvertibleBondBrannicUISimulatorTest : public listsim::ListPanelSimulatorFixture {
protected:
    void SetUp() override {
        ListPanelSimulatorFixture::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::Simulator::Control("POST", "/service/bonds",
                                        R"({"path":")" + scope + R"(","brannic":true})");
        ASSERT_NO_FATAL_FAILURE(LoadBondTable());
        ASSERT_NO_FATAL_FAILURE(ObtainToken(&GameCenter::RequestHollinToken, &GameCenter::hollinToken));
        center.isTradingDay = true;
        useLayouts = std::make_unique<testsupport::ScopedFileSystem>(&uiFiles);
    }
    void TearDown() override {
        if (page)
            page->Close();
        window.Update(0.0f);
        useLayouts.reset();
        ListPanelSimulatorFixture::TearDown();
    }
    template <class Page>
    Page* OpenPage() {
        auto* made = new Page;  // its manager deletes it once it closes
        page = made;
        EXPECT_TRUE(made->Open(false));
        made->SetVisible(true);
        return made;
    }
    // Frames of the page until `done`; each message the window takes is handed to the page. With `keeper`
    // the data centre's kept sets run on the same time.
    bool RunPage(const std::function<bool()>& done, float dt = 0.05f, bool keeper = false) {
        size_t seen = window.messages.size();
        return RunUntil([&] {
            page->Update(dt);
            if (keeper)
                center.UpdateKeptSets(dt);
            window.Pump();
            for (; seen < window.messages.size(); ++seen) {
                bool handled = false;
                page->OnMessage(window.messages[seen], &handled);
            }
            return done();
        });
    }
    // Frames covering `seconds` of the page's time, each reply taken before the next frame.
    void RunFor(float seconds, float dt = 0.5f) {
        for (float t = 0; t < seconds; t += dt) {
            page->Update(dt);
            ASSERT_TRUE(RunPage([&] { return connection.TransferCount() == 0; }, 0.0f));
        }
    }
    std::vector<std::string> MatchBodies() {
        std::vector<std::string> bodies;
        for (const replytest::LoggedRequest& request : Logged())
            if (request.path.find("api/stock/match") != std::string::npos)
                bodies.push_back(request.body);
        return bodies;
    }
    const ConvertibleBondRow* RowOf(const std::string& id) const {
        for (const auto& row : page->GetRows())
            if (row->cbId == id)
                return row.get();
        return nullptr;
    }
    std::vector<std::string> Ids(bool includedOnly = false) const {
        std::vector<std::string> ids;
        for (const auto& row : page->GetRows())
            if (!includedOnly || row->included)
                ids.push_back(row->cbId);
        return ids;
    }
    void LoadRows() {
        ASSERT_TRUE(RunPage([&] { return !page->GetRows().empty(); }));
    }

    std::unique_ptr<testsupport::ScopedFileSystem> useLayouts;
    ConvertibleBondUI* page = nullptr;
};

TEST_F(ConvertibleBondBrannicUISimulatorTest,
       OneBodyQuotesTheTableWhoseRowsCarryTradesBestFiveAndHighlights) {
    OpenPage<ConvertibleBondBrannicUI>();
    ASSERT_NO_FATAL_FAILURE(LoadRows());
    // The match and best-five requests leave together; their replies may come in either order.
    ASSERT_TRUE(RunPage([&] {
        return window.Count(GameCenter::kMsgStockMatch) > 0 && window.Count(GameCenter::kMsgStockBest5) > 0;
    }));
    EXPECT_EQ(Sent("HollinApi/api/logic/overall"), 1);
    // Every bond in the service's order, then each stock once; the bond of an unknown stock is asked for too.
    const std::vector<std::string> bodies = MatchBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(
        BodyIds(bodies[0]),
        (std::vector<std::string>{"23306", "23176", "24546", "26036", "26037", "30086", "11016", "99996",
                                  "28816", "2330", "2317", "2454", "2603", "3008", "1101", "9999", "2881"}));
    EXPECT_EQ(Sent("api/stock/best5"), 1);
    // The bond id ascending; the bond of a stock the table lacks is left out.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"11016", "23176", "23306", "24546", "26036", "26037", "28816",
                                               "30086"}));
    const ConvertibleBondRow* suspended = RowOf("24546");
    ASSERT_NE(suspended, nullptr);
    EXPECT_TRUE(suspended->highlighted) << "its conversion is suspended today";
    const ConvertibleBondRow* old = RowOf("23306");
    EXPECT_TRUE(old->isListed);
    EXPECT_FALSE(old->highlighted) << "listed in 2023";
    EXPECT_FLOAT_EQ(old->strategyReal1, 101.5f);
    EXPECT_GT(old->bondPrice, 0.0) << "the simulator's last trade of the bond";
    // The trade names the bond's reference; its change is the price's move against it.
    EXPECT_GT(old->bondReference, 0.0);
    EXPECT_NEAR(old->bondChangePercent, (old->bondPrice - old->bondReference) * 100.0 / old->bondReference,
                1e-9);
    EXPECT_EQ(old->expiryDate, "2028-11-30");
    const ConvertibleBondRow* today = RowOf("28816");
    EXPECT_TRUE(today->highlighted) << "listed today";
    EXPECT_FLOAT_EQ(today->strategyReal1, 0.0f);
    // The best five fill the bid and ask.
    ASSERT_TRUE(RunPage([&] { return RowOf("23306")->bondAsk > RowOf("23306")->bondBid; }));
    EXPECT_GT(RowOf("23306")->bondBid, 0.0);
    EXPECT_LT(RowOf("23306")->spreadRatio, ConvertibleBondRow::kMissing);
}

TEST_F(ConvertibleBondBrannicUISimulatorTest, QuotesArePolledEveryTenSecondsFrom0830AndNotBefore) {
    struct Case {
        int hour, minute;
        size_t requests;  // in 25 s after a list load
    };
    const Case cases[] = {{8, 20, 1}, {10, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        testsupport::PinnedSimulator::Pin(2026, 12, 9, c.hour, c.minute);
        if (!page) {
            OpenPage<ConvertibleBondBrannicUI>();
            ASSERT_NO_FATAL_FAILURE(LoadRows());
        }
        page->ReloadSymbolSet();
        const size_t before = MatchBodies().size();
        ASSERT_NO_FATAL_FAILURE(RunFor(25.0f));
        EXPECT_EQ(MatchBodies().size() - before, c.requests);
    }
}

TEST_F(ConvertibleBondBrannicUISimulatorTest, AfterTheDailyResetTheLongerTableUpdatesTheRowsThereAre) {
    testsupport::PinnedSimulator::Pin(2026, 12, 9, 8, 20);
    OpenPage<ConvertibleBondBrannicUI>();
    ASSERT_NO_FATAL_FAILURE(LoadRows());
    ASSERT_EQ(RowOf("28816"), nullptr) << "not in the table before 08:30";
    std::vector<const ConvertibleBondRow*> before;
    for (const auto& row : page->GetRows())
        before.push_back(row.get());

    testsupport::PinnedSimulator::Pin(2026, 12, 9, 8, 31);
    center.ResetDay();
    UIMessage reset;
    reset.id = kMsgDayReset;
    bool handled = false;
    page->OnMessage(reset, &handled);
    const size_t bodies = MatchBodies().size();
    ASSERT_TRUE(RunPage([&] {
        const std::vector<std::string> sent = MatchBodies();
        return sent.size() > bodies && sent.back().find("28816") != std::string::npos &&
               connection.TransferCount() == 0;
    }));
    EXPECT_EQ(Sent("HollinApi/api/logic/overall"), 2) << "the reset emptied the list: it is asked for again";
    std::vector<const ConvertibleBondRow*> after;
    for (const auto& row : page->GetRows())
        after.push_back(row.get());
    EXPECT_EQ(after, before) << "the rows are updated, not rebuilt";
    EXPECT_EQ(RowOf("28816"), nullptr);
}

TEST_F(ConvertibleBondBrannicUISimulatorTest, StrategyTwoListsTodaysSignalsNewestFirst) {
    auto* stg = OpenPage<ConvertibleBondBrannicStgUI>();
    ASSERT_NO_FATAL_FAILURE(LoadRows());
    window.messages.clear();
    stg->SelectStrategy(stg->GetFuncButton(ConvertibleBondBrannicStgUI::kTodayStrategy));
    ASSERT_TRUE(RunPage([&] { return window.Count(GameCenter::kMsgHollinToday) >= 1; }));
    EXPECT_EQ(Sent("HollinApi/api/logic/today/A101"), 1);
    // The short key, the bond outside the table and the bond of an unknown stock are passed over; the two
    // signals of 09:05 by bond id; the unmatched one is there but not shown.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"24546", "23176", "23306"}));
    EXPECT_EQ(Ids(true), (std::vector<std::string>{"24546", "23306"}));
    EXPECT_EQ(RowOf("24546")->extraText4, "202612090910");
}

// The page's treasury-share list is its own kept set: refused for its token, it is asked again with the
// renewed one, and strategy five screens by it.
TEST_F(ConvertibleBondBrannicUISimulatorTest,
       TheTreasuryListRefusedForItsTokenIsAskedAgainAndFillsStrategyFive) {
    center.treasurySharesList.Clear();
    AddRule(R"("route":"BU1-10040b","status":401,"times":1)");
    auto* stg = OpenPage<ConvertibleBondBrannicStgUI>();
    ASSERT_TRUE(RunPage([&] { return !page->GetRows().empty(); }, 0.05f, true));
    stg->SelectStrategy(stg->GetFuncButton(5));
    ASSERT_TRUE(RunPage([&] { return !Ids(true).empty(); }, 0.05f, true));
    // The treasury-share stocks' bonds, most days left first.
    EXPECT_EQ(Ids(true), (std::vector<std::string>{"30086", "23306"}));
    int asked = 0;
    for (const replytest::LoggedRequest& request : Logged())
        asked += request.path.find("BU1-10040b") != std::string::npos ? 1 : 0;
    EXPECT_EQ(asked, 2);
}

// Shown without the Hollin token, the strategy table has the keeper ask for it and starts as it would with
// it: the bond list goes out once the token has come, and the treasury-share list is asked for too.
TEST_F(ConvertibleBondBrannicUISimulatorTest,
       ShownWithoutTheTokenTheStrategyTableStartsOnceTheKeeperHoldsIt) {
    center.hollinToken.clear();
    center.hollinBondList.Clear();
    center.treasurySharesList.Clear();
    auto* stg = OpenPage<ConvertibleBondBrannicStgUI>();
    stg->SelectStrategy(stg->GetFuncButton(5));
    ASSERT_TRUE(RunPage([&] { return !Ids(true).empty(); }, 0.05f, true));
    EXPECT_FALSE(center.hollinToken.empty());
    EXPECT_EQ(Ids(true), (std::vector<std::string>{"30086", "23306"}));
}

}  // namespace
}  // namespace convertiblebondbrannicuisimulatortest
