// The news page, the global news side panel, the stock event calendar, the daily analysis panel and the
// market calendar page drawn off-screen at the end-to-end window sizes with data like the simulator's: every
// shown control lies on its screen and apart from the others, its captions fit, and the lists carry their
// text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/StockPreset.h"
#include "screens/ScreenHostFixture.h"
#include "screens/Screens.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/information/AnalyseCalendarUI.h"
#include "screens/information/AnalyseDailyUI.h"
#include "screens/information/GlobalNewsUI.h"
#include "screens/information/MarketCalendarUI.h"
#include "screens/information/NewsUI.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/SidePanel.h"
#include "ui/UIManager.h"

namespace newslistsrendertest {
namespace {

// The window size of one run. SetUp derives the scale and the page area from it, and the test
// builds its scene at the same size.
struct RenderCase {
    int32_t width;
    int32_t height;
};

// The main frame's page area at the window's scale: below its bars, 160 design pixels.
class ScaledHost : public screenhost::RecordingPageHost {
public:
    // The rectangle is given as left, top, right and bottom, so `height` is the window's lower
    // edge and not the height of the page. At 1280 x 720 the top is 106, which leaves the page 614
    // pixels. The flag makes no difference here.
    void GetPageRect(int32_t rect[4], bool) override {
        rect[0] = 0;
        rect[1] = top;
        rect[2] = width;
        rect[3] = height;
    }
    // SetUp fills these before the host is registered; until then the page area is empty.
    int32_t top = 0, width = 0, height = 0;
};

// A date counted from today in Taipei, written as year/month/day with leading zeros: -6 on
// 2026/12/01 gives 2026/11/25. Calendar data built from it stays around the current day whenever
// the tests run. tm_year counts from 1900 and tm_mon from 0, hence the two additions.
std::string Day(int32_t fromToday) {
    std::tm day{};
    GetTaipeiTime(day);
    AddDays(day, static_cast<float>(fromToday));
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return text;
}

class NewsListsRenderTest : public testing::TestWithParam<RenderCase> {
protected:
    void SetUp() override {
        const RenderCase c = GetParam();
        // Design sizes are for a window 1920 wide, so 1280 gives 0.667 and 1920 gives 1. Results
        // are cut to whole pixels, not rounded.
        scale = static_cast<double>(c.width) / 1920.0;
        host.top = static_cast<int32_t>(160 * scale);
        host.width = c.width;
        host.height = c.height;
        SetPageHost(&host);
        SetShellServices(&shell);
        center.dataToken = "token";
        const char* sources[] = {"經濟日報", "工商時報", "鉅亨網", "中央社"};
        const char* zones[] = {"+08:00", "+00:00", "Z", "-05:00"};
        // The remainders by 3 and by 4 mix the cases: every third title starts with a stock
        // number, and one in four is long enough to test clipping or wrapping. Row 9 is both.
        // Source and time zone change with every row; row 1 reads 21:00:00+00:00.
        for (int i = 0; i < 30; ++i) {
            GameCenter::NewsRow row;
            row.text[1] =
                std::string(i % 3 ? "台股" : "2330 ") + "外資連三買，電子權值股領漲大盤收紅" +
                std::to_string(i) +
                (i % 4 == 1 ? "，航運與金融股同步走揚，成交量放大至五千億元以上，季線支撐明確" : "");
            row.text[2] = "https://news.example.com/all/" + std::to_string(1000 + i);
            row.text[3] = sources[i % 4];
            row.text[4] = std::string("2026-11-30T2") + std::to_string(i % 4) + ":00:00" + zones[i % 4];
            center.newsRows.push_back(row);
        }
        // The days run from 20 before today to 45 after it, so the list has past, present and
        // future events and reaches into other months.
        const struct {
            int32_t day;
            const char* event;
        } events[] = {{-20, "除息"}, {-6, "股東會"}, {-1, "法說會"}, {0, "除權"},
                      {3, "除息"},   {12, "股東會"}, {30, "法說會"}, {45, "營收"}};
        for (const auto& e : events) {
            auto record = MakeRef<GameCenter::CalendarData>();
            record->text3 = Day(e.day);
            record->text4 = e.event;
            center.stockCalendarList.Add(record);
        }
        {
            // The name is set while the list's lock is held, and the inner block releases the lock
            // before the market list is filled. The name matches the stock selected at the end of
            // SetUp.
            GuardedListLock lock(center.stockCalendarList);
            center.stockCalendarList.name = "2330";
        }
        // Three stocks share today, which gives one day several entries, while the other days have
        // one each. The types cover 1 to 5.
        const struct {
            const char* stock;
            int32_t day;
            int32_t type;
        } market[] = {{"2330", -3, 1}, {"2317", 0, 2},  {"2454", 0, 3},  {"2330", 0, 4}, {"2317", 4, 2},
                      {"2454", 9, 5},  {"2330", 15, 1}, {"2317", 20, 3}, {"2454", 26, 4}};
        for (const auto& m : market) {
            auto record = MakeRef<GameCenter::CalendarData>();
            record->text1 = m.stock;
            record->text2 = "名稱";
            record->text3 = Day(m.day);
            record->index = m.type;
            center.marketCalendarList.Add(record);
        }
        stock.SetStock("2330");
    }
    // The research articles of the stock, as its page-1 reply leaves them.
    void FillResearch() {
        // Emptied first, so a second call replaces the articles instead of adding to them.
        center.researchList.Clear();
        for (int i = 0; i < 6; ++i) {
            auto record = MakeRef<GameCenter::CorvaniDaily>();
            record->id = std::to_string(i);
            // Every second title is long, so short and long captions lie next to each other in the
            // list.
            record->title = "台積電 法說會重點整理 " + std::to_string(i) +
                            (i % 2 ? "：先進製程需求強勁，資本支出維持高檔，毛利率展望優於市場預期" : "");
            record->researchTime = "2026/12/1" + std::to_string(i % 10);
            record->link = "https://research.example.com/" + std::to_string(i);
            record->page = 1;
            center.researchList.Add(record);
        }
    }
    // The page host, the shell and the stock table are global. The first two point at members of
    // this fixture, and the table would carry its stocks over into the next test.
    void TearDown() override {
        SetShellServices(nullptr);
        SetPageHost(nullptr);
        StockPreset::Table().Clear();
    }
    // The analysis panel's rectangle in the frame: its base panel at design size scaled to the window.
    void PlacePanel(CustomUI* panel, const RenderCase& c) {
        // At 1280 x 720 the top is 106, the width 789, the height 720 - 106 - 42 = 572 and the
        // left edge 485. The panel then ends at 1274, just inside the window. Size and position
        // are set before it is shown, so its first frame already has its final place.
        const int32_t top = static_cast<int32_t>(160 * scale);
        panel->RequestResize(static_cast<int32_t>(1184 * scale),
                             c.height - top - static_cast<int32_t>(64 * scale));
        panel->SetHomePosition(static_cast<int32_t>(728 * scale), top);
        panel->SetVisible(true);
    }
    // Draws and saves a frame, then checks the controls against BgPanel as their board. Layout
    // alone would also pass for a screen that draws no text, so more than 200 light pixels must
    // lie on the board too.
    void Check(rendercheck::RenderScene& scene, CustomUI* screen, const char* name, const RenderCase& c,
               std::set<std::string> underlays) {
        using namespace rendercheck;
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("information", name, c.width, c.height)));
        VisualComponent* board = kit::Find(screen, "BgPanel");
        Layout layout;
        layout.board = board;
        layout.underlays = std::move(underlays);
        ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(screen->GetControls(), layout, c.width, c.height));
        EXPECT_GT(CountLight(frame, c.width, Extent(board), 150), 200) << name;
    }

    double scale = 1.0;
    ScaledHost host;
    screenhost::RecordingShell shell;
    GameCenter center{nullptr};
    paneltest::StockProbe stock;
};

