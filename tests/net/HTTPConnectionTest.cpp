// The connection queue through a fake transfer: sending, completion, cancelling, rewrites, reply setters.
#include "net/HTTPConnection.h"

#include "foundation/ImageCachePath.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <thread>
#include <vector>

using testsupport::FileExists;
using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

namespace {

// A request that counts its own deletion.
class TrackedRequest : public HTTPRequest {
public:
    // The counter is borrowed and written to by the destructor, so it must outlive the request.
    TrackedRequest(const std::string& url, int* deletions)
        : HTTPRequest(url, kMethodGet, false, false), deletions_(deletions) {}
    ~TrackedRequest() override { ++*deletions_; }

private:
    int* deletions_;
};

// A transfer that goes nowhere: it records what the platform would put on the wire and is finished by the
// test with the platform's rules (200 delivers the reply, any other status fails without one, a time-out is
// 4/408).
class FakeTransfer : public HTTPConnection {
public:
    // Copied when the transfer starts, so a test can check the url, type and body file as they
    // were at that moment, whatever happens to the request afterwards.
    struct Started {
        RefPtr<HTTPRequest> request;  // held until the transfer reports, as the platform transfer does
        std::string url;
        std::string contentType;
        bool bodyFileExists = false;
    };

    // Empties the list and the queue while this class's members still exist. A virtual call from a
    // destructor would reach this same version; the qualified name says so openly.
    ~FakeTransfer() override { FakeTransfer::CancelAll(); }

    bool Send(HTTPRequest* request) override {
        // The base class queues the request first and may refuse it, as it does for one already
        // queued. A refused request gets no transfer and no further reference.
        if (!HTTPConnection::Send(request))
            return false;
        Started started;
        started.request = RefPtr<HTTPRequest>(request);
        // GetBody has to come before the other reads: building the body can turn a GET into a
        // POST, set the content type and fill in uploadFile. Read earlier, the method could still
        // say GET for a multipart upload.
        const std::string& body = request->GetBody();
        started.url = request->url;
        if (request->method == HTTPRequest::kMethodGet && !body.empty())
            started.url += "?" + body;
        started.contentType = request->GetContentType();
        started.bodyFileExists = !request->uploadFile.empty() && FileExists(request->uploadFile);
        transfers.push_back(std::move(started));
        return true;
    }

    bool Cancel(HTTPRequest* request) override {
        // The entry leaves the list before the base class runs the callback, which may send again.
        // The local keeps its reference until the base call has returned, so the request stays
        // valid throughout. For a request that is not listed it is simply null.
        RefPtr<HTTPRequest> stopped = Stop(request);
        return HTTPConnection::Cancel(request);
    }

    void CancelAll() override {
        std::vector<Started> stopped;
        // After the swap the list is already empty while the base class drops its queue. The
        // transfers' references go last, when the local is destroyed, and that may delete requests
        // nobody else holds.
        stopped.swap(transfers);
        HTTPConnection::CancelAll();
    }

    void Finish(HTTPRequest* request, int status, const std::string& mime, const std::string& bytes) {
        // Keeps the request alive until the end of Finish; Complete gives up the queue's
        // references, which may be the only others.
        RefPtr<HTTPRequest> held = Stop(request);
        if (status != 200) {
            Complete(request, HTTPRequest::kStateFailed, status);
            return;
        }
        // The reply is stored before Complete because the callback reads it. Any type beginning
        // with "text" matches, "text/plain; charset=utf-8" included, unless the request is raw.
        // Text is passed without a length and so ends at its first zero byte, whereas data keeps
        // its full size.
        if (!request->raw && mime.rfind("text", 0) == 0)
            SetResponseText(request, bytes.c_str());
        else
            SetResponseData(request, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<int>(bytes.size()));
        Complete(request, HTTPRequest::kStateCompleted, 200);
    }

    void TimeOut(HTTPRequest* request) {
        RefPtr<HTTPRequest> held = Stop(request);
        Complete(request, HTTPRequest::kStateTimedOut, 408);
    }

