// File systems the tests install: one folder as the resource folder, and saves that fail at a chosen step.
#pragma once

#include <cstring>
#include <string>
#include <utility>

#include "foundation/IFileSystem.h"

namespace testsupport {

// Opens relative paths inside one folder, as the terminal's file system serves bare resource names;
// absolute paths open as they are.
class FolderFileSystem : public IFileSystem {
public:
    explicit FolderFileSystem(std::string folder = "") : folder_(std::move(folder)) {}

    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    FileHandle* Open(const char* path, const char* mode) override {
        return IFileSystem::Open(Map(path).c_str(), mode);
    }
    int Rename(const char* from, const char* to) override {
        return IFileSystem::Rename(Map(from).c_str(), Map(to).c_str());
    }
    int Remove(const char* path) override { return IFileSystem::Remove(Map(path).c_str()); }
    int SyncFolder(const char* path) override { return IFileSystem::SyncFolder(Map(path).c_str()); }

private:
    std::string Map(const char* path) const {
        if (path && *path && *path != '/')
            return folder_ + "/" + path;
        return path ? path : "";
    }

    std::string folder_;
};

// Fails one step of an atomic save (the temporary file's open, any write, the flush to the disk, the close, or
// the rename); everything else goes to the standard calls.
class FailingFileSystem : public IFileSystem {
public:
    enum class Step { Open, Write, Sync, Close, Rename };
    explicit FailingFileSystem(Step step) : step_(step) {}

    FileHandle* Open(const char* path, const char* mode) override {
        if (step_ == Step::Open && std::strstr(path, ".tmp-"))
            return nullptr;
        return IFileSystem::Open(path, mode);
    }
    size_t Write(const void* data, size_t size, size_t count, FileHandle* handle) override {
        return step_ == Step::Write ? 0 : IFileSystem::Write(data, size, count, handle);
    }
    int Sync(FileHandle* handle) override { return step_ == Step::Sync ? -1 : IFileSystem::Sync(handle); }
    int Close(FileHandle* handle) override {
        const int result = IFileSystem::Close(handle);
        return step_ == Step::Close ? -1 : result;
    }
    int Rename(const char* from, const char* to) override {
        return step_ == Step::Rename ? -1 : IFileSystem::Rename(from, to);
    }

private:
    Step step_;
};

// Serves the atomic writer's temporary files from /dev/full, so their final flush fails as on a full disk.
class FullDiskFileSystem : public IFileSystem {
public:
    FileHandle* Open(const char* path, const char* mode) override {
        if (std::strstr(path, ".tmp-"))
            return IFileSystem::Open("/dev/full", "wb");  // exists already: not created new as asked
        return IFileSystem::Open(path, mode);
    }
};

// Makes a file system current for the life of the scope and puts the previous one back.
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(IFileSystem* fileSystem) : previous_(GetFileSystem()) { SetFileSystem(fileSystem); }
    ~ScopedFileSystem() { SetFileSystem(previous_); }
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    IFileSystem* previous_;
};

}  // namespace testsupport
