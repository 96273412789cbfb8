// The desktop opener: which texts may leave the terminal, and that they reach xdg-open as one untouched
// argument, for links alone and through the window.
#include "app/platform/SystemOpener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/platform/GameForm.h"
#include "support/FakePrograms.h"

namespace {

TEST(SystemOpenerTest, OnlyWebAndMailLinksAndAbsolutePathsReachTheOpener) {
    const struct {
        const char* text;
        bool files;
        bool want;
    } cases[] = {
        {"https://example.com/a?b=c", false, true}, {"HTTP://example.com", false, true},
        {"mailto:someone@example.com", false, true}, {"ftp://example.com", false, false},
        {"file:///etc/passwd", false, false},       {"-h", true, false},
        {"--help", false, false},                   {"/home/u/Documents/MarketTerminal/a.deb", true, true},
        {"/home/u/a.deb", false, false},            {"relative/a.deb", true, false},
        {"", true, false},                          {"https://", false, false},
        {"https://a\nb", false, false},             {"javascript:alert(1)", true, false},
        {" https://example.com", false, false},     {"https://a\x7f", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemOpener::IsOpenable(c.text, c.files), c.want) << c.text;
}

// A stand-in xdg-open, the only program on PATH, that records its arguments.
class FakeOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(programs_.AddRecorder("xdg-open")); }

    testsupport::FakePrograms programs_;
};

TEST_F(FakeOpenerTest, AcceptedTextsArriveAsOneVerbatimArgumentAndRefusedOnesNeverStartIt) {
    GameForm form;
    using Opener = std::function<bool(const std::string&)>;
    const Opener browser = [](const std::string& text) { return SystemOpener::Open(text, false); };
    const Opener window = [&form](const std::string& text) { return form.OpenExternal(text); };
    const struct {
        const char* name;
        Opener open;
        std::string text;
        bool want;
    } cases[] = {
        // Spaces, quotes and shell syntax stay inside the one argument: no shell ever reads them.
        {"browser", browser, "https://example.com/a b;touch 'x' $(id) `id` | cat", true},
        {"browser", browser, "mailto:member@example.com?subject=a&body=b", true},
        {"browser", browser, "/tmp/a.deb", false},
        {"browser", browser, "-e https://example.com", false},
        {"browser", browser, "file:///etc/passwd", false},
        {"window", window, "/home/u/Documents/MarketTerminal/terminal.deb", true},
        {"window", window, "--version", false},
        {"window", window, "https://example.com/\r\nx", false},
    };
    std::vector<std::vector<std::string>> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(c.open(c.text), c.want) << c.name << " " << c.text;
        if (!c.want)
            continue;
        // Wait for this child before starting the next, so the log keeps the order of the calls.
        expected.push_back({c.text});
        EXPECT_EQ(programs_.Calls(expected.size()), expected) << c.name << " " << c.text;
    }
    // Every refused text was refused before anything started.
    EXPECT_EQ(programs_.CallsNow(), expected);
}

TEST_F(FakeOpenerTest, AMissingOpenerIsAFailureNotASuccess) {
    ASSERT_TRUE(programs_.Remove("xdg-open"));
    EXPECT_FALSE(SystemOpener::Open("https://example.com", false));
    GameForm form;
    EXPECT_FALSE(form.OpenExternal("/home/u/Documents/MarketTerminal/terminal.deb"));
    EXPECT_FALSE(SystemOpener::Spawn({}));
    EXPECT_FALSE(SystemOpener::Spawn({""}));
}

}  // namespace
