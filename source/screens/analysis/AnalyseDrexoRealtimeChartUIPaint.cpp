// The Drexo real-time chart panel's painters (price, volume, five-price, large-order, net-funds and
// volume-ratio panes, the large-order summary and the two lists) and its cross-hair.
#include "screens/analysis/AnalyseDrexoRealtimeChartUI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/charts/IntradayChart.h"

namespace {

// Colours here are red, green, blue and alpha as fractions of 1, the form GLSetColor and the chart
// calls take as a bare pointer, so each array must keep all four values.
constexpr float kDrexoGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kDrexoYellow[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};
constexpr float kDrexoTodayVolume[4] = {0.0f, 0.717647f, 0.811765f, 1.0f};  // #00B7CF
constexpr float kDrexoBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kDrexoWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// AH, CDP and AL; NH and NL are kept but not drawn.
constexpr float kDrexoAh[4] = {1.0f, 0.501961f, 0.501961f, 1.0f};
// This colour and its two neighbours repeat the font colours the headline uses for the same
// levels: 0.501961 is 0x80 / 255 and 0.752941 is 0xC0 / 255. A change to one place needs the same
// change in the other, or line and text no longer match.
constexpr float kDrexoCdp[4] = {0.501961f, 1.0f, 0.501961f, 1.0f};
constexpr float kDrexoAl[4] = {0.752941f, 0.752941f, 0.752941f, 1.0f};
constexpr float kSoldierLong[4] = {0.0f, 0.490f, 0.812f, 1.0f};
constexpr float kSoldierShort[4] = {0.282f, 0.953f, 0.745f, 1.0f};
constexpr float kWolfLong[4] = {1.0f, 0.580f, 0.373f, 1.0f};
constexpr float kWolfShort[4] = {0.722f, 0.914f, 0.525f, 1.0f};
constexpr float kMinuteSeconds = 60.0f;
// PaintVolumeRatio moves its two volume lines left by this much: a point at second 540 is placed
// at 540.5 - 22.5 = 518 seconds across the pane.
constexpr float kHalfBarSeconds = 22.5f;  // half of a 45-second bar

// The colour comes back by value, so a caller that takes data() from the result directly may use
// the pointer only within that same statement. To use it longer, keep the array in a local, as
// PaintPricePane does for the reference.
std::array<float, 4> BoxColourOf(const VCCheckBox* box) {
    const VCColor& c = box->markColor;
    return {c.r, c.g, c.b, c.a};
}

// A text drawn on a reused label, optionally white on a filled box in `fill`.
void DrexoLabelAt(VCLabel* label, const std::string& text, int32_t left, int32_t centreY, const float* colour,
                  const float* fill) {
    const int32_t top = centreY - label->height / 2;
    // The box goes down before the text, which would otherwise be covered by it.
    if (fill) {
        GLSetColor(fill);
        GLFillRect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(label->width),
                   static_cast<float>(label->height));
    }
    // The label is shared between many texts and keeps the last colour set, so a null colour draws
    // in whatever the previous text used.
    if (colour)
        label->font.textColor = VCColor::FromRgba(colour);
    kit::DrawPlacedText(label, text, left, top);
}

