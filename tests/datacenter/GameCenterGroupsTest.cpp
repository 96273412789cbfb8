// Watch groups: the group record, the GroupPoolJson writer and local reload, and the group requests against
// the service simulator, with an unsaved edit kept, retried and not overwritten by a refill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "datacenter/MemberServiceFixture.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"

using replytest::ChildText;
using replytest::MemberServiceFixture;
using replytest::Status;
using StockGroup = GameCenter::StockGroup;

namespace {

// A text that does not parse is reported with its content, but the test goes on with whatever node
// came out of it.
DataNode Parse(const std::string& json) {
    DataNode node;
    EXPECT_TRUE(JsonDoc(&node).Parse(json)) << json;
    return node;
}

RefPtr<StockGroup> Group(const std::string& id, const std::string& name, std::vector<std::string> stocks) {
    RefPtr<StockGroup> group = MakeRef<StockGroup>();
    group->id = id;
    group->name = name;
    group->stockNos = std::move(stocks);
    return group;
}

// A copy of one group's contents. The center's list hands out shared records, which a later reply
// can change in place, so a comparison of before and after needs copies. Equality covers the order
// of the stocks as well as the stocks themselves.
struct GroupView {
    std::string id;
    std::string name;
    std::vector<std::string> stocks;
    bool operator==(const GroupView&) const = default;
};

// Lets GoogleTest print a readable group when a comparison fails.
std::ostream& operator<<(std::ostream& out, const GroupView& group) {
    out << "{" << group.id << " " << group.name << ":";
    for (const std::string& stock : group.stocks)
        out << " " << stock;
    return out << "}";
}

// Walks the list until At gives null, which is what it does past the last group. With withIds
// false the ids are left blank, for comparing against groups whose ids the service has assigned.
std::vector<GroupView> Groups(const GameCenter& center, bool withIds = true) {
    std::vector<GroupView> out;
    for (size_t i = 0; RefPtr<StockGroup> group = center.groupList.At(i); ++i)
        out.push_back({withIds ? group->id : std::string(), group->name, group->stockNos});
    return out;
}

// Returns the records themselves, not copies, so they stay alive through these references even
// after the list has been replaced.
std::vector<RefPtr<StockGroup>> Records(const GameCenter& center) {
    std::vector<RefPtr<StockGroup>> out;
    for (size_t i = 0; RefPtr<StockGroup> group = center.groupList.At(i); ++i)
        out.push_back(group);
    return out;
}

TEST(StockGroupTest, ReadTakesTheLastStockNumberKeyAndArrayOrder) {
    // The first stock carries two number keys and the later one wins, giving 2330 and not 1101.
    // Its sort of 9 has no effect: the stocks stay in array order.
    DataNode node = Parse(R"({"name":"A","id":"G7","sort":"3","stockList":[
        {"stock_no":"1101","symbol":"2330","sort":"9"},{"stockNo":"2454","sort":"1"},{"stock_no":"2317"}]})");
    StockGroup group;
    // An old entry is put in first to show that Read replaces the stocks and does not add to them.
    group.stockNos = {"old"};
    group.Read(node);
    EXPECT_EQ(group.name, "A");
    EXPECT_EQ(group.id, "G7");
    EXPECT_EQ(group.sort, 3);
    EXPECT_EQ(group.stockNos, (std::vector<std::string>{"2330", "2454", "2317"}));

    DataNode bare = Parse(R"({"name":"B","stockList":[]})");
    StockGroup plain;
    plain.Read(bare);
    // A group without a sort reads as -1, which keeps it apart from a real position, as those are
    // written from 1 up.
    EXPECT_EQ(plain.sort, -1);
    EXPECT_EQ(plain.id, "");
    EXPECT_TRUE(plain.stockNos.empty());
}

