// The sector ranking page headless, on a data centre whose requests are queued and answered by the test: the
// first show's ranking chain down to the chosen sector's listed stocks in the stock list, the main frame's
// hand-over, each column's own side, presses on the list and the map (and a release after a rebuild), the day
// and sort buttons, reply statuses, the concept grid with its filter and a concept list refused for the token.
#include "screens/industry/IndustryPageframeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IndustryFixture.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StockPreset.h"
#include "screens/lists/AnalysisPanelBar.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/FrameAreaHost.h"
#include "ui/UIMessage.h"

namespace industrytest {
namespace {

class IndustryPageframeUITest : public IndustryFixture {
protected:
    IndustryPageframeUITest() {
        EXPECT_TRUE(screenhost::LoadStockTable(
            layouts, {{"2330", "TSMC", 1}, {"2303", "UMC", 2}, {"2454", "MTK", 0}}));
    }
    ~IndustryPageframeUITest() override { StockPreset::Table().Clear(); }

    IndustryPageframeUI* Open() {
        auto* frame = new IndustryPageframeUI();  // its manager deletes it once it closes
        if (!frame->Open(false))
            return nullptr;
        frame->SetVisible(true);
        manager->Update(0.0f);
        return frame;
    }
    // Today's rankings: long A 300, B 120, C 0; short D -40, E -200 (figure 60), other figures by row.
    void FillToday() {
        Fill(center.sectorLongRankingList, {{"A", 300, 5, 12, 40}, {"B", 120, 2, 8, 30}, {"C", 0, 0, 0, 0}});
        Fill(center.sectorShortRankingList, {{"D", -40, -1, 3, 10}, {"E", -200, -4, 9, 5}});
    }
    // The first show's chain with today's rankings: long, short, then the rows.
    IndustryPageframeUI* OpenWithRows() {
        IndustryPageframeUI* frame = Open();
        if (!frame)
            return nullptr;
        manager->Update(0.01f);
        Answer("mainSectorLongRanking", GameCenter::kMsgSectorLongRanking);
        Answer("mainSectorShortRanking", GameCenter::kMsgSectorShortRanking, 0, [&] { FillToday(); });
        return frame;
    }
    std::vector<std::string> Keys(const IndustryPageframeUI& frame) {
        std::vector<std::string> keys;
        for (const IndustryRow& row : frame.GetRows())
            keys.push_back(row.key);
        return keys;
    }
    // A pointer event in the middle of a row of the list: `right` the right column, `k` rows from its top.
    static VCEventArgs ListPoint(const IndustryPageframeUI& frame, bool right, int32_t k) {
        const VisualComponent* panel = frame.GetListPanel();
        const int32_t pitch = frame.GetRows().front().height;
        VCEventArgs args;
        args.x = right ? panel->width * 3 / 4 : panel->width / 4;
        args.y = k * pitch + pitch / 2;
        return args;
    }
    static void Click(IndustryPageframeUI& frame, const VCEventArgs& down, const VCEventArgs& up) {
        frame.OnListDown(frame.GetListPanel(), down);
        frame.OnListUp(frame.GetListPanel(), up);
    }
};

TEST_F(IndustryPageframeUITest, FirstShowRanksTodayAndHandsTheTopSectorsListedStocksToTheList) {
    IndustryPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetFuncButton(0)->down);
    EXPECT_TRUE(frame->GetTypeButton(0)->down);
    EXPECT_TRUE(frame->GetDayButton(0)->down);
    EXPECT_TRUE(frame->GetSortButton(0)->down);
    EXPECT_FALSE(frame->GetConceptPanel()->visible);
    manager->Update(0.01f);
    EXPECT_EQ(connection.Count("api/realtime/mainSectorLongRanking"), 1);
    EXPECT_EQ(connection.Count("ShortRanking"), 0);

