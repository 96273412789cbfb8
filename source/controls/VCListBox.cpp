// List box grid geometry, hit tests, drawing, input, its two scroll bars and the list box properties.
#include "controls/VCListBox.h"

#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/Saturate.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Both bars take this page size in their constructors; the range and position worked out in their
// Update methods do not depend on it.
constexpr int32_t kBarPageSize = 2;

// The stored list is the items run together, each cut after its line feed: an item set by a screen without
// one would merge with the next when read back, and an empty last item would vanish and shift the grid.
std::vector<std::string> StoredList(const std::vector<std::string>& list) {
    // A copy is changed, so the live list keeps its items as they were set. {"a", "b\n", ""} is
    // stored as {"a\n", "b\n", "\n"}, while {"a", "b"} becomes {"a\n", "b"}: a last item that has
    // text needs no line feed to survive.
    std::vector<std::string> stored = list;
    for (size_t i = 0; i < stored.size(); ++i) {
        const bool last = i + 1 == stored.size();
        if ((stored[i].empty() || stored[i].back() != '\n') && (!last || stored[i].empty()))
            stored[i] += '\n';
    }
    return stored;
}

// Sizes become signed 64-bit here, so they can be compared with negative columns and indices
// without wrapping to huge unsigned values.
int64_t Count(size_t size) {
    return static_cast<int64_t>(std::min<size_t>(size, INT64_MAX));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Scroll bars

VCListBoxVScrollBar::VCListBoxVScrollBar(VCListBox* owner) : VCEdgeVScrollBar(owner), owner(owner) {
    pageSize = kBarPageSize;
}

// The bar's position is the master value and the list's scrollY a copy rewritten on each pass.
// Code that wants to scroll must therefore change position; a value written to scrollY alone is
// lost at the next update.
void VCListBoxVScrollBar::Update() {
    const VCListBox& list = *owner;
    min = 0;
    // A list without width keeps the last range: it is not laid out yet.
    if (list.width > 0) {
        const int64_t header = list.showHeader ? list.headerHeight : 0;
        // The range is the part of the content that does not fit. Ten rows of 20 with a header of
        // 20 in a list 150 high give 200 - 150 + 20 = 70.
        max = SaturateInt32(int64_t{list.itemHeight} * list.GetRowCount() - list.height + header);
    }
    // Content shorter than the list gives a negative range. It must become 0 before the clamp
    // below, because std::clamp is undefined when its upper bound is less than its lower one.
    if (max < 0)
        max = 0;
    // When the list has become shorter, this pulls the view back to the new end before the
    // position is copied to the list.
    position = std::clamp(position, 0, max);
    owner->scrollY = position;
    ShowFor(list.autoScroll, max > 0, list.scrollType);
    PlaceAlongOwner();
    VCScrollBar::Update();
}

VCListBoxHScrollBar::VCListBoxHScrollBar(VCListBox* owner) : VCEdgeHScrollBar(owner), owner(owner) {
    pageSize = kBarPageSize;
}

// Works as the vertical bar does, with scrollX as the copy. Frozen columns count towards the
// total: three columns of 100 in a list 250 wide leave a range of 50.
void VCListBoxHScrollBar::Update() {
    const VCListBox& list = *owner;
    min = 0;
    if (list.width > 0)
        max = SaturateInt32(int64_t{list.GetTotalColumnWidth()} - list.width);
    if (max < 0)
        max = 0;
    position = std::clamp(position, 0, max);
    owner->scrollX = position;
    ShowFor(list.autoScroll, max > 0, list.scrollType);
    PlaceAlongOwner();
    VCScrollBar::Update();
}

// ---------------------------------------------------------------------------------------------------------
// Grid model

VCListBox::VCListBox() {
    // One column from the start, so the geometry never lacks a width for the one column a list always has.
    columnWidths.assign(1, itemWidth);
    // Ownership goes to AddChild with the unique_ptr. The plain pointers are kept to reach the
    // bars when loading, saving and turning the wheel.
    verticalBar = static_cast<VCListBoxVScrollBar*>(AddChild(std::make_unique<VCListBoxVScrollBar>(this)));
    horizontalBar = static_cast<VCListBoxHScrollBar*>(AddChild(std::make_unique<VCListBoxHScrollBar>(this)));
}

// The selection is kept by row number, not by content. Seven items in three columns make three
// rows, so a selected row 2 stays selected and a row 3 becomes -1.
void VCListBox::SetItems(const std::vector<std::string>& newItems) {
    items = newItems;
    // Compared with the rows, not the items: with several columns a row past the last is no selection.
    if (rowIndex < 0 || rowIndex >= GetRowCount())
        rowIndex = -1;
    layoutDirty = true;
}

// The number of headers is the number of columns, so new headers also regroup the items into rows.
// That is why the selected row is checked again here.
void VCListBox::SetHeaders(const std::vector<std::string>& newHeaders) {
    headers = newHeaders;
    if (headers.empty())
        headers.emplace_back();
    FitColumnWidths();
    if (rowIndex < 0 || rowIndex >= GetRowCount())
        rowIndex = -1;
    layoutDirty = true;
}

int32_t VCListBox::GetColumnCount() const {
    // At least one column is reported even when headers is empty, so the divisions by the column
    // count in GetRowCount and GetItemPosition cannot divide by zero.
    return static_cast<int32_t>(std::clamp<size_t>(headers.size(), 1, INT32_MAX));
}

int32_t VCListBox::GetRowCount() const {
    const int64_t columns = GetColumnCount();
    // Rounds up, so that a partly filled last row counts: seven items in three columns give (7 +
    // 2) / 3 = 3, and no items give 2 / 3 = 0.
    return SaturateInt32((Count(items.size()) + columns - 1) / columns);
}

int32_t VCListBox::GetContentHeight(bool withHeader) const {
    const int64_t header = withHeader && showHeader ? headerHeight : 0;
    return SaturateInt32(int64_t{itemHeight} * GetRowCount() + header);
}

int32_t VCListBox::GetTotalColumnWidth() const {
    // The start of the column after the last one is the sum of all the widths.
    return SaturateInt32(ColumnStart(GetColumnCount()));
}

int64_t VCListBox::ColumnWidth(int64_t column) const {
    // A column without a stored width and a negative width both count as 0, so column starts never
    // run backwards.
    if (column < 0 || column >= Count(columnWidths.size()))
        return 0;
    return std::max(columnWidths[static_cast<size_t>(column)], 0);
}

// Added up anew on each call with nothing cached, so a changed width takes effect at once in hit
// tests and drawing.
int64_t VCListBox::ColumnStart(int64_t column) const {
    int64_t start = 0;
    for (int64_t c = 0; c < column; ++c)
        start += ColumnWidth(c);
    return start;
}

void VCListBox::FitColumnWidths() {
    // Remaining columns keep their widths and added ones start at 0, under which no point lies.
    // Update needs one entry per column before it writes measured widths by index.
    columnWidths.resize(static_cast<size_t>(GetColumnCount()), 0);
}

void VCListBox::SetItemWidth(int32_t width) {
    itemWidth = width;
    FollowItemWidth();
}

// Passes a changed itemWidth on to the columns, but only while they all still have the width they
// were made with. With columnsItemWidth_ at 80 and itemWidth set to 100, {80, 80} becomes {100,
// 100}, whereas {80, 120} stays, so widths set one by one are not overwritten. With autoItemWidth
// the widths come from measuring instead.
void VCListBox::FollowItemWidth() {
    if (autoItemWidth || itemWidth == columnsItemWidth_)
        return;
    const bool madeFromItemWidth =
        std::ranges::all_of(columnWidths, [this](int32_t width) { return width == columnsItemWidth_; });
    if (!madeFromItemWidth)
        return;
    columnWidths.assign(columnWidths.size(), itemWidth);
    columnsItemWidth_ = itemWidth;
}

bool VCListBox::OverHeader(int32_t y) const {
    // The header's bottom line belongs to the header; without one, row 0 starts at the list's top edge.
    return showHeader ? y <= headerOffset : y < headerOffset;
}

// Only y matters. It is relative to the list's top edge, and headerOffset comes from the last
// Update.
int32_t VCListBox::RowAt(int32_t, int32_t y) const {
    // Rows of no height (or a negative one from a layout) lie under no point.
    if (OverHeader(y) || itemHeight <= 0)
        return -1;
    // With a header of 20, a scroll of 30 and rows of 20, y = 45 gives the offset 55 and so row 2.
    const int64_t offset = int64_t{y} + scrollY - headerOffset;
    // Has to be tested before the division, which rounds towards zero: -5 / 20 would be 0 and hit
    // the first row.
    if (offset < 0)
        return -1;
    const int64_t row = offset / itemHeight;
    return row < GetRowCount() ? static_cast<int32_t>(row) : -1;
}

// Items run row by row through the columns. Take three columns of widths 50, 100 and 100 with the
// first frozen, and a scroll of 60: column 1 spans -10 to 90 but shows only from 50 on. So x = 60
// in row 2 gives 2 * 3 + 1 = 7.
int32_t VCListBox::ItemAt(int32_t x, int32_t y) const {
    const int32_t row = RowAt(x, y);
    if (row < 0)
        return -1;
    const int64_t columns = GetColumnCount();
    int64_t start = 0;
    for (int64_t c = 0; c < columns; ++c) {
        const int64_t w = ColumnWidth(c);
        const bool frozen = c < freezeColumns;
        const int64_t left = frozen ? start : start - scrollX;
        // Frozen columns advance the start too, since the scrolled columns are laid out after
        // them.
        start += w;
        // A scrolled column is hidden under the frozen ones, as it is drawn.
        if (x >= left && x < left + w && (frozen || x >= frozenWidth)) {
            const int64_t index = int64_t{row} * columns + c;
            // The last row may be partly filled; a point on one of its missing cells hits no item.
            return index < Count(items.size()) ? static_cast<int32_t>(index) : -1;
        }
    }
    return -1;
}

// Either output pointer may be null. On failure neither output is written.
bool VCListBox::GetItemPosition(int32_t index, int32_t* row, int32_t* column) const {
    if (index < 0 || index >= Count(items.size()))
        return false;
    const int32_t columns = GetColumnCount();
    if (row)
        *row = index / columns;
    if (column)
        *column = index % columns;
    return true;
}

// Gives left, top, right and bottom of the whole cell, not cut to the visible part. A bad index
// returns false and leaves rect alone.
bool VCListBox::GetItemRect(int32_t index, int32_t rect[4]) const {
    int32_t row = 0;
    int32_t column = 0;
    if (!GetItemPosition(index, &row, &column))
        return false;
    // The reverse of RowAt: row 2 with rows of 20, a header of 20 and a scroll of 30 starts at 40
    // + 20 - 30 = 30.
    const int64_t top = int64_t{row} * itemHeight + headerOffset - scrollY;
    const int64_t left = (column < freezeColumns ? 0 : -int64_t{scrollX}) + ColumnStart(column);
    rect[0] = SaturateInt32(left);
    rect[1] = SaturateInt32(top);
    rect[2] = SaturateInt32(left + ColumnWidth(column));
    rect[3] = SaturateInt32(top + itemHeight);
    return true;
}

// Removes one line end at most, looking for the line feed before the carriage return that may
// precede it. "ab\r\n" and "ab\n" both give "ab", while "ab\n\n" keeps one line feed.
std::string VCListBox::CellText(const std::string& text) {
    size_t end = text.size();
    if (end > 0 && text[end - 1] == '\n')
        --end;
    if (end > 0 && text[end - 1] == '\r')
        --end;
    return text.substr(0, end);
}

std::string VCListBox::ItemText(size_t index) const {
    return index < items.size() ? CellText(items[index]) : std::string();
}

std::string VCListBox::HeaderText(size_t column) const {
    return column < headers.size() ? CellText(headers[column]) : std::string();
}

// ---------------------------------------------------------------------------------------------------------
// Properties

void VCListBox::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    // A property that is not found leaves its field as it was, except HeaderFont. The fields are
    // set directly, so a loaded RowIndex is not checked against the rows; DrawSelection ignores
    // one out of range.
    VCBitPanel::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "Items"))
        items = property->listValue;
    const struct {
        const char* name;
        int32_t* field;
    } integers[] = {{"RowIndex", &rowIndex},
                    {"ItemWidth", &itemWidth},
                    {"ItemHeight", &itemHeight},
                    {"HeaderHeight", &headerHeight}};
    for (const auto& entry : integers) {
        if (const VCProperty* property = FindProperty(table, prefix, entry.name))
            *entry.field = property->intValue;
    }
    if (const VCProperty* property = FindProperty(table, prefix, "Font"))
        font = property->fontValue;
    // Falls back to the list's font, which is why Font has to be read first.
    if (const VCProperty* property = FindProperty(table, prefix, "HeaderFont"))
        headerFont = property->fontValue;
    else
        headerFont = font;
    const struct {
        const char* name;
        bool* field;
    } flags[] = {{"Selectable", &selectable},
                 {"AutoScroll", &autoScroll},
                 {"AutoItemHeight", &autoItemHeight},
                 {"AutoItemWidth", &autoItemWidth}};
    for (const auto& entry : flags) {
        if (const VCProperty* property = FindProperty(table, prefix, entry.name))
            *entry.field = property->boolValue;
    }
    if (const VCProperty* property = FindProperty(table, prefix, "TextPadding"))
        textPadding = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "FreezeColumns"))
        freezeColumns = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Headers"))
        headers = property->listValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ShowHeader"))
        showHeader = property->boolValue;
    const struct {
        const char* name;
        VCColor* field;
    } colors[] = {{"HeaderColor", &headerColor},
                  {"GridColor", &gridColor},
                  {"HighlightColor", &highlightColor},
                  {"HotSpotColor", &hotSpotColor}};
    for (const auto& entry : colors) {
        if (const VCProperty* property = FindProperty(table, prefix, entry.name))
            *entry.field = property->colorValue;
    }
    if (const VCProperty* property = FindProperty(table, prefix, "ScrollType"))
        scrollType = VCEdgeScrollBar::ChoiceIndex(*property);
    verticalBar->LoadProperties(table, PropertyName(prefix, "VScrollBar."));
    horizontalBar->LoadProperties(table, PropertyName(prefix, "HScrollBar."));
    if (headers.empty())
        headers.emplace_back();
    // Column widths are not properties themselves: each load starts all columns at ItemWidth
    // again. Recording that width lets FollowItemWidth recognise them as untouched later.
    columnWidths.assign(headers.size(), itemWidth);
    columnsItemWidth_ = itemWidth;
    layoutDirty = true;
}

