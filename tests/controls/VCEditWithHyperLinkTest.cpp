// Hyperlink edit: keys, typing, cut, paste and the pointer around link spans, spans kept valid after edits,
// repeats that stop when they make no progress, and the plain edit's behaviour without links.
#include "controls/VCEditWithHyperLink.h"

#include "controls/StdTimer.h"
#include "controls/TextClipboard.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "controls/VCContainer.h"
#include "controls/VCKeys.h"
#include "support/RecordingDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using testsupport::RecordingDisplay;

// The bounds of a link without its id, in bytes and inclusive at both ends: the link made in SetUp
// is {3, 7} and covers five bytes.
struct Span {
    int32_t start;
    int32_t end;
    bool operator==(const Span&) const = default;
};

// googletest finds this through the namespace of Span, so it has to stay beside it; without it a
// failed comparison prints raw bytes.
std::ostream& operator<<(std::ostream& out, const Span& span) {
    return out << "[" << span.start << ", " << span.end << "]";
}

// Each control 100 pixels wide at (0, 0), focused in its own container; a byte is 8 pixels wide.
class VCEditWithHyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        stdtimer::SetTickSource([] { return uint64_t{0}; });
        SetCurrentDisplay(&display);
        container = std::make_unique<VCContainer>();
        edit = std::make_unique<VCEditWithHyperLink>();
        edit->width = 100;
        edit->height = 19;
        container->Add(edit.get());
        container->SetFocus(edit.get());
        // Bytes 3 to 7 of a 10-byte text.
        edit->SetText("0123456789");
        // The text has to be set first: AddLink refuses a span that reaches past the text, so on
        // an empty edit this link would be lost.
        edit->AddLink(1, 3, 7);
    }
    // The edit and its container go while the current display is still set; the display is a
    // member and outlives this call.
    void TearDown() override {
        edit.reset();
        container.reset();
        SetCurrentDisplay(nullptr);
        stdtimer::SetTickSource(nullptr);
    }
    // A full press and release, so that no key stays down into the next step of a test.
    void Key(int32_t key) {
        container->OnKeyDown(key);
        container->OnKeyUp(key);
    }
    std::vector<Span> Spans() const {
        std::vector<Span> spans;
        for (const VCEditLink& link : edit->links)
            spans.push_back(Span{link.start, link.end});
        return spans;
    }

    RecordingDisplay display;
    std::unique_ptr<VCContainer> container;
    std::unique_ptr<VCEditWithHyperLink> edit;
};

// The caret is the byte offset before the key, so 8 is the place just after the link's last byte,
// 7. An empty span list means the link is gone.
struct LinkKeyCase {
    const char* name;
    int32_t caret;
    int32_t key;
    std::string text;
    int32_t caretAfter;
    std::vector<Span> spans;
};

std::ostream& operator<<(std::ostream& out, const LinkKeyCase& c) {
    return out << c.name;
}

class VCEditWithHyperLinkKeyTest : public VCEditWithHyperLinkTest,
                                   public ::testing::WithParamInterface<LinkKeyCase> {};

TEST_P(VCEditWithHyperLinkKeyTest, KeyTreatsTheLinkAsOneUnit) {
    const LinkKeyCase& c = GetParam();
    edit->caret = c.caret;
    Key(c.key);
    EXPECT_EQ(edit->text, c.text);
    EXPECT_EQ(edit->caret, c.caretAfter);
    EXPECT_EQ(Spans(), c.spans);
}