    Answer("mainSectorLongRanking", GameCenter::kMsgSectorLongRanking);
    EXPECT_EQ(connection.Count("api/realtime/mainSectorShortRanking"), 1);
    Answer("mainSectorShortRanking", GameCenter::kMsgSectorShortRanking, 0, [&] { FillToday(); });
    EXPECT_EQ(Keys(*frame), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(frame->GetRows()[0].valueText, "+300.00");
    EXPECT_EQ(frame->GetTopLabel()->caption, "A");
    EXPECT_EQ(connection.Count("api/realtime/mainSectorStock/A"), 1);
    // The map: A and B rise on the left, E and D fall on the right (the last row first).
    ASSERT_EQ(frame->GetRateMap().GetRising().size(), 2u);
    ASSERT_EQ(frame->GetRateMap().GetFalling().size(), 2u);
    EXPECT_EQ(frame->GetRateMap().GetFalling()[0].row, 4);

    // The members not in the stock table or not listed are left out.
    Answer("mainSectorStock/A", GameCenter::kMsgSectorStocks, 0, [&] {
        center.sectorStockList.Clear();
        for (const char* symbol : {"2454", "2330", "9999", "2303"}) {
            auto member = MakeRef<GameCenter::IndustryStock>();
            member->symbol = symbol;
            member->sector = "A";
            center.sectorStockList.Add(member);
        }
    });
    ViewStockUI* panel = frame->GetStockPanel();
    ASSERT_NE(panel, nullptr);
    std::vector<std::string> listed;
    for (const MyStockInfo* row : panel->GetRows())
        listed.push_back(row->stockNo);
    EXPECT_EQ(listed, (std::vector<std::string>{"2330", "2303"}));
}

TEST_F(IndustryPageframeUITest, TheMainFramesIndustryIsTakenOnceOnShow) {
    const struct {
        const char* code;
        const char* name;
        int32_t func;
        const char* key;
        const char* stocksPath;
    } cases[] = {
        {"", "Semis", IndustryPageframeUI::kSectors, "Semis", "api/realtime/sectorStock/Semis"},
        {"M2300", "", IndustryPageframeUI::kMainSectors, "M2300", "api/realtime/mainSectorStock/M2300"},
        {"M2300", "Semis", IndustryPageframeUI::kSectors, "Semis", "api/realtime/sectorStock/Semis"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        connection.Clear();
        industryHost.code = c.code;
        industryHost.name = c.name;
        IndustryPageframeUI* frame = Open();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetFunc(), c.func);
        EXPECT_TRUE(frame->GetFuncButton(c.func)->down);
        EXPECT_EQ(frame->GetTopLabel()->caption, c.key);
        EXPECT_EQ(frame->GetSelectedKey(), c.key);
        EXPECT_TRUE(industryHost.code.empty() && industryHost.name.empty());
        // The rankings arrive: the handed sector stays chosen and its stocks are asked for under its family.
        const char* family =
            c.func == IndustryPageframeUI::kSectors ? GameCenter::kSectorsKey : GameCenter::kMainSectorsKey;
        Fill(center.sectorLongRankingList, {{"A", 300, 5, 12, 40}}, family);
        Fill(center.sectorShortRankingList, {{"E", -200, -4, 9, 5}}, family);
        frame->OnDayButton(frame->GetDayButton(0), VCEventArgs{});
        EXPECT_EQ(frame->GetTopLabel()->caption, c.key);
        EXPECT_EQ(connection.Count(c.stocksPath), 1);
        frame->Close();
        manager->Update(0.0f);
    }
}

TEST_F(IndustryPageframeUITest, PressesOnTheListChooseARowAndAReleaseAfterARebuildChoosesNothing) {
    IndustryPageframeUI* frame = OpenWithRows();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetRows().size(), 5u);
    const VisualComponent* panel = frame->GetListPanel();

    // The left column counts from the first row, the right column from the last.
    Click(*frame, ListPoint(*frame, false, 1), ListPoint(*frame, false, 1));
    EXPECT_EQ(frame->GetTopLabel()->caption, "B");
    EXPECT_EQ(frame->GetSelectedKey(), "B");
    EXPECT_EQ(connection.Count("mainSectorStock/B"), 1);
    Click(*frame, ListPoint(*frame, true, 0), ListPoint(*frame, true, 0));
    EXPECT_EQ(frame->GetTopLabel()->caption, "E");
    Click(*frame, ListPoint(*frame, true, 1), ListPoint(*frame, true, 1));
    EXPECT_EQ(frame->GetTopLabel()->caption, "D");

