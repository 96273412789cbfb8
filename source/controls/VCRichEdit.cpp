// Rich edit: the line editor's keys, text input, pointer selection across lines, clipboard and the rich
// edit's line bookkeeping, drawing and properties.
#include "controls/VCRichEdit.h"

#include "controls/TextClipboard.h"
#include "controls/VCContainer.h"
#include "controls/VCKeys.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/Saturate.h"

#include <algorithm>
#include <vector>

namespace {

// Carets, columns and selection ends in this code are byte offsets into a line, kept in the same
// signed type as this length.
int32_t Length(const std::string& value) {
    return static_cast<int32_t>(value.size());
}

// A stored line that ends in a line feed closes its paragraph; one without it goes on in the next
// line, if there is one. Joining, deleting and breaking lines all rest on this.
bool EndsWithLineFeed(const std::string& value) {
    return !value.empty() && value.back() == '\n';
}

// Keys that drop the anchor when pressed without Shift.
bool ClearsAnchor(int32_t key) {
    return key == vckey::kBackspace || key == vckey::kEnd || key == vckey::kHome || key == vckey::kLeft ||
           key == vckey::kUp || key == vckey::kRight || key == vckey::kDown || key == vckey::kDelete;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Line editor

VCEditHelper::VCEditHelper(VCRichEdit* owner) : owner(owner) {
    // The owner sets this editor's place and size in Update and its scrolling in
    // KeepCurrentLineVisible, so the edit's own handling of both is switched off.
    keepCaretVisible = false;
    autoSize = false;
}

// The current line is loaded again from the list, with the caret limited to its length, because
// the list may have changed while the editor was out of focus.
void VCEditHelper::SetFocus() {
    VisualComponent::SetFocus();
    owner->LoadLine(owner->currentLine, caret);
}

void VCEditHelper::Update() {
    const VCRichEdit& r = *owner;
    height = r.lineHeight;
    width = r.width;
    left = r.left;
    top = SaturateInt32(int64_t{r.lineHeight} * r.currentLine + r.top - r.GetScrollY());
    maxLength = 16383;
    VCEdit::Update();
}

// A row that is cut by the upper or lower edge gets neither caret nor selection. In a rich edit
// with top 0 and height 100, a row of height 16 is handled at top 84 but not at 85.
void VCEditHelper::Draw() {
    const VCRichEdit& r = *owner;
    if (!r.visible || top < r.top || int64_t{top} + height > int64_t{r.top} + r.height)
        return;
    if (showCaret && HasFocus()) {
        blinkTimer.Update();
        if (blinkTimer.value)
            DrawCaret();
    }
    DrawSelection();
}

// Follows a drag from row to row. The move that changes the line only loads the new line and
// updates the selection; moves that stay on the line go to VCEdit, which handles the column.
void VCEditHelper::OnMouseMove(int32_t x, int32_t y) {
    VCRichEdit& r = *owner;
    if (mouseDown && r.lineHeight > 0) {
        const int64_t row = int64_t{y} + top + r.GetScrollY() - r.top;
        int64_t d = row / r.lineHeight;
        if (row < 0)
            d = -1;
        const int32_t count = r.lines.GetCount();
        // std::clamp needs a lower bound that is not above the upper one, so an empty list must
        // not reach it.
        const int32_t target = count == 0 ? 0 : static_cast<int32_t>(std::clamp<int64_t>(d, 0, count - 1));
        if (target != r.currentLine) {
            // These are taken before ShowLine, which limits the caret to the new line's length and
            // would lose the place where the drag began.
            const int32_t previous = r.currentLine;
            const int32_t previousCaret = caret;
            const int32_t previousStart = selStart;
            r.currentLine = target;
            if (count == 0) {
                text.clear();
                shownText = MaskText(text);
                ClampToText();
            } else {
                r.ShowLine(target);
            }
            if (r.anchorLine == -1) {
                // A drag that leaves its line before any move selected there starts where the button went down.
                r.anchorLine = previous;
                r.anchorColumn = previousStart >= 0 ? previousStart : previousCaret;
            }
            SyncSelection();
            return;
        }
    }
    VCEdit::OnMouseMove(x, y);
}

// The anchor survives a press only while a selection is being extended and allowPaste is on, the
// same pair of conditions that OnKeyDown and PlaceCaretAt use.
void VCEditHelper::OnMouseDown(int32_t button, int32_t x, int32_t y) {
    VCEdit::OnMouseDown(button, x, y);
    if (!(extending && allowPaste))
        owner->ClearAnchor();
}

void VCEditHelper::ClearSelection() {
    VCEdit::ClearSelection();
    if (owner)
        owner->ClearAnchor();
}

// Sets the current line's share of a selection across lines. With the anchor above, it runs from 0
// to the caret. With the anchor below, it runs from one past the line's end back to the caret: on
// a line of length 10 with the caret at 3, that is 11 to 3.
void VCEditHelper::SyncSelection() {
    VCRichEdit& r = *owner;
    if (r.anchorLine == -1)
        return;  // a one-line selection is the edit's own
    if (r.currentLine == r.anchorLine) {
        // Back on the anchor's own line the selection fits in one line again, so it is handed to
        // the edit and the anchor is dropped. The column is first moved to a character boundary.
        selStart = SnapToChar(text, r.anchorColumn);
        selEnd = caret;
        r.ClearAnchor();
    } else if (r.currentLine < r.anchorLine) {
        selStart = Length(text) + 1;
        selEnd = caret;
    } else {
        selStart = 0;
        selEnd = caret;
    }
}

// Joins the tail of the first line, the whole lines between and the head of the last. Stored lines
// carry their own line feeds, so none is added, and wrapped rows come out as one paragraph. From
// "abc\n", "def\n", "ghi" with ends at column 1 of the first and 2 of the last, the result is
// "bc\ndef\ngh".
void VCEditHelper::GetSelectedText(std::string& out) {
    VCRichEdit& r = *owner;
    if (!r.HasMultiLineSelection()) {
        VCEdit::GetSelectedText(out);
        return;
    }
    const std::vector<std::string>& lines = r.lines.lines;
    // HasMultiLineSelection has shown that the two lines differ and that both exist, so they can
    // be ordered and indexed without more checks.
    const bool anchorFirst = r.anchorLine < r.currentLine;
    const int32_t first = anchorFirst ? r.anchorLine : r.currentLine;
    const int32_t last = anchorFirst ? r.currentLine : r.anchorLine;
    const std::string& firstLine = lines[static_cast<size_t>(first)];
    const std::string& lastLine = lines[static_cast<size_t>(last)];
    const int32_t startColumn = SnapToChar(firstLine, anchorFirst ? r.anchorColumn : caret);
    const int32_t endColumn = SnapToChar(lastLine, anchorFirst ? caret : r.anchorColumn);
    out = firstLine.substr(static_cast<size_t>(startColumn));
    for (int32_t i = first + 1; i < last; ++i)
        out += lines[static_cast<size_t>(i)];
    out += lastLine.substr(0, static_cast<size_t>(endColumn));
}

// Returns true only if the selection spanned lines, which OnKeyDown takes as "key handled". A
// one-line deletion changes the editor's text alone; OnTextChanged later stores it in the list. No
// change is reported from here, so callers do that.
bool VCEditHelper::DeleteSelection(int32_t /*key*/) {
    VCRichEdit& r = *owner;
    if (!r.HasMultiLineSelection()) {
        std::string work = text;
        VCEdit::DeleteSelection(work);
        text = work;
        shownText = MaskText(text);
        ClampToText();
        return false;
    }
    std::vector<std::string>& lines = r.lines.lines;
    const bool anchorFirst = r.anchorLine < r.currentLine;
    const int32_t first = anchorFirst ? r.anchorLine : r.currentLine;
    const int32_t last = anchorFirst ? r.currentLine : r.anchorLine;
    const std::string& firstLine = lines[static_cast<size_t>(first)];
    const std::string& lastLine = lines[static_cast<size_t>(last)];
    const int32_t startColumn = SnapToChar(firstLine, anchorFirst ? r.anchorColumn : caret);
    const int32_t endColumn = SnapToChar(lastLine, anchorFirst ? caret : r.anchorColumn);
    // The head of the first line and the rest of the last join; the lines between go.
    std::string joined = firstLine.substr(0, static_cast<size_t>(startColumn)) +
                         lastLine.substr(static_cast<size_t>(endColumn));
    // firstLine and lastLine refer to elements erased here, so the joined text has to be complete
    // before this point.
    lines.erase(lines.begin() + first, lines.begin() + last + 1);
    // A start past the first line's LF keeps that LF in the head: the joined text is cut after each LF so
    // that line feeds only ever end lines.
    std::vector<std::string> pieces;
    // Runs at least once, even for an empty text, so a deletion of everything still leaves one
    // line. A joined "ab\ncd" gives the pieces "ab\n" and "cd".
    for (size_t from = 0; from < joined.size() || pieces.empty();) {
        const size_t lineFeed = joined.find('\n', from);
        const size_t end = lineFeed == std::string::npos ? joined.size() : lineFeed + 1;
        pieces.push_back(joined.substr(from, end - from));
        from = end;
    }
    lines.insert(lines.begin() + first, pieces.begin(), pieces.end());
    VCEdit::ClearSelection();
    // Rewrapping can change the number of lines, so the current line is limited afterwards. The
    // caret is then set before ShowLine, which fits it to the text it loads.
    r.Reflow();
    r.currentLine = std::min(first, r.lines.GetCount() - 1);
    r.ClearAnchor();
    caret = startColumn;
    r.ShowLine(r.currentLine);
    return true;
}

// Paints a selection on a row other than the editor's own. The caller sets text, selStart and
// selEnd first; the placing follows the same formula as Update but for the given line.
void VCEditHelper::PaintRow(int32_t line) {
    const VCRichEdit& r = *owner;
    height = r.lineHeight;
    width = r.width;
    left = r.left;
    top = SaturateInt32(int64_t{r.lineHeight} * line + r.top - r.GetScrollY());
    VCEdit::DrawSelection();
}

// Drops a selection across lines, filters the typed text and leaves the insertion to VCEdit.
// Typing "a\r\tb" inserts "a\tb"; if nothing remains, the edit is not called.
void VCEditHelper::OnChar(const char* typed) {
    if (!typed)
        return;
    if (owner->HasMultiLineSelection())
        DeleteSelection(vckey::kDelete);
    // Lines break only through Enter, wrapping and paste: a line feed typed in the middle of a line that may
    // not wrap (MaxLines) would stay inside it, and carriage returns are never stored. Other control
    // characters but the tab go too.
    std::string input = typed;
    const auto control = [](char c) {
        // As a signed char, a byte of 0x80 or more would be negative and count as a control
        // character, which would destroy multi-byte characters.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7F;
    };
    input.erase(std::remove_if(input.begin(), input.end(), control), input.end());
    if (input.empty())
        return;
    // End puts the caret after the paragraph's LF until the next frame moves it back; text typed there
    // would land behind the LF.
    if (!text.empty() && text.back() == '\n' && caret >= Length(text))
        caret = Length(text) - 1;
    VCEdit::OnChar(input.c_str());
}

// Works through numbered steps that share two flags: handled keeps the key from the plain edit in
// step 6, and changed asks for one change report at the end. Line moves act on the rich edit
// directly, and ShowLine must follow each so that the editor shows the same line.
void VCEditHelper::OnKeyDown(int32_t key) {
    VCRichEdit& r = *owner;
    // Change and key handlers can destroy the control while a call from here is running. After
    // such a call an expired token means that neither this editor nor its owner may be touched.
    const std::weak_ptr<const int> alive = r.LifeToken();
    std::vector<std::string>& lines = r.lines.lines;
    // A reference, not a copy: changing it changes the rich edit's current line, and calls on the
    // rich edit that move the current line change it here too.
    int32_t& line = r.currentLine;
    bool handled = false;
    bool changed = false;
    const int32_t count = r.lines.GetCount();

    // 1. Keys that cross a line boundary without a selection across lines.
    if (!r.HasMultiLineSelection() && line >= 0 && line < count) {
        // At the end of a line, Right goes to the start of the next. Anywhere else the key stays
        // unhandled and the edit moves the caret.
        if (key == vckey::kRight && line + 1 < count) {
            if (caret == Length(text)) {
                ++line;
                caret = 0;
                r.ShowLine(line);
                handled = true;
            }
        } else if (key == vckey::kDelete && line + 1 < count && !HasSelection()) {
            const std::string& current = lines[static_cast<size_t>(line)];
            if (EndsWithLineFeed(current)) {
                // For "ab\n" the line feed is at 2. A caret before it deletes an ordinary
                // character. A caret at 2 deletes the line feed, and the next line is pulled up. A
                // caret at 3 stands behind it, where the edit has nothing to delete, so it is
                // removed from the stored line directly.
                const int32_t lineFeed = Length(current) - 1;
                if (caret < lineFeed) {
                    r.ShowLine(line);
                    VCEdit::OnKeyDown(key);
                } else if (caret == lineFeed) {
                    VCEdit::OnKeyDown(key);
                    r.JoinWithNext(line);
                } else {
                    lines[static_cast<size_t>(line)].pop_back();
                    r.JoinWithNext(line);
                }
            } else {
                // A row without a line feed was wrapped, so after the deletion text from the
                // following rows may fit on it and the paragraph is joined and wrapped again.
                VCEdit::OnKeyDown(key);
                r.JoinWithNext(line);
            }
            if (alive.expired())
                return;
            // Joining can remove lines below, so the index is limited to what is left before the
            // line is shown.
            r.ShowLine(std::min(line, r.lines.GetCount() - 1));
            handled = true;
            changed = true;
        } else if ((key == vckey::kLeft || key == vckey::kBackspace) && line >= 1 && caret == 0 &&
                   !HasSelection()) {
            --line;
            if (key == vckey::kLeft) {
                r.ShowLine(line);
                // Set after ShowLine, which would otherwise fit the old caret, 0, to the new line
                // and leave it at the start.
                caret = Length(text);
                UpdateCaret();
            } else {
                // The two lines are joined first, and the edit's Backspace then removes what
                // stands before the joint. "ab\n" and "cd" give "ab\ncd" with the caret at 3, and
                // then "abcd". If the upper row was wrapped and has no line feed, its last
                // character goes instead.
                const int32_t joinAt = Length(lines[static_cast<size_t>(line)]);
                lines[static_cast<size_t>(line)] += lines[static_cast<size_t>(line) + 1];
                lines.erase(lines.begin() + line + 1);
                // Shown directly: with an empty lower line the caret must stay after the LF it deletes,
                // where a caret update would move it before.
                text = lines[static_cast<size_t>(line)];
                shownText = MaskText(text);
                caret = joinAt;
                VCEdit::OnKeyDown(key);
                if (alive.expired())
                    return;
                r.JoinWithNext(line);
                r.ShowLine(line);
                changed = true;
            }
            handled = true;
        } else if (key == vckey::kBackspace && caret >= 1 && line + 1 < count) {
            // The shortened row may have room for text from the next one. If it ends in a line
            // feed, JoinWithNext does nothing.
            r.ShowLine(line);
            VCEdit::OnKeyDown(key);
            if (alive.expired())
                return;
            r.JoinWithNext(line);
            r.ShowLine(line);
            handled = true;
            changed = true;
        }
    } else if (r.HasMultiLineSelection() &&
               (key == vckey::kBackspace || vckey::IsEnter(key) || key == vckey::kDelete)) {
        // 2. A selection across lines is deleted first.
        handled = DeleteSelection(vckey::kDelete);
        // Backspace and Delete are finished here. Enter goes on to step 4, which does not look at
        // handled, and breaks the line where the selection was.
        changed = true;
    }

    // 3. Anchor and line moves.
    bool lineBreak = false;
    const bool selecting = extending && allowPaste;
    if (selecting) {
        // The anchor has to be fixed before the line changes below. A selection already begun in
        // this line keeps its start; otherwise the caret is the start.
        if ((key == vckey::kUp || key == vckey::kDown) && r.anchorLine == -1) {
            r.anchorLine = line;
            r.anchorColumn = selStart >= 0 ? selStart : caret;
        }
        lineBreak = vckey::IsEnter(key);
    } else {
        if (ClearsAnchor(key))
            r.ClearAnchor();
        // With shiftReturn set, Enter breaks the line only while selecting is true; a plain Enter
        // makes no line break.
        lineBreak = vckey::IsEnter(key) && !r.shiftReturn;
    }
    // ShowLine limits the caret to the new line, so moving from column 12 to a line of length 5
    // puts it at 5 at most. On the first line Up finds nowhere to go and the line stays.
    if (key == vckey::kUp && line >= 1) {
        --line;
        r.ShowLine(line);
    } else if (key == vckey::kDown && line + 1 < r.lines.GetCount()) {
        ++line;
        r.ShowLine(line);
    }

    // 4. Line break. Enter stops one line short of maxLines; wrapping and pasting may use the last one.
    if (lineBreak && !(r.maxLines >= 1 && int64_t{r.lines.GetCount()} + 1 >= r.maxLines)) {
        if (line >= r.lines.GetCount())
            lines.emplace_back();
        line = std::clamp(line, 0, r.lines.GetCount() - 1);
        // A copy, because the stored line is overwritten and the vector may move its elements
        // during the insertion.
        const std::string current = lines[static_cast<size_t>(line)];
        if (caret > Length(current)) {
            caret = 0;
        } else {
            // "abcd\n" broken at 2 becomes "ab\n" and "cd\n". With the caret behind the line feed
            // of "ab\n", the head already ends its line and the tail is empty, so the tail becomes
            // "\n", a new empty line.
            std::string head = current.substr(0, static_cast<size_t>(caret));
            std::string tail = current.substr(static_cast<size_t>(caret));
            if (!EndsWithLineFeed(head))
                head += '\n';
            else if (tail.empty())
                tail = "\n";
            lines[static_cast<size_t>(line)] = std::move(head);
            lines.insert(lines.begin() + line + 1, std::move(tail));
            ++line;
            // The new lower line may be the end of a wrapped row whose paragraph goes on below, so
            // it is joined with that text and wrapped again.
            r.JoinWithNext(line);
            caret = 0;
            r.ShowLine(line);
            changed = true;
        }
        handled = true;
    }

    // 5. Keep the current line in view.
    r.KeepCurrentLineVisible();

    // 6. Everything else is the single-line edit's, then the rich edit's listener.
    if (!handled) {
        VCEdit::OnKeyDown(key);
        if (alive.expired())
            return;
        r.VisualComponent::OnKeyDown(key);
        if (alive.expired())
            return;
    }
    // 7.
    if (extending && allowPaste && (key == vckey::kUp || key == vckey::kDown))
        SyncSelection();
    // 8.
    if (changed)
        OnTextChanged();
}

// Carries the editor's text back into the list, wraps the line, lets the caret follow its text and
// then reports the change. ShowLine is the opposite direction. If the current line does not exist,
// nothing is stored or reported; an empty list takes a first line only if there is text.
void VCEditHelper::OnTextChanged() {
    VCRichEdit& r = *owner;
    std::vector<std::string>& lines = r.lines.lines;
    int32_t& line = r.currentLine;
    if (lines.empty()) {
        if (text.empty())
            return;
        lines.push_back(text);
        line = 0;
    } else {
        if (line < 0 || line >= r.lines.GetCount())
            return;
        lines[static_cast<size_t>(line)] = text;
    }
    const int32_t wrapped = r.WrapLine(line);
    if (wrapped > 0) {
        // ShowLine loads the shortened row and limits the caret to it, so the typing position is
        // saved first. If "hello world" with the caret at 11 wraps after "hello ", 11 is past the
        // 6 bytes kept, and the caret lands at 5 on the next line. A caret at 3 stays where it is.
        const int32_t typedAt = caret;
        r.ShowLine(line);
        const int32_t kept = Length(text);
        if (typedAt >= kept && line + 1 < r.lines.GetCount()) {
            // The caret went with its text onto the next line, keeping its place in that text.
            extending = false;
            // An anchor left in place would turn this move to the next line into a selection
            // across lines.
            r.anchorLine = -1;
            ++line;
            caret = typedAt - kept;
            r.ShowLine(line);
            r.KeepCurrentLineVisible();
        } else {
            caret = std::min(typedAt, kept);
            ClampToText();
        }
    }
    lastReportedCaret = caret;
    // The change handler runs in this call and may destroy the control, so no member is used after
    // it.
    r.OnTextChanged();
}

// allowPaste governs copying and cutting as well as pasting. An empty selection leaves the
// clipboard's content alone.
void VCEditHelper::Copy() {
    TextClipboard* clipboard = TextClipboard::Get();
    if (!allowPaste || !clipboard)
        return;
    std::string selected;
    GetSelectedText(selected);
    if (!selected.empty())
        clipboard->SetText(selected.c_str());
}

void VCEditHelper::Cut() {
    TextClipboard* clipboard = TextClipboard::Get();
    if (!allowPaste || !clipboard)
        return;
    std::string selected;
    GetSelectedText(selected);
    // A clipboard that refused the text must not cost the user the text.
    if (!selected.empty() && clipboard->SetText(selected.c_str())) {
        const std::weak_ptr<const int> alive = owner->LifeToken();
        DeleteSelection(vckey::kDelete);
        OnTextChanged();
        if (alive.expired())
            return;
    }
    selStart = 0;
    selEnd = 0;
}

// Replaces the selection with the clipboard text, limited so that the lines stay within maxLines
// where it can. The list is rebuilt from a saved state for each attempt, and the change is
// reported once, after the final one.
void VCEditHelper::Paste() {
    TextClipboard* clipboard = TextClipboard::Get();
    if (!allowPaste || !clipboard)
        return;
    VCRichEdit& r = *owner;
    if (r.HasMultiLineSelection() || HasSelection())
        DeleteSelection(vckey::kDelete);
    std::string pasted;
    if (!clipboard->GetText(pasted))
        pasted.clear();
    // Carriage returns are never stored, and a NUL would end the line for every C-string reader.
    pasted.erase(std::remove_if(pasted.begin(), pasted.end(), [](char c) { return c == '\r' || c == '\0'; }),
                 pasted.end());
    // The insertion below writes into the current line, so there must be one: a list without lines
    // gets an empty line first.
    if (r.lines.GetCount() == 0) {
        r.lines.Add(std::string());
        r.currentLine = 0;
    }
    r.currentLine = std::clamp(r.currentLine, 0, r.lines.GetCount() - 1);
    // The pasted text goes into the line as it is in the list, whatever the editor last showed.
    r.ShowLine(r.currentLine);

    // An attempt changes the lines, the current line, the caret and the text, so all four are
    // saved and put back at the start of each.
    const std::vector<std::string> savedLines = r.lines.lines;
    const int32_t savedLine = r.currentLine;
    const int32_t savedCaret = SnapToChar(text, caret);
    const std::string savedText = text;
    // Inserts the first `bytes` of the pasted text; true when the lines then stay within maxLines.
    auto insert = [&](size_t bytes) {
        r.lines.lines = savedLines;
        r.currentLine = savedLine;
        caret = savedCaret;
        text = savedText;
        std::string rest = pasted.substr(0, bytes);
        std::vector<std::string>& lines = r.lines.lines;
        int32_t& line = r.currentLine;
        // Each piece up to a line feed closes a line, and the text behind the caret moves down to
        // receive the rest. Pasting "x\ny" at 2 in "abcd" gives "abx\n" and "cd", then "ycd" with
        // the caret at 1.
        for (size_t lineFeed = rest.find('\n'); lineFeed != std::string::npos; lineFeed = rest.find('\n')) {
            const std::string piece = rest.substr(0, lineFeed + 1);
            rest.erase(0, lineFeed + 1);
            const std::string tail = text.substr(static_cast<size_t>(caret));
            lines[static_cast<size_t>(line)] = text.substr(0, static_cast<size_t>(caret)) + piece;
            caret += Length(piece);
            r.WrapAndFollow(caret);
            // WrapAndFollow has already moved the current line to the last row of a piece that
            // wrapped, so this is the place below all of its rows.
            ++line;
            lines.insert(lines.begin() + std::min(line, r.lines.GetCount()), tail);
            caret = 0;
            r.ShowLine(line);
        }
        lines[static_cast<size_t>(line)] =
            text.substr(0, static_cast<size_t>(caret)) + rest + text.substr(static_cast<size_t>(caret));
        caret += Length(rest);
        r.WrapAndFollow(caret);
        return r.maxLines < 1 || r.lines.GetCount() <= r.maxLines;
    };
    if (!insert(pasted.size())) {
        // Only the pasted text gives way to maxLines: the longest start of it (on a character boundary)
        // that fits, found by halving, since more text never makes fewer lines.
        std::vector<size_t> ends{0};
        // ends[k] becomes the byte length of the first k characters, starting with 0 for none, so
        // that no attempt cuts a character in two.
        for (int32_t at = 0; at < Length(pasted);) {
            at += CharSizeAt(pasted, at);
            ends.push_back(static_cast<size_t>(at));
        }
        size_t low = 0;  // ends[low] is known to fit (or is nothing at all)
        size_t high = ends.size() - 1;  // ends[high] does not fit
        // With five characters of which two fit, low and high start at 0 and 5. The middle 2 fits,
        // the middle 3 does not, and the search stops with low at 2. If the pasted text is empty,
        // both are 0 and the loop is skipped.
        while (high - low > 1) {
            const size_t middle = low + (high - low) / 2;
            if (insert(ends[middle]))
                low = middle;
            else
                high = middle;
        }
        // The last attempt may have been one that did not fit, so the chosen length is inserted
        // again.
        insert(ends[low]);
    }
    r.ShowLine(r.currentLine);
    const std::weak_ptr<const int> alive = r.LifeToken();
    OnTextChanged();
    if (alive.expired())
        return;
    selStart = 0;
    selEnd = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Rich edit

VCRichEdit::VCRichEdit() {
    // Both helpers are owned as children, and these pointers only refer to them. The first edits
    // the current line; the second has no line of its own and is lent to each other selected row
    // while drawing.
    editor = static_cast<VCEditHelper*>(AddChild(std::make_unique<VCEditHelper>(this)));
    rowPainter = static_cast<VCEditHelper*>(AddChild(std::make_unique<VCEditHelper>(this)));
    editor->visible = false;
    rowPainter->visible = false;
    SyncEditors();
    lines.Add(std::string());
}

// Copies in one direction only, and Update repeats it, so a value set on a helper directly is
// overwritten. Change these settings on the rich edit.
void VCRichEdit::SyncEditors() {
    for (VCEditHelper* helper : {editor, rowPainter}) {
        helper->font = font;
        helper->showCaret = showCaret;
        helper->allowPaste = allowPaste;
        helper->caretColor = caretColor;
        helper->caretBlinkTime = caretBlinkTime;
    }
}

// The keyboard focus belongs to the line editor, which is made visible and laid over its row
// before it takes the focus.
void VCRichEdit::SetFocus() {
    editor->Show();
    editor->Update();
    editor->SetFocus();
}

// A property missing from the table keeps its present value. The settings are read before the text
// is wrapped again and before they are copied to the helpers. InputType is the exception: it lives
// in the editor alone.
void VCRichEdit::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCMemo::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "ShowHintWhenEmpty"))
        showHintWhenEmpty = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ShowCaret"))
        showCaret = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "AllowPaste"))
        allowPaste = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ShiftReturn"))
        shiftReturn = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "CaretColor"))
        caretColor = property->colorValue;
    if (const VCProperty* property = FindProperty(table, prefix, "CaretBlinkTime"))
        caretBlinkTime = property->realValue;
    if (const VCProperty* property = FindProperty(table, prefix, "MaxLines"))
        maxLines = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "InputType"))
        editor->inputType = property->intValue;
    Reflow();
    currentLine = 0;
    SyncEditors();
    // Emptied directly: a change report would write the empty text over line 0.
    editor->text.clear();
    editor->shownText.clear();
    editor->VCEdit::ClearSelection();
    editor->ClampToText();
    editor->Hide();
    rowPainter->Hide();
}

