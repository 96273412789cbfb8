// The feedback mail screens driven through the terminal's core with synthetic input against the simulator:
// input errors, the mail as the member service receives it, refusals, the kick-out notice and the page of
// the settings; the subject, line and address helpers on their own.
#include "app/screens/MailUI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ScreenAppFixture.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCRichEdit.h"
#include "foundation/AppNotification.h"

namespace {

using screenapp::ScreenAppTest;

// ---------------------------------------------------------------------------------------------------------
// Helpers on their own

struct CutCase {
    const char* text;
    size_t limit;
    const char* want;
};

TEST(MailTextTest, CutUtf8KeepsWholeCharactersOnly) {
    const CutCase cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},
        {"中文字", 4, "中"},           // the limit falls inside the second character
        {"中文字", 6, "中文"},         // exactly on a boundary
        {"中文字", 2, ""},             // not even the first character fits
        {"a中", 3, "a"},
        {"x\xF0\x9F\x93\x88y", 4, "x"},  // a four-byte character is not split either
        {"x\xF0\x9F\x93\x88y", 5, "x\xF0\x9F\x93\x88"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.limit));
        EXPECT_EQ(MailUI::CutUtf8(c.text, c.limit), c.want);
    }
}

TEST(MailTextTest, JoinMailLinesEndsEachParagraphWithCrLf) {
    struct Case {
        std::vector<std::string> lines;
        const char* want;
    };
    const Case cases[] = {
        {{"first\n", "second\n", "third"}, "first\r\nsecond\r\nthird"},
        {{"a wrapped ", "paragraph\n", "next"}, "a wrapped paragraph\r\nnext"},  // soft breaks add nothing
        {{"only the first\nfeed\n"}, "only the first\r\nfeed\n"},
        {{"\n", "\n"}, "\r\n\r\n"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailUI::JoinMailLines(c.lines), c.want);
}

TEST(MailTextTest, IsMailAddressNeedsOneAtWithTextAroundItAndNoBlanks) {
    const std::pair<const char*, bool> cases[] = {
        {"reader@example.com", true}, {"a@b", true},          {"", false},
        {"@example.com", false},      {"reader@", false},     {"two@at@example.com", false},
        {"with space@example.com", false}, {"tab\t@example.com", false}, {"line\n@example.com", false},
        {"no-at-sign", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(MailUI::IsMailAddress(text), valid) << text;
}

// ---------------------------------------------------------------------------------------------------------
// The screens

class MailUITest : public ScreenAppTest {
protected:
    // Presses the login screen's mail button and waits until the mail screen has taken over.
    MailUI* OpenMail() {
        Click(kit::Find(Login(), "ServiceButton"));
        MailUI* mail = nullptr;
        const bool shown = RunUntil([&] {
            mail = Login() ? Login()->GetMailScreen() : nullptr;
            return mail && mail->IsVisible() && mail->GetFadeState() == 0 && !Login()->IsVisible();
        });
        EXPECT_TRUE(shown) << "the mail screen did not open";
        return shown ? mail : nullptr;
    }
    static void Fill(MailUI* mail, const std::string& receiver, const std::vector<std::string>& lines) {
        mail->GetReceiverEdit()->SetText("");
        mail->GetContentEdit()->Clear();
        TypeInto(mail->GetReceiverEdit(), receiver);
        Click(mail->GetContentEdit());
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                AppKeyDown(13);
            if (!lines[i].empty())
                AppTextInput(lines[i].c_str());
        }
    }
    static void Send(MailUI* mail) { Click(kit::Find(mail, "OkButton")); }
    static std::string Python(const char* expression) {
        const std::string command = std::string("python3 -c '") + expression + "'";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        if (!pipe)
            return out;
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
};

TEST_F(MailUITest, InputErrorsShowTheirTextTitledErrAndSendNothing) {
    Start();
    MailUI* mail = OpenMail();
    ASSERT_NE(mail, nullptr);
    // Nobody is signed in: the reply address starts empty.
    EXPECT_EQ(mail->GetReceiverEdit()->text, "");
    struct Case {
        const char* name;
        const char* receiver;
        std::vector<std::string> lines;
        int32_t text;
    };
    const Case cases[] = {
        {"no receiver and no member address", "", {"hello"}, MailUI::kTextNoReceiver},
        {"blank receiver", "   ", {"hello"}, MailUI::kTextNoReceiver},
        {"receiver without @", "reader.example.com", {"hello"}, MailUI::kTextNoReceiver},
        {"empty text", "reader@example.com", {}, MailUI::kTextNoContent},
        {"text of blank lines", "reader@example.com", {" ", "", "  "}, MailUI::kTextNoContent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(mail, c.receiver, c.lines);
        Send(mail);
        ASSERT_TRUE(RunUntil([&] { return BoxShown(mail); }));
        EXPECT_EQ(ShownBox(mail), std::make_pair(std::string("err"), Text(c.text)));
        CloseBox(mail);
        ASSERT_TRUE(RunUntil([&] { return !BoxShown(mail); }));
    }
    Frames(10);
    EXPECT_TRUE(Logged("ZRK_O_22").empty());
    EXPECT_TRUE(mail->IsVisible());
}

TEST_F(MailUITest, SignedOutMailReachesTheServiceWithCrLfLinesAndTheFormattedDefaultSubject) {
    Start();
    MailUI* mail = OpenMail();
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetSubjectEdit()->text, "Skelvar 會員意見回饋");  // the layout's template under role 6
    std::string version;
    AppNotificationImp::Instance()->AppVersion(version);
    EXPECT_EQ(kit::Find<VCLabel>(mail, "VersionLabel")->caption, Text(MailUI::kTextVersion) + version);

    Fill(mail, "reader@example.com", {"第一行", "second line", "third"});
    mail->GetSubjectEdit()->SetText("");  // an emptied subject goes out as the formatted default
    Send(mail);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(mail); }));
    EXPECT_EQ(ShownBox(mail), std::make_pair(std::string("succeed"), Text(MailUI::kTextSent)));

    std::vector<DataNode> sent = Logged("ZRK_O_22");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ParamValue(sent[0], "content"), "第一行\r\nsecond line\r\nthird");
    EXPECT_EQ(ParamValue(sent[0], "receiver"), "reader@example.com");
    EXPECT_EQ(ParamValue(sent[0], "subject"), "Skelvar 會員意見回饋");
    EXPECT_EQ(ParamValue(sent[0], "type"), "1");
    EXPECT_EQ(ParamValue(sent[0], "memberToken"), "");
    EXPECT_EQ(ParamValue(sent[0], "currentVersion"), version);
    // The system version is the kernel release alone, as Python's platform module reads it.
    EXPECT_EQ(ParamValue(sent[0], "os"), Python("import platform; print(platform.release())"));

    // Closing the box fades the mail screen out and gives the login screen back.
    CloseBox(mail);
    ASSERT_TRUE(RunUntil([&] { return !mail->IsVisible() && Login()->IsVisible(); }));
}