// A legend document drawn with the pane's legend viewer, which then takes its own document back.
void DrawDrexoLegend(VCHTMLViewer* viewer, HTMLDocument* document, int32_t left, int32_t top) {
    if (!viewer || !document)
        return;
    // The viewer's own document is fetched before the swap and set again after the draw. Without
    // that the viewer would go on pointing at a document that belongs to the panel's legend
    // arrays.
    HTMLDocument* own = viewer->GetDocument();
    viewer->SetDocument(document, true);
    kit::DrawPlacedClipped(viewer, left, top);
    viewer->SetDocument(own, true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The price pane

namespace {

// A signal level is drawn on the chart when it lies within the chart's price range: one beyond it has no
// place on the pane, and drawn, its line and box would stand over the headline or the tab bar above the pane.
bool LevelOnChart(const charts::IntradayChart& chart, float level) {
    // Written as a negated comparison so that NaN fails as well as zero and negative levels; the
    // second test removes infinity.
    if (!(level > 0.0f) || !std::isfinite(level))
        return false;
    // Rows grow downwards, so Top() is the smallest row allowed. A level exactly on either edge
    // still counts as on the chart.
    const float y = chart.Y(level);
    return y >= chart.Top() && y <= chart.Top() + chart.Height();
}

}  // namespace

// The rows of the prices the pane writes on its axis over the grid: the reference, the fixed mode's centre
// and the shown signal levels, in the order PaintPricePane places them.
std::vector<int32_t> AnalyseDrexoRealtimeChartUI::AxisTextCentres(const charts::IntradayChart& chart) const {
    // PaintPricePane matches these rows to its texts by position alone. Each condition here must
    // therefore equal the one that guards the same text there, in the same order; a row too many
    // or too few shifts the decision for all texts after it.
    std::vector<int32_t> centres;
    if (IsOn(todayCheckBoxes_[kSeriesReference]) && refPrice > 0.0)
        centres.push_back(static_cast<int32_t>(chart.Y(refPrice)));
    if (IsOn(modeButton_) && centrePrice_ > 0.0)
        centres.push_back(static_cast<int32_t>(chart.Y(centrePrice_)));
    for (const auto& [button, marks] :
         {std::pair{soldierButton_, &soldierMarks_}, std::pair{wolfButton_, &wolfMarks_}}) {
        if (!button->visible || !IsOn(button))
            continue;
        for (const SignalMark& mark : *marks)
            if (LevelOnChart(chart, mark.level))
                centres.push_back(static_cast<int32_t>(chart.Y(mark.level)));
    }
    return centres;
}

// Later strokes cover earlier ones, so the order of painting matters: headline, grid, levels,
// close line, averages, extremes, alert marks and last the cross-hair. The two early returns after
// the grid leave out all that needs a price scale, the cross-hair included.
void AnalyseDrexoRealtimeChartUI::PaintPricePane(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    sender->canvas.SetClip(nullptr);
    // BuildLegends reads this height as well when it measures the price area for the cross-hair's
    // row, so it has to follow the text now laid out.
    description_->height = description_->contentHeight;
    kit::DrawPlacedClipped(description_, description_->left, description_->top);

    const float left = static_cast<float>(sender->left);
    const float w = static_cast<float>(sender->width);
    const int32_t y0 = ChartTopOf(sender);
    const int32_t bottom = sender->top + sender->height;
    const int32_t hv = bottom - y0;
    numLabel_->top = y0 - numLabel_->height / 2;
    // Before the first match or with a flat range only the grid shows; nothing divides by the range.
    bool plotted = false;
    charts::IntradayChart chart = PriceChartOf(*sender, y0, plotted);
    // A copy, since labels covered by other texts are taken out for this paint only; priceLabels_
    // stays whole for the next one.
    std::vector<AxisLabel> gridMarks = priceLabels_;
    // The axis texts that stand, in the order they are placed below; the grid's labels give way to them.
    std::vector<bool> standing;
    size_t placed = 0;
    // Each call uses up one entry of standing, so it must be called exactly once for each row
    // AxisTextCentres listed, whether or not the text is then drawn. With entries true, false,
    // true the first text is drawn, the second left out and the third drawn. Past the end it
    // answers false.
    auto nextStands = [&] { return placed < standing.size() && standing[placed++]; };
    // The same two conditions end the method further down, so the decisions are made just when the
    // texts that use them will be reached.
    if (plotted && volumeAxisMax > 0) {
        const std::vector<int32_t> centres = AxisTextCentres(chart);
        standing = charts::StandingAxisTexts(centres, numLabel_->height);
        // Only texts that will be drawn push grid labels aside; one that gave way itself must not
        // leave a gap on the axis.
        std::vector<int32_t> shown;
        for (size_t k = 0; k < centres.size(); ++k)
            if (standing[k])
                shown.push_back(centres[k]);
        charts::ClearCoveredPriceLabels(chart, gridMarks, shown, numLabel_->height);
        gridMarks =
            LabelsBesideCrosshair(chart, std::move(gridMarks), y0, numLabel_->height, yPanel_->height);
    }
    charts::PaintAxisGrids(chart, gridMarks, timeLabels_, IsOn(modeButton_), numLabel_, dateLabel_,
                           bottom + xPanel_->height - dateLabel_->height);
    // The base line: the middle of the automatic range, when its switch is on.
    if (!IsOn(modeButton_) && IsOn(todayCheckBoxes_[kSeriesBase]) && hv > 0) {
        // This is the middle of the pane in pixels, not a price, so it can be drawn even when
        // there is no range to plot.
        const float middle = static_cast<float>(y0 + hv / 2);
        GLSetColor(BoxColourOf(todayCheckBoxes_[kSeriesBase]).data());
        GLDrawLine(left, middle, left + w, middle, 2.0f);
    }

    if (!plotted) {
        kit::DrawPlacedClipped(noDataLabels_[0], noDataLabels_[0]->left, noDataLabels_[0]->top);
        return;
    }
    if (volumeAxisMax <= 0)
        return;
    // Pixels for one second of the trading day. A record at second t is placed at left + (t + 0.5)
    // * perSecond, the same formula BuildLegends uses for the cross-hair.
    const float perSecond = w / static_cast<float>(kDaySeconds);
    const int32_t labelLeft = numLabel_->left;

    // These levels get a line but no axis text, so they take nothing from nextStands and have no
    // row in AxisTextCentres. A level of zero or less is left out.
    if (cdpButton_->visible && IsOn(cdpButton_)) {
        for (const auto& [level, colour] :
             {std::pair{cdpLevels_[kCdpAh], kDrexoAh}, std::pair{cdpLevels_[kCdpCdp], kDrexoCdp},
              std::pair{cdpLevels_[kCdpAl], kDrexoAl}}) {
            if (level > 0.0f)
                chart.PaintLevel(level, colour);
        }
    }
    const std::array<float, 4> referenceColour = BoxColourOf(todayCheckBoxes_[kSeriesReference]);
    const bool referenceShown = IsOn(todayCheckBoxes_[kSeriesReference]) && refPrice > 0.0;
    if (referenceShown) {
        // The line is drawn in any case; only the text beside it gives way when nextStands refuses
        // it.
        chart.PaintLevel(refPrice, referenceColour.data());
        std::string text;
        FormatTextArgs(text, priceFormat, refPrice);
        if (nextStands())
            DrexoLabelAt(numLabel_, text, labelLeft, static_cast<int32_t>(chart.Y(refPrice)),
                         referenceColour.data(), nullptr);
    }
    if (IsOn(modeButton_) && centrePrice_ > 0.0) {
        chart.PaintLevel(centrePrice_, kDrexoYellow);
        std::string text;
        FormatTextArgs(text, priceFormat, centrePrice_);
        if (nextStands())
            DrexoLabelAt(numLabel_, text, labelLeft, static_cast<int32_t>(chart.Y(centrePrice_)), kDrexoWhite,
                         kDrexoYellow);
    }

    // The line and its shading change colour at the centre price in both scale modes.
    chart.SetWindow(priceTop, priceBottom, centrePrice_);
    const charts::MinuteSeries series = charts::SeriesOf(minuteRecords, &liveRecord);
    const IntradayCloseLine line = chart.PaintCloseLine(series);
    // A negative time means there is no live point, and the last stored minute then counts as the
    // newest.
    const MinuteRecord& newest = liveRecord.time >= 0 ? liveRecord : minuteRecords.back();
    // The pulsing marker belongs to a running session: it needs a drawn line for its position, and
    // the clock must lie between 09:00 and 13:29.
    if (line.drawn && IsTradingTime() && newest.time < kDaySeconds && IsNowAtOrAfter(9, 0) &&
        IsNowAtOrBefore(13, 29)) {
        const double side = newest.close > centrePrice_ ? 1.0 : newest.close < centrePrice_ ? -1.0 : 0.0;
        // Folds a phase that runs from 0 to 2 into a rise and a fall: 0.25 gives 0.25, 1.0 gives
        // 1.0 and 1.5 gives 0.5, so the marker fades evenly both ways without a jump.
        const float pulse = blinkPhase_ < 1.0f ? blinkPhase_ : 2.0f - blinkPhase_;
        DrawLastPriceMarker(shinePanel_, shineCenterPanel_, line.lastX, line.lastY,
                            palette::SignColour(side).rgba, pulse);
    }
    // The average is painted from the result of PaintCloseLine, so it cannot move ahead of that
    // call.
    if (IsOn(todayCheckBoxes_[kSeriesAverage]))
        chart.PaintAverage(line, BoxColourOf(todayCheckBoxes_[kSeriesAverage]).data());
    // Painted a second time because the close line and its shading have been laid over the first
    // stroke. The text is not repeated, and nextStands must not be called again here.
    if (referenceShown)
        chart.PaintLevel(refPrice, referenceColour.data());
    for (const auto& [box, ema] :
         {std::pair<int32_t, const std::deque<SeriesPoint>*>{kSeriesEma5, &ema5Series},
          {kSeriesEma30, &ema30Series}}) {
        // The same two switches decide whether the headline names these averages in BuildLegends.
        if (!IsOn(todayCheckBoxes_[static_cast<size_t>(box)]) || ema->empty())
            continue;
        GLSetColor(BoxColourOf(todayCheckBoxes_[static_cast<size_t>(box)]).data());
        GLDrawLineStrip(charts::LinePoints(chart, *ema, left, perSecond), 1.0f);
    }
    chart.PaintExtremes(series, highIndex, lowIndex, {markLabel_->width, markLabel_->height},
                        charts::LabelPainter(markLabel_));

    // The alert marks.
    const int32_t beanHeight = beanPanel_->height;
    auto markX = [&](const SignalMark& mark) {
        return left + (static_cast<float>(mark.seconds) + 0.5f) * perSecond;
    };
    if (scoutButton_->visible && IsOn(scoutButton_)) {
        for (const SignalMark& mark : scoutMarks_) {
            // The first kind is read just below, so an empty list must be skipped; a price that is
            // not finite has no row.
            if (mark.kinds.empty() || !std::isfinite(mark.price))
                continue;
            // The first kind sets the colour of the whole stack, even when later kinds differ.
            const float* colour = mark.kinds[0] == 's' ? palette::kFall.rgba : palette::kRise.rgba;
            // With beans 8 pixels high, three kinds stand at y, y - 8 and y - 16. A mark with more
            // than 64 kinds shows 64 beans.
            const float y = chart.Y(mark.price);
            // One bean per alert, stacked upwards from the price.
            for (size_t k = 0; k < std::min<size_t>(mark.kinds.size(), 64); ++k)
                DrawLastPriceMarker(beanPanel_, nullptr, markX(mark), y - static_cast<float>(k * beanHeight),
                                    colour, 1.0f);
        }
    }
    // One dash length, taken from the first button, serves both sets of levels. It is at least 1,
    // so the step of the dash loop below cannot be zero.
    const int32_t dash = std::max(1, soldierButton_->width);
    for (const auto& [button, marks, longColour, shortColour] :
         {std::tuple{soldierButton_, &soldierMarks_, kSoldierLong, kSoldierShort},
          std::tuple{wolfButton_, &wolfMarks_, kWolfLong, kWolfShort}}) {
        if (!button->visible || !IsOn(button))
            continue;
        for (const SignalMark& mark : *marks) {
            const float* colour = !mark.kinds.empty() && mark.kinds[0] == 's' ? shortColour : longColour;
            // A level off the chart must not reach nextStands, because AxisTextCentres left it out
            // by this same test.
            if (LevelOnChart(chart, mark.level)) {
                const float y = chart.Y(mark.level);
                // A dash and a gap of half its length: with a dash of 20 a new one starts every 30
                // pixels. The last dash is cut at the pane's right edge.
                const int32_t every = static_cast<int32_t>(1.5f * static_cast<float>(dash));
                GLSetColor(kDrexoWhite);
                for (int32_t x = 0; x < sender->width; x += std::max(1, every))
                    GLDrawLine(left + static_cast<float>(x), y,
                               left + static_cast<float>(std::min(x + dash, sender->width)), y, 1.0f);
                // A level whose box would run into one placed before keeps its line and gives way.
                std::string text;
                FormatTextArgs(text, "%.02f", mark.level);
                if (nextStands())
                    DrexoLabelAt(numLabel_, text, labelLeft, static_cast<int32_t>(y), kDrexoWhite, colour);
            }
            // The bean depends on the price alone, so a mark whose level is off the chart still
            // shows where it was raised.
            if (std::isfinite(mark.price))
                DrawLastPriceMarker(beanPanel_, nullptr, markX(mark), chart.Y(mark.price), colour, 1.0f);
        }
    }

    PaintPaneCrosshair(*this, chart, *sender);
}

// The bars are scaled by the largest single minute. The cumulative maximum is only tested, so the
// pane stays empty until both scales exist.
void AnalyseDrexoRealtimeChartUI::PaintVolumePane(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete() || minuteRecords.empty() || minuteVolumeMax_ <= 0 ||
        volumeAxisMax <= 0)
        return;
    charts::IntradayChart().PaintVolume(charts::SeriesOf(minuteRecords, &liveRecord), minuteVolumeMax_,
                                        sender->left, sender->top, sender->width, sender->height);
}

// ---------------------------------------------------------------------------------------------------------
// Five prices and the lists

void AnalyseDrexoRealtimeChartUI::PaintDetailItem(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, VCColor(0.3f, 0.3f, 0.3f, 1.0f));
}

