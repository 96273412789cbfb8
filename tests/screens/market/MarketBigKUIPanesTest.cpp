// The big K-line pages' indicator panes on the real layout: the grid lines and their labels per pane and page
// (canvas and label draws logged by the recording display), and the boxes, lines and date lines read back
// from an off-screen GL frame; degenerate days (pre-open, flat, no volume) drawn in every pane of both pages.
#include "MarketBigKUIPageFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "graphics/OffscreenGL.h"
#include "graphics/glesDisplay.h"
#include "support/RenderChecks.h"

namespace bigkpanestest {
using namespace bigkpage;

namespace {

// The off-screen frame is as wide as the fixture's page, which is resized to 1600 by 760, and
// taller than it.
constexpr int kPanesWidth = 1600;
constexpr int kPanesHeight = 900;

// Channels are plain ints from 0 to 255, the form in which the pixel comparison takes them.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
// Black is also the colour the frame is cleared to before a pane is painted, so a black pixel
// means that nothing was drawn there.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRise{225, 59, 59};
constexpr Rgb kFall{49, 169, 49};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kDateGrey{76, 76, 76};

// The ranges a case sets after the page's own pass, so each pane is drawn on the range the case names.
struct Ranges {
    // Volume needs only a top because its scale starts at 0. In the pairs below, element 0 is the
    // maximum and element 1 the minimum.
    int32_t volume = 1000;
    float kd[2] = {80.0f, 20.0f};
    float macd[2] = {2.0f, -2.0f};
    float rsi[2] = {80.0f, 20.0f};
    float dmi[2] = {40.0f, 10.0f};
    float atr[2] = {1.5f, 0.5f};
    float bias[2] = {3.0f, -3.0f};
    // The price span of 20 puts 100, the close of the quiet bars, on the middle of the pane.
    float price[2] = {110.0f, 90.0f};
};

// Must run after View, whose scale pass writes these same fields, and before PaintPane, which
// draws from them. In the other order the case would be painted on the ranges derived from its
// bars.
template <class P>
void SetRanges(P* page, const Ranges& r) {
    page->volumeScaleMax_ = r.volume;
    page->kdRangeMax_ = r.kd[0], page->kdRangeMin_ = r.kd[1];
    page->macdRangeMax_ = r.macd[0], page->macdRangeMin_ = r.macd[1];
    page->rsiRangeMax_ = r.rsi[0], page->rsiRangeMin_ = r.rsi[1];
    page->dmiRangeMax_ = r.dmi[0], page->dmiRangeMin_ = r.dmi[1];
    page->atrRangeMax_ = r.atr[0], page->atrRangeMin_ = r.atr[1];
    page->biasRangeMax_ = r.bias[0], page->biasRangeMin_ = r.bias[1];
    page->valueMax_ = r.price[0], page->valueMin_ = r.price[1];
}

// The word comes from the string table that the suite loads before its first test. Reading it here
// keeps the expected index volume labels in step with that table instead of fixing the word in the
// test.
std::string UnitWord() {
    std::string text;
    return GetText(text, 36);
}

// Adds a real GL target to the page fixture's recording display, so one painted pane can be
// checked in two ways: by the calls logged and by the pixels left in the frame.
class MarketBigKUIPanesTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // The off-screen context is created before the GL display, because initialising the
        // display needs a current context.
        gl_ = std::make_unique<OffscreenGL>(kPanesWidth, kPanesHeight);
        ASSERT_TRUE(gl_->IsValid());
        gles_ = std::make_unique<glesDisplay>();
        gles_->SetSize(kPanesWidth, kPanesHeight);
        gles_->SetViewport(nullptr);
        ASSERT_TRUE(gles_->Init());
    }
    void TearDown() override {
        // The current display is pointed away from the GL one before that object is destroyed, so
        // that no pointer to it stays behind. The display then goes before the context it was
        // built on, the reverse of the set-up order.
        SetCurrentDisplay(&display);
        gles_.reset();
        gl_.reset();
        PageFixture::TearDown();
    }

