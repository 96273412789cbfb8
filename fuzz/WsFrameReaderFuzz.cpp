// Fuzzes the WebSocket frame reader: arbitrary server bytes, fed in chunks, through Poll and Dispatch.
#include "net/BaseSocket.h"
#include "net/WsClient.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Answers the upgrade correctly, then gives out the fuzz bytes `chunk` at a time; their end is a close.
class FuzzPeer : public BaseSocket {
public:
    // The transport factory takes only a bool, so the input reaches the peer through these
    // statics. They must be set before FromUrl creates the peer, and the bytes stay owned by the
    // caller.
    static const uint8_t* data;
    static size_t size;
    static size_t chunk;

    bool Connect(const std::string&, int) override { return true; }
    void Disconnect() override {}
    void SetNonBlocking() override {}
    int Send(const void* bytes, int length) override {
        request_.append(static_cast<const char*>(bytes), size_t(length));
        const size_t at = request_.find("Sec-WebSocket-Key: ");
        // The reply is built once, when both the key and the blank line that ends the headers have
        // arrived, even over several sends. Later frames are only appended. The 19 is the length
        // of the searched header prefix.
        if (reply_.empty() && at != std::string::npos && request_.find("\r\n\r\n") != std::string::npos) {
            const std::string key = request_.substr(at + 19, request_.find("\r\n", at) - at - 19);
            reply_ =
                "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: " + WsClient::AcceptKeyFor(key) +
                "\r\n\r\n";
        }
        return length;
    }
    int Recv(void* buffer, int length) override {
        // The upgrade reply is used up before any fuzz byte goes out, so one call never returns
        // bytes of both.
        if (replied_ < reply_.size()) {
            const size_t count = std::min(reply_.size() - replied_, size_t(length));
            reply_.copy(static_cast<char*>(buffer), count, replied_);
            replied_ += count;
            return int(count);
        }
        // The end is tested before the would-block flag, so the close follows the last chunk
        // directly: 3 bytes in chunks of 2 give 2, would-block, 1, then 0.
        if (taken_ == size)
            return 0;
        // One chunk per call, then a would-block, so frames straddle polls.
        if (blocked_) {
            blocked_ = false;
            return kWouldBlock;
        }
        blocked_ = true;
        const size_t count = std::min({size - taken_, chunk, size_t(length)});
        std::copy(data + taken_, data + taken_ + count, static_cast<uint8_t*>(buffer));
        taken_ += count;
        return int(count);
    }
    bool Wait(bool, int) override { return replied_ < reply_.size(); }

private:
    std::string request_;
    std::string reply_;
    size_t replied_ = 0;
    size_t taken_ = 0;
    bool blocked_ = false;
};

const uint8_t* FuzzPeer::data = nullptr;
size_t FuzzPeer::size = 0;
size_t FuzzPeer::chunk = 1;

BaseSocket* MakePeer(bool) {
    return new FuzzPeer;
}

void OnMessage(const std::string& message, void*) {
    if (message.size() > WsClient::kMaxPayload)
        std::abort();
}

void OnError(const WsError* error) {
    if (error->code < WsError::kRecvFailed || error->code > WsError::kSendFailed)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte sets the chunk size, 1 to 64 (65 gives 2), and is not part of the stream. A
    // chunk of 0 would make Recv return 0, which means a close.
    FuzzPeer::chunk = 1 + data[0] % 64;
    FuzzPeer::data = data + 1;
    FuzzPeer::size = size - 1;
    WsClient::WebSocket::SetTransportFactory(MakePeer);
    std::unique_ptr<WsClient::WebSocket> socket(WsClient::WebSocket::FromUrl("ws://fuzz/frames", ""));
    if (!socket)
        std::abort();
    // Each byte costs at most two receives, a chunk and a would-block, so the bound grows with
    // twice the input. It also ends the loop if the socket never reaches CLOSED.
    for (size_t round = 0; round < 2 * size + 4 && socket->GetReadyState() != WsClient::WebSocket::CLOSED;
         ++round) {
        socket->Poll(0, OnError);
        socket->Dispatch(OnMessage, OnError, nullptr);
        if (round % 16 == 0)
            socket->SendText("SEND\n\nx");
    }
    // These calls run whatever state the loop ended in, so they also meet a socket that is already
    // CLOSED.
    socket->Dispatch(OnMessage, OnError, nullptr);
    socket->Close();
    socket->Poll(0, OnError);
    return 0;
}
