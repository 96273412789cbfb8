// Single-line edit driven through the container: key and character sequences, multi-byte and invalid UTF-8,
// the length limit, paste, copy and cut, password masks, scrolling, pointer selection with the clipboard menu,
// sounds, drawing and properties.
#include "controls/VCEdit.h"

#include "controls/StdTimer.h"
#include "controls/TextClipboard.h"
#include "controls/VCContainer.h"
#include "controls/VCKeys.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "support/EventRecorder.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using controltest::EventRecorder;
using testsupport::RecordingDisplay;
using Log = std::vector<std::string>;

// Named keys of the step scripts; any other step is typed text.
int32_t KeyOf(const std::string& step) {
    // Letters used in shortcuts are listed in brackets, so "<c>" is the key while a plain "c"
    // stays typed text.
    static const struct {
        const char* name;
        int32_t key;
    } keys[] = {{"<BS>", vckey::kBackspace}, {"<Del>", vckey::kDelete}, {"<Enter>", vckey::kEnter},
                {"<Home>", vckey::kHome},    {"<End>", vckey::kEnd},      {"<Left>", vckey::kLeft},
                {"<Right>", vckey::kRight},  {"<Up>", vckey::kUp},        {"<Down>", vckey::kDown},
                {"<Shift>", vckey::kLeftShift}, {"<Ctrl>", vckey::kLeftCtrl}, {"<c>", 'c'},
                {"<v>", 'v'},                {"<x>", 'x'}};
    // Only this copy loses the sign before the closing bracket, so "<Ctrl+>" becomes "<Ctrl>" and
    // finds its entry. The size check keeps the index in range for empty and one-letter steps. A
    // typed text such as "a+b" is also shortened here, but it matches no entry and Run passes on
    // the untouched step.
    std::string name = step;
    if (name.size() > 2 && (name[name.size() - 2] == '+' || name[name.size() - 2] == '-'))
        name.erase(name.size() - 2, 1);
    for (const auto& entry : keys) {
        if (name == entry.name)
            return entry.key;
    }
    // Zero tells Run that the step is typed text, so a key whose code is 0 could not be scripted
    // through this table.
    return 0;
}

// A 100-pixel edit at (10, 20) in a container, focused, with a fixed clock so the caret stays visible. The
// recording display makes every byte 8 pixels wide and a line 16 high.
class VCEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and the display are in place before the container and the edit exist, so
        // nothing built here can pick up a running clock or a missing display.
        stdtimer::SetTickSource([] { return uint64_t{0}; });
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
        edit = MakeEdit();
    }
    void TearDown() override {
        // The edit goes first, while its container, the display and the fixed clock are still
        // there. The clock and the display are taken away only when no control is left to use
        // them.
        edit.reset();
        container.reset();
        SetCurrentDisplay(nullptr);
        stdtimer::SetTickSource(nullptr);
    }

    // Builds a focused edit and hands over its ownership. The caller has to keep the result,
    // because the container only receives the raw pointer. ChangeHandlerMayDeleteTheEdit calls
    // this again to replace an edit that its own handler destroyed.
    std::unique_ptr<VCEdit> MakeEdit() {
        auto made = std::make_unique<VCEdit>();
        made->left = 10;
        made->top = 20;
        made->width = 100;
        made->height = 19;
        // Listening starts before the edit joins the container. Tests that count events after a
        // SetText therefore clear the log first.
        recorder.Listen(*made);
        container->Add(made.get());
        container->SetFocus(made.get());
        return made;
    }
    void Frame() { container->Draw(); }
    // Steps: "<Key>" presses and releases a key, "<Key+>" only presses it, "<Key->" only releases it; any other
    // step is typed text.
    void Run(const std::vector<std::string>& steps) {
        // Modifier state carries over from step to step: after "<Shift+>" the following keys act
        // with Shift held, until "<Shift->" lets it go.
        for (const std::string& step : steps) {
            const int32_t key = KeyOf(step);
            if (key == 0) {
                // The whole step goes out in one call, so "ab" is a single insertion with one
                // change event and one character event, not two of each.
                container->OnChar(step.c_str());
                continue;
            }
            // Only named keys get here and the shortest, such as "<c>", has three bytes, so size()
            // - 2 is in range. A name without a sign leaves both flags false, and the key is then
            // pressed and released.
            const bool up = step[step.size() - 2] == '-';
            const bool down = step[step.size() - 2] == '+';
            if (!up)
                container->OnKeyDown(key);
            if (!down)
                container->OnKeyUp(key);
        }
    }
    // Writes the offsets as given, without ordering or checking them. Tests use this to set
    // backward selections such as 4 to 2, and -1 to -1 for no selection.
    void Select(int32_t start, int32_t end) {
        edit->selStart = start;
        edit->selEnd = end;
    }
    // Counts whole log lines that are equal to the given one, so a line that merely contains the
    // text is not counted.
    int Count(const std::string& line) {
        return static_cast<int>(std::count(recorder.log.begin(), recorder.log.end(), line));
    }
    // Pointer positions relative to the edit.
    void Press(int32_t x) {
        // The pointer is moved to the spot before the button goes down, as with a real mouse. The
        // height 25 lies 5 pixels below the top of the edit, well inside its 19.
        container->OnPointerMove(10 + x, 25);
        container->OnButtonDown(0, 10 + x, 25);
    }
    void Move(int32_t x) { container->OnPointerMove(10 + x, 25); }
    void Release(int32_t x, int32_t button = 0) { container->OnButtonUp(button, 10 + x, 25); }

    // Members are destroyed in reverse order, so the display outlasts the container, and the
    // recorder outlasts the edit it listens to, even if TearDown has not already released them.
    RecordingDisplay display;
    std::unique_ptr<VCContainer> container;
    EventRecorder recorder;
    std::unique_ptr<VCEdit> edit;
};

