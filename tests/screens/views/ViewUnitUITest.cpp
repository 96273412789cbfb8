// The quote unit tile on its real layout: required controls, periods and panels, the periods' kept sets on the
// market clock, registry messages of its own stock only, wheel zoom limits, the series of the eight periods
// from the registry's stored texts, and what closing and hiding leave alone.
#include "screens/views/ViewUnitUI.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/IFileSystem.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/ViewUnitUIFixture.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace viewunituitest {
namespace {

using namespace unittile;

// Minute rows as the minute history reply holds them, and K-line rows as the K-line replies hand them to the
// registry (newest first).
std::string MinuteText(int count, int minutes) {
    std::string text = "{\"data\":[";
    for (int i = 0; i < count; ++i) {
        const int at = 9 * 60 + (i + 1) * minutes;
        char row[200];
        std::snprintf(row, sizeof row,
                      "%s{\"date\":\"20261130\",\"hhmm\":\"%02d%02d\",\"open\":\"%d\",\"high\":\"%d\","
                      "\"low\":\"%d\",\"close\":\"%d\",\"volume\":\"%d\",\"avgPrice\":\"%d\"}",
                      i ? "," : "", at / 60, at % 60, 100 + i, 102 + i, 99 + i, 101 + i, 10 + i, 100 + i);
        text += row;
    }
    return text + "]}";
}

std::string KLineText(const std::vector<std::string>& datesNewestFirst) {
    std::string text = "{\"kbars\":[";
    for (size_t i = 0; i < datesNewestFirst.size(); ++i)
        text += std::string(i ? "," : "") + "{\"date\":\"" + datesNewestFirst[i] +
                "\",\"open\":\"50\",\"high\":\"52\",\"low\":\"49\",\"close\":\"51\",\"volume\":\"7\"}";
    return text + "]}";
}

class ViewUnitUITest : public TileFixture {
protected:
    // A block-view cell of the height these tests were written for.
    ViewUnitUI* MakeTile() { return TileFixture::MakeTile(400, 210); }
    // A live record with a last match, so its stored texts are read; the match is the session before's, so
    // nothing is merged into the bars and the stored texts alone make the series.
    RefPtr<LumeriStock> PreviousSessionRecord(const std::string& stockNo) {
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate(stockNo);
        record->match = "101,1,100,100,20261127133000,100,101";
        record->lastRowToday = false;
        return record;
    }
    static UIMessage Message(int32_t id, const std::string& text, uint64_t p1 = 0) {
        UIMessage message;
        message.id = id;
        message.p1 = p1;
        message.text = std::make_shared<const std::string>(text);
        return message;
    }
};

TEST_F(ViewUnitUITest, AnOpenWithoutAControlItDrawsWithFailsAndNamesIt) {
    const std::string layout = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/viewunitui.xml"));
    for (const char* name : {"VolumePanel", "DateListBox", "NameViewer", "MainPanel6", "ScrollBar"}) {
        SCOPED_TRACE(name);
        std::string cut = layout;
        const size_t at = cut.find(std::string("<Name>") + name + "</Name>");
        ASSERT_NE(at, std::string::npos);
        cut.replace(at, 6, "<Name>Gone");
        WriteLayout("viewunitui.xml", cut);
        testing::internal::CaptureStderr();
        ViewUnitUI* tile = new ViewUnitUI();  // its manager deletes it once it closes
        EXPECT_FALSE(tile->Open(true));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(std::string("has no control ") + name),
                  std::string::npos);
        manager->Update(0.0f);
    }
}

