// The ranking screens against the service simulator: the period table (message 106), the two net buy/sell
// reports (225, 226) and the two main-force lists (306, 307) asked for and turned into rows of stocks of the
// preset table; each family meeting an expired token renews it and asks again; the ranking table's reports.
#include "screens/market/TopLegalUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/StrategyFixture.h"
#include "foundation/StockPreset.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/market/TopLegalLayoutUI.h"

namespace {

bool TopLegalSimulatorHold(const std::string& code, std::string& id) {
    id = "sub-" + code;
    return true;
}

class TopLegalUISimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::StrategyFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        TopLegalRow::SetSubscriber(&TopLegalSimulatorHold);
    }
    void TearDown() override {
        ScreenSimulatorFixture::TearDown();
        TopLegalRow::SetSubscriber(nullptr);
    }
};

TEST_F(TopLegalUISimulatorTest, ThePeriodTableFillsTheFourListsAndAnExpiredTokenIsRenewed) {
    ExpireTokens();
    TopLegalUI* ranking = OpenScreen(new TopLegalUI(0, 0), 1600, 800);
    ASSERT_NE(ranking, nullptr);
    // The first ask meets the expired token; the new token brings the table.
    ASSERT_TRUE(RunScreen([&] { return !ranking->GetRows(0).empty() && !ranking->GetRows(3).empty(); }));
    EXPECT_EQ(Sent("BU1-10004b"), 2);
    for (int32_t list = 0; list < 4; ++list) {
        ASSERT_EQ(ranking->GetRows(list).size(), 2u) << list;
        EXPECT_EQ(ranking->GetRows(list)[0]->code, "2330");
        EXPECT_EQ(ranking->GetRows(list)[1]->name, "鴻海");
    }
}

TEST_F(TopLegalUISimulatorTest, TheNetReportsFillBothListsAndAnExpiredTokenIsRenewed) {
    ExpireTokens();
    TopLegalUI* ranking = OpenScreen(new TopLegalUI(1, 0), 1600, 800);
    ASSERT_NE(ranking, nullptr);
    ASSERT_TRUE(RunScreen([&] { return !ranking->GetRows(4).empty() && !ranking->GetRows(5).empty(); }));
    EXPECT_GE(Sent("NYRELS-10024b") + Sent("NYRELS-10025b"), 3);
    // Buy rows of stocks the preset table knows, in the report's order, with the report's figures.
    for (int32_t list : {4, 5}) {
        const TopLegalUI::Rows& rows = ranking->GetRows(list);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0]->code, "2330");
        EXPECT_EQ(rows[0]->name, "台積電");
        EXPECT_GT(rows[0]->value, 0);
    }
}

// A buy ranking leads with its largest net buy, a positive one; a sell ranking with its largest net sell,
// shown negative (green). The net reports' share of the volume and holding columns are percentages.
TEST_F(TopLegalUISimulatorTest, EachSideLeadsWithItsLargestNetAndTheNetFiguresArePercentages) {
    const struct {
        int32_t mode;
        int32_t tab;
        std::vector<int32_t> lists;
    } cases[] = {{0, 0, {0, 1, 2, 3}}, {0, 1, {0, 1, 2, 3}}, {1, 0, {4, 5}}, {1, 1, {4, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " tab " << c.tab);
        TopLegalUI* ranking = OpenScreen(new TopLegalUI(c.mode, 0), 1600, 800);
        ASSERT_NE(ranking, nullptr);
        const auto filled = [&] {
            for (int32_t list : c.lists) {
                const TopLegalUI::Rows& rows = ranking->GetRows(list);
                if (rows.empty() || (rows[0]->value > 0) != (c.tab == 0))
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(RunScreen([&] { return !ranking->GetRows(c.lists[0]).empty(); }));
        ranking->SetTab(c.tab);
        ASSERT_TRUE(RunScreen(filled));
        const int32_t sign = c.tab == 0 ? 1 : -1;
        for (int32_t list : c.lists) {
            const TopLegalUI::Rows& rows = ranking->GetRows(list);
            for (size_t i = 0; i < rows.size(); ++i) {
                const TopLegalRow& row = *rows[i];
                if (c.mode == 0 || row.figure1 != 0.0f) {  // the report's short row carries no figures
                    EXPECT_GT(row.value * sign, 0) << list << " " << row.code;
                    if (i > 0)
                        EXPECT_LE(std::abs(row.value), std::abs(rows[i - 1]->value)) << list << " " << i;
                }
                if (c.mode == 1 && row.figure1 != 0.0f) {
                    EXPECT_GT(row.figure1, 0.0f);
                    EXPECT_LT(row.figure1, 100.0f) << row.code;
                    EXPECT_GT(row.figure2, 0.0f);
                    EXPECT_LT(row.figure2, 100.0f) << row.code;
                    EXPECT_GT(row.count1 * sign, 0) << row.code;
                    EXPECT_GT(row.count2 * sign, 0) << row.code;
                }
            }
        }
        screen->Close();
        window.Update(0.0f);
        screen = nullptr;
    }
}

TEST_F(TopLegalUISimulatorTest, TheMainForceListsFillInRoleThreeAndAnExpiredTokenIsRenewed) {
    center.serverRole = 3;
    ObtainToken(&GameCenter::RequestOrvathToken, &GameCenter::orvathToken);
    testsupport::Simulator::Control("POST", "/service/expire", R"({"path":")" + scope + R"(","family":"OrvathApi"})");
    TopLegalUI* ranking = OpenScreen(new TopLegalUI(3, 0), 1600, 800);
    ASSERT_NE(ranking, nullptr);
    ASSERT_TRUE(
        RunScreen([&] { return ranking->GetRows(6).size() == 3 && ranking->GetRows(7).size() == 3; }));
    EXPECT_EQ(ranking->GetRows(6)[0]->code, "2330");
    EXPECT_FLOAT_EQ(ranking->GetRows(6)[1]->figure1, 21.0f);
    EXPECT_DOUBLE_EQ(ranking->GetRows(7)[0]->amount, 123456789.25);
    EXPECT_EQ(ranking->GetRows(7)[2]->value, 600);
}

TEST_F(TopLegalUISimulatorTest, TheRankingTableShowsTheReportsItAsksFor) {
    ToplegalLayoutUI* table = OpenScreen(new ToplegalLayoutUI(), 1600, 800);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(
        RunScreen([&] { return !table->GetRows().empty() && center.strategy10024bBuyList.Size() > 0; }));
    EXPECT_EQ(Sent("NYRELS-10024b"), 1);
    EXPECT_EQ(Sent("NYRELS-10025b"), 1);
    EXPECT_EQ(table->GetRows()[0]->code, "2330");
}

}  // namespace
