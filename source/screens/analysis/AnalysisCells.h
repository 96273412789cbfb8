// What the fundamental-analysis panels share: the table row of the financial report, the cell painters of
// their list boxes and the notices their info buttons open.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class VCListBox;
class VisualComponent;

// One row of a report table: a label, eight values and eight flags, whose meaning each table gives (a flag
// marks a missing value, or a value that is a text id).
struct ReportRow {
    std::string label;
    std::array<double, 8> value{};
    std::array<uint8_t, 8> flag{};
};

// The five-cell tables of the institutional and margin panels: cells 1 to 4 of a row are read as a leading
// integer and coloured by its sign ("-" in white for 0); the first cell keeps the list's own colour. A grey
// line runs along the cell's top edge. `rect` is left, top, right, bottom relative to the list.
void DrawSignedTableCell(VCListBox* list, int32_t index, const int32_t rect[4]);

// A header (or item) cell whose text may hold the two characters "\n": cut at the first such pair into two
// lines centred on the cell; any other text is drawn once where the list placed the pen. `header` picks the
// header titles, else the items.
void DrawTwoLineCell(VCListBox* list, int32_t index, const int32_t rect[4], bool header);

// Info buttons: the Hint is a text id; the text (or texts n, n + 1 and n + 2) goes to the main frame's notice
// page through the page host.
void OpenTextIdNotice(const VisualComponent* control);
void OpenThreeTextNotice(const VisualComponent* control);
