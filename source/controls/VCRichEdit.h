// The rich edit: a memo whose lines the user edits through a line editor lying over the current line, with
// selections, line breaks and clipboard operations across lines.
#pragma once

#include "controls/VCEdit.h"
#include "controls/VCMemo.h"

#include <cstdint>
#include <memory>
#include <string>

class VCRichEdit;

// The line editor: a single-line edit over the rich edit's current line. Inside one line it behaves as the
// single-line edit; keys that cross lines, selections over several lines and the clipboard go through the
// rich edit. Its text is a copy of the current line, written back after every change.
class VCEditHelper : public VCEdit {
public:
    // Clears keepCaretVisible and autoSize: the rich edit scrolls and sizes it.
    explicit VCEditHelper(VCRichEdit* owner);
    ~VCEditHelper() override = default;

    // Takes the container's focus, then loads the current line.
    void SetFocus() override;
    // Lies over the current line, one line high.
    void Update() override;
    // Only the caret and the selection (the rich edit draws the text), while it lies inside the rich edit.
    void Draw() override;
    // A drag onto another line moves the current line there and starts a selection across lines.
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t button, int32_t x, int32_t y) override;
    void OnKeyDown(int32_t key) override;
    // Replaces a selection across lines first; line feeds and other control characters but the tab are
    // dropped (lines break through Enter).
    void OnChar(const char* text) override;
    void Copy() override;
    void Cut() override;
    // Pasted paragraphs become lines; with MaxLines only as much of the pasted text goes in as fits.
    void Paste() override;
    // Also clears the rich edit's anchor.
    void ClearSelection() override;
    // Writes the text back into the current line, breaks it and lets the caret follow, then reports.
    void OnTextChanged() override;

    // The current line's part of a selection across lines: from the caret to the line end when the anchor
    // lies below, from the line start when it lies above; back to a one-line selection on the anchor line.
    void SyncSelection();
    // The selected text across lines, paragraphs separated by their own LFs; else the edit's own selection.
    void GetSelectedText(std::string& out);
    // Removes a selection across lines (true) or the edit's own selection without a report (false).
    bool DeleteSelection(int32_t key);
    // Places this editor over row `line` and paints its selection there (the row painter).
    void PaintRow(int32_t line);

    VCRichEdit* owner;  // not owned: the rich edit owns its editors
};

// Text model: the memo's lines, a paragraph end as an LF at the end of its line, a wrapped line without one.
// Positions are (line, byte offset); the current line is the one the editor shows.
class VCRichEdit : public VCMemo {
public:
    // One empty line; the two line editors as hidden children.
    VCRichEdit();
    ~VCRichEdit() override = default;

    // Shows the editor and gives it the focus.
    void SetFocus() override;
    // The memo's properties, then ShowHintWhenEmpty, ShowCaret, AllowPaste, ShiftReturn, CaretColor,
    // CaretBlinkTime, MaxLines and InputType. Loading re-breaks the lines and hides the editors.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // The children and the font metrics; the lines are not re-broken on a width change.
    void Update() override;
    // A left release places the caret; the editor then sees the release (clipboard menu).
    void OnMouseUp(int32_t button, int32_t x, int32_t y, bool cancelled) override;
    void OnDetach() override;
    // Also clears the anchor and keeps the current line inside the list.
    int32_t Reflow() override;
    // Refused (0, nothing changed) when the break would make more than maxLines lines.
    int32_t WrapLine(int32_t index) override;
    // The lines, the rows of a selection across lines, and the hint.
    void DrawLines() override;
    // Slot 34: listener handler 14 with the rich edit.
    virtual void OnTextChanged();

    // No line at all; the first typed character makes line 0 again.
    void Clear();
    void GetCaret(int32_t& line, int32_t& column) const;
    VCEditHelper* GetEditor() const { return editor; }
    // No line, or one empty line.
    bool IsEmpty() const;
    void SetInputType(int32_t type) { editor->inputType = type; }
    int32_t GetInputType() const { return editor->inputType; }
    // Current line and caret from a point relative to the rich edit.
    void PlaceCaretAt(int32_t x, int32_t y);
    // Re-flows the rest of a paragraph after an edit by pulling the following lines up into line `line`.
    void JoinWithNext(int32_t line);
    // Breaks the current line; the caret follows its text into the lines the break made.
    void WrapAndFollow(int32_t& caret);
    // Shows the line in the editor with the caret at most at its end; nothing for an invalid line.
    void LoadLine(int32_t line, int32_t caret);

    // The editor's text set to line `line` directly (no report), caret and selection clamped into it.
    void ShowLine(int32_t line);
    // An anchor on another valid line than the current one.
    bool HasMultiLineSelection() const;
    void ClearAnchor() {
        anchorLine = -1;
        anchorColumn = -1;
    }
    // Scrolls so that the current line is inside the rich edit and places the editor over it.
    void KeepCurrentLineVisible();
    // Expires when the rich edit is deleted, so code that called out to a handler can tell.
    std::weak_ptr<const int> LifeToken() const { return life_; }

    bool showHintWhenEmpty = false;
    bool showCaret = true;
    bool allowPaste = true;
    bool shiftReturn = false;
    VCColor caretColor{0.0f, 0.0f, 0.5f, 0.75f};
    float caretBlinkTime = 0.5f;
    int32_t maxLines = 0;                 // 0 or less: no limit
    VCEditHelper* editor = nullptr;       // children, owned through the child list
    VCEditHelper* rowPainter = nullptr;   // always hidden
    int32_t currentLine = 0;
    int32_t anchorLine = -1;
    int32_t anchorColumn = -1;

private:
    // The editors take the font, caret and clipboard settings.
    void SyncEditors();
    // The line index for a y relative to the rich edit, inside the list (0 without lines).
    int32_t LineAtY(int64_t y) const;

    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};