// --- Key and character sequences ---

struct SequenceCase {
    const char* name;
    std::string initial;
    // Counted in characters, with an invalid byte counting as one. Zero means no limit.
    int32_t maxLength;
    std::vector<std::string> steps;
    std::string text;
    // A byte offset into the text, not a character count: after one three-byte character the caret
    // is at 3.
    int32_t caret;
    // Start is where the selection began and end is where the caret went, so extending to the left
    // gives a start above the end, as in 4 to 1. Equal values mean that nothing is selected.
    int32_t selStart;
    int32_t selEnd;
};

// GoogleTest prints a failing parameter through this operator. Without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SequenceCase& c) {
    return out << c.name;
}

class VCEditSequenceTest : public VCEditTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(VCEditSequenceTest, EndsWithTextCaretAndSelection) {
    const SequenceCase& c = GetParam();
    edit->maxLength = c.maxLength;
    edit->SetText(c.initial);
    Run(c.steps);
    EXPECT_EQ(edit->text, c.text);
    EXPECT_EQ(edit->caret, c.caret);
    EXPECT_EQ(edit->selStart, c.selStart);
    EXPECT_EQ(edit->selEnd, c.selEnd);
    // Drawing must leave the caret alone. A caret that a key had left out of range or inside a
    // character would be corrected by the frame and show up here.
    Frame();
    EXPECT_EQ(edit->caret, c.caret);
}

