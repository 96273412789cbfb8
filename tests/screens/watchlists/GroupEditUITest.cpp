// The watch-group editor against the member service simulator: adding, renaming, deleting, dragging and
// opening groups, the stock search and adding stocks, and the one save of the whole set (its text, what the
// service keeps, a refused save, Ok with nothing to save, the 20-group limit and new groups' ids).
#include "screens/watchlists/GroupEditUI.h"

#include "WatchGroupSimulatorFixture.h"

#include <cstdlib>
#include <set>

#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "screens/lists/ViewPageframeUI.h"

namespace {

using watchgrouptest::Group;
using watchgrouptest::GroupsOf;

// Three groups: A (2330, 2317), B (2454), C (none).
constexpr const char* kThreeGroups =
    R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"2317","sort":"2"}],"sort":"1"},)"
    R"({"name":"B","stockList":[{"stock_no":"2454","sort":"1"}],"sort":"2"},)"
    R"({"name":"C","stockList":[],"sort":"3"}])";

class GroupEditUITest : public watchgrouptest::WatchGroupSimulatorFixture {
protected:
    GroupEditUI* OpenEditor() {
        auto* editor = new GroupEditUI();  // its manager deletes it once it closes
        if (!editor->Open(false))
            return nullptr;
        EXPECT_EQ(editor->GetMissingControl(), "");
        editor->ShowModal(true);
        manager->Update(0.0f);
        return editor;
    }

    static std::vector<std::string> Names(const GroupEditUI& editor) {
        std::vector<std::string> out;
        for (const GroupEditUI::GroupRow& row : editor.GetRows())
            if (!row.deleted)
                out.push_back(row.name);
        return out;
    }
    static std::vector<std::string> ShownStocks(const GroupEditUI& editor) {
        std::vector<std::string> out;
        if (const GroupEditUI::GroupRow* open = editor.GetOpenRow())
            for (const GroupEditUI::StockRow& stock : open->stocks)
                if (stock.Shown())
                    out.push_back(stock.stockNo);
        return out;
    }
    static const GroupEditUI::GroupRow* Live(const GroupEditUI& editor, size_t index) {
        size_t seen = 0;
        for (const GroupEditUI::GroupRow& row : editor.GetRows())
            if (!row.deleted && seen++ == index)
                return &row;
        return nullptr;
    }

    // A point of a live row, relative to the group list: inside the named template, or on the name.
    static std::pair<int32_t, int32_t> GroupPoint(GroupEditUI& editor, size_t index, const char* part) {
        const VisualComponent* panel = kit::Find(&editor, "GroupListPanel");
        const VisualComponent* mark = kit::Find(&editor, part ? part : "GroupNameLabel");
        const auto* bar = kit::Find<VCScrollBar>(&editor, "ScrollBar");
        const GroupEditUI::GroupRow* row = Live(editor, index);
        EXPECT_NE(row, nullptr);
        if (!panel || !mark || !bar || !row)
            return {0, 0};
        return {mark->left - panel->left + mark->width / 2,
                row->y + mark->top - panel->top - bar->position + mark->height / 2};
    }
    void TapGroup(GroupEditUI& editor, size_t index, const char* part = nullptr) {
        const auto [x, y] = GroupPoint(editor, index, part);
        editor.GroupTouchDown(x, y);
        editor.GroupTouchUp(x, y);
    }
    void TapStock(GroupEditUI& editor, size_t index, const char* part) {
        const VisualComponent* panel = kit::Find(&editor, "StockListPanel");
        const VisualComponent* mark = kit::Find(&editor, part);
        ASSERT_TRUE(panel && mark);
        const int32_t y = index * editor.GetStockHeight() + mark->top - panel->top + mark->height / 2;
        const int32_t x = mark->left - panel->left + mark->width / 2;
        editor.StockTouchDown(x, y);
        editor.StockTouchUp(x, y);
    }
    // Holds the row's move handle and lets go at list y.
    void DragGroup(GroupEditUI& editor, size_t index, int32_t dropY) {
        const auto [x, y] = GroupPoint(editor, index, "GroupMovePanel");
        editor.GroupTouchMove(x, y);  // the hover shows the handle
        editor.GroupTouchDown(x, y);
        editor.GroupTouchMove(x, dropY);
        editor.GroupTouchUp(x, dropY);
    }

