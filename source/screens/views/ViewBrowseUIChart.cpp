// The tick browser's minute series, its two price windows and scale, the grid labels, the read-out, and the
// painters of the chart, the volume strip, the five prices and the trade list.
#include "screens/views/ViewBrowseUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStock.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/ScreenMessages.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"
#include "ui/charts/IntradayChart.h"
#include "ui/charts/MinuteSeries.h"

namespace {

// Id of the text behind the price caption in ShowTickDetails; that text has to take one double,
// the close.
constexpr int32_t kBrowseTextPrice = 9;
constexpr int32_t kTextReadOut = 124;
// The price, average and volume parts are cut after their font tags were put on, so the markup
// counts toward these bytes along with the figures.
constexpr size_t kReadOutPartBytes = 63;
// Subtracted from a clock time to count from the session's start: 09:31:20 is second 34280 of the
// day and becomes 1880.
constexpr int32_t kSessionStart = 32400;  // 09:00:00 in seconds of the day

constexpr VCColor kTradeSeparator(0.3f, 0.3f, 0.3f, 1.0f);

// NaN and infinity are refused together with zero and negatives, so a price that passes can serve
// as a divisor.
bool Positive(double v) {
    return std::isfinite(v) && v > 0.0;
}

// A template label drawn with a text and emptied again, so the container's own pass draws nothing of it.
void BrowseDrawTextAt(VCLabel* label, const std::string& text, int32_t left, int32_t top) {
    // What comes back is the caption that stood there before, so the container's pass stays blank
    // only if the label was empty to begin with.
    const std::string kept = label->caption;
    label->caption = text;
    kit::DrawPlacedClipped(label, left, top);
    label->caption = kept;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Ranges and scale

BrowseRanges ViewBrowseUI::ComputeRanges(const StockInfo& quote, double reachTop, double reachBottom) {
    // Works out both windows from the quote and stores nothing: the two callers keep the result
    // and let LimitMode pick which pair becomes the chart's edges.
    BrowseRanges out;
    const double r = quote.referencePrice;
    // Without a reference nothing is divided: both windows stay empty until the quote brings one.
    if (!Positive(r))
        return out;
    // An up limit of 9990 or more is not used as a window edge. The window is then laid around the
    // reference, 10% to each side, unless the reach already goes beyond that.
    if (quote.limitUpPrice >= 9990.0) {
        out.limitTop = 1.1 * r;
        out.limitBottom = 0.9 * r;
        // A side of the reach that is 0 or less has not been seen yet and widens nothing.
        const double top = Positive(reachTop) ? reachTop : r;
        const double bottom = Positive(reachBottom) ? reachBottom : r;
        if (top > 1.1 * r || bottom < 0.9 * r) {
            // The larger distance is taken to the next tenth of the reference and used on both
            // sides. With a reference of 100 and a reach up to 125, 0.25 * 10 + 1 = 3.5 is cut to
            // 3, giving 0.3 and a window from 130 down to 70.
            const float f = static_cast<float>(
                                static_cast<int32_t>(std::max(std::fabs(top - r), std::fabs(r - bottom)) / r * 10.0 + 1.0)) *
                            0.1f;
            out.limitTop = (1.0 + f) * r;
            out.limitBottom = (1.0 - f) * r;
        }
    } else {
        out.limitTop = quote.limitUpPrice;
        out.limitBottom = quote.limitDownPrice;
    }
    // A high or low that has not come yet counts as the reference itself, that is, as no move on
    // that side.
    const double high = Positive(quote.highPrice) ? quote.highPrice : r;
    const double low = Positive(quote.lowPrice) ? quote.lowPrice : r;
    const float move = static_cast<float>(std::max(std::fabs(high - r), std::fabs(low - r)) / r);
    // The day's larger move goes to the next whole percent, then is capped at 10%. With a
    // reference of 100, a high of 102.3 and a low of 99, 2.3 + 1 is cut to 3, so the window runs
    // from 103 to 97. A day without a move still gets 1% to each side, so the window has a height.
    float g = static_cast<float>(static_cast<int32_t>(move * 100.0f + 1.0f)) / 100.0f;
    g = std::min(g, 0.1f);
    out.fitTop = (1.0 + g) * r;
    out.fitBottom = (1.0 - g) * r;
    return out;
}

// Rebuilds the minute series from the quote's bars. The window edges are set first because
// ComputeChartScale, called last, widens the edges it finds and spaces the price labels between
// them.
void ViewBrowseUI::LoadTicksFromBars() {
    const BrowseRanges ranges = ComputeRanges(quote_, quote_.highPrice, quote_.lowPrice);
    limitRange_ = {ranges.limitTop, ranges.limitBottom};
    fitRange_ = {ranges.fitTop, ranges.fitBottom};
    chartTop_ = LimitMode() ? limitRange_[0] : fitRange_[0];
    chartBottom_ = LimitMode() ? limitRange_[1] : fitRange_[1];
    chartReference_ = quote_.referencePrice;

    ticks_.clear();
    // Handed to DayVolume along with each bar's volume, in the order of the bars, to obtain the
    // day's volume up to that minute.
    int64_t running = 0;
    ticks_.reserve(quote_.bars.size());
    for (const IndicatorBar& bar : quote_.bars) {
        BrowseTick tick;
        tick.date = bar.date;
        tick.timeText = bar.shortDate;
        tick.seconds = bar.seconds;
        tick.open = bar.open;
        tick.close = bar.close;
        tick.high = bar.high;
        tick.low = bar.low;
        tick.avgPrice = bar.avgPrice;
        tick.volume = bar.volume;
        tick.cumulativeVolume = charts::MinuteSeries::DayVolume(running, bar.volume);
        ticks_.push_back(std::move(tick));
    }
    // Negative seconds mean that there is no live minute. This has to happen before
    // ComputeChartScale, or the live minute of the former series would count among the new
    // extremes.
    liveTick_.seconds = -1;
    if (ticks_.empty()) {
        // Only a day whose minute bars came says it has none: before they come the page goes on loading.
        if (quote_.barsLoaded)
            SendMessage(screenmsg::kMsgNoData, 0, 0);
        // Blank labels keep the old day's prices off the grid, which PaintChart draws even when
        // there are no minutes.
        priceLabels_.assign(kPriceLabelCount, ChartLabel{});
        volumeMax_ = 0;
        return;
    }
    ComputeChartScale();
}

// Takes in a new quote without touching the complete minutes: the windows are laid again and the
// live minute is replaced by one made from the last price and the total volume.
void ViewBrowseUI::UpdateQuoteAndLiveTick() {
    const double r = quote_.referencePrice;
    quoteReference_ = r;
    const BrowseRanges ranges = ComputeRanges(quote_, chartTop_, chartBottom_);
    limitRange_ = {ranges.limitTop, ranges.limitBottom};
    fitRange_ = {ranges.fitTop, ranges.fitBottom};
    chartTop_ = LimitMode() ? limitRange_[0] : fitRange_[0];
    chartBottom_ = LimitMode() ? limitRange_[1] : fitRange_[1];
    chartReference_ = r;
    ComputeChartScale();

    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Stays at this negative value when the match time does not yield all six fields, so an
    // unreadable time never passes for a moment within the session.
    int32_t s = -kSessionStart;
    if (std::sscanf(quote_.matchTime.c_str(), "%04d/%02d/%02d %02d:%02d:%02d", &year, &month, &day, &hour,
                    &minute, &second) == 6)
        s = hour * 3600 + minute * 60 + second - kSessionStart;
    liveTick_.seconds = -1;
    if (ticks_.empty()) {
        priceLabels_.assign(kPriceLabelCount, ChartLabel{});
        volumeMax_ = 0;
    } else {
        // Built without the old live minute, so that the new one is worked out against the
        // complete minutes alone.
        charts::MinuteSeries series = MinuteSeriesOf(false);
        if (series.OpenLive(s, static_cast<float>(quote_.lastPrice), quote_.totalVolume,
                            charts::LivePlacement::kNextMinute)) {
            const charts::Minute& live = series.Live();
            // The copy supplies what the quote does not give per minute: the date and the average
            // price stay those of the last complete minute.
            liveTick_ = ticks_.back();
            liveTick_.seconds = live.seconds;
            liveTick_.open = liveTick_.close = liveTick_.high = liveTick_.low = live.close;
            liveTick_.volume = live.volume;
            liveTick_.cumulativeVolume = live.dayVolume;
            // Seconds count from 09:00, hence the 9 added to the hour. For t = 5460 the hour is 1
            // + 9 = 10 and the minute 91 - 60 = 31, shown as 10:31.
            const int32_t t = liveTick_.seconds;
            GetText(liveTick_.timeText, texts::kHourMinute, t / 3600 + 9, t / 60 - (t / 3600) * 60);
            // A second pass, because the first ran before this live minute existed: its close may
            // be a new extreme, and the read-out should move on to it.
            ComputeChartScale();
        }
    }
    rebuildTradeList_ = true;
}

// Derives from the closes whatever the painters need for scaling: the window edges, the eleven
// price labels, the volume axis and the places of the highest and lowest close. It ends by
// refreshing the read-out. The window edges and the reference must be set before the call.
void ViewBrowseUI::ComputeChartScale() {
    if (ticks_.empty())
        return;
    // Extremes come from the closes rather than the minutes' highs and lows, in line with the
    // close line that is drawn; the live minute is included.
    const charts::MinuteExtremes extremes = MinuteSeriesOf(true).Extremes(charts::ExtremeSource::kClose);
    const float highest = extremes.highest;
    float lowest = extremes.lowest;
    if (lowest > highest)
        lowest = highest;
    const auto reference = static_cast<float>(chartReference_);
    const float d1 = std::fabs(highest - reference);
    const float d2 = std::fabs(lowest - reference);
    double symmetricTop = highest, symmetricBottom = lowest;
    // The farther extreme sets the distance for both sides, which keeps the reference in the
    // middle. With closes between 98 and 103 around 100, the distances are 3 and 2, so the edges
    // become 103 and 97.
    if (d1 != d2) {
        symmetricTop = reference + std::max(d1, d2);
        symmetricBottom = reference - std::max(d1, d2);
    }
    // The fitted window may only grow here, so no close falls outside it. The limit window keeps
    // the edges it was given.
    if (!LimitMode()) {
        chartTop_ = std::max(chartTop_, symmetricTop);
        chartBottom_ = std::min(chartBottom_, symmetricBottom);
    }
    std::string format;
    ChooseTickFormat(format, static_cast<float>(symmetricTop));
    priceLabels_.assign(kPriceLabelCount, ChartLabel{});
    // Labels 0 to 4 run from the top edge down to just above the reference, and 5 to 10 from the
    // reference to the bottom edge. With 110, 100 and 90 they read 110, 108, 106, 104, 102, then
    // 100, 98 and so on to 90.
    for (int32_t j = 0; j < 5; ++j)
        FormatTextArgs(priceLabels_[static_cast<size_t>(j)].text, format,
                       chartTop_ - j * (chartTop_ - chartReference_) / 5.0);
    for (int32_t j = 0; j <= 5; ++j)
        FormatTextArgs(priceLabels_[static_cast<size_t>(5 + j)].text, format,
                       chartReference_ - j * (chartReference_ - chartBottom_) / 5.0);
    volumeMax_ = charts::MinuteSeries::VolumeAxis(extremes.largestVolume);
    // Without a volume axis the extreme indexes and the read-out stay as they were. PaintChart
    // stops on the same condition before it would use those indexes.
    if (volumeMax_ <= 0)
        return;
    highIndex_ = extremes.highIndex;
    lowIndex_ = extremes.lowIndex;
    SelectLastTick();
}

// Has to run again when the panel's width changes, since the offsets are stored in pixels.
void ViewBrowseUI::BuildTimeLabels() {
    const int32_t w = realTimePanel_ ? realTimePanel_->width : 0;
    timeLabels_.assign(kTimeLabelCount, ChartLabel{});
    for (int32_t k = 0; k < kTimeLabelCount - 1; ++k) {
        FormatTextArgs(timeLabels_[static_cast<size_t>(k)].text, "%02d:00", 9 + k);
        // The width stands for 4.5 hours from 09:00, so at 450 pixels the hours fall at 0, 100,
        // 200 and so on.
        timeLabels_[static_cast<size_t>(k)].offset = static_cast<int32_t>(static_cast<float>(k * w) / 4.5f);
    }
    // The last entry carries no text, just the right edge as its offset.
    timeLabels_.back().offset = w;
}

// Uses the same minute scale as ChartPane, which is what puts the crosshair on the drawn line.
float ViewBrowseUI::XOfSeconds(int32_t seconds, float width) const {
    return charts::MinuteX(seconds, width, charts::MinuteScale::kOverSession);
}

// Copies the ticks into a fresh series on each call, so the result does not follow later changes
// to ticks_ or liveTick_. Callers that need indexes into ticks_ ask for it without the live
// minute.
charts::MinuteSeries ViewBrowseUI::MinuteSeriesOf(bool withLive) const {
    auto minuteOf = [](const BrowseTick& t) {
        charts::Minute m;
        m.seconds = t.seconds;
        m.open = t.open;
        m.high = t.high;
        m.low = t.low;
        m.close = t.close;
        m.average = t.avgPrice;
        m.volume = t.volume;
        m.dayVolume = t.cumulativeVolume;
        return m;
    };
    std::vector<charts::Minute> minutes;
    minutes.reserve(ticks_.size());
    for (const BrowseTick& t : ticks_)
        minutes.push_back(minuteOf(t));
    charts::MinuteSeries series(std::move(minutes));
    if (withLive && liveTick_.seconds >= 0)
        series.SetLive(minuteOf(liveTick_));
    return series;
}

// Maps a price to pixels below the panel's top edge: with a window from 110 to 90 and a height of
// 200, 105 lies at 5 * 200 / 20 = 50.
float ViewBrowseUI::YOfPrice(double price, float height) const {
    const double range = chartTop_ - chartBottom_;
    // A window without height, or a value that is not finite, gives the top edge instead of a
    // division by zero.
    if (!(std::fabs(range) > 0.0) || !std::isfinite(range) || !std::isfinite(price))
        return 0.0f;
    return static_cast<float>((chartTop_ - price) * height / range);
}

// ---------------------------------------------------------------------------------------------------------
// The read-out

void ViewBrowseUI::SelectLastTick() {
    // While the crosshair is on, the minute the user picked stays selected even though new quotes
    // arrive.
    if (ticks_.empty() || crosshairOn_)
        return;
    // An index of -1 stands for the live minute, which is not part of ticks_; otherwise the last
    // complete minute is selected.
    selectedTick_ = liveTick_.seconds < 0 ? static_cast<int32_t>(ticks_.size()) - 1 : -1;
    ShowTickDetails();
}

void ViewBrowseUI::PickTickAtPointer() {
    if (ticks_.empty() || pointerPos_[0] < 0 || pointerPos_[1] < 0 || !realTimePanel_)
        return;
    // The live minute is left out so that the picked index can be used in ticks_ as it is. A
    // negative result keeps the former selection.
    const int32_t picked = MinuteSeriesOf(false).PickAt(static_cast<float>(pointerPos_[0]),
                                                        static_cast<float>(realTimePanel_->width));
    if (picked >= 0)
        selectedTick_ = picked;
    ShowTickDetails();
}

void ViewBrowseUI::ShowTickDetails() {
    // The selection may point past a series that a reload shortened: the newest minute stands in.
    const BrowseTick* tick = nullptr;
    if (selectedTick_ >= 0 && selectedTick_ < static_cast<int32_t>(ticks_.size()))
        tick = &ticks_[static_cast<size_t>(selectedTick_)];
    else if (selectedTick_ < 0 && liveTick_.seconds >= 0)
        tick = &liveTick_;
    else if (!ticks_.empty())
        tick = &ticks_.back();
    if (!tick || !realTimePanel_ || !description_)
        return;
    const auto w = static_cast<float>(realTimePanel_->width);
    const auto h = static_cast<float>(realTimePanel_->height);
    // Kept relative to the panel; PaintChart adds the panel's own position when it draws the
    // crosshair.
    crosshairPos_ = {static_cast<int32_t>(XOfSeconds(tick->seconds, w)),
                     static_cast<int32_t>(YOfPrice(tick->close, h))};
    if (xLabel_)
        xLabel_->caption = tick->timeText;
    if (yLabel_)
        GetText(yLabel_->caption, kBrowseTextPrice, static_cast<double>(tick->close));

    const double c = tick->close;
    const double d = c - chartReference_;
    // Without a usable reference the rate is shown as 0 rather than dividing by it.
    const double rate = Positive(chartReference_) ? d / chartReference_ * 100.0 : 0.0;
    const std::string colour = palette::SignHtml(d);
    std::string format = "<font color=\"%s\">%.02f %.02f(%.02f%%)%s</font> ";
    std::string arrow;
    // A rise needs its plus signs written out, while a fall brings its minus signs with the
    // numbers. A close of 103 against 100 reads 103.00 +3.00(+3.00%) and then the rise mark.
    if (d > 0.0) {
        format = "<font color=\"%s\">%.02f +%.02f(+%.02f%%)%s</font> ";
        GetText(arrow, texts::kRiseMark);
    } else if (d < 0.0) {
        GetText(arrow, texts::kFallMark);
    }
    std::string pricePart, volumePart, averagePart;
    FormatTextArgs(pricePart, format, colour, c, d, rate, arrow);
    FormatTextArgs(volumePart, "<font color=\"%s\">%d</font>", colour, tick->volume);
    // The average gets a colour of its own from its side of the reference, so it can differ from
    // the colour of the price and the volume.
    const char* averageColour = palette::SignHtml(tick->avgPrice > quoteReference_   ? 1.0
                                                  : tick->avgPrice < quoteReference_ ? -1.0
                                                                                     : 0.0);
    FormatTextArgs(averagePart, "<font color=\"%s\">%.02f</font>", averageColour,
                   static_cast<double>(tick->avgPrice));
    std::string line;
    GetText(line, kTextReadOut, CutUtf8(tick->timeText, kReadOutPartBytes), CutUtf8(pricePart, kReadOutPartBytes),
            CutUtf8(averagePart, kReadOutPartBytes), CutUtf8(volumePart, kReadOutPartBytes));
    description_->source = {"<b>", line, "<br>"};
    description_->Reformat(false, 0);
}

// The crosshair helper decides what the click means. On kNewest, SelectLastTick has an effect only
// if the crosshair is off by then, because it returns early while crosshairOn_ is set.
void ViewBrowseUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    switch (charts::CrosshairDoubleClick(crosshairOn_, pointerPos_[0], pointerPos_[1], args.x, args.y)) {
        case charts::CrosshairStep::kPick:
            PickTickAtPointer();
            break;
        case charts::CrosshairStep::kNewest:
            SelectLastTick();
            break;
        case charts::CrosshairStep::kNone:
            break;
    }
}

void ViewBrowseUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (charts::CrosshairMove(crosshairOn_, pointerPos_[0], pointerPos_[1], args.x, args.y) ==
        charts::CrosshairStep::kPick)
        PickTickAtPointer();
}

