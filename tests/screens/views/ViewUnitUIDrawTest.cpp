// The quote unit tile's drawing: the price axis and its centring, the volume and net-flow tops, and the paint
// handlers drawn into an off-screen context and read back: candle colours, net-flow bars held inside their
// panel and the crosshair's date box kept inside the chart.
#include "screens/views/ViewUnitUIFixture.h"

#include <cmath>

#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/RecordReading.h"
#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"

namespace {

using unittile::Row;
using unittile::RowsText;

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

// 0xAABBGGRR from bytes, alpha opaque.
constexpr uint32_t Rgb(int r, int g, int b) {
    return 0xff000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r);
}
constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kRising = Rgb(225, 59, 59);
constexpr uint32_t kFalling = Rgb(49, 169, 49);

class ViewUnitUIDrawTest : public unittile::TileFixture {
protected:
    std::vector<float> FlowsAfter(ViewUnitUI* tile, const std::string& flowText) {
        LumeriStockRegistry::Instance().GetOrCreate("2330")->SetFlowText(flowText);
        tile->ApplyFundsFlow();
        std::vector<float> flows;
        for (const IndicatorBar& bar : tile->GetBars())
            flows.push_back(bar.screenFigure2);
        return flows;
    }
    static std::string FlowText(const std::vector<std::pair<const char*, float>>& minutes) {
        std::string text = "[";
        for (const auto& [hhmm, value] : minutes)
            text += std::string(text.size() > 1 ? "," : "") + "{\"date\":\"20261130\",\"hhmm\":\"" + hhmm + "\",\"" +
                    datacenter::ServiceKey(68) + "\":" + std::to_string(value) + "}";
        return text + "]";
    }
};

// The axis rounds to the price tick's grid (five lines) from the lowest price, then a view that fills less
// than three quarters of it is lowered by half the unused span; a flat view widens a tick either way.
TEST_F(ViewUnitUIDrawTest, ThePriceAxisCoversTheViewAndCentresANarrowOne) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        float top, bottom;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"fills its axis", {{"20261127", "", 101, 105, 100, 104, 5}, {"20261130", "", 103, 104, 101, 102, 5}},
         105, 100, {"105.0", "103.3", "101.7", "100.0"}},
        {"narrow: centred", {{"20261127", "", 100, 101, 100, 101, 5}, {"20261130", "", 101, 100.5f, 100.2f, 100.3f, 5}},
         101.75f, 99.25f, {"101.8", "100.9", "100.1", "99.3"}},
        {"flat: a tick either way", {{"20261127", "", 100, 100, 100, 100, 5}, {"20261130", "", 100, 100, 100, 100, 5}},
         100.5f, 99.5f, {"100.5", "100.2", "99.8", "99.5"}},
        {"below 50: a finer tick", {{"20261127", "", 21, 24, 20, 22, 5}, {"20261130", "", 22, 22, 21, 21, 5}},
         24, 20, {"24.00", "22.67", "21.33", "20.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LumeriStockRegistry::Instance().Clear();
        ViewUnitUI* tile = unittile::TileFixture::TileWithBars(ViewUnitUI::kPeriodDay, RowsText(c.rows));
        ASSERT_EQ(tile->GetBars().size(), c.rows.size());
        EXPECT_NEAR(tile->GetPriceTop(), c.top, 1e-3);
        EXPECT_NEAR(tile->GetPriceBottom(), c.bottom, 1e-3);
        std::vector<std::string> labels;
        std::vector<int32_t> ys;
        for (const PriceAxisLabel& label : tile->GetPriceLabels()) {
            labels.push_back(label.text);
            ys.push_back(label.y);
        }
        EXPECT_EQ(labels, c.labels);
        // The top, the thirds and the bottom of the chart.
        const int32_t h = kit::Find<VCPanel>(tile, "ChartPanel")->height;
        ASSERT_EQ(ys.size(), 4u);
        EXPECT_EQ(ys[0], 0);
        EXPECT_NEAR(ys[1], h / 3, 1);
        EXPECT_NEAR(ys[3], h, 1);
        tile->Close();
        manager->Update(0.0f);
    }
}

