// The block view on its real layouts: the grid of both modes with and without the index tiles, its content
// size and scroll bars, key and wheel scrolling, the column picker, the index toggle, one chart type for all
// units, the mode boxes, the back and detail requests, and the add refusals that send nothing.
#include "screens/stock/FeedSlots.h"
#include "screens/stock/ScreenMessages.h"
#include "screens/views/ViewBlockUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "net/LumeriStockRegistry.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/Screens.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/ViewExpUnitUI.h"
#include "screens/views/ViewTxfUnitUI.h"
#include "screens/views/ViewUnitUI.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// Reports success for every number and derives the id from it, so 2330 gives "sub-2330" and the
// tiles subscribe without a live feed.
bool SubscribeStock(const std::string& stockNo, std::string& id) {
    id = "sub-" + stockNo;
    return true;
}
bool SubscribeTopic(const std::string& topic, std::string& id) {
    id = "sub-" + topic;
    return true;
}
// Finds no index record whatever the topic, so the index tiles in these tests are built without
// data behind them. NoFuture does the same for the future tile.
RefPtr<SubscribedExponent> NoIndex(const std::string&) {
    return {};
}
RefPtr<SubscribedFuture> NoFuture(const std::string&) {
    return {};
}

// The page host that also records the detail pages asked for.
class DetailRecordingHost : public screenhost::RecordingPageHost {
public:
    void OpenDetailPage(const std::string& stockNo, int32_t mode, const std::string& returnClass) override {
        // One line per request: number, mode and return class separated by blanks, for example
        // "2317 6 ViewBlockUI". Tests compare the whole text, so a change of this format breaks
        // them.
        details.push_back(stockNo + " " + std::to_string(mode) + " " + returnClass);
    }
    // Hands out the page array whatever the second argument says. A test that needs another page
    // area must change the array before it opens its view.
    void GetPageRect(int32_t rect[4], bool) override {
        for (int i = 0; i < 4; ++i)
            rect[i] = page[i];
    }
    std::vector<std::string> details;
    int32_t page[4] = {0, 100, 1600, 900};  // left, top, right, bottom
};