// Offsets are bytes. In "ab  cd\tef" the words start at 0, 4 and 7, so Ctrl+Right goes to 4 and 7
// and Ctrl+Left returns to 4. In the seam case the selection covers bytes 2 to 4, and removing it
// leaves C5 next to BD. The "x" still goes in at 2, between them, and the caret ends at 3.
// Literals such as "\xE5" "b" are split because b is a hex digit and would otherwise be read as
// part of the escape.
const SequenceCase kSequences[] = {
    {"TypingInsertsAtTheCaret", "", 80, {"ab", "<Left>", "X"}, "aXb", 2, 0, 0},
    {"MultiByteLeftAndBackspaceTakeWholeCharacters",
     "\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB", 80, {"<End>", "<Left>", "<BS>"}, "\xE5\x8F\xB0\xE9\x9B\xBB", 3, 0, 0},
    {"MultiByteRightAndDeleteTakeWholeCharacters",
     "\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB", 80, {"<Home>", "<Right>", "<Del>"}, "\xE5\x8F\xB0\xE9\x9B\xBB", 3, 0, 0},
    {"InvalidBytesStepOneAtATime", "a\xFF\xE5" "b", 80, {"<End>", "<Left>", "<Left>", "<BS>"}, "a\xE5" "b", 1, 0, 0},
    {"InvalidBytesRightSteps", "\xFF\xFE\x80", 80, {"<Home>", "<Right>", "<Right>", "<Del>"}, "\xFF\xFE", 2, 0, 0},
    {"CtrlLeftFromOneGoesToZero", "abc", 80, {"<Home>", "<Right>", "<Ctrl+>", "<Left>", "<Ctrl->"}, "abc", 0, 0, 0},
    {"CtrlRightWithoutBlanksGoesToEnd", "abcdef", 80, {"<Home>", "<Ctrl+>", "<Right>", "<Ctrl->"}, "abcdef", 6, 0, 0},
    {"CtrlWordStepsSkipRunsOfBlanks", "ab  cd\tef", 80,
     {"<Home>", "<Ctrl+>", "<Right>", "<Right>", "<Left>", "<Ctrl->"}, "ab  cd\tef", 4, 0, 0},
    {"ShiftRightAfterHomeExtendsByCharacters", "abc", 80,
     {"<Home>", "<Shift+>", "<Right>", "<Right>", "<Shift->"}, "abc", 2, 0, 2},
    {"ShiftLeftOverMultiByte", "x\xE5\x8F\xB0", 80, {"<End>", "<Shift+>", "<Left>", "<Shift->"}, "x\xE5\x8F\xB0", 1, 4, 1},
    {"BackspaceDeletesTheSelection", "abc", 80,
     {"<Home>", "<Shift+>", "<Right>", "<Right>", "<Shift->", "<BS>"}, "c", 0, 0, 0},
    {"TypingReplacesTheSelection", "abc", 80, {"<Home>", "<Shift+>", "<Right>", "<Shift->", "Z"}, "Zbc", 1, 0, 0},
    {"NavigationWithoutShiftDropsTheSelection", "abc", 80,
     {"<Home>", "<Shift+>", "<End>", "<Shift->", "<Left>"}, "abc", 2, 0, 0},
    {"MaxLengthRefusesOneMore", "abc", 3, {"<End>", "d"}, "abc", 3, 0, 0},
    {"MaxLengthCountsCharactersNotBytes", "\xE5\x8F\xB0\xE7\xA9\x8D", 3, {"<End>", "\xE9\x9B\xBB", "x"},
     "\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB", 9, 0, 0},
    {"MaxLengthCountsInvalidBytesAsCharacters", "\xFF\xFF", 3, {"<End>", "\xFE", "y"}, "\xFF\xFF\xFE", 3, 0, 0},
    {"RefusedInsertionKeepsTheDeletedSelection", "abc", 3,
     {"<Home>", "<Shift+>", "<Right>", "<Shift->", "xy"}, "bc", 0, 0, 0},
    {"DeleteAtTheEndChangesNothing", "ab", 80, {"<End>", "<Del>"}, "ab", 2, 0, 0},
    {"BackspaceAtTheStartChangesNothing", "ab", 80, {"<Home>", "<BS>"}, "ab", 0, 0, 0},
    // Taking out the selection joins the bytes on either side into one character; the typed text still goes
    // where the selection was, keeping the bytes in their order.
    {"TypingOverASelectionWhoseSeamJoinsACharacter", "a\xC5\xC5\xBD\xBD", 80,
     {"<Home>", "<Right>", "<Right>", "<Shift+>", "<Right>", "<Shift->", "x"}, "a\xC5x\xBD", 3, 0, 0},
    {"UpAndDownDoNothing", "ab", 80, {"<End>", "<Up>", "<Down>"}, "ab", 2, 0, 0},
    {"NoLimitWithZero", "", 0, {"0123456789", "0123456789", "0123456789"}, "012345678901234567890123456789", 30, 0, 0},
};

// The generator turns the case name into the test name, so each name has to be unique in its table
// and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Keys, VCEditSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VCEditTest, ListenerSeesChangesKeysAndRefusedCharacters) {
    // "ab" fills the edit, so "c" causes a character event but no change event. The expected log
    // also fixes the order: Backspace reports the change before its own key-down event.
    edit->maxLength = 2;
    Run({"ab", "c", "<BS>", "<Left>"});
    EXPECT_EQ(edit->text, "a");
    // The refused "c" still reaches the character handler.
    EXPECT_EQ(recorder.log, (Log{"c change", "c char ab", "c char c", "c change", "c keydown 8", "c keyup 8",
                                 "c keydown " + std::to_string(vckey::kLeft),
                                 "c keyup " + std::to_string(vckey::kLeft)}));
}

TEST_F(VCEditTest, ChangeHandlerMayDeleteTheEdit) {
    // The edit is destroyed while its own code is still raising the event. Whatever raises a
    // change must therefore not touch the edit once the handler returns.
    recorder.onCall = [this](int slot, VisualComponent*, const VCEventArgs&) {
        if (slot == kHandlerChange)
            edit.reset();
    };
    container->OnChar("a");
    EXPECT_EQ(edit, nullptr);

    // Backspace, cut and paste each reach the change event by their own path, so each one is run
    // against a fresh edit.
    for (const std::vector<std::string>& steps :
         std::vector<std::vector<std::string>>{{"<BS>"}, {"<Ctrl+>", "<x>"}, {"<Ctrl+>", "<v>"}}) {
        // The handler has to be off during setup, because SetText raises a change as well and
        // would destroy the new edit before the steps run.
        recorder.onCall = nullptr;
        MemoryTextClipboard clipboard;
        clipboard.SetText("z");
        edit = MakeEdit();
        edit->SetText("abc");
        // Selects the last character, from 3 back to 2, so that all three steps have something to
        // remove or replace and really raise a change.
        Run({"<End>", "<Shift+>", "<Left>", "<Shift->"});
        recorder.onCall = [this](int slot, VisualComponent*, const VCEventArgs&) {
            if (slot == kHandlerChange)
                edit.reset();
        };
        Run(steps);
        EXPECT_EQ(edit, nullptr);
        // Drawing after the deletion shows that the container no longer reaches for the destroyed
        // edit.
        Frame();
    }
}

