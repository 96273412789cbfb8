// The overview with every panel filled, drawn through OpenGL (OSMesa) in the main frame's page area: the
// sector bars, the weight stocks, the advance/decline bars and the contribution lists show red and green
// where their data rise and fall, and the stock-futures names stand inside their rows. The frame is written
// as a PNG for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/FuturePreset.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "graphics/ShapeDisplay.h"
#include "net/LumeriStock.h"
#include "screens/market/MarketUI.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace marketuirendertest {
namespace {

using namespace rendercheck;

std::map<std::string, RefPtr<LumeriStock>> g_renderStocks;

RefPtr<LumeriStock> FindRenderStock(const std::string& symbol) {
    const auto it = g_renderStocks.find(symbol);
    return it == g_renderStocks.end() ? RefPtr<LumeriStock>() : it->second;
}
bool SubscribeRenderStock(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return true;
}
bool SubscribeRenderTopic(const std::string& topic, std::string& id) {
    id = "sub " + topic;
    return true;
}

std::time_t g_renderNow = 0;
std::time_t RenderClock() {
    return g_renderNow;
}

bool IsRiseRed(uint32_t pixel) {
    return NearColour(pixel, 225, 59, 59, 3);
}
bool IsFallGreen(uint32_t pixel) {
    return NearColour(pixel, 49, 169, 49, 3);
}

void AddSector(GuardedList<GameCenter::Industry>& list, const std::string& name, float netFlow) {
    list.name = GameCenter::kMainSectorsKey;  // as the main sectors' reply names it
    RefPtr<GameCenter::Industry> record = MakeRef<GameCenter::Industry>();
    record->key = name;
    record->value60 = netFlow;
    list.Add(record);
}

void AddBucket(GameCenter& center, const std::string& key, int32_t count) {
    RefPtr<GameCenter::UpDown> bucket = MakeRef<GameCenter::UpDown>();
    bucket->key = bucket->label = key;
    bucket->count = count;
    center.upDownList.Add(bucket);
}

// A window size, and the text scale of the size the terminal was opened at (a live resize keeps it).
struct OverviewSize {
    int32_t width;
    int32_t height;
    float textScale;
};

class MarketUIRenderTest : public ::testing::TestWithParam<OverviewSize> {};

TEST_P(MarketUIRenderTest, EveryFilledPanelDrawsItsRisesAndFalls) {
    const auto [width, height, textScale] = GetParam();
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    GetCurrentDisplay()->SetTextScale(textScale, textScale);
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    g_renderNow = 1795996800 - 8 * 3600 + 10 * 3600;  // 2026-11-30 10:00 in Taipei
    SetMarketClock(&RenderClock);
    {
        testsupport::FolderFileSystem media{testsupport::SourcePath("media")};
        testsupport::ScopedFileSystem useMedia{&media};
        ASSERT_TRUE(StringPreset::LoadDefault());
        StockPreset::Table().RegisterPrototype(new StockPreset());
        StockPreset::Table().Clear();
        StockPreset::Table().SetNameColumn(2);
        ASSERT_TRUE(StockPreset::LoadFile("stock.txt"));
        FuturePreset::Table().Clear();
        FuturePreset::Table().SetNameColumn(2);
        ASSERT_TRUE(FuturePreset::LoadFile("future.txt"));
    }
    MarketUI::SetStockFeed(&SubscribeRenderStock, &FindRenderStock);
    kit::IndexSubscribeSlot::Set(&SubscribeRenderTopic);
    kit::IndexFindSlot::Set(nullptr);
    kit::FutureSubscribeSlot::Set(&SubscribeRenderTopic);
    kit::FutureFindSlot::Set(nullptr);
    GameCenter center{nullptr};
    center.isTradingDay = true;
    for (const auto& [name, flow] :
         {std::pair{"電腦及週邊設備業", 40e8f}, std::pair{"半導體", 30e8f}, std::pair{"航運", 12e8f}})
        AddSector(center.sectorLongRankingList, name, flow);
    for (const auto& [name, flow] : {std::pair{"金融", -8e8f}, std::pair{"塑膠", -20e8f}})
        AddSector(center.sectorShortRankingList, name, flow);
    const char* buckets[] = {"down8", "down6", "down4", "down2", "down1", "down0",
                             "up0",   "up1",   "up2",   "up4",   "up6",   "up8"};
    const int32_t counts[] = {4, 9, 20, 60, 120, 150, 180, 140, 70, 30, 12, 6};
    for (int i = 0; i < 12; ++i)
        AddBucket(center, buckets[i], counts[i]);
    center.etfHoldings0050 = {"2330", "2317", "2454", "2303"};
    // Two of them near the day's limits: their bars are the longest the column draws.
    const double prices[][2] = {{111, 122}, {200, 194}, {1200, 1236}, {97, 88}};
    for (size_t i = 0; i < 4; ++i) {
        RefPtr<LumeriStock> record = MakeRef<LumeriStock>();
        record->bullBearRefPx = "0,0," + std::to_string(prices[i][0]);
        record->match = std::to_string(prices[i][1]) + ",10,0,0,20261130100000,0,0";
        g_renderStocks[center.etfHoldings0050[i]] = record;
    }

    auto* overview = new MarketUI();  // the manager deletes it
    ASSERT_TRUE(overview->Open(false));
    int32_t area[4];
    host.GetPageRect(area, true);
    overview->SetHomePosition(0, area[1]);
    overview->RequestResize(width, area[3] - area[1]);
    overview->SetVisible(true);
    overview->BuildSectorRows();
    overview->ReadUpDownData();
    center.stockFuturesVolumeRanking = {"2330,CDFL6", "2317,DHFL6", "2454,DVFL6"};
    overview->BuildFuturesRows();
    overview->FillFuturesList();
    scene.Manager()->Update(0.05f);  // subscribes the constituents and the index topics
    overview->Update(1.0f);          // the second's ordering
    overview->SetContributionLists(
        IndexChartScreen::kTse,
        {{"2330", "台積電", "+25.3", "", "", 25.3f}, {"2454", "聯發科", "+8.1", "", "", 8.1f}},
        {{"2317", "鴻海", "-6.2", "", "", -6.2f}, {"2303", "聯電", "-3.8", "", "", -3.8f},
         {"2881", "富邦金", "-1.4", "", "", -1.4f}});
    EXPECT_EQ(overview->GetWeightStocks().front().symbol, "2330");
    EXPECT_EQ(overview->GetWeightStocks().back().symbol, "2303");
    ASSERT_EQ(overview->GetWeightStocks().size(), 4u);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("market", "overview", width, height)));

    int32_t x = 0, y = 0;
    overview->GetPosition(x, y);
    for (const char* name : {"IndustryInfoPanel", "WeightStockPanel", "UDPanel", "ItemListPanel"}) {
        SCOPED_TRACE(name);
        const VisualComponent* panel = kit::Find(overview, name);
        ASSERT_NE(panel, nullptr);
        // The ratio strip and the totals stand just above the bars.
        const int32_t above = std::string(name) == "UDPanel" ? 60 : 0;
        const Rect inside{x + panel->left, y + panel->top - above, x + panel->left + panel->width,
                          y + panel->top + panel->height};
        // A few short figures in the contribution lists; bars elsewhere. Scaled text blends its few pixels
        // into the background, so the figures' exact colours are counted at the layout's text size alone.
        if (textScale != 1.0f && std::string(name) == "ItemListPanel")
            continue;
        EXPECT_GT(CountWhere(frame, width, inside, &IsRiseRed), 10);
        EXPECT_GT(CountWhere(frame, width, inside, &IsFallGreen), 10);
    }

    // The longest sector name, in the first row of the strong column, ends within its own box: nothing of it
    // reaches into the gap before the figure's.
    {
        const VisualComponent* name = overview->GetIndustryNameLabel();
        const VisualComponent* figure = overview->GetIndustryNumLabel();
        const Rect gap{x + name->left + name->width, y + name->top, x + figure->left, y + name->top + name->height};
        ASSERT_LT(gap.left, gap.right);
        EXPECT_EQ(CountLight(frame, width, gap, 120), 0) << gap;
    }

    // In each weight row the figure reads whole beside or over its bar: no column of the row holds both the
    // bar's colour and the figure's light text, so a short bar, of a small change, never hides the sign, and
    // where a move near the limit (the first and last rows) runs its bar under the figure, the strokes there
    // are dark on the bar's colour.
    {
        const VisualComponent* weights = kit::Find(overview, "WeightStockPanel");
        const VisualComponent* score = kit::Find(overview, "WeightScoreLabel");
        ASSERT_NE(weights, nullptr);
        ASSERT_NE(score, nullptr);
        const int32_t pitch = score->height, half = weights->width / 2;
        const auto isText = [](uint32_t pixel) {
            return Channel(pixel, 0) > 150 && Channel(pixel, 1) > 150 && Channel(pixel, 2) > 150;
        };
        for (int32_t side = 0; side < 2; ++side) {
            for (int32_t k = 0; k < 4; ++k) {
                SCOPED_TRACE(::testing::Message() << "column " << side << " row " << k);
                const int64_t top = y + weights->top + k * pitch + pitch / 8;
                const int64_t bottom = y + weights->top + k * pitch + pitch * 7 / 8;
                int bars = 0, texts = 0, both = 0, darkOnBar = 0;
                for (int64_t column = x + score->left + side * half; column < x + weights->left + (side + 1) * half;
                     ++column) {
                    bool bar = false, text = false;
                    // Dark pixels between the bar's first and last rows of the column, inside the bar.
                    int dark = 0, darkSinceBar = 0;
                    for (int64_t row = top; row < bottom; ++row) {
                        const uint32_t pixel = PixelAt(frame, width, column, row);
                        if (IsRiseRed(pixel) || IsFallGreen(pixel)) {
                            dark += bar ? darkSinceBar : 0;
                            darkSinceBar = 0;
                            bar = true;
                        }
                        text = text || isText(pixel);
                        darkSinceBar +=
                            Channel(pixel, 0) < 90 && Channel(pixel, 1) < 90 && Channel(pixel, 2) < 90;
                    }
                    bars += bar;
                    texts += text;
                    both += bar && text;
                    darkOnBar += dark;
                }
                EXPECT_GT(bars, 0);
                EXPECT_GT(texts, 0);
                EXPECT_EQ(both, 0);
                if (k == 0 || k == 3)
                    EXPECT_GT(darkOnBar, 5);
                else
                    EXPECT_EQ(darkOnBar, 0);
            }
        }
    }

    // The first future's name (the list's item 0) is centred in its row, not cut in half by the row's top.
    VCListBox* futures = overview->GetFutureListBox();
    ASSERT_NE(futures, nullptr);
    int32_t cell[4];
    ASSERT_TRUE(futures->GetItemRect(0, cell));
    const int64_t left = x + futures->left + cell[0], top = y + futures->top + cell[1];
    const int64_t rowHeight = cell[3] - cell[1], middle = top + rowHeight / 2;
    const Rect upper{left, top + 1, x + futures->left + cell[2], middle};
    const Rect lower{left, middle, x + futures->left + cell[2], top + rowHeight};
    const int above = CountLight(frame, width, upper, 160), below = CountLight(frame, width, lower, 160);
    EXPECT_GT(above, 5);
    EXPECT_GT(below, 5);
    EXPECT_LT(std::abs(above - below), (above + below) / 2)
        << above << " above the middle, " << below << " below";

    // Each future's name fits its column, the longest too, with the volume's widest figure still in its own.
    futures->canvas.font = futures->font;
    for (size_t i = 0; i < futures->items.size(); i += 4) {
        SCOPED_TRACE(futures->items[i]);
        int32_t w = 0, h = 0;
        ASSERT_TRUE(futures->canvas.TextExtent(futures->items[i], &w, &h));
        EXPECT_LE(w, futures->columnWidths[0]);
        EXPECT_GT(futures->columnWidths[1], 0);
    }

    GetCurrentDisplay()->SetTextScale(1.0f, 1.0f);
    overview->Close();
    scene.Manager()->Update(0.0f);
    MarketUI::SetStockFeed(nullptr, nullptr);
    kit::IndexSubscribeSlot::Set(nullptr);
    kit::IndexFindSlot::Set(nullptr);
    kit::FutureSubscribeSlot::Set(nullptr);
    kit::FutureFindSlot::Set(nullptr);
    SetMarketClock(nullptr);
    StockPreset::Table().Clear();
    FuturePreset::Table().Clear();
    g_renderStocks.clear();
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MarketUIRenderTest,
                         ::testing::Values(OverviewSize{1920, 1010, 1.0f}, OverviewSize{1600, 900, 1.0f},
                                           OverviewSize{1440, 900, 1600.0f / 1920.0f},
                                           OverviewSize{1280, 720, 1280.0f / 1920.0f}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace marketuirendertest
