// The group name popups, headless: the name check with its texts, Ok and Cancel reaching the opener, Return
// and the arrows, and the initial text used by one showing only.
#include "screens/watchlists/AddGroupUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ScreenHostFixture.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "screens/Screens.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

namespace {

// The screen that opens the popup, with a record of what it heard back.
class OpenerUI : public CustomUI {
    SCREEN_CLASS_WITH_LAYOUT(OpenerUI, "messageboxui.xml")
public:
    OpenerUI() : popup(this) {}
    void OnChildClosed(UI* child, int32_t result) override {
        CustomUI::OnChildClosed(child, result);
        if (child == popup.Peek())
            results.push_back(result);
    }
    PopupSlot<EditGroupUI> popup;
    std::vector<int32_t> results;
};

class AddGroupUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        for (const char* file : {"ui/addgroupui.xml", "ui/messageboxui.xml", "string.txt"}) {
            const std::string name = std::string(file).substr(std::string(file).rfind('/') + 1);
            WriteLayout(name, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/") + file)));
        }
        ASSERT_TRUE(StringPreset::LoadDefault());
        RegisterScreens();
        opener = new OpenerUI();  // its manager deletes it once it closes
        ASSERT_TRUE(opener->Open(true));
        popup = opener->popup.Get();
        ASSERT_NE(popup, nullptr);
    }
    void TearDown() override { StringPreset::Table().Clear(); }

    void Show(const std::string& initial) {
        std::string title;
        popup->SetTitle(GetText(title, 253));
        popup->SetInitialText(initial);
        popup->ShowModal(true);
        manager->Update(0.0f);
    }
    VCEdit* Edit() { return kit::Find<VCEdit>(popup, "CodeEdit"); }

    // The message box the popup shows now (title and text), dismissed; empty when none.
    std::pair<std::string, std::string> TakeMessage() {
        manager->Update(0.0f);
        UI* box = popup->GetBindings().messageBox;
        if (!box || !box->IsVisible())
            return {};
        auto shown = std::make_pair(box->ShownMessageBox().title, box->ShownMessageBox().text);
        kit::Finish(box, kResultOk);
        manager->Update(0.0f);
        return shown;
    }
    static std::string Text(int32_t id) {
        std::string out;
        return GetText(out, id);
    }

    OpenerUI* opener = nullptr;
    EditGroupUI* popup = nullptr;
};

TEST_F(AddGroupUITest, TheNameCheckTakesLettersDigitsAndCjkAndRefusesTheRestWithItsText) {
    struct Case {
        const char* what;
        std::string name;
        int32_t refusal;  // 0 accepted, else the text shown
        const char* title;
    };
    const Case cases[] = {
        {"letters and digits", "Tech2024", 0, ""},
        {"CJK only", "半導體", 0, ""},
        {"mixed", "AI概念股3", 0, ""},
        {"a blank", "AI 股", 257, "err"},
        {"a hyphen", "a-b", 257, "err"},
        {"an underscore", "a_b", 257, "err"},
        {"punctuation", "a!", 257, "err"},
        {"a malformed byte", std::string("ab\xff"), 257, "err"},
        {"a cut multi-byte character", std::string("\xe5\x8d"), 257, "err"},
        {"empty", "", 251, "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opener->results.clear();
        Show(c.name);
        ASSERT_EQ(Edit()->text, c.name);
        popup->OnConfirm();
        const auto [title, text] = TakeMessage();
        if (c.refusal == 0) {
            EXPECT_EQ(text, "");
            EXPECT_FALSE(popup->IsVisible());
            EXPECT_EQ(opener->results, (std::vector<int32_t>{kResultOk}));
            EXPECT_EQ(popup->GetText(), c.name);
        } else {
            EXPECT_EQ(title, c.title);
            EXPECT_EQ(text, Text(c.refusal));
            EXPECT_TRUE(popup->IsVisible());  // stays open with the text for correcting
            EXPECT_EQ(Edit()->text, c.name);
            EXPECT_TRUE(opener->results.empty());
            popup->Cancel();
        }
    }
}

TEST_F(AddGroupUITest, CancelReturnAndEscapeCloseWithTwoAndTheArrowsDoNothing) {
    struct Case {
        const char* what;
        int32_t messageId;  // 0: the Cancel button
        int32_t key;
    };
    const Case cases[] = {
        {"Cancel", 0, 0},
        {"Return with a valid name", kMsgKeyDown, kit::kKeyEnter},
        {"Escape", kMsgBack, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opener->results.clear();
        Show("Valid1");
        for (int32_t arrow : {kit::kKeyUp, kit::kKeyDown}) {
            bool handled = false;
            popup->OnMessage(UIMessage{kMsgKeyDown, static_cast<uint64_t>(arrow), 0, nullptr}, &handled);
            EXPECT_TRUE(handled);
            EXPECT_TRUE(popup->IsVisible());
            EXPECT_EQ(Edit()->text, "Valid1");
        }
        if (c.messageId == 0) {
            popup->Cancel();
        } else {
            bool handled = false;
            popup->OnMessage(UIMessage{c.messageId, static_cast<uint64_t>(c.key), 0, nullptr}, &handled);
            EXPECT_TRUE(handled);
        }
        EXPECT_FALSE(popup->IsVisible());
        EXPECT_EQ(opener->results, (std::vector<int32_t>{kResultCancel}));
    }
    // A hidden popup handles nothing.
    bool handled = false;
    popup->OnMessage(UIMessage{kMsgKeyDown, static_cast<uint64_t>(kit::kKeyEnter), 0, nullptr}, &handled);
    EXPECT_FALSE(handled);
}

TEST_F(AddGroupUITest, TheInitialTextFillsOneShowingAndClosingTheOpenerEndsThePopup) {
    Show("舊名");
    EXPECT_EQ(kit::Find<VCLabel>(popup, "MainLabel")->caption, Text(253));
    EXPECT_EQ(Edit()->text, "舊名");
    popup->Cancel();
    popup->ShowModal(true);  // shown again without a new initial text
    EXPECT_EQ(Edit()->text, "");
    // The same popup serves every opening.
    EXPECT_EQ(opener->popup.Get(), popup);
    // Closing the opener ends the popup too: its manager deletes it a frame later.
    std::weak_ptr<const UI*> life = popup->GetLifeToken();
    opener->Close();
    EXPECT_TRUE(popup->IsClosing());
    manager->Update(0.0f);
    EXPECT_TRUE(life.expired());
}

}  // namespace
