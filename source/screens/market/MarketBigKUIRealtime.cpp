// The big K-line pages' real-time chart: its scale (whole percents of the reference about it), the price
// levels and hour grid, the close line with its fading fill, the average line, the day's high and low marks,
// the crosshair snapping to a minute, and the minute volume or turnover bars.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/market/MarketBigKUIQuoteParts.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/charts/ChartKit.h"
#include "ui/charts/IntradayChart.h"

namespace {

constexpr int32_t kRealtimeNumberText = 9;
// Used halved in PickRealtimeBar, so a minute reaches 30 seconds to each side of its point.
constexpr int32_t kRealtimeMinuteSeconds = 60;
constexpr float kRealtimeGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kRealtimeWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kRealtimeMiddleBox[4] = {0.180392f, 0.654902f, 0.87451f, 1.0f};
constexpr float kRealtimeAverage[4] = {0.388235f, 0.803922f, 1.0f, 1.0f};
// Equals OpenGL's GL_TRIANGLE_STRIP, the mode for the fill under the close line.
constexpr unsigned int kRealtimeTriangleStrip = 5;
constexpr charts::Rgba8 kRealtimeVolume{0x77, 0x7A, 0xFF, 0xFF};

std::string RealtimeTwoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.02f", value);
    return text;
}

}  // namespace

// The width of the time axis in seconds: 4.5 hours on the index page, 5 hours on the futures page.
// The close line, the volume bars and the crosshair all divide by it, and PlaceHourLabels spaces
// its hours over the same spans, so a change here alone would shift the minutes off their hour
// labels.
float BigKLinePage::RealtimeSessionSeconds() const {
    return IsIndexPage() ? 16200.0f : 18000.0f;
}

// The panel the crosshair is measured on: the full one if visible, then the half one, else the
// page's own. That last one is returned untested and may be null, so callers check the result.
VisualComponent* BigKLinePage::ShownRealtimePanel() const {
    if (fullRealPanel_ && fullRealPanel_->visible)
        return fullRealPanel_;
    if (halfRealPanel_ && halfRealPanel_->visible)
        return halfRealPanel_;
    return realTimePanel_;
}

// A fresh state has -1 for both marks. No minute has that index, so no high or low mark is drawn
// until UpdateRealtimeScale finds them.
IntradayPanelState BigKLinePage::RealtimeState() {
    IntradayPanelState state;
    state.highIndex = state.lowIndex = -1;
    return state;
}

// The guard before each division by the price span in the chart and the crosshair. A missing
// reference, a flat scale and a NaN or infinite edge all give false.
bool BigKLinePage::RealtimeScaleDrawable() const {
    // The window holds the page's single-precision scale: it is read back as it was stored.
    const float span = static_cast<float>(realtime_.priceTop) - static_cast<float>(realtime_.priceBottom);
    return referencePrice_ > 0.0f && std::isfinite(referencePrice_) && std::isfinite(span) && span > 0.0f;
}

