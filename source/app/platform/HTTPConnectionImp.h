// The platform side of the HTTP connection: libcurl transfers driven by the UI thread, delivered once per frame.
#pragma once

#include "net/HTTPConnection.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct HTTPTransfer;

// Send may be called on any thread; it only builds the transfer. The transfers run inside Poll, which the UI
// thread calls each frame, and WaitForTransfers, which it calls between frames; every progress notice, reply
// setter, Complete and so every request callback of a transfer happens inside Poll. Cancel and CancelAll
// (which complete or drop at once) belong to the UI thread as well. No transfer ever calls back on another
// thread.
//
// A transfer holds its own reference to its request, so a request that Cancel completed or CancelAll
// dropped stays alive until Poll has taken its transfer down; a cancelled transfer never reports.
class HTTPConnectionImp : public HTTPConnection {
public:
    // Replies larger than this (after gzip decoding) fail instead of growing without bound.
    static constexpr int64_t kDefaultReplyLimit = int64_t{256} << 20;
    static constexpr long kDefaultConnectSeconds = 30;
    // A transfer that moves less than one byte a second for this long has timed out.
    static constexpr long kDefaultLowSpeedSeconds = 60;
    // However it trickles, a transfer that has not ended this long after it started has timed out.
    static constexpr long kDefaultTotalSeconds = 300;

    HTTPConnectionImp();
    // Stops every transfer without reporting; the base then drops the queue.
    ~HTTPConnectionImp() override;

    bool Send(HTTPRequest* request) override;
    bool Cancel(HTTPRequest* request) override;
    void CancelAll() override;

    // Runs the transfers without blocking and delivers what has happened since the last call. UI thread
    // only; a call from inside one of its own callbacks returns at once.
    void Poll();
    // Between frames: starts the transfers sent since the last Poll, then waits up to `timeoutMs` for their
    // sockets (or for `wakeFd`, when it is not -1, to become readable) and moves them on, so a reply does not
    // wait a frame for each of its round trips. Nothing reports or completes before the next Poll. False,
    // without waiting, when no transfer is running. `wakeReadable`, when given, tells whether `wakeFd` was
    // readable (or the wait failed, so the caller looks anyway); false when only the transfers woke it.
    // `finished`, when given, tells whether a transfer ended in the call, also when it returns false because
    // the last one just ended: its reply waits for the next Poll. UI thread only.
    bool WaitForTransfers(int timeoutMs, int wakeFd, bool* wakeReadable = nullptr, bool* finished = nullptr);
    // Transfers started and not yet taken down by Poll (cancelled ones included).
    size_t TransferCount();

    // TLS trust anchors: a PEM file used instead of the system's bundle. Empty (the default) means the file
    // named by SSL_CERT_FILE when that is set, else the system's bundle. Applies to transfers sent later.
    void SetCaFile(const std::string& path);
    // A URL that begins with `urlPrefix` is accepted only when the server's leaf certificate equals the DER
    // bytes of `certificateFile`, read through the current file system when the request is sent; a file
    // that cannot be read leaves the URL to the chain check alone. The same prefix again replaces the file.
    void SetPinnedHost(const std::string& urlPrefix, const std::string& certificateFile);
    // Each at least 1 s; applies to transfers sent later. Every one of them ends in state 4 with status 408.
    void SetTimeouts(long connectSeconds, long lowSpeedSeconds, long totalSeconds);
    void SetReplyLimit(int64_t bytes);

private:
    struct PinnedHost {
        std::string urlPrefix;
        std::string certificateFile;
    };

    std::unique_ptr<HTTPTransfer> BuildTransfer(HTTPRequest* request);
    void StartTransfers();
    // Hands the transfers sent since to libcurl, returning how many; those that cannot start are left for
    // StartTransfers.
    int AddTransfers();
    void ReportProgress();
    void Finish(HTTPTransfer& transfer, int result);
    bool IsCancelled(const HTTPTransfer& transfer);

    void* multi_ = nullptr;  // the libcurl multi handle; touched by the UI thread and the destructor only
    int running_ = 0;        // transfers libcurl ran at its last step (UI thread)
    bool polling_ = false;

    std::mutex lock_;  // guards everything below
    std::vector<std::unique_ptr<HTTPTransfer>> transfers_;
    std::string caFile_;
    std::vector<PinnedHost> pinnedHosts_;
    long connectSeconds_ = kDefaultConnectSeconds;
    long lowSpeedSeconds_ = kDefaultLowSpeedSeconds;
    long totalSeconds_ = kDefaultTotalSeconds;
    int64_t replyLimit_ = kDefaultReplyLimit;
};
