// The watch-group view base through a small view that records what the base asks of it: pages from the
// group pool, the remembered group, the group list and a group shown again after a save.
#include "screens/views/ViewGroupUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "screens/ScreenHostFixture.h"
#include "ui/ScreenKit.h"

namespace {

// The picker at the top of a 900-pixel background, its list dropping from y 56 with 36-pixel rows.
constexpr const char* kLayout = R"(<?xml version='1.0'?>
<VCProject><Objects>
<Object><Name>BgPanel</Name><Type>2</Type><Property><Left>0</Left><Top>0</Top><Width>1600</Width><Height>300</Height><Visible>true</Visible></Property></Object>
<Object><Name>GroupButton</Name><Type>0</Type><Property><Left>8</Left><Top>8</Top><Width>232</Width><Height>40</Height><Visible>true</Visible><Pickable>true</Pickable><Caption>none</Caption></Property></Object>
<Object><Name>GroupOpenButton</Name><Type>0</Type><Property><Left>240</Left><Top>8</Top><Width>40</Width><Height>40</Height><Visible>true</Visible><Pickable>true</Pickable></Property></Object>
<Object><Name>EditButton</Name><Type>0</Type><Property><Left>288</Left><Top>8</Top><Width>72</Width><Height>40</Height><Visible>true</Visible><Pickable>true</Pickable></Property></Object>
<Object><Name>GroupListBox</Name><Type>8</Type><Property><Left>8</Left><Top>56</Top><Width>272</Width><Height>36</Height><Visible>true</Visible><Pickable>true</Pickable><ItemHeight>36</ItemHeight></Property></Object>
</Objects></VCProject>)";

// Stands in for a real stock view: each hook the base calls leaves a trace instead of touching
// controls. Page events go to calls and stock numbers to shown, so calls alone doesn't tell
// whether the stocks came between "opening" and "opened".
class RecordingGroupView : public ViewGroupUI {
public:
    const char* GetClassName() const override { return "RecordingGroupView"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<RecordingGroupView>(); }
    std::string GetLayoutName() const override { return "recordinggroupview.xml"; }

    // The base passes null when there is no page to open, which is logged as "opening none".
    // Clearing shown here means a test sees the stocks of the latest opening only, and a leftover
    // entry shows that the page was not opened again.
    void OnPageOpening(GroupViewPage* page) override {
        shown.clear();  // what a view does before a page's stocks come
        calls.push_back("opening " + (page ? page->id : std::string("none")));
    }
    // Nothing is filtered here, so a number the base hands over twice is seen twice in shown.
    int32_t AddStock(const std::string& stockNo) override {
        shown.push_back(stockNo);
        return 1;
    }
    void OnPageOpened() override { calls.push_back("opened"); }
    void OnEditButton() override { calls.push_back("edit"); }

    VCListBox* List() const { return groupListBox_; }
    VCButton* GroupButton() const { return groupButton_; }
    VCButton* OpenButton() const { return GetGroupOpenButton(); }

    // Grows over the whole life of the view; a test that wants the events of one step clears it
    // first.
    std::vector<std::string> calls;
    std::vector<std::string> shown;
};

// Members left out of the braces take their defaults: {"2330"} as the last entry gives a saved
// list, no pending list and a group not marked for deletion.
struct GroupFixture {
    const char* id;
    const char* name;
    int32_t sort;
    std::vector<std::string> stocks;
    std::vector<std::string> pending;
    bool deleting = false;
};

class ViewGroupUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    // The file name must equal what GetLayoutName returns, and the file must be written before a
    // view opens.
    void SetUp() override { WriteLayout("recordinggroupview.xml", kLayout); }

    // Replaces the whole pool, adding the groups in the order given whatever their sort values.
    // The tests call LoadGroups afterwards to bring a view up to date.
    void SetGroups(const std::vector<GroupFixture>& groups) {
        center.groupList.Clear();
        for (const GroupFixture& wanted : groups) {
            RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
            group->id = wanted.id;
            group->name = wanted.name;
            group->sort = wanted.sort;
            group->stockNos = wanted.stocks;
            group->pendingStockNos = wanted.pending;
            group->markedForDeletion = wanted.deleting;
            center.groupList.Add(group);
        }
    }
    // Leaves LoadGroups to the test, so the state before any group is loaded can be checked. The
    // check is an EXPECT because gtest's ASSERT macros only work in functions that return void.
    RecordingGroupView* OpenView() {
        auto made = std::make_unique<RecordingGroupView>();
        RecordingGroupView* view = made.release();  // its manager deletes it once it closes
        EXPECT_TRUE(view->Open(false));
        view->SetVisible(true);
        return view;
    }
    static std::vector<std::string> PageIds(const ViewGroupUI& view) {
        std::vector<std::string> ids;
        for (const auto& page : view.GetPages())
            ids.push_back(page->id);
        return ids;
    }

    // Not handed to the views, yet the groups placed in its groupList are the ones LoadGroups
    // turns into pages.
    GameCenter center{nullptr};
};