TEST_F(ViewUnitUITest, APeriodShowsTheNetFlowPanelOnlyForMinuteBarsAndSharesTheFreeHeight) {
    ViewUnitUI* tile = MakeTile();
    auto* funds = kit::Find<VCPanel>(tile, "FundsPanel");
    auto* chart = kit::Find<VCPanel>(tile, "ChartPanel");
    auto* volume = kit::Find<VCPanel>(tile, "VolumePanel");
    auto* periodButton = kit::Find<VCButton>(tile, "DateTimeButton");
    EXPECT_EQ(tile->GetPeriod(), 0);  // a new tile shows 1-minute bars with the net flow
    EXPECT_TRUE(funds->visible);
    EXPECT_EQ(periodButton->caption, "1分");
    const struct {
        int32_t period;
        const char* caption;
    } cases[] = {{5, "日線"}, {0, "1分"}, {7, "月線"}, {3, "30分"}, {6, "週線"}};
    for (const auto& [period, caption] : cases) {
        SCOPED_TRACE(period);
        tile->SelectPeriod(period);
        EXPECT_EQ(tile->GetPeriod(), period);
        EXPECT_EQ(periodButton->caption, caption);
        EXPECT_EQ(funds->visible, period == 0);
        // The chart stands directly above the next legend.
        EXPECT_EQ(chart->top + chart->height,
                  kit::Find(tile, period == 0 ? "FundsViewer" : "VolumeViewer")->top);
        if (period == 0) {
            EXPECT_NEAR(chart->height, 2 * volume->height, 1);
            EXPECT_EQ(funds->height, volume->height);
        } else {
            EXPECT_NEAR(chart->height, 2 * volume->height, 2);  // 2/3 and 1/3 of the free height
        }
    }
    tile->SelectPeriod(8);  // past the list: the period stays
    EXPECT_EQ(tile->GetPeriod(), 6);
    EXPECT_EQ(periodButton->caption, "週線");
}

// The period list opens inside the tile with all eight periods, one row an eighth of its height, so the row
// under the pointer is the period it shows, in a cell of any size the block view makes.
// The block view's cells in pages 1600 wide (the host's) and 1919 wide (a 1920 x 1010 window, whose page scales
// the tile's design nearly one to one while its cell is lower than the design).
TEST_F(ViewUnitUITest, ThePeriodListShowsEveryPeriodAndPicksTheRowUnderThePointer) {
    struct PageHost : screenhost::RecordingPageHost {
        void GetPageRect(int32_t rect[4], bool) override {
            rect[0] = 0;
            rect[1] = 64;
            rect[2] = pageWidth;
            rect[3] = 970;
        }
        int32_t pageWidth = 1600;
    } page;
    SetPageHost(&page);
    const struct {
        int32_t pageWidth, width, height;
    } cells[] = {{1600, 400, 210}, {1600, 478, 300}, {1600, 318, 186}, {1600, 300, 150},
                 {1600, 480, 177}, {1600, 240, 120}, {1919, 472, 206}, {1919, 472, 160}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(std::to_string(cell.width) + "x" + std::to_string(cell.height) + " in a page " +
                     std::to_string(cell.pageWidth) + " wide");
        page.pageWidth = cell.pageWidth;
        ViewUnitUI* tile = MakeTile();
        tile->RequestResize(cell.width, cell.height);
        auto* list = kit::Find<VCListBox>(tile, "DateListBox");
        const VisualComponent* bg = kit::Find(tile, "BgPanel");
        for (int32_t period = 0; period < ViewUnitUI::kPeriodCount; ++period) {
            SCOPED_TRACE(period);
            tile->OnDateTimeButton(nullptr, VCEventArgs{});
            ASSERT_TRUE(list->visible);
            list->Update();  // as the frame that draws it: its rows measured with the font
            EXPECT_LE(list->top + list->height, bg->top + bg->height);
            EXPECT_GE(list->height, list->GetContentHeight(true));
            list->rowIndex = list->RowAt(list->width / 2, (2 * period + 1) * list->height / 16);
            tile->OnDateListPick(list, VCEventArgs{});
            EXPECT_EQ(tile->GetPeriod(), period);
            EXPECT_FALSE(list->visible);
        }
        tile->Close();
        manager->Update(0.0f);
    }
    SetPageHost(&host);
}