TEST(StockGroupTest, PendingChanges) {
    struct Case {
        const char* what;
        std::vector<std::string> pendingStocks;
        const char* pendingName;
        bool expected;
    };
    // With no pending stocks and no pending name there is no change. Otherwise the pending stocks
    // must equal the group's, order included, and a pending name counts only if it is not empty.
    // That makes {"2317", "2330"} a change from {"2330", "2317"}, while a blank name with the same
    // stocks is none.
    const Case cases[] = {
        {"nothing pending", {}, "", false},
        {"same stocks, same name", {"2330", "2317"}, "Mine", false},
        {"same stocks, no name", {"2330", "2317"}, "", false},
        {"order differs", {"2317", "2330"}, "", true},
        {"only the name differs", {"2330", "2317"}, "Other", true},
        {"a stock removed", {"2330"}, "", true},
        {"only a name, same as the group's", {}, "Mine", true},  // an empty pending list differs from two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StockGroup group;
        group.name = "Mine";
        group.stockNos = {"2330", "2317"};
        group.pendingStockNos = c.pendingStocks;
        group.pendingName = c.pendingName;
        EXPECT_EQ(group.HasPendingChanges(), c.expected);
        group.ClearPendingChanges();
        EXPECT_FALSE(group.HasPendingChanges());
    }
}

TEST(GroupPoolJsonTest, WritesTheExactTextOfBothForms) {
    RefPtr<StockGroup> first = Group("G1", "Tech", {"2330", "2454"});
    first->sort = 7;  // positions are written from the array, never from the records
    std::vector<RefPtr<StockGroup>> groups = {first, Group("G2", "Empty", {})};
    // The whole text is compared, spaces included. The two forms differ in two ways: true wraps
    // the groups in a "pool" object and writes their ids, false gives a bare array without ids.
    // Positions are quoted and count from 1, for groups as well as for the stocks within them.
    EXPECT_EQ(datacenter::WriteGroupPoolJson(groups, true),
              R"({"pool":[{ "name":"Tech", "id":"G1", "stockList":[{ "stock_no":"2330", "sort":"1" },)"
              R"({ "stock_no":"2454", "sort":"2" }], "sort":"1"} ,{ "name":"Empty", "id":"G2", "stockList":[)"
              R"(], "sort":"2"} ]})");
    EXPECT_EQ(datacenter::WriteGroupPoolJson(groups, false),
              R"([{ "name":"Tech", "stockList":[{ "stock_no":"2330", "sort":"1" },{ "stock_no":"2454", )"
              R"("sort":"2" }], "sort":"1"} ,{ "name":"Empty", "stockList":[], "sort":"2"} ])");
    EXPECT_EQ(datacenter::WriteGroupPoolJson({}, true), R"({"pool":[]})");
}

