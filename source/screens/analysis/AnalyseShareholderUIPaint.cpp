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
#include "screens/stock/ListCell.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/charts/ChartKit.h"

namespace {

// Draws the panel's five week charts, the weekly table's cells and the largest-holders list in
// answer to paint events. A chart painter checks its sender, lets BeginChart lay the grid, writes
// the axis labels from scales_, walks the visible weeks to collect bars and line points, draws
// these in batches and puts the dates and the cross-hair on top. The weeks, scales, window and
// hover state are only read here, so they have to be built before a paint. The number labels, the
// date label and the holder row's controls are single controls that are recaptioned, moved and
// drawn again for each use, so their position and colour carry over from one use to the next.
constexpr float kShareholderGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kShareholderLine[4] = {0.973f, 0.788f, 0.110f, 1.0f};
constexpr float kRatioClose[4] = {1.0f, 0.188f, 0.188f, 1.0f};
constexpr float kHolderClose[4] = {1.0f, 0.557f, 0.169f, 1.0f};
const palette::Colour kBigBars = palette::Colour::Make(0x51, 0xb4, 0xef, "#51b4ef");
const palette::Colour kSmallBars = palette::Colour::Make(0xf8, 0xc9, 0x1c, "#f8c91c");

// The five labels of an axis from `top` (the top line) down to `bottom` in quarters, in one unit; `whole`
// drops each value's fraction first.
std::vector<std::string> ShareholderAxis(double top, double bottom, bool whole) {
    // The division is done in double, so quarters keep their fractions: 200 down to 100 gives 200,
    // 175, 150, 125, 100. Truncation goes towards zero, which keeps an axis about zero symmetric:
    // 5 down to -5 gives 5, 2, 0, -2, -5. All five values go to the formatter together because
    // they have to share one unit.
    std::vector<double> values;
    for (int32_t k = 0; k < 5; ++k) {
        const double value = top - k * (top - bottom) / 4;
        values.push_back(whole ? std::trunc(value) : value);
    }
    return FormatAxisLabels(values, 2);
}

// Rounds to two decimals. snprintf cuts a longer figure to the buffer and still ends it, so an
// extreme value cannot run past the 32 characters.
std::string ShareholderPrice(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.02f", value);
    return buffer;
}

}  // namespace

// Returns false when the painter must stop: either the controls are not complete, or there are no
// weeks, in which case the no-data label is drawn over the chart instead. Callers test it before
// they read scales_ or touch a label.
bool AnalyseShareholderUI::BeginChart(VisualComponent* chart) {
    if (!ControlsComplete())
        return false;
    chart->canvas.SetClip(nullptr);
    if (periods_.empty()) {
        kit::DrawOver(noDataLabel_, chart);
        return false;
    }
    GLSetColor(kShareholderGrid);
    for (int32_t k = 0; k < 5; ++k) {
        // Multiplying before dividing keeps the last line exactly on the bottom edge: a height of
        // 203 gives 0, 50, 101, 152, 203. The painters place their axis labels with the same
        // integer expression, so labels and lines round alike.
        const float y = static_cast<float>(chart->top + chart->height * k / 4);
        GLDrawLine(static_cast<float>(chart->left), y, static_cast<float>(chart->left + chart->width), y,
                   1.0f);
    }
    return true;
}

void AnalyseShareholderUI::PaintDates(VisualComponent* chart, int32_t xBase) {
    // Starting at a full label width lets the first labelled week through. After a drawn label the
    // count restarts at 0 and grows by one slot a week, so labels cannot overlap: with a 40 wide
    // label and 12 wide slots the next three weeks reach 36 and are passed over, and the fourth
    // reaches 48. A label passed over is dropped, not moved to a later week.
    float distance = static_cast<float>(dateLabel_->width);
    ForEachShownWeek([&](int32_t i, const ShareholderPeriod& p) {
        distance += stack_.BarWidth();
        if (p.axisLabel.empty() || distance < static_cast<float>(dateLabel_->width))
            return;
        dateLabel_->caption = p.axisLabel;
        charts::DrawAt(dateLabel_, charts::Whole(stack_.SlotCentre(i) + xBase - dateLabel_->width / 2.0f),
                       chart->top + chart->height);
        distance = 0.0f;
    });
}

