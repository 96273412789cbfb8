// What the audio bridge and its media module (mt_media, FFmpeg) say to each other. The module is loaded on
// first use, so the terminal starts without FFmpeg in the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Raise it whenever anything below changes: a module of another version is not used.
constexpr int kMediaModuleVersion = 1;
// The module's one exported function: `extern "C" void* MtMediaModule(int version)`, its MediaKit*, null for a
// version it does not speak.
constexpr const char* kMediaModuleFactory = "MtMediaModule";
constexpr const char* kMediaModuleFile = "mt_media.so";

// AAC in an .m4a container, encoded from interleaved float samples into memory (AudioM4aWriter's engine).
class M4aEncoder {
public:
    virtual ~M4aEncoder() = default;
    virtual bool Open(int sampleRate, int channels, int64_t bitRate, std::string& error) = 0;
    virtual bool Write(const float* interleaved, size_t frames) = 0;
    virtual bool Finish(std::string& error) = 0;
    virtual const std::vector<uint8_t>& Bytes() const = 0;
    virtual int64_t SampleCount() const = 0;
};

// One input (a "file:" URL or http/https) decoded into interleaved stereo float samples at a fixed rate. One
// thread uses it; `interrupted` may be asked from inside any call and ends a blocking read early.
class AudioDecoder {
public:
    using InterruptFunction = int (*)(void* opaque);
    enum Result : int { kSound = 0, kEnd = 1 };

    virtual ~AudioDecoder() = default;
    // Opens the input with a read timeout and finds its audio stream; false with `error` saying why.
    virtual bool Open(const std::string& url, int sampleRate, int64_t readTimeoutUs, InterruptFunction interrupted,
                      void* opaque, std::string& error) = 0;
    // The next stretch of sound and the item's time at its first sample (kSound), or kEnd once the input and
    // the decoder are empty. A read that failed other than at the end sets `readError` and ends the input.
    virtual Result Next(std::vector<float>& samples, double& start, std::string& readError) = 0;
    // Moves to the whole second `seconds`; sound before it is dropped. False with `error` when the input
    // cannot seek; it then goes on from where it was.
    virtual bool Seek(int32_t seconds, std::string& error) = 0;
    // The opened input's length in ms, 0 when it does not say (a live stream).
    virtual int32_t DurationMs() const { return 0; }
};

class MediaKit {
public:
    virtual std::unique_ptr<M4aEncoder> CreateEncoder() = 0;
    virtual std::unique_ptr<AudioDecoder> CreateDecoder() = 0;
    // The length of the file at `path` in milliseconds; 0 when it cannot be read.
    virtual int32_t DurationMs(const std::string& path) = 0;

protected:
    ~MediaKit() = default;
};
