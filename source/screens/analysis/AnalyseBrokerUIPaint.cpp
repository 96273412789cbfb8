// The broker panel's painters (candles with the 20-day average and the window's extreme marks, the volume and
// net-lots charts under their captions, the cross-hair) and the header of a day.
#include "screens/analysis/AnalyseBrokerUI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

// Draws the price pane and the two-part lower pane, and turns one day into the header and the
// captions. The painters read the axes left by ComputeRanges and never compute them, so the ranges
// must be current before a paint. BuildHeader lays the captions out ahead of time into the panel's
// two documents, and OnVolumePaint shows each above its bars. The number, date and mark labels are
// single controls, given a new caption and drawn again for each place. The hidden viewer is lent a
// document for each caption and must get its own back afterwards.
constexpr int32_t kTextFlat = 3;
constexpr int32_t kTextPriceFlat = 110;
constexpr int32_t kTextPriceLine = 121;
constexpr int32_t kTextAverageColour = 7003;
constexpr int32_t kTextAverageLine = 7201;
constexpr int32_t kTextBrokerCaption = 8184;
constexpr int32_t kTextChooseBroker = 8233;
constexpr size_t kFragmentBytes = 63;

constexpr float kBrokerGridGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kPaneGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kAverageColour[4] = {1.0f, 99 / 255.0f, 179 / 255.0f, 1.0f};
constexpr float kHighMark[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kLowMark[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kCrossColour[4] = {248 / 255.0f, 201 / 255.0f, 28 / 255.0f, 1.0f};

// The text cut to at most `limit` bytes, never inside a character.
std::string CutUtf8(std::string text, size_t limit) {
    if (text.size() <= limit)
        return text;
    // The byte at `end` is the first one dropped. While it is a continuation byte the cut would
    // split a character, so it moves back to the lead byte: with a limit of 63 and a three-byte
    // character at bytes 62 to 64, 62 bytes remain.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        --end;
    text.resize(end);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The price chart

void AnalyseBrokerUI::PaintDaySeparators(VisualComponent* panel, float top, float bottom, bool labelled) {
    const float L = static_cast<float>(panel->left);
    // The width is the price chart's for either pane, so the separators fall on the same days in
    // both.
    const float width = static_cast<float>(chartPanel_->width);
    // Starts at a full label's width, so the first labelled day gets its separator without
    // waiting.
    float accumulated = static_cast<float>(dateLabel_->width);
    GLSetColor(kBrokerGridGrey);
    ForEachVisibleDay(width, [&](int32_t i, size_t index) {
        accumulated += barWidth_;
        const BrokerDay& d = days_[index];
        // Keeps the date labels from overlapping. With a label 60 wide and bars of 8, the next
        // separator can come 8 days later, at 64. Days without a label still add their width.
        if (d.axisLabel.empty() || accumulated < static_cast<float>(dateLabel_->width))
            return;
        const float x = L + SlotCentre(i);
        GLDrawLine(x, top, x, bottom, 1.0f);
        if (labelled) {
            dateLabel_->caption = d.axisLabel;
            charts::DrawAt(dateLabel_, charts::Whole(x - static_cast<float>(dateLabel_->width) / 2.0f),
                           chartPanel_->top + chartPanel_->height);
            // Set again so that the next line does not depend on the colour the label's drawing
            // leaves behind.
            GLSetColor(kBrokerGridGrey);
        }
        accumulated = 0.0f;
    });
}

void AnalyseBrokerUI::OnChartPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!kit::BeginDayPanePaint(*this, sender, chartPanel_, !days_.empty(), noDataLabel_))
        return;
    const float L = static_cast<float>(chartPanel_->left);
    const float T = static_cast<float>(chartPanel_->top);
    const float W = static_cast<float>(chartPanel_->width);
    const float H = static_cast<float>(chartPanel_->height);
    const double range = static_cast<double>(chartTop_) - chartBottom_;
    // The comparisons are negated so that NaN fails them too. Before any range is computed both
    // ends are 0 and nothing is drawn, which also keeps y() from dividing by 0.
    if (!(range > 0.0) || !std::isfinite(range) || !(barWidth_ > 0.0f))
        return;
    // Higher prices lie nearer the top: on an axis from 110 to 100 in a chart 200 high, 105 lies
    // 100 below the top.
    auto y = [&](double price) { return static_cast<float>(T + H * (chartTop_ - price) / range); };

    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const AxisLabel& label : priceLabels_) {
        GLSetColor(kBrokerGridGrey);
        GLDrawLine(L, T + static_cast<float>(label.y), L + W, T + static_cast<float>(label.y), 1.0f);
        numLabel_->caption = label.text;
        charts::DrawAt(numLabel_, numLabel_->left, chartPanel_->top + label.y - numLabel_->height / 2);
    }

    std::vector<ChartColoredVertex> candles;
    std::vector<ChartPoint> average;
    int32_t markSlot[2] = {-1, -1};  // the highest's slot, then the lowest's
    ForEachVisibleDay(W + 0.5f, [&](int32_t i, size_t index) {
        const BrokerDay& d = days_[index];
        const float x = L + SlotCentre(i);
        const palette::Colour& colour = palette::SignColour(static_cast<double>(d.close) - d.open);
        const float yOpen = y(d.open), yClose = y(d.close);
        const float bodyTop = std::min(yOpen, yClose);
        // At least one pixel, so a day that closed at its open still shows a body.
        const float body = std::max(1.0f, std::fabs(yOpen - yClose));
        // The body takes three quarters of the bar's width: 6 of 8 pixels, with the rest left as a
        // gap.
        charts::AddRect(candles, x - 0.375f * barWidth_, bodyTop, x + 0.375f * barWidth_, bodyTop + body,
                        colour);
        // The wick, one pixel wide from the day's high to its low.
        charts::AddRect(candles, x - 0.5f, y(d.high), x + 0.5f, y(d.low), colour);
        // A slot that is both the highest and the lowest gets the high mark alone. A slot that is
        // not visible leaves its mark at -1, and the loop below skips it.
        if (i == highIndex_)
            markSlot[0] = i;
        else if (i == lowIndex_)
            markSlot[1] = i;
        // Days without an average add no point, so a 0 does not drag the line down.
        if (d.sma20 > 0.0f)
            average.push_back({x, y(d.sma20)});
    });
    // The candles are collected first and drawn in one call; the average line and the separators
    // then go over them.
    GLDrawColoredTriangles(candles);
    if (!average.empty()) {
        GLSetColor(kAverageColour);
        GLDrawLineStrip(average, 1.0f);
    }
    PaintDaySeparators(chartPanel_, T, T + H, true);

    // The marks go over the candles, the highest above its day's high and the lowest below its low.
    for (int k = 0; k < 2; ++k) {
        const int64_t index = markSlot[k] >= 0 ? DayIndexOf(markSlot[k]) : -1;
        if (index < 0)
            continue;
        const BrokerDay& d = days_[static_cast<size_t>(index)];
        const float x = L + SlotCentre(markSlot[k]);
        GetText(markLabel_->caption, texts::kOneDecimal, static_cast<double>(k == 0 ? d.high : d.low));
        const int32_t left = charts::Whole(x - static_cast<float>(markLabel_->width) / 2.0f);
        // The high mark's bottom edge touches the day's high and the low mark's top edge its low,
        // so neither covers the candle.
        const int32_t top = k == 0 ? charts::Whole(y(d.high)) - markLabel_->height : charts::Whole(y(d.low));
        charts::DrawAt(markLabel_, left, top);
        GLSetColor(k == 0 ? kHighMark : kLowMark);
        GLDrawRectOutline(static_cast<float>(left), static_cast<float>(top),
                          static_cast<float>(markLabel_->width), static_cast<float>(markLabel_->height),
                          1.0f);
    }

    // The slot is checked again at paint time, because SlotCentre would otherwise place the lines
    // where no day is drawn.
    if (!cursor_.shown || DayIndexOf(cursor_.slot) < 0 || !IsSlotVisible(cursor_.slot, W + 0.5f))
        return;
    const float x = L + SlotCentre(cursor_.slot);
    GLSetColor(kCrossColour);
    // The vertical line runs on to the volume pane's bottom, marking the same day in the lower
    // charts.
    GLDrawLine(x, T, x, static_cast<float>(volumePanel_->top + volumePanel_->height), 1.0f);
    GLDrawLine(L, T + static_cast<float>(cursor_.y), L + W, T + static_cast<float>(cursor_.y), 1.0f);
    kit::DrawDayCursorDate(*chartPanel_, cursor_.x, xPanel_, xLabel_);
    // The price box stands just right of the chart, centred on the horizontal line; the label is
    // drawn after its panel so that it lies on top.
    const int32_t yTop = chartPanel_->top + cursor_.y - yPanel_->height / 2;
    charts::DrawAt(yPanel_, chartPanel_->left + chartPanel_->width, yTop);
    charts::DrawAt(yLabel_, chartPanel_->left + chartPanel_->width, yTop);
}

