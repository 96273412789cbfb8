// One audio input decoded by FFmpeg into interleaved stereo float samples at the player's rate.
#include "app/platform/media/FFmpegAudioDecoder.h"

#include <algorithm>
#include <cmath>

namespace {

// Demuxes a file or URL, decodes its best audio stream and hands out stereo float chunks with
// their start times in seconds. Open must have succeeded before Next or Seek is of use. Next reads
// packets, feeds the decoder and passes each frame through Convert, which resamples it and trims
// what a seek asked to skip. Seek only moves the input near the target and sets skipUntil_ and
// nextTime_; the Convert calls that follow reach the exact position.
constexpr int kChannels = 2;

}  // namespace

// The FFmpeg free functions accept null pointers, so an object whose Open stopped halfway is
// released the same way.
FFmpegAudioDecoder::~FFmpegAudioDecoder() {
    ResetResampler();
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&input_);
}

void FFmpegAudioDecoder::ResetResampler() {
    swr_free(&resampler_);
    av_channel_layout_uninit(&inLayout_);
    // No decoded frame carries format -1, so the next frame builds a fresh resampler.
    inFormat_ = -1;
    inRate_ = 0;
}

bool FFmpegAudioDecoder::ResamplerFor(const AVFrame* source) {
    AVChannelLayout layout{};
    // Some streams state only a channel count; the default layout for it tells the resampler how
    // to mix, so 2 channels count as stereo.
    if (source->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, source->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&layout, &source->ch_layout) < 0)
        return false;
    // Keeping the resampler between frames matters: during rate conversion it holds back samples
    // that belong to the next output. It is rebuilt only when the stream changes format, rate or
    // layout.
    if (resampler_ && source->format == inFormat_ && source->sample_rate == inRate_ &&
        av_channel_layout_compare(&layout, &inLayout_) == 0) {
        av_channel_layout_uninit(&layout);
        return true;
    }
    ResetResampler();
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, outRate_, &layout,
                            AVSampleFormat(source->format), source->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        av_channel_layout_uninit(&layout);
        return false;
    }
    inLayout_ = layout;  // owns whatever the copy allocated
    inFormat_ = source->format;
    inRate_ = source->sample_rate;
    return true;
}

bool FFmpegAudioDecoder::Open(const std::string& url, int sampleRate, int64_t readTimeoutUs,
                              InterruptFunction interrupted, void* opaque, std::string& error) {
    if (input_ || sampleRate <= 0) {
        error = "bad arguments";
        return false;
    }
    outRate_ = sampleRate;
    input_ = avformat_alloc_context();
    if (!input_) {
        error = "out of memory";
        return false;
    }
    // Set before the input is opened, so the callback can also break off a blocking connect or
    // probe.
    input_->interrupt_callback.callback = interrupted;
    input_->interrupt_callback.opaque = opaque;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file,http,https,tcp,tls", 0);
    av_dict_set_int(&options, "rw_timeout", readTimeoutUs, 0);
    // On failure this frees the context and nulls input_. The dictionary comes back holding the
    // options nobody took and still has to be freed here.
    int result = avformat_open_input(&input_, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result >= 0)
        result = avformat_find_stream_info(input_, nullptr);
    if (result < 0) {
        error = AvErrorText(result);
        return false;
    }
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(input_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) {
        error = "no audio stream";
        return false;
    }
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
        if (int(i) != stream_)
            input_->streams[i]->discard = AVDISCARD_ALL;
    }
    AVStream* stream = input_->streams[stream_];
    decoder_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!decoder_ || !packet_ || !frame_) {
        error = "out of memory";
        return false;
    }
    if ((result = avcodec_parameters_to_context(decoder_, stream->codecpar)) < 0) {
        error = AvErrorText(result);
        return false;
    }
    // Without it the decoder cannot move a frame's timestamp when it drops encoder delay from the
    // frame's front.
    decoder_->pkt_timebase = stream->time_base;
    if ((result = avcodec_open2(decoder_, codec, nullptr)) < 0) {
        error = AvErrorText(result);
        return false;
    }
    timeBase_ = av_q2d(stream->time_base);
    // Times count from the stream's own start: if that is tick 1105, a frame stamped 1105 plays at
    // 0.0 seconds.
    startPts_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return true;
}