TEST_F(MailUITest, CancelAndBackReturnToTheLoginScreenWithoutSending) {
    Start();
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back request" : "cancel button");
        MailUI* mail = OpenMail();
        ASSERT_NE(mail, nullptr);
        Fill(mail, "reader@example.com", {"never sent"});
        if (back)
            AppBackRequest();
        else
            Click(kit::Find(mail, "CancelButton"));
        ASSERT_TRUE(RunUntil([&] { return !mail->IsVisible() && Login()->IsVisible() && Login()->IsEnabled(); }));
    }
    EXPECT_TRUE(Logged("ZRK_O_22").empty());
}

TEST_F(MailUITest, RefusalsAndFailuresShowTheirErrorAndKeepTheFields) {
    Start();
    MailUI* mail = OpenMail();
    ASSERT_NE(mail, nullptr);
    struct Case {
        const char* name;
        const char* rule;
        const char* title;
        std::vector<std::string> inText;
    };
    const Case cases[] = {
        {"refused by the service", R"("txid":"ZRK_O_22","result":"1023","message":"意見內容過長","times":1)",
         "error", {"意見內容過長", "1023"}},
        {"transfer failed", R"("txid":"ZRK_O_22","status":500,"times":1)", "error", {"500"}},
        {"kick-out notice", R"("txid":"ZRK_O_22","result":"912","message":"帳號已在其他裝置登入","times":1)",
         "Kick_out", {"帳號已在其他裝置登入"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rule(c.rule);
        Fill(mail, "reader@example.com", {"keep me"});
        Send(mail);
        ASSERT_TRUE(RunUntil([&] { return BoxShown(mail); }));
        const auto [title, text] = ShownBox(mail);
        EXPECT_EQ(title, c.title);
        for (const std::string& part : c.inText)
            EXPECT_NE(text.find(part), std::string::npos) << text;
        // The stale message of an earlier reply never stands in for a failed transfer.
        if (std::string(c.name) == "transfer failed") {
            EXPECT_EQ(text.find("意見內容過長"), std::string::npos) << text;
        }
        CloseBox(mail);
        // The box fades out in real time; once it has gone, no second box follows for the same reply.
        ASSERT_TRUE(RunUntil([&] { return !BoxShown(mail); }));
        Frames(20);
        EXPECT_FALSE(BoxShown(mail)) << ShownBox(mail).first;
        EXPECT_TRUE(mail->IsVisible());
        EXPECT_EQ(mail->GetReceiverEdit()->text, "reader@example.com");
        EXPECT_EQ(MailUI::JoinMailLines(mail->GetContentEdit()->lines.lines), "keep me");
        EXPECT_TRUE(kit::Find(mail, "OkButton")->enabled);
    }
}

TEST_F(MailUITest, ADoublePressSendsOneMail) {
    Start();
    MailUI* mail = OpenMail();
    ASSERT_NE(mail, nullptr);
    Rule(R"("txid":"ZRK_O_22","delayMs":300,"times":1)");
    Fill(mail, "reader@example.com", {"once"});
    Send(mail);
    Send(mail);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(mail); }));
    EXPECT_EQ(ShownBox(mail).first, "succeed");
    Frames(20);
    EXPECT_EQ(Logged("ZRK_O_22").size(), 1u);
}