// One pass over the minutes finds the day's high, low and largest bar; from these come the price
// edges, the axis labels and the volume scale that the paint methods read. Without minutes it
// returns at once and leaves the former scale and labels as they were.
void BigKLinePage::UpdateRealtimeScale() {
    if (intradayBars_.empty())
        return;
    const bool futures = !IsIndexPage();
    int32_t volumeMax = 0;
    // The start values lie outside the prices expected, so the first minute replaces them. The
    // comparisons below are strict: of several minutes with the same high or low, the earliest
    // keeps the mark.
    double highest = 0.0, lowest = 1e13;
    int32_t highIndex = 0, lowIndex = 0;
    for (size_t i = 0; i < intradayBars_.size(); ++i) {
        const IndicatorBar& bar = intradayBars_[i];
        if (futures) {
            volumeMax = std::max(volumeMax, bar.volume);
        } else if (std::isfinite(bar.amount) && bar.amount > static_cast<double>(volumeMax)) {
            // Turnover is a double but the scale is a 32-bit integer, so it is capped before the
            // cast. The cast drops the fraction: if the largest turnover is 0.8 the scale stays 0,
            // and PaintRealtimeVolume draws nothing.
            volumeMax = static_cast<int32_t>(std::min(bar.amount, static_cast<double>(INT32_MAX)));
        }
        if (static_cast<double>(bar.high) > highest) {
            highest = bar.high;
            highIndex = static_cast<int32_t>(i);
        }
        if (static_cast<double>(bar.low) < lowest) {
            lowest = bar.low;
            lowIndex = static_cast<int32_t>(i);
        }
    }
    const float ref = referencePrice_;
    const auto up = static_cast<float>(highest - static_cast<double>(ref));
    const auto down = static_cast<float>(static_cast<double>(ref) - lowest);
    float top = 0.0f, bottom = 0.0f;
    // With equal moves the day's own high and low already lie evenly about the reference and serve
    // as the edges: 101 and 99 about 100. On a flat day both equal the reference, the span is 0
    // and RealtimeScaleDrawable turns false. The negated test also sends a NaN reference this way.
    if (up == down || !(ref > 0.0f)) {
        top = static_cast<float>(highest);
        bottom = static_cast<float>(lowest);
    } else {
        // The next whole percent of the reference above the larger move.
        const float move = std::max(up, down);
        const float p = std::trunc(move / ref * 100.0f);
        // The value is made finite and clamped before the cast, as casting a float beyond the
        // integer's range is undefined.
        const int64_t whole = std::isfinite(p) ? static_cast<int64_t>(std::clamp(p, 0.0f, 1e6f)) : 0;
        // With reference 200, high 203 and low 199 the larger move is 3, or 1.5 percent. That
        // truncates to 1, plus 1 gives 2 percent, so half is 4 and the scale runs from 204 to 196.
        const float half = static_cast<float>(whole % 100 + 1) * ref / 100.0f;
        top = ref + half;
        bottom = ref - half;
    }
    // Stored before the labels are made, because RealtimeScaleDrawable below reads these fields
    // and not the local values.
    realtime_.priceTop = top;
    realtime_.priceBottom = bottom;

    const int32_t height = realTimePanel_ ? realTimePanel_->height : 0;
    const int32_t width = realTimePanel_ ? realTimePanel_->width : 0;
    if (RealtimeScaleDrawable()) {
        const float span = top - bottom;
        const float step = span * 0.25f;
        // Five levels from top to bottom, so index 2 is the reference, which the painter counts on
        // for its colours. For 204 to 196 on a panel 200 high, the texts step by 2.00 and the
        // positions are 0, 50, 100, 150 and 200.
        priceAxisLabels_.resize(5);
        for (size_t j = 0; j < priceAxisLabels_.size(); ++j) {
            const float offset = static_cast<float>(j) * step;
            priceAxisLabels_[j].text = RealtimeTwoDecimals(top - offset);
            priceAxisLabels_[j].position =
                charts::Whole(std::trunc(static_cast<float>(height) * offset / span));
        }
        bigkquote::PlaceHourLabels(hourAxisLabels_, width, futures);
    } else {
        // No reference yet, or every minute on it: there is no scale to label.
        bigkquote::PrepareEmptyAxes(priceAxisLabels_, hourAxisLabels_, width, height, futures);
    }
    realtime_.volumeAxisMax = volumeMax;
    realtime_.highIndex = highIndex;
    realtime_.lowIndex = lowIndex;
}

