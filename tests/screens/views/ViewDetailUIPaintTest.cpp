// The detail page's painters drawn into an off-screen context on the page's own layout and read back: candle
// colours, month marks and their spacing, the cross-hair at the last bar, alternating calendar tags, the
// volume at price, the net-flow strip and the guide.
#include "screens/stock/FeedSlots.h"
#include "screens/views/ViewDetailUIFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "controls/VCLabel.h"
#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace {

using detailtest::DetailFixture;

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

struct Rgb {
    int r = 0, g = 0, b = 0;
};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRising{225, 59, 59};
constexpr Rgb kFalling{49, 169, 49};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrid{76, 76, 76};

Rgb RgbOf(const ColorValue& c) {
    return {static_cast<int>(std::lround(c.red * 255)), static_cast<int>(std::lround(c.green * 255)),
            static_cast<int>(std::lround(c.blue * 255))};
}

// The page with the fields its painters read in reach.
class PaintProbe : public ViewDetailUITestPeer {
public:
};

IndicatorBar Candle(float open, float high, float low, float close) {
    IndicatorBar bar;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    return bar;
}

class ViewDetailUIPaintTest : public DetailFixture {
protected:
    void SetUp() override {
        DetailFixture::SetUp();
        gl_ = std::make_unique<OffscreenGL>(kWidth, kHeight);
        ASSERT_TRUE(gl_->IsValid());
        gles_ = std::make_unique<glesDisplay>();
        gles_->SetSize(kWidth, kHeight);
        gles_->SetViewport(nullptr);
        ASSERT_TRUE(gles_->Init());
        auto made = std::make_unique<PaintProbe>();
        page = made.release();  // its manager deletes it once it closes
        ASSERT_TRUE(page->Open(false));
        page->SetStock("2330", periods::kLongRowDay);
        page->SetVisible(true);
        chart = At<VCPanel>(page, "ChartPanel");
        volume = At(page, "VolumePanel");
    }
    void TearDown() override {
        SetCurrentDisplay(&display);
        page->Close();
        manager->Update(0.0f);
        gles_.reset();
        gl_.reset();
        DetailFixture::TearDown();
    }

    // Every bar of the series in view across the chart, then scaled as the page scales them.
    void Show(std::vector<IndicatorBar> series) {
        page->bars_ = std::move(series);
        page->stack_.SetWindow(static_cast<int32_t>(page->bars_.size()), page->stack_.BarWidth());
        page->stack_.SetWindow(
            page->stack_.VisibleCount(),
            static_cast<float>(chart->width) / static_cast<float>(page->stack_.VisibleCount()));
        At<VCScrollBar>(page, "ScrollBar0")->position = 0;
        page->ComputeScales();
    }
    // Clears the frame and calls the handler with the control as the framework does.
    void Paint(void (ViewDetailUI::*handler)(VisualComponent*, const VCEventArgs&), const char* control) {
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        (page->*handler)(At(page, control), VCEventArgs{});
        gl_->ReadPixels(frame_);
        SetCurrentDisplay(&display);
    }
    Rgb Pixel(int x, int y) const {
        const uint32_t p = frame_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
        return {static_cast<int>(p & 0xff), static_cast<int>(p >> 8 & 0xff), static_cast<int>(p >> 16 & 0xff)};
    }
    bool Is(int x, int y, Rgb want, int slack = 2) const {
        const Rgb got = Pixel(x, y);
        return std::abs(got.r - want.r) <= slack && std::abs(got.g - want.g) <= slack && std::abs(got.b - want.b) <= slack;
    }
    // A vertical one-pixel line at a fractional x lands in the column left or right of it.
    bool LineAt(float x, int y, Rgb want) const {
        const int column = static_cast<int>(x);
        return Is(column, y, want) || Is(column - 1, y, want);
    }
    float CentreX(int32_t i) const {
        return static_cast<float>(chart->left) + (static_cast<float>(i) + 0.5f) * page->stack_.BarWidth();
    }
    float PriceY(float v) const {
        return static_cast<float>(chart->top) + (page->priceTop_ - v) * static_cast<float>(chart->height) /
                                                    (page->priceTop_ - page->priceBottom_);
    }
    std::string Dump(int x, int y) const {
        const Rgb p = Pixel(x, y);
        return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ") at " +
               std::to_string(x) + "," + std::to_string(y);
    }

    PaintProbe* page = nullptr;
    VCPanel* chart = nullptr;
    VisualComponent* volume = nullptr;
    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
};

