// The audio bridge on SDL's file-backed "disk" driver (no sound card): recordings of a known tone read back by
// ffmpeg and ffprobe, which recordings replace voice.m4a, and playback of files and of the simulator's URLs
// (position, pause, seek, volume, end of the item, load failures), checked against what the device received.
#include "app/platform/AudioRecorderImp.h"

#include "app/AudioTestSupport.h"
#include "app/platform/AudioM4aWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

using namespace audiotest;

namespace {

constexpr int kBytesPerFrame = 8;  // the devices run float stereo

class AudioRecorderImpTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", PlayedPath().c_str(), 1);
        setenv("SDL_DISKAUDIOFILEIN", InputPath().c_str(), 1);
        unsetenv("SDL_DISKAUDIODELAY");
        bridge_ = std::make_unique<AudioRecorderImp>(VoicePath());
    }
    void TearDown() override { bridge_.reset(); }

    std::string VoicePath() const { return dir_.File("voice.m4a"); }
    std::string InputPath() const { return dir_.File("captured.raw"); }
    std::string PlayedPath() const { return dir_.File("played.raw"); }

    // Milliseconds of sound the playback device has taken so far: the device's own clock.
    int64_t DeviceMs() const {
        const int64_t size = FileSize(PlayedPath());
        return size < 0 ? 0 : size / kBytesPerFrame * 1000 / kRate;
    }

    // A tone URL of the simulator; second k of it sounds at freq + k * step.
    static std::string ToneUrl(const std::string& query) {
        return "http://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http")) +
               "/audio/tone.wav?" + query;
    }

    bool WaitUntilPlaying() {
        return WaitFor([&] { return bridge_->GetPlayerStatus() != 0 && bridge_->GetPositionMs() > 0; });
    }

    testsupport::ScopedTempDir dir_;
    std::unique_ptr<AudioRecorderImp> bridge_;
};

// Frame at which `ms` of a decoded file or device output begins.
size_t At(int ms) {
    return size_t(ms) * kRate / 1000;
}

}  // namespace

TEST_F(AudioRecorderImpTest, RecordingOfTheCapturedToneReplacesTheEarlierFile) {
    ASSERT_TRUE(testsupport::WriteFileBytes(VoicePath(), "an earlier recording"));
    // 1.5 s of tone, then the driver captures silence.
    ASSERT_TRUE(WriteRaw(InputPath(), StereoTone(At(1500), 500, 0.5f, 1500, 0.25f)));

    bridge_->StartRecord();
    ASSERT_TRUE(bridge_->IsRecording());
    // The old file stays while the new recording runs.
    EXPECT_EQ(testsupport::ReadFileBytes(VoicePath()), "an earlier recording");
    ASSERT_TRUE(WaitFor([&] { return bridge_->GetRecordedMs() >= 1000; }));
    // Starting again while recording changes nothing: the same recording goes on.
    bridge_->StartRecord();
    EXPECT_TRUE(bridge_->IsRecording());
    EXPECT_GE(bridge_->GetRecordedMs(), 1000);
    ASSERT_TRUE(WaitFor([&] { return bridge_->GetRecordedMs() >= 2000; }));
    bridge_->StopRecord();
    EXPECT_FALSE(bridge_->IsRecording());

    std::string path;
    bridge_->GetRecordPath(path);
    EXPECT_EQ(path, VoicePath());
    std::map<std::string, std::string> probe = Probe(VoicePath());
    EXPECT_EQ(probe["codec_name"], "aac");
    EXPECT_EQ(probe["sample_rate"], "44100");
    EXPECT_EQ(probe["channels"], "2");
    const double seconds = std::atof(probe["duration"].c_str());
    EXPECT_GE(seconds, 2.0);
    EXPECT_LT(seconds, 4.0);
    EXPECT_NEAR(bridge_->GetRecordDurationMs(), seconds * 1000, 30);
    const std::vector<std::string> boxes = TopLevelBoxes(testsupport::ReadFileBytes(VoicePath()));
    EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"));

    const Samples decoded = DecodeWithFfmpeg(VoicePath());
    ASSERT_GE(FrameCount(decoded), At(2000));
    for (int ms : {100, 900}) {
        EXPECT_GT(ToneFraction(decoded, 0, At(ms), 17640, 500), 0.95) << ms;
        EXPECT_GT(ToneFraction(decoded, 1, At(ms), 17640, 1500), 0.95) << ms;
        EXPECT_NEAR(Rms(decoded, 0, At(ms), 17640), 0.5 / std::sqrt(2.0), 0.04) << ms;
        EXPECT_NEAR(Rms(decoded, 1, At(ms), 17640), 0.25 / std::sqrt(2.0), 0.03) << ms;
    }
    // After the tone the driver gave silence, and so does the file.
    EXPECT_LT(Rms(decoded, 0, At(1600), At(300)), 0.01);
    EXPECT_LT(Rms(decoded, 1, At(1600), At(300)), 0.01);
}

