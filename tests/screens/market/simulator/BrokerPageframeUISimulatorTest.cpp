// The broker page against the service simulator: the broker table and its categories as the data centre reads
// them (an empty category, a branch whose name holds a blank), the latest top 10 (message 222) of the broker
// chosen in the grid filling the stock list bought rows first, an expired token renewed before the lists are
// asked again, and two brokers chosen in a row whose replies come back in either order.
#include "screens/market/BrokerPageframeUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "datacenter/DataApiFixture.h"
#include "foundation/BrokerPreset.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/Screens.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/StockInfo.h"

namespace brokersimulatortest {
namespace {

class BrokerPageframeUISimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::DataApiFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        RegisterScreens();
        // The resource table first, as at the program's start; then the whole branch table read from the
        // simulator, as the program does after its data token.
        profile.profilePath = documents.File("user_profile.xml");
        BrokerPreset::Table().Clear();
        BrokerPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(BrokerPreset::LoadFile(testsupport::SourcePath("media/broker.txt")));
        testsupport::Simulator::Control("POST", "/service/branches", R"({"path":")" + scope + R"(","all":true})");
        ASSERT_TRUE(center.RequestBrokerIds(false, ""));
        ASSERT_TRUE(RunUntil([&] { return !profile.LastBrokersUpdateTime.empty(); }));
        window.messages.clear();
    }
    void TearDown() override {
        ScreenSimulatorFixture::TearDown();
        BrokerPreset::Table().Clear();
    }
    void OpenFrame() {
        ASSERT_NE(frame = OpenScreen(new BrokerPageframeUI()), nullptr);
        window.Update(0.0f);  // the manager tells the frame it shows
    }
    const std::vector<MyStockInfo*>& Rows() { return frame->GetStockPanel()->GetRows(); }
    // The stock numbers of the list, and whether the first `bought` rows are bought and the rest sold.
    std::vector<std::string> Stocks() {
        std::vector<std::string> stocks;
        for (const MyStockInfo* row : Rows())
            stocks.push_back(row->stockNo);
        return stocks;
    }
    void ExpectBoughtThenSold(size_t bought) {
        ASSERT_GT(Rows().size(), bought);
        for (size_t i = 0; i < Rows().size(); ++i)
            EXPECT_EQ(Rows()[i]->brokerColour, i < bought ? StockInfo::kRising : StockInfo::kFalling) << i;
    }
    // Presses and releases grid cell `cell`: its broker is chosen and asked for.
    void Choose(int32_t cell) {
        const VCButton* stamp = frame->GetCellTemplate();
        const int32_t x =
            stamp->left - frame->GetBrokerGrid()->left + (cell % 3) * stamp->width + stamp->width / 2;
        const int32_t y = (cell / 3) * stamp->height + stamp->height / 2;
        frame->OnBrokerGridPress(nullptr, VCEventArgs{0, x, y});
        frame->OnBrokerGridRelease(nullptr, VCEventArgs{0, x, y});
    }
    int32_t CellOf(const std::string& code) const {
        for (size_t i = 0; i < frame->GetItems().size(); ++i)
            if (frame->GetItems()[i].CodeNo == code)
                return static_cast<int32_t>(i);
        return -1;
    }

    testsupport::ScopedTempDir documents;
    UserProfile profile{documents.Path()};
    BrokerPageframeUI* frame = nullptr;
};

