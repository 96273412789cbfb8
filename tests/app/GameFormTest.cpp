// The desktop window's pure parts: the width-to-height limits, the saved size and the frame pacing.
#include "app/platform/GameForm.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/IFileSystem.h"
#include "support/TestSupport.h"

namespace {

// Checks the window's size rules and the frame pacer without opening a window. The size functions
// are static and are given the folder and the usable area, so a saved size can be read back from a
// temporary directory. The pacer is given the time in milliseconds, so the tests step through a
// second with a plain loop and count the frames that come due.
struct RatioCase {
    int32_t width, height, want;
};

class GameFormRatioTest : public ::testing::TestWithParam<RatioCase> {};

// The limits are 1.6 and 1.9 times the height: at height 1000 a width of 2000 comes down to 1900
// and one of 1000 goes up to 1600. A zero width or height leaves the width as it was.
TEST_P(GameFormRatioTest, KeepsTheWidthBetween16And19TimesTheHeight) {
    const RatioCase c = GetParam();
    EXPECT_EQ(GameForm::ClampedWidth(c.width, c.height), c.want);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GameFormRatioTest,
                         ::testing::Values(RatioCase{2000, 1000, 1900}, RatioCase{1000, 1000, 1600},
                                           RatioCase{1800, 1000, 1800}, RatioCase{1600, 1000, 1600},
                                           RatioCase{1900, 1000, 1900}, RatioCase{0, 1000, 0},
                                           RatioCase{1280, 0, 1280}));

class GameFormSizeTest : public ::testing::Test {
protected:
    void Write(const std::string& xml) {
        ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("preference.xml"), xml));
    }
    testsupport::ScopedTempDir folder;
};

TEST_F(GameFormSizeTest, SavedSizeReadsBackAndZeroIsNeverWritten) {
    // A zero side is refused before anything is written, so the file must not exist afterwards.
    EXPECT_FALSE(GameForm::SaveSize(folder.Path(), 0, 700));
    EXPECT_FALSE(testsupport::FileExists(folder.File("preference.xml")));
    ASSERT_TRUE(GameForm::SaveSize(folder.Path(), 1400, 800));
    const std::string text = testsupport::ReadFileBytes(folder.File("preference.xml"));
    EXPECT_NE(text.find("<width>1400</width>"), std::string::npos) << text;
    EXPECT_NE(text.find("<height>800</height>"), std::string::npos) << text;
    int32_t width = 0, height = 0;
    EXPECT_TRUE(GameForm::LoadSize(folder.Path(), width, height, 1920, 1080));
    EXPECT_EQ(width, 1400);
    EXPECT_EQ(height, 800);
}

struct LoadCase {
    const char* xml;
    bool loaded;
    int32_t width, height;
};

// WithParamInterface adds GetParam alone. TestWithParam would bring in a second ::testing::Test
// base beside the one from GameFormSizeTest.
class GameFormLoadTest : public GameFormSizeTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(GameFormLoadTest, CorruptSizesAreClampedToTheUsableArea) {
    const LoadCase c = GetParam();
    Write(c.xml);
    int32_t width = 0, height = 0;
    // The height decides the result: without it the load fails though the width 1500 was taken,
    // and without a width it succeeds with 0. A height of 3 rises to 360, a width of -5 becomes 0,
    // and 99999 is cut to 1920 and 1040.
    EXPECT_EQ(GameForm::LoadSize(folder.Path(), width, height, 1920, 1040), c.loaded);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GameFormLoadTest,
    ::testing::Values(
        LoadCase{"<?xml version='1.0'?>\r\n<data><width>99999</width><height>99999</height></data>", true, 1920, 1040},
        LoadCase{"<?xml version='1.0'?>\r\n<data><width>-5</width><height>3</height></data>", true, 0, 360},
        LoadCase{"<?xml version='1.0'?>\r\n<data><width>1500</width></data>", false, 1500, 0},
        LoadCase{"<?xml version='1.0'?>\r\n<data><height>800</height></data>", true, 0, 800},
        LoadCase{"not xml at all", false, 0, 0}));