// Backspace at 8 removes bytes 3 to 7, leaving "012" and "89" with the caret at 3. At 3 it is
// outside the link: it removes byte 2 alone, and the link becomes 2 to 6. Delete mirrors this, so
// 3 touches the link and 8 does not.
const LinkKeyCase kLinkKeys[] = {
    {"BackspaceAfterTheLinkDeletesItWhole", 8, vckey::kBackspace, "01289", 3, {}},
    {"BackspaceInsideTheLinkDeletesItWhole", 5, vckey::kBackspace, "01289", 3, {}},
    {"BackspaceAtTheStartDeletesTheCharacterBefore", 3, vckey::kBackspace, "013456789", 2, {{2, 6}}},
    {"BackspaceWellAfterTheLinkLeavesIt", 10, vckey::kBackspace, "012345678", 9, {{3, 7}}},
    {"DeleteAtTheStartDeletesItWhole", 3, vckey::kDelete, "01289", 3, {}},
    {"DeleteBeforeTheLinkMovesItLeft", 2, vckey::kDelete, "013456789", 2, {{2, 6}}},
    {"DeleteJustAfterTheLinkLeavesIt", 8, vckey::kDelete, "012345679", 8, {{3, 7}}},
    {"LeftFromInsideGoesToTheStart", 6, vckey::kLeft, "0123456789", 3, {{3, 7}}},
    {"LeftFromJustAfterGoesToTheStart", 8, vckey::kLeft, "0123456789", 3, {{3, 7}}},
    {"LeftFromTheStartStepsOne", 3, vckey::kLeft, "0123456789", 2, {{3, 7}}},
    {"RightFromTheStartGoesPastTheEnd", 3, vckey::kRight, "0123456789", 8, {{3, 7}}},
    {"RightFromJustAfterStepsOne", 8, vckey::kRight, "0123456789", 9, {{3, 7}}},
    {"EnterDropsEveryLink", 5, vckey::kEnter, "0123456789", 5, {}},
    {"HomeKeepsTheLink", 5, vckey::kHome, "0123456789", 0, {{3, 7}}},
};

