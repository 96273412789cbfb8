// The clipboard menu: the commands it offers for an edit (never Copy or Cut on a masked one), the bar's
// layout and place inside the window, and carrying a pressed command out on the edit.
#include "app/screens/ClipboardMenuUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/TextClipboard.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "support/RecordingDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace {

// Drives the clipboard menu inside a UI manager with a 1280 by 720 window and checks which buttons
// it shows, where its bar lies and what a press does to the edit, the clipboard and the announced
// command. The fixture builds one manager, menu and edit for each test. A test first puts the edit
// into a state, then opens the menu for it, since the buttons and the bar are worked out from the
// edit as it stands. Presses go in as pointer input through the manager, and announcements are
// read after its next Update.
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;

// The menu, also keeping every message offered to it after a frame's dispatch.
class RecordingMenu : public ClipboardMenuUI {
public:
    void OnMessage(const UIMessage& message, bool* handled) override {
        // The base handles the message first, so the recording does not alter how the menu reacts.
        ClipboardMenuUI::OnMessage(message, handled);
        if (message.id == kMsgCommandDone)
            announced.push_back(static_cast<int32_t>(message.p1));
    }
    // Command bits in order of arrival; tests clear it before a press so that only that press is
    // counted.
    std::vector<int32_t> announced;
};

class ClipboardMenuUITest : public ::testing::Test {
protected:
    // The display and the manager are made current before the menu opens, because Open is given
    // neither of them. If Open fails, the menu is deleted here and the pointer stays null, which
    // each test asserts against first; after a successful Open the manager owns it.
    ClipboardMenuUITest() {
        SetCurrentDisplay(&display);
        manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(kWidth, kHeight);
        auto made = std::make_unique<RecordingMenu>();
        if (made->Open(false))
            menu = made.release();
        edit = std::make_unique<VCEdit>();
        edit->left = 600;
        edit->top = 400;
        edit->width = 300;
        edit->height = 40;
        // The container gets a plain pointer while the fixture keeps ownership, which lets a test
        // delete the edit under an open menu.
        manager->GetContainer()->Add(edit.get());
    }
    ~ClipboardMenuUITest() override {
        // The edit goes while the container it was added to still exists, and the display stays
        // current until the manager is gone.
        edit.reset();
        manager.reset();
        SetCurrentDisplay(nullptr);
    }
    // The name must exist in the menu's layout, as the lookup result is used unchecked.
    VisualComponent* Control(const char* name) const {
        return menu->GetControls()->FindObject(name)->GetComponent();
    }
    void Open() {
        menu->ShowFor(edit.get());
        menu->SetVisible(true);
    }
    void Press(VisualComponent* control) {
        // The centre is worked out once, before the button goes down, so the release lands on the
        // same point even if the press moves or hides the control.
        const int32_t point[2] = {control->left + control->width / 2, control->top + control->height / 2};
        manager->OnInput(kInputLeftDown, point, nullptr);
        manager->OnInput(kInputLeftUp, point, nullptr);
    }
    void SetEdit(const std::string& text, int32_t selStart, int32_t selEnd, bool masked) {
        edit->passwordChar = masked ? "*" : "";
        edit->SetText(text);
        // Caret and selection are set after SetText so that these values are the ones that stand.
        // The caret counts bytes and sits at the end, so a paste into "ab" appends; -1, -1 stands
        // for no selection.
        edit->caret = static_cast<int32_t>(text.size());
        edit->selStart = selStart;
        edit->selEnd = selEnd;
    }

    // Must be declared before useFiles, which takes its address, and is therefore destroyed after
    // it.
    testsupport::FolderFileSystem files{testsupport::SourcePath("media/ui")};
    testsupport::ScopedFileSystem useFiles{&files};
    testsupport::RecordingDisplay display;
    MemoryTextClipboard clipboard;
    std::unique_ptr<CustomUIManager> manager;
    RecordingMenu* menu = nullptr;
    std::unique_ptr<VCEdit> edit;
};

TEST_F(ClipboardMenuUITest, OffersTheCommandsTheEditAllowsInBarOrder) {
    ASSERT_NE(menu, nullptr);
    // Select needs text and no selection, while Copy and Cut need a selection in either direction
    // and no mask. A masked selection therefore fails both conditions and leaves Paste alone.
    const struct {
        const char* name;
        std::string text;
        int32_t selStart, selEnd;
        bool masked;
        std::vector<const char*> shown;  // left to right
    } cases[] = {
        {"empty", "", -1, -1, false, {"PasteButton"}},
        {"text", "abc", -1, -1, false, {"PasteButton", "SelectButton"}},
        {"selection", "abc", 0, 2, false, {"PasteButton", "CopyButton", "CutButton"}},
        {"reversed selection", "abc", 2, 0, false, {"PasteButton", "CopyButton", "CutButton"}},
        {"masked text", "secret", -1, -1, true, {"PasteButton", "SelectButton"}},
        {"masked selection", "secret", 0, 6, true, {"PasteButton"}},
    };
    const char* const all[] = {"PasteButton", "CopyButton", "CutButton", "SelectButton"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetEdit(c.text, c.selStart, c.selEnd, c.masked);
        Open();
        VisualComponent* bar = Control("BgPanel");
        int32_t x = bar->left;
        std::vector<int32_t> separators;
        // Buttons must sit edge to edge from the bar's left side. Each right edge, relative to the
        // bar, is a separator candidate: widths of 50, 60 and 70 would give 50, 110 and 180.
        for (const char* name : c.shown) {
            VisualComponent* button = Control(name);
            EXPECT_TRUE(button->visible) << name;
            EXPECT_EQ(button->left, x) << name;
            x += button->width;
            separators.push_back(x - bar->left);
        }
        // The last right edge is the end of the bar, not a gap between buttons, so a single button
        // leaves no separators.
        separators.pop_back();
        for (const char* name : all) {
            // The same menu serves all cases, so this also catches a button left over from the
            // case before, such as Select after "text".
            if (std::find_if(c.shown.begin(), c.shown.end(), [&](const char* s) { return std::string(s) == name; }) ==
                c.shown.end()) {
                EXPECT_FALSE(Control(name)->visible) << name;
            }
        }
        EXPECT_EQ(bar->width, x - bar->left);
        EXPECT_EQ(menu->GetSeparators(), separators);
        EXPECT_EQ(bar->top + bar->height, edit->top);  // just above the edit
        menu->SetVisible(false);
    }
}