    // The pane dispatch as the container calls it: GL strokes land in the off-screen frame, the canvas lines
    // and the label draws in the recording display's log.
    void PaintPane(BigKLinePage* page) {
        // The GL display is current only while the frame is cleared and begun. The recording
        // display then takes over, with its log emptied, so the log holds the calls of this pane
        // alone. The pixels are read back last and replace those of the previous pane, so each
        // check applies to the latest call.
        SetCurrentDisplay(gles_.get());
        gles_->Clear(0xff000000u);
        gles_->BeginDraw();
        SetCurrentDisplay(&display);
        display.ClearCalls();
        page->PaintIndicatorPane(kit::Find(page, "VolumePanel"), VCEventArgs{});
        gl_->ReadPixels(frame_);
    }
    // Coordinates are cut down to a whole pixel, and each channel may differ by up to 3 to allow
    // for rounding in the drawing.
    bool Is(float x, float y, Rgb want) const {
        return rendercheck::NearColour(
            rendercheck::PixelAt(frame_, kPanesWidth, static_cast<int>(x), static_cast<int>(y)), want.r,
            want.g, want.b, 3);
    }
    // A vertical line on a whole x may fall on either pixel beside it.
    bool LineAt(float x, float y, Rgb want) const { return Is(x, y, want) || Is(x - 1.0f, y, want); }
    // Text for a failure message: the colour actually found and the whole pixel it was read from,
    // cut down in the same way as in the check.
    std::string Dump(float x, float y) const {
        const uint32_t p =
            rendercheck::PixelAt(frame_, kPanesWidth, static_cast<int>(x), static_cast<int>(y));
        return "(" + std::to_string(rendercheck::Channel(p, 0)) + "," +
               std::to_string(rendercheck::Channel(p, 1)) + "," + std::to_string(rendercheck::Channel(p, 2)) +
               ") at " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    }
    // The rows of the canvas lines drawn (the grid lines of panes 0 to 4).
    std::vector<int32_t> CanvasRows() const {
        // A logged line counts as a grid line when its two y arguments are equal, which leaves out
        // vertical lines. The rows keep the order in which they were drawn, and the label test
        // relies on that.
        std::vector<int32_t> rows;
        for (const auto& call : display.CallsNamed("DrawLine"))
            if (call.args.size() == 4 && call.args[1] == call.args[3])
                rows.push_back(call.args[1]);
        return rows;
    }

    std::unique_ptr<OffscreenGL> gl_;
    std::unique_ptr<glesDisplay> gles_;
    std::vector<uint32_t> frame_;
};

// A few bars whose indicator cells lie inside the default ranges.
std::vector<IndicatorBar> QuietBars(size_t n) {
    // Volume and turnover are both 500, half of the default scale of 1000, so the same bars serve
    // the futures page, which draws volume, and the index page, which draws turnover.
    std::vector<IndicatorBar> bars(n, PageBar(100, 101, 99, 100, 500, 500.0));
    for (IndicatorBar& bar : bars) {
        // These lie at the middle of their default ranges: 50 between 80 and 20, 25 between 40 and
        // 10, and 1.0 between 1.5 and 0.5. Their lines therefore run along the middle of the pane
        // and leave the upper part free for other checks.
        bar.k9 = bar.d9 = bar.rsi5 = bar.rsi10 = 50.0f;
        bar.plusDi14 = bar.minusDi14 = bar.adx14 = 25.0f;
        bar.atr14 = 1.0f;
        bar.bias20 = 1.0f;
    }
    return bars;
}

}  // namespace