    const Started* Find(HTTPRequest* request) const {
        for (const Started& started : transfers) {
            if (started.request == request)
                return &started;
        }
        return nullptr;
    }

    // Running transfers in the order they were started; each entry owns one reference to its
    // request.
    std::vector<Started> transfers;

private:
    // Takes the transfer out of the list first, so that callbacks may start new ones meanwhile.
    RefPtr<HTTPRequest> Stop(HTTPRequest* request) {
        for (auto it = transfers.begin(); it != transfers.end(); ++it) {
            if (it->request == request) {
                // The reference is moved out before the entry is erased, so erasing cannot release
                // the request; the caller decides when it goes.
                RefPtr<HTTPRequest> held = std::move(it->request);
                transfers.erase(it);
                return held;
            }
        }
        // Not listed, because it was not started here or has already ended.
        return {};
    }
};

// What a completion callback saw.
struct Seen {
    // The -1 values mark fields no callback has filled. Zero would not do, since a cancelled
    // request reports status 0.
    int calls = 0;
    int state = -1;
    int status = -1;
    int kind = -1;
    std::string text;
};

HTTPCallback Record(Seen& seen) {
    // Captures the Seen by reference, so it must outlive the last completion. The values are
    // copied because the request may be deleted soon after the callback returns.
    return [&seen](HTTPRequest* request) {
        ++seen.calls;
        seen.state = request->state;
        seen.status = request->status;
        seen.kind = request->responseKind;
        // Only a text reply is certain to end in a zero byte, so only that kind is read as a C
        // string.
        if (request->responseKind == HTTPRequest::kResponseText)
            seen.text = reinterpret_cast<const char*>(request->response.data());
    };
}

TEST(HTTPConnectionTest, SendingTwiceWhileQueuedStartsOneTransfer) {
    FakeTransfer connection;
    int deletions = 0;
    auto* request = new TrackedRequest("http://host/a", &deletions);
    EXPECT_TRUE(connection.Send(request));
    // The refused Send takes no reference, which is why the count below is still 3.
    EXPECT_FALSE(connection.Send(request));
    EXPECT_EQ(connection.transfers.size(), 1u);
    EXPECT_EQ(connection.IndexOf(request), 0);
    EXPECT_EQ(request->state, HTTPRequest::kStateQueued);
    EXPECT_EQ(request->RefCount(), 3);  // the sender's, the queue's and the transfer's

    // Completion gives up the queue's and the sender's references and Finish its own hold, so the
    // count goes from 3 to 0 and the request is deleted.
    connection.Finish(request, 200, "text/plain", "ok");
    EXPECT_EQ(deletions, 1);  // nobody retained it
}

TEST(HTTPConnectionTest, GetCarriesTheFormBodyAsQueryString) {
    struct Case {
        std::vector<std::string> fields;
        std::string expectedUrl;
    };
    const Case cases[] = {
        {{}, "http://host/api"},
        {{"a", "1", "q", "x y&z"}, "http://host/api?a=1&q=x+y%26z"},
    };
    for (const Case& c : cases) {
        FakeTransfer connection;
        auto request = MakeRef<HTTPRequest>("http://host/api", HTTPRequest::kMethodGet, false, false);
        // Fields are name and value in turn. Writing the bound as i + 1 < size() lets an empty
        // list run no turns, where size() - 1 would wrap round to a huge number.
        for (size_t i = 0; i + 1 < c.fields.size(); i += 2)
            request->SetFormField(c.fields[i], c.fields[i + 1], true);
        request->Retain();  // the reference Send takes over
        ASSERT_TRUE(connection.Send(request.Get()));
        ASSERT_EQ(connection.transfers.size(), 1u);
        EXPECT_EQ(connection.transfers[0].url, c.expectedUrl);
        EXPECT_EQ(connection.transfers[0].contentType, "application/x-www-form-urlencoded; charset=UTF-8");
    }
}

TEST(HTTPConnectionTest, CompletionStateFollowsTheTransferOutcome) {
    struct Case {
        int status;  // -1: time-out
        int expectedState;
        int expectedStatus;
        int expectedKind;
    };
    const Case cases[] = {
        {200, HTTPRequest::kStateCompleted, 200, HTTPRequest::kResponseText},
        {204, HTTPRequest::kStateFailed, 204, HTTPRequest::kResponseNone},
        {404, HTTPRequest::kStateFailed, 404, HTTPRequest::kResponseNone},
        {-1, HTTPRequest::kStateTimedOut, 408, HTTPRequest::kResponseNone},
    };
    for (const Case& c : cases) {
        FakeTransfer connection;
        int deletions = 0;
        // The outcome is read from this copy, as completion deletes the request: the test holds no
        // reference of its own.
        Seen seen;
        auto* request = new TrackedRequest("http://host/a", &deletions);
        request->SetCallback(Record(seen));
        ASSERT_TRUE(connection.Send(request));
        if (c.status < 0)
            connection.TimeOut(request);
        else
            connection.Finish(request, c.status, "text/html", "reply");
        EXPECT_EQ(seen.calls, 1) << c.status;
        EXPECT_EQ(seen.state, c.expectedState) << c.status;
        EXPECT_EQ(seen.status, c.expectedStatus) << c.status;
        EXPECT_EQ(seen.kind, c.expectedKind) << c.status;
        EXPECT_EQ(connection.IndexOf(request), -1);
        EXPECT_EQ(deletions, 1);
    }
}

TEST(HTTPConnectionTest, RetainedRequestOutlivesItsCompletion) {
    FakeTransfer connection;
    int deletions = 0;
    Seen seen;
    auto* request = new TrackedRequest("http://host/a", &deletions);
    // Adds a second reference to the one the request was created with. Send takes over the first,
    // so after completion only this one is left.
    RefPtr<HTTPRequest> kept(request);
    request->SetCallback(Record(seen));
    ASSERT_TRUE(connection.Send(request));
    connection.Finish(request, 200, "text/plain; charset=utf-8", "hello");
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(kept->RefCount(), 1);
    EXPECT_EQ(seen.text, "hello");
    EXPECT_EQ(kept->responseLength, 5);
    EXPECT_EQ(kept->response.size(), 6u);  // with the terminating zero
}

TEST(HTTPConnectionTest, CancelCompletesOnlyQueuedRequestsAndOnlyOnce) {
    FakeTransfer connection;
    Seen seen;
    RefPtr<HTTPRequest> request =
        MakeRef<HTTPRequest>("http://host/a", HTTPRequest::kMethodGet, false, false);
    request->SetCallback(Record(seen));

    // A request that was not sent is not in the queue, so Cancel must touch neither its state nor
    // its callback.
    EXPECT_FALSE(connection.Cancel(request.Get()));
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(request->state, HTTPRequest::kStateNew);

    // Send takes over one reference and the RefPtr needs to keep its own. The count goes from 1 to
    // 2 here and is back at 1 once the cancel is done.
    request->Retain();
    ASSERT_TRUE(connection.Send(request.Get()));
    EXPECT_TRUE(connection.Cancel(request.Get()));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.state, HTTPRequest::kStateCancelled);
    EXPECT_EQ(seen.status, 0);
    // The first Cancel took the request out of the queue, so the second finds nothing and must not
    // call back again.
    EXPECT_FALSE(connection.Cancel(request.Get()));

