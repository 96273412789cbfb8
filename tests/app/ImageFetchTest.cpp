// Image fetch: downloads served from memory, saved through a temporary file, announced by message 324.
#include "app/ImageFetch.h"

#include "foundation/IFileSystem.h"
#include "foundation/ImageCachePath.h"
#include "graphics/ImageReference.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "net/HTTPConnection.h"
#include "net/HTTPRequest.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using imagetest::MakeBmp;

using testsupport::ReadFileBytes;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// Lists names in no set order and leaves out only the two dot entries, so a leftover temporary
// file counts too, even a hidden one. A folder that can't be opened gives the same empty list as
// an empty folder.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// The transfer, from memory: Send queues as the real connection does; Finish ends every queued request the
// way the transfer layer would.
class MemoryConnection : public HTTPConnection {
public:
    // The defaults describe a plain success. Tests fill the first three fields by position as
    // {state, status, bytes}, so their order matters. For a decoded reply, bytes must hold width *
    // height * 4 bytes, because SetResponseImage gets a pointer and the two sizes but no length.
    struct Reply {
        int state = HTTPRequest::kStateCompleted;
        int status = 200;
        std::string bytes;
        bool decoded = false;  // deliver as decoded RGBA pixels of width x height
        int width = 0;
        int height = 0;
    };

    // Looked up by the exact URL of the request; a URL with no entry here ends as a 404 failure.
    std::map<std::string, Reply> replies;
    int sent = 0;
    bool refuse = false;       // Send refuses every request, as for one already queued
    int64_t refusedCount = 0;  // the reference count of the last refused request, seen inside Send

    // Counts before the refusal check, so a refused request still adds to sent. A refused one
    // never reaches the base class, so it is not queued and Finish won't see it.
    bool Send(HTTPRequest* request) override {
        ++sent;
        if (refuse) {
            // Read here because the caller may drop its references as soon as false comes back.
            refusedCount = request->RefCount();
            return false;
        }
        return HTTPConnection::Send(request);
    }

    void Finish() {
        // Works on a copy of the queue, so completing a request may change queue_ without
        // upsetting the loop, and the RefPtr keeps each request alive until its turn is over.
        // Everything runs on the thread that calls Finish.
        std::vector<RefPtr<HTTPRequest>> pending;
        for (const QueueEntry& entry : queue_)
            pending.push_back(entry.request);
        for (RefPtr<HTTPRequest>& request : pending) {
            auto found = replies.find(request->url);
            if (found == replies.end()) {
                // The body is set before Complete, here and below. A thread polling the request
                // must not find it finished while its response is still being filled in.
                SetResponseText(request.Get(), "<html>Not Found</html>");
                Complete(request.Get(), HTTPRequest::kStateFailed, 404);
                continue;
            }
            const Reply& reply = found->second;
            const auto* bytes = reinterpret_cast<const uint8_t*>(reply.bytes.data());
            // Two kinds of reply: ready pixels with their size, or the raw bytes of a file that
            // still has to be decoded.
            if (reply.decoded)
                SetResponseImage(request.Get(), bytes, reply.width, reply.height, HTTPRequest::kPixelRGBA);
            else
                SetResponseData(request.Get(), bytes, static_cast<int>(reply.bytes.size()));
            Complete(request.Get(), reply.state, reply.status);
        }
    }
};

// Counts message 324 as the screens would see it.
class ScreenStandIn : public CustomUIManager {
public:
    int fetched = 0;
    std::function<void()> onFetched;

protected:
    // Takes message 324 and reports it as handled; other messages are turned down. Both parameters
    // must be zero, so a screen can't learn from the message which picture arrived and has to poll
    // for its own.
    bool OfferToScreens(const UIMessage& message) override {
        if (message.id != 324)
            return false;
        ++fetched;
        EXPECT_EQ(message.p1, 0u);
        EXPECT_EQ(message.p2, 0u);
        // Runs while the message is being delivered, so a test can check what is already true at
        // that moment.
        if (onFetched)
            onFetched();
        return true;
    }
};

