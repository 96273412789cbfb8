// The add cell on its real layout: the search over the stock table (number prefix, name fragment, one match,
// none, unlisted stocks), the press that starts over, a pick from the list, OK through the block view, and
// the frame laid out for the cell it is given.
#include "screens/stock/FeedSlots.h"
#include "screens/views/ViewNewUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/QuoteTileOwner.h"
#include "screens/views/ViewBlockUI.h"
#include "screens/views/ViewUnitUI.h"

namespace {

bool NewTileSubscribeAlways(const std::string& stockNo, std::string& id) {
    id = "sub-" + stockNo;
    return true;
}

class ViewNewUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        for (const char* file : {"viewnewui.xml", "viewblockui.xml", "viewunitui.xml", "messageboxui.xml"})
            WriteLayout(file, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + file)));
        kit::StockSubscribeSlot::Set(&NewTileSubscribeAlways);
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        // A Latin name, a stock of another market value (3) and an unlisted one (0), which are never offered.
        testsupport::WriteFileBytes(documents.File("stock.txt"),
                                    "id\ttype\tStockNo\tName\tIsListed\n"
                                    "1\t2\t2330\t台積電\t1\n"
                                    "2\t2\t2317\t鴻海\t1\n"
                                    "3\t2\t2303\t聯電\t1\n"
                                    "4\t2\t2454\t聯發科\t2\n"
                                    "5\t2\t3008\t大立光\t1\n"
                                    "6\t2\t2399\t下市電\t0\n"
                                    "7\t2\t1101\tTaiwan Cement\t1\n"
                                    "8\t2\t1102\tAsia Cement\t3\n");
        ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));
    }
    void TearDown() override {
        StockPreset::Table().Clear();
        kit::StockSubscribeSlot::Set(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }

    ViewNewUI* OpenCell() {
        auto* cell = new ViewNewUI();  // its manager deletes it once it closes
        EXPECT_TRUE(cell->Open(true));
        EXPECT_NE(cell->GetStockEdit(), nullptr);
        EXPECT_NE(cell->GetStockListBox(), nullptr);
        return cell;
    }
    static std::vector<std::string> Items(const VCListBox& list) {
        std::vector<std::string> out;
        for (std::string item : list.items) {
            if (!item.empty() && item.back() == '\n')
                item.pop_back();
            out.push_back(item);
        }
        return out;
    }

    testsupport::ScopedTempDir documents;
    GameCenter center{nullptr};
    UserProfile profile{documents.Path()};
};

TEST_F(ViewNewUITest, TypingListsTheListedStocksByNumberPrefixOrNameFragment) {
    struct Case {
        const char* typed;
        std::vector<std::string> items;
        const char* edit;  // the edit afterwards
        bool listShown;
    };
    const Case cases[] = {
        {"2", {"2330 台積電", "2317 鴻海", "2303 聯電", "2454 聯發科"}, "2", true},  // not 2399: unlisted
        {"23", {"2330 台積電", "2317 鴻海", "2303 聯電"}, "23", true},
        {"聯", {"2303 聯電", "2454 聯發科"}, "聯", true},
        {"Cem", {}, "1101 Taiwan Cement", false},  // one match (1102 is not offered) fills the edit
        {"3008", {}, "3008 大立光", false},
        {"發科", {}, "2454 聯發科", false},
        {"cement", {}, "cement", true},  // the comparison is exact: no match, an empty list shows
        {"下市", {}, "下市", true},      // only an unlisted stock has it
        {"9", {}, "9", true},
        {"", {}, "", false},
    };
    ViewNewUI* cell = OpenCell();
    VCEdit* edit = cell->GetStockEdit();
    VCListBox* list = cell->GetStockListBox();
    for (const Case& c : cases) {
        edit->SetText(c.typed);
        EXPECT_EQ(edit->text, c.edit) << c.typed;
        EXPECT_EQ(list->visible, c.listShown) << c.typed;
        if (c.listShown) {
            EXPECT_EQ(Items(*list), c.items) << c.typed;
            EXPECT_EQ(list->rowIndex, -1);
        }
    }
}

TEST_F(ViewNewUITest, APressOnTheEditClearsItAndAPickFillsIt) {
    ViewNewUI* cell = OpenCell();
    VCEdit* edit = cell->GetStockEdit();
    VCListBox* list = cell->GetStockListBox();
    edit->SetText("23");
    ASSERT_TRUE(list->visible);
    cell->OnEditPress(edit, VCEventArgs{});
    EXPECT_EQ(edit->text, "");
    EXPECT_FALSE(list->visible);

    edit->SetText("23");
    list->rowIndex = -1;  // released over no row: nothing
    cell->OnListPick(list, VCEventArgs{});
    EXPECT_EQ(edit->text, "23");
    EXPECT_TRUE(list->visible);
    list->rowIndex = 1;
    cell->OnListPick(list, VCEventArgs{});
    EXPECT_EQ(edit->text, "2317 鴻海");
    EXPECT_FALSE(list->visible);
}

