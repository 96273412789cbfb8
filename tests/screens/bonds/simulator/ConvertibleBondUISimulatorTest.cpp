// The convertible-bond table page against the service simulator: a scope whose bond list holds the table's
// bonds (CJK names, one expired, one without a conversion price, one not listed, more than a batch), both
// clocks pinned to the same second. The first match request asks for every bond and its reply builds the rows
// with the bonds' last trades; live stock quotes (the simulator's own) move the figures and queue the bonds
// again, which go out in batches of twenty; a row rebuilt while pressed opens nothing, a tap opens the stock
// list with the bonds.
#include "screens/bonds/ConvertibleBondUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "net/LumeriStockRegistry.h"
#include "screens/bonds/BondPages.h"
#include "screens/lists/ListPanelSimulatorFixture.h"
#include "ui/UIMessage.h"

namespace convertiblebonduisimulatortest {
namespace {

bool SubscribeAll(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return true;
}
void UnsubscribeNothing(const std::string&) {}

std::vector<std::string> BodyIds(const std::string& body) {
    DataNode root;
    EXPECT_TRUE(JsonDoc(&root).Parse(body)) << body;
    std::vector<std::string> ids;
    for (const DataNode& child : root.children)
        ids.push_back(child.value);
    return ids;
}

class ConvertibleBondUISimulatorTest : public listsim::ListPanelSimulatorFixture {
protected:
    void SetUp() override {
        ListPanelSimulatorFixture::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::Simulator::Control("POST", "/service/bonds",
                                        R"({"path":")" + scope + R"(","table":true})");
        ASSERT_NO_FATAL_FAILURE(LoadBondTable());
        center.orvathToken = "orvath-token";  // the page only asks whether there is one
        ConvertibleBondUI::SetFeeds(&SubscribeAll, &SubscribeAll, &UnsubscribeNothing);
        useLayouts = std::make_unique<testsupport::ScopedFileSystem>(&uiFiles);
    }
    void TearDown() override {
        if (page)
            page->Close();
        window.Update(0.0f);
        useLayouts.reset();
        ConvertibleBondUI::SetFeeds(nullptr, nullptr, nullptr);
        ListPanelSimulatorFixture::TearDown();
    }
    void OpenPage() {
        page = new ConvertibleBondUI;  // its manager deletes it once it closes
        ASSERT_TRUE(page->Open(false));
        page->SetVisible(true);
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
    std::pair<int32_t, int32_t> CellPoint(const ConvertibleBondRow& row) const {
        const VCLabel* title = page->GetTitleLabel(5);
        const VisualComponent* header = page->GetTitlePanel();
        return {title->left + title->width / 2, header->top + header->height + row.rowTop -
                                                    page->GetScrollBar()->position + row.rowHeight / 2};
    }
    void Touch(bool down, std::pair<int32_t, int32_t> at) {
        VisualComponent* panel = page->GetItemListPanel();
        VCEventArgs args;
        args.x = at.first - panel->left;
        args.y = at.second - panel->top;
        if (down)
            page->OnListTouchDown(panel, args);
        else
            page->OnRowTouchUp(panel, args);
    }
    // The first request and its reply: the rows.
    void LoadRows() {
        OpenPage();
        ASSERT_TRUE(RunPage([&] { return !page->GetRows().empty(); }));
    }

    std::unique_ptr<testsupport::ScopedFileSystem> useLayouts;
    ConvertibleBondUI* page = nullptr;
};

TEST_F(ConvertibleBondUISimulatorTest, TheFirstReplyBuildsTheLiveBondsWithTheirLastTrades) {
    ASSERT_NO_FATAL_FAILURE(LoadRows());
    const std::vector<std::string> bodies = MatchBodies();
    ASSERT_EQ(bodies.size(), 1u);
    // Every bond of the table is asked for at once, the expired one included.
    const std::vector<std::string> asked = BodyIds(bodies[0]);
    EXPECT_EQ(asked.size(), static_cast<size_t>(ConvertibleBondPreset::Table().Count()));
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).count("23035"), 1u);

    EXPECT_EQ(RowOf("23035"), nullptr) << "expired yesterday";
    const ConvertibleBondRow* tsmc = RowOf("23305");
    ASSERT_NE(tsmc, nullptr);
    EXPECT_EQ(tsmc->name, "台積電五");
    EXPECT_EQ(tsmc->nameAndId, "台積電五\n23305");
    EXPECT_TRUE(tsmc->isListed);
    EXPECT_GT(tsmc->bondPrice, 0.0) << "the simulator's last trade of the bond";
    const ConvertibleBondRow* noConversion = RowOf("24125");
    ASSERT_NE(noConversion, nullptr);
    EXPECT_FLOAT_EQ(noConversion->parity, 0.0f);
    EXPECT_FLOAT_EQ(noConversion->premium, ConvertibleBondRow::kMissing);
    const ConvertibleBondRow* notListed = RowOf("28865");
    ASSERT_NE(notListed, nullptr);
    EXPECT_FALSE(notListed->isListed);
    // Newest receipt first; the first ten are new.
    const auto& rows = page->GetRows();
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1]->receiveDate, rows[i]->receiveDate);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->isNew, i < 10) << rows[i]->cbId;
}

