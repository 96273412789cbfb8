// The candle pane drawn into an off-screen context and read back in each look: candles over empty, one-bar,
// flat, gapped, zero- and negative-open series; overlay lines and bands and where the screens' hooks fall; the
// cross-hair at each edge.
#include "ui/charts/CandlePane.h"

#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/charts/PaneCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace candlepanetest {

using charts::CandleHooks;
using charts::CandleLook;
using charts::CandleOverlay;
using charts::CandlePane;
using charts::Ohlc;
using charts::PaneFrame;

using panecanvas::kHeight;
using panecanvas::kWidth;
using panecanvas::Rgb;
const float kNoPrice = std::nanf("");

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRise{palette::kRise.r, palette::kRise.g, palette::kRise.b};
constexpr Rgb kFall{palette::kFall.r, palette::kFall.g, palette::kFall.b};
constexpr Rgb kFlat{palette::kFlat.r, palette::kFlat.g, palette::kFlat.b};
constexpr Rgb kBlue{0, 0, 255};
const ColorValue kBlueLine{0.0f, 0.0f, 1.0f, 1.0f};

// The pane at (20, 40), 240 x 100; twelve slots 20 wide, slot k centred on x = 30 + 20k, its body 15 wide.
// Prices 10 at the top to 0 at the bottom: 10 pixels a unit, price v on row 40 + (10 - v) * 10.
class CandlePaneTest : public panecanvas::PaneCanvasTest {
protected:
    static PaneFrame Frame(int64_t firstBar = 0) {
        PaneFrame frame;
        frame.left = 20.0f;
        frame.top = 40.0f;
        frame.width = 240.0f;
        frame.height = 100.0f;
        frame.firstBar = firstBar;
        frame.visibleCount = 12;
        frame.barWidth = 20.0f;
        frame.chartWidth = 240.0f;
        frame.valueTop = 10.0;
        frame.valueBottom = 0.0;
        return frame;
    }
    static CandlePane PaneOf(CandleLook look, const std::vector<Ohlc>& bars, const PaneFrame& frame = Frame()) {
        return CandlePane(look, frame, static_cast<int64_t>(bars.size()),
                          [bars](int64_t index) { return bars[static_cast<size_t>(index)]; });
    }
    static std::function<float(int64_t)> ValuesOf(std::vector<float> values) {
        return [values = std::move(values)](int64_t index) { return values[static_cast<size_t>(index)]; };
    }
    void Paint(const CandlePane& pane) {
        pane.Paint();
        ReadBack();
    }
};

const CandleLook kLooks[] = {CandleLook::kPanel, CandleLook::kPage, CandleLook::kTile};

std::string LookName(CandleLook look) {
    return look == CandleLook::kPanel ? "Panel" : look == CandleLook::kPage ? "Page" : "Tile";
}

// A pixel and its colour in the panel's, the page's and the tile's look.
struct Probe {
    int x, y;
    Rgb panel, page, tile;
};

struct SeriesCase {
    const char* name;
    std::vector<Ohlc> bars;
    int64_t firstBar;
    std::vector<Probe> probes;
};

const SeriesCase kSeriesCases[] = {
    {"Empty", {}, 0, {}},
    // Body rows 80-100 beside the wick, the wick 60-120; nothing left of the body or under the low.
    {"OneBar", {{4, 8, 2, 6}}, 0,
     {{26, 90, kRise, kRise, kRise}, {20, 90, kBlack, kBlack, kBlack}, {26, 130, kBlack, kBlack, kBlack}}},
    // A bar of one price is a line a pixel high in the flat colour.
    {"Flat", {{5, 5, 5, 5}}, 0,
     {{26, 90, kFlat, kFlat, kFlat}, {26, 92, kBlack, kBlack, kBlack}, {26, 88, kBlack, kBlack, kBlack}}},
    // A bar without prices leaves its slot empty; its neighbours stand where they are.
    {"Gap", {{4, 8, 2, 6}, {kNoPrice, kNoPrice, kNoPrice, kNoPrice}, {6, 8, 2, 4}}, 0,
     {{26, 90, kRise, kRise, kRise}, {46, 90, kBlack, kBlack, kBlack}, {66, 90, kFall, kFall, kFall}}},
    // Opened at 0: the page draws from the low (rows 80-110), the others from 0 (down to row 140).
    {"ZeroOpen", {{0, 7, 3, 6}}, 0, {{26, 105, kRise, kRise, kRise}, {26, 130, kRise, kBlack, kRise}}},
    // Opened below 0: the page's bar falls from its low 3 to 2, the others' rises from -1 past the bottom.
    {"NegativeOpen", {{-1, 7, 3, 2}}, 0, {{26, 115, kBlack, kFall, kBlack}, {26, 130, kRise, kBlack, kRise}}},
    // A window that starts two slots before the series puts its first bar in slot 2.
    {"WindowBeforeTheSeries", {{4, 8, 2, 6}}, -2, {{26, 90, kBlack, kBlack, kBlack}, {66, 90, kRise, kRise, kRise}}},
};

