// The modules loaded on first use: where they are looked for, what a missing, broken, foreign or newer module
// gives (one line, never tried again), that a module is never there twice, and the bridges without their
// modules answering "not available" without crashing.
#include "app/platform/PlatformModule.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/platform/AudioM4aWriter.h"
#include "app/platform/AudioRecorderImp.h"
#include "app/platform/FBFriendFetcherImp.h"
#include "app/platform/MediaModule.h"
#include "app/platform/WebViewController.h"
#include "app/platform/WebViewDialogImp.h"
#include "app/platform/WebViewModule.h"
#include "support/TestSupport.h"

namespace {

// How many times `text` occurs in `log`.
size_t Count(const std::string& log, const std::string& text) {
    size_t count = 0;
    // The search goes on one character after the last hit's start, so overlapping hits count too:
    // "aa" occurs twice in "aaa".
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The build tree's copy of a module: the last place the loader tries.
std::string BuiltModule(PlatformModule& module) {
    const std::vector<std::string> paths = module.Candidates();
    return paths.empty() ? std::string() : paths.back();
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure returns -1 and gives an empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string program(path, length > 0 ? size_t(length) : 0);
    // Cuts at the last slash: "/build/app/tests" becomes "/build/app".
    return program.substr(0, program.rfind('/'));
}

TEST(PlatformModuleTest, ModulesAreLookedForBesideTheProgramThenInTheBuildTree) {
    for (PlatformModule* module : {&WebViewModule(), &MediaModule()}) {
        const std::vector<std::string> paths = module->Candidates();
        // An ASSERT, because the lines below index both entries. The two paths must share the file
        // name and differ only in the folder.
        ASSERT_EQ(paths.size(), 2u);
        EXPECT_EQ(paths[0].substr(0, paths[0].rfind('/')), ProgramFolder());
        EXPECT_EQ(paths[0].substr(paths[0].rfind('/') + 1), paths[1].substr(paths[1].rfind('/') + 1));
        // The suites depend on both modules, so the build tree holds them.
        EXPECT_EQ(access(paths[1].c_str(), R_OK), 0) << paths[1];
    }
}

TEST(PlatformModuleTest, AnUnusableModuleIsNotAvailableWithOneLineAndIsNotTriedAgain) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("text.so"), "not a shared object"));
    // The real, loadable module. In the second case it stands behind the broken text.so and
    // Interface still gives null: the first file found decides, and a later good one is not tried.
    // The last two cases load this same file but ask for a wrong factory or version.
    const std::string media = BuiltModule(MediaModule());
    const struct {
        const char* label;
        std::vector<std::string> paths;
        const char* factory;
        int version;
        const char* why;  // in the line
    } cases[] = {
        {"nowhere", {dir.File("absent.so"), dir.File("also-absent.so")}, kMediaModuleFactory, kMediaModuleVersion,
         "test.so is neither beside the program nor in the build tree"},
        {"not a shared object", {dir.File("text.so"), media}, kMediaModuleFactory, kMediaModuleVersion, "text.so"},
        {"no factory", {media}, "NoSuchFactory", kMediaModuleVersion, "has no NoSuchFactory"},
        {"another version", {media}, kMediaModuleFactory, kMediaModuleVersion + 1, "is of another version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new object for each case, since a module remembers that it failed.
        PlatformModule module("the test feature", "test.so", "", c.factory);
        module.SetCandidatesForTests(c.paths);
        testing::internal::CaptureStderr();
        EXPECT_EQ(module.Interface(c.version), nullptr);
        // The second call must give null again without adding a line, which the count of newlines
        // below checks.
        EXPECT_EQ(module.Interface(c.version), nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(log, "\n"), 1u) << log;
        // rfind with position 0 can only match at the start, so this is a prefix test.
        EXPECT_EQ(log.rfind("the test feature not available: ", 0), 0u) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        EXPECT_FALSE(module.Loaded());
    }
}

TEST(PlatformModuleTest, TheFirstCopyFoundLoadsAndIsTheProcesssOnlyOne) {
    testsupport::ScopedTempDir dir;
    PlatformModule module("the test feature", kMediaModuleFile, "", kMediaModuleFactory);
    // The absent first path is passed over in silence: nothing may reach stderr when a later
    // candidate loads.
    module.SetCandidatesForTests({dir.File("absent.so"), BuiltModule(MediaModule())});
    EXPECT_FALSE(module.Loaded());
    testing::internal::CaptureStderr();
    void* kit = module.Interface(kMediaModuleVersion);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(kit, nullptr);
    EXPECT_TRUE(module.Loaded());
    // The same file loaded again is the same module: one kit, one copy of its state.
    EXPECT_EQ(kit, static_cast<void*>(LoadMediaKit()));
}

