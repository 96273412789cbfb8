// The price distribution panel drawn off-screen at the window sizes the terminal is used at: its controls on
// the page and apart, the lists reaching the panel's bottom, the bars read back (today's part and the
// period's part of a row in their colours, nothing where a row has no volume), the shares readable on their
// bars and the headline on one line.
#include "screens/analysis/AnalysePriceUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "graphics/ShapeDisplay.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalysePriceUIFixture.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"

namespace {

struct PriceRenderCase {
    int32_t width;
    int32_t height;
};

class AnalysePriceUIRenderTest : public testing::TestWithParam<PriceRenderCase> {};

TEST_P(AnalysePriceUIRenderTest, BarsShowTodayAndThePeriodAndControlsStayApart) {
    using namespace rendercheck;
    const PriceRenderCase c = GetParam();
    RenderScene scene(c.width, c.height);
    ASSERT_EQ(scene.Failure(), "");
    // Text scaled with the window's width, as the terminal draws it.
    const float textScale = static_cast<float>(c.width) / 1920.0f;
    GetCurrentDisplay()->SetTextScale(textScale, textScale);
    screenhost::RecordingPageHost host;
    SetPageHost(&host);
    GameCenter center{nullptr};
    pricetest::OwnerProbe owner;
    owner.SetStock("2330");
    std::vector<int32_t> volumes(16, 0);
    volumes[0] = 3;   // 9.95
    volumes[10] = 6;  // 10.05
    owner.SetDay(9.95f, 10.10f, volumes);
    // The two-day sum adds as much again at 10.05.
    pricetest::FillSums(center, 1, {{10.05f, 6}}, "2330");
    LumeriStockRegistry::Instance().Clear();
    LumeriStockRegistry::Instance().GetOrCreate("2330");

    const double scale = static_cast<double>(c.width) / 1920.0;
    const int32_t left = static_cast<int32_t>(728 * scale);
    const int32_t top = static_cast<int32_t>(160 * scale);
    const int32_t width = static_cast<int32_t>(1184 * scale);
    const int32_t height = c.height - top - static_cast<int32_t>(64 * scale);
    auto* panel = new pricetest::PanelProbe(&owner);  // the manager deletes it
    ASSERT_TRUE(panel->Open(false));
    panel->RequestResize(width, height);
    panel->SetHomePosition(left, top);
    panel->SetVisible(true);
    panel->OnPeriodButtonClick(panel->GetPeriodButtons()[1], VCEventArgs{});
    scene.Manager()->Update(0.0f);
    panel->Update(0.016f);
    panel->Update(0.016f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, c.width, c.height, FrameName("price", "panel", c.width, c.height)));