// The standard file system, with every open for writing and every rename recorded.
class WatchingFileSystem : public IFileSystem {
public:
    std::vector<std::string> writes;
    std::vector<std::pair<std::string, std::string>> renames;
    std::function<void(const std::string& to)> beforeRename;

    FileHandle* Open(const char* path, const char* mode) override {
        // Records the path before opening, so a failed attempt counts as well. Modes without a
        // 'w', such as "a" or "r+", are not recorded.
        if (std::string(mode).find('w') != std::string::npos)
            writes.push_back(path);
        return IFileSystem::Open(path, mode);
    }
    int Rename(const char* from, const char* to) override {
        renames.emplace_back(from, to);
        // The hook runs before the real rename, when the target has not yet been put in place by
        // it.
        if (beforeRename)
            beforeRename(to);
        return IFileSystem::Rename(from, to);
    }
};

class ImageFetchTest : public ::testing::Test {
protected:
    // The manager becomes the current one and the fetch gets the connection and folder, so each
    // test starts with an empty folder of its own and sees announcements through manager_.
    void SetUp() override {
        manager_.SetCurrent();
        SetImageFetchContext(&connection_, dir_.Path());
    }
    // The context is cleared while connection_ still exists, since the fetch was given a bare
    // pointer to it. The file system and the default bitmap cache are shared by the whole program,
    // so both are put back to keep one test from affecting the next.
    void TearDown() override {
        SetImageFetchContext(nullptr, "");
        ResetFileSystem();
        DefaultBitmapCache().Clear(true);
    }

    ScopedTempDir dir_;
    MemoryConnection connection_;
    ScreenStandIn manager_;
};

// The cases cover the extension: it is lowercased (JPG gives .jpg), it stops before the query and
// fragment (a.PNG?v=2#top gives .png), and it is left out when the URL has none or when it holds a
// character such as '%'.
TEST_F(ImageFetchTest, CacheFileIsTheHashOfTheWholeUrlWithItsExtension) {
    struct Case {
        const char* url;
        const char* name;
    };
    // Digests from sha256sum.
    const Case cases[] = {
        {"http://host/Pics/Photo_1.JPG",
         "eacf8b2264231346142719e98c5790dcabc3a6546cac338c17d90e73afd7386b.jpg"},
        {"http://h/a.PNG?v=2#top", "654f7c75ea207c0ec27f77d6a3ee04181d24bdfb98b49bc21904fdb96bd828c2.png"},
        {"http://h/pic", "546cbedef51ca1365a8f34e2ab125db8da94ac2c2b3c261fd7983d00f17bbe0e"},
        {"http://h/a.ph%3Fp", "0454510029a864b274f8ed7902463f0a4f39aa0f70905deaa770cfae29a9ba3a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeImageFetchPath(c.url), dir_.Path() + "/" + c.name) << c.url;
}

TEST_F(ImageFetchTest, DownloadIsSavedThroughATemporaryFileThenAnnouncedOnce) {
    const std::string url = "http://img.example/news/Photo.BMP";
    const std::string bytes = MakeBmp(5, 3);
    connection_.replies[url] = {HTTPRequest::kStateCompleted, 200, bytes};
    const std::string path = MakeImageFetchPath(url);

    VCBitmap* bitmap = nullptr;
    RefPtr<HTTPRequest> request;
    EXPECT_FALSE(FetchImage(url, path, bitmap, request, false));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->localPath, path);
    EXPECT_FALSE(FetchImage(url, path, bitmap, request, false));  // still running: nothing sent again
    EXPECT_EQ(connection_.sent, 1);

    WatchingFileSystem files;
    // Starts as true so that the check after Finish also fails if the hook never ran.
    bool pollsBeforeRename = true;
    files.beforeRename = [&](const std::string& to) {
        // Until the file is in place the fetch is not done.
        EXPECT_EQ(to, path);
        // The nested poll uses its own bitmap pointer and its own reference to the request, so it
        // can't change the variables the rest of the test relies on.
        VCBitmap* early = nullptr;
        RefPtr<HTTPRequest> same = request;
        pollsBeforeRename = FetchImage(url, path, early, same, false);
    };
    // Installed just around Finish, because the download is saved while the request completes. It
    // is a local object, so it must be taken out before the test returns.
    SetFileSystem(&files);
    connection_.Finish();
    ResetFileSystem();
    EXPECT_FALSE(pollsBeforeRename);

    ASSERT_EQ(files.renames.size(), 1u);
    EXPECT_EQ(files.renames[0].second, path);
    // rfind(path, 0) looks at position 0 only, so a result of 0 means the temporary name begins
    // with the full target path. That puts it in the same folder, where a rename needs no copying
    // between file systems.
    EXPECT_EQ(files.renames[0].first.rfind(path, 0), 0u);  // a temporary file beside the target
    for (const std::string& written : files.writes)
        EXPECT_NE(written, path);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    // One entry means the temporary file is gone once the target is in place.
    EXPECT_EQ(FolderEntries(dir_.Path()).size(), 1u);

    bool fileThereWhenAnnounced = false;
    manager_.onFetched = [&] { fileThereWhenAnnounced = ReadFileBytes(path) == bytes; };
    // The second update would deliver a repeated announcement; the count has to stay at 1.
    manager_.Update(0);
    manager_.Update(0);
    EXPECT_EQ(manager_.fetched, 1);
    EXPECT_TRUE(fileThereWhenAnnounced);

    ASSERT_TRUE(FetchImage(url, path, bitmap, request, false));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 5);
    EXPECT_EQ(bitmap->GetHeight(), 3);
    EXPECT_EQ(bitmap->GetCache(), &DefaultBitmapCache());
    // Polling again with the bitmap already set still succeeds and sends nothing.
    EXPECT_TRUE(FetchImage(url, path, bitmap, request, false));
    EXPECT_EQ(connection_.sent, 1);
}

