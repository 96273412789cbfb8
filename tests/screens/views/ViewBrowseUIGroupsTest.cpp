// The tick browser's six groups: what each holds, built from the page's own warrant reply, the match request
// they send and its own reply pricing them, sorting by header, the rows' live subscriptions as they scroll, and
// the painters before the groups exist.
#include "ViewBrowseUIFixture.h"

#include <algorithm>
#include <cstdio>

#include "datacenter/WarrantRecords.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockStomp.h"

namespace browsetest {
namespace {

using BrowseGroupsTest = BrowseFixture;

void AddWarrant(GameCenter& center, const std::string& code, const std::string& name, int32_t type) {
    RefPtr<GameCenter::WarrantData> warrant = MakeRef<GameCenter::WarrantData>();
    warrant->coid = code;
    warrant->tsenm_c = name;
    warrant->type = type;
    center.warrantList.Add(warrant);
}

// The body of the latest request whose URL holds `path`.
std::string BodyOf(const RecordingConnection& connection, const std::string& path) {
    for (size_t i = connection.urls.size(); i-- > 0;)
        if (connection.urls[i].find(path) != std::string::npos)
            return connection.bodies[i];
    return {};
}

std::vector<std::string> Keys(const ViewBrowseUI::BrowseGroup& group) {
    std::vector<std::string> keys;
    for (const auto& row : group.items)
        keys.push_back(row.rowKey);
    return keys;
}

TEST_F(BrowseGroupsTest, TheSixGroupsHoldTheirRowsAndOnlyTheNonFuturesCodesAreAskedForInJson) {
    BrowseProbe* page = OpenPage("2330");
    page->MarkQuoteReady(false);
    Frame(page, 0.016f);  // no warrants held: the page asks for them
    ASSERT_EQ(connection.Count("warrant/iss/symbol/2330"), 1);
    AddWarrant(center, "03\"1", "call \"one\"", 1);
    AddWarrant(center, "0302", "put", 2);
    AddWarrant(center, "0303", "neither", 0);
    EXPECT_TRUE(Offer(page, Reply(GameCenter::kMsgWarrantIssues, 0)));  // taken, but builds nothing
    EXPECT_TRUE(page->GetGroups().empty());
    ASSERT_TRUE(connection.Answer("warrant/iss/symbol/2330", GameCenter::kMsgWarrantIssues, 0));
    const auto& groups = page->GetGroups();
    ASSERT_EQ(groups.size(), 6u);
    EXPECT_EQ(Keys(*groups[0]), (std::vector<std::string>{"2330", "2303", "2454"}));
    EXPECT_EQ(Keys(*groups[1]), (std::vector<std::string>{"2330", "2454"}));
    EXPECT_EQ(Keys(*groups[2]), (std::vector<std::string>{"03\"1"}));
    EXPECT_EQ(Keys(*groups[3]), (std::vector<std::string>{"0302"}));
    EXPECT_EQ(Keys(*groups[4]), (std::vector<std::string>{"CDF", "CDO"}));
    EXPECT_EQ(Keys(*groups[5]), (std::vector<std::string>{"23301"}));
    EXPECT_EQ(groups[0]->subtitle, "semi");
    EXPECT_EQ(groups[4]->items[0].futuresSymbol, "/topic/futures.CDF");
    EXPECT_EQ(groups[4]->items[0].stockName, "TSMC futures CDF");
    EXPECT_EQ(groups[5]->items[0].stockName, "TSMC one 23301");
    EXPECT_EQ(groups[2]->items[0].stockNo, "2330");
    ASSERT_EQ(connection.Count("api/stock/match"), 1);
    EXPECT_EQ(BodyOf(connection, "api/stock/match"),
              R"({"symbols":["2330","2303","2454","2330","2454","03\"1","0302","23301"]})");
    page->Close();
}

TEST_F(BrowseGroupsTest, AStockWithoutClassificationOrGroupNameGetsEmptyGroups) {
    BrowseProbe* page = OpenPage("1101");
    page->BuildGroups();
    const auto& groups = page->GetGroups();
    ASSERT_EQ(groups.size(), 6u);
    for (const auto& group : groups)
        EXPECT_TRUE(group->items.empty());
    page->Close();
}

