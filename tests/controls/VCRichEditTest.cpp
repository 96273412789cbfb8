// The rich edit driven through the container by keys, characters and the pointer on a display with fixed
// text metrics: typing and wrapping, line breaks and joins, selections across lines with the clipboard,
// paste limits, the caret at impossible places, and the properties.
#include "controls/VCRichEdit.h"

#include "controls/MetricDisplay.h"
#include "controls/TextClipboard.h"
#include "controls/VCContainer.h"
#include "controls/VCKeys.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using controltest::EventRecorder;
using controltest::MetricDisplay;
using Lines = std::vector<std::string>;

// A key press or typed text; `key` 0 means `text` is typed.
struct Input {
    int32_t key = 0;
    std::string text;
};
Input K(int32_t key) {
    return Input{key, {}};
}
Input T(const std::string& text) {
    return Input{0, text};
}

// A rich edit at (100, 50), 100 x 90: ten characters wide (10 pixels each, a line feed 0), five 18-pixel
// lines high ("W" is 10 x 15). Focused, with an in-memory clipboard.
class VCRichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only bytes that start a character count, so a three-byte UTF-8 character is 10 pixels
        // wide like an ASCII one. A stray 0xFF also counts as 10, because its top two bits are not
        // the 10 of a continuation byte.
        display.metric = [](const std::string& text, int32_t, int64_t& w, int64_t& h) {
            w = 0;
            for (unsigned char c : text) {
                if (c != '\n' && (c & 0xC0) != 0x80)
                    w += 10;
            }
            h = 15;
        };
        // The display is set before the container and the edit exist and is unset only after both
        // are gone, so neither one lives without it.
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
        edit = std::make_unique<VCRichEdit>();
        edit->left = 100;
        edit->top = 50;
        edit->width = 100;
        edit->height = 90;
        edit->lastWidth = 100;
        // Every component gets the same name, so log entries start with "r "; Changes() and the
        // search for "r keydown 13" match on that text.
        recorder.nameOf = [](const VisualComponent*) { return std::string("r"); };
        recorder.Listen(*edit);
        // The container gets a raw pointer; the fixture's unique_ptr still owns the edit and
        // deletes it in TearDown.
        container->Add(edit.get());
        // One frame runs before the focus is set and one after it, so each test starts with an
        // edit that has been updated and drawn both ways.
        Frame();
        edit->SetFocus();
        Frame();
    }
    void TearDown() override {
        // The edit goes before the container it was added to. The display is a member of the
        // fixture, so the global pointer to it is cleared before the fixture is destroyed.
        edit.reset();
        container.reset();
        SetCurrentDisplay(nullptr);
    }

    void Frame() { container->Draw(); }
    // Replaces the content as an owner would: the lines, broken, the caret at (0, 0).
    void Load(const std::string& text) {
        edit->lines.SetText(text, false);
        edit->Reflow();
        edit->currentLine = 0;
        edit->LoadLine(0, 0);
        Frame();
    }
    // Feeds the inputs in order with a frame after each. Shift and Ctrl are left down, so the
    // inputs after them act as chords, also in later Run calls, until the test calls Release.
    void Run(const std::vector<Input>& inputs) {
        for (const Input& input : inputs) {
            if (input.key == 0) {
                // The whole text goes in as a single OnChar call, so T("x\ny") is one event with
                // three characters, not three events.
                container->OnChar(input.text.c_str());
            } else {
                container->OnKeyDown(input.key);
                if (!vckey::IsShift(input.key) && !vckey::IsCtrl(input.key))
                    container->OnKeyUp(input.key);
            }
            Frame();
        }
    }
    void Release(int32_t key) {
        container->OnKeyUp(key);
        Frame();
    }
    // Sends one byte per event, so it suits ASCII text only; a multi-byte character would arrive
    // in pieces.
    void Typed(const std::string& text) {
        for (char c : text)
            Run({T(std::string(1, c))});
    }
    // Gives "line,column", where the column is a byte offset within the line: after one three-byte
    // character and an "x" it is 4.
    std::string Caret() {
        int32_t line = 0;
        int32_t column = 0;
        edit->GetCaret(line, column);
        return std::to_string(line) + "," + std::to_string(column);
    }
    // Joins the lines as stored, without marking where a paragraph was wrapped, so a test can
    // compare the text without depending on the break positions.
    std::string Joined() {
        std::string text;
        edit->lines.GetText(text, false);
        return text;
    }
    // A press, a move and a release at window coordinates, a frame after each.
    void Click(int32_t x, int32_t y) {
        container->OnPointerMove(x, y);
        container->OnButtonDown(0, x, y);
        container->OnButtonUp(0, x, y);
        Frame();
    }
    // Counts all change reports since the fixture was set up. The log is not cleared here, so a
    // test that wants the effect of one action compares the counts before and after it.
    int Changes() {
        int count = 0;
        for (const std::string& line : recorder.log)
            count += line == "r change";
        return count;
    }

    MetricDisplay display;
    // Constructing it makes it the current clipboard, which the edit's copy, cut and paste then
    // use.
    MemoryTextClipboard clipboard;
    EventRecorder recorder;
    std::unique_ptr<VCContainer> container;
    std::unique_ptr<VCRichEdit> edit;
};

