// The fields of binary layout project files: little-endian 32-bit integers and reals, NUL-ended strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The text and version that open every binary layout project file.
inline constexpr std::string_view kLayoutMagic = "ZE Zovorar Project File";
inline constexpr int32_t kLayoutVersion = 1;

// Reads fields from the whole file's bytes. A field the bytes end inside of is not read: the read returns
// false, the value becomes 0 (the empty text) and the reader stays truncated, so every later read fails too.
class BinaryLayoutReader {
public:
    explicit BinaryLayoutReader(std::string_view bytes) : bytes_(bytes) {}

    bool ReadInt(int32_t& value);
    bool ReadReal(float& value);
    // The bytes up to the next NUL, which is consumed. Bytes that end before a NUL are a truncated string.
    bool ReadString(std::string& value);
    // A count of items that take at least `minBytesEach` bytes each. A negative count is zero. A count larger
    // than the bytes left can hold means the file is cut short: false, count 0, truncated.
    bool ReadCount(int32_t& count, size_t minBytesEach);

    size_t BytesLeft() const { return truncated_ ? 0 : bytes_.size() - at_; }
    bool AtEnd() const { return BytesLeft() == 0; }
    bool Truncated() const { return truncated_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
    bool truncated_ = false;
};

// Appends fields to a byte string, to be written to the file in one save.
class BinaryLayoutWriter {
public:
    void WriteInt(int32_t value);
    void WriteReal(float value);
    // The text up to its first NUL (a string field cannot hold one), then the NUL.
    void WriteString(std::string_view text);

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};
