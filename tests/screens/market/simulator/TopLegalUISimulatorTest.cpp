// The ranking screens against the service simulator: the period table (message 106), the two net buy/sell
// reports (225, 226) and the two main-force lists (306, 307) asked for and turned into rows of stocks of the
// preset table; each family meeting an expired token renews it and asks again; two instances loaded at once,
// one hidden, each taking only its own replies; the ranking table's reports.
#include "screens/market/TopLegalUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "datacenter/StrategyFixture.h"
#include "foundation/StockPreset.h"
#include "foundation/ValueText.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/market/TopLegalLayoutUI.h"
#include "screens/stock/FeedSlots.h"

namespace {

bool TopLegalSimulatorHold(const std::string& code, std::string& id) {
    id = "sub-" + code;
    return true;
}

class TopLegalUISimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::StrategyFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        kit::StockSubscribeSlot::Set(&TopLegalSimulatorHold);
    }
    void TearDown() override {
        ScreenSimulatorFixture::TearDown();
        kit::StockSubscribeSlot::Set(nullptr);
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

// Two instances of one ranking loaded at once, one of them hidden. The windows offer a message to their
// screens in load order and stop at the first that takes it: whichever instance comes first, the hidden one
// takes none of the visible one's replies, the visible one fills its lists from them, and a period chosen on
// it shows that period.
struct TwoRankingsCase {
    const char* name;
    int32_t mode;
    bool hiddenFirst;
    std::vector<int32_t> lists;
};

const TwoRankingsCase kTwoRankingsCases[] = {
    {"PeriodTableHiddenLoadedFirst", 0, true, {0, 1, 2, 3}},
    {"PeriodTableVisibleLoadedFirst", 0, false, {0, 1, 2, 3}},
    {"NetReportsHiddenLoadedFirst", 1, true, {4, 5}},
    {"MainForceListsHiddenLoadedFirst", 3, true, {6, 7}},
};

class TopLegalUITwoInstancesTest : public TopLegalUISimulatorTest,
                                   public ::testing::WithParamInterface<TwoRankingsCase> {
protected:
    void TearDown() override {
        if (other_)
            other_->Close();
        TopLegalUISimulatorTest::TearDown();
    }
    // Frames of both instances and the kept sets, each new window message offered in load order as the
    // windows do; counts the replies the hidden instance took.
    bool RunBoth(const std::function<bool()>& done) {
        return RunUntil([&] {
            for (TopLegalUI* ranking : loaded_)
                ranking->Update(0.05f);
            center.UpdateKeptSets(0.05f);
            window.Pump();
            for (; seen_ < window.messages.size(); ++seen_) {
                const UIMessage& message = window.messages[seen_];
                bool handled = false;
                for (TopLegalUI* ranking : loaded_) {
                    ranking->OnMessage(message, &handled);
                    if (!handled)
                        continue;
                    if (ranking == hidden_ && IsRankingReply(message.id))
                        hiddenTook_.push_back(message.id);
                    break;
                }
            }
            return done();
        });
    }
    static bool IsRankingReply(int32_t id) {
        return id == GameCenter::kMsgSectorData || id == GameCenter::kMsgNyrelStrategy10024b ||
               id == GameCenter::kMsgNyrelStrategy10025b || id == GameCenter::kMsgOrvathBrokerD101 ||
               id == GameCenter::kMsgOrvathBrokerD102;
    }
    // The stocks and values the table holds for a period list, as the screen keeps them.
    std::vector<std::pair<std::string, int32_t>> PeriodRows(int32_t list, int32_t tab, int32_t range) {
        std::vector<std::pair<std::string, int32_t>> rows;
        const std::vector<std::string>& pairs =
            center.sectorPeriodTable.slots[(2 * list + tab) * TopLegalUI::kRangeCount + range].rows;
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const auto* stock = dynamic_cast<const StockPreset*>(StockPreset::Table().FindByName(pairs[i]));
            if (!stock || (stock->IsListed != 1 && stock->IsListed != 2))
                continue;
            int32_t value = 0;
            ParseInt(pairs[i + 1], value);
            rows.emplace_back(pairs[i], value);
        }
        return rows;
    }
    static std::vector<std::pair<std::string, int32_t>> Shown(const TopLegalUI& ranking, int32_t list) {
        std::vector<std::pair<std::string, int32_t>> rows;
        for (const auto& row : ranking.GetRows(list))
            rows.emplace_back(row->code, row->value);
        return rows;
    }

    std::vector<TopLegalUI*> loaded_;
    TopLegalUI* hidden_ = nullptr;
    CustomUI* other_ = nullptr;  // the instance the fixture does not close
    size_t seen_ = 0;
    std::vector<int32_t> hiddenTook_;
};

TEST_P(TopLegalUITwoInstancesTest, TheHiddenInstanceTakesNoneOfTheVisibleOnesReplies) {
    const TwoRankingsCase& c = GetParam();
    if (c.mode == 3) {
        center.serverRole = 3;
        ObtainToken(&GameCenter::RequestOrvathToken, &GameCenter::orvathToken);
    }
    for (int k = 0; k < 2; ++k) {
        TopLegalUI* ranking = OpenScreen(new TopLegalUI(c.mode, 0), 1600, 800);
        ASSERT_NE(ranking, nullptr);
        loaded_.push_back(ranking);
    }
    hidden_ = loaded_[c.hiddenFirst ? 0 : 1];
    TopLegalUI* visible = loaded_[c.hiddenFirst ? 1 : 0];
    screen = visible;
    other_ = hidden_;
    hidden_->SetVisible(false);
    seen_ = window.messages.size();

    ASSERT_TRUE(RunBoth([&] {
        for (int32_t list : c.lists)
            if (visible->GetRows(list).empty())
                return false;
        return true;
    })) << "the hidden instance took "
        << hiddenTook_.size() << " replies";
    EXPECT_TRUE(hiddenTook_.empty());
    if (c.mode != 0)
        return;

    // Another instance's first look empties the table; a period chosen then is asked for and shown.
    datacenter::ClearPeriodRankTable(center.sectorPeriodTable);
    const int answered = window.Count(GameCenter::kMsgSectorData);
    visible->SetRange(3);
    ASSERT_TRUE(RunBoth([&] { return window.Count(GameCenter::kMsgSectorData) > answered; }));
    // Under load another reply of the table may still be on its way: the page settles on the period's rows.
    const auto showsThePeriod = [&] {
        for (int32_t list : c.lists)
            if (visible->GetRows(list).empty() || Shown(*visible, list) != PeriodRows(list, 0, 3))
                return false;
        return true;
    };
    RunBoth(showsThePeriod);
    EXPECT_TRUE(hiddenTook_.empty());
    for (int32_t list : c.lists) {
        EXPECT_FALSE(visible->GetRows(list).empty()) << list;
        EXPECT_EQ(Shown(*visible, list), PeriodRows(list, 0, 3)) << list;
    }
    EXPECT_NE(PeriodRows(0, 0, 3), PeriodRows(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(LoadOrders, TopLegalUITwoInstancesTest, ::testing::ValuesIn(kTwoRankingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