    // A transfer that reports after the cancel finds nothing to complete.
    connection.Complete(request.Get(), HTTPRequest::kStateCompleted, 200);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(request->state, HTTPRequest::kStateCancelled);
    EXPECT_EQ(request->RefCount(), 1);
}

TEST(HTTPConnectionTest, CancelAllDropsEveryRequestWithoutCallbacks) {
    FakeTransfer connection;
    Seen seen;
    int deletions = 0;
    auto* dropped = new TrackedRequest("http://host/a", &deletions);
    auto* kept = new TrackedRequest("http://host/b", &deletions);
    // Send takes over the reference each request was created with, so this extra one decides who
    // survives: CancelAll deletes the first request and leaves this one with a count of 1.
    RefPtr<HTTPRequest> keeper(kept);
    dropped->SetCallback(Record(seen));
    kept->SetCallback(Record(seen));
    ASSERT_TRUE(connection.Send(dropped));
    ASSERT_TRUE(connection.Send(kept));

    connection.CancelAll();
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(kept->RefCount(), 1);
    // Dropping a request does not complete it, so its state still says queued; IndexOf is what
    // shows that it has left the queue.
    EXPECT_EQ(kept->state, HTTPRequest::kStateQueued);
    EXPECT_EQ(connection.IndexOf(kept), -1);

    // A late report of a dropped transfer is ignored.
    connection.Complete(kept, HTTPRequest::kStateCompleted, 200);
    EXPECT_EQ(seen.calls, 0);
}