// The price grid's labels are drawn before the candles: a label left clipping on would cut them away.
TEST_F(ViewDetailUIPaintTest, CandlesAreRedWhenTheyRoseGreenWhenTheyFellAndWhiteWhenFlat) {
    const std::vector<IndicatorBar> series = {Candle(100, 106, 99, 105), Candle(105, 106, 99, 100),
                                              Candle(101, 104, 100, 103), Candle(102, 103, 99, 102)};
    Show(series);
    Paint(&ViewDetailUI::PaintChart, "ChartPanel");
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const IndicatorBar& bar = series[static_cast<size_t>(i)];
        const int x = static_cast<int>(CentreX(i));
        const int bodyY = static_cast<int>((PriceY(bar.open) + PriceY(bar.close)) / 2);
        const Rgb want = bar.close > bar.open ? kRising : kFalling;
        // Beside the wick inside the body, and past the body's three quarters of the slot nothing of it.
        EXPECT_TRUE(Is(x - 20, bodyY, want)) << Dump(x - 20, bodyY);
        EXPECT_FALSE(Is(static_cast<int>(x - 0.45f * page->stack_.BarWidth()), bodyY, want));
        // The wick reaches from the high to the low.
        EXPECT_TRUE(LineAt(CentreX(i) + 0.5f, static_cast<int>(PriceY(bar.high)) + 2, want));
        EXPECT_TRUE(LineAt(CentreX(i) + 0.5f, static_cast<int>(PriceY(bar.low)) - 2, want));
    }
    // Open equal to close: a white body one pixel high.
    const int x = static_cast<int>(CentreX(3)) - 20;
    const int y = static_cast<int>(PriceY(102));
    EXPECT_TRUE(Is(x, y, kWhite) || Is(x, y - 1, kWhite) || Is(x, y + 1, kWhite)) << Dump(x, y);
    EXPECT_FALSE(Is(x, y - 3, kWhite));
    EXPECT_FALSE(Is(x, y + 3, kWhite));
}

// A month start is marked only a date label's width after the last mark; a skipped one keeps the spacing
// growing, and the first of the window is always marked.
TEST_F(ViewDetailUIPaintTest, MonthStartsAreMarkedAtLeastADateLabelWidthApart) {
    std::vector<IndicatorBar> series(60, Candle(100, 100, 100, 100));
    Show(series);
    const VCLabel* date = At<VCLabel>(page, "DateLabel");
    const int32_t slots =
        static_cast<int32_t>(std::ceil(static_cast<float>(date->width) / page->stack_.BarWidth()));
    ASSERT_GE(slots, 2) << "the label must span more than one bar for the spacing to show";
    const struct {
        int32_t bar;
        bool marked;
    } months[] = {{0, true}, {slots - 1, false}, {slots, true}, {slots + 1, false}, {3 * slots, true}};
    for (const auto& m : months)
        series[static_cast<size_t>(m.bar)].axisLabel = "M" + std::to_string(m.bar);
    Show(series);
    Paint(&ViewDetailUI::PaintChart, "ChartPanel");
    const int y = chart->top + chart->height / 4;  // away from the flat candles and the grid rows
    for (const auto& m : months) {
        SCOPED_TRACE(m.bar);
        EXPECT_EQ(LineAt(CentreX(m.bar) + 0.5f, y, kGrid), m.marked) << Dump(static_cast<int>(CentreX(m.bar)), y);
    }
    // The last mark's label stands below the sub-chart, centred on its bar.
    EXPECT_EQ(date->caption, "M" + std::to_string(3 * slots));
    EXPECT_EQ(date->left, chart->left + static_cast<int32_t>(CentreX(3 * slots) - chart->left) - date->width / 2);
    EXPECT_EQ(date->top, volume->top + volume->height);
}