TEST_F(ViewUnitUITest, EveryLineAndChartOfTheTileHasItsOwnBandInsideItsCell) {
    item.priceText = "577.00";
    item.changeText = "+13.00(+2.31%)";
    item.changeRate = 2.31f;
    item.classification = "semiconductors";
    // Three rows of four in the host's page, a larger cell, and one smaller than the tile at the page's scale,
    // which shrinks the tile's bands (the texts keep the window's scale, so only their order is checked there).
    const struct {
        int32_t width, height;
        bool textsChecked;
    } cells[] = {{398, 264, true}, {478, 300, true}, {318, 186, false}};
    for (const auto& cell : cells) {
        for (int32_t period : {0, 5}) {
            SCOPED_TRACE(std::to_string(cell.width) + "x" + std::to_string(cell.height) + " period " +
                         std::to_string(period));
            ViewUnitUI* tile = MakeTile();
            tile->RequestResize(cell.width, cell.height);
            tile->SelectPeriod(period);
            tile->UpdateRealTimeText();
            auto at = [&](const char* name) { return kit::Find(tile, name); };
            // Top to bottom, each band below the one before; the name row's buttons beside the name.
            std::vector<std::string> column = {"NameViewer", "RealTimeViewer", "PriceViewer", "ChartPanel"};
            if (period == 0)
                column.insert(column.end(), {"FundsViewer", "FundsPanel"});
            column.insert(column.end(), {"VolumeViewer", "VolumePanel", "DateLabel"});
            for (size_t k = 1; k < column.size(); ++k) {
                const VisualComponent* above = at(column[k - 1].c_str());
                const VisualComponent* below = at(column[k].c_str());
                EXPECT_LE(above->top + above->height, below->top) << column[k - 1] << " over " << column[k];
            }
            const VisualComponent* bg = at("BgPanel");
            const VisualComponent* last = at("DateLabel");
            EXPECT_LE(last->top + last->height, at("ScrollBar")->top + 1);
            EXPECT_LE(at("ScrollBar")->top + at("ScrollBar")->height, bg->height);
            EXPECT_LE(bg->height, cell.height + 1);
            for (const char* button : {"DateTimeButton", "DateTimeArrawButton", "TypeButton", "TypeArrawButton"})
                EXPECT_LE(at(button)->left + at(button)->width, at("RealTimeViewer")->left) << button;
            EXPECT_LE(at("NameViewer")->left + at("NameViewer")->width, at("SearchButton")->left);
            EXPECT_LE(at("SearchButton")->left + at("SearchButton")->width, at("DeleteButton")->left);
            EXPECT_LE(at("DeleteButton")->left + at("DeleteButton")->width, bg->width);
            // Each text fits its line: a viewer whose content is taller than itself clips it.
            for (const char* name : {"NameViewer", "RealTimeViewer"}) {
                if (!cell.textsChecked)
                    break;
                auto* viewer = kit::Find<VCHTMLViewer>(tile, name);
                EXPECT_FALSE(viewer->GetItems().empty()) << name;
                EXPECT_LE(viewer->contentHeight, viewer->height) << name;
            }
            tile->Close();
            manager->Update(0.0f);
        }
    }
}

