// Single-line edit: character stepping, caret placement and scrolling, keys, text input, pointer selection,
// clipboard and drawing.
#include "controls/VCEdit.h"

#include "controls/TextClipboard.h"
#include "controls/VCContainer.h"
#include "controls/VCKeys.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/Saturate.h"
#include "foundation/TextEncoding.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Edits one line of UTF-8 text in which the caret and both selection ends are byte offsets, moved
// back to a character start after edits. Input handlers change a working copy or the text, rebuild
// the mask, clamp the offsets and then call OnTextChanged, which measures the caret and runs the
// change handler. That handler, like the caret callback and the menu hook, may delete the edit, so
// code that goes on afterwards first tests a weak pointer to life_. Update works out the caret and
// scroll positions that Draw then uses.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsCopyKey(int32_t key) {
    return key == 'C' || key == 'c';
}
bool IsPasteKey(int32_t key) {
    return key == 'V' || key == 'v';
}
bool IsCutKey(int32_t key) {
    return key == 'X' || key == 'x';
}

// Keys that move the caret or delete: without extending they drop the selection, and they make no key sound.
bool IsNavigationKey(int32_t key) {
    return key == vckey::kEnd || key == vckey::kHome || key == vckey::kLeft || key == vckey::kUp ||
           key == vckey::kRight || key == vckey::kDown || key == vckey::kDelete || key == vckey::kBackspace;
}

// A pasted text on one line: a CR LF pair, any other line break and every control character become one space.
std::string OneLine(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // Unsigned, so the bytes of a multi-byte character, 0x80 and up, are not taken for control
        // characters where char is signed.
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // The CR is dropped and the LF after it writes the one space: "a\r\nb" becomes "a b",
        // while two bare LFs give two spaces.
        if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
            continue;
        out.push_back(c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
    }
    return out;
}

}  // namespace

// --- Character stepping ---

int32_t VCEdit::CharSizeAt(const std::string& value, int32_t offset) {
    // Zero means there is no character here; the word search in OnKeyDown stops on it, and adding
    // it leaves a caret at the end where it is.
    if (offset < 0 || static_cast<size_t>(offset) >= value.size())
        return 0;
    // The string's terminator bounds the look-ahead; an embedded NUL stops it early and counts as one byte.
    const int32_t length = Utf8CharLength(value.c_str() + offset);
    // A character cut off by the end of the text counts only the bytes left, and a byte that
    // starts no valid character counts as one, so walking loops always advance and never pass the
    // end.
    const int32_t left = static_cast<int32_t>(value.size()) - offset;
    return length > 0 ? std::min(length, left) : 1;
}

// Walks from the start, since character sizes are known only going forward, and returns the start
// of the character that holds the offset. With a one-byte and then a two-byte character, offset 2
// gives 1. Negative offsets give 0 and offsets past the end give the size.
int32_t VCEdit::SnapToChar(const std::string& value, int32_t offset) {
    if (offset <= 0)
        return 0;
    const int32_t size = static_cast<int32_t>(value.size());
    if (offset >= size)
        return size;
    int32_t position = 0;
    while (position < size) {
        const int32_t next = position + CharSizeAt(value, position);
        if (next > offset)
            return position;
        position = next;
    }
    return size;
}

int32_t VCEdit::PreviousChar(const std::string& value, int32_t offset) {
    if (offset <= 0)
        return 0;
    // One byte back lands inside or at the start of the previous character, and snapping finds its
    // start. The offset is limited to the size first, so one beyond the end steps back from the
    // end.
    return SnapToChar(value, std::min(offset, static_cast<int32_t>(value.size())) - 1);
}

int32_t VCEdit::CountChars(const std::string& value) {
    int32_t count = 0;
    const int32_t size = static_cast<int32_t>(value.size());
    for (int32_t position = 0; position < size; position += CharSizeAt(value, position))
        ++count;
    return count;
}

// A zero or negative count gives an empty string and a count beyond the text gives all of it; a
// character is never split.
std::string VCEdit::FirstChars(const std::string& value, int32_t count) {
    const int32_t size = static_cast<int32_t>(value.size());
    int32_t position = 0;
    for (int32_t i = 0; i < count && position < size; ++i)
        position += CharSizeAt(value, position);
    return value.substr(0, position);
}

// --- Construction and properties ---

