// The ETF page drawn through OpenGL (OSMesa) in the main frame's page area on its captain's-choice page, with
// a holdings reply of two industries and a row without one, at the window sizes the terminal is used at: the
// pie shows each industry's sector in its palette colour and leaves the unassigned weight's sector empty, the
// tables are drawn with every column inside their width and every shown control stays on the page. The frame
// is written as a PNG for a look by eye.
#include "screens/views/EtfPageframeUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCPicture.h"
#include "datacenter/GameCenter.h"
#include "foundation/EtfPreset.h"
#include "foundation/StockPreset.h"
#include "graphics/ShapeDisplay.h"
#include "net/HTTPConnection.h"
#include "screens/ScreenHostFixture.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace etfpageframeuirendertest {
namespace {

using namespace rendercheck;

struct WindowSize {
    int32_t width;
    int32_t height;
};

class EtfPageframeUIRenderTest : public testing::TestWithParam<WindowSize> {};

TEST_P(EtfPageframeUIRenderTest, ThePieShowsEachIndustryInItsColourAndLeavesTheUnassignedWeightEmpty) {
    const int32_t width = GetParam().width, height = GetParam().height;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";
    auto etf = MakeRef<GameCenter::EtfStock>();
    etf->etf_id = "00632R";
    etf->etf_name = "元大台灣50反1";
    etf->is_captain_choose = true;
    center.etfList.Add(etf);

    auto* page = new EtfPageframeUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    host.ShowPage(*page);
    page->OnFuncButton(page->GetFuncButton(EtfPageframeUI::kCaptainPage), VCEventArgs{});
    ASSERT_EQ(page->GetCurrentCode(), "00632R");
    const struct {
        const char* stock;
        const char* name;
        const char* industry;
        float weight;
        float change;
    } rows[] = {{"2330", "台積電", "半導體業", 30, 1.5f}, {"2881", "富邦金", "金融保險業", 20, -0.35f},
                {"2454", "聯發科", "半導體業", 10, -2.5f}, {"2317", "鴻海", "", 40, 0}};
    for (const auto& r : rows) {
        auto row = MakeRef<GameCenter::ETF_ShareHolding>();
        row->text3 = r.stock;
        row->text4 = r.name;
        row->text5 = r.industry;
        row->figure1 = r.weight * 10;
        row->figure2 = r.weight;
        row->figure3 = r.change;
        center.etfShareHoldingList.Add(row);
    }
    center.etfShareHoldingList.name = "00632R";
    page->RebuildHoldings();
    ASSERT_EQ(page->GetSlices().size(), 2u);
    scene.Manager()->Update(0.5f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("etf", "holdings", width, height)));

    // The scene draws text at its design size whatever the window (the terminal scales it with the window),
    // so captions are held to their controls at the design width only.
    if (width == 1920)
        ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(
            *page, {"TopPanel", "BrokerListPanel", "EtfPanel", "BgBasePanel"}, width, height));

    // Points half way out from the pie's centre: the first industry's sector (0 to 144 degrees, palette entry
    // 0, red with a touch of blue), the second's (144 to 216, entry 19, more blue) and the gap (216 to 360).
    const auto* circle = kit::Find<VCCustomPicture>(page, "CirclePanel");
    ASSERT_NE(circle, nullptr);
    // Placed on the page, controls stand in window pixels.
    const double cx = circle->left + circle->width / 2.0, cy = circle->top + circle->height / 2.0;
    const double radius = circle->width / 4.0;
    auto at = [&](double degrees) {
        const double rad = degrees * 3.14159265358979 / 180.0;
        return PixelAt(frame, width, static_cast<int64_t>(cx + radius * std::sin(rad)),
                       static_cast<int64_t>(cy - radius * std::cos(rad)));
    };
    EXPECT_TRUE(NearColour(at(72), 255, 0, 4, 6)) << std::hex << at(72);
    EXPECT_TRUE(NearColour(at(180), 255, 0, 80, 6)) << std::hex << at(180);
    EXPECT_LT(Channel(at(288), 0), 100) << std::hex << at(288);
    // The tables under the pie are drawn: light text in the panel below the pie area.
    const VisualComponent* panel = page->GetHoldingsPanel();
    const Rect tables{panel->left, panel->top + 300, int64_t{panel->left} + panel->width,
                      int64_t{panel->top} + panel->height};
    EXPECT_GT(CountLight(frame, width, tables, 0x90), 200);
    // The tables' columns share their list's width at this size, the weights' column the last inside it, and
    // each table names its columns (the ETFs holding a stock showed four figures under no titles).
    for (const char* name : {"EtfIndustryListBox", "EtfCompanyListBox", "ChangeListBox", "FundsListBox"}) {
        SCOPED_TRACE(name);
        const auto* list = kit::Find<VCListBox>(page, name);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->showHeader);
        EXPECT_EQ(list->headers.size(), list->columnWidths.size());
        int64_t total = 0;
        for (int32_t w : list->columnWidths)
            total += w;
        EXPECT_LE(total, list->width);
        EXPECT_GE(total, list->width - static_cast<int64_t>(list->columnWidths.size()));
    }

    page->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

