// The K-line analysis panel's legends of a bar: the quote with its change against the bar before, the items of
// the overlays that are switched on, the selected pane's values, and the tip of the price level under the
// pointer.
#include "screens/analysis/AnalyseKUIFixture.h"

#include <functional>

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"

// The file's own scope: the fixture namespaces it opens stay out of the files it is built with.
namespace analysekuilegendstest {
using namespace klinetest;

namespace {

template <class... Args>
std::string T(int32_t id, const Args&... args) {
    std::string out;
    return GetText(out, id, args...);
}

std::string Colour(int32_t entry) {
    return T(7001 + entry);
}

// A legend value: text 9 and a trend mark.
std::string V(double value, int32_t mark = 3) {
    return T(9, value) + T(mark);
}

class AnalyseKUILegendsTest : public PanelFixture {
protected:
    VCHTMLViewer* Viewer(const char* name) { return static_cast<VCHTMLViewer*>(kit::Find(panel, name)); }
    void SelectPane(int32_t k) {
        panel->SelectSubChart(kit::Find(panel, ("FuncButton" + std::to_string(k)).c_str()), {});
    }
    // The quote text as the legend opens it, with the price text of the candle's direction.
    static std::string Quote(const IndicatorBar& bar, int32_t priceId) {
        auto p = [&](float v) { return T(priceId, static_cast<double>(v)); };
        return T(121, bar.shortDate, p(bar.open), p(bar.high), p(bar.low), p(bar.close));
    }
};

}  // namespace

// The quote takes text 110, 111 or 112 after the candle's direction; the change part is coloured and marked after
// the close against the bar before, and is left out for the first bar and over a previous close of 0.
TEST_F(AnalyseKUILegendsTest, TheQuoteAndItsChangeAgainstTheBarBefore) {
    OpenPanel();
    const struct {
        const char* name;
        float open, close;
        bool previous;
        float previousClose;
        int32_t priceId;
        std::string change;
    } cases[] = {
        {"unchanged", 30.0f, 30.0f, true, 30.0f, 110, "<font color=\"#ffffff\">0.00(0.00%)</font> "},
        {"rise", 30.0f, 31.5f, true, 30.0f, 111, "<font color=\"#e13b3b\">+1.50(+5.00%)" + T(1) + "</font> "},
        {"fall", 20.0f, 19.5f, true, 20.0f, 112, "<font color=\"#31a931\">-0.50(-2.50%)" + T(2) + "</font> "},
        {"first bar", 30.0f, 31.5f, false, 0.0f, 111, ""},
        {"previous close 0", 30.0f, 31.5f, true, 0.0f, 111, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorBar bar = Bar(c.open, 32.0f, 19.0f, c.close, 100);
        bar.shortDate = "01/02";
        IndicatorBar before = Bar(c.previousClose, c.previousClose, c.previousClose, c.previousClose, 100);
        panel->UpdateLegends(bar, c.previous ? &before : nullptr);
        const std::vector<std::string> expected{"<b>", Quote(bar, c.priceId) + c.change, "</b>"};
        EXPECT_EQ(Viewer("SubDescriptionViewer0")->source, expected);
    }
    // The chart starts under the legend: the viewer takes its content's height.
    EXPECT_GT(Viewer("SubDescriptionViewer0")->height, 0);
    EXPECT_EQ(Viewer("SubDescriptionViewer0")->height, Viewer("SubDescriptionViewer0")->contentHeight);
}

// Each group of the price legend appears while its box is ticked and in the mode's row, in the legend's order,
// with its values, colours and trend marks against the bar before.
TEST_F(AnalyseKUILegendsTest, OverlayItemsFollowTheBoxesThatAreOn) {
    OpenPanel();
    IndicatorBar before = Bar(30.0f, 30.0f, 30.0f, 30.0f, 100);
    before.sma5 = 29.0f;
    before.bollUpper1 = 33.0f;
    before.bollLower1 = 27.0f;
    before.averageCost1 = 40.0f;
    IndicatorBar bar = before;
    bar.sma5 = 29.5f;  // only the 5-bar average is filled: a series of 5 to 9 bars
    bar.bollUpper1 = 32.0f;
    bar.bollLower1 = 28.0f;
    bar.bollUpper2 = 34.0f;
    bar.bollLower2 = 26.0f;
    bar.keltnerUpper = 31.0f;
    bar.keltnerMid = 30.0f;
    bar.keltnerLower = 29.0f;
    bar.sar = 12.345;
    bar.averageCost1 = 41.0f;
    const std::string quote = Quote(bar, 110) + "<font color=\"#ffffff\">0.00(0.00%)</font> ";
    using C = AnalyseKUI::CheckBox;
    const struct {
        const char* name;
        std::vector<C> on;
        std::string items;
    } cases[] = {
        {"none", {}, ""},
        {"short averages: ma5 alone", {C::kShortCheck}, T(7201, Colour(0), 5, T(1), 29.5)},
        {"long averages all 0", {C::kLongCheck}, ""},
        {"ema23 of 0", {C::kEmaCheck}, T(115, Colour(29), std::string("23EMA - "))},
        {"both Bollinger bands share colour 12",
         {C::kBoll1Check, C::kBoll2Check},
         T(128, Colour(12), V(32.0, 2), V(30.0), V(28.0, 1)) + T(128, Colour(12), V(34.0, 1), V(30.0, 1), V(26.0, 1))},
        {"Keltner", {C::kKeltnerCheck}, T(128, Colour(13), V(31.0, 1), V(30.0, 1), V(29.0, 1))},
        {"SAR leaves its tag open", {C::kSarCheck}, "<font color=\"#ff8080\">SAR 12.35"},
        {"costs: 0 gives a dash, no mark",
         {C::kMainforceCheck, C::kForeignCheck},
         T(134, Colour(30), std::string(" - ")) + T(135, Colour(14), V(41.0, 1))},
        {"in order", {C::kForeignCheck, C::kShortCheck}, T(7201, Colour(0), 5, T(1), 29.5) + T(135, Colour(14), V(41.0, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t k = 0; k < AnalyseKUI::kCheckBoxCount; ++k)
            panel->Tick(static_cast<C>(k), false);
        for (C which : c.on)
            panel->Tick(which, true);
        EXPECT_EQ(panel->PriceLegendLine(bar, &before), quote + c.items);
    }
    // A ticked box outside the mode's row counts as off.
    panel->Tick(C::kShortCheck, true);
    panel->checkRow_.clear();
    EXPECT_EQ(panel->PriceLegendLine(bar, &before), quote);
}

// The pane legend after the selected pane: the values of its indicator, the figures' words, the shares and the
// empty legends.
TEST_F(AnalyseKUILegendsTest, ThePaneLegendShowsTheSelectedPane) {
    OpenPanel();
    IndicatorBar bar = Bar(30.0f, 31.0f, 29.0f, 30.0f, 200);
    bar.volSma5 = 150.0f;
    bar.k9 = 70.0f;
    bar.d9 = 60.0f;
    bar.macd = 1.0f;
    bar.osc = 0.5f;
    bar.rsi5 = 55.0f;
    bar.rsi10 = 45.0f;
    bar.plusDi14 = 20.0f;
    bar.minusDi14 = 10.0f;
    bar.adx14 = 30.0f;
    bar.atr14 = 1.234f;
    bar.bias5 = -2.5f;
    bar.screenCount4 = -3;
    bar.screenCount5 = 40;
    bar.screenCount2 = 1500;
    bar.screenCount7 = 50;
    IndicatorBar before = bar;
    before.macd = 2.0f;  // DIF 2.5 before: lower now
    before.k9 = 60.0f;
    const struct {
        int32_t pane;
        std::function<void(IndicatorBar&)> change;
        std::string text;
    } cases[] = {
        {0, nullptr, T(122, 200) + T(7201, Colour(0), 5, T(3), 150.0)},
        {1, nullptr, T(126, V(70.0, 1), V(60.0))},
        {2, nullptr, T(125, V(1.5, 2), V(1.0, 2), V(0.5))},
        {3, nullptr, T(127, 5, V(55.0), 10, V(45.0))},
        {4, nullptr, T(131, V(20.0), V(10.0), V(30.0))},
        {5, nullptr, T(52) + "1500 " + T(50)},
        {6, nullptr, ""},
        {7, nullptr, T(53) + "3 " + T(50) + T(51, 40)},
        {7, [](IndicatorBar& b) { b.screenCount4 = 0; }, ""},
        {9, nullptr, "ATR <font color=\"#e8f589\">1.23</font>"},
        {10, nullptr, T(296) + " <font color=\"" + Colour(25) + "\">-2.50%</font>"},
        {11, nullptr, ""},
        {12, nullptr, T(297)},
        {12, [](IndicatorBar& b) { b.screenCount6 = -4; }, T(297) + " <font color=\"#31a931\">4</font>"},
        {12, [](IndicatorBar& b) { b.screenCount6 = 7; }, T(297) + " <font color=\"#e13b3b\">7</font>"},
        {13, nullptr, T(8187, 25.0)},
        {13, [](IndicatorBar& b) { b.screenCount7 = 0; }, T(8229)},
        {13, [](IndicatorBar& b) { b.volume = 0; }, T(8229)},
    };
    panel->Tick(AnalyseKUI::kShortCheck, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pane " << c.pane << ": " << c.text);
        IndicatorBar shown = bar;
        if (c.change)
            c.change(shown);
        SelectPane(c.pane);
        panel->UpdateLegends(shown, &before);
        const std::vector<std::string> expected{"<b>", c.text, "</b>"};
        EXPECT_EQ(Viewer("SubDescriptionViewer1")->source, expected);
    }
}

// The tip shows the hovered level's volume and price (hint given the volume, then the price) and sits at the
// panel's bottom for a pointer in its upper half; a level's edges are not over it.
TEST_F(AnalyseKUILegendsTest, ThePriceLevelTipMarksTheLevelsUnderThePointer) {
    OpenPanel();
    VCHTMLViewer* tip = Viewer("PriceViewer");
    VisualComponent* chart = kit::Find(panel, "ChartPanel");
    const int32_t reserved = static_cast<VCLabel*>(kit::Find(panel, "NumLabel"))->height / 2 +
                             Viewer("SubDescriptionViewer0")->height;
    // 200 pixels of prices from 100 to 110: 20 pixels a unit.
    chart->height = reserved + 200;
    panel->priceTop_ = 110.0f;
    panel->priceBottom_ = 100.0f;
    const int32_t lowerTop = chart->top + reserved;
    const int32_t upperTop = chart->top + chart->height - tip->height;
    panel->priceLevels_ = {{109.0f, 1234, 100, false}, {101.0f, 777, 100, false}, {101.5f, 888, 100, false}};
    const struct {
        const char* name;
        int32_t offset;  // below the prices' top
        std::vector<bool> hovered;
        std::string text;
        int32_t top;
    } cases[] = {
        {"upper level, tip at the bottom", 10, {true, false, false}, "109.00  1234 張", upperTop},
        {"on a level's lower price", 20, {false, false, false}, "", 0},
        {"on a level's upper edge", 0, {false, false, false}, "", 0},
        {"two levels: both marked, the last shown", 165, {false, true, true}, "101.50  888 張", lowerTop},
        {"between levels", 100, {false, false, false}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& level : panel->priceLevels_)
            level.hovered = true;
        panel->ShowPriceLevelTip(reserved + c.offset);
        for (size_t i = 0; i < c.hovered.size(); ++i)
            EXPECT_EQ(panel->priceLevels_[i].hovered, c.hovered[i]) << i;
        EXPECT_EQ(tip->visible, !c.text.empty());
        if (c.text.empty())
            continue;
        EXPECT_EQ(tip->source, std::vector<std::string>{c.text});
        EXPECT_EQ(tip->top, c.top);
    }
    // No levels: hidden.
    panel->ShowPriceLevelTip(reserved + 10);
    EXPECT_TRUE(tip->visible);
    panel->priceLevels_.clear();
    panel->ShowPriceLevelTip(reserved + 10);
    EXPECT_FALSE(tip->visible);
}

}  // namespace analysekuilegendstest