TEST_F(MailUITest, SubjectTemplateIsFormattedBoundedAndCutOnACharacterBoundary) {
    Start();
    MailUI* mail = OpenMail();
    ASSERT_NE(mail, nullptr);
    std::string twenty, sixty;
    for (int i = 0; i < 10; ++i)
        twenty += "意見";
    for (int i = 0; i < 30; ++i)
        sixty += "意見";
    struct Case {
        std::string hint;
        std::string want;
    };
    const Case cases[] = {
        {"%s 會員意見回饋", "Skelvar 會員意見回饋"},
        {"%s/%s", "Skelvar/"},  // one argument: the second conversion shows nothing
        {"100%% %s", "100% Skelvar"},
        {"%n%s", "%nSkelvar"},  // not a conversion: stays as written
        {sixty + "%s", twenty},  // 180 bytes: cut to whole characters within 62 bytes
        {"a" + sixty, "a" + twenty},  // 61 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        mail->GetSubjectEdit()->hint = c.hint;
        EXPECT_EQ(mail->DefaultSubject(), c.want);
    }
    // The cut default goes out whole: the service would see a split character as a replacement character
    // and refuse the mail.
    mail->GetSubjectEdit()->hint = sixty + "%s";
    Fill(mail, "reader@example.com", {"long subject"});
    mail->GetSubjectEdit()->SetText("");
    Send(mail);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(mail); }));
    EXPECT_EQ(ShownBox(mail).first, "succeed");
    std::vector<DataNode> sent = Logged("ZRK_O_22");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ParamValue(sent[0], "subject"), twenty);
}

TEST_F(MailUITest, SettingsPageSendsForTheSignedInMemberAndStaysAfterwards) {
    Start();
    GameCenter* center = AppGetGameCenter();
    ASSERT_TRUE(center->RequestLogin("0912345678", "Sim-pass-2468", "test"));
    ASSERT_TRUE(RunUntil([&] { return center->loginState >= 2; })) << "state " << center->loginState;

    auto* page = new SettingMailUI();  // the manager deletes it once closed
    ASSERT_TRUE(page->Open(true));
    ASSERT_TRUE(RunUntil([&] { return page->IsVisible() && page->GetFadeState() == 0; }));
    EXPECT_EQ(page->GetReceiverEdit()->text, "member@example.com");
    // The settings frame gives the page its size; the background fills it at the page's origin.
    page->RequestResize(900, 600);
    VisualComponent* bg = kit::Find(page, "BgPanel");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(std::make_pair(bg->width, bg->height), std::make_pair(900, 600));

    // An emptied reply address falls back to the member's own.
    Fill(page, "", {"from the settings"});
    Send(page);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(page); }));
    EXPECT_EQ(ShownBox(page).first, "succeed");
    std::vector<DataNode> sent = Logged("ZRK_O_22");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ParamValue(sent[0], "receiver"), "member@example.com");
    EXPECT_NE(ParamValue(sent[0], "memberToken"), "");
    EXPECT_EQ(ParamValue(sent[0], "content"), "from the settings");

    CloseBox(page);
    ASSERT_TRUE(RunUntil([&] { return !BoxShown(page); }));
    Frames(10);
    EXPECT_TRUE(page->IsVisible());
    EXPECT_TRUE(page->GetContentEdit()->IsEmpty());
}

}  // namespace