void AnalyseDrexoRealtimeChartUI::PaintLargeOrderItem(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    // The item's index arrives in the event's key and may not match the list, so it is checked
    // before it is used.
    if (!list || args.key < 0 || static_cast<size_t>(args.key) >= list->items.size())
        return;
    // Four items a group: the title, the buy (red), the sell (green) and their difference by its sign.
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    const palette::Colour* colour = &palette::kFlat;
    // Key 5, for example, is the second item of the second group: 5 % 4 = 1, a buy. Items must
    // therefore be added in full groups of four, or the colours slip for all that follow.
    switch (args.key % 4) {
        case 1:
            colour = &palette::kRise;
            break;
        case 2:
            colour = &palette::kFall;
            break;
        case 3:
            // atof reads the leading number and gives 0 for text without one, which then takes the
            // colour for no change.
            colour = &palette::SignColour(std::atof(text.c_str()));
            break;
        default:
            break;
    }
    list->canvas.font.textColor = colour->Vc();
    list->canvas.TextOut(text);
}

// ---------------------------------------------------------------------------------------------------------
// The lower panes

void AnalyseDrexoRealtimeChartUI::PaintLargeOrders(VisualComponent* sender, const VCEventArgs&) {
    // The numbers are positions in the texts LayOutFlowLegends lays out, and this pane shows the
    // first three and the fifth.
    PaintLargeOrderPane(sender, {largeOrderDocuments_[0].get(), largeOrderDocuments_[1].get(),
                                 largeOrderDocuments_[2].get(), largeOrderDocuments_[4].get()});
}

