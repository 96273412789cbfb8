// The margin trading panel's scales, the three figure bands and the cross-hair's captions.
#include "screens/analysis/AnalyseMarginUI.h"

#include <algorithm>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalysisCells.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/ChartDraw.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

// Scales and paints three bar bands stacked in one panel, one for each margin figure.
// ComputeRanges takes the price scale and each band's largest and smallest value from the visible
// days, so the scales follow the scrolled window; it has to run before PaintBands, which only
// reads them. PaintBands divides the panel's height and PaintBand draws one band's lines, labels
// and bars, with the last band also carrying the dates for all three.
constexpr float kMarginDateGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kMarginBandGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr charts::Rgba8 kMarginBarColour = {17, 169, 209, 255};
// Indexed by band both for the ranges and for the bars, so a bar is always measured against its
// own figure's scale.
constexpr int32_t MarginRow::*kMarginBands[3] = {&MarginRow::band1, &MarginRow::band2, &MarginRow::band3};

}  // namespace

// For the values 0, 45 and 120 the zero is passed over and the span of 75 is odd, so the range
// becomes 45 to 121 with 83 in the middle.
void MarginBandRange(const std::vector<int32_t>& values, int32_t& most, int32_t& least) {
    int64_t high = 0, low = 999999999;
    bool any = false;
    for (int32_t v : values) {
        if (v <= 0)
            continue;
        any = true;
        high = std::max<int64_t>(high, v);
        low = std::min<int64_t>(low, v);
    }
    // Equal limits tell PaintBand to stop after the lines and labels.
    if (!any) {
        most = least = 0;
        return;
    }
    // The middle label is a whole number; in 64 bits, so a top at the int32 limit is not raised past it.
    if ((high - low) % 2 != 0)
        high = high < INT32_MAX ? high + 1 : high;
    most = static_cast<int32_t>(high);
    least = static_cast<int32_t>(low);
}

// ---------------------------------------------------------------------------------------------------------
// The window and its scales

void AnalyseMarginUI::ComputeRanges() {
    // The ranges keep their former values here; without rows PaintBands shows the empty label and
    // does not read them.
    if (rows_.empty() || !ControlsComplete())
        return;
    const DayChartWindow window = Window();
    DayPriceScale scale = ScaleDayPrices(window, RowsInWindow(rows_, window));
    priceTop_ = scale.top;
    priceBottom_ = scale.bottom;
    highIndex_ = scale.highIndex;
    lowIndex_ = scale.lowIndex;
    axisLabels_ = std::move(scale.labels);
    std::vector<int32_t> values[kBandCount];
    ForEachVisibleRow([&](int32_t, size_t index) {
        const MarginRow& row = rows_[index];
        for (size_t k = 0; k < kBandCount; ++k)
            values[k].push_back(row.*kMarginBands[k]);
    });
    for (size_t k = 0; k < kBandCount; ++k)
        MarginBandRange(values[k], bandMax_[k], bandMin_[k]);
}

// ---------------------------------------------------------------------------------------------------------
// The bands

void AnalyseMarginUI::PaintBands(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != bigPanel_)
        return;
    VisualComponent* panel = bigPanel_;
    if (rows_.empty()) {
        kit::DrawOver(emptyLabel_, panel);
        return;
    }
    // The date label's height is set aside at the foot and the rest is split in three. With a
    // panel 320 high, a date label of 20 and a title of 16, the bands start at 16, 116 and 216 and
    // are 84 high.
    const int32_t m = std::max(0, (panel->height - dateLabel_->height) / 3);
    const int32_t t = largeNameLabel_->height;
    for (int32_t k = 0; k < kBandCount; ++k)
        PaintBand(panel, k, k * m + t, std::max(0, m - t));
    // Comes after the bands so that the titles and the cross-hair lie over the bars.
    DrawBandTitlesAndCrossHair(panel, m);
}

