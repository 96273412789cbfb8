// The tick browser's minute series, its two price windows and scale, the grid labels, the read-out, and the
// painters of the chart, the volume strip, the five prices and the trade list.
#include "screens/views/ViewBrowseUI.h"

#include <GL/gl.h>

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

namespace {

constexpr int32_t kTextUpArrow = 1;
constexpr int32_t kTextDownArrow = 2;
constexpr int32_t kBrowseTextPrice = 9;
constexpr int32_t kTextClock = 109;
constexpr int32_t kTextReadOut = 124;
constexpr size_t kReadOutPartBytes = 63;
constexpr int32_t kSessionStart = 32400;  // 09:00:00 in seconds of the day

constexpr float kUp[4] = {0.882353f, 0.231373f, 0.231373f, 1.0f};
constexpr float kDown[4] = {0.192157f, 0.662745f, 0.192157f, 1.0f};
constexpr float kBrowseWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kPriceGrid[4] = {0.5f, 0.5f, 0.5f, 0.25f};
constexpr float kTimeGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kMiddleBox[4] = {0.180392f, 0.654902f, 0.874510f, 1.0f};
constexpr float kVolume[4] = {0.0627451f, 0.6627451f, 0.8117647f, 1.0f};
constexpr float kCrosshair[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};
constexpr VCColor kTradeSeparator(0.3f, 0.3f, 0.3f, 1.0f);

bool Positive(double v) {
    return std::isfinite(v) && v > 0.0;
}

// Draws the control with its top-left at (left, top), clipped to itself, and puts it back.
void BrowseDrawControlAt(VisualComponent* control, int32_t left, int32_t top) {
    const int32_t oldLeft = control->left, oldTop = control->top;
    control->left = left;
    control->top = top;
    const int32_t clip[4] = {0, 0, control->width, control->height};
    control->canvas.SetClip(clip);
    control->Draw();
    control->canvas.SetClip(nullptr);
    control->left = oldLeft;
    control->top = oldTop;
}

// A template label drawn with a text and emptied again, so the container's own pass draws nothing of it.
void BrowseDrawTextAt(VCLabel* label, const std::string& text, int32_t left, int32_t top) {
    const std::string kept = label->caption;
    label->caption = text;
    BrowseDrawControlAt(label, left, top);
    label->caption = kept;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Ranges and scale

BrowseRanges ViewBrowseUI::ComputeRanges(const StockInfo& quote, double reachTop, double reachBottom) {
    BrowseRanges out;
    const double r = quote.referencePrice;
    // Without a reference nothing is divided: both windows stay empty until the quote brings one.
    if (!Positive(r))
        return out;
    if (quote.limitUpPrice >= 9990.0) {
        out.limitTop = 1.1 * r;
        out.limitBottom = 0.9 * r;
        // A side of the reach that is 0 or less has not been seen yet and widens nothing.
        const double top = Positive(reachTop) ? reachTop : r;
        const double bottom = Positive(reachBottom) ? reachBottom : r;
        if (top > 1.1 * r || bottom < 0.9 * r) {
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
    const double high = Positive(quote.highPrice) ? quote.highPrice : r;
    const double low = Positive(quote.lowPrice) ? quote.lowPrice : r;
    const float move = static_cast<float>(std::max(std::fabs(high - r), std::fabs(low - r)) / r);
    float g = static_cast<float>(static_cast<int32_t>(move * 100.0f + 1.0f)) / 100.0f;
    g = std::min(g, 0.1f);
    out.fitTop = (1.0 + g) * r;
    out.fitBottom = (1.0 - g) * r;
    return out;
}

void ViewBrowseUI::LoadTicksFromBars() {
    const BrowseRanges ranges = ComputeRanges(quote, quote.highPrice, quote.lowPrice);
    limitRange = {ranges.limitTop, ranges.limitBottom};
    fitRange = {ranges.fitTop, ranges.fitBottom};
    chartTop = LimitMode() ? limitRange[0] : fitRange[0];
    chartBottom = LimitMode() ? limitRange[1] : fitRange[1];
    chartReference = quote.referencePrice;

    ticks.clear();
    int32_t running = 0;
    ticks.reserve(quote.bars.size());
    for (const IndicatorBar& bar : quote.bars) {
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
        running = static_cast<int32_t>(std::clamp<int64_t>(int64_t{running} + bar.volume, INT32_MIN, INT32_MAX));
        tick.cumulativeVolume = running;
        ticks.push_back(std::move(tick));
    }
    liveTick.seconds = -1;
    if (ticks.empty()) {
        SendMessage(screenmsg::kMsgNoData, 0, 0);
        priceLabels.assign(kPriceLabelCount, ChartLabel{"0", 0});
        volumeMax = 0;
        return;
    }
    ComputeChartScale();
}

void ViewBrowseUI::UpdateQuoteAndLiveTick() {
    const double r = quote.referencePrice;
    quoteReference = r;
    const BrowseRanges ranges = ComputeRanges(quote, chartTop, chartBottom);
    limitRange = {ranges.limitTop, ranges.limitBottom};
    fitRange = {ranges.fitTop, ranges.fitBottom};
    chartTop = LimitMode() ? limitRange[0] : fitRange[0];
    chartBottom = LimitMode() ? limitRange[1] : fitRange[1];
    chartReference = r;
    ComputeChartScale();

    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int32_t s = -kSessionStart;
    if (std::sscanf(quote.matchTime.c_str(), "%04d/%02d/%02d %02d:%02d:%02d", &year, &month, &day, &hour, &minute,
                    &second) == 6)
        s = hour * 3600 + minute * 60 + second - kSessionStart;
    liveTick.seconds = -1;
    if (ticks.empty()) {
        priceLabels.assign(kPriceLabelCount, ChartLabel{"0", 0});
        volumeMax = 0;
    } else {
        const BrowseTick& last = ticks.back();
        const int32_t minuteEnd = s % 60 == 0 ? s : (s / 60 + (s > 0 ? 1 : 0)) * 60;
        if (last.seconds <= kDaySeconds - 1 && last.seconds < minuteEnd) {
            liveTick = last;
            liveTick.seconds = last.seconds + 60;
            const auto price = static_cast<float>(quote.lastPrice);
            liveTick.open = liveTick.close = liveTick.high = liveTick.low = price;
            liveTick.volume = quote.totalVolume - last.cumulativeVolume;
            liveTick.cumulativeVolume = quote.totalVolume;
            const int32_t t = liveTick.seconds;
            GetText(liveTick.timeText, kTextClock, t / 3600 + 9, t / 60 - (t / 3600) * 60);
            ComputeChartScale();
        }
    }
    rebuildTradeList = true;
}

void ViewBrowseUI::ComputeChartScale() {
    if (ticks.empty())
        return;
    int32_t largest = 0;
    float highest = 0.0f, lowest = 999999.0f;
    int32_t highAt = 0, lowAt = 0;
    const int32_t n = static_cast<int32_t>(ticks.size());
    const int32_t count = liveTick.seconds >= 0 ? n + 1 : n;
    for (int32_t i = 0; i < count; ++i) {
        const BrowseTick& tick = i < n ? ticks[static_cast<size_t>(i)] : liveTick;
        largest = std::max(largest, tick.volume);
        if (!std::isfinite(tick.close) || tick.close <= 0.0f)
            continue;
        if (tick.close > highest) {
            highest = tick.close;
            highAt = i;
        }
        if (tick.close < lowest) {
            lowest = tick.close;
            lowAt = i;
        }
    }
    if (lowest > highest)
        lowest = highest;
    const auto reference = static_cast<float>(chartReference);
    const float d1 = std::fabs(highest - reference);
    const float d2 = std::fabs(lowest - reference);
    double symmetricTop = highest, symmetricBottom = lowest;
    if (d1 != d2) {
        symmetricTop = reference + std::max(d1, d2);
        symmetricBottom = reference - std::max(d1, d2);
    }
    if (!LimitMode()) {
        chartTop = std::max(chartTop, symmetricTop);
        chartBottom = std::min(chartBottom, symmetricBottom);
    }
    std::string format;
    ChooseTickFormat(format, static_cast<float>(symmetricTop));
    priceLabels.assign(kPriceLabelCount, ChartLabel{});
    for (int32_t j = 0; j < 5; ++j)
        FormatTextArgs(priceLabels[static_cast<size_t>(j)].text, format,
                       chartTop - j * (chartTop - chartReference) / 5.0);
    for (int32_t j = 0; j <= 5; ++j)
        FormatTextArgs(priceLabels[static_cast<size_t>(5 + j)].text, format,
                       chartReference - j * (chartReference - chartBottom) / 5.0);
    if (largest <= 0) {
        volumeMax = 0;
        return;
    }
    volumeMax = static_cast<int32_t>(std::min<int64_t>((int64_t{largest} + 9) / 10 * 10, INT32_MAX));
    highIndex = highAt;
    lowIndex = lowAt;
    SelectLastTick();
}

void ViewBrowseUI::BuildTimeLabels() {
    const int32_t w = realTimePanel ? realTimePanel->width : 0;
    timeLabels.assign(kTimeLabelCount, ChartLabel{});
    for (int32_t k = 0; k < kTimeLabelCount - 1; ++k) {
        FormatTextArgs(timeLabels[static_cast<size_t>(k)].text, "%02d:00", 9 + k);
        timeLabels[static_cast<size_t>(k)].offset = static_cast<int32_t>(static_cast<float>(k * w) / 4.5f);
    }
    timeLabels.back().offset = w;
}

float ViewBrowseUI::XOfSeconds(int32_t seconds, float width) const {
    return (static_cast<float>(seconds) + 0.5f) * width / static_cast<float>(kDaySeconds);
}

float ViewBrowseUI::YOfPrice(double price, float height) const {
    const double range = chartTop - chartBottom;
    if (!(std::fabs(range) > 0.0) || !std::isfinite(range) || !std::isfinite(price))
        return 0.0f;
    return static_cast<float>((chartTop - price) * height / range);
}

// ---------------------------------------------------------------------------------------------------------
// The read-out

void ViewBrowseUI::SelectLastTick() {
    if (ticks.empty() || crosshairOn)
        return;
    selectedTick = liveTick.seconds < 0 ? static_cast<int32_t>(ticks.size()) - 1 : -1;
    ShowTickDetails();
}

void ViewBrowseUI::PickTickAtPointer() {
    if (ticks.empty() || pointerPos[0] < 0 || pointerPos[1] < 0 || !realTimePanel)
        return;
    const auto w = static_cast<float>(realTimePanel->width);
    const float xs = w / static_cast<float>(kDaySeconds);
    const float band = 60.0f * xs * 0.75f / 2.0f;
    const auto px = static_cast<float>(pointerPos[0]);
    int32_t picked = -1;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const float x = XOfSeconds(ticks[i].seconds, w);
        if (x < 0.0f || x > w + 0.5f)
            continue;
        if (px >= x - band && px <= x + band) {
            picked = static_cast<int32_t>(i);
            break;
        }
        if (px < x - band) {
            picked = i == 0 ? 0 : static_cast<int32_t>(i) - 1;
            break;
        }
    }
    if (picked < 0 && px > XOfSeconds(ticks.back().seconds, w))
        picked = static_cast<int32_t>(ticks.size()) - 1;
    if (picked >= 0)
        selectedTick = picked;
    ShowTickDetails();
}

void ViewBrowseUI::ShowTickDetails() {
    // The selection may point past a series that a reload shortened: the newest minute stands in.
    const BrowseTick* tick = nullptr;
    if (selectedTick >= 0 && selectedTick < static_cast<int32_t>(ticks.size()))
        tick = &ticks[static_cast<size_t>(selectedTick)];
    else if (selectedTick < 0 && liveTick.seconds >= 0)
        tick = &liveTick;
    else if (!ticks.empty())
        tick = &ticks.back();
    if (!tick || !realTimePanel || !description)
        return;
    const auto w = static_cast<float>(realTimePanel->width);
    const auto h = static_cast<float>(realTimePanel->height);
    crosshairPos = {static_cast<int32_t>(XOfSeconds(tick->seconds, w)),
                    static_cast<int32_t>(YOfPrice(tick->close, h))};
    if (xLabel)
        xLabel->caption = tick->timeText;
    if (yLabel)
        GetText(yLabel->caption, kBrowseTextPrice, static_cast<double>(tick->close));

    const double c = tick->close;
    const double d = c - chartReference;
    const double rate = Positive(chartReference) ? d / chartReference * 100.0 : 0.0;
    std::string colour = "#ffffff";
    std::string format = "<font color=\"%s\">%.02f %.02f(%.02f%%)%s</font> ";
    std::string arrow;
    if (d > 0.0) {
        colour = "#e13b3b";
        format = "<font color=\"%s\">%.02f +%.02f(+%.02f%%)%s</font> ";
        GetText(arrow, kTextUpArrow);
    } else if (d < 0.0) {
        colour = "#31a931";
        GetText(arrow, kTextDownArrow);
    }
    std::string pricePart, volumePart, averagePart;
    FormatTextArgs(pricePart, format, colour, c, d, rate, arrow);
    FormatTextArgs(volumePart, "<font color=\"%s\">%d</font>", colour, tick->volume);
    const char* averageColour = tick->avgPrice > quoteReference   ? "#e13b3b"
                                : tick->avgPrice < quoteReference ? "#31a931"
                                                                  : "#ffffff";
    FormatTextArgs(averagePart, "<font color=\"%s\">%.02f</font>", averageColour,
                   static_cast<double>(tick->avgPrice));
    std::string line;
    GetText(line, kTextReadOut, CutUtf8(tick->timeText, kReadOutPartBytes), CutUtf8(pricePart, kReadOutPartBytes),
            CutUtf8(averagePart, kReadOutPartBytes), CutUtf8(volumePart, kReadOutPartBytes));
    description->source = {"<b>", line, "<br>"};
    description->Reformat(false, 0);
}

void ViewBrowseUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (crosshairOn) {
        crosshairOn = false;
        SelectLastTick();
        return;
    }
    pointerPos = {args.x, args.y};
    crosshairOn = true;
    PickTickAtPointer();
}

void ViewBrowseUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (!crosshairOn)
        return;
    pointerPos = {args.x, args.y};
    PickTickAtPointer();
}

// ---------------------------------------------------------------------------------------------------------
// Painters

IntradayCloseLine ViewBrowseUI::BuildCloseLine(float left, float top, float w, float h) const {
    std::vector<IntradayPoint> points;
    points.reserve(ticks.size() + 1);
    auto add = [&](const BrowseTick& t) {
        // A minute without a trade is never drawn.
        if (!(t.close > 0.0f) || !std::isfinite(t.close))
            return;
        IntradayPoint point;
        point.x = left + XOfSeconds(t.seconds, w);
        point.y = top + YOfPrice(t.close, h);
        if (t.avgPrice > 0.0f && std::isfinite(t.avgPrice))
            point.averageY = top + YOfPrice(t.avgPrice, h);
        points.push_back(point);
    };
    for (const BrowseTick& t : ticks)
        add(t);
    if (liveTick.seconds >= 0)
        add(liveTick);
    return BuildIntradayCloseLine(points, left, top, top + h, top + YOfPrice(chartReference, h));
}

void ViewBrowseUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !controlsComplete)
        return;
    sender->canvas.SetClip(nullptr);
    const auto left = static_cast<float>(sender->left);
    const auto top = static_cast<float>(sender->top);
    const auto w = static_cast<float>(sender->width);
    const auto h = static_cast<float>(sender->height);
    const bool limitMode = LimitMode();

    // The price grid: red labels above the reference, green below, the reference boxed in the middle.
    const int32_t n = static_cast<int32_t>(priceLabels.size());
    for (int32_t i = 0; i < n; ++i) {
        const float y = top + static_cast<float>(static_cast<int32_t>(static_cast<float>(i) * h / 10.0f));
        GLSetColor(kPriceGrid);
        GLDrawLine(left, y, left + w, y, 1.0f);
        const float* text = i < n / 2 ? kUp : i > n / 2 ? kDown : kBrowseWhite;
        const float* box = i == n / 2 ? kMiddleBox : nullptr;
        if (limitMode && (i == 0 || i == n - 1)) {
            box = i == 0 ? kUp : kDown;
            text = kBrowseWhite;
        }
        const int32_t labelTop = static_cast<int32_t>(y) - numLabel->height / 2;
        if (box) {
            GLSetColor(box);
            GLFillRect(static_cast<float>(numLabel->left), static_cast<float>(labelTop),
                       static_cast<float>(numLabel->width), static_cast<float>(numLabel->height));
        }
        numLabel->font.textColor = VCColor(text[0], text[1], text[2], text[3]);
        BrowseDrawTextAt(numLabel, priceLabels[static_cast<size_t>(i)].text, numLabel->left, labelTop);
    }
    const int32_t chartBottomY = sender->top + sender->height;
    for (const ChartLabel& label : timeLabels) {
        const float x = left + static_cast<float>(label.offset);
        GLSetColor(kTimeGrid);
        GLDrawLine(x, top, x, top + h, 1.0f);
        BrowseDrawTextAt(dateLabel, label.text, static_cast<int32_t>(x) - dateLabel->width / 2,
                   chartBottomY + xPanel->height - dateLabel->height);
    }
    if (ticks.empty()) {
        BrowseDrawControlAt(noDataLabel1, noDataLabel1->left, noDataLabel1->top);
        return;
    }
    if (volumeMax <= 0)
        return;

    const IntradayCloseLine line = BuildCloseLine(left, top, w, h);
    if (line.area.size() >= 3)
        GLDrawColoredArray(line.area.data(), static_cast<int32_t>(line.area.size()), GL_TRIANGLE_STRIP);
    if (!line.segments.empty())
        GLDrawColoredLines(line.segments, 1.0f);
    const bool havePrevious = line.drawn;
    const float px = line.lastX, py = line.lastY;
    const float yr = top + YOfPrice(chartReference, h);
    auto side = [&](float y) { return y < yr ? kUp : y > yr ? kDown : kBrowseWhite; };

    // The last price pulses while the market trades.
    if (havePrevious && IsTradingTime() && ticks.back().seconds <= kDaySeconds - 1) {
        const float pulse = shinePhase < 1.0f ? shinePhase : 2.0f - shinePhase;
        DrawLastPriceMarker(shinePanel, shineCenterPanel, px, py, side(py), pulse);
    }
    if (!line.average.empty()) {
        GLSetColor(kBrowseWhite);
        GLDrawLineStrip(line.average, 1.0f);
    }

    // The day's highest and lowest close: the live minute counts as the index past the last complete one.
    auto tickAt = [&](int32_t index) -> const BrowseTick* {
        if (index >= 0 && index < static_cast<int32_t>(ticks.size()))
            return &ticks[static_cast<size_t>(index)];
        return index == static_cast<int32_t>(ticks.size()) && liveTick.seconds >= 0 ? &liveTick : nullptr;
    };
    for (const bool high : {true, false}) {
        const BrowseTick* t = tickAt(high ? highIndex : lowIndex);
        const float value = t ? (high ? t->high : t->low) : 0.0f;
        if (!t || !(value > 0.0f) || !std::isfinite(value))
            continue;
        const float x = left + XOfSeconds(t->seconds, w);
        const float y = top + YOfPrice(value, h);
        std::string text;
        FormatTextArgs(text, "%.02f", static_cast<double>(value));
        const int32_t tagLeft = std::clamp(static_cast<int32_t>(x) - markLabel->width / 2, sender->left,
                                           std::max(sender->left, sender->left + sender->width - markLabel->width));
        const int32_t tagTop = high ? static_cast<int32_t>(y) - markLabel->height : static_cast<int32_t>(y);
        BrowseDrawTextAt(markLabel, text, tagLeft, tagTop);
        GLSetColor(high ? kUp : kDown);
        GLDrawRectOutline(static_cast<float>(tagLeft), static_cast<float>(tagTop),
                          static_cast<float>(markLabel->width), static_cast<float>(markLabel->height), 1.0f);
        GLSetColor(value > chartReference ? kUp : value < chartReference ? kDown : kBrowseWhite);
        GLDrawLine(x, top + YOfPrice(t->close, h), x, y, 1.0f);
    }

    if (!crosshairOn || crosshairPos[0] < 0 || crosshairPos[1] < 0)
        return;
    const float cx = left + static_cast<float>(crosshairPos[0]);
    const float cy = top + static_cast<float>(crosshairPos[1]);
    GLSetColor(kCrosshair);
    GLDrawLine(cx, top, cx, top + h, 1.0f);
    GLDrawLine(left, cy, left + w, cy, 1.0f);
    const int32_t boxLeft = std::clamp(static_cast<int32_t>(cx) - xPanel->width / 2, sender->left,
                                       std::max(sender->left, sender->left + sender->width - xPanel->width));
    BrowseDrawControlAt(xPanel, boxLeft, chartBottomY);
    BrowseDrawControlAt(xLabel, boxLeft, chartBottomY + (xPanel->height - xLabel->height) / 2);
    BrowseDrawControlAt(yPanel, yPanel->left, static_cast<int32_t>(cy) - yPanel->height / 2);
    BrowseDrawControlAt(yLabel, yLabel->left, static_cast<int32_t>(cy) - yLabel->height / 2);
}

