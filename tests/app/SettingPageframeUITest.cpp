// The settings page: the first show opens the password page, the page last chosen comes back, pressing the
// shown page's button changes nothing, the links' column follows the role, and a missing button is skipped.
#include "app/screens/SettingPageframeUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "datacenter/GameCenter.h"
#include "support/RecordingDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace {

// Each test gets a manager of its own over a recording display, with the screens' layouts read
// from the media/ui source folder. Screens are opened through Open and shown with SetVisible, and
// an explicit manager update stands in for a frame, since nothing else moves time on.
class SettingPageframeUITest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the file system is already in use and the
    // display exists when the manager is made.
    SettingPageframeUITest() {
        SetCurrentDisplay(&display);
        manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(1600, 900);
    }
    // Teardown runs backwards: the manager goes while the display, the files and the game center
    // still exist, and the current display is cleared before the display member dies.
    ~SettingPageframeUITest() override {
        manager.reset();
        SetCurrentDisplay(nullptr);
    }
    // A screen that fails to open is destroyed here and null comes back. An opened one is released
    // from the unique_ptr; the tests never delete it but end with Close and one more manager
    // update.
    SettingPageframeUI* Open() {
        auto made = std::make_unique<SettingPageframeUI>();
        if (!made->Open(false))
            return nullptr;
        return made.release();
    }
    VisualComponent* Control(UI* screen, const char* name) {
        VCPropertyTable* table = screen->GetControls()->FindObject(name);
        return table ? table->GetComponent() : nullptr;
    }
    // The entry whose page is visible, or -1; also checks that only one is.
    int VisiblePage(const SettingPageframeUI& frame) {
        // -1 also means that no page has been seen yet. With pages 0 and 2 visible, the second hit
        // finds 0 here, records a failure and the result becomes 2.
        int visible = -1;
        for (size_t i = 0; i < frame.GetEntries().size(); ++i) {
            CustomUI* page = frame.PageOf(i);
            if (page && page->IsVisible()) {
                EXPECT_EQ(visible, -1) << "two pages shown";
                visible = static_cast<int>(i);
            }
        }
        return visible;
    }

    // useFiles holds the address of files, so it must be declared after it and so be destroyed
    // before it.
    testsupport::FolderFileSystem files{testsupport::SourcePath("media/ui")};
    testsupport::ScopedFileSystem useFiles{&files};
    testsupport::RecordingDisplay display;
    std::unique_ptr<CustomUIManager> manager;
    GameCenter center{nullptr};
};

TEST_F(SettingPageframeUITest, ThePageLastChosenComesBackAndItsButtonIsSelected) {
    SettingPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetEntries().size(), 3u);
    frame->SetVisible(true);
    manager->Update(0.0f);
    EXPECT_EQ(frame->GetCurrentEntry(), 0);
    EXPECT_EQ(VisiblePage(*frame), 0);
    EXPECT_STREQ(frame->PageOf(0)->GetClassName(), "ChangePasswordUI");
    EXPECT_TRUE(frame->GetEntries()[0].button->down);
    // Pages not chosen yet are not loaded.
    EXPECT_FALSE(frame->PageOf(1)->IsLoaded());

    VCButton* mail = frame->GetEntries()[1].button;
    // Choosing a page takes effect within the call: the checks below run with no update in
    // between.
    frame->SelectPage(mail);
    EXPECT_EQ(VisiblePage(*frame), 1);
    EXPECT_TRUE(mail->down);
    EXPECT_FALSE(frame->GetEntries()[0].button->down);
    CustomUI* mailPage = frame->PageOf(1);
    // Placed in the page area.
    VisualComponent* area = Control(frame, "BgBasePanel");
    ASSERT_NE(area, nullptr);
    int32_t x = 0, y = 0;
    mailPage->GetHomePosition(x, y);
    EXPECT_EQ(x, area->left);
    EXPECT_EQ(y, area->top);

    // The same button again changes nothing of the page.
    frame->SelectPage(mail);
    // The same pointer shows that the page was kept and not built again.
    EXPECT_EQ(frame->PageOf(1), mailPage);
    EXPECT_TRUE(mailPage->IsVisible());

    // Leaving hides every page; coming back shows the mail page again on the first frame.
    frame->SetVisible(false);
    EXPECT_EQ(VisiblePage(*frame), -1);
    for (const auto& entry : frame->GetEntries())
        EXPECT_FALSE(entry.active);
    frame->SetVisible(true);
    manager->Update(0.0f);
    EXPECT_EQ(VisiblePage(*frame), 1);
    EXPECT_EQ(frame->PageOf(1), mailPage);
    frame->Close();
    manager->Update(0.02f);
}

