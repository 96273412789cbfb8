// The bond stage lists and the broker-strategy frame against the service simulator: the strategy of the
// pressed button goes out under its four-character code, one match batch of every bond follows and its reply
// builds the rows with the bonds' last trades and the stocks' names; a broker strategy whose id needs
// escaping travels percent-encoded and its stocks fill the frame's list.
#include "screens/bonds/ConvertibleBondBeforeUI.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "datacenter/StrategyFixture.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/Screens.h"
#include "screens/bonds/ConvertibleBondAfterUI.h"
#include "screens/bonds/PowerCBPageframeUI.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/FeedSlots.h"

namespace bondstagesimulatortest {
namespace {

// Every stock counts as subscribed without a quote: rows stay as the replies built them.
bool StageSilentFeed(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return false;
}

std::vector<std::string> StageBodyIds(const std::string& body) {
    DataNode root;
    EXPECT_TRUE(JsonDoc(&root).Parse(body)) << body;
    std::vector<std::string> ids;
    for (const DataNode& child : root.children)
        ids.push_back(child.value);
    return ids;
}

class BondStageSimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::StrategyFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterScreens();
        ObtainToken(&GameCenter::RequestOrvathToken, &GameCenter::orvathToken);
        kit::StockSubscribeSlot::Set(&StageSilentFeed);
    }
    void TearDown() override {
        kit::StockSubscribeSlot::Set(nullptr);
        ScreenSimulatorFixture::TearDown();
    }
    std::vector<replytest::LoggedRequest> Requests(const std::string& part) {
        std::vector<replytest::LoggedRequest> found;
        for (const replytest::LoggedRequest& request : Logged()) {
            if (request.path.find(part) != std::string::npos)
                found.push_back(request);
        }
        return found;
    }
};

TEST_F(BondStageSimulatorTest, TheStrategyAndOneBatchBuildTheRowsWithTheBondsLastTrades) {
    auto* page = OpenScreen(new ConvertibleBondAfterUI());
    ASSERT_NE(page, nullptr);
    page->SelectStrategy(page->GetStrategyButton(1));
    ASSERT_EQ(page->GetStrategyCode(), "A104_2");
    ASSERT_TRUE(RunScreen([&] { return page->GetRows().size() == 3; }));
    // The service knows the strategy by four characters.
    const std::vector<replytest::LoggedRequest> strategies = Requests("api/logic/strategy/");
    ASSERT_FALSE(strategies.empty());
    EXPECT_EQ(strategies.back().path, "OrvathApi/api/logic/strategy/A104");
    EXPECT_EQ(strategies.back().authorization, "Bearer " + center.orvathToken);
    const std::vector<replytest::LoggedRequest> matches = Requests("api/stock/match");
    ASSERT_EQ(matches.size(), 1u);
    const std::vector<std::string> ids = StageBodyIds(matches[0].body);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()),
              (std::set<std::string>{"23173", "23303", "24543"}));
    for (const auto& row : page->GetRows()) {
        SCOPED_TRACE(row->bondId);
        EXPECT_GT(row->bondPrice, 0.0);
        EXPECT_TRUE(row->isListed);
        EXPECT_FALSE(row->stockName.empty());
        EXPECT_FALSE(row->classification.empty()) << "the stock is in the program's table";
        EXPECT_GT(row->conversionPrice, 0.0f);
    }
    // Default column 1 (expiry date), descending.
    EXPECT_EQ(page->GetRows().front()->expiryDate, "2029-03-01");
}