TEST_P(NewsListsRenderTest, TheNewsPageAndTheCalendarPanelsLieInTheirAreas) {
    const RenderCase c = GetParam();
    rendercheck::RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    RegisterScreens();

    // Labels the rows from SetUp as the reply for all news; the calendar below gets the same rows
    // under its stock's number.
    center.newsKey = "all";
    auto* news = new NewsUI();
    ASSERT_TRUE(news->Open(false));
    news->SetHomePosition(0, host.top);
    news->SetVisible(true);
    scene.Manager()->Update(0.0f);
    // The centre has no connection, so no reply will prompt the page to build its list; the test
    // asks for it directly.
    news->LoadItems();
    ASSERT_NO_FATAL_FAILURE(Check(scene, news, "news", c, {"ExpPanel", "NewsList"}));
    news->Close();
    // The closing is carried out before the next screen opens. Otherwise both would be drawn into
    // the next frame.
    scene.Manager()->Update(0.0f);

    center.newsKey = "2330";
    auto* calendar = new AnalyseCalendarUI(&stock);
    ASSERT_TRUE(calendar->Open(false));
    PlacePanel(calendar, c);
    scene.Manager()->Update(0.0f);
    calendar->Update(0.016f);
    // An empty panel could pass the layout check, so the rows are required first.
    ASSERT_FALSE(calendar->GetRows().empty());
    ASSERT_NO_FATAL_FAILURE(Check(scene, calendar, "calendar", c,
                                  {"CalendarBasePanel", "NewsBasePanel", "ItemListPanel", "NewsListBox"}));
    calendar->Close();
    scene.Manager()->Update(0.0f);

    auto* daily = new AnalyseDailyUI(&stock);
    ASSERT_TRUE(daily->Open(false));
    PlacePanel(daily, c);
    scene.Manager()->Update(0.0f);
    // The articles are put in place after the panel is shown, as a reply would arrive, and
    // LoadItems then takes them into the list.
    FillResearch();
    daily->LoadItems();
    ASSERT_NO_FATAL_FAILURE(Check(scene, daily, "stock-daily", c, {"ItemListPanel", "GridPanel"}));
    daily->Close();
    scene.Manager()->Update(0.0f);
}