// ---------------------------------------------------------------------------------------------------------
// The volume and net charts

void AnalyseBrokerUI::OnVolumePaint(VisualComponent* sender, const VCEventArgs&) {
    if (!kit::BeginDayPanePaint(*this, sender, volumePanel_, !days_.empty(), noDataLabel_))
        return;
    VCHTMLViewer* viewer = subDescriptionViewers_[1];
    const int32_t half = volumePanel_->height / 2;
    const int32_t c = viewer->height;
    // The height left for bars in each half, less half a number label so that the lowest figure
    // stays inside. With a pane 200 high, a caption of 20 and labels of 12 it is 100 - 20 - 6 =
    // 74, so the bars run from 20 to 94 and the last label ends at 100.
    const int32_t sub = half - c - numLabel_->height / 2;
    // Both captions are needed; without either document neither chart is drawn.
    if (documents_[0] && documents_[1]) {
        viewer->SetDocument(documents_[0].get(), true);
        charts::DrawAt(viewer, viewer->left, volumePanel_->top);
        PaintVolumeBars(c, sub);
        viewer->SetDocument(documents_[1].get(), true);
        charts::DrawAt(viewer, viewer->left, volumePanel_->top + half);
        // Asked at each paint, so the lower half changes between notice and bars as soon as the
        // broker's code does.
        if (BrokerCode().empty())
            PaintNoBrokerNotice(half);
        else
            PaintNetBars(half + viewer->height, sub);
        // The panel owns the two documents, so the viewer must not keep one after the paint.
        viewer->SetDocument(viewer->GetOwnDocument(), true);
    }
}

