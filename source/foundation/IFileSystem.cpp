// The default file system on standard I/O, the current-instance pointer, whole-text-file reading and writing
// and the atomic save.
#include "foundation/IFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include "foundation/TextEncoding.h"

// ---------------------------------------------------------------------------------------------------------
// Default implementation: paths as given, handles are stdio streams. A null handle fails instead of crashing.

namespace {

// "wbx" and "wbxp": the file is created here, so that its rights are set by the creation itself rather than
// changed once it already exists with wider ones.
FileHandle* CreateNewFile(const char* path, const char* mode) {
    if (mode[0] != 'w')
        return nullptr;
    const bool update = std::strchr(mode, '+') != nullptr;
    const mode_t rights = std::strchr(mode, 'p') ? (S_IRUSR | S_IWUSR) : 0666;
    const int descriptor =
        open(path, (update ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC, rights);
    if (descriptor < 0)
        return nullptr;
    FileHandle* handle = fdopen(descriptor, update ? "w+b" : "wb");
    if (!handle) {
        close(descriptor);
        unlink(path);
    }
    return handle;
}

}  // namespace

FileHandle* IFileSystem::Open(const char* path, const char* mode) {
    if (!path || !*path || !mode)
        return nullptr;
    if (std::strchr(mode, 'x'))
        return CreateNewFile(path, mode);
    if (std::strchr(mode, 'p'))
        return nullptr;  // owner-only rights are promised only for a file this call creates
    return std::fopen(path, mode);
}

int64_t IFileSystem::Tell(FileHandle* handle) { return handle ? static_cast<int64_t>(ftello(handle)) : -1; }

int IFileSystem::Seek(FileHandle* handle, int64_t offset, int origin) {
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!handle || origin < 0 || origin > 2)
        return -1;
    return fseeko(handle, static_cast<off_t>(offset), kWhence[origin]) == 0 ? 0 : -1;
}

size_t IFileSystem::Read(void* buffer, size_t size, size_t count, FileHandle* handle) {
    return handle && buffer ? std::fread(buffer, size, count, handle) : 0;
}

size_t IFileSystem::Write(const void* data, size_t size, size_t count, FileHandle* handle) {
    return handle && data ? std::fwrite(data, size, count, handle) : 0;
}

int IFileSystem::GetChar(FileHandle* handle) { return handle ? std::fgetc(handle) : -1; }

char* IFileSystem::GetLine(char* buffer, int size, FileHandle* handle) {
    if (!handle || !buffer || size <= 0)
        return nullptr;
    return std::fgets(buffer, size, handle);
}

int IFileSystem::PutString(const char* text, FileHandle* handle) {
    if (!handle || !text)
        return -1;
    return std::fputs(text, handle) >= 0 ? 0 : -1;
}

int IFileSystem::Eof(FileHandle* handle) { return handle ? std::feof(handle) : 1; }

int IFileSystem::Close(FileHandle* handle) {
    if (!handle)
        return -1;
    return std::fclose(handle) == 0 ? 0 : -1;
}

int IFileSystem::ChangeDir(const char* path) {
    if (!path)
        return -1;
    return chdir(path) == 0 ? 0 : -1;
}

char* IFileSystem::GetCwd(char* buffer, size_t size) {
    if (!buffer || size == 0)
        return nullptr;
    return getcwd(buffer, size);
}

bool IFileSystem::IsCwdPerThread() { return false; }

int IFileSystem::Rename(const char* from, const char* to) {
    if (!from || !to)
        return -1;
    return std::rename(from, to) == 0 ? 0 : -1;
}

int IFileSystem::Remove(const char* path) {
    if (!path)
        return -1;
    return std::remove(path) == 0 ? 0 : -1;
}

