// The valuation band panel's two charts (grid, band fills, top band line, close line, quarter labels and the
// cross-hair) and the texts of its four viewers.
#include "screens/analysis/AnalyseFluidUI.h"

#include <cstdio>

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "ui/ChartDraw.h"
#include "ui/charts/ChartKit.h"

namespace {

// Draws the PER and PBR charts and writes the texts beside them from finished band rows.
// PaintChart picks the rows, axis and cross-hair values of the panel being painted, and PaintOne
// lays them down in order, later parts covering earlier ones: grid, fills, top band line, close
// line, quarter labels, cross-hair. Both charts share one set of label controls, which are given a
// caption and a place as they are drawn. UpdateTexts works from the selected index instead of from
// painting.
constexpr int32_t kFluidTextPrice = 2388;
constexpr int32_t kFluidTextAveragePer = 2381;
constexpr int32_t kFluidTextAveragePbr = 2382;
constexpr int32_t kFluidTextBands = 2384;

void FluidSetViewer(VCHTMLViewer* viewer, const std::string& text) {
    viewer->source = {"<b>", text, "</b>"};
    viewer->Reformat(false, 0);
}

}  // namespace

void AnalyseFluidUI::PaintChart(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    if (sender == perPanel_)
        PaintOne(perPanel_, perBands_, perAxis_, crossYPer_, crossPricePer_);
    else if (sender == pbrPanel_)
        PaintOne(pbrPanel_, pbrBands_, pbrAxis_, crossYPbr_, crossPricePbr_);
}

void AnalyseFluidUI::PaintOne(VisualComponent* panel, const std::vector<FluidRow>& rows,
                              const FluidAxis& axis, int32_t crossY, float crossPrice) {
    // The quarter labels and the cross-hair's date box are placed at T + H, below the panel, so
    // drawing must not be confined to its rectangle.
    panel->canvas.SetClip(nullptr);
    if (rows.empty()) {
        kit::DrawOver(noDataLabel_, panel);
        return;
    }
    const int32_t L = panel->left, T = panel->top, W = panel->width, H = panel->height;
    // Grid lines with their values at the left.
    const int32_t numTop = T - numLabel_->height / 2;
    for (const FluidAxisLabel& label : axis.labels) {
        numLabel_->caption = label.text;
        // Set again for each line, because a number label is drawn between one line and the next.
        GLSetColor(kFluidGridRgba);
        const float y = static_cast<float>(T + label.y);
        GLDrawLine(static_cast<float>(L), y, static_cast<float>(L + W), y, 1.0f);
        kit::DrawPlaced(numLabel_, numLabel_->left, numTop + label.y);
    }
    // A colour list shorter than six leaves out what it has no colour for.
    const float x0 = static_cast<float>(L) + xOrigin_;
    std::vector<ChartColoredVertex> fill;
    for (int32_t pair = 0; pair < 4 && static_cast<size_t>(pair) < colours_.size(); ++pair) {
        // The buffer is reused, and emptied so that the previous pair is not drawn twice.
        fill.clear();
        AddFluidBandFill(fill, rows, pair, x0, xStep_, axis, static_cast<float>(T), H,
                         colours_[static_cast<size_t>(pair)]);
        if (!fill.empty())
            GLDrawColoredTriangles(fill);
    }
    auto y = [&](float v) { return static_cast<float>(T) + FluidValueY(axis, v, H); };
    const float width = kFluidLineWidth;
    if (colours_.size() > 4) {
        SetFluidColour(colours_[4]);
        // Drawn segment by segment, so the line breaks wherever either end is hidden instead of
        // bridging the gap.
        for (size_t j = 0; j + 1 < rows.size(); ++j) {
            if (rows[j].visible[4] && rows[j + 1].visible[4])
                GLDrawLine(x0 + j * xStep_, y(rows[j].value[4]), x0 + (j + 1) * xStep_,
                           y(rows[j + 1].value[4]), width);
        }
    }
    if (colours_.size() > 5) {
        SetFluidColour(colours_[5]);
        std::vector<ChartPoint> line;
        for (size_t j = 0; j < rows.size(); ++j) {
            // Later rows without a price are left out and the strip bridges them: prices 10, 0, 12
            // give one segment from row 0 to row 2.
            if (j == 0 || rows[j].price > 0.0f)
                line.push_back({x0 + j * xStep_, y(rows[j].price)});
        }
        GLDrawLineStrip(line, width);
    }
    for (size_t j = 1; j < rows.size(); ++j) {
        if (rows[j].label.empty())
            continue;
        dateLabel_->caption = rows[j].label;
        // Centred on the bar: a label 40 wide at x 200 starts at 180.
        kit::DrawPlaced(dateLabel_, charts::Whole(x0 + j * xStep_ - dateLabel_->width / 2.0f), T + H);
    }
    // crossY belongs to this panel alone, so a negative value leaves the cross-hair off here
    // without affecting the other chart.
    if (!crossShown_ || crossX_ < 0 || crossY < 0)
        return;
    GLSetColor(kFluidCrossRgba);
    // The cross position is relative to the panel, while drawing uses absolute coordinates.
    const float cx = static_cast<float>(L + crossX_), cy = static_cast<float>(T + crossY);
    GLDrawLine(cx, static_cast<float>(T), cx, static_cast<float>(T + H), 1.0f);
    GLDrawLine(static_cast<float>(L), cy, static_cast<float>(L + W), cy, 1.0f);
    char price[32];
    std::snprintf(price, sizeof price, "%.02f", static_cast<double>(crossPrice));
    yLabel_->caption = price;
    const int32_t xLeft = L + crossX_ - xPanel_->width / 2;
    const int32_t yTop = T + crossY - yPanel_->height / 2;
    // Each box is drawn before its label, otherwise it would cover the text.
    kit::DrawPlaced(xPanel_, xLeft, T + H);
    kit::DrawPlaced(xLabel_, L + crossX_ - xLabel_->width / 2, T + H + xPanel_->height - xLabel_->height);
    kit::DrawPlaced(yPanel_, yPanel_->left, yTop);
    kit::DrawPlaced(yLabel_, yLabel_->left, T + crossY - yLabel_->height / 2);
}

void AnalyseFluidUI::UpdateTexts() {
    // One index is used for both lists, so they must be equally long as well as contain it.
    if (selectedIndex_ < 0 || static_cast<size_t>(selectedIndex_) >= perBands_.size() ||
        perBands_.size() != pbrBands_.size())
        return;
    const FluidRow& per = perBands_[static_cast<size_t>(selectedIndex_)];
    const FluidRow& pbr = pbrBands_[static_cast<size_t>(selectedIndex_)];
    std::string price, text;
    // Kept in a string of its own because it heads both average texts, while text is overwritten
    // by every later call.
    GetText(price, kFluidTextPrice, static_cast<double>(per.price));
    GetText(text, kFluidTextAveragePer, window_, static_cast<double>(per.multiple[2]));
    FluidSetViewer(viewers_[0], price + text);
    // Writes into the shared text string, so the average text has to be handed to its viewer
    // before this runs.
    auto bands = [&text](const FluidRow& row) {
        return GetText(text, kFluidTextBands, static_cast<double>(row.value[0]),
                       static_cast<double>(row.value[1]), static_cast<double>(row.value[2]),
                       static_cast<double>(row.value[3]), static_cast<double>(row.value[4]));
    };
    FluidSetViewer(viewers_[1], bands(per));
    GetText(text, kFluidTextAveragePbr, window_, static_cast<double>(pbr.multiple[2]));
    FluidSetViewer(viewers_[2], price + text);
    FluidSetViewer(viewers_[3], bands(pbr));
}
