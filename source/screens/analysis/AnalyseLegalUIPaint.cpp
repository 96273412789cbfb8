// The institutional investors panel's scales, the three net bands and the funds table's cells.
#include "screens/analysis/AnalyseLegalUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/ChartAxis.h"
#include "screens/analysis/AnalysisCells.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/ListCell.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

constexpr float kLegalChartGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kLegalBandGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
// In band order: ComputeRanges scales a band and PaintBand draws it from the same entry.
// LegalBandTitle picks its net in this order as well, so a change here needs one there.
constexpr int32_t LegalRow::*kLegalNets[3] = {&LegalRow::firstNet, &LegalRow::secondNet, &LegalRow::thirdNet};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Slots and scales

void AnalyseLegalUI::ComputeRanges() {
    // Without rows the former scales stay as they were; the painters test for empty rows
    // themselves.
    if (rows_.empty() || !ControlsComplete())
        return;
    const DayChartWindow window = Window();
    const DayRowInSlot rowInSlot = RowsInWindow(rows_, window);
    DayPriceScale scale = ScaleDayPrices(window, rowInSlot);
    priceTop_ = scale.top;
    priceBottom_ = scale.bottom;
    highIndex_ = scale.highIndex;
    lowIndex_ = scale.lowIndex;
    axisLabels_ = std::move(scale.labels);
    // Held in 64 bits because the absolute value of the lowest int32 does not fit in an int32.
    int64_t most[kBandCount], least[kBandCount];
    // The start values are crossed, with most below least, so a pair that no row has touched can
    // be recognised after the loop.
    std::fill(std::begin(most), std::end(most), -99999999);
    std::fill(std::begin(least), std::end(least), 99999999);
    ForEachVisibleRow([&](int32_t, size_t index) {
        const LegalRow& row = rows_[index];
        for (size_t c = 0; c < kBandCount; ++c) {
            most[c] = std::max<int64_t>(most[c], row.*kLegalNets[c]);
            least[c] = std::min<int64_t>(least[c], row.*kLegalNets[c]);
        }
    });
    for (size_t c = 0; c < kBandCount; ++c) {
        // A window without a row leaves the start values; their absolute values bound nothing.
        const int64_t m = most[c] < least[c] ? 0 : std::max(std::llabs(most[c]), std::llabs(least[c]));
        // The scale is symmetric, which puts zero in the middle of the band: nets from -300 to 120
        // give -300 to 300. Clamping before the negation keeps both bounds inside the int32 range.
        bandMax_[c] = static_cast<int32_t>(std::min<int64_t>(m, std::numeric_limits<int32_t>::max()));
        bandMin_[c] = -bandMax_[c];
    }
}

// ---------------------------------------------------------------------------------------------------------
// The bands

void AnalyseLegalUI::PaintBands(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != bigPanel_)
        return;
    VisualComponent* panel = bigPanel_;
    // The date label's height is kept free at the bottom and the rest is split in three. A panel
    // 320 high with a date label of 20 gives S = 100; with a name label of 15 the bands start at
    // 15, 115 and 215, each 85 high.
    const int32_t S = std::max(0, (panel->height - dateLabel_->height) / 3);
    const int32_t T = largeNameLabel_->height;
    for (int32_t k = 0; k < kBandCount; ++k)
        PaintBand(panel, k, k * S + T, S - T);
    if (rows_.empty())
        return;
    // Drawn after all three bands, so the titles and the cross-hair lie over the bars.
    DrawBandTitlesAndCrossHair(panel, S);
}

