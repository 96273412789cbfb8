// The block view's group saves against the member service simulator: the add cell's stock and a unit tile's
// removal as the service receives them (the array without ids) and keeps them, the pool with ids kept by the
// profile only after a yes, a refused save, and the group editor opened from the view whose save (message 24)
// the view then shows.
#include "screens/stock/FeedSlots.h"
#include "screens/views/ViewBlockUI.h"

#include "../watchlists/WatchGroupSimulatorFixture.h"

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCListBox.h"
#include "net/LumeriStockRegistry.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/ViewExpUnitUI.h"
#include "screens/views/ViewNewUI.h"
#include "screens/views/ViewTxfUnitUI.h"
#include "screens/views/ViewUnitUI.h"
#include "screens/watchlists/GroupEditUI.h"

namespace {

using watchgrouptest::Group;

bool SubscribeAlways(const std::string& stockNo, std::string& id) {
    id = "sub-" + stockNo;
    return true;
}

// A: 2330, 2317; B: 2454.
constexpr const char* kTwoGroups =
    R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"2317","sort":"2"}],"sort":"1"},)"
    R"({"name":"B","stockList":[{"stock_no":"2454","sort":"1"}],"sort":"2"}])";

// The main frame's part in message 24: the stored pool into the data centre, then the group view reloads.
class FramedBlock : public ViewBlockUI {
public:
    void OnMessage(const UIMessage& message, bool* handled) override {
        if (message.id == GameCenter::kMsgGroupPoolChanged && UserProfile::Instance() && GameCenter::Instance()) {
            GameCenter::Instance()->LoadGroupPool(UserProfile::Instance()->groupPoolJson);
            ReloadGroups();
            ++reloads;
        }
        ViewBlockUI::OnMessage(message, handled);
    }
    int reloads = 0;
};

class ViewBlockUISaveTest : public watchgrouptest::WatchGroupSimulatorFixture {
protected:
    void SetUp() override {
        WatchGroupSimulatorFixture::SetUp();
        for (const char* layout : {"viewblockui.xml", "viewunitui.xml", "viewchartui.xml", "viewnewui.xml",
                                   "rowpickui.xml"})
            WriteLayout(layout,
                        testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + layout)));
        kit::StockSubscribeSlot::Set(&SubscribeAlways);
        LumeriStockRegistry::Instance().Clear();
        profile.HideExponent = true;
    }
    void TearDown() override {
        kit::StockSubscribeSlot::Set(nullptr);
        LumeriStockRegistry::Instance().Clear();
        WatchGroupSimulatorFixture::TearDown();
    }

    FramedBlock* OpenBlock() {
        auto* block = new FramedBlock();  // its manager deletes it once it closes
        EXPECT_TRUE(block->Open(true));
        block->SetMode(ViewBlockUI::kModeUnits);
        block->SetVisible(true);
        return block;
    }
    static std::vector<std::string> Shown(const ViewBlockUI& block) {
        std::vector<std::string> out;
        for (const auto& item : block.GetStockItems())
            out.push_back(item->stockNo);
        return out;
    }
    // The message box's text and title, dismissed; empty when none shows.
    std::pair<std::string, std::string> TakeMessage(ViewBlockUI& block) {
        manager->Update(0.0f);
        UI* box = block.GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return {};
        const UIMessageBoxRequest shown = box->ShownMessageBox();
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return {shown.text, shown.title};
    }
    static std::string Text(int32_t id) {
        std::string out;
        return GetText(out, id);
    }
};

TEST_F(ViewBlockUISaveTest, TheAddCellsStockIsSavedAppendedAndShownAfterTheYes) {
    StartWith(kTwoGroups);
    FramedBlock* block = OpenBlock();
    ASSERT_EQ(Shown(*block), (std::vector<std::string>{"2330", "2317"}));
    const std::string poolBefore = profile.groupPoolJson;
    auto* cell = dynamic_cast<ViewNewUI*>(block->GetTiles()->GetAt(block->GetTiles()->GetCount() - 1));
    ASSERT_NE(cell, nullptr);
    cell->GetStockEdit()->SetText("大立");
    ASSERT_EQ(cell->GetStockEdit()->text, "3008 大立光");
    cell->OnOk(nullptr, VCEventArgs{});
    // Until the service says yes the profile keeps its pool.
    EXPECT_EQ(profile.groupPoolJson, poolBefore);
    ASSERT_TRUE(RunUntil([&] { return block->reloads > 0; }));

    const std::vector<std::string> saved = SavedTexts();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back(),
              R"([{ "name":"A", "stockList":[{ "stock_no":"2330", "sort":"1" },{ "stock_no":"2317", "sort":"2" },)"
              R"({ "stock_no":"3008", "sort":"3" }], "sort":"1"} ,)"
              R"({ "name":"B", "stockList":[{ "stock_no":"2454", "sort":"1" }], "sort":"2"} ])");
    // The pool holds the ids between the name and the stock list.
    const std::string& pool = profile.groupPoolJson;
    const size_t name = pool.find(R"("name":"A")");
    const size_t id = pool.find(R"("id":")", name);
    ASSERT_NE(name, std::string::npos);
    EXPECT_LT(id, pool.find(R"("stockList")", name));
    EXPECT_EQ(pool.rfind(R"({"pool":[)", 0), 0u);

    EXPECT_EQ(TakeMessage(*block),
              std::make_pair(Text(ViewBlockUI::kTextGroupsSaved), std::string("input_finish")));
    EXPECT_EQ(Shown(*block), (std::vector<std::string>{"2330", "2317", "3008"}));
    EXPECT_EQ(ServiceGroups(), (std::vector<Group>{{"A", {"2330", "2317", "3008"}}, {"B", {"2454"}}}));
}