void ViewBrowseUI::PaintVolume(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !controlsComplete || ticks.empty() || volumeMax <= 0)
        return;
    const auto w = static_cast<float>(sender->width);
    const auto bottom = static_cast<float>(sender->top + sender->height);
    std::vector<ChartPoint> lines;
    lines.reserve(ticks.size() * 2);
    for (const BrowseTick& t : ticks) {
        const int64_t volume = std::clamp<int64_t>(t.volume, 0, volumeMax);
        const float x = static_cast<float>(sender->left) + XOfSeconds(t.seconds, w);
        const auto y = static_cast<float>(sender->top + (volumeMax - volume) * sender->height / volumeMax);
        lines.push_back({x, y});
        lines.push_back({x, bottom});
    }
    GLSetColor(kVolume);
    GLDrawLines(lines, 1.0f);
}

void ViewBrowseUI::PaintFivePrice(VisualComponent* sender, const VCEventArgs&) {
    if (sender != fivePricePanel || !controlsComplete)
        return;
    if (buyLevels.empty() && sellLevels.empty()) {
        BrowseDrawControlAt(noDataLabel2, noDataLabel2->left, noDataLabel2->top);
        return;
    }
    const DepthPanelControls controls{fivePricePanel,  greenPanel,     redPanel,      buyPanel,     sellPanel,
                                      buyRateLabel,    sellRateLabel,  buyVTitleLabel, sellVTitleLabel,
                                      buyTitleLabel,   sellTitleLabel, buyVLabel,     sellVLabel,   buyLabel,
                                      sellLabel};
    QuoteReference reference;
    reference.ref = quoteReference;
    reference.up = quote.limitUpPrice;
    reference.down = quote.limitDownPrice;
    reference.sellShare = quote.sellShare;
    DepthBook book;
    book.bids = buyLevels;
    book.asks = sellLevels;
    book.bidTotal = buyVolumeSum;
    book.askTotal = sellVolumeSum;
    book.largest = maxLevelVolume;
    PaintDepthPanel(controls, book, reference);
}

void ViewBrowseUI::RefillTradeList() {
    if (!detailListBox)
        return;
    detailListBox->SetItems({});
    std::vector<MatchRow> rows;
    {
        LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
        if (!registry.Find(currentSymbol))
            return;
        registry.CopyRows(currentSymbol, rows);
    }
    QuoteReference reference;
    reference.ref = quote.referencePrice;
    reference.up = quote.limitUpPrice;
    reference.down = quote.limitDownPrice;
    detailListBox->SetItems(BuildTradeListCells(rows, reference));
    if (detailListBox->verticalBar)
        GetScrollCtrl()->SetTarget(detailListBox->verticalBar, false);
}

void ViewBrowseUI::PaintDetailItem(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, kTradeSeparator);
}
