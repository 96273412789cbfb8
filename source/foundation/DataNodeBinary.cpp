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
        if (header >= kRawMark) {
            out = std::move(bytes);
        } else {
            std::u32string wide;
            Utf8ToWide(bytes, wide);
            if (!wide.empty())
                out = WideToUtf8(wide);
        }
        return true;
    }

    IFileSystem* fs_;
    FileHandle* handle_;
    uint64_t budget_;
};

class BinaryWriter {
public:
    BinaryWriter(FileHandle* handle, bool raw) : fs_(GetFileSystem()), handle_(handle), raw_(raw) {}

    bool WriteNode(const DataNode& node) {
        if (node.children.size() > UINT32_MAX)
            return false;
        if (!WriteString(node.name) || !WriteString(node.value) || !WriteString(node.comment) ||
            !WriteUint32(static_cast<uint32_t>(node.children.size())))
            return false;
        for (const DataNode& child : node.children) {
            if (!WriteNode(child))
                return false;
        }
        return true;
    }

private:
    bool WriteUint32(uint32_t value) {
        const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                        static_cast<unsigned char>(value >> 16),
                                        static_cast<unsigned char>(value >> 24)};
        return fs_->Write(bytes, 1, sizeof(bytes), handle_) == sizeof(bytes);
    }

    // A string longer than the header can state fails the write rather than corrupting the file.
    bool WriteString(const std::string& text) {
        std::string cut;
        std::string_view bytes = text;
        if (!raw_) {
            std::u32string wide;
            Utf8ToWide(text, wide);
            cut = WideToUtf8(wide);
            bytes = cut;
        }
        if (bytes.size() > kLengthMask)
            return false;
        const uint32_t header = static_cast<uint32_t>(bytes.size()) | (raw_ ? kRawMark : 0);
        return WriteUint32(header) &&
               (bytes.empty() || fs_->Write(bytes.data(), 1, bytes.size(), handle_) == bytes.size());
    }

    IFileSystem* fs_;
    FileHandle* handle_;
    bool raw_;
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
    BinaryWriter writer(handle, raw);
    return writer.WriteNode(*this);
}