// Writes under the same names that LoadProperties looks up; a setting added to one has to be added
// to the other.
void VCRichEdit::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCMemo::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "ShowHintWhenEmpty"), showHintWhenEmpty);
    table.AddProperty(PropertyName(prefix, "ShowCaret"), showCaret);
    table.AddProperty(PropertyName(prefix, "AllowPaste"), allowPaste);
    table.AddProperty(PropertyName(prefix, "ShiftReturn"), shiftReturn);
    table.AddProperty(PropertyName(prefix, "CaretColor"), caretColor);
    table.AddProperty(PropertyName(prefix, "CaretBlinkTime"), caretBlinkTime);
    table.AddProperty(PropertyName(prefix, "MaxLines"), maxLines);
    table.AddProperty(PropertyName(prefix, "InputType"), editor->inputType);
}

void VCRichEdit::Update() {
    SyncEditors();
    VisualComponent::Update();
    MeasureFontMetrics();
}

// An uncancelled release of button 0 puts the caret under the pointer. The editor then gets the
// release, followed by the rich edit's own base handling if the control still exists.
void VCRichEdit::OnMouseUp(int32_t button, int32_t x, int32_t y, bool cancelled) {
    const std::weak_ptr<const int> alive = LifeToken();
    if (button == 0 && !cancelled)
        PlaceCaretAt(x, y);
    // PlaceCaretAt puts the old value back, so it is set here to give the edit's release handling
    // a press to end.
    editor->mouseDown = true;
    editor->VCEdit::OnMouseUp(button, x, y, false);
    if (alive.expired())
        return;
    VisualComponent::OnMouseUp(button, x, y, cancelled);
}

