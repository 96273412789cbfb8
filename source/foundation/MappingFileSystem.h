// The mapping file system: a layer in front of the current file system that opens downloaded newer copies
// in place of resource files.
#pragma once

#include "foundation/IFileSystem.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

// Opens go to the path the name table gives for the file part of a name; every other slot passes through to
// the file system that was current when the layer was installed. The layer keeps the base's answer to
// IsCwdPerThread.
class IMappingFileSystem final : public IFileSystem {
public:
    // `downloadFolder`: names inside it are never mapped (they already are the downloaded copies).
    explicit IMappingFileSystem(std::string downloadFolder);
    // Puts the wrapped file system back when this layer is still current.
    ~IMappingFileSystem();
    IMappingFileSystem(const IMappingFileSystem&) = delete;
    IMappingFileSystem& operator=(const IMappingFileSystem&) = delete;

    // Wraps whatever is current now and becomes current. Does nothing while installed.
    void Install();
    // Makes the wrapped file system current again when this layer is current.
    void Uninstall();
    // The file system this layer passes to: the one current at Install; null before, when the standard
    // calls of the base class serve instead.
    IFileSystem* Wrapped() const { return wrapped_.load(std::memory_order_acquire); }

    // Sends opens of `fileName` (a name without folder) to `path`; `mappedName` is what GetMappedName gives.
    // An entry is never replaced, so texts handed out stay valid while the layer lives: false when the name
    // is already mapped or has a folder part.
    bool AddMapping(const std::string& fileName, const std::string& path, const std::string& mappedName);

    // The path opens use for `name`: unchanged inside the download folder or when its file part is not
    // mapped.
    std::string MapName(const char* name) const;
    // The second text of the entry for the file part of `name`, or null.
    const char* GetMappedName(const char* name) const;

    FileHandle* Open(const char* path, const char* mode) override;
    int64_t Tell(FileHandle* handle) override;
    int Seek(FileHandle* handle, int64_t offset, int origin) override;
    size_t Read(void* buffer, size_t size, size_t count, FileHandle* handle) override;
    size_t Write(const void* data, size_t size, size_t count, FileHandle* handle) override;
    int GetChar(FileHandle* handle) override;
    char* GetLine(char* buffer, int size, FileHandle* handle) override;
    int PutString(const char* text, FileHandle* handle) override;
    int Eof(FileHandle* handle) override;
    int Close(FileHandle* handle) override;
    int ChangeDir(const char* path) override;
    char* GetCwd(char* buffer, size_t size) override;
    // Renames, removes and folder flushes resolve names as Open does, so a safe save of a mapped name lands on
    // its copy.
    int Rename(const char* from, const char* to) override;
    int Remove(const char* path) override;
    int Sync(FileHandle* handle) override;
    int SyncFolder(const char* path) override;

private:
    // The table entry for the file part of `name` (outside the download folder), or null.
    const std::pair<std::string, std::string>* Find(std::string_view name) const;

    std::atomic<IFileSystem*> wrapped_{nullptr};
    std::string downloadFolder_;  // without trailing slashes
    mutable std::mutex mutex_;    // guards the table; opens come from several threads
    std::map<std::string, std::pair<std::string, std::string>> names_;  // file name -> {path, mapped name}
};