TEST(HTTPConnectionTest, HostRewritesApplyFirstMatchOnly) {
    FakeTransfer connection;
    std::string url = "http://api.host/x";
    // With no pairs set nothing matches: the result is false.
    EXPECT_FALSE(connection.ApplyHostRewrite(url));

    connection.SetHostRewrite("api.host", "old.test");
    connection.SetHostRewrite("api.host", "api.test:8080");  // replaces the pair's target
    connection.SetHostRewrite("host", "never");
    EXPECT_TRUE(connection.ApplyHostRewrite(url));
    EXPECT_EQ(url, "http://api.test:8080/x");

    // Both pairs match this url, and "host" even matches earlier, inside other.host. The order in
    // which the pairs were set decides, not the position of the match, and the second pair is not
    // applied on top, so other.host survives.
    url = "http://other.host/api.host";
    EXPECT_TRUE(connection.ApplyHostRewrite(url));
    EXPECT_EQ(url, "http://other.host/api.test:8080");  // the first pair wins, wherever it occurs

    FakeTransfer prefixed;
    prefixed.SetHostRewrite("", "http://proxy/");
    prefixed.SetHostRewrite("host", "never");
    auto* request = new HTTPRequest("host/path", HTTPRequest::kMethodGet, false, false);
    ASSERT_TRUE(prefixed.Send(request));
    // Send writes the rewritten address into the request itself, and the transfer then copies it.
    // The second pair stays unused although "host" still occurs in the url.
    EXPECT_EQ(request->url, "http://proxy/host/path");
    EXPECT_EQ(prefixed.transfers[0].url, "http://proxy/host/path");
}

// The ways a request can leave the queue. Failures and time-outs end through Complete as well, so
// kCompleted covers their path.
enum class Ending { kCompleted, kCancelled, kCancelAll };

TEST(HTTPConnectionTest, SpooledBodyIsRemovedHoweverTheRequestEnds) {
    ScopedTempDir dir;
    // Request bodies with files are spooled into the image cache folder, so it points at the
    // temporary folder here. The setting outlasts the test unless it is reset at the end.
    SetImageCacheFolder(dir.Path());
    ASSERT_TRUE(WriteFileBytes(dir.File("p.jpg"), "jpeg"));
    for (Ending ending : {Ending::kCompleted, Ending::kCancelled, Ending::kCancelAll}) {
        FakeTransfer connection;
        auto request = MakeRef<HTTPRequest>("http://host/up", HTTPRequest::kMethodPost, false, false);
        // A file part is what makes the body go to a temporary file; form fields alone would be
        // sent from memory.
        ASSERT_TRUE(request->AddFilePart("photo", dir.File("p.jpg"), false, nullptr));
        request->Retain();
        ASSERT_TRUE(connection.Send(request.Get()));
        ASSERT_TRUE(connection.transfers[0].bodyFileExists);
        // Copied now, because the request clears uploadFile when it removes the file.
        std::string spooled = request->uploadFile;

        if (ending == Ending::kCompleted)
            connection.Finish(request.Get(), 200, "application/json", "{}");
        else if (ending == Ending::kCancelled)
            connection.Cancel(request.Get());
        else
            connection.CancelAll();
        // Still alive (held here), yet its temporary file is gone.
        EXPECT_EQ(request->RefCount(), 1);
        EXPECT_FALSE(FileExists(spooled)) << static_cast<int>(ending);
        EXPECT_TRUE(request->uploadFile.empty());
    }
    SetImageCacheFolder("");
}