TEST_F(ViewDetailUIPaintTest, TheCrossHairAtTheLastBarKeepsItsDateInsideTheChartAndItsCloseBesideIt) {
    std::vector<IndicatorBar> series;
    for (int i = 0; i < 60; ++i)
        series.push_back(Candle(100.0f + i, 102.0f + i, 99.0f + i, 101.0f + i));
    Show(series);
    page->cursorX_ = chart->width - 1;
    page->MoveCrossHair();
    ASSERT_TRUE(page->IsCursorShown());
    Paint(&ViewDetailUI::PaintChart, "ChartPanel");
    const VisualComponent* xPanel = At(page, "XPanel");
    const VisualComponent* yPanel = At(page, "YPanel");
    const int32_t volumeBottom = volume->top + volume->height;
    // Pushed left so that it ends at the chart's right edge, under the sub-chart.
    EXPECT_EQ(xPanel->left + xPanel->width, chart->left + chart->width);
    EXPECT_EQ(xPanel->top, volumeBottom);
    const VisualComponent* xLabel = At(page, "XLabel");
    EXPECT_EQ(xLabel->top + xLabel->height, xPanel->top + xPanel->height);
    EXPECT_EQ(yPanel->left, chart->left + chart->width);
    EXPECT_NEAR(yPanel->top + yPanel->height / 2, PriceY(series.back().close), 1.0);
    // Both read-outs are drawn where they stand; the vertical line crosses the sub-chart in its colour.
    EXPECT_FALSE(Is(xPanel->left + 2, xPanel->top + 2, kBlack));
    EXPECT_TRUE(Is(yPanel->left + 2, yPanel->top + 2, Pixel(xPanel->left + 2, xPanel->top + 2)));
    const Rgb line = RgbOf(page->seriesColours_[28]);
    EXPECT_TRUE(LineAt(CentreX(59) + 0.5f, volume->top + volume->height / 2, line))
        << Dump(static_cast<int>(CentreX(59)), volume->top + volume->height / 2);
    EXPECT_TRUE(LineAt(CentreX(59) + 0.5f, chart->top + 3, line));
}

TEST_F(ViewDetailUIPaintTest, CalendarTagsOfConsecutiveBarsAlternateAboveTheHighAndBelowTheLow) {
    page->checkBoxes_[ViewDetailUI::kCalendarCheck]->checked = true;
    ASSERT_TRUE(page->IsOverlayOn(ViewDetailUI::kCalendarCheck));
    constexpr int32_t kMeeting = 3;  // the text table draws it with button 2
    std::vector<IndicatorBar> series = {Candle(100, 110, 99, 101), Candle(100, 101, 99, 100), Candle(100, 101, 99, 100),
                                        Candle(100, 101, 99, 100), Candle(100, 101, 90, 99)};
    for (size_t i : {1u, 2u, 3u})
        series[i].values = {kMeeting};
    Show(series);
    Paint(&ViewDetailUI::PaintChart, "ChartPanel");
    const VCButton* button = At<VCButton>(page, "DialogButton2");
    const Rgb tag = RgbOf(page->palette_[kMeeting]);
    const int32_t h = button->height;
    for (int32_t i : {1, 2, 3}) {
        SCOPED_TRACE(i);
        const bool above = i != 2;
        const int x = static_cast<int>(CentreX(i)) - button->width / 2 + 3;
        const int aboveY = chart->top + static_cast<int32_t>(PriceY(101) - chart->top - 2.0f * h) + 3;
        const int belowY = chart->top + static_cast<int32_t>(PriceY(99) - chart->top + h) + 3;
        EXPECT_EQ(Is(x, aboveY, tag), above) << Dump(x, aboveY);
        EXPECT_EQ(Is(x, belowY, tag), !above) << Dump(x, belowY);
    }
    EXPECT_FALSE(Is(static_cast<int>(CentreX(0)) - button->width / 2 + 3,
                    chart->top + static_cast<int32_t>(PriceY(110) - chart->top - 2.0f * h) + 3, tag));
}