// Gives each test the real layout files, stub feed slots, a small stock table and a profile inside
// a temporary folder. The slots, the registry and the two preset tables are reached through static
// calls and outlive a test, so whatever SetUp fills there TearDown must empty again.
class ViewBlockUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        SetPageHost(&detailHost);
        for (const char* file : {"viewblockui.xml", "viewunitui.xml", "viewchartui.xml", "viewnewui.xml",
                                 "rowpickui.xml", "messageboxui.xml", "groupeditui.xml"})
            WriteLayout(file, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + file)));
        WriteLayout("string.txt", testsupport::ReadFileBytes(testsupport::SourcePath("media/string.txt")));
        // The default strings are read from the string.txt written just above, so the layouts must
        // be in place first. The refusal texts checked later come from this table.
        ASSERT_TRUE(StringPreset::LoadDefault());
        RegisterScreens();
        kit::StockSubscribeSlot::Set(&SubscribeStock);
        kit::IndexSubscribeSlot::Set(&SubscribeTopic);
        kit::IndexFindSlot::Set(&NoIndex);
        kit::FutureSubscribeSlot::Set(&SubscribeTopic);
        kit::FutureFindSlot::Set(&NoFuture);
        // Records left by an earlier test would otherwise still be found here under the same stock
        // numbers.
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);  // looked up by stock number, as the program's table is
        // Five rows can be shown: 2454 carries 2 in IsListed and still gets a tile. 2399 carries 0
        // and is refused by an add, and 9999 has no row at all, so the tests use it as the unknown
        // number.
        testsupport::WriteFileBytes(documents.File("stock.txt"),
                                    "id\ttype\tStockNo\tName\tIsListed\n"
                                    "1\t2\t2330\tname 2330\t1\n"
                                    "2\t2\t2317\tname 2317\t1\n"
                                    "3\t2\t0050\tname 0050\t1\n"
                                    "4\t2\t2454\tname 2454\t2\n"
                                    "5\t2\t2303\tname 2303\t1\n"
                                    "6\t2\t2399\tname 2399\t0\n");
        ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));
        // Saves made by the view land in the temporary folder, and the tests read this same path
        // back to prove that a setting was written.
        profile.profilePath = documents.File("profile.xml");
    }
    void TearDown() override {
        StockPreset::Table().Clear();
        StringPreset::Table().Clear();
        kit::StockSubscribeSlot::Set(nullptr);
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }

    // Replaces the whole pool. Ids follow the position, so the first group is "g1" and the second
    // "g2", and calling this again with the groups in the same order keeps their ids. That lets a
    // test change the content of a group while the view still has it open.
    void SetGroups(const std::vector<std::pair<std::string, std::vector<std::string>>>& groups) {
        center.groupList.Clear();
        for (size_t i = 0; i < groups.size(); ++i) {
            RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
            group->id = "g" + std::to_string(i + 1);
            group->name = groups[i].first;
            group->sort = static_cast<int32_t>(i + 1);
            group->stockNos = groups[i].second;
            center.groupList.Add(group);
        }
    }

    // Shown as the main frame shows its page: the profile's settings are read on every show.
    ViewBlockUI* OpenBlock(int32_t mode = ViewBlockUI::kModeUnits) {
        auto* block = new ViewBlockUI();  // its manager deletes it once it closes
        EXPECT_TRUE(block->Open(true));
        // The mode is set before the view is shown, so the first build of the grid already uses
        // it. HideExponent and ShowBrowseNum must be set in the profile before this helper is
        // called.
        block->SetMode(mode);
        block->SetVisible(true);
        return block;
    }
    void CloseBlock(ViewBlockUI* block) {
        block->Close();
        // This pass lets the manager finish the closed view before the next case opens its own.
        // The caller's pointer must not be used after this.
        manager->Update(0.0f);
    }

    // The class names in grid order, so one comparison checks the kind, the number and the order
    // of the tiles.
    static std::vector<std::string> TileClasses(const ViewBlockUI& block) {
        std::vector<std::string> out;
        for (UI* tile : block.GetTiles()->Snapshot())
            out.push_back(tile->GetClassName());
        return out;
    }
    static CustomUI* Tile(const ViewBlockUI& block, int32_t index) {
        return dynamic_cast<CustomUI*>(block.GetTiles()->GetAt(index));
    }
    // Measures the first tile and takes it for all of them. An empty grid gives 0 by 0, which lets
    // the content size checks hold for the case without tiles as well.
    static void TileSize(const ViewBlockUI& block, int32_t& width, int32_t& height) {
        width = height = 0;
        if (CustomUI* tile = Tile(block, 0))
            tile->GetSize(width, height);
    }
    // Returns the text of the open message box and closes it with OK, or an empty string when none
    // is visible. Because the box is gone afterwards, a second call reports only a newer message.
    std::string ShownMessage(ViewBlockUI& block) {
        manager->Update(0.0f);
        UI* box = block.GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return "";
        // The text is copied before the box is finished, since the box may not be there to ask
        // after the next pass of the manager.
        const std::string text = box->ShownMessageBox().text;
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return text;
    }

    DetailRecordingHost detailHost;
    testsupport::ScopedTempDir documents;
    GameCenter center{nullptr};
    // Built from the path of the temporary folder, so it has to stay declared after documents:
    // members are initialised in the order of their declaration.
    UserProfile profile{documents.Path()};
};

