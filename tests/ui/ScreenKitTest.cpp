// The screen kit: the class line and registration by class name, controls found and bound by name and type,
// closing with a result and the text-table error box.
#include "ui/ScreenKit.h"

#include "controls/VCButton.h"
#include "controls/VCPanel.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "support/TestFileSystems.h"
#include "ui/CustomUI.h"
#include "ui/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using screentest::ControlSpec;
using screentest::LogScreen;
using screentest::ScreenFixture;

// A base whose handler a derived screen binds, as page frames bind their base's handlers.
class KitBaseUI : public CustomUI {
public:
    void OnBaseClick(VisualComponent*, const VCEventArgs&) { ++baseClicks; }
    int baseClicks = 0;
};

class KitSampleUI : public KitBaseUI {
    SCREEN_CLASS(KitSampleUI)
public:
    void OnOk(VisualComponent*, const VCEventArgs&) { ++okClicks; }
    int okClicks = 0;
};

class Kit_OwnLayoutUI : public CustomUI {
    SCREEN_CLASS_WITH_LAYOUT(Kit_OwnLayoutUI, "kitownlayout.xml")
};

class ScreenKitTest : public ::testing::Test, public ScreenFixture {
protected:
    void TearDown() override { ClearUIPrototypes(); }

    // A loaded sample screen over a layout with a button and a panel; the manager deletes it.
    KitSampleUI* LoadSample() {
        const std::string path =
            Layout("sample.xml", {{"OkButton", 0, 10, 10, 100, 40, ""}, {"BgPanel", 2, 0, 0, 400, 300, ""}});
        auto* screen = new KitSampleUI();
        if (!screen->LoadLayout(path.c_str())) {
            screen->Close();
            return nullptr;
        }
        return screen;
    }
};

TEST_F(ScreenKitTest, TheClassLineGivesNameFactoryAndLayoutAndRegistrationMakesTheScreenByName) {
    struct Case {
        const char* className;
        const char* layout;
    };
    const Case cases[] = {
        {"KitSampleUI", "kitsampleui.xml"},        // the class name in lower case
        {"Kit_OwnLayoutUI", "kitownlayout.xml"},  // a layout of its own
    };
    kit::RegisterScreen<KitSampleUI>();
    kit::RegisterScreen<Kit_OwnLayoutUI>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        std::unique_ptr<UI> made = CreateUIByClassName(c.className);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetClassName(), c.className);
        auto* screen = dynamic_cast<CustomUI*>(made.get());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetLayoutName(), c.layout);
        std::unique_ptr<UI> again = made->New();
        ASSERT_NE(again, nullptr);
        EXPECT_STREQ(again->GetClassName(), c.className);
        EXPECT_NE(again.get(), made.get());
    }
    EXPECT_EQ(CreateUIByClassName("KitBaseUI"), nullptr);
}

TEST_F(ScreenKitTest, ControlsAreFoundByNameAndTypeAndBindingMakesTheScreenTheirListener) {
    KitSampleUI* screen = LoadSample();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(kit::Find<VCButton>(screen, "OkButton"), nullptr);
    EXPECT_NE(kit::Find(screen, "BgPanel"), nullptr);
    EXPECT_EQ(kit::Find<VCButton>(screen, "BgPanel"), nullptr);  // of another type
    EXPECT_EQ(kit::Find(screen, "NoSuchButton"), nullptr);
    EXPECT_EQ(kit::Find(nullptr, "OkButton"), nullptr);

    VisualComponent* panel = kit::Find(screen, "BgPanel");
    EXPECT_NE(panel->listener, screen);  // finding alone leaves the control alone
    EXPECT_EQ(kit::Bind<VCPanel>(screen, "BgPanel"), panel);
    EXPECT_EQ(panel->listener, screen);

    VCButton* ok = kit::Bind<VCButton>(screen, "OkButton", &KitSampleUI::OnOk);
    ASSERT_NE(ok, nullptr);
    ok->OnClick();
    EXPECT_EQ(screen->okClicks, 1);
    // A handler of the screen's base, in another slot; the click slot keeps its own.
    kit::BindHandler(ok, screen, &KitBaseUI::OnBaseClick, kHandlerDoubleClick);
    ok->CallHandler(kHandlerDoubleClick, VCEventArgs{});
    ok->OnClick();
    EXPECT_EQ(screen->baseClicks, 1);
    EXPECT_EQ(screen->okClicks, 2);
    // A missing control binds nothing and is no error.
    EXPECT_EQ(kit::Bind(screen, "NoSuchButton", &KitSampleUI::OnOk), nullptr);
    kit::BindHandler(nullptr, screen, &KitSampleUI::OnOk);
}

TEST_F(ScreenKitTest, FinishHidesAModalScreenAndHandsItsResultToItsOwner) {
    const std::string path = Layout("owner.xml", {{"body", 2, 0, 0, 400, 300, ""}});
    LogScreen* owner = Load("owner", path, &log);
    ASSERT_NE(owner, nullptr);
    owner->SetVisible(true);
    KitSampleUI* dialog = LoadSample();
    ASSERT_NE(dialog, nullptr);
    dialog->SetName("dialog");
    owner->GetChildren()->Add(dialog);
    dialog->ShowModal(true);
    ASSERT_TRUE(dialog->IsVisible());
    log.clear();

    kit::Finish(dialog, 7);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetResult(), 7);
    EXPECT_NE(std::find(log.begin(), log.end(), "owner child closed dialog 7"), log.end());
}

TEST_F(ScreenKitTest, ATextErrorShowsTheTextOfItsIdInTheErrorBox) {
    testsupport::FolderFileSystem files;
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("string.txt"),
                                            "\xEF\xBB\xBFid\ttype\tTextSC\tText\tTextTC\r\n"
                                            "1040\t104\tx\tNo mobile number\tx\r\n"));
    files.SetFolder(folder.Path());
    SetFileSystem(&files);
    ASSERT_TRUE(StringPreset::LoadDefault());
    ResetFileSystem();
    SetTextLanguage(0);

    const std::string path = Layout("owner.xml", {{"body", 2, 0, 0, 400, 300, ""}});
    LogScreen* screen = Load("owner", path, &log);
    ASSERT_NE(screen, nullptr);
    screen->makeBox = [this, path] {
        auto box = std::make_unique<LogScreen>("box", &log);
        return box->LoadLayout(path.c_str()) ? std::move(box) : nullptr;
    };
    screen->SetVisible(true);
    kit::ShowTextError(screen, 1040);
    UI* box = screen->GetBindings().messageBox;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->ShownMessageBox().text, "No mobile number");
    EXPECT_EQ(box->ShownMessageBox().title, "err");
    kit::ShowTextError(nullptr, 1040);  // no screen, no box

    StringPreset::Table().Clear();
    SetTextLanguage(1);
}

}  // namespace
