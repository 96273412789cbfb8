// An indicator pane under a candle chart: fed the lines of one indicator (each a value per bar, a colour and a
// style), it paints its legend, its scale with grid and value labels, the month separators, the lines and
// histograms and the cursor line. It holds no data of its own beyond what one paint is fed.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "globalfunc/Geometry.h"
#include "ui/charts/PaneFrame.h"

class VCHTMLViewer;
class VCLabel;
class VisualComponent;

namespace charts {

// How a pane strokes. Each screen keeps the look it always had, so its pictures stay as they were.
enum class PaneLook {
    // The analysis panel's: GL grid lines, unclipped labels, rows worked in doubles, the histogram and the
    // lines gathered over the walk and drawn after it; nothing below a legend that leaves no height.
    kPanel,
    // The detail page's: canvas grid lines on the banded and signed scales, labels clipped to themselves,
    // single-precision rows, histogram bars in whole canvas pixels drawn as the walk goes.
    kPage,
};

// The grid and value labels of a pane.
enum class PaneScale {
    kBanded,    // the top, the bottom and the middle between them
    kSigned,    // the top, the bottom and the zero line
    kHalves,    // the top, the middle and the bottom, labelled through the number texts in white
    kUnsigned,  // the top, half of it and 0, labelled in whole numbers
    kQuarters,  // the top, its quarters and 0, each label the top less its quarters worked in floats
};

enum class PaneLabels {
    kDecimals,       // two decimals
    kWhole,          // truncated to a whole number
    kTableDecimal,   // the text table's decimal number (text 9)
    kTableWhole,     // the text table's whole number (text 10)
    kOneDecimal,     // one decimal
    kThreeDecimals,  // three decimals
};

enum class PaneStyle {
    kLine,        // a strip through the bars' values, drawn after the walk
    kSegments,    // joined bar to bar as the walk goes, over what the walk drew before
    kSignedBars,  // a histogram from the zero line: up in the rise colour, down in the fall colour
    kColumns,     // a column from the pane's bottom up to the value, in the colour of its tone's sign
    kBoxes,       // a box between the value and the base, in the colour of its tone's sign
};

// One line of a pane: its value at each bar of the series (NaN where it has none, which the line bridges),
// its colour (the histograms take the market's) and its style. A column's or a box's tone is the change its
// colour shows (rise, fall or flat by its sign) at a bar and its window slot; without one it is flat.
struct PaneLine {
    PaneLine() = default;
    PaneLine(PaneStyle lineStyle, const ColorValue& lineColour, std::function<double(int64_t index)> values)
        : style(lineStyle), colour(lineColour), value(std::move(values)) {}

    PaneStyle style = PaneStyle::kLine;
    ColorValue colour;
    std::function<double(int64_t index)> value;
    std::function<double(int64_t index, int32_t slot)> tone;
    // A box's other end (a box is drawn only where both ends are numbers), and whether a box whose ends meet
    // is drawn one pixel high.
    std::function<double(int64_t index)> base;
    bool flatBoxShows = true;
    // A line on a scale of its own, from this value at the pane's top to 0 at its bottom; NaN: the pane's.
    double ownTop = std::numeric_limits<double>::quiet_NaN();
    // The page fills a column at once; a gathered one goes with the histogram, drawn after the walk.
    bool gathered = false;
    // The panel measures a column by the whole parts of its value and top; a fractional figure (turnover in
    // 100 million) is measured as it is.
    bool exactColumn = false;
};

class IndicatorPane {
public:
    // `barCount` is the series' length; the frame's window indexes it.
    IndicatorPane(PaneLook look, const PaneFrame& frame, int64_t barCount);

    void SetScale(PaneScale scale, PaneLabels labels);
    // A signed scale of whole figures (counts that reach the int32 limits): its zero line is found in whole
    // numbers, and the page measures its bars against the whole top and bottom its labels show.
    void SetWholeFigures(bool whole) { wholeFigures_ = whole; }
    // Without a range the pane draws no grid either, only its legend and the cursor.
    void SetNeedsRange(bool needs) { needsRange_ = needs; }
    // The page strokes its banded, signed and unsigned grids through the panel's canvas unless told not to;
    // an unsigned grid through the canvas halves its top in whole numbers, one in GL in doubles.
    void SetCanvasGrid(bool canvas) { canvasGrid_ = canvas ? 1 : 0; }
    void SetReach(BarReach reach) { reach_ = reach; }
    // The label moved along the grid lines to show their values; none draws no values.
    void SetValueLabel(VCLabel* label) { valueLabel_ = label; }
    // The grid values' texts in place of the scale's label form (the market screens' 100-million units); the
    // signed scale's middle "0" stays.
    void SetLabelFormat(std::function<std::string(double value)> format) { labelFormat_ = std::move(format); }
    // The legend drawn first at the pane's top, its whole content high; the pane starts `gap` pixels under it.
    void SetLegend(VCHTMLViewer* legend, int32_t gap);
    // Bars that open a month: a separator is drawn through the pane at those at least a date width apart.
    void SetMonthStarts(std::function<bool(int64_t index)> marked) { monthStarts_ = std::move(marked); }
    // Bars left out altogether, as if out of the window: lines join their neighbours and separators skip them.
    void SetSkipped(std::function<bool(int64_t index)> skipped) { skipped_ = std::move(skipped); }
    // The cursor's line at window x, drawn last through the whole panel.
    void SetCursor(float x, const ColorValue& colour);
    void AddLine(PaneLine line) { lines_.push_back(std::move(line)); }

    // Paints into the panel, whose canvas draws the page look's grid and bars; the labels and the legend are
    // drawn where the pane puts them.
    void Paint(VisualComponent* panel) const;

    // Whether the scale has a range to draw values on, as the look judges it.
    bool Ranged() const;

private:
    void PaintGrid(VisualComponent* panel, const PaneFrame& frame) const;
    void GridLevel(VisualComponent* panel, const PaneFrame& frame, double offset, const std::string& text,
                   bool canvasLine) const;
    std::string LabelText(double value) const;
    // The zero line's depth under the pane's top and the depth of the pane's bottom under it.
    void ZeroDepths(const PaneFrame& frame, double& zero, double& below) const;

    PaneLook look_;
    PaneFrame frame_;
    int64_t barCount_ = 0;
    PaneScale scale_ = PaneScale::kBanded;
    PaneLabels labels_ = PaneLabels::kDecimals;
    bool wholeFigures_ = false;
    bool needsRange_ = false;
    int32_t canvasGrid_ = -1;  // -1: as the look strokes it
    BarReach reach_ = BarReach::kWindow;
    VCLabel* valueLabel_ = nullptr;
    std::function<std::string(double value)> labelFormat_;
    VCHTMLViewer* legend_ = nullptr;
    int32_t legendGap_ = 0;
    std::function<bool(int64_t)> monthStarts_;
    std::function<bool(int64_t)> skipped_;
    bool cursorShown_ = false;
    float cursorX_ = 0.0f;
    ColorValue cursorColour_;
    std::vector<PaneLine> lines_;
};

// The breakout pane's boxes: each bar's step from the close before it in the colour of its breakout state,
// and where the state reverses past the close two bars back, also the step it reversed, in that step's
// colour. `close` and `state` read the bar of a series index.
void AddBreakoutSteps(IndicatorPane& pane, std::function<double(int64_t index)> close,
                      std::function<int32_t(int64_t index)> state);

}  // namespace charts