TEST_F(ViewBlockUITest, TheGridHoldsTheIndexTilesTheKnownStocksAndInModeOneTheAddCell) {
    const std::string exp = "ViewExpUnitUI", txf = "ViewTxfUnitUI", unit = "ViewUnitUI", add = "ViewNewUI";
    const std::string expChart = "ViewExpChartUI", txfChart = "ViewTxfChartUI", chart = "ViewChartUI";
    struct Case {
        const char* name;
        int32_t mode;
        bool hideIndex;
        int32_t columns;
        std::vector<std::string> stocks;
        std::vector<std::string> tiles;
        // The smaller of the tile count and the column count, while rows is the tile count divided
        // by the columns and rounded up. Seven tiles in three columns give 3 across and 3 rows;
        // three tiles in four columns give 3 across and 1 row.
        int32_t across;  // content size in tiles
        int32_t rows;
    };
    // The add cell counts as a tile. With four columns, three index tiles and the add cell fill
    // one row exactly and must not start a second. In the third case 9999 is not in the stock
    // table and leaves no gap, so only two charts remain.
    const Case cases[] = {
        {"units, empty group: one row of four", 1, false, 4, {}, {exp, exp, txf, add}, 4, 1},
        {"charts, empty group: no add cell", 0, false, 4, {}, {expChart, expChart, txfChart}, 3, 1},
        {"charts, index hidden, an unknown number", 0, true, 4, {"2330", "9999", "2317"}, {chart, chart}, 2, 1},
        {"units, index hidden, a multiple of the columns", 1, true, 3, {"2330", "2317"}, {unit, unit, add}, 3, 1},
        {"units, three rows of two", 1, true, 2, {"2330", "2317", "0050", "2454", "2303"},
         {unit, unit, unit, unit, unit, add}, 2, 3},
        {"units, seven tiles in three columns", 1, false, 3, {"2330", "2317", "0050"},
         {exp, exp, txf, unit, unit, unit, add}, 3, 3},
        {"another mode: nothing", 2, false, 4, {"2330"}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second group shares a stock with some of the first ones, and the checks for "g1"
        // show that the view opens the first group rather than merging the two.
        SetGroups({{"first", c.stocks}, {"second", {"2317"}}});
        profile.HideExponent = c.hideIndex;
        profile.ShowBrowseNum = c.columns;
        ViewBlockUI* block = OpenBlock(c.mode);
        EXPECT_EQ(TileClasses(*block), c.tiles);
        EXPECT_EQ(block->GetGroupId(), "g1");
        EXPECT_EQ(detailHost.lastPageId, "g1");
        EXPECT_EQ(kit::Find<VCButton>(block, "GroupButton")->caption, "first");
        EXPECT_EQ(kit::Find<VCButton>(block, "SelectButton")->visible, c.mode == 1);

        const VisualComponent* grid = kit::Find(block, "StockListPanel");
        int32_t w = 0, h = 0, contentWidth = 0, contentHeight = 0;
        TileSize(*block, w, h);
        block->GetContentSize(contentWidth, contentHeight);
        EXPECT_EQ(contentWidth, c.across * w);
        EXPECT_EQ(contentHeight, c.rows * h);
        // Only the unit mode ties the cell to the column count in both directions. For charts the
        // test checks the content size and the positions against the measured tile instead.
        if (c.mode == ViewBlockUI::kModeUnits) {
            // Cells of one size: the grid holds `columns` cells across and down.
            EXPECT_EQ(w, grid->width / c.columns);
            EXPECT_EQ(h, grid->height / c.columns);
        }
        // Tiles run left to right and then down. In three columns tile 4 has 4 % 3 = 1 and 4 / 3 =
        // 1, so its home is one cell right and one cell below the corner of the grid.
        for (int32_t k = 0; k < block->GetTiles()->GetCount(); ++k) {
            int32_t x = 0, y = 0;
            EXPECT_TRUE(block->GetTileHome(k, x, y));
            EXPECT_EQ(x, grid->left + (k % c.columns) * w) << k;
            EXPECT_EQ(y, grid->top + (k / c.columns) * h) << k;
        }
        const auto* vbar = kit::Find<VCScrollBar>(block, "VScrollBar");
        const auto* hbar = kit::Find<VCScrollBar>(block, "HScrollBar");
        // With two columns a cell is half the grid high, so three rows overflow by one cell and
        // the bar appears. With three columns three rows fit, because the division rounds the cell
        // height down.
        EXPECT_EQ(vbar->visible, contentHeight > grid->height);
        EXPECT_EQ(vbar->max, std::max(contentHeight - grid->height, 0));
        EXPECT_FALSE(hbar->visible);
        EXPECT_EQ(hbar->max, 0);
        CloseBlock(block);
    }
}

TEST_F(ViewBlockUITest, WithoutAnyGroupOnlyTheIndexTilesShowAndAReloadShowsTheEmptyNotice) {
    SetGroups({});
    ViewBlockUI* block = OpenBlock(ViewBlockUI::kModeUnits);
    // Without a group there is nothing to add a stock to, so the add cell is missing even in the
    // unit mode.
    EXPECT_EQ(TileClasses(*block), (std::vector<std::string>{"ViewExpUnitUI", "ViewExpUnitUI", "ViewTxfUnitUI"}));
    EXPECT_EQ(kit::Find<VCButton>(block, "GroupButton")->caption, "");
    // Showing the view with an empty pool does not raise the notice; only the reload that follows
    // does. The two checks around the call pin down that difference.
    EXPECT_FALSE(kit::Find(block, "NoneLabel")->visible);
    block->ReloadGroups();
    EXPECT_TRUE(kit::Find(block, "NonePanel")->visible);
    EXPECT_TRUE(kit::Find(block, "NoneLabel")->visible);
    // A group after the next reload hides the notice again.
    SetGroups({{"first", {"2330"}}});
    block->ReloadGroups();
    EXPECT_FALSE(kit::Find(block, "NoneLabel")->visible);
    // Three index tiles, the stock 2330 and the add cell.
    EXPECT_EQ(block->GetTiles()->GetCount(), 5);
}

TEST_F(ViewBlockUITest, KeysAndTheWheelScrollTheTilesWithinTheBarsBounds) {
    SetGroups({{"first", {"2330", "2317", "0050", "2454", "2303"}}});
    profile.HideExponent = true;
    profile.ShowBrowseNum = 2;  // six tiles in three rows of a grid two cells high
    ViewBlockUI* block = OpenBlock(ViewBlockUI::kModeUnits);
    auto* vbar = kit::Find<VCScrollBar>(block, "VScrollBar");
    // If the content fitted, every expected position below would be 0 and the steps would prove
    // nothing. The page size must be positive for the same reason.
    ASSERT_GT(vbar->max, 0);
    ASSERT_GT(vbar->pageSize, 0);
    // Reads where the tile stands now, scrolled, while GetTileHome gives its place at scroll
    // position 0. The difference between the two must equal the position of the bar.
    auto tileY = [&](int32_t k) {
        int32_t x = 0, y = 0;
        Tile(*block, k)->GetPosition(x, y);
        return y;
    };
    int32_t homeX = 0, homeY = 0;
    ASSERT_TRUE(block->GetTileHome(5, homeX, homeY));

    struct Step {
        int32_t key;
        int32_t presses;
        int32_t position;  // expected afterwards; -1 the bar's maximum
    };
    // The steps build on each other. One press of Down moves a page from 0, a hundred more stop at
    // the maximum, one Up comes back a page from there and a hundred more stop at 0. Left and
    // Right leave the vertical bar alone. The first step needs a page no larger than the maximum.
    const Step steps[] = {{40, 1, vbar->pageSize}, {40, 100, -1}, {38, 1, vbar->max - vbar->pageSize},
                          {38, 100, 0},           {37, 3, 0},     {39, 3, 0}};
    for (const Step& step : steps) {
        for (int32_t i = 0; i < step.presses; ++i)
            EXPECT_TRUE(block->SendMessage(kMsgKeyDown, static_cast<uint64_t>(step.key), 0));
        const int32_t expected = step.position < 0 ? vbar->max : step.position;
        EXPECT_EQ(vbar->position, expected) << step.key;
        EXPECT_EQ(tileY(5), homeY - expected);
    }
    // Another key is swallowed and moves nothing.
    EXPECT_TRUE(block->SendMessage(kMsgKeyDown, 65, 0));
    EXPECT_EQ(vbar->position, 0);

    // The wheel over the vertical bar: a notch down moves a step, an overshoot stops at the bounds.
    int32_t overBar[2] = {vbar->left + vbar->width / 2, vbar->top + vbar->height / 2};
    struct Wheel {
        int64_t delta;
        int32_t position;
    };
    // As in the key steps, -1 stands for the maximum of the bar. A negative delta scrolls down,
    // and each case starts where the one before it ended.
    for (const Wheel& wheel : {Wheel{-100, vbar->pageSize}, Wheel{-100000, -1}, Wheel{100000, 0}}) {
        // The first parameter carries the address of the pointer position, so the array must live
        // until the call returns. The signed delta travels as an unsigned value and keeps its
        // bits.
        EXPECT_TRUE(block->SendMessage(kMsgWheel, reinterpret_cast<uint64_t>(overBar), static_cast<uint64_t>(wheel.delta)));
        EXPECT_EQ(vbar->position, wheel.position < 0 ? vbar->max : wheel.position) << wheel.delta;
    }
    // Off the bars the view leaves the wheel alone.
    const VisualComponent* grid = kit::Find(block, "StockListPanel");
    int32_t overGrid[2] = {grid->left + 10, grid->top + 10};
    // OnMessage is called directly because the test needs the handled flag itself. It must stay
    // false so that something else can still take the wheel.
    bool handled = false;
    UIMessage wheel{kMsgWheel, reinterpret_cast<uint64_t>(overGrid), static_cast<uint64_t>(int64_t{-100})};
    block->OnMessage(wheel, &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(vbar->position, 0);

    // Scrolled to the end, the first row lies above the page area and is hidden; the last row shows.
    for (int32_t i = 0; i < 100; ++i)
        block->SendMessage(kMsgKeyDown, 40, 0);
    EXPECT_FALSE(Tile(*block, 0)->IsVisible());
    EXPECT_TRUE(Tile(*block, 5)->IsVisible());
}

TEST_F(ViewBlockUITest, TheColumnPickerReLaysOutTheSameTilesAndTheCountIsSaved) {
    SetGroups({{"first", {"2330", "2317"}}});
    ViewBlockUI* block = OpenBlock(ViewBlockUI::kModeUnits);
    ASSERT_EQ(block->GetColumns(), 4);
    // The pointers are kept, not just the classes, so the later comparison can tell tiles that
    // were moved from tiles that were built anew.
    const std::vector<UI*> before = block->GetTiles()->Snapshot();
    EXPECT_TRUE(block->SendMessage(PageHost::kMsgDetail, 0, 0));
    RowPickUI* picker = block->GetColumnPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->IsVisible());
    VCCheckBox* three = nullptr;
    // The box is found by a caption that starts with "3", so the test does not depend on the order
    // of the boxes in the layout.
    for (size_t i = 0; i < 4; ++i)
        if (VCCheckBox* box = picker->GetBox(i); box && box->caption.rfind("3", 0) == 0)
            three = box;
    ASSERT_NE(three, nullptr);
    // All four boxes are set by hand, because assigning the field runs no handler that would clear
    // the previous choice. Exactly one is checked when the picker is confirmed.
    for (size_t i = 0; i < 4; ++i)
        picker->GetBox(i)->checked = picker->GetBox(i) == three;
    kit::Finish(picker, kResultOk);
    manager->Update(0.0f);

    EXPECT_EQ(block->GetColumns(), 3);
    // A new column count only moves and resizes the tiles. Rebuilding them would lose what each
    // unit holds, such as its period or chart type.
    EXPECT_EQ(block->GetTiles()->Snapshot(), before);
    const VisualComponent* grid = kit::Find(block, "StockListPanel");
    int32_t w = 0, h = 0, x = 0, y = 0;
    TileSize(*block, w, h);
    EXPECT_EQ(w, grid->width / 3);
    // Tile 4 of the six: 4 % 3 = 1 and 4 / 3 = 1, so one cell to the right and one down.
    EXPECT_TRUE(block->GetTileHome(4, x, y));
    EXPECT_EQ(x, grid->left + w);
    EXPECT_EQ(y, grid->top + h);
    // The count outlives the view: the saved profile holds it.
    profile.ShowBrowseNum = 4;
    // The value in memory was just set back to 4, so reading 3 afterwards can only come from the
    // file.
    ASSERT_TRUE(profile.Load(profile.profilePath.c_str()));
    EXPECT_EQ(profile.ShowBrowseNum, 3);

    // A cancelled picker changes nothing.
    block->SendMessage(PageHost::kMsgDetail, 0, 0);
    kit::Finish(block->GetColumnPicker(), kResultCancel);
    manager->Update(0.0f);
    EXPECT_EQ(block->GetColumns(), 3);
}

TEST_F(ViewBlockUITest, TheColumnCountIsClampedToOneToNine) {
    SetGroups({{"first", {"2330"}}});
    // Pairs of the stored count and the count in use. The list covers zero, a negative value, both
    // bounds, the first value past the upper one and one far beyond it.
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {9, 9}, {10, 9}, {1000, 9}};
    for (const auto& [stored, used] : cases) {
        profile.ShowBrowseNum = stored;
        ViewBlockUI* block = OpenBlock();
        EXPECT_EQ(block->GetColumns(), used) << stored;
        int32_t w = 0, h = 0;
        TileSize(*block, w, h);
        // A stored 0 must reach this division as 1, and so must the view's own division of the
        // grid into cells.
        EXPECT_EQ(w, kit::Find(block, "StockListPanel")->width / used);
        // The same raw value goes in by the second path. Both the profile and the setter have to
        // clamp.
        block->SetColumns(stored);
        EXPECT_EQ(block->GetColumns(), used);
        CloseBlock(block);
    }
}