    void TypeName(GroupEditUI& editor, const std::string& name) {
        auto* edit = kit::Find<VCEdit>(&editor, "NameEdit");
        ASSERT_NE(edit, nullptr);
        edit->SetText(name);
        editor.AddGroup();
    }
    void SearchStock(GroupEditUI& editor, const std::string& text) {
        auto* edit = kit::Find<VCEdit>(&editor, "StockEdit");
        ASSERT_NE(edit, nullptr);
        edit->SetText(text);
    }

    // The text of the message box the editor shows now, dismissed; empty when none.
    std::string TakeMessage(GroupEditUI& editor) {
        manager->Update(0.0f);
        UI* box = editor.GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return "";
        const std::string text = box->ShownMessageBox().text;
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return text;
    }
    static std::string Text(int32_t id, int32_t value = 0) {
        std::string out;
        return value ? GetText(out, id, value) : GetText(out, id);
    }

    // Presses Ok and runs until the editor has hidden itself.
    void SaveAndWait(GroupEditUI& editor) {
        editor.Confirm();
        ASSERT_TRUE(RunUntil([&] { return !editor.IsVisible(); }));
        EXPECT_EQ(editor.GetResult(), kResultOk);
    }
};

TEST_F(GroupEditUITest, AddRenameDeleteAndReorderAreSavedInOneRequestAndReadBack) {
    StartWith(kThreeGroups);
    host.lastPageId = center.groupList.At(1)->id;  // the page frame last opened B
    GroupEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_NE(editor->GetOpenRow(), nullptr);
    EXPECT_EQ(editor->GetOpenRow()->name, "B");  // the group of the page shown opens with the editor

    TypeName(*editor, "新組");
    // Rename A through the name popup.
    const auto [x, y] = GroupPoint(*editor, 0, nullptr);
    editor->GroupDoubleClick(x, y);
    EditGroupUI* popup = editor->GetRenamePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetText(), "A");
    kit::Find<VCEdit>(popup, "CodeEdit")->SetText("甲A1");
    popup->OnConfirm();
    // Delete the open group B: it stays open, its stocks still listed, but it is not saved.
    TapGroup(*editor, 1, "GroupDelPanel");
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"甲A1", "C", "新組"}));
    ASSERT_NE(editor->GetOpenRow(), nullptr);
    EXPECT_EQ(ShownStocks(*editor), (std::vector<std::string>{"2454"}));
    // Open A and remove its first stock.
    TapGroup(*editor, 0);
    EXPECT_EQ(editor->GetOpenRow()->name, "甲A1");
    TapStock(*editor, 0, "StockDelPanel");
    EXPECT_EQ(ShownStocks(*editor), (std::vector<std::string>{"2317"}));
    // The new group goes first.
    DragGroup(*editor, 2, 1);
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"新組", "甲A1", "C"}));

    const size_t sent = SavedTexts().size();
    SaveAndWait(*editor);
    std::vector<std::string> saves = SavedTexts();
    ASSERT_EQ(saves.size(), sent + 1);
    EXPECT_EQ(saves.back(), R"([{ "name":"新組", "stockList":[], "sort":"1"} ,)"
                            R"({ "name":"甲A1", "stockList":[{ "stock_no":"2317", "sort":"1" }], "sort":"2"} ,)"
                            R"({ "name":"C", "stockList":[], "sort":"3"} ])");
    const std::vector<Group> expected{{"新組", {}}, {"甲A1", {"2317"}}, {"C", {}}};
    // The profile's pool reads back as the main frame reads it on message 24, and the service keeps the same.
    ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
    EXPECT_EQ(GroupsOf(center), expected);
    EXPECT_EQ(ServiceGroups(), expected);
}

