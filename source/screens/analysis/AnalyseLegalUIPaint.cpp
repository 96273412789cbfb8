// The institutional investors panel's scales, the K-line chart, the three net bands, the cross-hair, the
// wheel zoom and the table cell painters.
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
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

constexpr float kLegalChartGrey[4] = {76 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1.0f};
constexpr float kLegalBandGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kLegalCrossColour[4] = {248 / 255.0f, 201 / 255.0f, 28 / 255.0f, 1.0f};
constexpr int32_t LegalRow::*kLegalNets[3] = {&LegalRow::firstNet, &LegalRow::secondNet, &LegalRow::thirdNet};

VCColor LegalColour(const float c[4]) {
    return VCColor(c[0], c[1], c[2], c[3]);
}

const palette::Colour& CandleColour(const LegalRow& row) {
    return palette::SignColour(static_cast<double>(row.close) - row.open);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Slots and scales

float AnalyseLegalUI::SlotCentre(int32_t slot) const {
    return (static_cast<float>(slot) + 0.5f) * barWidth + 0.00005f;
}

bool AnalyseLegalUI::IsSlotSkipped(int32_t slot) const {
    const float c = SlotCentre(slot);
    return c + barWidth / 2.0f < 0.0f || c - barWidth / 2.0f > static_cast<float>(chartPanel->width) + 0.5f;
}

const LegalRow* AnalyseLegalUI::RowInSlot(int32_t slot) const {
    const int64_t index = int64_t{WindowStart()} + slot;
    if (slot < 0 || slot >= visibleCount || index < 0 || index >= static_cast<int64_t>(rows.size()))
        return nullptr;
    return &rows[static_cast<size_t>(index)];
}

float AnalyseLegalUI::PriceY(float value) const {
    const double range = static_cast<double>(priceTop) - priceBottom;
    if (!(range > 0.0))
        return 0.0f;
    return static_cast<float>((priceTop - static_cast<double>(value)) * chartPanel->height / range);
}

void AnalyseLegalUI::ComputeScales() {
    if (rows.empty() || !ControlsComplete())
        return;
    float top = 0.0f, bottom = 999999.0f;
    float highest = 0.0f, lowest = 999999.0f;
    highIndex = lowIndex = 0;
    int64_t most[kBandCount], least[kBandCount];
    std::fill(std::begin(most), std::end(most), -99999999);
    std::fill(std::begin(least), std::end(least), 99999999);
    for (int32_t i = 0; i < visibleCount; ++i) {
        const LegalRow* row = RowInSlot(i);
        if (!row)
            break;
        if (IsSlotSkipped(i))
            continue;
        top = std::max({top, row->high, row->ma5, row->ma20, row->ma60});
        bottom = std::min(bottom, row->low);
        for (float average : {row->ma5, row->ma20, row->ma60})
            if (average > 0.0f)
                bottom = std::min(bottom, average);
        if (row->high > highest) {
            highest = row->high;
            highIndex = i;
        }
        if (row->low < lowest) {
            lowest = row->low;
            lowIndex = i;
        }
        for (size_t c = 0; c < kBandCount; ++c) {
            most[c] = std::max<int64_t>(most[c], row->*kLegalNets[c]);
            least[c] = std::min<int64_t>(least[c], row->*kLegalNets[c]);
        }
    }
    const float span = NiceAxisStep(top - bottom);
    const float middle = (top + bottom) / 2.0f;
    priceTop = middle + span / 2.0f;
    priceBottom = middle - span / 2.0f;
    std::string format;
    ChooseTickFormat(format, priceTop);
    axisLabels.assign(5, {});
    const double range = static_cast<double>(priceTop) - priceBottom;
    for (int32_t k = 0; k < 5; ++k) {
        PriceAxisLabel& label = axisLabels[static_cast<size_t>(k)];
        FormatTextArgs(label.text, format, static_cast<double>(priceTop) - k * range / 4.0);
        label.y = chartPanel->height * k / 4;
    }
    for (size_t c = 0; c < kBandCount; ++c) {
        // A window without a row leaves the start values; their absolute values bound nothing.
        const int64_t m = most[c] < least[c] ? 0 : std::max(std::llabs(most[c]), std::llabs(least[c]));
        bandMax[c] = static_cast<int32_t>(std::min<int64_t>(m, std::numeric_limits<int32_t>::max()));
        bandMin[c] = -bandMax[c];
    }
}

// ---------------------------------------------------------------------------------------------------------
// The chart

void AnalyseLegalUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != chartPanel)
        return;
    VisualComponent* panel = chartPanel;
    if (rows.empty()) {
        kit::DrawOver(emptyLabel, panel);
        return;
    }
    panel->canvas.SetClip(nullptr);
    const float L = static_cast<float>(panel->left);
    const float T = static_cast<float>(panel->top);
    const float W = static_cast<float>(panel->width);
    const float B = static_cast<float>(panel->top + panel->height);
    numLabel->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const PriceAxisLabel& label : axisLabels) {
        GLSetColor(kLegalChartGrey);
        GLDrawLine(L, T + label.y, L + W, T + label.y, 1.0f);
        numLabel->caption = label.text;
        kit::DrawPlaced(numLabel, numLabel->left, panel->top + label.y - numLabel->height / 2);
    }

    std::vector<ChartColoredVertex> candles;
    std::vector<ChartPoint> lines[3];
    const float LegalRow::*averages[3] = {&LegalRow::ma5, &LegalRow::ma20, &LegalRow::ma60};
    const int32_t periods[3] = {5, 20, 60};
    const size_t colours[3] = {0, 2, 3};
    const int64_t n = static_cast<int64_t>(rows.size());
    float accumulated = static_cast<float>(dateLabel->width);
    for (int32_t i = 0; i < visibleCount; ++i) {
        const LegalRow* row = RowInSlot(i);
        if (!row)
            break;
        if (IsSlotSkipped(i))
            continue;
        const float c = SlotCentre(i);
        const float x = L + c;
        const palette::Colour& colour = CandleColour(*row);
        const float yOpen = PriceY(row->open), yClose = PriceY(row->close);
        const float body = std::max(std::fabs(yOpen - yClose), 1.0f);
        const float bodyTop = T + std::min(yOpen, yClose);
        chartkit::AddRect(candles, x - 0.375f * barWidth, bodyTop, x + 0.375f * barWidth, bodyTop + body,
                          colour);
        chartkit::AddRect(candles, x - 0.5f, T + PriceY(row->high), x + 0.5f, T + PriceY(row->low), colour);
        const int64_t index = int64_t{WindowStart()} + i;
        for (size_t k = 0; k < 3; ++k) {
            const float value = row->*averages[k];
            if (!(value > 0.0f))
                continue;
            lines[k].push_back({x, T + PriceY(value)});
            if (index == n - periods[k]) {
                const auto& p = palette[colours[k]];
                panel->canvas.color = VCColor(p[0], p[1], p[2], p[3]);
                panel->canvas.MoveTo(chartkit::Whole(c - trianglePanel->width / 2.0f),
                                     panel->height - trianglePanel->height);
                if (trianglePanel->glyph.bitmap) {
                    panel->canvas.DrawImageSized(trianglePanel->width, trianglePanel->height,
                                                 &trianglePanel->glyph, true);
                } else {
                    // A layout without a stamp picture still marks the bar: an upward triangle of the size.
                    int32_t penX = 0, penY = 0;
                    panel->canvas.GetPen(&penX, &penY);
                    const int32_t w = trianglePanel->width, h = trianglePanel->height;
                    const int32_t points[3][2] = {
                        {penX + w / 2, penY}, {penX + w, penY + h}, {penX, penY + h}};
                    panel->canvas.FillPolygon(points, 3);
                }
            }
        }
        accumulated += barWidth;
        if (!row->axisLabel.empty() && accumulated >= static_cast<float>(dateLabel->width)) {
            GLSetColor(kLegalChartGrey);
            GLDrawLine(x, T, x, B, 1.0f);
            dateLabel->caption = row->axisLabel;
            chartkit::DrawAt(dateLabel, chartkit::Whole(x - dateLabel->width / 2.0f),
                             panel->top + panel->height);
            accumulated = 0.0f;
        }
    }
    GLDrawColoredTriangles(candles);
    for (size_t k = 0; k < 3; ++k) {
        GLSetColor(palette[colours[k]].data());
        GLDrawLineStrip(lines[k], 1.0f);
    }

    // The highest high and the lowest low, kept inside the panel near its edges.
    const int32_t half = markLabel->width / 2;
    std::string text;
    for (int32_t i = 0; i < visibleCount; ++i) {
        const LegalRow* row = RowInSlot(i);
        if (!row)
            break;
        if (IsSlotSkipped(i) || (i != highIndex && i != lowIndex))
            continue;
        const int32_t mx =
            std::clamp(chartkit::Whole(SlotCentre(i)), half, std::max(half, panel->width - half));
        const bool high = i == highIndex;
        const int32_t y = chartkit::Whole(PriceY(high ? row->high : row->low));
        const int32_t markTop = high ? y - markLabel->height : y;
        markLabel->caption =
            GetText(text, texts::kOneDecimal, static_cast<double>(high ? row->high : row->low));
        chartkit::DrawAt(markLabel, panel->left + mx - half, panel->top + markTop);
        panel->canvas.color = high ? VCColor(1.0f, 0.0f, 0.0f, 1.0f) : VCColor(0.0f, 1.0f, 0.0f, 1.0f);
        panel->canvas.MoveTo(mx - half, markTop);
        panel->canvas.DrawRect(markLabel->width, markLabel->height);
    }

    if (!hoverActive || hoverX < 0 || hoverY < 0)
        return;
    panel->canvas.color = LegalColour(kLegalCrossColour);
    panel->canvas.MoveTo(hoverX, 0);
    panel->canvas.LineTo(hoverX, panel->height);
    panel->canvas.MoveTo(0, hoverY);
    panel->canvas.LineTo(panel->width, hoverY);
    DrawHoverDate(panel);
    chartkit::DrawAt(yPanel, yPanel->left, panel->top + hoverY - yPanel->height / 2);
    chartkit::DrawAt(yLabel, yLabel->left, panel->top + hoverY - yPanel->height / 2);
}

