// GameCenter's broker requests against the simulator: the broker table rebuilt from ids and tags, saved and
// taken again at the next start, left alone by empty or failed replies; the ranking builders and readers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppPresetTables.h"
#include "datacenter/DataApiFixture.h"
#include "foundation/BrokerPreset.h"
#include "foundation/UserProfile.h"

namespace {

using replytest::DataApiFixture;
using replytest::LoggedRequest;
using replytest::Status;
using testsupport::ScopedTempDir;

// Gives each test a fresh temporary documents folder, a profile kept inside it and the broker
// table loaded from the resource file. The table is reached through a static accessor and outlives
// a single test, so it is filled in SetUp and emptied in TearDown. Tests then send requests
// through center and look at the table, the saved file and the window's messages.
class GameCenterBrokersTest : public DataApiFixture {
protected:
    void SetUp() override {
        DataApiFixture::SetUp();
        // The profile file goes into the temporary folder, so whatever a test saves disappears
        // with it.
        profile.profilePath = documents.File("user_profile.xml");
        LoadResourceTable();
    }
    void TearDown() override {
        // Cleared so that the next test does not start with branches left by this one.
        BrokerPreset::Table().Clear();
        DataApiFixture::TearDown();
    }
    static void LoadResourceTable() {
        BrokerPreset::Table().Clear();
        // FindByName searches the chosen column, so with column 2 the lookups go by CodeNo.
        // Clearing comes first so that the file's rows are not added to older ones.
        BrokerPreset::Table().SetNameColumn(2);
        // A failed ASSERT leaves only this function. The calling test goes on, so it should check
        // the table itself before using a branch.
        ASSERT_TRUE(BrokerPreset::LoadFile(testsupport::SourcePath("media/broker.txt")));
    }
    // Gives null when no branch has that code, since a dynamic_cast of null stays null. Tests
    // assert on the pointer before reading members from it.
    static BrokerPreset* Branch(const std::string& code) {
        return dynamic_cast<BrokerPreset*>(BrokerPreset::Table().FindByName(code));
    }
    // Puts the six marks into one vector, so that one comparison covers the marks that must be set
    // and those that must not. The branch must not be null.
    static std::vector<int32_t> Flags(const BrokerPreset* branch) {
        return {branch->Type1, branch->Type2, branch->Type3, branch->Type4, branch->Type5, branch->Type6};
    }
    // Counts the messages with id 349 and p1 0 so far. The count keeps growing during a test, so
    // callers note it before sending and wait for the difference.
    int BusyOff() {
        int off = 0;
        for (const UIMessage& message : window.Pump())
            off += message.id == 349 && message.p1 == 0 ? 1 : 0;
        return off;
    }
    std::vector<std::string> Paths() {
        std::vector<std::string> out;
        for (const LoggedRequest& request : Logged())
            out.push_back(request.path);
        return out;
    }

