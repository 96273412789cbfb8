// The audio bridge's player: FFmpeg decodes a file or an http URL on a loader thread, SDL plays it.
#include "app/platform/AudioPlayerController.h"

#include "app/platform/AudioFFmpeg.h"
#include "foundation/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <SDL2/SDL.h>

namespace {

void LogLoadFailed(const std::string& why) {
    std::fprintf(stderr, "player load failed:%s\n", why.c_str());
}

bool AllowedUrl(const std::string& url) {
    for (const char* scheme : {"file:", "http://", "https://"}) {
        const size_t length = std::strlen(scheme);
        if (url.size() > length && AsciiEqualsIgnoreCase(std::string_view(url).substr(0, length), scheme))
            return true;
    }
    return false;
}

// The FFmpeg objects of one load, freed whichever way the loader ends.
struct Decoding {
    AVFormatContext* input = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* resampler = nullptr;
    // What the resampler was set up for.
    AVChannelLayout inLayout{};
    int inFormat = -1;
    int inRate = 0;

    Decoding() = default;
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
    ~Decoding() {
        ResetResampler();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }

    void ResetResampler() {
        swr_free(&resampler);
        av_channel_layout_uninit(&inLayout);
        inFormat = -1;
        inRate = 0;
    }

    // A resampler from the frame's format to the device's; false when none can be made.
    bool ResamplerFor(const AVFrame* source) {
        AVChannelLayout layout{};
        if (source->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&layout, source->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&layout, &source->ch_layout) < 0)
            return false;
        if (resampler && source->format == inFormat && source->sample_rate == inRate &&
            av_channel_layout_compare(&layout, &inLayout) == 0) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        ResetResampler();
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, AudioPlayerController::kSampleRate,
                                &layout, AVSampleFormat(source->format), source->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0) {
            swr_free(&resampler);
            av_channel_layout_uninit(&layout);
            return false;
        }
        inLayout = layout;  // owns whatever the copy allocated
        inFormat = source->format;
        inRate = source->sample_rate;
        return true;
    }
};

}  // namespace

AudioPlayerController::~AudioPlayerController() {
    Close();
}

void AudioPlayerController::Play(const std::string& url, float volume) {
    Close();
    mURL = url;
    status_.store(kStatusUnknown);
    playing_.store(false);
    currentTime_.store(0.0);
    stop_.store(false);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
        queuedFrames_ = 0;
        ended_ = false;
        seekTo_ = -1;
    }
    SetVolume(volume);
    if (!AllowedUrl(url)) {
        LogLoadFailed("unsupported URL " + url);
        status_.store(kStatusFailed);
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = 1024;
    wanted.callback = &AudioPlayerController::OnPlayback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        LogLoadFailed(SDL_GetError());
        status_.store(kStatusFailed);
        return;
    }
    // The device runs from now on and plays silence until the item is ready and playing.
    SDL_PauseAudioDevice(device_, 0);
    try {
        loader_ = std::thread(&AudioPlayerController::Load, this, url);
    } catch (const std::system_error& failure) {
        LogLoadFailed(failure.what());
        status_.store(kStatusFailed);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

void AudioPlayerController::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
    }
    wake_.notify_all();
    if (device_ != 0) {
        // Waits for SDL's audio thread, so the callback no longer runs once this returns.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (loader_.joinable())
        loader_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    queuedFrames_ = 0;
}

void AudioPlayerController::SetVolume(float volume) {
    volume_.store(std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
}

void AudioPlayerController::SeekTo(int32_t seconds) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seekTo_ = std::max<int32_t>(seconds, 0);
    }
    wake_.notify_all();
}

int AudioPlayerController::Interrupted(void* self) {
    return static_cast<AudioPlayerController*>(self)->stop_.load() ? 1 : 0;
}

void SDLCALL AudioPlayerController::OnPlayback(void* self, Uint8* stream, int length) {
    if (length > 0)
        static_cast<AudioPlayerController*>(self)->Feed(reinterpret_cast<float*>(stream),
                                                         size_t(length) / (sizeof(float) * kChannels));
}

void AudioPlayerController::Feed(float* out, size_t frames) {
    size_t done = 0;
    if (playing_.load()) {
        const float volume = volume_.load();
        std::lock_guard<std::mutex> lock(mutex_);
        while (done < frames && !queue_.empty()) {
            Chunk& chunk = queue_.front();
            const size_t available = chunk.samples.size() / kChannels - chunk.read;
            const size_t count = std::min(frames - done, available);
            const float* from = chunk.samples.data() + chunk.read * kChannels;
            for (size_t i = 0; i < count * kChannels; ++i)
                out[done * kChannels + i] = from[i] * volume;
            chunk.read += count;
            done += count;
            currentTime_.store(chunk.start + double(chunk.read) / kSampleRate);
            if (chunk.read * kChannels >= chunk.samples.size())
                queue_.pop_front();
        }
        queuedFrames_ -= std::min(queuedFrames_, done);
        // The end of the item: paused, not closed, with the time back at the start.
        if (done < frames && queue_.empty() && ended_) {
            playing_.store(false);
            currentTime_.store(0.0);
        }
    }
    std::fill(out + done * kChannels, out + frames * kChannels, 0.0f);
    if (done > 0)
        wake_.notify_all();
}

