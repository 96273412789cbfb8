// The tick browser drawn through OpenGL (OSMesa) in the main frame's page area at the window sizes of the
// end-to-end test: every shown control stays on the page without overlapping another, the page is not blank,
// the header keeps the stock's name, price, change and volume on its one line,
// and the group columns follow the page height. Each frame is written as a PNG for a look by eye.
#include "screens/views/ViewBrowseUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StockPreset.h"
#include "globalfunc/MarketRules.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/VCBitmapCache.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/FrameAreaHost.h"
#include "screens/views/ViewBrowseUITestPeer.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "support/ScopedBitmapCache.h"
#include "ui/LayoutScaling.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace viewbrowseuirendertest {
namespace {

using namespace rendercheck;

bool SubscribeNever(const std::string&, std::string&) {
    return false;
}
bool SubscribeReady(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return true;
}
void UnsubscribeNothing(const std::string&) {}

// The page with its day in reach, so a busy day can be laid on it.
using RenderProbe = ViewBrowseUITestPeer;

// 2330's live record: a trade at 1012 against a reference of 1000, and a few trades of the day.
void StoreBusyQuote() {
    RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2330");
    record->bullBearRefPx = "1100.00,900.00,1000.00";
    record->match = "1012.00,5,18234,1001.00,20261130113000,1011.00,1012.00";
    record->dayHighLow = "1021.00,992.00";
    record->exchange = "TWSE";
    for (int i = 0; i < 40; ++i) {
        MatchRow row;
        char time[32];
        std::snprintf(time, sizeof time, "2026/11/30 %02d:%02d:%02d", 9 + i / 20, (i * 3) % 60, i % 60);
        row.timeText = time;
        row.price = 1000.0 + (i % 9) - 4;
        row.bidPrice = row.price - 1;
        row.askPrice = row.price;
        row.volume = 1 + (i * 37) % 400;
        record->rows.push_back(row);
    }
}

// A day of 150 minutes about the reference, crossing it, with volumes.
std::vector<BrowseTick> BusyDay() {
    std::vector<BrowseTick> ticks;
    int32_t sum = 0;
    for (int32_t k = 0; k < 150; ++k) {
        BrowseTick tick;
        tick.seconds = k * 60;
        tick.close = 1000.0f + 15.0f * std::sin(static_cast<float>(k) / 18.0f) + static_cast<float>(k % 5);
        tick.open = tick.close - 1.0f;
        tick.high = tick.close + 2.0f;
        tick.low = tick.close - 3.0f;
        tick.avgPrice = 1000.0f + static_cast<float>(k) / 30.0f;
        tick.volume = 20 + (k * 53) % 300;
        sum += tick.volume;
        tick.cumulativeVolume = sum;
        tick.timeText = std::to_string(9 + k / 60) + ":" + std::to_string(k % 60);
        ticks.push_back(tick);
    }
    return ticks;
}

struct RenderCase {
    int32_t width;
    int32_t height;
};

class ViewBrowseUIRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(ViewBrowseUIRenderTest, ControlsStayOnThePageWithoutOverlapAndThePageIsNotBlank) {
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    // Text scaled with the window as the terminal scales it (the design area fitted to the window's width),
    // so that the header's line is as long here as on the member's screen.
    int32_t fitted[4] = {};
    const int32_t window[2] = {c.width, c.height};
    FitDesignArea(fitted, window, true);
    GetCurrentDisplay()->SetTextScale(static_cast<float>(fitted[2] - fitted[0]) / kDesignWidth,
                                      static_cast<float>(fitted[3] - fitted[1]) / kDesignHeight);
    screenhost::FrameAreaHost host(c.width, c.height);
    SetPageHost(&host);
    const ViewBrowseUI::Feeds feeds{&SubscribeReady, &UnsubscribeNothing, &SubscribeNever, &UnsubscribeNothing};
    LumeriStockRegistry::Instance().Clear();
    ViewBrowseUI::SetFeeds(&feeds);
    SetFivePriceSubscriber(&SubscribeNever);
    testsupport::ScopedTempDir documents;
    StockPreset::Table().RegisterPrototype(new StockPreset());
    StockPreset::Table().Clear();
    StockPreset::Table().SetNameColumn(2);
    testsupport::WriteFileBytes(documents.File("stock.txt"),
                                "id\ttype\tStockNo\tName\tClassifyCode\tClassification\tGroupName\n"
                                "1\t2\t2330\t台積電\t24\t半導體業\t台積電集團\n"
                                "2\t2\t2303\t聯電\t24\t半導體業\t聯電集團\n"
                                "3\t2\t2454\t聯發科\t24\t半導體業\t\n");
    ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));

    auto* page = new RenderProbe();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    page->SetSymbols({"2330", "2303"});
    page->SetStock("2330");
    StoreBusyQuote();  // after the switch, which clears the stock's history
    page->BuildGroups();
    int32_t area[4];
    host.GetPageRect(area, true);
    page->SetHomePosition(0, area[1]);
    page->SetVisible(true);
    scene.Manager()->Update(0.0f);
    page->Update(0.016f);  // subscribes: the header line, the quote's windows and the trade list
    // The busy day: its minutes, the five levels of each side, every row on screen.
    page->ticks_ = BusyDay();
    page->chartTop_ = 1030;
    page->chartBottom_ = 970;
    page->chartReference_ = 1000;
    page->ComputeChartScale();
    for (int i = 0; i < 5; ++i) {
        page->depth_.bids.push_back({1011.0f - static_cast<float>(i), 30.0f + 20.0f * static_cast<float>(i)});
        page->depth_.asks.push_back({1012.0f + static_cast<float>(i), 90.0f - 15.0f * static_cast<float>(i)});
    }
    page->depth_.bidTotal = 350;
    page->depth_.askTotal = 300;
    page->depth_.largest = 110;
    page->quoteReference_ = 1000;
    scene.Manager()->Update(0.5f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("viewbrowse", "page", c.width, c.height)));

    Layout layout;
    layout.board = kit::Find(page, "BgPanel");
    layout.underlays = {"GroupPanel0", "GroupPanel1", "GroupPanel2", "GroupPanel3", "GroupPanel4", "GroupPanel5",
                        "FivePricePanel", "RealTimePanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(page->GetControls(), layout, c.width, c.height));
    const VisualComponent* bg = layout.board;
    EXPECT_EQ(bg->height, area[3] - area[1]);
    // The three group rows share the page height.
    const VisualComponent* lastRow = kit::Find(page, "GroupListPanel5");
    ASSERT_NE(lastRow, nullptr);
    EXPECT_LE(lastRow->top + lastRow->height, bg->top + bg->height);
    EXPECT_GE(lastRow->top + lastRow->height, bg->top + bg->height - 3);
    // Text is drawn: the header, group titles, column headers, rows, five prices and trades.
    EXPECT_GT(CountLight(frame, c.width, Window(c.width, c.height), 0xA0), 200);
    // The chart is drawn in both colours of the day: red above the reference, green below.
    const VisualComponent* chart = kit::Find(page, "RealTimePanel");
    int red = 0, green = 0;
    for (int32_t y = chart->top; y < chart->top + chart->height; y += 2) {
        for (int32_t x = chart->left; x < chart->left + chart->width; x += 2) {
            const uint32_t pixel = PixelAt(frame, c.width, x, y);
            red += Channel(pixel, 0) > 150 && Channel(pixel, 1) < 110 ? 1 : 0;
            green += Channel(pixel, 1) > 120 && Channel(pixel, 0) < 110 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_FALSE(page->GetQuote().priceText.empty());
    // A group's columns, the reference price last, end before its rows' scroll bar.
    for (int32_t g = 0; g < ViewBrowseUI::kGroupCount; ++g) {
        const std::string n = std::to_string(g);
        const auto* box = kit::Find<VCListBox>(page, "GroupListBox" + n);
        const VisualComponent* bar = kit::Find(page, "ScrollBar" + n);
        ASSERT_TRUE(box && bar) << n;
        int32_t right = box->left;
        for (int32_t width : box->columnWidths)
            right += width;
        EXPECT_LE(right, bar->left) << "group " << n;
    }
    // The header holds the name, the industry, the price, the change and the volume on its one line: a second
    // line, cut by the header's height, would hide the volume (a four-digit price's did, at every size).
    auto* header = dynamic_cast<VCHTMLViewer*>(kit::Find(page, "MainViewer"));
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->GetDocument(), nullptr);
    bool volumeShown = false;
    for (const HTMLItem* item : header->GetDocument()->CollectItems()) {
        if (!item || item->text.empty())
            continue;
        EXPECT_LT(item->y, header->height / 2) << item->text;
        EXPECT_LE(item->x + item->width, header->width) << item->text;
        volumeShown = volumeShown || item->text.find(page->GetQuote().volumeText) != std::string::npos;
    }
    EXPECT_TRUE(volumeShown) << page->GetQuote().volumeText;

    page->Close();
    scene.Manager()->Update(0.0f);
    LumeriStockRegistry::Instance().Clear();
    StockPreset::Table().Clear();
    SetFivePriceSubscriber(nullptr);
    ViewBrowseUI::SetFeeds(nullptr);
    SetPageHost(nullptr);
    GetCurrentDisplay()->SetTextScale(1.0f, 1.0f);
}

// 2026-11-30 10:00 UTC+8, inside the trading session.
std::time_t TenInTheMorning() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 10;
    t.tm_mday = 30;
    t.tm_hour = 2;
    return timegm(&t);
}