// Draws into whichever panel sends the event. Label positions are rescaled from realTimePanel_,
// while the minutes are placed from the sender's own size. GL calls take the panel's left and top
// added in; canvas calls count from the panel's corner.
void BigKLinePage::PaintRealtimeChart(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsBound() || !sender || !realTimePanel_)
        return;
    VCCanvas& canvas = sender->canvas;
    canvas.SetClip(nullptr);
    const bool futures = !IsIndexPage();
    const float L = static_cast<float>(sender->left);
    const float T = static_cast<float>(sender->top);
    const float W = static_cast<float>(sender->width);
    const float H = static_cast<float>(sender->height);
    // At least 1, since label positions are divided by these sizes below.
    const int32_t baseWidth = std::max(1, realTimePanel_->width);
    const int32_t baseHeight = std::max(1, realTimePanel_->height);

    // ---- Price levels right of the panel: red above the reference, green below, white on it in a box ----
    const int32_t labelLeft = sender->left + sender->width;
    const int32_t labelTop = sender->top - numLabel_->height / 2;
    const size_t mid = priceAxisLabels_.size() / 2;
    for (size_t j = 0; j < priceAxisLabels_.size(); ++j) {
        const AxisLabel& label = priceAxisLabels_[j];
        numLabel_->caption = label.text;
        // The product is formed in 64 bits before dividing. A label at 50 on a base 200 high lands
        // at 150 on a panel 600 high.
        const auto y = static_cast<int32_t>(int64_t{sender->height} * label.position / baseHeight);
        GLSetColor(j == mid ? kRealtimeWhite : kRealtimeGrey);
        GLDrawLine(L, T + static_cast<float>(y), L + W, T + static_cast<float>(y), 1.0f);
        const palette::Colour& text = j < mid ? palette::kRise : j > mid ? palette::kFall : palette::kFlat;
        numLabel_->font.textColor = VCColor::FromRgba(text.rgba);
        // The box goes down before its label, or it would cover the text.
        if (j == mid) {
            GLSetColor(kRealtimeMiddleBox);
            GLFillRect(static_cast<float>(labelLeft), static_cast<float>(labelTop + y),
                       static_cast<float>(numLabel_->width), static_cast<float>(numLabel_->height));
        }
        kit::DrawPlaced(numLabel_, labelLeft, labelTop + y);
    }
    // One label object serves all the levels, so its colour is put back after the last, green one.
    numLabel_->font.textColor = VCColor::FromRgba(kRealtimeWhite);

    // ---- Hour grid below the panel: always on the index page, on the futures page only for an empty day
    // (its minutes carry their own hour marks) ----
    const int32_t dateLeft = sender->left - dateLabel_->width / 2;
    const int32_t dateTop = sender->top + sender->height;
    auto hourGrid = [&] {
        for (const AxisLabel& label : hourAxisLabels_) {
            dateLabel_->caption = label.text;
            const auto x = static_cast<int32_t>(int64_t{sender->width} * label.position / baseWidth);
            GLSetColor(kRealtimeGrey);
            GLDrawLine(L + static_cast<float>(x), T, L + static_cast<float>(x), T + H, 1.0f);
            kit::DrawPlaced(dateLabel_, dateLeft + x, dateTop);
        }
    };
    if (!futures)
        hourGrid();
    // A day without minutes still shows its levels and hours, with the empty notice centred over
    // them.
    if (intradayBars_.empty()) {
        if (futures)
            hourGrid();
        if (emptyLabel_)
            kit::DrawPlaced(emptyLabel_, sender->left + (sender->width - emptyLabel_->width) / 2,
                            sender->top + (sender->height - emptyLabel_->height) / 2);
        return;
    }
    // Before the first quote, or a day flat on the reference, there is no scale to draw the minutes on.
    if (!RealtimeScaleDrawable() || W <= 0.0f || H <= 0.0f)
        return;

    const float S = RealtimeSessionSeconds();
    const float ref = referencePrice_;
    const auto top = static_cast<float>(realtime_.priceTop);
    const float span = top - static_cast<float>(realtime_.priceBottom);
    // A minute's x is its seconds scaled to the session. On an index panel 540 wide a minute takes
    // 2 pixels, and the one at 3600 seconds falls at about 120.
    auto xOf = [&](const IndicatorBar& bar) { return (static_cast<float>(bar.seconds) + 0.5f) * W / S; };
    // The top price maps to 0 and the bottom price to H. The span is above 0 here because
    // RealtimeScaleDrawable was tested first.
    auto yOf = [&](float value) { return (top - value) * H / span; };
    const float yRef = yOf(ref);

    // ---- The close line and its fill, split at the reference ----
    std::vector<IntradayPoint> points;
    points.reserve(intradayBars_.size());
    for (const IndicatorBar& bar : intradayBars_) {
        // A futures minute without a trade has no point: the line joins its neighbours.
        if (futures && !(bar.close > 0.0f))
            continue;
        IntradayPoint point;
        point.x = xOf(bar);
        point.y = yOf(bar.close);
        point.side = bar.close > ref ? 1 : bar.close < ref ? -1 : 0;
        points.push_back(point);
    }
    charts::CloseLineRules rules;
    rules.sides = charts::CloseLineRules::Sides::kClose;
    rules.shading = 511.0f;
    rules.shadeOverHeight = true;
    // The points count from the panel's corner, so the panel's place goes in separately as the
    // origin. The middle is the reference's height, where the rising and falling sides part.
    IntradayLineFrame frame;
    frame.left = 0.0f;
    frame.top = 0.0f;
    frame.bottom = H;
    frame.middle = yRef;
    frame.originX = L;
    frame.originY = T;
    const IntradayCloseLine line = BuildIntradayCloseLine(points, frame, rules);
    if (!line.segments.empty())
        GLDrawColoredLines(line.segments, 1.0f);
    if (futures) {
        for (const IndicatorBar& bar : intradayBars_) {
            // axisLabel only decides whether a minute carries a mark; the text drawn is its note.
            if (bar.axisLabel.empty() || !(bar.close > 0.0f))
                continue;
            dateLabel_->caption = bar.note;
            kit::DrawPlaced(dateLabel_, dateLeft + charts::Whole(xOf(bar)), dateTop);
        }
    }
    if (!line.area.empty())
        GLDrawColoredArray(line.area.data(), static_cast<int32_t>(line.area.size()), kRealtimeTriangleStrip);

    // ---- The average line and the day's high and low ----
    const int32_t markWidth = markLabel_->width, markHeight = markLabel_->height;
    // The average line runs from each minute to the next, so the first minute only supplies a
    // starting point.
    float previousX = 0.0f, previousAverage = 0.0f;
    for (size_t n = 0; n < intradayBars_.size(); ++n) {
        const IndicatorBar& bar = intradayBars_[n];
        const float x = xOf(bar);
        const float ya = yOf(bar.avgPrice);
        const float y = yOf(bar.close);
        if (n > 0 && x >= 0.0f) {
            GLSetColor(kRealtimeAverage);
            GLDrawLine(L + previousX, T + previousAverage, L + x, T + ya, 1.0f);
        }
        // Kept up before the early continue below; otherwise the average line would start its next
        // segment from an old point.
        previousX = x;
        previousAverage = ya;
        // If one minute holds both the high and the low, it gets the high mark only.
        const bool high = static_cast<int32_t>(n) == realtime_.highIndex;
        if (!high && static_cast<int32_t>(n) != realtime_.lowIndex)
            continue;
        // Centred on the minute but held inside the panel: at x 10 a mark 60 wide would start at
        // -20 and is moved to 0. The inner max keeps the upper bound from falling below 0, which
        // std::clamp does not allow.
        const int32_t lx = std::clamp(charts::Whole(std::trunc(x - static_cast<float>(markWidth) / 2.0f)), 0,
                                      std::max(0, sender->width - markWidth));
        const float v = high ? bar.high : bar.low;
        const float yv = yOf(v);
        // The high's mark sits above both the price and the reference line, the low's below both.
        // With a scale of 204 to 196 on 200 pixels and reference 200, a high of 203 is at 25, so a
        // mark 20 high starts at 5.
        const int32_t t = high
                              ? charts::Whole(std::trunc(std::min(yRef, yv) - static_cast<float>(markHeight)))
                              : charts::Whole(std::trunc(std::max(yRef, yv)));
        markLabel_->caption = RealtimeTwoDecimals(v);
        kit::DrawPlaced(markLabel_, sender->left + lx, sender->top + t);
        canvas.color = high ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
        canvas.MoveTo(lx, t);
        canvas.DrawRect(markWidth, markHeight);
        // The frame's colour tells high from low; this line, from the close to the extreme, is
        // coloured by the extreme's side of the reference.
        GLSetColor(v > ref ? palette::kRise.rgba : v < ref ? palette::kFall.rgba : kRealtimeWhite);
        GLDrawLine(L + x, T + y, L + x, T + yv, 1.0f);
    }
    canvas.SetClip(nullptr);

    // ---- Crosshair ----
    if (!realtime_.crosshairActive || realtime_.crosshairX < 0 || realtime_.crosshairY < 0)
        return;
    const int32_t cx = realtime_.crosshairX, cy = realtime_.crosshairY;
    canvas.color = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    canvas.MoveTo(cx, 0);
    canvas.LineTo(cx, sender->height);
    canvas.MoveTo(0, cy);
    canvas.LineTo(sender->width, cy);
    xLabel_->caption = realtimeCrosshairTimeText_;
    std::string value;
    yLabel_->caption = GetText(value, kRealtimeNumberText, static_cast<double>(realtimeCrosshairValue_));
    charts::DrawCrosshairReadouts(*sender, L + static_cast<float>(cx), T + static_cast<float>(cy), xPanel_,
                                  xLabel_, yPanel_, yLabel_);
}

