// Path operations on the current file system's folder and the per-thread stack of saved folders.
#include "foundation/FolderStack.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/IFileSystem.h"
#include "foundation/RefMutex.h"
#include "foundation/Threads.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The file system's folder; empty when it cannot be read. Starts with the usual 1,024 bytes and grows for
// the rare longer folder rather than losing it.
std::string ReadCurrentDir(IFileSystem* fs) {
    for (size_t size = 1024; size <= 65536; size *= 2) {
        std::string buffer(size, '\0');
        if (fs->GetCwd(buffer.data(), size)) {
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
    }
    return {};
}

struct SavedFolder {
    std::string folder;
    bool holdsLock;  // pushed while folders were process-wide: the matching pop releases the lock
};

// Keyed by the whole thread identifier: its low half alone could be shared by two threads.
std::unordered_map<uint64_t, std::vector<SavedFolder>>& FolderStacks() {
    static auto* stacks = new std::unordered_map<uint64_t, std::vector<SavedFolder>>;
    return *stacks;
}

}  // namespace

void SplitPath(std::string_view path, std::string& folder, std::string& name) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) {
        folder.clear();
        name.assign(path);
        return;
    }
    folder.assign(path.substr(0, slash));
    name.assign(path.substr(slash + 1));
}

std::string ChangeToFileDir(const char* path) {
    if (!path)
        return {};
    std::string folder, name;
    SplitPath(path, folder, name);
    if (folder.empty() && IsSeparator(path[0]))
        folder = "/";  // a file directly in the root folder
    if (!folder.empty())
        GetFileSystem()->ChangeDir(folder.c_str());
    return name;
}

std::string GetCurrentDirWithSlash() {
    std::string folder = ReadCurrentDir(GetFileSystem());
    if (!folder.empty() && !IsSeparator(folder.back()))
        folder += '/';
    return folder;
}

std::string MakeRelativePath(std::string_view target, std::string_view base) {
    auto prepare = [](std::string_view text) {
        std::string out(text);
        for (char& c : out) {
            c = c == '\\' ? '/' : AsciiToLower(c);
        }
        if (!out.empty() && out.back() != '/')
            out += '/';
        return out;
    };
    const std::string to = prepare(target);
    const std::string from = prepare(base);

    size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    if (common < from.size()) {
        // Back to the start of the folder in which the texts differ.
        const size_t slash = common == 0 ? std::string::npos : from.rfind('/', common - 1);
        common = slash == std::string::npos ? 0 : slash + 1;
    }

    std::string out;
    for (size_t i = common; i < from.size(); ++i) {
        if (from[i] == '/')
            out += "../";
    }
    size_t start = common;
    while (start < to.size()) {
        const size_t slash = to.find('/', start);
        if (slash > start)
            out.append(to, start, slash - start + 1);
        start = slash + 1;
    }
    return out;
}

std::string MakePathRelativeToCwd(std::string_view path) {
    std::string folder, name;
    SplitPath(path, folder, name);
    if (folder.empty())
        return std::string(path);
    return MakeRelativePath(folder, GetCurrentDirWithSlash()) + name;
}

RefMutex* FolderStackMutex() {
    static RefMutex* mutex = RefMutex::Create();
    return mutex;
}

void PushCurrentDir() {
    RefMutex* mutex = FolderStackMutex();
    mutex->Lock();
    IFileSystem* fs = GetFileSystem();
    const bool perThread = fs->IsCwdPerThread();
    FolderStacks()[CurrentThreadId()].push_back({ReadCurrentDir(fs), !perThread});
    // While folders are process-wide the lock stays held until the matching pop, so that one thread's
    // change-load-restore sequence excludes every other thread's (and their relative opens).
    if (perThread)
        mutex->Unlock();
}

void PopCurrentDir() {
    RefMutex* mutex = FolderStackMutex();
    mutex->Lock();
    auto& stacks = FolderStacks();
    const auto found = stacks.find(CurrentThreadId());
    if (found == stacks.end() || found->second.empty()) {
        mutex->Unlock();
        return;
    }
    const SavedFolder saved = std::move(found->second.back());
    found->second.pop_back();
    if (found->second.empty())
        stacks.erase(found);
    if (!saved.folder.empty())
        GetFileSystem()->ChangeDir(saved.folder.c_str());
    mutex->Unlock();
    if (saved.holdsLock)
        mutex->Unlock();
}