TEST_F(GroupEditUITest, DraggedGroupsLandWhereTheyAreDropped) {
    struct Case {
        const char* what;
        size_t from;
        int32_t dropRow;  // the drop point in row pitches from the list top (half a pitch into that row)
        bool outside;     // let go outside the list
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"the last above the first goes first", 2, -1, false, {"C", "A", "B"}},
        {"the last on the middle one takes its place", 2, 1, false, {"A", "C", "B"}},
        {"the first below the last goes last", 0, 5, false, {"B", "C", "A"}},
        {"dropped on its own place keeps the order", 1, 1, false, {"A", "B", "C"}},
        {"dropped outside the list keeps the order", 0, 2, true, {"A", "B", "C"}},
    };
    StartWith(kThreeGroups);
    GroupEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const int32_t pitch = editor->GetRowPitch();
    ASSERT_GT(pitch, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->SetVisible(false);
        editor->ShowModal(true);  // the rows are rebuilt from the data centre
        int32_t dropY = c.dropRow < 0 ? 1 : c.dropRow * pitch + pitch / 2;
        if (c.outside)
            dropY = -5;
        // Below the last row still lies inside the list panel.
        dropY = std::min(dropY, kit::Find(editor, "GroupListPanel")->height - 1);
        DragGroup(*editor, c.from, dropY);
        EXPECT_EQ(Names(*editor), c.order);
        std::vector<int32_t> orders;
        for (const GroupEditUI::GroupRow& row : editor->GetRows())
            orders.push_back(row.order);
        EXPECT_EQ(orders, (std::vector<int32_t>{1, 2, 3}));
    }
    // A drop on its own place changes nothing: Ok closes with result 2 and sends nothing.
    editor->SetVisible(false);
    editor->ShowModal(true);
    DragGroup(*editor, 1, pitch + pitch / 2);
    const size_t sent = SavedTexts().size();
    editor->Confirm();
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_EQ(editor->GetResult(), kResultCancel);
    Settle();
    EXPECT_EQ(SavedTexts().size(), sent);
}

TEST_F(GroupEditUITest, TheTwentyRowLimitCountsDeletedRowsAndNewGroupsGetDistinctIds) {
    StartWith(kThreeGroups);
    GroupEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->SetClock([] { return std::time_t{1700000000}; });  // every group made in the same second
    TapGroup(*editor, 0, "GroupDelPanel");
    for (int i = 3; i < 20; ++i)
        TypeName(*editor, "G" + std::to_string(i));
    EXPECT_EQ(TakeMessage(*editor), "");
    EXPECT_EQ(editor->GetRows().size(), 20u);
    TypeName(*editor, "G20");
    EXPECT_EQ(TakeMessage(*editor), Text(91, 20));
    EXPECT_EQ(editor->GetRows().size(), 20u);  // the deleted A still counts
    std::set<std::string> ids;
    for (const GroupEditUI::GroupRow& row : editor->GetRows()) {
        EXPECT_FALSE(row.id.empty());
        ids.insert(row.id);
    }
    EXPECT_EQ(ids.size(), 20u);
    // The new rows' ids are the UTC+8 time of that second, then the seconds after it.
    EXPECT_EQ(Live(*editor, 2)->id, "20231115061320");
    EXPECT_EQ(Live(*editor, 3)->id, "20231115061321");

    // The ids reach the profile's pool (the service's form carries none).
    SaveAndWait(*editor);
    ASSERT_TRUE(center.LoadGroupPool(profile.groupPoolJson));
    std::set<std::string> loaded;
    for (size_t i = 0; RefPtr<datacenter::StockGroup> group = center.groupList.At(i); ++i)
        loaded.insert(group->id);
    EXPECT_EQ(loaded.size(), 19u);
    EXPECT_TRUE(loaded.count("20231115061320") && loaded.count("20231115061321"));
    EXPECT_EQ(SavedTexts().back().find("\"id\""), std::string::npos);
}