TEST_F(ViewBlockUITest, TheIndexToggleIsSavedAndRebuildsTheGrid) {
    SetGroups({{"first", {"2330"}}});
    ViewBlockUI* block = OpenBlock(ViewBlockUI::kModeUnits);
    auto* toggle = kit::Find<VCCheckBox>(block, "ExpCheckBox");
    ASSERT_FALSE(toggle->checked);
    for (bool hide : {true, false}) {
        // The handler takes the new state from the box, so the box is flipped first, as a click
        // would do.
        toggle->checked = hide;
        block->OnExpCheckBox(toggle, VCEventArgs{});
        // Hidden, the stock and the add cell remain, which makes 2; shown again, the three index
        // tiles come back, which makes 5.
        EXPECT_EQ(block->GetTiles()->GetCount(), hide ? 2 : 5);
        // The opposite value is put in memory before loading, so the check passes only if the
        // handler wrote the file.
        profile.HideExponent = !hide;
        ASSERT_TRUE(profile.Load(profile.profilePath.c_str()));
        EXPECT_EQ(profile.HideExponent, hide);
    }
}

TEST_F(ViewBlockUITest, TheModeBoxesAreExclusiveAndOnlyAChangeRebuilds) {
    SetGroups({{"first", {"2330"}}});
    ViewBlockUI* block = OpenBlock(ViewBlockUI::kModeCharts);
    auto* charts = kit::Find<VCCheckBox>(block, "ModeCheckBox0");
    auto* units = kit::Find<VCCheckBox>(block, "ModeCheckBox1");
    EXPECT_TRUE(charts->checked);
    EXPECT_FALSE(units->checked);
    EXPECT_EQ(TileClasses(*block).back(), "ViewChartUI");

    units->checked = true;  // a click flips the box before the handler runs
    block->OnModeCheckBox(units, VCEventArgs{});
    EXPECT_EQ(block->GetMode(), ViewBlockUI::kModeUnits);
    EXPECT_FALSE(charts->checked);
    EXPECT_TRUE(units->checked);
    EXPECT_EQ(TileClasses(*block).back(), "ViewNewUI");

    const std::vector<UI*> tiles = block->GetTiles()->Snapshot();
    // The click has already cleared the box when the handler runs, so the handler has to check it
    // again; otherwise neither mode would look chosen.
    units->checked = false;  // a second click on the checked box keeps the mode and the tiles
    block->OnModeCheckBox(units, VCEventArgs{});
    EXPECT_TRUE(units->checked);
    // Equal pointers prove that no tile was replaced, which a comparison of class names could not
    // show.
    EXPECT_EQ(block->GetTiles()->Snapshot(), tiles);

    // The mode lasts for the view's life, across hiding and showing.
    block->SetVisible(false);
    block->SetVisible(true);
    EXPECT_EQ(block->GetMode(), ViewBlockUI::kModeUnits);
    EXPECT_TRUE(units->checked);
}