TEST(HTTPConnectionTest, CallbacksMayReenterTheConnection) {
    FakeTransfer connection;
    Seen seenA, seenB, seenC, seenD;
    auto* a = new HTTPRequest("http://host/a", HTTPRequest::kMethodGet, false, false);
    auto* b = new HTTPRequest("http://host/b", HTTPRequest::kMethodGet, false, false);
    auto* c = new HTTPRequest("http://host/c", HTTPRequest::kMethodGet, false, false);
    auto* d = new HTTPRequest("http://host/d", HTTPRequest::kMethodGet, false, false);
    // Keeps d alive after CancelAll has dropped it, so that its count can still be read at the
    // end.
    RefPtr<HTTPRequest> keepD(d);
    // Runs while b itself is being completed, so the queue is emptied in the middle of a
    // completion.
    b->SetCallback([&](HTTPRequest* request) {
        Record(seenB)(request);
        connection.CancelAll();  // drops d without a callback
    });
    c->SetCallback(Record(seenC));
    d->SetCallback(Record(seenD));
    a->SetCallback([&](HTTPRequest* request) {
        Record(seenA)(request);
        EXPECT_TRUE(connection.Send(b));
        // Runs c's callback nested inside a's, and takes c out of the queue that a is just
        // leaving.
        EXPECT_TRUE(connection.Cancel(c));
        connection.Complete(request, HTTPRequest::kStateFailed, 500);  // already ending: ignored
        request->SetCallback(nullptr);  // replacing the running callback is safe
    });
    ASSERT_TRUE(connection.Send(a));
    ASSERT_TRUE(connection.Send(c));
    ASSERT_TRUE(connection.Send(d));

    // The queue is a, c, d before this call. a leaves it, its callback appends b and cancels c, so
    // d ends up at 0 and b at 1.
    connection.Finish(a, 200, "text/plain", "a");
    EXPECT_EQ(seenA.calls, 1);
    EXPECT_EQ(seenA.state, HTTPRequest::kStateCompleted);
    EXPECT_EQ(seenC.calls, 1);
    EXPECT_EQ(seenC.state, HTTPRequest::kStateCancelled);
    EXPECT_EQ(connection.IndexOf(d), 0);
    EXPECT_EQ(connection.IndexOf(b), 1);  // sent from the callback, after d

    connection.Finish(b, 200, "text/plain", "b");
    EXPECT_EQ(seenB.calls, 1);
    // d was dropped by CancelAll, which makes no callbacks, unlike the single Cancel that reported
    // c.
    EXPECT_EQ(seenD.calls, 0);
    EXPECT_EQ(connection.IndexOf(d), -1);
    EXPECT_EQ(keepD->RefCount(), 1);
}

