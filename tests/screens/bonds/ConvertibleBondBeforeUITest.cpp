// The three bond stage lists on the program's layouts with a queued data centre: the strategy, match and
// build chain, the A104 parity filter at build time and on later quotes, sort clicks and the sort buttons'
// places, the match batches of the rows on screen, failed replies, taps, the painted cells and a hidden page.
#include "screens/bonds/ConvertibleBondBeforeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BondStageFixture.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/DataKeeper.h"
#include "screens/bonds/BondStageColumns.h"
#include "screens/bonds/ConvertibleBondASUI.h"
#include "screens/bonds/ConvertibleBondAfterUI.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/FeedSlots.h"
#include "ui/PageHost.h"
#include "ui/UIMessage.h"

namespace {

using bondstagetest::Bond;

std::vector<std::string> g_stageSubscribed;

// Every stock counts as subscribed already, so its quote is read at once.
bool StageTestSubscribe(const std::string& symbol, std::string& id) {
    g_stageSubscribed.push_back(symbol);
    id = "sub-" + symbol;
    return true;
}

class ConvertibleBondBeforeUITest : public bondstagetest::BondStageFixture {
protected:
    void SetUp() override {
        g_stageSubscribed.clear();
        kit::StockSubscribeSlot::Set(&StageTestSubscribe);
    }
    void TearDown() override { kit::StockSubscribeSlot::Set(nullptr); }