TEST_F(AudioRecorderImpTest, FailedRecordingsKeepTheEarlierFile) {
    const struct {
        const char* label;
        bool inputExists;
        const char* deviceDelayMs;  // the driver's pause before it delivers each buffer
        const char* logLine;
    } cases[] = {
        // The capture device cannot be opened: the recording never starts.
        {"no capture device", false, nullptr, "prepare fail"},
        // Stopped before the device delivered any sound: nothing worth keeping.
        {"stopped before any sound", true, "3000", "AudioRecorder recording not kept"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        ASSERT_TRUE(testsupport::WriteFileBytes(VoicePath(), "the earlier recording"));
        std::remove(InputPath().c_str());
        if (test.inputExists) {
            ASSERT_TRUE(WriteRaw(InputPath(), StereoTone(At(500), 500, 0.5f, 500, 0.5f)));
        }
        if (test.deviceDelayMs)
            setenv("SDL_DISKAUDIODELAY", test.deviceDelayMs, 1);
        else
            unsetenv("SDL_DISKAUDIODELAY");
        bridge_ = std::make_unique<AudioRecorderImp>(VoicePath());

        testing::internal::CaptureStderr();
        bridge_->StartRecord();
        bridge_->StopRecord();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(test.logLine), std::string::npos) << log;
        EXPECT_FALSE(bridge_->IsRecording());
        EXPECT_EQ(testsupport::ReadFileBytes(VoicePath()), "the earlier recording");
    }
}

TEST_F(AudioRecorderImpTest, StopRecordTwiceKeepsTheRecordingAndOnlyLogs) {
    ASSERT_TRUE(WriteRaw(InputPath(), StereoTone(At(400), 500, 0.5f, 500, 0.5f)));
    bridge_->StartRecord();
    ASSERT_TRUE(WaitFor([&] { return bridge_->GetRecordedMs() >= 300; }));
    bridge_->StopRecord();
    const std::string recording = testsupport::ReadFileBytes(VoicePath());
    ASSERT_FALSE(recording.empty());

    testing::internal::CaptureStderr();
    bridge_->StopRecord();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error Recorder\n");
    EXPECT_EQ(testsupport::ReadFileBytes(VoicePath()), recording);
    EXPECT_GT(bridge_->GetRecordDurationMs(), 250);
}

TEST_F(AudioRecorderImpTest, DeletingThroughTheBridgeFinishesTheRecording) {
    // Shut-down deletes the bridge through its abstract class: the implementation's clean-up must still run,
    // ending the recording, keeping it, and releasing the devices.
    ASSERT_TRUE(WriteRaw(InputPath(), StereoTone(At(600), 500, 0.5f, 500, 0.5f)));
    bridge_.reset();
    std::unique_ptr<AudioRecorder> bridge = std::make_unique<AudioRecorderImp>(VoicePath());
    bridge->StartRecord();
    ASSERT_TRUE(bridge->IsRecording());
    ASSERT_TRUE(WaitFor([&] { return static_cast<AudioRecorderImp*>(bridge.get())->GetRecordedMs() >= 500; }));
    bridge.reset();
    EXPECT_EQ(Probe(VoicePath())["codec_name"], "aac");
    const Samples decoded = DecodeWithFfmpeg(VoicePath());
    ASSERT_GE(FrameCount(decoded), At(500));
    EXPECT_GT(ToneFraction(decoded, 0, At(100), 17640, 500), 0.95);
}