void VCRichEdit::OnDetach() {
    editor->ClearSelection();
    editor->Hide();
    rowPainter->Hide();
    VCMemo::OnDetach();
}

int32_t VCRichEdit::Reflow() {
    const int32_t count = VCMemo::Reflow();
    ClearAnchor();
    if (currentLine >= count)
        currentLine = std::max(count - 1, 0);
    if (currentLine < 0)
        currentLine = 0;
    return count;
}

// The result is the number of rows added below the line, which callers use to step over them; 0
// means it was not split. Without a limit the memo's own wrapping is used.
int32_t VCRichEdit::WrapLine(int32_t index) {
    if (maxLines <= 0)
        return VCMemo::WrapLine(index);
    // Each edit wraps its line: the limit is checked before the lines change, not by copying all of them.
    if (index < 0 || index >= lines.GetCount())
        return 0;
    SelectFont();
    return lines.WrapLine(*this, index, maxLines);
}

// After the memo's lines come the selected rows of a selection across lines. The current row is
// left out here because the line editor draws its own part in Draw.
void VCRichEdit::DrawLines() {
    VCMemo::DrawLines();
    editor->Update();
    if (HasMultiLineSelection() && lineHeight > 0) {
        const int32_t topLine = GetTopLine().first;
        const int32_t line = currentLine;
        auto paint = [&](int32_t i, int32_t from, int32_t to) {
            rowPainter->text = lines.lines[static_cast<size_t>(i)];
            rowPainter->shownText.clear();
            rowPainter->selStart = from;
            rowPainter->selEnd = to;
            rowPainter->PaintRow(i);
        };
        if (anchorLine < line) {
            for (int32_t i = std::max(topLine, anchorLine); i < line; ++i) {
                paint(i, i == anchorLine ? anchorColumn : 0, Length(lines.lines[static_cast<size_t>(i)]) + 1);
                if ((int64_t{i} + 1 - topLine) * lineHeight > height)
                    break;
            }
        } else {
            // With the anchor below, the ends are given in reverse, from the far end back to 0, in
            // the same direction as SyncSelection does for the current row.
            for (int32_t i = std::max(topLine, line + 1); i <= anchorLine; ++i) {
                paint(i, i == anchorLine ? anchorColumn : Length(lines.lines[static_cast<size_t>(i)]) + 1, 0);
                if ((int64_t{i} - topLine + 1) * lineHeight > height)
                    break;
            }
        }
    }
    if (showHintWhenEmpty && enabled && IsEmpty()) {
        canvas.font = font;
        // The hint is drawn in the normal font at half opacity; the canvas gets the unchanged font
        // back afterwards for whatever is drawn next.
        canvas.font.textColor.a = 0.5f;
        canvas.MoveTo(1, 1);
        canvas.TextOut(hint);
        canvas.font = font;
    }
}