    static std::vector<std::string> BondOrder(const ConvertibleBondBeforeUI* page) {
        std::vector<std::string> ids;
        for (const auto& row : page->GetRows())
            ids.push_back(row->bondId);
        return ids;
    }
    static void Click(ConvertibleBondBeforeUI* page, int32_t sortButton) {
        page->OnSortButton(page->GetSortButton(sortButton));
    }
};

TEST_F(ConvertibleBondBeforeUITest, TheChainAsksForTheStrategyThenOneBatchAndBuildsSortedRows) {
    LoadStocks({"2330", "2317"});
    SetStockPrice("2330", 600.0);
    auto* page = OpenPage<ConvertibleBondBeforeUI>();
    Frames(page, 1);
    ASSERT_EQ(connection.Count("api/logic/strategy/A101"), 1);
    EXPECT_EQ(page->GetStrategyCode(), "A101");
    // Flags 1 and 2 are the A101 pair, flag 7 the third condition.
    Bond first{"23301",
               "2330",
               "2020-01-02",
               500.0f,
               110.0f,
               "2026-11-01",
               {true, false, true, true, true, true, true}};
    Bond second{"23171", "2317", "2099-12-31", 50.0f, 90.0f, "2026-11-20"};
    Bond shortDate{"23172", "2317", "2099-1", 0.0f, 95.0f, "2026-10-05"};
    RunChain(page, {first, second, shortDate}, {{"23301", 104.5}, {"23171", 99.0}});
    ASSERT_EQ(Bodies("api/stock/match").size(), 1u);
    EXPECT_EQ(Bodies("api/stock/match")[0], R"({"symbols":["23171","23172","23301"]})");

    // Sorted by the default column (the receive date under strategy 0), descending.
    EXPECT_EQ(BondOrder(page), (std::vector<std::string>{"23171", "23301", "23172"}));
    EXPECT_EQ(page->GetSortColumn(), 1);
    EXPECT_EQ(page->GetSortOrder(), ConvertibleBondBeforeUI::kSortDescending);
    const ConvertibleBondStrategyRow& tsmc = *page->GetRows()[1];
    EXPECT_TRUE(tsmc.isListed);
    EXPECT_DOUBLE_EQ(tsmc.bondPrice, 104.5);
    EXPECT_DOUBLE_EQ(tsmc.stockPrice, 600.0);
    EXPECT_FLOAT_EQ(tsmc.parity, 120.0f);
    EXPECT_EQ(tsmc.classification, "半導體");
    EXPECT_TRUE(tsmc.condition1);
    EXPECT_FALSE(tsmc.condition2);
    EXPECT_TRUE(tsmc.condition3);
    // Not listed yet (a future date, or a date too short to read): the price text says so.
    EXPECT_FALSE(page->GetRows()[0]->isListed);
    EXPECT_EQ(page->GetRows()[0]->BondPriceText(), "未上市");
    EXPECT_EQ(page->GetRows()[2]->BondPriceText(), "未上市");
    ConvertibleBondStrategyRow listedNoPrice = tsmc;
    listedNoPrice.bondPrice = 0.0;
    EXPECT_EQ(listedNoPrice.BondPriceText(), "-");
    EXPECT_FALSE(page->GetNoDataLabel()->visible);
    page->Close();
}

TEST_F(ConvertibleBondBeforeUITest, TheA104CodesKeepParityFromEightyAndTheSecondUpToAHundred) {
    struct Case {
        const char* code;
        double stockPrice;
        float conversionPrice;
        bool included;
    };
    const Case cases[] = {
        {"A104_1", 79.99, 100.0f, false}, {"A104_1", 80.0, 100.0f, true},  {"A104_1", 150.0, 100.0f, true},
        {"A104_2", 79.99, 100.0f, false}, {"A104_2", 100.0, 100.0f, true}, {"A104_2", 100.01, 100.0f, false},
        {"A104_1", 120.0, 0.0f, false},   {"A104_1", 0.0, 100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(c.stockPrice));
        LoadStocks({"1101"});
        LumeriStockRegistry::Instance().Clear();
        if (c.stockPrice > 0.0)
            SetStockPrice("1101", c.stockPrice);
        connection.Clear();
        auto* page = OpenPage<ConvertibleBondAfterUI>();
        page->SelectStrategy(page->GetStrategyButton(c.code == std::string("A104_1") ? 0 : 1));
        RunChain(page, {{"11011", "1101", "2020-01-02", c.conversionPrice}}, {{"11011", 101.0}});
        ASSERT_EQ(page->GetRows().size(), 1u);
        EXPECT_EQ(page->GetRows()[0]->included, c.included);
        page->Close();
    }
}

TEST_F(ConvertibleBondBeforeUITest, ALaterQuoteBelowEightyDropsARowForGoodAndTheRowsCloseTheGap) {
    LoadStocks({"1101", "1102"});
    SetStockPrice("1101", 90.0);
    SetStockPrice("1102", 95.0);
    auto* page = OpenPage<ConvertibleBondAfterUI>();
    RunChain(page, {{"11011", "1101"}, {"11021", "1102"}}, {});
    ASSERT_EQ(page->GetRows().size(), 2u);
    for (auto& row : page->GetRows()) {
        row->visible = true;
        EXPECT_TRUE(row->included);
    }
    Frames(page, 1);  // the rows subscribe
    ConvertibleBondStrategyRow* dropped = nullptr;
    for (auto& row : page->GetRows()) {
        if (row->bondId == "11011")
            dropped = row.get();
    }
    ASSERT_NE(dropped, nullptr);
    ASSERT_EQ(dropped->stockSubscriptionId, "sub-1101");
    SetStockPrice("1101", 70.0);
    Quotes(page, {"1101"});
    EXPECT_FALSE(dropped->included);
    // Back above eighty it stays out; the re-sort a tenth later lays the other row at the top.
    SetStockPrice("1101", 95.0);
    Quotes(page, {"1101"});
    EXPECT_FALSE(dropped->included);
    Frames(page, 3);
    for (auto& row : page->GetRows()) {
        if (row->included)
            EXPECT_EQ(row->rowTop, 0) << row->bondId;
    }
    page->Close();
}

// A row dropped by the parity filter is off the screen: it asks for no trades and, once the feeds are closed,
// subscribes no more, while the row beside it does both.
TEST_F(ConvertibleBondBeforeUITest, ARowTheFilterDroppedNeitherSubscribesNorAsksForItsTrades) {
    LoadStocks({"1101", "1102"});
    SetStockPrice("1101", 90.0);
    SetStockPrice("1102", 95.0);
    auto* page = OpenPage<ConvertibleBondAfterUI>();
    RunChain(page, {{"11011", "1101"}, {"11021", "1102"}}, {});
    ASSERT_EQ(page->GetRows().size(), 2u);
    for (auto& row : page->GetRows())
        row->visible = true;
    Frames(page, 1);  // the rows subscribe
    SetStockPrice("1101", 70.0);
    Quotes(page, {"1101", "1102"});
    for (auto& row : page->GetRows())
        ASSERT_EQ(row->included, row->bondId == "11021") << row->bondId;
    connection.Clear();
    g_stageSubscribed.clear();
    Frames(page, 3);  // the quotes' match delays run out
    EXPECT_EQ(page->GetPendingMatchSymbols(), (std::set<std::string>{"11021"}));
    bool handled = false;
    page->OnMessage(UIMessage{PageHost::kMsgFeedsClosed, 0, 0, nullptr, nullptr}, &handled);
    Frames(page, 25);
    EXPECT_EQ(g_stageSubscribed, std::vector<std::string>{"1102"});
    for (const std::string& body : Bodies("api/stock/match"))
        EXPECT_EQ(body, R"({"symbols":["11021"]})");
    page->Close();
}

TEST_F(ConvertibleBondBeforeUITest, SortClicksStartDescendingAlternateOnTheSameColumnAndRestartOnAnother) {
    LoadStocks({"2330"});
    auto* page = OpenPage<ConvertibleBondASUI>();
    EXPECT_EQ(page->GetSortOrder(), ConvertibleBondBeforeUI::kSortListOrder);
    EXPECT_FALSE(page->GetArrowButton()->visible);
    struct Step {
        int32_t button;
        int32_t column;
        int32_t order;
    };
    // The first click after the page was made (list order) starts descending, as does another column.
    const Step steps[] = {{2, 2, 0}, {2, 2, 1}, {2, 2, 0}, {5, 5, 0}, {5, 5, 1}, {0, 0, 0}};
    for (const Step& s : steps) {
        Click(page, s.button);
        EXPECT_EQ(page->GetSortColumn(), s.column);
        EXPECT_EQ(page->GetSortOrder(), s.order);
        EXPECT_TRUE(page->GetArrowButton()->visible);
        EXPECT_EQ(page->GetArrowButton()->down, s.order == 0);
    }
    // A rebuild keeps the column and turns the order back to descending.
    Click(page, 0);
    ASSERT_EQ(page->GetSortOrder(), 1);
    RunChain(page, {{"23301", "2330"}}, {});
    EXPECT_EQ(page->GetSortColumn(), 0);
    EXPECT_EQ(page->GetSortOrder(), 0);
    page->Close();
}

TEST_F(ConvertibleBondBeforeUITest, SortButtonsSitOverTheirHeaderColumnsPerStrategy) {
    LoadStocks({"2330"});
    auto* page = OpenPage<ConvertibleBondBeforeUI>();
    const auto leftOf = [page](int32_t column) {
        const std::vector<int32_t> widths = page->HeaderWidths();
        int32_t x = page->GetTitleListBox(page->GetStrategyIndex())->left;
        for (int32_t c = 0; c < column; ++c)
            x += widths[static_cast<size_t>(c)];
        return x;
    };
    // Strategy 2: columns 4 to 10 carry buttons 0, 5, 6, 1, 2, 3, 4.
    page->SelectStrategy(page->GetStrategyButton(2));
    ASSERT_EQ(page->HeaderWidths().size(), 11u);
    const int32_t third[] = {0, 5, 6, 1, 2, 3, 4};
    for (int32_t i = 0; i < 7; ++i) {
        VCButton* button = page->GetSortButton(third[i]);
        EXPECT_TRUE(button->visible) << third[i];
        EXPECT_EQ(button->left, leftOf(4 + i)) << third[i];
        EXPECT_EQ(button->width, page->HeaderWidths()[static_cast<size_t>(4 + i)]);
    }
    // A sort on the conversion price chosen there falls back to column 1 under strategy 0, whose header has
    // no place for buttons 5 and 6.
    Click(page, 5);
    ASSERT_EQ(page->GetSortColumn(), 5);
    page->SelectStrategy(page->GetStrategyButton(0));
    EXPECT_EQ(page->GetSortColumn(), 1);
    EXPECT_FALSE(page->GetSortButton(5)->visible);
    EXPECT_FALSE(page->GetSortButton(6)->visible);
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(page->GetSortButton(k)->left, leftOf(4 + k)) << k;
    page->Close();
}

TEST_F(ConvertibleBondBeforeUITest, RowsOnScreenQueueTheirBondsAndTheTwentiethSendsTheBatchAtOnce) {
    std::vector<std::string> stocks;
    std::vector<Bond> bonds;
    for (int i = 0; i < 25; ++i) {
        stocks.push_back(std::to_string(1100 + i));
        bonds.push_back({std::to_string(11000 + i), stocks.back()});
    }
    LoadStocks(stocks);
    auto* page = OpenPage<ConvertibleBondBeforeUI>();
    RunChain(page, bonds, {});
    ASSERT_EQ(page->GetRows().size(), 25u);
    connection.Clear();
    // Only rows painted on screen take part; the first twenty-two are.
    for (size_t i = 0; i < 22; ++i)
        page->GetRows()[i]->visible = true;
    Frames(page, 1, 0.01f);  // they subscribe
    for (auto& row : page->GetRows()) {
        if (row->visible)
            row->matchDelay = 0.005f;
    }
    Frames(page, 1, 0.01f);
    ASSERT_EQ(Bodies("api/stock/match").size(), 1u) << "the twentieth id sends the batch in the same update";
    EXPECT_EQ(Bodies("api/stock/match")[0].find(page->GetRows()[20]->bondId), std::string::npos);
    EXPECT_TRUE(page->GetPendingMatchSymbols().empty());
    EXPECT_EQ(std::set<std::string>(g_stageSubscribed.begin(), g_stageSubscribed.end()).size(), 22u);
    // The two left wait for the next pass and go out with the batch a second later.
    Frames(page, 1, 0.01f);
    EXPECT_EQ(page->GetPendingMatchSymbols().size(), 2u);
    Frames(page, 21);
    ASSERT_EQ(Bodies("api/stock/match").size(), 2u);
    page->Close();
}

// The keeper renews a refused request's token and asks that request again; the page handles no 401.
TEST_F(ConvertibleBondBeforeUITest, RefusedRequestsAreAskedAgainWithTheNewTokenAndOtherErrorsShown) {
    LoadStocks({"2330"});
    auto* page = OpenPage<ConvertibleBondBeforeUI>();
    Frames(page, 1);
    FillStrategy({{"23301", "2330"}});
    Answer("api/logic/strategy/", GameCenter::kMsgOrvathStrategyBonds);
    Frames(page, 3);
    ASSERT_EQ(Bodies("api/stock/match"), std::vector<std::string>{R"({"symbols":["23301"]})"});
    Answer("api/stock/match", GameCenter::kMsgStockMatchKind4, 401);
    EXPECT_TRUE(center.dataTokenPending);
    EXPECT_TRUE(page->GetPendingMatchSymbols().empty()) << "the batch is the keeper's to ask again";
    center.dataToken = "renewed";
    center.dataTokenPending = false;
    center.UpdateKeptSets(0.01f);
    EXPECT_EQ(Bodies("api/stock/match"),
              (std::vector<std::string>{R"({"symbols":["23301"]})", R"({"symbols":["23301"]})"}));

    // The strategy asked again: a 401 renews the Orvath token and asks again; another status is shown.
    page->SelectStrategy(page->GetStrategyButton(1));
    Frames(page, 1);
    const int strategies = connection.Count("api/logic/strategy/");
    Answer("api/logic/strategy/", GameCenter::kMsgOrvathStrategyBonds, 401);
    EXPECT_TRUE(center.roleTokenPending.orvath);
    EXPECT_FALSE(ErrorShown(*page));
    center.orvathToken = "orvath-renewed";
    center.roleTokenPending.orvath = false;
    center.UpdateKeptSets(0.01f);
    EXPECT_EQ(connection.Count("api/logic/strategy/A102"), 2);
    EXPECT_EQ(connection.Count("api/logic/strategy/"), strategies + 1);
    Answer("api/logic/strategy/", GameCenter::kMsgOrvathStrategyBonds, 500);
    EXPECT_TRUE(ErrorShown(*page));
    page->Close();
}

TEST_F(ConvertibleBondBeforeUITest, WithoutATokenTheKeeperAsksForItAndTheStrategyFollows) {
    center.orvathToken.clear();
    auto* page = OpenPage<ConvertibleBondBeforeUI>();
    Frames(page, 5);
    EXPECT_EQ(connection.Count("api/logic/strategy/"), 0);
    ASSERT_EQ(connection.urls.size(), 1u) << "the token request";
    EXPECT_TRUE(center.roleTokenPending.orvath);
    center.orvathToken = "orvath-token";
    center.roleTokenPending.orvath = false;
    center.UpdateKeptSets(DataKeeper::kNotSentDelay + 0.01f);
    EXPECT_EQ(connection.Count("api/logic/strategy/A101"), 1);
    page->Close();
}

TEST_F(ConvertibleBondBeforeUITest, ATapSelectsThePressedRowsStockTheIndustryOpensItsPageAndARebuildForgets) {
    LoadStocks({"2330", "2317"});
    auto* page = OpenPage<ConvertibleBondBeforeUI>();
    RunChain(page,
             {{"23301", "2330", "2020-01-02", 100.0f, 1.0f, "2026-11-02"},
              {"23171", "2317", "2020-01-02", 100.0f, 1.0f, "2026-11-01"}},
             {});
    VisualComponent* panel = page->GetItemListPanel();
    const int32_t h = page->GetRows()[0]->rowHeight;
    ASSERT_GT(h, 0);
    const VCEventArgs second{0, panel->width - 20, h + h / 2};
    // A rebuild between press and release forgets the press.
    page->OnRowTouchDown(panel, second);
    page->SelectStrategy(page->GetStrategyButton(0));
    RunChain(page, {{"23171", "2317"}, {"23301", "2330"}}, {});
    page->OnRowTouchUp(panel, second);
    EXPECT_EQ(page->GetViewType(), 0);
    // Press and release on the second row (2317) away from the industry label: the stock list view.
    page->OnRowTouchDown(panel, second);
    EXPECT_EQ(page->GetPressedRow(), 1);
    page->OnRowTouchUp(panel, second);
    EXPECT_EQ(page->GetViewType(), 1);
    EXPECT_EQ(page->GetPressedRow(), -1);
    page->SelectViewType(page->GetTypeButton(0));
    // On the industry label of the first row: that stock's industry page.
    const VisualComponent* industry = kit::Find(page, "IndustryLabel");
    const VCEventArgs onIndustry{0, industry->left - panel->left + 4, industry->top - panel->top + 4};
    page->OnRowTouchDown(panel, onIndustry);
    page->OnRowTouchUp(panel, onIndustry);
    EXPECT_EQ(stageHost.industries, (std::vector<std::string>{page->GetRows()[0]->stockId}));
    page->Close();
}

TEST_F(ConvertibleBondBeforeUITest, CellsShowConditionMarksAndADashForParityWithoutAConversionPrice) {
    LoadStocks({"2330"});
    SetStockPrice("2330", 50.0);
    auto* before = OpenPage<ConvertibleBondBeforeUI>();
    Bond bond{"23301",
              "2330",
              "2020-01-02",
              100.0f,
              1.0f,
              "2026-11-01",
              {true, false, false, false, false, false, false}};
    RunChain(before, {bond}, {{"23301", 104.5}});
    display.ClearCalls();
    before->PaintRows(before->GetItemListPanel(), VCEventArgs{});
    EXPECT_TRUE(before->GetRows()[0]->visible);
    // Condition 1 holds, 2 and 3 do not (their colours are looked at in the render test).
    std::vector<std::string> marks;
    for (const std::string& text : display.DrawnTexts()) {
        if (text == "V" || text == "X")
            marks.push_back(text);
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"V", "X", "X"}));
    before->Close();

    auto* as = OpenPage<ConvertibleBondASUI>();
    RunChain(as, {{"23301", "2330", "2020-01-02", 0.0f}}, {{"23301", 104.5}});
    display.ClearCalls();
    as->PaintRows(as->GetItemListPanel(), VCEventArgs{});
    const std::vector<std::string> texts = display.DrawnTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "-"), texts.end()) << "parity without a conversion price";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "104.5"), texts.end());
    as->Close();
}