// The sort values arrive as 3, 1, 0, 2. The group marked for deletion has the lowest, so it would
// be the first page, and the one opened, if it were not dropped.
TEST_F(ViewGroupUITest, PagesComeFromThePoolInSortOrderWithNamesOnOneLine) {
    SetGroups({{"g3", "third", 3, {"1101"}},
               {"g1", "first\nline\n", 1, {"2330", "2317"}, {"2330", "2454", "0050"}},
               {"gx", "going", 0, {"9999"}, {}, true},
               {"g2", "second", 2, {}}});
    RecordingGroupView* view = OpenView();
    EXPECT_FALSE(view->List()->visible);  // hidden until the group button opens it
    view->LoadGroups();
    EXPECT_EQ(PageIds(*view), (std::vector<std::string>{"g1", "g2", "g3"}));  // the deleted group is left out
    // Line breaks are removed rather than turned into spaces: "first\nline\n" becomes "firstline".
    EXPECT_EQ(view->GetPages()[0]->name, "firstline");
    EXPECT_EQ(view->List()->items.at(0), "firstline");
    // The first page opens: its pending list, in the hooks' order.
    EXPECT_EQ(view->GetCurrentPageId(), "g1");
    EXPECT_TRUE(view->GetPages()[0]->selected);
    // The pending list wins over the saved 2330, 2317 and keeps its own order, with 0050 last.
    EXPECT_EQ(view->shown, (std::vector<std::string>{"2330", "2454", "0050"}));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"opening g1", "opened"}));
    EXPECT_EQ(view->GroupButton()->caption, "firstline");
}

TEST_F(ViewGroupUITest, TheRememberedGroupReopensAndADeletedOneFallsBackToTheFirst) {
    SetGroups({{"a", "A", 1, {"2330"}}, {"b", "B", 2, {"2317"}}, {"c", "C", 3, {"1101"}}});
    RecordingGroupView* view = OpenView();
    view->LoadGroups();
    // Setting the row and calling the handler takes the place of a click; row 1 is page b. With no
    // pending list, b shows its saved one.
    view->List()->rowIndex = 1;
    view->OnGroupListSelect(view->List());
    EXPECT_EQ(view->GetCurrentPageId(), "b");
    EXPECT_EQ(view->shown, (std::vector<std::string>{"2317"}));

    // Page b moves from index 1 to index 2, so staying on b shows that the group is remembered by
    // id: index 1 is now a.
    SetGroups({{"c", "C", 0, {"1101"}}, {"a", "A", 1, {"2330"}}, {"b", "B", 2, {"2317", "2454"}}});
    view->LoadGroups();
    EXPECT_EQ(view->GetCurrentPageId(), "b");
    EXPECT_EQ(view->shown, (std::vector<std::string>{"2317", "2454"}));

    // Page a is expected because its sort value 4 comes before 5, although c is added first.
    SetGroups({{"c", "C", 5, {"1101"}}, {"a", "A", 4, {"2330"}}});  // b deleted elsewhere
    view->LoadGroups();
    EXPECT_EQ(view->GetCurrentPageId(), "a");
    EXPECT_EQ(view->GetCurrentPage(), view->GetPages()[0].get());

    SetGroups({});
    // Cleared so that only the empty load is recorded: an opening with a null page, and no
    // OnPageOpened after it.
    view->calls.clear();
    view->LoadGroups();
    EXPECT_EQ(view->GetCurrentPage(), nullptr);
    EXPECT_EQ(view->calls, (std::vector<std::string>{"opening none"}));
    EXPECT_EQ(view->GroupButton()->caption, "A");  // keeps its caption
}

// A container keyed by sort value alone would lose x or y here.
TEST_F(ViewGroupUITest, EqualSortValuesAreAllListed) {
    SetGroups({{"x", "X", 1, {}}, {"y", "Y", 1, {}}, {"z", "Z", 0, {}}});
    RecordingGroupView* view = OpenView();
    view->LoadGroups();
    std::vector<std::string> ids = PageIds(*view);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], "z");
    // The order of x and y is not fixed when their sort values tie, so these two are sorted before
    // comparing; only z has a certain place.
    std::sort(ids.begin() + 1, ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"z", "x", "y"}));
}

