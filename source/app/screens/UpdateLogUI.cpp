// The update log page.
#include "app/screens/UpdateLogUI.h"

#include <cstdint>
#include <cstdlib>

#include "controls/VCObjectList.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "ui/ScreenKit.h"

namespace {

// Turns the data centre's update list, a JSON text, into HTML lines for the viewer each time the
// page is shown. ParseArray accepts or refuses the text as a whole; LogLines then keeps the
// entries of the wanted role and writes their version and content. With no data centre the empty
// text is refused, and the viewer gets just the two edge lines.
constexpr const char* kEdgeLine = "</b>";

bool IsJsonSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// The text's own array: a document that is one JSON array and nothing after it.
bool ParseArray(std::string_view text, DataNode& document) {
    size_t start = 0;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        start = 3;  // a byte-order mark from the file server
    while (start < text.size() && IsJsonSpace(text[start]))
        ++start;
    // A text that is empty or all blanks leaves start at the end, so the size has to be tested
    // before the character is read.
    if (start >= text.size() || text[start] != '[')
        return false;
    size_t position = start;
    if (!JsonDoc(&document).Parse(text, &position))
        return false;
    while (position < text.size() && IsJsonSpace(text[position]))
        ++position;
    // Blanks may follow the array but nothing else may: "[] " is accepted and "[] x" is refused.
    return position == text.size();
}

// The leading integer of the text (after blanks, with an optional sign); false when there is none.
bool LeadingInteger(const std::string& text, int32_t& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const long parsed = std::strtol(begin, &end, 10);
    // strtol leaves end at begin when it finds no digits. Text after the number is ignored, so
    // "12abc" gives 12 while "abc" fails. Where long is wider than 32 bits, the range test keeps
    // the cast from changing the number.
    if (end == begin || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

}  // namespace

std::vector<std::string> UpdateLogUI::LogLines(std::string_view updateList, int32_t role) {
    std::vector<std::string> lines{kEdgeLine};
    DataNode document;
    if (ParseArray(updateList, document)) {
        for (const DataNode& entry : document.children) {
            // An element that is not an object (a bare text or number) has no members to show.
            if (!entry.name.empty() || entry.children.empty())
                continue;
            // Starting from the wanted role makes an entry without "App" match. For role 3, an
            // "App" of "3" is kept, while "4" and "x" are both dropped.
            int32_t entryRole = role;
            if (const DataNode* app = entry.Child("App"); app && !LeadingInteger(app->value, entryRole))
                continue;
            if (entryRole != role)
                continue;
            const DataNode* version = entry.Child("Version");
            const DataNode* content = entry.Child("Content");
            if (version && !version->value.empty())
                lines.push_back("<b>" + version->value + "</b><br>");
            if (content && !content->value.empty())
                lines.push_back(content->value + "<br>");
        }
    }
    lines.push_back(kEdgeLine);
    return lines;
}

void UpdateLogUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Find(this, "BgPanel");
    viewer_ = kit::Find<VCHTMLViewer>(this, "HTMLViewer");
}

void UpdateLogUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !viewer_)
        return;
    GameCenter* center = GameCenter::Instance();
    viewer_->source = center ? LogLines(center->updateListText, center->serverRole) : LogLines({}, -1);
    // The viewer has to lay out its text again after its source lines are replaced.
    viewer_->Reformat(false, 0);
}

// Scales from this page's own design size instead of calling the base class's resize. The client
// size is read after scaling, so the backdrop covers the page at its new size.
void UpdateLogUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, kDesignWidth, kDesignHeight);
    if (bgPanel_) {
        int32_t clientWidth = 0, clientHeight = 0;
        GetSize(clientWidth, clientHeight);
        bgPanel_->width = clientWidth;
        bgPanel_->height = clientHeight;
    }
    if (GetControls())
        GetControls()->ClearOffset();
}
