// The larger band panel's chart list (three chart blocks drawn from one template, scrolled by the scroll bar)
// and the viewer texts of the selected bar.
#include "screens/analysis/AnalyseQuendaFluidUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "ui/ChartDraw.h"
#include "ui/charts/ChartKit.h"

namespace {

constexpr int32_t kQuendaTextPrice = 2389;
// The chart's index is added to this number, so charts 0, 1 and 2 read texts 2381, 2382 and 2383.
// The order of charts_ and of these texts must stay in step.
constexpr int32_t kQuendaTextAverageFirst = 2381;
constexpr int32_t kQuendaTextBands = 2385;

// The viewer laid out with `text` into `document`, then back on its own document.
void QuendaLayOut(VCHTMLViewer* viewer, HTMLDocument* document, const std::string& text) {
    viewer->SetDocument(document, true);
    viewer->source = {text};
    viewer->Reformat(false, 0);
    viewer->SetDocument(nullptr, true);
}

}  // namespace

// Lays out each chart's texts for the selected bar into the chart's own two documents. Painting
// only shows those documents, so a changed selection or window is not seen until this has run.
void AnalyseQuendaFluidUI::UpdateTexts() {
    if (!ControlsComplete() || charts_.size() < 2)
        return;
    const size_t count = charts_[0]->rows.size();
    if (count == 0)
        return;
    // A selection of -1 or past the end falls back to the newest row: with 60 rows, both -1 and 60
    // give row 59.
    const size_t row = selectedIndex_ >= 0 && static_cast<size_t>(selectedIndex_) < count
                           ? static_cast<size_t>(selectedIndex_)
                           : count - 1;
    for (size_t i = 0; i < charts_.size(); ++i) {
        ChartItem& item = *charts_[i];
        // The row was checked against chart 0 only. A shorter chart is passed over and keeps the
        // texts it had.
        if (row >= item.rows.size())
            continue;
        const FluidRow& r = item.rows[row];
        std::string price, average, bands;
        GetText(price, kQuendaTextPrice, static_cast<double>(r.price));
        GetText(average, kQuendaTextAverageFirst + static_cast<int32_t>(i), window_,
                static_cast<double>(r.multiple[2]));
        GetText(bands, kQuendaTextBands, static_cast<double>(r.value[0]), static_cast<double>(r.value[1]),
                static_cast<double>(r.value[2]), static_cast<double>(r.value[3]),
                static_cast<double>(r.value[4]));
        QuendaLayOut(lViewer_, item.left.get(), price + average);
        QuendaLayOut(rViewer_, item.right.get(), bands);
    }
}

void AnalyseQuendaFluidUI::PaintChartList(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != fluidListPanel_)
        return;
    if (charts_.empty()) {
        kit::DrawOver(noDataLabel_, fluidListPanel_);
        return;
    }
    const int32_t listBottom = fluidListPanel_->top + fluidListPanel_->height;
    for (const std::unique_ptr<ChartItem>& item : charts_) {
        const int32_t l = item->y - scrollBar_->position;
        // Only blocks wholly outside are skipped. With y 300, height 200 and a scroll position of
        // 520, l is -220 and the block ends at -20, above the list.
        if (l > listBottom || l + item->height < 0)
            continue;
        PaintItem(*item, l);
    }
    // PaintItem leaves its clip set on the canvas, and it must not cut what is drawn there
    // afterwards.
    fluidListPanel_->canvas.SetClip(nullptr);
}