// hoverX_ is an offset, not a position: the line adds xBase to it, while the date box adds the
// chart's own left. The callers that ask for the date box pass that same left as xBase, so box and
// line meet. hintWidth is the width whose middle decides the hint's side, not the width of the
// hint.
void AnalyseShareholderUI::PaintCrossHair(VisualComponent* chart, int32_t xBase, int32_t hintWidth,
                                          VCHTMLViewer* hint, bool dateBox) {
    if (!hoverActive_ || hoverX_ < 0)
        return;
    const int32_t L = chart->left, T = chart->top, H = chart->height;
    if (dateBox) {
        charts::DrawAt(xPanel_, hoverX_ + L - xPanel_->width / 2, T + H);
        // The panel has to be drawn first, because the label is set against the bottom of the
        // panel's new position.
        charts::DrawAt(xLabel_, hoverX_ + L - xLabel_->width / 2,
                       xPanel_->top + xPanel_->height - xLabel_->height);
    }
    GLSetColor(kShareholderLine);
    const float x = static_cast<float>(hoverX_ + xBase);
    GLDrawLine(x, static_cast<float>(T), x, static_cast<float>(T + H), 1.0f);
    // The hint goes to the side away from the pointer: with a hintWidth of 400 a pointer at 250
    // puts it at the left edge, and one at 150 puts it against the right edge.
    const int32_t left = hoverX_ > hintWidth / 2 ? L : L + chart->width - hint->width;
    // The caption stands clear above the date row: a text taller than its box is lifted by the excess.
    const int32_t tall = std::max(hint->height, hint->contentHeight) + dateLabel_->height / 4;
    charts::DrawAt(hint, left, T + H - tall);
}

// Two axes share the grid: a fixed 100 to 0 percent on the left for the bars of the chosen big and
// small groups, and the price scale on the right for the close line.
void AnalyseShareholderUI::PaintRatioChart(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* chart = charts_[kRatio];
    if (sender != chart || !BeginChart(chart))
        return;
    const int32_t L = chart->left, T = chart->top, H = chart->height;
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t y = H * k / 4;
        GetText(lNumLabel_->caption, 16, 100 - 25 * k);
        lNumLabel_->caption += "%";
        charts::DrawAt(lNumLabel_, lNumLabel_->left, T + y - lNumLabel_->height / 2);
        rNumLabel_->caption =
            ShareholderPrice(scales_.priceTop - k * (scales_.priceTop - scales_.priceBottom) / 4.0f);
        charts::DrawAt(rNumLabel_, rNumLabel_->left, T + y - numLabel_->height / 2);
    }
    std::vector<ChartColoredVertex> bars;
    std::vector<ChartPoint> closeLine;
    const size_t M = static_cast<size_t>(majorGroup_), m = static_cast<size_t>(minorGroup_);
    ForEachShownWeek([&](int32_t i, const ShareholderPeriod& p) {
        const float x = L + stack_.SlotCentre(i);
        // A bar reaches a quarter slot to each side of the centre, so it fills half its slot. Both
        // groups use the same span, which is why their drawing order matters.
        const float quarter = stack_.BarWidth() / 4.0f;
        // Heights are measured down from the chart's top: 30 percent in a chart 200 high gives
        // 140, a bar of 60 standing on the bottom edge.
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
        closeLine.push_back({x, charts::AxisY(*chart, p.close, scales_.priceTop, scales_.priceBottom)});
    });
    GLDrawColoredTriangles(bars);
    GLSetColor(kRatioClose);
    GLDrawLineStrip(closeLine, 1.0f);
    PaintDates(chart, L);
    PaintCrossHair(chart, L, chart->width, hintViewers_[kRatio], true);
}