VCEdit::VCEdit() : blinkTimer(stdtimer::Clock::kPeriodic, 0.5f, true, true, true, false) {
    focusable = true;
    blinkTimer.Start();
    // Both ends become -1. That differs from the 0 and 0 used elsewhere for an empty selection: a
    // negative start tells the pointer code that no anchor has been chosen yet.
    ClearSelection();
}

void VCEdit::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::LoadProperties(table, prefix);
    // A property missing from the table leaves its field as it was, here and for the rest.
    if (const VCProperty* property = FindProperty(table, prefix, "Text"))
        text = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Font"))
        font = property->fontValue;
    if (const VCProperty* property = FindProperty(table, prefix, "AutoSize"))
        autoSize = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "MaxLength"))
        maxLength = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "InputType"))
        inputType = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ShowHintWhenEmpty"))
        showHintWhenEmpty = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ShowCaret"))
        showCaret = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "AllowPaste"))
        allowPaste = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "CaretColor"))
        caretColor = property->colorValue;
    if (const VCProperty* property = FindProperty(table, prefix, "CaretBlinkTime"))
        caretBlinkTime = property->realValue;
    if (const VCProperty* property = FindProperty(table, prefix, "PasswordChar"))
        passwordChar = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "BackKeyDownSound"))
        backKeyDownSound = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "BufferEndSound"))
        bufferEndSound = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "KeyDownSound"))
        keyDownSound = property->stringValue;
    // Done after the whole table is read, because the mask needs both the text and the password
    // character. The change handler is not called for a load.
    shownText = MaskText(text);
    ClampToText();
}

void VCEdit::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Text"), text);
    table.AddProperty(PropertyName(prefix, "Font"), font);
    table.AddProperty(PropertyName(prefix, "AutoSize"), autoSize);
    table.AddProperty(PropertyName(prefix, "MaxLength"), maxLength);
    table.AddProperty(PropertyName(prefix, "InputType"), inputType);
    table.AddProperty(PropertyName(prefix, "ShowHintWhenEmpty"), showHintWhenEmpty);
    table.AddProperty(PropertyName(prefix, "ShowCaret"), showCaret);
    table.AddProperty(PropertyName(prefix, "AllowPaste"), allowPaste);
    table.AddProperty(PropertyName(prefix, "CaretColor"), caretColor);
    table.AddProperty(PropertyName(prefix, "CaretBlinkTime"), caretBlinkTime);
    table.AddProperty(PropertyName(prefix, "PasswordChar"), passwordChar);
    table.AddProperty(PropertyName(prefix, "BackKeyDownSound"), backKeyDownSound, kPropertyFileName);
    table.AddProperty(PropertyName(prefix, "BufferEndSound"), bufferEndSound, kPropertyFileName);
    table.AddProperty(PropertyName(prefix, "KeyDownSound"), keyDownSound, kPropertyFileName);
}

// --- Text, caret and measuring ---

void VCEdit::SetText(const std::string& value) {
    // The selection goes even when the text turns out to be the same, but an equal text raises no
    // change event.
    VCEdit::ClearSelection();
    if (value == text)
        return;
    text = value;
    shownText = MaskText(text);
    ClampToText();
    OnTextChanged();
}

void VCEdit::ClampToText() {
    // Must follow each replacement of the text, since an old offset may now be past the end or
    // inside a character. Ends of -1 are skipped because snapping would turn them into 0 and lose
    // the "no anchor" mark.
    caret = SnapToChar(text, caret);
    if (selStart >= 0)
        selStart = SnapToChar(text, selStart);
    if (selEnd >= 0)
        selEnd = SnapToChar(text, selEnd);
}

