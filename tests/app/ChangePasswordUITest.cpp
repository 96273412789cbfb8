// The password change page of a signed-in member against the simulator: the password rules, the change that
// reaches the profile (and its file only while the member saves passwords), a refusal, and a reply that
// arrives after the member left the page.
#include "app/screens/ChangePasswordUI.h"

#include <cstdio>

#include "AccountScreenFixture.h"
#include "foundation/UserProfile.h"

namespace {

using accounttest::AccountScreenTest;

constexpr const char* kAccount = "0912345678";
constexpr const char* kPassword = "Sim-pass-2468";

class ChangePasswordUITest : public AccountScreenTest {
protected:
    // Signed in as the test member, with the page open as the settings frame would show it.
    void OpenPage(bool savePassword) {
        Start();
        UserProfile* profile = UserProfile::Instance();
        ASSERT_NE(profile, nullptr);
        profile->SavePassword = savePassword;
        profile->Account = kAccount;
        profile->Password = kPassword;
        // Signed in without the login screen, which would hand over to the main frame.
        login->Close();
        login = nullptr;
        GameCenter* center = AppGetGameCenter();
        ASSERT_TRUE(center->RequestLogin(kAccount, kPassword, ""));
        ASSERT_TRUE(RunUntil([center] { return center->loginState >= 2; })) << "state " << center->loginState;
        auto made = std::make_unique<ChangePasswordUI>();
        ASSERT_TRUE(made->Open(true));
        page = made.release();  // the manager deletes it once it closes
        ASSERT_TRUE(RunUntil([this] { return page->IsVisible(); }));
    }
    void Change(const std::string& password, const std::string& again) {
        Type(page, "NewCodeEdit", password);
        Type(page, "CheckCodeEdit", again);
        Click(page, "OkButton");
    }
    // The password the profile file holds, read by Python's XML parser and Base64 decoder; "(none)" when the
    // key is empty.
    std::string PasswordInFile() {
        const std::string command =
            "python3 -c \"import base64,sys,xml.etree.ElementTree as T; v=T.parse(sys.argv[1]).getroot()"
            ".findtext('Password') or ''; print(base64.urlsafe_b64decode(v+'='*(-len(v)%4)).decode() if v "
            "else '(none)')\" '" + documents + "user_profile.xml'";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return "(no python)";
        char line[256] = {};
        const bool read = fgets(line, sizeof line, pipe) != nullptr;
        pclose(pipe);
        std::string text = read ? line : "(unreadable)";
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    // Signs out and in again with that password: whether the service takes it, by the result it logged.
    bool ServiceTakes(const std::string& password) {
        GameCenter* center = AppGetGameCenter();
        center->Logout();
        const size_t before = Logged("ZRK_O_01").size();
        if (!center->RequestLogin(kAccount, password, ""))
            return false;
        std::vector<DataNode> logins;
        RunUntil([&] {
            logins = Logged("ZRK_O_01");
            return logins.size() > before;
        });
        DataNode* result = logins.size() > before ? logins.back().FindChild("result") : nullptr;
        return result && result->value == "0";
    }

    ChangePasswordUI* page = nullptr;
};

TEST_F(ChangePasswordUITest, InputErrorsShowTheirTextAndSendNothing) {
    OpenPage(true);
    struct Case {
        const char* what;
        const char* password;
        const char* again;
        int32_t text;
    };
    const Case cases[] = {
        {"seven characters", "Abc1234", "Abc1234", 1005},
        {"nothing typed", "", "", 1005},
        {"an underscore", "Abcd_1234", "Abcd_1234", 1028},
        {"a CJK character", "密碼Abcd1234", "密碼Abcd1234", 1028},
        {"a confirmation of seven", "Abcd1234", "Abcd123", 1007},
        {"a different confirmation", "Abcd1234", "Abcd1235", 1006},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Change(c.password, c.again);
        ASSERT_TRUE(WaitBox(page));
        EXPECT_EQ(BoxOf(page).title, "err");
        EXPECT_EQ(BoxOf(page).text, Text(c.text));
        CloseBox(page);
    }
    Frames(10);
    EXPECT_TRUE(Logged("ZRK_O_08").empty());
    EXPECT_EQ(UserProfile::Instance()->Password, kPassword);
}

// The profile file holds the new password only while the member saves passwords; the running session always
// has it for signing in again.
class ChangePasswordSavedTest : public ChangePasswordUITest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChangePasswordSavedTest, AConfirmedChangeReachesTheProfileAndTheService) {
    const bool save = GetParam();
    OpenPage(save);
    Change("Fresh2024pass", "Fresh2024pass");
    ASSERT_TRUE(WaitBox(page));
    EXPECT_EQ(BoxOf(page).title, "succeed");
    EXPECT_EQ(BoxOf(page).text, Text(1026));
    std::vector<DataNode> changes = Logged("ZRK_O_08");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(Param(changes[0], "pwd1"), "Fresh2024pass");
    EXPECT_EQ(Param(changes[0], "pwd2"), "Fresh2024pass");
    EXPECT_EQ(Param(changes[0], "memberToken"), AppGetGameCenter()->memberInfo.memberToken);
    EXPECT_EQ(UserProfile::Instance()->Password, "Fresh2024pass");
    EXPECT_EQ(PasswordInFile(), save ? "Fresh2024pass" : "(none)");
    // Closing the box empties the edits.
    CloseBox(page);
    EXPECT_EQ(TextOf(page, "NewCodeEdit"), "");
    EXPECT_EQ(TextOf(page, "CheckCodeEdit"), "");
    EXPECT_TRUE(ServiceTakes("Fresh2024pass"));
    EXPECT_FALSE(ServiceTakes(kPassword));
}

INSTANTIATE_TEST_SUITE_P(SavePassword, ChangePasswordSavedTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Saved" : "NotSaved"; });

TEST_F(ChangePasswordUITest, ARefusedChangeIsShownAndTheProfileKeepsTheOldPassword) {
    OpenPage(true);
    ASSERT_TRUE(UserProfile::Instance()->Save());
    AddRule(R"("txid":"ZRK_O_08","times":1,"result":"1066","message":"expired")");
    Change("Fresh2024pass", "Fresh2024pass");
    ASSERT_TRUE(WaitBox(page));
    EXPECT_EQ(BoxOf(page).title, "error");
    EXPECT_EQ(BoxOf(page).text, Text(1066) + "(1066)");
    EXPECT_EQ(UserProfile::Instance()->Password, kPassword);
    EXPECT_EQ(PasswordInFile(), kPassword);
}

TEST_F(ChangePasswordUITest, AReplyAfterTheMemberLeftThePageStillReachesTheProfile) {
    OpenPage(true);
    AddRule(R"("txid":"ZRK_O_08","times":1,"delayMs":500)");
    Change("Later2024pass", "Later2024pass");
    ASSERT_TRUE(page->IsChangePending());
    page->SetVisible(false);  // the settings frame shows another page
    ASSERT_TRUE(RunUntil([this] { return !page->IsChangePending(); }));
    EXPECT_EQ(UserProfile::Instance()->Password, "Later2024pass");
    EXPECT_EQ(PasswordInFile(), "Later2024pass");
    EXPECT_TRUE(BoxOf(page).title.empty());
    // Shown again, the page starts empty and shows no late box.
    page->SetVisible(true);
    Frames(5);
    EXPECT_EQ(TextOf(page, "NewCodeEdit"), "");
    EXPECT_TRUE(BoxOf(page).title.empty());
    EXPECT_TRUE(ServiceTakes("Later2024pass"));
}

}  // namespace