void AnalyseBrokerUI::PaintNoBrokerNotice(int32_t half) {
    // A page that chooses no broker (the watch list's) has no trades to chart: the lower half says why.
    const std::string caption = noDataLabel_->caption;
    // This label also serves the panes' no-data message, so its caption is saved first and put
    // back after drawing.
    GetText(noDataLabel_->caption, kTextChooseBroker);
    kit::Placed placed(noDataLabel_, volumePanel_->left, volumePanel_->top + half);
    noDataLabel_->width = volumePanel_->width;
    noDataLabel_->height = volumePanel_->height - half;
    noDataLabel_->Draw();
    noDataLabel_->caption = caption;
}

void AnalyseBrokerUI::PaintVolumeBars(int32_t offset, int32_t sub) {
    // A pane too short for its caption leaves no height, and volumeTop_ is the divisor below.
    if (sub <= 0 || volumeTop_ <= 0)
        return;
    const float L = static_cast<float>(volumePanel_->left);
    const float W = static_cast<float>(volumePanel_->width);
    const int32_t top = volumePanel_->top;
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t k = 0; k < 3; ++k) {
        // Lines at the top, middle and bottom: with an offset of 20 and 74 for the bars they lie
        // at 20, 57 and 94, and a top of 3,000 is labelled 3,000, 1,500 and 0.
        const int32_t lineY = top + static_cast<int32_t>(k * sub * 0.5 + offset);
        GLSetColor(kPaneGrey);
        GLDrawLine(L, static_cast<float>(lineY), L + W, static_cast<float>(lineY), 1.0f);
        GetText(numLabel_->caption, 16, static_cast<int32_t>(volumeTop_ - k * volumeTop_ * 0.5));
        charts::DrawAt(numLabel_, numLabel_->left, lineY - numLabel_->height / 2);
    }
    std::vector<ChartColoredVertex> bars;
    const float bottom = static_cast<float>(top + offset + sub);
    ForEachVisibleDay(static_cast<float>(chartPanel_->width), [&](int32_t i, size_t index) {
        const BrokerDay& d = days_[index];
        // The colour follows the change from the previous close, while the candle's follows its
        // own open, so the two can differ on one day. The oldest day has no previous close and
        // counts as unchanged.
        const double change = index > 0 ? static_cast<double>(d.close) - days_[index - 1].close : 0.0;
        const float x = L + SlotCentre(i);
        // The distance down from the axis top: 1,500 on an axis of 3,000 with 74 for the bars
        // starts 37 below the upper line.
        const float barTop = static_cast<float>(
            top + offset + (static_cast<double>(volumeTop_) - d.volume) * sub / volumeTop_);
        charts::AddRect(bars, x - 0.375f * barWidth_, barTop, x + 0.375f * barWidth_, bottom,
                        palette::SignColour(change));
    });
    // Drawn before the bars here, so the bars cover the separators.
    PaintDaySeparators(volumePanel_, static_cast<float>(top + offset), bottom, false);
    GLDrawColoredTriangles(bars);
}