    // The middle line and a release on another row choose nothing.
    EXPECT_EQ(frame->RowAt(panel->left + panel->width / 2, panel->top + 10), -1);
    EXPECT_EQ(frame->RowAt(panel->left + panel->width / 4, panel->top + 10), 0);
    const int32_t before = connection.Count("mainSectorStock/");
    Click(*frame, ListPoint(*frame, false, 0), ListPoint(*frame, false, 2));
    EXPECT_EQ(connection.Count("mainSectorStock/"), before);

    // A press, then the rows are rebuilt (today's button again): the release opens nothing.
    frame->OnListDown(frame->GetListPanel(), ListPoint(*frame, false, 0));
    EXPECT_EQ(frame->GetPressedRow(), 0);
    frame->OnDayButton(frame->GetDayButton(0), VCEventArgs{});
    EXPECT_EQ(frame->GetPressedRow(), -1);
    const int32_t rebuilt = connection.Count("mainSectorStock/");
    frame->OnListUp(frame->GetListPanel(), ListPoint(*frame, false, 0));
    EXPECT_EQ(connection.Count("mainSectorStock/"), rebuilt);
    EXPECT_EQ(frame->GetTopLabel()->caption, "D");
}

// Each column holds its own side only: the rising rows strongest first on the left (a flat one at their end),
// the falling ones weakest first on the right; the shorter side leaves its rows below empty, and the list
// scrolls over the longer side alone.
TEST_F(IndustryPageframeUITest, EachColumnHoldsItsOwnSideAndAShortSideLeavesItsRowsEmpty) {
    IndustryPageframeUI* frame = OpenWithRows();
    ASSERT_NE(frame, nullptr);
    const VisualComponent* panel = frame->GetListPanel();
    const struct {
        const char* name;
        int32_t rises, falls;
        bool flat;
    } cases[] = {{"more rises than falls", 10, 2, false},
                 {"more falls than rises", 1, 9, false},
                 {"a flat row", 2, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rises R0 (the strongest) on, falls F0 (the mildest) on; the weakest fall is the last.
        std::vector<std::string> rising, falling;
        for (int32_t i = 0; i < c.rises; ++i)
            rising.push_back("R" + std::to_string(i));
        if (c.flat)
            rising.push_back("Flat");
        for (int32_t i = 0; i < c.falls; ++i)
            falling.push_back("F" + std::to_string(i));
        std::vector<SectorFigures> longList, shortList;
        for (size_t i = 0; i < rising.size(); ++i) {
            const float value = rising[i] == "Flat" ? 0.0f : 100.0f - 10.0f * static_cast<float>(i);
            longList.push_back({rising[i].c_str(), value, value / 100, 1, 1});
        }
        for (size_t i = 0; i < falling.size(); ++i) {
            const float value = -10.0f - 10.0f * static_cast<float>(i);
            shortList.push_back({falling[i].c_str(), value, value / 100, -1, -1});
        }
        Fill(center.sectorLongRankingList, longList);
        Fill(center.sectorShortRankingList, shortList);
        frame->OnDayButton(frame->GetDayButton(0), VCEventArgs{});
        ASSERT_EQ(frame->GetRows().size(), rising.size() + falling.size());

        const auto column = [&](bool right) {
            std::vector<std::string> keys;
            for (int32_t k = 0; k <= static_cast<int32_t>(frame->GetRows().size()); ++k) {
                const VCEventArgs at = ListPoint(*frame, right, k);
                const int32_t row = frame->RowAt(panel->left + at.x, panel->top + at.y);
                keys.push_back(row < 0 ? "" : frame->GetRows()[static_cast<size_t>(row)].key);
            }
            return keys;
        };
        std::vector<std::string> left = rising, right(falling.rbegin(), falling.rend());
        left.resize(frame->GetRows().size() + 1);
        right.resize(frame->GetRows().size() + 1);
        EXPECT_EQ(column(false), left);
        EXPECT_EQ(column(true), right);
        const int32_t pitch = frame->GetRows().front().height;
        const auto longest = static_cast<int32_t>(std::max(rising.size(), falling.size()));
        EXPECT_EQ(frame->GetListScrollBar()->max, std::max(0, longest * pitch - panel->height));
    }
}

TEST_F(IndustryPageframeUITest, APressOnTheMapNeedsItsReleaseOnTheSameTile) {
    IndustryPageframeUI* frame = OpenWithRows();
    ASSERT_NE(frame, nullptr);
    const IndustryRateMap& map = frame->GetRateMap();
    ASSERT_EQ(map.GetRising().size(), 2u);
    const auto centre = [&](const RateTile& tile, int32_t dx) {
        VCEventArgs args;
        args.x = static_cast<int32_t>((tile.x0 + tile.x1) / 2) + dx;
        args.y = static_cast<int32_t>((tile.y0 + tile.y1) / 2);
        return args;
    };
    VisualComponent* panel = frame->GetRatePanel();
    const int32_t half = panel->width / 2;
    const VCEventArgs b = centre(map.GetRising()[1], 0);
    const VCEventArgs e = centre(map.GetFalling()[0], half);
    VCEventArgs outside;
    outside.x = -5;
    outside.y = -5;

    frame->OnRateMapDown(panel, b);
    frame->OnRateMapUp(panel, e);
    EXPECT_EQ(frame->GetTopLabel()->caption, "A");
    // A press outside every tile keeps the row pressed before; its release on that tile chooses it.
    frame->OnRateMapDown(panel, e);
    frame->OnRateMapDown(panel, outside);
    EXPECT_EQ(frame->GetPressedRow(), 4);
    frame->OnRateMapUp(panel, e);
    EXPECT_EQ(frame->GetTopLabel()->caption, "E");
    EXPECT_EQ(connection.Count("mainSectorStock/E"), 1);
}

TEST_F(IndustryPageframeUITest, SortsAndDaysRankByTheirFigureAndReuseHeldSummaries) {
    IndustryPageframeUI* frame = OpenWithRows();
    ASSERT_NE(frame, nullptr);
    frame->OnSortButton(frame->GetSortButton(1), VCEventArgs{});
    EXPECT_EQ(Keys(*frame), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    frame->OnSortButton(frame->GetSortButton(2), VCEventArgs{});
    EXPECT_EQ(Keys(*frame), (std::vector<std::string>{"A", "B", "D", "E", "C"}));
    EXPECT_TRUE(frame->GetSortButton(2)->down);
    EXPECT_FALSE(frame->GetSortButton(0)->down);

    // Day 2 without the summaries asks for them; their reply builds the 5-day rows.
    frame->OnDayButton(frame->GetDayButton(2), VCEventArgs{});
    EXPECT_EQ(connection.Count("api/realtime/mainSectorSummary"), 1);
    Answer("mainSectorSummary", GameCenter::kMsgSectorSummary, 0, [&] {
        for (int32_t p = 0; p < GameCenter::kSectorSummaryPeriods; ++p)
            Fill(center.sectorSummaryLists[p], {{p == 1 ? "Five" : "Other", 10, 1, 1, 1}});
    });
    EXPECT_EQ(Keys(*frame), (std::vector<std::string>{"Five"}));
    // Held, another day builds at once.
    frame->OnDayButton(frame->GetDayButton(3), VCEventArgs{});
    EXPECT_EQ(connection.Count("api/realtime/mainSectorSummary"), 1);
    EXPECT_EQ(Keys(*frame), (std::vector<std::string>{"Other"}));
    // A short-ranking reply leaves the summary rows as they are.
    Answer("mainSectorShortRanking", GameCenter::kMsgSectorShortRanking);
    EXPECT_EQ(Keys(*frame), (std::vector<std::string>{"Other"}));

    // The other Func asks for its own: the lists held under the main sectors' key are not its own, and they
    // stay for the screens that read them.
    const int32_t sectors = connection.Count("api/realtime/sectorLongRanking");
    frame->OnFuncButton(frame->GetFuncButton(1), VCEventArgs{});
    EXPECT_EQ(center.sectorSummaryLists[0].Size(), 1u);
    EXPECT_EQ(connection.Count("api/realtime/sectorSummary"), 1);
    manager->Update(0.01f);
    EXPECT_EQ(connection.Count("api/realtime/sectorLongRanking"), sectors + 1);
}

// A percentage under half a point either way reads "0%": a small fall read "-0%".
TEST_F(IndustryPageframeUITest, APercentageUnderHalfAPointReadsZeroWithoutASign) {
    IndustryPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    manager->Update(0.01f);
    Answer("mainSectorLongRanking", GameCenter::kMsgSectorLongRanking);
    Answer("mainSectorShortRanking", GameCenter::kMsgSectorShortRanking, 0, [&] {
        Fill(center.sectorLongRankingList, {{"Up", 300, 0.3f, 7.4f, 0.4f}});
        Fill(center.sectorShortRankingList, {{"Down", -40, -0.3f, 3.1f, -0.4f}});
    });
    frame->OnSortButton(frame->GetSortButton(1), VCEventArgs{});
    ASSERT_EQ(frame->GetRows().size(), 2u);
    for (const IndustryRow& row : frame->GetRows()) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.valueText, "0%");
        EXPECT_EQ(row.changeText, (row.key == "Up" ? "7.4" : "3.1") + std::string("(0%)"));
    }
}

TEST_F(IndustryPageframeUITest, A401RenewsTheTokenWithoutAnErrorAndOtherStatusesShowOne) {
    IndustryPageframeUI* frame = OpenWithRows();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(connection.Count("mainSectorStock/A"), 1);
    // Refused for the token: the data centre renews it once, and the members are asked again with the new one.
    Answer("mainSectorStock/A", GameCenter::kMsgSectorStocks, 401);
    EXPECT_EQ(connection.Count("auth"), 1);
    EXPECT_FALSE(ErrorShown(*frame));
    center.dataToken = "renewed";
    center.dataTokenPending = false;
    center.UpdateKeptSets(0.01f);
    EXPECT_EQ(connection.Count("mainSectorStock/A"), 2);

    const size_t rows = frame->GetRows().size();
    Answer("mainSectorStock/A", GameCenter::kMsgSectorStocks, 500);
    EXPECT_TRUE(ErrorShown(*frame));
    EXPECT_EQ(frame->GetRows().size(), rows);
    EXPECT_EQ(connection.Count("auth"), 1);
}

TEST_F(IndustryPageframeUITest, TheConceptGridFiltersChoosesAndAsksAgainAfterTheToken) {
    IndustryPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    manager->Update(0.02f);
    ASSERT_EQ(connection.Count("api/sc/concept"), 1);
    // Refused for the token: renewed, and asked again as soon as the new token is held.
    Answer("api/sc/concept", GameCenter::kMsgConcept, 401);
    EXPECT_EQ(connection.Count("auth"), 1);
    EXPECT_FALSE(ErrorShown(*frame));
    center.UpdateKeptSets(1.0f);
    EXPECT_EQ(connection.Count("api/sc/concept"), 1);
    center.dataToken = "data-token";
    center.dataTokenPending = false;
    center.UpdateKeptSets(0.01f);
    EXPECT_EQ(connection.Count("api/sc/concept"), 2);
    // A refusal of another kind is shown and asked again after a while.
    Answer("api/sc/concept", GameCenter::kMsgConcept, 503);
    EXPECT_TRUE(ErrorShown(*frame));
    center.UpdateKeptSets(IndustryPageframeUI::kConceptRetry - 0.5f);
    EXPECT_EQ(connection.Count("api/sc/concept"), 2);
    center.UpdateKeptSets(1.0f);
    EXPECT_EQ(connection.Count("api/sc/concept"), 3);
    Answer("api/sc/concept", GameCenter::kMsgConcept, 0, [&] {
        for (const char* name : {"AI server", "Robots", "AI chips", "EV", "Solar"}) {
            auto group = MakeRef<GameCenter::IndustryDistrib>();
            group->key = group->name = name;
            center.conceptList.Add(group);
        }
    });
    ASSERT_EQ(frame->GetConceptItems().size(), 5u);

    frame->OnTypeButton(frame->GetTypeButton(1), VCEventArgs{});
    EXPECT_TRUE(frame->GetConceptPanel()->visible);
    EXPECT_FALSE(frame->GetListPanel()->visible);
    EXPECT_TRUE(frame->GetConceptItems()[0].selected);
    EXPECT_EQ(frame->GetTopLabel()->caption, "AI server");
    EXPECT_EQ(connection.Count("api/sc/conceptSymbol/AI%20server"), 1);

    frame->GetFilterEdit()->SetText("AI");
    ASSERT_EQ(frame->GetConceptItems().size(), 2u);
    EXPECT_EQ(frame->GetConceptItems()[1].name, "AI chips");
    // A press and release on the second cell chooses it.
    const VCButton* cell = frame->GetConceptCell();
    VCEventArgs at;
    at.x = cell->left - frame->GetConceptPanel()->left + cell->width + cell->width / 2;
    at.y = cell->height / 2;
    frame->OnConceptDown(frame->GetConceptPanel(), at);
    frame->OnConceptUp(frame->GetConceptPanel(), at);
    EXPECT_TRUE(frame->GetConceptItems()[1].selected);
    EXPECT_FALSE(frame->GetConceptItems()[0].selected);
    EXPECT_EQ(connection.Count("api/sc/conceptSymbol/AI%20chips"), 1);

    frame->GetFilterEdit()->SetText("nothing like it");
    EXPECT_TRUE(frame->GetConceptItems().empty());
    EXPECT_EQ(frame->GetConceptScrollBar()->max, 0);
    // A press on the second cell (Robots), then the filter rebuilds the grid: the release chooses nothing.
    frame->GetFilterEdit()->SetText("");
    frame->OnConceptDown(frame->GetConceptPanel(), at);
    EXPECT_EQ(frame->GetPressedConcept(), 1);
    frame->GetFilterEdit()->SetText("AI");
    frame->OnConceptUp(frame->GetConceptPanel(), at);
    EXPECT_EQ(frame->GetPressedConcept(), -1);
    EXPECT_EQ(connection.Count("api/sc/conceptSymbol/AI%20chips"), 1);
    EXPECT_EQ(connection.Count("api/sc/conceptSymbol/Robots"), 0);
}

TEST_F(IndustryPageframeUITest, ALateReplyForAnEarlierConceptLeavesTheStockListToTheChosenOne) {
    for (const char* name : {"AI server", "EV"}) {
        auto group = MakeRef<GameCenter::IndustryDistrib>();
        group->key = group->name = name;
        center.conceptList.Add(group);
    }
    IndustryPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetConceptItems().size(), 2u);
    frame->OnTypeButton(frame->GetTypeButton(1), VCEventArgs{});
    const VCButton* cell = frame->GetConceptCell();
    VCEventArgs at;
    at.x = cell->left - frame->GetConceptPanel()->left + cell->width + cell->width / 2;
    at.y = cell->height / 2;
    frame->OnConceptDown(frame->GetConceptPanel(), at);
    frame->OnConceptUp(frame->GetConceptPanel(), at);
    ASSERT_EQ(frame->GetTopLabel()->caption, "EV");
    const auto stocks = [&] {
        std::vector<std::string> listed;
        for (const MyStockInfo* row : frame->GetStockPanel()->GetRows())
            listed.push_back(row->stockNo);
        return listed;
    };
    const auto members = [&](const char* name, const char* stockNo) {
        GuardedListLock lock(center.conceptStockList);
        center.conceptStockList.Clear();
        auto stock = MakeRef<GameCenter::Stock>();
        stock->stockNo = stockNo;
        center.conceptStockList.Add(stock);
        center.conceptStockList.name = name;
    };
    // AI server's members come after EV was chosen: not EV's list.
    Answer("conceptSymbol/AI%20server", GameCenter::kMsgConceptSymbol, 0, [&] { members("AI server", "2330"); });
    EXPECT_TRUE(stocks().empty());
    Answer("conceptSymbol/EV", GameCenter::kMsgConceptSymbol, 0, [&] { members("EV", "2303"); });
    EXPECT_EQ(stocks(), std::vector<std::string>{"2303"});
}