void PrintTo(const SeriesCase& c, std::ostream* out) {
    *out << c.name;
}

class CandlePaneSeriesTest : public CandlePaneTest,
                             public ::testing::WithParamInterface<std::tuple<CandleLook, SeriesCase>> {};

TEST_P(CandlePaneSeriesTest, CandlesStandOnTheirPricesInTheirColours) {
    const auto& [look, c] = GetParam();
    Paint(PaneOf(look, c.bars, Frame(c.firstBar)));
    if (c.bars.empty()) {
        EXPECT_EQ(CountOf(kRise) + CountOf(kFall) + CountOf(kFlat), 0);
    }
    for (const Probe& p : c.probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const Rgb want = look == CandleLook::kPanel ? p.panel : look == CandleLook::kPage ? p.page : p.tile;
        EXPECT_TRUE(Near(At(p.x, p.y), want)) << At(p.x, p.y).r << " " << At(p.x, p.y).g << " " << At(p.x, p.y).b;
    }
    // The wick: a pixel wide through the high and the low, at the slot's centre.
    for (size_t i = 0; i < c.bars.size(); ++i) {
        const Ohlc& bar = c.bars[i];
        if (!std::isfinite(bar.open) || !(bar.high > bar.low) || bar.open <= 0.0f)
            continue;
        const int x = 30 + 20 * static_cast<int>(static_cast<int64_t>(i) - c.firstBar);
        const int highRow = 40 + static_cast<int>((10.0f - bar.high) * 10.0f);
        EXPECT_FALSE(Near(At(x, highRow + 2), kBlack) && Near(At(x - 1, highRow + 2), kBlack));
        EXPECT_TRUE(Near(At(x, highRow - 2), kBlack) && Near(At(x - 1, highRow - 2), kBlack));
    }
}

