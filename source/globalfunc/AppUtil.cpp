// Version comparison, snapshot names, video links, dated folders and the bounded copy.
#include "globalfunc/AppUtil.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "foundation/AppNotification.h"
#include "foundation/Clock.h"
#include "foundation/IFileSystem.h"
#include "foundation/ValueText.h"

namespace {

// The video service's hosts: links on the main web host carry the id after "v=" or "/embed/", short links
// after the host's "/".
constexpr std::string_view kVideoWebHost = "youtube.com";
constexpr std::string_view kVideoShortHost = "youtu.be/";
constexpr std::string_view kVideoThumbnailBase = "https://img.youtube.com/vi/";

bool IsVideoIdChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '-';
}

// The position just after the first query parameter named "v", or npos.
size_t FindVideoParameter(std::string_view link) {
    for (size_t found = link.find("v="); found != std::string_view::npos;
         found = link.find("v=", found + 1)) {
        if (found > 0 && (link[found - 1] == '?' || link[found - 1] == '&'))
            return found + 2;
    }
    return std::string_view::npos;
}

// Whether a file of that name can be opened where the current file system puts it.
bool NameIsTaken(const std::string& name) {
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* handle = fileSystem->Open(name.c_str(), "rb");
    if (!handle)
        return false;
    fileSystem->Close(handle);
    return true;
}

std::mutex snapshotMutex;
int64_t snapshotCounter = 0;

}  // namespace

bool IsNewerThanAppVersion(const std::string& version) {
    std::string running;
    AppNotificationImp::Instance()->AppVersion(running);
    const IntTokenList given(version, '.');
    const IntTokenList current(running, '.');
    // Number by number, so a build number of 100 never carries into the release number.
    const size_t count = std::max(given.values.size(), current.values.size());
    for (size_t i = 0; i < count; ++i) {
        const int32_t a = i < given.values.size() ? given.values[i] : 0;
        const int32_t b = i < current.values.size() ? current.values[i] : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

bool NextSnapshotName(std::string& out) {
    std::lock_guard<std::mutex> lock(snapshotMutex);
    for (int tries = 0; tries < 100; ++tries) {
        ++snapshotCounter;
        const int64_t number = snapshotCounter % 100;
        std::string name =
            std::string("snapshot_") + (number < 10 ? "0" : "") + std::to_string(number) + ".jpg";
        if (!NameIsTaken(name)) {
            out = std::move(name);
            return true;
        }
    }
    // Every two-digit name holds an earlier snapshot: go on with longer numbers rather than replace one.
    for (int64_t number = 100; number < 1000000; ++number) {
        std::string name = "snapshot_" + std::to_string(number) + ".jpg";
        if (!NameIsTaken(name)) {
            out = std::move(name);
            return true;
        }
    }
    out.clear();
    return false;
}

std::string ExtractVideoId(std::string_view link) {
    size_t start = std::string_view::npos;
    if (link.find(kVideoWebHost) != std::string_view::npos) {
        start = FindVideoParameter(link);
        if (start == std::string_view::npos) {
            static constexpr std::string_view kEmbed = "/embed/";
            if (const size_t embed = link.find(kEmbed); embed != std::string_view::npos)
                start = embed + kEmbed.size();
        }
    } else if (const size_t host = link.find(kVideoShortHost); host != std::string_view::npos) {
        start = host + kVideoShortHost.size();
    }
    if (start == std::string_view::npos)
        return {};
    size_t end = start;
    while (end < link.size() && IsVideoIdChar(link[end]))
        ++end;
    return std::string(link.substr(start, end - start));
}

std::string VideoThumbnailUrl(std::string_view videoId) {
    return std::string(kVideoThumbnailBase) + std::string(videoId) + "/hqdefault.jpg";
}

bool FileExists(const char* path) {
    return path && access(path, F_OK) == 0;
}

bool MakeDatedFolder(std::string_view name, std::string& out) {
    const std::string& documents = iosFileSystem::Instance().SavingDir();
    if (documents.empty())
        return false;  // never fall back to the root folder
    std::string today;
    GetTodayText(today);
    std::string path = documents;
    if (path.back() != '/')
        path += '/';
    path.append(today).append("/").append(name).append("/");
    // Each prefix ending before a "/" is one level.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/' || path[i - 1] == '/')
            continue;
        const std::string level = path.substr(0, i);
        if (access(level.c_str(), F_OK) != 0 && mkdir(level.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    out = std::move(path);
    return true;
}

int memcpy_s(void* dst, size_t dstSize, const void* src, size_t srcSize) {
    int error = 0;
    if (dstSize < srcSize)
        error = 1;
    else if (!src)
        error = 2;
    else if (!dst)
        error = 3;
    if (error != 0) {
        std::printf("[waring] %s.%d memcpy_s is error:%d [%zu---%zu]!\n", __FILE__, __LINE__, error, srcSize,
                    dstSize);
        std::fflush(stdout);
        return -1;
    }
    if (srcSize > 0)
        std::memmove(dst, src, srcSize);  // tolerates overlapping ranges
    return 1;
}
