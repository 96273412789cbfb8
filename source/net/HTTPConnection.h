// The process's one HTTP connection: the queue of requests in flight, host rewrites and reply delivery.
#pragma once

#include "foundation/RefCountable.h"
#include "foundation/RefMutex.h"
#include "net/HTTPRequest.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The platform subclass overrides Send, Cancel and CancelAll to run the actual transfers, and reports back
// through the response setters, Complete and the progress notifications on the thread that completes
// transfers.
class HTTPConnection {
public:
    HTTPConnection();
    // Drops every queued request (without callbacks).
    virtual ~HTTPConnection();
    HTTPConnection(const HTTPConnection&) = delete;
    HTTPConnection& operator=(const HTTPConnection&) = delete;

    // False, and nothing changes, when the request is already queued. Otherwise marks it queued, applies the
    // host rewrites to its URL and queues it, taking over the caller's reference and adding the queue's own.
    virtual bool Send(HTTPRequest* request);
    // True when the request is queued; a pending one is then completed as cancelled (state 5, status 0).
    virtual bool Cancel(HTTPRequest* request);
    // Drops every queued request without calling back or changing states (shut-down).
    virtual void CancelAll();

    // Each replaces an earlier reply. Lengths are checked; a reply that cannot be held leaves no reply at
    // all.
    virtual void SetResponseText(HTTPRequest* request, const char* text);
    virtual void SetResponseImage(HTTPRequest* request, const uint8_t* pixels, int width, int height,
                                  int pixelType);
    virtual void SetResponseData(HTTPRequest* request, const uint8_t* bytes, int length);
    // The same for bytes the caller gives up: the reply takes them over without a copy. A text ends at its first
    // NUL byte, as the pointer form's does.
    void SetResponseText(HTTPRequest* request, std::vector<uint8_t>&& text);
    void SetResponseData(HTTPRequest* request, std::vector<uint8_t>&& bytes);

    // Ends a queued request: stores state and status, calls its callback outside the lock, removes its
    // spooled body and drops the queue's references. A request that is not queued (already completed,
    // cancelled or dropped) is left alone, so each send completes at most once.
    virtual void Complete(HTTPRequest* request, int state, int status);

    // Download and upload progress, passed to the request's callbacks when set.
    virtual void NotifyProgressA(HTTPRequest* request, int received, int total);
    virtual void NotifyProgressB(HTTPRequest* request, int sent, int total);

    // Position in the queue, -1 when absent.
    int IndexOf(HTTPRequest* request);

    // Replaces the `to` of the pair with the same `from`, else adds the pair at the end.
    void SetHostRewrite(const std::string& from, const std::string& to);
    // The first pair whose `from` occurs in the URL replaces its first occurrence; true when one applied.
    bool ApplyHostRewrite(std::string& url);

protected:
    struct QueueEntry {
        RefPtr<HTTPRequest> request;     // the queue's own reference
        RefPtr<HTTPRequest> handedOver;  // the reference the sender gave up
    };

    std::vector<QueueEntry> queue_;  // in the order sent
    std::vector<std::pair<std::string, std::string>> hostRewrites_;
    RefPtr<RefMutex> mutex_;  // recursive; guards queue_ and hostRewrites_
};