// Rows with volumes 0, 30, 10 and 20, built in that order.
ViewBrowseUI::BrowseGroup VolumeGroup() {
    ViewBrowseUI::BrowseGroup group;
    const std::pair<const char*, int32_t> rows[] = {{"A", 0}, {"B", 30}, {"C", 10}, {"D", 20}};
    for (const auto& [key, volume] : rows) {
        ViewBrowseUI::MyStockInfo row;
        row.rowKey = key;
        row.totalVolume = volume;
        row.lastPrice = volume == 0 ? 0.0 : 100.0 - volume;
        row.changeRate = static_cast<float>(volume) / 10.0f;
        row.sortIndex = static_cast<int32_t>(group.items.size());
        group.items.push_back(row);
    }
    return group;
}

// The texts come from the text table, loaded here rather than left to a suite that happened to run before.
class BrowseRowTextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
};

// A row's change is a whole percent: one that rounds to none reads 0%, without the minus printf gives a small
// fall ("-0%" under a stock 0.3 % down).
TEST_F(BrowseRowTextsTest, AChangeRoundingToNoWholePercentReadsZero) {
    const struct {
        double last;
        const char* change;
    } cases[] = {{99.7, "0%"}, {100.3, "0%"}, {99.5, "0%"}, {99.4, "-1%"}, {101.0, "1%"}, {100.0, "0%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        ViewBrowseUI::MyStockInfo row;
        row.lastPrice = c.last;
        row.referencePrice = 100.0;
        ViewBrowseUI::FormatRowTexts(row);
        EXPECT_EQ(row.changeText, c.change);
    }
}

TEST(BrowseSortTest, HeaderClicksCycleTheDirectionsWithUntradedRowsLast) {
    struct Case {
        const char* name;
        int32_t column, direction;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"volume, largest first", 3, 0, {"B", "D", "C", "A"}},
        {"volume, smallest first, untraded still last", 3, 1, {"C", "D", "B", "A"}},
        {"built order with traded rows first", 3, 2, {"B", "C", "D", "A"}},
        {"price, highest first, untraded after", 1, 0, {"C", "D", "B", "A"}},
        {"change, lowest first, untraded after", 2, 1, {"C", "D", "B", "A"}},
        {"symbol, ascending", 0, 0, {"A", "B", "C", "D"}},
        {"symbol, descending", 0, 1, {"D", "C", "B", "A"}},
        {"no column: order kept", -1, 0, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewBrowseUI::BrowseGroup group = VolumeGroup();
        group.sortColumn = c.column;
        group.sortDirection = c.direction;
        ViewBrowseUI::SortGroup(group);
        EXPECT_EQ(Keys(group), c.order);
    }
}

TEST_F(BrowseGroupsTest, PressesOnTheHeaderPickTheColumnAndCycleItsDirection) {
    BrowseProbe* page = OpenPage("2330");
    page->BuildGroups();
    auto* box = kit::Find<VCListBox>(page, "GroupListBox0");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->columnWidths.size(), 5u);
    auto middleOf = [&](int32_t column) {
        int32_t x = 0;
        for (int32_t c = 0; c < column; ++c)
            x += box->columnWidths[static_cast<size_t>(c)];
        return x + box->columnWidths[static_cast<size_t>(column)] / 2;
    };
    const ViewBrowseUI::BrowseGroup& group = *page->GetGroups()[0];
    EXPECT_EQ(group.sortColumn, 3);
    EXPECT_EQ(group.sortDirection, 0);
    const std::pair<int32_t, int32_t> after[] = {{3, 1}, {3, 2}, {3, 0}};
    for (const auto& [column, direction] : after) {
        page->PressGroupHeader(0, middleOf(3));
        EXPECT_EQ(group.sortColumn, column);
        EXPECT_EQ(group.sortDirection, direction);
    }
    page->PressGroupHeader(0, middleOf(1));
    EXPECT_EQ(group.sortColumn, 1);
    EXPECT_EQ(group.sortDirection, 0);
    page->PressGroupHeader(0, middleOf(4));  // the reference column does not sort
    EXPECT_EQ(group.sortColumn, 1);
    page->Close();
}

