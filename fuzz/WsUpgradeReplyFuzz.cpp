// Fuzzes the reader of the WebSocket upgrade reply: arbitrary replies, delivered in chunks.
#include "foundation/Clock.h"
#include "net/BaseSocket.h"
#include "net/WsClient.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Plays back a fixed reply without looking at what was sent. It borrows the bytes, so they must
// outlive it, and the chunk size must be at least 1 or Recv would report a close too early.
class ReplyPeer : public BaseSocket {
public:
    ReplyPeer(const uint8_t* data, size_t size, size_t chunk) : data_(data), size_(size), chunk_(chunk) {}

    bool Connect(const std::string&, int) override { return true; }
    void Disconnect() override {}
    void SetNonBlocking() override {}
    int Send(const void*, int length) override { return length; }
    int Recv(void* buffer, int length) override {
        // Once the bytes run out, the peer either closes or stays silent, so a truncated reply is
        // tried both ways.
        if (taken_ == size_)
            return closeAtEnd_ ? 0 : kWouldBlock;
        const size_t count = std::min({size_ - taken_, chunk_, size_t(length)});
        std::copy(data_ + taken_, data_ + taken_ + count, static_cast<uint8_t*>(buffer));
        taken_ += count;
        return int(count);
    }
    bool Wait(bool, int) override { return taken_ < size_; }  // nothing more: a time-out at once

    bool closeAtEnd_ = false;

private:
    const uint8_t* data_;
    size_t size_;
    size_t chunk_;
    size_t taken_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The protocol's example key, whose accept value is s3pPLMBiTxaQ9kYGzzhZRbK+xOo=.
    const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
    // The low five bits of the first byte give a chunk of 1 to 32 and the top bit chooses the
    // ending: 0x85 means chunks of 6, then a close.
    ReplyPeer peer(data + 1, size - 1, 1 + data[0] % 32);
    peer.closeAtEnd_ = data[0] & 0x80;
    std::string statusLine;
    std::vector<uint8_t> rest;
    const WsClient::UpgradeResult result =
        WsClient::ReadUpgradeReply(peer, key, GetTickMs() + 1000, statusLine, rest);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Both outputs are bounded by the reply's size whatever the result, so failed reads are
    // checked too.
    if (rest.size() > text.size() || statusLine.size() > text.size())
        std::abort();
    // Success needs the right accept value somewhere and the status at the very start; rfind with
    // position 0 is a prefix test. The reverse is not demanded: a reply with both may still be
    // refused.
    if (result == WsClient::UpgradeResult::kOk &&
        (text.find("s3pPLMBiTxaQ9kYGzzhZRbK+xOo=") == std::string::npos ||
         text.rfind("HTTP/1.1 101", 0) != 0))
        std::abort();
    return 0;
}