// A stock unit's period list, opened in the grid, takes a click on a row as that row's period (clicked where
// the control dump places the row), in windows of the sizes the terminal is used at.
TEST_F(ViewBlockUITest, AUnitsPeriodListPicksThePeriodOfTheRowClicked) {
    const struct {
        int32_t width, height, pageTop, pageBottom;
    } windows[] = {{1600, 900, 100, 900}, {1920, 1010, 60, 980}, {1440, 900, 60, 870}, {1280, 720, 50, 690}};
    for (const auto& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        // Window size and page area are both changed before the view opens, so its layout is
        // worked out for this case from the start.
        manager->Resize(window.width, window.height);
        detailHost.page[1] = window.pageTop;
        detailHost.page[2] = window.width;
        detailHost.page[3] = window.pageBottom;
        SetGroups({{"first", {"2330", "2317"}}});
        ViewBlockUI* block = OpenBlock(ViewBlockUI::kModeUnits);
        manager->Update(0.0f);
        ViewUnitUI* unit = nullptr;
        for (UI* tile : block->GetTiles()->Snapshot()) {
            // The class name is compared because the index units also cast to ViewUnitUI. A cast
            // alone would pick the first index tile instead of a stock unit.
            if (!unit && std::string(tile->GetClassName()) == "ViewUnitUI")
                unit = dynamic_cast<ViewUnitUI*>(tile);
        }
        ASSERT_NE(unit, nullptr);
        auto* list = kit::Find<VCListBox>(unit, "DateListBox");
        auto* button = kit::Find<VCButton>(unit, "DateTimeButton");
        // Clicks at a fraction of the control's width and height through the manager's real input
        // path: move, press, release, then an update. Going this way also tests that nothing else
        // in the grid takes the click.
        auto click = [&](const VisualComponent* control, double fx, double fy) {
            const int32_t at[2] = {control->left + static_cast<int32_t>(control->width * fx),
                                   control->top + static_cast<int32_t>(control->height * fy)};
            manager->OnInput(kInputPointerMove, at, nullptr);
            manager->OnInput(kInputLeftDown, at, nullptr);
            manager->OnInput(kInputLeftUp, at, nullptr);
            manager->Update(0.0f);
        };
        // Day, week and month, then back to 1 and 60 minutes.
        for (int32_t period : {5, 6, 7, 0, 4}) {
            SCOPED_TRACE(period);
            click(button, 0.5, 0.5);
            ASSERT_TRUE(list->visible);
            // The list has eight rows of equal height, and (period + 0.5) / 8 is the middle of the
            // wanted one. For period 5 that is 5.5 / 8 = 0.6875 of the height.
            click(list, 0.5, (period + 0.5) / 8.0);
            EXPECT_EQ(unit->GetPeriod(), period);
            // The pick has to close the list, since the next round's click on the button expects
            // to open it.
            EXPECT_FALSE(list->visible);
        }
        CloseBlock(block);
    }
}