// Volume at price: a bar as long as the level's share of the largest, half opaque unless hovered, a line
// where a price step is thinner than 1.3 pixels; a level outside the price range or a zero largest volume
// draws nothing.
TEST_F(ViewDetailUIPaintTest, PriceLevelsDrawTheirShareOfTheLargestVolumeInsideThePriceRange) {
    Show({Candle(100, 106, 99, 105), Candle(105, 106, 99, 100), Candle(101, 104, 100, 103)});
    const Rgb half{69, 82, 117};
    const Rgb full{138, 164, 234};
    const float above = page->priceTop_ + 10.0f * (page->priceTop_ - page->priceBottom_) / chart->height;
    const struct {
        const char* name;
        float price;
        int32_t tick;
        int32_t volume;
        int32_t largest;
        bool hovered;
        bool drawn;
        Rgb colour;
    } cases[] = {
        {"half the largest", 102.0f, 50, 50, 100, false, true, half},
        {"hovered", 102.0f, 50, 100, 100, true, true, full},
        {"a thin step: a line", 102.0f, 1, 100, 100, false, true, half},
        {"no largest volume", 102.0f, 50, 50, 0, false, false, half},
        {"above the range", above, 50, 100, 100, false, false, half},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PriceLevel level;
        level.price = c.price;
        level.tick = c.tick;
        level.volume = c.volume;
        level.hovered = c.hovered;
        page->priceLevels_ = {level};
        page->maxLevelVolume_ = c.largest;
        Paint(&ViewDetailUI::PaintChart, "ChartPanel");
        const float y = PriceY(c.price);
        const float t = c.tick * 0.01f * chart->height / (page->priceTop_ - page->priceBottom_);
        // Left of the first candle, inside the level's rectangle or on its line.
        const int x = chart->left + 3;
        const int row = t >= 1.3f ? static_cast<int>(y - 0.4f * t) : static_cast<int>(y);
        const bool seen = Is(x, row, c.colour) || (t < 1.3f && Is(x, row - 1, c.colour));
        EXPECT_EQ(seen, c.drawn) << Dump(x, row);
        if (c.drawn) {
            const int end = chart->left + static_cast<int>(chart->width * static_cast<float>(c.volume) / c.largest);
            EXPECT_FALSE(Is(std::min(end + 3, kWidth - 1), row, c.colour));
        }
    }
}

TEST_F(ViewDetailUIPaintTest, NetFlowColumnsStandOnTheZeroLineInProportionToTheRange) {
    std::vector<IndicatorBar> series(5, Candle(100, 101, 99, 100));
    const float flows[] = {20.0f, -20.0f, 0.0f, 60.0f, -100.0f};
    for (size_t i = 0; i < series.size(); ++i)
        series[i].screenFigure2 = flows[i];
    Show(series);
    auto* strip = At<VCPanel>(page, "NetFlowPanel");
    strip->height = 100;
    page->subRanges_[ViewDetailUI::kRangeNetFlow] = {40.0f, -40.0f};
    Paint(&ViewDetailUI::PaintNetFlow, "NetFlowPanel");
    const int top = strip->top;
    const int z = top + 50;
    auto column = [&](int32_t i) {
        return static_cast<int>(strip->left + (i + 0.5f) * page->stack_.BarWidth());
    };
    // 20 of 40: 25 pixels up to the zero line.
    EXPECT_TRUE(Is(column(0), z - 1, kRising)) << Dump(column(0), z - 1);
    EXPECT_TRUE(Is(column(0), z - 25, kRising));
    EXPECT_FALSE(Is(column(0), z - 26, kRising));
    EXPECT_FALSE(Is(column(0), z + 1, kRising));
    // -20: 25 pixels down from it.
    EXPECT_TRUE(Is(column(1), z, kFalling)) << Dump(column(1), z);
    EXPECT_TRUE(Is(column(1), z + 24, kFalling));
    EXPECT_FALSE(Is(column(1), z + 25, kFalling));
    // No flow, no column; flows past the range stop at the strip's edges.
    EXPECT_TRUE(Is(column(2), z - 10, kBlack));
    EXPECT_TRUE(Is(column(2), z + 10, kBlack));
    EXPECT_TRUE(Is(column(3), top, kRising));
    EXPECT_FALSE(Is(column(3), top - 1, kRising));
    EXPECT_TRUE(Is(column(4), top + 99, kFalling));
    EXPECT_FALSE(Is(column(4), top + 100, kFalling));
    // The zero line between two columns.
    const int gap = static_cast<int>(strip->left + page->stack_.BarWidth());
    EXPECT_TRUE(Is(gap, z, kGrid, 3) || Is(gap, z - 1, kGrid, 3)) << Dump(gap, z);
}