TEST_F(ImageFetchTest, FailedOrCutOffDownloadLeavesNoFile) {
    const std::string good = MakeBmp(4, 4);
    struct Case {
        const char* what;
        MemoryConnection::Reply reply;
    };
    // A failed state is rejected whatever body came with it, be it an error page or half a
    // picture. The last case completes with status 200 but has no bytes, and must count as a
    // failure too.
    const Case cases[] = {
        {"not found", {HTTPRequest::kStateFailed, 404, "<html>missing</html>"}},
        {"cut off", {HTTPRequest::kStateFailed, 0, good.substr(0, good.size() / 2)}},
        {"timed out", {HTTPRequest::kStateTimedOut, 408, good.substr(0, 10)}},
        {"empty", {HTTPRequest::kStateCompleted, 200, ""}},
    };
    int announced = 0;
    for (const Case& c : cases) {
        const std::string url = std::string("http://img.example/") + c.what + ".bmp";
        connection_.replies[url] = c.reply;
        const std::string path = MakeImageFetchPath(url);
        VCBitmap* bitmap = nullptr;
        RefPtr<HTTPRequest> request;
        EXPECT_FALSE(FetchImage(url, path, bitmap, request, false)) << c.what;
        connection_.Finish();
        manager_.Update(0);
        // One announcement per case, so the expected count rises from 1 to 4 over the loop.
        EXPECT_EQ(manager_.fetched, ++announced) << c.what;  // announced all the same, so screens poll
        EXPECT_FALSE(FetchImage(url, path, bitmap, request, false)) << c.what;
        EXPECT_EQ(bitmap, nullptr) << c.what;
        EXPECT_TRUE(FolderEntries(dir_.Path()).empty()) << c.what;
    }
}