TEST_F(SettingPageframeUITest, ThePartnerLinkIsShownOnlyUnderItsRoleAndTheNoteFollowsIt) {
    for (int32_t role : {6, 3}) {
        // The role is set before the screen is opened, so opening and showing both see it.
        center.serverRole = role;
        SettingPageframeUI* frame = Open();
        ASSERT_NE(frame, nullptr);
        frame->SetVisible(true);
        VisualComponent* blog = Control(frame, "BlogButton");
        VisualComponent* facebook = Control(frame, "FacebookButton");
        VisualComponent* note = Control(frame, "Label0");
        ASSERT_TRUE(blog && facebook && note);
        EXPECT_EQ(blog->visible, role == 6) << role;
        // The note keeps the links' own spacing. With facebook at top 100 and height 40 and blog
        // at 150, also 40 high, the gap is 10: the note belongs at 200 under role 6, and at 150,
        // in the hidden link's place, under role 3.
        const int32_t gap = blog->top - (facebook->top + facebook->height);
        EXPECT_EQ(note->top, role == 6 ? blog->top + blog->height + gap : blog->top) << role;
        frame->Close();
        manager->Update(0.02f);
    }
    EXPECT_EQ(SettingPageframeUI::SocialPageOfRole(3), SettingPageframeUI::SocialPageOfRole(5));
    EXPECT_NE(SettingPageframeUI::SocialPageOfRole(0), SettingPageframeUI::SocialPageOfRole(1));
    // Roles outside the known range, on either side, give an empty page address.
    EXPECT_EQ(SettingPageframeUI::SocialPageOfRole(7), "");
    EXPECT_EQ(SettingPageframeUI::SocialPageOfRole(-1), "");
}

TEST_F(SettingPageframeUITest, AnEntryWhoseButtonIsMissingIsSkipped) {
    testsupport::ScopedTempDir folder;
    // The whole file system is about to move to the temporary folder, so the layouts of the pages
    // are copied along with the changed frame layout.
    for (const char* name : {"changepasswordui.xml", "settingmailui.xml", "updatelogui.xml", "messageboxui.xml"})
        ASSERT_TRUE(testsupport::WriteFileBytes(folder.File(name),
                                                testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/") + name)));
    std::string layout = testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/settingpageframeui.xml"));
    const size_t at = layout.find("<Name>FuncButton3</Name>");
    ASSERT_NE(at, std::string::npos);
    // Both names have 11 letters, and with the 6 and 7 characters of the tags each text is 24
    // long, so the count replaces exactly the one element.
    layout.replace(at, 24, "<Name>OtherButton</Name>");
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("settingpageframeui.xml"), layout));
    // useFiles still points at this object, so changing its folder is enough, but it has to come
    // before Open reads the layout.
    files.SetFolder(folder.Path());

    SettingPageframeUI* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetEntries().size(), 3u);
    // The entry stays in the list with a null button, so the entries after it keep their indexes.
    EXPECT_EQ(frame->GetEntries()[1].button, nullptr);
    frame->SetVisible(true);
    manager->Update(0.0f);
    EXPECT_EQ(VisiblePage(*frame), 0);
    frame->SelectPage(frame->GetEntries()[2].button);
    EXPECT_EQ(VisiblePage(*frame), 2);
    // Null must not match entry 1, whose button is null too: it selects nothing and hides page 2.
    frame->SelectPage(nullptr);
    EXPECT_EQ(VisiblePage(*frame), -1);
    frame->Close();
    manager->Update(0.02f);
}

}  // namespace
