// The group pool text every watch-group screen saves: the service's form, parsed by the member service
// simulator, and the pool form, read by LoadGroupPool, give back the same names, order, sorts and stocks for
// awkward names, stock numbers no table knows and empty groups.
#include "../watchlists/WatchGroupSimulatorFixture.h"

#include "screens/stock/WatchGroupSave.h"

namespace {

using watchgrouptest::Group;
using watchgrouptest::GroupsOf;

struct Sorted {
    std::string name;
    std::string id;
    int32_t sort;
    bool operator==(const Sorted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sorted& group) {
    return out << "{" << group.name << " " << group.id << " " << group.sort << "}";
}

class WatchGroupSaveTextTest : public watchgrouptest::WatchGroupSimulatorFixture {};

TEST_F(WatchGroupSaveTextTest, BothFormsReadBackAsTheGroupsTheyWereWrittenFrom) {
    struct Case {
        const char* what;
        std::vector<Group> groups;
        const char* sent;  // the service's form exactly, where the row pins it
    };
    const Case cases[] = {
        {"plain", {{"Tech", {"2330", "2317"}}, {"Fin", {"2881"}}}, nullptr},
        {"a quote", {{"say \"hi\"", {"2330"}}}, R"([{ "name":"say \"hi\"", "stockList":[{ "stock_no":"2330", "sort":"1" }], "sort":"1"} ])"},
        {"a backslash", {{"a\\b\\", {"2330"}}}, nullptr},
        {"a line feed", {{"two\nlines", {"2454"}}}, nullptr},
        {"CJK", {{"半導體", {"2330", "2303"}}, {"金融", {"2881", "2882"}}}, nullptr},
        {"a stock number no table knows", {{"A", {"2330", "9999", "2317"}}}, nullptr},
        {"an empty group between two", {{"A", {"2330"}}, {"Empty", {}}, {"C", {"2317"}}}, nullptr},
        // The add-to-group popup's worked example: A (id 7) with the popup's stock ticked ahead of the held one.
        {"the add-to-group example", {{"A", {"2330", "2317"}}},
         R"([{ "name":"A", "stockList":[{ "stock_no":"2330", "sort":"1" },{ "stock_no":"2317", "sort":"2" }], "sort":"1"} ])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RefPtr<datacenter::StockGroup>> records;
        std::vector<Sorted> sorted;
        for (size_t i = 0; i < c.groups.size(); ++i) {
            RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
            group->name = c.groups[i].name;
            group->id = std::to_string(7 + i);
            group->sort = static_cast<int32_t>(10 * (i + 1));  // the written sorts count from 1 whatever these are
            group->stockNos = c.groups[i].stocks;
            records.push_back(group);
            sorted.push_back({group->name, group->id, static_cast<int32_t>(i + 1)});
        }
        const std::string sent = datacenter::WriteGroupPoolJson(records, false);
        const std::string pool = datacenter::WriteGroupPoolJson(records, true);
        if (c.sent)
            EXPECT_EQ(sent, c.sent);

        // The service's own reader takes the sent form, and its next group list gives the groups back.
        const size_t before = SavedTexts().size();
        ASSERT_TRUE(center.RequestSaveGroups(sent, false, "GroupEditUI"));
        ASSERT_TRUE(RunUntil([&] { return center.pendingGroupSave.empty(); }));
        ASSERT_EQ(SavedTexts().size(), before + 1);
        EXPECT_EQ(SavedTexts().back(), sent);  // the request log shows the text as sent
        EXPECT_EQ(ServiceGroups(), c.groups);

        // The pool form reads back with its ids and the sorts the writer gave.
        ASSERT_TRUE(center.LoadGroupPool(pool));
        EXPECT_EQ(GroupsOf(center), c.groups);
        std::vector<Sorted> loaded;
        for (size_t i = 0; RefPtr<datacenter::StockGroup> group = center.groupList.At(i); ++i)
            loaded.push_back({group->name, group->id, group->sort});
        EXPECT_EQ(loaded, sorted);
    }
}

}  // namespace
