// The stock list panel's geometry: each listed row's top and heights and the scroll range, the row order,
// and the drawing of the rows from the template controls.
#include "screens/lists/ViewStockUI.h"

#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "graphics/ShapeDisplay.h"

#include <algorithm>
#include <limits>

namespace {

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t HeightOf(const VisualComponent* control) {
    return control ? control->height : 0;
}

VCColor PackedColour(uint32_t colour) {
    return {static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
            static_cast<float>((colour >> 16) & 0xFF) / 255.0f, 1.0f};
}

}  // namespace

// ---- Layout ----

void ViewStockUI::LayoutRows() {
    if (!missingControl_.empty() || !c_.listPanel || !c_.stockBasePanel || !c_.scrollBar)
        return;
    const VisualComponent& list = *c_.listPanel;
    const VisualComponent& base = *c_.stockBasePanel;
    const int64_t baseBottom = int64_t{base.top} + base.height;
    const int64_t h0 = baseBottom - list.top;
    const int64_t m0 = int64_t{base.height} + HeightOf(c_.shinePanels[0]);
    const int64_t gap = c_.blockTopPanel ? c_.blockTopPanel->top - baseBottom : 0;
    const int64_t frame = 2 * (HeightOf(c_.blockTopPanel) + gap);
    const int64_t t = HeightOf(c_.tarvikPanel);
    const int64_t d = HeightOf(c_.histSeperateLabel);
    const int64_t l = HeightOf(c_.histPriceLabel);

    int64_t y = 0;
    for (MyStockInfo* row : rows_) {
        if (!row->shown)
            continue;
        row->rowTop = Saturate(y);
        int64_t h = h0;
        row->mainHeight = Saturate(m0);
        if (!row->signalTopic.empty()) {
            h = h0 + t;
            row->mainHeight = Saturate(m0 + t);
        }
        int64_t detail = -1;
        if (!row->signals.empty()) {
            detail = 0;
            for (const SignalEntry& entry : row->signals)
                detail += (entry.startsDate ? d : 0) + l + (row->typeGroup > 0 ? l : 0);
            detail += static_cast<int64_t>(row->bonds.size()) * l;
        } else if (!row->columnTextIds.empty()) {
            detail = static_cast<int64_t>(row->columnTextIds.size()) * l;
        } else if (!row->bonds.empty()) {
            detail = static_cast<int64_t>(row->bonds.size()) * l;
        }
        if (detail >= 0) {
            row->detailHeight = Saturate(detail);
            row->rowHeight = Saturate(h + detail + frame);
        } else {
            row->rowHeight = Saturate(h);
        }
        y += row->rowHeight;
    }

    VCScrollBar& bar = *c_.scrollBar;
    const int64_t total = std::max<int64_t>(y, list.height);
    bar.pageSize = Saturate(h0 / 10);
    bar.max = Saturate(std::max<int64_t>(0, total - list.height));
    if (bar.position > bar.max)
        bar.position = bar.max;
    bar.autoDragSize = false;
    // The drag controller reads the new range.
    GetScrollCtrl()->SetTarget(c_.scrollBar, false);

    const int32_t last = static_cast<int32_t>(rows_.size()) - 1;
    scrollRowIndex_ = last < 0 ? 0 : std::clamp(scrollRowIndex_, 0, last);
}

// ---- Drawing ----

namespace {

// Draws the control shifted by (dx, dy), clipped to the list area, and puts it back.
void DrawAt(VisualComponent* control, const VisualComponent& list, int32_t dx, int32_t dy) {
    if (!control)
        return;
    control->left += dx;
    control->top += dy;
    if (GetCurrentDisplay()) {
        const int32_t clip[4] = {list.left - control->left, list.top - control->top,
                                 list.left + list.width - control->left, list.top + list.height - control->top};
        control->canvas.SetClip(clip);
    }
    control->Draw();
    control->left -= dx;
    control->top -= dy;
}

void DrawLabelAt(VCLabel* label, const std::string& text, const VisualComponent& list, int32_t dx, int32_t dy) {
    if (!label)
        return;
    label->caption = text;
    label->Update();
    DrawAt(label, list, dx, dy);
}

}  // namespace

void ViewStockUI::DrawRows(VisualComponent* panel) {
    if (!panel || !missingControl_.empty())
        return;
    const int32_t scroll = GetScrollPosition();
    for (MyStockInfo* row : rows_) {
        if (!row->shown)
            continue;
        const int32_t dy = row->rowTop - scroll;
        if (dy >= panel->height || int64_t{dy} + row->rowHeight <= 0) {
            row->visible = false;
            continue;
        }
        DrawRow(panel, row, 0, dy);
    }
}

// FIXME: the plain row: base, name, number, price, change, volume and the selection frame; the candle, mini
// chart, tags, marks, signal band, detail block and dimming are missing.
void ViewStockUI::DrawRow(VisualComponent* panel, MyStockInfo* row, int32_t dx, int32_t dy) {
    if (!panel || !row || !c_.listPanel)
        return;
    const VisualComponent& list = *c_.listPanel;
    row->visible = true;
    DrawAt(c_.stockBasePanel, list, dx, dy);
    DrawLabelAt(c_.stockNameLabel, row->stockName, list, dx, dy);
    DrawLabelAt(c_.stockNoLabel, row->stockNo, list, dx, dy);
    const VCColor colour = PackedColour(row->colour);
    if (c_.priceLabel)
        c_.priceLabel->font.textColor = colour;
    DrawLabelAt(c_.priceLabel, row->priceText, list, dx, dy);
    if (c_.spreadLabel)
        c_.spreadLabel->font.textColor = colour;
    DrawLabelAt(c_.spreadLabel, row->statusText.empty() ? row->changeText : row->statusText, list, dx, dy);
    DrawLabelAt(c_.volLabel, row->volumeText, list, dx, dy);
    if (!row->selected || !c_.shinePanels[0])
        return;
    VisualComponent* top = c_.shinePanels[0];
    DrawAt(top, list, dx, dy);
    if (VisualComponent* middle = c_.shinePanels[1]) {
        const int32_t savedTop = middle->top, savedLeft = middle->left, savedHeight = middle->height;
        middle->left = top->left;
        middle->top = top->top + top->height;
        middle->height = std::max(0, row->mainHeight - 2 * top->height);
        DrawAt(middle, list, dx, dy);
        if (VisualComponent* bottom = c_.shinePanels[2]) {
            const int32_t bottomTop = bottom->top, bottomLeft = bottom->left;
            bottom->left = top->left;
            bottom->top = middle->top + middle->height;
            DrawAt(bottom, list, dx, dy);
            bottom->top = bottomTop;
            bottom->left = bottomLeft;
        }
        middle->top = savedTop;
        middle->left = savedLeft;
        middle->height = savedHeight;
    }
}

// FIXME: the row's mini intraday chart is not drawn yet.
void ViewStockUI::DrawRowChart(VisualComponent*, MyStockInfo*) {}
