// The intraday chart panel's layout: the full-size mode and the lower tabs, the legend boxes flush with the
// price pane, the time labels, a range chosen before any data, and the panel drawn at the window sizes the
// terminal is used at with its controls on the page, apart and with fitting captions; and the area's panels,
// made on the model but not yet opened, taking its notices without acting.
#include "screens/analysis/AnalyseRealtimeChartUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "graphics/ShapeDisplay.h"
#include "screens/Screens.h"
#include "screens/analysis/AnalyseRealtimeChartUIFixture.h"
#include "screens/analysis/AnalysisScreens.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/IntradayPanelKit.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"

namespace {

using intradaytest::PanelFixture;

class AnalyseRealtimeChartUITest : public PanelFixture {
protected:
    void Click(const std::string& name) {
        auto* button = kit::Find<VCButton>(panel, name);
        ASSERT_NE(button, nullptr) << name;
        // A toggle flips on the release, before its click handler runs.
        if (button->selectable)
            button->down = !button->down;
        button->CallHandler(kHandlerClick, VCEventArgs{});
    }
    VisualComponent* At(const std::string& name) const { return kit::Find(panel, name); }
};

TEST_F(AnalyseRealtimeChartUITest, TheAreaMakesThisPanelForItsClassAndNoneForAnotherAreas) {
    ClearAnalysisPanels();  // another test may have registered every area's
    RegisterAnalysisScreens();
    std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseRealtimeChartUI", owner);
    auto* chart = dynamic_cast<AnalyseRealtimeChartUI*>(made.get());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetStock(), &owner);
    // The calendar panel is the information area's: the analysis area stands nothing in for it.
    EXPECT_EQ(MakeAnalysisPanel("AnalyseCalendarUI", owner), nullptr);
    ClearAnalysisPanels();
}

// The frame makes every panel on its model at once and opens each when first shown: until then a panel hears
// every notice and must not touch the controls it has not bound.
TEST_F(AnalyseRealtimeChartUITest, TheAreasPanelsMadeButNotOpenedTakeEveryNoticeWithoutActing) {
    // Every area registers its panels; together they make each of the frame's classes.
    RegisterScreens();
    owner.SetMinutes(3);
    owner.largeTradeSeries_.assign(3, SelectedStock::LargeTradeMinute{});
    std::vector<std::unique_ptr<CustomUI>> panels;
    for (const char* name : kAnalysisPanelClasses) {
        panels.push_back(MakeAnalysisPanel(name, owner));
        ASSERT_NE(panels.back(), nullptr) << name;
    }
    using Change = SelectedStock::Change;
    for (Change change : {Change::kStock, Change::kSameStock, Change::kQuote, Change::kStaleQuote,
                          Change::kNoData, Change::kRecord, Change::kTicks, Change::kMinuteBars,
                          Change::kLargeTrades, Change::kStrategyChainDone})
        owner.Notify(change);
    for (const std::unique_ptr<CustomUI>& panel : panels) {
        EXPECT_FALSE(panel->IsLayoutLoaded()) << panel->GetClassName();
        EXPECT_FALSE(panel->IsVisible()) << panel->GetClassName();
    }
    ClearAnalysisPanels();
}