TEST_F(GroupEditUITest, RefusedNamesAndStocksShowTheirTextAndAddNothing) {
    StartWith(kThreeGroups);
    GroupEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const std::vector<std::string> start = Names(*editor);

    // Names: refused with 257, an empty one silently.
    for (const char* name : {"a b", "a-b", "a_b", "A\xff"}) {
        SCOPED_TRACE(name);
        TypeName(*editor, name);
        EXPECT_EQ(TakeMessage(*editor), Text(257));
        EXPECT_EQ(kit::Find<VCEdit>(editor, "NameEdit")->text, name);  // kept for correcting
    }
    TypeName(*editor, "");
    EXPECT_EQ(TakeMessage(*editor), "");
    EXPECT_EQ(Names(*editor), start);

    // A stock with no group open: text 83.
    SearchStock(*editor, "2330");
    editor->AddStock();
    EXPECT_EQ(TakeMessage(*editor), Text(83));

    TapGroup(*editor, 0);  // A: 2330, 2317
    struct Case {
        const char* typed;
        int32_t arrows;  // >0 that many downs, <0 that many ups
        const char* message;  // text id's text expected, or null
        std::vector<std::string> stocks;
    };
    const Case cases[] = {
        {"2330", 0, "89", {"2330", "2317"}},           // already in the group
        {"230", 0, nullptr, {"2303", "2330", "2317"}},  // Return without a selection takes the first result
        {"聯", -2, nullptr, {"2454", "2303", "2330", "2317"}},  // up from none: the last result, then back one
        {"99", 0, nullptr, {"2454", "2303", "2330", "2317"}},   // no results: nothing, no message
        {"2399", 0, nullptr, {"2454", "2303", "2330", "2317"}},  // unlisted: not a result
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SearchStock(*editor, c.typed);
        auto* edit = kit::Find<VCEdit>(editor, "StockEdit");
        for (int32_t i = 0; i < std::abs(c.arrows); ++i)
            editor->OnEditKey(edit, c.arrows > 0 ? kit::kKeyDown : kit::kKeyUp);
        editor->OnEditKey(edit, kit::kKeyEnter);
        EXPECT_EQ(TakeMessage(*editor), c.message ? Text(std::stoi(c.message)) : "");
        EXPECT_EQ(ShownStocks(*editor), c.stocks);
    }
    // The search lists listed stocks by number prefix or by name, and the arrows wrap.
    SearchStock(*editor, "23");
    auto* list = kit::Find<VCListBox>(editor, "SearchListBox");
    EXPECT_TRUE(list->visible);
    EXPECT_EQ(list->items, (std::vector<std::string>{"2330 台積電", "2317 鴻海", "2303 聯電"}));
    auto* edit = kit::Find<VCEdit>(editor, "StockEdit");
    editor->OnEditKey(edit, kit::kKeyUp);
    EXPECT_EQ(edit->text, "2303 聯電");
    editor->OnEditKey(edit, kit::kKeyDown);
    EXPECT_EQ(edit->text, "2330 台積電");
    SearchStock(*editor, "");
    EXPECT_FALSE(list->visible);
}

TEST_F(GroupEditUITest, ARefusedSaveLosesNothingAndOkSavesAgain) {
    StartWith(kThreeGroups);
    GroupEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    TypeName(*editor, "D");
    SetSaveSwitch("9001");
    const size_t sent = SavedTexts().size();
    editor->Confirm();
    ASSERT_TRUE(RunUntil([&] { return editor->GetBindings().messageBox &&
                                      editor->GetBindings().messageBox->IsVisible(); }));
    EXPECT_NE(editor->GetBindings().messageBox->ShownMessageBox().text.find("9001"), std::string::npos);
    EXPECT_TRUE(editor->IsVisible());
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(profile.groupPoolJson, "");  // the profile keeps the last pool the service took
    TakeMessage(*editor);

    SetSaveSwitch("0");
    SaveAndWait(*editor);
    EXPECT_GT(SavedTexts().size(), sent + 1);
    const std::vector<Group> expected{{"A", {"2330", "2317"}}, {"B", {"2454"}}, {"C", {}}, {"D", {}}};
    EXPECT_EQ(ServiceGroups(), expected);
}

