// The audio bridge on Linux: SDL2 devices, AAC recordings in "voice.m4a", playback through FFmpeg (in the media
// module, loaded on first use).
#pragma once

#include "app/platform/AudioRecorder.h"

#include <cstdint>
#include <memory>
#include <string>

class AudioPlayerController;
class AudioVoiceRecorder;

// Called from the frame thread only. A recording replaces the recording file only once it has started and
// finished well, through an atomic save; a failed or empty recording leaves the earlier one in place.
class AudioRecorderImp : public AudioRecorder {
public:
    // The process's one bridge, recording into the documents folder; made on first use.
    static AudioRecorderImp* Instance();
    // Deletes the bridge (shut-down); a later Instance makes a new one.
    static void DestroyInstance();

    // A bridge recording into `recordPath`; tests make their own.
    explicit AudioRecorderImp(std::string recordPath);
    // Ends a running recording as StopRecord would and closes the player.
    ~AudioRecorderImp() override;
    AudioRecorderImp(const AudioRecorderImp&) = delete;
    AudioRecorderImp& operator=(const AudioRecorderImp&) = delete;

    void StartRecord() override;
    void StopRecord() override;
    bool IsRecording() override;
    void GetRecordPath(std::string& path) override;
    void PlayRecord(float volume) override;
    void PlayUrl(const std::string& url, float volume) override;
    void TogglePause() override;
    void Pause() override;
    void SetVolume(float volume) override;
    void Seek(int32_t ms) override;
    int32_t GetPositionMs() override;
    void ClosePlayer() override;

    // The recording file's length in milliseconds; 0 when it cannot be read.
    int32_t GetRecordDurationMs();
    bool IsPlaying();
    // The current item's load status (AudioPlayerController::Status); unknown without a player.
    int GetPlayerStatus();
    // Milliseconds captured by the running recording; 0 without one.
    int64_t GetRecordedMs();

private:
    bool EnsureAudio();
    AudioPlayerController* Controller();

    std::string recordPath_;
    std::unique_ptr<AudioVoiceRecorder> recorder_;
    std::unique_ptr<AudioPlayerController> player_;
    bool audioReady_ = false;
};
