// GameCenter's sign-out against the service simulator: a member fills every list a screen may load, signs
// out, and the next member finds the member-bound and fetch-once lists empty while the others stay.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>

#include "datacenter/GameCenter.h"
#include "datacenter/StrategyFixture.h"

namespace {

using replytest::StrategyFixture;

// The test signs in with this account directly through RequestLogin, with no registration before
// it, so the simulator must already know the account and its password.
constexpr const char* kAccount = "0912345678";
constexpr const char* kPassword = "Sim-pass-2468";
// Must differ from kAccount: the test compares memberInfo.account with it to prove that the second
// member, not the first, is signed in.
constexpr const char* kNextAccount = "0987000222";
constexpr const char* kVerifyCode = "246810";  // the simulator's one-time code

// One list a screen fills from a service: the request that fills it (none when an earlier case's request
// fills it too) and how many records it holds.
struct ListCase {
    // Appears only in failure messages, where it tells which row of a table failed.
    const char* name;
    // Returns whether the request was accepted, not whether a reply has come. Load skips a null
    // entry but still waits for its list, so a row without a request needs another row in the same
    // table that fills it, as "10024b buys" does for "10024b sells".
    std::function<bool(GameCenter&)> load;
    // Read twice: Load polls it until it is above zero, and the test reads it again after the
    // change of member.
    std::function<size_t(GameCenter&)> size;
};

// The lists sign-out empties, in the order it empties them.
const ListCase kClearedLists[] = {
    {"groups", [](GameCenter& c) { return c.RequestGroupList(false, "T"); },
     [](GameCenter& c) { return c.groupList.Size(); }},
    {"group stocks",
     [](GameCenter& c) {
         // No reply fills this list; a record stands in for what a group view would keep there.
         c.groupStockList.Add(MakeRef<GameCenter::Stock>().Get());
         // Reports success like an accepted request, so Load's assertion holds. The record is
         // already there, so this row is never the one being waited for.
         return true;
     },
     [](GameCenter& c) { return c.groupStockList.Size(); }},
    {"information categories", [](GameCenter& c) { return c.RequestInformationCategories("T"); },
     [](GameCenter& c) { return c.informationCategoryList.Size(); }},
    {"0050 holdings", [](GameCenter& c) { return c.RequestEtfHoldings0050(false, "T"); },
     [](GameCenter& c) { return c.etfHoldings0050.size(); }},
    {"market institutional totals",
     [](GameCenter& c) { return c.RequestMarketCorporateData10005b(false, "T"); },
     [](GameCenter& c) { return c.marketCorporateList.Size(); }},
    {"market institutional figures",
     [](GameCenter& c) { return c.RequestCorporateData10002a("TSE", 5, false, "T"); },
     [](GameCenter& c) { return c.corporateList2.Size(); }},
    {"concepts", [](GameCenter& c) { return c.RequestConcept("T", false); },
     [](GameCenter& c) { return c.conceptList.Size(); }},
    {"symbol treasures",
     [](GameCenter& c) { return c.RequestDrexoTreasureStocksBySymbol("2330", false, "T"); },
     [](GameCenter& c) { return c.symbolTreasureList.Size(); }},
    {"sector summaries", [](GameCenter& c) { return c.RequestMainSectorSummary(false, "T"); },
     [](GameCenter& c) {
         // The summaries are spread over several lists, so their sizes are added up. While
         // loading, one filled list is enough: sizes 0, 4 and 0 give 4. After sign-out the sum is
         // 0 only if every one of them is empty.
         size_t records = 0;
         for (GuardedList<GameCenter::Industry>& summary : c.sectorSummaryLists)
             records += summary.Size();
         return records;
     }},
    {"market calendar", [](GameCenter& c) { return c.RequestCalendar14600b("", false, "T"); },
     [](GameCenter& c) { return c.marketCalendarList.Size(); }},
    {"Hollin bonds", [](GameCenter& c) { return c.RequestHollinOverall("T", false); },
     [](GameCenter& c) { return c.hollinBondList.Size(); }},
    {"index days", [](GameCenter& c) { return c.RequestMarketChart10001a("TSE", 3, false, false, "T"); },
     [](GameCenter& c) { return c.marketChartList1.Size(); }},
    {"index weeks", [](GameCenter& c) { return c.RequestMarketChart12181a("TSE", 3, false, false, "T"); },
     [](GameCenter& c) { return c.marketChartList2.Size(); }},
    {"index months", [](GameCenter& c) { return c.RequestMarketChart12179a("TSE", 3, false, false, "T"); },
     [](GameCenter& c) { return c.marketChartList3.Size(); }},
    {"surprise index", [](GameCenter& c) { return c.RequestSkelvarSurpriseIndex(false); },
     [](GameCenter& c) { return c.surpriseIndexList.Size(); }},
    {"net profit", [](GameCenter& c) { return c.RequestNetProfile10017a("TSE", 5, false, "T"); },
     [](GameCenter& c) { return c.netProfileList.Size(); }},
    {"treasury shares", [](GameCenter& c) { return c.RequestTreasuryShares10040b(false, "T"); },
     [](GameCenter& c) { return c.treasurySharesList.Size(); }},
    {"10024b buys", [](GameCenter& c) { return c.RequestNyrelStrategy10024b(false, "T"); },
     [](GameCenter& c) { return c.strategy10024bBuyList.Size(); }},
    {"10024b sells", nullptr, [](GameCenter& c) { return c.strategy10024bSellList.Size(); }},
    {"10025b buys", [](GameCenter& c) { return c.RequestNyrelStrategy10025b(false, "T"); },
     [](GameCenter& c) { return c.strategy10025bBuyList.Size(); }},
    {"10025b sells", nullptr, [](GameCenter& c) { return c.strategy10025bSellList.Size(); }},
    {"broker strategy D101", [](GameCenter& c) { return c.RequestOrvathBrokerStrategyD101("T", false); },
     [](GameCenter& c) { return c.brokerStrategyListD101.Size(); }},
    {"broker strategy D102", [](GameCenter& c) { return c.RequestOrvathBrokerStrategyD102("T", false); },
     [](GameCenter& c) { return c.brokerStrategyListD102.Size(); }},
    {"screening stocks", [](GameCenter& c) { return c.RequestSkelvarStocks("KSV_O_70"); },
     [](GameCenter& c) { return c.screeningStockList.Size(); }},
    {"member tactics", [](GameCenter& c) { return c.RequestDrexoMyTactics(false, "test"); },
     [](GameCenter& c) { return c.tacticsList.Size(); }},
};

// Lists of the same record types that sign-out leaves alone: they keep their last reply until the next one.
const ListCase kKeptLists[] = {
    {"one symbol's institutional figures",
     [](GameCenter& c) { return c.RequestCorporateData10002a("2330", 5, false, "T"); },
     [](GameCenter& c) { return c.corporateList1.Size(); }},
    {"group shares", [](GameCenter& c) { return c.RequestGroupShares("T", false); },
     [](GameCenter& c) { return c.groupSharesList.Size(); }},
    {"treasure stocks 120", [](GameCenter& c) { return c.RequestDrexoTreasureStocks120(false, "T"); },
     [](GameCenter& c) { return c.treasureList120.Size(); }},
    {"sector long ranking", [](GameCenter& c) { return c.RequestMainSectorLongRanking(false, "T"); },
     [](GameCenter& c) { return c.sectorLongRankingList.Size(); }},
    {"stock calendar", [](GameCenter& c) { return c.RequestCalendar14600b("2330", false, "T"); },
     [](GameCenter& c) { return c.stockCalendarList.Size(); }},
    {"one stock's treasury shares",
     [](GameCenter& c) { return c.RequestTreasuryShares10034a("2330", false, "T"); },
     [](GameCenter& c) { return c.stockTreasurySharesList.Size(); }},
};

// Both tables run through the same Load helper, so a new list is covered by adding a row to the
// table that matches its fate at sign-out.
class GameCenterLogoutTest : public StrategyFixture {
protected:
    void SetUp() override {
        StrategyFixture::SetUp();
        center.SetServerRole(0);
        // Each call pairs a token request with the token field that belongs to it. Both come
        // before any row of the tables is requested, since those rows include Orvath and Hollin
        // requests.
        ObtainToken(&GameCenter::RequestOrvathToken, &GameCenter::orvathToken);
        ObtainToken(&GameCenter::RequestHollinToken, &GameCenter::hollinToken);
    }