// These two documents are filled from the legends that follow the large-order ones in
// LayOutFlowLegends.
void AnalyseDrexoRealtimeChartUI::PaintNetFunds(VisualComponent* sender, const VCEventArgs&) {
    PaintNetFundPane(sender, {netFundDocuments_[0].get(), netFundDocuments_[1].get()});
}

// Shows one of three views by the function buttons: the ratio line, the single minute's volume, or
// the cumulative volume when neither of those is on. The last two share one painter and differ
// only in scale, legend and the field read.
void AnalyseDrexoRealtimeChartUI::PaintVolumeRatio(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    const int32_t b = largeNameLabel_->height;
    // One label row is kept free above and below the plot: a pane 140 high with a label of 20
    // leaves 100. A low pane can bring this to zero or less, hence the tests of c before anything
    // is scaled.
    const int32_t c = sender->height - 2 * b;
    const float left = static_cast<float>(sender->left);
    const float right = left + static_cast<float>(sender->width);
    const float top = static_cast<float>(sender->top + b);
    // The scale comes from the price pane's width, not this pane's, so that a minute stands at the
    // same x in both and the cross-hair meets it.
    const float s = static_cast<float>(realTimePanel_->width) / static_cast<float>(kDaySeconds);
    const float paneWidth = static_cast<float>(sender->width);
    // Since the scale belongs to another panel, a late minute may fall beyond this one; half a
    // pixel of tolerance keeps a point that rounding puts just past the edge.
    auto inside = [&](int32_t seconds) {
        const float x = (static_cast<float>(seconds) + 0.5f) * s;
        return x >= 0.0f && x <= paneWidth + 0.5f;
    };
    auto gridAt = [&](float y, const std::string& text, const float* colour) {
        GLSetColor(colour);
        GLDrawLine(left, y, right, y, 1.0f);
        DrexoLabelAt(numLabel_, text, numLabel_->left, static_cast<int32_t>(y), kDrexoWhite, nullptr);
    };
    // The live point, when there is one, counts as one more record after the stored minutes, and
    // pointAt returns it for that index.
    const int32_t pointCount = static_cast<int32_t>(minuteRecords.size()) + (liveRecord.time >= 0 ? 1 : 0);
    auto pointAt = [&](int32_t i) -> const MinuteRecord& {
        return i < static_cast<int32_t>(minuteRecords.size()) ? minuteRecords[static_cast<size_t>(i)]
                                                              : liveRecord;
    };

    if (IsOn(volFuncButtons_[kRatioLine])) {
        DrawDrexoLegend(largeNameLabel_, volumeRatioDocuments_[2].get(), largeNameLabel_->left, sender->top);
        const float m = volumeRatioMax_;
        if (m > 0.0f && std::isfinite(m) && c > 0) {
            // Puts the maximum at the top and 0 at the bottom: with m = 2 and c = 100, a ratio of
            // 1 lies 50 pixels below top.
            auto y = [&](float value) { return top + (m - value) * static_cast<float>(c) / m; };
            std::string topText;
            gridAt(y(m), FormatTextArgs(topText, "%.02f", m), kDrexoGrid);
            gridAt(y(0.0f), "0.00", kDrexoGrid);
            gridAt(y(1.0f), "1.00", kDrexoYellow);
            std::vector<IntradayPoint> points;
            for (int32_t i = 0; i < pointCount; ++i) {
                const MinuteRecord& point = pointAt(i);
                // VolumeRatioAt takes -1 for the live point, as BuildLegends does, not its
                // position after the stored minutes.
                const float ratio = VolumeRatioAt(i < static_cast<int32_t>(minuteRecords.size()) ? i : -1);
                // Minutes without a usable ratio add no point, rather than pulling the line down
                // to zero.
                if (!(ratio > 0.0f) || !std::isfinite(ratio) || !inside(point.time))
                    continue;
                points.push_back({left + (static_cast<float>(point.time) + 0.5f) * s, y(std::min(ratio, m))});
            }
            // Red above 1, green below, split where a segment crosses it.
            const IntradayCloseLine line =
                BuildIntradayCloseLine(points, left, top, top + static_cast<float>(c), y(1.0f));
            GLDrawColoredLines(line.segments, 1.0f);
        }
    } else {
        const bool cumulative = !IsOn(volFuncButtons_[kMinuteVolume]);
        const int32_t max = cumulative ? volumeAxisMax : minuteVolumeMax_;
        DrawDrexoLegend(largeNameLabel_, volumeRatioDocuments_[cumulative ? 1 : 0].get(),
                        largeNameLabel_->left, sender->top);
        for (int32_t i = 0; i <= 4; ++i) {
            std::string text;
            FormatTextArgs(text, "%d", int64_t{4 - i} * max / 4);
            gridAt(top + static_cast<float>(i * c) / 4.0f, text, kDrexoGrid);
        }
        // Zero scales or no series draw nothing more.
        if (max > 0 && c > 0 && !minuteRecords.empty() && !volumeAverages_.empty()) {
            const float shift = kHalfBarSeconds * s;
            // With max = 1000 and c = 100, a volume of 250 lies 75 pixels below top. Taking the
            // value as a double lets whole volumes and fractional averages share the formula.
            auto y = [&](double value) { return top + static_cast<float>((max - value) * c / max); };
            std::vector<ChartPoint> today;
            for (int32_t i = 0; i < pointCount; ++i) {
                const MinuteRecord& point = pointAt(i);
                if (inside(point.time))
                    today.push_back({left + (static_cast<float>(point.time) + 0.5f) * s - shift,
                                     y(cumulative ? point.cumVolume : point.volume)});
            }
            std::vector<ChartPoint> average;
            // The averages carry their own seconds, so this line may run on to minutes today has
            // not reached yet.
            for (const AverageVolumeStep& step : volumeAverages_) {
                const float value = cumulative ? step.cumulative : step.volume;
                if (inside(step.seconds) && std::isfinite(value))
                    average.push_back(
                        {left + (static_cast<float>(step.seconds) + 0.5f) * s - shift, y(value)});
            }
            GLSetColor(kDrexoTodayVolume);
            GLDrawLineStrip(today, 1.0f);
            GLSetColor(kDrexoYellow);
            GLDrawLineStrip(average, 1.0f);
        }
    }
    // An index of -1 is the live point and still gets its line. The x is counted from the price
    // pane's left edge, which is added here.
    if (crosshairActive && crosshairX >= 0 && crosshairIndex >= -1) {
        const float x = static_cast<float>(realTimePanel_->left + crosshairX);
        GLSetColor(kDrexoYellow);
        GLDrawLine(x, static_cast<float>(sender->top), x, static_cast<float>(sender->top + sender->height),
                   1.0f);
    }
}

