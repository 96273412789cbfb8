// The busy indicator: counting announced requests, ignoring unknown replies, the reset, the fade and the
// time-out question.
#include "app/screens/LoadingUI.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "datacenter/GameCenter.h"
#include "support/RecordingDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace {

class LoadingUITest : public ::testing::Test {
protected:
    // Fatal assertions cannot be used in a constructor, so a failed Open leaves loading null and
    // each test checks it before anything else.
    LoadingUITest() {
        SetCurrentDisplay(&display);
        manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(1280, 720);
        auto made = std::make_unique<LoadingUI>();
        // Ownership is let go only after Open succeeds; a screen that failed to open is still
        // deleted by the unique_ptr.
        if (made->Open(false))
            loading = made.release();
    }
    ~LoadingUITest() override {
        // The manager goes while the display is still set. Left to member destruction, it would go
        // only after the display had been cleared.
        manager.reset();
        SetCurrentDisplay(nullptr);
    }
    // A state of -1 travels as the unsigned value with all bits set. The zero-length Update
    // handles the message without letting any time pass.
    void Busy(int64_t state, uint64_t request) {
        manager->PostMessage(GameCenter::kMsgBusy, static_cast<uint64_t>(state), request, nullptr);
        manager->Update(0.0f);
    }
    // Runs frames of `dt` for `seconds`.
    void Run(float seconds, float dt = 0.05f) {
        // The frame count is rounded up and follows float addition: steps of 0.5 are exact, while
        // steps of 0.05 can drift and add a frame.
        for (float t = 0.0f; t < seconds; t += dt)
            manager->Update(dt);
    }
    float Opacity() const {
        VisualComponent* dot = loading->GetControls()->FindObject("DotPanel")->GetComponent();
        return dot->canvas.opacity;
    }

    testsupport::FolderFileSystem files{testsupport::SourcePath("media/ui")};
    // Declared after files because it holds a pointer to it; members are destroyed in reverse
    // order, so it goes first.
    testsupport::ScopedFileSystem useFiles{&files};
    testsupport::RecordingDisplay display;
    std::unique_ptr<CustomUIManager> manager;
    LoadingUI* loading = nullptr;
};

TEST_F(LoadingUITest, CountsAnnouncedRequestsAndIgnoresRepliesItNeverSaw) {
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->IsVisible());
    Busy(1, 0x1000);
    Busy(1, 0x2000);
    EXPECT_TRUE(loading->IsVisible());
    EXPECT_EQ(loading->GetBusyCount(), 2);
    Busy(0, 0x3000);  // never announced
    EXPECT_EQ(loading->GetBusyCount(), 2);
    Busy(0, 0x1000);
    EXPECT_EQ(loading->GetBusyCount(), 1);
    // This is as long as the run that hides the indicator below, so staying visible here is due to
    // the request still pending.
    Run(1.5f);
    EXPECT_TRUE(loading->IsVisible());
    Busy(0, 0x2000);
    EXPECT_EQ(loading->GetBusyCount(), 0);
    Run(1.5f);  // faded out and hidden
    EXPECT_FALSE(loading->IsVisible());
}

TEST_F(LoadingUITest, AnAnnouncedRequestShowsNothingInItsFirstSecond) {
    ASSERT_NE(loading, nullptr);
    Busy(1, 0x1000);
    Run(0.9f);
    EXPECT_EQ(Opacity(), 0.0f);
    // Time adds up over both runs: about 2.2 seconds after the announcement the dots are fully
    // opaque.
    Run(1.3f);
    EXPECT_EQ(Opacity(), 1.0f);
}

TEST_F(LoadingUITest, ResetHidesAtOnceAndEmptiesThePendingList) {
    ASSERT_NE(loading, nullptr);
    Busy(1, 0x1000);
    Busy(1, 0);
    Busy(-1, 0);
    // No frame with elapsed time has run since the reset, so this hiding cannot come from a fade.
    EXPECT_FALSE(loading->IsVisible());
    EXPECT_EQ(loading->GetBusyCount(), 0);
    EXPECT_EQ(loading->GetPendingCount(), 0u);
    // A late reply of the forgotten request changes nothing.
    Busy(0, 0x1000);
    EXPECT_EQ(loading->GetBusyCount(), 0);
}

TEST_F(LoadingUITest, TheTimeOutAsksOnceAndGivingUpForgetsTheRequests) {
    ASSERT_NE(loading, nullptr);
    Busy(1, 0x1000);
    // 58 frames of 0.5 make exactly 29 seconds with no question yet; three more reach 30.5, so the
    // time-out falls between the two.
    Run(29.0f, 0.5f);
    ASSERT_NE(loading->GetBindings().messageBox, nullptr);
    EXPECT_TRUE(loading->GetBindings().messageBox->ShownMessageBox().title.empty());
    Run(1.5f, 0.5f);
    ASSERT_NE(loading->GetBindings().messageBox, nullptr);
    // The request is copied so that the same one can be answered twice below, by calling the
    // handler directly.
    const UIMessageBoxRequest shown = loading->GetBindings().messageBox->ShownMessageBox();
    EXPECT_EQ(shown.title, "MsgTimeOut");
    EXPECT_EQ(shown.style, 1);
    EXPECT_EQ(loading->GetCountdown(), 0.0f);
    // Keep waiting restarts the countdown.
    loading->OnMessageBoxResult(shown, 3);
    EXPECT_EQ(loading->GetCountdown(), LoadingUI::kTimeOut);
    // Any other answer gives up: the count and the pending requests go together.
    loading->OnMessageBoxResult(shown, 1);
    EXPECT_EQ(loading->GetBusyCount(), 0);
    EXPECT_EQ(loading->GetPendingCount(), 0u);
    EXPECT_FALSE(loading->IsVisible());
}

}  // namespace