TEST_F(VCRichEditTest, NewRichEditIsOneEmptyLineWithTheEditorFocusedOverIt) {
    EXPECT_TRUE(edit->IsEmpty());
    EXPECT_EQ(edit->lines.lines, Lines{""});
    EXPECT_EQ(container->GetFocused(), edit->GetEditor());
    EXPECT_TRUE(edit->GetEditor()->visible);
    EXPECT_FALSE(edit->rowPainter->visible);
    EXPECT_EQ(edit->lineHeight, 18);
    EXPECT_EQ(edit->GetEditor()->top, 50);
    EXPECT_EQ(edit->GetEditor()->height, 18);
    EXPECT_EQ(edit->GetEditor()->width, 100);
}

// One run of inputs on a loaded text; `lines` and `caret` are the state expected afterwards, the
// caret in the form Caret() returns.
struct KeyCase {
    const char* name;
    std::string start;  // loaded, caret at (0, 0)
    std::vector<Input> inputs;
    Lines lines;
    std::string caret;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class VCRichEditKeyTest : public VCRichEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(VCRichEditKeyTest, KeysAndTextGiveTheLinesAndCaret) {
    Load(GetParam().start);
    Run(GetParam().inputs);
    EXPECT_EQ(edit->lines.lines, GetParam().lines);
    EXPECT_EQ(Caret(), GetParam().caret);
    // The editor always shows the current line.
    EXPECT_EQ(edit->GetEditor()->text, edit->lines.lines[static_cast<size_t>(edit->currentLine)]);
}

// Ten characters fit on a line. "hello worl" just fits, and the "d" makes eleven, so "world" moves
// down and the caret becomes 1,5. Joined paragraphs are broken again in the same way: "abcdefgh
// ijklm" becomes "abcdefgh " and "ijklm\n". Going down from column 4 through "ab\n" clamps the
// column to 2, and it stays 2 on the longer line below, since the old column is not remembered.
INSTANTIATE_TEST_SUITE_P(
    All, VCRichEditKeyTest,
    ::testing::Values(
        // The word that no longer fits goes to a new line, and the caret goes with it.
        KeyCase{"TypingPastTheWidthMovesTheWord",
                "",
                {T("h"), T("e"), T("l"), T("l"), T("o"), T(" "), T("w"), T("o"), T("r"), T("l"), T("d")},
                {"hello ", "world"},
                "1,5"},
        KeyCase{"EnterSplitsAParagraph",
                "abcdef",
                {K(vckey::kEnd), K(vckey::kLeft), K(vckey::kLeft), K(vckey::kLeft), K(vckey::kEnter)},
                {"abc\n", "def"},
                "1,0"},
        KeyCase{"BackspaceAtALineStartJoinsTheParagraphs",
                "abc\ndef",
                {K(vckey::kDown), K(vckey::kHome), K(vckey::kBackspace)},
                {"abcdef"},
                "0,3"},
        KeyCase{"DeleteAtAParagraphEndPullsTheNextOneUpAndReflowsIt",
                "abc\ndefgh ijklm\n",
                {K(vckey::kEnd), K(vckey::kDelete)},
                {"abcdefgh ", "ijklm\n"},
                "0,3"},
        KeyCase{"DeleteInsideALineRemovesOneCharacter",
                "abc\ndef\n",
                {K(vckey::kRight), K(vckey::kDelete)},
                {"ac\n", "def\n"},
                "0,1"},
        // Loaded as "aaaa " and "bbbb cccc\n": each Backspace at the end of the first line pulls the
        // paragraph's rest up and breaks it again.
        KeyCase{"BackspaceOnAWrappedLinePullsTheRestOfTheParagraphBack",
                "aaaa bbbb cccc\n",
                {K(vckey::kEnd), K(vckey::kBackspace), K(vckey::kBackspace)},
                {"aaabbbb ", "cccc\n"},
                "0,3"},
        KeyCase{"BackspaceOnAnEmptyLastLineRemovesOnlyTheLineBreak",
                "abc\n",
                {K(vckey::kDown), K(vckey::kEnd), K(vckey::kEnter), K(vckey::kBackspace)},
                {"abc\n"},
                "0,3"},
        KeyCase{"LeftAtALineStartGoesToTheEndOfTheLineAbove",
                "abc\ndef\n",
                {K(vckey::kDown), K(vckey::kLeft)},
                {"abc\n", "def\n"},
                "0,3"},
        KeyCase{"RightAtTheEndOfAWrappedLineGoesToTheNextLine",
                "aaaa bbbb cccc\n",
                {K(vckey::kEnd), K(vckey::kRight)},
                {"aaaa ", "bbbb cccc\n"},
                "1,0"},
        KeyCase{"UpAndDownKeepTheByteOffsetClampedToTheLine",
                "abcdef\nab\nabcdef\n",
                {K(vckey::kRight), K(vckey::kRight), K(vckey::kRight), K(vckey::kRight), K(vckey::kDown),
                 K(vckey::kDown)},
                {"abcdef\n", "ab\n", "abcdef\n"},
                "2,2"},
        KeyCase{"EnterAtTheEndOfTheTextOpensAnEmptyLine",
                "ab",
                {K(vckey::kEnd), K(vckey::kEnter), T("c")},
                {"ab\n", "c"},
                "1,1"},
        // A multi-byte character is stepped over and deleted whole.
        KeyCase{"MultiByteCharactersAreWhole",
                "\xE4\xB8\x80\xE4\xBA\x8C\n",
                {K(vckey::kRight), K(vckey::kDelete), T("x")},
                {"\xE4\xB8\x80x\n"},
                "0,4"},
        // A byte that starts no character is one character: Backspace removes exactly it.
        KeyCase{"InvalidByteIsOneCharacter",
                "a\xFF" "b\n",
                {K(vckey::kRight), K(vckey::kRight), K(vckey::kBackspace)},
                {"ab\n"},
                "0,1"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(VCRichEditTest, ShiftDownSelectsAcrossLinesAndCopyGivesTheTextWithItsLineFeeds) {
    Load("l0\nline1\nline2\nline3\nline4\nl5\n");
    // Down and two Rights put the caret at 1,2. With Shift held, three Downs take it to 4,2 while
    // the anchor stays at 1,2.
    Run({K(vckey::kDown), K(vckey::kRight), K(vckey::kRight), K(vckey::kLeftShift), K(vckey::kDown),
         K(vckey::kDown), K(vckey::kDown)});
    Release(vckey::kLeftShift);
    EXPECT_TRUE(edit->HasMultiLineSelection());
    EXPECT_EQ(edit->anchorLine, 1);
    EXPECT_EQ(edit->anchorColumn, 2);
    // Copying works after Shift is released, since letting go of it keeps the selection. Ctrl is
    // still down when 'c' arrives because Run does not release it.
    Run({K(vckey::kLeftCtrl), K('c')});
    Release(vckey::kLeftCtrl);
    EXPECT_EQ(clipboard.text, "ne1\nline2\nline3\nli");
    // Typing replaces the selection.
    Run({T("X")});
    EXPECT_EQ(edit->lines.lines, (Lines{"l0\n", "liXne4\n", "l5\n"}));
    EXPECT_EQ(Caret(), "1,3");
    EXPECT_FALSE(edit->HasMultiLineSelection());
}

TEST_F(VCRichEditTest, DragFromLineTwoToLineFourSelectsAcrossAndCutRemovesExactlyThat) {
    Load("l0\nline1\nline2\nline3\nline4\nl5\n");
    // A click on line 2 moves the editor there; a press on it at column 2 and a drag to column 2 of line 4.
    Click(100 + 25, 50 + 2 * 18 + 5);
    EXPECT_EQ(Caret(), "2,2");
    container->OnPointerMove(125, 91);
    container->OnButtonDown(0, 125, 91);
    Frame();
    container->OnPointerMove(125, 50 + 4 * 18 + 5);
    Frame();
    // One pixel to the left is still column 2, so the second move leaves the caret at 4,2.
    container->OnPointerMove(124, 50 + 4 * 18 + 5);
    Frame();
    EXPECT_EQ(edit->anchorLine, 2);
    EXPECT_EQ(edit->anchorColumn, 2);
    EXPECT_EQ(Caret(), "4,2");
    // The rows between are painted by the row painter: the tail of line 2 and the whole of line 3.
    display.ClearCalls();
    Frame();
    std::string copied;
    edit->GetEditor()->GetSelectedText(copied);
    EXPECT_EQ(copied, "ne2\nline3\nli");
    // The caret colour raised by 0.3: the tail of line 2, all of line 3 (row painter), the head of line 4.
    std::vector<std::string> highlights;
    for (const testsupport::DisplayCall& call : display.CallsNamed("FillRect")) {
        if (call.color == PackColor(VCColor(0.3f, 0.3f, 0.8f, 0.75f)))
            highlights.push_back(std::to_string(call.args[0]) + " " + std::to_string(call.args[1]) + " " +
                                 std::to_string(call.args[2]));
    }
    EXPECT_EQ(highlights, (std::vector<std::string>{"121 86 30", "101 104 50", "101 122 20"}));
    container->OnButtonUp(0, 124, 50 + 4 * 18 + 5);
    Frame();
    edit->GetEditor()->Cut();
    EXPECT_EQ(clipboard.text, "ne2\nline3\nli");
    EXPECT_EQ(edit->lines.lines, (Lines{"l0\n", "line1\n", "line4\n", "l5\n"}));
    EXPECT_EQ(Caret(), "2,2");
}

TEST_F(VCRichEditTest, ShiftReturnSendsEnterToTheListenerAndOnlyShiftEnterBreaks) {
    edit->shiftReturn = true;
    Load("abcd");
    // With shiftReturn set, plain Enter leaves the text alone and only reaches the listener, as
    // key 13.
    Run({K(vckey::kEnd), K(vckey::kEnter)});
    EXPECT_EQ(edit->lines.lines, Lines{"abcd"});
    EXPECT_NE(std::find(recorder.log.begin(), recorder.log.end(), "r keydown 13"), recorder.log.end());
    Run({K(vckey::kLeftShift), K(vckey::kEnter)});
    Release(vckey::kLeftShift);
    EXPECT_EQ(edit->lines.lines, (Lines{"abcd\n", ""}));
    EXPECT_EQ(Caret(), "1,0");
}

TEST_F(VCRichEditTest, PastingThreeParagraphsSplitsTheLineAroundThem) {
    Load("abcdef");
    Run({K(vckey::kRight), K(vckey::kRight), K(vckey::kRight)});
    clipboard.SetText("X\r\nY\nZ");
    const int before = Changes();
    Run({K(vckey::kLeftCtrl), K('v')});
    Release(vckey::kLeftCtrl);
    // The carriage return is dropped, so "\r\n" is one break. "abc" stays before the first pasted
    // paragraph, "def" follows the last, and the caret stands between "Z" and "def".
    EXPECT_EQ(edit->lines.lines, (Lines{"abcX\n", "Y\n", "Zdef"}));
    EXPECT_EQ(Caret(), "2,1");
    EXPECT_GT(Changes(), before);
}

TEST_F(VCRichEditTest, PasteBeyondMaxLinesKeepsTheExistingTextAndCutsOnlyThePastedText) {
    edit->maxLines = 4;
    Load("a\nb\nc");
    Run({K(vckey::kEnd)});
    clipboard.SetText("1\n2\n3\n");
    edit->GetEditor()->Paste();
    // Three lines are there and four are allowed, so the paste may add only one break. "1\n2" goes
    // in, the rest is dropped, and "b" and "c" survive. The caret ends after the "2".
    EXPECT_EQ(edit->lines.lines, (Lines{"a1\n", "2\n", "b\n", "c"}));
    EXPECT_EQ(Caret(), "1,1");
}

TEST_F(VCRichEditTest, EnterStopsOneLineShortOfMaxLinesWhileWrappingIsRefusedAtIt) {
    edit->maxLines = 3;
    Load("");
    // The second Enter comes with two lines of the allowed three and is refused, so the "c" lands
    // behind the "b".
    Run({T("a"), K(vckey::kEnter), T("b"), K(vckey::kEnter), T("c")});
    EXPECT_EQ(edit->lines.lines, (Lines{"a\n", "bc"}));
    // A line that would wrap onto a fourth line stays whole.
    Load("1\n2\n");
    Run({K(vckey::kDown), K(vckey::kEnd)});
    Typed("xxxxxxxxxx yy");
    // The typed line is 14 characters long, more than the ten that fit. Wrapping may use the third
    // line, which Enter may not, but the count never ends above maxLines, and no character is
    // lost.
    EXPECT_EQ(edit->lines.GetCount(), 3);
    EXPECT_EQ(Joined(), "1\n2xxxxxxxxxx yy\n");
}

TEST_F(VCRichEditTest, TypedLineFeedsAndControlCharactersNeverEnterALine) {
    edit->maxLines = 1;
    Load("abc");
    // The line feed inside the typed text is left out while its neighbours are kept; the lone
    // carriage return vanishes, but the tab is accepted as text.
    Run({K(vckey::kEnd), T("x\ny"), T("\r"), T("\t")});
    EXPECT_EQ(edit->lines.lines, Lines{"abcxy\t"});
    EXPECT_EQ(Caret(), "0,6");
}

TEST_F(VCRichEditTest, TypingRightAfterEndGoesBeforeTheLineFeedEvenWhenTheLineMayNotBreak) {
    edit->maxLines = 1;
    Load("abc\n");
    // The events go straight to the container with no frame between them, unlike in Run. End must
    // therefore have put the caret before the line feed by the time the character arrives.
    container->OnKeyDown(vckey::kEnd);
    container->OnChar("#");
    EXPECT_EQ(edit->lines.lines, Lines{"abc#\n"});
}

TEST_F(VCRichEditTest, ClearLeavesNoLineAndTheFirstCharacterMakesLineZero) {
    Load("abc\n");
    edit->Clear();
    EXPECT_TRUE(edit->IsEmpty());
    EXPECT_EQ(edit->lines.GetCount(), 0);
    Run({T("q")});
    EXPECT_EQ(edit->lines.lines, Lines{"q"});
    EXPECT_EQ(Caret(), "0,1");
}

TEST_F(VCRichEditTest, PointerAboveTheTextOrWithZeroLineHeightPlacesTheCaretOnLineZero) {
    Load("abc\ndef\nghi\n");
    // These coordinates are relative to the edit, not the window. A point far above the text gives
    // the first line, and one far below gives the last.
    edit->PlaceCaretAt(15, -500);
    EXPECT_EQ(Caret(), "0,1");
    edit->PlaceCaretAt(15, 5000);
    EXPECT_EQ(edit->currentLine, 2);
    edit->autoLineHeight = false;
    edit->lineHeight = 0;
    edit->PlaceCaretAt(25, 40);
    EXPECT_EQ(Caret(), "0,2");
    Frame();
}

TEST_F(VCRichEditTest, ShowingAShorterLineClampsTheCaretBeforeTheNextFrame) {
    Load("abcdef\nab\n");
    Run({K(vckey::kEnd)});
    // Lines replaced by the owner: the editor's caret must not write past the new line.
    edit->lines.lines = {"xy\n"};
    edit->Reflow();
    // Column 99 is clamped to 2, just before the line feed of "xy\n", within LoadLine itself, as
    // the character follows without a frame.
    edit->LoadLine(0, 99);
    container->OnChar("Z");
    EXPECT_EQ(edit->lines.lines, Lines{"xyZ\n"});
}

TEST_F(VCRichEditTest, WithoutAClipboardCopyCutAndPasteDoNothing) {
    Load("l0\nl1\nl2\n");
    Run({K(vckey::kLeftShift), K(vckey::kDown)});
    Release(vckey::kLeftShift);
    {
        MemoryTextClipboard replaced;  // a later instance replaces the fixture's; deleting it leaves none
    }
    ASSERT_EQ(TextClipboard::Get(), nullptr);
    edit->GetEditor()->Cut();
    edit->GetEditor()->Paste();
    EXPECT_EQ(edit->lines.lines, (Lines{"l0\n", "l1\n", "l2\n"}));
}

TEST_F(VCRichEditTest, PropertiesRoundTripAndLoadingHidesTheEditors) {
    edit->showHintWhenEmpty = true;
    edit->shiftReturn = true;
    edit->maxLines = 7;
    edit->allowPaste = false;
    edit->caretBlinkTime = 0.25f;
    edit->SetInputType(3);
    VCPropertyTable table(nullptr, std::unique_ptr<VisualComponent>(), kClassRichEdit, "r");
    edit->SaveProperties(table, "");
    ASSERT_GE(table.FindProperty("MaxLines"), 0);
    // The order of the entries in the table is checked too: InputType comes directly after
    // MaxLines, and the scroll bar's entries come before the edit's own.
    EXPECT_EQ(table.FindProperty("MaxLines") + 1, table.FindProperty("InputType"));
    EXPECT_LT(table.FindProperty("HScrollBar.ParentAlign"), table.FindProperty("ShowHintWhenEmpty"));

    VCRichEdit loaded;
    loaded.LoadProperties(table, "");
    EXPECT_TRUE(loaded.showHintWhenEmpty);
    EXPECT_TRUE(loaded.shiftReturn);
    EXPECT_EQ(loaded.maxLines, 7);
    EXPECT_FALSE(loaded.allowPaste);
    // Loading also hands these settings on to the child editor, which is checked here without
    // adding the new edit to a container or drawing it.
    EXPECT_FALSE(loaded.GetEditor()->allowPaste);
    EXPECT_FLOAT_EQ(loaded.GetEditor()->caretBlinkTime, 0.25f);
    EXPECT_EQ(loaded.GetInputType(), 3);
    EXPECT_FALSE(loaded.GetEditor()->visible);
    EXPECT_EQ(loaded.currentLine, 0);
}

TEST_F(VCRichEditTest, HintShowsOnlyWhileEmpty) {
    edit->showHintWhenEmpty = true;
    edit->hint = "type here";
    display.ClearCalls();
    Frame();
    const std::vector<std::string> empty = display.DrawnTexts();
    EXPECT_NE(std::find(empty.begin(), empty.end(), "type here"), empty.end());
    Run({T("a")});
    // Run has already drawn frames, so the calls are cleared again to make DrawnTexts cover only
    // the frame that follows.
    display.ClearCalls();
    Frame();
    const std::vector<std::string> texts = display.DrawnTexts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "type here"), texts.end());
}

}  // namespace
