// A 50 MiB HTTP reply over loopback from a minimal server in this file: the HTTP transfer against libcurl's
// own easy interface writing to memory.
#include "app/platform/HTTPConnectionImp.h"
#include "foundation/RefCountable.h"
#include "net/HTTPRequest.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// 50 shifted left by 20 is 52,428,800 bytes.
constexpr size_t kReplyBytes = size_t(50) << 20;

// Answers every request on every connection with the same 50 MiB body, keeping connections open.
class ReplyServer {
public:
    ReplyServer() : body_(kReplyBytes, '\0') {
        // The multiplier is odd, so the pattern 3, 10, 17, ... runs through all 256 byte values
        // before it repeats.
        for (size_t i = 0; i < body_.size(); ++i)
            body_[i] = char((i * 7 + 3) & 255);
        head_ = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                std::to_string(body_.size()) + "\r\n\r\n";
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0, so the system picks a free one and getsockname reads it back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // Any failure here leaves port_ at 0 and the accept thread unstarted, and Running() then
        // returns false.
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    // The order matters: shutting the listener down wakes accept, and joining the acceptor
    // guarantees that no connection or worker is added afterwards. Only then are the connections
    // shut down, which wakes workers blocked in recv or send so that they can be joined.
    ~ReplyServer() {
        stopping_.store(true);
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        if (acceptor_.joinable())
            acceptor_.join();
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (int connection : connections_)
                shutdown(connection, SHUT_RDWR);
        }
        for (std::thread& worker : workers_)
            worker.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/reply"; }
    bool Running() const { return port_ != 0; }

private:
    void AcceptLoop() {
        while (!stopping_.load()) {
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            // Held while both lists grow, since the destructor walks connections_ from another
            // thread.
            std::lock_guard<std::mutex> guard(lock_);
            connections_.push_back(connection);
            workers_.emplace_back([this, connection] { Serve(connection); });
        }
    }

    void Serve(int connection) {
        std::string request;
        char chunk[4096];
        for (;;) {
            // Looks for a complete request before reading more, so a second request that arrived
            // in the same chunk is answered without waiting in recv. Requests are taken to have no
            // body.
            const size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos) {
                request.erase(0, end + 4);
                if (!SendAll(connection, head_) || !SendAll(connection, body_))
                    break;
                continue;
            }
            const ssize_t got = recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            request.append(chunk, size_t(got));
        }
        close(connection);
    }

    static bool SendAll(int connection, const std::string& bytes) {
        // send may accept only part of the bytes, which is to be expected with a 50 MiB body, so
        // the loop goes on from the first unsent byte.
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += size_t(n);
        }
        return true;
    }

    std::string body_;
    std::string head_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex lock_;
    std::vector<int> connections_;
    std::vector<std::thread> workers_;
};

// Built on first use and shared by both benchmarks, so they fetch the same bytes. Each calls it
// before its timed loop, which keeps the building of the body out of the measurement.
ReplyServer& Server() {
    static ReplyServer server;
    return server;
}

// The terminal's transfer: a raw GET whose reply the request takes over, polled as the frame loop does.
void BM_HTTPConnectionImpReply50MiB(benchmark::State& state) {
    if (!Server().Running()) {
        state.SkipWithError("no loopback server");
        return;
    }
    HTTPConnectionImp connection;
    for (auto _ : state) {
        auto request = MakeRef<HTTPRequest>(Server().Url(), HTTPRequest::kMethodGet, true, false);
        // Send adopts one reference when it queues the request: `handed` holds it until then.
        RefPtr<HTTPRequest> handed = request;
        // If Send refuses, `handed` still owns its reference and releases it on return. After
        // success Detach gives that reference up without releasing it, while `request` keeps its
        // own for reading the result.
        if (!connection.Send(handed.Get())) {
            state.SkipWithError("send refused");
            return;
        }
        static_cast<void>(handed.Detach());
        // Polls without sleeping, so no sleep interval is added to the transfer time.
        while (request->state == HTTPRequest::kStateQueued)
            connection.Poll();
        // A failed or short reply stops the benchmark, so it cannot pass for a fast one.
        if (request->state != HTTPRequest::kStateCompleted || size_t(request->responseLength) != kReplyBytes) {
            state.SkipWithError("the reply did not arrive whole");
            return;
        }
        benchmark::DoNotOptimize(request->response.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kReplyBytes));
}
BENCHMARK(BM_HTTPConnectionImpReply50MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// libcurl aborts the transfer if the callback returns anything other than the number of bytes it
// was given.
size_t AppendToString(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// libcurl's easy interface writing to memory as its own example does: a fresh buffer for every transfer,
// grown as the bytes arrive (as each reply of the terminal gets a buffer of its own); one handle, reused
// connections.
void BM_CurlEasyReply50MiB(benchmark::State& state) {
    if (!Server().Running()) {
        state.SkipWithError("no loopback server");
        return;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    const std::string url = Server().Url();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendToString);
    for (auto _ : state) {
        std::string body;
        // The buffer is new in every iteration, so its address must be set again; the other
        // options stay on the handle.
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        const CURLcode result = curl_easy_perform(easy);
        if (result != CURLE_OK || body.size() != kReplyBytes) {
            state.SkipWithError("the reply did not arrive whole");
            // Leaves the loop instead of returning, so that the handle is still cleaned up.
            break;
        }
        benchmark::DoNotOptimize(body.data());
    }
    curl_easy_cleanup(easy);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kReplyBytes));
}
BENCHMARK(BM_CurlEasyReply50MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The strings repeat the function names, so renaming a benchmark means changing them here too.
MT_BENCH_RATIO("HTTP 50 MiB reply, HTTPConnectionImp vs libcurl easy", "BM_HTTPConnectionImpReply50MiB",
               "BM_CurlEasyReply50MiB");