void AnalyseLegalUI::PaintBand(VisualComponent* panel, int32_t band, int32_t top, int32_t height) {
    if (rows_.empty()) {
        kit::DrawOver(emptyLabel_, panel);
        return;
    }
    // The scale lines and numbers sit on the band's edges, where a clip left from earlier drawing
    // could cut them.
    panel->canvas.SetClip(nullptr);
    const int32_t most = bandMax_[static_cast<size_t>(band)];
    const int32_t least = bandMin_[static_cast<size_t>(band)];
    panel->canvas.color = VCColor::FromRgba(kLegalBandGrey);
    std::string text;
    for (int32_t j = 0; j < 3; ++j) {
        const int32_t y = top + j * height / 2;
        panel->canvas.MoveTo(0, y);
        panel->canvas.LineTo(panel->width, y);
        // The difference of the bounds can be twice the largest int32, hence the 64 bits. For 300
        // and -300 the three values are 300, 0 and -300.
        const int64_t value = j == 0 ? most : j == 1 ? (int64_t{most} - least) / 2 + least : least;
        numLabel_->caption = GetText(text, texts::kInteger, value);
        kit::DrawPlaced(numLabel_, numLabel_->left, panel->top + y - numLabel_->height / 2);
    }
    // With a symmetric scale the bounds meet only at 0, when no visible net has a height; the band
    // then ends with its three lines.
    if (most == least)
        return;
    // Clip and canvas lines use the panel's own coordinates, while the bars and vertical lines
    // below add the panel's left and top.
    const int32_t clip[4] = {0, top, panel->width, top + height};
    panel->canvas.SetClip(clip);
    const int32_t half = height / 2;
    const float L = static_cast<float>(panel->left);
    const float middle = static_cast<float>(panel->top + top + half);
    std::vector<ChartColoredVertex> bars;
    // Starts at a full label width so that the first marked row can be labelled at once. In the
    // last band each label resets it to 0, which keeps labels from overlapping: with a label 40
    // wide and bars of 10, the next one comes four rows later at the earliest.
    float accumulated = static_cast<float>(dateLabel_->width);
    ForEachVisibleRow([&](int32_t i, size_t index) {
        const LegalRow& row = rows_[index];
        const float x = L + SlotCentre(i);
        const int32_t v = row.*kLegalNets[static_cast<size_t>(band)];
        // In 64 bits: a net near the int32 range times the half height would overflow.
        const int64_t b = v > 0 ? int64_t{v} * half / most : v < 0 ? int64_t{v} * half / least : 0;
        // A net and the bound on its side have the same sign, so b is positive both ways: with
        // half = 42, a net of 150 against 300 and one of -150 against -300 both give 21. A bar
        // that rounds down to 0 is not drawn.
        if (b > 0) {
            const float h = static_cast<float>(b);
            // Reaching 0.375 of the slot to each side fills three quarters of it and leaves a gap
            // between neighbours. Buying grows upwards from the middle, selling downwards.
            charts::AddRect(bars, x - 0.375f * barWidth_, v > 0 ? middle - h : middle, x + 0.375f * barWidth_,
                            v > 0 ? middle : middle + h, palette::SignColour(v));
        }
        accumulated += barWidth_;
        if (!row.axisLabel.empty() && accumulated >= static_cast<float>(dateLabel_->width)) {
            GLSetColor(kLegalChartGrey);
            GLDrawLine(x, static_cast<float>(panel->top + top), x,
                       static_cast<float>(panel->top + top + height), 1.0f);
            // Only the last band carries the date labels; the others' lines follow every marked row.
            if (band == kBandCount - 1) {
                dateLabel_->caption = row.axisLabel;
                charts::DrawAt(dateLabel_, charts::Whole(x - dateLabel_->width / 2.0f),
                               panel->top + top + height);
                accumulated = 0.0f;
            }
        }
    });
    // The bars are gathered in the loop and drawn together after it, over the vertical lines and
    // while the band's clip still holds.
    GLDrawColoredTriangles(bars);
    panel->canvas.SetClip(nullptr);
    if (band == kBandCount - 1 && cursor_.shown && cursor_.x >= 0 && cursor_.y >= 0) {
        DrawDayHoverDate(ChartControls(), panel, cursor_.x);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Table cells

void AnalyseLegalUI::PaintFundCell(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    // The list is flat, so the column is the remainder: with five columns, key 12 is column 2 of
    // the third fund.
    const int32_t place = args.key % kTableColumns;
    // These columns hold changes. BuildLegalFunds wrote column 2 as an integer and column 4 with
    // one decimal, and each is parsed back accordingly. The number only picks the colour and finds
    // zeros; the cell shows the text itself, so rounding in the float does no harm.
    if (place == 2 || place == 4) {
        float value = 0.0f;
        if (place == 2) {
            int32_t whole = 0;
            ParseInt(text, whole);
            value = static_cast<float>(whole);
        } else {
            ParseFloat(text, value);
        }
        // Written as two failed comparisons so that a value that is not a number counts as zero
        // too. A change that one decimal rounds to 0.0 also shows as a dash.
        const bool zero = !(value > 0.0f) && !(value < 0.0f);
        canvas.font.textColor = palette::SignColour(zero ? 0.0 : value).Vc();
        canvas.TextOut(zero ? std::string("-") : text);
    } else {
        canvas.TextOut(text);
    }
    canvas.color = VCColor::FromRgba(kLegalBandGrey);
    canvas.MoveTo(rect[0], rect[1]);
    canvas.LineTo(rect[2], rect[1]);
}