TEST_F(ViewBlockUITest, OneChartTypeGoesToEveryUnitButTheAddCell) {
    SetGroups({{"first", {"2330", "2317"}}});
    ViewBlockUI* block = OpenBlock(ViewBlockUI::kModeUnits);
    auto* list = kit::Find<VCListBox>(block, "SelectListBox");
    auto* open = kit::Find<VCButton>(block, "SelectOpenButton");
    // The handler is a toggle: the first call opens the list and holds the arrow button down, the
    // second undoes both. It is called here without a sender.
    block->OnSelectButton(nullptr, VCEventArgs{});
    EXPECT_TRUE(list->visible);
    EXPECT_TRUE(open->down);
    block->OnSelectButton(nullptr, VCEventArgs{});
    EXPECT_FALSE(list->visible);
    EXPECT_FALSE(open->down);

    // Row -1 means that no row is selected. It is passed on like the others, and every unit then
    // reports -1.
    for (int32_t pick : {2, 0, -1}) {
        block->OnSelectButton(nullptr, VCEventArgs{});
        list->rowIndex = pick;
        block->ApplyChartType(list, VCEventArgs{});
        EXPECT_FALSE(list->visible);
        EXPECT_FALSE(open->down);
        const std::vector<UI*> tiles = block->GetTiles()->Snapshot();
        ASSERT_EQ(tiles.size(), 6u);
        // Stops before the last of the six tiles, the add cell, which has no chart type. The three
        // index tiles are included and must take the type as the stock units do.
        for (size_t i = 0; i + 1 < tiles.size(); ++i) {
            auto* unit = dynamic_cast<ViewUnitUI*>(tiles[i]);
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->GetChartType(), pick) << i;
        }
    }
}