// The cell's owner, as the block view is one: the numbers it was handed.
class RecordingTileOwner : public QuoteTileOwner {
public:
    void AddStockToGroup(const std::string& stockNo) override { added.push_back(stockNo); }
    void RemoveStockFromGroup(const std::string& stockNo) override { removed.push_back(stockNo); }
    std::vector<std::string> added;
    std::vector<std::string> removed;
};

TEST_F(ViewNewUITest, OkAddsTheNumberBeforeTheBlankThroughTheBlockView) {
    // Without an owner the cell does nothing; with one it hands the number over, whatever the owner is.
    ViewNewUI* alone = OpenCell();
    alone->GetStockEdit()->SetText("3008");
    alone->OnOk(nullptr, VCEventArgs{});
    RecordingTileOwner owner;
    alone->SetOwner(&owner);
    alone->OnOk(nullptr, VCEventArgs{});
    EXPECT_EQ(owner.added, std::vector<std::string>{"3008"});
    EXPECT_TRUE(owner.removed.empty());

    RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
    group->id = "g1";
    group->name = "first";
    group->sort = 1;
    group->stockNos = {"2330"};
    center.groupList.Add(group);
    profile.HideExponent = true;
    auto* block = new ViewBlockUI();
    ASSERT_TRUE(block->Open(true));
    block->SetMode(ViewBlockUI::kModeUnits);
    block->SetVisible(true);
    auto* cell = dynamic_cast<ViewNewUI*>(block->GetTiles()->GetAt(block->GetTiles()->GetCount() - 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetParent(), block);
    cell->GetStockEdit()->SetText("聯發");
    ASSERT_EQ(cell->GetStockEdit()->text, "2454 聯發科");
    cell->OnOk(nullptr, VCEventArgs{});
    EXPECT_EQ(block->GetStockToAdd(), "2454");
    EXPECT_NE(block->GetPendingPoolText().find(R"({ "stock_no":"2454", "sort":"2" })"), std::string::npos)
        << block->GetPendingPoolText();
}

TEST_F(ViewNewUITest, TheFrameAndPartsFollowTheCellSize) {
    ViewNewUI* cell = OpenCell();
    const VisualComponent* bg = kit::Find(cell, "BgPanel");
    ASSERT_NE(bg, nullptr);
    int32_t designWidth = 0, designHeight = 0;
    cell->RequestResize(1, 1);
    designWidth = bg->width;
    designHeight = bg->height;
    ASSERT_GT(designWidth, 1);
    struct Size {
        int32_t width, height;
    };
    for (const Size size : {Size{1, 1}, Size{designWidth + 100, designHeight + 60}, Size{designWidth, 2000}}) {
        cell->RequestResize(size.width, size.height);
        // Raised to the cell, never below the scaled layout.
        EXPECT_EQ(bg->width, std::max(size.width, designWidth));
        EXPECT_EQ(bg->height, std::max(size.height, designHeight));
        int32_t x = 0, y = 0, w = 0, h = 0;
        cell->GetPosition(x, y);
        cell->GetSize(w, h);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(w, bg->width);
        EXPECT_EQ(h, bg->height);
        // The corner pieces sit in the corners, with the margin of the first one.
        const VisualComponent* p0 = kit::Find(cell, "MainPanel0");
        const VisualComponent* p4 = kit::Find(cell, "MainPanel4");
        const VisualComponent* p6 = kit::Find(cell, "MainPanel6");
        const int32_t m = p0->left - bg->left;
        EXPECT_EQ(p4->left + p4->width + m, bg->left + bg->width);
        EXPECT_EQ(p4->top + p4->height + m, bg->top + bg->height);
        EXPECT_EQ(p6->left + p6->width + m, bg->left + bg->width);
        // Title, edit and button from top to bottom, apart, inside the cell; the list just below the edit.
        const VisualComponent* title = kit::Find(cell, "TitleLabel");
        const VisualComponent* edit = kit::Find(cell, "StockEdit");
        const VisualComponent* ok = kit::Find(cell, "OkButton");
        const VisualComponent* list = kit::Find(cell, "StockListBox");
        EXPECT_GE(title->top, bg->top);
        EXPECT_LT(title->top + title->height, edit->top);
        EXPECT_LT(edit->top + edit->height, ok->top);
        EXPECT_LE(ok->top + ok->height, bg->top + bg->height);
        EXPECT_EQ(ok->left + ok->width / 2, bg->left + bg->width / 2) << "centred within a pixel";
        EXPECT_EQ(list->top, edit->top + edit->height);
        EXPECT_GE(list->height, 0);
    }
}

}  // namespace