TEST_F(AudioRecorderImpTest, PlayRecordPlaysTheRecordingFile) {
    // A recording made by the writer directly, so this test does not wait for a capture.
    AudioM4aWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(kRate, 2, 64000, error)) << error;
    const Samples tone = StereoTone(At(3000), 700, 0.5f, 300, 0.5f);
    ASSERT_TRUE(writer.Write(tone.data(), FrameCount(tone)));
    ASSERT_TRUE(writer.Finish(error)) << error;
    ASSERT_TRUE(testsupport::WriteFileBytes(VoicePath(), std::string(writer.Bytes().begin(), writer.Bytes().end())));

    EXPECT_EQ(bridge_->GetPositionMs(), -1);
    bridge_->PlayRecord(1.0f);
    ASSERT_TRUE(WaitUntilPlaying());
    EXPECT_EQ(bridge_->GetPlayerStatus(), 1);
    ASSERT_TRUE(WaitFor([&] { return bridge_->GetPositionMs() >= 800; }));
    bridge_->ClosePlayer();
    EXPECT_FALSE(bridge_->IsPlaying());
    EXPECT_EQ(bridge_->GetPositionMs(), -1);

    // The device received the recording's channels as they were recorded.
    const Samples played = ReadRaw(PlayedPath());
    size_t first = 0;
    while (first < FrameCount(played) && played[2 * first] == 0.0f && played[2 * first + 1] == 0.0f)
        ++first;
    ASSERT_GE(FrameCount(played), first + At(700));
    EXPECT_GT(ToneFraction(played, 0, first + At(200), 17640, 700), 0.95);
    EXPECT_GT(ToneFraction(played, 1, first + At(200), 17640, 300), 0.95);
}

TEST_F(AudioRecorderImpTest, UrlPlaysAtItsVolumeAndPauseHoldsThePosition) {
    bridge_->PlayUrl(ToneUrl("freq=600&seconds=6&percent=50"), 0.5f);
    ASSERT_TRUE(WaitUntilPlaying());
    EXPECT_TRUE(bridge_->IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return bridge_->GetPositionMs() >= 1000; }));

    bridge_->Pause();
    EXPECT_FALSE(bridge_->IsPlaying());
    EXPECT_EQ(bridge_->GetPositionMs(), -1);
    // Seeking while paused does nothing.
    bridge_->Seek(4000);
    // Half a second of the device's time passes in the pause.
    const int64_t pausedAt = DeviceMs();
    ASSERT_TRUE(WaitFor([&] { return DeviceMs() >= pausedAt + 500; }));
    bridge_->TogglePause();
    EXPECT_TRUE(bridge_->IsPlaying());
    const int32_t resumed = bridge_->GetPositionMs();
    EXPECT_GE(resumed, 1000);
    EXPECT_LT(resumed, 1400);
    ASSERT_TRUE(WaitFor([&] { return bridge_->GetPositionMs() >= resumed + 300; }));
    bridge_->TogglePause();
    EXPECT_FALSE(bridge_->IsPlaying());
    bridge_->ClosePlayer();

    // Playing at half volume: a 50% tone arrives at a quarter of full scale.
    const Samples played = ReadRaw(PlayedPath());
    size_t first = 0;
    while (first < FrameCount(played) && played[2 * first] == 0.0f)
        ++first;
    ASSERT_GE(FrameCount(played), first + At(700));
    for (int channel : {0, 1}) {
        EXPECT_GT(ToneFraction(played, channel, first + At(200), 17640, 600), 0.95);
        EXPECT_NEAR(Rms(played, channel, first + At(200), 17640), 0.25 / std::sqrt(2.0), 0.01);
    }
}

TEST_F(AudioRecorderImpTest, SeekGoesToTheWholeSecond) {
    // Second k of this tone sounds at 600 + 200 k Hz.
    bridge_->PlayUrl(ToneUrl("freq=600&step=200&seconds=8"), 1.0f);
    ASSERT_TRUE(WaitUntilPlaying());
    ASSERT_TRUE(WaitFor([&] { return bridge_->GetPositionMs() >= 300; }));
    const struct {
        int32_t ms;
        int32_t second;
    } seeks[] = {{5500, 5}, {999, 0}, {2500, 2}, {-2500, 0}};
    for (const auto& seek : seeks) {
        SCOPED_TRACE(seek.ms);
        const int32_t from = bridge_->GetPositionMs();
        bridge_->Seek(seek.ms);
        // Lands before the item has played on a second from where it was: playing on would not get there. The
        // device's clock is no bound: a loaded machine starved the decoder for a whole second of it.
        auto landed = [&] {
            const int32_t position = bridge_->GetPositionMs();
            return position >= seek.second * 1000 && position < seek.second * 1000 + 500;
        };
        ASSERT_TRUE(WaitFor([&] { return landed() || bridge_->GetPositionMs() >= from + 1000; }));
        EXPECT_TRUE(landed()) << bridge_->GetPositionMs();
    }

    // The sound follows the position: after a seek to second 3 the device plays second 3's tone.
    bridge_->Seek(3000);
    ASSERT_TRUE(WaitFor([&] { return bridge_->GetPositionMs() >= 3200; }));
    const int32_t position = bridge_->GetPositionMs();
    bridge_->ClosePlayer();
    const Samples played = ReadRaw(PlayedPath());
    ASSERT_GE(FrameCount(played), size_t(2048));
    const size_t tail = FrameCount(played) - 2048;
    int loudest = -1;
    double best = 0;
    for (int second = 0; second < 8; ++second) {
        const double fraction = ToneFraction(played, 0, tail, 2048, 600 + 200 * second);
        if (fraction > best) {
            best = fraction;
            loudest = second;
        }
    }
    EXPECT_EQ(loudest, position / 1000) << position;
    EXPECT_GT(best, 0.8);
}