// ---------------------------------------------------------------------------------------------------------
// Painters

charts::IntradayChart ViewBrowseUI::ChartPane(float left, float top, float width, float height) const {
    // Made anew for each use from the current window, so a pane cannot hold on to edges that a
    // later quote has moved.
    charts::IntradayChart chart;
    chart.SetRect(left, top, width, height);
    chart.SetWindow(chartTop_, chartBottom_, chartReference_);
    chart.SetScale(charts::MinuteScale::kOverSession);
    return chart;
}

IntradayCloseLine ViewBrowseUI::BuildCloseLine(float left, float top, float w, float h) const {
    return ChartPane(left, top, w, h).CloseLine(MinuteSeriesOf(true));
}

namespace {

// The pane's texts drawn with a template label, in the colour the pane gives or the label's own.
charts::ChartTextPainter BrowseLabelPainter(VCLabel* label) {
    // The painter holds the bare label pointer, so the label has to outlive it.
    return [label](const std::string& text, int32_t left, int32_t top, const float* colour) {
        if (colour)
            label->font.textColor = VCColor::FromRgba(colour);
        BrowseDrawTextAt(label, text, left, top);
    };
}

}  // namespace

// Paints from back to front: grids, close line with its pulsing marker, average, marks of the
// extremes, then the crosshair on top. The grids come before the checks for data, so an empty
// chart still shows its frame.
void ViewBrowseUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    sender->canvas.SetClip(nullptr);
    const auto left = static_cast<float>(sender->left);
    const auto top = static_cast<float>(sender->top);
    const auto w = static_cast<float>(sender->width);
    const auto h = static_cast<float>(sender->height);
    const charts::IntradayChart chart = ChartPane(left, top, w, h);

    // The price grid: red labels above the reference, green below, the reference boxed in the middle.
    std::vector<std::string> priceTexts;
    for (const ChartLabel& label : priceLabels_)
        priceTexts.push_back(label.text);
    chart.PaintPriceGrid(priceTexts, LimitMode(), {numLabel_->left, numLabel_->width, numLabel_->height},
                         BrowseLabelPainter(numLabel_));
    const int32_t chartBottomY = sender->top + sender->height;
    std::vector<std::pair<std::string, int32_t>> timeTexts;
    for (const ChartLabel& label : timeLabels_)
        timeTexts.emplace_back(label.text, label.offset);
    // Puts the bottom of the time labels level with the bottom of xPanel_: with the chart ending
    // at 300, a panel of 20 and a label of 14, they start at 306.
    chart.PaintTimeGrid(timeTexts, chartBottomY + xPanel_->height - dateLabel_->height, dateLabel_->width,
                        BrowseLabelPainter(dateLabel_));
    if (ticks_.empty()) {
        kit::DrawPlacedClipped(noDataLabel1_, noDataLabel1_->left, noDataLabel1_->top);
        return;
    }
    if (volumeMax_ <= 0)
        return;

    const charts::MinuteSeries series = MinuteSeriesOf(true);
    const IntradayCloseLine line = chart.PaintCloseLine(series);
    const float yr = chart.Y(chartReference_);

    // The last price pulses while the market trades.
    if (line.drawn && IsTradingTime() && ticks_.back().seconds <= kDaySeconds - 1) {
        const float py = line.lastY;
        // Turns a phase running from 0 to 2 into a rise and a fall: 0.4 gives 0.4, and 1.4 gives
        // 0.6 on the way back.
        const float pulse = shinePhase_ < 1.0f ? shinePhase_ : 2.0f - shinePhase_;
        // Pixel rows grow downwards, so a smaller y than the reference's means a higher price and
        // takes the colour of a rise.
        DrawLastPriceMarker(shinePanel_, shineCenterPanel_, line.lastX, py,
                            palette::SignColour(py < yr   ? 1.0
                                                : py > yr ? -1.0
                                                          : 0.0)
                                .rgba,
                            pulse);
    }
    chart.PaintAverage(line, palette::kFlat.rgba);

    // The day's highest and lowest close: the live minute counts as the index past the last complete one.
    chart.PaintExtremes(series, highIndex_, lowIndex_, {markLabel_->width, markLabel_->height},
                        BrowseLabelPainter(markLabel_));

    if (!crosshairOn_ || crosshairPos_[0] < 0 || crosshairPos_[1] < 0)
        return;
    const float cx = left + static_cast<float>(crosshairPos_[0]);
    const float cy = top + static_cast<float>(crosshairPos_[1]);
    chart.PaintCrosshair(cx, cy, top);
    // The time box goes where BoxLeft puts it for this x, just below the chart; the price box is
    // centred on the crosshair's height.
    const int32_t boxLeft = chart.BoxLeft(cx, xPanel_->width);
    kit::DrawPlacedClipped(xPanel_, boxLeft, chartBottomY);
    kit::DrawPlacedClipped(xLabel_, boxLeft, chartBottomY + (xPanel_->height - xLabel_->height) / 2);
    kit::DrawPlacedClipped(yPanel_, yPanel_->left, static_cast<int32_t>(cy) - yPanel_->height / 2);
    kit::DrawPlacedClipped(yLabel_, yLabel_->left, static_cast<int32_t>(cy) - yLabel_->height / 2);
}