TEST(HTTPConnectionTest, CallbackMaySendItsRequestAgain) {
    FakeTransfer connection;
    ScopedTempDir dir;
    SetImageCacheFolder(dir.Path());
    ASSERT_TRUE(WriteFileBytes(dir.File("p.jpg"), "jpeg"));
    int calls = 0;
    auto* request = new HTTPRequest("http://host/retry", HTTPRequest::kMethodPost, false, false);
    ASSERT_TRUE(request->AddFilePart("photo", dir.File("p.jpg"), false, nullptr));
    request->SetCallback([&](HTTPRequest* self) {
        // Only the first completion sends again; without the count each Finish would queue the
        // request once more.
        if (++calls == 1) {
            self->Retain();  // the reference the second send takes over
            EXPECT_TRUE(connection.Send(self));
        }
    });
    ASSERT_TRUE(connection.Send(request));
    // The path is kept apart because the second completion deletes the request.
    std::string spooled = request->uploadFile;
    // The callback sends the request again from within this completion. Cleaning up after the
    // failed transfer must therefore notice that the request is queued again and leave its body
    // file alone.
    connection.Finish(request, 503, "", "");
    EXPECT_EQ(calls, 1);
    // The request can still be read here because the second send holds references to it.
    EXPECT_EQ(request->state, HTTPRequest::kStateQueued);
    EXPECT_TRUE(FileExists(spooled));  // still needed by the second transfer

    connection.Finish(request, 200, "text/plain", "done");
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(FileExists(spooled));
    SetImageCacheFolder("");
}