TEST_F(AudioRecorderImpTest, EndOfTheItemPausesAtTimeZeroWithoutClosing) {
    bridge_->PlayUrl(ToneUrl("freq=440&seconds=1"), 1.0f);
    ASSERT_TRUE(WaitUntilPlaying());
    ASSERT_TRUE(WaitFor([&] { return !bridge_->IsPlaying(); }));
    EXPECT_EQ(bridge_->GetPositionMs(), -1);
    // Paused at the end, not closed: the player still takes play and pause.
    bridge_->TogglePause();
    EXPECT_TRUE(bridge_->IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return !bridge_->IsPlaying(); }));
    bridge_->ClosePlayer();
    bridge_->TogglePause();
    EXPECT_FALSE(bridge_->IsPlaying());
    EXPECT_EQ(bridge_->GetPlayerStatus(), 0);
}

TEST_F(AudioRecorderImpTest, UnplayableItemsFailToLoadAndNothingPlays) {
    const std::string http = "http://127.0.0.1:" + std::to_string(testsupport::Simulator::Port("http"));
    const std::string cases[] = {
        http + "/status/404",
        http + "/text?body=not%20audio",
        "file:" + dir_.File("missing.m4a"),
        // Schemes other than files and http(s) never reach FFmpeg's other protocols.
        "concat:" + dir_.File("a.wav") + "|" + dir_.File("b.wav"),
        "ftp://127.0.0.1/voice.m4a",
        dir_.File("no-scheme.m4a"),
    };
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        testing::internal::CaptureStderr();
        bridge_->PlayUrl(url, 1.0f);
        const bool failed = WaitFor([&] { return bridge_->GetPlayerStatus() == 2; });
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(failed);
        EXPECT_NE(log.find("player load failed:"), std::string::npos) << log;
        EXPECT_FALSE(bridge_->IsPlaying());
        EXPECT_EQ(bridge_->GetPositionMs(), -1);
    }
    bridge_->ClosePlayer();
}

TEST_F(AudioRecorderImpTest, ClosingAStalledLoadReturnsAndCallsWithoutAPlayerDoNothing) {
    // The server holds back its reply far longer than the test runs; closing interrupts the wait.
    bridge_->PlayUrl(ToneUrl("seconds=2&_delay=300000"), 1.0f);
    EXPECT_EQ(bridge_->GetPlayerStatus(), 0);
    // Not ready yet: nothing plays and there is no position.
    EXPECT_FALSE(bridge_->IsPlaying());
    EXPECT_EQ(bridge_->GetPositionMs(), -1);
    bridge_->ClosePlayer();
    EXPECT_FALSE(bridge_->IsPlaying());

    bridge_->TogglePause();
    bridge_->Pause();
    bridge_->Seek(1000);
    bridge_->SetVolume(0.5f);
    bridge_->ClosePlayer();
    EXPECT_FALSE(bridge_->IsPlaying());
    EXPECT_EQ(bridge_->GetPositionMs(), -1);
}

namespace {

std::atomic<int32_t> g_reportedLength{0};

void RecordLength(int32_t ms) {
    g_reportedLength.store(ms);
}

}  // namespace

TEST_F(AudioRecorderImpTest, ThePlayerReportsTheItemsLengthOnceLoaded) {
    // A 3.725 s tone made by the ffmpeg program, which shares nothing with the bridge's decoder.
    const std::string wav = dir_.File("tone.wav");
    int status = -1;
    RunCommand(
        "/usr/bin/ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=3.725 -y '" + wav + "'",
        &status);
    ASSERT_EQ(status, 0);
    g_reportedLength.store(0);
    bridge_->SetCallback(&RecordLength);
    bridge_->PlayUrl("file:" + wav, 1.0f);
    ASSERT_TRUE(WaitFor([] { return g_reportedLength.load() != 0; }));
    EXPECT_NEAR(g_reportedLength.load(), 3725, 30);
    bridge_->ClosePlayer();
}
