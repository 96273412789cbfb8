// Pop-up menu: a vertical list of text items shown over a screen; a click selects one and hides the menu.
#pragma once

#include "controls/VCPanel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Row i occupies y = (int)(item height × (i + 0.5)) to that plus the item height, relative to the menu's
// top: half a row is free above the first item and below the last. The item under the pointer is
// highlighted; a click selects it (a change report when the selection changed), hides the menu and sends
// the click; the menu also hides as soon as the pointer leaves it. The item index survives hiding.
// Items loaded from a layout keep the line feed that ends each one in the stored list; it is neither
// measured nor drawn.
class VCPopupMenu : public VCBitPanel {
public:
    VCPopupMenu() = default;
    ~VCPopupMenu() override = default;

    // The bit panel's properties, then HighlightColor, Items, ItemIndex, ItemHeight, Font and AutoSize.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // Auto size from the items measured in the font currently selected into the canvas (the menu's own once
    // it has been drawn); the hot item is cleared while the pointer is away; then the children.
    void Update() override;
    // Background, highlight, items, bevel, then the children.
    void Draw() override;
    // The hot item from y, then the base (handler 0).
    void OnMouseMove(int32_t x, int32_t y) override;
    // Hides the menu, then the base (handler 7).
    void OnLostFocus() override;
    // Selects the hot item (reporting a change), hides the menu, then the base (handler 8).
    void OnClick() override;
    // Handler 14 with the menu as sender.
    virtual void NotifyChange();
    // One item at the pen: the item-drawing handler (17) when set, which then draws it instead, else its text.
    // `rect` is left, top, right, bottom relative to the menu.
    virtual void DrawItem(int32_t index, const int32_t rect[4]);
    // Fills the hot row.
    virtual void DrawHighlight();
    // Selects the font into the canvas and draws every item.
    virtual void DrawItems();

    // Brings the menu to the top, shows and draws it once, then places it so that the point (anchor's
    // top-left + (dx, dy); the window's origin without an anchor) lies nine tenths of the way toward its
    // bottom-right corner, unless that would push it past the window's left or top edge.
    void PopupAt(const VisualComponent* anchor, int32_t dx, int32_t dy);
    // The item's band in window pixels (left, top, right, bottom); false outside the items.
    bool GetItemRect(int32_t index, int32_t rect[4]) const;

    VCColor highlightColor{0.0f, 0.0f, 0.8f, 0.5f};
    std::vector<std::string> items;  // first at the top
    int32_t itemIndex = -1;          // the selected item, -1 none
    int32_t itemHeight = 10;
    VCFontStyle font;
    bool autoSize = true;
    int32_t hotItem = -1;  // the row under the pointer, -1 none

private:
    // The row at y (relative to the menu), or -1 when none is there.
    int32_t RowAt(int32_t y) const;
    // The top of row i relative to the menu.
    int32_t RowTop(int64_t index) const;
    // The item's text without the line feed a stored list ends it with.
    std::string ItemText(size_t index) const;

    // Expires when the menu is deleted, so code that called out to a handler can tell whether it still exists.
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};
