// The registration and its code step driven by clicks and typing against the simulator: the account check,
// the password rules, the code request, the code screen (resend, cancel, empty code), the registration that
// signs the new member in, the service's refusals and its kick-out notice.
#include "app/screens/RegisterUI.h"

#include "AccountScreenFixture.h"
#include "app/screens/VerifyUI.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "foundation/UserProfile.h"

namespace {

using accounttest::AccountScreenTest;
using accounttest::Box;

constexpr const char* kCode = "246810";  // the simulator's one-time code

class RegisterUITest : public AccountScreenTest {
protected:
    // From the login screen to the shown registration screen, as accepting the licence agreement leads there.
    void OpenRegistration() {
        Start();
        login->OpenRegistration();
        ASSERT_TRUE(RunUntil([this] {
            registration = login->GetRegisterScreen();
            return registration && registration->IsVisible();
        }));
        EXPECT_FALSE(login->IsVisible());
    }
    // Types an account and has it checked until the service's answer arrived.
    void CheckAccount(const std::string& account) {
        Type(registration, "NameEdit", account);
        const size_t before = Logged("ZRK_O_03").size();
        Click(registration, "ConfirmButton");
        ASSERT_TRUE(RunUntil([&] { return Logged("ZRK_O_03").size() > before; }));
        // The reply's message is handled on a frame after the transfer completed.
        ASSERT_TRUE(RunUntil([&] { return OkEnabled() || !BoxOf(registration).text.empty(); }));
    }
    void FillRest(const std::string& phone, const std::string& password, const std::string& confirmation) {
        Type(registration, "PhoneEdit", phone);
        Type(registration, "PasswordEdit", password);
        Type(registration, "ConfirmEdit", confirmation);
    }
    bool OkEnabled() const {
        auto* ok = ControlOf<VCButton>(registration, "OkButton");
        return ok && ok->enabled;
    }
    bool VerifyLabelShown() const {
        auto* label = ControlOf<VisualComponent>(registration, "VerifyLabel");
        return label && label->visible;
    }
    // Presses "OkButton" and waits for the code screen.
    VerifyUI* RequestCode() {
        Click(registration, "OkButton");
        VerifyUI* verify = nullptr;
        RunUntil([&] {
            verify = registration->PeekVerify();
            return verify && verify->IsVisible();
        });
        return verify && verify->IsVisible() ? verify : nullptr;
    }