TEST_F(ImageFetchTest, CompletionOnAnotherThreadIsSeenWholeByThePollingThread) {
    const std::string url = "http://img.example/threaded.bmp";
    const std::string bytes = MakeBmp(9, 9);
    connection_.replies[url] = {HTTPRequest::kStateCompleted, 200, bytes};
    const std::string path = MakeImageFetchPath(url);
    VCBitmap* bitmap = nullptr;
    RefPtr<HTTPRequest> request;
    // The request is queued before the thread starts; otherwise Finish could copy an empty queue
    // and the poll would wait for nothing.
    ASSERT_FALSE(FetchImage(url, path, bitmap, request, false));

    std::thread transfers([this] { connection_.Finish(); });
    // Bounds the wait: if the picture never arrives, the loop ends after ten seconds and the null
    // check below reports it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!FetchImage(url, path, bitmap, request, false) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Joined before the next ASSERT, because an early return with a joinable std::thread would end
    // the whole program.
    transfers.join();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 9);
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

// The two URLs differ in host and folder, while their last parts match except for case. The widths
// 2 and 7 show that each request gets its own picture back.
TEST_F(ImageFetchTest, UrlsEndingInTheSameNameGetTwoFiles) {
    const std::string first = "http://a.example/x/photo.bmp";
    const std::string second = "http://b.example/y/PHOTO.BMP";
    connection_.replies[first] = {HTTPRequest::kStateCompleted, 200, MakeBmp(2, 2)};
    connection_.replies[second] = {HTTPRequest::kStateCompleted, 200, MakeBmp(7, 1)};
    ASSERT_NE(MakeImageFetchPath(first), MakeImageFetchPath(second));

    VCBitmap* bitmaps[2] = {nullptr, nullptr};
    RefPtr<HTTPRequest> requests[2];
    const std::string urls[2] = {first, second};
    for (int i = 0; i < 2; ++i)
        FetchImage(urls[i], MakeImageFetchPath(urls[i]), bitmaps[i], requests[i], false);
    connection_.Finish();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(FetchImage(urls[i], MakeImageFetchPath(urls[i]), bitmaps[i], requests[i], false));
    EXPECT_EQ(FolderEntries(dir_.Path()).size(), 2u);
    EXPECT_EQ(bitmaps[0]->GetWidth(), 2);
    EXPECT_EQ(bitmaps[1]->GetWidth(), 7);
}

TEST_F(ImageFetchTest, CachedFileIsServedFromDiskUnlessRefreshed) {
    const std::string url = "http://img.example/cached.bmp";
    const std::string path = MakeImageFetchPath(url);
    ASSERT_TRUE(WriteFileBytes(path, MakeBmp(6, 2)));  // left by an earlier run

    VCBitmap* bitmap = nullptr;
    RefPtr<HTTPRequest> request;
    // The first call already succeeds: the file is loaded at once, no request is created and
    // nothing is sent.
    ASSERT_TRUE(FetchImage(url, path, bitmap, request, false));
    EXPECT_EQ(bitmap->GetWidth(), 6);
    EXPECT_FALSE(request);
    EXPECT_EQ(connection_.sent, 0);

    VCBitmap* fresh = nullptr;
    // With the last argument true, the file on disk and the bitmap already loaded are passed over,
    // and a new request goes out.
    EXPECT_FALSE(FetchImage(url, path, fresh, request, true));
    EXPECT_TRUE(request);
    EXPECT_EQ(connection_.sent, 1);
}

TEST_F(ImageFetchTest, WithoutAConnectionNothingStarts) {
    // The folder stays set, so the path is still built as usual and only the connection is
    // lacking.
    SetImageFetchContext(nullptr, dir_.Path());
    VCBitmap* bitmap = nullptr;
    RefPtr<HTTPRequest> request;
    EXPECT_FALSE(FetchImage("http://img.example/a.bmp", MakeImageFetchPath("http://img.example/a.bmp"),
                            bitmap, request, false));
    EXPECT_FALSE(request);
    EXPECT_FALSE(FetchImage("", "", bitmap, request, false));
}