TEST_F(ViewDetailUIPaintTest, TheGuideDrawsEveryBarAcrossItsWholeSlot) {
    auto* guide = At<VCScrollBar>(page, "GuideScrollBar");
    guide->left = 100;
    guide->top = 600;
    guide->width = 300;
    guide->height = 90;
    page->bars_ = {Candle(10, 13, 9, 12), Candle(12, 12.5f, 9.5f, 10), Candle(11, 12, 10, 11)};
    page->guideTop_ = 13;
    page->guideBottom_ = 9;
    Paint(&ViewDetailUI::PaintGuide, "GuideScrollBar");
    const int mid = 600 + 45;  // 11 on the guide's scale
    // Each body fills its slot of 100 pixels from edge to edge.
    EXPECT_TRUE(Is(101, mid, kRising)) << Dump(101, mid);
    EXPECT_TRUE(Is(198, mid, kRising));
    EXPECT_TRUE(Is(201, mid, kFalling)) << Dump(201, mid);
    // Open equal to close: white and one pixel high; only the wick above and below it.
    EXPECT_TRUE(Is(310, mid, kWhite)) << Dump(310, mid);
    EXPECT_TRUE(Is(310, mid - 2, kBlack));
    EXPECT_TRUE(Is(310, mid + 2, kBlack));
    EXPECT_TRUE(Is(350, mid - 15, kWhite) || Is(349, mid - 15, kWhite));

    // A range without a span (a page not yet scaled) draws nothing rather than dividing by zero.
    page->guideBottom_ = page->guideTop_;
    Paint(&ViewDetailUI::PaintGuide, "GuideScrollBar");
    int lit = 0;
    for (int y = 600; y < 690; ++y)
        for (int x = 100; x < 400; ++x)
            lit += Is(x, y, kBlack, 0) ? 0 : 1;
    EXPECT_EQ(lit, 0);
}

// ---------------------------------------------------------------------------------------------------------
// The whole page with a busy day series, drawn by the manager as the window draws it, for a look by eye.

bool SubscribeQuietly(const std::string& stockNo, std::string& id) {
    id = "sub-" + stockNo;
    return true;
}