void AnalyseBrokerUI::PaintNetBars(int32_t offset, int32_t sub) {
    if (sub <= 0)
        return;
    const float L = static_cast<float>(volumePanel_->left);
    const float W = static_cast<float>(volumePanel_->width);
    const int32_t top = volumePanel_->top;
    // Draws one grid line and its figure; `at` counts from the pane's top.
    auto line = [&](int32_t at, int32_t value) {
        GLSetColor(kPaneGrey);
        GLDrawLine(L, static_cast<float>(top + at), L + W, static_cast<float>(top + at), 1.0f);
        GetText(numLabel_->caption, 16, value);
        charts::DrawAt(numLabel_, numLabel_->left, top + at - numLabel_->height / 2);
    };
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    // No net in the window (no trade of the broker, or trades that all net 0): the zero line alone.
    if (netTop_ == netBottom_) {
        line(offset + sub / 2, 0);
        return;
    }
    line(offset, netTop_);
    line(offset + sub, netBottom_);
    const double span = static_cast<double>(netTop_) - netBottom_;
    // The zero line's distance from the upper line, and below it the room for net sales. An axis
    // from 80 to -80 with 74 for the bars gives 37 for each. The divisions are sound because equal
    // ends have already returned.
    const double zero = sub * netTop_ / span;
    const double below = -static_cast<double>(netBottom_) * sub / span;
    line(offset + static_cast<int32_t>(zero), 0);
    std::vector<ChartColoredVertex> bars;
    ForEachVisibleDay(static_cast<float>(chartPanel_->width), [&](int32_t i, size_t index) {
        const BrokerDay& d = days_[index];
        const int64_t net = int64_t{d.boughtLots} - d.soldLots;
        if (net == 0)
            return;
        // Both branches give a positive height: for net sales the net and netBottom_ are both
        // negative, so the signs cancel. On that axis nets of 80 and -80 are each 37 high.
        const int32_t h =
            net > 0 ? charts::Whole(net * zero / netTop_) : charts::Whole(net * below / netBottom_);
        // A net purchase ends at the zero line and a net sale starts there.
        const int32_t barTop =
            net > 0 ? offset + static_cast<int32_t>(zero - h) : offset + static_cast<int32_t>(zero);
        // A net too small for the axis rounds to no height and is not drawn.
        if (h <= 0)
            return;
        const float x = L + SlotCentre(i);
        charts::AddRect(bars, x - 0.375f * barWidth_, static_cast<float>(top + barTop),
                        x + 0.375f * barWidth_, static_cast<float>(top + barTop + h),
                        net > 0 ? charts::kRise : charts::kFall);
    });
    PaintDaySeparators(volumePanel_, static_cast<float>(top + offset), static_cast<float>(top + offset + sub),
                       false);
    GLDrawColoredTriangles(bars);
}

// ---------------------------------------------------------------------------------------------------------
// The header

void AnalyseBrokerUI::LayOutDocument(HTMLDocument* document, const std::vector<std::string>& lines) {
    VCHTMLViewer* viewer = subDescriptionViewers_[1];
    if (!document)
        return;
    // The swap comes before the source and the layout, so the lines land in `document` and
    // OnVolumePaint has only to show it.
    viewer->SetDocument(document, true);
    viewer->source = lines;
    viewer->Reformat(false, 0);
    viewer->SetDocument(viewer->GetOwnDocument(), true);
}

