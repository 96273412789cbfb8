// The K-line side column's large-trade bands: the copy of the model's minute series, the band scales, the
// band titles and the painter with one line per minute.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/AnalyseKlineUI.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextColon = 166;
// Four and a half hours of 3600 seconds. The painter divides a minute's seconds by this, so they
// count from the start of the session.
constexpr int32_t kBandsSessionSeconds = 16200;  // 09:00 to 13:30
constexpr int32_t kRoleRunningDifference = 1;
// The prefix and the group text of each band's title.
constexpr int32_t kTitlePrefix[AnalyseKlineUI::kBandCount] = {164, 165, 164, 164};
// Indexed by band in the order BandValues returns. The first two bands share a group text and
// differ only in their prefix.
constexpr int32_t kTitleGroup[AnalyseKlineUI::kBandCount] = {161, 161, 162, 163};
constexpr float kGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kBandsWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The text is the format itself: GetText formats it with the value (read alone, its conversion is empty).
std::string NumberText(int64_t value) {
    std::string text;
    GetText(text, texts::kCount, value);
    return text;
}

}  // namespace

// Without a game centre the role is -1, which is not the running-difference role, so the second
// band then shows value3.
int32_t AnalyseKlineUI::ServerRole() {
    const GameCenter* center = GameCenter::Instance();
    return center ? center->serverRole : -1;
}

std::array<int64_t, AnalyseKlineUI::kBandCount> AnalyseKlineUI::BandValues(const LargeTradeMinute& minute,
                                                                           const LargeTradeMinute* previous,
                                                                           int32_t serverRole) {
    // In the running-difference role, a value0 of 500 after a minute with 420 gives 80, and 500
    // itself when there is no previous minute. The caller must pass the entry directly before this
    // one, or the difference spans more than one step.
    int64_t change = minute.value3;
    if (serverRole == kRoleRunningDifference)
        change = previous ? minute.value0 - previous->value0 : minute.value0;
    return {minute.value0, change, minute.value1, minute.value2};
}

// The value keeps its sign beside its colour, as the intraday chart's legends write the same figures.
std::string AnalyseKlineUI::BandTitle(int32_t band, int64_t value) {
    // The band indexes the title tables unchecked, so it has to be from 0 to 3.
    std::string prefix, group, colon;
    GetText(prefix, kTitlePrefix[band]);
    GetText(group, kTitleGroup[band]);
    GetText(colon, kTextColon);
    return "<b>" + prefix + group + colon + "<font color=\"" + palette::SignHtml(value) + "\">" +
           NumberText(value) + "</font></b>";
}

// The minutes are copied first, because the scales and titles are worked out from the copy. With
// no stock the copy is empty and the scales fall to zero, but the title documents keep their text;
// the stock change clears them.
void AnalyseKlineUI::RefreshLargeTrades() {
    minutes_ = GetStock() ? GetStock()->GetLargeTradeSeries() : std::vector<LargeTradeMinute>{};
    ComputeBandScales();
    UpdateBandTitles();
}

void AnalyseKlineUI::ComputeBandScales() {
    // Starting again from zero lets a scale shrink when the new series has smaller values.
    bandScales_ = {};
    const int32_t role = ServerRole();
    for (size_t i = 0; i < minutes_.size(); ++i) {
        const auto values = BandValues(minutes_[i], i > 0 ? &minutes_[i - 1] : nullptr, role);
        for (int32_t band = 0; band < kBandCount; ++band) {
            // A minute without A counts for neither A nor its change.
            if (values[static_cast<size_t>(band)] == 0 || (band < 2 && values[0] == 0))
                continue;
            // The scale is the largest magnitude of either sign: values of 120 and -300 give 300,
            // so rises and falls in a band are drawn to the same measure.
            bandScales_[static_cast<size_t>(band)] =
                std::max(bandScales_[static_cast<size_t>(band)],
                         static_cast<int64_t>(std::llabs(values[static_cast<size_t>(band)])));
        }
    }
}