// 300 trading days of a wandering price from 2025-11-03 on, with volume at price, calendar events and the
// texts and indicators the series builders give them.
std::vector<IndicatorBar> BusySeries() {
    std::vector<IndicatorBar> series;
    std::string previous;
    float price = 500.0f;
    std::tm day{};
    day.tm_year = 125;
    day.tm_mon = 10;
    day.tm_mday = 3;
    for (int i = 0; series.size() < 300; ++i, ++day.tm_mday) {
        std::tm t = day;
        timegm(&t);
        if (t.tm_wday == 0 || t.tm_wday == 6)
            continue;
        char date[48];
        std::snprintf(date, sizeof date, "%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        const float move = 6.0f * std::sin(static_cast<float>(i) * 0.37f) + 4.0f * std::cos(static_cast<float>(i) * 0.11f);
        IndicatorBar bar;
        bar.open = price;
        bar.close = std::round((price + move) * 2.0f) / 2.0f;
        bar.high = std::max(bar.open, bar.close) + 3.0f;
        bar.low = std::min(bar.open, bar.close) - 2.5f;
        bar.volume = 20000 + (i * 7919) % 30000;
        for (float p = std::ceil(bar.low); p <= bar.high; p += 1.0f)
            bar.points.emplace_back(p, static_cast<float>(bar.volume) / 10.0f);
        std::reverse(bar.points.begin(), bar.points.end());  // highest price first, as the service sends them
        if (i % 23 == 5)
            bar.values = {1 + i % 5};
        EXPECT_TRUE(FillDayBarTexts(bar, date, previous));
        previous = date;
        price = bar.close;
        series.push_back(bar);
    }
    ComputeIndicatorSeries(series);
    return series;
}

TEST(ViewDetailUIPaintPageTest, ABusyDayChartDrawsCandlesOverlaysAndMarksInsideThePage) {
    constexpr int32_t kPageWidth = 1600, kPageHeight = 900;
    rendercheck::RenderScene scene(kPageWidth, kPageHeight);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(kPageWidth, kPageHeight);
    SetPageHost(&host);
    kit::StockSubscribeSlot::Set(&SubscribeQuietly);
    testsupport::ScopedTempDir documents;
    StockPreset::Table().RegisterPrototype(new StockPreset());
    StockPreset::Table().Clear();
    StockPreset::Table().SetNameColumn(2);
    testsupport::WriteFileBytes(documents.File("stock.txt"),
                                "id\ttype\tStockNo\tName\tClassifyCode\tClassification\n"
                                "1\t2\t2330\tTSMC\t24\tSemiconductors\n");
    ASSERT_TRUE(StockPreset::Table().Load(documents.File("stock.txt").c_str(), true));

    auto* page = new PaintProbe();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    page->SetStock("2330", periods::kLongRowDay);
    int32_t area[4];
    host.GetPageRect(area, true);
    page->SetHomePosition(0, area[1]);
    page->SetVisible(true);
    scene.Manager()->Update(0.0f);

    for (ViewDetailUI::CheckBox box : {ViewDetailUI::kShortCheck, ViewDetailUI::kLongCheck, ViewDetailUI::kBoll1Check,
                                       ViewDetailUI::kSarCheck, ViewDetailUI::kCalendarCheck,
                                       ViewDetailUI::kVolumeCheck})
        page->checkBoxes_[static_cast<size_t>(box)]->checked = true;
    page->bars_ = BusySeries();
    const VCPanel* chart = kit::Find<VCPanel>(page, "ChartPanel");
    page->stack_.SetWindow(ViewDetailUI::kDefaultVisibleCount, page->stack_.BarWidth());
    page->stack_.SetWindow(page->stack_.VisibleCount(), static_cast<float>(chart->width) /
                                                            static_cast<float>(page->stack_.VisibleCount()));
    auto* scroll = kit::Find<VCScrollBar>(page, "ScrollBar0");
    scroll->max = static_cast<int32_t>(page->bars_.size()) - page->stack_.VisibleCount();
    scroll->position = scroll->max;
    page->ComputeScales();
    page->ShowLatestLegends();
    page->cursorX_ = chart->width * 2 / 3;
    page->MoveCrossHair();
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(rendercheck::SaveFrame(frame, kPageWidth, kPageHeight,
                                       rendercheck::FrameName("viewdetail-busy", "chart", kPageWidth, kPageHeight)));

    // The guide in the sub-chart's place: the whole series under the scroll bar.
    page->SelectSubChartIndex(ViewDetailUI::kTypeGuide);
    scene.Manager()->Update(0.0f);
    page->bars_ = BusySeries();  // the update rebuilt them from the empty data centre
    page->ComputeScales();
    auto* guide = kit::Find<VCScrollBar>(page, "GuideScrollBar");
    guide->max = scroll->max;
    guide->position = scroll->position;
    page->guideTop_ = 0.0f;
    page->guideBottom_ = 1e9f;
    for (const IndicatorBar& bar : page->bars_) {
        page->guideTop_ = std::max(page->guideTop_, bar.high);
        page->guideBottom_ = std::min(page->guideBottom_, bar.low);
    }
    const std::vector<uint32_t> guideFrame = scene.Draw();
    EXPECT_TRUE(rendercheck::SaveFrame(guideFrame, kPageWidth, kPageHeight,
                                       rendercheck::FrameName("viewdetail-busy", "guide", kPageWidth, kPageHeight)));

    // The 1-minute period with its net-flow strip between the chart and the sub-chart.
    page->SelectPeriodIndex(0);
    scene.Manager()->Update(0.0f);
    page->bars_ = BusySeries();
    for (size_t i = 0; i < page->bars_.size(); ++i)
        page->bars_[i].screenFigure2 = 45.0f * std::sin(static_cast<float>(i) * 0.21f);
    page->stack_.SetWindow(ViewDetailUI::kDefaultVisibleCount, page->stack_.BarWidth());
    page->stack_.SetWindow(page->stack_.VisibleCount(), static_cast<float>(chart->width) /
                                                            static_cast<float>(page->stack_.VisibleCount()));
    scroll->max = static_cast<int32_t>(page->bars_.size()) - page->stack_.VisibleCount();
    scroll->position = scroll->max;
    page->ComputeScales();
    const std::vector<uint32_t> flowFrame = scene.Draw();
    EXPECT_TRUE(rendercheck::SaveFrame(flowFrame, kPageWidth, kPageHeight,
                                       rendercheck::FrameName("viewdetail-busy", "netflow", kPageWidth, kPageHeight)));

    // Rising and falling candles both show inside the chart, and none of their colour above it.
    auto count = [&](uint32_t colour, int32_t top, int32_t bottom) {
        int n = 0;
        for (int32_t y = std::max(0, top); y < std::min(bottom, kPageHeight); ++y)
            for (int32_t x = chart->left; x < chart->left + chart->width; ++x)
                n += (frame[static_cast<size_t>(y) * kPageWidth + static_cast<size_t>(x)] | 0xff000000u) == colour ? 1 : 0;
        return n;
    };
    const uint32_t red = 0xff3b3be1u, green = 0xff31a931u;
    EXPECT_GT(count(red, chart->top, chart->top + chart->height), 200);
    EXPECT_GT(count(green, chart->top, chart->top + chart->height), 200);
    EXPECT_EQ(count(red, area[1], chart->top - 30), 0);
    EXPECT_EQ(count(green, area[1], chart->top - 30), 0);

    page->Close();
    scene.Manager()->Update(0.0f);
    StockPreset::Table().Clear();
    kit::StockSubscribeSlot::Set(nullptr);
    SetPageHost(nullptr);
}

}  // namespace