TEST(GroupPoolJsonTest, LocalReloadRoundTripsAwkwardTexts) {
    // Loading a pool is purely local, so the center can do without a connection here.
    GameCenter center(nullptr);
    // The texts cover what the writer has to escape, along with an empty id, an empty name and a
    // group with no stocks. "00878" keeps its leading zeros only because stock numbers are handled
    // as text.
    std::vector<RefPtr<StockGroup>> groups = {
        Group("G\"1", "say \"hi\" \\ back/slash\ttab\x01", {"2330", "00878"}),
        Group("", "中文群組", {"6488"}),
        Group("G3", "", {}),
    };
    ASSERT_TRUE(center.LoadGroupPool(datacenter::WriteGroupPoolJson(groups, true)));
    EXPECT_EQ(Groups(center),
              (std::vector<GroupView>{{"G\"1", "say \"hi\" \\ back/slash\ttab\x01", {"2330", "00878"}},
                                      {"", "中文群組", {"6488"}},
                                      {"G3", "", {}}}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(center.groupList.At(i)->sort, static_cast<int32_t>(i + 1));
}

TEST(GroupPoolJsonTest, OnlyAPoolReplacesTheGroups) {
    GameCenter center(nullptr);
    ASSERT_TRUE(
        center.LoadGroupPool(R"({"pool":[{"name":"Kept","id":"K","stockList":[{"stock_no":"2330"}]}]})"));
    // A refused text must leave the list exactly like this, so the loop below compares the entire
    // contents after each attempt and not just the return value.
    const std::vector<GroupView> kept = {{"K", "Kept", {"2330"}}};
    struct Case {
        const char* json;
        bool replaced;
    };
    const Case untouched[] = {
        {"not json", false},
        {R"({"groups":[{"name":"X"}]})", false},
        {R"({"data":{"pool":[]}})", false},  // a nested "pool" is not the pool
        {R"({"name":"pool"})", false},
        {R"({"pool":[{"name":"X"}])", false},  // truncated
        {R"([{"name":"X"}])", false},
    };
    for (const Case& c : untouched) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(center.LoadGroupPool(c.json), c.replaced);
        EXPECT_EQ(Groups(center), kept);
    }
    // An empty pool is a valid answer and clears the groups, unlike the texts above, which are
    // refused. The extra spaces show that the key is found by parsing and not by matching fixed
    // text.
    EXPECT_TRUE(center.LoadGroupPool(R"( {"pool" : [ ] } )"));
    EXPECT_TRUE(Groups(center).empty());
}

// --- Against the service simulator ---

class GameCenterGroupsTest : public MemberServiceFixture {
protected:
    // The simulator's six starting groups (the last three hold 0, 1 and 40 stocks).
    void LoadServiceGroups() {
        // Older replies are dropped first, since the wait below would otherwise be met by a group
        // list that arrived earlier.
        window.messages.clear();
        ASSERT_TRUE(center.RequestGroupList(false, "MainUI"));
        ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroupList));
        ASSERT_EQ(Status(Message(GameCenter::kMsgGroupList)), 0);
        ASSERT_EQ(center.groupList.Size(), 6u);
    }

    // What an editor does: the edited groups saved in the service's form and reloaded in the local form.
    void SaveEdit(const std::vector<RefPtr<StockGroup>>& groups) {
        // The local reload comes first, so the list already shows the edit while the save is under
        // way. It takes the form with ids; the service is sent the form without them.
        ASSERT_TRUE(center.LoadGroupPool(datacenter::WriteGroupPoolJson(groups, true)));
        center.RequestSaveGroups(datacenter::WriteGroupPoolJson(groups, false), true, "GroupEditUI");
    }

    std::vector<RefPtr<StockGroup>> EditedGroups() {
        std::vector<RefPtr<StockGroup>> groups = Records(center);
        // One edit covers several kinds of change at once: the second group moves to the front
        // with other stocks, a new group without an id is added, the first group moves to the end
        // unchanged, and the remaining four of the six are dropped.
        std::vector<RefPtr<StockGroup>> edit = {
            Group(groups[1]->id, groups[1]->name, {"2891", "2881"}),
            Group("", "新群組 \"A\"", {"3008", "2330"}),
            Group(groups[0]->id, groups[0]->name, groups[0]->stockNos),
        };
        return edit;
    }
};

TEST_F(GameCenterGroupsTest, SavedGroupsComeBackTheSame) {
    SignIn();
    LoadServiceGroups();
    const std::vector<GroupView> start = Groups(center);
    EXPECT_EQ(start[0].name, "自選股");
    EXPECT_EQ(start[0].stocks, (std::vector<std::string>{"2330", "2317", "2454"}));

    std::vector<RefPtr<StockGroup>> edit = EditedGroups();
    window.messages.clear();
    SaveEdit(edit);
    // The text is held from the moment of the request, not just after a failure, and is let go
    // once the service accepts it.
    ASSERT_FALSE(center.pendingGroupSave.empty());
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgSaveGroups));
    EXPECT_EQ(Status(Message(GameCenter::kMsgSaveGroups)), 0);
    EXPECT_TRUE(center.pendingGroupSave.empty());
    // The accepted save fetches the service's copy, which names the new group.
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroupList));
    const std::vector<GroupView> saved = Groups(center);
    ASSERT_EQ(saved.size(), 3u);
    // The second group now comes first and still has its id, even though the posted text carried
    // none.
    EXPECT_EQ(saved[0], (GroupView{start[1].id, start[1].name, {"2891", "2881"}}));
    EXPECT_EQ(saved[1].name, "新群組 \"A\"");
    EXPECT_EQ(saved[1].stocks, (std::vector<std::string>{"3008", "2330"}));
    EXPECT_FALSE(saved[1].id.empty());
    EXPECT_EQ(saved[2], start[0]);

    // The service's form carried no ids, every parameter summed.
    std::vector<DataNode> saves = Logged("ZRK_O_27");
    ASSERT_EQ(saves.size(), 1u);
    // The simulator's verdict on the checksum it received, which depends on the order of the
    // parameters listed below.
    EXPECT_EQ(ChildText(saves[0], "checksumOk"), "true");
    EXPECT_EQ(ParamNames(saves[0]),
              (std::vector<std::string>{"memberToken", "productId", "jsonData", "deviceType", "deviceToken",
                                        "deviceUUID", "checksum"}));
    EXPECT_EQ(ParamValue(saves[0], "jsonData").find("\"id\""), std::string::npos);

    // The other fetch of the groups reads the same copy.
    window.messages.clear();
    // This request goes by another road and posts another message, but fills the same list.
    ASSERT_TRUE(center.RequestGroups(false, "MainUI"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroups));
    EXPECT_EQ(Status(Message(GameCenter::kMsgGroups)), 0);
    EXPECT_EQ(Groups(center), saved);
}