// Draws one bar per minute, on the session width the close line uses and against the maximum
// UpdateRealtimeScale stored.
void BigKLinePage::PaintRealtimeVolume(VisualComponent* sender, const VCEventArgs&) {
    // Nothing to draw without minutes, and no scale while every minute is below one unit.
    if (!ControlsBound() || !sender || intradayBars_.empty() || realtime_.volumeAxisMax <= 0)
        return;
    sender->canvas.SetClip(nullptr);
    const bool futures = !IsIndexPage();
    const float scale = static_cast<float>(sender->width) / RealtimeSessionSeconds();
    // Three quarters of a minute's width, which leaves a gap between neighbours: 1.5 of 2 pixels
    // on an index panel 540 wide.
    const float w = 60.0f * scale * 0.75f;
    const double V = realtime_.volumeAxisMax;
    const double H = sender->height;
    const float L = static_cast<float>(sender->left);
    const float bottom = static_cast<float>(sender->top) + static_cast<float>(H);
    std::vector<ChartColoredVertex> vertices;
    vertices.reserve(intradayBars_.size() * 6);
    for (const IndicatorBar& bar : intradayBars_) {
        const float x = (static_cast<float>(bar.seconds) + 0.5f) * scale;
        if (x < 0.0f)
            continue;
        // The same choice as in UpdateRealtimeScale, contracts for futures and turnover for the
        // index; the two must agree or the bars would not fit their scale.
        const double v = futures ? static_cast<double>(bar.volume) : bar.amount;
        if (!std::isfinite(v))
            continue;
        // A minute above the stored scale (it came after the last scale pass) stops at the panel's top.
        const double top = static_cast<double>(sender->top) + std::clamp((V - v) * H / V, 0.0, H);
        charts::AddRect(vertices, L + x - w / 2.0f, static_cast<float>(top), L + x + w / 2.0f, bottom,
                        kRealtimeVolume);
    }
    if (!vertices.empty())
        GLDrawColoredTriangles(vertices);
}

