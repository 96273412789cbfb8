// The futures chips page's drawing: the layout for the window size, the figure rows, the retail and PER day
// charts with their axes and crosshair, and the four institutional bar charts.
#include <algorithm>
#include <cmath>
#include <string>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/StringPreset.h"
#include "screens/stock/ListCell.h"
#include "screens/strategy/TopLegalChipsUI.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"
#include "ui/charts/ChartKit.h"

namespace {

// The layout's design size: the page area under the frame's button row.
constexpr int32_t kChipsDesignWidth = 1920;
constexpr int32_t kChipsDesignHeight = 856;
constexpr int32_t kChipsTextUnit = 36;  // the unit word after a bar chart's figures

constexpr float kChipsGrid[4] = {0.298f, 0.298f, 0.298f, 1.0f};
constexpr float kChipsFlowGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kChipsCloseLine[4] = {1.0f, 0.867f, 0.0f, 1.0f};
constexpr float kChipsCrosshair[4] = {0.973f, 0.788f, 0.110f, 1.0f};
// Below the PER band: the one colour of this page that no other screen has.
constexpr palette::Colour kChipsPerLow = palette::Colour::Make(2, 167, 240, "#02a7f0");

// Band values other than high and low, the middle band included, take the fall colour, so an
// integer cast to Band still gets a defined colour. The reference is to a namespace constant and
// stays valid after the call.
const palette::Colour& ChipsBandColour(ToplegalChipsUI::Band band) {
    switch (band) {
        case ToplegalChipsUI::kBandHigh:
            return palette::kRise;
        case ToplegalChipsUI::kBandLow:
            return kChipsPerLow;
        default:
            return palette::kFall;
    }
}

float ChipsF(int32_t value) {
    return static_cast<float>(value);
}

}  // namespace

