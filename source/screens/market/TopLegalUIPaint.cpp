// The institutional ranking screen's drawing: each list panel's group frame, column captions and the rows
// stamped from the hidden templates, and the row a touch opens.
#include "screens/market/TopLegalUI.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/NumberFormat.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

// The column sets of the detail panels: net lists, the ratio list, the amount list; -1 the period lists.
constexpr int32_t kTopLegalNoNumbers = -1;
constexpr int32_t kTopLegalNetNumbers = 0;
constexpr int32_t kTopLegalRatioNumbers = 1;
constexpr int32_t kTopLegalAmountNumbers = 2;

VCColor TopLegalRowColour(uint32_t bgr) {
    return VCColor((bgr & 0xFF) / 255.0f, ((bgr >> 8) & 0xFF) / 255.0f, ((bgr >> 16) & 0xFF) / 255.0f, 1.0f);
}

// The panel's text split at commas; missing captions are empty.
std::vector<std::string> TopLegalCaptions(const std::string& text, size_t count) {
    std::vector<std::string> captions(count);
    const std::vector<std::string_view> fields = SplitFields(text, ',');
    for (size_t i = 0; i < count && i < fields.size(); ++i)
        captions[i] = fields[i];
    return captions;
}

// Whether the panel lies at least partly in the frame's page area (always, without a frame).
bool TopLegalInPageArea(const VisualComponent* panel) {
    PageHost* host = GetPageHost();
    if (!host)
        return true;
    int32_t page[4] = {0, 0, 0, 0};
    host->GetPageRect(page, false);
    const int64_t right = static_cast<int64_t>(panel->left) + panel->width;
    const int64_t bottom = static_cast<int64_t>(panel->top) + panel->height;
    return panel->left < page[2] && right > page[0] && panel->top < page[3] && bottom > page[1];
}

void TopLegalDrawText(VCLabel* label, const std::string& text, const int32_t clip[4], int32_t dx, int32_t dy) {
    label->caption = text;
    label->Update();
    kit::DrawClipped(label, clip, dx, dy);
}

}  // namespace

int32_t TopLegalUI::ListOfPanel(const VisualComponent* panel) const {
    for (int32_t list = 0; list < kListCount; ++list) {
        if (panel && listPanels_[static_cast<size_t>(list)] == panel)
            return list;
    }
    return -1;
}

void TopLegalUI::DrawPeriodPanel(VisualComponent* sender, const VCEventArgs&) {
    const int32_t list = ListOfPanel(sender);
    if (!ControlsComplete() || list < 0 || !TopLegalInPageArea(sender))
        return;
    sender->canvas.SetClip(nullptr);
    kit::DrawPlaced(groupPanels_[0], sender->left, groupPanels_[0]->top);
    // The row templates are laid out over the foreign list.
    DrawRows(sender, list, sender->left - listPanels_[0]->left, kTopLegalNoNumbers);
}

void TopLegalUI::DrawDetailPanel(VisualComponent* sender, const VCEventArgs&) {
    const int32_t list = ListOfPanel(sender);
    if (!ControlsComplete() || list < 0 || !TopLegalInPageArea(sender))
        return;
    sender->canvas.SetClip(nullptr);
    kit::DrawPlaced(groupPanels_[1], sender->left, groupPanels_[1]->top);
    // The row and caption templates are laid out over the investment-trust list.
    const int32_t dx = sender->left - listPanels_[4]->left;
    const std::vector<std::string> captions = TopLegalCaptions(sender->hint, captionLabels_.size());
    for (size_t i = 0; i < captionLabels_.size(); ++i) {
        VCLabel* label = captionLabels_[i];
        label->caption = captions[i];
        label->Update();
        kit::DrawPlaced(label, label->left + dx, label->top);
    }
    const int32_t columnSet = list <= 5 ? kTopLegalNetNumbers : list == 6 ? kTopLegalRatioNumbers
                                                                          : kTopLegalAmountNumbers;
    DrawRows(sender, list, dx, columnSet);
    // Another role's main-force lists stay empty: the panel says why instead of showing its headers alone.
    if (noticeLabel_ && list >= 6 && lists_[static_cast<size_t>(list)].empty() && !MainForceOffered())
        kit::DrawPlaced(noticeLabel_, sender->left + (sender->width - noticeLabel_->width) / 2,
                        sender->top + (sender->height - noticeLabel_->height) / 3);
}

void TopLegalUI::DrawRows(VisualComponent* panel, int32_t list, int32_t dx, int32_t columnSet) {
    const VCScrollBar* bar = GetListScrollBar(list);
    const int64_t height = RowHeight();
    Rows& rows = lists_[static_cast<size_t>(list)];
    for (size_t i = 0; i < rows.size(); ++i) {
        const int64_t y = static_cast<int64_t>(i) * height - bar->position;
        TopLegalRow& row = *rows[i];
        if (y < panel->height && y + height > 0)
            DrawRow(row, dx, static_cast<int32_t>(y), columnSet, panel);
        else
            row.shown = false;
    }
    // The templates leave the display clipped to the panel; the controls drawn after it set their own.
    panel->canvas.SetClip(nullptr);
}