// Serves the big and the small group alike, with `big` choosing the scales, the group index and
// the hint. Weekly changes are bars about the middle line, read on the left axis; the shares held
// are a line read on the right axis.
void AnalyseShareholderUI::PaintShareChart(VisualComponent* chart, bool big) {
    if (!BeginChart(chart))
        return;
    const int32_t L = chart->left, T = chart->top, H = chart->height;
    const int64_t top = big ? scales_.bigSharesTop : scales_.smallSharesTop;
    const int64_t bottom = big ? scales_.bigSharesBottom : scales_.smallSharesBottom;
    const int64_t bound = big ? scales_.bigChangeMax : scales_.smallChangeMax;
    const std::vector<std::string> shares =
        ShareholderAxis(static_cast<double>(top), static_cast<double>(bottom), false);
    // The change axis runs from bound to -bound, so its third label is zero and lies on the middle
    // line from which the bars grow.
    const std::vector<std::string> changes =
        ShareholderAxis(static_cast<double>(bound), -static_cast<double>(bound), true);
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t y = H * k / 4;
        rNumLabel_->caption = shares[static_cast<size_t>(k)];
        charts::DrawAt(rNumLabel_, rNumLabel_->left, T + y - rNumLabel_->height / 2);
        lNumLabel_->caption = changes[static_cast<size_t>(k)];
        // 2 - k has the sign of the k-th label: above zero for the upper two, zero in the middle,
        // below zero for the lower two.
        lNumLabel_->font.textColor = palette::SignColour(2 - k).Vc();
        charts::DrawAt(lNumLabel_, lNumLabel_->left, T + y - lNumLabel_->height / 2);
    }
    const size_t g = static_cast<size_t>(big ? majorGroup_ : minorGroup_);
    std::vector<ChartColoredVertex> bars;
    std::vector<ChartPoint> line;
    const int32_t half = H / 2;
    ForEachShownWeek([&](int32_t i, const ShareholderPeriod& p) {
        const float x = L + stack_.SlotCentre(i);
        const float quarter = stack_.BarWidth() / 4.0f;
        const int64_t d = big ? p.bigSharesChange[g] : p.smallSharesChange[g];
        // A bound of 0 would divide by zero below, so such a chart shows its line without bars.
        if (d != 0 && bound > 0) {
            // Multiplying before dividing keeps small changes from vanishing in the integer
            // division: a change of -300 with a half height of 80 and a bound of 1000 gives 24
            // pixels, drawn downwards. The minimum keeps a change beyond the bound inside the
            // chart, and a change that comes to less than one pixel draws nothing.
            const int64_t b = std::min<int64_t>(half, std::llabs(d) * half / bound);
            if (b > 0)
                charts::AddRect(bars, x - quarter, static_cast<float>(d > 0 ? T + half - b : T + half),
                                x + quarter, static_cast<float>(d > 0 ? T + half : T + half + b),
                                d > 0 ? palette::kRise : palette::kFall);
        }
        const double shares = static_cast<double>(big ? p.bigShares[g] : p.smallShares[g]);
        line.push_back(
            {x, charts::AxisY(*chart, shares, static_cast<double>(top), static_cast<double>(bottom))});
    });
    GLDrawColoredTriangles(bars);
    GLSetColor(kShareholderLine);
    GLDrawLineStrip(line, 1.0f);
    PaintDates(chart, charts_[kRatio]->left);
    PaintCrossHair(chart, charts_[kRatio]->left, charts_[kRatio]->width,
                   hintViewers_[big ? kDistribution : kInner], false);
}

void AnalyseShareholderUI::PaintDistributionChart(VisualComponent* sender, const VCEventArgs&) {
    if (sender == charts_[kDistribution])
        PaintShareChart(charts_[kDistribution], true);
}

void AnalyseShareholderUI::PaintInnerChart(VisualComponent* sender, const VCEventArgs&) {
    if (sender == charts_[kInner])
        PaintShareChart(charts_[kInner], false);
}

// The one chart with a single axis: shares per holder on the right. A week of no holders enters
// the line as 0 and does not break it.
void AnalyseShareholderUI::PaintPieceChart(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* chart = charts_[kPiece];
    if (sender != chart || !BeginChart(chart))
        return;
    const int32_t L = chart->left, T = chart->top, H = chart->height;
    for (int32_t k = 0; k < 5; ++k) {
        rNumLabel_->caption =
            ShareholderPrice(scales_.ratioTop - k * (scales_.ratioTop - scales_.ratioBottom) / 4.0f);
        charts::DrawAt(rNumLabel_, rNumLabel_->left, T + H * k / 4 - rNumLabel_->height / 2);
    }
    std::vector<ChartPoint> line;
    ForEachShownWeek([&](int32_t i, const ShareholderPeriod& p) {
        line.push_back({L + stack_.SlotCentre(i),
                        charts::AxisY(*chart, p.sharesPerHolder, scales_.ratioTop, scales_.ratioBottom)});
    });
    GLSetColor(kShareholderLine);
    GLDrawLineStrip(line, 1.0f);
    PaintDates(chart, L);
    PaintCrossHair(chart, L, chart->width, hintViewers_[kPiece], true);
}

// Draws the close and the holder count as two lines, each on its own axis: the count on the left,
// the price on the right. Their heights can therefore not be compared with each other, only their
// courses.
void AnalyseShareholderUI::PaintHolderChart(VisualComponent* sender, const VCEventArgs&) {
    VisualComponent* chart = charts_[kHolder];
    if (sender != chart || !BeginChart(chart))
        return;
    const int32_t L = chart->left, T = chart->top, H = chart->height;
    const std::vector<std::string> holders = ShareholderAxis(
        static_cast<double>(scales_.holderTop), static_cast<double>(scales_.holderBottom), false);
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t y = T + H * k / 4;
        lNumLabel_->caption = holders[static_cast<size_t>(k)];
        // The share charts leave this label in a rise or fall colour, so it has to be set back
        // before the counts are written.
        lNumLabel_->font.textColor = palette::kFlat.Vc();
        charts::DrawAt(lNumLabel_, lNumLabel_->left, y - rNumLabel_->height / 2);
        rNumLabel_->caption =
            ShareholderPrice(scales_.priceTop - k * (scales_.priceTop - scales_.priceBottom) / 4.0f);
        rNumLabel_->font.textColor = palette::kFlat.Vc();
        charts::DrawAt(rNumLabel_, rNumLabel_->left, y - rNumLabel_->height / 2);
    }
    std::vector<ChartPoint> closeLine, holderLine;
    ForEachShownWeek([&](int32_t i, const ShareholderPeriod& p) {
        const float x = L + stack_.SlotCentre(i);
        closeLine.push_back({x, charts::AxisY(*chart, p.close, scales_.priceTop, scales_.priceBottom)});
        holderLine.push_back({x, charts::AxisY(*chart, static_cast<double>(p.holderCount),
                                               static_cast<double>(scales_.holderTop),
                                               static_cast<double>(scales_.holderBottom))});
    });
    GLSetColor(kHolderClose);
    GLDrawLineStrip(closeLine, 1.0f);
    GLSetColor(kShareholderLine);
    GLDrawLineStrip(holderLine, 1.0f);
    PaintDates(chart, L);
    PaintCrossHair(chart, L, chart->width, hintViewers_[kHolder], true);
}

