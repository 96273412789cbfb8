// STOMP 1.1 frames: the record, its writer, a bounded reader and the buffer that cuts a stream into frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class StompParse {
    kFrame,       // a whole frame was read
    kIncomplete,  // the text ends inside a frame (or holds only heart-beat line ends)
    kMalformed,   // the frame cannot be read; the reader drops it
};

struct StompFrame {
    // What a peer may send. Bodies get the WebSocket message limit; headers stay small in this protocol.
    static constexpr size_t kMaxCommandBytes = 32;
    static constexpr size_t kMaxHeaderBytes = size_t(64) << 10;  // every header line together
    static constexpr size_t kMaxHeaders = 256;
    static constexpr size_t kMaxBodyBytes = size_t(16) << 20;
    static constexpr size_t kMaxFrameBytes = kMaxCommandBytes + 2 + kMaxHeaderBytes + kMaxBodyBytes + 1;

    std::string command;
    // Key, value, key, value ... in frame order.
    std::vector<std::string> headers;
    std::string body;

    void AddHeader(std::string key, std::string value);
    // The value of the first header with that key (the one STOMP says counts), or null.
    const std::string* FindHeader(std::string_view key) const;

    // The frame as text, without the NUL terminator (the WebSocket adds it). Header keys and values are
    // escaped as STOMP 1.1 asks, except in CONNECT and CONNECTED, where line breaks are dropped instead.
    static std::string Format(const StompFrame& frame);

    // Reads the frame at the front of `text`: line ends before it (heart-beats) are skipped, header values
    // are unescaped (except in CONNECT and CONNECTED), and a content-length header fixes the body's size.
    // `consumed` gets the bytes the caller may drop: the frame with its NUL, or the heart-beats read so far.
    // `out` is filled only for kFrame.
    static StompParse Parse(StompFrame& out, std::string_view text, size_t* consumed = nullptr);
};

// Cuts the text a peer sends into frames, however its messages split or join them. Bounded: a frame that
// grows past kMaxFrameBytes is dropped, and so is a malformed one, up to the NUL that ends it.
class StompFrameReader {
public:
    // Appends received text.
    void Append(std::string_view text);
    // The next whole frame: true and `out` filled, or false when the buffered text holds none yet.
    bool Next(StompFrame& out);
    // Forgets everything buffered (a new connection starts clean).
    void Clear();
    // Frames dropped as malformed or too large since the reader was made.
    uint64_t DroppedFrames() const { return dropped_; }

private:
    std::string buffer_;
    size_t start_ = 0;       // bytes of buffer_ already read
    bool skipping_ = false;  // inside a dropped frame: everything up to its NUL goes
    uint64_t dropped_ = 0;
};