// --- Setting the text ---

TEST_F(VCEditTest, SetTextClampsAndSnapsTheCaretAtOnce) {
    // The caret moves to 10 here. The next text has only 3 bytes, so SetText has to pull the caret
    // back to 3 itself, without waiting for a frame.
    edit->SetText("0123456789");
    Run({"<End>"});
    edit->SetText("\xE5\x8F\xB0");
    EXPECT_EQ(edit->caret, 3);
    // Typing before the next frame goes to the end of the new text, not past it.
    container->OnChar("x");
    EXPECT_EQ(edit->text, "\xE5\x8F\xB0x");

    // Offset 4 is inside the second character, which takes up bytes 3 to 5 of the new text. It
    // snaps back to 3, so the "y" lands between the two characters instead of splitting one.
    edit->caret = 4;
    edit->SetText("\xE5\x8F\xB0\xE7\xA9\x8D");
    EXPECT_EQ(edit->caret, 3);
    container->OnChar("y");
    EXPECT_EQ(edit->text, "\xE5\x8F\xB0y\xE7\xA9\x8D");
}

TEST_F(VCEditTest, SetTextWithTheSameTextOnlyClearsTheSelection) {
    edit->SetText("abc");
    recorder.log.clear();
    Select(0, 2);
    // The same text raises no change event, yet the selection from 0 to 2 is still dropped.
    edit->SetText("abc");
    EXPECT_EQ(Count("c change"), 0);
    EXPECT_FALSE(edit->HasSelection());
    edit->SetText("abd");
    EXPECT_EQ(Count("c change"), 1);
}

// --- Clipboard ---

struct PasteCase {
    const char* name;
    std::string initial;
    int32_t maxLength;
    // May lie beyond the end of the text, in which case pasting clamps it. With a selection it is
    // ignored, and the text goes in where the selection began.
    int32_t caret;
    // The pair -1 and -1 stands for no selection. Start may be above end, as in the case that runs
    // from 3 to 1.
    int32_t selStart;
    int32_t selEnd;
    std::optional<std::string> clipboard;  // none: the clipboard holds only an image
    std::string text;
    int32_t caretAfter;
    bool changed;
};

std::ostream& operator<<(std::ostream& out, const PasteCase& c) {
    return out << c.name;
}

class VCEditPasteTest : public VCEditTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(VCEditPasteTest, InsertsAtTheCaret) {
    const PasteCase& c = GetParam();
    // Creating this object is enough to give the edit a clipboard, as it is never passed to
    // anything. Tests that need the state without a clipboard act before creating one.
    MemoryTextClipboard clipboard;
    if (c.clipboard)
        clipboard.SetText(c.clipboard->c_str());
    else
        clipboard.SetImage("/tmp/only-an-image.png");
    edit->maxLength = c.maxLength;
    edit->SetText(c.initial);
    // Caret and selection are set after the text, because SetText clamps the caret and clears the
    // selection.
    edit->caret = c.caret;
    Select(c.selStart, c.selEnd);
    // Drops the change event of the setup, so that the count below covers the paste alone.
    recorder.log.clear();
    Run({"<Ctrl+>", "<v>", "<Ctrl->"});
    EXPECT_EQ(edit->text, c.text);
    EXPECT_EQ(edit->caret, c.caretAfter);
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(Count("c change"), c.changed ? 1 : 0);
    // The shortcut reaches neither the key sound nor the listener's key handler.
    EXPECT_EQ(Count("c keydown 118"), 0);
}

// With a limit of 6, "abcd" leaves room for two characters, so "XYZ" is cut to "XY" and the caret
// goes from 2 to 4; the existing text is never shortened. A CR LF pair becomes one space, so
// "x\r\ny\nz\tw\x01" turns into the eight bytes "x y z w " and the caret goes from 1 to 9. With
// only an image on the clipboard there is nothing to insert, but a selection is still deleted and
// counts as a change.
const PasteCase kPastes[] = {
    {"IntoTheMiddle", "abcd", 80, 2, -1, -1, "XY", "abXYcd", 4, true},
    {"OnlyThePastedTextGivesWayToTheLimit", "abcd", 6, 2, -1, -1, "XYZ", "abXYcd", 4, true},
    {"AFullEditTakesNothing", "ab", 2, 2, -1, -1, "c", "ab", 2, false},
    {"LimitCountsCharacters", "a", 3, 1, -1, -1, "\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB",
     "a\xE5\x8F\xB0\xE7\xA9\x8D", 7, true},
    {"LineBreaksAndControlsBecomeSpaces", "ab", 80, 1, -1, -1, "x\r\ny\nz\tw\x01", "ax y z w b", 9, true},
    {"ReplacesTheSelection", "abcd", 80, 0, 1, 3, "Z", "aZd", 2, true},
    {"ImageOnlyClipboardStillDeletesTheSelection", "abcd", 80, 0, 3, 1, std::nullopt, "ad", 1, true},
    {"ImageOnlyClipboardWithoutSelection", "abcd", 80, 2, -1, -1, std::nullopt, "abcd", 2, false},
    {"CaretBeyondTheTextIsClamped", "ab", 80, 50, -1, -1, "c", "abc", 3, true},
    {"InvalidBytesCountAsCharacters", "", 2, 0, -1, -1, "\xFF\xFE\xFD", "\xFF\xFE", 2, true},
};