// The first show's rankings landing after the member turned to the concepts leave the chosen concept, and its
// members still fill the list.
TEST_F(IndustryPageframeUITest, ARankingReadInTheConceptViewLeavesTheChosenConcept) {
    auto group = MakeRef<GameCenter::IndustryDistrib>();
    group->key = group->name = "EV";
    center.conceptList.Add(group);
    IndustryPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    manager->Update(0.01f);
    frame->OnTypeButton(frame->GetTypeButton(1), VCEventArgs{});
    ASSERT_EQ(frame->GetTopLabel()->caption, "EV");
    Answer("mainSectorLongRanking", GameCenter::kMsgSectorLongRanking);
    Answer("mainSectorShortRanking", GameCenter::kMsgSectorShortRanking, 0, [&] { FillToday(); });
    EXPECT_EQ(frame->GetTopLabel()->caption, "EV");
    Answer("conceptSymbol/EV", GameCenter::kMsgConceptSymbol, 0, [&] {
        GuardedListLock lock(center.conceptStockList);
        center.conceptStockList.Clear();
        auto stock = MakeRef<GameCenter::Stock>();
        stock->stockNo = "2303";
        center.conceptStockList.Add(stock);
        center.conceptStockList.name = "EV";
    });
    std::vector<std::string> listed;
    for (const MyStockInfo* row : frame->GetStockPanel()->GetRows())
        listed.push_back(row->stockNo);
    EXPECT_EQ(listed, std::vector<std::string>{"2303"});
}

