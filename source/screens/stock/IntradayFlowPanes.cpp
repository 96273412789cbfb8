// The order flow of the intraday chart panels: records, scales, legends and the two lower-pane painters.
#include "screens/stock/IntradayFlowPanes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "controls/VCLabel.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/NumberFormat.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/SelectedStock.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

// Both painters divide the pane's width by this to get pixels per second, so a record's time
// counts in seconds from the left edge: a pane 540 wide gives 540 / 16200 = 1/30 pixel per second,
// or 2 pixels per minute.
constexpr int32_t kFlowDaySeconds = 16200;  // 09:00 to 13:30
// Keys of flow minutes: yyyymmddhhmm.
constexpr size_t kFlowMinuteKeyLength = 12;
constexpr int32_t kFlowTextNetFundsSum = 60;
constexpr int32_t kFlowTextNetFundsCaption = 67;
constexpr int32_t kFlowTextNetCount = 68;
// LegendTexts adds the group index 0 to 2 to this id, so 161, 162 and 163 must stay consecutive
// and in group order.
constexpr int32_t kFlowTextFirstGroup = 161;
constexpr int32_t kFlowTextGroupValue = 164;
constexpr int32_t kFlowTextGroupStep = 165;
constexpr int32_t kFlowTextLegendColon = 166;

constexpr float kFlowGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kFlowNetLine[4] = {0.388235f, 0.803922f, 1.0f, 1.0f};
constexpr float kFlowCursor[4] = {0.972549f, 0.788235f, 0.109804f, 1.0f};

// Opens a font tag in the colour of q's sign and leaves it open; the caller appends the closing
// tag after the number.
std::string FlowColourTag(double q) {
    return std::string("<font color=\"") + palette::SignHtml(q) + "\">";
}

// The lower pane's bands: each a title above it, a white zero line, grid lines at its top and bottom with
// the scale texts on them; returns the zero line of each band and their half height. A band lower than a
// text shows its top text alone: the bottom one, the same figure negated, would be drawn over it.
void FlowPaintBandFrame(const charts::PaneControls& c, const std::vector<HTMLDocument*>& documents,
                        const std::vector<std::string>& upTexts, const std::vector<std::string>& downTexts,
                        float bandHeight, std::vector<float>& zeros, float& half) {
    VisualComponent* pane = c.pane;
    VCHTMLViewer* title = c.title;
    VCLabel* numLabel = c.numLabel;
    // The titles keep their font when a narrow panel scales the layout down: the strip above each band grows
    // to the tallest laid-out title, so the band's top line runs under the text rather than through it.
    int32_t titleHeight = title->height;
    for (const HTMLDocument* document : documents) {
        if (document && document->height > 0)
            titleHeight = std::max(titleHeight, document->height + 2 * title->Margin());
    }
    const float th = static_cast<float>(titleHeight);
    const float right = static_cast<float>(pane->left + pane->width);
    const float left = static_cast<float>(c.priceLeft);
    GLSetColor(kFlowGrid);
    GLDrawLine(left, static_cast<float>(pane->top), left, static_cast<float>(pane->top + pane->height), 1.0f);
    // The title strip comes out of the band's own height. With a band of 100 and a strip of 20,
    // half is 40: band 0 has its top line at 20, zero line at 60 and bottom line at 100 below the
    // pane's top, where band 1's title strip begins. A band shorter than its strip collapses to
    // half 0 instead of turning upside down.
    half = std::max(0.0f, (bandHeight - th) / 2.0f);
    const bool bothTexts = 2.0f * half >= static_cast<float>(numLabel->height);
    zeros.clear();
    numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    // There is one band per document, and upTexts and downTexts are read at the same index, so
    // both need at least as many entries as documents.
    for (size_t k = 0; k < documents.size(); ++k) {
        const float top = static_cast<float>(pane->top) + th + static_cast<float>(k) * bandHeight;
        const float zero = top + half;
        zeros.push_back(zero);
        GLSetColor(palette::kFlat.rgba);
        GLDrawLine(left, zero, right, zero, 1.0f);
        GLSetColor(kFlowGrid);
        GLDrawLine(left, top, right, top, 1.0f);
        GLDrawLine(left, top + 2.0f * half, right, top + 2.0f * half, 1.0f);
        kit::DrawPlacedText(numLabel, upTexts[k], numLabel->left,
                            static_cast<int32_t>(top) - numLabel->height / 2);
        if (bothTexts)
            kit::DrawPlacedText(numLabel, downTexts[k], numLabel->left,
                                static_cast<int32_t>(top + 2.0f * half) - numLabel->height / 2);
        // The one title viewer is borrowed for each band. Its own document and layout height are
        // saved here and put back after drawing, since c.title is shared with the rest of the pane
        // and its height is read again on the next paint.
        HTMLDocument* own = title->GetDocument();
        const int32_t layoutHeight = title->height;
        title->SetDocument(documents[k], true);
        title->height = titleHeight;
        kit::DrawPlacedClipped(title, title->left, static_cast<int32_t>(top - th));
        title->height = layoutHeight;
        title->SetDocument(own, true);
    }
}