// The controls are one shared set, so each caption or document has to be put in just before its
// control is drawn. Here l is the block's top after scrolling, and later parts cover earlier ones.
void AnalyseQuendaFluidUI::PaintItem(const ChartItem& item, int32_t l) {
    // Every part of a block is cut at the list's edges, so a block half scrolled out stays inside it.
    const int32_t listClip[4] = {0, 0, fluidListPanel_->width, fluidListPanel_->height};
    titleLabel_->caption = item.title;
    kit::DrawClipped(titleLabel_, fluidListPanel_, 0, l);
    if (!item.zone.empty()) {
        kit::DrawClipped(currentLabel_, fluidListPanel_, 0, l);
        priceLabel_->caption = item.zone;
        kit::DrawClipped(priceLabel_, fluidListPanel_, 0, l);
    }
    lViewer_->SetDocument(item.left.get(), true);
    kit::DrawClipped(lViewer_, fluidListPanel_, 0, l);
    // The item owns the document, so the viewer lets go of it after drawing and holds no pointer
    // once the charts are cleared.
    lViewer_->SetDocument(nullptr, true);
    rViewer_->SetDocument(item.right.get(), true);
    kit::DrawClipped(rViewer_, fluidListPanel_, 0, l);
    rViewer_->SetDocument(nullptr, true);
    for (VCButton* button : valueButtons_)
        kit::DrawClipped(button, fluidListPanel_, 0, l);

    const int32_t L = fluidPanel_->left, T = l + fluidPanel_->top, W = fluidPanel_->width,
                  H = fluidPanel_->height;
    for (const FluidAxisLabel& label : item.axis.labels) {
        fluidListPanel_->canvas.SetClip(listClip);
        GLSetColor(kFluidGridRgba);
        const float y = static_cast<float>(T + label.y);
        GLDrawLine(static_cast<float>(L), y, static_cast<float>(L + W), y, 1.0f);
        numLabel_->caption = label.text;
        // Subtracting the label's own top cancels its template position and centres it on the grid
        // line. With T 200, label.y 50, height 20 and top 30 the offset is 210, so the label spans
        // 240 to 260 around 250.
        kit::DrawClipped(numLabel_, fluidListPanel_, 0, T - numLabel_->height / 2 + label.y - numLabel_->top);
    }
    fluidListPanel_->canvas.SetClip(listClip);
    const float x0 = static_cast<float>(L);
    std::vector<ChartColoredVertex> fill;
    // Five band prices leave four gaps to fill, coloured by entries 0 to 3. Entry 4 is for the top
    // band's line and entry 5 for the close.
    for (int32_t pair = 0; pair < 4 && static_cast<size_t>(pair) < colours_.size(); ++pair) {
        // Without this, the triangles of the pairs before would be drawn again.
        fill.clear();
        AddFluidBandFill(fill, item.rows, pair, x0, xStep_, item.axis, static_cast<float>(T), H,
                         colours_[static_cast<size_t>(pair)]);
        if (!fill.empty())
            GLDrawColoredTriangles(fill);
    }
    auto y = [&](float v) { return static_cast<float>(T) + FluidValueY(item.axis, v, H); };
    std::vector<ChartPoint> top, close;
    for (size_t j = 0; j < item.rows.size(); ++j) {
        const FluidRow& row = item.rows[j];
        const float x = x0 + static_cast<float>(j) * xStep_;
        // A row without bands adds no point, but x still follows the row's index, so the line runs
        // straight across the gap and stays level with the close below it.
        if (row.visible[4])
            top.push_back({x, y(row.value[4])});
        close.push_back({x, y(row.price)});
    }
    if (colours_.size() > 4 && top.size() > 1) {
        SetFluidColour(colours_[4]);
        GLDrawLineStrip(top, kFluidLineWidth);
    }
    if (colours_.size() > 5 && close.size() > 1) {
        SetFluidColour(colours_[5]);
        GLDrawLineStrip(close, kFluidLineWidth);
    }
    for (size_t j = 0; j < item.rows.size(); ++j) {
        if (item.rows[j].label.empty())
            continue;
        dateLabel_->caption = item.rows[j].label;
        const int32_t left = charts::Whole(x0 + static_cast<float>(j) * xStep_ - dateLabel_->width / 2.0f);
        kit::DrawClipped(dateLabel_, fluidListPanel_, left - dateLabel_->left, T + H - dateLabel_->top);
    }
    // crossX_ counts from the plot's left edge and is shared, so the line stands at the same place
    // in every chart.
    if (!crossShown_ || crossX_ < 0.0f)
        return;
    fluidListPanel_->canvas.SetClip(listClip);
    GLSetColor(kFluidCrossRgba);
    const float cx = x0 + crossX_;
    GLDrawLine(cx, static_cast<float>(T), cx, static_cast<float>(T + H), 1.0f);
    const int32_t boxLeft = charts::Whole(x0 + crossX_ - xPanel_->width / 2.0f);
    const int32_t boxTop = T + H;
    kit::DrawClipped(xPanel_, fluidListPanel_, boxLeft - xPanel_->left, boxTop - xPanel_->top);
    // The label is centred across the box and sits on its bottom edge: a box 80 wide and a label
    // 60 wide leave 10 on each side.
    kit::DrawClipped(xLabel_, fluidListPanel_,
                     boxLeft + (xPanel_->width - xLabel_->width) / 2 - xLabel_->left,
                     boxTop + xPanel_->height - xLabel_->height - xLabel_->top);
}
