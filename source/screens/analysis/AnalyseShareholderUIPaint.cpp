// The shareholder panel's painters: the five week charts with their axes, dates and cross-hair, the weekly
// table's cells and the largest-holders list.
#include "screens/analysis/AnalyseShareholderUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/NumberFormat.h"
#include "screens/analysis/AnalysisCells.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/charts/ChartKit.h"

namespace {

constexpr float kShareholderGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kShareholderLine[4] = {0.973f, 0.788f, 0.110f, 1.0f};
constexpr float kRatioClose[4] = {1.0f, 0.188f, 0.188f, 1.0f};
constexpr float kHolderClose[4] = {1.0f, 0.557f, 0.169f, 1.0f};
const palette::Colour kBigBars = palette::Colour::Make(0x51, 0xb4, 0xef, "#51b4ef");
const palette::Colour kSmallBars = palette::Colour::Make(0xf8, 0xc9, 0x1c, "#f8c91c");

// A value's y on an axis from `top` at 0 to `bottom` at `height`, in doubles: no int product overflows.
float ShareholderY(const VisualComponent* chart, double value, double top, double bottom) {
    const double range = top - bottom;
    if (!(range != 0.0) || !std::isfinite(range))
        return static_cast<float>(chart->top + chart->height);
    return static_cast<float>(chart->top + chart->height * (top - value) / range);
}

std::string ShareholderLarge(double value) {
    std::string out;
    return FormatLargeNumber(out, 2, false, value);
}

std::string ShareholderPrice(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.02f", value);
    return buffer;
}

}  // namespace

bool AnalyseShareholderUI::BeginChart(VisualComponent* chart) {
    if (!ControlsComplete())
        return false;
    chart->canvas.SetClip(nullptr);
    if (periods.empty()) {
        kit::DrawOver(noDataLabel, chart);
        return false;
    }
    GLSetColor(kShareholderGrid);
    for (int32_t k = 0; k < 5; ++k) {
        const float y = static_cast<float>(chart->top + chart->height * k / 4);
        GLDrawLine(static_cast<float>(chart->left), y, static_cast<float>(chart->left + chart->width), y,
                   1.0f);
    }
    return true;
}

void AnalyseShareholderUI::PaintDates(VisualComponent* chart, int32_t xBase) {
    float distance = static_cast<float>(dateLabel->width);
    const int32_t first = FirstVisibleWeek();
    for (int32_t i = 0; i < visibleCount; ++i) {
        const size_t index = static_cast<size_t>(first + i);
        if (index >= periods.size())
            break;
        distance += barWidth;
        const ShareholderPeriod& p = periods[index];
        if (p.axisLabel.empty() || distance < static_cast<float>(dateLabel->width))
            continue;
        dateLabel->caption = p.axisLabel;
        charts::DrawAt(dateLabel, charts::Whole(SlotCentre(i) + xBase - dateLabel->width / 2.0f),
                         chart->top + chart->height);
        distance = 0.0f;
    }
}

void AnalyseShareholderUI::PaintCrossHair(VisualComponent* chart, int32_t xBase, int32_t hintWidth,
                                          VCHTMLViewer* hint, bool dateBox) {
    if (!hoverActive || hoverX < 0)
        return;
    const int32_t L = chart->left, T = chart->top, H = chart->height;
    if (dateBox) {
        charts::DrawAt(xPanel, hoverX + L - xPanel->width / 2, T + H);
        charts::DrawAt(xLabel, hoverX + L - xLabel->width / 2,
                         xPanel->top + xPanel->height - xLabel->height);
    }
    GLSetColor(kShareholderLine);
    const float x = static_cast<float>(hoverX + xBase);
    GLDrawLine(x, static_cast<float>(T), x, static_cast<float>(T + H), 1.0f);
    const int32_t left = hoverX > hintWidth / 2 ? L : L + chart->width - hint->width;
    // The caption stands clear above the date row: a text taller than its box is lifted by the excess.
    const int32_t tall = std::max(hint->height, hint->contentHeight) + dateLabel->height / 4;
    charts::DrawAt(hint, left, T + H - tall);
}