TEST_F(ConvertibleBondUISimulatorTest, LiveStockQuotesMoveTheFiguresAndQueueTheBondsInBatchesOfTwenty) {
    // The stock's live record as the feed would fill it, from the simulator's own quote of the stock, before
    // the rows are made (the window hands the page its replies in the frame they arrive).
    ASSERT_TRUE(center.RequestStockMatch(R"({"symbols":["2330"]})", 1, false, "test"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgStockMatchKind1));
    RefPtr<GameCenter::Match> match = center.matchList.Find("2330");
    ASSERT_TRUE(match);
    {
        std::istringstream in(match->matchText);
        DataNode node;
        ASSERT_TRUE(node.ParseXml(in));
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2330");
        record->ReadQuote(node, false);
        // The record dates its match by the machine's clock, not the pinned one: on the pinned day it is
        // today's.
        record->lastRowToday = true;
    }
    ASSERT_NO_FATAL_FAILURE(LoadRows());
    const size_t rowCount = page->GetRows().size();
    ASSERT_GT(rowCount, bonds::kMatchBatchSize);
    // Every (visible) row subscribes, and 0.1 s later its bond waits: twenty go out in that very frame.
    const size_t before = MatchBodies().size();
    ASSERT_TRUE(RunPage([&] { return MatchBodies().size() >= before + 2; }));
    const std::vector<std::string> bodies = MatchBodies();
    EXPECT_EQ(BodyIds(bodies[before]).size(), bonds::kMatchBatchSize);
    EXPECT_EQ(BodyIds(bodies[before + 1]).size(), rowCount - bonds::kMatchBatchSize);

    const ConvertibleBondRow* tsmc = RowOf("23305");
    ASSERT_NE(tsmc, nullptr);
    EXPECT_GT(tsmc->stockPrice, 0.0);
    EXPECT_FLOAT_EQ(tsmc->parity, static_cast<float>(tsmc->stockPrice * 100.0 / tsmc->conversionPrice));
    // A quote of the stock re-queues its bonds.
    window.messages.clear();
    LumeriStockRegistry::Instance().HandleMessage("sub-2330", "/topic/quote.2330", "{}");
    const size_t queued = MatchBodies().size();
    ASSERT_TRUE(RunPage([&] { return MatchBodies().size() > queued; }));
    // Both bonds of the stock, the plain list's and the table's.
    EXPECT_EQ(BodyIds(MatchBodies().back()), (std::vector<std::string>{"23301", "23305"}));
}

TEST_F(ConvertibleBondUISimulatorTest, ARowRebuiltWhilePressedOpensNothingATapOpensTheStockList) {
    ASSERT_NO_FATAL_FAILURE(LoadRows());
    const auto point = CellPoint(*page->GetRows()[0]);
    Touch(true, point);
    ASSERT_NE(page->GetPressedRow(), nullptr);
    page->ClearRows();
    page->StoreMatchReplies();
    page->LoadRows();
    ASSERT_FALSE(page->GetRows().empty());
    Touch(false, point);
    EXPECT_EQ(page->GetViewType(), 0);

    const std::string stock = page->GetRows()[0]->stockId;
    const std::string bond = page->GetRows()[0]->cbId;
    Touch(true, point);
    Touch(false, point);
    EXPECT_EQ(page->GetViewType(), 1);
    EXPECT_EQ(page->GetSelectedStockNo(), stock);
    ViewStockUI* panel = page->GetStockPanel();
    ASSERT_NE(panel, nullptr);
    bool listed = false;
    for (const MyStockInfo* row : panel->GetRows())
        for (const BondEntry& entry : row->bonds)
            listed = listed || entry.bondNo == bond;
    EXPECT_TRUE(listed);
}

// Shown while another screen's Orvath token request is on its way, the page cannot ask for one itself: it
// starts once that token has come, which the keeper sees.
TEST_F(ConvertibleBondUISimulatorTest,
       ShownWhileAnotherScreensTokenRequestIsOnItsWayThePageStartsWhenItComes) {
    center.orvathToken.clear();
    ASSERT_TRUE(center.RequestOrvathToken("MainFrameUI"));
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(RunPage([&] { return !page->GetRows().empty(); }, 0.05f, true));
    EXPECT_FALSE(center.orvathToken.empty());
    EXPECT_EQ(MatchBodies().size(), 1u);
}

}  // namespace
}  // namespace convertiblebonduisimulatortest
