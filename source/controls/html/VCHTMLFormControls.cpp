// The HTML form controls: placement over their field items, values written back, and form submission.
#include "controls/html/VCHTMLFormControls.h"

#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/Saturate.h"
#include "graphics/ShapeDisplay.h"

#include <algorithm>

namespace {

// Moves the control over its item as the viewer scrolls; false while the control has no item.
bool PlaceOverItem(VisualComponent& control, VCHTMLViewer& viewer, HTMLItem* const& item) {
    viewer.SyncItems();  // may move `item` onto the item's new place, or clear it
    // `item` refers to the control's own pointer, so this test sees what SyncItems has just
    // written there. A pointer passed by value would still hold the old item.
    if (!item)
        return false;
    const int64_t margin = viewer.Margin();
    // Summed in 64 bits and saturated at the end, so a far scroll offset cannot wrap. With the
    // viewer at 100, margin 5, item x 40 and offset 30, left is 100 + 5 + 2 + 40 - 30 = 117.
    control.left = SaturateInt32(int64_t{viewer.left} + margin + 2 + item->x - viewer.HorizontalOffset());
    control.top = SaturateInt32(int64_t{viewer.top} + margin + item->y - viewer.VerticalOffset());
    // Four less than the item, which with the shift of 2 above leaves 2 free on either side. An
    // item 3 wide gives 0, not -1.
    control.width = std::max(item->width - 4, 0);
    control.height = std::max(item->height - 4, 0);
    return true;
}

// Draws with the display's clip narrowed to the viewer, so a field scrolled half out is cut at its edge.
template <class DrawBody>
void DrawInsideViewer(VCHTMLViewer& viewer, DrawBody draw) {
    ShapeDisplay* display = GetCurrentDisplay();
    // Without a current display there is no clip to narrow or restore, so the body just runs.
    if (!display) {
        draw();
        return;
    }
    const int32_t* current = display->GetClipRect();
    // Copied by value, so the restore below does not depend on what the returned pointer shows
    // after SetClipRect.
    const int32_t saved[4] = {current[0], current[1], current[2], current[3]};
    // The overlap of both rectangles as left, top, right, bottom: the larger of the near edges,
    // the smaller of the far ones. A clip of 0 to 800 and a viewer at 700 with width 200 leave 700
    // to 800.
    const int32_t clip[4] = {
        std::max(saved[0], viewer.left),
        std::max(saved[1], viewer.top),
        SaturateInt32(std::min<int64_t>(saved[2], int64_t{viewer.left} + viewer.width)),
        SaturateInt32(std::min<int64_t>(saved[3], int64_t{viewer.top} + viewer.height)),
    };
    // No overlap means nothing to draw, and the display's clip has not been touched yet.
    if (clip[0] >= clip[2] || clip[1] >= clip[3])
        return;
    display->SetClipRect(clip);
    draw();
    display->SetClipRect(saved);
}

}  // namespace

std::string HtmlFieldName(const std::string& text) {
    // Without a "=" find gives npos and the whole text is the name; "a=b=c" gives "a".
    return text.substr(0, text.find('='));
}

std::string HtmlFieldValue(const std::string& text) {
    const size_t equals = text.find('=');
    // The npos case needs its own branch: npos + 1 wraps to 0 and would return the whole text as
    // the value. Only the first "=" splits, so "a=b=c" gives "b=c".
    return equals == std::string::npos ? std::string() : text.substr(equals + 1);
}

std::string HtmlFormEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed, and a byte from 0x80 up would then shift to a negative index
        // into kHex. As unsigned, 0xE9 picks digits 14 and 9 and becomes "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Submit button

VCHTMLButton::VCHTMLButton(VCHTMLViewer* viewer, HTMLItem* item)
    : viewer(viewer), item(item), fieldName(HtmlFieldName(item->text)), formName(item->link) {
    font.name = viewer->font.name;
    font.size = viewer->font.size;
    caption = HtmlFieldValue(item->text);
}

void VCHTMLButton::Update() {
    if (PlaceOverItem(*this, *viewer, item))
        VCBitButton::Update();
}

void VCHTMLButton::Draw() {
    if (PlaceOverItem(*this, *viewer, item))
        DrawInsideViewer(*viewer, [this] { VCBitButton::Draw(); });
}