TEST_F(BrokerPageframeUISimulatorTest, TheCategoriesListTheirBrokersAndTheChosenOnesTopTenFillTheList) {
    OpenFrame();
    // The first foreign house is chosen and asked for under its code and name.
    ASSERT_FALSE(frame->GetItems().empty());
    const BrokerItem first = frame->GetItems().front();
    EXPECT_EQ(frame->GetBrokerCode(), first.CodeNo + " " + first.Name);
    ASSERT_TRUE(RunScreen([&] { return Rows().size() == 20; }));
    ASSERT_NO_FATAL_FAILURE(ExpectBoughtThenSold(10));
    const std::vector<std::string> firstStocks = Stocks();

    // 投信 lists no broker: nothing is chosen or asked for, and the list is emptied.
    const size_t asked = Queries("latestTop10").size();
    frame->SelectCategory(frame->GetCategoryButton(1), VCEventArgs{});
    EXPECT_TRUE(frame->GetItems().empty());
    EXPECT_EQ(frame->GetBrokerCode(), "");
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Queries("latestTop10").size(), asked);

    // 地緣 holds the branch whose name has a blank: its cell shows the name whole, and a press and release on it
    // asks for its lists under the whole key, percent-encoded.
    frame->SelectCategory(frame->GetCategoryButton(4), VCEventArgs{});
    ASSERT_TRUE(RunScreen([&] { return Rows().size() == 20 && Stocks() != firstStocks; }));
    const std::vector<std::string> categoryStocks = Stocks();
    const int32_t cell = CellOf("7000");
    ASSERT_GE(cell, 0);
    EXPECT_EQ(frame->GetItems()[static_cast<size_t>(cell)].Name, "兆豐 忠孝");
    const VCButton* stamp = frame->GetCellTemplate();
    const int32_t x = stamp->left - frame->GetBrokerGrid()->left + (cell % 3) * stamp->width + stamp->width / 2;
    const int32_t y = (cell / 3) * stamp->height + stamp->height / 2;
    frame->OnBrokerGridPress(nullptr, VCEventArgs{0, x, y});
    frame->OnBrokerGridRelease(nullptr, VCEventArgs{0, x, y});
    EXPECT_EQ(frame->GetBrokerCode(), "7000 兆豐 忠孝");
    ASSERT_TRUE(RunScreen([&] { return Rows().size() == 20 && Stocks() != categoryStocks; }));
    ASSERT_NO_FATAL_FAILURE(ExpectBoughtThenSold(10));
    EXPECT_EQ(Queries("latestTop10").back(), "?brokerId=7000%20%E5%85%86%E8%B1%90%20%E5%BF%A0%E5%AD%9D");
}

TEST_F(BrokerPageframeUISimulatorTest, AnExpiredTokenIsRenewedAndTheListsAskedAgain) {
    ExpireTokens();
    OpenFrame();
    ASSERT_TRUE(RunScreen([&] { return Rows().size() == 20; }))
        << Rows().size() << " rows, " << frame->GetBrokerCode();
    const std::vector<std::string> queries = Queries("latestTop10");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0], queries[1]);
    ASSERT_NO_FATAL_FAILURE(ExpectBoughtThenSold(10));
}

// Two brokers chosen one after the other, both asks in flight: whichever reply comes back first, the list
// ends with the second broker's rows under its name, and the first broker's reply fills nothing.
struct BrokerRaceCase {
    const char* name;
    const char* rules[2];  // for the first and the second ask, in that order
};

const BrokerRaceCase kBrokerRaceCases[] = {
    {"TheFirstBrokersReplyComesFirst",
     {R"("route":"latestTop10","delayMs":0,"times":1)", R"("route":"latestTop10","delayMs":1500,"times":1)"}},
    {"TheFirstBrokersReplyComesLast", {R"("route":"latestTop10","delayMs":1500,"times":1)", nullptr}},
};

class BrokerPageframeUIRaceTest : public BrokerPageframeUISimulatorTest,
                                  public ::testing::WithParamInterface<BrokerRaceCase> {};

TEST_P(BrokerPageframeUIRaceTest, TheListShowsTheLatestChosenBrokersRowsWhateverTheReplyOrder) {
    OpenFrame();
    ASSERT_GE(frame->GetItems().size(), 2u);
    // Each broker's rows alone first, to know them apart: the first broker's, chosen on show, then the second's.
    // Each ask is answered before the next goes out, so no late reply is taken for the next one's.
    std::vector<std::string> stocks[2];
    ASSERT_TRUE(RunScreen([&] { return Rows().size() == 20; }));
    stocks[0] = Stocks();
    Choose(1);
    ASSERT_TRUE(RunScreen([&] { return Rows().size() == 20 && Stocks() != stocks[0]; }));
    stocks[1] = Stocks();
    // The first broker's rows again, so that a second reply left unread shows.
    Choose(0);
    ASSERT_TRUE(RunScreen([&] { return Stocks() == stocks[0]; }));

    for (const char* rule : GetParam().rules)
        if (rule)
            AddRule(rule);
    const int answered = window.Count(GameCenter::kMsgBrokerLatestTop10);
    Choose(0);
    Choose(1);
    const std::string second = frame->GetBrokerCode();
    ASSERT_TRUE(RunScreen([&] { return window.Count(GameCenter::kMsgBrokerLatestTop10) == answered + 2; }));
    EXPECT_EQ(frame->GetBrokerCode(), second);
    EXPECT_EQ(Stocks(), stocks[1]);
    ASSERT_NO_FATAL_FAILURE(ExpectBoughtThenSold(10));
}

INSTANTIATE_TEST_SUITE_P(ReplyOrders, BrokerPageframeUIRaceTest, ::testing::ValuesIn(kBrokerRaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brokersimulatortest