void AnalyseLegalUI::DrawHoverDate(VisualComponent* panel) {
    // The chart and the bands share their slots: the box follows the chart's column, kept inside the panel.
    const int32_t left = std::clamp(chartPanel->left + hoverX - xPanel->width / 2, panel->left,
                                    std::max(panel->left, panel->left + panel->width - xPanel->width));
    chartkit::DrawAt(xPanel, left, panel->top + panel->height);
    chartkit::DrawAt(xLabel, left, panel->top + panel->height + xPanel->height - xLabel->height);
}

// ---------------------------------------------------------------------------------------------------------
// The bands

void AnalyseLegalUI::PaintBands(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != bigPanel)
        return;
    VisualComponent* panel = bigPanel;
    const int32_t S = std::max(0, (panel->height - dateLabel->height) / 3);
    const int32_t T = largeNameLabel->height;
    for (int32_t k = 0; k < kBandCount; ++k)
        PaintBand(panel, k, k * S + T, S - T);
    if (rows.empty())
        return;
    for (size_t k = 0; k < titleDocuments.size(); ++k) {
        largeNameLabel->top = panel->top + static_cast<int32_t>(k) * S;
        HTMLDocument* own = largeNameLabel->GetDocument();
        largeNameLabel->SetDocument(titleDocuments[k].get(), true);
        largeNameLabel->Update();
        largeNameLabel->Draw();
        largeNameLabel->SetDocument(own, true);
    }
    if (hoverActive && hoverX >= 0 && hoverY >= 0) {
        GLSetColor(kLegalCrossColour);
        const float x = static_cast<float>(panel->left + hoverX);
        GLDrawLine(x, static_cast<float>(panel->top), x, static_cast<float>(panel->top + panel->height),
                   1.0f);
    }
}

