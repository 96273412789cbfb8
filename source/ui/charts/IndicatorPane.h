// An indicator pane under a candle chart: fed the lines of one indicator (each a value per bar, a colour and a
// style), it paints its legend, its scale with grid and value labels, the month separators, the lines and
// histograms and the cursor line. It holds no data of its own beyond what one paint is fed.
#pragma once

#include <cstddef>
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

// How a pane strokes: the choices a screen's pictures have always been drawn with, passed by the screen. The
// analysis panel's and the detail page's looks are the two in use.
struct PaneLook {
    // Whole numbers truncate to 64 bits, or to 32.
    bool wideWholes = true;
    // Rows in single precision and the zero line in whole pixels; histogram bars filled in whole canvas
    // pixels and boxes and columns filled as the walk goes, a column kept inside the pane. Otherwise rows are
    // worked in doubles and the histogram, boxes and columns gathered over the walk and drawn after it.
    bool pixelRows = false;
    // The banded, signed and unsigned grids stroked through the panel's canvas rather than in GL.
    bool canvasGrid = false;
    // Grid labels clipped to themselves.
    bool clippedLabels = false;
    // A range counts as the frame judges it, and nothing is drawn below a legend that leaves no height.
    // Otherwise any range that is not flat counts, whole figures on whole tops that differ, columns under a
    // top above 0.
    bool frameRange = true;
    // The scale whose flat range still walks the bars for their separators.
    PaneScale flatWalk = PaneScale::kHalves;
    // The month separators' grey.
    float separatorGrey = 76 / 255.0f;
    // The fewest points a line strip is drawn with.
    size_t fewestStripPoints = 1;
    // How the screen's indicator lines through their cells stroke: strips after the walk, or segments.
    PaneStyle trace = PaneStyle::kLine;

    // The analysis panel's look: GL grid lines, unclipped labels, rows worked in doubles.
    static const PaneLook kPanel;
    // The detail page's look: canvas grid lines, labels clipped to themselves, single-precision rows.
    static const PaneLook kPage;

    bool operator==(const PaneLook&) const = default;
};

inline constexpr PaneLook PaneLook::kPanel{};
inline constexpr PaneLook PaneLook::kPage{.wideWholes = false,
                                          .pixelRows = true,
                                          .canvasGrid = true,
                                          .clippedLabels = true,
                                          .frameRange = false,
                                          .flatWalk = PaneScale::kUnsigned,
                                          .separatorGrey = 0.298f,
                                          .fewestStripPoints = 2,
                                          .trace = PaneStyle::kSegments};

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
    IndicatorPane(const PaneLook& look, const PaneFrame& frame, int64_t barCount);

    const PaneLook& Look() const { return look_; }

    void SetScale(PaneScale scale, PaneLabels labels);
    // A signed scale of whole figures (counts that reach the int32 limits): its zero line is found in whole
    // numbers, and the page measures its bars against the whole top and bottom its labels show.
    void SetWholeFigures(bool whole) { wholeFigures_ = whole; }
    // Without a range the pane draws no grid either, only its legend and the cursor.
    void SetNeedsRange(bool needs) { needsRange_ = needs; }
    // The grid through the canvas or in GL, in place of the look's choice; an unsigned grid through the
    // canvas halves its top in whole numbers, one in GL in doubles.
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
// colour. `close` and `state` read the bar of a series index. A reversal between level closes shows a box a
// pixel high unless told not to.
void AddBreakoutSteps(IndicatorPane& pane, std::function<double(int64_t index)> close,
                      std::function<int32_t(int64_t index)> state, bool flatReversalShows = true);

}  // namespace charts