void VCListBox::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::SaveProperties(table, prefix);
    // An item set without a line feed may come back with one after a reload. CellText cuts it off
    // for measuring and drawing, so the cell looks the same.
    table.AddProperty(PropertyName(prefix, "Items"), StoredList(items));
    table.AddProperty(PropertyName(prefix, "RowIndex"), rowIndex);
    table.AddProperty(PropertyName(prefix, "ItemWidth"), itemWidth);
    table.AddProperty(PropertyName(prefix, "ItemHeight"), itemHeight);
    table.AddProperty(PropertyName(prefix, "HeaderHeight"), headerHeight);
    table.AddProperty(PropertyName(prefix, "Font"), font);
    table.AddProperty(PropertyName(prefix, "HeaderFont"), headerFont);
    table.AddProperty(PropertyName(prefix, "Selectable"), selectable);
    table.AddProperty(PropertyName(prefix, "AutoScroll"), autoScroll);
    table.AddProperty(PropertyName(prefix, "AutoItemHeight"), autoItemHeight);
    table.AddProperty(PropertyName(prefix, "AutoItemWidth"), autoItemWidth);
    table.AddProperty(PropertyName(prefix, "TextPadding"), textPadding);
    table.AddProperty(PropertyName(prefix, "FreezeColumns"), freezeColumns);
    table.AddProperty(PropertyName(prefix, "Headers"), StoredList(headers));
    table.AddProperty(PropertyName(prefix, "ShowHeader"), showHeader);
    table.AddProperty(PropertyName(prefix, "HeaderColor"), headerColor);
    table.AddProperty(PropertyName(prefix, "GridColor"), gridColor);
    table.AddProperty(PropertyName(prefix, "HighlightColor"), highlightColor);
    table.AddProperty(PropertyName(prefix, "HotSpotColor"), hotSpotColor);
    table.AddProperty(PropertyName(prefix, "ScrollType"), VCEdgeScrollBar::ScrollTypeChoice(scrollType));
    verticalBar->SaveProperties(table, PropertyName(prefix, "VScrollBar."));
    horizontalBar->SaveProperties(table, PropertyName(prefix, "HScrollBar."));
}