void AnalyseLegalUI::PaintBand(VisualComponent* panel, int32_t band, int32_t top, int32_t height) {
    if (rows.empty()) {
        kit::DrawOver(emptyLabel, panel);
        return;
    }
    panel->canvas.SetClip(nullptr);
    const int32_t most = bandMax[static_cast<size_t>(band)];
    const int32_t least = bandMin[static_cast<size_t>(band)];
    panel->canvas.color = LegalColour(kLegalBandGrey);
    std::string text;
    for (int32_t j = 0; j < 3; ++j) {
        const int32_t y = top + j * height / 2;
        panel->canvas.MoveTo(0, y);
        panel->canvas.LineTo(panel->width, y);
        const int64_t value = j == 0 ? most : j == 1 ? (int64_t{most} - least) / 2 + least : least;
        numLabel->caption = GetText(text, texts::kInteger, value);
        kit::DrawPlaced(numLabel, numLabel->left, panel->top + y - numLabel->height / 2);
    }
    if (most == least)
        return;
    const int32_t clip[4] = {0, top, panel->width, top + height};
    panel->canvas.SetClip(clip);
    const int32_t half = height / 2;
    const float L = static_cast<float>(panel->left);
    const float middle = static_cast<float>(panel->top + top + half);
    std::vector<ChartColoredVertex> bars;
    float accumulated = static_cast<float>(dateLabel->width);
    for (int32_t i = 0; i < visibleCount; ++i) {
        const LegalRow* row = RowInSlot(i);
        if (!row)
            break;
        if (IsSlotSkipped(i))
            continue;
        const float x = L + SlotCentre(i);
        const int32_t v = row->*kLegalNets[static_cast<size_t>(band)];
        // In 64 bits: a net near the int32 range times the half height would overflow.
        const int64_t b = v > 0 ? int64_t{v} * half / most : v < 0 ? int64_t{v} * half / least : 0;
        if (b > 0) {
            const float h = static_cast<float>(b);
            chartkit::AddRect(bars, x - 0.375f * barWidth, v > 0 ? middle - h : middle, x + 0.375f * barWidth,
                              v > 0 ? middle : middle + h, palette::SignColour(v));
        }
        accumulated += barWidth;
        if (!row->axisLabel.empty() && accumulated >= static_cast<float>(dateLabel->width)) {
            GLSetColor(kLegalChartGrey);
            GLDrawLine(x, static_cast<float>(panel->top + top), x,
                       static_cast<float>(panel->top + top + height), 1.0f);
            // Only the last band carries the date labels; the others' lines follow every marked row.
            if (band == kBandCount - 1) {
                dateLabel->caption = row->axisLabel;
                chartkit::DrawAt(dateLabel, chartkit::Whole(x - dateLabel->width / 2.0f),
                                 panel->top + top + height);
                accumulated = 0.0f;
            }
        }
    }
    GLDrawColoredTriangles(bars);
    panel->canvas.SetClip(nullptr);
    if (band == kBandCount - 1 && hoverActive && hoverX >= 0 && hoverY >= 0) {
        DrawHoverDate(panel);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The cross-hair, the window and the wheel

void AnalyseLegalUI::HoverFromPointer() {
    if (rows.empty() || !ControlsComplete())
        return;
    const float px = static_cast<float>(pointerX);
    int32_t found = -1;
    for (int32_t i = 0; i < visibleCount && RowInSlot(i); ++i) {
        if (IsSlotSkipped(i))
            continue;
        const float left = SlotCentre(i) - barWidth / 2.0f;
        const float right = SlotCentre(i) + barWidth / 2.0f;
        if (left < px && px < right) {
            found = i;
            break;
        }
        if (px < left) {
            found = int64_t{WindowStart()} + i <= 0 ? 0 : i - 1;
            break;
        }
    }
    if (found == -1)
        return;
    hoverIndex = found;
    SetHoverBar();
    hoverActive = true;
}

void AnalyseLegalUI::SetHoverBar() {
    // A slot left of the window (the pointer at its first slot) is the row just before the window.
    const int64_t index = int64_t{WindowStart()} + hoverIndex;
    if (index < 0 || index >= static_cast<int64_t>(rows.size()))
        return;
    const LegalRow& row = rows[static_cast<size_t>(index)];
    pendingSummaryRow = static_cast<int32_t>(index);
    hoverX = chartkit::Whole((hoverIndex + 0.5) * barWidth);
    hoverY = chartkit::Whole(PriceY(row.close));
    xLabel->caption = row.dateKey;
    std::string text;
    yLabel->caption = FormatTextArgs(text, "%.02f", static_cast<double>(row.close));
}

void AnalyseLegalUI::ZoomBy(float delta) {
    const int32_t n = static_cast<int32_t>(rows.size());
    if (n == 0 || !ControlsComplete())
        return;
    const chartkit::DayWindow window = chartkit::ZoomDayWindow(n, visibleCount, scrollBar->position, delta);
    visibleCount = std::max(1, window.visibleCount);
    barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleCount);
    scrollBar->max = window.maximum;
    scrollBar->position = window.position;
    ComputeScales();
}

bool AnalyseLegalUI::OnWheel(const UIMessage& message) {
    int32_t x = 0, y = 0;
    VisualComponent* hit = panelkit::PaneUnderWheel(*this, message, {chartPanel, bigPanel}, x, y);
    if (!hit)
        return false;
    if (rows.empty())
        return true;
    ZoomBy(panelkit::WheelDays(message));
    if (hoverActive) {
        pointerX = x;
        pointerY = y;
        HoverFromPointer();
    }
    return true;
}

void AnalyseLegalUI::OnScrollBarChange(VisualComponent*, const VCEventArgs&) {
    ComputeScales();
}

void AnalyseLegalUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (hoverActive) {
        hoverActive = false;
        RefreshLatestSummary();
        return;
    }
    pointerX = args.x;
    pointerY = args.y;
    HoverFromPointer();
}