void AudioPlayerController::Load(std::string url) {
    Decoding decoding;
    // The line is out before the status says failed, so whoever sees the status also finds the line.
    auto failed = [this](const std::string& why) {
        if (!stop_.load())
            LogLoadFailed(why);
        status_.store(kStatusFailed);
    };
    decoding.input = avformat_alloc_context();
    if (!decoding.input)
        return failed("out of memory");
    decoding.input->interrupt_callback.callback = &AudioPlayerController::Interrupted;
    decoding.input->interrupt_callback.opaque = this;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file,http,https,tcp,tls", 0);
    av_dict_set_int(&options, "rw_timeout", kReadTimeoutUs, 0);
    int result = avformat_open_input(&decoding.input, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return failed(AvErrorText(result));
    if ((result = avformat_find_stream_info(decoding.input, nullptr)) < 0)
        return failed(AvErrorText(result));
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(decoding.input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return failed("no audio stream");
    for (unsigned i = 0; i < decoding.input->nb_streams; ++i) {
        if (int(i) != index)
            decoding.input->streams[i]->discard = AVDISCARD_ALL;
    }
    AVStream* stream = decoding.input->streams[index];
    decoding.decoder = avcodec_alloc_context3(codec);
    decoding.packet = av_packet_alloc();
    decoding.frame = av_frame_alloc();
    if (!decoding.decoder || !decoding.packet || !decoding.frame)
        return failed("out of memory");
    if ((result = avcodec_parameters_to_context(decoding.decoder, stream->codecpar)) < 0)
        return failed(AvErrorText(result));
    decoding.decoder->pkt_timebase = stream->time_base;
    if ((result = avcodec_open2(decoding.decoder, codec, nullptr)) < 0)
        return failed(AvErrorText(result));
    const double timeBase = av_q2d(stream->time_base);
    const int64_t startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;

    if (stop_.load())
        return;
    // Ready to play.
    playing_.store(true);
    status_.store(kStatusReadyToPlay);

    double nextTime = 0.0;   // the item's time at the next decoded sample when a frame has no timestamp
    double skipUntil = -1.0; // after a seek, sound before the target is dropped
    bool inputEnded = false;

    auto queueFrame = [&](AVFrame* frame) {
        if (!decoding.ResamplerFor(frame))
            return;
        double start = frame->best_effort_timestamp != AV_NOPTS_VALUE
                           ? double(frame->best_effort_timestamp - startPts) * timeBase
                           : nextTime;
        start = std::max(start, 0.0);
        const int capacity = swr_get_out_samples(decoding.resampler, frame->nb_samples);
        if (capacity <= 0)
            return;
        std::vector<float> samples(size_t(capacity) * kChannels);
        auto* output = reinterpret_cast<uint8_t*>(samples.data());
        const int got = swr_convert(decoding.resampler, &output, capacity,
                                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (got <= 0)
            return;
        size_t frames = size_t(got);
        size_t skip = 0;
        if (skipUntil > start)
            skip = std::min(frames, size_t(std::lround((skipUntil - start) * kSampleRate)));
        nextTime = start + double(frames) / kSampleRate;
        if (skip == frames)
            return;
        skipUntil = -1.0;
        start += double(skip) / kSampleRate;
        frames -= skip;
        samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(skip * kChannels));
        samples.resize(frames * kChannels);
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(Chunk{start, std::move(samples), 0});
        queuedFrames_ += frames;
    };
    auto receiveFrames = [&] {
        while (avcodec_receive_frame(decoding.decoder, decoding.frame) >= 0) {
            queueFrame(decoding.frame);
            av_frame_unref(decoding.frame);
        }
    };

    for (;;) {
        int32_t seek = -1;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] {
                return stop_.load() || seekTo_ >= 0 || (!inputEnded && queuedFrames_ < kQueueFrames);
            });
            if (stop_.load())
                return;
            if (seekTo_ >= 0) {
                seek = seekTo_;
                seekTo_ = -1;
                queue_.clear();
                queuedFrames_ = 0;
                ended_ = false;
            }
        }
        if (seek >= 0) {
            const int64_t target =
                startPts + av_rescale_q(int64_t(seek) * AV_TIME_BASE, AV_TIME_BASE_Q, stream->time_base);
            result = avformat_seek_file(decoding.input, index, INT64_MIN, target, target, 0);
            if (result < 0 && !stop_.load())
                std::fprintf(stderr, "player seek failed:%s\n", AvErrorText(result).c_str());
            avcodec_flush_buffers(decoding.decoder);
            decoding.ResetResampler();
            inputEnded = false;
            if (result >= 0) {
                skipUntil = double(seek);
                nextTime = double(seek);
                currentTime_.store(double(seek));
            }
            continue;
        }
        result = av_read_frame(decoding.input, decoding.packet);
        if (result < 0) {
            if (stop_.load())
                return;
            if (result != AVERROR_EOF)
                std::fprintf(stderr, "player read failed:%s\n", AvErrorText(result).c_str());
            // Whatever the decoder still holds is the item's last sound.
            avcodec_send_packet(decoding.decoder, nullptr);
            receiveFrames();
            inputEnded = true;
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
            continue;
        }
        if (decoding.packet->stream_index == index) {
            result = avcodec_send_packet(decoding.decoder, decoding.packet);
            // A damaged packet is skipped; the next one may decode.
            if (result >= 0)
                receiveFrames();
        }
        av_packet_unref(decoding.packet);
    }
}
