// AAC in an .m4a container, encoded from float samples into memory with the index before the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class M4aEncoder;

// FFmpeg's native AAC encoder (float planar, 1,024-sample frames) into the "ipod" muxer with faststart, in the
// media module, loaded by the first Open. The container is written to memory, so the caller decides whether
// and where the result is saved and a failed recording never touches a file. Not thread-safe: one thread
// feeds it.
class AudioM4aWriter {
public:
    AudioM4aWriter();
    ~AudioM4aWriter();
    AudioM4aWriter(const AudioM4aWriter&) = delete;
    AudioM4aWriter& operator=(const AudioM4aWriter&) = delete;

    // Sets up the encoder and writes the container's header; false with `error` saying why (also when the
    // media module is not available).
    bool Open(int sampleRate, int channels, int64_t bitRate, std::string& error);
    // Encodes interleaved samples (`frames` x channels values); false once anything has failed.
    bool Write(const float* interleaved, size_t frames);
    // Encodes the rest and writes the index. False when any step failed or no sample was ever written; the
    // reason is in `error`.
    bool Finish(std::string& error);

    // The complete file after a successful Finish.
    const std::vector<uint8_t>& Bytes() const;
    // Samples a channel written so far.
    int64_t SampleCount() const;

private:
    std::unique_ptr<M4aEncoder> encoder_;  // made by the first Open
};
