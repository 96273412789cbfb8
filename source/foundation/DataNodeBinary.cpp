// The binary node format: length-prefixed strings and little-endian child counts, after the file's FF FF mark.
#include "foundation/DataNode.h"

#include "foundation/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace {

// Files are read by the trees they hold; nesting past this is a corrupt file, not a layout.
constexpr int kMaxBinaryDepth = 256;
// The least a node takes: three empty string headers and a child count.
constexpr uint64_t kMinNodeSize = 16;
constexpr uint32_t kLengthMask = 0x00FFFFFF;
constexpr uint32_t kRawMark = 0xFF000000;

// What a text string holds once stored: its UTF-8 up to the first invalid sequence, encoded again. The reader
// ends every string at a NUL, so a NUL that decoding makes of an overlong form (C0 80) ends it here too;
// otherwise a tree read from a file could hold a NUL that no file can carry back.
std::string BinaryStoredText(std::string_view bytes) {
    std::u32string wide;
    Utf8ToWide(bytes, wide);
    const size_t nul = wide.find(U'\0');
    if (nul != std::u32string::npos)
        wide.resize(nul);
    return WideToUtf8(wide);
}

// Reads from a handle within the bytes the file still holds, so no count or length can ask for more.
class BinaryReader {
public:
    BinaryReader(FileHandle* handle, uint64_t budget) : fs_(GetFileSystem()), handle_(handle), budget_(budget) {}

    bool ReadNode(DataNode& node, int depth) {
        node.name.clear();
        node.value.clear();
        node.comment.clear();
        node.children.clear();
        uint32_t count = 0;
        if (!ReadString(node.name) || !ReadString(node.value) || !ReadString(node.comment) || !ReadUint32(count))
            return false;
        if (count == 0)
            return true;
        if (depth >= kMaxBinaryDepth || count > budget_ / kMinNodeSize)
            return false;
        // Even a count the file can hold may be large for what follows; past this the list grows as read.
        node.children.reserve(std::min<uint32_t>(count, 1024));
        for (uint32_t i = 0; i < count; ++i) {
            DataNode child;
            const bool ok = ReadNode(child, depth + 1);
            node.children.push_back(std::move(child));  // a child that failed stays with what it read
            if (!ok)
                return false;
        }
        return true;
    }

private:
    bool ReadBytes(void* buffer, size_t size) {
        if (size > budget_ || fs_->Read(buffer, 1, size, handle_) != size)
            return false;
        budget_ -= size;
        return true;
    }

    bool ReadUint32(uint32_t& value) {
        unsigned char bytes[4];
        if (!ReadBytes(bytes, sizeof(bytes)))
            return false;
        value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        return true;
    }

    // Raw strings keep their bytes; text is cut at its first invalid UTF-8 sequence. Both end at a NUL byte.
    bool ReadString(std::string& out) {
        uint32_t header = 0;
        if (!ReadUint32(header))
            return false;
        const uint32_t length = header & kLengthMask;
        if (length == 0)
            return true;
        if (length > budget_)
            return false;  // before allocating: the header alone may claim 16 MiB
        std::string bytes(length, '\0');
        if (!ReadBytes(bytes.data(), length))
            return false;
        bytes.resize(std::strlen(bytes.c_str()));
        out = header >= kRawMark ? std::move(bytes) : BinaryStoredText(bytes);
        return true;
    }

    IFileSystem* fs_;
    FileHandle* handle_;
    uint64_t budget_;
};

// Builds the whole output in memory, so a tree the reader would not take back is refused before anything
// is written.
class BinaryWriter {
public:
    explicit BinaryWriter(bool raw) : raw_(raw) {}

    // False for what the reader would read back as another tree: a NUL in a string (strings end at their
    // first), a string longer than a header can state, or nesting deeper than the reader goes.
    bool AppendNode(const DataNode& node, int depth) {
        if (node.children.size() > UINT32_MAX || (!node.children.empty() && depth >= kMaxBinaryDepth))
            return false;
        if (!AppendString(node.name) || !AppendString(node.value) || !AppendString(node.comment))
            return false;
        AppendUint32(static_cast<uint32_t>(node.children.size()));
        for (const DataNode& child : node.children) {
            if (!AppendNode(child, depth + 1))
                return false;
        }
        return true;
    }

    const std::string& Bytes() const { return bytes_; }

private:
    void AppendUint32(uint32_t value) {
        const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                               static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
        bytes_.append(bytes, sizeof(bytes));
    }

    // Text is stored as the reader will take it back: cut at its first invalid UTF-8 sequence.
    bool AppendString(const std::string& text) {
        if (text.find('\0') != std::string::npos)
            return false;
        std::string stored;
        std::string_view bytes = text;
        if (!raw_) {
            stored = BinaryStoredText(text);
            bytes = stored;
        }
        if (bytes.size() > kLengthMask)
            return false;
        AppendUint32(static_cast<uint32_t>(bytes.size()) | (raw_ ? kRawMark : 0));
        bytes_.append(bytes);
        return true;
    }

    bool raw_;
    std::string bytes_;
};

}  // namespace

bool DataNode::ReadBinary(FileHandle* handle) {
    name.clear();
    value.clear();
    comment.clear();
    children.clear();
    if (!handle)
        return false;
    // The file's size bounds every count and length below.
    IFileSystem* fs = GetFileSystem();
    const int64_t start = fs->Tell(handle);
    if (start < 0 || fs->Seek(handle, 0, 2) != 0)
        return false;
    const int64_t end = fs->Tell(handle);
    if (fs->Seek(handle, start, 0) != 0 || end < start)
        return false;
    BinaryReader reader(handle, static_cast<uint64_t>(end - start));
    return reader.ReadNode(*this, 1);
}

bool DataNode::WriteBinary(FileHandle* handle, bool raw) {
    if (!handle)
        return false;
    BinaryWriter writer(raw);
    if (!writer.AppendNode(*this, 1))
        return false;
    const std::string& bytes = writer.Bytes();
    return GetFileSystem()->Write(bytes.data(), 1, bytes.size(), handle) == bytes.size();
}
