// The main-sector ranking screen headless: today's long and short rankings in the left and right columns, the
// summaries in both columns in opposite orders (asked for only when not held), no bars without a scale, the
// columns from the hint, a row press opening the sector's industry page, the reply chain and its statuses,
// and the daily reset.
#include "screens/industry/IndustryListUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IndustryFixture.h"
#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "ui/UIMessage.h"

namespace industrytest {
namespace {

class IndustryListUITest : public IndustryFixture {
protected:
    IndustryListUI* Open() {
        auto* screen = new IndustryListUI();  // its manager deletes it once it closes
        if (!screen->Open(false))
            return nullptr;
        screen->SetVisible(true);
        manager->Update(0.0f);
        return screen;
    }
    void FillToday() {
        Fill(center.sectorLongRankingList, {{"A", 300, 5, 12, 40}, {"B", 120, 2, -8, 30}, {"C", 0, 0, 0, 0}});
        Fill(center.sectorShortRankingList, {{"D", -40, -1, 3, 10}, {"E", -200, -4, 9, 5}});
    }
    static std::vector<std::string> Codes(const IndustryListUI& screen, int32_t list) {
        std::vector<std::string> codes;
        for (const IndustryListEntry& entry : screen.GetList(list))
            codes.push_back(entry.code);
        return codes;
    }
};

TEST_F(IndustryListUITest, TodayShowsTheLongRankingLeftAndTheShortRankingRight) {
    FillToday();
    IndustryListUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->GetDateButton(0)->down);
    EXPECT_EQ(Codes(*screen, IndustryListUI::kSpreadLeft), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Codes(*screen, IndustryListUI::kSpreadRight), (std::vector<std::string>{"E", "D"}));
    EXPECT_EQ(Codes(*screen, IndustryListUI::kRatioLeft), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Codes(*screen, IndustryListUI::kDifRight), (std::vector<std::string>{"E", "D"}));
    // Three cells a row: the bar fraction of the larger end, the value with the code, the change.
    const std::vector<std::string>& items = screen->GetListBox(IndustryListUI::kSpreadLeft)->items;
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[0], "1.0");
    EXPECT_EQ(items[1], "+300.00 A");
    EXPECT_EQ(items[2], "+12.00");
    EXPECT_EQ(items[3], "0.4");
    EXPECT_EQ(items[5], "-8.00");
    const std::vector<std::string>& ratios = screen->GetListBox(IndustryListUI::kRatioRight)->items;
    ASSERT_EQ(ratios.size(), 6u);
    EXPECT_EQ(ratios[1], "-4.00% E");
    EXPECT_EQ(ratios[3], "0.2");
}

TEST_F(IndustryListUITest, AListWhoseEndsAreZeroHasNoBars) {
    Fill(center.sectorLongRankingList, {{"C", 0, 0, 0, 0}, {"F", 0, 0, 0, 0}});
    Fill(center.sectorShortRankingList, {});
    IndustryListUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    const std::vector<std::string>& items = screen->GetListBox(IndustryListUI::kSpreadLeft)->items;
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], "");
    EXPECT_EQ(items[3], "");
    EXPECT_TRUE(screen->GetListBox(IndustryListUI::kSpreadRight)->items.empty());
}

TEST_F(IndustryListUITest, SummariesFillBothColumnsInOppositeOrdersAndAreAskedOnlyWhenMissing) {
    IndustryListUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->OnDateButton(screen->GetDateButton(2), VCEventArgs{});
    EXPECT_EQ(connection.Count("api/realtime/mainSectorSummary"), 1);
    EXPECT_TRUE(screen->GetDateButton(2)->down);
    EXPECT_FALSE(screen->GetDateButton(0)->down);
    Answer("mainSectorSummary", GameCenter::kMsgSectorSummary, 0, [&] {
        for (int32_t p = 0; p < GameCenter::kSectorSummaryPeriods; ++p)
            Fill(center.sectorSummaryLists[p],
                 {{"P", 10, 1, 1, 1}, {"Q", -30, 3, 1, 1}, {"R", 20, -2, 1, 1}});
    });
    for (const auto& [left, right] : {std::pair{IndustryListUI::kSpreadLeft, IndustryListUI::kSpreadRight},
                                      std::pair{IndustryListUI::kRatioLeft, IndustryListUI::kRatioRight}}) {
        std::vector<std::string> reversed = Codes(*screen, right);
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(Codes(*screen, left), reversed);
    }
    EXPECT_EQ(Codes(*screen, IndustryListUI::kSpreadLeft), (std::vector<std::string>{"R", "P", "Q"}));
    screen->OnDateButton(screen->GetDateButton(4), VCEventArgs{});
    EXPECT_EQ(connection.Count("api/realtime/mainSectorSummary"), 1);
    // The daily reset empties them: the next summary day asks again.
    bool handled = false;
    screen->OnMessage(UIMessage{kMsgDayReset, 0, 0}, &handled);
    EXPECT_EQ(center.sectorSummaryLists[3].Size(), 0u);
    screen->OnDateButton(screen->GetDateButton(1), VCEventArgs{});
    EXPECT_EQ(connection.Count("api/realtime/mainSectorSummary"), 2);
}

