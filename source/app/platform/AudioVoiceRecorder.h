// One voice recording: SDL's capture device feeding the AAC writer on a thread of its own.
#pragma once

#include "app/platform/AudioM4aWriter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL2/SDL_audio.h>

// Lives from StartRecord to StopRecord and is never reused. The capture callback only queues samples; the
// encoder thread does the slow work, so a slow encode never stalls the capture. SDL's audio subsystem must be
// initialised by the owner before Prepare.
class AudioVoiceRecorder {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // The lowest quality setting; speech stays clear at this rate.
    static constexpr int64_t kBitRate = 64000;
    // An hour; the rest of a longer recording is dropped, so a forgotten recording cannot fill the memory.
    static constexpr int64_t kMaxFrames = int64_t(kSampleRate) * 3600;

    AudioVoiceRecorder() = default;
    // Stops a running recording without keeping it.
    ~AudioVoiceRecorder();
    AudioVoiceRecorder(const AudioVoiceRecorder&) = delete;
    AudioVoiceRecorder& operator=(const AudioVoiceRecorder&) = delete;

    // Sets up the encoder and container; false with `error` saying why.
    bool Create(std::string& error);
    // Opens the capture device, paused; true when it is open (also when it was already).
    bool Prepare(std::string& error);
    // Starts the encoder thread and the device.
    bool Record(std::string& error);
    bool IsRecording() const { return recording_.load(); }
    // Milliseconds of sound captured so far.
    int64_t RecordedMs() const;

    // Ends the recording. True only when it was recording, the device delivered sound and kept running, and
    // every encoding step succeeded: Bytes() then holds the complete file. Otherwise `error` says why.
    bool Stop(std::string& error);
    const std::vector<uint8_t>& Bytes() const { return writer_.Bytes(); }

private:
    static void SDLCALL OnCapture(void* self, Uint8* stream, int length);
    void Capture(const float* samples, size_t frames);
    void EncodeLoop();
    void CloseDevice();

    // Captured sound waiting for the encoder beyond this many seconds means the encoder cannot keep up.
    static constexpr size_t kMaxPendingValues = size_t(kSampleRate) * kChannels * 30;

    AudioM4aWriter writer_;
    bool created_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::thread encoder_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<float> pending_;  // guarded by mutex_
    bool stopping_ = false;       // guarded by mutex_
    bool overrun_ = false;        // guarded by mutex_

    std::atomic<bool> recording_{false};
    std::atomic<int64_t> captured_{0};  // frames, written by the capture thread
    bool limitReported_ = false;        // capture thread only
    bool writeFailed_ = false;          // encoder thread until joined
};