// A group's rows on screen: the first `count` of group g visible, the others not, as the painter marks them.
void ShowRows(BrowseProbe* page, size_t g, size_t first, size_t count) {
    auto& rows = page->groups_[g]->items;
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].visible = i >= first && i < first + count;
}

// A live record with a trade, as the stock feed leaves it.
void StoreRecord(const std::string& symbol, double price, int32_t volume) {
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(symbol);
    char text[128];
    std::snprintf(text, sizeof text, "%.2f,1,%d,%.2f,20261130100000,%.2f,%.2f", price, volume, price, price, price);
    record->match = text;
    record->bullBearRefPx = "110,90,100";
}

size_t Calls(const std::string& call) {
    return static_cast<size_t>(std::count(g_feedCalls.begin(), g_feedCalls.end(), call));
}

TEST_F(BrowseGroupsTest, ScrollingRowsAwayDropsOnlySymbolsNoOneElseOnScreenHolds) {
    for (const char* symbol : {"2330", "2303", "2454", "23301"})
        StoreRecord(symbol, 101, 50);
    BrowseProbe* page = OpenPage("2330");
    page->BuildGroups();
    for (size_t g = 0; g < 6; ++g)
        ShowRows(page, g, 0, 10);
    page->Update(0.016f);
    // Every visible row is subscribed: group 0 and 1 both hold 2330 and 2454; futures on their own feed.
    for (const char* call : {"+2303", "+2454", "+23301", "+/topic/futures.CDF", "+/topic/futures.CDO"})
        EXPECT_GE(Calls(call), 1u) << call;

    g_feedCalls.clear();
    ShowRows(page, 0, 3, 1);  // group 0 scrolled: 2330, 2303 and 2454 leave
    page->Update(0.016f);
    // The shown stock and a symbol still on screen in group 1 stay subscribed; 2303 goes.
    EXPECT_EQ(g_feedCalls, (std::vector<std::string>{"-2303"}));
    for (const auto& row : page->groups_[0]->items) {
        EXPECT_EQ(row.quoteSubscriptionId, "");
        EXPECT_FALSE(row.priceText.empty());  // each keeps its last texts
    }
    EXPECT_EQ(page->groups_[1]->items[1].quoteSubscriptionId, "sub-2454");

    g_feedCalls.clear();
    ShowRows(page, 4, 1, 1);  // the first futures row leaves, then comes back
    page->Update(0.016f);
    EXPECT_EQ(g_feedCalls, (std::vector<std::string>{"-/topic/futures.CDF"}));
    ShowRows(page, 4, 0, 2);
    page->Update(0.016f);
    EXPECT_EQ(Calls("+/topic/futures.CDF"), 1u);
    EXPECT_EQ(page->groups_[4]->items[0].futuresSubscriptionId, "sub-f/topic/futures.CDF");
    page->Close();
}

TEST_F(BrowseGroupsTest, FeedMessagesReachTheFirstRowOfTheirIdInEachGroupAndErrorsClearTheirFeedOnly) {
    BrowseProbe* page = OpenPage("2330");
    page->BuildGroups();
    for (size_t g = 0; g < 6; ++g)
        ShowRows(page, g, 0, 10);
    page->Update(0.016f);
    Offer(page, Reply(LumeriFutureStomp::kMsgError, 0));
    for (const auto& row : page->groups_[4]->items)
        EXPECT_EQ(row.futuresSubscriptionId, "");
    EXPECT_EQ(page->groups_[0]->items[0].quoteSubscriptionId, "sub-2330");
    Offer(page, Reply(LumeriStockStomp::kMsgError, 0));
    for (size_t g : {0u, 1u, 2u, 3u, 5u})
        for (const auto& row : page->groups_[g]->items)
            EXPECT_EQ(row.quoteSubscriptionId, "");
    page->Close();
}