INSTANTIATE_TEST_SUITE_P(Keys, VCEditWithHyperLinkKeyTest, ::testing::ValuesIn(kLinkKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// The typed character is three bytes of UTF-8, so inserting it at 1 moves the link from 3 to 7 on
// to 6 to 10. Caret 12 lies behind the new end, where typing moves nothing.
TEST_F(VCEditWithHyperLinkTest, TypingBeforeALinkMovesItByTheBytesTyped) {
    edit->caret = 1;
    container->OnChar("\xE5\x8F\xB0");
    EXPECT_EQ(Spans(), (std::vector<Span>{{6, 10}}));
    edit->caret = 12;
    container->OnChar("z");
    EXPECT_EQ(Spans(), (std::vector<Span>{{6, 10}}));
}

// The selection end is exclusive: bytes 2 to 7 go and take the first link along, while the second
// begins at 8 and survives. It moves left by the six bytes removed and right by the one typed,
// from 8 to 3.
TEST_F(VCEditWithHyperLinkTest, TypingOverASelectionDropsTheLinksInsideIt) {
    edit->AddLink(2, 8, 9);
    EXPECT_EQ(Spans(), (std::vector<Span>{{3, 7}, {8, 9}}));
    edit->caret = 8;
    edit->selStart = 2;
    edit->selEnd = 8;
    container->OnChar("x");
    EXPECT_EQ(edit->text, "01x89");
    EXPECT_EQ(Spans(), (std::vector<Span>{{3, 4}}));
}

TEST_F(VCEditWithHyperLinkTest, CutBeforeALinkMovesItLeftByTheCut) {
    MemoryTextClipboard clipboard;
    edit->selStart = 0;
    edit->selEnd = 2;
    edit->Cut();
    EXPECT_EQ(edit->text, "23456789");
    EXPECT_EQ(Spans(), (std::vector<Span>{{1, 5}}));

    // A clipboard that refuses the text keeps text and links alike.
    clipboard.failSet = true;
    // This selection covers the whole remaining text, link included, so erasing before the
    // clipboard has accepted the text would fail both checks.
    edit->selStart = 0;
    edit->selEnd = 8;
    edit->Cut();
    EXPECT_EQ(edit->text, "23456789");
    EXPECT_EQ(Spans(), (std::vector<Span>{{1, 5}}));
}

TEST_F(VCEditWithHyperLinkTest, PasteOverTheLinkDropsItAndMovesTheOthers) {
    MemoryTextClipboard clipboard;
    clipboard.SetText("ABCD");
    // Four bytes at 0 move the link to 7 to 11, so the selection from 7 to 12 below is exactly its
    // five bytes. The pasted text lands in the same place but does not become a link.
    edit->caret = 0;
    edit->Paste();
    EXPECT_EQ(Spans(), (std::vector<Span>{{7, 11}}));
    edit->selStart = 7;
    edit->selEnd = 12;
    edit->caret = 12;
    edit->Paste();
    EXPECT_EQ(edit->text, "ABCD012ABCD89");
    EXPECT_EQ(Spans(), std::vector<Span>{});
}

TEST_F(VCEditWithHyperLinkTest, PressInsideALinkPutsTheCaretAtItsStart) {
    container->OnPointerMove(40, 5);
    container->OnButtonDown(0, 40, 5);
    EXPECT_EQ(edit->caret, 3);
    EXPECT_FALSE(edit->HasSelection());
    container->OnButtonUp(0, 40, 5);
}

// selStart is the fixed end of the drag and selEnd the moving one, so a backward drag leaves
// selStart the larger. The moving end snaps away from the fixed one: x 40 is byte 5, which becomes
// 8 when coming from 1 and 3 when coming from 9. Either way the link is selected whole.
TEST_F(VCEditWithHyperLinkTest, DragSelectionCoversWholeLinks) {
    container->OnPointerMove(8, 5);
    container->OnButtonDown(0, 8, 5);
    EXPECT_EQ(edit->caret, 1);
    container->OnPointerMove(40, 5);
    EXPECT_EQ(edit->selStart, 1);
    EXPECT_EQ(edit->selEnd, 8);
    EXPECT_EQ(edit->caret, 8);
    container->OnButtonUp(0, 64, 5);

    // Dragging backwards into the link stops at its start.
    container->OnPointerMove(76, 5);
    container->OnButtonDown(0, 76, 5);
    EXPECT_EQ(edit->caret, 9);
    container->OnPointerMove(40, 5);
    EXPECT_EQ(edit->selStart, 9);
    EXPECT_EQ(edit->selEnd, 3);
    EXPECT_EQ(edit->caret, 3);
    container->OnButtonUp(0, 76, 5);
}

// SetText leaves the links alone, so link 1 is still on 3 to 7 when link 2 arrives. The new link
// covers two bytes and pushes link 1 on by that length, to 5 to 9.
TEST_F(VCEditWithHyperLinkTest, AddAndFindLinks) {
    edit->SetText("0123456789ABCDEF");
    edit->AddLink(2, 1, 2);  // inserted before link 1, which moves right by 2
    int32_t start = 0;
    int32_t end = 0;
    // FindLink returns the end and hands both bounds back by reference; an unknown id gives -1 for
    // each of them.
    EXPECT_EQ(edit->FindLink(1, start, end), 9);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(edit->FindLink(2, start, end), 2);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(edit->FindLink(7, start, end), -1);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
}

TEST_F(VCEditWithHyperLinkTest, InvalidSpansAreRefusedOrDropped) {
    edit->AddLink(2, 8, 20);  // past the text
    edit->AddLink(3, 5, 4);   // inverted
    edit->AddLink(4, -2, 1);  // negative
    EXPECT_EQ(Spans(), (std::vector<Span>{{3, 7}}));
    // A span overlapping one already there is dropped, the older one kept.
    edit->links.push_back(VCEditLink{5, 6, 9});
    // Pushing into the list skips the checks of AddLink. Home changes no text, yet handling it is
    // enough to have the list checked: 6 to 9 shares bytes 6 and 7 with the older link.
    edit->caret = 0;
    Key(vckey::kHome);
    EXPECT_EQ(Spans(), (std::vector<Span>{{3, 7}}));
}

// A span left stale by SetText (the caller's to fix) must not make the repeats spin or write past the text.
TEST_F(VCEditWithHyperLinkTest, RepeatsStopWhenTheyMakeNoProgress) {
    edit->SetText("ab");
    // The span claims 41 bytes and the text has two, so the deletion has to end when the text runs
    // out, not when the claimed end is reached.
    edit->links = {VCEditLink{1, 0, 40}};
    edit->caret = 2;
    Key(vckey::kBackspace);
    EXPECT_EQ(edit->text, "");
    EXPECT_EQ(edit->caret, 0);
    EXPECT_TRUE(edit->links.empty());

    edit->SetText("abc");
    edit->links = {VCEditLink{1, 0, 40}};
    edit->caret = 1;
    Key(vckey::kRight);
    EXPECT_EQ(edit->caret, 3);
    EXPECT_TRUE(edit->links.empty());

    // The text is still "abc", since Right moved the caret alone. Delete at 1 also takes the byte
    // before the caret, because that byte is inside the span.
    edit->links = {VCEditLink{1, 0, 40}};
    edit->caret = 1;
    Key(vckey::kDelete);
    EXPECT_EQ(edit->text, "");
    EXPECT_TRUE(edit->links.empty());
}

// The factory makes the hyperlink edit for a layout's edit; a copied layout object gets a plain edit with the
// same settings.
TEST(VCEditWithHyperLinkFactoryTest, ACopiedLayoutObjectGetsAPlainEdit) {
    VCPropertyTable table(nullptr, kClassEdit, "symbol");
    auto* made = dynamic_cast<VCEditWithHyperLink*>(table.GetComponent());
    ASSERT_NE(made, nullptr);
    made->SetText("2330");
    made->maxLength = 6;
    table.Refresh();
    VCPropertyTable copy(table);
    ASSERT_NE(copy.GetComponent(), nullptr);
    const VisualComponent* copied = copy.GetComponent();
    // typeid compares the exact class; a dynamic_cast to VCEdit would accept the hyperlink edit as
    // well and prove nothing here.
    EXPECT_EQ(typeid(*copied), typeid(VCEdit));
    auto* plain = static_cast<VCEdit*>(copy.GetComponent());
    EXPECT_EQ(plain->text, "2330");
    EXPECT_EQ(plain->maxLength, 6);

    // In a layout list, whose hook is the control factory, too.
    VCContainer container;
    VCObjectList list(&container);
    VCPropertyTable listed(&list, kClassEdit, "name");
    const VisualComponent* listedMade = listed.GetComponent();
    EXPECT_EQ(typeid(*listedMade), typeid(VCEditWithHyperLink));
    VCPropertyTable listedCopy(listed);
    const VisualComponent* listedCopied = listedCopy.GetComponent();
    EXPECT_EQ(typeid(*listedCopied), typeid(VCEdit));
}

// Without links every operation gives what the plain edit gives.
TEST(VCEditWithHyperLinkPlainTest, WithoutLinksActsAsThePlainEdit) {
    stdtimer::SetTickSource([] { return uint64_t{0}; });
    RecordingDisplay display;
    SetCurrentDisplay(&display);
    MemoryTextClipboard clipboard;
    clipboard.SetText("p\xE5\x8F\xB0");
    VCEdit plain;
    VCEditWithHyperLink linked;
    const int32_t keys[] = {vckey::kLeft,      vckey::kBackspace, vckey::kRight, vckey::kLeftShift, vckey::kLeft,
                            vckey::kLeftCtrl,  'v',               vckey::kDelete, vckey::kHome,     'x'};
    const char* const typed[] = {"a", "\xE7\xA9\x8D", "b", " ", "c"};
    // The cast gives both elements the type VCEdit*; with two different pointer types the type of
    // the list could not be deduced.
    for (VCEdit* edit : {&plain, static_cast<VCEdit*>(&linked)}) {
        edit->width = 60;
        edit->SetText("start text");
        edit->caret = 4;
    }
    for (int round = 0; round < 40; ++round) {
        const int32_t key = keys[round % 10];
        for (VCEdit* edit : {&plain, static_cast<VCEdit*>(&linked)}) {
            edit->OnKeyDown(key);
            // Releasing in one round of three leaves keys down across rounds: Ctrl goes down in
            // round 5 without a release, so it is still held when 'v' comes in round 6.
            if (round % 3 == 0)
                edit->OnKeyUp(key);
            edit->OnChar(typed[round % 5]);
            edit->OnMouseDown(0, round * 7 % 80, 2);
            edit->OnMouseMove(round * 13 % 90, 2);
            edit->Update();
        }
        // Fatal, because once the two edits differ, later rounds start from different states and
        // say nothing more.
        ASSERT_EQ(linked.text, plain.text) << round;
        ASSERT_EQ(linked.caret, plain.caret) << round;
        ASSERT_EQ(linked.selStart, plain.selStart) << round;
        ASSERT_EQ(linked.selEnd, plain.selEnd) << round;
    }
    SetCurrentDisplay(nullptr);
    stdtimer::SetTickSource(nullptr);
}

}  // namespace
