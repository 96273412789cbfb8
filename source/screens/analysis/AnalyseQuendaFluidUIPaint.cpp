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

void AnalyseQuendaFluidUI::UpdateTexts() {
    if (!ControlsComplete() || charts.size() < 2)
        return;
    const size_t count = charts[0]->rows.size();
    if (count == 0)
        return;
    const size_t row = selectedIndex >= 0 && static_cast<size_t>(selectedIndex) < count
                           ? static_cast<size_t>(selectedIndex)
                           : count - 1;
    for (size_t i = 0; i < charts.size(); ++i) {
        ChartItem& item = *charts[i];
        if (row >= item.rows.size())
            continue;
        const FluidRow& r = item.rows[row];
        std::string price, average, bands;
        GetText(price, kQuendaTextPrice, static_cast<double>(r.price));
        GetText(average, kQuendaTextAverageFirst + static_cast<int32_t>(i), window,
                static_cast<double>(r.multiple[2]));
        GetText(bands, kQuendaTextBands, static_cast<double>(r.value[0]), static_cast<double>(r.value[1]),
                static_cast<double>(r.value[2]), static_cast<double>(r.value[3]),
                static_cast<double>(r.value[4]));
        QuendaLayOut(lViewer, item.left.get(), price + average);
        QuendaLayOut(rViewer, item.right.get(), bands);
    }
}

void AnalyseQuendaFluidUI::PaintChartList(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != fluidListPanel)
        return;
    if (charts.empty()) {
        kit::DrawOver(noDataLabel, fluidListPanel);
        return;
    }
    const int32_t listBottom = fluidListPanel->top + fluidListPanel->height;
    for (const std::unique_ptr<ChartItem>& item : charts) {
        const int32_t l = item->y - scrollBar->position;
        if (l > listBottom || l + item->height < 0)
            continue;
        PaintItem(*item, l);
    }
    fluidListPanel->canvas.SetClip(nullptr);
}

void AnalyseQuendaFluidUI::PaintItem(const ChartItem& item, int32_t l) {
    // Every part of a block is cut at the list's edges, so a block half scrolled out stays inside it.
    const int32_t listClip[4] = {0, 0, fluidListPanel->width, fluidListPanel->height};
    titleLabel->caption = item.title;
    kit::DrawClipped(titleLabel, fluidListPanel, 0, l);
    if (!item.zone.empty()) {
        kit::DrawClipped(currentLabel, fluidListPanel, 0, l);
        priceLabel->caption = item.zone;
        kit::DrawClipped(priceLabel, fluidListPanel, 0, l);
    }
    lViewer->SetDocument(item.left.get(), true);
    kit::DrawClipped(lViewer, fluidListPanel, 0, l);
    lViewer->SetDocument(nullptr, true);
    rViewer->SetDocument(item.right.get(), true);
    kit::DrawClipped(rViewer, fluidListPanel, 0, l);
    rViewer->SetDocument(nullptr, true);
    for (VCButton* button : valueButtons)
        kit::DrawClipped(button, fluidListPanel, 0, l);

    const int32_t L = fluidPanel->left, T = l + fluidPanel->top, W = fluidPanel->width,
                  H = fluidPanel->height;
    for (const FluidAxisLabel& label : item.axis.labels) {
        fluidListPanel->canvas.SetClip(listClip);
        GLSetColor(kFluidGridRgba);
        const float y = static_cast<float>(T + label.y);
        GLDrawLine(static_cast<float>(L), y, static_cast<float>(L + W), y, 1.0f);
        numLabel->caption = label.text;
        kit::DrawClipped(numLabel, fluidListPanel, 0, T - numLabel->height / 2 + label.y - numLabel->top);
    }
    fluidListPanel->canvas.SetClip(listClip);
    const float x0 = static_cast<float>(L);
    std::vector<ChartColoredVertex> fill;
    for (int32_t pair = 0; pair < 4 && static_cast<size_t>(pair) < colours.size(); ++pair) {
        fill.clear();
        AddFluidBandFill(fill, item.rows, pair, x0, xStep, item.axis, static_cast<float>(T), H,
                         colours[static_cast<size_t>(pair)]);
        if (!fill.empty())
            GLDrawColoredTriangles(fill);
    }
    auto y = [&](float v) { return static_cast<float>(T) + FluidValueY(item.axis, v, H); };
    std::vector<ChartPoint> top, close;
    for (size_t j = 0; j < item.rows.size(); ++j) {
        const FluidRow& row = item.rows[j];
        const float x = x0 + static_cast<float>(j) * xStep;
        if (row.visible[4])
            top.push_back({x, y(row.value[4])});
        close.push_back({x, y(row.price)});
    }
    if (colours.size() > 4 && top.size() > 1) {
        SetFluidColour(colours[4]);
        GLDrawLineStrip(top, kFluidLineWidth);
    }
    if (colours.size() > 5 && close.size() > 1) {
        SetFluidColour(colours[5]);
        GLDrawLineStrip(close, kFluidLineWidth);
    }
    for (size_t j = 0; j < item.rows.size(); ++j) {
        if (item.rows[j].label.empty())
            continue;
        dateLabel->caption = item.rows[j].label;
        const int32_t left = charts::Whole(x0 + static_cast<float>(j) * xStep - dateLabel->width / 2.0f);
        kit::DrawClipped(dateLabel, fluidListPanel, left - dateLabel->left, T + H - dateLabel->top);
    }
    if (!crossShown || crossX < 0.0f)
        return;
    fluidListPanel->canvas.SetClip(listClip);
    GLSetColor(kFluidCrossRgba);
    const float cx = x0 + crossX;
    GLDrawLine(cx, static_cast<float>(T), cx, static_cast<float>(T + H), 1.0f);
    const int32_t boxLeft = charts::Whole(x0 + crossX - xPanel->width / 2.0f);
    const int32_t boxTop = T + H;
    kit::DrawClipped(xPanel, fluidListPanel, boxLeft - xPanel->left, boxTop - xPanel->top);
    kit::DrawClipped(xLabel, fluidListPanel, boxLeft + (xPanel->width - xLabel->width) / 2 - xLabel->left,
                     boxTop + xPanel->height - xLabel->height - xLabel->top);
}