void AnalyseShareholderUI::PaintRatioChart(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* chart = charts[kRatio];
    if (sender != chart || !BeginChart(chart))
        return;
    const int32_t L = chart->left, T = chart->top, H = chart->height;
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t y = H * k / 4;
        GetText(lNumLabel->caption, 16, 100 - 25 * k);
        lNumLabel->caption += "%";
        charts::DrawAt(lNumLabel, lNumLabel->left, T + y - lNumLabel->height / 2);
        rNumLabel->caption =
            ShareholderPrice(scales.priceTop - k * (scales.priceTop - scales.priceBottom) / 4.0f);
        charts::DrawAt(rNumLabel, rNumLabel->left, T + y - numLabel->height / 2);
    }
    std::vector<ChartColoredVertex> bars;
    std::vector<ChartPoint> closeLine;
    const size_t M = static_cast<size_t>(majorGroup), m = static_cast<size_t>(minorGroup);
    const int32_t first = FirstVisibleWeek();
    for (int32_t i = 0; i < visibleCount; ++i) {
        const size_t index = static_cast<size_t>(first + i);
        if (index >= periods.size())
            break;
        const ShareholderPeriod& p = periods[index];
        const float x = L + SlotCentre(i);
        const float quarter = barWidth / 4.0f;
        const double yB = H * (100.0 - p.bigPercent[M]) / 100.0;
        const double yS = H * (100.0 - p.smallPercent[m]) / 100.0;
        auto bar = [&](double y, const palette::Colour& colour) {
            if (y > 0)
                charts::AddRect(bars, x - quarter, static_cast<float>(T + y), x + quarter,
                                  static_cast<float>(T + H), colour);
        };
        // The taller bar first, so that the shorter stays visible over it.
        if (yS > yB) {
            bar(yB, kBigBars);
            bar(yS, kSmallBars);
        } else {
            bar(yS, kSmallBars);
            bar(yB, kBigBars);
        }
        closeLine.push_back({x, ShareholderY(chart, p.close, scales.priceTop, scales.priceBottom)});
    }
    GLDrawColoredTriangles(bars);
    GLSetColor(kRatioClose);
    GLDrawLineStrip(closeLine, 1.0f);
    PaintDates(chart, L);
    PaintCrossHair(chart, L, chart->width, hintViewers[kRatio], true);
}

