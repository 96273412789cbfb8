// The save panel through stand-in zenity programs: what zenity is asked, which answers reach the callback
// (and only from Pump), and that the panel is never left behind as a zombie or a second window.
#include "app/platform/ImageFileDialogImp.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/FakePrograms.h"

namespace {

struct Delivered {
    std::vector<std::string> paths;
    std::vector<std::thread::id> threads;
};
Delivered delivered;

void RecordPath(const char* path) {
    delivered.paths.emplace_back(path);
    delivered.threads.push_back(std::this_thread::get_id());
}

TEST(ImageFileDialogTest, TheResultReachesTheCallbackOnlyWhenOneIsSet) {
    struct Panel : ImageFileDialog {
        void Open(const char*) override {}
    } panel;
    delivered = Delivered{};
    panel.OnResult("/tmp/a.png");
    EXPECT_TRUE(delivered.paths.empty());
    panel.SetCallback(&RecordPath);
    panel.OnResult("/tmp/a.png");
    EXPECT_EQ(delivered.paths, std::vector<std::string>{"/tmp/a.png"});
}

TEST(ImageFileDialogTest, OnlyPictureNamesKeepTheirEnding) {
    const struct {
        const char* path;
        const char* want;
    } cases[] = {
        {"/home/u/chart.jpg", "/home/u/chart.jpg"},
        {"/home/u/chart.PNG", "/home/u/chart.PNG"},
        {"/home/u/chart.JpEg", "/home/u/chart.JpEg"},
        {"/home/u/chart", "/home/u/chart.jpg"},
        {"/home/u/chart.gif", "/home/u/chart.gif.jpg"},
        {"/home/u/chart.png.txt", "/home/u/chart.png.txt.jpg"},
        {"/home/u/jpg", "/home/u/jpg.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageFileDialogImp::WithPictureSuffix(c.path), c.want) << c.path;
}

class ImageFileDialogImpTest : public ::testing::Test {
protected:
    void SetUp() override {
        delivered = Delivered{};
        panel_.SetCallback(&RecordPath);
    }
    void TearDown() override { panel_.Cancel(); }

    // A stand-in zenity that records its arguments and its process id, then runs `then`.
    bool FakeZenity(const std::string& then) {
        return programs_.AddRecorder("zenity", "echo $$ > '" + programs_.File("pid") + "'\n" + then);
    }
    // Pumps the panel until the condition holds; false at the deadline.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            panel_.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The stand-in's process id once it has written it.
    pid_t ZenityPid() {
        programs_.Calls(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            const std::string text = testsupport::ReadFileBytes(programs_.File("pid"));
            if (!text.empty() && text.back() == '\n')
                return std::stoi(text);
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Waits until the child has exited, leaving it for the panel to reap; false at the deadline.
    static bool WaitForExitWithoutReaping(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
                return false;
            if (info.si_pid == pid)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Neither running nor a zombie: no child of ours by that id is left to wait for.
    static bool Gone(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD; }

    testsupport::FakePrograms programs_;
    ImageFileDialogImp panel_;
};

TEST_F(ImageFileDialogImpTest, ZenityIsAskedForASavePanelOfPictures) {
    ASSERT_TRUE(FakeZenity("exit 1"));
    panel_.Open("-SaveFileTo \"here\"");
    const std::vector<std::string> want{"--file-selection", "--save", "--confirm-overwrite",
                                        "--title=-SaveFileTo \"here\"", "--file-filter=*.jpg *.png"};
    EXPECT_EQ(programs_.Calls(1), std::vector<std::vector<std::string>>{want});
    EXPECT_TRUE(PumpUntil([&] { return !panel_.IsOpen(); }));
}

TEST_F(ImageFileDialogImpTest, TheAnswerIsDeliveredOnlyByPumpAndTheChildIsReaped) {
    const struct {
        const char* then;
        std::vector<std::string> want;
    } cases[] = {
        {"printf '%s\\n' '/home/member/Pictures/chart 1.png'", {"/home/member/Pictures/chart 1.png"}},
        {"printf '%s\\n' '/home/member/chart'", {"/home/member/chart.jpg"}},
        {"printf '%s\\n' '/home/member/CHART.JPEG'", {"/home/member/CHART.JPEG"}},
        {"printf '%s' '/home/member/no-line-end.png'", {"/home/member/no-line-end.png"}},
        {"printf '%s\\n' '/home/member/cancelled.png'; exit 1", {}},  // Cancel: whatever was written
        {"exit 0", {}},                                               // an empty answer
        {"printf '%s\\n' 'relative.png'", {}},
        {"kill -9 $$", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.then);
        delivered = Delivered{};
        programs_.Remove("pid");
        ASSERT_TRUE(FakeZenity(c.then));
        const size_t before = programs_.CallsNow().size();
        panel_.Open("SaveFileTo");
        ASSERT_TRUE(panel_.IsOpen());
        ASSERT_EQ(programs_.Calls(before + 1).size(), before + 1);
        const pid_t pid = ZenityPid();
        ASSERT_GT(pid, 0);
        // Even once the panel has exited, nothing arrives without the frame loop's Pump.
        ASSERT_TRUE(WaitForExitWithoutReaping(pid));
        EXPECT_TRUE(delivered.paths.empty());
        ASSERT_TRUE(PumpUntil([&] { return !panel_.IsOpen(); }));
        EXPECT_EQ(delivered.paths, c.want);
        for (const std::thread::id& thread : delivered.threads)
            EXPECT_EQ(thread, std::this_thread::get_id());
        EXPECT_TRUE(Gone(pid));
    }
}

TEST_F(ImageFileDialogImpTest, ASecondOpenWhileThePanelIsUpDoesNothingAndShutDownClosesIt) {
    ASSERT_TRUE(FakeZenity("exec /bin/sleep 600"));
    panel_.Open("SaveFileTo");
    const pid_t pid = ZenityPid();
    ASSERT_GT(pid, 0);
    panel_.Open("Again");
    panel_.Pump();
    EXPECT_TRUE(panel_.IsOpen());
    // Shut-down closes the first panel itself, and reaps it.
    panel_.Cancel();
    EXPECT_FALSE(panel_.IsOpen());
    EXPECT_TRUE(Gone(pid));
    EXPECT_TRUE(delivered.paths.empty());
    // A new panel may open afterwards; it is the second and last that ever started.
    ASSERT_TRUE(FakeZenity("printf '%s\\n' /tmp/after.png"));
    panel_.Open("Later");
    ASSERT_TRUE(PumpUntil([&] { return !panel_.IsOpen(); }));
    EXPECT_EQ(delivered.paths, std::vector<std::string>{"/tmp/after.png"});
    const auto calls = programs_.CallsNow();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0][3], "--title=SaveFileTo");
    EXPECT_EQ(calls[1][3], "--title=Later");
}

TEST_F(ImageFileDialogImpTest, ACompletedNameThatExistsBringsThePanelBackOnIt) {
    // zenity asked about "chart" before overwriting, never about "chart.jpg": the member must see that name.
    const std::string typed = programs_.File("chart");
    ASSERT_TRUE(testsupport::WriteFileBytes(typed + ".jpg", "an earlier capture"));
    // The stand-in answers the name it is offered, or else the name as typed.
    ASSERT_TRUE(FakeZenity("case \"$6\" in --filename=*) printf '%s\\n' \"${6#--filename=}\";; "
                           "*) printf '%s\\n' '" + typed + "';; esac"));
    panel_.Open("SaveFileTo");
    ASSERT_TRUE(PumpUntil([&] { return !panel_.IsOpen() && programs_.CallsNow().size() == 2; }));
    const auto calls = programs_.CallsNow();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].size(), 5u);
    EXPECT_EQ(calls[1].back(), "--filename=" + typed + ".jpg");
    EXPECT_EQ(calls[1][3], "--title=SaveFileTo");
    EXPECT_EQ(delivered.paths, std::vector<std::string>{typed + ".jpg"});
}

TEST_F(ImageFileDialogImpTest, WithoutZenityNothingHappens) {
    panel_.Open("SaveFileTo");
    EXPECT_FALSE(panel_.IsOpen());
    panel_.Pump();
    EXPECT_TRUE(delivered.paths.empty());
}

}  // namespace
