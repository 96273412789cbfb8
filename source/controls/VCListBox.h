// List box: text items in rows, optionally in columns under a header row, with a selected row, a hot row,
// frozen leading columns and two scroll bars of its own placed beside it.
#pragma once

#include "controls/VCPanel.h"
#include "controls/VCEdgeScrollBar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VCListBox;

// The list's vertical bar: its range is the content height past the list's height; it writes the list's
// scrollY and sits on the list's right (or left) edge, as high as the list.
class VCListBoxVScrollBar : public VCEdgeVScrollBar {
public:
    explicit VCListBoxVScrollBar(VCListBox* owner);
    ~VCListBoxVScrollBar() override = default;

    // Range, position and scrollY from the list, visibility, placement, then the scroll bar's update.
    void Update() override;

    VCListBox* owner;  // not owned: the list owns this bar
};

// The list's horizontal bar: its range is the total column width past the list's width; it writes the
// list's scrollX and sits under (or over) the list, as wide as the list.
class VCListBoxHScrollBar : public VCEdgeHScrollBar {
public:
    explicit VCListBoxHScrollBar(VCListBox* owner);
    ~VCListBoxHScrollBar() override = default;

    void Update() override;

    VCListBox* owner;  // not owned: the list owns this bar
};

// Grid model: the columns are the headers (one when there are none); item i stands in row i / columns and
// column i mod columns. Coordinates are relative to the list's top-left corner. Rows are itemHeight high
// below a header row of headerOffset; the columns at or after freezeColumns scroll sideways by scrollX, the
// frozen ones stay. A screen learns of a new selection through the mouse-down handler, which runs after
// rowIndex changed; keys are not handled (the list never takes the focus).
// Items and headers loaded from a layout keep the line feed that ends each one in the stored list; it is
// neither measured nor drawn.
class VCListBox : public VCBitPanel {
public:
    // Which bars show whatever the content; the values the bars test.
    using ScrollType = VCEdgeScrollBar::ScrollType;
    using enum VCEdgeScrollBar::ScrollType;

    // Creates both bars (16 x 16 at the list's corner, page size 2) as children.
    VCListBox();
    ~VCListBox() override = default;

    // The bit panel's properties, the list's own, then the bars' under "VScrollBar." and "HScrollBar.";
    // afterwards at least one header and one column of itemWidth per header.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // Row height from the font, automatic column widths, header offset and frozen width, then the bars.
    void Update() override;
    // Background, selection, hot row, header, items, frame, then the bars.
    void Draw() override;
    // The automatic column widths are measured again at the next update.
    void OnResize() override;
    // The hot row (below the header, when selectable), then the base (handler 0).
    void OnMouseMove(int32_t x, int32_t y) override;
    // Any button selects the row under the pointer (-1 below the last), then the base (handler 1).
    void OnMouseDown(int32_t button, int32_t x, int32_t y) override;
    // Moves the vertical bar by delta (positive toward later rows) and applies it at once, then the base
    // (handler 13).
    void OnWheel(int32_t delta) override;

    // One cell at the prepared pen, clip and font: handler 19 (header) or 17 (item) when set, which then
    // draws it instead, else its text. `rect` is left, top, right, bottom relative to the list.
    virtual void DrawHeaderCell(int32_t column, const int32_t rect[4]);
    virtual void DrawItemCell(int32_t index, const int32_t rect[4]);
    // Fills the selected row, and the hot row, across all columns.
    virtual void DrawSelection();
    virtual void DrawHotRow();
    // The header background, cells and texts.
    virtual void DrawHeader();
    // Every item cell that lies at least partly in view.
    virtual void DrawItems();

    // Replaces the items; a selected row that no longer exists becomes -1.
    void SetItems(const std::vector<std::string>& newItems);
    // Replaces the headers (none becomes one empty header); new columns get width 0.
    void SetHeaders(const std::vector<std::string>& newHeaders);
    // The number of columns: the headers, at least one.
    int32_t GetColumnCount() const;
    int32_t GetRowCount() const;
    // itemHeight x rows, plus the header row when asked for and shown; saturated.
    int32_t GetContentHeight(bool withHeader) const;
    int32_t GetTotalColumnWidth() const;
    // The row under y (x is not used), or -1 over the header, above the rows or below the last.
    int32_t RowAt(int32_t x, int32_t y) const;
    // The item under the point, or -1. A frozen column wins over a scrolled one passing under it.
    int32_t ItemAt(int32_t x, int32_t y) const;
    // False outside the items.
    bool GetItemPosition(int32_t index, int32_t* row, int32_t* column) const;
    // Left, top, right, bottom relative to the list; false outside the items.
    bool GetItemRect(int32_t index, int32_t rect[4]) const;
    // The item width, which the columns made from it follow (see FollowItemWidth).
    void SetItemWidth(int32_t width);

    std::vector<std::string> items;
    int32_t rowIndex = -1;  // the selected row, -1 none
    int32_t itemWidth = 100;
    int32_t itemHeight = 12;
    int32_t headerHeight = 0;  // 0 or less becomes itemHeight at the next update
    VCFontStyle font;
    VCFontStyle headerFont;
    bool selectable = true;
    bool autoScroll = true;
    bool autoItemHeight = true;
    bool autoItemWidth = false;
    bool showHeader = false;
    int32_t textPadding = 4;
    int32_t freezeColumns = 0;
    std::vector<std::string> headers;  // their number is the column count
    VCColor headerColor{0.75f, 0.75f, 0.75f, 1.0f};
    VCColor gridColor{0.0f, 0.0f, 0.0f, 1.0f};
    VCColor highlightColor{0.0f, 0.0f, 0.8f, 0.5f};
    VCColor hotSpotColor{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0 switches the hot row off
    int32_t scrollType = SCROLL_NONE;              // bars shown even with nothing to scroll
    VCListBoxVScrollBar* verticalBar = nullptr;    // children, owned through the child list
    VCListBoxHScrollBar* horizontalBar = nullptr;
    std::vector<int32_t> columnWidths;  // pixels; one per column
    int32_t hotRow = -1;                // the row under the pointer
    int32_t headerOffset = 0;           // headerHeight when the header is shown, else 0
    int32_t frozenWidth = 0;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    int32_t charWidth = 0;  // extent of "W" in the item font
    int32_t charHeight = 0;
    bool layoutDirty = false;

    // An item's or header's text as the list draws it: without the line feed a stored list ends it with.
    static std::string CellText(const std::string& text);
    // Item `index`, or the header of `column`, so; empty past the end.
    std::string ItemText(size_t index) const;
    std::string HeaderText(size_t column) const;

private:
    // The width of column c as geometry uses it: 0 for a missing or negative entry.
    int64_t ColumnWidth(int64_t column) const;
    // The left edge of column c before scrolling: the widths of the columns before it.
    int64_t ColumnStart(int64_t column) const;
    // Fills one row across all columns, when at least half of it lies below the header line.
    void FillRow(int32_t row, const VCColor& color);
    // A point at y lies over the header row (or above the list's rows).
    bool OverHeader(int32_t y) const;
    // Keeps one width per column.
    void FitColumnWidths();
    // Columns the list made from the item width, and nobody has set since, take the present item width: a
    // layout scaled to the window scales the item width, and columns left at the design size clip the rows.
    // Measured columns and columns a screen set are left alone.
    void FollowItemWidth();
    // Expires when the list is deleted, so drawing that called out to a handler can tell whether it still
    // exists.
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
    // The item width the columns were made from.
    int32_t columnsItemWidth_ = itemWidth;
};