void TopLegalUI::DrawRow(TopLegalRow& row, int32_t dx, int32_t y, int32_t columnSet, VisualComponent* panel) {
    const int32_t clip[4] = {panel->left, panel->top, panel->left + panel->width, panel->top + panel->height};
    TopLegalDrawText(nameLabel_, row.name + row.code, clip, dx, y);
    if (row.state == "1" || row.state == "5") {
        if (auto* mark = dynamic_cast<VCPanel*>(currStatePanel_))
            mark->color = (row.state == "1" ? palette::kFall : palette::kRise).Vc();
        kit::DrawClipped(currStatePanel_, clip, dx, y);
    }
    difLabel_->font.textColor = TopLegalRowColour(row.colour);
    TopLegalDrawText(difLabel_, row.priceText + "\n" + row.changeText, clip, dx, y);
    volLabel_->font.textColor = palette::SignColour(row.value).Vc();
    TopLegalDrawText(volLabel_, std::to_string(std::llabs(static_cast<long long>(row.value))) + texts::Of(texts::kLots),
                     clip, dx, y);
    {
        // The separator runs the panel's width, whichever list it underlines.
        kit::Placed line(linePanel_);
        linePanel_->width = panel->width;
        kit::DrawClipped(linePanel_, clip, dx, y);
    }

    if (columnSet != kTopLegalNoNumbers) {
        std::string first, second;
        if (columnSet == kTopLegalAmountNumbers)
            FormatLargeNumber(first, 2, false, row.amount * 1000.0);
        else
            GetText(first, texts::kOneDecimal, row.figure1);
        if (columnSet == kTopLegalNetNumbers)
            GetText(second, texts::kOneDecimal, row.figure2);
        else
            second = row.volumeText;
        const int32_t counts[2] = {columnSet == kTopLegalNetNumbers ? row.count1 : row.count3,
                                   columnSet == kTopLegalNetNumbers ? row.count2 : row.count4};
        TopLegalDrawText(numLabels_[0], first, clip, dx, y);
        TopLegalDrawText(numLabels_[1], second, clip, dx, y);
        for (size_t k = 0; k < 2; ++k) {
            VCLabel* label = numLabels_[2 + k];
            label->font.textColor = palette::SignColour(counts[k]).Vc();
            std::string text;
            TopLegalDrawText(label, GetText(text, texts::kInteger, counts[k]), clip, dx, y);
        }
    }
    row.shown = true;
}

// ---------------------------------------------------------------------------------------------------------
// Touching a row

TopLegalUI::RowRef TopLegalUI::RowAt(int32_t x, int32_t y) const {
    if (!ControlsComplete())
        return {};
    for (int32_t list = 0; list < kListCount; ++list) {
        VisualComponent* panel = listPanels_[static_cast<size_t>(list)];
        if (!panel->visible || panel->HitTest(x, y) != panel)
            continue;
        const int64_t position = GetListScrollBar(list)->position;
        const int64_t right = static_cast<int64_t>(panel->left) + panel->width;
        const Rows& rows = lists_[static_cast<size_t>(list)];
        for (size_t i = 0; i < rows.size(); ++i) {
            const int64_t top = static_cast<int64_t>(rows[i]->y) + panel->top - position;
            if (panel->left < x && x < right && top < y && y < top + rows[i]->height)
                return {list, static_cast<int32_t>(i)};
        }
        // A panel hit between rows, or below them, selects nothing.
        return {};
    }
    return {};
}

void TopLegalUI::OnRowDown(VisualComponent* sender, const VCEventArgs& args) {
    pressed_ = RowRef();
    pressedCode_.clear();
    if (!sender)
        return;
    const RowRef at = RowAt(sender->left + args.x, sender->top + args.y);
    if (at.list < 0)
        return;
    pressed_ = at;
    pressedCode_ = lists_[static_cast<size_t>(at.list)][static_cast<size_t>(at.index)]->code;
}

void TopLegalUI::OnRowUp(VisualComponent* sender, const VCEventArgs& args) {
    const RowRef pressed = pressed_;
    const std::string code = pressedCode_;
    pressed_ = RowRef();
    pressedCode_.clear();
    if (!sender || pressed.list < 0)
        return;
    const RowRef at = RowAt(sender->left + args.x, sender->top + args.y);
    // The same place must still hold the same stock: a rebuild between press and release opens nothing.
    if (at != pressed || lists_[static_cast<size_t>(at.list)][static_cast<size_t>(at.index)]->code != code)
        return;
    if (PageHost* host = GetHost())
        host->ShowStockInPageframe(code);
}