int IFileSystem::Sync(FileHandle* handle) {
    if (!handle || std::fflush(handle) != 0)
        return -1;
    const int descriptor = fileno(handle);
    if (descriptor < 0)
        return -1;
    // EINVAL: the file lives where flushing is not supported (a pipe, a device); there is nothing more to do.
    return fsync(descriptor) == 0 || errno == EINVAL ? 0 : -1;
}

int IFileSystem::SyncFolder(const char* path) {
    if (!path || !*path)
        return -1;
    const std::string_view file(path);
    const size_t slash = file.rfind('/');
    const std::string folder(slash == std::string_view::npos ? "." : slash == 0 ? "/" : file.substr(0, slash));
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    const bool synced = fsync(descriptor) == 0 || errno == EINVAL;
    close(descriptor);
    return synced ? 0 : -1;
}

// ---------------------------------------------------------------------------------------------------------
// The current instance.

namespace {

// The base class hides its destructor; this gives the static default a public one.
class StandardFileSystem final : public IFileSystem {};

StandardFileSystem gStandardFileSystem;
std::atomic<IFileSystem*> gCurrentFileSystem{&gStandardFileSystem};

}  // namespace

IFileSystem* GetFileSystem() { return gCurrentFileSystem.load(std::memory_order_acquire); }

void SetFileSystem(IFileSystem* fileSystem) {
    gCurrentFileSystem.store(fileSystem ? fileSystem : &gStandardFileSystem, std::memory_order_release);
}

void ResetFileSystem() { gCurrentFileSystem.store(&gStandardFileSystem, std::memory_order_release); }

// ---------------------------------------------------------------------------------------------------------
// Whole text files.

namespace {

// Reads `size` bytes from `offset`; false on a seek or short read.
bool ReadBytesAt(IFileSystem* fs, FileHandle* handle, int64_t offset, size_t size, std::string& out) {
    out.assign(size, '\0');
    if (fs->Seek(handle, offset, 0) != 0)
        return false;
    return size == 0 || fs->Read(out.data(), 1, size, handle) == size;
}

}  // namespace

namespace {

// Every sequence valid as Utf8ToWide reads it and in its shortest form.
bool IsShortestUtf8(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const int length = Utf8SequenceLength(p, end);
        if (length == 0)
            return false;
        // The lowest lead of each length that still carries a bit its shorter form could not hold.
        if ((length == 2 && p[0] < 0xC2) || (length == 3 && p[0] == 0xE0 && p[1] < 0xA0) ||
            (length == 4 && p[0] == 0xF0 && p[1] < 0x90))
            return false;
        p += length;
    }
    return true;
}

}  // namespace

bool ReadTextFile(FileHandle* handle, std::string& out) {
    out.clear();
    IFileSystem* fs = GetFileSystem();
    if (!handle || fs->Seek(handle, 0, 0) != 0)
        return false;
    unsigned char head[4] = {};
    const size_t headSize = fs->Read(head, 1, sizeof(head), handle);
    if (fs->Seek(handle, 0, 2) != 0)
        return false;
    const int64_t fileSize = fs->Tell(handle);
    if (fileSize < 0 || static_cast<uint64_t>(fileSize) > std::numeric_limits<size_t>::max() / 2)
        return false;
    const auto size = static_cast<size_t>(fileSize);

    std::string bytes;
    if (const int mark = IsUtf8Bom(head, headSize); mark > 0 && size >= static_cast<size_t>(mark)) {
        if (!ReadBytesAt(fs, handle, mark, size - mark, bytes))
            return false;
        // The text ends at the first NUL byte; a text cut there is handed out but reported as a failure.
        out.assign(bytes.c_str());
        return out.size() == bytes.size();
    }
    if (const int mark = IsUtf16LeBom(head, headSize); mark > 0 && size >= static_cast<size_t>(mark)) {
        if (!ReadBytesAt(fs, handle, mark, size - mark, bytes))
            return false;
        // Copied into aligned units: the byte buffer need not be aligned for uint16_t.
        std::u16string units((size - mark) / 2, u'\0');
        std::memcpy(units.data(), bytes.data(), units.size() * 2);
        std::u32string wide;
        if (!Utf16ToWide(reinterpret_cast<const uint16_t*>(units.data()), units.size() * 2, wide))
            return false;
        out = WideToUtf8(wide);
        return (size - mark) % 2 == 0;  // a trailing odd byte is no unit: the text was cut
    }
    if (!ReadBytesAt(fs, handle, 0, size, bytes))
        return false;
    // Decoding and encoding again changes only overlong forms, so text without one is handed out as read.
    if (IsShortestUtf8(bytes)) {
        out = std::move(bytes);
        return true;
    }
    // On an invalid byte `wide` holds the text before it: that much is handed out, and the cut is a failure, so
    // no caller takes a damaged file for a whole one.
    std::u32string wide;
    const bool whole = Utf8ToWide(bytes, wide);
    out = WideToUtf8(wide);
    return whole;
}

