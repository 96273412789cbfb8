// Helpers of the audio tests: stereo float tones, tone analysis, and FFmpeg's command-line tools as readers of
// the recorded files that share nothing with the terminal's own code.
#pragma once

#include "foundation/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace audiotest {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Interleaved stereo float samples.
using Samples = std::vector<float>;

inline size_t FrameCount(const Samples& samples) {
    return samples.size() / 2;
}

// A stereo tone, each channel a sine of its own frequency and amplitude.
inline Samples StereoTone(size_t frames, double leftHz, float leftAmplitude, double rightHz, float rightAmplitude) {
    Samples samples(frames * 2);
    for (size_t n = 0; n < frames; ++n) {
        samples[2 * n] = leftAmplitude * float(std::sin(2 * kPi * leftHz * double(n) / kRate));
        samples[2 * n + 1] = rightAmplitude * float(std::sin(2 * kPi * rightHz * double(n) / kRate));
    }
    return samples;
}

inline bool WriteRaw(const std::string& path, const Samples& samples) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(samples.data(), sizeof(float), samples.size(), file) == samples.size();
    return std::fclose(file) == 0 && ok;
}

inline Samples ReadRaw(const std::string& path) {
    Samples samples;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return samples;
    float chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, sizeof(float), 4096, file)) > 0)
        samples.insert(samples.end(), chunk, chunk + got);
    std::fclose(file);
    samples.resize(samples.size() / 2 * 2);
    return samples;
}

inline int64_t FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? int64_t(info.st_size) : -1;
}

// Root mean square of one channel over frames [from, from + count).
inline double Rms(const Samples& samples, int channel, size_t from, size_t count) {
    double sum = 0;
    for (size_t n = from; n < from + count && n < FrameCount(samples); ++n)
        sum += double(samples[2 * n + size_t(channel)]) * samples[2 * n + size_t(channel)];
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

// The share of the channel's energy over frames [from, from + count) that lies at `hz` (Goertzel); about 1 for
// a pure tone that fits the window in whole cycles, near 0 for another frequency.
inline double ToneFraction(const Samples& samples, int channel, size_t from, size_t count, double hz) {
    double s1 = 0, s2 = 0, energy = 0;
    const double coefficient = 2 * std::cos(2 * kPi * hz / kRate);
    size_t used = 0;
    for (size_t n = from; n < from + count && n < FrameCount(samples); ++n, ++used) {
        const double x = samples[2 * n + size_t(channel)];
        energy += x * x;
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    if (used == 0 || energy == 0)
        return 0.0;
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2 * power / (double(used) * energy);
}

// Standard output of a shell command; `status` gets its exit status.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, got);
    const int result = pclose(pipe);
    if (status)
        *status = result;
    return out;
}

// The file decoded by the ffmpeg program to 44.1 kHz stereo float; empty when it cannot be decoded.
inline Samples DecodeWithFfmpeg(const std::string& path) {
    int status = 0;
    const std::string bytes = RunCommand("/usr/bin/ffmpeg -nostdin -v error -i '" + path +
                                             "' -f f32le -acodec pcm_f32le -ac 2 -ar 44100 - 2>/dev/null",
                                         &status);
    Samples samples;
    if (status != 0)
        return samples;
    samples.resize(bytes.size() / sizeof(float) / 2 * 2);
    std::copy_n(bytes.data(), samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
    return samples;
}

// ffprobe's view of the file's first audio stream and container: "codec_name", "sample_rate", "channels",
// "sample_fmt", "format_name", "duration" (the container's) and "major_brand".
inline std::map<std::string, std::string> Probe(const std::string& path) {
    const std::string text = RunCommand(
        "/usr/bin/ffprobe -v error -select_streams a:0 -show_entries "
        "stream=codec_name,sample_rate,channels,sample_fmt:format=format_name,duration:format_tags=major_brand "
        "-of default=noprint_wrappers=1:nokey=0 '" + path + "' 2>/dev/null");
    std::map<std::string, std::string> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            std::string key = line.substr(0, equals);
            if (key.rfind("TAG:", 0) == 0)
                key = key.substr(4);
            entries[key] = line.substr(equals + 1);
        }
        start = end + 1;
    }
    return entries;
}

// The types of an MP4 file's top-level boxes in file order, read from the box headers.
inline std::vector<std::string> TopLevelBoxes(const std::string& bytes) {
    std::vector<std::string> types;
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        auto byte = [&](size_t i) { return uint64_t(uint8_t(bytes[at + i])); };
        uint64_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        types.push_back(bytes.substr(at + 4, 4));
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (size_t i = 8; i < 16; ++i)
                size = size << 8 | byte(i);
        } else if (size == 0) {
            size = bytes.size() - at;
        }
        if (size < 8)
            break;
        at += size_t(size);
    }
    return types;
}

// Polls the condition until it holds or `guardMs` passed; true when it held.
template <class Condition>
bool WaitFor(Condition condition, int guardMs = 20000) {
    const uint64_t deadline = GetTickMs() + uint64_t(guardMs);
    while (!condition()) {
        if (GetTickMs() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace audiotest
