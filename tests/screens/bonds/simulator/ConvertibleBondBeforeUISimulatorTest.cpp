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
        ConvertibleBondBeforeUI::SetSubscriber(&StageSilentFeed);
    }
    void TearDown() override {
        ConvertibleBondBeforeUI::SetSubscriber(nullptr);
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