// The last price pulses as the layout's pictures, tinted with the day's side: a round halo whose strength follows
// the pulse, and a dot at full strength. A flat box would light the halo's corners and would not pulse apart
// from the dot.
TEST(ViewBrowseUIMarkerTest, TheLastPriceIsMarkedWithTheHaloAndDotPictures) {
    constexpr int32_t kWidth = 1600, kHeight = 900;
    RenderScene scene(kWidth, kHeight);
    ASSERT_EQ(scene.Failure(), "");
    VCBitmapCache bitmaps;  // the layout's pictures load into it
    const testsupport::ScopedBitmapCache useBitmaps(&bitmaps);
    screenhost::FrameAreaHost host(kWidth, kHeight);
    SetPageHost(&host);
    const ViewBrowseUI::Feeds feeds{&SubscribeNever, &UnsubscribeNothing, &SubscribeNever, &UnsubscribeNothing};
    ViewBrowseUI::SetFeeds(&feeds);
    SetFivePriceSubscriber(&SubscribeNever);
    SetMarketClock(&TenInTheMorning);
    struct Restore {
        ~Restore() {
            SetMarketClock(nullptr);
            SetFivePriceSubscriber(nullptr);
            ViewBrowseUI::SetFeeds(nullptr);
            SetPageHost(nullptr);
        }
    } restore;

    // The page's layout with its marker pictures named by full path: the test's file system finds layouts by
    // name but resolves pictures from the working folder.
    testsupport::ScopedTempDir layouts;
    std::string layout = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewbrowseui.xml"));
    for (const std::string picture : {"shinehalo.png", "shinedot.png"}) {
        const std::string named = "<Bitmap>" + picture + "</Bitmap>";
        const size_t at = layout.find(named);
        ASSERT_NE(at, std::string::npos) << "the layout names " << picture;
        layout.replace(at, named.size(), "<Bitmap>" + testsupport::SourcePath("media/ui/" + picture) + "</Bitmap>");
    }
    ASSERT_TRUE(testsupport::WriteFileBytes(layouts.File("viewbrowseui.xml"), layout));
    ASSERT_TRUE(testsupport::WriteFileBytes(
        layouts.File("messageboxui.xml"), testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/messageboxui.xml"))));
    testsupport::FolderFileSystem layoutFiles(layouts.Path());
    auto* page = new RenderProbe();  // the manager deletes it
    {
        testsupport::ScopedFileSystem useLayouts(&layoutFiles);
        ASSERT_TRUE(page->Open(false));
    }
    int32_t area[4];
    host.GetPageRect(area, true);
    page->SetHomePosition(0, area[1]);
    page->SetVisible(true);
    scene.Manager()->Update(0.0f);
    VisualComponent* halo = kit::Find(page, "ShinePanel");
    VisualComponent* dot = kit::Find(page, "ShineCenterPanel");
    ASSERT_NE(halo, nullptr);
    ASSERT_NE(dot, nullptr);
    ASSERT_TRUE(kit::PictureOf(halo) && kit::PictureOf(halo)->bitmap) << "the halo's picture";
    ASSERT_TRUE(kit::PictureOf(dot) && kit::PictureOf(dot)->bitmap) << "the dot's picture";

    // 100 minutes at 1010 against a reference of 1000: the line runs flat above the middle, nothing above it.
    page->ticks_.clear();
    for (int32_t k = 0; k < 100; ++k) {
        BrowseTick tick;
        tick.seconds = k * 60;
        tick.open = tick.close = tick.high = tick.low = 1010.0f;
        tick.avgPrice = 1000.0f;
        tick.volume = 10;
        tick.cumulativeVolume = 10 * (k + 1);
        page->ticks_.push_back(tick);
    }
    page->chartTop_ = 1030;
    page->chartBottom_ = 970;
    page->chartReference_ = 1000;
    page->ComputeChartScale();
    const VisualComponent* chart = kit::Find(page, "RealTimePanel");
    const IntradayCloseLine line = page->BuildCloseLine(static_cast<float>(chart->left), static_cast<float>(chart->top),
                                                       static_cast<float>(chart->width),
                                                       static_cast<float>(chart->height));
    ASSERT_TRUE(line.drawn);
    const int64_t x = std::lround(line.lastX), y = std::lround(line.lastY);
    const int64_t haloRadius = halo->width / 2, dotRadius = dot->width / 2;
    ASSERT_GT(haloRadius, dotRadius + 4);
    const int64_t between = (haloRadius + dotRadius) / 2;
    const int64_t corner = haloRadius * 9 / 10;

    struct Phase {
        float shine;
        bool haloLit;
    };
    for (const Phase phase : {Phase{1.0f, true}, Phase{0.0f, false}}) {
        SCOPED_TRACE(phase.shine);
        page->shinePhase_ = phase.shine;
        const std::vector<uint32_t> frame = scene.Draw();
        if (phase.haloLit) {
            EXPECT_TRUE(SaveFrame(frame, kWidth, kHeight, FrameName("viewbrowse", "marker", kWidth, kHeight)));
        }
        const uint32_t centre = PixelAt(frame, kWidth, x, y - dotRadius / 2);
        EXPECT_TRUE(NearColour(centre, 225, 59, 59, 6)) << std::hex << centre;
        const uint32_t inHalo = PixelAt(frame, kWidth, x, y - between);
        const bool reddened = Channel(inHalo, 0) > Channel(inHalo, 1) + 25;
        EXPECT_EQ(reddened, phase.haloLit) << std::hex << inHalo;
        if (phase.haloLit) {
            EXPECT_LT(Channel(inHalo, 0), 200) << "the halo fades outwards";
        }
        for (const int64_t dx : {-corner, corner}) {
            const uint32_t outside = PixelAt(frame, kWidth, x + dx, y - corner);
            EXPECT_LE(Channel(outside, 0), Channel(outside, 1) + 8) << "the halo is round: " << std::hex << outside;
        }
    }

    page->Close();
    scene.Manager()->Update(0.0f);
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewBrowseUIRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1440, 900}, RenderCase{1600, 900},
                                         RenderCase{1920, 1010}),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace

}  // namespace viewbrowseuirendertest