// ---------------------------------------------------------------------------------------------------------
// Real-time crosshair: on and off by a double click and following the pointer as the intraday panels' does;
// the minute it snaps to is the page's own, on its session's width.

void BigKLinePage::OnRealtimePointerMove(VisualComponent*, const VCEventArgs& args) {
    // The pick's result is not needed here: when it finds no minute it changes nothing, and the
    // crosshair stays on the last one.
    if (charts::CrosshairMove(realtime_.crosshairActive, realtime_.pointerX, realtime_.pointerY, args.x,
                              args.y) == charts::CrosshairStep::kPick)
        PickRealtimeBar();
}

void BigKLinePage::OnRealtimeDoubleClick(VisualComponent*, const VCEventArgs& args) {
    switch (charts::CrosshairDoubleClick(realtime_.crosshairActive, realtime_.pointerX, realtime_.pointerY,
                                         args.x, args.y)) {
        case charts::CrosshairStep::kPick:
            // The crosshair comes on only where the pointer finds a minute.
            if (!PickRealtimeBar())
                realtime_.crosshairActive = false;
            break;
        case charts::CrosshairStep::kNewest:
            // No minute is pending any more, since the quote goes back to the newest one.
            pendingRealtimeBar_ = -1;
            // A day emptied while the crosshair was on has no newest minute to show.
            if (!intradayBars_.empty())
                ShowBarQuote(IndicatorBar(intradayBars_.back()));
            break;
        case charts::CrosshairStep::kNone:
            break;
    }
}