// The industry page fills the same lists with every sector: those replies are not the main sectors', neither
// shown nor taken for held summaries.
TEST_F(IndustryListUITest, ListsHoldingEverySectorAreNotTheMainSectors) {
    Fill(center.sectorLongRankingList, {{"A", 300, 5, 12, 40}}, GameCenter::kSectorsKey);
    Fill(center.sectorShortRankingList, {{"E", -200, -4, 9, 5}}, GameCenter::kSectorsKey);
    for (GuardedList<GameCenter::Industry>& list : center.sectorSummaryLists)
        Fill(list, {{"P", 10, 1, 1, 1}}, GameCenter::kSectorsKey);
    IndustryListUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Codes(*screen, IndustryListUI::kSpreadLeft).empty());
    EXPECT_TRUE(Codes(*screen, IndustryListUI::kSpreadRight).empty());
    screen->OnDateButton(screen->GetDateButton(2), VCEventArgs{});
    EXPECT_EQ(connection.Count("api/realtime/mainSectorSummary"), 1);
    EXPECT_TRUE(Codes(*screen, IndustryListUI::kSpreadLeft).empty());
}

TEST_F(IndustryListUITest, EveryListTakesItsColumnsFromTheHintByItsOwnWidth) {
    IndustryListUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    const struct {
        const char* hint;
        std::vector<double> fractions;
    } cases[] = {{"0.5 0.25 0.25", {0.5, 0.25, 0.25}}, {"0 0.66 0.34", {0.0, 0.66, 0.34}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        screen->GetListBox(IndustryListUI::kSpreadLeft)->hint = c.hint;
        for (int32_t list = 0; list < IndustryListUI::kListCount; ++list)
            screen->GetListBox(list)->width = 400 + list * 40;
        screen->FitToMainFrame();
        for (int32_t list = 0; list < IndustryListUI::kListCount; ++list) {
            std::vector<int32_t> expected;
            for (double f : c.fractions)
                expected.push_back(static_cast<int32_t>(f * (400 + list * 40)));
            EXPECT_EQ(screen->GetListBox(list)->columnWidths, expected) << list;
        }
    }
    // The layout's own 400-pixel case, by hand.
    EXPECT_EQ(screen->GetListBox(IndustryListUI::kSpreadLeft)->columnWidths,
              (std::vector<int32_t>{0, 264, 136}));
}

TEST_F(IndustryListUITest, APressedRowOpensItsSectorsIndustryPage) {
    FillToday();
    IndustryListUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    const struct {
        int32_t list, row;
        std::vector<std::string> opened;
    } cases[] = {{IndustryListUI::kSpreadLeft, 1, {"B"}},
                 {IndustryListUI::kDifRight, 0, {"E"}},
                 {IndustryListUI::kSpreadRight, 2, {}},
                 {IndustryListUI::kRatioLeft, -1, {}}};
    VCEventArgs onRows;
    onRows.y = 100;
    for (const auto& c : cases) {
        industryHost.industries.clear();
        VCListBox* box = screen->GetListBox(c.list);
        box->rowIndex = c.row;
        screen->OnListDown(box, onRows);
        EXPECT_EQ(industryHost.industries, c.opened) << c.list << " row " << c.row;
    }
    // A press on the header keeps the row chosen before but opens nothing; a rebuild forgets that row.
    industryHost.industries.clear();
    VCListBox* box = screen->GetListBox(IndustryListUI::kSpreadLeft);
    box->rowIndex = 0;
    screen->OnListDown(box, VCEventArgs{});
    EXPECT_TRUE(industryHost.industries.empty());
    screen->BuildLists();
    EXPECT_EQ(box->rowIndex, -1);
}

TEST_F(IndustryListUITest, TheRankingChainAndItsStatuses) {
    center.isTradingDay = false;
    IndustryListUI* screen = Open();
    ASSERT_NE(screen, nullptr);
    // Not a trading day: no long ranking, and Day 0 shows what is held.
    manager->Update(0.01f);
    EXPECT_EQ(connection.Count("mainSectorLongRanking"), 0);
    EXPECT_FLOAT_EQ(screen->GetLongCountdown(), IndustryListUI::kRankingPeriod);
    // Another screen's ranking message is not this screen's answer: nothing is asked for it.
    FillToday();
    bool handled = false;
    screen->OnMessage(UIMessage{GameCenter::kMsgSectorLongRanking, 0, 0}, &handled);
    manager->Update(0.01f);
    EXPECT_EQ(connection.Count("mainSectorShortRanking"), 0);

    // A summary refused for the token: renewed once without an error, then asked again with the new one.
    screen->OnDateButton(screen->GetDateButton(1), VCEventArgs{});
    ASSERT_EQ(connection.Count("mainSectorSummary"), 1);
    Answer("mainSectorSummary", GameCenter::kMsgSectorSummary, 401);
    EXPECT_EQ(connection.Count("auth"), 1);
    EXPECT_FALSE(ErrorShown(*screen));
    center.dataToken = "renewed";
    center.dataTokenPending = false;
    center.UpdateKeptSets(0.01f);
    ASSERT_EQ(connection.Count("mainSectorSummary"), 2);
    Answer("mainSectorSummary", GameCenter::kMsgSectorSummary, 503);
    EXPECT_TRUE(ErrorShown(*screen));
    // A failed summary waits for the next date button.
    center.UpdateKeptSets(60.0f);
    EXPECT_EQ(connection.Count("mainSectorSummary"), 2);
}

}  // namespace
}  // namespace industrytest