// The bridges with their modules out of reach.
class PlatformModuleMissingTest : public ::testing::Test {
protected:
    // Both paths lie in an empty temporary folder, so neither file exists. An earlier test in the
    // same process may have loaded the media module already; the tests below rely on it being out
    // of reach all the same.
    void SetUp() override {
        WebViewModule().SetCandidatesForTests({dir.File(kWebViewModuleFile)});
        MediaModule().SetCandidatesForTests({dir.File(kMediaModuleFile)});
    }
    // The two modules are shared by the process, so the test paths are taken out again for
    // whatever test runs next.
    void TearDown() override {
        WebViewModule().SetCandidatesForTests({});
        MediaModule().SetCandidatesForTests({});
    }
    testsupport::ScopedTempDir dir;
};

TEST_F(PlatformModuleMissingTest, WithoutTheWebViewModuleNoPageOpens) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WebViewToolkit::Start());
    EXPECT_FALSE(WebViewToolkit::Started());
    // Filled with other values first, so that the zeros below show that the failed call cleared
    // the array.
    int32_t area[4] = {1, 2, 3, 4};
    EXPECT_FALSE(WebViewToolkit::ScreenArea(area, true));
    EXPECT_EQ(std::vector<int32_t>(area, area + 4), (std::vector<int32_t>{0, 0, 0, 0}));
    // These two return nothing; the test only asks that they come back without the module.
    WebViewToolkit::Pump();
    WebViewToolkit::ClearCookies();

    WebViewDialogImp bridge;
    EXPECT_FALSE(bridge.OpenUrl("http://127.0.0.1/page", false));
    EXPECT_FALSE(bridge.OpenHtml("<p>text</p>", true));
    EXPECT_EQ(bridge.GetController(), nullptr);
    EXPECT_FALSE(bridge.Hide());
    // Without a screen to measure, a size of 0 stays 0.
    bridge.SetBounds(5, 6, 0, 0);
    int32_t rect[4];
    bridge.GetBounds(rect);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{5, 6, 0, 0}));
    bridge.Pump();

    WebViewController controller({}, {});
    const int32_t place[4] = {0, 0, 100, 100};
    EXPECT_FALSE(controller.Show(false, place));
    EXPECT_FALSE(controller.IsShown());
    EXPECT_EQ(controller.CurrentUri(), "");

    FBFriendFetcherImp fetcher("facebook");
    // The sign-in page cannot open, so the fetcher must end signed out and without a view instead
    // of waiting for a page.
    fetcher.OpenLogin();
    EXPECT_EQ(fetcher.GetSignInView(), nullptr);
    EXPECT_EQ(fetcher.GetLoginState(), FBFriendFetcher::kSignedOut);
    const std::string log = testing::internal::GetCapturedStderr();
    // The toolkit, the dialog, the controller and the fetcher all ran into the same missing
    // module, yet it is reported once for all of them.
    EXPECT_EQ(Count(log, "\n"), 1u) << log;
    EXPECT_EQ(log.rfind("web views not available: ", 0), 0u) << log;
}

TEST_F(PlatformModuleMissingTest, WithoutTheMediaModuleNothingRecordsOrPlaysAndTheRecordingStays) {
    // SDL's disk driver plays into a file and records from one, so the test needs no sound
    // hardware. The variables have to be set before the bridge opens audio.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.File("played.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILEIN", dir.File("captured.raw").c_str(), 1);
    const std::string voice = dir.File("voice.m4a");
    ASSERT_TRUE(testsupport::WriteFileBytes(voice, "an earlier recording"));
    // Input is there to record, so a failed start is not due to an absent capture file.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("captured.raw"), std::string(8192, '\0')));

    testing::internal::CaptureStderr();
    AudioM4aWriter writer;
    std::string error;
    EXPECT_FALSE(writer.Open(44100, 2, 64000, error));
    EXPECT_FALSE(error.empty());
    // Four samples are two frames of the two channels given to Open. Write and Finish are called
    // after the failed Open on purpose: both must refuse and leave no bytes.
    const float silence[4] = {0, 0, 0, 0};
    EXPECT_FALSE(writer.Write(silence, 2));
    EXPECT_FALSE(writer.Finish(error));
    EXPECT_TRUE(writer.Bytes().empty());

    {
        AudioRecorderImp bridge(voice);
        bridge.StartRecord();
        EXPECT_FALSE(bridge.IsRecording());
        // Stopping without a running recording must not touch the earlier file, which is compared
        // after the bridge has gone out of scope.
        bridge.StopRecord();
        bridge.PlayRecord(1.0f);
        EXPECT_EQ(bridge.GetPlayerStatus(), 2);
        EXPECT_FALSE(bridge.IsPlaying());
        EXPECT_EQ(bridge.GetPositionMs(), -1);
        EXPECT_EQ(bridge.GetRecordDurationMs(), 0);
        bridge.ClosePlayer();
    }
    EXPECT_EQ(testsupport::ReadFileBytes(voice), "an earlier recording");
    const std::string log = testing::internal::GetCapturedStderr();
    // The writer and the bridge both needed the module, but its own line appears once.
    EXPECT_EQ(Count(log, "audio not available: "), 1u) << log;
    // The bridge's own lines, as for any other failure.
    EXPECT_NE(log.find("AudioRecorder Create Fail with: "), std::string::npos) << log;
    EXPECT_NE(log.find("player load failed:"), std::string::npos) << log;
}

}  // namespace
