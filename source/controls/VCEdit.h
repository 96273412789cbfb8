// The single-line text edit: caret and selection over UTF-8 text, sideways scrolling, password masking, hint,
// clipboard operations and the clipboard menu.
#pragma once

#include "controls/StdTimer.h"
#include "controls/VCPanel.h"

#include <cstdint>
#include <memory>
#include <string>

class VCPropertyTable;

// Caret and selection are byte offsets into the text, kept on character boundaries: a character is what
// Utf8CharSize steps over, and a byte that starts no valid sequence is a character of its own. Fields are
// public because the rich edit's line editor drives them directly.
class VCEdit : public VCBitPanel {
public:
    VCEdit();
    ~VCEdit() override = default;

    // The bit panel's properties, then Text, Font, AutoSize, MaxLength, InputType, ShowHintWhenEmpty,
    // ShowCaret, AllowPaste, CaretColor, CaretBlinkTime, PasswordChar, BackKeyDownSound, BufferEndSound and
    // KeyDownSound. Loading sets the fields without a change notification.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // Auto size, caret position and scroll, then the caret report to the container. Children are not updated.
    void Update() override;
    // The panel, the text (or hint), the blinking caret while focused, the selection.
    void Draw() override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t button, int32_t x, int32_t y) override;
    void OnMouseUp(int32_t button, int32_t x, int32_t y, bool cancelled) override;
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t key) override;
    void OnChar(const char* text) override;
    // The left button selects the whole text; the listener is not told.
    void OnDoubleClick(int32_t button, int32_t x, int32_t y) override;

    // Slot 30 on. The clipboard operations do nothing without a clipboard or with allowPaste cleared.
    virtual void Copy();
    virtual void Cut();
    virtual void Paste();
    // Starts a selection at the caret and takes the focus.
    virtual void Select();
    virtual void ClearSelection();
    virtual bool HasSelection();
    // Re-places the caret, then listener handler 14 with the edit.
    virtual void OnTextChanged();
    virtual void DrawText();
    virtual void DrawCaret();
    virtual void DrawSelection();

    // Clears the selection; a different text replaces the current one and is reported. The caret is
    // clamped and snapped to the new text at once, so input before the next frame stays inside it.
    void SetText(const std::string& value);
    // Caret from a pointer x relative to the control; returns it.
    int32_t SetCaret(int32_t x);
    int32_t CaretFromX(int32_t x);
    // `length` snapped back to a character start of `shown` (its end when beyond); `width` the width of
    // shown[0, length) in the edit's font.
    void MeasurePrefix(const std::string& shown, int32_t& width, int32_t& length);
    // The password character once per character of `value`; empty without a password character.
    std::string MaskText(const std::string& value) const;
    // Removes the selection from `work`; the caret goes to where it began and the selection is cleared.
    void DeleteSelection(std::string& work);
    // The selected bytes of the text; `out` stays as it is without a selection.
    void GetSelectedText(std::string& out);
    // Caret on a boundary, horizontal scroll and the caret's place on screen.
    void UpdateCaret();
    // Snaps the caret and the selection ends onto character boundaries inside the text; for code that
    // replaces the text directly.
    void ClampToText();

    // Character stepping shared by the text controls: the byte length of the character at `offset` (0 at or
    // past the end, at least 1 before it, even for a NUL or an invalid byte).
    static int32_t CharSizeAt(const std::string& value, int32_t offset);
    // `offset` moved back to the start of the character holding it, into 0..length.
    static int32_t SnapToChar(const std::string& value, int32_t offset);
    // The start of the character that ends at or holds `offset` - 1; 0 for offsets of 0 or less.
    static int32_t PreviousChar(const std::string& value, int32_t offset);
    static int32_t CountChars(const std::string& value);
    // The first `count` characters of `value` (all of it when it holds fewer).
    static std::string FirstChars(const std::string& value, int32_t count);

    // Expires when the edit is deleted, so input code that called out to a handler can tell whether the edit
    // still exists.
    std::weak_ptr<const int> LifeToken() const { return life_; }

    std::string text;
    VCFontStyle font;
    bool autoSize = true;
    int32_t maxLength = 80;  // characters; 0 or less is no limit
    int32_t inputType = 0;
    bool showHintWhenEmpty = false;
    bool showCaret = true;
    bool allowPaste = true;
    VCColor caretColor{0.0f, 0.0f, 0.5f, 0.75f};
    float caretBlinkTime = 0.5f;
    std::string passwordChar;
    std::string keyDownSound;
    std::string backKeyDownSound;
    std::string bufferEndSound;
    int32_t caretX = 0;
    int32_t scrollX = 0;  // negative while the text is shifted left
    int32_t caret = 0;
    bool extending = false;
    bool ctrlDown = false;
    bool mouseDown = false;
    bool keepCaretVisible = true;
    int32_t selStart = -1;  // either order; equal ends mean no selection
    int32_t selEnd = -1;
    int32_t margin = 8;
    stdtimer::FlipFlop<bool> blinkTimer;
    std::string shownText;  // the mask with a password character, else empty
    int32_t caretScreenX = 0;
    int32_t lastReportedCaret = 0;

protected:
    // The container's focus is this edit.
    bool HasFocus() const;
    // Through the container's sound callback; nothing for an empty name.
    void PlaySound(const std::string& name);
    // The application's clipboard menu, when allowed and hooked.
    void OpenClipboardMenu();
    int32_t MeasureWidth(const std::string& value);

private:
    // Width of the mask before the caret: the password character once per character before it.
    int32_t MaskedCaretWidth();
    // The x where the text's first byte is drawn, for a text `textWidth` wide.
    int32_t TextOrigin(int32_t textWidth) const;
    // Pen y of the text; `textHeight` matters only for the centred selection text.
    int32_t TextPenY(bool forSelection, int32_t textHeight) const;

    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};