TEST_F(ViewBlockUISaveTest, AUnitTilesDeleteRenumbersTheRestWithoutAGap) {
    StartWith(R"([{"name":"A","stockList":[{"stock_no":"2330","sort":"1"},{"stock_no":"2317","sort":"2"},)"
              R"({"stock_no":"9999","sort":"3"},{"stock_no":"2454","sort":"4"}],"sort":"1"}])");
    FramedBlock* block = OpenBlock();
    // 9999 is not in the stock table: no tile, but it stays in the group.
    ASSERT_EQ(Shown(*block), (std::vector<std::string>{"2330", "2317", "2454"}));
    auto* tile = dynamic_cast<ViewUnitUI*>(block->GetTiles()->GetAt(1));
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->GetStockNo(), "2317");
    tile->OnDeleteButton(nullptr, VCEventArgs{});
    ASSERT_TRUE(RunUntil([&] { return block->reloads > 0; }));
    EXPECT_EQ(SavedTexts().back(),
              R"([{ "name":"A", "stockList":[{ "stock_no":"2330", "sort":"1" },{ "stock_no":"9999", "sort":"2" },)"
              R"({ "stock_no":"2454", "sort":"3" }], "sort":"1"} ])");
    TakeMessage(*block);
    EXPECT_EQ(Shown(*block), (std::vector<std::string>{"2330", "2454"}));
}

TEST_F(ViewBlockUISaveTest, ARefusedSaveShowsItsErrorAndChangesNothing) {
    StartWith(kTwoGroups);
    FramedBlock* block = OpenBlock();
    const std::string poolBefore = profile.groupPoolJson;
    SetSaveSwitch("1005");
    block->AddStockToGroup("3008");
    ASSERT_TRUE(RunUntil([&] { return !block->GetPendingPoolText().empty() && connection.TransferCount() == 0; }));
    manager->Update(0.0f);
    const auto [text, title] = TakeMessage(*block);
    EXPECT_EQ(title, "error");
    EXPECT_NE(text, "");
    EXPECT_EQ(block->reloads, 0);
    EXPECT_EQ(profile.groupPoolJson, poolBefore);
    EXPECT_EQ(Shown(*block), (std::vector<std::string>{"2330", "2317"}));
    // The data centre's saved lists stay those the service confirmed.
    std::vector<Group> groups;
    for (size_t i = 0; RefPtr<datacenter::StockGroup> group = center.groupList.At(i); ++i)
        groups.push_back({group->name, group->stockNos});
    EXPECT_EQ(groups, (std::vector<Group>{{"A", {"2330", "2317"}}, {"B", {"2454"}}}));
}

TEST_F(ViewBlockUISaveTest, TheGroupEditorOpensFromTheViewWhichShowsItsSavedGroups) {
    StartWith(kTwoGroups);
    FramedBlock* block = OpenBlock();
    block->OnEditButton();
    // The view makes the editor by class name and names no class of the watch lists; the test may.
    auto* editor = dynamic_cast<GroupEditUI*>(block->GetGroupEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsVisible());
    EXPECT_EQ(editor->GetParent(), block);
    manager->Update(0.0f);
    auto* name = kit::Find<VCEdit>(editor, "NameEdit");
    ASSERT_NE(name, nullptr);
    name->SetText("E");
    editor->AddGroup();
    editor->Confirm();
    ASSERT_TRUE(RunUntil([&] { return !editor->IsVisible(); }));
    ASSERT_TRUE(RunUntil([&] { return block->reloads > 0; }));
    std::vector<std::string> pages;
    for (const auto& page : block->GetPages())
        pages.push_back(page->name);
    EXPECT_EQ(pages, (std::vector<std::string>{"A", "B", "E"}));
    EXPECT_EQ(kit::Find<VCListBox>(block, "GroupListBox")->items, pages);
    EXPECT_EQ(Shown(*block), (std::vector<std::string>{"2330", "2317"}));
}

}  // namespace