std::string VCHTMLButton::BuildQuery() {
    // Values are read from the items, not from the controls, so the query relies on each control
    // having written its edits back to its item.
    std::string collected;
    for (const HTMLItem* field : viewer->GetItems()) {
        // Kinds from the text field on are the form's values; a page fill shares the hidden kind but is
        // layout, not a value.
        if (field->link != formName || field->kind < kHTMLTextField || field->pageFill)
            continue;
        if (!collected.empty())
            collected += '&';
        collected += HtmlFormEncode(HtmlFieldName(field->text));
        collected += '=';
        collected += HtmlFormEncode(HtmlFieldValue(field->text));
    }
    // A form "login" with items "user=ann" and "ok=on" gives "login?user=ann&ok=on"; with no
    // matching fields it is just "login?".
    return formName + "?" + collected;
}

void VCHTMLButton::OnClick() {
    const std::string query = BuildQuery();
    // The screen may lay the viewer out again (deleting this button) or close it from the handler.
    const std::weak_ptr<const int> alive = life_;
    // `query` is a local, so the text handed over stays valid even if the handler deletes this
    // button.
    viewer->RaiseLinkActivated(query.c_str());
    // life_ dies with the button, so an expired `alive` means `this` is gone and no member or base
    // call may follow.
    if (alive.expired())
        return;
    VCBitButton::OnClick();
}

// ---------------------------------------------------------------------------------------------------------
// Text field

VCHTMLEdit::VCHTMLEdit(VCHTMLViewer* viewer, HTMLItem* item)
    : viewer(viewer), item(item), fieldName(HtmlFieldName(item->text)) {
    font = viewer->font;
    font.horizontalAlignment = kAlignLeft;
    text = HtmlFieldValue(item->text);
    ClampToText();
    autoSize = false;
}

void VCHTMLEdit::Update() {
    if (PlaceOverItem(*this, *viewer, item))
        VCEdit::Update();
}

void VCHTMLEdit::Draw() {
    if (PlaceOverItem(*this, *viewer, item))
        DrawInsideViewer(*viewer, [this] { VCEdit::Draw(); });
}

void VCHTMLEdit::OnTextChanged() {
    // Synced before the write, so `item` is either the current item or null, and the text is not
    // written through an outdated pointer.
    viewer->SyncItems();
    if (item)
        item->text = fieldName + "=" + text;
    VCEdit::OnTextChanged();
}

// ---------------------------------------------------------------------------------------------------------
// Text area

VCHTMLRichEdit::VCHTMLRichEdit(VCHTMLViewer* viewer, HTMLItem* item)
    : viewer(viewer), item(item), fieldName(HtmlFieldName(item->text)) {
    font = viewer->font;
    font.horizontalAlignment = kAlignLeft;
    lines.SetText(HtmlFieldValue(item->text), false);
    scrollType = SCROLL_VERTICAL;
    // Sized here by the same rule as PlaceOverItem, because Reflow runs now, before the first
    // update or draw has placed the control.
    width = std::max(item->width - 4, 0);
    height = std::max(item->height - 4, 0);
    Reflow();
}

void VCHTMLRichEdit::Update() {
    if (PlaceOverItem(*this, *viewer, item))
        VCRichEdit::Update();
}

void VCHTMLRichEdit::Draw() {
    if (PlaceOverItem(*this, *viewer, item))
        DrawInsideViewer(*viewer, [this] { VCRichEdit::Draw(); });
}

void VCHTMLRichEdit::OnTextChanged() {
    viewer->SyncItems();
    if (item) {
        std::string value;
        lines.GetText(value, false);
        item->text = fieldName + "=" + value;
    }
    VCRichEdit::OnTextChanged();
}

// ---------------------------------------------------------------------------------------------------------
// Check box

VCHTMLCheckBox::VCHTMLCheckBox(VCHTMLViewer* viewer, HTMLItem* item)
    : viewer(viewer), item(item), fieldName(HtmlFieldName(item->text)) {
    font = viewer->font;
}

void VCHTMLCheckBox::Update() {
    if (PlaceOverItem(*this, *viewer, item))
        VCCheckBox::Update();
}

void VCHTMLCheckBox::Draw() {
    if (PlaceOverItem(*this, *viewer, item))
        DrawInsideViewer(*viewer, [this] { VCCheckBox::Draw(); });
}

void VCHTMLCheckBox::OnClick() {
    // The base click comes first because it flips `checked`; written earlier, the item would keep
    // the previous state.
    VCCheckBox::OnClick();
    viewer->SyncItems();
    if (item)
        item->text = fieldName + (checked ? "=on" : "=off");
}
