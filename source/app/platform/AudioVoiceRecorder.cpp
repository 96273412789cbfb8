// One voice recording: SDL's capture device feeding the AAC writer on a thread of its own.
#include "app/platform/AudioVoiceRecorder.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include <SDL2/SDL.h>

// Follows the order of Stop: the device first, so that no more samples arrive, then the flag, then
// the join. After a Stop both parts find nothing to do. The join is required, since destroying a
// std::thread that is still joinable ends the process.
AudioVoiceRecorder::~AudioVoiceRecorder() {
    CloseDevice();
    if (encoder_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        encoder_.join();
    }
}

bool AudioVoiceRecorder::Create(std::string& error) {
    if (created_)
        return true;
    created_ = writer_.Open(kSampleRate, kChannels, kBitRate, error);
    return created_;
}

bool AudioVoiceRecorder::Prepare(std::string& error) {
    if (!created_) {
        error = "not created";
        return false;
    }
    if (device_ != 0)
        return true;
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    // 1024 frames at 44100 Hz means a callback about every 23 ms.
    wanted.samples = 1024;
    wanted.callback = &AudioVoiceRecorder::OnCapture;
    wanted.userdata = this;
    // No changes allowed: SDL converts whatever the device gives into this format.
    SDL_AudioSpec obtained{};
    // The null name picks the default device and the 1 asks for capture. SDL opens a device
    // paused, so no callback comes before Record unpauses it.
    device_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool AudioVoiceRecorder::Record(std::string& error) {
    if (device_ == 0) {
        error = "not prepared";
        return false;
    }
    if (recording_.load())
        return true;
    // The encoder thread runs before the device is unpaused, so the first samples already have a
    // consumer. If the thread cannot start, the device stays paused and recording_ stays false.
    if (!encoder_.joinable()) {
        try {
            encoder_ = std::thread(&AudioVoiceRecorder::EncodeLoop, this);
        } catch (const std::system_error& failure) {
            error = failure.what();
            return false;
        }
    }
    recording_.store(true);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

int64_t AudioVoiceRecorder::RecordedMs() const {
    // Multiplied before dividing to keep the milliseconds: 66150 frames give 1500. Even the frame
    // limit times 1000 fits easily in 64 bits.
    return captured_.load() * 1000 / kSampleRate;
}

void SDLCALL AudioVoiceRecorder::OnCapture(void* self, Uint8* stream, int length) {
    if (length > 0)
        static_cast<AudioVoiceRecorder*>(self)->Capture(reinterpret_cast<const float*>(stream),
                                                        size_t(length) / (sizeof(float) * kChannels));
}

void AudioVoiceRecorder::Capture(const float* samples, size_t frames) {
    // Only the capture thread writes captured_, so a load here and a store at the end are enough
    // without an atomic addition.
    const int64_t before = captured_.load();
    if (before >= kMaxFrames) {
        if (!limitReported_)
            std::fprintf(stderr, "AudioRecorder recording reached its length limit\n");
        limitReported_ = true;
        return;
    }
    // Cuts the block that crosses the limit: with 100 frames left and 1024 arriving, 100 are kept.
    frames = size_t(std::min<int64_t>(int64_t(frames), kMaxFrames - before));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The bound is 44100 * 2 * 30 = 2,646,000 values. A block that would pass it is dropped
        // whole and not counted in captured_, and the flag makes Stop refuse the recording, since
        // it now has a gap.
        if (pending_.size() + frames * kChannels > kMaxPendingValues) {
            overrun_ = true;
            return;
        }
        pending_.insert(pending_.end(), samples, samples + frames * kChannels);
    }
    captured_.store(before + int64_t(frames));
    wake_.notify_one();
}

void AudioVoiceRecorder::EncodeLoop() {
    std::vector<float> batch;
    for (;;) {
        bool last = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate covers spurious wake-ups and a notify that came while the thread was
            // still encoding.
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            // The swap takes the whole queue while holding the lock only briefly, and hands the
            // emptied batch back so that its memory is used again.
            batch.swap(pending_);
            last = stopping_;
        }
        // After a failed write the later batches are thrown away, but the queue is still drained
        // so that it does not fill up.
        if (!batch.empty() && !writeFailed_)
            writeFailed_ = !writer_.Write(batch.data(), batch.size() / kChannels);
        batch.clear();
        // Stopping is only set once the device is closed, so nothing arrives after this batch.
        if (last)
            return;
    }
}

void AudioVoiceRecorder::CloseDevice() {
    if (device_ == 0)
        return;
    // Closing waits for the capture thread, so no callback runs once it returns.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

bool AudioVoiceRecorder::Stop(std::string& error) {
    if (!recording_.load()) {
        CloseDevice();
        error = "not recording";
        return false;
    }
    // Read before the pause and the close below, which would change the status themselves.
    const bool deviceLost = SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
    // Paused first: a capture already under way when the device is closed still reaches the callback
    // otherwise, after StopRecord was asked for.
    SDL_PauseAudioDevice(device_, 1);
    CloseDevice();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (encoder_.joinable())
        encoder_.join();
    // Cleared only after the join, so IsRecording stays true until the last batch has gone through
    // the writer.
    recording_.store(false);

    std::string finishError;
    // The writer is finished whatever happened before. The checks below then report the first
    // cause that applies: lost device, overrun, writer.
    const bool finished = writer_.Finish(finishError);
    if (deviceLost) {
        error = "the capture device stopped";
        return false;
    }
    // Read without the lock: the device is closed and the encoder joined, so no other thread of
    // this recorder is left to write it.
    if (overrun_) {
        error = "the encoder fell behind and sound was lost";
        return false;
    }
    if (!finished) {
        error = finishError;
        return false;
    }
    return true;
}
