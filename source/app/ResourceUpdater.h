// The resource updater: downloads queued files from the update server into the documents folder, one at a
// time, and reports each step to the screens as UI messages 328 to 332.
#pragma once

#include "foundation/RefCountable.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HTTPConnection;
class HTTPRequest;
class IMappingFileSystem;
class RefMutex;

// One file to fetch.
struct UpdateEntry {
    std::string versionText;  // cell 0 of an update-list line; empty for files queued by AddFile
    int32_t version = 0;      // the number given to AddFile; 0 for update-list entries
    std::string addedFolder;  // folder part of the name given to AddFile
    std::string listFolder;   // folder part of the path in an update-list line
    std::string fileName;     // the name the file is saved under, without folder
};

class ResourceUpdater {
public:
    // Broadcast to every screen manager with no target screen.
    static constexpr int32_t kMsgListRead = 328;    // p2: entries queued
    static constexpr int32_t kMsgFileSaved = 329;
    static constexpr int32_t kMsgRunDone = 330;     // p1: const char* name of the run's first file
    static constexpr int32_t kMsgRunAborted = 331;
    static constexpr int32_t kMsgProgress = 332;    // p1: bytes received, p2: expected total (0 unknown)

    // FIXME: the production update host; connections may rewrite it (HTTPConnection::SetHostRewrite).
    static constexpr const char* kUpdateServerBase = "https://update.marketterminal.invalid/files/";
    static constexpr const char* kUpdateListName = "updatelist.txt";
    // Target paths longer than this are refused rather than cut.
    static constexpr size_t kMaxTargetPath = 511;
    // Longer update-list cells are refused rather than cut.
    static constexpr size_t kMaxCellBytes = 255;
    static constexpr size_t kMaxQueuedEntries = 4096;
    static constexpr int64_t kMaxLocalListBytes = int64_t{4} << 20;

    // The process's one updater, made on first use.
    static ResourceUpdater* Instance();
    // Deletes it; the next Instance makes a new one.
    static void Destroy();

    // Keeps the connection and the download folder (the documents folder), adding a slash unless the folder
    // is empty or already ends in one.
    void Init(HTTPConnection* connection, const std::string& documentsFolder);

    // Queues the name unless a queued entry has the same file name; the number of queued entries.
    int AddFile(const std::string& name, int version);
    // Starts fetching the front entry when idle, connected and the queue is not empty.
    void DownloadNext();
    // Aborts the run: the run's saved files are deleted and 331 is sent.
    void Cancel();
    // Asks the update server for its update list (not while a file is on its way); the reply fills the
    // queue and sends 328.
    void RequestUpdateList();
    // Reads the update list kept in the download folder into the queue, then ends any run as Reset does.
    void LoadLocalUpdateList();
    // Deletes the run's saved files, becomes idle and forgets the awaited reply.
    void Reset();

    // True when folder followed by the file part of name opens for reading.
    bool FileExists(const std::string& folder, const std::string& name);
    // The path that the mapping layer opens for a name (the name itself without a layer).
    std::string MapName(const char* name);
    // The mapped-name text of the layer's entry for the file part of name, or null.
    const char* GetMappedName(const char* name);
    // Puts a mapping layer (made once, for the download folder) in front of the current file system and
    // gives it for filling. Nothing in the application installs one.
    IMappingFileSystem* InstallMapping();

    bool IsIdle();
    std::vector<UpdateEntry> QueuedEntries();

    // The update-list format, shared with the fuzz target. Each line of the text, a CR before its end
    // removed and cut at its first NUL; an empty first line ends the list.
    static void ForEachUpdateListLine(std::string_view text,
                                      const std::function<void(std::string_view)>& take);
    // Cells 0 (version) and 1 (path) of a line; false for a line with a missing, over-long or unusable cell.
    static bool SplitUpdateListLine(std::string_view line, UpdateEntry& entry);
    // Decimal numbers separated by single dots, as the application's own version.
    static bool IsVersionText(std::string_view text);

private:
    // The updater as the transfer callbacks reach it: cleared, under the lock, when the updater goes, so a
    // reply that arrives later finds nobody.
    struct CallbackLink;

    ResourceUpdater();
    ~ResourceUpdater();
    ResourceUpdater(const ResourceUpdater&) = delete;
    ResourceUpdater& operator=(const ResourceUpdater&) = delete;

    // The transfer callbacks, on the thread that completes transfers; each takes the lock.
    void OnFileReply(HTTPRequest* request);
    void OnProgress(HTTPRequest* request, int32_t received, int32_t expected);
    void OnUpdateListReply(HTTPRequest* request);
    // Callers hold the lock.
    void RequestFront();
    bool SaveReply(const HTTPRequest& request, const std::string& target);
    void ParseUpdateListLine(std::string_view line);
    void ReadUpdateList(std::string_view text);
    void Abort();
    void DeleteDownloaded();

    std::string folder_;  // ends in a slash once set
    HTTPConnection* connection_ = nullptr;
    std::vector<UpdateEntry> queue_;  // the front is the one being fetched
    std::vector<UpdateEntry> done_;   // saved during the current run
    std::unique_ptr<IMappingFileSystem> mapping_;
    RefPtr<RefMutex> lock_;  // guards queue_, done_, idle_, pending_ and finishedNames_
    bool idle_ = true;
    RefPtr<HTTPRequest> pending_;
    std::shared_ptr<CallbackLink> link_;
    // 330 carries a pointer to one of these; entries are only appended and live as long as the updater, so
    // the pointer stays good however late the frame thread reads the message.
    std::deque<std::string> finishedNames_;
};
