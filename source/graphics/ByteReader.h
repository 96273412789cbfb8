// A read cursor over bytes in memory, with the few file-like steps the image decoders take.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads never go past the end: they give what is there, as a file that ends early would.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    // Copies up to `count` bytes; the number copied.
    size_t Read(void* out, size_t count) {
        const size_t got = std::min(count, size_ - position_);
        if (got > 0)
            std::memcpy(out, data_ + position_, got);
        position_ += got;
        return got;
    }
    bool ReadExactly(void* out, size_t count) { return Read(out, count) == count; }
    // The next byte, or -1 at the end.
    int GetChar() { return position_ < size_ ? data_[position_++] : -1; }
    // False, with the cursor left at the end, when fewer than `count` bytes remain.
    bool Skip(size_t count) {
        if (count > size_ - position_) {
            position_ = size_;
            return false;
        }
        position_ += count;
        return true;
    }
    // False, and the cursor unchanged, for a position beyond the end.
    bool SeekTo(size_t position) {
        if (position > size_)
            return false;
        position_ = position;
        return true;
    }
    size_t Position() const { return position_; }
    size_t Size() const { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};
