// The fields of binary layout project files, read with every length checked against the bytes left.
#include "controls/BinaryLayout.h"

#include <bit>

// Decodes and encodes the fields one after another, with ReadInt and WriteInt carrying the reals
// as well. The reader's methods share a position and a truncated flag; a field cut short sets the
// flag, which makes BytesLeft 0 and so stops later reads.
bool BinaryLayoutReader::ReadInt(int32_t& value) {
    value = 0;
    if (BytesLeft() < 4) {
        truncated_ = true;
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
    const uint32_t bits = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    value = static_cast<int32_t>(bits);
    at_ += 4;
    return true;
}

bool BinaryLayoutReader::ReadReal(float& value) {
    int32_t bits = 0;
    const bool read = ReadInt(bits);
    value = std::bit_cast<float>(bits);
    return read;
}

bool BinaryLayoutReader::ReadString(std::string& value) {
    value.clear();
    // The search below looks at the raw bytes, not at BytesLeft, so an earlier truncation has to
    // be tested here.
    if (truncated_)
        return false;
    const size_t end = bytes_.find('\0', at_);
    if (end == std::string_view::npos) {
        truncated_ = true;
        return false;
    }
    value.assign(bytes_.substr(at_, end - at_));
    at_ = end + 1;
    return true;
}

bool BinaryLayoutReader::ReadCount(int32_t& count, size_t minBytesEach) {
    if (!ReadInt(count))
        return false;
    if (count < 0)
        count = 0;
    // Dividing avoids an overflowing product: with 10 bytes left and 4 per item, 10 / 4 gives 2,
    // so a count of 3 is refused.
    if (minBytesEach > 0 && static_cast<size_t>(count) > BytesLeft() / minBytesEach) {
        count = 0;
        truncated_ = true;
        return false;
    }
    return true;
}

void BinaryLayoutWriter::WriteInt(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(bits & 0xff), static_cast<char>(bits >> 8 & 0xff),
                           static_cast<char>(bits >> 16 & 0xff), static_cast<char>(bits >> 24 & 0xff)};
    bytes_.append(bytes, sizeof(bytes));
}

void BinaryLayoutWriter::WriteReal(float value) {
    WriteInt(std::bit_cast<int32_t>(value));
}

void BinaryLayoutWriter::WriteString(std::string_view text) {
    // Without a NUL, find gives npos and substr keeps the whole text.
    bytes_.append(text.substr(0, text.find('\0')));
    bytes_.push_back('\0');
}
