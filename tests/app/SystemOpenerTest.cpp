// The desktop opener: which texts may leave the terminal, and that they reach xdg-open as one untouched
// argument, for links alone and through the window.
#include "app/platform/SystemOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "app/platform/GameForm.h"
#include "support/TestSupport.h"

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

// A stand-in xdg-open first in PATH that appends its argument count and arguments to a log.
class FakeOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        const std::string script = folder_.File("xdg-open");
        ASSERT_TRUE(testsupport::WriteFileBytes(
            script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + folder_.File("log") + "'\n"));
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        setenv("PATH", folder_.Path().c_str(), 1);
    }
    void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

    // The log once it holds at least `size` bytes (the opener runs on its own); empty at the deadline.
    std::string LogOfAtLeast(size_t size) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string log = testsupport::ReadFileBytes(folder_.File("log"));
            if (log.size() >= size)
                return log;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }

    testsupport::ScopedTempDir folder_;
    std::string savedPath_;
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
    std::string expected;
    for (const auto& c : cases) {
        EXPECT_EQ(c.open(c.text), c.want) << c.name << " " << c.text;
        if (!c.want)
            continue;
        // Wait for this child before starting the next, so the log keeps the order of the calls.
        expected += "1\n" + c.text + "\n";
        EXPECT_EQ(LogOfAtLeast(expected.size()), expected) << c.name << " " << c.text;
    }
    // Every refused text was refused before anything started.
    EXPECT_EQ(testsupport::ReadFileBytes(folder_.File("log")), expected);
}

TEST_F(FakeOpenerTest, AMissingOpenerIsAFailureNotASuccess) {
    ASSERT_EQ(std::remove(folder_.File("xdg-open").c_str()), 0);
    EXPECT_FALSE(SystemOpener::Open("https://example.com", false));
    GameForm form;
    EXPECT_FALSE(form.OpenExternal("/home/u/Documents/MarketTerminal/terminal.deb"));
    EXPECT_FALSE(SystemOpener::Spawn({}));
    EXPECT_FALSE(SystemOpener::Spawn({""}));
}

}  // namespace