TEST_F(ImageFetchTest, RefusedSendKeepsNothingAndLeaksNothing) {
    connection_.refuse = true;
    VCBitmap* bitmap = nullptr;
    RefPtr<HTTPRequest> request;
    const std::string url = "http://img.example/refused.bmp";
    EXPECT_FALSE(FetchImage(url, MakeImageFetchPath(url), bitmap, request, false));
    EXPECT_EQ(connection_.sent, 1);
    EXPECT_EQ(connection_.refusedCount, 2);  // the fetch's own and the one Send would have adopted
    EXPECT_FALSE(request);
    EXPECT_EQ(bitmap, nullptr);
    // The request is gone with the refusal: the leak checker of the sanitizer build would report it
    // otherwise.
}

TEST_F(ImageFetchTest, DecodedPictureWithoutCachePathIsKeptInMemoryPinnedAndOpaque) {
    const std::string url = "http://img.example/avatar";
    // Six RGBA pixels of four bytes each, 24 bytes in all, matching the 3 x 2 size given below.
    std::string rgba;
    for (int i = 0; i < 3 * 2; ++i)
        rgba += std::string("\x10\x20\x30\x80", 4);  // half transparent
    MemoryConnection::Reply reply{HTTPRequest::kStateCompleted, 200, rgba};
    reply.decoded = true;
    reply.width = 3;
    reply.height = 2;
    connection_.replies[url] = reply;

    VCBitmap* bitmap = nullptr;
    RefPtr<HTTPRequest> request;
    EXPECT_FALSE(FetchImage(url, "", bitmap, request, false));
    connection_.Finish();
    ASSERT_TRUE(FetchImage(url, "", bitmap, request, false));
    EXPECT_TRUE(bitmap->IsPinned());
    EXPECT_EQ(bitmap->GetFilter(), 0);
    EXPECT_EQ(bitmap->HasAlpha(), 1);
    EXPECT_EQ(bitmap->GetWidth(), 3);
    EXPECT_EQ(bitmap->GetCache(), &DefaultBitmapCache());
    EXPECT_TRUE(FolderEntries(dir_.Path()).empty());
    manager_.Update(0);
    EXPECT_EQ(manager_.fetched, 2);  // the reply, then the bitmap

    DefaultBitmapCache().Clear(false);
    EXPECT_EQ(bitmap->GetCache(), &DefaultBitmapCache());  // pinned: survives a partial clear
}

TEST_F(ImageFetchTest, DecodedPictureIsWrittenOnlyInAFormatItsNameAsks) {
    std::string rgba;
    for (int i = 0; i < 4 * 4; ++i)
        rgba += std::string("\xC0\x40\x20\xFF", 4);
    struct Case {
        const char* url;
        bool written;
    };
    // The extension in the URL picks the format to encode to. For .gif the download succeeds, yet
    // neither a file nor a bitmap comes of it.
    const Case cases[] = {
        {"http://img.example/p.png", true},
        {"http://img.example/p.jpg", true},
        {"http://img.example/p.webp", true},
        {"http://img.example/p.gif", false},
    };
    for (const Case& c : cases) {
        MemoryConnection::Reply reply{HTTPRequest::kStateCompleted, 200, rgba};
        reply.decoded = true;
        reply.width = 4;
        reply.height = 4;
        connection_.replies[c.url] = reply;
        const std::string path = MakeImageFetchPath(c.url);
        VCBitmap* bitmap = nullptr;
        RefPtr<HTTPRequest> request;
        FetchImage(c.url, path, bitmap, request, false);
        connection_.Finish();
        EXPECT_EQ(FetchImage(c.url, path, bitmap, request, false), c.written) << c.url;
        EXPECT_EQ(testsupport::FileExists(path), c.written) << c.url;
        // The bitmap is looked at only where the fetch succeeded, since it stays null otherwise.
        // Sizes are compared rather than pixels; JPEG is lossy and would not return the exact
        // colours.
        if (c.written) {
            EXPECT_EQ(bitmap->GetWidth(), 4) << c.url;
            EXPECT_EQ(bitmap->GetHeight(), 4) << c.url;
        }
    }
    manager_.Update(0);
    // One update delivers all four announcements, the unwritten .gif included: they are not merged
    // into one.
    EXPECT_EQ(manager_.fetched, 4);
}

}  // namespace