void AnalyseShareholderUI::PaintShareChart(VisualComponent* chart, bool big) {
    if (!BeginChart(chart))
        return;
    const int32_t L = chart->left, T = chart->top, H = chart->height;
    const int64_t top = big ? scales.bigSharesTop : scales.smallSharesTop;
    const int64_t bottom = big ? scales.bigSharesBottom : scales.smallSharesBottom;
    const int64_t bound = big ? scales.bigChangeMax : scales.smallChangeMax;
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t y = H * k / 4;
        rNumLabel->caption =
            ShareholderLarge(static_cast<double>(top) - k * static_cast<double>(top - bottom) / 4);
        charts::DrawAt(rNumLabel, rNumLabel->left, T + y - rNumLabel->height / 2);
        const double change =
            std::trunc(static_cast<double>(bound) - k * 2.0 * static_cast<double>(bound) / 4);
        lNumLabel->caption = ShareholderLarge(change);
        lNumLabel->font.textColor = palette::SignColour(2 - k).Vc();
        charts::DrawAt(lNumLabel, lNumLabel->left, T + y - lNumLabel->height / 2);
    }
    const size_t g = static_cast<size_t>(big ? majorGroup : minorGroup);
    std::vector<ChartColoredVertex> bars;
    std::vector<ChartPoint> line;
    const int32_t half = H / 2;
    const int32_t first = FirstVisibleWeek();
    for (int32_t i = 0; i < visibleCount; ++i) {
        const size_t index = static_cast<size_t>(first + i);
        if (index >= periods.size())
            break;
        const ShareholderPeriod& p = periods[index];
        const float x = L + SlotCentre(i);
        const float quarter = barWidth / 4.0f;
        const int64_t d = big ? p.bigSharesChange[g] : p.smallSharesChange[g];
        if (d != 0 && bound > 0) {
            const int64_t b = std::min<int64_t>(half, std::llabs(d) * half / bound);
            if (b > 0)
                charts::AddRect(bars, x - quarter, static_cast<float>(d > 0 ? T + half - b : T + half),
                                  x + quarter, static_cast<float>(d > 0 ? T + half : T + half + b),
                                  d > 0 ? palette::kRise : palette::kFall);
        }
        const double shares = static_cast<double>(big ? p.bigShares[g] : p.smallShares[g]);
        line.push_back(
            {x, ShareholderY(chart, shares, static_cast<double>(top), static_cast<double>(bottom))});
    }
    GLDrawColoredTriangles(bars);
    GLSetColor(kShareholderLine);
    GLDrawLineStrip(line, 1.0f);
    PaintDates(chart, charts[kRatio]->left);
    PaintCrossHair(chart, charts[kRatio]->left, charts[kRatio]->width,
                   hintViewers[big ? kDistribution : kInner], false);
}

void AnalyseShareholderUI::PaintDistributionChart(VisualComponent* sender, const VCEventArgs&) {
    if (sender == charts[kDistribution])
        PaintShareChart(charts[kDistribution], true);
}

void AnalyseShareholderUI::PaintInnerChart(VisualComponent* sender, const VCEventArgs&) {
    if (sender == charts[kInner])
        PaintShareChart(charts[kInner], false);
}

void AnalyseShareholderUI::PaintPieceChart(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* chart = charts[kPiece];
    if (sender != chart || !BeginChart(chart))
        return;
    const int32_t L = chart->left, T = chart->top, H = chart->height;
    for (int32_t k = 0; k < 5; ++k) {
        rNumLabel->caption =
            ShareholderPrice(scales.ratioTop - k * (scales.ratioTop - scales.ratioBottom) / 4.0f);
        charts::DrawAt(rNumLabel, rNumLabel->left, T + H * k / 4 - rNumLabel->height / 2);
    }
    std::vector<ChartPoint> line;
    const int32_t first = FirstVisibleWeek();
    for (int32_t i = 0; i < visibleCount; ++i) {
        const size_t index = static_cast<size_t>(first + i);
        if (index >= periods.size())
            break;
        line.push_back({L + SlotCentre(i), ShareholderY(chart, periods[index].sharesPerHolder,
                                                        scales.ratioTop, scales.ratioBottom)});
    }
    GLSetColor(kShareholderLine);
    GLDrawLineStrip(line, 1.0f);
    PaintDates(chart, L);
    PaintCrossHair(chart, L, chart->width, hintViewers[kPiece], true);
}

