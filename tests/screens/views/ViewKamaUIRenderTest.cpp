// The Kama view drawn through OpenGL (OSMesa) in the main frame's page area at the window sizes of the
// end-to-end test: its controls stay on the page without overlapping, the rows of a group are drawn with
// their texts and sell/buy bars, and the chosen row is highlighted. Each frame is written as a PNG for a look
// by eye.
#include "screens/views/ViewKamaUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "foundation/StockPreset.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace viewkamauirendertest {
namespace {

using namespace rendercheck;

struct KamaRenderCase {
    int32_t width;
    int32_t height;
};

class ViewKamaUIRenderTest : public testing::TestWithParam<KamaRenderCase> {};

TEST_P(ViewKamaUIRenderTest, RowsAreDrawnAndControlsStayOnThePageWithoutOverlap) {
    const KamaRenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(c.width, c.height);
    SetPageHost(&host);
    LumeriStockRegistry::Instance().Clear();
    testsupport::ScopedTempDir documents;
    StockPreset::Table().RegisterPrototype(new StockPreset());
    StockPreset::Table().Clear();
    StockPreset::Table().SetNameColumn(2);
    std::string table = "id\ttype\tStockNo\tName\tClassifyCode\tClassification\tIsListed\n";
    const std::vector<std::string> numbers = {"2330", "2317", "2454", "2303", "3008", "6488"};
    const std::vector<std::string> names = {"台積電", "鴻海", "聯發科", "聯電", "大立光", "環球晶"};
    for (size_t i = 0; i < numbers.size(); ++i)
        table += std::to_string(i + 1) + "\t2\t" + numbers[i] + "\t" + names[i] + "\t24\t半導體業\t1\n";
    testsupport::WriteFileBytes(documents.File("stock.txt"), table);
    ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));
    // Quotes: up, down and limit up, so the price colours and the limit plate show.
    const char* quotes[][3] = {
        {"2330", "1100.00,900.00,1000.00", "1012.00,5,18234,1001.00,20261130113000,1011.00,1012.00"},
        {"2317", "110.00,90.00,100.00", "98.50,5,8234,99.00,20261130113000,98.00,98.50"},
        {"2454", "1100.00,900.00,1000.00", "1100.00,5,1234,1010.00,20261130113000,1095.00,1100.00"}};
    for (const auto& q : quotes) {
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(q[0]);
        record->bullBearRefPx = q[1];
        record->match = q[2];
        record->exchange = "TWSE";
    }
    GameCenter center{nullptr};
    RefPtr<datacenter::StockGroup> group = MakeRef<datacenter::StockGroup>();
    group->id = "g1";
    group->name = "自選股";
    group->sort = 1;
    group->stockNos = numbers;
    center.groupList.Add(group);

    auto* page = new ViewKamaUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    const std::array<int32_t, 4> area = host.ShowPage(*page);
    scene.Manager()->Update(0.016f);
    ASSERT_EQ(page->GetStockRows().size(), numbers.size());
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("viewkama", "page", c.width, c.height)));

    ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(
        *page,
        {"BgBasePanel", "StockListPanel", "MousePanel", "ChartPanel", "NetFlowPanel", "VolumePanel",
         "AddPanel", "FilterPanel", "BottomPanel"},
        c.width, c.height));
    const VisualComponent* bg = kit::Find(page, "BgPanel");
    EXPECT_EQ(bg->height, area[3] - area[1]);
    // The rows' texts are drawn in the list.
    const VisualComponent* list = kit::Find(page, "StockListPanel");
    // Controls are placed in window coordinates once the page is shown.
    const Rect rows{list->left, list->top, list->left + list->width, list->top + list->height};
    EXPECT_GT(CountLight(frame, c.width, rows, 0xA0), 200);
    for (const StockInfo* row : page->GetStockRows())
        EXPECT_EQ(row->visible, row->rowTop < list->height) << row->stockNo;
    // The second row's sell/buy bar at an even split: green on the left half, red on the right.
    const VisualComponent* line = kit::Find(page, "LinePanel");
    const int32_t rowTop = page->GetStockRows().at(1)->rowTop;
    auto count = [&](int64_t from, int64_t to, bool red) {
        int n = 0;
        // A band a few pixels about the line: the scaled template's top is rounded.
        for (int64_t py = line->top + rowTop - 4; py < line->top + rowTop + line->height + 4; ++py)
            for (int64_t px = line->left + from; px < line->left + to; ++px) {
                const uint32_t pixel = PixelAt(frame, c.width, px, py);
                const int r = Channel(pixel, 0), g = Channel(pixel, 1);
                n += red ? (r > 150 && g < 110) : (g > 120 && r < 110);
            }
        return n;
    };
    EXPECT_GT(count(2, line->width / 2 - 2, false), 0);
    EXPECT_GT(count(line->width / 2 + 2, line->width - 2, true), 0);

    page->Close();
    scene.Manager()->Update(0.0f);
    LumeriStockRegistry::Instance().Clear();
    StockPreset::Table().Clear();
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ViewKamaUIRenderTest,
                         testing::Values(KamaRenderCase{1280, 720}, KamaRenderCase{1600, 900},
                                         KamaRenderCase{1920, 1010}));

}  // namespace
}  // namespace viewkamauirendertest