// A chosen period asks once, in the next frame once subscribed; a minute period asks again 15 s after each
// reply only while the market is open (13:31 included), a day, week or month period never.
TEST_F(ViewUnitUITest, AChosenPeriodAsksOnceAndAMinutePeriodAgainOnlyWhileTheMarketIsOpen) {
    struct Case {
        int32_t period;
        int hour, minute;
        const char* path;
        int32_t reply;
        int asks;  // over 40 s, each answered at once
    };
    const Case cases[] = {
        {0, 10, 0, "mkHistory/1/2330", GameCenter::kMsgMinuteKLineHistory, 3},
        {0, 13, 31, "mkHistory/1/2330", GameCenter::kMsgMinuteKLineHistory, 3},
        {0, 13, 32, "mkHistory/1/2330", GameCenter::kMsgMinuteKLineHistory, 1},
        {0, 8, 59, "mkHistory/1/2330", GameCenter::kMsgMinuteKLineHistory, 1},
        {3, 9, 0, "mkHistory/30/2330", GameCenter::kMsgMinuteKLineHistory, 3},
        {4, 14, 0, "mkHistory/60/2330", GameCenter::kMsgMinuteKLineHistory, 1},
        {5, 10, 0, "BU1-10001a/2330/999", GameCenter::kMsgCandleChart, 1},
        {7, 10, 0, "BU1-12179a/2330/999", GameCenter::kMsgCandleChart, 1},
    };
    center.dataToken = "token";
    PreviousSessionRecord("2330");  // a quote, so the day, week and month texts can be told missing
    ViewUnitUI* tile = MakeTile();
    tile->Update(0.0f);  // subscribes, and asks for nothing yet
    EXPECT_EQ(tile->GetSubscriptionId(), "sub-2330");
    EXPECT_TRUE(connection.requests.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.period << " at " << c.hour << ":" << c.minute);
        g_now = MarketTime(c.hour, c.minute);
        connection.Clear();
        tile->SelectPeriod(c.period);
        EXPECT_TRUE(tile->IsPeriodAskPending());
        int answered = 0;
        for (int frame = 0; frame < 400; ++frame) {
            Frame(tile, 0.1f);
            for (; answered < connection.Count(c.path); ++answered)
                ASSERT_TRUE(connection.Answer(c.path, c.reply, 0));
        }
        EXPECT_FALSE(tile->IsPeriodAskPending());
        EXPECT_EQ(connection.Count(c.path), c.asks);
        EXPECT_EQ(static_cast<int>(connection.requests.size()), c.asks) << "no other period asks";
    }
}

// A failure is shown and asked again 5 s later at any hour; another screen's reply, failed or not, moves nothing;
// the daily reset and a feed error of the minute bars ask the shown period again.
TEST_F(ViewUnitUITest, AFailedPeriodIsAskedAgainAndTheDailyResetAsksTheShownPeriodAgain) {
    center.dataToken = "token";
    g_now = MarketTime(14, 0);
    ViewUnitUI* tile = MakeTile();
    tile->Update(0.0f);
    tile->SelectPeriod(1);
    Frame(tile, 0.016f);
    ASSERT_EQ(connection.Count("mkHistory/5/2330"), 1);
    RefPtr<HTTPRequest> other = GameCenter::NewRequest("https://127.0.0.1/api/stock/mkHistory/5/2330",
                                                       HTTPRequest::kMethodGet, "OtherScreen");
    GameCenter::PostReply(other.Get(), GameCenter::kMsgMinuteKLineHistory, 503, 5);
    EXPECT_TRUE(center.Keeper().AwaitsReply(tile->GetPeriodSet(1)));
    ASSERT_TRUE(connection.Answer("mkHistory/5/2330", GameCenter::kMsgMinuteKLineHistory, 503, 5));
    Frame(tile, 4.9f);
    EXPECT_EQ(connection.Count("mkHistory/5/2330"), 1);
    Frame(tile, 0.2f);
    EXPECT_EQ(connection.Count("mkHistory/5/2330"), 2);
    ASSERT_TRUE(connection.Answer("mkHistory/5/2330", GameCenter::kMsgMinuteKLineHistory, 0, 5));
    for (int frame = 0; frame < 20; ++frame)
        Frame(tile, 1.0f);
    EXPECT_EQ(connection.Count("mkHistory/5/2330"), 2) << "after the close a reply is not refreshed";
    bool handled = false;
    tile->OnMessage(Message(kMsgDayReset, ""), &handled);
    EXPECT_TRUE(tile->IsPeriodAskPending());
    Frame(tile, 0.016f);
    EXPECT_EQ(connection.Count("mkHistory/5/2330"), 3);
    tile->Close();
    EXPECT_EQ(center.Keeper().Count(), 0u);
}

