// The AAC .m4a writer: what ffprobe and ffmpeg read back from its files (codec, container layout, length and
// the tone itself), fed in any chunk sizes, and its refusals.
#include "app/platform/AudioM4aWriter.h"

#include "app/AudioTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace audiotest;

namespace {

// Feeds `samples` to a new writer in chunks of the given sizes (repeated), then finishes it.
bool WriteInChunks(const Samples& samples, const std::vector<size_t>& chunks, std::string& bytes) {
    AudioM4aWriter writer;
    std::string error;
    if (!writer.Open(kRate, 2, 64000, error))
        return false;
    size_t at = 0;
    for (size_t i = 0; at < FrameCount(samples); ++i) {
        const size_t count = std::min(chunks[i % chunks.size()], FrameCount(samples) - at);
        if (!writer.Write(samples.data() + at * 2, count))
            return false;
        at += count;
    }
    if (!writer.Finish(error) || writer.SampleCount() != int64_t(FrameCount(samples)))
        return false;
    bytes.assign(writer.Bytes().begin(), writer.Bytes().end());
    return true;
}

}  // namespace

TEST(AudioM4aWriterTest, ToneComesBackFromFfmpegAsAacInAnM4aWithTheIndexFirst) {
    testsupport::ScopedTempDir dir;
    // Left and right differ, so swapped or mixed channels show; whole cycles in every 0.1 s window.
    const Samples tone = StereoTone(kRate, 500, 0.5f, 1500, 0.25f);
    std::string bytes;
    ASSERT_TRUE(WriteInChunks(tone, {1000, 3, 2047}, bytes));
    const std::string path = dir.File("tone.m4a");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));

    std::map<std::string, std::string> probe = Probe(path);
    EXPECT_EQ(probe["codec_name"], "aac");
    EXPECT_EQ(probe["sample_rate"], "44100");
    EXPECT_EQ(probe["channels"], "2");
    EXPECT_EQ(probe["sample_fmt"], "fltp");
    EXPECT_EQ(probe["major_brand"], "M4A ");
    EXPECT_NE(probe["format_name"].find("m4a"), std::string::npos) << probe["format_name"];
    EXPECT_NEAR(std::atof(probe["duration"].c_str()), 1.0, 0.03);

    // Faststart: the index precedes the sound, so a player can start before the whole file arrived.
    const std::vector<std::string> boxes = TopLevelBoxes(bytes);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "ftyp");
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov - boxes.begin(), mdat - boxes.begin());

    const Samples decoded = DecodeWithFfmpeg(path);
    ASSERT_NEAR(double(FrameCount(decoded)), double(kRate), 1024.0);
    for (size_t from : {size_t(4410), size_t(22050)}) {
        EXPECT_GT(ToneFraction(decoded, 0, from, 17640, 500), 0.95) << from;
        EXPECT_GT(ToneFraction(decoded, 1, from, 17640, 1500), 0.95) << from;
        EXPECT_LT(ToneFraction(decoded, 0, from, 17640, 1500), 0.02) << from;
        EXPECT_NEAR(Rms(decoded, 0, from, 17640), 0.5 / std::sqrt(2.0), 0.04) << from;
        EXPECT_NEAR(Rms(decoded, 1, from, 17640), 0.25 / std::sqrt(2.0), 0.03) << from;
    }
}

TEST(AudioM4aWriterTest, LengthSurvivesAroundTheEncoderFrameSize) {
    testsupport::ScopedTempDir dir;
    // One sample, just under, at and over one 1,024-sample frame, and a few frames with a short last one.
    for (size_t frames : {size_t(1), size_t(1023), size_t(1024), size_t(1025), size_t(5000)}) {
        std::string bytes;
        ASSERT_TRUE(WriteInChunks(StereoTone(frames, 440, 0.5f, 440, 0.5f), {frames}, bytes)) << frames;
        const std::string path = dir.File("short.m4a");
        ASSERT_TRUE(testsupport::WriteFileBytes(path, bytes));
        std::map<std::string, std::string> probe = Probe(path);
        EXPECT_EQ(probe["codec_name"], "aac") << frames;
        // The container states the exact length; ffmpeg drops the encoder's priming but keeps the padding of
        // the last frame.
        EXPECT_NEAR(std::atof(probe["duration"].c_str()), double(frames) / kRate, 0.5 / kRate) << frames;
        const size_t decoded = FrameCount(DecodeWithFfmpeg(path));
        EXPECT_GE(decoded, frames);
        EXPECT_LT(decoded, frames + 1024);
    }
}

TEST(AudioM4aWriterTest, RefusesAnEmptyRecordingAndWritesAfterTheEnd) {
    AudioM4aWriter empty;
    std::string error;
    ASSERT_TRUE(empty.Open(kRate, 2, 64000, error)) << error;
    EXPECT_FALSE(empty.Finish(error));
    EXPECT_FALSE(error.empty());

    AudioM4aWriter finished;
    ASSERT_TRUE(finished.Open(kRate, 2, 64000, error)) << error;
    const Samples tone = StereoTone(2048, 440, 0.5f, 440, 0.5f);
    ASSERT_TRUE(finished.Write(tone.data(), 2048));
    ASSERT_TRUE(finished.Finish(error)) << error;
    const size_t size = finished.Bytes().size();
    EXPECT_FALSE(finished.Write(tone.data(), 2048));
    EXPECT_FALSE(finished.Finish(error));
    EXPECT_EQ(finished.Bytes().size(), size);

    AudioM4aWriter unopened;
    EXPECT_FALSE(unopened.Write(tone.data(), 2048));
    EXPECT_FALSE(unopened.Finish(error));
    AudioM4aWriter badArguments;
    EXPECT_FALSE(badArguments.Open(0, 2, 64000, error));
    EXPECT_FALSE(badArguments.Open(kRate, 0, 64000, error));
}
