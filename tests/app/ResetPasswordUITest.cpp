// The password reset opened from the login screen against the simulator: the empty account, an unknown one,
// the reset whose box leads back to the login screen, cancelling, and the account kept for the next showing.
#include "app/screens/ResetPasswordUI.h"

#include "AccountScreenFixture.h"

namespace {

using accounttest::AccountScreenTest;

class ResetPasswordUITest : public AccountScreenTest {
protected:
    // The login screen's "ResetButton", up to the shown reset screen.
    void OpenReset() {
        Click(login, "ResetButton");
        ASSERT_TRUE(RunUntil([this] {
            reset = login->GetResetScreen();
            return reset && reset->IsVisible();
        }));
        EXPECT_TRUE(reset->IsModal());
        EXPECT_FALSE(login->IsEnabled());
    }

    ResetPasswordUI* reset = nullptr;
};

TEST_F(ResetPasswordUITest, AResetIsConfirmedAndAnyButtonOfItsBoxReturnsToTheLoginScreen) {
    Start();
    OpenReset();
    EXPECT_FALSE(ControlOf(reset, "VerifyButton")->visible);
    EXPECT_FALSE(ControlOf(reset, "VerifyLabel")->visible);
    auto* version = ControlOf<VCLabel>(reset, "VersionLabel");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->caption.rfind(Text(12), 0), 0u) << version->caption;
    EXPECT_GT(version->caption.size(), Text(12).size());

    // Sent as typed: a mobile number is an account too, blanks and all.
    Type(reset, "NameEdit", "0912345678");
    Click(reset, "OkButton");
    ASSERT_TRUE(WaitBox(reset));
    EXPECT_EQ(BoxOf(reset).title, "reset");
    EXPECT_EQ(BoxOf(reset).text, Text(1025));
    std::vector<DataNode> resets = Logged("ZRK_O_09");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(Param(resets[0], "account"), "0912345678");
    // Escape presses the box's back button: the reset screen closes all the same.
    AppBackRequest();
    ASSERT_TRUE(RunUntil([this] { return !reset->IsVisible(); }));
    EXPECT_EQ(reset->GetResult(), ResetPasswordUI::kResultReset);
    EXPECT_TRUE(login->IsEnabled());
    EXPECT_TRUE(login->IsVisible());
    // The old password no longer signs in.
    Type(login, "PhoneEdit", "0912345678");
    Type(login, "CodeEdit", "Sim-pass-2468");
    Click(login, "ConfirmButton");
    ASSERT_TRUE(WaitBox(login));
    EXPECT_EQ(BoxOf(login).title, "error");
    EXPECT_EQ(AppGetGameCenter()->loginState, 0);
}

TEST_F(ResetPasswordUITest, InputErrorsAndRefusalsKeepTheScreen) {
    Start();
    OpenReset();
    Type(reset, "NameEdit", "");
    Click(reset, "OkButton");
    ASSERT_TRUE(WaitBox(reset));
    EXPECT_EQ(BoxOf(reset).title, "err");
    EXPECT_EQ(BoxOf(reset).text, Text(1008));
    CloseBox(reset);
    Frames(10);
    EXPECT_TRUE(Logged("ZRK_O_09").empty());

    // An account the service does not know: its refusal is shown and the screen stays.
    Type(reset, "NameEdit", "nobody@example.com");
    Click(reset, "OkButton");
    ASSERT_TRUE(WaitBox(reset));
    EXPECT_EQ(BoxOf(reset).title, "error");
    EXPECT_EQ(BoxOf(reset).text, Text(1064) + "(1064)");
    CloseBox(reset);
    EXPECT_TRUE(reset->IsVisible());
    EXPECT_EQ(reset->GetResult(), 0);

    // Cancel ends it with result 2; showing it again keeps the account typed before.
    Click(reset, "CancelButton");
    ASSERT_FALSE(reset->IsVisible());
    EXPECT_EQ(reset->GetResult(), ResetPasswordUI::kResultCancelled);
    EXPECT_TRUE(login->IsEnabled());
    OpenReset();
    EXPECT_EQ(TextOf(reset, "NameEdit"), "nobody@example.com");
    EXPECT_EQ(Logged("ZRK_O_09").size(), 1u);
}

}  // namespace