TEST_F(ViewUnitUIDrawTest, TheVolumeTopIsEvenAndAtLeastTwoAndTheNetFlowTopRoundsUpToTensUpTo100) {
    const struct {
        int volume;
        int32_t top;
    } volumes[] = {{0, 2}, {1, 2}, {7, 8}, {8, 10}, {2147483647, 2147483646}};
    for (const auto& v : volumes) {
        SCOPED_TRACE(v.volume);
        LumeriStockRegistry::Instance().Clear();
        ViewUnitUI* tile = TileWithBars(ViewUnitUI::kPeriodDay, RowsText({{"20261127", "", 1, 2, 1, 2, 0},
                                                                          {"20261130", "", 1, 2, 1, 2, v.volume}}));
        EXPECT_EQ(tile->GetVolumeTop(), v.top);
        tile->Close();
        manager->Update(0.0f);
    }

    const struct {
        const char* name;
        std::vector<std::pair<const char*, float>> flows;  // minutes before the bars' ends
        float top;
    } flows[] = {
        {"none", {}, 100},        {"37 in", {{"0900", 37}}, 40},           {"37 out", {{"0901", -37}}, 40},
        {"past 100", {{"0900", 250}, {"0901", -3}}, 100}, {"a fraction", {{"0901", 0.5f}}, 10},
        {"exactly 40", {{"0900", 40}}, 50},
    };
    for (const auto& f : flows) {
        SCOPED_TRACE(f.name);
        LumeriStockRegistry::Instance().Clear();
        ViewUnitUI* tile = TileWithBars(0, RowsText({{"20261130", "0901", 1, 2, 1, 2, 3}, {"20261130", "0902", 1, 2, 1, 2, 3}}));
        FlowsAfter(tile, FlowText(f.flows));
        tile->UpdateLabels();
        EXPECT_EQ(tile->GetFundsTop(), f.top);
        EXPECT_EQ(tile->GetFundsBottom(), -f.top);
        tile->Close();
        manager->Update(0.0f);
    }
}

// The tile's panels painted by their handlers into an off-screen frame of the manager's size.
class ViewUnitUIRenderTest : public ViewUnitUIDrawTest {
protected:
    void SetUp() override {
        ViewUnitUIDrawTest::SetUp();
        gl_ = std::make_unique<OffscreenGL>(kWidth, kHeight);
        ASSERT_TRUE(gl_->IsValid());
        gles_ = std::make_unique<glesDisplay>();
        gles_->SetSize(kWidth, kHeight);
        gles_->SetViewport(nullptr);
        ASSERT_TRUE(gles_->Init());
    }
    void TearDown() override {
        SetCurrentDisplay(&display);
        gles_.reset();
        gl_.reset();
        ViewUnitUIDrawTest::TearDown();
    }
    // Clears the frame and paints the panel with its handler.
    void Paint(ViewUnitUI* tile, const char* panel) {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(kBlack);
        gles_->BeginDraw();
        VisualComponent* sender = kit::Find(tile, panel);
        const VCEventArgs args;
        if (std::string(panel) == "ChartPanel")
            tile->PaintChartPanel(sender, args);
        else if (std::string(panel) == "FundsPanel")
            tile->PaintFundsPanel(sender, args);
        else
            tile->PaintVolumePanel(sender, args);
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
    }
    uint32_t At(int x, int y) const { return frame_[static_cast<size_t>(y) * kWidth + x] | 0xff000000u; }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
};