    // Sends every request of the table and waits until each list holds records.
    void Load(const ListCase* begin, const ListCase* end) {
        // All requests go out before any waiting starts, so replies may arrive in any order. A
        // refused request ends Load at once, but a fatal assertion leaves only this function;
        // callers need ASSERT_NO_FATAL_FAILURE to stop as well.
        for (const ListCase* list = begin; list != end; ++list)
            if (list->load) {
                ASSERT_TRUE(list->load(center)) << list->name;
            }
        // Declared outside the lambda and captured by reference, so that after a time-out it still
        // points at the first list found empty in the last poll.
        const ListCase* empty = begin;
        const bool filled = RunUntil([&] {
            // Each poll starts again from the first row and stops at the first empty list. If rows
            // 1 and 2 are filled and row 3 is not, the poll ends with empty at row 3.
            for (empty = begin; empty != end; ++empty)
                if (empty->size(center) == 0)
                    return false;
            return true;
        });
        // When the wait succeeds, empty equals end and must not be dereferenced. The message is
        // evaluated only on failure, when empty points at a real row.
        ASSERT_TRUE(filled) << empty->name << " stayed empty";
    }
};

// Every list must hold records before sign-out; otherwise an empty list afterwards would prove
// nothing.
TEST_F(GameCenterLogoutTest, TheNextMemberFindsNoneOfTheMemberBoundLists) {
    ASSERT_TRUE(center.RequestLogin(kAccount, kPassword, "LoginUI"));
    // The request only starts the sign-in, so the state is polled. Any state from 2 upwards is
    // accepted, and the state reached is printed if the wait runs out.
    ASSERT_TRUE(RunUntil([&] { return center.loginState >= 2; })) << "state " << center.loginState;
    ASSERT_NO_FATAL_FAILURE(Load(std::begin(kClearedLists), std::end(kClearedLists)));
    // Some rows here use the same request as a cleared row with another key:
    // RequestCorporateData10002a fills corporateList2 for "TSE" but corporateList1 for "2330", and
    // RequestCalendar14600b fills the market list for "" but the stock list for "2330".
    ASSERT_NO_FATAL_FAILURE(Load(std::begin(kKeptLists), std::end(kKeptLists)));

    // The state is checked straight after the call without running the loop, so Logout has to
    // reset it before it returns. That zero also keeps the next wait for a state of 2 or more from
    // passing on the first member's sign-in.
    center.Logout();
    EXPECT_EQ(center.loginState, 0);

    // Another member signs up and is signed in as the login screen would have it.
    ASSERT_TRUE(
        center.RequestRegister(kNextAccount, kNextAccount, "Next-pass-1", "Next-pass-1", kVerifyCode, ""));
    ASSERT_TRUE(RunUntil([&] { return center.loginState >= 2; })) << "state " << center.loginState;
    // Fatal, because the list checks below mean something only once the new member is the one
    // signed in.
    ASSERT_EQ(center.memberInfo.account, kNextAccount);
    // Checked after the second sign-in rather than right after Logout, so a list refilled on the
    // way there would fail too. EXPECT lets the loop go on and name each list that still holds
    // records.
    for (const ListCase& list : kClearedLists)
        EXPECT_EQ(list.size(center), 0u) << list.name;
    // The test sends no list request after Logout, so the records counted here are expected to be
    // those loaded for the first member. Only their presence is checked, not their number.
    for (const ListCase& list : kKeptLists)
        EXPECT_GT(list.size(center), 0u) << list.name;
}

}  // namespace
