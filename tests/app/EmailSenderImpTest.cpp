// The mail bridge: what reaches xdg-email (a stand-in that records its arguments, and the real xdg-email
// through its hook), the operating system line of the body, and the recipients that never start it.
#include "app/platform/EmailSenderImp.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/FakePrograms.h"

namespace {

using Args = std::vector<std::string>;

std::string Release() {
    utsname names{};
    return uname(&names) == 0 ? names.release : "";
}

TEST(EmailSenderImpTest, TheBodyEndsWithTheKernelReleaseAndNothingAfterIt) {
    const std::string release = Release();
    ASSERT_FALSE(release.empty());
    EXPECT_EQ(EmailSenderImp::MailBody("Hello"), "Hello\nOS-version: " + release);
    EXPECT_EQ(EmailSenderImp::MailBody(""), "\nOS-version: " + release);
}

class EmailSenderFakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(programs_.AddRecorder("xdg-email")); }
    testsupport::FakePrograms programs_;
};

TEST_F(EmailSenderFakeTest, EveryTextArrivesAsOneUntouchedArgument) {
    const std::string os = "\nOS-version: " + Release();
    const struct {
        std::vector<std::string> to;
        std::string subject, body;
        Args want;
    } cases[] = {
        {{"member@example.com"},
         "Feedback",
         "Line 1\nLine 2",
         {"--utf8", "--subject", "Feedback", "--body", "Line 1\nLine 2" + os, "member@example.com"}},
        // Shell syntax and option-like texts stay values: no shell reads them, and each follows its option.
        {{"a@example.com", "b@example.org"},
         "-x $(id) `id`; a | b",
         "--attach=/etc/passwd",
         {"--utf8", "--subject", "-x $(id) `id`; a | b", "--body", "--attach=/etc/passwd" + os,
          "a@example.com", "b@example.org"}},
        // xdg-email refuses an empty subject, so the message goes without one.
        {{"member@example.com"},
         "",
         "\xe6\x84\x8f\xe8\xa6\x8b",
         {"--utf8", "--body", "\xe6\x84\x8f\xe8\xa6\x8b" + os, "member@example.com"}},
    };
    std::vector<Args> expected;
    for (const auto& c : cases) {
        EXPECT_TRUE(EmailSenderImp::Instance()->ComposeMail(c.to, c.subject, c.body)) << c.subject;
        // One call at a time, so the log keeps their order.
        expected.push_back(c.want);
        EXPECT_EQ(programs_.Calls(expected.size()), expected) << c.subject;
    }
}

TEST_F(EmailSenderFakeTest, RecipientsThatAreNotPlainAddressesStartNothing) {
    const std::vector<std::vector<std::string>> refused = {
        {},
        {"-h@example.com"},
        {"--subject"},
        {"mailto:a@example.com?attach=/home/member/.ssh/id_rsa"},
        {"MAILTO:a@example.com?attach=/etc/passwd"},
        {"a@example.com\nb@example.com"},
        {"a@example.com\x7f"},
        {"nobody"},
        {""},
        {"good@example.com", "-bad@example.com"},
    };
    for (const auto& to : refused)
        EXPECT_FALSE(EmailSenderImp::Instance()->ComposeMail(to, "s", "b"))
            << (to.empty() ? "(none)" : to.back());
    // A last accepted mail is the only call ever recorded: the refused ones started nothing.
    ASSERT_TRUE(EmailSenderImp::Instance()->ComposeMail({"ok@example.com"}, "s", "b"));
    const auto calls = programs_.Calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].back(), "ok@example.com");
    EXPECT_EQ(programs_.CallsNow().size(), 1u);
}

TEST_F(EmailSenderFakeTest, AMissingMailProgramIsAFailure) {
    ASSERT_TRUE(programs_.Remove("xdg-email"));
    EXPECT_FALSE(EmailSenderImp::Instance()->ComposeMail({"member@example.com"}, "s", "b"));
}

// The mailto link's address and its fields, decoded.
std::map<std::string, std::string> MailtoFields(const std::string& link, std::string& address) {
    auto decode = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    const size_t query = link.find('?');
    address = decode(link.substr(0, query));
    std::map<std::string, std::string> fields;
    for (size_t start = query; start != std::string::npos;) {
        const size_t end = link.find('&', start + 1);
        const std::string field = link.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        const size_t equals = field.find('=');
        fields[field.substr(0, equals)] = equals == std::string::npos ? "" : decode(field.substr(equals + 1));
        start = end;
    }
    return fields;
}

// The real xdg-email hands its mailto link to an xdg-email-hook.sh on PATH when there is one: it accepts the
// arguments and the link carries every text.
TEST(EmailSenderRealTest, TheDesktopScriptTakesTheArgumentsAndBuildsTheLink) {
    testsupport::FakePrograms programs("/usr/bin:/bin");
    ASSERT_TRUE(programs.AddRecorder("xdg-email-hook.sh"));
    // xdg-email ends the body's lines with CR LF, as mail does.
    const std::string body = "Line 1\r\nLine 2 \xc3\xa4\r\nOS-version: " + Release();
    const struct {
        std::string subject;
        std::map<std::string, std::string> want;
    } cases[] = {
        {"Feedback & more? $(id)",
         {{"subject", "Feedback & more? $(id)"}, {"body", body}, {"to", "second@example.org"}}},
        {"", {{"body", body}, {"to", "second@example.org"}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(EmailSenderImp::Instance()->ComposeMail({"member@example.com", "second@example.org"},
                                                            cases[i].subject, "Line 1\nLine 2 \xc3\xa4"));
        const auto calls = programs.Calls(i + 1);
        ASSERT_EQ(calls.size(), i + 1) << "xdg-email refused the arguments: " << cases[i].subject;
        ASSERT_EQ(calls[i].size(), 1u);
        std::string address;
        EXPECT_EQ(MailtoFields(calls[i][0], address), cases[i].want) << calls[i][0];
        EXPECT_EQ(address, "mailto:member@example.com");
    }
}

}  // namespace