// ---------------------------------------------------------------------------------------------------------
// Update and input

void VCListBox::Update() {
    // The font has to be in the canvas before CharExtent and the TextExtent calls below measure
    // with it.
    canvas.font = font;
    int32_t w = charWidth;  // without a display nothing is measured
    int32_t h = charHeight;
    canvas.CharExtent(&w, &h);
    charWidth = w;
    charHeight = h;
    // A padding of 3 and a character height of 14 make rows of 20.
    if (autoItemHeight)
        itemHeight = SaturateInt32(2 * int64_t{textPadding} + charHeight);
    // The fallback is written into the field, so once it is positive the header keeps that height
    // even if itemHeight changes later.
    if (headerHeight <= 0)
        headerHeight = itemHeight;

    // Must come before FitColumnWidths: zero widths appended for new columns would differ from
    // columnsItemWidth_ and could keep the others from following.
    FollowItemWidth();
    FitColumnWidths();
    const int64_t columns = GetColumnCount();
    // The flag is cleared only when measuring is done. Raised while autoItemWidth is off, it waits
    // until that is switched on. Measuring visits every item, so it must not run on each update.
    if (autoItemWidth && layoutDirty) {
        layoutDirty = false;
        std::vector<int64_t> widest(static_cast<size_t>(columns), 0);
        for (size_t i = 0; i < items.size(); ++i) {
            int32_t textWidth = 0;
            int32_t textHeight = 0;
            canvas.TextExtent(CellText(items[i]), &textWidth, &textHeight);
            int64_t& column = widest[i % static_cast<size_t>(columns)];
            column = std::max<int64_t>(column, textWidth);
        }
        for (size_t c = 0; c < widest.size(); ++c) {
            int32_t textWidth = 0;
            int32_t textHeight = 0;
            if (c < headers.size())
                canvas.TextExtent(CellText(headers[c]), &textWidth, &textHeight);
            // The wider of the header and the widest item counts, with padding on both sides: 60
            // and 45 with a padding of 4 give 68.
            columnWidths[c] =
                SaturateInt32(std::max<int64_t>(widest[c], textWidth) + 2 * int64_t{textPadding});
        }
    }

    // These two are settled before the base class Update; hit tests and drawing use them until the
    // next pass.
    headerOffset = showHeader ? headerHeight : 0;
    frozenWidth =
        freezeColumns > 0 ? SaturateInt32(ColumnStart(std::min<int64_t>(freezeColumns, columns))) : 0;
    VCBitPanel::Update();
}

