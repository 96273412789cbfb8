// The broker page drawn through OpenGL (OSMesa) in the main frame's page area: the category's brokers stamped as
// a grid inside its panel, the chosen one pressed, a name with a blank drawn whole, and the stock list with the
// bought rows in red above the sold rows in green. The frame is written as a PNG for a look by eye.
#include "screens/market/BrokerPageframeUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/BrokerPreset.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/HTTPConnection.h"
#include "screens/Screens.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "support/TestSupport.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace brokerpageframeuirendertest {
namespace {

using namespace rendercheck;

bool BrokerRenderRise(uint32_t pixel) {
    return NearColour(pixel, 225, 59, 59, 40) && Channel(pixel, 0) > 150;
}
bool BrokerRenderFall(uint32_t pixel) {
    return NearColour(pixel, 49, 169, 49, 40) && Channel(pixel, 1) > 120;
}
bool BrokerRenderInk(uint32_t pixel) {
    return Channel(pixel, 0) > 110 || Channel(pixel, 1) > 110 || Channel(pixel, 2) > 110;
}
// The layout's accent, the pressed cell's orange caption.
bool BrokerRenderAccent(uint32_t pixel) {
    return Channel(pixel, 0) > 190 && Channel(pixel, 1) > 120 && Channel(pixel, 1) < 190 && Channel(pixel, 2) < 110;
}

// The mean row of the area's pixels that pass `test`, or -1 without any.
double BrokerRenderMeanRow(const std::vector<uint32_t>& frame, int32_t width, const Rect& r, bool (*test)(uint32_t)) {
    double sum = 0.0;
    int n = 0;
    for (int64_t y = r.top; y < r.bottom; ++y)
        for (int64_t x = r.left; x < r.right; ++x)
            if (test(PixelAt(frame, width, x, y))) {
                sum += static_cast<double>(y);
                ++n;
            }
    return n ? sum / n : -1.0;
}

constexpr const char* kBrokerRenderTable =
    "id\ttype\tCodeNo\tName\tKeyword\tType1\tType2\tType3\tType4\tType5\tType6\n"
    "1\t3\t7000\t兆豐 忠孝\tx\t1\t0\t0\t0\t0\t0\n"
    "2\t3\t1470\t台灣摩根士丹利\tx\t1\t0\t0\t0\t0\t0\n"
    "3\t3\t1480\t美商高盛\tx\t1\t0\t0\t0\t0\t0\n"
    "4\t3\t8440\t摩根大通\tx\t1\t0\t0\t0\t0\t0\n"
    "5\t3\t9800\t元大\tx\t0\t1\t0\t0\t0\t0\n";

TEST(BrokerPageframeUIRenderTest, TheGridStampsItsBrokersWholeAndTheListShowsBoughtRowsInRedAboveSoldInGreen) {
    const int32_t width = 1920, height = 1010;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    {
        testsupport::FolderFileSystem media{testsupport::SourcePath("media")};
        testsupport::ScopedFileSystem useMedia{&media};
        ASSERT_TRUE(StringPreset::LoadDefault());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadDefault());
    }
    testsupport::ScopedTempDir folder;
    const std::string tablePath = folder.File("broker.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(tablePath, kBrokerRenderTable));
    BrokerPreset::Table().Clear();
    BrokerPreset::Table().SetNameColumn(2);
    ASSERT_TRUE(BrokerPreset::LoadFile(tablePath));
    RegisterScreens();
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";

    auto* page = new BrokerPageframeUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    int32_t area[4];
    host.GetPageRect(area, true);
    page->SetHomePosition(0, area[1]);
    page->SetVisible(true);
    scene.Manager()->Update(0.05f);
    ASSERT_EQ(page->GetItems().size(), 4u);
    ASSERT_EQ(page->GetBrokerCode(), "7000 兆豐 忠孝");
    center.brokerTopLists.lists[0] = {{"2330", 3816000}, {"2317", 2888000}, {"2454", 1900000}, {"2603", 602000}};
    center.brokerTopLists.lists[1] = {{"2303", -3983000}, {"2881", -3908000}, {"2882", -1491000}, {"1303", -11000}};
    page->FillBrokerStocks();
    scene.Manager()->Update(0.05f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("brokers", "page", width, height)));

    // The grid: four cells, three to a row, inside its panel; the chosen first cell in the accent colour; nothing
    // below the second row.
    const VisualComponent* grid = page->GetBrokerGrid();
    const VCButton* stamp = page->GetCellTemplate();
    const auto cell = [&](int32_t i) {
        const int64_t left = stamp->left + (i % 3) * stamp->width;
        const int64_t top = grid->top + (i / 3) * stamp->height;
        return Rect{left, top, left + stamp->width, top + stamp->height};
    };
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Inside(cell(i), Rect{grid->left, grid->top, int64_t{grid->left} + grid->width,
                                         int64_t{grid->top} + grid->height}))
            << i;
        EXPECT_GT(CountWhere(frame, width, cell(i), &BrokerRenderInk), 20) << i;
    }
    EXPECT_GT(CountWhere(frame, width, cell(0), &BrokerRenderAccent), 10);
    EXPECT_EQ(CountWhere(frame, width, cell(1), &BrokerRenderAccent), 0);
    const Rect below{grid->left, cell(3).bottom + 1, int64_t{grid->left} + grid->width,
                     int64_t{grid->top} + grid->height};
    EXPECT_EQ(CountWhere(frame, width, below, &BrokerRenderInk), 0);
    // The longest name is drawn whole: its ink keeps clear of the cell's edges.
    const Rect longest = cell(1);
    int64_t first = -1, last = -1;
    for (int64_t x = longest.left; x < longest.right; ++x)
        for (int64_t y = longest.top + 2; y < longest.bottom - 2; ++y)
            if (BrokerRenderInk(PixelAt(frame, width, x, y))) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    EXPECT_GT(first, longest.left + 2);
    EXPECT_LT(last, longest.right - 3);

    // The stock list: the bought rows' figures in red stand above the sold rows' in green.
    const VisualComponent* list = kit::Find(page, "StockListPanel");
    const Rect rows{list->left, list->top, int64_t{list->left} + list->width, int64_t{list->top} + list->height};
    const double rise = BrokerRenderMeanRow(frame, width, rows, &BrokerRenderRise);
    const double fall = BrokerRenderMeanRow(frame, width, rows, &BrokerRenderFall);
    EXPECT_GT(CountWhere(frame, width, rows, &BrokerRenderRise), 40);
    EXPECT_GT(CountWhere(frame, width, rows, &BrokerRenderFall), 40);
    EXPECT_GT(rise, 0.0);
    EXPECT_GT(fall, rise);

    page->Close();
    scene.Manager()->Update(0.0f);
    BrokerPreset::Table().Clear();
    StockPreset::Table().Clear();
    ClearUIPrototypes();
    SetPageHost(nullptr);
}

}  // namespace
}  // namespace brokerpageframeuirendertest