TEST_F(GameCenterGroupsTest, AFailedSaveIsKeptRetriedAndNotOverwrittenByARefill) {
    SignIn();
    LoadServiceGroups();
    std::vector<RefPtr<StockGroup>> edit = EditedGroups();
    // Written out from the edit itself and not read back from the center, so the checks below do
    // not depend on the list they are testing. The new group has no id until the service accepts
    // the save.
    const std::vector<GroupView> edited = {
        {edit[0]->id, edit[0]->name, edit[0]->stockNos},
        {"", edit[1]->name, edit[1]->stockNos},
        {edit[2]->id, edit[2]->name, edit[2]->stockNos},
    };
    // The rules are used up one per attempt: the first save meets a 503, the second a refusal with
    // result 1000, and the third finds no rule left and is accepted.
    AddRule(R"("txid":"ZRK_O_27","times":1,"status":503)");
    AddRule(R"("txid":"ZRK_O_27","times":1,"result":"1000","message":"busy")");
    window.messages.clear();
    SaveEdit(edit);
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgSaveGroups));
    // The member is told, and the edit is kept.
    EXPECT_EQ(Status(Message(GameCenter::kMsgSaveGroups)), 9038);
    EXPECT_EQ(Message(GameCenter::kMsgSaveGroups).p2, 1u);
    EXPECT_FALSE(center.pendingGroupSave.empty());

    // A refill from the service meanwhile leaves the edited groups alone.
    ASSERT_TRUE(center.RequestGroupList(false, "MainUI"));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroupList));
    EXPECT_EQ(Status(Message(GameCenter::kMsgGroupList)), 0);
    EXPECT_EQ(Message(GameCenter::kMsgGroupList).p2, 1u);
    EXPECT_EQ(Groups(center), edited);
    // Asking for a single group's stocks is a second way to overwrite the edit, and it must be
    // held off in the same manner while a save is pending.
    ASSERT_TRUE(center.RequestGroupStocks(edit[0]->id, false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroupStocks));
    EXPECT_EQ(Groups(center), edited);

    // The tick retries: the second attempt fails with the service's result, the third goes through.
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgSaveGroups, 3));
    EXPECT_EQ(Status(Message(GameCenter::kMsgSaveGroups, 1)), 1000);
    EXPECT_EQ(Status(Message(GameCenter::kMsgSaveGroups, 2)), 0);
    EXPECT_TRUE(center.pendingGroupSave.empty());
    EXPECT_EQ(Logged("ZRK_O_27").size(), 3u);
    // The first group list was the refill requested above. The second is the fetch that follows
    // the accepted save.
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroupList, 2));
    // Compared without ids, because the service has given the new group one that the edit did not
    // have.
    std::vector<GroupView> saved = Groups(center, false);
    std::vector<GroupView> expected = edited;
    for (GroupView& group : expected)
        group.id.clear();
    EXPECT_EQ(saved, expected);
}