// Draws the titles in any case, then three rows of bars once a large trade is known: the first
// splits the first pair between buy and sell, the other two set each pair against the stock's buy
// and sell counts. The panels and rate labels are single controls moved from row to row, so each
// must be drawn before the next row changes it.
void AnalyseDrexoRealtimeChartUI::PaintLargeOrderSummary(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    VisualComponent* green = depthTemplates_.greenPanel;
    VisualComponent* red = depthTemplates_.redPanel;
    VCLabel* buyRate = depthTemplates_.buyRateLabel;
    VCLabel* sellRate = depthTemplates_.sellRateLabel;
    const float left = static_cast<float>(sender->left);
    GLSetColor(kDrexoGrid);
    GLDrawLine(left, static_cast<float>(sender->top), left + static_cast<float>(sender->width),
               static_cast<float>(sender->top), 1.0f);
    // The titles (texts 661-664) on BigNameLabel, one row apart.
    const int32_t row = red->height + bigNameLabel_->height;
    for (int32_t k = 0; k < 4; ++k) {
        std::string title;
        bigNameLabel_->source = {GetText(title, 661 + k)};
        bigNameLabel_->Reformat(false, 0);
        kit::DrawPlacedClipped(bigNameLabel_, bigNameLabel_->left, bigNameLabel_->top + k * row);
    }
    const RefPtr<GameCenter::LargeTradingData> newest = NewestLargeTrade();
    if (!newest)
        return;
    // Converted first, so that the sums cannot overflow an integer and the shares keep their
    // fractions.
    const double a1 = static_cast<double>(newest->buy[0]);
    const double b1 = static_cast<double>(newest->sell[0]);
    const double a2 = static_cast<double>(newest->buy[1]);
    const double b2 = static_cast<double>(newest->sell[1]);
    // Without any amount in the first pair none of the three rows is drawn, the second pair's
    // included.
    if (!(a1 + b1 != 0.0))
        return;
    const double buyCount = stock_ ? stock_->GetBuyCount() : 0;
    const double sellCount = stock_ ? stock_->GetSellCount() : 0;
    // A share of nothing is 0, never a division by it.
    auto share = [](double portion, double whole) {
        // share(30, 120) is 0.25; share(-150, 100) is held at -1, so a bar cannot outgrow its
        // place.
        const double q = whole != 0.0 ? portion / whole : 0.0;
        return std::isfinite(q) ? std::clamp(q, -1.0, 1.0) : 0.0;
    };
    // The bars span both panels of the layout, GreenPanel's left to RedPanel's right edge.
    const int32_t left0 = green->left;
    // Both outer edges are read before the loop, which moves and resizes the two panels.
    const int32_t redRight = red->left + red->width;
    const int32_t w = std::max(0, redRight - left0);
    kit::Placed keepGreen(green);
    kit::Placed keepRed(red);
    kit::Placed keepBuy(buyRate);
    kit::Placed keepSell(sellRate);
    // The rates stand on the title row above their bar, right-aligned, so they never cover it.
    auto rate = [&](VCLabel* label, double q, int32_t barTop, int32_t right) {
        std::string text;
        // A share of 0.25 is passed as 25, and the percent sign is added afterwards.
        GetText(text, 9, q * 100.0);
        label->caption = text + "%";
        label->left = right - label->width;
        label->top = barTop - label->height;
        label->Draw();
    };
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t top = bigNameLabel_->top + bigNameLabel_->height + k * row;
        green->top = red->top = top;
        green->left = left0;
        double buyShare = 0.0;
        double sellShare = 0.0;
        if (k == 0) {
            // With 30 bought, 10 sold and w = 200, green takes 50 pixels from the left and red the
            // 150 after it.
            buyShare = share(a1, a1 + b1);
            sellShare = share(b1, a1 + b1);
            green->width = FiniteTruncToInt32(sellShare * w);
            red->width = FiniteTruncToInt32(buyShare * w);
            red->left = left0 + green->width;
        } else {
            // Row 1 takes the first pair and row 2 the second. Without a stock both counts are 0,
            // and so are the shares.
            buyShare = share(k == 1 ? a1 : a2, buyCount);
            sellShare = share(k == 1 ? b1 : b2, sellCount);
            // These bars seldom fill the row, so a grey ground marks its full width first.
            GLSetColor(kDrexoGrid);
            GLFillRect(static_cast<float>(left0), static_cast<float>(top), static_cast<float>(w),
                       static_cast<float>(red->height));
            // Each side may fill half the width, growing inwards from its outer edge: with w =
            // 200, a sell share of 0.4 gives 40 pixels. A negative share is drawn by its size,
            // while the rate text keeps the sign.
            green->width = FiniteTruncToInt32(std::fabs(sellShare) * w / 2);
            red->width = FiniteTruncToInt32(std::fabs(buyShare) * w / 2);
            red->left = redRight - red->width;
        }
        green->Draw();
        red->Draw();
        if (k > 0) {
            GLSetColor(kDrexoWhite);
            const float middle = static_cast<float>(left0 + w / 2);
            GLDrawLine(middle, static_cast<float>(top), middle, static_cast<float>(top + red->height), 1.0f);
        }
        // The sell rate ends one label width and 4 pixels before the right edge, leaving room for
        // the buy rate. With labels 40 wide and the edge at 300 they span 216 to 256 and 260 to
        // 300.
        rate(sellRate, sellShare, top, redRight - sellRate->width - 4);
        rate(buyRate, buyShare, top, redRight);
    }
    // The labels are reused, so the last row's figures are not left in them.
    buyRate->caption.clear();
    sellRate->caption.clear();
}

// ---------------------------------------------------------------------------------------------------------
// The cross-hair

void AnalyseDrexoRealtimeChartUI::ShowCrosshairLock(bool shown) {
    kit::Show(lockButton_, shown);
}

// While the cross-hair is active BuildFlowLegends does nothing, so the flow legends stay on the
// minute it points at.
void AnalyseDrexoRealtimeChartUI::ShowLatestMinute() {
    RefreshLegend();
    BuildFlowLegends();
}

// When nothing is picked the method returns with the legends as they were. A pointer over a price
// minute but no flow minute still updates them, with the newest flow standing in.
void AnalyseDrexoRealtimeChartUI::PickRecordsAtPointer() {
    bool flowPicked = false;
    if (!realTimePanel_ ||
        !PickAtPointer(static_cast<float>(realTimePanel_->width), 0.0f, -1.0f, &flowPicked))
        return;
    // Off the flows' minutes, the legends show the newest flow.
    if (!flowPicked && !flowRecords.empty())
        crosshairFlowIndex = static_cast<int32_t>(flowRecords.size()) - 1;
    // Comes last because it reads the picked indexes and works out from them the cross-hair's
    // position as well as the texts.
    BuildLegends();
}