TEST_P(NewsListsRenderTest, TheMarketCalendarPageShowsItsStrips) {
    const RenderCase c = GetParam();
    rendercheck::RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    // This page is tested with the program's own stock table, which TearDown empties again.
    ASSERT_TRUE(screenhost::LoadProgramStockTable());
    RegisterScreens();
    auto* page = new MarketCalendarUI();
    ASSERT_TRUE(page->Open(false));
    page->SetHomePosition(0, host.top);
    page->SetVisible(true);
    scene.Manager()->Update(0.0f);
    // The page gets a frame of its own and then one through the manager before its days and pages
    // are read.
    page->Update(0.016f);
    scene.Manager()->Update(0.016f);
    // Days and pages must exist before the frame is judged, since bare panels could be laid out
    // correctly as well.
    ASSERT_FALSE(page->GetDays().empty());
    ASSERT_FALSE(page->GetPages().empty());
    ASSERT_NO_FATAL_FAILURE(Check(scene, page, "marketcalendar", c,
                                  {"TopPanel", "ExpPanel", "GroupPanel", "TypePanel", "StockListPanel",
                                   "AddPanel", "BgBasePanel", "DescriptionViewer"}));
    page->Close();
    scene.Manager()->Update(0.0f);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, NewsListsRenderTest,
                         testing::Values(RenderCase{1280, 720}, RenderCase{1600, 900},
                                         RenderCase{1920, 1010}),
                         [](const auto& info) {
                             // Names each run by its size, such as 1280x720. Test names may hold
                             // only letters, digits and underscores, so the sizes are joined by an
                             // x.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The side panel beside the application area of a 2560 x 1080 full-screen window.
TEST(GlobalNewsRenderTest, TheSidePanelFillsTheRightEdgeOfAWideWindow) {
    using namespace rendercheck;
    const int32_t width = 2560, height = 1080;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::RecordingShell shell;
    // This test has no fixture, so it registers its own shell and has to unregister it at the end,
    // before the local object is destroyed.
    SetShellServices(&shell);
    GameCenter center{nullptr};
    center.newsKey = "all";
    for (int i = 0; i < 40; ++i) {
        GameCenter::NewsRow row;
        row.text[1] = "台股早盤震盪，權值股表現分歧 " + std::to_string(i);
        row.text[3] = "中央社";
        row.text[4] = "2026-12-01T08:55:00+08:00";
        center.newsRows.push_back(row);
    }
    auto* panel = new GlobalNewsUI();
    ASSERT_TRUE(panel->Open(false));
    // The panel is placed after it has been opened. With a width of 508 its left edge lies at 2560
    // - 508 = 2052, and the light pixels are counted from there to the right edge of the window.
    const SidePanelShape shape = PlaceSidePanel(width, height, true);
    ASSERT_EQ(shape.panelWidth, 508);
    // The list is built once the panel has its final width.
    panel->LoadItems();
    scene.Manager()->Update(0.0f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("information", "globalnews", width, height)));
    Layout layout;
    layout.underlays = {"NewsList", "ExpPanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, width, height));
    EXPECT_GT(CountLight(frame, width, Rect{width - 508, 0, width, height}, 150), 500);
    panel->Close();
    scene.Manager()->Update(0.0f);
    SetShellServices(nullptr);
}

}  // namespace
}  // namespace newslistsrendertest
