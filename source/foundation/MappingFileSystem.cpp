// The mapping file system: opens of mapped resource names go to downloaded copies, all else passes through.
#include "foundation/MappingFileSystem.h"

#include "foundation/FolderStack.h"

namespace {

// Strips slashes of both kinds from the end, so "cache/\" becomes "cache". A path made only of
// slashes becomes empty, which switches off the folder test in Find.
std::string WithoutTrailingSlashes(std::string folder) {
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

}  // namespace

// The folder is trimmed once here because Find compares it as exact text with the folder part of
// each name.
IMappingFileSystem::IMappingFileSystem(std::string downloadFolder)
    : downloadFolder_(WithoutTrailingSlashes(std::move(downloadFolder))) {}

IMappingFileSystem::~IMappingFileSystem() {
    // The layer must not stay current after its memory is gone.
    Uninstall();
}

void IMappingFileSystem::Install() {
    IFileSystem* current = GetFileSystem();
    // A second Install must not store the layer as its own wrapped system, or each forwarded call
    // would recurse without end.
    if (current == this)
        return;
    // Stored before the layer becomes current, so a call arriving through it already finds the
    // system to forward to.
    wrapped_.store(current, std::memory_order_release);
    SetFileSystem(this);
}

void IMappingFileSystem::Uninstall() {
    // Acts only while this layer is the current one, so layers stacked on top have to be removed
    // first. The wrapped pointer stays set, and calls still under way keep forwarding.
    if (GetFileSystem() == this)
        SetFileSystem(Wrapped());
}

bool IMappingFileSystem::AddMapping(const std::string& fileName, const std::string& path,
                                    const std::string& mappedName) {
    // Find looks names up by their last path component, so a key holding a slash could never
    // match.
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos)
        return false;
    std::lock_guard<std::mutex> guard(mutex_);
    // The first mapping of a name wins: a repeat returns false and leaves the stored pair
    // unchanged.
    return names_.try_emplace(fileName, path, mappedName).second;
}

// Matches by file name whatever the folder: "ui/a.png" and "maps/a.png" both find the entry
// "a.png". The returned pointer is used after the lock is released, so entries must not be erased
// or reassigned while the layer is in use; AddMapping only adds.
const std::pair<std::string, std::string>* IMappingFileSystem::Find(std::string_view name) const {
    std::string folder, fileName;
    SplitPath(name, folder, fileName);
    // Names directly in the download folder are left alone, so a copy there can be opened or
    // replaced under its own path. Without the empty check, an unset folder would exempt every
    // bare file name.
    if (!downloadFolder_.empty() && folder == downloadFolder_)
        return nullptr;
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = names_.find(fileName);
    return found == names_.end() ? nullptr : &found->second;
}

std::string IMappingFileSystem::MapName(const char* name) const {
    if (!name)
        return {};
    const auto* entry = Find(name);
    return entry ? entry->first : std::string(name);
}

// Null means that no mapping exists. Otherwise the text belongs to the stored entry and the caller
// must not free it.
const char* IMappingFileSystem::GetMappedName(const char* name) const {
    if (!name)
        return nullptr;
    const auto* entry = Find(name);
    return entry ? entry->second.c_str() : nullptr;
}

// Each slot passes to the wrapped file system; before Install the base class's standard calls serve, so a
// layer made current without Install never calls itself.

FileHandle* IMappingFileSystem::Open(const char* path, const char* mode) {
    if (!path)
        return nullptr;
    // Mapping ignores the mode, so opening a mapped name for writing also reaches the copy. The
    // local string keeps the text alive during the call.
    const std::string mapped = MapName(path);
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->Open(mapped.c_str(), mode) : IFileSystem::Open(mapped.c_str(), mode);
}

// Handles pass through unchanged and no record is kept of who opened them, so a handle must come
// from the same system that the call is forwarded to.
int64_t IMappingFileSystem::Tell(FileHandle* handle) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->Tell(handle) : IFileSystem::Tell(handle);
}

int IMappingFileSystem::Seek(FileHandle* handle, int64_t offset, int origin) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->Seek(handle, offset, origin) : IFileSystem::Seek(handle, offset, origin);
}

size_t IMappingFileSystem::Read(void* buffer, size_t size, size_t count, FileHandle* handle) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->Read(buffer, size, count, handle)
                   : IFileSystem::Read(buffer, size, count, handle);
}

size_t IMappingFileSystem::Write(const void* data, size_t size, size_t count, FileHandle* handle) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->Write(data, size, count, handle)
                   : IFileSystem::Write(data, size, count, handle);
}

int IMappingFileSystem::GetChar(FileHandle* handle) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->GetChar(handle) : IFileSystem::GetChar(handle);
}

char* IMappingFileSystem::GetLine(char* buffer, int size, FileHandle* handle) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->GetLine(buffer, size, handle) : IFileSystem::GetLine(buffer, size, handle);
}

int IMappingFileSystem::PutString(const char* text, FileHandle* handle) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->PutString(text, handle) : IFileSystem::PutString(text, handle);
}

int IMappingFileSystem::Eof(FileHandle* handle) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->Eof(handle) : IFileSystem::Eof(handle);
}

int IMappingFileSystem::Close(FileHandle* handle) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->Close(handle) : IFileSystem::Close(handle);
}

// Directory changes are not mapped; the path goes on as given.
int IMappingFileSystem::ChangeDir(const char* path) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->ChangeDir(path) : IFileSystem::ChangeDir(path);
}

char* IMappingFileSystem::GetCwd(char* buffer, size_t size) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->GetCwd(buffer, size) : IFileSystem::GetCwd(buffer, size);
}

int IMappingFileSystem::Rename(const char* from, const char* to) {
    // Checked first because MapName would turn null into an empty name and pass that on.
    if (!from || !to)
        return -1;
    // Each side is mapped on its own, so renaming a temporary file to a mapped name replaces the
    // copy's path, not the original name.
    const std::string mappedFrom = MapName(from);
    const std::string mappedTo = MapName(to);
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->Rename(mappedFrom.c_str(), mappedTo.c_str())
                   : IFileSystem::Rename(mappedFrom.c_str(), mappedTo.c_str());
}

int IMappingFileSystem::Remove(const char* path) {
    if (!path)
        return -1;
    // Removing a mapped name targets the copy; the mapping itself stays, and later opens still go
    // to that path.
    const std::string mapped = MapName(path);
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->Remove(mapped.c_str()) : IFileSystem::Remove(mapped.c_str());
}

int IMappingFileSystem::Sync(FileHandle* handle) {
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->Sync(handle) : IFileSystem::Sync(handle);
}

int IMappingFileSystem::SyncFolder(const char* path) {
    if (!path)
        return -1;
    // The folder's last component is looked up like a file name, so a folder sharing a mapped name
    // is redirected too.
    const std::string mapped = MapName(path);
    IFileSystem* wrapped = Wrapped();
    return wrapped ? wrapped->SyncFolder(mapped.c_str()) : IFileSystem::SyncFolder(mapped.c_str());
}