void AnalyseShareholderUI::PaintHolderChart(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* chart = charts[kHolder];
    if (sender != chart || !BeginChart(chart))
        return;
    const int32_t L = chart->left, T = chart->top, H = chart->height;
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t y = T + H * k / 4;
        lNumLabel->caption =
            ShareholderLarge(static_cast<double>(scales.holderTop) -
                             k * static_cast<double>(scales.holderTop - scales.holderBottom) / 4);
        lNumLabel->font.textColor = palette::kFlat.Vc();
        charts::DrawAt(lNumLabel, lNumLabel->left, y - rNumLabel->height / 2);
        rNumLabel->caption =
            ShareholderPrice(scales.priceTop - k * (scales.priceTop - scales.priceBottom) / 4.0f);
        rNumLabel->font.textColor = palette::kFlat.Vc();
        charts::DrawAt(rNumLabel, rNumLabel->left, y - rNumLabel->height / 2);
    }
    std::vector<ChartPoint> closeLine, holderLine;
    const int32_t first = FirstVisibleWeek();
    for (int32_t i = 0; i < visibleCount; ++i) {
        const size_t index = static_cast<size_t>(first + i);
        if (index >= periods.size())
            break;
        const ShareholderPeriod& p = periods[index];
        const float x = L + SlotCentre(i);
        closeLine.push_back({x, ShareholderY(chart, p.close, scales.priceTop, scales.priceBottom)});
        holderLine.push_back(
            {x, ShareholderY(chart, static_cast<double>(p.holderCount), static_cast<double>(scales.holderTop),
                             static_cast<double>(scales.holderBottom))});
    }
    GLSetColor(kHolderClose);
    GLDrawLineStrip(closeLine, 1.0f);
    GLSetColor(kShareholderLine);
    GLDrawLineStrip(holderLine, 1.0f);
    PaintDates(chart, L);
    PaintCrossHair(chart, L, chart->width, hintViewers[kHolder], true);
}

// ---------------------------------------------------------------------------------------------------------
// The table and the holders list

void AnalyseShareholderUI::PaintDistribCell(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = static_cast<VCListBox*>(sender);
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (!list || !rect || args.key < 0 || static_cast<size_t>(args.key) >= list->items.size())
        return;
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    if (args.key % kTableColumns == 2 || args.key % kTableColumns == 4) {
        float value = 0.0f;
        ParseFloat(text, value);
        canvas.font.textColor = palette::SignColour(value).Vc();
    }
    canvas.TextOut(text);
    canvas.color =
        VCColor(kShareholderGrid[0], kShareholderGrid[1], kShareholderGrid[2], kShareholderGrid[3]);
    canvas.MoveTo(rect[0], rect[1]);
    canvas.LineTo(rect[2], rect[1]);
}

void AnalyseShareholderUI::PaintHeaderCell(VisualComponent* sender, const VCEventArgs& args) {
    DrawTwoLineCell(static_cast<VCListBox*>(sender), args.key, static_cast<const int32_t*>(args.data), true);
}

void AnalyseShareholderUI::PaintHolderList(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != listPanel)
        return;
    const std::string newHolder = [] {
        std::string out;
        return GetText(out, kNewHolderText);
    }();
    HTMLDocument* previous = nameViewer->GetDocument();
    const int32_t nameTop = nameViewer->top;
    for (const std::unique_ptr<HolderRow>& row : holderRows) {
        nameViewer->SetDocument(row->document.get(), true);
        nameViewer->height = row->height;
        charts::DrawAt(nameViewer, nameViewer->left,
                         nameTop + row->top + std::max(row->height - row->textHeight, 0) / 2);
        nameViewer->top = nameTop;
        const int32_t offset = row->top + std::max(row->height - itemLabels[0]->height, 0) / 2;
        const std::string* texts[4] = {&row->amountText, &row->ratioText, &row->firstChangeText,
                                       &row->secondChangeText};
        for (size_t k = 0; k < 4; ++k) {
            VCLabel* label = itemLabels[k + 1];
            label->font.textColor = palette::kFlat.Vc();
            label->caption = *texts[k];
            if (k >= 2 && *texts[k] != newHolder) {
                float value = 0.0f;
                ParseFloat(*texts[k], value);
                label->font.textColor = palette::SignColour(value).Vc();
            }
            const int32_t top = label->top;
            charts::DrawAt(label, label->left, top + offset);
            label->top = top;
        }
        const int32_t lineTop = listLinePanel->top;
        charts::DrawAt(listLinePanel, listLinePanel->left, lineTop + row->top + row->height);
        listLinePanel->top = lineTop;
    }
    nameViewer->SetDocument(previous, true);
}