INSTANTIATE_TEST_SUITE_P(Clipboard, VCEditPasteTest, ::testing::ValuesIn(kPastes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VCEditTest, CopyAndCutPutTheSelectionOnTheClipboard) {
    MemoryTextClipboard clipboard;
    edit->SetText("hello");
    Select(1, 3);
    Run({"<Ctrl+>", "<c>", "<Ctrl->"});
    std::string out;
    ASSERT_TRUE(clipboard.GetText(out));
    EXPECT_EQ(out, "el");
    EXPECT_EQ(edit->text, "hello");

    // A backward selection covers the same bytes, 2 to 4, so "ll" is cut and the caret ends at the
    // lower offset, 2.
    Select(4, 2);
    recorder.log.clear();
    Run({"<Ctrl+>", "<x>", "<Ctrl->"});
    ASSERT_TRUE(clipboard.GetText(out));
    EXPECT_EQ(out, "ll");
    EXPECT_EQ(edit->text, "heo");
    EXPECT_EQ(edit->caret, 2);
    EXPECT_EQ(Count("c change"), 1);
}

TEST_F(VCEditTest, CutKeepsTheTextWhenTheClipboardRefusesIt) {
    MemoryTextClipboard clipboard;
    // Cutting removes the text only once the clipboard has taken it. Otherwise a refused copy
    // would lose the user's text.
    clipboard.failSet = true;
    edit->SetText("hello");
    Select(0, 5);
    edit->Cut();
    EXPECT_EQ(edit->text, "hello");
}

TEST_F(VCEditTest, PasswordMaskIsShownAndNeitherCopiedNorCut) {
    MemoryTextClipboard clipboard;
    clipboard.SetText("before");
    edit->passwordChar = "\xE2\x97\x8F";  // one three-byte character
    edit->SetText("ab");
    EXPECT_EQ(edit->shownText, "\xE2\x97\x8F\xE2\x97\x8F");
    // The selected range counts bytes of the real text, 2, and not of the six-byte mask. It is
    // still in place for the paste below, which is why "ab" is replaced and not added to.
    container->OnDoubleClick(0, 15, 25);
    EXPECT_EQ(edit->selStart, 0);
    EXPECT_EQ(edit->selEnd, 2);
    edit->Copy();
    edit->Cut();
    std::string out;
    ASSERT_TRUE(clipboard.GetText(out));
    EXPECT_EQ(out, "before");
    EXPECT_EQ(edit->text, "ab");
    // Paste still works: a password may be pasted in.
    edit->Paste();
    EXPECT_EQ(edit->text, "before");
}

TEST_F(VCEditTest, WithoutClipboardOrPasteAllowedNothingHappens) {
    edit->SetText("abc");
    Select(0, 2);
    // No clipboard exists yet. Select would otherwise change the selection, so the unchanged end
    // of 2 shows that it did nothing.
    edit->Cut();
    edit->Paste();
    edit->Select();
    EXPECT_EQ(edit->text, "abc");
    EXPECT_EQ(edit->selEnd, 2);

    MemoryTextClipboard clipboard;
    clipboard.SetText("zz");
    // Despite its name, the flag turns off copying and cutting too, as the clipboard keeps "zz".
    edit->allowPaste = false;
    edit->Copy();
    edit->Cut();
    edit->Paste();
    std::string out;
    clipboard.GetText(out);
    EXPECT_EQ(out, "zz");
    EXPECT_EQ(edit->text, "abc");
}

TEST_F(VCEditTest, SelectTakesOneCharacterAtTheCaretOrAllBeforeTheEnd) {
    MemoryTextClipboard clipboard;
    // Focus is taken away first, so that the check below can tell that Select brings it back.
    container->SetFocus(nullptr);
    edit->SetText("a\xE5\x8F\xB0");
    // The character at offset 1 has three bytes, so the selection runs from 1 to 4. At offset 4 no
    // character follows the caret, and the whole text is selected instead.
    edit->caret = 1;
    edit->Select();
    EXPECT_EQ(edit->selStart, 1);
    EXPECT_EQ(edit->selEnd, 4);
    EXPECT_TRUE(edit->extending);
    EXPECT_EQ(container->GetFocused(), edit.get());
    edit->caret = 4;
    edit->Select();
    EXPECT_EQ(edit->selStart, 0);
    EXPECT_EQ(edit->selEnd, 4);
}

// --- Caret placement and scrolling ---

struct ScrollCase {
    const char* name;
    int32_t alignment;
    std::string passwordChar;
    std::string text;
    int32_t caret;
    // The shift added to the aligned text position: negative moves the text to the left, positive
    // to the right.
    int32_t scrollX;
    int32_t caretScreenX;
};

std::ostream& operator<<(std::ostream& out, const ScrollCase& c) {
    return out << c.name;
}

class VCEditScrollTest : public VCEditTest, public ::testing::WithParamInterface<ScrollCase> {};

// The margin is the width of "W" (8) after a frame, so the caret stays left of 100 - 8.
TEST_P(VCEditScrollTest, PlacesTheCaretAndScrollsOnlyAsFarAsNeeded) {
    const ScrollCase& c = GetParam();
    edit->font.horizontalAlignment = c.alignment;
    edit->passwordChar = c.passwordChar;
    edit->SetText(c.text);
    // Set after the text, and directly, so the values may include offsets inside a character. The
    // frame then snaps the caret and works out the scrolling.
    edit->caret = c.caret;
    Frame();
    EXPECT_EQ(edit->margin, 8);
    EXPECT_EQ(edit->height, 19);
    EXPECT_EQ(edit->scrollX, c.scrollX);
    EXPECT_EQ(edit->caretScreenX, c.caretScreenX);
}

// Twenty characters are 160 wide, so a caret at their end has to move left by 68 to reach 92.
// Right-aligned, "abc" starts at 100 - 24 = 76, while the long text starts at -60 and needs a
// shift of 60 to show its start. Centred "abcd" starts at 34, which puts caret 2 at 50. With the
// mask "##", byte offset 6 is two characters, drawn as four bytes or 32 pixels.
const ScrollCase kScrolls[] = {
    {"LeftShortText", kAlignLeft, "", "abc", 2, 0, 16},
    {"LeftLongTextKeepsTheCaretAtTheMargin", kAlignLeft, "", std::string(20, 'a'), 20, -68, 92},
    {"RightShortTextAtTheStart", kAlignRight, "", "abc", 0, 0, 76},
    {"RightCaretPastTheMargin", kAlignRight, "", "abc", 3, -8, 92},
    {"RightLongTextAtTheStart", kAlignRight, "", std::string(20, 'a'), 0, 60, 0},
    {"CentreShortText", kAlignCenter, "", "abcd", 2, 0, 50},
    {"PasswordCaretCountsCharacters", kAlignLeft, "*", "\xE5\x8F\xB0\xE7\xA9\x8D", 3, 0, 8},
    {"PasswordWideMaskCaretCountsCharacters", kAlignLeft, "##", "\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB", 6, 0, 32},
    {"CaretInsideACharacterSnapsBack", kAlignLeft, "", "a\xE5\x8F\xB0", 3, 0, 8},
};

INSTANTIATE_TEST_SUITE_P(Caret, VCEditScrollTest, ::testing::ValuesIn(kScrolls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VCEditTest, CaretMovesAreReportedOncePerFrameWhileFocused) {
    int reports = 0;
    container->caretCallback = [&](VisualComponent* control) {
        EXPECT_EQ(control, edit.get());
        ++reports;
    };
    edit->SetText("abc");
    // This frame draws the caret in its starting place and reports nothing. After End, the first
    // frame reports the move and the second finds no new position.
    Frame();
    Run({"<End>"});
    Frame();
    Frame();
    EXPECT_EQ(reports, 1);
    container->SetFocus(nullptr);
    Run({"<Home>"});
    // Moves the caret directly, since keys no longer reach the edit. The next frame draws it in a
    // new place but makes no report.
    edit->caret = 1;
    Frame();
    EXPECT_EQ(reports, 1);
}

// --- Pointer ---

struct PointerCase {
    const char* name;
    std::string text;
    int32_t x;
    int32_t caret;
};

std::ostream& operator<<(std::ostream& out, const PointerCase& c) {
    return out << c.name;
}

class VCEditPointerTest : public VCEditTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(VCEditPointerTest, PressPutsTheCaretBeforeTheCharacterWhoseMiddleIsPast) {
    const PointerCase& c = GetParam();
    edit->SetText(c.text);
    // Asked straight after SetText with no frame drawn, so the answer must not depend on an
    // earlier drawing.
    EXPECT_EQ(edit->CaretFromX(c.x), c.caret);
}

// A one-byte character is 8 wide with its middle at 4, so x = 4 stays before it and x = 5 goes
// past it. The three-byte character is 24 wide, so the step falls between 12 and 13, and the caret
// jumps from 0 to 3, never into the character.
const PointerCase kPointers[] = {
    {"LeftOfTheText", "abc", -500, 0},
    {"BeforeTheFirstMiddle", "abc", 4, 0},
    {"PastTheFirstMiddle", "abc", 5, 1},
    {"FarRight", "abc", 5000, 3},
    {"MultiByteMiddle", "\xE5\x8F\xB0" "a", 12, 0},
    {"MultiByteSecondHalf", "\xE5\x8F\xB0" "a", 13, 3},
    {"EmptyText", "", 40, 0},
};

INSTANTIATE_TEST_SUITE_P(Pointer, VCEditPointerTest, ::testing::ValuesIn(kPointers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VCEditTest, DragSelectsFromThePressAndReleaseInsideOpensTheMenu) {
    MemoryTextClipboard clipboard;
    // The hook lambda captures nothing, so it can only report through a static. That static
    // outlives the test and is reset at the start, in case the tests are repeated in one run.
    static VCEdit* menuFor = nullptr;
    menuFor = nullptr;
    clipboard.menuHook = [](VCEdit* target) { menuFor = target; };
    edit->SetText("abcdefgh");
    // x = 8 is past the middle of "a" but not of "b", which gives caret 1. x = 32 is past the
    // middle of "d" at 28 but not of "e" at 36, which gives 4. The release at 32 is still within
    // the selection, so the menu opens.
    Press(8);
    EXPECT_EQ(container->GetCapture(), edit.get());
    Move(20);
    Move(32);
    EXPECT_EQ(edit->selStart, 1);
    EXPECT_EQ(edit->selEnd, 4);
    Release(32);
    EXPECT_EQ(menuFor, edit.get());
    EXPECT_EQ(container->GetCapture(), nullptr);
    EXPECT_TRUE(edit->HasSelection());

    menuFor = nullptr;
    Press(8);
    Move(32);
    // x = 60 is outside the selection from 1 to 4, so the selection is dropped without a menu. It
    // is exactly the middle of "h", not past it, so the caret goes to 7.
    Release(60);
    EXPECT_EQ(menuFor, nullptr);
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(edit->caret, 7);
}

TEST_F(VCEditTest, RightButtonOpensTheMenuOnlyWithPasteAllowedAndAClipboard) {
    static int opened = 0;
    opened = 0;
    container->OnPointerMove(15, 25);
    container->OnButtonDown(1, 15, 25);
    Release(5, 1);
    EXPECT_EQ(opened, 0);  // no clipboard

    MemoryTextClipboard clipboard;
    clipboard.menuHook = [](VCEdit*) { ++opened; };
    container->OnButtonDown(1, 15, 25);
    Release(5, 1);
    EXPECT_EQ(opened, 1);
    // The clipboard and its hook are still there, so only the flag can keep the count at 1.
    edit->allowPaste = false;
    container->OnButtonDown(1, 15, 25);
    Release(5, 1);
    EXPECT_EQ(opened, 1);
}

TEST_F(VCEditTest, DoubleClickSelectsAllWithoutTheListener) {
    edit->SetText("abc");
    recorder.log.clear();
    // The point (15, 25) is (5, 5) within the edit, the position that a listener event would carry
    // in the log line counted below.
    container->OnDoubleClick(0, 15, 25);
    EXPECT_EQ(edit->selStart, 0);
    EXPECT_EQ(edit->selEnd, 3);
    EXPECT_EQ(Count("c dblclick 0 5 5"), 0);
}

// --- Sounds ---

TEST_F(VCEditTest, SoundsFollowTheKeys) {
    Log sounds;
    container->soundCallback = [&](const std::string& name) { sounds.push_back(name); };
    edit->keyDownSound = "key.wav";
    edit->backKeyDownSound = "back.wav";
    edit->bufferEndSound = "end.wav";
    edit->SetText("ab");
    // Moving the caret plays no sound. It also puts the caret between the two characters, so that
    // Backspace and the first Delete each have one to remove.
    Run({"<Right>"});
    EXPECT_EQ(sounds, Log{});
    Run({"<BS>", "<Del>", "<Del>", "<Enter>"});
    EXPECT_EQ(sounds, (Log{"back.wav", "back.wav", "end.wav", "end.wav", "key.wav", "end.wav"}));
}

// --- Drawing ---

TEST_F(VCEditTest, DrawsTextCaretAndSelection) {
    edit->SetText("abcd");
    edit->caret = 3;
    Select(1, 3);
    Frame();
    const auto texts = display.CallsNamed("DrawText");
    // The selected part is drawn a second time over the full text, hence two calls. Text sits one
    // pixel right of and below the corner of the edit, so "bc" starts at 10 + 8 + 1 = 19.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "abcd");
    EXPECT_EQ(texts[0].args, (std::vector<int32_t>{11, 21}));
    EXPECT_EQ(texts[1].text, "bc");
    EXPECT_EQ(texts[1].args, (std::vector<int32_t>{19, 21}));
    const auto fills = display.CallsNamed("FillRect");
    // Background, caret (3 wide at caretScreenX 24), selection (2 characters from x 8 + 1).
    ASSERT_GE(fills.size(), 3u);
    // Indexed from the back, so the number of fills before the caret does not matter. It does
    // require the selection to be filled last, right after the caret.
    EXPECT_EQ(fills[fills.size() - 2].args, (std::vector<int32_t>{34, 20, 3, 19}));
    EXPECT_EQ(fills.back().args, (std::vector<int32_t>{19, 20, 16, 19}));
}

TEST_F(VCEditTest, HintShowsOnlyWhileEmptyAndEnabled) {
    edit->hint = "Symbol";
    edit->showHintWhenEmpty = true;
    Frame();
    EXPECT_EQ(display.DrawnTexts(), Log{"Symbol"});
    // The recorded calls add up over frames, so without clearing them the hint would appear again
    // in the second comparison.
    display.ClearCalls();
    edit->SetText("2330");
    Frame();
    EXPECT_EQ(display.DrawnTexts(), Log{"2330"});
}

TEST_F(VCEditTest, PasswordSelectionIsMeasuredInTheMask) {
    edit->passwordChar = "*";
    edit->SetText("\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB");
    // Bytes 3 to 9 are the second and third characters, so the highlight covers two mask
    // characters after the first: x = 10 + 8 + 1 = 19 and a width of 16.
    Select(3, 9);
    Frame();
    const auto texts = display.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "***");
    EXPECT_EQ(texts[1].text, "**");
    EXPECT_EQ(display.CallsNamed("FillRect").back().args, (std::vector<int32_t>{19, 20, 16, 19}));
    // Drawing measured the mask, but the selection still holds offsets into the text.
    EXPECT_EQ(edit->selStart, 3);
    EXPECT_EQ(edit->selEnd, 9);
}

// --- Properties ---

TEST_F(VCEditTest, PropertiesFollowTheBitPanelInOrderAndLoadBack) {
    edit->SetText("2330");
    edit->maxLength = 6;
    edit->inputType = 2;
    edit->showHintWhenEmpty = true;
    edit->allowPaste = false;
    edit->caretBlinkTime = 0.25f;
    edit->passwordChar = "*";
    edit->keyDownSound = "k.wav";
    edit->font.size = 20;
    VCPropertyTable table(nullptr, edit.get(), kClassEdit, "symbol");
    // Comparison starts after this entry, so properties listed before it can change without
    // affecting the test. The check that it was found keeps the loop from starting at the top of
    // the table.
    const int32_t glyph = table.FindProperty("Glyph");
    ASSERT_GE(glyph, 0);
    Log names;
    for (int32_t i = glyph + 1; i < table.GetPropertyCount(); ++i)
        names.push_back(table.properties[static_cast<size_t>(i)].name);
    // Compares the complete sequence, so a property added, removed or moved after that entry has
    // to be changed here as well.
    EXPECT_EQ(names, (Log{"Text", "Font", "AutoSize", "MaxLength", "InputType", "ShowHintWhenEmpty", "ShowCaret",
                          "AllowPaste", "CaretColor", "CaretBlinkTime", "PasswordChar", "BackKeyDownSound",
                          "BufferEndSound", "KeyDownSound"}));
    EXPECT_EQ(table.GetProperty(table.FindProperty("KeyDownSound"))->type, kPropertyFileName);

    EventRecorder other;
    VCEdit copy;
    other.Listen(copy);
    // Far beyond the loaded text of four characters, so loading has to clamp it to 4.
    copy.caret = 99;
    copy.LoadProperties(table, "");
    EXPECT_EQ(copy.text, "2330");
    // The mask is loaded as well as the text and comes later in the table, so the shown text must
    // be right once both are in.
    EXPECT_EQ(copy.shownText, "****");
    EXPECT_EQ(copy.caret, 4);
    EXPECT_EQ(copy.maxLength, 6);
    EXPECT_EQ(copy.inputType, 2);
    EXPECT_TRUE(copy.showHintWhenEmpty);
    EXPECT_FALSE(copy.allowPaste);
    EXPECT_FLOAT_EQ(copy.caretBlinkTime, 0.25f);
    EXPECT_EQ(copy.keyDownSound, "k.wav");
    EXPECT_EQ(copy.font.size, 20);
    EXPECT_TRUE(copy.focusable);
    EXPECT_EQ(other.log, Log{});  // loading is not a change
}

}  // namespace
