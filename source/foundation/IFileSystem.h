// Every file the system reads or writes is opened through the current IFileSystem; plus whole-text-file
// reading and writing and atomic saves. Path operations and the folder stack: FolderStack.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// Handles are the standard I/O streams of the default implementation; callers treat them as opaque.
using FileHandle = std::FILE;

// The default implementation works on the platform's standard I/O with paths as given. Subclasses override
// slots to remap paths; everything in the system opens, reads, writes and changes folder through these slots.
class IFileSystem {
public:
    // Besides the standard modes, "wbx" creates a new file and fails when the path exists, and "wbxp" does the
    // same with read and write rights for the owner only (whatever the umask), from its first byte.
    virtual FileHandle* Open(const char* path, const char* mode);
    virtual int64_t Tell(FileHandle* handle);
    // origin: 0 start, 1 current, 2 end. 0, or -1.
    virtual int Seek(FileHandle* handle, int64_t offset, int origin);
    virtual size_t Read(void* buffer, size_t size, size_t count, FileHandle* handle);
    virtual size_t Write(const void* data, size_t size, size_t count, FileHandle* handle);
    virtual int GetChar(FileHandle* handle);
    virtual char* GetLine(char* buffer, int size, FileHandle* handle);
    virtual int PutString(const char* text, FileHandle* handle);
    virtual int Eof(FileHandle* handle);
    // 0, or -1 when the close (and so the final flush) failed.
    virtual int Close(FileHandle* handle);
    virtual int ChangeDir(const char* path);
    // The current folder, terminated; null when it does not fit in `size` bytes.
    virtual char* GetCwd(char* buffer, size_t size);
    virtual bool IsCwdPerThread();
    // Added for safe saving: rename and remove resolve paths as Open does. 0 on success.
    virtual int Rename(const char* from, const char* to);
    virtual int Remove(const char* path);
    // Added for durable saves. Sync: writes the handle's buffered bytes and flushes the file to the disk.
    // SyncFolder: flushes the folder that holds `path` (resolved as Open does), so a rename in it lasts.
    // 0 on success.
    virtual int Sync(FileHandle* handle);
    virtual int SyncFolder(const char* path);

protected:
    ~IFileSystem() = default;  // never deleted through the base
};

// The resource folder "media" and the documents folder, on Linux.
class iosFileSystem : public IFileSystem {
public:
    static iosFileSystem& Instance();

    // Stores the folders (null empties one), normalises the resource folder, makes this the current file system.
    void Setup(const char* savingDir, const char* workingDir, bool mapRelative);

    FileHandle* Open(const char* path, const char* mode) override;
    int ChangeDir(const char* path) override;
    char* GetCwd(char* buffer, size_t size) override;
    int Rename(const char* from, const char* to) override;
    int Remove(const char* path) override;
    int SyncFolder(const char* path) override;

    // The path Open would open for `path` (empty for an empty path).
    std::string ResolvePath(const char* path);

    const std::string& SavingDir() const { return savingDir_; }
    const std::string& WorkingDir() const { return workingDir_; }
    std::string CurrentDir();

private:
    iosFileSystem() = default;
    ~iosFileSystem() = default;

    std::string savingDir_;
    std::string workingDir_;
    std::string currentDir_;  // guarded by the folder-stack mutex
    bool mapRelative_ = true;
};

IFileSystem* GetFileSystem();
// Makes `fileSystem` current; the caller keeps it alive while it is current.
void SetFileSystem(IFileSystem* fileSystem);
// Makes the static default instance current again.
void ResetFileSystem();

// The resource folder: "media" beside the running executable.
std::string DefaultResourceFolder();
// The documents folder: $XDG_DOCUMENTS_DIR (or ~/Documents) + "/MarketTerminal", created when missing.
std::string DefaultDocumentsFolder();

// Reads the whole file as UTF-8 text (UTF-8 and UTF-16LE byte-order marks handled). A text cut short by an
// invalid byte, a NUL after the UTF-8 mark or an odd trailing byte is false, `out` holding what came before.
bool ReadTextFile(FileHandle* handle, std::string& out);
// Writes the text, with the UTF-8 mark when `mark` is set; false when a write failed or the text is not UTF-8
// and no mark was asked for.
bool WriteTextFile(FileHandle* handle, std::string_view text, bool mark);

// Who may read a file a save creates: as the umask allows, or its owner only (for account data).
enum class NewFileAccess { Default, OwnerOnly };

// Writes a file through a new temporary file in the same folder, flushed to the disk and renamed over the target
// only when every write, the flush and the close succeeded; the folder is flushed after the rename. A failed
// save never leaves a half-written file in its place, and once a save returned true a power cut leaves the old
// or the new content, never an empty file.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const char* path, NewFileAccess access = NewFileAccess::Default);
    ~AtomicFileWriter();  // removes the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The open temporary file, or null when it could not be created.
    FileHandle* Handle() const { return handle_; }
    // Marks the save as failed (a write the caller checked went wrong).
    void Fail() { failed_ = true; }
    // Flushes and closes the temporary file and renames it over the target; false when anything failed, the
    // target then untouched and the temporary file removed.
    bool Commit();

private:
    std::string path_;
    std::string tempPath_;
    FileHandle* handle_ = nullptr;
    bool failed_ = false;
    bool done_ = false;
};

// Opens `path` through AtomicFileWriter, calls `write` with the handle and commits when it returned true.
bool SaveFileAtomically(const char* path, const std::function<bool(FileHandle*)>& write,
                        NewFileAccess access = NewFileAccess::Default);
