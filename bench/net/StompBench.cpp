// A STOMP client receiving small MESSAGE frames over loopback ws from a minimal WebSocket peer in this file.
#include "foundation/AsyncTask.h"
#include "net/NyrelStompClient.h"

#include <benchmark/benchmark.h>
#include <mbedtls/base64.h>
#include <mbedtls/sha1.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace {

// Also the count at which the receiving loop stops, so the peer and the client must share it.
constexpr int kFramesPerBatch = 100000;

// ---- The peer: plain sockets, mbedTLS only for the accept key --------------------------------------------

bool SendAll(int fd, const std::string& bytes) {
    // A batch is several megabytes and send may take only part of it, so the loop continues from
    // the first unsent byte.
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// One unmasked server frame.
std::string ServerFrame(int opcode, const std::string& payload) {
    // The high bit marks a final, unfragmented frame: opcode 1 (text) gives 0x81.
    std::string frame(1, char(0x80 | opcode));
    if (payload.size() < 126) {
        frame += char(payload.size());
    } else if (payload.size() < 65536) {
        // 126 announces a two-byte length, high byte first: a payload of 300 is written as 126, 1,
        // 44.
        frame += char(126);
        frame += char(payload.size() >> 8);
        frame += char(payload.size() & 0xFF);
    } else {
        // 127 announces an eight-byte length, also high byte first.
        frame += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += char((uint64_t(payload.size()) >> shift) & 0xFF);
    }
    return frame + payload;
}

// The header size and payload length of the client frame at the front of `buffer`; false until both are
// there.
bool FrameHeader(const std::string& buffer, size_t& header, size_t& length) {
    if (buffer.size() < 2)
        return false;
    // The high bit of this byte is the mask flag and not part of the length.
    length = uint8_t(buffer[1]) & 0x7F;
    header = 2;
    const size_t extra = length == 126 ? 2 : length == 127 ? 8 : 0;
    if (buffer.size() < header + extra)
        return false;
    if (extra > 0) {
        // The 126 or 127 was only a marker, so the length is built anew from the bytes that
        // follow.
        length = 0;
        for (size_t i = 0; i < extra; ++i)
            length = (length << 8) | uint8_t(buffer[2 + i]);
    }
    // A masked frame carries a four-byte key after the length, so a masked payload of 5 bytes has
    // a header of 6. The key may not have arrived yet; the caller's check against header + length
    // covers that.
    header += extra + ((uint8_t(buffer[1]) & 0x80) ? 4 : 0);
    return true;
}

// Reads one client frame and returns its unmasked payload; empty when the connection ended.
std::string ReadClientFrame(int fd, std::string& buffer) {
    for (;;) {
        size_t header = 0;
        size_t length = 0;
        if (FrameHeader(buffer, header, length) && buffer.size() >= header + length) {
            std::string payload = buffer.substr(header, length);
            if (uint8_t(buffer[1]) & 0x80) {
                // The key is the last four bytes of the header and repeats over the payload.
                for (size_t i = 0; i < payload.size(); ++i)
                    payload[i] = char(payload[i] ^ buffer[header - 4 + i % 4]);
            }
            // Removes only this frame, so the start of a following one stays for the next call.
            buffer.erase(0, header + length);
            // An empty payload is returned as a single zero byte, because an empty string tells
            // the caller that the connection ended.
            return payload.empty() ? std::string(1, '\0') : payload;
        }
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return {};
        buffer.append(chunk, size_t(n));
    }
}

// The WebSocket handshake's proof: SHA-1 of the client's key joined to the protocol's fixed text,
// in Base64. The 20-byte digest becomes 28 characters, so 64 bytes are enough.
std::string AcceptKey(const std::string& key) {
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[20];
    mbedtls_sha1_ret(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    unsigned char out[64];
    size_t length = 0;
    mbedtls_base64_encode(out, sizeof out, &length, digest, sizeof digest);
    return std::string(reinterpret_cast<char*>(out), length);
}

// Answers the upgrade and CONNECT, then sends a batch of MESSAGE frames for every SEND the client makes.
class Peer {
public:
    // Listening starts before the thread does, so a client may connect as soon as the constructor
    // returns. The batch is built here once, which keeps that work out of the measured time.
    Peer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(listener_, 1);
        for (int i = 0; i < kFramesPerBatch; ++i) {
            // The closing zero byte ends a STOMP frame. The longest text, for i = 99999, is 100
            // bytes, so every frame has the short two-byte header and takes at most 102 bytes.
            const std::string text =
                "MESSAGE\nsubscription:sub-2330\nmessage-id:" + std::to_string(i) +
                "\ndestination:/topic/quote/2330\n\n{\"p\":\"612.0\",\"v\":" + std::to_string(i % 1000) +
                "}" + std::string(1, '\0');
            batch_ += ServerFrame(1, text);
        }
        thread_ = std::thread([this] { Serve(); });
    }
    // The shutdowns wake the thread from accept, recv or send. The connection is closed only after
    // the join, so Serve cannot go on using a descriptor number that has been given to something
    // else.
    ~Peer() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        if (connection_ >= 0)
            shutdown(connection_, SHUT_RDWR);
        thread_.join();
        if (connection_ >= 0)
            close(connection_);
    }

    int Port() const { return port_; }
    size_t BatchBytes() const { return batch_.size(); }

private:
    void Serve() {
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0)
            return;
        // Atomic because the destructor reads it from another thread.
        connection_ = fd;
        std::string request;
        char chunk[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            request.append(chunk, size_t(n));
        }
        const size_t at = request.find("Sec-WebSocket-Key: ");
        const size_t end = request.find("\r\n", at);
        if (at == std::string::npos || end == std::string::npos)
            return;
        // 19 is the length of "Sec-WebSocket-Key: ".
        const std::string key = request.substr(at + 19, end - at - 19);
        // Bytes read beyond the request head already belong to the first frame and must be kept.
        std::string buffer = request.substr(request.find("\r\n\r\n") + 4);
        SendAll(fd,
                "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Accept: " +
                    AcceptKey(key) + "\r\n\r\n");
        for (;;) {
            const std::string payload = ReadClientFrame(fd, buffer);
            if (payload.empty())
                return;
            // The reply's heart-beat:0,0 declares that the peer neither sends nor expects
            // heart-beats.
            if (payload.rfind("CONNECT\n", 0) == 0) {
                SendAll(fd, ServerFrame(1, std::string("CONNECTED\nversion:1.1\nheart-beat:0,0\n\n") + '\0'));
            } else if (payload.rfind("SUBSCRIBE\n", 0) == 0) {
                // The whole batch is written before the next client frame is read. Payloads that
                // are neither CONNECT nor SUBSCRIBE are ignored.
                if (!SendAll(fd, batch_))
                    return;
            }
        }
    }

    int listener_ = -1;
    std::atomic<int> connection_{-1};
    int port_ = 0;
    std::string batch_;
    std::thread thread_;
};