TEST_F(IndustryPageframeUITest, TheAnalysisPanelKeepsItsWidthAndTheStockListItsRoomAtEveryWindowSize) {
    // The analysis panel reads well only at the width the stock page gives it; the left column stacks the
    // map, the ranking list and the stock list, and on a short page the ranking list gives up rows to the
    // stock list.
    const struct {
        int32_t width, height;
        bool listShortened;
    } cases[] = {
        {1280, 720, false}, {1440, 900, false}, {1600, 900, false}, {1920, 1010, false}, {1920, 860, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        manager->Resize(c.width, c.height);
        screenhost::FrameAreaHost host(c.width, c.height);
        SetPageHost(&host);
        IndustryPageframeUI* frame = Open();
        ASSERT_NE(frame, nullptr);
        host.ShowPage(*frame);
        frame->OnResize(c.width, c.height);
        frame->FitToMainFrame();
        constexpr int32_t kListDesignHeight = 256;  // the layout's ranking list, eight rows
        const auto scaled = [&](int32_t design) {
            return static_cast<int32_t>(int64_t{design} * c.width / 1920);
        };
        const auto right = [](const VisualComponent* control) { return control->left + control->width; };
        const auto bottom = [](const VisualComponent* control) { return control->top + control->height; };

        const VisualComponent* base = kit::Find(frame, "BgBasePanel");
        const VisualComponent* page = kit::Find(frame, "BgPanel");
        const VisualComponent* stocks = kit::Find(frame, "StockListPanel");
        ASSERT_TRUE(base && page && stocks);
        EXPECT_GE(base->width, scaled(AnalysisPanelBar::kPanelDesignWidth) - 1);
        EXPECT_LE(right(base), right(page));
        const VisualComponent* list = frame->GetListPanel();
        const VisualComponent* concepts = frame->GetConceptPanel();
        const VisualComponent* scrollBar = frame->GetListScrollBar();
        for (const VisualComponent* column : std::initializer_list<const VisualComponent*>{
                 list, concepts, frame->GetRatePanel(), stocks, scrollBar})
            EXPECT_LE(right(column), base->left);

        // The stock list lies under the ranking list and the concept grid and fills down to the page's
        // bottom.
        EXPECT_GE(stocks->top, bottom(list));
        EXPECT_GE(stocks->top, bottom(concepts));
        EXPECT_EQ(bottom(stocks), bottom(page));
        EXPECT_GE(stocks->height, scaled(IndustryPageframeUI::kMinStockListHeight) - 1);
        EXPECT_EQ(frame->GetListScrollBar()->height, list->height);
        EXPECT_EQ(frame->GetConceptScrollBar()->height, concepts->height);
        if (c.listShortened) {
            EXPECT_LT(list->height, scaled(kListDesignHeight) - 1);
            EXPECT_GT(list->height, 0);
        } else {
            EXPECT_NEAR(list->height, scaled(kListDesignHeight), 1);
        }
        // The stock list panel itself stands where the frame placed its rectangle.
        if (ViewStockUI* panel = frame->GetStockPanel()) {
            int32_t width = 0, height = 0;
            panel->GetSize(width, height);
            EXPECT_NEAR(height, stocks->height, 1);
        }
        frame->Close();
        manager->Update(0.0f);
    }
    manager->Resize(1600, 900);
    SetPageHost(&industryHost);
}

}  // namespace
}  // namespace industrytest