void AnalyseMarginUI::PaintBand(VisualComponent* panel, int32_t band, int32_t top, int32_t height) {
    panel->canvas.SetClip(nullptr);
    const int32_t most = bandMax_[static_cast<size_t>(band)];
    const int32_t least = bandMin_[static_cast<size_t>(band)];
    panel->canvas.color = VCColor::FromRgba(kMarginBandGrey);
    std::string text;
    for (int32_t j = 0; j < 3; ++j) {
        const int32_t y = top + j * (height / 2);
        // The last line uses the full height because two halves may fall short: a height of 85
        // would put it at 84.
        panel->canvas.MoveTo(0, j == 2 ? top + height : y);
        panel->canvas.LineTo(panel->width, j == 2 ? top + height : y);
        // Half the span is added to the base, so limits of 121 and 45 give 83; the 64-bit
        // difference cannot overflow.
        const int64_t value = j == 0 ? most : j == 1 ? (int64_t{most} - least) / 2 + least : least;
        numLabel_->caption = GetText(text, texts::kInteger, value);
        // The label is placed with the panel's own top added, whereas the canvas lines above count
        // from the panel's edge.
        kit::DrawPlaced(numLabel_, numLabel_->left,
                        panel->top + (j == 2 ? top + height : y) - numLabel_->height / 2);
    }
    // The bar height below divides by this span, so equal limits must not get past here.
    if (most == least)
        return;
    const int32_t clip[4] = {0, top, panel->width, top + height};
    panel->canvas.SetClip(clip);
    const float L = static_cast<float>(panel->left);
    const float bottom = static_cast<float>(panel->top + top + height);
    std::vector<ChartColoredVertex> bars;
    float accumulated = static_cast<float>(dateLabel_->width);
    const bool lastBand = band == kBandCount - 1;
    ForEachVisibleRow([&](int32_t i, size_t index) {
        const MarginRow& row = rows_[index];
        const float x = L + SlotCentre(i);
        const int32_t v = row.*kMarginBands[static_cast<size_t>(band)];
        // In 64 bits: a balance near the int32 range times the band's height would overflow.
        const int64_t b = (int64_t{v} - least) * height / (int64_t{most} - least);
        // A value halfway up the range gives half the height: 83 between 45 and 121 in a band 84
        // high makes 42. The smallest value gives 0 and a zero figure a negative height, so
        // neither gets a bar.
        if (b > 0)
            charts::AddRect(bars, x - 0.375f * barWidth_, bottom - static_cast<float>(b),
                            x + 0.375f * barWidth_, bottom, kMarginBarColour);
        accumulated += barWidth_;
        // The running width is reset only in the last band, so in the other two this width test
        // holds for every labelled day.
        if (!row.axisLabel.empty() && accumulated >= static_cast<float>(dateLabel_->width)) {
            GLSetColor(kMarginDateGrey);
            GLDrawLine(x, static_cast<float>(panel->top + top), x, bottom, 1.0f);
            // Only the last band carries the date labels; the others' lines follow every marked row.
            if (lastBand) {
                dateLabel_->caption = row.axisLabel;
                charts::DrawAt(dateLabel_, charts::Whole(x - dateLabel_->width / 2.0f),
                               charts::Whole(bottom));
                accumulated = 0.0f;
            }
        }
    });
    // The bars are drawn in one batch after the walk and so cover the date lines.
    GLDrawColoredTriangles(bars);
    // The clip is lifted again so that later painting on this canvas is not cut to the band.
    panel->canvas.SetClip(nullptr);
    // The hovered date belongs to the whole panel, so it is drawn once, with the last band.
    if (lastBand && cursor_.shown && cursor_.x >= 0 && cursor_.y >= 0)
        DrawDayHoverDate(ChartControls(), panel, cursor_.x);
}

void AnalyseMarginUI::SetHoverCaptions(const DayChartRow& row) {
    xLabel_->caption = row.dateText;
    std::string text;
    yLabel_->caption = GetText(text, texts::kOneDecimal, static_cast<double>(row.close));
}