// A bar's length for value v on a band of half height `half` and scale `scale`; 0 for a zero scale.
float FlowBarLength(double v, double scale, float half) {
    // Written as a negated comparison so that a NaN scale is turned away along with zero and
    // negative ones, before the division below.
    if (!(scale > 0.0) || !std::isfinite(v))
        return 0.0f;
    // The length is unsigned and capped at the band's edge; callers pick the direction from the
    // sign of v. With scale 100 and half 40, v = -50 gives 20 and v = 150 gives 40.
    return static_cast<float>(std::min(std::fabs(v), scale) * half / scale);
}

// The cursor's minute over a lower pane, while there is one.
void PaintFlowCursor(const charts::PaneControls& c) {
    if (c.cursorX < 0)
        return;
    const float x = static_cast<float>(c.priceLeft + c.cursorX);
    GLSetColor(kFlowCursor);
    GLDrawLine(x, static_cast<float>(c.pane->top), x, static_cast<float>(c.pane->top + c.pane->height), 1.0f);
}

// The step of group `g` at record `i`: the difference from the record before where the figures are running
// sums, else the record's group total.
int64_t FlowGroupStep(const std::vector<FlowRecord>& records, size_t i, size_t g, bool stepsAreDifferences) {
    const FlowRecord& f = records[i];
    // In this mode g plays no part: all groups of a record share the one total.
    if (!stepsAreDifferences)
        return f.groupTotal;
    // The first record has nothing before it, so its whole figure is the step: running sums of 100
    // and then 130 give steps of 100 and 30.
    return f.groups[g] - (i > 0 ? records[i - 1].groups[g] : 0);
}

}  // namespace