TEST_F(MarketBigKUIPanesTest, EachPaneLabelsItsGridFromItsRange) {
    auto* index = Show(new IndexProbe());
    auto* futures = Show(new FuturesProbe());
    ASSERT_FALSE(HasFatalFailure());
    const std::string unit = UnitWord();
    ASSERT_FALSE(unit.empty());
    // Labels are listed in draw order. Volume runs down in quarters, 1000, 750, 500, 250 and 0,
    // while panes 1 to 4 draw the top, then the bottom, then the middle or zero line where there
    // is one. A range with no height, such as KD 50 to 50, has no middle line and keeps two
    // labels.
    struct Case {
        const char* name;
        bool indexPage;
        int32_t pane;
        // Changes the default ranges for one case; an empty function leaves them as they are.
        std::function<void(Ranges&)> range;
        std::vector<std::string> labels;  // top to bottom, as drawn
        bool canvasGrid;                  // grid lines drawn through the panel's canvas
    };
    const std::vector<Case> cases = {
        {"futures volume 1000: quarters", false, 0, [](Ranges&) {}, {"1000", "750", "500", "250", "0"}, true},
        {"index volume 1000: the unit word above 0",
         true,
         0,
         [](Ranges&) {},
         {"1000" + unit, "750" + unit, "500" + unit, "250" + unit, "0"},
         true},
        {"index minute pass, no turnover: scale 0",
         true,
         0,
         [](Ranges& r) { r.volume = 0; },
         {"0", "0", "0", "0", "0"},
         true},
        {"KD all 50: top and bottom only",
         false,
         1,
         [](Ranges& r) { r.kd[0] = r.kd[1] = 50.0f; },
         {"50.00", "50.00"},
         true},
        {"RSI 80..20: top, bottom, middle", true, 3, [](Ranges&) {}, {"80.00", "20.00", "50.00"}, true},
        {"MACD +-2: top, bottom, zero", false, 2, [](Ranges&) {}, {"2.00", "-2.00", "0"}, true},
        {"DMI without a positive value: the start values, nothing else",
         false,
         4,
         [](Ranges& r) { r.dmi[0] = -999999.0f, r.dmi[1] = 999999.0f; },
         {"-999999.00", "999999.00"},
         true},
        {"ATR through the value text", true, 8, [](Ranges&) {}, {"1.5", "1.0", "0.5"}, false},
        {"bias +-3: whole numbers", false, 9, [](Ranges&) {}, {"3", "0", "-3"}, false},
        {"breakout on the price scale", true, 10, [](Ranges&) {}, {"110", "100", "90"}, false},
        {"breakout without a price range: nothing at all",
         false,
         10,
         [](Ranges& r) { r.price[0] = r.price[1] = 100.0f; },
         {},
         false},
        {"futures page, pane 5: nothing", false, 5, [](Ranges&) {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so a range changed by one case does not leak into the next.
        Ranges ranges;
        c.range(ranges);
        // The two probes are unrelated template instances that open up the page's fields
        // separately. The fields are therefore set through the concrete type in each branch, and
        // only the painting goes through the common base.
        BigKLinePage* page = nullptr;
        if (c.indexPage) {
            Overlays(index, {});
            index->loadedTypeIndex_ = 1;
            View(index, QuietBars(6));
            SetRanges(index, ranges);
            index->paneIndex_ = c.pane;
            page = index;
        } else {
            Overlays(futures, {});
            View(futures, QuietBars(6));
            SetRanges(futures, ranges);
            futures->paneIndex_ = c.pane;
            page = futures;
        }
        PaintPane(page);
        // The whole list is compared, so an extra label, a missing one or a different order fails
        // the case.
        EXPECT_EQ(display.DrawnTexts(), c.labels);
        const VisualComponent* pane = kit::Find(page, "VolumePanel");
        const std::vector<int32_t> rows = CanvasRows();
        // Panes 8 to 10 put no grid lines through the canvas, and neither does the futures page's
        // pane 5, so the log must hold no horizontal line even where labels are drawn.
        if (!c.canvasGrid) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        // Each label belongs to one grid line, so the counts must match before the rows are read
        // by index.
        ASSERT_EQ(rows.size(), c.labels.size());
        EXPECT_EQ(rows[0], pane->top);
        // The second line drawn is a quarter of the way down for volume, but the bottom edge for
        // panes 1 to 4, which draw both ends first.
        EXPECT_EQ(rows[1], c.pane == 0 ? pane->top + pane->height / 4 : pane->top + pane->height);
        if (c.pane == 0)
            EXPECT_EQ(rows[4], pane->top + pane->height);
    }
}

TEST_F(MarketBigKUIPanesTest, MacdBoxesHangFromTheZeroLineOnAHundredPixelPane) {
    auto* page = Show(new FuturesProbe());
    ASSERT_FALSE(HasFatalFailure());
    Overlays(page, {});
    std::vector<IndicatorBar> bars = QuietBars(2);
    // On a range of 2 to -2 over 100 pixels, one unit is 25 pixels and zero lies at row 50. The
    // first box thus covers rows 25 to 50 and the second rows 50 to 75.
    bars[0].osc = 1.0f;
    bars[1].osc = -1.0f;
    View(page, bars);
    SetRanges(page, Ranges{});
    page->paneIndex_ = 2;
    VisualComponent* pane = kit::Find(page, "VolumePanel");
    pane->height = 100;
    PaintPane(page);
    const float top = static_cast<float>(pane->top);
    // Left of the first centre and right of the second, clear of the two lines between the centres.
    const float x0 =
        static_cast<float>(pane->left) + 0.5f * page->stack_.BarWidth() - 0.2f * page->stack_.BarWidth();
    const float x1 =
        static_cast<float>(pane->left) + 1.5f * page->stack_.BarWidth() + 0.2f * page->stack_.BarWidth();
    // Rows 27 and 48 lie just inside the two ends of the rising box, and 22 and 53 just beyond
    // them. The pairs for the falling box work the same way, so a box of the wrong height or on
    // the wrong side of zero is caught.
    for (float row : {27.0f, 48.0f})
        EXPECT_TRUE(Is(x0, top + row, kRise)) << Dump(x0, top + row);
    for (float row : {22.0f, 53.0f})
        EXPECT_FALSE(Is(x0, top + row, kRise)) << Dump(x0, top + row);
    for (float row : {52.0f, 73.0f})
        EXPECT_TRUE(Is(x1, top + row, kFall)) << Dump(x1, top + row);
    for (float row : {47.0f, 78.0f})
        EXPECT_FALSE(Is(x1, top + row, kFall)) << Dump(x1, top + row);
}

TEST_F(MarketBigKUIPanesTest, VolumeBoxesTakeTheirColourFromTheCloseBefore) {
    // The scale is the volume range's top. With 0 there is no ratio to draw a box from, and the
    // slots must stay black.
    struct Case {
        const char* name;
        bool indexPage;
        int32_t scale;
        bool boxes;
    };
    for (const Case& c : {Case{"futures, volume 500 of 1000", false, 1000, true},
                          Case{"index, turnover 500 of 1000", true, 1000, true},
                          Case{"index minute pass, scale 0: no boxes", true, 0, false}}) {
        SCOPED_TRACE(c.name);
        BigKLinePage* page = nullptr;
        std::vector<IndicatorBar> bars = QuietBars(4);
        // The first bar has nothing before it; then up, down and level.
        const float closes[4] = {100.0f, 101.0f, 100.5f, 100.5f};
        for (size_t i = 0; i < 4; ++i)
            bars[i].close = closes[i];
        Ranges ranges;
        ranges.volume = c.scale;
        if (c.indexPage) {
            auto* index = Show(new IndexProbe());
            Overlays(index, {});
            View(index, bars);
            SetRanges(index, ranges);
            index->paneIndex_ = 0;
            page = index;
        } else {
            auto* futures = Show(new FuturesProbe());
            Overlays(futures, {});
            View(futures, bars);
            SetRanges(futures, ranges);
            futures->paneIndex_ = 0;
            page = futures;
        }
        PaintPane(page);
        const VisualComponent* pane = kit::Find(page, "VolumePanel");
        const float bw = page->GetBarWidth();
        // The colour follows the close against the bar before: 101 over 100 is a rise, 100.5 under
        // 101 a fall, and 100.5 after 100.5 is level and white. The first bar has nothing to
        // compare with and is white too.
        const Rgb want[4] = {kWhite, kRise, kFall, kWhite};
        for (int32_t i = 0; i < 4; ++i) {
            const float x = static_cast<float>(pane->left) + (static_cast<float>(i) + 0.5f) * bw;
            // A value of 500 on a scale of 1000 fills the lower half of the pane, so a point three
            // quarters down is in the box and one at 0.4 is above it.
            const float inside = static_cast<float>(pane->top) + 0.75f * static_cast<float>(pane->height);
            const float above = static_cast<float>(pane->top) + 0.4f * static_cast<float>(pane->height);
            EXPECT_EQ(Is(x, inside, want[i]), c.boxes) << i << " " << Dump(x, inside);
            EXPECT_TRUE(Is(x, above, kBlack)) << i << " " << Dump(x, above);
            // Three quarters of the slot: the box has ended before the slot's edge.
            EXPECT_TRUE(Is(x + 0.45f * bw, inside, kBlack)) << i << " " << Dump(x + 0.45f * bw, inside);
        }
    }
}

TEST_F(MarketBigKUIPanesTest, BreakoutBoxesStepFromThePreviousCloseAndShowTheReversedStep) {
    auto* page = Show(new IndexProbe());
    ASSERT_FALSE(HasFatalFailure());
    Overlays(page, {});
    std::vector<IndicatorBar> bars = QuietBars(4);
    // Bars 2 and 3 each change the state. Bar 3 climbs from 96 to 103, past the 100 that bar 1
    // closed at, so its box has a part below that close and a part above it to tell apart.
    const float closes[4] = {100.0f, 100.0f, 96.0f, 103.0f};
    const int32_t states[4] = {1, 1, -1, 1};
    for (size_t i = 0; i < 4; ++i) {
        bars[i].close = closes[i];
        bars[i].breakout = states[i];
    }
    View(page, bars);
    SetRanges(page, Ranges{});
    page->paneIndex_ = 10;
    PaintPane(page);
    const VisualComponent* pane = kit::Find(page, "VolumePanel");
    const float bw = page->GetBarWidth();
    // Sampled a fifth of a slot left of the centre, which is still within the box.
    auto x = [&](int32_t i) {
        return static_cast<float>(pane->left) + (static_cast<float>(i) + 0.5f) * bw - 0.2f * bw;
    };
    // The price scale runs from 110 at the top to 90 at the bottom, so one point is a twentieth of
    // the pane's height and 100 falls on the middle.
    auto y = [&](float price) {
        return static_cast<float>(pane->top) + (110.0f - price) * static_cast<float>(pane->height) / 20.0f;
    };
    // The series' first bar: no box (its close sits on the middle grid line).
    EXPECT_TRUE(Is(x(0), y(100.0f) - 2.0f, kBlack) && Is(x(0), y(100.0f) + 2.0f, kBlack))
        << Dump(x(0), y(100.0f) + 2.0f);
    // A level close: a box one pixel high in the bar's state colour.
    EXPECT_TRUE(Is(x(1), y(100.0f), kRise) || Is(x(1), y(100.0f) - 1.0f, kRise)) << Dump(x(1), y(100.0f));
    // Three pixels either way must already be black, which shows that the level step did not grow
    // into a taller box.
    EXPECT_TRUE(Is(x(1), y(100.0f) + 3.0f, kBlack) && Is(x(1), y(100.0f) - 3.0f, kBlack));
    // A fall in the fall state.
    EXPECT_TRUE(Is(x(2), y(98.0f), kFall)) << Dump(x(2), y(98.0f));
    // The reversal: red from 96 up to 103, and over it green from 96 to 100, the close two bars back.
    EXPECT_TRUE(Is(x(3), y(97.0f), kFall)) << Dump(x(3), y(97.0f));
    // 102 lies above the 100 where the green part ends and below the bar's close of 103, so it
    // keeps the red of the bar's own state.
    EXPECT_TRUE(Is(x(3), y(102.0f), kRise)) << Dump(x(3), y(102.0f));
    EXPECT_TRUE(Is(x(3), y(104.0f), kBlack)) << Dump(x(3), y(104.0f));
}

TEST_F(MarketBigKUIPanesTest, DateLinesStandAtMarkedBarsThatThePaneDraws) {
    struct Case {
        const char* name;
        bool indexPage;
        int32_t pane;
        bool lineAtFirstMark;   // bar 1: before the DMI has values
        bool lineAtSecondMark;  // bar 6
    };
    const Case cases[] = {
        {"KD: both marks", false, 1, true, true},
        {"DMI: the leading bars without values get none", false, 4, false, true},
        {"futures ATR: both marks", false, 8, true, true},
        {"index ATR: none", true, 8, false, false},
        {"index volume: both marks", true, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<IndicatorBar> bars = QuietBars(10);
        // Zeros in all three DMI cells stand for bars that have no values yet. They cover bars 0
        // to 3, so the mark on bar 1 falls among them and the mark on bar 6 does not.
        for (size_t i = 0; i < 4; ++i)
            bars[i].plusDi14 = bars[i].minusDi14 = bars[i].adx14 = 0.0f;
        bars[1].axisLabel = "2026/02";
        bars[6].axisLabel = "2026/03";
        BigKLinePage* page = nullptr;
        if (c.indexPage) {
            auto* index = Show(new IndexProbe());
            Overlays(index, {});
            View(index, bars);
            SetRanges(index, Ranges{});
            index->paneIndex_ = c.pane;
            page = index;
        } else {
            auto* futures = Show(new FuturesProbe());
            Overlays(futures, {});
            View(futures, bars);
            SetRanges(futures, Ranges{});
            futures->paneIndex_ = c.pane;
            page = futures;
        }
        ASSERT_GT(page->GetBarWidth(), 60.0f);  // wider than the date label: every mark could take a line
        PaintPane(page);
        const VisualComponent* pane = kit::Find(page, "VolumePanel");
        // Clear of the grid rows, the lines' values (the middle) and the boxes (the lower half).
        const float row = static_cast<float>(pane->top) + 0.15f * static_cast<float>(pane->height);
        auto at = [&](int32_t i) {
            return static_cast<float>(pane->left) + (static_cast<float>(i) + 0.5f) * page->GetBarWidth();
        };
        EXPECT_EQ(LineAt(at(1), row, kDateGrey), c.lineAtFirstMark) << Dump(at(1), row);
        EXPECT_EQ(LineAt(at(6), row, kDateGrey), c.lineAtSecondMark) << Dump(at(6), row);
        // Bar 3 carries no axis label, so it must have no line on either page, whatever the pane.
        EXPECT_FALSE(LineAt(at(3), row, kDateGrey)) << Dump(at(3), row);
    }
}

// The loops compare no pixels or labels. They pass when each pane can be painted and each last bar
// described without a crash, on both pages and for each kind of day.
TEST_F(MarketBigKUIPanesTest, DegenerateDaysDrawAndDescribeInEveryPaneOfBothPages) {
    auto* index = Show(new IndexProbe());
    auto* futures = Show(new FuturesProbe());
    ASSERT_FALSE(HasFatalFailure());
    // A NaN compares false with every number, so it can slip through range checks that are written
    // as plain comparisons.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Day {
        const char* name;
        // Each day is a function because View takes over the series it is given, and the loops
        // need a fresh copy for each pane.
        std::function<std::vector<IndicatorBar>()> bars;
    };
    const Day days[] = {
        {"pre-open: one bar of zeros", [] { return std::vector<IndicatorBar>{PageBar(0, 0, 0, 0)}; }},
        {"a zero-volume window", [] { return std::vector<IndicatorBar>(12, PageBar(100, 101, 99, 100.5f)); }},
        {"flat day: every bar the same, no volume",
         [] { return std::vector<IndicatorBar>(30, PageBar(100, 100, 100, 100)); }},
        {"cells that are not numbers",
         [nan] {
             std::vector<IndicatorBar> bars = QuietBars(5);
             for (IndicatorBar& bar : bars)
                 bar.bias20 = bar.atr14 = bar.k9 = bar.osc = bar.volSma5 = nan;
             return bars;
         }},
    };
    for (const Day& day : days) {
        SCOPED_TRACE(day.name);
        // The loaded type is switched on the index page only; the futures page is drawn with its
        // own value in both passes.
        for (int32_t minuteType : {0, 1}) {
            Overlays(index, {"ShortCheckBox", "LongCheckBox"});
            Overlays(futures, {"ShortCheckBox", "LongCheckBox"});
            index->loadedTypeIndex_ = minuteType;
            View(index, day.bars());
            View(futures, day.bars());
            for (int32_t pane = 0; pane < BigKLinePage::kPaneCount; ++pane) {
                index->paneIndex_ = futures->paneIndex_ = pane;
                PaintPane(index);
                PaintPane(futures);
                for (BigKLinePage* page :
                     {static_cast<BigKLinePage*>(index), static_cast<BigKLinePage*>(futures)}) {
                    const std::vector<IndicatorBar>& bars = page->GetBars();
                    // A day of one bar has no bar before the last, so the description gets a null
                    // pointer instead of an index below zero.
                    page->DescribeBar(bars.back(), bars.size() > 1 ? &bars[bars.size() - 2] : nullptr);
                }
                // A window of no bars draws from the start values.
                index->stack_.SetWindow(0, index->stack_.BarWidth());
                futures->stack_.SetWindow(0, futures->stack_.BarWidth());
                index->UpdateValueScale();
                futures->UpdateValueScale();
                PaintPane(index);
                PaintPane(futures);
                // Puts the whole series back in view, with its scales, so that the next pane
                // starts from the day again and not from the empty window.
                View(index, day.bars());
                View(futures, day.bars());
            }
        }
    }
}

}  // namespace bigkpanestest