TEST_F(AnalyseRealtimeChartUITest, TwoFullSizeClicksReturnToTheNormalLayoutWithTheChosenTab) {
    OpenPanel();
    Click("FuncButton1");
    EXPECT_FALSE(At("BigPanel")->visible);
    EXPECT_TRUE(At("NetFundsPanel")->visible);
    Click("FullButton");
    // The lower tabs go with the lower pane: they would lie under the full-size panes.
    for (const char* pane :
         {"RealTimePanel", "RealTimeVolumePanel", "BigPanel", "NetFundsPanel", "FuncButton0", "FuncButton1"})
        EXPECT_FALSE(At(pane)->visible) << pane;
    for (const char* pane : {"FullBasePanel", "FullRealPanel", "FullVolumePanel"})
        EXPECT_TRUE(At(pane)->visible) << pane;
    // The volume pane is the full-size pane's bottom quarter; the buttons sit under its time strip.
    const VisualComponent* full = At("FullRealPanel");
    const VisualComponent* volume = At("FullVolumePanel");
    EXPECT_EQ(volume->height, full->height / 4);
    EXPECT_EQ(volume->top + volume->height, full->top + full->height);
    EXPECT_EQ(At("FullButton")->top, full->top + full->height + At("XPanel")->height);

    // A resize keeps the mode and moves the buttons with the pane.
    panel->RequestResize(1000, 700);
    EXPECT_TRUE(At("FullRealPanel")->visible);
    EXPECT_EQ(At("FullButton")->top, full->top + full->height + At("XPanel")->height);
    EXPECT_EQ(At("TodayCheckBox0")->top, At("FullButton")->top);

    Click("FullButton");
    EXPECT_TRUE(At("RealTimePanel")->visible);
    EXPECT_TRUE(At("NetFundsPanel")->visible);
    EXPECT_TRUE(At("FuncButton0")->visible && At("FuncButton1")->visible);
    EXPECT_FALSE(At("BigPanel")->visible);
    EXPECT_FALSE(At("FullRealPanel")->visible);
    const VisualComponent* chart = At("RealTimePanel");
    EXPECT_EQ(At("FullButton")->top, chart->top + chart->height + At("XPanel")->height);
}

TEST_F(AnalyseRealtimeChartUITest, LegendBoxesEndFlushWithThePricePaneAndTimeLabelsSpan4AndAHalfHours) {
    OpenPanel();
    const VisualComponent* chart = At("RealTimePanel");
    auto* last = kit::Find<VCCheckBox>(panel, "TodayCheckBox4");
    EXPECT_EQ(last->left + last->GetTotalWidth(), chart->left + chart->width);
    for (int i = 3; i >= 0; --i) {
        auto* box = kit::Find<VCCheckBox>(panel, "TodayCheckBox" + std::to_string(i));
        auto* next = kit::Find<VCCheckBox>(panel, "TodayCheckBox" + std::to_string(i + 1));
        EXPECT_EQ(box->left, next->left - (box->width + box->GetTotalWidth())) << i;
        EXPECT_GT(box->left, At("FullButton")->left + At("FullButton")->width) << i;
    }
    const int32_t w = chart->width;
    const std::vector<AxisLabel>& labels = panel->GetTimeLabels();
    ASSERT_EQ(labels.size(), 6u);
    const char* texts[] = {"09:00", "10:00", "11:00", "12:00", "13:00", ""};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(labels[static_cast<size_t>(i)].text, texts[i]);
        EXPECT_EQ(labels[static_cast<size_t>(i)].position,
                  i < 5 ? static_cast<int32_t>(static_cast<float>(i * w) / 4.5f) : w);
    }
}

TEST_F(AnalyseRealtimeChartUITest, ALimitRangeChosenBeforeAnyDataIsZeroAndLaterDataWidensOnlyTheTightRange) {
    owner.referencePrice_ = 0.0f;
    owner.lastMatchTime_.clear();
    OpenPanel();
    Click("ModeButton");
    EXPECT_EQ(panel->priceTop, 0.0);
    EXPECT_EQ(panel->priceBottom, 0.0);
    // Data arrives with the button down: the limits stay.
    owner.referencePrice_ = 50.0f;
    owner.SetMinutes(10);
    owner.minuteBars_[3].high = 58.0f;
    panel->RebuildMinuteRecords();
    EXPECT_DOUBLE_EQ(panel->priceTop, 55.0);
    Click("ModeButton");  // up: the tight range widens to the data, symmetric about the reference
    EXPECT_DOUBLE_EQ(panel->priceTop, 58.0);
    EXPECT_DOUBLE_EQ(panel->priceBottom, 42.0);
    ASSERT_EQ(panel->priceLabels_.size(), 11u);
    EXPECT_EQ(panel->priceLabels_[0].text, "58.0");
    EXPECT_EQ(panel->priceLabels_[5].text, "50.0");
    EXPECT_EQ(panel->priceLabels_[10].text, "42.0");
}

