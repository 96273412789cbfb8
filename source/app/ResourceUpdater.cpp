// The resource updater: the queue of files to fetch, their requests and replies, the update list and the
// messages 328 to 332.
#include "app/ResourceUpdater.h"

#include "foundation/FolderStack.h"
#include "foundation/IFileSystem.h"
#include "foundation/MappingFileSystem.h"
#include "foundation/RefMutex.h"
#include "globalfunc/AppUtil.h"
#include "graphics/VCBitmap.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

struct ResourceUpdater::CallbackLink {
    ResourceUpdater* owner;  // not owned: the updater clears it when it goes
    RefPtr<RefMutex> lock;   // the updater's lock, kept for callbacks that arrive after the updater went
};

namespace {

std::mutex instanceMutex;
ResourceUpdater* instance = nullptr;

// Old versioned copies removed with a done entry; bounds the loop for a wild version number.
constexpr int32_t kMaxOldCopies = 1000;

void Broadcast(int32_t id, uint64_t p1, uint64_t p2) {
    BroadcastMessage(id, p1, p2, -1, nullptr);
}

// The part after the last slash (or backslash) of a URL or path.
std::string LastPart(std::string_view path) {
    std::string folder, name;
    SplitPath(path, folder, name);
    return name;
}

// A name that can be saved inside the download folder and nowhere else.
bool IsUsableFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// A remote folder that stays below the update server's base.
bool IsUsableRemoteFolder(std::string_view folder) {
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = folder.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = folder.size();
        if (folder.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return std::none_of(folder.begin(), folder.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// name with "_v<k>" inserted four characters before its end (before the dot of a three-letter extension).
std::string VersionedName(const std::string& name, int32_t k) {
    const size_t at = name.size() >= 4 ? name.size() - 4 : 0;
    char tag[16];
    std::snprintf(tag, sizeof tag, "_v%d", static_cast<int>(k));
    return name.substr(0, at) + tag + name.substr(at);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Life and set-up.

ResourceUpdater* ResourceUpdater::Instance() {
    std::lock_guard<std::mutex> guard(instanceMutex);
    if (!instance)
        instance = new ResourceUpdater();
    return instance;
}

void ResourceUpdater::Destroy() {
    std::lock_guard<std::mutex> guard(instanceMutex);
    delete instance;
    instance = nullptr;
}

ResourceUpdater::ResourceUpdater()
    : lock_(RefMutex::Make()), link_(std::make_shared<CallbackLink>(CallbackLink{this, lock_})) {}

ResourceUpdater::~ResourceUpdater() {
    {
        RefMutexLock hold(lock_);
        link_->owner = nullptr;
    }
    mapping_.reset();  // makes the wrapped file system current again
}

void ResourceUpdater::Init(HTTPConnection* connection, const std::string& documentsFolder) {
    RefMutexLock hold(lock_);
    connection_ = connection;
    folder_ = documentsFolder;
    if (!folder_.empty() && folder_.back() != '/' && folder_.back() != '\\')
        folder_ += '/';
}

// ---------------------------------------------------------------------------------------------------------
// The run.

int ResourceUpdater::AddFile(const std::string& name, int version) {
    UpdateEntry entry;
    SplitPath(name, entry.addedFolder, entry.fileName);
    entry.version = version;
    RefMutexLock hold(lock_);
    const bool queued = std::any_of(queue_.begin(), queue_.end(), [&entry](const UpdateEntry& other) {
        return other.fileName == entry.fileName;
    });
    if (!queued && IsUsableFileName(entry.fileName) && queue_.size() < kMaxQueuedEntries)
        queue_.push_back(std::move(entry));
    return static_cast<int>(queue_.size());
}

void ResourceUpdater::DownloadNext() {
    RefMutexLock hold(lock_);
    // Without a connection nothing could ever answer, so the updater stays idle rather than wait for good.
    if (idle_ && !queue_.empty() && connection_)
        RequestFront();
}

void ResourceUpdater::RequestFront() {
    const UpdateEntry& front = queue_.front();
    std::string url = kUpdateServerBase;
    if (!front.addedFolder.empty())
        url += front.addedFolder + "/";
    if (!front.listFolder.empty())
        url += front.listFolder + "/";
    url += front.fileName;

    idle_ = false;
    RefPtr<HTTPRequest> request = MakeRef<HTTPRequest>(url, HTTPRequest::kMethodGet, true, false);
    request->SetCallback([link = link_](HTTPRequest* reply) {
        RefMutexLock hold(link->lock);
        if (link->owner)
            link->owner->OnFileReply(reply);
    });
    request->SetDownloadProgressCallback(
        [link = link_](HTTPRequest* reply, int32_t received, int32_t expected) {
            RefMutexLock hold(link->lock);
            if (link->owner)
                link->owner->OnProgress(reply, received, expected);
        });
    pending_ = request;
    // A request the connection queues takes this reference with it; a refused one stays ours.
    if (connection_->Send(request.Get()))
        request.Detach();
    else
        Abort();
}

void ResourceUpdater::OnFileReply(HTTPRequest* request) {
    RefMutexLock hold(lock_);
    if (!request || pending_.Get() != request)
        return;  // a reply from before an abort or reset
    if (request->state != HTTPRequest::kStateCompleted) {
        Abort();
        return;
    }
    // A reply that matches no queued file cannot go on the run, which would otherwise wait for good.
    const std::string_view url = request->url;
    if (queue_.empty() || LastPart(url.substr(0, url.find_first_of("?#"))) != queue_.front().fileName) {
        Abort();
        return;
    }
    const std::string target = folder_ + queue_.front().fileName;
    if (target.size() > kMaxTargetPath || !SaveReply(*request, target)) {
        Abort();
        return;
    }

    done_.push_back(std::move(queue_.front()));
    queue_.erase(queue_.begin());
    Broadcast(kMsgFileSaved, 0, 0);
    if (queue_.empty()) {
        // The run stays busy, with done_ holding its files, until Reset, Cancel or LoadLocalUpdateList.
        pending_.Reset();
        finishedNames_.push_back(done_.front().fileName);
        Broadcast(kMsgRunDone, reinterpret_cast<uint64_t>(finishedNames_.back().c_str()), 0);
        return;
    }
    RequestFront();
}

bool ResourceUpdater::SaveReply(const HTTPRequest& request, const std::string& target) {
    const auto length = static_cast<size_t>(std::max<int32_t>(request.responseLength, 0));
    if (request.responseKind == HTTPRequest::kResponseData ||
        request.responseKind == HTTPRequest::kResponseText) {
        if (request.response.size() < length)
            return false;
        return SaveFileAtomically(target.c_str(), [&request, length](FileHandle* file) {
            return length == 0 || GetFileSystem()->Write(request.response.data(), 1, length, file) == length;
        });
    }
    if (request.responseKind == HTTPRequest::kResponseImage) {
        int width = 0, height = 0;
        if (!request.GetImageSize(width, height) || length == 0 || width <= 0 || height <= 0)
            return false;
        const int32_t hasAlpha = request.pixelType == HTTPRequest::kPixelRGBA ? 1 : 0;
        const uint64_t needed = uint64_t(width) * uint64_t(height) * (hasAlpha ? 4 : 3);
        if (needed != length || request.response.size() < length)
            return false;
        VCBitmap bitmap;
        // The reply's rows run from the top down, the bitmap's from the bottom up. Without a display the
        // pixels are kept all the same, which is all the save needs.
        bitmap.SetPixels(request.response.data(), width, height, hasAlpha, true);
        return bitmap.SaveFile(target);
    }
    return false;
}

void ResourceUpdater::OnProgress(HTTPRequest* request, int32_t received, int32_t expected) {
    RefMutexLock hold(lock_);
    if (!request || pending_.Get() != request)
        return;
    Broadcast(kMsgProgress, static_cast<uint64_t>(std::max(received, 0)),
              static_cast<uint64_t>(std::max(expected, 0)));
}

void ResourceUpdater::Cancel() {
    RefMutexLock hold(lock_);
    Abort();
}

void ResourceUpdater::Abort() {
    // A transfer still under way is left to finish: its reply no longer matches the pending request.
    for (const UpdateEntry& entry : done_)
        std::remove((folder_ + entry.fileName).c_str());
    idle_ = true;
    pending_.Reset();
    done_.clear();
    queue_.clear();
    Broadcast(kMsgRunAborted, 0, 0);
}

void ResourceUpdater::Reset() {
    RefMutexLock hold(lock_);
    DeleteDownloaded();
    idle_ = true;
    pending_.Reset();
}

void ResourceUpdater::DeleteDownloaded() {
    for (const UpdateEntry& entry : done_) {
        std::remove((folder_ + entry.fileName).c_str());
        const int32_t last = std::min(entry.version - 1, kMaxOldCopies);
        for (int32_t k = 1; k <= last; ++k)
            std::remove((folder_ + VersionedName(entry.fileName, k)).c_str());
    }
    done_.clear();
}

bool ResourceUpdater::IsIdle() {
    RefMutexLock hold(lock_);
    return idle_;
}

std::vector<UpdateEntry> ResourceUpdater::QueuedEntries() {
    RefMutexLock hold(lock_);
    return queue_;
}

// ---------------------------------------------------------------------------------------------------------
// The update list.

void ResourceUpdater::RequestUpdateList() {
    RefMutexLock hold(lock_);
    // Not while a file is on its way: the list's request would take its place and the run would never end.
    if (!connection_ || (!idle_ && pending_))
        return;
    RefPtr<HTTPRequest> request = MakeRef<HTTPRequest>(std::string(kUpdateServerBase) + kUpdateListName,
                                                       HTTPRequest::kMethodGet, false, false);
    request->SetCallback([link = link_](HTTPRequest* reply) {
        RefMutexLock lock(link->lock);
        if (link->owner)
            link->owner->OnUpdateListReply(reply);
    });
    pending_ = request;
    if (connection_->Send(request.Get()))
        request.Detach();  // the connection took this reference with the request
    else
        pending_.Reset();
}

void ResourceUpdater::OnUpdateListReply(HTTPRequest* request) {
    RefMutexLock hold(lock_);
    if (!request || pending_.Get() != request)
        return;
    pending_.Reset();
    queue_.clear();
    if (request->state != HTTPRequest::kStateCompleted) {
        Abort();
        return;
    }
    if (request->responseKind == HTTPRequest::kResponseText && request->responseLength > 0 &&
        request->response.size() >= static_cast<size_t>(request->responseLength)) {
        ReadUpdateList(std::string_view(reinterpret_cast<const char*>(request->response.data()),
                                        static_cast<size_t>(request->responseLength)));
    }
    Broadcast(kMsgListRead, 0, queue_.size());
}

void ResourceUpdater::LoadLocalUpdateList() {
    RefMutexLock hold(lock_);
    IFileSystem* fileSystem = GetFileSystem();
    const std::string path = folder_ + kUpdateListName;
    if (FileHandle* file = fileSystem->Open(path.c_str(), "rb")) {
        std::string text;
        int64_t size = -1;
        if (fileSystem->Seek(file, 0, 2) == 0)
            size = fileSystem->Tell(file);
        if (size > 0 && size <= kMaxLocalListBytes && fileSystem->Seek(file, 0, 0) == 0) {
            text.resize(static_cast<size_t>(size));
            text.resize(fileSystem->Read(text.data(), 1, text.size(), file));
        }
        fileSystem->Close(file);
        ReadUpdateList(text);
    }
    DeleteDownloaded();
    idle_ = true;
    pending_.Reset();
}

void ResourceUpdater::ReadUpdateList(std::string_view text) {
    ForEachUpdateListLine(text, [this](std::string_view line) { ParseUpdateListLine(line); });
}

void ResourceUpdater::ParseUpdateListLine(std::string_view line) {
    UpdateEntry entry;
    if (!SplitUpdateListLine(line, entry) || !IsNewerThanAppVersion(entry.versionText))
        return;
    // One entry per file name, as AddFile keeps it: a later line for the same name replaces the earlier.
    for (UpdateEntry& queued : queue_) {
        if (queued.fileName == entry.fileName) {
            queued = std::move(entry);
            return;
        }
    }
    if (queue_.size() < kMaxQueuedEntries)
        queue_.push_back(std::move(entry));
}

void ResourceUpdater::ForEachUpdateListLine(std::string_view text,
                                            const std::function<void(std::string_view)>& take) {
    if (!text.empty() && text.front() == '\n')
        return;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        line = line.substr(0, line.find('\0'));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        take(line);
    }
}

bool ResourceUpdater::SplitUpdateListLine(std::string_view line, UpdateEntry& entry) {
    std::string_view cells[2];
    size_t count = 0;
    size_t start = 0;
    while (count < 2 && start < line.size()) {
        size_t end = line.find('\t', start);
        if (end == std::string_view::npos)
            end = line.size();
        const std::string_view cell = line.substr(start, end - start);
        start = end + 1;
        if (cell.empty())
            continue;  // empty cells are not counted
        if (cell.size() > kMaxCellBytes)
            return false;  // a cut path would name another file
        cells[count++] = cell;
    }
    if (count < 2 || !IsVersionText(cells[0]))
        return false;
    UpdateEntry taken;
    taken.versionText = cells[0];
    SplitPath(cells[1], taken.listFolder, taken.fileName);
    if (!IsUsableFileName(taken.fileName) || !IsUsableRemoteFolder(taken.listFolder))
        return false;
    entry = std::move(taken);
    return true;
}

bool ResourceUpdater::IsVersionText(std::string_view text) {
    // Nine digits keep every number inside 32 bits for the comparison.
    constexpr size_t kMaxDigits = 9;
    constexpr size_t kMaxNumbers = 8;
    size_t numbers = 0;
    size_t digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > kMaxDigits)
                return false;
        } else if (c == '.' && digits > 0) {
            digits = 0;
            if (++numbers >= kMaxNumbers)
                return false;
        } else {
            return false;
        }
    }
    return digits > 0;
}

// ---------------------------------------------------------------------------------------------------------
// Files and the mapping layer.

bool ResourceUpdater::FileExists(const std::string& folder, const std::string& name) {
    const std::string path = folder + LastPart(name);
    IFileSystem* fileSystem = GetFileSystem();
    FileHandle* file = fileSystem->Open(path.c_str(), "rb");
    if (!file)
        return false;
    fileSystem->Close(file);
    return true;
}

std::string ResourceUpdater::MapName(const char* name) {
    RefMutexLock hold(lock_);
    if (mapping_)
        return mapping_->MapName(name);
    return name ? name : "";
}

const char* ResourceUpdater::GetMappedName(const char* name) {
    RefMutexLock hold(lock_);
    return mapping_ ? mapping_->GetMappedName(name) : nullptr;
}

IMappingFileSystem* ResourceUpdater::InstallMapping() {
    RefMutexLock hold(lock_);
    if (!mapping_)
        mapping_ = std::make_unique<IMappingFileSystem>(folder_);
    mapping_->Install();
    return mapping_.get();
}