TEST_F(BrowseGroupsTest, TheFuturesGroupIsNeverPricedFromTheMatchReply) {
    BrowseProbe* page = OpenPage("2330");
    page->BuildGroups();
    for (const char* key : {"2303", "CDF"}) {
        RefPtr<GameCenter::Match> match = MakeRef<GameCenter::Match>();
        match->symbol = key;
        match->matchText = "<item><match>55.5,1,300,55,20261130100000,55.4,55.5</match>"
                           "<bullBearRefPx>60,50,55</bullBearRefPx></item>";
        center.matchList.Add(match);
    }
    // Another screen's match reply is taken but prices nothing; the page's own prices the rows.
    EXPECT_TRUE(Offer(page, Reply(GameCenter::kMsgStockMatch, 0)));
    for (const auto& row : page->GetGroups()[0]->items)
        EXPECT_EQ(row.priceText, "") << row.rowKey;
    ASSERT_TRUE(connection.Answer("api/stock/match", GameCenter::kMsgStockMatch, 0));
    const auto& stocks = page->GetGroups()[0]->items;
    const auto umc = std::find_if(stocks.begin(), stocks.end(), [](const auto& row) { return row.rowKey == "2303"; });
    ASSERT_NE(umc, stocks.end());
    EXPECT_EQ(umc->priceText, "55.50");
    EXPECT_EQ(umc->totalVolume, 300);
    EXPECT_EQ(umc - stocks.begin(), 0);  // sorted by volume, the only traded row first
    for (const auto& row : page->GetGroups()[4]->items)
        EXPECT_EQ(row.priceText, "");
    page->Close();
}

TEST_F(BrowseGroupsTest, TheGroupPaintersDrawNothingAndMarkNoRowBeforeTheGroupsExist) {
    BrowseProbe* page = OpenPage("2330");
    ASSERT_TRUE(page->GetGroups().empty());
    const size_t before = display.Calls().size();
    for (int g = 0; g < 6; ++g) {
        VisualComponent* panel = kit::Find(page, "GroupListPanel" + std::to_string(g));
        page->PaintGroupRows(panel, VCEventArgs());
    }
    EXPECT_EQ(display.Calls().size(), before);
    // The column titles are drawn, the sort arrow of a group that does not exist is not.
    auto* box = kit::Find<VCListBox>(page, "GroupListBox0");
    VCEventArgs args;
    const int32_t rect[4] = {0, 0, 40, 20};
    args.key = 3;
    args.data = rect;
    page->PaintGroupHeaderItem(box, args);
    page->Update(0.016f);
    EXPECT_TRUE(std::none_of(g_feedCalls.begin(), g_feedCalls.end(),
                             [](const std::string& call) { return call.find("230") == 1 && call != "+2330"; }));
    page->Close();
}

// The painter's band: a row is on screen while any part of it lies in the list panel at the scroll position.
TEST_F(BrowseGroupsTest, ARowIsOnScreenWhileAnyPartOfItLiesInThePanel) {
    BrowseProbe* page = OpenPage("2330");
    page->BuildGroups();
    const int32_t h = kit::Find(page, "ItemLabel")->height;
    VisualComponent* panel = kit::Find(page, "GroupListPanel0");
    ASSERT_GT(h, 0);
    panel->height = 2 * h;
    struct Case {
        const char* name;
        int32_t position;
        std::vector<bool> visible;  // rows 2330, 2303, 2454
    };
    const Case cases[] = {
        {"top: the first two and the edge of the third", 0, {true, true, true}},
        {"scrolled by a row", h, {true, true, true}},
        {"scrolled past the first", h + 1, {false, true, true}},
        {"scrolled to the last", 2 * h + 1, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->scrollBars_[0]->position = c.position;
        page->MarkVisibleRows(0);
        std::vector<bool> visible;
        for (const auto& row : page->groups_[0]->items)
            visible.push_back(row.visible);
        EXPECT_EQ(visible, c.visible);
    }
    page->Close();
}

}  // namespace
}  // namespace browsetest
