// The trailing-stop dialog: it opens on the stored rate, OK stores the ticked one, Cancel and Return store
// nothing, and a stored value outside the three rates falls back to the middle one.
#include "screens/watchlists/TrailingStopUI.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/VCCheckBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/UserProfile.h"
#include "screens/ScreenHostFixture.h"
#include "ui/UIMessage.h"

namespace {

// Each test changes the choice stored in the shared profile, so SetUp remembers the old value and
// TearDown puts it back for whatever uses the profile next.
class TrailingStopUITest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        for (const char* layout : {"trailingstopui.xml", "messageboxui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(
                                    testsupport::SourcePath(std::string("media/ui/") + layout)));
        // A profile is made only if none exists yet. The next lines fetch it through Instance
        // again, so the tests and the dialog work on the same object either way.
        if (!UserProfile::Instance())
            ownProfile_ = std::make_unique<UserProfile>("");
        profile_ = UserProfile::Instance();
        ASSERT_NE(profile_, nullptr);
        saved_ = profile_->TrailingStop;
    }
    void TearDown() override {
        // The manager deletes a closed dialog, so a test that closes its own must set dialog_ to
        // null, or this would touch a deleted object.
        if (dialog_)
            dialog_->Close();
        manager->Update(0.0f);
        profile_->TrailingStop = saved_;
    }
    TrailingStopUI* Open(uint8_t stored) {
        // The stored value has to be in place before the dialog is shown, because the boxes are
        // set from it at that moment.
        profile_->TrailingStop = stored;
        dialog_ = new TrailingStopUI;  // its manager deletes it once it closes
        EXPECT_TRUE(dialog_->Open(false));
        dialog_->SetVisible(true);
        return dialog_;
    }
    VCCheckBox* Box(int i) { return kit::Find<VCCheckBox>(dialog_, "RateCheckBox" + std::to_string(i)); }
    // Gives the index of the one ticked box, -1 for none and 99 for more than one. With boxes 0
    // and 2 ticked, the first sets 0 and the second turns it into 99, which matches no expected
    // index.
    int Ticked() {
        int ticked = -1;
        for (int i = 0; i < 3; ++i)
            if (Box(i)->checked)
                ticked = ticked == -1 ? i : 99;
        return ticked;
    }
    void Click(const char* name) {
        VisualComponent* control = kit::Find(dialog_, name);
        ASSERT_NE(control, nullptr) << name;
        control->OnClick();
    }

    std::unique_ptr<UserProfile> ownProfile_;  // a profile without a file: Save writes nothing
    UserProfile* profile_ = nullptr;
    uint8_t saved_ = 1;
    TrailingStopUI* dialog_ = nullptr;
};

TEST_F(TrailingStopUITest, OpensOnTheStoredRateAndFallsBackToTheMiddleOne) {
    // 7 and 255 stand for values outside 0 to 2; both must tick box 1.
    const std::pair<uint8_t, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 1}, {255, 1}};
    for (const auto& [stored, ticked] : cases) {
        Open(stored);
        EXPECT_EQ(Ticked(), ticked) << int{stored};
        dialog_->Close();
        manager->Update(0.0f);
        dialog_ = nullptr;
    }
}

TEST_F(TrailingStopUITest, AHandEditedProfileValueOpensAndRequestsTheMiddleRate) {
    // The value as the profile file holds it -> the box ticked and the rate the strategy requests carry.
    const std::tuple<const char*, int, int32_t> cases[] = {{"-1", 1, 7}, {"0", 0, 5}, {"1", 1, 7},
                                                           {"2", 2, 10}, {"3", 1, 7}, {"x", 1, 7}};
    GameCenter center(nullptr);
    for (const auto& [text, ticked, rate] : cases) {
        // Starts each case from the middle choice, so nothing is left over from the case before.
        profile_->TrailingStop = 1;
        const std::string path = layouts.File("user_profile.xml");
        testsupport::WriteFileBytes(
            path, std::string("<Profile><TrailingStop>") + text + "</TrailingStop></Profile>");
        ASSERT_TRUE(profile_->Load(path.c_str())) << text;
        // Made by hand because the Open helper would overwrite the value just loaded from the
        // file.
        dialog_ = new TrailingStopUI;
        ASSERT_TRUE(dialog_->Open(false));
        dialog_->SetVisible(true);
        EXPECT_EQ(Ticked(), ticked) << text;
        // Setting the role makes the centre take its rate from the profile: choices 0, 1 and 2
        // give 5, 7 and 10.
        center.SetServerRole(2);
        EXPECT_EQ(center.trailingStop, rate) << text;
        dialog_->Close();
        manager->Update(0.0f);
        dialog_ = nullptr;
    }
}

TEST_F(TrailingStopUITest, OkStoresTheTickedRateAndCancelNothing) {
    Open(1);
    Click("RateCheckBox2");
    EXPECT_EQ(Ticked(), 2);
    Click("CancelButton");
    EXPECT_EQ(dialog_->GetResult(), kResultCancel);
    EXPECT_EQ(profile_->TrailingStop, 1);
    // Cancel only hides the dialog, so the same object can be shown again.
    dialog_->SetVisible(true);
    EXPECT_EQ(Ticked(), 1) << "every showing starts from the stored choice";
    Click("RateCheckBox0");
    Click("OkButton");
    EXPECT_EQ(dialog_->GetResult(), kResultOk);
    EXPECT_FALSE(dialog_->IsVisible());
    EXPECT_EQ(profile_->TrailingStop, 0);
}

TEST_F(TrailingStopUITest, ReturnClosesWithoutStoringAndTheArrowsDoNothing) {
    Open(2);
    // Ticks a box other than the stored one, so a Return that stored the choice would show up as
    // 0.
    Click("RateCheckBox0");
    // The arrow keys are reported as handled, so they go no further, yet the dialog stays open.
    for (int key : {kit::kKeyUp, kit::kKeyDown}) {
        UIMessage message;
        message.id = kMsgKeyDown;
        message.p1 = static_cast<uint64_t>(key);
        bool handled = false;
        dialog_->OnMessage(message, &handled);
        EXPECT_TRUE(handled);
        EXPECT_TRUE(dialog_->IsVisible());
    }
    UIMessage enter;
    enter.id = kMsgKeyDown;
    enter.p1 = kit::kKeyEnter;
    bool handled = false;
    dialog_->OnMessage(enter, &handled);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(dialog_->IsVisible());
    EXPECT_EQ(dialog_->GetResult(), kResultCancel);
    EXPECT_EQ(profile_->TrailingStop, 2);
}

}  // namespace
