// The audio bridge: records a voice note into one file and plays that file or a URL.
#pragma once

#include <cstdint>
#include <string>

// Screens poll it from the frame thread; it posts no screen messages. The one implementation is
// AudioRecorderImp; callers own nothing of it.
class AudioRecorder {
public:
    using PlaybackCallback = void (*)(int32_t);

    // Deleted through this base at shut-down, so the implementation's own clean-up must run.
    virtual ~AudioRecorder() = default;

    // Starts recording into the recording file; nothing while a recording runs.
    virtual void StartRecord() = 0;
    // Ends the recording and keeps it as the recording file when it went well.
    virtual void StopRecord() = 0;
    virtual bool IsRecording() = 0;
    // The recording file's full path.
    virtual void GetRecordPath(std::string& path) = 0;
    // Plays the recording file, respectively the URL, closing any earlier player first.
    virtual void PlayRecord(float volume) = 0;
    virtual void PlayUrl(const std::string& url, float volume) = 0;
    virtual void TogglePause() = 0;
    virtual void Pause() = 0;
    virtual void SetVolume(float volume) = 0;
    // Seeks to the whole second `ms` / 1000 while playing.
    virtual void Seek(int32_t ms) = 0;
    // The playing position in milliseconds, or -1 while nothing plays.
    virtual int32_t GetPositionMs() = 0;
    virtual void ClosePlayer() = 0;

    // Told the length in ms of the item PlayUrl loads, once it is known (from the loader thread: the callback
    // only posts a message). The end of playback shows through the playing flag and the position.
    void SetCallback(PlaybackCallback callback) { callback_ = callback; }

protected:
    PlaybackCallback callback_ = nullptr;
};