TEST(FramePacerTest, LetsFramesThroughAtTheSetRate) {
    FramePacer pacer;
    pacer.SetFramesPerSecond(60);
    int frames = 0;
    // The first frame is due at 1000 and the others follow 16 ms apart, the last at 1992, which
    // makes 63.
    for (uint64_t ms = 1000; ms < 2000; ++ms)
        frames += pacer.Due(ms) ? 1 : 0;
    // 1000 / 60 is 16 ms a frame in whole milliseconds.
    EXPECT_EQ(frames, 63);
    pacer.SetFramesPerSecond(10);
    frames = 0;
    for (uint64_t ms = 2000; ms < 3000; ++ms)
        frames += pacer.Due(ms) ? 1 : 0;
    EXPECT_EQ(frames, 10);
    EXPECT_LE(pacer.WaitMs(3000), 100u);
}

TEST(FramePacerTest, AStillPictureSlowsTheFramesAndTheNextChangeRestoresTheRate) {
    FramePacer pacer;
    pacer.SetFramesPerSecond(60);
    for (int i = 0; i < FramePacer::kFramesBeforeRest - 1; ++i)
        pacer.FrameDrawn(false);
    EXPECT_EQ(pacer.FramesPerSecond(), 60);  // not yet still long enough
    pacer.FrameDrawn(false);
    EXPECT_EQ(pacer.FramesPerSecond(), FramePacer::kRestingFps);
    int frames = 0;
    for (uint64_t ms = 1000; ms < 2000; ++ms)
        frames += pacer.Due(ms) ? 1 : 0;
    const int period = 1000 / FramePacer::kRestingFps;  // whole milliseconds, as the pacer counts
    // Rounded up, because the frame at the very start counts as well as those a period apart.
    EXPECT_EQ(frames, (1000 + period - 1) / period);
    pacer.FrameDrawn(true);
    EXPECT_EQ(pacer.FramesPerSecond(), 60);
    // A rate already lower than the resting one stays as it is.
    pacer.SetFramesPerSecond(FramePacer::kRestingFps / 2);
    for (int i = 0; i < FramePacer::kFramesBeforeRest; ++i)
        pacer.FrameDrawn(false);
    EXPECT_EQ(pacer.FramesPerSecond(), FramePacer::kRestingFps / 2);
}

// While the window's screens rest, frames come at the resting rate though live figures draw; input has them
// come at the set rate for a while, for the replies it asked for.
TEST(FramePacerTest, ARestingWindowSlowsTheFramesUnlessInputCameJustBefore) {
    FramePacer pacer;
    pacer.SetFramesPerSecond(60);
    pacer.SetWindowResting(true);
    // The drawn figure would keep the full rate in a window that does not rest, so the resting
    // flag alone lowers it here.
    pacer.FrameDrawn(true);  // a live figure drew
    EXPECT_EQ(pacer.FramesPerSecond(), FramePacer::kRestingFps);
    pacer.InputArrived();
    // This is the first frame after the input and the loop adds kFramesBeforeRest - 2 more, one
    // short of the limit. The frame after the loop reaches it. Drawn and still frames alternate so
    // that no run of still ones builds up.
    pacer.FrameDrawn(true);
    EXPECT_EQ(pacer.FramesPerSecond(), 60);
    for (int i = 1; i < FramePacer::kFramesBeforeRest - 1; ++i)
        pacer.FrameDrawn(i % 2 == 0);
    EXPECT_EQ(pacer.FramesPerSecond(), 60) << "input came within the last frames";
    pacer.FrameDrawn(true);
    EXPECT_EQ(pacer.FramesPerSecond(), FramePacer::kRestingFps);
    pacer.SetWindowResting(false);
    EXPECT_EQ(pacer.FramesPerSecond(), 60) << "a window that does not rest has every frame";
}

// A reply that came in has the next frame drawn at once, whatever the rate, once.
TEST(FramePacerTest, AWakeMakesTheNextFrameDueAtOnce) {
    FramePacer pacer;
    pacer.SetFramesPerSecond(FramePacer::kRestingFps);
    ASSERT_TRUE(pacer.Due(1000));
    EXPECT_GT(pacer.WaitMs(1001), 0u);
    pacer.Wake();
    EXPECT_EQ(pacer.WaitMs(1001), 0u);
    EXPECT_TRUE(pacer.Due(1001));
    EXPECT_FALSE(pacer.Due(1002)) << "the wake is spent";
    // One full period after the woken frame the next is due by the ordinary rate, without another
    // wake.
    EXPECT_TRUE(pacer.Due(1001 + 1000 / FramePacer::kRestingFps));
}

}  // namespace