// ---- The client -----------------------------------------------------------------------------------------

class BenchClient : public NyrelStompClient {
public:
    explicit BenchClient(std::string url) : url_(std::move(url)) {
        messageCallback_ = [](const std::string& text, NyrelStompClient* client) {
            client->HandleFrames(text);
        };
    }
    // Closes while url_ and the overrides still exist; by the time the base destructor runs,
    // virtual calls no longer reach this class.
    ~BenchClient() override { Close(); }

    const char* GetUrl() override { return url_.c_str(); }
    void OnSocketOpen() override { SendConnect("bench-token"); }
    void HandleMessage(const std::string&, const std::string&, const std::string& body) override {
        ++received;
        bytes += body.size();
    }
    // Each subscribe of the same symbol sends SUBSCRIBE again, which asks the peer for the next batch.
    bool Request() { return SendSubscribe("2330", "sub-2330", "/topic/quote/2330"); }

    int64_t received = 0;
    size_t bytes = 0;

private:
    std::string url_;
};

// Counts the calling thread only, so the peer's sending and the queue's worker are left out.
double ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

void BM_StompReceiveSmallMessages(benchmark::State& state) {
    // Declared first so that it outlives the client and the queue.
    Peer peer;
    AsyncTaskQueue queue;
    queue.Start(1);
    StompClientHost host;
    host.taskQueue = &queue;
    NyrelStompClient::SetHost(host);
    {
        // The inner scope destroys the client before the host is reset and the queue stopped.
        BenchClient client("ws://127.0.0.1:" + std::to_string(peer.Port()) + "/bench");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (client.EnsureConnected() != NyrelStompClient::kConnected) {
            if (std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError("could not connect to the peer");
                // Leaves only the waiting loop; after SkipWithError the measured loop below runs
                // no iterations.
                break;
            }
            client.Update(0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        double cpuNs = 0;
        int64_t frames = 0;
        for (auto _ : state) {
            // Starts every batch from zero, because the loop compares the count with a single
            // batch.
            client.received = 0;
            const double cpuStart = ThreadCpuNs();
            client.Request();
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // Ends when the batch is complete, the connection is lost or 60 seconds have passed;
            // the check below turns the last two into an error.
            while (client.received < kFramesPerBatch && client.GetState() == NyrelStompClient::kConnected &&
                   std::chrono::steady_clock::now() < limit)
                client.Update(0);
            // Includes updates that found nothing to read, since the loop does not sleep. For
            // example, 50 ms of CPU time over 100,000 frames gives 500 ns a frame.
            cpuNs += ThreadCpuNs() - cpuStart;
            frames += client.received;
            if (client.received != kFramesPerBatch) {
                state.SkipWithError("the connection ended early");
                break;
            }
        }
        state.SetItemsProcessed(frames);
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(peer.BatchBytes()));
        state.counters["cpu_ns_per_frame"] = frames > 0 ? cpuNs / double(frames) : 0.0;
    }
    NyrelStompClient::SetHost(StompClientHost());
    queue.Stop();
}

BENCHMARK(BM_StompReceiveSmallMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