TEST_F(ViewUnitUITest, RegistryMessagesConcernOnlyTheShownPeriodOfItsOwnStock) {
    struct Case {
        int32_t period;
        int32_t id;
        const char* subscription;
        bool applies;
    };
    const Case cases[] = {
        {0, 45, "sub-2330", true},  {0, 45, "sub-2317", false}, {5, 45, "sub-2330", false},
        {1, 47, "sub-2330", true},  {4, 50, "sub-2330", true},  {4, 49, "sub-2330", false},
        {5, 51, "sub-2330", true},  {6, 52, "sub-2330", true},  {7, 53, "sub-2330", true},
        {7, 53, "sub-23300", false}, {6, 51, "sub-2330", false},
    };
    ViewUnitUI* tile = MakeTile();
    tile->Update(0.0f);  // subscribed as "sub-2330"
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.period << " " << c.id << " " << c.subscription);
        tile->SelectPeriod(c.period);
        tile->Update(0.0f);  // the period's own rebuild
        ASSERT_FALSE(tile->IsReloadPending());
        bool handled = false;
        tile->OnMessage(Message(c.id, c.subscription), &handled);
        EXPECT_EQ(handled, c.applies);
        EXPECT_EQ(tile->IsReloadPending(), c.applies);
    }
    // A quote client error makes the tile subscribe again on its next update.
    bool handled = false;
    tile->OnMessage(Message(43, ""), &handled);
    EXPECT_TRUE(tile->GetSubscriptionId().empty());
}

TEST_F(ViewUnitUITest, EachPeriodBuildsItsBarsOldestFirstFromTheStoredText) {
    RefPtr<LumeriStock> record = PreviousSessionRecord("2330");
    const int32_t minutes[] = {1, 5, 15, 30, 60};
    for (int32_t p = 0; p < 5; ++p)
        record->SetMinuteBarText(minutes[p], MinuteText(4 + p, minutes[p]));
    record->destText3202 = KLineText({"20260202", "20260130", "20260105", "20251231"});
    record->destText3203 = KLineText({"20260413", "20260302", "20260105", "20251229", "20251124"});
    record->destText3204 = KLineText({"20260201", "20260101", "20251201"});
    struct Case {
        int32_t period;
        size_t bars;
        const char* first;
        const char* last;
        std::vector<std::string> labels;  // axis labels, oldest first
    };
    const Case cases[] = {
        {0, 4, "202611300901", "202611300904", {"11/30", "", "", ""}},
        {1, 5, "202611300905", "202611300925", {"11/30", "", "", "", ""}},
        {2, 6, "202611300915", "202611301030", {"11/30", "", "", "", "", ""}},
        {4, 8, "202611301000", "202611301700", {"11/30", "", "", "", "", "", "", ""}},
        {5, 4, "20251231", "20260202", {"12", "2026", "", "02"}},
        {6, 5, "20251124", "20260413", {"", "", "2026", "", "04"}},
        {7, 3, "20251201", "20260201", {"2025", "2026", ""}},
    };
    ViewUnitUI* tile = MakeTile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        tile->SelectPeriod(c.period);
        EXPECT_TRUE(tile->GetBars().empty());  // picking a period empties the chart at once
        tile->Update(0.0f);
        const std::vector<IndicatorBar>& bars = tile->GetBars();
        ASSERT_EQ(bars.size(), c.bars);
        EXPECT_EQ(bars.front().date, c.first);
        EXPECT_EQ(bars.back().date, c.last);
        std::vector<std::string> labels;
        for (const IndicatorBar& bar : bars)
            labels.push_back(bar.axisLabel);
        EXPECT_EQ(labels, c.labels);
        // Fewer bars than the view: all of them fill it and nothing scrolls.
        EXPECT_EQ(tile->GetVisibleBars(), static_cast<int32_t>(c.bars));
        EXPECT_FLOAT_EQ(tile->GetBarWidth(),
                        static_cast<float>(kit::Find<VCPanel>(tile, "ChartPanel")->width) / c.bars);
    }
    // The minute day volume accumulates within the day.
    tile->SelectPeriod(0);
    tile->Update(0.0f);
    EXPECT_EQ(tile->GetBars()[3].baseVolume, 10 + 11 + 12 + 13);
    EXPECT_EQ(tile->GetBars()[3].pickDate, "2026/11/30 09:04");
}

