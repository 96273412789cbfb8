// The audio bridge's player: the media module decodes a file or an http URL on a loader thread, SDL plays it.
#include "app/platform/AudioPlayerController.h"

#include "app/platform/MediaModule.h"
#include "app/platform/PlatformModule.h"
#include "foundation/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <SDL2/SDL.h>

namespace {

// Plays one sound at a time across three threads. Play resets the state, opens the SDL device and
// starts the loader; Load decodes chunks into queue_, and Feed copies them out at the chosen
// volume whenever SDL asks. mutex_ guards the queue and the pending seek, while wake_ rouses the
// loader when there is room, a seek or a stop. Close has to end both other threads before the
// state can be reused, so Play begins with it.
void LogLoadFailed(const std::string& why) {
    std::fprintf(stderr, "player load failed:%s\n", why.c_str());
}

bool AllowedUrl(const std::string& url) {
    for (const char* scheme : {"file:", "http://", "https://"}) {
        const size_t length = std::strlen(scheme);
        // The strict comparison refuses a bare scheme: "file:" alone has 5 characters, which is
        // not more than 5.
        if (url.size() > length && AsciiEqualsIgnoreCase(std::string_view(url).substr(0, length), scheme))
            return true;
    }
    return false;
}

}  // namespace

AudioPlayerController::~AudioPlayerController() {
    Close();
}

void AudioPlayerController::Play(const std::string& url, float volume) {
    // Must come before the resets below: once the old loader is joined, it can no longer overwrite
    // the new item's status or miss the stop when stop_ is cleared.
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
    // Made here, so the media module loads on the frame thread.
    MediaKit* kit = LoadMediaKit();
    std::unique_ptr<AudioDecoder> decoder = kit ? kit->CreateDecoder() : nullptr;
    if (!decoder) {
        LogLoadFailed("no audio decoder");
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
    // The 0 allows no changes to the wanted format, so SDL converts if the hardware differs and
    // Feed can rely on stereo floats at kSampleRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        LogLoadFailed(SDL_GetError());
        status_.store(kStatusFailed);
        return;
    }
    // The device runs from now on and plays silence until the item is ready and playing.
    SDL_PauseAudioDevice(device_, 0);
    try {
        loader_ = std::thread(&AudioPlayerController::Load, this, url, std::move(decoder));
    } catch (const std::system_error& failure) {
        LogLoadFailed(failure.what());
        status_.store(kStatusFailed);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

void AudioPlayerController::Close() {
    {
        // stop_ is atomic, yet it is set under the lock so that it cannot change between the
        // loader's check of its wait condition and its going to sleep, which would lose the
        // wake-up and hang the join. The lock is released before the device closes and the loader
        // is joined, since both threads may need it to finish.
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
    // NaN is tested first because std::clamp would hand it back unchanged.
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
    // SDL gives the length in bytes: 8192 bytes at 4 bytes a float and 2 channels are 1024 frames.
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
            // A chunk starting at 2.0 s with 22050 of its frames played gives 2.5 s.
            currentTime_.store(chunk.start + double(chunk.read) / kSampleRate);
            // An empty chunk meets this test too, so it is dropped instead of holding up the loop.
            if (chunk.read * kChannels >= chunk.samples.size())
                queue_.pop_front();
        }
        // The min keeps the unsigned count from wrapping below zero.
        queuedFrames_ -= std::min(queuedFrames_, done);
        // The end of the item: paused, not closed, with the time back at the start.
        if (done < frames && queue_.empty() && ended_) {
            // Reached only when a callback runs short; if the last sound fills the buffer exactly,
            // the next callback gets here. ended_ stays set until the loader takes a seek, so
            // playing again needs a SeekTo first.
            playing_.store(false);
            currentTime_.store(0.0);
        }
    }
    // SDL does not clear the buffer, so whatever was not filled, all of it while paused, must be
    // silenced here.
    std::fill(out + done * kChannels, out + frames * kChannels, 0.0f);
    if (done > 0)
        wake_.notify_all();
}

void AudioPlayerController::Load(std::string url, std::unique_ptr<AudioDecoder> decoder) {
    std::string error;
    if (!decoder->Open(url, kSampleRate, kReadTimeoutUs, &AudioPlayerController::Interrupted, this, error)) {
        // The line is out before the status says failed, so whoever sees the status also finds the line.
        if (!stop_.load())
            LogLoadFailed(error);
        status_.store(kStatusFailed);
        return;
    }
    if (stop_.load())
        return;
    // Ready to play.
    playing_.store(true);
    // Set after playing_, so whoever sees the ready status does not find the flag still unset from
    // loading.
    status_.store(kStatusReadyToPlay);
    // The audio screen enables its play button only once it knows the length.
    if (lengthCallback_ && decoder->DurationMs() > 0)
        lengthCallback_(decoder->DurationMs());

    bool inputEnded = false;
    for (;;) {
        int32_t seek = -1;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // After the end of the input only a stop or a seek wakes the loader, which stays alive
            // so that a finished item can be replayed. The limit is checked before decoding, so a
            // chunk may overshoot it: 22049 queued frames still admit one more.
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
            const bool moved = decoder->Seek(seek, error);
            if (!moved && !stop_.load())
                std::fprintf(stderr, "player seek failed:%s\n", error.c_str());
            // Cleared even when the seek failed, so that decoding resumes after the queue was
            // emptied above.
            inputEnded = false;
            if (moved)
                currentTime_.store(double(seek));
            continue;
        }
        Chunk chunk;
        std::string readError;
        // Decoded without the lock, so a slow read does not block SDL's audio thread. A seek
        // arriving meanwhile is taken on the next pass, which discards the chunk queued below or
        // clears the end mark.
        const AudioDecoder::Result result = decoder->Next(chunk.samples, chunk.start, readError);
        if (!readError.empty() && !stop_.load())
            std::fprintf(stderr, "player read failed:%s\n", readError.c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        if (result == AudioDecoder::kEnd) {
            inputEnded = true;
            ended_ = true;
            continue;
        }
        queuedFrames_ += chunk.samples.size() / kChannels;
        queue_.push_back(std::move(chunk));
    }
}
