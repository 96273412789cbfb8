// AAC in an .m4a container on FFmpeg, encoded from float samples into memory with the index before the data.
#pragma once

#include "app/platform/MediaModule.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// FFmpeg's native AAC encoder (float planar, 1,024-sample frames) into the "ipod" muxer with faststart. Not
// thread-safe: one thread feeds it.
class FFmpegM4aEncoder : public M4aEncoder {
public:
    FFmpegM4aEncoder() = default;
    ~FFmpegM4aEncoder() override;
    FFmpegM4aEncoder(const FFmpegM4aEncoder&) = delete;
    FFmpegM4aEncoder& operator=(const FFmpegM4aEncoder&) = delete;

    bool Open(int sampleRate, int channels, int64_t bitRate, std::string& error) override;
    bool Write(const float* interleaved, size_t frames) override;
    bool Finish(std::string& error) override;
    const std::vector<uint8_t>& Bytes() const override { return output_.bytes; }
    int64_t SampleCount() const override { return samples_; }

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