void ViewBrowseUI::PaintVolume(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !ControlsComplete())
        return;
    // The rectangle is left at zero because PaintVolume is given the strip's own place and size.
    const charts::IntradayChart chart = ChartPane(0.0f, 0.0f, 0.0f, 0.0f);
    chart.PaintVolume(MinuteSeriesOf(false), volumeMax_, sender->left, sender->top, sender->width,
                      sender->height);
}

void ViewBrowseUI::PaintFivePrice(VisualComponent* sender, const VCEventArgs&) {
    if (sender != depthPanel_.panel || !ControlsComplete())
        return;
    // One side alone is enough to draw the panel; the empty notice appears only when bids and asks
    // are both missing.
    if (depth_.bids.empty() && depth_.asks.empty()) {
        kit::DrawPlacedClipped(noDataLabel2_, noDataLabel2_->left, noDataLabel2_->top);
        return;
    }
    QuoteReference reference;
    reference.ref = quoteReference_;
    reference.up = quote_.limitUpPrice;
    reference.down = quote_.limitDownPrice;
    reference.sellShare = quote_.sellShare;
    PaintDepthPanel(depthPanel_, depth_, reference);
}

void ViewBrowseUI::RefillTradeList() {
    if (!detailListBox_)
        return;
    // Emptied first, so that a symbol the registry does not know leaves a blank list rather than
    // the former stock's trades.
    detailListBox_->SetItems({});
    std::vector<MatchRow> rows;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        if (!registry.Find(currentSymbol_))
            return;
        // The cells are built from this copy of the rows, not from the registry's own record.
        registry.CopyRows(currentSymbol_, rows);
    }
    QuoteReference reference;
    reference.ref = quote_.referencePrice;
    reference.up = quote_.limitUpPrice;
    reference.down = quote_.limitDownPrice;
    detailListBox_->SetItems(BuildTradeListCells(rows, reference));
    if (detailListBox_->verticalBar)
        GetScrollCtrl()->SetTarget(detailListBox_->verticalBar, false);
}

void ViewBrowseUI::PaintDetailItem(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, kTradeSeparator);
}