TEST_F(GroupEditUITest, StocksTheTableLacksAreNotShownButWrittenBackAndRemovedGroupsStayDeleted) {
    StartWith(R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"9999","sort":"2"},)"
              R"({"stock_no":"2317","sort":"3"}],"sort":"1"},{"name":"B","stockList":[],"sort":"2"}])");
    center.groupList.At(1)->markedForDeletion = true;  // an editor elsewhere was deleting B
    GroupEditUI* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"A"}));
    TapGroup(*editor, 0);
    EXPECT_EQ(ShownStocks(*editor), (std::vector<std::string>{"2330", "2317"}));
    // Dragging the last shown stock to the top keeps the unseen one.
    const VisualComponent* panel = kit::Find(editor, "StockListPanel");
    const VisualComponent* handle = kit::Find(editor, "StockMovePanel");
    const int32_t x = handle->left - panel->left + handle->width / 2;
    const int32_t y = editor->GetStockHeight() + handle->top - panel->top + handle->height / 2;
    editor->StockTouchMove(x, y);
    editor->StockTouchDown(x, y);
    editor->StockTouchMove(x, 1);
    editor->StockTouchUp(x, 1);
    EXPECT_EQ(ShownStocks(*editor), (std::vector<std::string>{"2317", "2330"}));
    SaveAndWait(*editor);
    EXPECT_EQ(ServiceGroups(), (std::vector<Group>{{"A", {"2317", "2330", "9999"}}}));
}

TEST_F(GroupEditUITest, ThePageFrameShowsTheSavedGroupsAfterMessage24) {
    for (const char* layout : {"viewpageframeui.xml", "viewstockui.xml", "analyserealtimechartui.xml"})
        WriteLayout(layout, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
    StartWith(kThreeGroups);
    // The main frame's part in message 24: the stored pool into the data centre, then the page rebuilds.
    struct Frame : ViewPageframeUI {
        void OnMessage(const UIMessage& message, bool* handled) override {
            if (message.id == GameCenter::kMsgGroupPoolChanged && UserProfile::Instance()) {
                GameCenter::Instance()->LoadGroupPool(UserProfile::Instance()->groupPoolJson);
                ReloadPages();
                ++reloads;
            }
            ViewPageframeUI::OnMessage(message, handled);
        }
        int reloads = 0;
    };
    auto* frame = new Frame();
    ASSERT_TRUE(frame->Open(false));
    frame->SetVisible(true);
    manager->Update(0.0f);
    frame->ShowGroupEditor();
    auto* editor = dynamic_cast<GroupEditUI*>(frame->GetGroupEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsVisible());
    EXPECT_EQ(editor->GetParent(), frame);
    TapGroup(*editor, 1, "GroupDelPanel");
    TypeName(*editor, "E");
    SaveAndWait(*editor);
    ASSERT_TRUE(RunUntil([&] { return frame->reloads > 0; }));
    std::vector<std::string> pages;
    for (const auto& page : frame->GetPages())
        pages.push_back(page->name);
    EXPECT_EQ(pages, (std::vector<std::string>{"A", "C", "E"}));
    // The next opening is the same editor, rebuilt from the new groups.
    frame->ShowGroupEditor();
    EXPECT_EQ(frame->GetGroupEditor(), editor);
    EXPECT_EQ(Names(*editor), (std::vector<std::string>{"A", "C", "E"}));
}

}  // namespace
