// The institutional ranking screen: the period lists taken from the data centre's table (and the table emptied
// after), the scroll ranges, touching rows, the net lists' replies by mode, the main-force lists' service role,
// the tab and range values it takes, the live messages and the expired tokens; then its column sorting.
#include "screens/market/TopLegalUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RankingFixture.h"
#include "controls/VCButton.h"
#include "controls/VCScrollBar.h"
#include "net/LumeriStockStomp.h"
#include "screens/views/FrameAreaHost.h"
#include "ui/ScreenKit.h"

namespace {

using rankingtest::RankingFixture;

// Drives the ranking screen from outside and reads back its rows, scroll bars, buttons and sort
// slots. A test first puts data into the centre's lists or period table, then lets the screen take
// it through an Update, a setter, a click or an answered request. The order matters, since a reply
// only tells the screen to rebuild from what the centre holds at that moment. Lists 0 to 3 come
// from the period table, 4 and 5 from the net reports, 6 and 7 from the main-force reports.
class TopLegalUITest : public RankingFixture {
protected:
    // Returns null if the screen does not open, which callers must check. The size is given before
    // the screen is shown, and tests run an Update before they read rows built from held data.
    TopLegalUI* OpenRanking(int32_t mode, int32_t tab = 0) {
        auto* screen = new TopLegalUI(mode, tab);  // its manager deletes it once it closes
        if (!screen->Open(false))
            return nullptr;
        screen->RequestResize(1600, 800);
        screen->SetVisible(true);
        return screen;
    }
    // Fills the period table's slot of a list, side and period with (code, value) pairs.
    void Period(int32_t list, int32_t tab, int32_t range, const std::vector<std::string>& pairs) {
        // A set stamp marks the table as held. The screen empties it once it has built its lists,
        // so it is set again with every fill.
        center.sectorPeriodTable.stamp = "2026/11/30 10:00:00";
        // Each list has two sides of seven periods, so list 1, side 0, period 3 is slot (2 * 1 +
        // 0) * 7 + 3 = 17, and the last one, list 3, side 1, period 6, is slot 55. Only the
        // addressed slot is replaced; the others keep their rows.
        center.sectorPeriodTable.slots[(2 * list + tab) * 7 + range].rows = pairs;
    }
    static std::vector<std::string> Codes(const TopLegalUI& screen, int32_t list) {
        std::vector<std::string> codes;
        for (const auto& row : screen.GetRows(list))
            codes.push_back(row->code);
        return codes;
    }
    static void Click(TopLegalUI* screen, const std::string& name) {
        auto* button = kit::Find<VCButton>(screen, name);
        // A failed assertion leaves only this helper, not the test. It is here to keep a missing
        // button from being dereferenced.
        ASSERT_NE(button, nullptr) << name;
        button->OnClick();
    }
    // A pointer event on a list panel at a point in screen coordinates.
    static void Touch(TopLegalUI* screen, int32_t list, int32_t slot, int32_t x, int32_t y) {
        VisualComponent* panel = screen->GetListPanel(list);
        VCEventArgs args;
        // Handlers take coordinates relative to their control, while RowAt takes the screen's. A
        // point at panel->left + 20 is passed on as 20.
        args.x = x - panel->left;
        args.y = y - panel->top;
        panel->CallHandler(slot, args);
    }
};

TEST_F(TopLegalUITest, APeriodTableHeldAtTheFirstUpdateIsBuiltThenEmptiedSoTheNextRangeAsksAgain) {
    // Nine strings make four pairs and one code left over. 9999 is in the stock table with market
    // 0 and 7777 is not in it at all, so only 2330 and 3008 remain; -3.5 is cut towards zero to
    // -3.
    Period(0, 0, 0, {"2330", "1200", "9999", "50", "7777", "40", "3008", "-3.5", "2317"});
    // A value that is no number still gives a row, with the value 0.
    Period(3, 0, 0, {"2454", "x"});
    Period(0, 1, 0, {"2317", "99"});  // the sell side: not shown on tab 0
    TopLegalUI* screen = OpenRanking(0);
    ASSERT_NE(screen, nullptr);
    screen->Update(0.01f);
    // The unlisted and unknown stocks and the odd trailing code give no row; values read as integers.
    EXPECT_EQ(Codes(*screen, 0), (std::vector<std::string>{"2330", "3008"}));
    EXPECT_EQ(screen->GetRows(0)[0]->value, 1200);
    EXPECT_EQ(screen->GetRows(0)[1]->value, -3);
    EXPECT_EQ(screen->GetRows(0)[0]->name, "台積電");
    EXPECT_EQ(Codes(*screen, 3), (std::vector<std::string>{"2454"}));
    EXPECT_EQ(screen->GetRows(3)[0]->value, 0);
    // The emptied stamp is what makes the next change of range send a request, as the table no
    // longer counts as held.
    EXPECT_TRUE(center.sectorPeriodTable.stamp.empty());
    EXPECT_EQ(connection.Count("BU1-10004b"), 0);

    screen->SetRange(3);
    EXPECT_EQ(screen->GetRange(), 3);
    EXPECT_EQ(connection.Count("BU1-10004b"), 1);
    // The reply rebuilds the lists from the slot of the new range.
    Period(1, 0, 3, {"2317", "10"});
    ASSERT_TRUE(connection.Answer("BU1-10004b", GameCenter::kMsgSectorData, 0));
    EXPECT_EQ(Codes(*screen, 1), (std::vector<std::string>{"2317"}));
    EXPECT_TRUE(screen->GetRows(0).empty());
}

TEST_F(TopLegalUITest, TabAndRangeTakeOnlyTheTablesValues) {
    TopLegalUI* screen = OpenRanking(0);
    ASSERT_NE(screen, nullptr);
    screen->Update(0.01f);
    // The values just outside 0 to 1 and 0 to 6 matter most, since the slot formula would turn
    // them into a neighbour's slot: for list 0, tab 2 gives slot 14, which is list 1's first, and
    // range 7 gives slot 7, which is the other side's first.
    for (int32_t tab : {-1, 2, 7})
        screen->SetTab(tab);
    for (int32_t range : {-1, 7, 100})
        screen->SetRange(range);
    EXPECT_EQ(screen->GetTab(), 0);
    EXPECT_EQ(screen->GetRange(), 0);
    // Slot 13 is reached only with tab 1 and range 6 together, so the rows are checked after both
    // setters have run.
    Period(0, 1, 6, {"2330", "5"});
    screen->SetTab(1);
    screen->SetRange(6);
    EXPECT_EQ(Codes(*screen, 0), (std::vector<std::string>{"2330"}));
    EXPECT_TRUE(kit::Find<VCButton>(screen, "PageButton1")->down);
}

TEST_F(TopLegalUITest, ScrollMaximumIsTheRowsBeyondThePanelAndNeverNegative) {
    TopLegalUI* screen = OpenRanking(0);
    ASSERT_NE(screen, nullptr);
    screen->Update(0.01f);
    const int32_t rowHeight = kit::Find(screen, "NameLabel")->height;
    const int32_t panelHeight = screen->GetListPanel(0)->height;
    ASSERT_GT(rowHeight, 0);
    // The whole rows that fit plus five always overflow the panel. With rows of 30 in a panel of
    // 200 that is 6 + 5 = 11 rows, 330 high, and a scroll maximum of 130.
    const int32_t many = panelHeight / rowHeight + 5;
    for (int32_t count : {0, 3, many}) {
        SCOPED_TRACE(count);
        std::vector<std::string> pairs;
        for (int32_t i = 0; i < count; ++i) {
            // The same code is used for every pair: repeated stocks are not merged, each pair
            // gives its own row.
            pairs.push_back("2330");
            pairs.push_back(std::to_string(i));
        }
        Period(0, 0, 0, pairs);
        // Setting the range that is already chosen still rebuilds the lists from the refilled
        // table.
        screen->SetRange(0);
        ASSERT_EQ(screen->GetRows(0).size(), static_cast<size_t>(count));
        // Three rows of 30 in a panel of 200 would give 90 - 200 = -110, so the maximum has to be
        // held at 0.
        const int32_t want = count == many ? count * rowHeight - panelHeight : 0;
        EXPECT_EQ(screen->GetListScrollBar(0)->max, want);
        EXPECT_EQ(screen->GetListScrollBar(0)->pageSize, rowHeight);
        // The other lists have empty slots, and their bars must not take over list 0's range.
        for (int32_t list = 1; list < 4; ++list)
            EXPECT_EQ(screen->GetListScrollBar(list)->max, 0);
    }
}

TEST_F(TopLegalUITest, StandaloneTheScreenFillsThePageAreaInEveryMode) {
    // Opened by the main frame nobody asks for a rectangle; a zero-wide screen would be centred on the
    // page's middle and show only its left half there.
    screenhost::FrameAreaHost host(1600, 900);
    // This host replaces the fixture's for the length of the test. It is a local, so the fixture's
    // host is put back at the end, before this one is destroyed.
    SetPageHost(&host);
    const struct {
        int32_t mode;
        int32_t rightList;  // the rightmost list the mode shows
    } cases[] = {{0, 3}, {1, 5}, {3, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto* screen = new TopLegalUI(c.mode, 0);  // its manager deletes it once it closes
        ASSERT_TRUE(screen->Open(false));
        // The area is left, top, right, bottom, so the expected size is the difference of its
        // edges and not the frame's 1600 by 900.
        const auto area = host.ShowPage(*screen);
        screen->OnResize(1600, 900);
        screen->Update(0.01f);
        int32_t width = 0, height = 0;
        screen->GetSize(width, height);
        EXPECT_EQ(width, area[2] - area[0]);
        EXPECT_EQ(height, area[3] - area[1]);
        // Mode 0 shows four lists side by side, 0 to 3. The other two modes show a pair, so the
        // left one is the number before the right one.
        const VisualComponent* left = screen->GetListPanel(c.rightList == 3 ? 0 : c.rightList - 1);
        const VisualComponent* right = screen->GetListPanel(c.rightList);
        EXPECT_TRUE(left->visible && right->visible);
        // The outer lists must reach into the outer eighths: at a width of 1600, the left one
        // starts before 200 and the right one ends after 1400 but not past 1600.
        EXPECT_LT(left->left, width / 8);
        EXPECT_GT(right->left + right->width, width * 7 / 8);
        EXPECT_LE(right->left + right->width, width);
        EXPECT_EQ(right->top + right->height, height);
        screen->Close();
    }
    SetPageHost(&stockHost);
}

TEST_F(TopLegalUITest, ARowOpensOnlyWhenPressedAndReleasedOnItself) {
    Period(0, 0, 0, {"2330", "3", "2317", "2"});
    TopLegalUI* screen = OpenRanking(0);
    ASSERT_NE(screen, nullptr);
    screen->Update(0.01f);
    const VisualComponent* panel = screen->GetListPanel(0);
    const int32_t h = kit::Find(screen, "NameLabel")->height;
    const int32_t x = panel->left + 20;
    // Half a row down is the middle of a row, clear of the boundaries, which belong to no row.
    const int32_t row0 = panel->top + h / 2;
    const int32_t row1 = panel->top + h + h / 2;
    // Row boundaries and the panel's edge select nothing.
    struct Point {
        int32_t x, y, list, index;
    };
    // With rows of 30, an offset of 15 is row 0 and 45 is row 1, while 0 and 30 lie on boundaries
    // and give -1 for both list and index. The last point lies below the two rows that exist.
    const Point points[] = {{x, row0, 0, 0},           {x, row1, 0, 1},          {x, panel->top + h, -1, -1},
                            {x, panel->top, -1, -1},  {panel->left, row0, -1, -1}, {x, panel->top + 3 * h, -1, -1}};
    for (const Point& p : points) {
        const TopLegalUI::RowRef at = screen->RowAt(p.x, p.y);
        EXPECT_EQ(at.list, p.list) << p.x << "," << p.y;
        EXPECT_EQ(at.index, p.index) << p.x << "," << p.y;
    }

    // A press on one row and a release on another opens neither of them.
    Touch(screen, 0, kHandlerMouseDown, x, row0);
    Touch(screen, 0, kHandlerMouseUp, x, row1);
    EXPECT_TRUE(stockHost.calls.empty());
    Touch(screen, 0, kHandlerMouseDown, x, row1);
    Touch(screen, 0, kHandlerMouseUp, x, row1);
    EXPECT_EQ(stockHost.calls, (std::vector<std::string>{"stock 2317"}));
    // A rebuild between the press and the release opens nothing.
    stockHost.calls.clear();
    Touch(screen, 0, kHandlerMouseDown, x, row0);
    // The rebuild brings the same stocks to the same places, so the release lands on a row that
    // looks like the pressed one. The press must still be forgotten, because it belonged to a row
    // of the old list.
    Period(0, 0, 0, {"2330", "3", "2317", "2"});
    screen->SetRange(0);
    Touch(screen, 0, kHandlerMouseUp, x, row0);
    EXPECT_TRUE(stockHost.calls.empty());
}

TEST_F(TopLegalUITest, NetListRepliesRebuildInModeOneButNotInModeTwo) {
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // Both passes share one data centre, so the rows added for mode 1 would already be held
        // when the mode 2 screen opens and no report would be missing.
        center.strategy10025bBuyList.Clear();
        center.strategy10024bBuyList.Clear();
        TopLegalUI* screen = OpenRanking(mode);
        ASSERT_NE(screen, nullptr);
        // The requests must be out before the test answers them, or Answer would find nothing to
        // reply to.
        for (int i = 0; i < 4; ++i)
            screen->Update(0.05f);  // the empty reports are asked for
        EXPECT_TRUE(screen->GetRows(4).empty());
        center.strategy10025bBuyList.Add(Net("2330", 500, 1.5f, 2.5f, 3, -4));
        center.strategy10025bBuyList.Add(Net("8888", 1, 1, 1, 1, 1));  // not in the stock table
        // Only the 10025b request is answered, yet in mode 1 this row must appear in list 5 too:
        // one reply rebuilds both net lists from what the centre holds.
        center.strategy10024bBuyList.Add(Net("2317", 200, 0.5f, 0.25f, -1, 2));
        ASSERT_TRUE(connection.Answer("NYRELS-10025b", GameCenter::kMsgNyrelStrategy10025b, 0));
        if (mode == 1) {
            EXPECT_EQ(Codes(*screen, 4), (std::vector<std::string>{"2330"}));
            EXPECT_EQ(Codes(*screen, 5), (std::vector<std::string>{"2317"}));
            const TopLegalRow& row = *screen->GetRows(4)[0];
            EXPECT_EQ(row.value, 500);
            EXPECT_FLOAT_EQ(row.figure1, 1.5f);
            EXPECT_FLOAT_EQ(row.figure2, 2.5f);
            EXPECT_EQ(row.count1, 3);
            EXPECT_EQ(row.count2, -4);
        } else {
            EXPECT_TRUE(screen->GetRows(4).empty());
            // No second reply is needed, as the centre kept the records that the screen passed
            // over.
            Click(screen, "FuncButton2");  // the next mode press takes them
            EXPECT_EQ(Codes(*screen, 4), (std::vector<std::string>{"2330"}));
        }
        screen->Close();
    }
}

TEST_F(TopLegalUITest, MainForceListsAreAskedForOnlyInServiceRoleThree) {
    for (int32_t role : {0, 3}) {
        SCOPED_TRACE(role);
        // Drops the first pass's requests, which would otherwise be counted again under role 3.
        connection.Clear();
        center.serverRole = role;
        TopLegalUI* screen = OpenRanking(3);
        ASSERT_NE(screen, nullptr);
        // Half a second of updates passes with no answer, so a count of 1 also shows that a
        // waiting request is not sent again.
        for (int i = 0; i < 10; ++i)
            screen->Update(0.05f);
        EXPECT_EQ(connection.Count("strategy/D101"), role == 3 ? 1 : 0);
        EXPECT_EQ(connection.Count("strategy/D102"), role == 3 ? 1 : 0);
        // The net reports are asked for under either role, even though mode 3 shows the main-force
        // lists.
        EXPECT_EQ(connection.Count("NYRELS-10024b"), 1);
        EXPECT_EQ(connection.Count("NYRELS-10025b"), 1);
        screen->Close();
    }
    // Mode 3 shows whatever the lists hold, with the list's figures.
    auto record = MakeRef<GameCenter::MainforceOverBuyInShares>();
    record->symbol = "2454";
    record->figure1 = 12.5f;
    record->figure2 = 1.25e8;
    record->figure3 = 300;
    record->figure4 = 4;
    record->figure5 = -2;
    // One record goes into both lists to show that they read different fields. List 6, from D101,
    // takes figure1 and leaves amount at 0; list 7, from D102, takes figure2 as amount, figure3 as
    // value and figure5 as count4. The role is still 3 from the loop's last pass.
    center.brokerStrategyListD102.Add(record);
    center.brokerStrategyListD101.Add(record);
    TopLegalUI* screen = OpenRanking(3);
    ASSERT_NE(screen, nullptr);
    screen->Update(0.01f);
    ASSERT_EQ(screen->GetRows(6).size(), 1u);
    ASSERT_EQ(screen->GetRows(7).size(), 1u);
    EXPECT_FLOAT_EQ(screen->GetRows(6)[0]->figure1, 12.5f);
    EXPECT_DOUBLE_EQ(screen->GetRows(6)[0]->amount, 0.0);
    EXPECT_DOUBLE_EQ(screen->GetRows(7)[0]->amount, 1.25e8);
    EXPECT_EQ(screen->GetRows(7)[0]->value, 300);
    EXPECT_EQ(screen->GetRows(7)[0]->count4, -2);
}

TEST_F(TopLegalUITest, QuotesRefreshEveryListAndAFeedErrorEmptiesEverySubscription) {
    center.brokerStrategyListD101.Add([] {
        auto record = MakeRef<GameCenter::MainforceOverBuyInShares>();
        record->symbol = "2330";
        return record;
    }());
    TopLegalUI* screen = OpenRanking(3);
    ASSERT_NE(screen, nullptr);
    screen->Update(0.01f);
    ASSERT_EQ(screen->GetRows(6).size(), 1u);
    TopLegalRow& row = *screen->GetRows(6)[0];
    // Only rows marked as shown are subscribed on an Update. Nothing is painted here, so the test
    // sets the mark itself.
    row.shown = true;  // as the painter marks it
    screen->Update(0.01f);
    EXPECT_EQ(row.subscriptionId, "sub-2330");
    EXPECT_FALSE(row.hasData);
    // 101 lies above the reference of 100 and below the upper limit of 110, which is state 4.
    Quote("2330", "110,90,100", "101,1,10,100,20261130100000,101,101.5", "101,100");
    // The quote reaches the row through its watch, on the screen's next update.
    LumeriStockRegistry::Instance().HandleMessage("sub-2330", "/topic/quote.2330", "{}");
    screen->Update(0.01f);
    EXPECT_TRUE(row.hasData);
    EXPECT_EQ(row.state, "4");
    // The screen reports the error as not handled, so that others can still receive it, but drops
    // its own ids. A row with an empty id subscribes again the next time it is kept subscribed.
    EXPECT_FALSE(Offer(screen, Message(LumeriStockStomp::kMsgError, 0)));
    EXPECT_TRUE(row.subscriptionId.empty());
}

// The data centre renews the token of a refused source and asks for it again once the new token is held.
TEST_F(TopLegalUITest, ExpiredTokensAreRenewedAndTheRefusedSourceAskedAgain) {
    center.serverRole = 3;
    center.orvathToken = "orvath-token";
    TopLegalUI* screen = OpenRanking(1);
    ASSERT_NE(screen, nullptr);
    // Gives the screen 0.3 s to send its requests, so that there is one to refuse.
    for (int i = 0; i < 6; ++i)
        screen->Update(0.05f);
    ASSERT_EQ(connection.Count("NYRELS-10024b"), 1);
    ASSERT_TRUE(connection.Answer("NYRELS-10024b", GameCenter::kMsgNyrelStrategy10024b, 401));
    EXPECT_TRUE(center.dataTokenPending);
    // A whole second passes while the token is pending, which shows that waiting alone does not
    // bring the request back.
    center.UpdateKeptSets(1.0f);
    EXPECT_EQ(connection.Count("NYRELS-10024b"), 1);  // not before the new token
    // Stands for the finished renewal: the new token is stored and the pending mark is taken away,
    // and the next update of the centre then repeats the request.
    center.dataToken = "renewed";
    center.dataTokenPending = false;
    center.UpdateKeptSets(0.05f);
    EXPECT_EQ(connection.Count("NYRELS-10024b"), 2);

    // The D101 request went out although mode 1 does not show its list. Its refusal marks a
    // different token from the one the net reports use, so the two renewals are tracked apart.
    ASSERT_TRUE(connection.Answer("D101", GameCenter::kMsgOrvathBrokerD101, 401));
    EXPECT_TRUE(center.roleTokenPending.orvath);
}

// ---------------------------------------------------------------------------------------------------------
// Sorting

class TopLegalUISortTest : public TopLegalUITest {};

TEST_F(TopLegalUISortTest, ASortButtonCyclesDescendingAscendingThenTheListsDefault) {
    // The three orders are chosen to differ: figure1 is 3, 1, 2 and figure2 is 10, 30, 20, while
    // the values 1, 2, 3 rise in the order of adding.
    center.strategy10025bBuyList.Add(Net("2330", 1, 3.0f, 10.0f, 0, 0));
    center.strategy10025bBuyList.Add(Net("2317", 2, 1.0f, 30.0f, 0, 0));
    center.strategy10025bBuyList.Add(Net("2454", 3, 2.0f, 20.0f, 0, 0));
    TopLegalUI* screen = OpenRanking(1);
    ASSERT_NE(screen, nullptr);
    screen->Update(0.01f);
    // Held data is shown as it was added. The default order applies only after a sort has been
    // taken back.
    ASSERT_EQ(Codes(*screen, 4), (std::vector<std::string>{"2330", "2317", "2454"}));  // the source's order
    auto* arrow = kit::Find<VCButton>(screen, "ArrawButton3");
    struct Step {
        int32_t slot;
        std::vector<std::string> order;
    };
    // With these figures the ascending and the default step give the same order, so only the slot
    // and the arrow tell them apart.
    const Step steps[] = {
        {TopLegalUI::kSortDown, {"2317", "2454", "2330"}},  // figure2 descending
        {TopLegalUI::kSortUp, {"2330", "2454", "2317"}},
        {TopLegalUI::kSortNone, {"2330", "2454", "2317"}},  // figure1 descending
    };
    for (const Step& step : steps) {
        Click(screen, "FSortButton3");
        EXPECT_EQ(screen->GetSortSlot(3), step.slot);
        EXPECT_EQ(Codes(*screen, 4), step.order);
        EXPECT_EQ(arrow->visible, step.slot != TopLegalUI::kSortNone);
        if (arrow->visible)
            EXPECT_EQ(arrow->down, step.slot == TopLegalUI::kSortDown);
        // A sort must also place the rows anew, at 0, one height and two heights. Otherwise they
        // would be drawn and touched at their old places.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(screen->GetRows(4)[i]->y, static_cast<int32_t>(i) * screen->GetRows(4)[0]->height);
    }
    // Another button of the group takes the arrow over.
    Click(screen, "FSortButton3");
    Click(screen, "FSortButton1");
    EXPECT_EQ(screen->GetSortSlot(3), TopLegalUI::kSortNone);
    EXPECT_FALSE(arrow->visible);
    EXPECT_EQ(screen->GetSortSlot(1), TopLegalUI::kSortDown);
    // Slot 1 sorts by value, descending: 3, 2, 1.
    EXPECT_EQ(Codes(*screen, 4), (std::vector<std::string>{"2454", "2317", "2330"}));
}

TEST_F(TopLegalUISortTest, InModeZeroTheForeignAndDealerButtonsAlsoClearTheirNeighboursArrows) {
    // Only lists 1 and 3 get rows, which is why the order is checked for these two alone and the
    // other cases look at slots and arrows.
    Period(1, 0, 0, {"2330", "1", "2317", "3", "2454", "2"});
    Period(3, 0, 0, {"2330", "1", "2317", "3", "2454", "2"});
    TopLegalUI* screen = OpenRanking(0);
    ASSERT_NE(screen, nullptr);
    screen->Update(0.01f);
    struct Case {
        const char* first;
        const char* second;
        int32_t firstSlot;
        int32_t secondSlot;
        int32_t list;
        bool cleared;
    };
    const Case cases[] = {
        {"ISortButton1", "FSortButton0", 3, 0, 1, true},
        {"TSortButton1", "SSortButton0", 9, 6, 3, true},
        {"FSortButton1", "ISortButton0", 1, 2, 0, false},
        {"SSortButton1", "TSortButton0", 7, 8, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        Click(screen, "FuncButton0");  // every slot back to unsorted, the lists rebuilt in the source's order
        // Two presses lead through descending to ascending, an order that differs from the
        // default, so a list that was not sorted again would be noticed.
        Click(screen, c.first);
        Click(screen, c.first);
        ASSERT_EQ(screen->GetSortSlot(c.firstSlot), TopLegalUI::kSortUp);
        if (c.list == 1 || c.list == 3)
            ASSERT_EQ(Codes(*screen, c.list), (std::vector<std::string>{"2330", "2454", "2317"}));
        Click(screen, c.second);
        EXPECT_EQ(screen->GetSortSlot(c.secondSlot), TopLegalUI::kSortDown);
        // The second button always starts its own sort; whether the first keeps its ascending
        // state depends on the pair.
        EXPECT_EQ(screen->GetSortSlot(c.firstSlot), c.cleared ? TopLegalUI::kSortNone : TopLegalUI::kSortUp);
        const auto* arrow = kit::Find(screen, "ArrawButton" + std::to_string(c.firstSlot));
        EXPECT_EQ(arrow->visible, !c.cleared);
        // A cleared list is sorted by its default: the value, descending.
        if (c.list == 1 || c.list == 3)
            EXPECT_EQ(Codes(*screen, c.list), (std::vector<std::string>{"2317", "2454", "2330"}));
    }
}

}  // namespace