// Goes through the same mapping as the PER line, so a control coloured by band cannot drift from
// the chart.
VCColor ToplegalChipsUI::BandColour(Band band) {
    return ChipsBandColour(band).Vc();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void ToplegalChipsUI::OnResize(int32_t width, int32_t height) {
    // Everything below dereferences the controls without null checks, so an incomplete layout gets
    // only the base class's sizing.
    if (!ControlsComplete()) {
        CustomUI::OnResize(width, height);
        return;
    }
    // Must come first: the positions and heights read below are the scaled ones, and several are
    // then overwritten from each other.
    ScaleLayout(width, height, kChipsDesignWidth, kChipsDesignHeight);
    kit::FillRequestedRect(*this, bgPanel_);
    seperatePanel_->height = bgPanel_->height;
    // The figure list's columns share its scaled width (the layout's item width is the design size's).
    const int32_t columns = chipsListBox_->GetColumnCount();
    // Integer division gives equal columns and drops the remainder: a list 1000 wide with 3
    // columns gets 333 each and leaves 1 pixel. The max keeps a list with no columns from dividing
    // by zero.
    chipsListBox_->columnWidths.assign(static_cast<size_t>(columns),
                                       chipsListBox_->width / std::max(1, columns));

    // Left column: the two day charts share the height under the first separator.
    VisualComponent* sep0 = sepPanels_[0];
    VisualComponent* sep1 = sepPanels_[1];
    const int32_t bgBottom = bgPanel_->top + bgPanel_->height;
    // The space between the first separator and its title, reused under the second separator so
    // that both halves look alike.
    const int32_t gap = nameLabels_[0]->top - (sep0->top + sep0->height);
    // One chart section without its separator. With the background ending at 856 and a separator
    // at 200 that is 4 high, this is (856 - 200 - 8) / 2 = 324.
    const int32_t half = (bgBottom - sep0->top - 2 * sep0->height) / 2;
    // What the section has left after the gap, the title and the date row: 324 - 6 - 30 - 24 =
    // 264. A very low window would make it zero or negative, hence the floor of 1.
    const int32_t chartHeight = std::max(1, half - gap - nameLabels_[0]->height - dateLabel_->height);
    // The chart starts under its title, as the PER chart does, whatever the scaling rounded.
    retailPanel_->top = nameLabels_[0]->top + nameLabels_[0]->height;
    retailPanel_->height = chartHeight;
    perPanel_->height = chartHeight;
    // Order matters from here: the separator places the second title, and the title places the PER
    // figure and the PER chart.
    sep1->top = sep0->top + sep0->height + half;
    nameLabels_[1]->top = sep1->top + sep1->height + gap;
    latestPerLabel_->top = nameLabels_[1]->top;
    // The PER figure's caption, where the layout has one, stays beside it.
    if (VisualComponent* caption = kit::Find(this, "CapLabel3"))
        caption->top = latestPerLabel_->top;
    perPanel_->top = nameLabels_[1]->top + nameLabels_[1]->height;

    // Right column: four bar charts in equal sections between three separators.
    const int32_t h0 = buPanels_[0]->height;
    // The height of one section: a background of 856 with separators of 4 gives (856 - 12) / 4 =
    // 211. The separators then lie 211, 426 and 641 below its top, and the last section ends
    // exactly at 856.
    const int32_t g = (bgPanel_->height - 3 * h0) / 4;
    buPanels_[0]->top = bgPanel_->top + g;
    buPanels_[1]->top = bgPanel_->top + h0 + 2 * g;
    buPanels_[2]->top = bgPanel_->top + 3 * g + 2 * h0;
    // Each section also holds a title above its bars and a date row below them. The first title's
    // and the date label's heights stand for all four sections.
    const int32_t barHeight = std::max(1, g - nameLabels_[2]->height - dateLabel2_->height);
    for (VisualComponent* panel : flowPanels_)
        panel->height = barHeight;
    const auto bottomOf = [](const VisualComponent* control) { return control->top + control->height; };
    flowPanels_[0]->top = bottomOf(nameLabels_[2]);
    // Titles 0 and 1 belong to the day charts, so bar chart k has title 2 + k. The first bar title
    // keeps its scaled place; the others move to the bottom of the separator above them.
    for (size_t k = 1; k < flowPanels_.size(); ++k) {
        nameLabels_[2 + k]->top = bottomOf(buPanels_[k - 1]);
        flowPanels_[k]->top = bottomOf(nameLabels_[2 + k]);
    }

    // Done last because the label offsets depend on the final chart heights. DrawAxisLabels uses
    // the stored offsets as they are, so a height changed after this would leave grid lines and
    // labels out of place.
    PlaceLabels(ratioAxis_.labels, retailPanel_->height);
    PlaceLabels(retailCloseAxis_.labels, retailPanel_->height);
    PlaceLabels(perAxis_.labels, perPanel_->height);
    PlaceLabels(perCloseAxis_.labels, perPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// The figure list

void ToplegalChipsUI::PaintFigureRow(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    std::string text = list->items[static_cast<size_t>(args.key)];
    if (!text.empty() && text.back() == '\n')
        text.pop_back();  // the line end a layout's items keep
    VCCanvas& canvas = list->canvas;
    // Items alternate between caption and figure: 0, 2 and 4 are captions, 1, 3 and 5 are figures.
    if (args.key % 2 == 0) {
        canvas.TextOut(text);  // a label, where the list put the pen
        return;
    }
    // Starts again from the list's own font, so the colour chosen for one figure does not carry
    // over to the next. A figure of exactly "0" keeps the list's colour.
    canvas.font = list->font;
    if (!text.empty() && text[0] == '-')
        canvas.font.textColor = palette::kFall.Vc();
    else if (text != "0")
        canvas.font.textColor = palette::kRise.Vc();
    canvas.font.horizontalAlignment = kAlignLeft;
    canvas.font.verticalAlignment = kAlignTop;
    int32_t w = 0, h = 0;
    canvas.TextExtent(text, &w, &h);
    // Right-aligned and vertically centred by hand, which is why the font is set to left and top.
    // With a right edge of 300, a padding of 4 and a text 50 wide, the pen goes to 246.
    canvas.MoveTo(rect[2] - list->textPadding - w, rect[1] + (rect[3] - rect[1] - h) / 2);
    canvas.TextOut(text);
}

// ---------------------------------------------------------------------------------------------------------
// The day charts

float ToplegalChipsUI::CloseY(const ChipsAxis& axis, float close, int32_t height) {
    // Maps a value to an offset below the chart's top; the PER axis uses it too. On an axis from
    // 90 to 110 and a height of 200, a value of 105 gives (110 - 105) * 200 / 20 = 50. An axis
    // without a positive range gives 0 instead of a division by zero. Values beyond the axis are
    // not clamped.
    const double range = static_cast<double>(axis.top - axis.bottom);
    if (!(range > 0.0))
        return 0.0f;
    return static_cast<float>((static_cast<double>(axis.top) - close) * height / range);
}

// Only the left axis draws grid lines; the right axis adds captions alone. One label control per
// side serves as a stamp, drawn again for each caption.
void ToplegalChipsUI::DrawAxisLabels(const VisualComponent* chart, const ChipsAxis& left,
                                     const ChipsAxis& right) {
    // Half a label's height up, so each caption is centred on its line: with the chart at 100, a
    // label 20 high and an offset of 50, the caption starts at 140 and the line runs at 150.
    const int32_t rateTop = chart->top - rateLabel_->height / 2;
    rateLabel_->font.textColor = palette::kFlat.Vc();
    for (const ChipsAxisLabel& label : left.labels) {
        GLSetColor(kChipsGrid);
        const float y = ChipsF(chart->top + label.y);
        GLDrawLine(ChipsF(chart->left), y, ChipsF(chart->left + chart->width), y, 1.0f);
        kit::DrawPlacedCaption(rateLabel_, label.text, rateLabel_->left, rateTop + label.y);
    }
    const int32_t numTop = chart->top - numLabel_->height / 2;
    for (const ChipsAxisLabel& label : right.labels)
        kit::DrawPlacedCaption(numLabel_, label.text, numLabel_->left, numTop + label.y);
}

// Here x is the day's centre measured from the chart's left edge, and the label is centred on it
// just under the chart.
void ToplegalChipsUI::DrawMonthLabel(const VisualComponent* chart, const ChipsDay& day, float x) {
    if (day.monthLabel.empty())
        return;
    kit::DrawPlacedCaption(dateLabel_, day.monthLabel,
                           charts::Whole(chart->left + x - ChipsF(dateLabel_->width) / 2),
                           chart->top + chart->height);
}

// The index is checked against the current days, so a selection outside the list draws nothing.
// The callers draw this last, which keeps the line above the bars and curves.
void ToplegalChipsUI::DrawCrosshair(const VisualComponent* chart, float slot) {
    if (!hoverOn_ || selectedDay_ < 0 || selectedDay_ >= static_cast<int32_t>(days_.size()))
        return;
    // The middle of the day's slot: with slots 10 wide, day 3 is at 35.
    const float cx = (static_cast<float>(selectedDay_) + 0.5f) * slot;
    // The half pixel allows for rounding in the slot width, which could otherwise push the last
    // day's edge past the chart and lose its crosshair.
    if (cx + slot / 2 < 0.0f || cx - slot / 2 > ChipsF(chart->width) + 0.5f)
        return;
    GLSetColor(kChipsCrosshair);
    GLDrawLine(chart->left + cx, ChipsF(chart->top), chart->left + cx, ChipsF(chart->top + chart->height),
               1.0f);
    // The date box stays inside the chart at the first and the last day.
    const int32_t highest = chart->left + chart->width - xPanel_->width;
    // With the chart at 100, 600 wide, and a box of 80, the box's left edge stays between 100 and
    // 620. The outer max wins if the box is wider than the chart, so it then starts at the chart's
    // left edge.
    const int32_t left =
        std::max(chart->left, std::min(crosshairX_ - xPanel_->width / 2 + chart->left, highest));
    const int32_t top = chart->top + chart->height;
    // The box is drawn before its text, which would otherwise be covered.
    kit::DrawPlaced(xPanel_, left, top);
    kit::DrawPlaced(xLabel_, left, top + xPanel_->height - xLabel_->height);
}

void ToplegalChipsUI::PaintRetailChart(VisualComponent* sender, const VCEventArgs&) {
    if (days_.empty() || !sender || !ControlsComplete())
        return;
    // The month labels and the date box lie below the chart's own rectangle, so its clip is lifted
    // before drawing.
    sender->canvas.SetClip(nullptr);
    DrawAxisLabels(sender, ratioAxis_, retailCloseAxis_);
    const int32_t height = sender->height;
    const float slot = ChipsF(sender->width) / static_cast<float>(days_.size());
    const double top = static_cast<double>(ratioAxis_.top);
    const double bottom = static_cast<double>(ratioAxis_.bottom);
    // The zero line's offset from the chart's top: an axis from -10 to 30 and a height of 200 give
    // 200 * 30 / 40 = 150.
    const double zero = top > bottom ? std::floor(height * top / (top - bottom)) : 0.0;
    float previousX = 0.0f, previousY = 0.0f;
    for (size_t i = 0; i < days_.size(); ++i) {
        const ChipsDay& day = days_[i];
        const float x = (static_cast<float>(i) + 0.5f) * slot;
        const double v = day.retailRatio;
        // Rising bars scale to the space above zero, falling ones to the space below. With zero at
        // 150, a ratio of 15 on a top of 30 is 75 high, and -5 on a bottom of -10 is 25 high. The
        // tests on top and bottom also keep the divisors from being zero.
        if (v > 0.0 && top > 0.0) {
            const double barHeight = v * zero / top;
            GLSetColor(palette::kRise.rgba);
            GLFillRect(sender->left + x - slot / 4, static_cast<float>(sender->top + zero - barHeight),
                       slot / 2, static_cast<float>(barHeight));
        } else if (v < 0.0 && bottom < 0.0) {
            GLSetColor(palette::kFall.rgba);
            GLFillRect(sender->left + x - slot / 4, static_cast<float>(sender->top + zero), slot / 2,
                       static_cast<float>(v * (height - zero) / bottom));
        }
        const float y = CloseY(retailCloseAxis_, day.close, height);
        // The first day has no point to join and only sets the previous one. Each piece is drawn
        // after its day's bar, so the line stays above the bars.
        if (i > 0) {
            GLSetColor(kChipsCloseLine);
            GLDrawLine(sender->left + previousX, sender->top + previousY, sender->left + x, sender->top + y,
                       1.0f);
        }
        previousX = x;
        previousY = y;
        DrawMonthLabel(sender, day, x);
    }
    DrawCrosshair(sender, slot);
}

void ToplegalChipsUI::PaintPerChart(VisualComponent* sender, const VCEventArgs&) {
    if (days_.empty() || !sender || !ControlsComplete())
        return;
    sender->canvas.SetClip(nullptr);
    DrawAxisLabels(sender, perAxis_, perCloseAxis_);
    const int32_t height = sender->height;
    const float slot = ChipsF(sender->width) / static_cast<float>(days_.size());
    const float left = ChipsF(sender->left);
    const float chartTop = ChipsF(sender->top);
    // Where the two band limits fall on this chart. They are the same for every day, so they are
    // worked out once, before the loop.
    const float y13 = CloseY(perAxis_, kPerLow, height);
    const float y17 = CloseY(perAxis_, kPerHigh, height);
    // A flag, not a test on the index, because the first days may have no PER.
    bool havePrevious = false;
    float px = 0.0f, py = 0.0f, pper = 0.0f, pcy = 0.0f;
    for (size_t i = 0; i < days_.size(); ++i) {
        const ChipsDay& day = days_[i];
        if (!day.hasPer)
            continue;  // the lines join the days that have a PER
        // The slot comes from the day's place among all days, so a skipped day leaves its width
        // empty: with no PER on day 5, one line runs from the centre of day 4 to that of day 6.
        const float x = (static_cast<float>(i) + 0.5f) * slot;
        const float y = CloseY(perAxis_, day.per, height);
        const float cy = CloseY(perCloseAxis_, day.close, height);
        if (havePrevious) {
            // A line between two days may cross a band limit, so it is drawn in pieces, each in
            // its own band's colour.
            for (const ChipsPerSegment& segment : PerSegments(px, py, pper, x, y, day.per, y13, y17)) {
                GLSetColor(ChipsBandColour(static_cast<Band>(segment.band)).rgba);
                GLDrawLine(left + segment.x1, chartTop + segment.y1, left + segment.x2, chartTop + segment.y2,
                           1.0f);
            }
            GLSetColor(kChipsCloseLine);
            GLDrawLine(left + px, chartTop + pcy, left + x, chartTop + cy, 1.0f);
        }
        havePrevious = true;
        px = x;
        py = y;
        pper = day.per;
        pcy = cy;
        DrawMonthLabel(sender, day, x);
    }
    DrawCrosshair(sender, slot);
}

// ---------------------------------------------------------------------------------------------------------
// The crosshair

void ToplegalChipsUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    // A double click while the crosshair is on turns it off and puts the latest day's figures
    // back.
    if (hoverOn_) {
        hoverOn_ = false;
        ShowLatestDay();
        return;
    }
    // Stored first, because PickDayAtPointer takes no argument.
    pointerX_ = args.x;
    PickDayAtPointer();
}

void ToplegalChipsUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (!hoverOn_)
        return;
    pointerX_ = args.x;
    PickDayAtPointer();
}

// ---------------------------------------------------------------------------------------------------------
// The institutional bar charts

void ToplegalChipsUI::PaintForeignChart(VisualComponent* sender, const VCEventArgs&) {
    PaintFlowChart(sender, 0);
}

void ToplegalChipsUI::PaintCreditChart(VisualComponent* sender, const VCEventArgs&) {
    PaintFlowChart(sender, 2);
}

void ToplegalChipsUI::PaintSelfChart(VisualComponent* sender, const VCEventArgs&) {
    PaintFlowChart(sender, 3);
}

// The series numbers do not follow the order of these handlers: foreign is 0, bank 1, credit 2 and
// self 3.
void ToplegalChipsUI::PaintBankChart(VisualComponent* sender, const VCEventArgs&) {
    PaintFlowChart(sender, 1);
}

void ToplegalChipsUI::PaintFlowChart(const VisualComponent* chart, int32_t series) {
    const std::vector<ChipsFlowDay>& days = GetFlowDays(series);
    // The value at the chart's top edge, with its negative at the bottom. It divides the bar
    // heights below, so a half range of zero or less draws nothing.
    const int64_t m = GetFlowHalfRange(series);
    if (days.empty() || !chart || m <= 0 || !ControlsComplete())
        return;
    const_cast<VisualComponent*>(chart)->canvas.SetClip(nullptr);
    const int64_t height = chart->height;
    const double width = chart->width;
    const std::string unit = texts::Of(kChipsTextUnit);

    // Three grid lines: m, 0 and -m.
    const int64_t gap = height / 2;
    // Integer halves keep the lines on whole pixels: a height of 157 gives lines at 0, 78 and 156.
    const int32_t labelTop = chart->top - numLabel2_->height / 2;
    for (int64_t k = 0; k <= 2; ++k) {
        const int64_t value = m - k * m;
        const float y = static_cast<float>(chart->top + k * gap);
        GLSetColor(kChipsFlowGrid);
        GLDrawLine(ChipsF(chart->left), y, ChipsF(chart->left + chart->width), y, 1.0f);
        std::string text;
        GetText(text, texts::kCount, value);
        if (value != 0)
            text += unit;
        kit::DrawPlacedCaption(numLabel2_, text, numLabel2_->left,
                               charts::Whole(labelTop + static_cast<double>(k * gap)));
    }

    // The axis is symmetric: the zero line halves the chart, whatever the half range (which may pass 2^31).
    const int64_t zero = height / 2;
    const double top = static_cast<double>(m);
    const double slot = width / static_cast<double>(days.size());
    const double barWidth = 3.0 * slot / 4.0;
    double acc = dateLabel_->width;
    for (size_t i = 0; i < days.size(); ++i) {
        const ChipsFlowDay& day = days[i];
        const double x = static_cast<double>(i) * slot + slot / 2.0;
        const double v = day.value;
        double barTop = 0.0, barHeight = 0.0;
        int32_t markTop = 0;
        // With m at 500 and zero at 78, a value of 200 starts at 300 * 78 / 500 = 46.8 and is 31.2
        // high; -200 hangs 31.2 below zero. The figure goes on the other side of the zero line
        // from its bar, so the two do not overlap. A zero value counts as rising and has no
        // height.
        if (v >= 0.0) {
            GLSetColor(palette::kRise.rgba);
            barTop = (top - v) * static_cast<double>(zero) / top;
            barHeight = static_cast<double>(zero) - barTop;
            markTop = chart->top + static_cast<int32_t>(zero);
        } else {
            GLSetColor(palette::kFall.rgba);
            barTop = static_cast<double>(zero);
            barHeight = v * static_cast<double>(zero) / -top;
            markTop = chart->top + static_cast<int32_t>(zero) - markLabel_->height;
        }
        GLFillRect(static_cast<float>(chart->left + x - barWidth / 2),
                   static_cast<float>(chart->top + barTop), static_cast<float>(barWidth),
                   static_cast<float>(barHeight));
        std::string text;
        GetText(text, texts::kOneDecimal, v);
        kit::DrawPlacedCaption(markLabel_, text + unit,
                               charts::Whole(chart->left + x - markLabel_->width / 2.0), markTop);
        // Adds up the slots passed since the last date, and a date is drawn once they are as wide
        // as its label, so neighbours do not overlap. With slots of 30 and a label of 70, every
        // third day gets one.
        acc += slot;
        if (acc >= dateLabel2_->width) {
            kit::DrawPlacedCaption(dateLabel2_, day.date,
                                   charts::Whole(chart->left + x - dateLabel2_->width / 2.0),
                                   chart->top + static_cast<int32_t>(height));
            acc = 0.0;
        }
    }
}