void VCListBox::OnResize() {
    layoutDirty = true;
}

void VCListBox::OnMouseMove(int32_t x, int32_t y) {
    // Over the header the old hot row stays. Below the last row RowAt gives -1, which clears it.
    if (!OverHeader(y) && selectable)
        hotRow = RowAt(x, y);
    VCBitPanel::OnMouseMove(x, y);
}

void VCListBox::OnMouseDown(int32_t button, int32_t x, int32_t y) {
    // A press below the last row clears the selection, as RowAt gives -1 there; a press on the
    // header leaves it.
    if (!OverHeader(y) && selectable)
        rowIndex = RowAt(x, y);
    VCBitPanel::OnMouseDown(button, x, y);
}

void VCListBox::OnWheel(int32_t delta) {
    // The position may leave the range here. The bar's Update right after clamps it and copies it
    // to scrollY, so the base class call already finds the new scroll.
    verticalBar->position = SaturateInt32(int64_t{verticalBar->position} + delta);
    verticalBar->Update();
    VCBitPanel::OnWheel(delta);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

void VCListBox::Draw() {
    // The header and item cells each set a clip of their own, so the one in force on entry is kept
    // to be put back.
    const std::array<int32_t, 4> clip = canvas.GetClip();
    DrawBackground();
    DrawSelection();
    DrawHotRow();
    // The cell-drawing handlers may delete the list.
    const std::weak_ptr<const int> alive = life_;
    if (showHeader) {
        DrawHeader();
        if (alive.expired())
            return;
    }
    DrawItems();
    if (alive.expired())
        return;
    // The frame spans the whole list, not the last cell's clip.
    canvas.SetClip(clip.data());
    DrawBevel();
    VisualComponent::Draw();
    canvas.SetClip(clip.data());
}

void VCListBox::FillRow(int32_t row, const VCColor& color) {
    const int64_t y = int64_t{row} * itemHeight - scrollY;
    // The fill is dropped once more than half of the row has scrolled above the header line: with
    // rows of 20, row 0 is filled at a scroll of 10 and not at 11. What still reaches above that
    // line is covered by the header, drawn later.
    if (y + itemHeight / 2 < 0)
        return;
    canvas.MoveTo(SaturateInt32(-int64_t{scrollX}), SaturateInt32(y + headerOffset));
    canvas.color = color;
    canvas.FillRect(GetTotalColumnWidth(), itemHeight);
}

void VCListBox::DrawSelection() {
    if (rowIndex >= 0 && rowIndex < GetRowCount())
        FillRow(rowIndex, highlightColor);
}

void VCListBox::DrawHotRow() {
    // A hot row left past the end by a shorter item list is not drawn.
    if (!entered || hotSpotColor.a <= 0.0f || hotRow < 0 || hotRow == rowIndex || hotRow >= GetRowCount())
        return;
    FillRow(hotRow, hotSpotColor);
}

void VCListBox::DrawHeader() {
    canvas.color = headerColor;
    // The band scrolls with the columns and still reaches the right edge at full scroll: 300 of
    // columns in a width of 250, scrolled by 50, spans -50 to 250.
    canvas.MoveTo(SaturateInt32(-int64_t{scrollX}), 0);
    canvas.FillRect(GetTotalColumnWidth(), headerHeight);

    const std::weak_ptr<const int> alive = life_;
    int64_t start = 0;
    // The header-drawing handler may replace the headers: the count is read every time.
    for (int64_t c = 0; c < GetColumnCount(); ++c) {
        const int64_t w = ColumnWidth(c);
        const bool frozen = c < freezeColumns;
        const int64_t x = frozen ? start : start - scrollX;
        const int64_t right = x + w;
        start += w;
        // Skips columns right of the list, left of it, or wholly hidden under the frozen ones.
        if (std::max<int64_t>(x, 0) > width || right < 0 || (!frozen && right < frozenWidth))
            continue;
        int64_t clipLeft = std::max<int64_t>(x, 0);
        if (!frozen)
            clipLeft = std::max<int64_t>(clipLeft, frozenWidth);
        // A scrolled column from -10 to 90 beside 50 of frozen columns is clipped to 50 through
        // 91, so it slides under them instead of painting over them.
        const int32_t clip[4] = {SaturateInt32(clipLeft), 0,
                                 SaturateInt32(std::min<int64_t>(right, width) + 1),
                                 SaturateInt32(int64_t{std::min(headerHeight, height)} + 1)};
        canvas.SetClip(clip);
        canvas.color = gridColor;
        canvas.MoveTo(SaturateInt32(x), 0);
        canvas.DrawRect(SaturateInt32(w), headerHeight);

        int64_t anchorX = x + textPadding;
        if (headerFont.horizontalAlignment == kAlignRight)
            anchorX = right - textPadding;
        else if (headerFont.horizontalAlignment == kAlignCenter)
            anchorX = x + w / 2;
        int64_t anchorY = 0;
        switch (headerFont.verticalAlignment) {
            case kAlignMiddle:
                anchorY = headerHeight / 2;
                break;
            case kAlignBottom:
                anchorY = headerHeight;
                break;
            case kAlignTop:
                anchorY = 0;
                break;
            // With no vertical alignment set, a header that is not centred horizontally gets the
            // top of a centred line: height 20 and characters of 14 give 3. A centred one gets the
            // middle, 10.
            default:
                anchorY = headerFont.horizontalAlignment == kAlignCenter
                              ? headerHeight / 2
                              : (int64_t{headerHeight} - charHeight) / 2;
                break;
        }
        canvas.MoveTo(SaturateInt32(anchorX), SaturateInt32(anchorY));
        canvas.font = headerFont;
        // The handler gets the full cell, even where the clip hides part of it.
        const int32_t cell[4] = {SaturateInt32(x), 0, SaturateInt32(right), headerHeight};
        DrawHeaderCell(static_cast<int32_t>(c), cell);
        if (alive.expired())
            return;
    }
}

void VCListBox::DrawItems() {
    // Rows of no height show nothing; drawing every item at one place would only cost time.
    if (itemHeight <= 0)
        return;
    // Rows scrolled wholly above the header line are skipped without being visited, so a list of millions of
    // items draws in the time of the rows in view.
    int64_t firstRow = 0;
    // Starts one row early so that a partly visible row is included. With rows of 20, a scroll of
    // 55 gives 3 - 1 = 2, the row from 40 to 60.
    if (scrollY > 0)
        firstRow = std::max<int64_t>(0, (int64_t{scrollY} + itemHeight - 1) / itemHeight - 1);
    const std::weak_ptr<const int> alive = life_;
    // The item-drawing handler may replace the items or the headers: counts are read every time.
    for (int64_t i = firstRow * GetColumnCount(); i < Count(items.size()) && i <= INT32_MAX; ++i) {
        const int32_t index = static_cast<int32_t>(i);
        int32_t rect[4];
        // Items come in row order, so the first one below the list ends the loop. GetItemRect also
        // fails if a handler has shortened the list meanwhile.
        if (!GetItemRect(index, rect) || rect[1] > height)
            break;
        const bool frozen = index % GetColumnCount() < freezeColumns;
        // Goes on instead of stopping, because later columns of the same row may still be in view.
        if (std::max(rect[0], 0) > width || rect[3] < headerOffset || rect[2] < 0 ||
            (!frozen && rect[2] < frozenWidth))
            continue;
        int32_t clipLeft = std::max(rect[0], 0);
        if (!frozen)
            clipLeft = std::max(clipLeft, frozenWidth);
        // The top is held at headerOffset, since the header is already drawn and a half-scrolled
        // row would paint over it.
        const int32_t clip[4] = {clipLeft, std::max(rect[1], headerOffset),
                                 SaturateInt32(int64_t{std::min(rect[2], width)} + 1),
                                 SaturateInt32(int64_t{std::min(rect[3], height)} + 1)};
        canvas.SetClip(clip);
        if (gridColor.a != 0.0f) {
            canvas.color = gridColor;
            canvas.MoveTo(rect[0], rect[1]);
            canvas.DrawRect(SaturateInt32(int64_t{rect[2]} - rect[0]), itemHeight);
        }

        int64_t anchorX = int64_t{rect[0]} + textPadding;
        if (font.horizontalAlignment == kAlignRight)
            anchorX = int64_t{rect[2]} - textPadding;
        else if (font.horizontalAlignment == kAlignCenter)
            anchorX = (int64_t{rect[0]} + rect[2]) / 2;
        int64_t anchorY = rect[1];
        switch (font.verticalAlignment) {
            case kAlignMiddle:
                anchorY = int64_t{rect[1]} + itemHeight / 2;
                break;
            case kAlignBottom:
                anchorY = rect[3];
                break;
            case kAlignTop:
                anchorY = rect[1];
                break;
            default:
                anchorY = int64_t{rect[1]} + (font.horizontalAlignment == kAlignCenter
                                                  ? itemHeight / 2
                                                  : (int64_t{itemHeight} - charHeight) / 2);
                break;
        }
        canvas.MoveTo(SaturateInt32(anchorX), SaturateInt32(anchorY));
        // Set again for each cell, because the grid or a handler for the cell before may have
        // changed the canvas.
        canvas.color = color;
        canvas.font = font;
        DrawItemCell(index, rect);
        if (alive.expired())
            return;
    }
}

void VCListBox::DrawHeaderCell(int32_t column, const int32_t rect[4]) {
    // A handler replaces the header text entirely. Its data points to an array local to
    // DrawHeader, so it is valid only during the call.
    if (HasHandler(kHandlerLinkHover)) {
        VCEventArgs args;
        args.key = column;
        args.data = rect;
        CallHandler(kHandlerLinkHover, args);
        // Returns without touching a member, as the handler may have deleted the list; the caller
        // checks for that.
        return;
    }
    // Column 0 exists even when headers is empty, so the index needs its own check.
    if (column >= 0 && static_cast<size_t>(column) < headers.size())
        canvas.TextOut(CellText(headers[static_cast<size_t>(column)]));
}

void VCListBox::DrawItemCell(int32_t index, const int32_t rect[4]) {
    // Works like the header cell: key is the item's index, and the handler must draw the text
    // itself if it wants any.
    if (HasHandler(kHandlerItemDraw)) {
        VCEventArgs args;
        args.key = index;
        args.data = rect;
        CallHandler(kHandlerItemDraw, args);
        return;
    }
    if (index >= 0 && static_cast<size_t>(index) < items.size())
        canvas.TextOut(CellText(items[static_cast<size_t>(index)]));
}