TEST_F(ClipboardMenuUITest, StaysInsideTheWindowAtEitherEdge) {
    ASSERT_NE(menu, nullptr);
    SetEdit("abc", 0, 3, false);  // three buttons
    const struct {
        int32_t editLeft, caretX;
        const char* where;
    } cases[] = {{5, 0, "left"}, {kWidth - 40, 30, "right"}, {600, 20, "centred"}};
    for (const auto& c : cases) {
        edit->left = c.editLeft;
        // Counted from the edit's left side, so the right-hand case puts the caret at 1240 + 30 =
        // 1270, ten pixels from the window's edge.
        edit->caretScreenX = c.caretX;
        menu->ShowFor(edit.get());
        VisualComponent* bar = Control("BgPanel");
        const int32_t centred = c.editLeft + c.caretX - bar->width / 2;
        // The bar is centred on the caret and then pushed back inside the window: a negative left
        // becomes 0, and a right end past 1280 becomes 1280 minus the bar's width.
        const int32_t want = centred < 0 ? 0 : centred + bar->width > kWidth ? kWidth - bar->width : centred;
        EXPECT_EQ(bar->left, want) << c.where;
        EXPECT_GE(bar->left, 0) << c.where;
        EXPECT_LE(bar->left + bar->width, kWidth) << c.where;
        EXPECT_EQ(Control("BasePanel")->left, 0) << c.where;
        EXPECT_EQ(Control("BasePanel")->top, 0) << c.where;
    }
    // The last case must really be centred at 620; the loop alone would also accept a clamped
    // position there.
    EXPECT_EQ(Control("BgPanel")->left, 600 + 20 - Control("BgPanel")->width / 2);
}

TEST_F(ClipboardMenuUITest, APressedCommandIsCarriedOutOnTheEditAndAnnounced) {
    ASSERT_NE(menu, nullptr);
    // The selection end is exclusive: 1 to 3 of "hello" is "el", and cutting it leaves "hlo".
    const struct {
        const char* button;
        int32_t bit;
        std::string text;
        int32_t selStart, selEnd;
        std::string wantText, wantClipboard;
    } cases[] = {
        {"CopyButton", ClipboardMenuUI::kCopy, "hello", 1, 3, "hello", "el"},
        {"CutButton", ClipboardMenuUI::kCut, "hello", 1, 3, "hlo", "el"},
        {"PasteButton", ClipboardMenuUI::kPaste, "ab", -1, -1, "ab\xE5\x8F\xB0", "\xE5\x8F\xB0"},
        {"SelectButton", ClipboardMenuUI::kSelect, "ab", -1, -1, "ab", "\xE5\x8F\xB0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Copy and Cut overwrite the clipboard, so every case starts again from the same
        // three-byte character.
        clipboard.SetText("\xE5\x8F\xB0");
        SetEdit(c.text, c.selStart, c.selEnd, false);
        Open();
        ASSERT_TRUE(Control(c.button)->visible);
        menu->announced.clear();
        Press(Control(c.button));
        EXPECT_FALSE(menu->IsVisible());
        EXPECT_EQ(menu->GetLastCommand(), c.bit);
        EXPECT_EQ(edit->text, c.wantText);
        std::string held;
        clipboard.GetText(held);
        EXPECT_EQ(held, c.wantClipboard);
        // The command has already run by now; Update delivers its announcement, which must arrive
        // exactly once.
        manager->Update(0.0f);
        EXPECT_EQ(menu->announced, std::vector<int32_t>{c.bit});
    }
}

TEST_F(ClipboardMenuUITest, PressingBesideTheBarOrLosingTheEditRunsNothing) {
    ASSERT_NE(menu, nullptr);
    clipboard.SetText("kept");
    SetEdit("hello", 0, 5, false);
    Open();
    // Beside the bar: the menu closes without a command.
    const int32_t outside[2] = {5, kHeight - 5};
    // The message carries the address of the point, not its coordinates, so the array has to live
    // through the call.
    manager->SendMessage(kMsgPointerDown, 0, reinterpret_cast<uint64_t>(outside), nullptr);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(menu->GetLastCommand(), 0);
    EXPECT_EQ(menu->GetTarget(), nullptr);

    // The edit is deleted while the menu is open: Cut still closes the menu and is announced, and touches
    // nothing.
    Open();
    // Fetched before the edit goes; the button belongs to the menu and outlives it.
    VisualComponent* cut = Control("CutButton");
    edit.reset();
    EXPECT_EQ(menu->GetTarget(), nullptr);
    menu->announced.clear();
    Press(cut);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(menu->GetLastCommand(), ClipboardMenuUI::kCut);
    manager->Update(0.0f);
    EXPECT_EQ(menu->announced, std::vector<int32_t>{ClipboardMenuUI::kCut});
    std::string held;
    clipboard.GetText(held);
    EXPECT_EQ(held, "kept");
}

}  // namespace