TEST_F(ViewUnitUITest, TheWheelKeepsTheNewestBarInPlaceAndNeverShowsFewerThanTenSlots) {
    RefPtr<LumeriStock> record = PreviousSessionRecord("2330");
    struct Case {
        int bars;
        int64_t delta;   // wheel steps; positive zooms in
        int32_t visible;
        int32_t position;
    };
    const Case cases[] = {
        {100, 20, 40, 60}, {100, 55, 10, 90}, {100, 51, 10, 90}, {100, -100, 100, 0},
        {100, -10, 70, 30}, {8, 3, 8, 0},      {8, -5, 8, 0},
    };
    ViewUnitUI* tile = MakeTile();
    auto* chart = kit::Find<VCPanel>(tile, "ChartPanel");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bars << " bars, delta " << c.delta);
        record->SetMinuteBarText(1, MinuteText(c.bars, 1));
        tile->SelectPeriod(0);
        tile->Update(0.0f);
        ASSERT_EQ(tile->GetBars().size(), static_cast<size_t>(c.bars));
        int32_t point[2] = {chart->left + chart->width / 2, chart->top + chart->height / 2};
        UIMessage wheel;
        wheel.id = kMsgWheel;
        wheel.p1 = reinterpret_cast<uint64_t>(point);
        wheel.p2 = static_cast<uint64_t>(c.delta * 100);
        bool handled = false;
        tile->OnMessage(wheel, &handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(tile->GetVisibleBars(), c.visible);
        EXPECT_TRUE(tile->IsScrolledBack());
        EXPECT_EQ(kit::Find<VCScrollBar>(tile, "ScrollBar")->position, c.position);
    }
    // Not over a chart panel: not the tile's wheel.
    int32_t outside[2] = {-50, -50};
    UIMessage wheel;
    wheel.id = kMsgWheel;
    wheel.p1 = reinterpret_cast<uint64_t>(outside);
    wheel.p2 = 100;
    bool handled = false;
    tile->OnMessage(wheel, &handled);
    EXPECT_FALSE(handled);
}

TEST_F(ViewUnitUITest, TheCursorPicksTheBarUnderThePointerAndSlotsPastTheSeriesReadNothing) {
    RefPtr<LumeriStock> record = PreviousSessionRecord("2330");
    record->SetMinuteBarText(1, MinuteText(20, 1));
    ViewUnitUI* tile = MakeTile();
    tile->Update(0.0f);
    ASSERT_EQ(tile->GetVisibleBars(), 20);
    const float slot = tile->GetBarWidth();
    VCEventArgs args;
    args.x = static_cast<int32_t>(slot * 3.5f);
    tile->OnChartDoubleClick(nullptr, args);
    EXPECT_TRUE(tile->IsCursorShown());
    EXPECT_EQ(tile->GetCursorIndex(), 3);
    EXPECT_EQ(tile->GetCursorX(), static_cast<int32_t>(3.5f * slot));
    // The series shrinks under the cursor: the pending legend is re-checked, nothing reads past the end.
    record->SetMinuteBarText(1, MinuteText(2, 1));
    tile->Update(0.0f);
    bool handled = false;
    tile->OnMessage(Message(45, "sub-2330"), &handled);
    tile->Update(0.0f);
    tile->Update(0.0f);
    EXPECT_EQ(tile->GetBars().size(), 2u);
    args.x = static_cast<int32_t>(tile->GetBarWidth() * 1.5f);
    tile->OnChartMouseMove(nullptr, args);
    EXPECT_EQ(tile->GetCursorIndex(), 1);
    tile->OnChartDoubleClick(nullptr, args);  // again: the crosshair goes
    EXPECT_FALSE(tile->IsCursorShown());
    EXPECT_FALSE(tile->IsScrolledBack());
}