void VCRichEdit::OnTextChanged() {
    CallHandler(kHandlerChange, VCEventArgs());
}

void VCRichEdit::Clear() {
    lines.Clear();
    currentLine = 0;
    ClearAnchor();
    editor->text.clear();
    editor->shownText.clear();
    editor->VCEdit::ClearSelection();
    editor->ClampToText();
}

void VCRichEdit::GetCaret(int32_t& line, int32_t& column) const {
    line = currentLine;
    column = editor->caret;
}

// Both empty states count, no lines and one line without text. A single "\n" is not empty.
bool VCRichEdit::IsEmpty() const {
    return lines.GetCount() == 0 || (lines.GetCount() == 1 && lines.lines[0].empty());
}

int32_t VCRichEdit::LineAtY(int64_t y) const {
    const int32_t count = lines.GetCount();
    if (count == 0 || lineHeight <= 0)
        return 0;
    const int64_t row = y + GetScrollY();
    // Above the first line is the first line: never a negative index.
    if (row < 0)
        return 0;
    return static_cast<int32_t>(std::min<int64_t>(row / lineHeight, count - 1));
}

// Moves the caret to a point by replaying a press on the editor, and then either extends the
// selection to it or clears it.
void VCRichEdit::PlaceCaretAt(int32_t x, int32_t y) {
    // Saved first because ShowLine and the press below change them, while the old position is
    // still needed as the anchor if the selection is extended.
    const int32_t old = currentLine;
    const int32_t oldStart = editor->selStart;
    const int32_t oldCaret = editor->caret;
    const bool extending = editor->extending;
    const bool mouseDown = editor->mouseDown;
    currentLine = LineAtY(y);
    if (lines.GetCount() == 0) {
        editor->text.clear();
        editor->shownText.clear();
        editor->ClampToText();
    } else {
        ShowLine(currentLine);
    }
    editor->OnMouseDown(0, x, y);
    // The press was only a means to find the column, so the real state of the keys and the pointer
    // is put back before it is tested.
    editor->extending = extending;
    editor->mouseDown = mouseDown;
    if (!editor->extending || !allowPaste) {
        editor->ClearSelection();
    } else {
        if (currentLine != old && anchorLine == -1) {
            anchorLine = old;
            anchorColumn = oldStart >= 0 ? oldStart : oldCaret;
        }
        editor->SyncSelection();
    }
}

