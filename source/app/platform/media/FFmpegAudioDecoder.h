// One audio input decoded by FFmpeg into interleaved stereo float samples at the player's rate.
#pragma once

#include "app/platform/MediaModule.h"

#include "app/platform/media/AudioFFmpeg.h"

// Reads a file or an http(s) URL (FFmpeg's file, http, https, tcp and tls protocols only), decodes its best
// audio stream and resamples each frame. One thread uses it.
class FFmpegAudioDecoder : public AudioDecoder {
public:
    FFmpegAudioDecoder() = default;
    ~FFmpegAudioDecoder() override;
    FFmpegAudioDecoder(const FFmpegAudioDecoder&) = delete;
    FFmpegAudioDecoder& operator=(const FFmpegAudioDecoder&) = delete;

    int32_t DurationMs() const override;
    bool Open(const std::string& url, int sampleRate, int64_t readTimeoutUs, InterruptFunction interrupted,
              void* opaque, std::string& error) override;
    Result Next(std::vector<float>& samples, double& start, std::string& readError) override;
    bool Seek(int32_t seconds, std::string& error) override;

private:
    void ResetResampler();
    // A resampler from the frame's format to the output's; false when none can be made.
    bool ResamplerFor(const AVFrame* source);
    // The frame as output samples, less what a seek skips; false when nothing of it is left.
    bool Convert(AVFrame* frame, std::vector<float>& samples, double& start);

    AVFormatContext* input_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* resampler_ = nullptr;
    // What the resampler was set up for.
    AVChannelLayout inLayout_{};
    int inFormat_ = -1;
    int inRate_ = 0;

    int outRate_ = 0;
    int stream_ = -1;
    double timeBase_ = 0.0;
    int64_t startPts_ = 0;
    double nextTime_ = 0.0;    // the item's time at the next decoded sample when a frame has no timestamp
    double skipUntil_ = -1.0;  // after a seek, sound before the target is dropped
    bool inputEnded_ = false;  // the decoder was told that no packet follows
};