// The stage pages write prices and percentages as the bond table does: a figure that rounds to zero has no
// minus sign (a bond without a conversion price showed a premium of "-0.0").
TEST_F(ConvertibleBondBeforeUITest, FiguresThatRoundToZeroShowNoMinusSign) {
    const struct {
        int32_t textId;
        double value;
        const char* shown;
    } cases[] = {
        {bondstage::kTextPrice, -0.04, "0.0"},    {bondstage::kTextPrice, -0.06, "-0.1"},
        {bondstage::kTextPrice, 101.25, "101.2"}, {bondstage::kTextPercent, -0.4, "0%"},
        {bondstage::kTextPercent, -1.6, "-2%"},   {bondstage::kTextPrice, std::nan(""), "0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertibleBondBeforeUI::FormatValue(c.textId, c.value), c.shown) << c.value;
}

TEST_F(ConvertibleBondBeforeUITest, AHiddenPageTakesNoReply) {
    LoadStocks({"2330"});
    auto* page = OpenPage<ConvertibleBondBeforeUI>();
    Frames(page, 1);
    ASSERT_EQ(connection.Count("api/logic/strategy/"), 1);
    page->SetVisible(false);
    FillStrategy({{"23301", "2330"}});
    Answer("api/logic/strategy/", GameCenter::kMsgOrvathStrategyBonds);
    EXPECT_TRUE(page->GetPendingMatchSymbols().empty());
    Frames(page, 5);
    EXPECT_EQ(connection.Count("api/stock/match"), 0);
    page->Close();
}

}  // namespace