// An ETF's name longer than its cell is drawn smaller rather than into its neighbours: no text stands on the
// edges between the cells of the captain's grid.
TEST(EtfPageframeUIGridRenderTest, ALongNameShrinksIntoItsCellInsteadOfRunningIntoTheNext) {
    const int32_t width = 1920, height = 1010;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";
    for (const auto& [id, name] :
         {std::pair{"00632R", "元大台灣50反1"}, std::pair{"00713", "元大台灣高股息低波動精選"},
          std::pair{"00850", "元大臺灣ESG永續高股息"}}) {
        auto etf = MakeRef<GameCenter::EtfStock>();
        etf->etf_id = id;
        etf->etf_name = name;
        etf->is_captain_choose = true;
        center.etfList.Add(etf);
    }

    auto* page = new EtfPageframeUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    host.ShowPage(*page);
    page->OnFuncButton(page->GetFuncButton(EtfPageframeUI::kCaptainPage), VCEventArgs{});
    scene.Manager()->Update(0.5f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("etf", "captain-grid", width, height)));

    const auto* cell = kit::Find<VCButton>(page, "HLineButton");
    ASSERT_NE(cell, nullptr);
    // Placed on the page, controls stand in window pixels. The second and third cells are not chosen and draw
    // light text; the first, chosen, draws in blue.
    for (int32_t edge : {1, 2}) {
        SCOPED_TRACE(edge);
        const int64_t at = int64_t{cell->left} + int64_t{edge} * cell->width;
        const Rect seam{at - 2, cell->top, at + 2, int64_t{cell->top} + cell->height};
        EXPECT_EQ(CountLight(frame, width, seam, 0x90), 0);
    }
    const Rect second{int64_t{cell->left} + cell->width, cell->top,
                      int64_t{cell->left} + 2 * int64_t{cell->width}, int64_t{cell->top} + cell->height};
    EXPECT_GT(CountLight(frame, width, second, 0x90), 40);

    page->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

// The fund-holding page at each window size with the text scaled as the terminal scales it: the stock list
// beside the funds gets at least the width its own layout is drawn for, and every fund's name and figure fits
// its column of the funds' table.
TEST_P(EtfPageframeUIRenderTest, TheStockListAndTheFundsBesideItBothFit) {
    const int32_t width = GetParam().width, height = GetParam().height;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    const float scale = static_cast<float>(width) / 1920.0f;
    GetCurrentDisplay()->SetTextScale(scale, scale);
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";
    for (const char* no : {"2330", "2317"}) {
        auto stock = MakeRef<GameCenter::Stock>();
        stock->stockNo = no;
        center.strategy10030bList.Add(stock);
    }
    const struct {
        const char* name;
        double lots;
        float share;
    } funds[] = {{"群益台灣精選高息", 1271175, 59.0f},
                 {"元大臺灣ESG永續", 33650, 9.5f},
                 {"元大台灣50", 660027, 100.0f}};

    auto* page = new EtfPageframeUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    host.ShowPage(*page);
    page->OnFuncButton(page->GetFuncButton(EtfPageframeUI::kFundHoldingPage), VCEventArgs{});
    scene.Manager()->Update(0.5f);
    // The holders of the stock the list selects, as their reply fills them.
    EtfPreset::Table().Clear();
    for (const auto& f : funds) {
        auto* known = new EtfPreset();
        known->Name = f.name;
        known->Annual = 23.4f;
        EtfPreset::Table().Add(known);
        auto row = MakeRef<GameCenter::StockFundHoldings>();
        row->text2 = f.name;
        row->figure1 = f.lots;
        row->figure3 = f.share;
        center.stockFundHoldingsList.Add(row);
    }
    center.stockFundHoldingsList.name = "2330";
    page->RebuildFundList();
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("etf", "fund-holders", width, height)));

    const auto* list = page->GetFundsListBox();
    ASSERT_EQ(list->items.size(), 12u);
    ASSERT_EQ(list->columnWidths.size(), 4u);
    auto& canvas = const_cast<VCListBox*>(list)->canvas;
    for (size_t i = 0; i < list->items.size(); ++i) {
        const size_t column = i % 4;
        canvas.font = list->font;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(canvas.TextExtent(list->items[i], &w, &h));
        EXPECT_LE(w + 2 * list->textPadding, list->columnWidths[column]) << list->items[i];
    }
    for (size_t c = 0; c < list->headers.size(); ++c) {
        canvas.font = list->headerFont;
        std::string title = list->headers[c];
        if (!title.empty() && title.back() == '\n')
            title.pop_back();
        int32_t w = 0, h = 0;
        ASSERT_TRUE(canvas.TextExtent(title, &w, &h));
        EXPECT_LE(w + 2 * list->textPadding, list->columnWidths[c]) << list->headers[c];
    }
    int64_t total = 0;
    for (int32_t w : list->columnWidths)
        total += w;
    EXPECT_LE(total, list->width);
    // The stock list keeps the width its layout is drawn for, scaled with the window, and ends before the
    // funds.
    const VisualComponent* area = kit::Find(page, "StockListPanel");
    ViewStockUI* stocks = page->GetStockPanel();
    ASSERT_NE(stocks, nullptr);
    const VisualComponent* stocksBg = kit::Find(stocks, "BgPanel");
    ASSERT_NE(stocksBg, nullptr);
    const int32_t designWidth = std::atoi(stocksBg->hint.c_str());
    ASSERT_GT(designWidth, 0);
    EXPECT_GE(area->width, static_cast<int32_t>(designWidth * scale)) << area->width;
    EXPECT_LE(area->left + area->width, list->left);

    GetCurrentDisplay()->SetTextScale(1.0f, 1.0f);
    page->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
    EtfPreset::Table().Clear();
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, EtfPageframeUIRenderTest,
                         testing::Values(WindowSize{1280, 720}, WindowSize{1440, 900}, WindowSize{1600, 900},
                                         WindowSize{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace etfpageframeuirendertest
