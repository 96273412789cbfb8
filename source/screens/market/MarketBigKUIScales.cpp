// The big K-line pages' value scales (one walk over the visible bars for the chart, the volume pane and every
// indicator pane), the indicator pane dispatch and the index page's institutional panes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/NumberFormat.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/stock/IndicatorKit.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/PriceOverlays.h"
#include "ui/ChartDraw.h"
#include "ui/charts/BarChartStack.h"
#include "ui/charts/ChartKit.h"
#include "ui/charts/Extent.h"

namespace {

constexpr float kScaleFar = 999999.0f;
constexpr float kScalePriceFloor = 1e9f;
constexpr float kScaleMinutePriceFloor = 1e10f;
constexpr float kScaleInstitutionalFar = 1e9f;
constexpr int32_t kScaleInstitutionalPaneFirst = 5;  // panes 5 to 7: institutional figures 1 to 3
constexpr float kScaleDateGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};

// A running maximum and minimum from given start values; values that are not finite take no part.
using ScaleRange = charts::Extent<float>;

// The integer part of a volume or a magnitude, pinned inside int32 (a non-finite value gives 0).
int64_t ScaleWhole(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int64_t>(
        std::clamp(value, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// A span of NiceAxisStep centred on the range.
void ScaleCentred(float max, float min, float& top, float& bottom) {
    const charts::AxisSpan span = charts::NiceSpanAround(max, min);
    top = span.top;
    bottom = span.bottom;
}

}  // namespace

bool BigKLinePage::OverlayOn(CheckBox box) const {
    const VCCheckBox* check = checkBoxes_[static_cast<size_t>(box)];
    return check && check->visible && check->checked;
}

void BigKLinePage::UpdateValueScale() {
    if (bars_.empty())
        return;
    // The index page's minute bars: the first visible bar is never a mark, turnover grows the volume scale by
    // its integer part, and the bias, ATR and institutional ranges are left as they were.
    const bool minute = IsIndexPage() && loadedTypeIndex_ == 0;
    const bool turnover = IsIndexPage();
    const bool institutional = IsIndexPage() && !minute;

    ScaleRange price{0.0f, minute ? kScaleMinutePriceFloor : kScalePriceFloor};
    float runningHigh = 0.0f;
    float runningLow = minute ? kScaleMinutePriceFloor : kScalePriceFloor;
    int32_t highest = 0, lowest = 0;
    int64_t volume = 0;
    charts::OscillatorExtents<float> oscillators;
    oscillators.atr = {-100.0f, 100.0f};
    ScaleRange bias{-100.0f, 100.0f};
    ScaleRange figures[3] = {{-kScaleInstitutionalFar, kScaleInstitutionalFar},
                             {-kScaleInstitutionalFar, kScaleInstitutionalFar},
                             {-kScaleFar, kScaleFar}};

    const kit::PriceOverlays overlays = {.shortAverages = OverlayOn(kShortCheck),
                                         .longAverages = OverlayOn(kLongCheck),
                                         .ema23 = OverlayOn(kEmaCheck),
                                         .bollinger1 = OverlayOn(kBoll1Check),
                                         .bollinger2 = OverlayOn(kBoll2Check),
                                         .keltner = OverlayOn(kKeltnerCheck)};
    const bool sarOn = OverlayOn(kSarCheck);
    auto takePrice = [&price](float value) {
        if (value > 0.0f)
            price.Take(value);
    };
    // A band's upper edge only raises the scale and its lower edge only lowers it.
    auto raisePrice = [&price](float value) {
        if (value > 0.0f)
            price.max = std::max(price.max, value);
    };
    auto lowerPrice = [&price](float value) {
        if (value > 0.0f)
            price.min = std::min(price.min, value);
    };
    auto raiseVolume = [&volume](float average) {
        if (average > static_cast<float>(volume))
            volume = ScaleWhole(average);
    };

    // The window never reaches past the series, whatever the view state says.
    const int32_t first = FirstVisibleBar();
    const int32_t count = static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX));
    for (int32_t i = 0; i < stack_.VisibleCount() && first + i < count; ++i) {
        const IndicatorBar& b = bars_[static_cast<size_t>(first + i)];
        if (!minute || i > 0) {
            // Strict comparisons: the earliest of equal bars is the mark.
            if (b.high > runningHigh) {
                runningHigh = b.high;
                highest = i;
            }
            if (b.low < runningLow) {
                runningLow = b.low;
                lowest = i;
            }
        }
        price.Take(b.high);
        price.Take(b.low);
        if (!turnover)
            volume = std::max<int64_t>(volume, b.volume);
        else if (b.amount > static_cast<double>(volume))
            volume = ScaleWhole(b.amount) + (minute ? 0 : 1);

        kit::ForEachOverlayValue(b, overlays, {}, sarOn, KeltnerInScale(first + i), takePrice, raisePrice,
                                 lowerPrice, raiseVolume);

        oscillators.Take(b);
        bias.Take(b.bias20);
        if (institutional)
            for (int32_t k = 1; k <= 3; ++k)
                figures[k - 1].Take(static_cast<float>(Institutional(static_cast<size_t>(first + i), k)));
    }

    ScaleCentred(price.max, price.min, valueMax_, valueMin_);
    if (volume > 0 || minute) {
        // Rounded up to a multiple of 4, so the pane's quarter lines fall on whole numbers.
        volumeScaleMax_ = static_cast<int32_t>(std::min<int64_t>((volume + 3) / 4 * 4, INT32_MAX / 4 * 4));
    }
    // The marks always follow the window: marks kept from another window would stand on unrelated bars.
    highestBarIndex_ = highest;
    lowestBarIndex_ = lowest;
    kdRangeMax_ = oscillators.kd.max;
    kdRangeMin_ = oscillators.kd.min;
    rsiRangeMax_ = oscillators.rsi.max;
    rsiRangeMin_ = oscillators.rsi.min;
    dmiRangeMax_ = oscillators.dmi.max;
    dmiRangeMin_ = oscillators.dmi.min;
    macdRangeMax_ = oscillators.macd.Larger();
    macdRangeMin_ = -macdRangeMax_;
    if (minute)
        return;
    biasRangeMax_ = static_cast<float>(ScaleWhole(bias.Larger()) + 1);
    biasRangeMin_ = -biasRangeMax_;
    ScaleCentred(oscillators.atr.max, oscillators.atr.min, atrRangeMax_, atrRangeMin_);
    if (institutional) {
        for (size_t k = 0; k < 3; ++k) {
            institutionalRangeMax_[k] = figures[k].Larger();
            institutionalRangeMin_[k] = -institutionalRangeMax_[k];
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The pane dispatch

void BigKLinePage::PaintIndicatorPane(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsBound() || !sender || bars_.empty())
        return;
    numLabel_->left = sender->left + sender->width;
    numLabel_->top = sender->top - numLabel_->height / 2;
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (paneIndex_ == 0) {
        PaintVolumePane(sender);
        return;
    }
    if (PaintTablePane(sender))
        return;
    // Panes 5 to 7 are the index page's institutional figures; the futures page has none.
    const int32_t k = paneIndex_ - kScaleInstitutionalPaneFirst + 1;
    if (IsIndexPage() && k >= 1 && k <= 3)
        PaintInstitutionalPane(sender, k);
}

void BigKLinePage::PaintInstitutionalPane(VisualComponent* panel, int32_t k) {
    if (!ControlsBound() || !panel || k < 1 || k > 3)
        return;
    const float M = institutionalRangeMax_[static_cast<size_t>(k - 1)];
    const float m = institutionalRangeMin_[static_cast<size_t>(k - 1)];
    const int32_t H = panel->height;
    VCCanvas& canvas = panel->canvas;
    canvas.SetClip(nullptr);
    canvas.color = VCColor(0.3f, 0.3f, 0.3f, 1.0f);
    // Both edges in one unit.
    const std::vector<std::string> texts =
        FormatAxisLabels({static_cast<double>(M) * 1000.0, static_cast<double>(m) * 1000.0}, 1);
    auto edge = [&](int32_t y, const std::string& text) {
        canvas.MoveTo(0, y);
        canvas.LineTo(panel->width, y);
        numLabel_->caption = text;
        numLabel_->top = panel->top + y - numLabel_->height / 2;
        numLabel_->Draw();
    };
    edge(0, texts[0]);
    edge(H, texts[1]);
    // Equal edges (all figures 0) have no zero line to stand bars on; a range that is not a number neither.
    if (!(M > m) || !std::isfinite(M - m))
        return;
    const float y0 = M * static_cast<float>(H) / (M - m);
    const int32_t zero = charts::Whole(y0);
    canvas.MoveTo(0, zero);
    canvas.LineTo(panel->width, zero);
    numLabel_->caption = "0";
    numLabel_->top = panel->top + zero - numLabel_->height / 2;
    numLabel_->Draw();
    if (stack_.VisibleCount() <= 0 || !(stack_.BarWidth() > 0.0f))
        return;

    const float L = static_cast<float>(panel->left);
    const float T = static_cast<float>(panel->top);
    const float W = static_cast<float>(panel->width);
    const float below = (0.0f - m) * static_cast<float>(H) / (M - m);
    std::vector<ChartColoredVertex> rects;
    float sinceDate = static_cast<float>(dateLabel_->width);
    const int32_t first = FirstVisibleBar();
    const int32_t count = static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX));
    for (int32_t i = 0; i < stack_.VisibleCount() && first + i < count; ++i) {
        const float xc = stack_.SlotCentre(i);
        if (xc - stack_.BarWidth() * 0.5f > W)
            break;
        const double v = Institutional(static_cast<size_t>(first + i), k);
        float h = 0.0f, t = y0;
        charts::Rgba8 colour = charts::kRise;
        if (v > 0.0 && M > 0.0f) {
            h = static_cast<float>(v) * y0 / M;
            t = y0 - h;
        } else if (v < 0.0 && m < 0.0f) {
            h = static_cast<float>(v) * below / m;
            colour = charts::kFall;
        }
        if (h > 0.0f && std::isfinite(h))
            charts::AddRect(rects, L + xc - 0.375f * stack_.BarWidth(), T + t,
                              L + xc + 0.375f * stack_.BarWidth(), T + t + h, colour);
        sinceDate += stack_.BarWidth();
        if (!bars_[static_cast<size_t>(first + i)].axisLabel.empty() &&
            sinceDate >= static_cast<float>(dateLabel_->width)) {
            GLSetColor(kScaleDateGrey);
            GLDrawLine(L + xc, T, L + xc, T + static_cast<float>(H), 1.0f);
            sinceDate = 0.0f;
        }
    }
    if (!rects.empty())
        GLDrawColoredTriangles(rects);
}