namespace charts {

bool StepsAreDifferences() {
    const GameCenter* center = GameCenter::Instance();
    // Without a GameCenter the answer is false, and steps are then read from the records' group
    // totals.
    return center && center->serverRole == 1;
}

bool SellBuySpan(const std::string& firstLabel, const std::string& lastLabel, std::string& from,
                 std::string& to) {
    // Both outputs are overwritten even when the result is false, so a caller must not expect its
    // earlier values to survive a failed call.
    from = DateKeyOf(firstLabel);
    to = DateKeyOf(lastLabel);
    return !from.empty() && !to.empty();
}

// Joins two sources by minute: the stock's large-trade series decides which records exist and
// their order, and GameCenter's net flow is looked up for each by key. A null stock gives an empty
// list, which the painters show as no data.
std::vector<FlowRecord> LoadRecords(const SelectedStock* stock) {
    std::vector<FlowRecord> records;
    if (stock) {
        for (const SelectedStock::LargeTradeMinute& minute : stock->GetLargeTradeSeries()) {
            FlowRecord record;
            record.key = minute.time;
            record.time = minute.seconds;
            record.groups = {minute.value0, minute.value1, minute.value2};
            record.groupTotal = minute.value3;
            records.push_back(std::move(record));
        }
    }
    GameCenter* center = GameCenter::Instance();
    float sum = 0.0f;
    for (FlowRecord& record : records) {
        // A filler minute or a cut key has no net-flow record of its own; the running sum carries over.
        RefPtr<GameCenter::FundsNetFlowData> found;
        if (center && record.key.size() >= kFlowMinuteKeyLength)
            found = center->sellBuyMinuteList.Find(record.key);
        if (found) {
            // A figure that is not finite counts as 0, because a single NaN added to the running
            // sum would spoil the sum of each later minute.
            record.netFlowCount = std::isfinite(found->figure2) ? found->figure2 : 0.0f;
            record.netFlow = std::isfinite(found->figure1) ? found->figure1 : 0.0;
            sum = sum + static_cast<float>(record.netFlow);
        }
        record.netFlowSum = sum;
    }
    return records;
}

FlowScales Scale(const std::vector<FlowRecord>& records, bool stepsAreDifferences) {
    FlowScales scales;
    double m = 0.0;
    // Magnitudes stay below 2^62: the frame's sums are of int32 amounts.
    auto magnitude = [](int64_t v) {
        // The clamp comes before the negation because INT64_MIN has no positive counterpart; it
        // ends up as INT64_MAX / 2 instead of overflowing.
        return v < 0 ? -std::max(v, -(INT64_MAX / 2)) : std::min(v, INT64_MAX / 2);
    };
    for (size_t i = 0; i < records.size(); ++i) {
        const FlowRecord& record = records[i];
        for (size_t k = 0; k < record.groups.size(); ++k) {
            const int64_t v = record.groups[k];
            if (v == 0)
                continue;
            // Even slots hold the peak of a group's figure, odd slots the peak of its step, so
            // group 1 uses slots 2 and 3. PaintLargeOrders picks its scales by these positions.
            scales.maxima[2 * k] = std::max(scales.maxima[2 * k], magnitude(v));
            int64_t step = record.groupTotal;
            // The builtin stores the difference in step and returns true on overflow, in which
            // case the figure itself stands in, as it does for the first record. Figures of 100
            // and then 130 give a figure peak of 130 and a step peak of 100.
            if (stepsAreDifferences && (i == 0 || __builtin_sub_overflow(v, records[i - 1].groups[k], &step)))
                step = v;
            scales.maxima[2 * k + 1] = std::max(scales.maxima[2 * k + 1], magnitude(step));
        }
        if (std::isfinite(record.netFlowSum))
            m = std::max(m, std::fabs(record.netFlowSum));
    }
    scales.netFlowMaxAbs = m;
    return scales;
}

std::array<std::string, kLegendCount> LegendTexts(const std::vector<FlowRecord>& records, int32_t index,
                                                  bool stepsAreDifferences) {
    std::array<std::string, kLegendCount> texts;
    // An index outside the records, such as a negative one, yields texts that are all empty.
    if (index < 0 || index >= static_cast<int32_t>(records.size()))
        return texts;
    const FlowRecord& f = records[static_cast<size_t>(index)];
    for (int32_t i = 0; i < 6; ++i) {
        // The six entries run in pairs, figure then step, for each group: i = 3 is the step of
        // group 1. The step follows the same rule as FlowGroupStep, so legend and bars agree.
        const size_t g = static_cast<size_t>(i / 2);
        int64_t q = f.groups[g];
        if (i % 2 == 1) {
            if (!stepsAreDifferences)
                q = f.groupTotal;
            else if (index > 0)
                q -= records[static_cast<size_t>(index - 1)].groups[g];
        }
        std::string a, group, colon, number;
        GetText(a, i % 2 == 0 ? kFlowTextGroupValue : kFlowTextGroupStep);
        GetText(group, kFlowTextFirstGroup + static_cast<int32_t>(g));
        GetText(colon, kFlowTextLegendColon);
        GetText(number, texts::kCount, q);
        texts[static_cast<size_t>(i)] =
            "<b>" + a + group + colon + FlowColourTag(static_cast<double>(q)) + number + "</font></b>";
    }
    std::string caption, sumName, countName, sum, count;
    GetText(caption, kFlowTextNetFundsCaption);
    GetText(sumName, kFlowTextNetFundsSum);
    GetText(countName, kFlowTextNetCount);
    FormatLargeNumber(sum, 2, false, std::isfinite(f.netFlowSum) ? f.netFlowSum : 0.0);
    // The count is printed without its sign; the colour tag below still gets the signed figure and
    // alone shows the direction.
    GetText(count, texts::kPercent, std::fabs(std::isfinite(f.netFlowCount) ? f.netFlowCount : 0.0f));
    texts[6] = "<b>" + caption + sumName + FlowColourTag(f.netFlowSum) + sum + "</font></b>";
    texts[7] = "<b>" + caption + countName + FlowColourTag(f.netFlowCount) + count + "</font></b>";
    return texts;
}

// Lays text out into document by lending it to the formatter, whose own document is put back
// afterwards. The swap must come before Reformat so that the layout lands in the lent document,
// whose height FlowPaintBandFrame later reads. The formatter's source keeps the new text.
void LayOut(VCHTMLViewer* formatter, HTMLDocument* document, std::string text) {
    if (!formatter || !document)
        return;
    HTMLDocument* own = formatter->GetDocument();
    formatter->SetDocument(document, true);
    formatter->source.assign(1, std::move(text));
    formatter->Reformat(false, 0);
    formatter->SetDocument(own, true);
}

void PaintLargeOrders(const PaneControls& c, const std::vector<FlowRecord>& records, const FlowScales& flow,
                      const std::array<HTMLDocument*, 4>& titles, bool stepsAreDifferences) {
    VisualComponent* pane = c.pane;
    pane->canvas.SetClip(nullptr);
    // Four bands: figure and step of group 0, then the figures of groups 1 and 2. The values array
    // in the record loop must keep this same order, or bars would be measured against another
    // band's scale.
    const std::array<int64_t, 4> scales = {flow.maxima[0], flow.maxima[1], flow.maxima[2], flow.maxima[4]};
    // A pane without minutes has no scale: its bands stand unlabelled instead of reading 0.
    std::vector<std::string> up(scales.size()), down(scales.size());
    for (size_t k = 0; k < scales.size() && !records.empty(); ++k) {
        GetText(up[k], 10, scales[k]);
        GetText(down[k], 10, -scales[k]);
    }
    std::vector<float> zeros;
    float half = 0.0f;
    // One label height is held back from the pane, leaving room for the lowest scale text, which
    // is centred on the last band's bottom line. A pane of 420 with a label of 20 gives four bands
    // of 100.
    FlowPaintBandFrame(c, {titles.begin(), titles.end()}, up, down,
                       static_cast<float>(pane->height - c.numLabel->height) * 0.25f, zeros, half);
    if (records.empty()) {
        kit::DrawPlacedClipped(c.noDataLabel, c.noDataLabel->left, c.noDataLabel->top);
        return;
    }
    const float perSecond = static_cast<float>(pane->width) / static_cast<float>(kFlowDaySeconds);
    std::vector<ChartColoredVertex> bars;
    // Up to four bars per record with two vertices each.
    bars.reserve(records.size() * 8);
    for (size_t i = 0; i < records.size(); ++i) {
        const FlowRecord& f = records[i];
        const int64_t values[4] = {f.groups[0], FlowGroupStep(records, i, 0, stepsAreDifferences),
                                   f.groups[1], f.groups[2]};
        const float x = static_cast<float>(pane->left) + (static_cast<float>(f.time) + 0.5f) * perSecond;
        for (size_t k = 0; k < 4; ++k) {
            const float length =
                FlowBarLength(static_cast<double>(values[k]), static_cast<double>(scales[k]), half);
            if (length <= 0.0f)
                continue;
            const bool rising = values[k] > 0;
            const palette::Colour& colour = rising ? palette::kRise : palette::kFall;
            // Screen y grows downwards, so a rising bar ends at a smaller y than its zero line.
            const float end = rising ? zeros[k] - length : zeros[k] + length;
            bars.push_back({x, zeros[k], colour.r, colour.g, colour.b, 255});
            bars.push_back({x, end, colour.r, colour.g, colour.b, 255});
        }
    }
    if (!bars.empty())
        GLDrawColoredLines(bars, 1.0f);
    PaintFlowCursor(c);
}

void PaintNetFunds(const PaneControls& c, const std::vector<FlowRecord>& records, const FlowScales& flow,
                   const std::array<HTMLDocument*, 2>& titles) {
    VisualComponent* pane = c.pane;
    pane->canvas.SetClip(nullptr);
    // Band 0 shows the running sum against its own peak, band 1 the flow of each minute against
    // netFlowScale; a flow beyond that scale is cut at the band's edge by FlowBarLength.
    const double scales[2] = {flow.netFlowMaxAbs, static_cast<double>(flow.netFlowScale)};
    std::vector<std::string> up(2), down(2);
    for (size_t k = 0; k < 2 && !records.empty(); ++k) {
        FormatLargeNumber(up[k], 2, false, std::isfinite(scales[k]) ? scales[k] : 0.0);
        down[k] = "-" + up[k];
    }
    std::vector<float> zeros;
    float half = 0.0f;
    FlowPaintBandFrame(c, {titles.begin(), titles.end()}, up, down,
                       static_cast<float>(pane->height - c.numLabel->height) * 0.5f, zeros, half);
    if (records.empty()) {
        kit::DrawPlacedClipped(c.noDataLabel, c.noDataLabel->left, c.noDataLabel->top);
        return;
    }
    const float left = static_cast<float>(c.priceLeft);
    const float perSecond = static_cast<float>(pane->width) / static_cast<float>(kFlowDaySeconds);
    // Running flows that are all 0 (a zero scale) lie on the zero line.
    std::vector<ChartPoint> line = {{left, zeros[0]}};
    // One pass serves both bands: points of the running sum are collected for a single strip drawn
    // after the loop, while the minute bars are filled at once.
    for (const FlowRecord& f : records) {
        const float x = left + (static_cast<float>(f.time) + 0.5f) * perSecond;
        const float length = FlowBarLength(f.netFlowSum, scales[0], half);
        line.push_back({x, f.netFlowSum > 0.0 ? zeros[0] - length : zeros[0] + length});
        const float bar = FlowBarLength(f.netFlow, scales[1], half);
        if (bar > 0.0f) {
            GLSetColor(f.netFlow > 0.0 ? palette::kRise.rgba : palette::kFall.rgba);
            // The rectangle is given by its top edge, so a rising bar starts its length above the
            // zero line and a falling one starts on it. Its width is three quarters of a minute:
            // 1.5 pixels where a minute takes 2.
            GLFillRect(x, f.netFlow > 0.0 ? zeros[1] - bar : zeros[1], 60.0f * perSecond * 0.75f, bar);
        }
    }
    GLSetColor(kFlowNetLine);
    GLDrawLineStrip(line, 1.0f);
    // Drawn last so that the cursor stays visible over the bars and the line.
    PaintFlowCursor(c);
}

}  // namespace charts