// ---------------------------------------------------------------------------------------------------------
// The table and the holders list

void AnalyseShareholderUI::PaintDistribCell(VisualComponent* sender, const VCEventArgs& args) {
    // The items are one flat row after row list, so the key's remainder by the column count is the
    // column: key 8 is column 2 of the second row. Columns 2 and 4 take their colour from the sign
    // of the number read back from the cell's own text.
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = list->canvas;
    if (args.key % kTableColumns == 2 || args.key % kTableColumns == 4) {
        float value = 0.0f;
        ParseFloat(text, value);
        canvas.font.textColor = palette::SignColour(value).Vc();
    }
    canvas.TextOut(text);
    canvas.color = VCColor::FromRgba(kShareholderGrid);
    // Each cell draws only its top edge; side by side the cells of a row make up the rule above
    // it.
    canvas.MoveTo(rect[0], rect[1]);
    canvas.LineTo(rect[2], rect[1]);
}

void AnalyseShareholderUI::PaintHeaderCell(VisualComponent* sender, const VCEventArgs& args) {
    // The casts are unchecked: this handler may only be bound to a list box whose paint event
    // carries the cell's rectangle as its data.
    DrawTwoLineCell(static_cast<VCListBox*>(sender), args.key, static_cast<const int32_t*>(args.data), true);
}

// Stamps one set of controls once for each holder: the name viewer borrows the row's document,
// four labels take its figures, and the line panel closes the row. The tops from the layout serve
// as offsets to which each row adds its own, so they are put back after every draw.
void AnalyseShareholderUI::PaintHolderList(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != listPanel_)
        return;
    const std::string newHolder = [] {
        std::string out;
        return GetText(out, kNewHolderText);
    }();
    HTMLDocument* previous = nameViewer_->GetDocument();
    const int32_t nameTop = nameViewer_->top;
    for (const std::unique_ptr<HolderRow>& row : holderRows_) {
        nameViewer_->SetDocument(row->document.get(), true);
        nameViewer_->height = row->height;
        // The name is centred in its row: a text of 24 in a row of 40 starts 8 down. A text taller
        // than its row starts at the row's top rather than above it.
        charts::DrawAt(nameViewer_, nameViewer_->left,
                       nameTop + row->top + std::max(row->height - row->textHeight, 0) / 2);
        nameViewer_->top = nameTop;
        // One offset, taken from the first item label's height, serves all four figures, so they
        // shift together within the row.
        const int32_t offset = row->top + std::max(row->height - itemLabels_[0]->height, 0) / 2;
        const std::string* texts[4] = {&row->amountText, &row->ratioText, &row->firstChangeText,
                                       &row->secondChangeText};
        for (size_t k = 0; k < 4; ++k) {
            VCLabel* label = itemLabels_[k + 1];
            label->font.textColor = palette::kFlat.Vc();
            label->caption = *texts[k];
            // Only the two change columns are coloured by sign. The new-holder text is not a
            // number, so it is left out of the parsing and keeps the flat colour.
            if (k >= 2 && *texts[k] != newHolder) {
                float value = 0.0f;
                ParseFloat(*texts[k], value);
                label->font.textColor = palette::SignColour(value).Vc();
            }
            const int32_t top = label->top;
            charts::DrawAt(label, label->left, top + offset);
            // Without this the next row would add its offset to this row's position, and the
            // figures would drift down the list.
            label->top = top;
        }
        const int32_t lineTop = listLinePanel_->top;
        charts::DrawAt(listLinePanel_, listLinePanel_->left, lineTop + row->top + row->height);
        listLinePanel_->top = lineTop;
    }
    // The rows own their documents, so the viewer must not be left pointing at one that goes when
    // the rows are cleared.
    nameViewer_->SetDocument(previous, true);
}