// The rows on screen ask for their bonds' trades; before that reply lands, another strategy is pressed whose
// list comes later still. The reply for the rows left builds nothing: the new strategy's bonds make the rows.
TEST_F(BondStageSimulatorTest, TradesOfTheRowsLeftLandingBeforeTheNextStrategysListBuildNothing) {
    auto* page = OpenScreen(new ConvertibleBondBeforeUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return page->GetRows().size() == 3; }));  // A101's three bonds
    const size_t asked = Requests("api/stock/match").size();
    AddRule(R"("route":"api/stock/match","delayMs":500,"times":1)");
    AddRule(R"("route":"api/logic/strategy/A102","delayMs":1500,"times":1)");
    for (auto& row : page->GetRows()) {
        row->visible = true;
        row->matchDelay = 0.01f;
    }
    ASSERT_TRUE(RunScreen([&] { return Requests("api/stock/match").size() == asked + 1; }));
    const int lists = window.Count(GameCenter::kMsgOrvathStrategyBonds);
    const int trades = window.Count(GameCenter::kMsgStockMatchKind4);
    page->SelectStrategy(page->GetStrategyButton(1));
    ASSERT_EQ(page->GetStrategyCode(), "A102");
    const std::set<std::string> next = {"26031", "30081"};
    int tradesBeforeList = -1;
    std::set<std::string> shown;
    ASSERT_TRUE(RunScreen([&] {
        if (tradesBeforeList < 0 && window.Count(GameCenter::kMsgOrvathStrategyBonds) > lists)
            tradesBeforeList = window.Count(GameCenter::kMsgStockMatchKind4) - trades;
        for (const auto& row : page->GetRows())
            shown.insert(row->bondId);
        return page->GetRows().size() == next.size() || shown.count("23301") > 0;
    }));
    EXPECT_EQ(tradesBeforeList, 1) << "the rows' trades landed before the next strategy's list";
    EXPECT_EQ(shown, next);
}

// Two batches meet an expired token and their refusals come in the other order: each batch goes again with
// the renewed token, and both rows take their bonds' trades.
TEST_F(BondStageSimulatorTest, EveryRefusedBatchGoesAgainWhateverOrderTheRefusalsCome) {
    auto* page = OpenScreen(new ConvertibleBondBeforeUI());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(RunScreen([&] { return page->GetRows().size() == 3; }));
    const size_t asked = Requests("api/stock/match").size();
    ExpireTokens();
    const std::string expired = "Bearer " + center.dataToken;
    AddRule(R"("route":"api/stock/match","delayMs":2500,"times":1)");
    ConvertibleBondStrategyRow& first = *page->GetRows()[0];
    ConvertibleBondStrategyRow& second = *page->GetRows()[1];
    first.bondPrice = second.bondPrice = 0.0;
    // The first row's batch, then the second row's a second later.
    size_t batches = asked;
    for (ConvertibleBondStrategyRow* row : {&first, &second}) {
        row->visible = true;
        row->matchDelay = 0.01f;
        ++batches;
        ASSERT_TRUE(RunScreen([&] { return Requests("api/stock/match").size() == batches; }));
    }
    ASSERT_TRUE(RunScreen([&] { return first.bondPrice > 0.0 && second.bondPrice > 0.0; }));
    std::multiset<std::string> refused, renewed;
    const std::vector<replytest::LoggedRequest> sent = Requests("api/stock/match");
    for (size_t i = asked; i < sent.size(); ++i) {
        const std::vector<std::string> ids = StageBodyIds(sent[i].body);
        (sent[i].authorization == expired ? refused : renewed).insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(refused, (std::multiset<std::string>{first.bondId, second.bondId}));
    EXPECT_EQ(renewed, (std::multiset<std::string>{first.bondId, second.bondId}));
}

TEST_F(BondStageSimulatorTest, ABrokerStrategyIdTravelsEscapedAndItsStocksFillTheList) {
    auto* frame = OpenScreen(new PowerCBPageframeUI());
    ASSERT_NE(frame, nullptr);
    frame->GetStrategyButton(6)->hint = "D1 0/9?";
    frame->SelectStrategy(frame->GetStrategyButton(6));
    std::vector<std::string> stocks;
    ASSERT_TRUE(RunScreen([&] {
        stocks.clear();
        if (ViewStockUI* panel = frame->GetStockPanel())
            panel->CollectStockNumbers(stocks);
        return stocks.size() == 3;
    }));
    EXPECT_EQ(stocks, (std::vector<std::string>{"3008", "2603", "2330"}));
    const std::vector<replytest::LoggedRequest> sent = Requests("api/logic/broker/strategy/");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().path, "OrvathApi/api/logic/broker/strategy/D1%200%2F9%3F");
}

}  // namespace
}  // namespace bondstagesimulatortest
