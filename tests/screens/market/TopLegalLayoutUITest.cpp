// The ranking layout screen: rows from a report the data centre holds (no request), the report and side
// buttons, replies of either report it asked for, the scroll range that reaches the last row, rows scrolled
// out keeping their subscriptions, a hidden screen deaf to replies, and the expired token asked again on its
// renewal.
#include "screens/market/TopLegalLayoutUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RankingFixture.h"
#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "ui/ScreenKit.h"

namespace {

using rankingtest::RankingFixture;

class TopLegalLayoutUITest : public RankingFixture {
protected:
    ToplegalLayoutUI* OpenTable() {
        auto* screen = new ToplegalLayoutUI();  // its manager deletes it once it closes
        if (!screen->Open(false))
            return nullptr;
        screen->RequestResize(1600, 800);
        screen->SetVisible(true);
        return screen;
    }
    static std::vector<std::string> Codes(const ToplegalLayoutUI& screen) {
        std::vector<std::string> codes;
        for (const auto& row : screen.GetRows())
            codes.push_back(row->code);
        return codes;
    }
    static void Run(ToplegalLayoutUI* screen, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            screen->Update(0.05f);
    }
    static void Paint(ToplegalLayoutUI* screen) {
        screen->GetStockListPanel()->CallHandler(kHandlerPaint, VCEventArgs());
    }
};

TEST_F(TopLegalLayoutUITest, AHeldReportIsShownWithoutARequestAndTheMissingOneIsAskedFor) {
    center.strategy10025bBuyList.Add(Net("2330", 500, 1.5f, 2.5f, 3, -4));
    center.strategy10025bBuyList.Add(Net("7777", 1, 1, 1, 1, 1));  // not in the stock table
    center.strategy10025bSellList.Add(Net("2317", -80, 0.5f, 0.5f, -1, -2));
    ToplegalLayoutUI* screen = OpenTable();
    ASSERT_NE(screen, nullptr);
    Run(screen, 0.5f);
    EXPECT_EQ(connection.Count("NYRELS-10025b"), 0);
    EXPECT_EQ(connection.Count("NYRELS-10024b"), 1);
    EXPECT_EQ(Codes(*screen), (std::vector<std::string>{"2330"}));
    const TopLegalRow& row = *screen->GetRows()[0];
    EXPECT_EQ(row.name, "台積電");
    EXPECT_EQ(row.value, 500);
    EXPECT_EQ(row.count2, -4);

    // The side and the report buttons rebuild from what is held; an empty report shows nothing and asks nothing.
    kit::Find<VCButton>(screen, "FilterButton1")->OnClick();
    EXPECT_EQ(Codes(*screen), (std::vector<std::string>{"2317"}));
    EXPECT_TRUE(kit::Find<VCButton>(screen, "FilterButton1")->down);
    EXPECT_FALSE(kit::Find<VCButton>(screen, "FilterButton0")->down);
    kit::Find<VCButton>(screen, "TypeButton1")->OnClick();
    EXPECT_EQ(screen->GetType(), ToplegalLayoutUI::kFirstReport);
    EXPECT_TRUE(screen->GetRows().empty());
    EXPECT_EQ(connection.Count("NYRELS-10024b"), 1);

    // The reply to the missing report's request rebuilds the chosen one.
    center.strategy10024bSellList.Add(Net("2454", 9, 1, 1, 1, 1));
    ASSERT_TRUE(connection.Answer("NYRELS-10024b", GameCenter::kMsgNyrelStrategy10024b, 0));
    EXPECT_EQ(Codes(*screen), (std::vector<std::string>{"2454"}));
}

TEST_F(TopLegalLayoutUITest, TheLastRowCanBeScrolledIntoViewAndRowsOutOfViewKeepTheirSubscriptions) {
    for (int i = 0; i < 40; ++i)
        center.strategy10025bBuyList.Add(Net(i % 2 ? "2330" : "2317", i, 0, 0, 0, 0));
    ToplegalLayoutUI* screen = OpenTable();
    ASSERT_NE(screen, nullptr);
    Run(screen, 0.3f);
    ASSERT_EQ(screen->GetRows().size(), 40u);
    const int32_t h = kit::Find(screen, "ContentLabel")->height;
    const int32_t panel = screen->GetStockListPanel()->height;
    VCScrollBar* bar = screen->GetScrollBar();
    EXPECT_EQ(bar->max, 40 * h - panel);

    Paint(screen);
    EXPECT_TRUE(screen->GetRows()[0]->shown);
    EXPECT_FALSE(screen->GetRows()[39]->shown);
    screen->Update(0.05f);
    EXPECT_EQ(screen->GetRows()[0]->subscriptionId, "sub-2317");
    EXPECT_TRUE(screen->GetRows()[39]->subscriptionId.empty());

    bar->position = bar->max;
    Paint(screen);
    EXPECT_TRUE(screen->GetRows()[39]->shown);  // the whole last row
    EXPECT_FALSE(screen->GetRows()[0]->shown);
    // Out of view, the first row keeps its id and its no-data timer stops.
    const float waited = screen->GetRows()[0]->subscribedFor;
    Run(screen, 12.0f);
    EXPECT_EQ(screen->GetRows()[0]->subscriptionId, "sub-2317");
    EXPECT_FLOAT_EQ(screen->GetRows()[0]->subscribedFor, waited);

    // Rows that fit give no range at all.
    center.strategy10025bBuyList.Clear();
    center.strategy10025bBuyList.Add(Net("2330", 1, 0, 0, 0, 0));
    kit::Find<VCButton>(screen, "TypeButton0")->OnClick();
    EXPECT_EQ(bar->max, 0);
}

TEST_F(TopLegalLayoutUITest, AHiddenTableDropsRepliesAndAnExpiredTokenBringsTheRequestBackWhenRenewed) {
    ToplegalLayoutUI* screen = OpenTable();
    ASSERT_NE(screen, nullptr);
    Run(screen, 0.3f);
    ASSERT_EQ(connection.Count("NYRELS-10024b"), 1);
    ASSERT_EQ(connection.Count("NYRELS-10025b"), 1);

    center.strategy10025bBuyList.Add(Net("2330", 1, 0, 0, 0, 0));
    screen->SetVisible(false);
    ASSERT_TRUE(connection.Answer("NYRELS-10025b", GameCenter::kMsgNyrelStrategy10025b, 0));
    EXPECT_TRUE(screen->GetRows().empty());
    screen->SetVisible(true);

    // The data centre renews the token and asks again once the new one is held.
    ASSERT_TRUE(connection.Answer("NYRELS-10024b", GameCenter::kMsgNyrelStrategy10024b, 401));
    EXPECT_TRUE(center.dataTokenPending);
    Run(screen, 1.0f);
    center.UpdateKeptSets(1.0f);
    EXPECT_EQ(connection.Count("NYRELS-10024b"), 1);  // not before the new token
    center.dataToken = "renewed";
    center.dataTokenPending = false;
    center.UpdateKeptSets(0.05f);
    EXPECT_EQ(connection.Count("NYRELS-10024b"), 2);
    EXPECT_EQ(connection.Count("NYRELS-10025b"), 1);
}

}  // namespace
