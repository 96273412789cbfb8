// The audio bridge's player: the media module decodes a file or an http URL on a loader thread, SDL plays it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL2/SDL_audio.h>

class AudioDecoder;

// Driven from the frame thread. The loader thread opens the input, marks the player playing once it is ready
// and keeps a short queue of decoded sound filled; SDL's audio thread takes from the queue, keeps the current
// time and, at the end, marks the player paused with the time back at 0. The playing flag and the current time
// cross those threads, so they are atomics. SDL's audio subsystem must be initialised by the owner.
class AudioPlayerController {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // A stalled server gives up after this long instead of hanging the loader.
    static constexpr int64_t kReadTimeoutUs = 15'000'000;

    AudioPlayerController() = default;
    ~AudioPlayerController();
    AudioPlayerController(const AudioPlayerController&) = delete;
    AudioPlayerController& operator=(const AudioPlayerController&) = delete;

    // Closes the earlier player, then loads the URL (a "file:" URL or http/https); it plays once it is ready.
    // Other schemes are refused, so a URL from a reply cannot reach FFmpeg's other protocols. Without the
    // media module the load fails.
    void Play(const std::string& url, float volume);
    // Told the item's length in ms once it is loaded (from the loader thread); a length of 0 (unknown) is not
    // reported. Set before Play.
    using LengthCallback = void (*)(int32_t ms);
    void SetLengthCallback(LengthCallback callback) { lengthCallback_ = callback; }
    // Stops and releases the player; nothing without one.
    void Close();

    // The player's play and pause, with the flag the bridge reports.
    bool isPlaying() const { return playing_.load(); }
    void setIsPlaying(bool playing) { playing_.store(playing); }
    // Seconds played of the current item, 0 before it plays and after its end.
    double currentTime() const { return currentTime_.load(); }
    void SetVolume(float volume);
    // Moves playback to the whole second `seconds` (negative as 0).
    void SeekTo(int32_t seconds);
    bool HasPlayer() const { return device_ != 0; }
    // The item's load status: kStatusUnknown while it loads, then ready or failed.
    enum Status : int { kStatusUnknown = 0, kStatusReadyToPlay = 1, kStatusFailed = 2 };
    int status() const { return status_.load(); }
    const std::string& Url() const { return mURL; }

private:
    LengthCallback lengthCallback_ = nullptr;
    struct Chunk {
        double start = 0.0;           // seconds of the item at the first frame
        std::vector<float> samples;   // interleaved, kChannels a frame
        size_t read = 0;              // frames already played
    };

    static void SDLCALL OnPlayback(void* self, Uint8* stream, int length);
    void Feed(float* out, size_t frames);
    void Load(std::string url, std::unique_ptr<AudioDecoder> decoder);
    static int Interrupted(void* self);

    // About half a second of decoded sound ahead of the device.
    static constexpr size_t kQueueFrames = kSampleRate / 2;

    std::string mURL;
    SDL_AudioDeviceID device_ = 0;
    std::thread loader_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Chunk> queue_;  // guarded by mutex_
    size_t queuedFrames_ = 0;  // guarded by mutex_
    bool ended_ = false;       // guarded by mutex_: the loader has queued the item's last sound
    int32_t seekTo_ = -1;      // guarded by mutex_: a seek the loader has yet to make

    std::atomic<bool> stop_{false};
    std::atomic<int> status_{kStatusUnknown};
    std::atomic<bool> playing_{false};
    std::atomic<double> currentTime_{0.0};
    std::atomic<float> volume_{1.0f};
};