    Layout layout;
    layout.board = kit::Find(panel, "BgPanel");
    layout.underlays = {"ChartPanel", "ItemListPanel", "DetailBasePanel"};
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(panel->GetControls(), layout, c.width, c.height));
    for (const char* name : {"DistribListBox", "DetailListBox"}) {
        const VisualComponent* list = kit::Find(panel, name);
        EXPECT_EQ(list->top + list->height, layout.board->top + layout.board->height) << name;
    }

    // Every column the trade list shows holds its widest text whole at the list's font: the time, a price,
    // a volume and the size class.
    auto* trades = kit::Find<VCListBox>(panel, "DetailListBox");
    ASSERT_NE(trades, nullptr);
    ASSERT_EQ(trades->columnWidths.size(), 6u);
    trades->canvas.font = trades->font;
    std::string extraLarge;
    GetText(extraLarge, 169);
    const std::pair<size_t, std::string> widest[] = {{0, "13:29:50"}, {1, "888.5"}, {2, "888.5"},
                                                     {3, "888.5"},    {4, "8888"},  {5, extraLarge}};
    for (const auto& [column, text] : widest) {
        if (trades->columnWidths[column] == 0)
            continue;  // left out whole in a narrow list
        int32_t textWidth = 0, textHeight = 0;
        ASSERT_TRUE(trades->canvas.TextExtent(text, &textWidth, &textHeight));
        EXPECT_LE(textWidth + 2 * trades->textPadding, trades->columnWidths[column]) << text;
    }
    EXPECT_GT(trades->columnWidths[0], 0);

    // Screen pixels of the chart: the panel's controls are placed in window pixels.
    const VisualComponent* chart = panel->GetChartPanel();
    const auto rowMiddle = [&](float price) -> int64_t {
        for (const PriceLevelRow& row : panel->GetLevelRows())
            if (std::fabs(row.price - price) < 0.001f)
                return chart->top + static_cast<int64_t>(row.y + row.height / 2.0f);
        ADD_FAILURE() << price;
        return 0;
    };
    const int64_t y = rowMiddle(10.05f);
    // The longest bar spans the chart; its first half is the period's.
    EXPECT_TRUE(NearColour(PixelAt(frame, c.width, chart->left + chart->width / 4, y), 17, 169, 209, 3));
    EXPECT_TRUE(NearColour(PixelAt(frame, c.width, chart->left + chart->width * 3 / 4, y), 49, 51, 71, 3));
    // 9.95 traded a quarter of 10.05's volume and nothing in the period.
    const int64_t low = rowMiddle(9.95f);
    EXPECT_TRUE(NearColour(PixelAt(frame, c.width, chart->left + chart->width / 8, low), 49, 51, 71, 3));
    EXPECT_FALSE(NearColour(PixelAt(frame, c.width, chart->left + chart->width / 2, low), 49, 51, 71, 3));
    // 10.00 traded nothing: the chart's own background.
    const uint32_t empty = PixelAt(frame, c.width, chart->left + 4, rowMiddle(10.00f));
    EXPECT_FALSE(NearColour(empty, 49, 51, 71, 3));
    EXPECT_FALSE(NearColour(empty, 17, 169, 209, 3));

    // Each share reads on its bar: within the bar's rows no stroke of the text is light (a light stroke was
    // lost on the blue), and the bar of a large share, which runs under its text, shows the text dark there.
    VCListBox* distribution = panel->GetDistribListBox();
    ASSERT_NE(distribution, nullptr);
    ASSERT_EQ(distribution->items.size(), 8u);  // 10.05, then 9.95
    for (const int32_t index : {3, 7}) {
        SCOPED_TRACE(distribution->items[static_cast<size_t>(index)]);
        int32_t cell[4];
        ASSERT_TRUE(distribution->GetItemRect(index, cell));
        int light = 0, dark = 0, barColumns = 0;
        for (int64_t column = distribution->left + cell[0]; column < distribution->left + cell[2]; ++column) {
            // The column's pixels between its first and last of the bar's blue.
            int64_t first = -1, last = -1;
            for (int64_t row = distribution->top + cell[1]; row < distribution->top + cell[3]; ++row) {
                if (NearColour(PixelAt(frame, c.width, column, row), 112, 152, 211, 3)) {
                    first = first < 0 ? row : first;
                    last = row;
                }
            }
            barColumns += first >= 0;
            for (int64_t row = first; first >= 0 && row <= last; ++row) {
                const uint32_t pixel = PixelAt(frame, c.width, column, row);
                light += Channel(pixel, 0) > 180 && Channel(pixel, 1) > 180 && Channel(pixel, 2) > 180;
                dark += Channel(pixel, 0) < 90 && Channel(pixel, 1) < 90 && Channel(pixel, 2) < 90;
            }
        }
        EXPECT_GT(barColumns, 0);
        EXPECT_EQ(light, 0);
        EXPECT_GT(dark, 5);
    }

    // A long headline keeps its one line beside the period buttons: a narrow panel takes a smaller font (no
    // smaller than 9) rather than wrap the volume under itself.
    MinutePoint minute;
    minute.timeText = "2026/12/16 13:30";
    minute.close = 1382.5f;
    minute.volume = 261288;
    minute.averagePrice = 1381.37f;
    panel->UpdateDescription(&minute, 1368.5f);
    VCHTMLViewer* headline = panel->GetDescription();
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->LineCount(), 1);
    EXPECT_GE(headline->font.size, 9);

    panel->Close();
    scene.Manager()->Update(0.0f);
    LumeriStockRegistry::Instance().Clear();
    SetPageHost(nullptr);
    GetCurrentDisplay()->SetTextScale(1.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AnalysePriceUIRenderTest,
                         testing::Values(PriceRenderCase{1280, 720}, PriceRenderCase{1440, 900},
                                         PriceRenderCase{1600, 900}, PriceRenderCase{1920, 1010}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