TEST_F(ViewUnitUIRenderTest, CandlesAreRedWhenTheyRoseAndGreenWhenTheyFell) {
    const std::vector<Row> rows = {
        {"20261124", "", 100, 106, 99, 105, 10},  // rose
        {"20261125", "", 105, 106, 99, 100, 20},  // fell
        {"20261126", "", 101, 104, 100, 103, 30},
        {"20261127", "", 103, 104, 100, 101, 40},
    };
    ViewUnitUI* tile = TileWithBars(ViewUnitUI::kPeriodDay, RowsText(rows));
    ASSERT_EQ(tile->GetVisibleBars(), 4);
    Paint(tile, "ChartPanel");
    const VCPanel* chart = kit::Find<VCPanel>(tile, "ChartPanel");
    const float range = tile->GetPriceTop() - tile->GetPriceBottom();
    auto y = [&](float v) { return chart->top + (tile->GetPriceTop() - v) * chart->height / range; };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].date);
        const int x = static_cast<int>(chart->left + (i + 0.5f) * tile->GetBarWidth());
        // Beside the wick, inside the body, halfway between open and close.
        const int bodyY = static_cast<int>((y(rows[i].open) + y(rows[i].close)) / 2);
        EXPECT_EQ(At(x - 3, bodyY), rows[i].close > rows[i].open ? kRising : kFalling);
        // Outside the body's width nothing of the candle is drawn.
        EXPECT_EQ(At(static_cast<int>(x - 0.45f * tile->GetBarWidth()), bodyY), kBlack);
    }
}

TEST_F(ViewUnitUIRenderTest, NetFlowBarsStandOnTheZeroLineAndStopAtTheirPanel) {
    ViewUnitUI* tile = TileWithBars(0, RowsText({{"20261130", "0901", 1, 2, 1, 2, 3}, {"20261130", "0902", 1, 2, 1, 2, 3}}));
    // 250 is past the axis (its top stops at 100); -40 hangs 40 % of the way down.
    FlowsAfter(tile, FlowText({{"0900", 250}, {"0901", -40}}));
    tile->UpdateLabels();
    ASSERT_EQ(tile->GetFundsTop(), 100);
    Paint(tile, "FundsPanel");
    const VCPanel* funds = kit::Find<VCPanel>(tile, "FundsPanel");
    const int z = funds->top + funds->height / 2;
    const int first = static_cast<int>(funds->left + 0.5f * tile->GetBarWidth());
    const int second = static_cast<int>(funds->left + 1.5f * tile->GetBarWidth());
    EXPECT_EQ(At(first, funds->top + 1), kRising);
    EXPECT_EQ(At(first, z - 2), kRising);
    EXPECT_NE(At(first, funds->top - 2), kRising);  // nothing above the panel
    EXPECT_EQ(At(second, z + 2), kFalling);
    const int hangs = static_cast<int>(0.4f * (funds->height - funds->height / 2));
    EXPECT_EQ(At(second, z + hangs - 2), kFalling);
    EXPECT_EQ(At(second, z + hangs + 3), kBlack);
}

TEST_F(ViewUnitUIRenderTest, TheCrosshairsDateStaysInsideTheChartAtEitherEnd) {
    std::vector<Row> rows;
    static const char* const kDays[] = {"20261123", "20261124", "20261125", "20261126", "20261127", "20261130"};
    for (const char* day : kDays)
        rows.push_back({day, "", 100, 102, 99, 101, 10});
    ViewUnitUI* tile = TileWithBars(ViewUnitUI::kPeriodDay, RowsText(rows));
    const VCPanel* chart = kit::Find<VCPanel>(tile, "ChartPanel");
    const VisualComponent* volume = kit::Find(tile, "VolumePanel");
    const VisualComponent* box = kit::Find(tile, "XPanel");
    const ColorValue& line = tile->GetColour(22);
    const struct {
        const char* name;
        int pointer;
        int32_t index;
    } cases[] = {{"first", 1, 0}, {"last", chart->width - 1, 5}, {"middle", chart->width / 2 + 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VCEventArgs args;
        args.x = c.pointer;
        tile->OnChartDoubleClick(nullptr, args);
        ASSERT_TRUE(tile->IsCursorShown());
        ASSERT_EQ(tile->GetCursorIndex(), c.index);
        Paint(tile, "ChartPanel");
        EXPECT_GE(box->left, chart->left);
        EXPECT_LE(box->left + box->width, chart->left + chart->width);
        EXPECT_EQ(box->top, volume->top + volume->height);
        if (c.index == 3) {  // in the middle it is centred on the crosshair
            EXPECT_NEAR(box->left + box->width / 2, chart->left + tile->GetCursorX(), 1);
        }
        // The box is drawn where it stands, and the crosshair crosses the volume panel in its colour.
        EXPECT_EQ(At(box->left + 1, box->top + 1), Rgb(0x2a, 0x32, 0x3b));
        const int x = chart->left + tile->GetCursorX();
        const uint32_t want = Rgb(static_cast<int>(std::lround(line.red * 255)),
                                  static_cast<int>(std::lround(line.green * 255)),
                                  static_cast<int>(std::lround(line.blue * 255)));
        const int yMid = volume->top + volume->height / 2;
        EXPECT_TRUE(At(x, yMid) == want || At(x - 1, yMid) == want) << std::hex << At(x, yMid);
        tile->OnChartDoubleClick(nullptr, args);  // hides it again for the next case
    }
}

}  // namespace

