// The process's one HTTP connection: the queue of requests in flight, host rewrites and reply delivery.
#include "net/HTTPConnection.h"

#include "foundation/RefMutex.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

HTTPConnection::HTTPConnection() : mutex_(RefMutex::Make()) {}

HTTPConnection::~HTTPConnection() {
    HTTPConnection::CancelAll();
}

bool HTTPConnection::Send(HTTPRequest* request) {
    if (!request)
        return false;
    // The check and the append happen under one lock, so two threads sending the same request queue it once.
    RefMutexLock lock(mutex_);
    if (IndexOf(request) >= 0)
        return false;
    RefPtr<HTTPRequest> own(request);
    if (!own)
        return false;  // already being destroyed
    request->state = HTTPRequest::kStateQueued;
    ApplyHostRewrite(request->url);
    queue_.push_back({std::move(own), RefPtr<HTTPRequest>::Adopt(request)});
    return true;
}

bool HTTPConnection::Cancel(HTTPRequest* request) {
    bool pending = false;
    {
        RefMutexLock lock(mutex_);
        if (IndexOf(request) < 0)
            return false;
        pending = request->state == HTTPRequest::kStateQueued;
    }
    // Should the transfer complete it first, this Complete finds it gone from the queue and does nothing.
    if (pending)
        Complete(request, HTTPRequest::kStateCancelled, 0);
    return true;
}

void HTTPConnection::CancelAll() {
    std::vector<QueueEntry> dropped;
    {
        RefMutexLock lock(mutex_);
        dropped.swap(queue_);
    }
    // Released outside the lock: a request's destructor may run here, and with it whatever its callbacks
    // held.
    for (QueueEntry& entry : dropped)
        entry.request->RemoveUploadFile();
}

void HTTPConnection::SetResponseText(HTTPRequest* request, const char* text) {
    request->ClearResponse();
    size_t length = text ? std::strlen(text) : 0;
    if (length > INT32_MAX)
        return;
    request->responseKind = HTTPRequest::kResponseText;
    request->response.assign(text, text + length);
    request->response.push_back(0);
    request->responseLength = static_cast<int32_t>(length);
}

void HTTPConnection::SetResponseImage(HTTPRequest* request, const uint8_t* pixels, int width, int height,
                                      int pixelType) {
    request->ClearResponse();
    int64_t bytesPerPixel = pixelType == HTTPRequest::kPixelRGB    ? 3
                            : pixelType == HTTPRequest::kPixelRGBA ? 4
                                                                   : 0;
    if (width < 0 || height < 0)
        return;
    int64_t length = static_cast<int64_t>(width) * height * bytesPerPixel;
    if (length > INT32_MAX || (length > 0 && !pixels))
        return;
    request->responseKind = HTTPRequest::kResponseImage;
    request->imageWidth = width;
    request->imageHeight = height;
    request->pixelType = pixelType;
    request->responseLength = static_cast<int32_t>(length);
    if (length > 0)
        request->response.assign(pixels, pixels + length);
}

void HTTPConnection::SetResponseData(HTTPRequest* request, const uint8_t* bytes, int length) {
    request->ClearResponse();
    if (length < 0 || (length > 0 && !bytes))
        return;
    request->responseKind = HTTPRequest::kResponseData;
    request->responseLength = length;
    if (length > 0)
        request->response.assign(bytes, bytes + length);
}

void HTTPConnection::SetResponseText(HTTPRequest* request, std::vector<uint8_t>&& text) {
    request->ClearResponse();
    const size_t length = std::find(text.begin(), text.end(), uint8_t{0}) - text.begin();
    if (length > INT32_MAX)
        return;
    text.resize(length);
    text.push_back(0);
    request->responseKind = HTTPRequest::kResponseText;
    request->response = std::move(text);
    request->responseLength = static_cast<int32_t>(length);
}

void HTTPConnection::SetResponseData(HTTPRequest* request, std::vector<uint8_t>&& bytes) {
    request->ClearResponse();
    if (bytes.size() > INT32_MAX)
        return;
    request->responseKind = HTTPRequest::kResponseData;
    request->responseLength = static_cast<int32_t>(bytes.size());
    request->response = std::move(bytes);
}

void HTTPConnection::Complete(HTTPRequest* request, int state, int status) {
    // Taken out of the queue first, under the lock: whichever of the transfer and Cancel gets here second
    // finds nothing to do. The entry's two references keep the request alive through its callback.
    QueueEntry entry;
    {
        RefMutexLock lock(mutex_);
        int index = IndexOf(request);
        if (index < 0)
            return;
        entry = std::move(queue_[static_cast<size_t>(index)]);
        queue_.erase(queue_.begin() + index);
        request->state = state;
        request->status = status;
    }
    // A copy, so that a callback which replaces the request's callback does not destroy the running one.
    HTTPCallback callback = request->callback;
    if (callback)
        callback(request);
    // A callback that sent the request again still needs its spooled body.
    if (IndexOf(request) < 0)
        request->RemoveUploadFile();
}

void HTTPConnection::NotifyProgressA(HTTPRequest* request, int received, int total) {
    HTTPProgressCallback progress = request->downloadProgress;
    if (progress)
        progress(request, received, total);
}

void HTTPConnection::NotifyProgressB(HTTPRequest* request, int sent, int total) {
    HTTPProgressCallback progress = request->uploadProgress;
    if (progress)
        progress(request, sent, total);
}

int HTTPConnection::IndexOf(HTTPRequest* request) {
    RefMutexLock lock(mutex_);
    for (size_t i = 0; i < queue_.size(); ++i) {
        if (queue_[i].request == request)
            return static_cast<int>(i);
    }
    return -1;
}

void HTTPConnection::SetHostRewrite(const std::string& from, const std::string& to) {
    // Locked as well, although rewrites are set up before the first send, so a late change is never torn.
    RefMutexLock lock(mutex_);
    for (auto& rewrite : hostRewrites_) {
        if (rewrite.first == from) {
            rewrite.second = to;
            return;
        }
    }
    hostRewrites_.emplace_back(from, to);
}

bool HTTPConnection::ApplyHostRewrite(std::string& url) {
    RefMutexLock lock(mutex_);
    for (const auto& [from, to] : hostRewrites_) {
        size_t position = url.find(from);  // an empty `from` is found at 0 and prefixes `to`
        if (position != std::string::npos) {
            url.replace(position, from.size(), to);
            return true;
        }
    }
    return false;
}