TEST_F(ViewBlockUITest, BackAndDetailRequestsGoToTheHostAndAHiddenViewIgnoresThem) {
    SetGroups({{"first", {"2330", "2317"}}});
    ViewBlockUI* block = OpenBlock(ViewBlockUI::kModeUnits);
    const std::string number = "2317";
    // The message carries the address of the characters, so the string must stay alive until
    // SendMessage returns.
    EXPECT_TRUE(block->SendMessage(screenmsg::kMsgOpenDetail, reinterpret_cast<uint64_t>(number.c_str()),
                                   ViewUnitUI::kDetailMode));
    EXPECT_EQ(detailHost.details, (std::vector<std::string>{"2317 6 ViewBlockUI"}));

    block->SendMessage(kMsgBack, 0, 0);
    EXPECT_EQ(detailHost.calls.back(), "page ViewPageframeUI reset back to ");
    // Going back drops the stock items and the tiles at once, without waiting for the view to be
    // hidden or closed.
    EXPECT_TRUE(block->GetStockItems().empty());
    EXPECT_EQ(block->GetTiles()->GetCount(), 0);

    block->SetVisible(false);
    bool handled = false;
    block->OnMessage(UIMessage{screenmsg::kMsgOpenDetail, reinterpret_cast<uint64_t>(number.c_str()), 6}, &handled);
    EXPECT_FALSE(handled);
    // Still the single request from the start of the test, so the hidden view passed nothing to
    // the host.
    EXPECT_EQ(detailHost.details.size(), 1u);
}

TEST_F(ViewBlockUITest, AnAddTheGroupShowsOrTheTableRefusesSendsNothing) {
    SetGroups({{"first", {"2330", "2317"}}});
    ViewBlockUI* block = OpenBlock(ViewBlockUI::kModeUnits);
    std::string shown89, shown92;
    // The expected texts come from the same string table the view reads, so the test holds
    // whatever wording the table has.
    GetText(shown89, texts::kStockInGroup);
    GetText(shown92, texts::kNoSuchStock);
    const std::pair<const char*, std::string> cases[] = {
        {"2317", shown89},  // already in the open group
        {"2399", shown92},  // in the table, not listed
        {"9999", shown92},  // not in the table
        {"", shown92},      // an empty edit
        {"2330 ", shown92}, // the add cell cuts at the blank; a blank left in is no stock number
    };
    for (const auto& [number, text] : cases) {
        block->AddStockToGroup(number);
        // Reading the message also closes its box, so the next number starts with none open. An
        // empty pending pool shows that the refusal came before anything was prepared for sending.
        EXPECT_EQ(ShownMessage(*block), text) << number;
        EXPECT_EQ(block->GetPendingPoolText(), "") << number;
    }
}

