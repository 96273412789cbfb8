// The audio bridge on Linux: SDL2 devices, AAC recordings in "voice.m4a", playback through FFmpeg.
#include "app/platform/AudioRecorderImp.h"

#include "app/platform/AudioPlayerController.h"
#include "app/platform/AudioVoiceRecorder.h"
#include "app/platform/MediaModule.h"
#include "app/platform/PlatformModule.h"
#include "foundation/IFileSystem.h"

#include <cmath>
#include <cstdio>

#include <SDL2/SDL.h>

namespace {

// The owner sits in a function-local static, so nothing is built until the first use, and Instance
// and DestroyInstance work on the same pointer. After a reset the pointer is empty, which is what
// lets a later Instance build a new bridge.
std::unique_ptr<AudioRecorderImp>& TheInstance() {
    static std::unique_ptr<AudioRecorderImp> instance;
    return instance;
}

void Log(const char* line) {
    std::fprintf(stderr, "%s\n", line);
}

}  // namespace

AudioRecorderImp* AudioRecorderImp::Instance() {
    std::unique_ptr<AudioRecorderImp>& instance = TheInstance();
    if (!instance)
        instance = std::make_unique<AudioRecorderImp>(DefaultDocumentsFolder() + "/voice.m4a");
    return instance.get();
}

void AudioRecorderImp::DestroyInstance() {
    TheInstance().reset();
}

AudioRecorderImp::AudioRecorderImp(std::string recordPath) : recordPath_(std::move(recordPath)) {}

AudioRecorderImp::~AudioRecorderImp() {
    if (recorder_)
        StopRecord();
    // The player goes before the audio subsystem is shut down below, because its output device
    // belongs to that subsystem.
    player_.reset();
    // SDL counts the initialisations of a subsystem, so this gives back the single one EnsureAudio
    // took and takes nothing from other users when that one failed.
    if (audioReady_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioRecorderImp::EnsureAudio() {
    // A success is remembered, so the subsystem is initialised once per bridge. A failure is not,
    // so the next recording or playback tries again.
    if (!audioReady_) {
        audioReady_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!audioReady_)
            std::fprintf(stderr, "AudioRecorder no audio: %s\n", SDL_GetError());
    }
    return audioReady_;
}

void AudioRecorderImp::StartRecord() {
    std::string error;
    // A recorder whose Prepare or Record failed earlier is still held here. The next call skips
    // Create and carries on with that recorder.
    if (!recorder_) {
        // The earlier recording stays until this one has finished well (StopRecord saves over it).
        auto recorder = std::make_unique<AudioVoiceRecorder>();
        if (!recorder->Create(error)) {
            std::fprintf(stderr, "AudioRecorder Create Fail with: %s\n", error.c_str());
            Log("Error Recorder");
            return;
        }
        recorder_ = std::move(recorder);
    }
    if (recorder_->IsRecording())
        return;
    if (!EnsureAudio() || !recorder_->Prepare(error)) {
        Log("prepare fail");
        return;
    }
    if (!recorder_->Record(error))
        Log("record fail");
}

void AudioRecorderImp::StopRecord() {
    if (!recorder_) {
        Log("Error Recorder");
        return;
    }
    // Moving the recorder out empties recorder_ at once, so every return below destroys it and the
    // next StartRecord begins with a new one.
    std::unique_ptr<AudioVoiceRecorder> recorder = std::move(recorder_);
    // A recorder that was created but never got going ends here, before the recording file is
    // touched.
    if (!recorder->IsRecording())
        return;
    std::string error;
    if (!recorder->Stop(error)) {
        std::fprintf(stderr, "AudioRecorder recording not kept: %s\n", error.c_str());
        return;
    }
    const std::vector<uint8_t>& bytes = recorder->Bytes();
    // The item size is 1, so the count Write returns is in bytes. A short write makes the lambda
    // return false, and the save then counts as failed.
    const bool saved = SaveFileAtomically(recordPath_.c_str(), [&bytes](FileHandle* file) {
        return GetFileSystem()->Write(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
    if (!saved)
        std::fprintf(stderr, "AudioRecorder cannot save %s\n", recordPath_.c_str());
}

bool AudioRecorderImp::IsRecording() {
    return recorder_ && recorder_->IsRecording();
}

void AudioRecorderImp::GetRecordPath(std::string& path) {
    path = recordPath_;
}

int64_t AudioRecorderImp::GetRecordedMs() {
    return recorder_ ? recorder_->RecordedMs() : 0;
}

AudioPlayerController* AudioRecorderImp::Controller() {
    if (!player_)
        player_ = std::make_unique<AudioPlayerController>();
    return player_.get();
}

void AudioRecorderImp::PlayRecord(float volume) {
    // The prefix turns the path into a URL, so the recording takes the same route through the
    // player as any other item.
    PlayUrl("file:" + recordPath_, volume);
}

void AudioRecorderImp::PlayUrl(const std::string& url, float volume) {
    // Without audio the device does not open, and the player reports the load as failed.
    EnsureAudio();
    // Handed over before Play, because the loader thread may report the length soon after. A
    // callback set later reaches the player only with the next PlayUrl.
    Controller()->SetLengthCallback(callback_);
    Controller()->Play(url, volume);
}

void AudioRecorderImp::TogglePause() {
    if (player_)
        player_->setIsPlaying(!player_->isPlaying());
}

void AudioRecorderImp::Pause() {
    if (player_)
        player_->setIsPlaying(false);
}

void AudioRecorderImp::SetVolume(float volume) {
    if (player_)
        player_->SetVolume(volume);
}

void AudioRecorderImp::Seek(int32_t ms) {
    // The integer division drops the fraction: 2750 ms seeks to second 2. A paused player ignores
    // the seek.
    if (player_ && player_->isPlaying())
        player_->SeekTo(ms / 1000);
}

int32_t AudioRecorderImp::GetPositionMs() {
    if (!player_ || !player_->isPlaying())
        return -1;
    // Rounded toward zero: 1.2346 s gives 1234. A paused player has already returned -1 above,
    // just like a missing one.
    return int32_t(std::trunc(player_->currentTime() * 1000.0));
}

void AudioRecorderImp::ClosePlayer() {
    if (!player_)
        return;
    player_->setIsPlaying(false);
    player_->Close();
    // With the player gone, position and status fall back to -1 and unknown, and Controller makes
    // a new player for the next PlayUrl.
    player_.reset();
}

bool AudioRecorderImp::IsPlaying() {
    return player_ && player_->isPlaying();
}

int AudioRecorderImp::GetPlayerStatus() {
    return player_ ? player_->status() : AudioPlayerController::kStatusUnknown;
}

int32_t AudioRecorderImp::GetRecordDurationMs() {
    MediaKit* kit = LoadMediaKit();
    return kit ? kit->DurationMs(recordPath_) : 0;
}