INSTANTIATE_TEST_SUITE_P(Series, CandlePaneSeriesTest,
                         ::testing::Combine(::testing::ValuesIn(kLooks), ::testing::ValuesIn(kSeriesCases)),
                         [](const auto& info) {
                             return LookName(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

class CandlePaneLookTest : public CandlePaneTest, public ::testing::WithParamInterface<CandleLook> {};

// Values 4, 6, none, 8: the panel and the page bridge the missing bar from slot 1 to slot 3; the tile starts
// its next segment at the missing bar's slot, at the height the line had.
TEST_P(CandlePaneLookTest, ALineJoinsTheBarsThatHaveAValue) {
    const CandleLook look = GetParam();
    const std::vector<Ohlc> bars(4, Ohlc{kNoPrice, kNoPrice, kNoPrice, kNoPrice});
    // The tile leaves a bar without prices out altogether, so its bars have them here, out of sight.
    const std::vector<Ohlc> priced(4, Ohlc{20, 20, 20, 20});
    CandlePane pane = PaneOf(look, look == CandleLook::kTile ? priced : bars);
    CandleOverlay line = CandleOverlay::Line(kBlueLine, ValuesOf({4, 6, 0, 8}));
    std::vector<std::pair<int64_t, int32_t>> taken;
    line.taken = [&](int64_t index, int32_t slot) { taken.emplace_back(index, slot); };
    pane.AddOverlay(std::move(line));
    Paint(pane);
    EXPECT_TRUE(Touches(40, 90, kBlue));
    EXPECT_TRUE(Touches(88, 61, kBlue));
    if (look == CandleLook::kTile) {
        EXPECT_TRUE(Touches(72, 78, kBlue));
        EXPECT_FALSE(Touches(60, 75, kBlue));
    } else {
        EXPECT_TRUE(Touches(70, 70, kBlue));
        EXPECT_FALSE(Touches(72, 80, kBlue));
    }
    // The line's hook runs at each point it takes, never at the bar it leaves out.
    const std::vector<std::pair<int64_t, int32_t>> want = {{0, 0}, {1, 1}, {3, 3}};
    EXPECT_EQ(taken, want);
}

// The tile's line drawn in one go still keeps its place around a mark: a mark made at one bar covers the
// segments that came before it and lies under the ones after; a bar other than the mark's calls nothing.
TEST_F(CandlePaneTest, ATileMarkLiesOverTheSegmentsBeforeItAndUnderTheOnesAfter) {
    const std::vector<Ohlc> priced(4, Ohlc{20, 20, 20, 20});  // candles out of sight, above the pane
    CandlePane pane = PaneOf(CandleLook::kTile, priced);
    CandleOverlay line = CandleOverlay::Line(kBlueLine, ValuesOf({5, 5, 5, 5}));
    std::vector<std::pair<int64_t, int32_t>> taken;
    line.takenAt = 2;
    line.taken = [&](int64_t index, int32_t slot) {
        taken.emplace_back(index, slot);
        // White over the segments from slot 1 to slot 3 (x 50 to 90), rows 85 to 95 around the line.
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        GLSetColor(white);
        GLFillRect(45.0f, 85.0f, 50.0f, 10.0f);
    };
    pane.AddOverlay(std::move(line));
    Paint(pane);
    const std::vector<std::pair<int64_t, int32_t>> want = {{2, 2}};
    EXPECT_EQ(taken, want);
    EXPECT_TRUE(Touches(40, 90, kBlue)) << "the segment left of the mark";
    EXPECT_FALSE(Touches(60, 90, kBlue)) << "the segment into the mark's bar lies under the mark";
    EXPECT_TRUE(Near(At(60, 87), Rgb{255, 255, 255}));
    EXPECT_TRUE(Touches(80, 90, kBlue)) << "the segment after the mark lies over it";
}

// A band's lines at its upper and lower edge and half-way between, over the bars whose gate is above 0, in
// both looks that draw bands (the panel's fill as a strip, the page's as triangles).
TEST_F(CandlePaneTest, ABandDrawsItsEdgesAndMiddleWhereItsGateOpens) {
    for (CandleLook look : {CandleLook::kPanel, CandleLook::kPage}) {
        SCOPED_TRACE(LookName(look));
        display_->Clear(0xff000000u);
        display_->BeginDraw();
        CandlePane pane = PaneOf(look, std::vector<Ohlc>(3, Ohlc{kNoPrice, kNoPrice, kNoPrice, kNoPrice}));
        pane.AddOverlay(CandleOverlay::Band(kBlueLine, {0, 0, 255, 32}, ValuesOf({8, 8, 8}), ValuesOf({2, 2, 2}),
                                            ValuesOf({1, 1, 0})));
        Paint(pane);
        for (int row : {60, 90, 120})
            EXPECT_TRUE(Touches(40, row, kBlue)) << row;
        // The fill between the lines, faint over the black.
        EXPECT_GT(At(40, 75).b, 20);
        EXPECT_LT(At(40, 75).b, 60);
        // The gate closes at the third bar: nothing right of the second.
        for (int row : {60, 75, 90, 120})
            EXPECT_TRUE(Near(At(60, row), kBlack)) << row;
    }
}

// The screens' marks drawn at a bar lie over the page's candles and under the panel's and the tile's.
TEST_P(CandlePaneLookTest, TheCandlesLieUnderTheBarMarksOnlyOnThePage) {
    const CandleLook look = GetParam();
    CandlePane pane = PaneOf(look, {{4, 8, 2, 6}});
    int32_t before = 0, after = 0, walked = 0, over = 0;
    CandleHooks hooks;
    hooks.beforeBar = [&](int64_t, int32_t) { ++before; };
    hooks.afterBar = [&](int64_t index, int32_t slot) {
        ++after;
        EXPECT_EQ(index, 0);
        EXPECT_EQ(slot, 0);
        const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        GLSetColor(blue);
        GLFillRect(20.0f, 85.0f, 20.0f, 10.0f);
    };
    hooks.afterWalk = [&] { ++walked; };
    hooks.over = [&] { ++over; };
    pane.SetHooks(std::move(hooks));
    Paint(pane);
    EXPECT_EQ(std::make_tuple(before, after, walked, over), std::make_tuple(1, 1, 1, 1));
    EXPECT_TRUE(Near(At(26, 90), look == CandleLook::kPage ? kBlue : kRise));
}

// Without a range or a bar width nothing is drawn and no hook runs.
TEST_P(CandlePaneLookTest, NothingIsDrawnWithoutARangeOrABarWidth) {
    const CandleLook look = GetParam();
    PaneFrame flat = Frame();
    flat.valueBottom = flat.valueTop;
    PaneFrame narrow = Frame();
    narrow.barWidth = 0.0f;
    for (const PaneFrame& frame : {flat, narrow}) {
        CandlePane pane = PaneOf(look, {{4, 8, 2, 6}}, frame);
        bool hooked = false;
        CandleHooks hooks;
        hooks.afterWalk = [&] { hooked = true; };
        pane.SetHooks(std::move(hooks));
        pane.SetCrossHair(0, 180.0f, 5.0f, kBlueLine);
        Paint(pane);
        EXPECT_FALSE(hooked);
        EXPECT_EQ(CountOf(kRise) + CountOf(kBlue), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, CandlePaneLookTest, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return LookName(info.param); });

struct CrossCase {
    const char* name;
    int32_t slot;
};

void PrintTo(const CrossCase& c, std::ostream* out) {
    *out << c.name;
}

class CandlePaneCrossHairTest : public CandlePaneTest,
                                public ::testing::WithParamInterface<std::tuple<CandleLook, CrossCase>> {};

// Down from the pane's top to the given bottom through the slot's centre, and across the pane at the close.
TEST_P(CandlePaneCrossHairTest, TheCrossHairCrossesAtTheSlotAndTheClose) {
    const auto& [look, c] = GetParam();
    CandlePane pane = PaneOf(look, std::vector<Ohlc>(12, Ohlc{kNoPrice, kNoPrice, kNoPrice, kNoPrice}));
    pane.SetCrossHair(c.slot, 180.0f, 5.0f, kBlueLine);
    Paint(pane);
    const int x = 30 + 20 * c.slot;
    for (int y : {45, 120, 175})
        EXPECT_TRUE(Beside(x, y, kBlue)) << y;
    EXPECT_FALSE(Beside(x, 185, kBlue));
    EXPECT_FALSE(Beside(x, 35, kBlue));
    // Across the whole pane at the close's row, and no further.
    for (int column : {21, 140, 258})
        EXPECT_TRUE(Touches(column, 90, kBlue)) << column;
    EXPECT_FALSE(Touches(10, 90, kBlue));
    EXPECT_FALSE(Touches(270, 90, kBlue));
    EXPECT_EQ(pane.LevelOffset(5.0f), 50.0f);
}

INSTANTIATE_TEST_SUITE_P(Edges, CandlePaneCrossHairTest,
                         ::testing::Combine(::testing::ValuesIn(kLooks),
                                            ::testing::Values(CrossCase{"First", 0}, CrossCase{"Middle", 5},
                                                              CrossCase{"Last", 11})),
                         [](const auto& info) {
                             return LookName(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

// The page and the tile draw no level line at a close they cannot place; the vertical line stays.
TEST_F(CandlePaneTest, ACloseWithoutAPriceLeavesOnlyTheVerticalLine) {
    for (CandleLook look : {CandleLook::kPage, CandleLook::kTile}) {
        SCOPED_TRACE(LookName(look));
        display_->Clear(0xff000000u);
        display_->BeginDraw();
        CandlePane pane = PaneOf(look, std::vector<Ohlc>(12, Ohlc{kNoPrice, kNoPrice, kNoPrice, kNoPrice}));
        pane.SetCrossHair(3, 180.0f, kNoPrice, kBlueLine);
        Paint(pane);
        EXPECT_TRUE(Beside(90, 120, kBlue));
        int across = 0;
        for (int column = 21; column < 259; ++column)
            across += Near(At(column, 60), kBlue) ? 1 : 0;
        EXPECT_LE(across, 2);
    }
}

}  // namespace candlepanetest