TEST_F(ViewBlockUITest, TheGroupListSwitchesTheTilesAndAReloadKeepsTheChosenGroup) {
    SetGroups({{"first", {"2330", "2317"}}, {"second", {"0050"}}});
    ViewBlockUI* block = OpenBlock();
    auto numbers = [block] {
        std::vector<std::string> out;
        for (const auto& item : block->GetStockItems())
            out.push_back(item->stockNo);
        return out;
    };
    auto* list = kit::Find<VCListBox>(block, "GroupListBox");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->items, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(kit::Find<VCButton>(block, "GroupButton")->caption, "first");
    // The handler reads the chosen row from the list, so the row is set before it is called.
    list->rowIndex = 1;
    block->OnGroupListSelect(list);
    EXPECT_EQ(block->GetGroupId(), "g2");
    EXPECT_EQ(detailHost.lastPageId, "g2");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0050"}));
    manager->Update(0.0f);  // the first group's tiles are gone once their manager ran
    // Three index tiles, the stock 0050 and the add cell. Tiles left over from the first group
    // would raise the count.
    EXPECT_EQ(block->GetTiles()->GetCount(), 5);

    // A save confirmed by the service shows the pool again, on the same group.
    SetGroups({{"first", {"2330"}}, {"second", {"0050", "2317"}}});
    block->ReloadGroups();
    // SetGroups gave the second group the id "g2" again, and the view must stay on it instead of
    // falling back to the first group.
    EXPECT_EQ(block->GetGroupId(), "g2");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0050", "2317"}));
    // Shown again later, the view opens the group the host remembers.
    block->SetVisible(false);
    block->SetVisible(true);
    EXPECT_EQ(block->GetGroupId(), "g2");
}

TEST_F(ViewBlockUITest, RemovingAStockKeepsEveryOtherGroupAndStockInThePool) {
    SetGroups({{"first", {"2330", "2317", "0050"}}, {"second", {"2317"}}});
    ViewBlockUI* block = OpenBlock();
    block->RemoveStockFromGroup("2317");
    EXPECT_EQ(block->GetStockToRemove(), "2317");
    EXPECT_EQ(block->GetStockToAdd(), "");
    // The profile takes the pool once the service says yes; until then the view keeps it.
    const std::string pool = block->GetPendingPoolText();
    // The quotation marks belong to the search, so only a whole stock number matches and not a
    // part of a longer one.
    EXPECT_NE(pool.find("\"2330\""), std::string::npos);
    EXPECT_NE(pool.find("\"0050\""), std::string::npos);
    // The first group loses 2317; the second keeps it, so it appears exactly once.
    const size_t first = pool.find("\"2317\"");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(pool.find("\"2317\"", first + 1), std::string::npos);
    // The group's name comes before the one remaining 2317, which places that number in the second
    // group. If the name were missing, find would return npos, the largest value, and this check
    // would fail too.
    EXPECT_LT(pool.find("second"), first);
}

TEST_F(ViewBlockUITest, ShowingTheViewAgainRebuildsItsTilesAndDrawsOnlyLiveOnes) {
    SetGroups({{"first", {"2330", "2317", "0050"}}});
    ViewBlockUI* block = OpenBlock();
    // Each round draws, hides, updates, shows and draws again. The update while hidden gives the
    // manager the chance to delete old tiles, so a pointer kept to one of them would be used by
    // the next draw.
    for (int round = 0; round < 3; ++round) {
        manager->Update(0.1f);
        manager->DrawControls();
        block->SetVisible(false);
        manager->Update(0.1f);
        block->SetVisible(true);
        manager->Update(0.1f);
        manager->DrawControls();
    }
    // Seven tiles after three rounds, as after one: the rebuild replaces the tiles and does not
    // append to them.
    EXPECT_EQ(TileClasses(*block), (std::vector<std::string>{"ViewExpUnitUI", "ViewExpUnitUI", "ViewTxfUnitUI",
                                                             "ViewUnitUI", "ViewUnitUI", "ViewUnitUI", "ViewNewUI"}));
}

}  // namespace