void AnalyseKlineUI::UpdateBandTitles() {
    if (minutes_.empty() || !titleViewer_)
        return;
    // The titles show the newest minute only, with the same difference rule as the lines.
    const size_t last = minutes_.size() - 1;
    const auto values = BandValues(minutes_[last], last > 0 ? &minutes_[last - 1] : nullptr, ServerRole());
    // The viewer's own document is remembered and put back after the loop, so the viewer is not
    // left pointing at a band's document.
    HTMLDocument* own = titleViewer_->GetDocument();
    for (int32_t band = 0; band < kBandCount; ++band) {
        // The document has to be set before the source is written and reformatted, since both then
        // go to this band's title. The assignment replaces the whole source with a single line.
        titleViewer_->SetDocument(titleDocuments_[static_cast<size_t>(band)].get(), true);
        titleViewer_->source.assign(1, BandTitle(band, values[static_cast<size_t>(band)]));
        titleViewer_->Reformat(false, 0);
    }
    titleViewer_->SetDocument(own, true);
}

// The grid, scale labels and titles are drawn first, band by band, while the minute lines are
// collected and drawn in one go at the end, over the grid.
void AnalyseKlineUI::PaintLargeTradeBands(VisualComponent* sender, const VCEventArgs&) {
    if (sender != bandPanel_ || !ControlsComplete())
        return;
    const float left = static_cast<float>(bandPanel_->left);
    const float top = static_cast<float>(bandPanel_->top);
    // Each band has a title strip of height h, then a plot with its zero line in the middle. With
    // a panel 400 high and a title of 20, q is 100 and half is 40, so the second band's plot runs
    // from 120 to 200 with its zero line at 160.
    const float q = static_cast<float>(bandPanel_->height) / kBandCount;
    const float h = static_cast<float>(titleViewer_->height);
    const float half = (q - h) / 2.0f;
    GLSetColor(kGrey);
    GLDrawLine(left, top, left, top + static_cast<float>(bandPanel_->height), 1.0f);

    // The scale labels stand in their own column at the bands' right edge, as wide as the widest of them (the
    // label's own width scales with the window and its font does not): drawn over the lines, a full bar
    // covered them and the grid line struck them through. The lines and the minutes end before the column.
    int32_t column = 0;
    // The canvas measures with its own font, so it needs the label's font before any text extent
    // is asked for.
    ValueLabel()->canvas.font = ValueLabel()->font;
    for (int64_t scale : bandScales_) {
        int32_t textWidth = 0, textHeight = 0;
        // The negative form is measured because it carries the minus sign and is the wider of the
        // two labels a band shows.
        if (ValueLabel()->canvas.TextExtent(NumberText(-scale), &textWidth, &textHeight))
            column = std::max(column, textWidth);
    }
    int32_t gap = 0, gapHeight = 0;
    // Half the width of a zero is added as a margin between the plot and the numbers: a widest
    // text of 42 and a zero of 8 make a column of 46.
    if (column > 0 && ValueLabel()->canvas.TextExtent("0", &gap, &gapHeight))
        column += gap / 2;
    if (column <= 0)  // nothing to measure with: the label's own width
        column = ValueLabel()->width;
    // However long the numbers are, the minute lines keep at least half of the panel.
    column = std::min(column, bandPanel_->width / 2);
    bandPlotWidth_ = bandPanel_->width - column;
    const float width = static_cast<float>(bandPlotWidth_);
    // The value label is borrowed from the K-line panel: its width, alignment and text colour are
    // saved here and restored after the loop, and its caption is cleared. A return added in
    // between would leave the label altered.
    const int32_t numberWidth = ValueLabel()->width;
    const int32_t numberAlignment = ValueLabel()->font.horizontalAlignment;
    ValueLabel()->width = column;
    ValueLabel()->font.horizontalAlignment = kAlignRight;
    const int32_t scaleLeft = bandPanel_->left + bandPlotWidth_;
    HTMLDocument* own = titleViewer_->GetDocument();
    const VCColor numberColour = ValueLabel()->font.textColor;
    ValueLabel()->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t band = 0; band < kBandCount; ++band) {
        const float bandTop = static_cast<float>(band) * q + h;
        const float bandBottom = static_cast<float>(band + 1) * q;
        const float middle = bandTop + half;
        GLSetColor(kBandsWhite);
        GLDrawLine(left, top + middle, left + width, top + middle, 1.0f);
        GLSetColor(kGrey);
        GLDrawLine(left, top + bandTop, left + width, top + bandTop, 1.0f);
        GLDrawLine(left, top + bandBottom, left + width, top + bandBottom, 1.0f);
        const int64_t scale = bandScales_[static_cast<size_t>(band)];
        ValueLabel()->caption = NumberText(scale);
        // Raised by half its height, the label is centred on the grid line it belongs to.
        kit::DrawPlacedClipped(ValueLabel(), scaleLeft,
                               static_cast<int32_t>(top + bandTop) - ValueLabel()->height / 2);
        ValueLabel()->caption = NumberText(-scale);
        kit::DrawPlacedClipped(ValueLabel(), scaleLeft,
                               static_cast<int32_t>(top + bandBottom) - ValueLabel()->height / 2);
        titleViewer_->SetDocument(titleDocuments_[static_cast<size_t>(band)].get(), true);
        titleViewer_->Update();
        kit::DrawPlacedClipped(titleViewer_, bandPanel_->left,
                               static_cast<int32_t>(top + static_cast<float>(band) * q));
    }
    ValueLabel()->caption.clear();
    ValueLabel()->font.textColor = numberColour;
    ValueLabel()->font.horizontalAlignment = numberAlignment;
    ValueLabel()->width = numberWidth;
    titleViewer_->SetDocument(own, true);

    std::vector<ChartColoredVertex> lines;
    // Room for the most that can be needed: one line of two vertices per minute and band.
    lines.reserve(minutes_.size() * 2 * kBandCount);
    const int32_t role = ServerRole();
    for (size_t i = 0; i < minutes_.size(); ++i) {
        const auto values = BandValues(minutes_[i], i > 0 ? &minutes_[i - 1] : nullptr, role);
        // With a plot 540 wide, minutes 60 seconds apart stand 2 pixels apart, and 8100 seconds
        // falls at about 270, the middle.
        const float x =
            left + (static_cast<float>(minutes_[i].seconds) + 0.5f) * width / kBandsSessionSeconds;
        for (int32_t band = 0; band < kBandCount; ++band) {
            const int64_t v = values[static_cast<size_t>(band)];
            const int64_t scale = bandScales_[static_cast<size_t>(band)];
            // The same values are skipped as in ComputeBandScales, so a drawn value has been
            // counted in its scale and its line cannot reach beyond the band's plot.
            if (v == 0 || scale <= 0 || (band < 2 && values[0] == 0))
                continue;
            // With a scale of 300 and a half height of 40, a value of 150 gives a line of 20. The
            // product is taken in double because the sums are 64-bit.
            const float length = static_cast<float>(static_cast<double>(std::llabs(v)) * half / scale);
            // When the title is as high as the band or higher, half is zero or negative and no
            // lines are drawn in it.
            if (!(length > 0.0f))
                continue;
            const float middle = top + static_cast<float>(band) * q + h + half;
            // Screen y grows downwards, so a positive value is subtracted to rise from the zero
            // line.
            const float end = v > 0 ? middle - length : middle + length;
            const palette::Colour& colour = v > 0 ? palette::kRise : palette::kFall;
            const ChartColoredVertex from{x, middle, colour.r, colour.g, colour.b, colour.a};
            ChartColoredVertex to = from;
            to.y = end;
            lines.push_back(from);
            lines.push_back(to);
        }
    }
    if (!lines.empty())
        GLDrawColoredLines(lines, 1.0f);
}