    RegisterUI* registration = nullptr;
};

TEST_F(RegisterUITest, RegistrationWithTheCodeSignsTheNewMemberInFromTheLoginScreen) {
    OpenRegistration();
    UserProfile* profile = UserProfile::Instance();
    ASSERT_NE(profile, nullptr);
    const std::string storedAccount = profile->Account;
    EXPECT_FALSE(OkEnabled());
    EXPECT_FALSE(VerifyLabelShown());
    // Blanks are taken out of the account before it is checked, and the edit shows the cleaned text.
    CheckAccount(" new member@example.com ");
    EXPECT_EQ(TextOf(registration, "NameEdit"), "newmember@example.com");
    ASSERT_TRUE(OkEnabled());
    EXPECT_TRUE(VerifyLabelShown());
    std::vector<DataNode> checks = Logged("ZRK_O_03");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(Param(checks[0], "account"), "newmember@example.com");

    FillRest("0922333444", "Abcd1234", "Abcd1234");
    VerifyUI* verify = RequestCode();
    ASSERT_NE(verify, nullptr);
    EXPECT_TRUE(verify->IsModal());
    EXPECT_EQ(TextOf(verify, "PhoneEdit"), "0922333444");
    EXPECT_EQ(TextOf(verify, "OtpCodeEdit"), "");
    std::vector<DataNode> codes = Logged("ZRK_O_05");
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(Param(codes[0], "mobile"), "0922333444");
    EXPECT_EQ(Param(codes[0], "type"), "1");

    Type(verify, "OtpCodeEdit", kCode);
    Click(verify, "OkButton");
    EXPECT_FALSE(verify->IsVisible());
    EXPECT_EQ(verify->GetResult(), VerifyUI::kResultCodeEntered);
    // The registration goes out, the screen fades back to the login screen and the new member is signed in
    // (the login screen then hands over to the main frame and goes).
    bool loginShown = false;
    ASSERT_TRUE(RunUntil([&] {
        LoginUI* shown = FindScreen<LoginUI>();
        RegisterUI* still = FindScreen<RegisterUI>();
        loginShown = loginShown || (shown && shown->IsVisible() && !(still && still->IsVisible()));
        return loginShown && AppGetGameCenter()->loginState == 3;
    })) << "state " << AppGetGameCenter()->loginState << ", login screen shown " << loginShown;
    std::vector<DataNode> registrations = Logged("ZRK_O_04");
    ASSERT_EQ(registrations.size(), 1u);
    const std::pair<const char*, const char*> sent[] = {
        {"account", "newmember@example.com"}, {"mobile", "0922333444"}, {"pwd1", "Abcd1234"},
        {"pwd2", "Abcd1234"},                 {"code", kCode},          {"name", "test"},
    };
    for (const auto& [name, value] : sent)
        EXPECT_EQ(Param(registrations[0], name), value) << name;
    std::vector<DataNode> logins = Logged("ZRK_O_01");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(Param(logins[0], "account"), "newmember@example.com");
    EXPECT_EQ(Param(logins[0], "pwd"), "Abcd1234");
    EXPECT_EQ(AppGetGameCenter()->memberInfo.account, "newmember@example.com");
    // The automatic sign-in leaves the member's stored account alone.
    EXPECT_EQ(profile->Account, storedAccount);
}

// Each input error: a box titled "err" with its text, and no request.
TEST_F(RegisterUITest, InputErrorsShowTheirTextAndSendNothing) {
    OpenRegistration();
    // An account without "@" is not checked.
    Type(registration, "NameEdit", "member.example.com");
    Click(registration, "ConfirmButton");
    ASSERT_TRUE(WaitBox(registration));
    EXPECT_EQ(BoxOf(registration).title, "err");
    EXPECT_EQ(BoxOf(registration).text, Text(1022));
    CloseBox(registration);
    Frames(10);
    EXPECT_TRUE(Logged("ZRK_O_03").empty());
    EXPECT_FALSE(OkEnabled());
    // The single character "@" passes the rule and is checked.
    CheckAccount("@");
    ASSERT_TRUE(OkEnabled());

    struct Case {
        const char* what;
        const char* phone;
        const char* password;
        const char* confirmation;
        int32_t text;
    };
    const Case cases[] = {
        {"seven letters and digits", "0922333444", "Abc1234", "Abc1234", 1005},
        {"a hyphen among eight", "0922333444", "Abc-1234", "Abc-1234", 1028},
        {"an accented letter", "0922333444", "Pässword12", "Pässword12", 1028},
        {"a blank", "0922333444", "Abcd 1234", "Abcd 1234", 1028},
        {"a confirmation of seven", "0922333444", "Abcd1234", "Abcd123", 1007},
        {"a confirmation one longer", "0922333444", "Abcd1234", "Abcd12345", 1006},
        {"a confirmation in another case", "0922333444", "Abcd1234", "abcd1234", 1006},
        {"no mobile number", "", "Abcd1234", "Abcd1234", 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillRest(c.phone, c.password, c.confirmation);
        Click(registration, "OkButton");
        ASSERT_TRUE(WaitBox(registration));
        EXPECT_EQ(BoxOf(registration).title, "err");
        EXPECT_EQ(BoxOf(registration).text, Text(c.text));
        CloseBox(registration);
    }
    Frames(10);
    EXPECT_TRUE(Logged("ZRK_O_05").empty());
    EXPECT_EQ(registration->PeekVerify(), nullptr);
}

TEST_F(RegisterUITest, TheCodeRequestWaitsForACheckOfTheAccountInTheEdit) {
    OpenRegistration();
    FillRest("0922333444", "Abcd1234", "Abcd1234");
    // Disabled before any check: a click sends nothing.
    Click(registration, "OkButton");
    Frames(10);
    EXPECT_TRUE(Logged("ZRK_O_05").empty());

    CheckAccount("first@example.com");
    ASSERT_TRUE(OkEnabled());
    // Another account typed after the check is not the checked one: disabled again until it is checked.
    Type(registration, "NameEdit", "second@example.com");
    EXPECT_FALSE(OkEnabled());
    EXPECT_FALSE(VerifyLabelShown());
    Click(registration, "OkButton");
    Frames(10);
    EXPECT_TRUE(Logged("ZRK_O_05").empty());

    // A refused check empties the account and leaves the code request disabled.
    CheckAccount("second@example.com");
    ASSERT_TRUE(OkEnabled());
    AddRule(R"("txid":"ZRK_O_03","times":1,"result":"1061","message":"taken")");
    CheckAccount("third@example.com");
    ASSERT_TRUE(WaitBox(registration));
    EXPECT_EQ(BoxOf(registration).title, "error");
    EXPECT_EQ(BoxOf(registration).text, Text(1061) + "(1061)");
    EXPECT_EQ(TextOf(registration, "NameEdit"), "");
    EXPECT_FALSE(OkEnabled());
    EXPECT_FALSE(VerifyLabelShown());
    CloseBox(registration);
    Click(registration, "OkButton");
    Frames(10);
    EXPECT_TRUE(Logged("ZRK_O_05").empty());
}

TEST_F(RegisterUITest, RefusalsOfTheServiceAreShownAndTheScreenStays) {
    OpenRegistration();
    CheckAccount("refused@example.com");
    ASSERT_TRUE(OkEnabled());
    // A number the service does not take: the refused code request is shown, no code screen opens.
    FillRest("0922", "Abcd1234", "Abcd1234");
    Click(registration, "OkButton");
    ASSERT_TRUE(WaitBox(registration));
    EXPECT_EQ(BoxOf(registration).title, "error");
    EXPECT_EQ(BoxOf(registration).text, Text(1062) + "(1062)");
    EXPECT_EQ(registration->PeekVerify(), nullptr);
    CloseBox(registration);

    // A wrong code: the registration is refused and the member can ask for a code again.
    Type(registration, "PhoneEdit", "0922333444");
    VerifyUI* verify = RequestCode();
    ASSERT_NE(verify, nullptr);
    Type(verify, "OtpCodeEdit", "000000");
    Click(verify, "OkButton");
    ASSERT_TRUE(WaitBox(registration));
    EXPECT_EQ(BoxOf(registration).title, "error");
    EXPECT_EQ(BoxOf(registration).text, Text(1063) + "(1063)");
    EXPECT_TRUE(registration->IsVisible());
    EXPECT_EQ(AppGetGameCenter()->loginState, 0);
    CloseBox(registration);
    EXPECT_EQ(TextOf(registration, "NameEdit"), "refused@example.com");
    ASSERT_NE(RequestCode(), nullptr);
    EXPECT_EQ(Logged("ZRK_O_05").size(), 3u);
    EXPECT_TRUE(Logged("ZRK_O_01").empty());
}

TEST_F(RegisterUITest, TheCodeScreenResendsCancelsAndWantsACode) {
    OpenRegistration();
    CheckAccount("code@example.com");
    FillRest("0922333444", "Abcd1234", "Abcd1234");
    VerifyUI* verify = RequestCode();
    ASSERT_NE(verify, nullptr);

    // An empty code is not accepted.
    Click(verify, "OkButton");
    ASSERT_TRUE(WaitBox(verify));
    EXPECT_EQ(BoxOf(verify).title, "err");
    EXPECT_EQ(BoxOf(verify).text, Text(1003));
    CloseBox(verify);
    EXPECT_TRUE(verify->IsVisible());

    // Sent again: the code screen reports it, the registration screen opens nothing more.
    Click(verify, "ResendButton");
    ASSERT_TRUE(WaitBox(verify));
    EXPECT_EQ(BoxOf(verify).title, "resent");
    EXPECT_EQ(BoxOf(verify).text, Text(1004));
    CloseBox(verify);
    std::vector<DataNode> codes = Logged("ZRK_O_05");
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(Param(codes[1], "mobile"), "0922333444");
    EXPECT_EQ(Param(codes[1], "type"), "1");
    // A refused resend shows the service's error on the code screen.
    AddRule(R"("txid":"ZRK_O_05","times":1,"result":"1062","message":"bad number")");
    Click(verify, "ResendButton");
    ASSERT_TRUE(WaitBox(verify));
    EXPECT_EQ(BoxOf(verify).title, "error");
    EXPECT_EQ(BoxOf(verify).text, Text(1062) + "(1062)");
    CloseBox(verify);
    // Without a number nothing is sent.
    Type(verify, "PhoneEdit", "");
    Click(verify, "ResendButton");
    ASSERT_TRUE(WaitBox(verify));
    EXPECT_EQ(BoxOf(verify).title, "err");
    EXPECT_EQ(BoxOf(verify).text, Text(1002));
    CloseBox(verify);
    EXPECT_EQ(Logged("ZRK_O_05").size(), 3u);

    // Cancel: back to the registration with what was typed, nothing registered; a new code can be asked.
    Click(verify, "CancelButton");
    EXPECT_FALSE(verify->IsVisible());
    EXPECT_EQ(verify->GetResult(), VerifyUI::kResultCancelled);
    Frames(10);
    EXPECT_TRUE(Logged("ZRK_O_04").empty());
    EXPECT_EQ(TextOf(registration, "NameEdit"), "code@example.com");
    EXPECT_EQ(TextOf(registration, "PasswordEdit"), "Abcd1234");
    EXPECT_TRUE(OkEnabled());
    VerifyUI* again = RequestCode();
    ASSERT_EQ(again, verify);  // the same code screen, emptied and filled again
    EXPECT_EQ(TextOf(again, "OtpCodeEdit"), "");
    EXPECT_EQ(TextOf(again, "PhoneEdit"), "0922333444");
    // Escape cancels the code step alone; the registration stays.
    AppBackRequest();
    Frames(5);
    EXPECT_FALSE(again->IsVisible());
    EXPECT_EQ(again->GetResult(), VerifyUI::kResultCancelled);
    EXPECT_TRUE(registration->IsVisible());
    EXPECT_TRUE(login->GetRegisterScreen() == registration && !login->IsVisible());
}

TEST_F(RegisterUITest, AServerNoticeIsShownAsAKickOutBox) {
    OpenRegistration();
    AddRule(R"("txid":"ZRK_O_03","times":1,"result":"912","message":"系統維護中，請稍後再試")");
    Type(registration, "NameEdit", "notice@example.com");
    Click(registration, "ConfirmButton");
    ASSERT_TRUE(WaitBox(registration));
    EXPECT_EQ(BoxOf(registration).title, "Kick_out");
    EXPECT_EQ(BoxOf(registration).text, "系統維護中，請稍後再試");
    EXPECT_FALSE(OkEnabled());
}

TEST_F(RegisterUITest, CancelAndBackReturnToTheLoginScreen) {
    OpenRegistration();
    Type(registration, "NameEdit", "left@example.com");
    Click(registration, "CancelButton");
    ASSERT_TRUE(RunUntil([this] { return !registration->IsVisible() && login->IsVisible(); }));
    // Shown again, everything starts afresh.
    login->OpenRegistration();
    ASSERT_TRUE(RunUntil([this] { return registration->IsVisible(); }));
    EXPECT_EQ(TextOf(registration, "NameEdit"), "");
    EXPECT_FALSE(OkEnabled());
    AppBackRequest();
    ASSERT_TRUE(RunUntil([this] { return !registration->IsVisible() && login->IsVisible(); }));
}

}  // namespace