TEST_F(GameCenterGroupsTest, ANewerSaveWinsOverAnOlderFailure) {
    SignIn();
    LoadServiceGroups();
    std::vector<RefPtr<StockGroup>> edit = EditedGroups();
    // The delay holds back the failing answer long enough for the second save to be made while the
    // first is still open.
    AddRule(R"("txid":"ZRK_O_27","times":1,"delayMs":300,"status":503)");
    window.messages.clear();
    SaveEdit({edit[0]});
    // The member edits again once the service has the first save, before its answer.
    ASSERT_TRUE(RunUntil([&] { return Logged("ZRK_O_27").size() == 1; }));
    SaveEdit(edit);
    // Waits for both answers. The late failure belongs to the older text and must not put that
    // text back as the pending save.
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgSaveGroups, 2));
    EXPECT_TRUE(center.pendingGroupSave.empty());
    // 100 steps of 0.1 add up to 10 on the center's clock. If the older save were still waiting
    // for a retry, a third entry would appear in the log checked below.
    for (int frame = 0; frame < 100; ++frame)
        center.Update(0.1f);  // well past any retry time
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroupList));
    EXPECT_EQ(Logged("ZRK_O_27").size(), 2u);
    EXPECT_EQ(Groups(center, false).size(), 3u);  // the service holds the newer edit
}

TEST_F(GameCenterGroupsTest, GroupStocksRenameAndRefusals) {
    EXPECT_FALSE(center.RequestGroupList(false, ""));  // nobody signed in
    SignIn();
    LoadServiceGroups();
    RefPtr<StockGroup> first = center.groupList.At(0);
    // Changes the record that the list itself holds. The reply has to correct that same record,
    // which is why the check reads it through this reference.
    first->stockNos = {"9999"};
    ASSERT_TRUE(center.RequestGroupStocks(first->id, false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroupStocks));
    EXPECT_EQ(Status(Message(GameCenter::kMsgGroupStocks)), 0);
    EXPECT_EQ(first->stockNos, (std::vector<std::string>{"2330", "2317", "2454"}));

    // Two groups with one id: the first takes the stocks.
    ASSERT_TRUE(center.LoadGroupPool("{\"pool\":[{\"name\":\"A\",\"id\":\"" + first->id +
                                     "\"},{\"name\":\"B\",\"id\":\"" + first->id + "\"}]}"));
    window.messages.clear();
    // The reload has put new records in the list, so the old reference serves only for its id, and
    // the results are read through the list.
    ASSERT_TRUE(center.RequestGroupStocks(first->id, false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroupStocks));
    EXPECT_EQ(center.groupList.At(0)->stockNos, (std::vector<std::string>{"2330", "2317", "2454"}));
    EXPECT_TRUE(center.groupList.At(1)->stockNos.empty());

    EXPECT_FALSE(center.RequestGroupStocks("", false, ""));
    EXPECT_FALSE(center.RequestSaveGroups(R"({"pool":[]})", false, ""));  // the service takes the bare array
    EXPECT_FALSE(center.RequestSaveGroups("[{\"name\":", false, ""));
    // A refused text must not be left pending, or the tick would go on sending something the
    // service cannot take.
    EXPECT_TRUE(center.pendingGroupSave.empty());

    window.messages.clear();
    ASSERT_TRUE(center.RequestRenameGroup(first->id, "改名", false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgRenameGroup));
    EXPECT_EQ(Status(Message(GameCenter::kMsgRenameGroup)), 0);
    ASSERT_TRUE(center.RequestMemberGroupList("M00000000", false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroupList));
    EXPECT_EQ(Status(Message(GameCenter::kMsgGroupList)), 1000);  // another member's groups are private
    // Fetches the groups again, so the new name is read from the service's copy. The refused
    // request for another member's groups just before must not have spoilt the list either.
    ASSERT_TRUE(center.RequestGroups(false, ""));
    ASSERT_TRUE(RunUntilMessage(GameCenter::kMsgGroups));
    EXPECT_EQ(center.groupList.At(0)->name, "改名");

    // Signing out empties the list, so the next member does not start with these groups.
    center.Logout();
    EXPECT_EQ(center.groupList.Size(), 0u);
}

}  // namespace
