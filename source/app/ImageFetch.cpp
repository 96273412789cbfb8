// Pictures named by URL: downloaded once into the image cache folder and handed out as cached bitmaps.
#include "app/ImageFetch.h"

#include "foundation/AsciiCase.h"
#include "foundation/Digest.h"
#include "foundation/IFileSystem.h"
#include "foundation/ImageCachePath.h"
#include "graphics/ImageFileIO.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "ui/UIManager.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace {

const int32_t kJpegQuality = 90;
const size_t kMaxExtensionLength = 5;

std::atomic<HTTPConnection*> fetchConnection{nullptr};

// A download of FetchImage. The transfer's state is written on the thread that completes transfers while
// the owner polls from the frame thread, so the owner reads only `outcome`, which the completion sets last,
// after the file is in place.
class ImageFetchRequest : public HTTPRequest {
public:
    enum Outcome : int32_t { kPending, kCompleted, kFailed };

    explicit ImageFetchRequest(const std::string& url) : HTTPRequest(url, kMethodGet, true, false) {}

    std::atomic<int32_t> outcome{kPending};
};

// ".png" and the like from the last path part, without query or fragment; empty when there is no short,
// plain extension, so that nothing from the URL but letters and digits reaches the file name.
std::string UrlExtension(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    size_t slash = url.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot + 1 == name.size() ||
        name.size() - dot - 1 > kMaxExtensionLength)
        return {};
    std::string_view extension = name.substr(dot + 1);
    for (char c : extension) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain)
            return {};
    }
    return "." + AsciiLower(extension);
}

// The lower-cased extension of the file name (not of the folders) of a path.
std::string PathExtension(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return AsciiLower(std::string_view(path).substr(dot));
}

// A decoded picture, written in the format its cache name asks for. False when nothing was written.
bool SaveDecodedImage(const HTTPRequest& request, const std::string& path) {
    int width = 0;
    int height = 0;
    if (!request.GetImageSize(width, height) || request.responseLength == 0)
        return false;
    int32_t channels = request.pixelType == HTTPRequest::kPixelRGBA ? 4 : 3;
    int64_t rowBytes = static_cast<int64_t>(width) * channels;
    if (width <= 0 || height <= 0 || request.response.size() < static_cast<size_t>(rowBytes * height))
        return false;
    const uint8_t* pixels = request.response.data();
    auto row = static_cast<int32_t>(rowBytes);
    std::string extension = PathExtension(path);
    bool saved = false;
    if (extension == ".png")
        saved = ImageFileIO::SavePng(path, width, height, channels, row, pixels, false);
    else if (extension == ".jpg" || extension == ".jpeg")
        saved = ImageFileIO::SaveJpeg(path, width, height, channels, row, pixels, kJpegQuality, false);
    else if (extension == ".webp")
        saved = ImageFileIO::SaveWebp(path, width, height, channels, row, pixels, kJpegQuality, false);
    return saved;
}

// The downloaded bytes as they came. An empty reply is no picture and is not written.
bool SaveRawReply(const HTTPRequest& request, const std::string& path) {
    if (request.responseLength <= 0 || request.response.size() < static_cast<size_t>(request.responseLength))
        return false;
    auto length = static_cast<size_t>(request.responseLength);
    return SaveFileAtomically(path.c_str(), [&](FileHandle* handle) {
        return GetFileSystem()->Write(request.response.data(), 1, length, handle) == length;
    });
}

// A picture that came decoded and has no cache file: kept in memory, pinned, drawn opaque.
VCBitmap* KeepDecodedImage(const HTTPRequest& request) {
    int width = 0;
    int height = 0;
    if (!request.GetImageSize(width, height) || request.responseLength == 0)
        return nullptr;
    int32_t hasAlpha = request.pixelType == HTTPRequest::kPixelRGBA ? 1 : 0;
    size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * (hasAlpha ? 4 : 3);
    if (width <= 0 || height <= 0 || request.response.size() < needed)
        return nullptr;
    auto bitmap = std::make_unique<VCBitmap>();
    // The pixels are kept even when no surface can be made yet; it is made on the first draw.
    bitmap->SetPixels(request.response.data(), width, height, hasAlpha, true);
    bitmap->SetFilter(0);
    bitmap->SetPinned(true);
    VCBitmap* kept = bitmap.get();
    if (!DefaultBitmapCache().Add(std::move(bitmap)))
        return nullptr;
    UIManager::PostToCurrent(kMsgImageFetched, 0, 0, nullptr);
    return kept;
}

}  // namespace

void SetImageFetchContext(HTTPConnection* connection, std::string_view folder) {
    fetchConnection.store(connection, std::memory_order_release);
    SetImageCacheFolder(folder);
}

std::string MakeImageFetchPath(std::string_view url) {
    return MakeImageCachePath(Sha256Hex(url) + UrlExtension(url));
}

bool FetchImage(const std::string& url, const std::string& cachePath, VCBitmap*& bitmap,
                RefPtr<HTTPRequest>& request, bool refresh) {
    if (url.empty())
        return false;
    if (bitmap)
        return true;
    if (!refresh && !request && !cachePath.empty()) {
        // A file saved earlier, also by an earlier run, is used without the network.
        if (VCBitmap* cached = DefaultBitmapCache().Get(cachePath)) {
            bitmap = cached;
            return true;
        }
    }
    if (!request) {
        HTTPConnection* connection = fetchConnection.load(std::memory_order_acquire);
        if (!connection) {
            bitmap = nullptr;
            return false;
        }
        RefPtr<ImageFetchRequest> fresh = MakeRef<ImageFetchRequest>(url);
        fresh->localPath = cachePath;
        fresh->SetCallback(FetchImageReply);
        // Send adopts one reference when it queues the request: `handed` holds it until then, releases it
        // when Send refuses, and lets it go to the queue otherwise.
        RefPtr<HTTPRequest> handed = fresh;
        if (!connection->Send(handed.Get())) {
            bitmap = nullptr;
            return false;
        }
        static_cast<void>(handed.Detach());
        request = fresh;
    }

    auto* fetch = dynamic_cast<ImageFetchRequest*>(request.Get());
    if (!fetch || fetch->outcome.load(std::memory_order_acquire) != ImageFetchRequest::kCompleted) {
        bitmap = nullptr;
        return false;
    }
    VCBitmap* found = nullptr;
    if (fetch->responseKind == HTTPRequest::kResponseImage && fetch->localPath.empty())
        found = KeepDecodedImage(*fetch);
    else if (!fetch->localPath.empty())
        found = DefaultBitmapCache().Get(fetch->localPath);
    bitmap = found;
    return found != nullptr;
}

void FetchImageReply(HTTPRequest* request) {
    if (!request)
        return;
    const std::string path = request->localPath;
    // Only a whole reply (status 200) is kept: an error page or a cut-off transfer never becomes a picture.
    bool whole = request->state == HTTPRequest::kStateCompleted;
    if (whole && !path.empty()) {
        if (request->responseKind == HTTPRequest::kResponseImage)
            SaveDecodedImage(*request, path);
        else
            SaveRawReply(*request, path);
    }
    // A reply that could not be saved still completes: the owner's next call finds no file and keeps failing.
    if (auto* fetch = dynamic_cast<ImageFetchRequest*>(request)) {
        fetch->outcome.store(whole ? ImageFetchRequest::kCompleted : ImageFetchRequest::kFailed,
                             std::memory_order_release);
    }
    UIManager::PostToCurrent(kMsgImageFetched, 0, 0, nullptr);
}
