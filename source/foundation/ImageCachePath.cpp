// The image cache folder and the paths of the files kept in it.
#include "foundation/ImageCachePath.h"

#include <mutex>

#include "foundation/AsciiCase.h"

namespace {

// Set at start-up, read by downloads on the main thread and request builders on the frame thread.
std::mutex folderMutex;
std::string cacheFolder;

std::string CacheFolder() {
    std::lock_guard<std::mutex> lock(folderMutex);
    return cacheFolder;
}

}  // namespace

void SetImageCacheFolder(std::string_view folder) {
    std::string normalised(folder);
    if (!normalised.empty() && normalised.back() != '/' && normalised.back() != '\\')
        normalised += '/';
    std::lock_guard<std::mutex> lock(folderMutex);
    cacheFolder = std::move(normalised);
}

std::string MakeImageCachePath(std::string_view nameOrUrl) {
    size_t separator = nameOrUrl.find_last_of("/\\");
    std::string_view name = separator == std::string_view::npos ? nameOrUrl : nameOrUrl.substr(separator + 1);
    std::string path = CacheFolder();
    path += AsciiLower(name);
    return path;
}