// A headline too long for its viewer takes a smaller font until it stands on one line again, no smaller than
// the floor; a viewer wide enough for it keeps (or gets back) the layout's font.
TEST(AnalyseRealtimeChartUIHeadlineTest, AHeadlineThatWouldWrapTakesASmallerFontDownToTheFloor) {
    rendercheck::RenderScene scene(640, 120);  // real fonts measure the text
    ASSERT_EQ(scene.Failure(), "");
    const std::string headline = "<b>13:30 291.00 +2.00(+0.69%) Avg 290.71 Vol 250</b>";
    VCHTMLViewer viewer;
    viewer.height = 40;
    viewer.source = {headline};
    struct Case {
        int32_t width;
        int32_t lines;
        bool smaller;
        bool atFloor;
    };
    const Case cases[] = {
        {2000, 1, false, false},  // room to spare
        {400, 1, true, false},    // a little narrow: a smaller font keeps it on one line
        {100, 2, true, true},     // far too narrow: the floor, and it wraps
        {2000, 1, false, false},  // wide again: the layout's font
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        viewer.width = c.width;
        charts::ReformatUnwrapped(viewer, 16, 9);
        EXPECT_EQ(viewer.LineCount() > 1 ? 2 : 1, c.lines);
        EXPECT_EQ(viewer.font.size < 16, c.smaller) << viewer.font.size;
        EXPECT_EQ(viewer.font.size == 9, c.atFloor) << viewer.font.size;
        EXPECT_EQ(viewer.width, c.width);
    }
}