// Finds the minute under the pointer and hands it to SetRealtimeCrosshair. Left of the first
// minute or right of the last it takes that end one; in a gap between minutes it returns false and
// changes no state. The ends are taken in list order, so the bars must be in time order.
bool BigKLinePage::PickRealtimeBar() {
    VisualComponent* panel = ShownRealtimePanel();
    if (intradayBars_.empty() || !panel || panel->width <= 0)
        return false;
    const auto W = static_cast<float>(panel->width);
    const float u = W / RealtimeSessionSeconds();
    const auto x = static_cast<float>(realtime_.pointerX);
    const float half = static_cast<float>(kRealtimeMinuteSeconds / 2) * u;
    int32_t first = -1, last = -1;
    for (size_t i = 0; i < intradayBars_.size(); ++i) {
        const float xb = (static_cast<float>(intradayBars_[i].seconds) + 0.5f) * u;
        // The half pixel of slack keeps the closing minute: at 16200 seconds on a panel 540 wide
        // it falls at about 540.02, just past the edge.
        if (xb < 0.0f || xb > W + 0.5f)
            continue;
        if (first < 0)
            first = static_cast<int32_t>(i);
        last = static_cast<int32_t>(i);
        // On that panel half a minute is 1 pixel, so the minute at 120.02 answers from 119.02 to
        // 121.02. Where two ranges touch, the earlier minute wins.
        if (xb - half <= x && x <= xb + half) {
            realtime_.crosshairIndex = static_cast<int32_t>(i);
            realtime_.crosshairActive = true;
            SetRealtimeCrosshair(realtime_.crosshairIndex);
            return true;
        }
    }
    if (first < 0)
        return false;
    auto at = [&](int32_t i) {
        return (static_cast<float>(intradayBars_[static_cast<size_t>(i)].seconds) + 0.5f) * u;
    };
    int32_t chosen = -1;
    if (x > at(last))
        chosen = last;
    else if (x < at(first))
        chosen = first;
    if (chosen < 0)
        return false;
    realtime_.crosshairIndex = chosen;
    realtime_.crosshairActive = true;
    SetRealtimeCrosshair(chosen);
    return true;
}

// Stores what the chart's painter needs for the crosshair: position, price and time text, and
// marks the minute as pending. It draws nothing itself, and an index out of range or a missing
// panel leaves the former values.
void BigKLinePage::SetRealtimeCrosshair(int32_t index) {
    VisualComponent* panel = ShownRealtimePanel();
    if (index < 0 || static_cast<size_t>(index) >= intradayBars_.size() || !panel)
        return;
    const IndicatorBar& bar = intradayBars_[static_cast<size_t>(index)];
    pendingRealtimeBar_ = index;
    const float u = static_cast<float>(panel->width) / RealtimeSessionSeconds();
    // The line stands on the minute's own point, not where the pointer is.
    realtime_.crosshairX = charts::Whole(std::trunc((static_cast<float>(bar.seconds) + 0.5f) * u));
    // Before the first quote or on a flat day there is no scale: no crosshair height either.
    const auto top = static_cast<float>(realtime_.priceTop);
    // With a scale of 204 to 196 and a panel 200 high, a close of 201 gives 3 x 200 / 8 = 75. The
    // scale is tested first, so the span is never divided by when it is 0.
    realtime_.crosshairY =
        RealtimeScaleDrawable()
            ? charts::Whole(std::trunc((top - bar.close) * static_cast<float>(panel->height) /
                                       (top - static_cast<float>(realtime_.priceBottom))))
            : -1;
    realtimeCrosshairValue_ = bar.close;
    realtimeCrosshairTimeText_ = bar.shortDate;
}