    // Must stay declared before profile: members are built in order of declaration, and the
    // profile is constructed from this folder's path.
    ScopedTempDir documents;
    UserProfile profile{documents.Path()};
};

TEST_F(GameCenterBrokersTest, IdsThenTagsRebuildTheTableWhichTheNextStartTakes) {
    const std::string saved = documents.File("broker.txt");
    // Only the ids are asked for here. The tags request follows by itself once the ids are read,
    // which is why two paths are logged for one call.
    ASSERT_TRUE(center.RequestBrokerIds(false, ""));
    // The update time is the last sign of success. It stays empty if either reply fails, so
    // waiting for it covers both requests.
    ASSERT_TRUE(RunUntil([&] { return !profile.LastBrokersUpdateTime.empty(); }));
    const std::vector<std::string> paths = Paths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], "nyrel2-api/api/sc/brokerIds");
    EXPECT_EQ(paths[1], "nyrel2-api/api/sc/brokerTags");
    EXPECT_EQ(Logged()[1].method, "GET");

    // The readers' seven items, two of them too short for a code and a name, then eighteen more branches.
    PresetDB& table = BrokerPreset::Table();
    // Two of the seven items give no branch, so 5 + 18 = 23 remain.
    ASSERT_EQ(table.Count(), 23);
    ASSERT_TRUE(Branch("9801"));
    EXPECT_EQ(Branch("9801")->Name, "元大-竹北");
    // Keyword joins the code and the name with a blank, and the saved file holds the same text.
    EXPECT_EQ(Branch("9801")->Keyword, "9801 元大-竹北");
    EXPECT_EQ(Branch("9A00")->Name, "永豐金");
    EXPECT_FALSE(Branch("12"));
    // A name holding a blank stays whole.
    ASSERT_TRUE(Branch("7000"));
    EXPECT_EQ(Branch("7000")->Name, "兆豐 忠孝");
    // Groups by name: 1020 in the first and sixth, 9801 and 5920 in the fourth; the unknown group leaves 9800
    // unmarked, and a code not in the table is skipped.
    EXPECT_EQ(Flags(Branch("1020")), (std::vector<int32_t>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Flags(Branch("9801")), (std::vector<int32_t>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Flags(Branch("5920")), (std::vector<int32_t>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Flags(Branch("9800")), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Flags(Branch("6160")), (std::vector<int32_t>{0, 0, 1, 0, 0, 1}));

    // The saved table: a UTF-8 mark, the header, one line per branch.
    const std::string bytes = testsupport::ReadFileBytes(saved);
    ASSERT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0);
    EXPECT_NE(bytes.find("CodeNo"), std::string::npos);
    EXPECT_NE(bytes.find("9801 元大-竹北"), std::string::npos);

    // The next start: the resource copy first, then the saved copy replaces it while the profile holds the
    // broker update time.
    ASSERT_FALSE(profile.LastBrokersUpdateTime.empty());
    LoadResourceTable();
    // The resource copy has more than 23 branches, so the count alone shows below that the saved
    // copy replaced it rather than being added to it.
    ASSERT_GT(table.Count(), 23);
    // 9800 is in both copies with different marks, so its marks tell which copy is in the table.
    EXPECT_EQ(Flags(Branch("9800")), (std::vector<int32_t>{0, 0, 1, 0, 0, 0}));  // the resource copy's
    std::string lastUpdateTime;
    AppReloadPresetTables(documents.Path(), lastUpdateTime, profile.LastBrokersUpdateTime);
    ASSERT_EQ(table.Count(), 23);
    EXPECT_FALSE(Branch("12"));
    ASSERT_TRUE(Branch("9801"));
    EXPECT_EQ(Branch("9801")->Keyword, "9801 元大-竹北");
    EXPECT_EQ(Flags(Branch("1020")), (std::vector<int32_t>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Flags(Branch("5920")), (std::vector<int32_t>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Flags(Branch("9800")), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
}

TEST_F(GameCenterBrokersTest, EmptyOrFailedRepliesLeaveTheSavedTable) {
    struct Case {
        const char* name;
        const char* rule;
        bool tagsSent;  // the ids were read and the table rebuilt in memory
    };
    // Each rule spoils one reply only. The first five cases break the ids, so no tags request
    // follows; the last two let the ids through and break the tags.
    const Case cases[] = {
        {"no branches", R"("route":"api/sc/brokerIds","body":"{\"data\":[]}","times":1)", false},
        {"empty body", R"("route":"api/sc/brokerIds","body":"","times":1)", false},
        {"only short items", R"("route":"api/sc/brokerIds","body":"{\"data\":[\"12\",\"9800\"]}","times":1)",
         false},
        {"ids failed", R"("route":"api/sc/brokerIds","status":503,"times":1)", false},
        {"ids cut short", R"("route":"api/sc/brokerIds","body":"{\"data\":[\"9800 ","times":1)", false},
        {"tags failed", R"("route":"api/sc/brokerTags","status":500,"times":1)", true},
        {"no tags", R"("route":"api/sc/brokerTags","body":"{\"data\":[]}","times":1)", true},
    };
    const std::string saved = documents.File("broker.txt");
    // This text differs from anything the table would write, so any rewriting of the file shows up
    // as a difference in bytes.
    const std::string before = "id\ttype\tCodeNo\nearlier copy\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again in each round, so a round that changed the file cannot affect the next
        // one.
        ASSERT_TRUE(testsupport::WriteFileBytes(saved, before));
        // One known branch stands for the table held before the reply.
        BrokerPreset::Table().Clear();
        auto* earlier = new BrokerPreset();
        earlier->CodeNo = "8888";
        earlier->Keyword = "8888 earlier";
        BrokerPreset::Table().Add(earlier);
        const size_t logged = Logged().size();
        const int replies = BusyOff();
        AddRule(c.rule);
        ASSERT_TRUE(center.RequestBrokerIds(false, ""));
        // Each reply gives one busy-off message, failed or not. One is awaited when the ids are
        // refused and two when the tags are sent as well.
        ASSERT_TRUE(RunUntil([&] { return BusyOff() >= replies + (c.tagsSent ? 2 : 1); }));
        EXPECT_EQ(Logged().size(), logged + (c.tagsSent ? 2 : 1));
        EXPECT_EQ(testsupport::ReadFileBytes(saved), before);
        // While this is empty, the next start does not take the saved copy.
        EXPECT_TRUE(profile.LastBrokersUpdateTime.empty());
        // A failure at the tags leaves the new 23 branches in memory but neither saves them nor
        // sets the update time, so memory and file may differ until a later request succeeds.
        EXPECT_EQ(BrokerPreset::Table().Count(), c.tagsSent ? 23 : 1);
        EXPECT_EQ(Branch("8888") != nullptr, !c.tagsSent);
    }
}

TEST_F(GameCenterBrokersTest, BuildersSendTheirPathsAndQueries) {
    struct Case {
        std::function<bool(GameCenter&)> build;
        int32_t message;
        const char* path;
        const char* query;
    };
    // Values are escaped one by one, so a blank becomes %20, a slash %2F and an ampersand %26, and
    // none of them can split a path or a query. An empty start or end date is left out of the
    // query altogether.
    const Case cases[] = {
        {[](GameCenter& c) { return c.RequestBrokerDaysTop15("98 00", 5, false, "K"); }, 211,
         "nyrel2-api/api/broker/daysTop15", "?brokerId=98%2000&days=5"},
        {[](GameCenter& c) { return c.RequestBrokerBuySellTop15("2330", 0, "2026/01/02", "", false, "K"); }, 219,
         "nyrel2-api/api/broker/buysellTop15/2330", "?days=0&startDate=2026%2F01%2F02"},
        {[](GameCenter& c) { return c.RequestBrokerBuySellTop15("2330", 20, "", "", false, "K"); }, 219,
         "nyrel2-api/api/broker/buysellTop15/2330", "?days=20"},
        {[](GameCenter& c) { return c.RequestBrokerCombobox("a&b", false, "K"); }, 220,
         "nyrel2-api/api/broker/combobox/a%26b", ""},
        // An empty symbol is still sent for the daily rows.
        {[](GameCenter& c) { return c.RequestDailyByBroker("9800", "", false, "K"); }, 221,
         "nyrel2-api/api/broker/dailyByBroker/", "?brokerId=9800"},
        {[](GameCenter& c) { return c.RequestBrokerLatestTop10("9800&x=1", false, "K"); }, 222,
         "nyrel2-api/api/broker/latestTop10", "?brokerId=9800%26x%3D1"},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(c.build(center));
        ++sent;
        ASSERT_TRUE(RunUntilMessage(c.message, window.Count(c.message) + 1));
        const std::vector<LoggedRequest> log = Logged();
        ASSERT_EQ(log.size(), sent);
        EXPECT_EQ(log.back().path, c.path);
        EXPECT_EQ(log.back().query, c.query);
        EXPECT_EQ(log.back().method, "POST");
        // These requests are POSTs, yet their parameters travel in the path and query only.
        EXPECT_EQ(log.back().body, "");
        EXPECT_EQ(log.back().authorization, "Bearer " + center.dataToken);
        EXPECT_EQ(Status(window.messages.back()), 0);
    }
    EXPECT_FALSE(center.RequestBrokerDaysTop15("", 5, false, "K"));
    EXPECT_FALSE(center.RequestBrokerBuySellTop15("", 5, "", "", false, "K"));
    EXPECT_FALSE(center.RequestBrokerCombobox("", false, "K"));
    // For the daily rows the broker id is required, while an empty symbol is accepted, as the
    // table above shows.
    EXPECT_FALSE(center.RequestDailyByBroker("", "2330", false, "K"));
    EXPECT_FALSE(center.RequestBrokerLatestTop10("", false, "K"));
    // An id of 240 characters is refused before anything is sent.
    EXPECT_FALSE(center.RequestBrokerLatestTop10(std::string(240, '9'), false, "K"));
    // The token is cleared last: had it been missing earlier, the refusals above would prove
    // nothing about their own arguments.
    center.dataToken.clear();
    EXPECT_FALSE(center.RequestBrokerTags(false, "K"));
    EXPECT_FALSE(center.RequestBrokerLatestTop10("9800", false, "K"));
    // The unchanged count shows that none of the refused calls reached the simulator.
    EXPECT_EQ(Logged().size(), sent);
}

TEST_F(GameCenterBrokersTest, RankingReadersFillTheirPairs) {
    auto ask = [&](const std::function<bool(GameCenter&)>& build, int32_t id) {
        // Counted before sending, so a message left from an earlier request cannot end the wait. A
        // refused builder returns false at once, without waiting.
        const int before = window.Count(id);
        return build(center) && RunUntilMessage(id, before + 1);
    };
    // Pair 5 (days 5) holds one reply's rows however often it is asked for.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(ask([](GameCenter& c) { return c.RequestBrokerDaysTop15("9800", 5, false, "K"); }, 211));
    // Pair p uses lists 2p and 2p + 1, so pair 5 fills lists 10 and 11. This is a reference into
    // center, so later checks see the contents after each new reply.
    const auto& lists = center.brokerTopLists.lists;
    ASSERT_EQ(lists[10].size(), 2u);
    EXPECT_EQ(lists[10][0].symbol, "B5-1");
    EXPECT_EQ(lists[10][1].total, 502);
    ASSERT_EQ(lists[11].size(), 2u);
    EXPECT_EQ(lists[11][0].symbol, "S5-1");
    const auto& brokers = center.brokerTopLists.brokers;
    EXPECT_EQ(brokers[5], "9800");  // each pair is named with the broker asked for
    // A days value without a pair adds nothing anywhere.
    ASSERT_TRUE(ask([](GameCenter& c) { return c.RequestBrokerDaysTop15("9800", 7, false, "K"); }, 211));
    // Counting over all lists catches a row filed under the wrong pair: the two rows in each of
    // lists 10 and 11 give 4, as before the request for 7 days.
    size_t rows = 0;
    for (const auto& list : lists)
        rows += list.size();
    EXPECT_EQ(rows, 4u);
    // The latest top 10 empties every pair and fills pair 0.
    ASSERT_TRUE(ask([](GameCenter& c) { return c.RequestBrokerLatestTop10("9800", false, "K"); }, 222));
    EXPECT_TRUE(lists[10].empty());
    ASSERT_EQ(lists[0].size(), 2u);
    EXPECT_EQ(lists[0][0].symbol, "9800B1");
    EXPECT_EQ(lists[1][1].total, 202);
    EXPECT_EQ(brokers[0], "9800");
    EXPECT_TRUE(brokers[5].empty());

    // Days 0 with dates fills pair 9 of the broker table; volumes above 2^31 stay whole.
    ASSERT_TRUE(ask([](GameCenter& c) { return c.RequestBrokerBuySellTop15("2330", 0, "2026/01/02", "2026/02/03",
                                                                           false, "K"); },
                    219));
    // The broker table has the same layout, so pair 9 fills rows 18 and 19.
    const auto& table = center.brokerTopTable.rows;
    ASSERT_EQ(table[18].size(), 2u);
    // The id repeats the symbol and both dates, which shows that all three reached the simulator.
    EXPECT_EQ(table[18][0].broker_id, "23302026/01/02~2026/02/03B1");
    // 4000000001 does not fit a signed 32-bit number, while the total below must be able to go
    // negative. The two members therefore need different types.
    EXPECT_EQ(table[18][0].buy_volume, 4000000001u);
    EXPECT_EQ(table[18][1].total, -2);
    // A float has too few digits for 123456789012.5; a double holds it exactly.
    EXPECT_DOUBLE_EQ(table[18][0].buy_amount, 123456789012.5);
    EXPECT_FLOAT_EQ(table[19][1].sell_avg_price, 9.75f);
    ASSERT_TRUE(ask([](GameCenter& c) { return c.RequestDailyByBroker("9800", "2330", false, "K"); }, 221));
    ASSERT_EQ(center.brokerTopTable.dailyRows.size(), 2u);
    EXPECT_EQ(center.brokerTopTable.dailyRows[1].broker_id, "9800@23302");
    ASSERT_TRUE(ask([](GameCenter& c) { return c.RequestBrokerCombobox("元大", false, "K"); }, 220));
    EXPECT_EQ(center.brokerTopTable.brokerIds, (std::vector<std::string>{"9800", "9801"}));

    // A failed reply reports its status and keeps what was there.
    AddRule(R"("route":"api/broker/latestTop10","status":404,"times":1)");
    ASSERT_TRUE(ask([](GameCenter& c) { return c.RequestBrokerLatestTop10("9801", false, "K"); }, 222));
    // A 404 is reported as it came, while the 503 further down arrives as 9050.
    EXPECT_EQ(Status(Last(222)), 404);
    // The failed request was for 9801. Rows and broker name change together or not at all, so both
    // still belong to 9800.
    EXPECT_EQ(lists[0][0].symbol, "9800B1");
    EXPECT_EQ(brokers[0], "9800");
    AddRule(R"("route":"api/broker/dailyByBroker","status":503,"times":1)");
    ASSERT_TRUE(ask([](GameCenter& c) { return c.RequestDailyByBroker("9801", "2330", false, "K"); }, 221));
    EXPECT_EQ(Status(Last(221)), 9050);
    EXPECT_EQ(center.brokerTopTable.dailyRows.size(), 2u);
}

}  // namespace