void AnalyseLegalUI::OnChartMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (!hoverActive)
        return;
    pointerX = args.x;
    pointerY = args.y;
    HoverFromPointer();
}

// ---------------------------------------------------------------------------------------------------------
// Table cells

void AnalyseLegalUI::PaintDetailCell(VisualComponent* sender, const VCEventArgs& args) {
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (rect)
        DrawSignedTableCell(static_cast<VCListBox*>(sender), args.key, rect);
}

void AnalyseLegalUI::PaintTableHeader(VisualComponent* sender, const VCEventArgs& args) {
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (rect)
        DrawTwoLineCell(static_cast<VCListBox*>(sender), args.key, rect, true);
}

void AnalyseLegalUI::PaintFundCell(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = static_cast<VCListBox*>(sender);
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (!list || !rect || args.key < 0 || static_cast<size_t>(args.key) >= list->items.size())
        return;
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    const int32_t place = args.key % kTableColumns;
    if (place == 2 || place == 4) {
        float value = 0.0f;
        if (place == 2) {
            int32_t whole = 0;
            ParseInt(text, whole);
            value = static_cast<float>(whole);
        } else {
            ParseFloat(text, value);
        }
        const bool zero = !(value > 0.0f) && !(value < 0.0f);
        canvas.font.textColor = palette::SignColour(zero ? 0.0 : value).Vc();
        canvas.TextOut(zero ? std::string("-") : text);
    } else {
        canvas.TextOut(text);
    }
    canvas.color = LegalColour(kLegalBandGrey);
    canvas.MoveTo(rect[0], rect[1]);
    canvas.LineTo(rect[2], rect[1]);
}