std::string AnalyseBrokerUI::NetCaption(const BrokerDay& d) {
    // Widened before subtracting, so large lots on both sides cannot overflow. A day that nets 0
    // gets no caption even if the broker traded.
    const int64_t net = int64_t{d.boughtLots} - d.soldLots;
    if (net == 0)
        return {};
    std::string figure, detail;
    // The figure carries no sign because the leading word tells the direction: 120 bought and 150
    // sold shows 30 as a net sale.
    FormatTextArgs(figure, "<font color=\"%s\"> %d </font>", palette::SignHtml(net), net > 0 ? net : -net);
    GetText(detail, kTextBrokerCaption, d.shortDate, d.boughtLots, d.soldLots);
    return texts::Of(net > 0 ? texts::kNetBuy : texts::kNetSell) + figure + texts::Of(texts::kLots) + detail;
}

void AnalyseBrokerUI::BuildHeader(size_t index) {
    // An index past the end leaves the header and the captions as they are.
    if (index >= days_.size() || !ControlsComplete())
        return;
    const BrokerDay& d = days_[index];
    const BrokerDay* previous = index > 0 ? &days_[index - 1] : nullptr;
    // One text id, chosen by close against open, formats all four prices; the change further on
    // takes its colour from the previous close instead.
    const int32_t k = d.close > d.open   ? texts::kPriceRise
                      : d.close < d.open ? texts::kPriceFall
                                         : kTextPriceFlat;
    std::string o, h, l, c;
    GetText(o, k, static_cast<double>(d.open));
    GetText(h, k, static_cast<double>(d.high));
    GetText(l, k, static_cast<double>(d.low));
    GetText(c, k, static_cast<double>(d.close));
    std::string priceLine;
    GetText(priceLine, kTextPriceLine, d.shortDate, o, h, l, c);
    // The change needs a previous close to divide by; without one it is left out.
    if (previous && previous->close != 0.0f) {
        // From 50 to 51 this is a change of 1 and 2 percent, shown as +1.00(+2.00%).
        const double change = static_cast<double>(d.close) - previous->close;
        const double percent = change / previous->close * 100.0;
        if (std::isfinite(percent)) {
            // A fall brings its own minus sign from the number, so the plus is written out for a
            // rise only.
            const char* format = change > 0.0 ? "<font color=\"%s\">+%.02f(+%.02f%%)%s</font> "
                                              : "<font color=\"%s\">%.02f(%.02f%%)%s</font> ";
            const char* colour = palette::SignHtml(change);
            const std::string arrow = change > 0.0   ? texts::Of(texts::kRiseMark)
                                      : change < 0.0 ? texts::Of(texts::kFallMark)
                                                     : std::string();
            std::string fragment;
            FormatTextArgs(fragment, format, colour, change, percent, arrow);
            // The limit counts the markup's bytes as well as the figures'.
            priceLine += CutUtf8(std::move(fragment), kFragmentBytes);
        }
    }
    std::string averageLine;
    if (d.sma20 > 0.0f) {
        // With no day before, or an equal average, the flat mark is used.
        const int32_t arrow = !previous || d.sma20 == previous->sma20 ? kTextFlat
                              : d.sma20 > previous->sma20             ? texts::kRiseMark
                                                                      : texts::kFallMark;
        GetText(averageLine, kTextAverageLine, texts::Of(kTextAverageColour), 20, texts::Of(arrow),
                static_cast<double>(d.sma20));
    }
    VCHTMLViewer* header = subDescriptionViewers_[0];
    // The visible viewer keeps its own document, so it is laid out directly, unlike the two
    // captions.
    header->source = {"<b>", priceLine + averageLine, "</b>"};
    header->Reformat(false, 0);

    std::string volume;
    GetText(volume, texts::kVolume, d.volume);
    LayOutDocument(documents_[0].get(), {"<b>", volume, "</b>"});
    // Laid out even when the caption is empty, since that is what clears the previous day's text.
    LayOutDocument(documents_[1].get(), {"<b>", NetCaption(d), "</b>"});
}