TEST_F(ViewGroupUITest, TheListIsAsTallAsItsPagesButEndsAtTheBackground) {
    // The screen is scaled to the window: rows and room are read off its controls.
    enum Fit { kEmpty, kRows, kRoom };
    struct Case {
        int32_t groups;
        Fit fit;
    } cases[] = {{0, kEmpty}, {2, kRows}, {5, kRows}, {7, kRoom}, {40, kRoom}};
    for (const Case& c : cases) {
        std::vector<GroupFixture> groups;
        // Sized in full before the loop because the fixtures keep c_str() pointers: growing the
        // vector could move the strings and leave those pointers dangling.
        std::vector<std::string> ids(static_cast<size_t>(c.groups));
        for (int32_t i = 0; i < c.groups; ++i) {
            ids[static_cast<size_t>(i)] = "g" + std::to_string(i);
            groups.push_back({ids[static_cast<size_t>(i)].c_str(), "name", i, {}});
        }
        SetGroups(groups);
        RecordingGroupView* view = OpenView();
        view->LoadGroups();
        const VisualComponent* bg = kit::Find(view, "BgPanel");
        const VCListBox* list = view->List();
        const int32_t room = bg->top + bg->height - list->top;
        // In layout units the room is 300 - 56 = 244: five rows take 180 and seven take 252. These
        // two checks make sure that scaling still leaves the cases on their intended sides of the
        // limit.
        ASSERT_LT(5 * list->itemHeight, room);
        ASSERT_GT(7 * list->itemHeight, room);
        const int32_t expected = c.fit == kEmpty ? 0 : c.fit == kRows ? c.groups * list->itemHeight : room;
        EXPECT_EQ(list->height, expected) << c.groups << " groups";
        // Close and then Update lets the manager delete this view before the next case opens
        // another.
        view->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewGroupUITest, TheGroupListOpensClosesAndIgnoresAnEntryOutsideThePages) {
    SetGroups({{"a", "A", 1, {"2330"}}, {"b", "B", 2, {"2317"}}});
    RecordingGroupView* view = OpenView();
    view->LoadGroups();
    view->OnGroupButton();
    EXPECT_TRUE(view->List()->visible);
    EXPECT_TRUE(view->OpenButton()->down);
    view->calls.clear();
    // With two pages the valid rows are 0 and 1, so these are the nearest values outside on either
    // side.
    for (int32_t index : {-1, 2}) {
        view->List()->rowIndex = index;
        view->OnGroupListSelect(view->List());
    }
    EXPECT_TRUE(view->calls.empty());
    EXPECT_EQ(view->GetCurrentPageId(), "a");
    view->List()->rowIndex = 1;
    view->OnGroupListSelect(view->List());
    EXPECT_FALSE(view->List()->visible);
    EXPECT_FALSE(view->OpenButton()->down);
    EXPECT_EQ(view->GetCurrentPageId(), "b");
    // The button toggles: the first press opens the list again and the second closes it.
    view->OnGroupButton();
    view->OnGroupButton();
    EXPECT_FALSE(view->List()->visible);
}

// The saved list is the start of the pending one, so 2454 tells which was used, and a reopening
// that added to the old stocks would show repeats.
TEST_F(ViewGroupUITest, ShowGroupShowsTheSavedListOnceWithoutDuplicates) {
    SetGroups({{"a", "A", 1, {"2330", "2317"}, {"2330", "2317", "2454"}}, {"b", "B", 2, {"1101"}}});
    RecordingGroupView* view = OpenView();
    view->LoadGroups();
    EXPECT_EQ(view->shown, (std::vector<std::string>{"2330", "2317", "2454"}));  // pending
    view->ShowGroup("a");
    EXPECT_EQ(view->shown, (std::vector<std::string>{"2330", "2317"}));  // the saved list, each once
    EXPECT_EQ(view->GetPages()[0]->stockNos, (std::vector<std::string>{"2330", "2317"}));

    view->ShowGroup("b");  // not the open page: its list changes, the view does not
    EXPECT_EQ(view->shown, (std::vector<std::string>{"2330", "2317"}));
    // An id without a page is ignored, and page b keeps its list.
    view->ShowGroup("missing");
    EXPECT_EQ(view->GetPages()[1]->stockNos, (std::vector<std::string>{"1101"}));
}

}  // namespace
