// The file system the application installs: relative paths below the resource folder, documents as given;
// and where those two folders are on Linux.
#include "foundation/IFileSystem.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/FolderStack.h"
#include "foundation/RefMutex.h"

namespace {

// Backslashes become "/", a folder ends with "/", and a leading drive prefix ("C:") goes. Only a drive
// prefix is dropped: ":" is an ordinary character in Linux file names.
std::string Normalise(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\\')
            c = '/';
    }
    if (!out.empty() && out.back() != '/')
        out += '/';
    if (out.size() >= 2 && std::isalpha(static_cast<unsigned char>(out[0])) && out[1] == ':')
        out.erase(0, 2);
    return out;
}

// Appends the segments of the normalised `folder` to `result` (empty, or ending with "/"), handling "." and
// ".." segment by segment. ".." never takes `result` below its first `floor` bytes: at the root it stays.
void AppendSegments(std::string& result, size_t floor, std::string_view folder) {
    size_t start = 0;
    while (start < folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string_view::npos)
            end = folder.size();
        const std::string_view segment = folder.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (result.size() > floor) {
                // `result` ends with "/": cut after the one before it.
                const size_t slash = result.rfind('/', result.size() - 2);
                result.resize(slash == std::string::npos ? 0 : slash + 1);
            }
            continue;
        }
        result.append(segment);
        result += '/';
    }
}

// The folder `folder` names when taken relative to `base` (normalised, ending with "/"). A relative folder
// resolved inside `root` (the resource folder) stays inside it; elsewhere it stops at "/".
std::string ResolveFolder(const std::string& base, std::string_view folder, const std::string& root) {
    const std::string f = Normalise(folder);
    if (!f.empty() && f[0] == '/') {
        std::string result = "/";
        AppendSegments(result, 1, f);
        return result;
    }
    std::string result = base;
    if (!result.empty() && result.back() != '/')
        result += '/';
    size_t floor = 0;
    if (!root.empty() && result.compare(0, root.size(), root) == 0)
        floor = root.size();
    else if (!result.empty() && result[0] == '/')
        floor = 1;
    AppendSegments(result, floor, f);
    return result;
}

}  // namespace

iosFileSystem& iosFileSystem::Instance() {
    // Never destroyed: threads still running at exit may open files.
    static iosFileSystem* instance = new iosFileSystem;
    return *instance;
}

void iosFileSystem::Setup(const char* savingDir, const char* workingDir, bool mapRelative) {
    {
        RefMutexLock lock(FolderStackMutex());
        savingDir_ = savingDir ? savingDir : "";
        workingDir_ = workingDir ? Normalise(workingDir) : "";
        if (!workingDir_.empty() && workingDir_[0] == '/') {
            std::string folder = "/";
            AppendSegments(folder, 1, workingDir_);
            workingDir_ = folder;
        }
        currentDir_ = workingDir_;
        mapRelative_ = mapRelative;
    }
    SetFileSystem(this);
}

std::string iosFileSystem::ResolvePath(const char* path) {
    if (!path || !*path)
        return {};
    std::string folder, name;
    SplitPath(path, folder, name);
    if (name == "." || name == "..") {
        folder = path;  // names a folder: resolve it like one, so it cannot climb out either
        name.clear();
    }
    // Read under the folder-stack lock: a relative open waits for another thread's folder bracket to end.
    RefMutexLock lock(FolderStackMutex());
    if (!savingDir_.empty() && folder.compare(0, savingDir_.size(), savingDir_) == 0)
        return path;
    if (!mapRelative_)
        return workingDir_ + name;
    return ResolveFolder(currentDir_.empty() ? workingDir_ : currentDir_, folder, workingDir_) + name;
}

std::string iosFileSystem::CurrentDir() {
    RefMutexLock lock(FolderStackMutex());
    return currentDir_;
}

FileHandle* iosFileSystem::Open(const char* path, const char* mode) {
    const std::string resolved = ResolvePath(path);
    return resolved.empty() ? nullptr : IFileSystem::Open(resolved.c_str(), mode);
}

int iosFileSystem::ChangeDir(const char* path) {
    if (!path || !*path)
        return 0;
    RefMutexLock lock(FolderStackMutex());
    // ".." at the root of the resource folder (or at "/") leaves the current folder where it is.
    std::string folder = ResolveFolder(currentDir_.empty() ? workingDir_ : currentDir_, path, workingDir_);
    // An absolute parent of the resource folder is refused: the current folder is not moved up that way.
    const bool absolute = Normalise(path)[0] == '/';
    if (absolute && folder.size() < workingDir_.size() && workingDir_.find(folder) != std::string::npos)
        return 0;
    currentDir_ = std::move(folder);
    return 0;
}

char* iosFileSystem::GetCwd(char* buffer, size_t size) {
    if (!buffer || size == 0)
        return nullptr;
    RefMutexLock lock(FolderStackMutex());
    const std::string& folder = currentDir_.empty() ? workingDir_ : currentDir_;
    if (folder.size() >= size)
        return nullptr;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return buffer;
}

int iosFileSystem::Rename(const char* from, const char* to) {
    const std::string source = ResolvePath(from);
    const std::string target = ResolvePath(to);
    if (source.empty() || target.empty())
        return -1;
    return IFileSystem::Rename(source.c_str(), target.c_str());
}

int iosFileSystem::Remove(const char* path) {
    const std::string resolved = ResolvePath(path);
    return resolved.empty() ? -1 : IFileSystem::Remove(resolved.c_str());
}

int iosFileSystem::SyncFolder(const char* path) {
    const std::string resolved = ResolvePath(path);
    return resolved.empty() ? -1 : IFileSystem::SyncFolder(resolved.c_str());
}

// ---------------------------------------------------------------------------------------------------------
// The folders on Linux.

std::string DefaultResourceFolder() {
    std::string exe(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", exe.data(), exe.size());
    if (length <= 0 || static_cast<size_t>(length) >= exe.size())
        return {};
    exe.resize(static_cast<size_t>(length));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return {};
    return exe.substr(0, slash) + "/media";
}

std::string DefaultDocumentsFolder() {
    std::string folder;
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents) {
        folder = documents;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (!home || !*home)
            return {};
        folder = std::string(home) + "/Documents";
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder == "/")
        folder.clear();
    folder += "/MarketTerminal";

    // mkdir -p: each missing folder on the way, in order.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string step = folder.substr(0, slash);
        if (mkdir(step.c_str(), 0755) != 0 && errno != EEXIST)
            break;
        if (slash == std::string::npos)
            break;
    }
    return folder;
}