TEST(HTTPConnectionTest, ResponseSettersCopyExactlyWhatFits) {
    FakeTransfer connection;
    // Lives on the stack and so must not be sent: the queue would give up its last reference and
    // delete it.
    HTTPRequest request("http://host/", HTTPRequest::kMethodGet, false, false);
    std::vector<uint8_t> pixels(24);
    // The values 1 to 24 are all different and none is zero, so a shifted, missing or cleared byte
    // shows.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i + 1);

    struct Case {
        int width;
        int height;
        int pixelType;
        int expectedKind;
        int expectedLength;
    };
    // 2 x 3 pixels take 24 bytes at four each and 18 at three. An unknown pixel type or a zero
    // side gives an image without bytes; negative or oversized ones give no reply at all. Each
    // side needs its own sign check, as -2 x -3 is a positive 6. Sizes need more than 32 bits:
    // 65536 x 65536 x 4 would wrap to 0 and INT_MAX x 2 x 3 to -6.
    const Case cases[] = {
        {2, 3, HTTPRequest::kPixelRGBA, HTTPRequest::kResponseImage, 24},
        {2, 3, HTTPRequest::kPixelRGB, HTTPRequest::kResponseImage, 18},
        {2, 3, 7, HTTPRequest::kResponseImage, 0},
        {0, 3, HTTPRequest::kPixelRGBA, HTTPRequest::kResponseImage, 0},
        {-2, -3, HTTPRequest::kPixelRGBA, HTTPRequest::kResponseNone, 0},
        {65536, 65536, HTTPRequest::kPixelRGBA, HTTPRequest::kResponseNone, 0},  // 2^34 bytes
        {INT_MAX, 2, HTTPRequest::kPixelRGB, HTTPRequest::kResponseNone, 0},
    };
    for (const Case& c : cases) {
        // Leaves an earlier reply behind, so the image setter must replace kind, length and bytes
        // even when it rejects the size.
        connection.SetResponseText(&request, "earlier");
        connection.SetResponseImage(&request, pixels.data(), c.width, c.height, c.pixelType);
        EXPECT_EQ(request.responseKind, c.expectedKind) << c.width << "x" << c.height;
        EXPECT_EQ(request.responseLength, c.expectedLength);
        ASSERT_EQ(request.response.size(), static_cast<size_t>(c.expectedLength));
        EXPECT_TRUE(std::equal(request.response.begin(), request.response.end(), pixels.begin()));
        int width = -1;
        int height = -1;
        // Success depends on the kind of reply, not on its bytes: an image of length 0 still
        // reports a size.
        EXPECT_EQ(request.GetImageSize(width, height), c.expectedKind == HTTPRequest::kResponseImage);
    }

    const uint8_t bytes[] = {0, 1, 0, 2};
    // The length decides, not a zero byte: three of the four bytes are copied, both zeros among
    // them, and no terminator is added.
    connection.SetResponseData(&request, bytes, 3);
    EXPECT_EQ(request.responseKind, HTTPRequest::kResponseData);
    EXPECT_EQ(request.response, (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(request.imageWidth, 0);
    // A negative length leaves no reply, and the bytes stored just before are cleared.
    connection.SetResponseData(&request, bytes, -1);
    EXPECT_EQ(request.responseKind, HTTPRequest::kResponseNone);
    EXPECT_TRUE(request.response.empty());

    // Length is counted in bytes: "t" plus a two-byte character makes 3, and the terminating zero
    // is stored but not counted.
    connection.SetResponseText(&request, "t\xC3\xA9");
    EXPECT_EQ(request.responseKind, HTTPRequest::kResponseText);
    EXPECT_EQ(request.responseLength, 3);
    EXPECT_EQ(request.response, (std::vector<uint8_t>{'t', 0xC3, 0xA9, 0}));
    // A null text is stored like an empty one, as the terminating zero alone.
    connection.SetResponseText(&request, nullptr);
    EXPECT_EQ(request.responseLength, 0);
    EXPECT_EQ(request.response, (std::vector<uint8_t>{0}));
}

TEST(HTTPConnectionTest, ProgressReachesTheMatchingCallback) {
    FakeTransfer connection;
    HTTPRequest request("http://host/", HTTPRequest::kMethodGet, true, true);
    connection.NotifyProgressA(&request, 1, 2);  // no callbacks: nothing happens
    std::vector<std::string> calls;
    request.SetDownloadProgressCallback([&](HTTPRequest*, int32_t done, int32_t total) {
        calls.push_back("down " + std::to_string(done) + "/" + std::to_string(total));
    });
    request.SetUploadProgressCallback([&](HTTPRequest*, int32_t done, int32_t total) {
        calls.push_back("up " + std::to_string(done) + "/" + std::to_string(total));
    });
    // NotifyProgressA goes to the download callback and NotifyProgressB to the upload one. Both
    // are set and each writes its own word, so a mix-up would show.
    connection.NotifyProgressA(&request, 2048, 10000);
    connection.NotifyProgressB(&request, 5, 6);
    EXPECT_EQ(calls, (std::vector<std::string>{"down 2048/10000", "up 5/6"}));
}

// Sends from one thread race a cancel from another and the transfer's completion: each send completes once.
TEST(HTTPConnectionTest, RacingSendCancelAndCompleteCallBackOncePerSend) {
    FakeTransfer connection;  // its transfer list is touched by the sending thread only
    std::atomic<int> calls{0};
    for (int round = 0; round < 200; ++round) {
        auto request = MakeRef<HTTPRequest>("http://host/", HTTPRequest::kMethodGet, false, false);
        request->SetCallback([&calls](HTTPRequest*) { calls.fetch_add(1); });
        std::atomic<int> accepted{0};
        std::vector<std::thread> senders;
        for (int i = 0; i < 4; ++i) {
            senders.emplace_back([&] {
                // An accepted Send takes over a reference, so each thread brings its own; a
                // refused one takes none, and the thread gives it back.
                request->Retain();
                // The qualified call bypasses the fake's override, so these threads do not touch
                // its transfers list, which has no lock.
                if (connection.HTTPConnection::Send(request.Get()))
                    accepted.fetch_add(1);
                else
                    request->Release();
            });
        }
        for (std::thread& sender : senders)
            sender.join();
        // The request stays queued until all senders have joined, so only the first of the four
        // can be accepted.
        ASSERT_EQ(accepted.load(), 1);
        // Whichever of Cancel and Complete gets there first ends the request; the other finds
        // nothing queued. The total thus grows by one a round: 1 after round 0, 200 after round
        // 199.
        std::thread canceller([&] { connection.HTTPConnection::Cancel(request.Get()); });
        connection.Complete(request.Get(), HTTPRequest::kStateCompleted, 200);
        canceller.join();
        ASSERT_EQ(calls.load(), round + 1);
        // Only the RefPtr's own reference may remain; a leaked or doubly released one would show
        // here.
        ASSERT_EQ(request->RefCount(), 1);
    }
}

}  // namespace
