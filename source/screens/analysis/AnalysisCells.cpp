// The fundamental-analysis panels' shared cell painters and info-button notices.
#include "screens/analysis/AnalysisCells.h"

#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"

namespace {

// Paints single cells of the fundamental-analysis lists and opens the notices behind their info
// buttons. A cell painter gets the list, an index and the cell's rectangle, takes the text from
// the list and draws on the list's canvas; a bad index or a null pointer draws nothing. The
// notices take a text id from the button's hint and pass the texts to the page host.
constexpr VCColor kCellSeparator{0.3f, 0.3f, 0.3f, 1.0f};
constexpr int32_t kSignedCells = 5;

// The text id an info button keeps in its Hint; 0 when the Hint does not start with a number.
int32_t HintTextId(const VisualComponent* control) {
    int32_t id = 0;
    if (control)
        ParseInt(control->hint, id);
    return id;
}

}  // namespace

void DrawSignedTableCell(VCListBox* list, int32_t index, const int32_t rect[4]) {
    if (!list || !rect || index < 0 || static_cast<size_t>(index) >= list->items.size())
        return;
    std::string text = list->items[static_cast<size_t>(index)];
    VCCanvas& canvas = list->canvas;
    // Rows have five cells and the first is a caption, so indexes 0, 5, 10 and so on are drawn as
    // they are. The others are numbers coloured by their sign.
    if (index % kSignedCells != 0) {
        int32_t value = 0;
        ParseInt(text, value);
        canvas.font = list->font;
        canvas.font.textColor = palette::SignColour(value).Vc();
        // A zero is shown as a dash.
        if (value == 0)
            text = "-";
    }
    canvas.TextOut(text);
    canvas.color = kCellSeparator;
    // The separator runs along the cell's top edge.
    canvas.MoveTo(rect[0], rect[1]);
    canvas.LineTo(rect[2], rect[1]);
}

void DrawTwoLineCell(VCListBox* list, int32_t index, const int32_t rect[4], bool header) {
    if (!list || !rect || index < 0)
        return;
    const std::vector<std::string>& texts = header ? list->headers : list->items;
    // Checked against the list picked above, as headers and items can differ in length.
    if (static_cast<size_t>(index) >= texts.size())
        return;
    std::string text = texts[static_cast<size_t>(index)];
    // Layout texts keep the line feed that ends them; it is not drawn.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    VCCanvas& canvas = list->canvas;
    // Looks for a backslash followed by the letter n, two characters and not a line feed, which is
    // why the second part starts at cut + 2.
    const size_t cut = text.find("\\n");
    if (cut == std::string::npos) {
        canvas.TextOut(text);
        return;
    }
    int32_t w = 0;
    int32_t h = 0;
    // Only the height is used. In a cell from 0 to 40 with a text height of 16, the two lines are
    // placed at 12 and 28, half a height either side of the middle.
    canvas.TextExtent(text, &w, &h);
    const int32_t cx = rect[0] + (rect[2] - rect[0]) / 2;
    const int32_t cy = rect[1] + (rect[3] - rect[1]) / 2;
    canvas.MoveTo(cx, cy - h / 2);
    canvas.TextOut(text.substr(0, cut));
    canvas.MoveTo(cx, cy + h / 2);
    canvas.TextOut(text.substr(cut + 2));
}

void OpenTextIdNotice(const VisualComponent* control) {
    std::string text;
    GetText(text, HintTextId(control));
    if (PageHost* host = GetPageHost())
        host->OpenWarningPage({text});
}

void OpenThreeTextNotice(const VisualComponent* control) {
    const int32_t id = HintTextId(control);
    std::vector<std::string> texts(3);
    // The three texts have consecutive ids, so a hint of 500 opens 500, 501 and 502 together.
    for (int32_t k = 0; k < 3; ++k)
        GetText(texts[static_cast<size_t>(k)], id + k);
    if (PageHost* host = GetPageHost())
        host->OpenWarningPage(texts);
}