bool WriteTextFile(FileHandle* handle, std::string_view text, bool mark) {
    if (!handle)
        return false;
    IFileSystem* fs = GetFileSystem();
    if (mark) {
        static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
        if (fs->Write(kMark, 1, sizeof(kMark), handle) != sizeof(kMark))
            return false;
        return text.empty() || fs->Write(text.data(), 1, text.size(), handle) == text.size();
    }
    std::u32string wide;
    if (!Utf8ToWide(text, wide))
        return false;
    const std::string encoded = WideToUtf8(wide);
    return encoded.empty() || fs->Write(encoded.data(), 1, encoded.size(), handle) == encoded.size();
}

// ---------------------------------------------------------------------------------------------------------
// Atomic save.

namespace {

std::atomic<uint32_t> gTempCounter{0};

}  // namespace

AtomicFileWriter::AtomicFileWriter(const char* path, NewFileAccess access) : path_(path ? path : "") {
    if (path_.empty())
        return;
    // Unique among processes (pid) and among writers of this process (counter), in the target's own folder
    // so that the rename never crosses file systems. Created new: a file or link already there is never
    // written through.
    tempPath_ = path_ + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1));
    handle_ = GetFileSystem()->Open(tempPath_.c_str(), access == NewFileAccess::OwnerOnly ? "wbxp" : "wbx");
    if (!handle_)
        tempPath_.clear();  // nothing was created, so nothing of that name may be removed
}

AtomicFileWriter::~AtomicFileWriter() {
    if (done_)
        return;
    IFileSystem* fs = GetFileSystem();
    if (handle_)
        fs->Close(handle_);
    if (!tempPath_.empty())
        fs->Remove(tempPath_.c_str());
}

bool AtomicFileWriter::Commit() {
    if (done_)
        return false;
    IFileSystem* fs = GetFileSystem();
    bool ok = handle_ != nullptr && !failed_;
    // The content reaches the disk before the rename can: otherwise a power cut may keep the rename and lose
    // the bytes, leaving an empty file under the target's name.
    if (ok && fs->Sync(handle_) != 0)
        ok = false;
    if (handle_ && fs->Close(handle_) != 0)
        ok = false;  // the final flush failed: the temporary file is incomplete
    handle_ = nullptr;
    if (ok && fs->Rename(tempPath_.c_str(), path_.c_str()) != 0)
        ok = false;
    if (!ok && !tempPath_.empty())
        fs->Remove(tempPath_.c_str());
    // Makes the rename itself last. Its failure does not fail the save: the target already holds the new
    // content, complete on the disk, and a power cut can only bring back the old one.
    if (ok)
        fs->SyncFolder(path_.c_str());
    done_ = true;
    return ok;
}

bool SaveFileAtomically(const char* path, const std::function<bool(FileHandle*)>& write, NewFileAccess access) {
    AtomicFileWriter writer(path, access);
    if (!writer.Handle())
        return false;
    if (!write || !write(writer.Handle()))
        writer.Fail();
    return writer.Commit();
}
