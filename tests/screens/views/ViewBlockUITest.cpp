// The block view on its real layouts: one tile per known stock of the member's first group in a grid, the
// empty-group notice, a tile's detail request handed to the page host, and a removal written to the pool.
#include "screens/views/ViewBlockUI.h"
#include "screens/ScreenMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/lists/StockInfo.h"
#include "screens/views/ViewUnitUI.h"

namespace {

bool SubscribeAlways(const std::string& stockNo, std::string& id) {
    id = "sub-" + stockNo;
    return true;
}

// The page host that also records the detail pages asked for.
class DetailRecordingHost : public screenhost::RecordingPageHost {
public:
    void OpenDetailPage(const std::string& stockNo, int32_t mode, const std::string& returnClass) override {
        details.push_back(stockNo + " " + std::to_string(mode) + " " + returnClass);
    }
    std::vector<std::string> details;
};

class ViewBlockUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        SetPageHost(&detailHost);
        for (const char* file : {"viewblockui.xml", "viewunitui.xml"})
            WriteLayout(file, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + file)));
        ViewUnitUI::SetSubscriber(&SubscribeAlways);
        LumeriStockRegistry::Instance().Clear();
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);  // looked up by stock number, as the program's table is
        testsupport::WriteFileBytes(documents.File("stock.txt"),
                                    "id\ttype\tStockNo\tName\tIsListed\n"
                                    "1\t2\t2330\tname 2330\t1\n"
                                    "2\t2\t2317\tname 2317\t1\n"
                                    "3\t2\t0050\tname 0050\t1\n");
        ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));
    }
    void TearDown() override {
        StockPreset::Table().Clear();
        ViewUnitUI::SetSubscriber(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }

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

    ViewBlockUI* OpenBlock() {
        auto made = std::make_unique<ViewBlockUI>();
        ViewBlockUI* block = made.release();  // its manager deletes it once it closes
        EXPECT_TRUE(block->Open(true));
        block->SetVisible(true);
        return block;
    }

    DetailRecordingHost detailHost;
    testsupport::ScopedTempDir documents;
    GameCenter center{nullptr};
    UserProfile profile{documents.Path()};
};

TEST_F(ViewBlockUITest, TheFirstGroupsKnownStocksBecomeTilesInAFourColumnGrid) {
    struct Case {
        std::vector<std::string> stocks;
        std::vector<std::string> tiles;
    };
    const Case cases[] = {
        {{}, {}},
        {{"2330"}, {"2330"}},
        {{"2330", "9999", "2317", "0050", "2330"}, {"2330", "2317", "0050", "2330"}},  // 9999: not in the table
        // Three rows of four: the thirteenth known stock gets no tile.
        {{"2330", "2317", "0050", "9999", "2330", "2317", "0050", "2330", "2317", "0050", "2330", "2317", "0050",
          "2330"},
         {"2330", "2317", "0050", "2330", "2317", "0050", "2330", "2317", "0050", "2330", "2317", "0050"}},
    };
    for (const Case& c : cases) {
        SetGroups({{"first", c.stocks}, {"second", {"2317"}}});
        ViewBlockUI* block = OpenBlock();
        std::vector<std::string> made;
        for (const auto& item : block->GetStockItems())
            made.push_back(item->stockNo);
        EXPECT_EQ(made, c.tiles);
        EXPECT_EQ(block->GetTiles()->GetCount(), static_cast<int32_t>(c.tiles.size()));
        EXPECT_EQ(block->GetGroupId(), "g1");
        EXPECT_EQ(kit::Find<VCLabel>(block, "NoneLabel")->visible, c.tiles.empty());
        // Tiles fill the row left to right and wrap after four; none overlaps the next.
        std::vector<UI*> tiles = block->GetTiles()->Snapshot();
        for (size_t k = 1; k < tiles.size(); ++k) {
            auto* previous = dynamic_cast<CustomUI*>(tiles[k - 1]);
            auto* tile = dynamic_cast<CustomUI*>(tiles[k]);
            ASSERT_TRUE(previous && tile);
            int32_t px = 0, py = 0, x = 0, y = 0;
            previous->GetHomePosition(px, py);
            tile->GetHomePosition(x, y);
            if (k % ViewBlockUI::kColumns != 0) {
                EXPECT_GT(x, px);
                EXPECT_EQ(y, py);
            } else {
                EXPECT_GT(y, py);
            }
        }
        block->Close();
        manager->Update(0.0f);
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
    list->rowIndex = 1;
    block->OnGroupListSelect(list);
    EXPECT_EQ(block->GetGroupId(), "g2");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0050"}));
    manager->Update(0.0f);  // the first group's tiles are gone once their manager ran
    EXPECT_EQ(block->GetTiles()->GetCount(), 1);

    // A save confirmed by the service shows the pool again, on the same group.
    SetGroups({{"first", {"2330"}}, {"second", {"0050", "2317"}}});
    profile.groupPoolJson.clear();
    block->ReloadGroups();
    EXPECT_EQ(block->GetGroupId(), "g2");
    EXPECT_EQ(numbers(), (std::vector<std::string>{"0050", "2317"}));
}

TEST_F(ViewBlockUITest, ATilesDetailRequestOpensTheStocksDetailPage) {
    SetGroups({{"first", {"2330", "2317"}}});
    ViewBlockUI* block = OpenBlock();
    auto* tile = dynamic_cast<ViewUnitUI*>(block->GetTiles()->Snapshot().at(1));
    ASSERT_NE(tile, nullptr);
    const std::string number = "2317";
    EXPECT_TRUE(block->SendMessage(screenmsg::kMsgOpenDetail, reinterpret_cast<uint64_t>(number.c_str()),
                                   ViewUnitUI::kDetailMode));
    ASSERT_EQ(detailHost.details.size(), 1u);
    EXPECT_EQ(detailHost.details[0], "2317 6 ViewBlockUI");
}

TEST_F(ViewBlockUITest, RemovingAStockKeepsEveryOtherGroupAndStockInThePool) {
    SetGroups({{"first", {"2330", "2317", "0050"}}, {"second", {"2317"}}});
    ViewBlockUI* block = OpenBlock();
    block->RemoveStockFromGroup("2317");
    // The profile takes the pool once the service says yes; until then the view keeps it.
    const std::string pool = block->GetPendingPoolText();
    EXPECT_NE(pool.find("\"2330\""), std::string::npos);
    EXPECT_NE(pool.find("\"0050\""), std::string::npos);
    // The first group loses 2317; the second keeps it, so it appears exactly once.
    const size_t first = pool.find("\"2317\"");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(pool.find("\"2317\"", first + 1), std::string::npos);
    EXPECT_LT(pool.find("second"), first);
}

}  // namespace

namespace {

TEST_F(ViewBlockUITest, ShowingTheViewAgainRebuildsItsTilesAndDrawsOnlyLiveOnes) {
    SetGroups({{"first", {"2330", "2317", "0050"}}});
    ViewBlockUI* block = OpenBlock();
    for (int round = 0; round < 3; ++round) {
        manager->Update(0.1f);
        manager->DrawControls();
        block->SetVisible(false);
        manager->Update(0.1f);
        block->SetVisible(true);
        manager->Update(0.1f);
        manager->DrawControls();
    }
    EXPECT_EQ(block->GetTiles()->GetCount(), 3);
}

}  // namespace
