// Reading an image file whole through the current file system.
#include "graphics/ImageFileBytes.h"

#include "foundation/IFileSystem.h"

// Finds the file's size by seeking to its end, refuses one over the limit, then rewinds and fills
// the vector in one read. A short read counts as failure and empties the vector; an empty file
// succeeds.
bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* file = fileSystem->Open(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    const int64_t end = fileSystem->Seek(file, 0, 2) == 0 ? fileSystem->Tell(file) : -1;
    bool ok = end >= 0 && end <= kMaxImageFileBytes && fileSystem->Seek(file, 0, 0) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(end));
        ok = bytes.empty() || fileSystem->Read(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    fileSystem->Close(file);
    if (!ok)
        bytes.clear();
    return ok;
}