// A trade list too narrow for its six columns at the layout's font takes a smaller one, and its own again
// once it is wide enough.
TEST(AnalyseRealtimeChartUITradeListTest, ANarrowTradeListTakesASmallerFontAndItsOwnAgainWhenWide) {
    rendercheck::RenderScene scene(640, 120);  // real fonts measure the texts
    ASSERT_EQ(scene.Failure(), "");
    VCListBox list;
    list.font.size = 12;
    list.textPadding = 2;
    TradeListFit fit;
    const struct {
        int32_t width;
        bool smaller;
    } cases[] = {{600, false}, {150, true}, {20, true}, {600, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        list.width = c.width;
        fit(list);
        EXPECT_EQ(list.font.size < 12, c.smaller) << list.font.size;
        EXPECT_GE(list.font.size, kTradeListSmallestFont);
        ASSERT_EQ(list.columnWidths.size(), 6u);
        int32_t total = 0;
        for (int32_t w : list.columnWidths)
            total += w;
        EXPECT_LE(total, c.width - (list.verticalBar ? list.verticalBar->width : 0));
    }
}

// In a window drawn at two thirds of the design (1280 wide), a list beside a strategy page keeps a font drawn
// 8 pixels high: too narrow for six columns at it, it leaves out the bid and ask, and each other column holds
// its widest text; a list wide enough keeps all six.
TEST(AnalyseRealtimeChartUITradeListTest, AListTooNarrowForSixColumnsLeavesOutTheBidAndAsk) {
    rendercheck::RenderScene scene(1280, 720);
    ASSERT_EQ(scene.Failure(), "");
    const float textScale = 1280.0f / 1920.0f;
    GetCurrentDisplay()->SetTextScale(textScale, textScale);
    std::string large, extraLarge;
    GetText(large, 161);
    GetText(extraLarge, 169);
    const struct {
        int32_t width;
        bool quotes;  // the bid and ask shown
    } cases[] = {{400, true}, {172, false}, {400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        VCListBox list;
        list.font.size = 12;
        list.textPadding = 2;
        list.width = c.width;
        FitTradeListColumns(list, 12);
        ASSERT_EQ(list.columnWidths.size(), 6u);
        EXPECT_GE(static_cast<float>(list.font.size) * textScale, kTradeListSmallestFont - 0.01f);
        EXPECT_EQ(list.columnWidths[1] > 0, c.quotes);
        EXPECT_EQ(list.columnWidths[2] > 0, c.quotes);
        EXPECT_LE(list.GetTotalColumnWidth(), c.width);
        list.canvas.font = list.font;
        const std::pair<int32_t, std::string> widest[] = {
            {0, "13:29:50"}, {3, "888.5"}, {4, "8888"}, {5, large}, {5, extraLarge}};
        for (const auto& [column, text] : widest) {
            int32_t textWidth = 0, textHeight = 0;
            ASSERT_TRUE(list.canvas.TextExtent(text, &textWidth, &textHeight));
            EXPECT_LE(textWidth + 2 * list.textPadding, list.columnWidths[static_cast<size_t>(column)])
                << text;
        }
    }
    GetCurrentDisplay()->SetTextScale(1.0f, 1.0f);
}

// The frame's panel rectangle: its base panel at design size scaled to the window. A strategy page that
// keeps its groups and the stock list beside the panel gives it 860 of the 1920 design pixels instead of
// 1184.
struct RenderCase {
    int32_t width;
    int32_t height;
    bool full;
    int32_t designWidth = 1184;
};

class AnalyseRealtimeChartUIRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(AnalyseRealtimeChartUIRenderTest, ControlsStayOnThePanelApartWithFittingCaptions) {
    using namespace rendercheck;
    const RenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    // Text scaled with the window's width, as the terminal draws it.
    const float textScale = static_cast<float>(c.width) / 1920.0f;
    GetCurrentDisplay()->SetTextScale(textScale, textScale);
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    AnalyseRealtimeChartUI::SetSubscriber(&intradaytest::SubscribeAlways);
    intradaytest::OwnerProbe owner;
    owner.SetStock("2330");
    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(c.designWidth * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);

    auto* panel = new AnalyseRealtimeChartUI(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    // As the page's panel bar lays out a panel on a base narrower than its design: for the window width at
    // which its design width fills the base.
    if (c.designWidth < 1184)
        panel->OnResize(static_cast<int32_t>(int64_t{width} * 1920 / 1184), c.height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    if (c.full) {
        auto* full = kit::Find<VCButton>(panel, "FullButton");
        full->down = true;
        panel->ApplyFullMode();
    }
    scene.Manager()->Update(0.0f);
    panel->Update(0.016f);
    // Trades with the widest texts the list shows, for a look at the columns.
    auto* trades = kit::Find<VCListBox>(panel, "DetailListBox");
    ASSERT_NE(trades, nullptr);
    std::string extraLarge;
    GetText(extraLarge, 169);
    const std::vector<std::string> widest = {"13:29:50", "0r888.5", "0g49.90",
                                             "0r888.5",  "0r8888",  "0r" + extraLarge};
    std::vector<std::string> rows;
    for (int32_t i = 0; i < 8; ++i)
        rows.insert(rows.end(), widest.begin(), widest.end());
    trades->SetItems(rows);
    const std::vector<uint32_t> frame = scene.Draw();
    const std::string name = c.full ? "intraday-full" : c.designWidth < 1184 ? "intraday-narrow" : "intraday";
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName(name, "panel", c.width, c.height)));

    Layout layout;
    layout.board = kit::Find(panel, "BgPanel");
    layout.underlays = {"RealTimePanel", "RealTimeVolumePanel", "BigBasePanel",    "BigPanel",
                        "NetFundsPanel", "FivePricePanel",      "DetailBasePanel", "FullBasePanel",
                        "FullRealPanel", "FullVolumePanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
    EXPECT_EQ(layout.board->width, width);
    EXPECT_EQ(layout.board->height, height);
    // The background, painted only around the panes, still shows between them (beside the five-price panel).
    const VisualComponent* five = kit::Find(panel, "FivePricePanel");
    EXPECT_EQ(PixelAt(frame, c.width, five->left - 1, five->top + five->height / 2) & 0xffffffu, 0x1a1612u);
    // The lower panes and the trade list reach the panel's bottom.
    for (const char* name : {"BigBasePanel", "DetailListBox"}) {
        const VisualComponent* pane = kit::Find(panel, name);
        EXPECT_EQ(pane->top + pane->height, layout.board->top + layout.board->height) << name;
    }
    // A trade's cells fit beside the list's scroll bar, each holding its widest text with its padding on both
    // sides, at the layout's font or a smaller one drawn no less than 8 pixels high; a list too narrow for
    // six columns at that leaves out the bid and ask, never a panel at its design width.
    ASSERT_EQ(trades->GetColumnCount(), 6);
    const int32_t bar = trades->verticalBar ? trades->verticalBar->width : 0;
    EXPECT_LE(trades->GetTotalColumnWidth(), trades->width - bar);
    EXPECT_GE(trades->font.size, kTradeListSmallestFont);
    EXPECT_GE(static_cast<float>(trades->font.size) * textScale, kTradeListSmallestFont - 0.01f);
    EXPECT_LE(trades->font.size, 12);
    const bool quotesLeftOut = trades->columnWidths[1] == 0 && trades->columnWidths[2] == 0;
    if (c.designWidth == 1184)
        EXPECT_FALSE(quotesLeftOut);
    trades->canvas.font = trades->font;
    for (size_t i = 0; i < widest.size(); ++i) {
        if (quotesLeftOut && (i == 1 || i == 2))
            continue;
        int32_t textWidth = 0, textHeight = 0;
        ASSERT_TRUE(
            trades->canvas.TextExtent(i == 0 ? widest[i] : widest[i].substr(2), &textWidth, &textHeight));
        EXPECT_LE(textWidth + 2 * trades->textPadding, trades->columnWidths[i]) << widest[i];
    }
    // The size tag (CJK) stands level with the Latin figures of its row: its red ink has its middle where the
    // volume's has, in the second row as in the first.
    {
        const auto isRed = [](uint32_t pixel) {
            return Channel(pixel, 0) > 120 && Channel(pixel, 0) > Channel(pixel, 1) + 60;
        };
        const auto inkMiddle = [&](int32_t index) {
            int32_t cell[4];
            EXPECT_TRUE(trades->GetItemRect(index, cell));
            int64_t first = -1, last = -1;
            for (int64_t row = trades->top + cell[1]; row < trades->top + cell[3] - 1; ++row)
                for (int64_t column = trades->left + cell[0]; column < trades->left + cell[2]; ++column)
                    if (isRed(PixelAt(frame, c.width, column, row))) {
                        first = first < 0 ? row : first;
                        last = row;
                        break;
                    }
            EXPECT_GE(first, 0) << "no ink in cell " << index;
            return static_cast<double>(first + last) / 2.0;
        };
        for (int32_t row : {0, 1}) {
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_NEAR(inkMiddle(row * 6 + 5), inkMiddle(row * 6 + 4), 1.5);
        }
    }

    panel->Close();
    scene.Manager()->Update(0.0f);
    AnalyseRealtimeChartUI::SetSubscriber(nullptr);
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalyseRealtimeChartUIRenderTest,
                         testing::Values(RenderCase{1280, 720, false}, RenderCase{1440, 900, false},
                                         RenderCase{1600, 900, false}, RenderCase{1920, 1010, false},
                                         RenderCase{1600, 900, true}, RenderCase{1280, 720, false, 860},
                                         RenderCase{1440, 900, false, 860},
                                         RenderCase{1920, 1010, false, 860}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + (info.param.full ? "Full" : "") +
                                    (info.param.designWidth < 1184 ? "Narrow" : "");
                         });

}  // namespace
