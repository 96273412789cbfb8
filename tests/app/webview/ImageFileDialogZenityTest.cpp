// The save panel with the real zenity under Xvfb, driven by synthetic keys: zenity takes the arguments, a
// typed name comes back through Pump with its picture ending, and Escape delivers nothing.
#include "app/platform/ImageFileDialogImp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> chosen;

void RecordPath(const char* path) {
    chosen.emplace_back(path);
}

class ImageFileDialogZenityTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display (run the suite under xvfb-run)";
        chosen.clear();
        panel_.SetCallback(&RecordPath);
    }
    void TearDown() override { panel_.Cancel(); }

    // Opens the panel, types the text into it once it has the focus, then presses the key; true once the
    // panel has closed.
    bool Answer(const std::string& text, const char* key) {
        panel_.Open("SaveFileTo");
        if (!panel_.IsOpen())
            return false;
        // Only a mapped window takes the focus (X answers BadMatch otherwise), and zenity names its window
        // before a busy machine has mapped it: the search waits for a visible one.
        std::vector<std::string> argv{"/usr/bin/xdotool", "search",     "--sync",      "--onlyvisible",
                                      "--name",           "SaveFileTo", "windowfocus", "--sync"};
        if (!text.empty())
            argv.insert(argv.end(), {"type", "--delay", "5", text});
        {
            // xdotool's "type" takes every argument after it as text, so the key is a run of its own.
            testsupport::ChildProcess typist(argv);
            std::string line;
            while (typist.ReadLine(line, 60000)) {
            }
        }
        // A key pressed while the panel still looks at its folder is lost, so it is pressed again, as a
        // member would, until the panel closes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto nextPress = std::chrono::steady_clock::now();
        while (panel_.IsOpen() && std::chrono::steady_clock::now() < deadline) {
            if (std::chrono::steady_clock::now() >= nextPress) {
                testsupport::ChildProcess presser({"/usr/bin/xdotool", "key", key});
                nextPress = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            }
            panel_.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !panel_.IsOpen();
    }

    testsupport::ScopedTempDir folder_;
    ImageFileDialogImp panel_;
};

TEST_F(ImageFileDialogZenityTest, ATypedNameComesBackAsAJpegPath) {
    ASSERT_TRUE(Answer(folder_.File("chart"), "Return"));
    EXPECT_EQ(chosen, std::vector<std::string>{folder_.File("chart.jpg")});
}

TEST_F(ImageFileDialogZenityTest, EscapeDeliversNothing) {
    ASSERT_TRUE(Answer("", "Escape"));
    EXPECT_TRUE(chosen.empty());
}

}  // namespace