// Pulls following rows up until the paragraph's line feed or the last line is reached. Each pass
// removes one row, wraps the result and moves on to the last row that came of it, where the next
// part belongs. The editor and the current line are not touched, so callers show the line again.
void VCRichEdit::JoinWithNext(int32_t line) {
    int32_t i = line;
    while (i >= 0 && i + 1 < lines.GetCount() && !EndsWithLineFeed(lines.lines[static_cast<size_t>(i)])) {
        lines.lines[static_cast<size_t>(i)] += lines.lines[static_cast<size_t>(i) + 1];
        lines.lines.erase(lines.lines.begin() + i + 1);
        i += WrapLine(i);
    }
}

// The caret comes in as an offset into the unwrapped line and goes out as one into its row. Offset
// 11 in rows of 6 and 5 bytes becomes 5 on the second. An offset equal to a row's length also goes
// on to the next row, but never beyond the rows this wrap made.
void VCRichEdit::WrapAndFollow(int32_t& caret) {
    const int32_t wrapped = WrapLine(currentLine);
    for (int32_t k = 0; k < wrapped && currentLine + 1 < lines.GetCount(); ++k) {
        const int32_t length = Length(lines.lines[static_cast<size_t>(currentLine)]);
        if (caret < length)
            break;
        caret -= length;
        ++currentLine;
    }
}

