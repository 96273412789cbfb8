// Pop-up menu sizing, rows, highlight, item drawing, selection, placement and properties.
#include "controls/VCPopupMenu.h"

#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/Saturate.h"

#include <algorithm>

namespace {

// Where the menu's edge goes on one axis for a point p: nine tenths of its size before the point (computed in
// single precision, as the placement always was), or at the point when that would be negative.
int32_t PlaceBefore(int64_t p, int32_t size) {
    const int32_t q = TruncToInt32(static_cast<float>(p) - 0.9f * static_cast<float>(size));
    return q >= 0 ? q : SaturateInt32(p);
}

}  // namespace

void VCPopupMenu::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "HighlightColor"))
        highlightColor = property->colorValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Items"))
        items = property->listValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ItemIndex"))
        itemIndex = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ItemHeight"))
        itemHeight = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Font"))
        font = property->fontValue;
    if (const VCProperty* property = FindProperty(table, prefix, "AutoSize"))
        autoSize = property->boolValue;
}

void VCPopupMenu::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "HighlightColor"), highlightColor);
    // The stored list is the items run together, each cut after its line feed: an item set by a screen
    // without one would merge with the next when read back.
    std::vector<std::string> stored = items;
    for (size_t i = 0; i + 1 < stored.size(); ++i) {
        if (stored[i].empty() || stored[i].back() != '\n')
            stored[i] += '\n';
    }
    table.AddProperty(PropertyName(prefix, "Items"), stored);
    table.AddProperty(PropertyName(prefix, "ItemIndex"), itemIndex);
    table.AddProperty(PropertyName(prefix, "ItemHeight"), itemHeight);
    table.AddProperty(PropertyName(prefix, "Font"), font);
    table.AddProperty(PropertyName(prefix, "AutoSize"), autoSize);
}

void VCPopupMenu::Update() {
    if (autoSize) {
        int64_t widest = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            int32_t w = 0;
            int32_t h = itemHeight;  // without a display nothing is measured
            canvas.TextExtent(ItemText(i), &w, &h);
            itemHeight = h;
            widest = std::max<int64_t>(widest, w);
        }
        width = SaturateInt32(widest + itemHeight);
        height = SaturateInt32(int64_t{itemHeight} * (static_cast<int64_t>(items.size()) + 1));
    }
    if (!entered)
        hotItem = -1;
    VCBitPanel::Update();
}

void VCPopupMenu::Draw() {
    DrawBackground();
    DrawHighlight();
    // An item-drawing handler may delete the menu.
    const std::weak_ptr<const int> alive = life_;
    DrawItems();
    if (alive.expired())
        return;
    DrawBevel();
    VisualComponent::Draw();
}

void VCPopupMenu::OnMouseMove(int32_t x, int32_t y) {
    hotItem = RowAt(y);
    VCBitPanel::OnMouseMove(x, y);
}

void VCPopupMenu::OnLostFocus() {
    Hide();
    VCBitPanel::OnLostFocus();
}

void VCPopupMenu::OnClick() {
    // A hot item left past the end by a shorter item list means the last item, as the highlight shows it.
    const int32_t count = static_cast<int32_t>(std::min<size_t>(items.size(), INT32_MAX));
    const int32_t chosen = hotItem < 0 || count == 0 ? -1 : std::min(hotItem, count - 1);
    if (chosen != itemIndex) {
        itemIndex = chosen;
        const std::weak_ptr<const int> alive = life_;
        NotifyChange();
        if (alive.expired())
            return;
    }
    Hide();
    VCBitPanel::OnClick();
}

void VCPopupMenu::NotifyChange() {
    CallHandler(kHandlerChange, VCEventArgs());
}

void VCPopupMenu::DrawItem(int32_t index, const int32_t rect[4]) {
    if (HasHandler(kHandlerItemDraw)) {
        VCEventArgs args;
        args.key = index;
        args.data = rect;
        CallHandler(kHandlerItemDraw, args);
        return;
    }
    if (index >= 0 && static_cast<size_t>(index) < items.size())
        canvas.TextOut(ItemText(static_cast<size_t>(index)));
}

void VCPopupMenu::DrawHighlight() {
    if (items.empty()) {
        hotItem = -1;
        return;
    }
    const int32_t last = static_cast<int32_t>(std::min<size_t>(items.size(), INT32_MAX)) - 1;
    if (hotItem > last)
        hotItem = last;
    if (hotItem < 0)
        return;
    canvas.MoveTo(0, RowTop(hotItem));
    canvas.color = highlightColor;
    canvas.FillRect(width, itemHeight);
}

void VCPopupMenu::DrawItems() {
    canvas.font = font;
    const int32_t x = itemHeight / 2;
    const std::weak_ptr<const int> alive = life_;
    // The item-drawing handler may change the items (or delete the menu): the count is read every time.
    for (size_t i = 0; i < items.size() && i <= INT32_MAX; ++i) {
        const int32_t y = RowTop(static_cast<int64_t>(i));
        canvas.MoveTo(x, y);
        const int32_t rect[4] = {x, y, SaturateInt32(int64_t{x} + width), SaturateInt32(int64_t{y} + itemHeight)};
        DrawItem(static_cast<int32_t>(i), rect);
        if (alive.expired())
            return;
    }
}

void VCPopupMenu::PopupAt(const VisualComponent* anchor, int32_t dx, int32_t dy) {
    BringToTop();
    Show();
    const std::weak_ptr<const int> alive = life_;
    Draw();
    if (alive.expired())
        return;
    const int64_t px = (anchor ? int64_t{anchor->left} : 0) + dx;
    const int64_t py = (anchor ? int64_t{anchor->top} : 0) + dy;
    left = PlaceBefore(px, width);
    top = PlaceBefore(py, height);
}

bool VCPopupMenu::GetItemRect(int32_t index, int32_t rect[4]) const {
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return false;
    const int64_t rowTop = int64_t{top} + int64_t{index} * itemHeight + itemHeight / 2;
    rect[0] = left;
    rect[1] = SaturateInt32(rowTop);
    rect[2] = SaturateInt32(int64_t{left} + width);
    rect[3] = SaturateInt32(rowTop + itemHeight);
    return true;
}

int32_t VCPopupMenu::RowAt(int32_t y) const {
    // An item measured empty gives rows of no height: no row is under the pointer then.
    if (itemHeight <= 0)
        return -1;
    // Rounded toward zero, so the free half row at the top counts as row 0; above the menu is no row.
    const int64_t row = (int64_t{y} - itemHeight / 2) / itemHeight;
    if (row < 0 || row >= static_cast<int64_t>(items.size()))
        return -1;
    return static_cast<int32_t>(row);
}

int32_t VCPopupMenu::RowTop(int64_t index) const {
    return TruncToInt32(static_cast<double>(itemHeight) * (static_cast<double>(index) + 0.5));
}

std::string VCPopupMenu::ItemText(size_t index) const {
    const std::string& item = items[index];
    size_t end = item.size();
    if (end > 0 && item[end - 1] == '\n')
        --end;
    if (end > 0 && item[end - 1] == '\r')
        --end;
    return item.substr(0, end);
}