std::string VCEdit::MaskText(const std::string& value) const {
    std::string mask;
    // Without a password character the mask is empty, so shownText is empty too and drawing uses
    // the text itself.
    if (passwordChar.empty())
        return mask;
    // One mask unit for each character, not each byte: a text of two three-byte characters masked
    // with "*" gives "**".
    const int32_t count = CountChars(value);
    mask.reserve(passwordChar.size() * static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        mask += passwordChar;
    return mask;
}

int32_t VCEdit::MeasureWidth(const std::string& value) {
    canvas.font = font;
    int32_t w = 0;
    canvas.TextExtent(value, &w, nullptr);
    return w;
}

void VCEdit::MeasurePrefix(const std::string& shown, int32_t& width, int32_t& length) {
    // The length is also an output: it is moved to a character boundary, and DrawSelection cuts
    // its text with the adjusted value.
    length = SnapToChar(shown, length);
    width = length < 1 ? 0 : MeasureWidth(shown.substr(0, length));
}

int32_t VCEdit::MaskedCaretWidth() {
    // Counted in characters: a caret after two three-byte characters stands after two masks, not six.
    const int64_t bytes = int64_t{CountChars(text.substr(0, caret))} * static_cast<int64_t>(passwordChar.size());
    const std::string mask = MaskText(text);
    int32_t width = 0;
    int32_t length = SaturateInt32(bytes);
    MeasurePrefix(mask, width, length);
    return width;
}

int32_t VCEdit::TextOrigin(int32_t textWidth) const {
    // The left edge of the drawn text. With width 100, text 30 wide and no scroll, right alignment
    // gives 70 and centre gives 35. Centring halves scrollX too, which is why UpdateCaret doubles
    // the shift it needs in that case.
    switch (font.horizontalAlignment) {
    case kAlignRight:
        return SaturateInt32(int64_t{scrollX} + width - textWidth);
    case kAlignCenter:
        return SaturateInt32((int64_t{scrollX} + width - textWidth) / 2);
    default:
        return scrollX;
    }
}

int32_t VCEdit::TextPenY(bool forSelection, int32_t textHeight) const {
    if (font.verticalAlignment == kAlignMiddle)
        return height / 2 + 1;
    if (font.verticalAlignment == kAlignBottom)
        return SaturateInt32(int64_t{height} + 1);
    // DrawSelection draws with a left-aligned font, so this case needs the top of the centred line
    // rather than its middle. With height 30 and text height 20 the selection gets 6 and the
    // normal text 16.
    if (font.verticalAlignment == kAlignAuto && font.horizontalAlignment == kAlignCenter)
        return forSelection ? SaturateInt32((int64_t{height} - textHeight) / 2 + 1) : height / 2 + 1;
    return 1;
}

void VCEdit::UpdateCaret() {
    caret = SnapToChar(text, caret);
    if (caret < 1) {
        caret = 0;
        caretX = 0;
        scrollX = 0;
    } else {
        // A caret after a final line break would be measured past the visible line, so it steps in
        // front of the break: in "ab\n" offset 3 becomes 2. The text cannot be empty here because
        // the snapped caret is at least 1.
        if (caret == static_cast<int32_t>(text.size()) && text.back() == '\n')
            caret = SnapToChar(text, caret - 1);
        caretX = MeasureWidth(text.substr(0, caret));
        scrollX = 0;
    }
    const int64_t w = width;
    // The rightmost place the caret may take; the margin keeps room for it inside the edge.
    const int64_t d = w - margin;
    int64_t c = caretX;
    // Plain left-aligned text needs only the caret's own offset, so measuring the whole text is
    // skipped. Masked left-aligned text enters to get its caret width and then falls through to
    // the last block.
    if (!passwordChar.empty() || font.horizontalAlignment != kAlignLeft) {
        const int64_t tw = MeasureWidth(passwordChar.empty() ? text : MaskText(text));
        if (!passwordChar.empty())
            c = MaskedCaretWidth();
        // Free space beside the text, negative when the text is wider than the control.
        const int64_t h = w - tw;
        if (font.horizontalAlignment == kAlignRight) {
            // With width 100, margin 10 and text 150 wide, a caret at the start would be at -50,
            // so scrollX becomes 50. At the end it would be at 100, so scrollX becomes -10 and the
            // caret stays at 90.
            int64_t screen = h + c;
            if (keepCaretVisible && screen < 0) {
                scrollX = SaturateInt32(-(h + c));
                screen = 0;
            } else if (keepCaretVisible && screen > d) {
                scrollX = SaturateInt32(d - (h + c));
                screen = d;
            }
            caretScreenX = SaturateInt32(screen);
            return;
        }
        if (font.horizontalAlignment == kAlignCenter) {
            int64_t screen = h / 2 + c;
            if (keepCaretVisible && screen < 0) {
                // The origin is (scrollX + h) / 2, so putting the caret at 0 needs scrollX = -(h +
                // 2c). With width 100 and text 200 wide, a caret at the start gets 100, which
                // makes the origin 0.
                scrollX = SaturateInt32(-(h + 2 * c));
                screen = 0;
            } else if (keepCaretVisible && screen > d) {
                // The same equation solved for d: with width 100, text 200, d 90 and the caret at
                // the end, scrollX is -120, the origin -110 and the caret lands on 90.
                scrollX = SaturateInt32(2 * (d - c) - h);
                screen = d;
            }
            caretScreenX = SaturateInt32(screen);
            return;
        }
    }
    caretScreenX = SaturateInt32(c);
    // scrollX was reset to 0 above, so the shift is worked out afresh each time: a caret at 250
    // with d at 90 gives scrollX -160.
    if (keepCaretVisible && c > d) {
        scrollX = SaturateInt32(d - c);
        caretScreenX = SaturateInt32(d);
    }
}

int32_t VCEdit::CaretFromX(int32_t x) {
    const int32_t tw = MeasureWidth(text);
    // Clamping to the text makes a point left of it give offset 0 and a point right of it the end.
    const int64_t xt = std::clamp<int64_t>(int64_t{x} - TextOrigin(tw), 0, tw);
    if (xt <= 0)
        return 0;
    const int32_t size = static_cast<int32_t>(text.size());
    int64_t before = 0;
    for (int32_t position = 0; position < size;) {
        const int32_t next = position + CharSizeAt(text, position);
        const int64_t after = MeasureWidth(text.substr(0, next));
        // The caret goes to the nearer side of a character. With characters 10 pixels wide, 14 is
        // before the second one's middle at 15 and gives position 1, while 16 gives position 2.
        // Whole prefixes are measured, so the widths agree with those UpdateCaret uses.
        if ((before + after) / 2 >= xt)
            return position;
        before = after;
        position = next;
    }
    return size;
}

int32_t VCEdit::SetCaret(int32_t x) {
    caret = CaretFromX(x);
    return caret;
}

// --- Selection ---

void VCEdit::ClearSelection() {
    extending = false;
    selStart = -1;
    selEnd = -1;
}

bool VCEdit::HasSelection() {
    // Any equal pair means no selection, both -1 and -1 and 0 and 0. The ends may be in either
    // order, so users take the minimum and maximum.
    return selStart != selEnd;
}

void VCEdit::DeleteSelection(std::string& work) {
    if (!HasSelection())
        return;
    // Ends may come from a caller that set them directly: keep them inside the work text, on boundaries.
    const int32_t low = SnapToChar(work, std::min(selStart, selEnd));
    const int32_t high = SnapToChar(work, std::max(selStart, selEnd));
    work.erase(low, high - low);
    // The caret is now an offset into the work text, so the caller must store that text before
    // anything measures or draws. Clearing the selection also ends extending.
    caret = low;
    VCEdit::ClearSelection();
}

void VCEdit::GetSelectedText(std::string& out) {
    // The output is left untouched without a selection, so callers pass in an empty string.
    if (!HasSelection())
        return;
    const int32_t low = SnapToChar(text, std::min(selStart, selEnd));
    const int32_t high = SnapToChar(text, std::max(selStart, selEnd));
    out = text.substr(low, high - low);
}

// --- Frame ---

bool VCEdit::HasFocus() const {
    return container && container->GetFocused() == this;
}

void VCEdit::PlaySound(const std::string& name) {
    if (container && container->soundCallback && !name.empty())
        container->soundCallback(name);
}

void VCEdit::Update() {
    if (autoSize) {
        canvas.font = font;
        int32_t w = 0;
        int32_t h = 0;
        if (canvas.TextExtent("W", &w, &h)) {
            // Line height plus a fifth, rounded: a height of 14 gives 17.3 and so 17. The width of
            // "W" becomes the margin that UpdateCaret keeps free at the right.
            height = TruncToInt32(1.2 * h + 0.5);
            margin = w;
        }
    }
    // A password character changed directly must not leave a stale mask.
    if (!passwordChar.empty() || !shownText.empty())
        shownText = MaskText(text);
    UpdateCaret();
    if (caret != lastReportedCaret && container && container->caretCallback && HasFocus()) {
        // Taken before the call, because reading a member to find out whether the edit still
        // exists would already touch freed memory.
        const std::weak_ptr<const int> alive = life_;
        container->caretCallback(this);
        if (alive.expired())
            return;
    }
    // Stored without focus as well, so a caret moved in the meantime is not reported when the
    // focus comes later.
    lastReportedCaret = caret;
}

void VCEdit::Draw() {
    VCPanel::Draw();
    DrawText();
    if (showCaret && HasFocus()) {
        blinkTimer.Update();
        if (blinkTimer.value)
            DrawCaret();
    }
    // Last, because the highlight covers part of the text and draws that part again in its own
    // colour. Drawing relies on the scroll and caret positions left by the latest UpdateCaret.
    DrawSelection();
}

void VCEdit::DrawText() {
    // This is the point the canvas aligns the text to, the right edge or the centre, not the left
    // edge that TextOrigin returns.
    int32_t x = scrollX;
    if (font.horizontalAlignment == kAlignRight)
        x = SaturateInt32(int64_t{scrollX} + width);
    else if (font.horizontalAlignment == kAlignCenter)
        x = SaturateInt32((int64_t{scrollX} + width) / 2);
    const int32_t y = TextPenY(false, 0);
    canvas.font = font;
    canvas.MoveTo(SaturateInt32(int64_t{x} + 1), y);
    canvas.TextOut(passwordChar.empty() ? text : MaskText(text));
    if (showHintWhenEmpty && enabled && text.empty()) {
        // Only the canvas copy of the font is made half transparent, and it is put back afterwards
        // so later drawing keeps the full colour.
        canvas.font.textColor.a = 0.5f;
        canvas.TextOut(hint);
        canvas.font = font;
    }
}

void VCEdit::DrawCaret() {
    // Copied at each caret drawing, so a changed blink time takes effect without restarting the
    // timer.
    blinkTimer.period = caretBlinkTime;
    canvas.color = caretColor;
    canvas.MoveTo(caretScreenX, 0);
    canvas.FillRect(3, height);
}

void VCEdit::DrawSelection() {
    if (!HasSelection())
        return;
    const bool masked = !passwordChar.empty();
    const std::string shown = masked ? MaskText(text) : text;
    int32_t low = std::min(selStart, selEnd);
    int32_t high = std::max(selStart, selEnd);
    int32_t bs = 0;
    int32_t be = 0;
    if (masked) {
        // The ends are offsets into the text: they map onto the mask by characters.
        const size_t unit = passwordChar.size();
        // Characters before each end times the bytes of one mask unit. Selecting the second of two
        // three-byte characters, bytes 3 to 6, covers bytes 1 to 2 of a "*" mask.
        low = SaturateInt32(int64_t{CountChars(text.substr(0, SnapToChar(text, low)))} * static_cast<int64_t>(unit));
        high = SaturateInt32(int64_t{CountChars(text.substr(0, SnapToChar(text, high)))} * static_cast<int64_t>(unit));
        MeasurePrefix(shown, bs, low);
        MeasurePrefix(shown, be, high);
    } else {
        MeasurePrefix(shown, bs, low);
        MeasurePrefix(shown, be, high);
    }
    canvas.font = font;
    int32_t tw = 0;
    int32_t th = 0;
    canvas.TextExtent(shown, &tw, &th);
    const int32_t x = TextOrigin(tw);
    const int32_t y = TextPenY(true, th);
    // The extra pixel matches the one DrawText adds to its pen, so the redrawn part lies exactly
    // over the plain text.
    const int32_t left = SaturateInt32(int64_t{std::min(bs, be)} + x + 1);
    VCColor highlight = caretColor;
    highlight.r += 0.3f;
    highlight.g += 0.3f;
    highlight.b += 0.3f;
    canvas.color = highlight;
    canvas.MoveTo(left, 0);
    canvas.FillRect(std::abs(be - bs), height);

    // The left edge is already worked out, so the canvas must not align the text a second time.
    canvas.font.horizontalAlignment = kAlignLeft;
    canvas.font.textColor = VCColor(1.0f - caretColor.r, 1.0f - caretColor.g, 1.0f - caretColor.b, font.textColor.a);
    canvas.MoveTo(left, y);
    // MeasurePrefix has moved both ends onto character boundaries, so the cut splits no character.
    canvas.TextOut(shown.substr(low, high - low));
    canvas.font = font;
}

// --- Keys and text input ---

void VCEdit::OnKeyDown(int32_t key) {
    blinkTimer.Start();
    std::string work = text;
    bool changed = false;
    const int32_t length = static_cast<int32_t>(work.size());
    caret = SnapToChar(work, caret);

    if (vckey::IsShift(key)) {
        // The anchor is set once, where Shift goes down. A repeated Shift, a drag or an existing
        // selection keeps its own anchor.
        if (!mouseDown && !extending && !HasSelection()) {
            selStart = caret;
            selEnd = caret;
        }
        extending = true;
    } else if (vckey::IsCtrl(key)) {
        ctrlDown = true;
    } else {
        // Returns before the shared ending below: Cut and Paste store the text themselves, and
        // writing back the older working copy would undo them.
        if (ctrlDown && (IsCopyKey(key) || IsPasteKey(key) || IsCutKey(key))) {
            if (IsCopyKey(key))
                Copy();
            else if (IsPasteKey(key))
                Paste();
            else
                Cut();
            return;
        }
        if (key == vckey::kEnd) {
            caret = length;
        } else if (key == vckey::kHome) {
            caret = 0;
        } else if (key == vckey::kLeft) {
            if (!ctrlDown) {
                caret = PreviousChar(work, caret);
            } else {
                int32_t target = 0;
                // Finds the last word start before the caret. In "one two" a caret at 7 goes to 4,
                // and from 4 to 0. Going byte by byte works because a space or tab never occurs
                // inside a multi-byte UTF-8 character.
                for (int32_t p = 0; p < caret - 1; ++p) {
                    if (IsBlank(work[p]) && !IsBlank(work[p + 1]))
                        target = p + 1;
                }
                caret = SnapToChar(work, target);
            }
        } else if (key == vckey::kRight) {
            if (!ctrlDown) {
                caret += CharSizeAt(work, caret);
            } else {
                int32_t p = caret;
                for (;;) {
                    const int32_t n = CharSizeAt(work, p);
                    if (n == 0)
                        break;
                    // Stops behind the last blank of a run, at the next word: in "one  two" with
                    // two spaces, a caret at 0 goes to 5. Without such a blank the loop ends at
                    // the end of the text.
                    if (n == 1 && IsBlank(work[p]) && (p + 1 >= length || !IsBlank(work[p + 1]))) {
                        ++p;
                        break;
                    }
                    p += n;
                }
                caret = SnapToChar(work, p);
            }
        } else if (key == vckey::kDelete) {
            if (HasSelection()) {
                DeleteSelection(work);
                changed = true;
            } else if (caret < length) {
                work.erase(caret, CharSizeAt(work, caret));
                changed = true;
                PlaySound(backKeyDownSound);
            }
        } else if (key == vckey::kBackspace) {
            if (HasSelection()) {
                DeleteSelection(work);
                changed = true;
            } else if (caret >= 1) {
                // Removes the whole character before the caret, however many bytes it has, and
                // puts the caret where it began.
                const int32_t start = PreviousChar(work, caret);
                work.erase(start, caret - start);
                caret = start;
                changed = true;
                PlaySound(backKeyDownSound);
            }
        }
    }

    // While extending, only the end follows the caret and the anchor stays. Otherwise just the
    // navigation keys drop the selection; a letter key must leave it, so that the OnChar that
    // follows can replace it.
    if (extending && allowPaste) {
        selEnd = caret;
    } else if (IsNavigationKey(key)) {
        selStart = 0;
        selEnd = 0;
    }
    text = work;
    shownText = MaskText(text);
    // Before the change handler, so the handler finds the caret and selection inside the new text.
    ClampToText();
    if (changed) {
        const std::weak_ptr<const int> alive = life_;
        OnTextChanged();
        if (alive.expired())
            return;
        // Marks the move as reported, so the next Update does not send the caret callback for it
        // on top of the change event.
        lastReportedCaret = caret;
    }
    if (!IsNavigationKey(key) && !vckey::IsShift(key) && !vckey::IsCtrl(key))
        PlaySound(keyDownSound);
    if (caret >= static_cast<int32_t>(text.size()))
        PlaySound(bufferEndSound);
    blinkTimer.Start();
    VisualComponent::OnKeyDown(key);
}

void VCEdit::OnKeyUp(int32_t key) {
    if (vckey::IsShift(key)) {
        // Releasing Shift ends the extending but keeps what was selected; only an empty range is
        // reset.
        extending = false;
        if (!HasSelection()) {
            selStart = 0;
            selEnd = 0;
        }
    } else if (vckey::IsCtrl(key)) {
        ctrlDown = false;
    }
    blinkTimer.Start();
    VisualComponent::OnKeyUp(key);
}

void VCEdit::OnChar(const char* typed) {
    if (!typed)
        return;
    const std::string input = typed;
    std::string work = text;
    bool deleted = false;
    if (HasSelection()) {
        DeleteSelection(work);
        // Stored at once, so the removal stands even if the typed text is then refused for its
        // length.
        text = work;
        deleted = true;
    }
    // Where a selection was taken out the new text goes exactly there, even when the bytes on either side
    // now join into one character; otherwise the caret is put on a boundary first.
    caret = deleted ? std::clamp(caret, 0, static_cast<int32_t>(work.size())) : SnapToChar(work, caret);
    work.insert(caret, input);
    const std::weak_ptr<const int> alive = life_;
    // The limit counts characters of the joined text, and zero or less means none. With a limit of
    // 5, typing "xyz" over "bc" in "abcde" would make six, so it is refused; the text stays "ade"
    // and that change is still reported.
    if (maxLength > 0 && CountChars(work) > maxLength) {
        if (deleted) {
            shownText = MaskText(text);
            OnTextChanged();
            if (alive.expired())
                return;
        }
    } else {
        caret += static_cast<int32_t>(input.size());
        text = work;
        shownText = MaskText(text);
        ClampToText();
        OnTextChanged();
        if (alive.expired())
            return;
    }
    // The refused branch has not clamped yet, and the change handler may have replaced the text.
    ClampToText();
    // With Shift held the anchor restarts at the new caret, so the next arrow key selects from the
    // end of the typed text.
    if (extending && allowPaste) {
        selStart = caret;
        selEnd = caret;
    } else {
        selStart = 0;
        selEnd = 0;
    }
    lastReportedCaret = caret;
    VisualComponent::OnChar(typed);
}

// --- Pointer ---

void VCEdit::OnMouseDown(int32_t button, int32_t x, int32_t y) {
    if (button == 0) {
        // Placed even without the focus, but only a focused edit goes on to start a drag
        // selection.
        caret = CaretFromX(x);
        if (container && HasFocus()) {
            mouseDown = true;
            if (!extending)
                ClearSelection();
            // A press with Shift held keeps the old anchor and moves just the other end to the
            // pressed place.
            if (extending && allowPaste) {
                if (selStart < 0)
                    selStart = caret;
                selEnd = caret;
            }
            // Keeps the drag's moves coming here when the pointer leaves the edit; OnMouseUp gives
            // the capture back.
            container->SetCapture(this);
        }
    }
    VisualComponent::OnMouseDown(button, x, y);
}

void VCEdit::OnMouseMove(int32_t x, int32_t y) {
    if (mouseDown) {
        extending = true;
        // The drag selects from where the button went down, not from where the first move arrived.
        const int32_t pressed = caret;
        caret = CaretFromX(x);
        if (allowPaste) {
            // The press left -1 here, so the first move fixes the anchor and later moves change
            // only the end.
            if (selStart < 0)
                selStart = pressed;
            selEnd = caret;
        } else {
            ClearSelection();
        }
    }
    VisualComponent::OnMouseMove(x, y);
}

void VCEdit::OnMouseUp(int32_t button, int32_t x, int32_t y, bool cancelled) {
    const std::weak_ptr<const int> alive = life_;
    if (button == 0) {
        // Given back only if it is still this edit's, so another control's capture is not broken.
        if (container && container->GetCapture() == this)
            container->SetCapture(nullptr);
        if (mouseDown) {
            mouseDown = false;
            if (HasSelection()) {
                // After a drag the caret lands on one end of the range and the menu opens: a drag
                // from 2 released at 6 lies within 2 to 6. A release outside the range clears the
                // selection instead.
                caret = CaretFromX(x);
                const int32_t low = std::min(selStart, selEnd);
                const int32_t high = std::max(selStart, selEnd);
                // A release a screen consumed opens no menu.
                if (!cancelled && caret >= low && caret <= high && high > low)
                    OpenClipboardMenu();
                else
                    ClearSelection();
                if (alive.expired())
                    return;
            }
        }
    } else if (button == 1 && !cancelled) {
        OpenClipboardMenu();
        if (alive.expired())
            return;
    }
    extending = false;
    VisualComponent::OnMouseUp(button, x, y, cancelled);
}

void VCEdit::OnDoubleClick(int32_t button, int32_t /*x*/, int32_t /*y*/) {
    if (button == 0 && allowPaste) {
        selStart = 0;
        selEnd = static_cast<int32_t>(text.size());
    }
}

void VCEdit::OpenClipboardMenu() {
    if (!allowPaste)
        return;
    TextClipboard* clipboard = TextClipboard::Get();
    // The hook may delete the edit, so nothing here touches a member after it and OnMouseUp checks
    // before going on.
    if (clipboard && clipboard->menuHook)
        clipboard->menuHook(this);
}

// --- Clipboard ---

void VCEdit::Copy() {
    TextClipboard* clipboard = TextClipboard::Get();
    // A masked password never leaves its edit.
    if (!allowPaste || !clipboard || !passwordChar.empty())
        return;
    std::string selected;
    // With nothing selected the string stays empty and the clipboard keeps what it had.
    GetSelectedText(selected);
    if (!selected.empty())
        clipboard->SetText(selected.c_str());
}

void VCEdit::Cut() {
    TextClipboard* clipboard = TextClipboard::Get();
    if (!allowPaste || !clipboard || !passwordChar.empty())
        return;
    std::string selected;
    GetSelectedText(selected);
    // A clipboard that refused the text must not cost the user the text.
    const bool stored = !selected.empty() &&
                        clipboard->SetText(selected.c_str());
    if (stored) {
        std::string work = text;
        DeleteSelection(work);
        // The change event is raised only if bytes were really removed.
        if (work != text) {
            text = work;
            caret = std::min(caret, static_cast<int32_t>(text.size()));
            shownText = MaskText(text);
            ClampToText();
            const std::weak_ptr<const int> alive = life_;
            OnTextChanged();
            if (alive.expired())
                return;
        }
    }
    selStart = 0;
    selEnd = 0;
}

void VCEdit::Paste() {
    TextClipboard* clipboard = TextClipboard::Get();
    if (!allowPaste || !clipboard)
        return;
    std::string work = text;
    bool deleted = false;
    if (HasSelection()) {
        // Removed before the clipboard is read, so an empty or failed clipboard still takes the
        // selection out; the last branch reports that change.
        DeleteSelection(work);
        text = work;
        deleted = true;
    }
    std::string pasted;
    if (!clipboard->GetText(pasted))
        pasted.clear();
    pasted = OneLine(pasted);
    caret = deleted ? std::clamp(caret, 0, static_cast<int32_t>(work.size())) : SnapToChar(work, caret);
    std::string result = work;
    if (!pasted.empty() && maxLength > 0) {
        // Only the pasted text gives way to the limit; what the edit already held stays.
        pasted = FirstChars(pasted, std::max(0, maxLength - CountChars(work)));
        result = work;
        result.insert(caret, pasted);
        // Characters may join across the seam; drop pasted characters until the whole fits.
        while (!pasted.empty() && CountChars(result) > maxLength) {
            pasted.erase(PreviousChar(pasted, static_cast<int32_t>(pasted.size())));
            result = work;
            result.insert(caret, pasted);
        }
    } else if (!pasted.empty()) {
        result.insert(caret, pasted);
    }
    const std::weak_ptr<const int> alive = life_;
    if (!pasted.empty()) {
        // Behind the pasted bytes; if they joined with what follows, ClampToText moves the caret
        // back to the start of that character.
        caret = std::min(caret + static_cast<int32_t>(pasted.size()), static_cast<int32_t>(result.size()));
        text = result;
        shownText = MaskText(text);
        selStart = 0;
        selEnd = 0;
        ClampToText();
        OnTextChanged();
        if (alive.expired())
            return;
    } else {
        selStart = 0;
        selEnd = 0;
        // Nothing was inserted, so the handler runs only when a selection was removed.
        if (deleted) {
            shownText = MaskText(text);
            ClampToText();
            OnTextChanged();
            if (alive.expired())
                return;
        }
    }
}

void VCEdit::Select() {
    if (!allowPaste || !TextClipboard::Get())
        return;
    // Left on after the call, so the arrow keys go on moving the selection's end without Shift.
    extending = true;
    caret = SnapToChar(text, caret);
    // Selects the character after the caret. At the end of the text there is none, and the whole
    // text is selected instead.
    const int32_t n = CharSizeAt(text, caret);
    if (n > 0) {
        selStart = caret;
        selEnd = caret + n;
    } else {
        selStart = 0;
        selEnd = caret;
    }
    SetFocus();
}

void VCEdit::OnTextChanged() {
    // Measured first, so the handler sees caret and scroll positions that fit the new text. The
    // handler call stays last because the edit may be gone when it returns.
    UpdateCaret();
    CallHandler(kHandlerChange, VCEventArgs());
}