namespace {

TEST_F(ViewUnitUIDrawTest, TheLegendsShowTheBarsAveragesWithTheirMarksItsNetFlowAndItsVolume) {
    // Minute bars closing 100, 101, ... 106: the five-bar average rises on the newest bar; the ten-bar one
    // has no value yet and stays.
    std::vector<Row> rows;
    static const char* const kMinutes[] = {"0901", "0902", "0903", "0904", "0905", "0906", "0907"};
    for (int i = 0; i < 7; ++i)
        rows.push_back({"20261130", kMinutes[i], 99.0f + i, 101.0f + i, 98.0f + i, 100.0f + i, 10 + i});
    ViewUnitUI* tile = TileWithBars(0, RowsText(rows));
    const std::vector<IndicatorBar>& bars = tile->GetBars();
    ASSERT_EQ(bars.size(), 7u);
    ASSERT_GT(bars.back().sma5, bars[5].sma5);
    const struct {
        const char* name;
        std::string flow;         // net flow of the newest minute
        const char* flowText;     // what its legend shows after the caption
    } cases[] = {{"inflow", "[{\"date\":\"20261130\",\"hhmm\":\"0906\",\"" + std::string(datacenter::ServiceKey(68)) +
                                  "\":12.5}]",
                  "<font color=\"#e13b3b\">12.50</font>"},
                 {"outflow", "[{\"date\":\"20261130\",\"hhmm\":\"0906\",\"" +
                                 std::string(datacenter::ServiceKey(68)) + "\":-3}]",
                  "<font color=\"#31a931\">-3.00</font>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlowsAfter(tile, c.flow);
        const std::vector<std::string>& price = kit::Find<VCHTMLViewer>(tile, "PriceViewer")->source;
        ASSERT_EQ(price.size(), 3u);
        std::string mark, stayed, colour;
        GetText(mark, 1);
        GetText(stayed, 3);
        GetText(colour, 7001);
        // The close leads, in the colour of its rise from the open.
        EXPECT_EQ(price[1].rfind("<font color=\"#e13b3b\">106.00</font>", 0), 0u) << price[1];
        EXPECT_NE(price[1].find("<font color=\"" + colour + "\">MA5" + mark + "104.00"), std::string::npos)
            << price[1];
        EXPECT_NE(price[1].find("MA10" + stayed + "0.00"), std::string::npos) << price[1];
        std::string caption;
        GetText(caption, 59);
        EXPECT_EQ(kit::Find<VCHTMLViewer>(tile, "FundsViewer")->source,
                  std::vector<std::string>{caption + c.flowText});
        // The newest bar rose from its open: its volume in the rising red.
        const std::vector<std::string>& volume = kit::Find<VCHTMLViewer>(tile, "VolumeViewer")->source;
        ASSERT_EQ(volume.size(), 3u);
        EXPECT_NE(volume[1].find("#e13b3b\">16<"), std::string::npos) << volume[1];
    }
    tile->Close();
    manager->Update(0.0f);
}

}  // namespace