void VCRichEdit::LoadLine(int32_t line, int32_t caret) {
    if (line < 0 || line >= lines.GetCount())
        return;
    editor->caret = std::min(caret, Length(lines.lines[static_cast<size_t>(line)]));
    ShowLine(line);
}

// Loads a stored line into the editor, replacing text there that was not yet stored, and fits the
// caret to it. Callers that want another column set the caret before the call or update it after.
// A line outside the list changes nothing.
void VCRichEdit::ShowLine(int32_t line) {
    if (line < 0 || line >= lines.GetCount())
        return;
    editor->text = lines.lines[static_cast<size_t>(line)];
    editor->shownText = editor->MaskText(editor->text);
    editor->caret = std::clamp(editor->caret, 0, Length(editor->text));
    editor->ClampToText();
    editor->UpdateCaret();
}

// True guarantees that both lines exist and differ, and callers index the list on the strength of
// that. An anchor on the current line does not count.
bool VCRichEdit::HasMultiLineSelection() const {
    return anchorLine != -1 && anchorLine != currentLine && anchorLine >= 0 && anchorLine < lines.GetCount() &&
           currentLine >= 0 && currentLine < lines.GetCount();
}

void VCRichEdit::KeepCurrentLineVisible() {
    const int64_t m = int64_t{lineHeight} * currentLine;
    int64_t off = m - GetScrollY();
    if (off + editor->height > height)
        off = int64_t{height} - editor->height;
    // Comes after the lower edge is handled, so in a view shorter than one row the top of the row
    // is what stays visible.
    off = std::max<int64_t>(off, 0);
    editor->top = SaturateInt32(int64_t{top} + off);
    vScrollBar->position = SaturateInt32(m - off);
    editor->scrollX = 0;
    hScrollX = 0;
}