bool FFmpegAudioDecoder::Convert(AVFrame* frame, std::vector<float>& samples, double& start) {
    if (!ResamplerFor(frame))
        return false;
    start = frame->best_effort_timestamp != AV_NOPTS_VALUE
                ? double(frame->best_effort_timestamp - startPts_) * timeBase_
                : nextTime_;
    start = std::max(start, 0.0);
    // An upper bound that includes samples the resampler still holds; the vector is cut to the
    // real count below.
    const int capacity = swr_get_out_samples(resampler_, frame->nb_samples);
    if (capacity <= 0)
        return false;
    samples.assign(size_t(capacity) * kChannels, 0.0f);
    auto* output = reinterpret_cast<uint8_t*>(samples.data());
    const int got = swr_convert(resampler_, &output, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    if (got <= 0)
        return false;
    size_t frames = size_t(got);
    size_t skip = 0;
    // With a target of 10 s, a frame starting at 9.99 s and 48,000 Hz, 480 samples go and start
    // becomes 10.0. The idle value -1 is below any start, which is at least 0.
    if (skipUntil_ > start)
        skip = std::min(frames, size_t(std::lround((skipUntil_ - start) * outRate_)));
    // Advanced before the early return, so wholly skipped frames still move the clock for frames
    // without a timestamp.
    nextTime_ = start + double(frames) / outRate_;
    if (skip == frames)
        return false;
    skipUntil_ = -1.0;
    start += double(skip) / outRate_;
    frames -= skip;
    samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(skip * kChannels));
    samples.resize(frames * kChannels);
    return true;
}

AudioDecoder::Result FFmpegAudioDecoder::Next(std::vector<float>& samples, double& start, std::string& readError) {
    if (!decoder_)
        return kEnd;
    for (;;) {
        // Frames the decoder already holds go first.
        while (avcodec_receive_frame(decoder_, frame_) >= 0) {
            const bool sound = Convert(frame_, samples, start);
            av_frame_unref(frame_);
            if (sound)
                return kSound;
        }
        if (inputEnded_)
            return kEnd;
        const int result = av_read_frame(input_, packet_);
        if (result < 0) {
            // A read error ends the item like end of file does, but leaves its text in readError;
            // sound already decoded is still delivered before kEnd.
            if (result != AVERROR_EOF)
                readError = AvErrorText(result);
            // Whatever the decoder still holds is the item's last sound.
            avcodec_send_packet(decoder_, nullptr);
            // A draining decoder takes no more packets until Seek flushes it and clears this flag.
            inputEnded_ = true;
            continue;
        }
        // A damaged packet is skipped; the next one may decode.
        if (packet_->stream_index == stream_)
            avcodec_send_packet(decoder_, packet_);
        av_packet_unref(packet_);
    }
}

bool FFmpegAudioDecoder::Seek(int32_t seconds, std::string& error) {
    if (!decoder_) {
        error = "not open";
        return false;
    }
    seconds = std::max<int32_t>(seconds, 0);
    AVStream* stream = input_->streams[stream_];
    const int64_t target =
        startPts_ + av_rescale_q(int64_t(seconds) * AV_TIME_BASE, AV_TIME_BASE_Q, stream->time_base);
    // The target is also the upper limit, so the input lands at or before it and Convert drops the
    // surplus.
    const int result = avformat_seek_file(input_, stream_, INT64_MIN, target, target, 0);
    // Done even when the seek failed: it discards frames from the old position and ends draining.
    // The resampler goes too, as it may hold old samples.
    avcodec_flush_buffers(decoder_);
    ResetResampler();
    inputEnded_ = false;
    if (result < 0) {
        error = AvErrorText(result);
        return false;
    }
    skipUntil_ = double(seconds);
    nextTime_ = double(seconds);
    return true;
}

int32_t FFmpegAudioDecoder::DurationMs() const {
    if (!input_ || input_->duration == AV_NOPTS_VALUE || input_->duration <= 0)
        return 0;
    // FFmpeg gives microseconds; the cap keeps very long inputs from overflowing the 32-bit
    // result.
    return int32_t(std::min<int64_t>(input_->duration / 1000, INT32_MAX));
}