TEST_F(ViewUnitUITest, HidingClearsOnlyItsOwnStocksStoredTexts) {
    RefPtr<LumeriStock> own = PreviousSessionRecord("2330");
    RefPtr<LumeriStock> other = PreviousSessionRecord("2317");
    for (const RefPtr<LumeriStock>& record : {own, other}) {
        record->SetMinuteBarText(5, MinuteText(3, 5));
        record->destText3202 = KLineText({"20260202"});
    }
    ViewUnitUI* tile = MakeTile();
    tile->SetVisible(false);
    EXPECT_TRUE(own->GetMinuteBarText(5).empty());
    EXPECT_TRUE(own->destText3202.empty());
    EXPECT_FALSE(other->GetMinuteBarText(5).empty());
    EXPECT_FALSE(other->destText3202.empty());
}

TEST_F(ViewUnitUITest, AClosedTileNeverTouchesItsStockAgain) {
    auto owned = std::make_unique<StockInfo>();
    owned->stockNo = "2330";
    auto made = std::make_unique<ViewUnitUI>();
    ViewUnitUI* tile = made.release();
    tile->SetStock(owned.get());
    ASSERT_TRUE(tile->Open(true));
    tile->SetVisible(true);
    tile->Close();
    EXPECT_EQ(tile->GetStock(), nullptr);
    owned.reset();  // the block view frees its items right after closing the tiles
    bool handled = false;
    tile->OnMessage(Message(40, "sub-2330"), &handled);
    tile->Update(0.1f);
    manager->Update(0.1f);  // deletes the tile
}

TEST_F(ViewUnitUITest, TheNameLinksOpenTheTilesOwnStockWhateverTheLinkCarries) {
    struct Host : screenhost::RecordingPageHost {
        bool ShowStockInPageframe(const std::string& stockNo) override {
            calls.push_back("list " + stockNo);
            return true;
        }
        bool OpenStockIndustryPage(const std::string& stockNo) override {
            calls.push_back("industry " + stockNo);
            return true;
        }
    } recording;
    SetPageHost(&recording);
    ViewUnitUI* tile = MakeTile();
    for (const char* href : {"1=2330", "2=M2300", "2=9999", "3=2330", "2=", "1"}) {
        VCEventArgs args;
        args.text = href;
        tile->OnNameLink(nullptr, args);
    }
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"list 2330", "industry 2330", "industry 2330"}));
    SetPageHost(&host);
}

TEST_F(ViewUnitUITest, SetChartTypeStoresTheIndexAndPicksOnlyAValidType) {
    ViewUnitUI* tile = MakeTile();
    auto* button = kit::Find<VCButton>(tile, "TypeButton");
    const struct {
        int32_t index;
        const char* caption;  // the type list's text, without its line end
    } cases[] = {{1, "美國線"}, {-1, "美國線"}, {7, "美國線"}, {2, "收盤線"}, {0, "K線"}};
    for (const auto& [index, caption] : cases) {
        SCOPED_TRACE(index);
        tile->SetChartType(index);
        EXPECT_EQ(tile->GetChartType(), index);
        EXPECT_EQ(button->caption, caption);
    }
}

}  // namespace

}  // namespace viewunituitest
