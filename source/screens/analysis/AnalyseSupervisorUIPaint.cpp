// The holdings panel's painters: the pie, the category cells with their bars, and the basic-data entries.
#include "screens/analysis/AnalyseSupervisorUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPicture.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/stock/ListCell.h"
#include "ui/ChartDraw.h"
#include "ui/TextIds.h"

namespace {

// Draws what the builders left in slices_ and contentItems_ without requesting or building
// anything. The pie and the category cells share the slices and their colours, while the entry
// list draws the same few hidden controls again for each entry in view. The painters do change
// shared controls as they go, namely the captions and the viewer's document, and the document is
// put back at the end.
constexpr VCColor kSupervisorGrid{0.3f, 0.3f, 0.3f, 1.0f};

}  // namespace

void AnalyseSupervisorUI::PaintPie(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    if (slices_.empty()) {
        if (!pieNoData_)
            return;
        // Written at each draw because the entry list uses the same label and may have left
        // another caption in it.
        GetText(noDataLabel_->caption, texts::kNoData);
        kit::DrawOver(noDataLabel_, piePanel_);
        return;
    }
    // The picture gives the disc its shape; each sector's colour tints it.
    auto* disc = dynamic_cast<VCCustomPicture*>(colorPanel_);
    if (!disc)
        return;
    for (const std::unique_ptr<PieSlice>& slice : slices_) {
        std::vector<ChartPoint> points;
        // The fan is a flat run of x and y values; the bound on k + 1 ignores a last value without
        // a partner.
        for (size_t k = 0; k + 1 < slice->fan.size(); k += 2)
            points.push_back({slice->fan[k], slice->fan[k + 1]});
        // Fewer than three points enclose no area. The first category, whose fan stays empty, is
        // skipped here.
        if (points.size() < 3 || points.size() > static_cast<size_t>(kFanPointLimit))
            continue;
        GLDrawTexturedFan(disc, disc->left, disc->top, points, slice->colour.data());
    }
}

void AnalyseSupervisorUI::PaintDistribItem(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list || slices_.empty())
        return;
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    // Three cells make a row: key 11 is column 2 of row 3, the percentage of the fourth category.
    const size_t category = static_cast<size_t>(args.key / 3);
    if (args.key % 3 == 2 && category < slices_.size()) {
        float value = 0.0f;
        ParseFloat(text, value);
        const int32_t w = rect[2] - rect[0];
        const int32_t b = (rect[3] - rect[1]) / 2;
        // The bar starts a tenth of the cell in, half the cell high and centred; a share outside 0..100 (a
        // count beyond the total) stays inside the cell.
        const float share = std::isfinite(value) ? std::clamp(value, 0.0f, 100.0f) : 0.0f;
        GLSetColor(slices_[category]->colour.data());
        GLFillRect(static_cast<float>(list->left + rect[0] + w / 10),
                   static_cast<float>(list->top + rect[1] + b / 2), share * static_cast<float>(w) / 100.0f,
                   static_cast<float>(b));
    }
    VCCanvas& canvas = list->canvas;
    // The text comes after the bar, so the bar stays behind the number.
    canvas.TextOut(text);
    canvas.color = kSupervisorGrid;
    canvas.MoveTo(rect[0], rect[1]);
    canvas.LineTo(rect[2], rect[1]);
}

void AnalyseSupervisorUI::PaintContentList(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // Before the entries are built the label keeps the caption it has; only a known lack of data
    // replaces it.
    if (contentItems_.empty()) {
        if (contentNoData_)
            GetText(noDataLabel_->caption, texts::kNoData);
        kit::DrawOver(noDataLabel_, dataListPanel_);
        return;
    }
    const int32_t count = static_cast<int32_t>(contentItems_.size());
    const int32_t position = scrollBar_->position;
    HTMLDocument* previous = contentViewer_->GetDocument();
    for (int32_t i = 0; i < count; ++i) {
        ContentItem& item = *contentItems_[static_cast<size_t>(i)];
        const int32_t dy = item.top - position;
        // Skips entries wholly below or above the panel. One that is partly in view is drawn and
        // clipped to the panel.
        if (dy >= dataListPanel_->height || dy + item.height <= 0)
            continue;
        kit::DrawClipped(linePanel_, dataListPanel_, 0, dy);
        titleLabel_->caption = item.title;
        kit::DrawClipped(titleLabel_, dataListPanel_, 0, dy);
        // A short plain entry needs only the label. The last three go to the viewer even with one
        // line, as their text holds links.
        if (i < count - kLinkEntries && item.document->lines.size() <= 1) {
            contentLabel_->caption = FirstLineText(*item.document);
            kit::DrawClipped(contentLabel_, dataListPanel_, 0, dy);
            continue;
        }
        contentViewer_->SetDocument(item.document.get(), true);
        kit::Placed kept(contentViewer_);
        // The viewer serves entries of different heights, so it takes the measured height of this
        // one before drawing.
        contentViewer_->height = item.contentHeight;
        kit::DrawClipped(contentViewer_, dataListPanel_, 0, dy);
    }
    // Leaves no entry's document in the viewer after painting, as the entries can be freed before
    // the next draw.
    contentViewer_->SetDocument(previous, true);
    dataListPanel_->canvas.SetClip(nullptr);
}
