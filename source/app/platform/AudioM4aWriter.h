// AAC in an .m4a container, encoded from float samples into memory with the index before the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// FFmpeg's native AAC encoder (float planar, 1,024-sample frames) into the "ipod" muxer with faststart. The
// container is written to memory, so the caller decides whether and where the result is saved and a failed
// recording never touches a file. Not thread-safe: one thread feeds it.
class AudioM4aWriter {
public:
    AudioM4aWriter() = default;
    ~AudioM4aWriter();
    AudioM4aWriter(const AudioM4aWriter&) = delete;
    AudioM4aWriter& operator=(const AudioM4aWriter&) = delete;

    // Sets up the encoder and writes the container's header; false with `error` saying why.
    bool Open(int sampleRate, int channels, int64_t bitRate, std::string& error);
    // Encodes interleaved samples (`frames` x channels values); false once anything has failed.
    bool Write(const float* interleaved, size_t frames);
    // Encodes the rest and writes the index. False when any step failed or no sample was ever written; the
    // reason is in `error`.
    bool Finish(std::string& error);

    // The complete file after a successful Finish.
    const std::vector<uint8_t>& Bytes() const { return output_.bytes; }
    // Samples a channel written so far.
    int64_t SampleCount() const { return samples_; }

    // The in-memory output file; the muxer reopens it for reading when it moves the index to the front.
    struct MemoryFile {
        std::vector<uint8_t> bytes;
        int64_t position = 0;
    };

private:
    bool EncodeFrame(AVFrame* frame);
    void Fail(const std::string& reason);

    MemoryFile output_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int channels_ = 0;
    int frameFill_ = 0;  // samples a channel already in frame_
    int64_t samples_ = 0;
    int64_t nextPts_ = 0;
    bool headerWritten_ = false;
    bool finished_ = false;
    std::string error_;
};
