// A plain TCP byte transport over BSD sockets.
#include "net/TCPSocket.h"

#include "foundation/Clock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Milliseconds left until the deadline, at least 0.
int Remaining(uint64_t deadline) {
    const uint64_t now = GetTickMs();
    return now >= deadline ? 0 : int(deadline - now);
}

// One connect attempt on a non-blocking descriptor, bounded by the deadline.
bool ConnectOne(int descriptor, const addrinfo* address, uint64_t deadline) {
    if (connect(descriptor, address->ai_addr, address->ai_addrlen) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EINTR)
        return false;
    if (!TCPSocket::WaitDescriptor(descriptor, true, Remaining(deadline)))
        return false;
    int status = 0;
    socklen_t size = sizeof status;
    return getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &status, &size) == 0 && status == 0;
}

}  // namespace

TCPSocket::~TCPSocket() {
    TCPSocket::Disconnect();
}

int TCPSocket::ConnectDescriptor(const std::string& host, int port, int timeoutMs, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // FIXME: name resolution is bounded only by the resolver's own time-outs.
    const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
    if (status != 0) {
        std::fprintf(stderr, "getaddrinfo: %s\n", gai_strerror(status));
        error = std::string("getaddrinfo: ") + gai_strerror(status);
        return -1;
    }
    // One time-out for the whole walk, so a host with many dead addresses cannot stall longer.
    const uint64_t deadline = GetTickMs() + uint64_t(timeoutMs);
    int descriptor = -1;
    for (const addrinfo* address = list; address; address = address->ai_next) {
        descriptor = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address->ai_protocol);
        if (descriptor < 0)
            continue;
        if (ConnectOne(descriptor, address, deadline))
            break;
        close(descriptor);
        descriptor = -1;
        if (Remaining(deadline) == 0)
            break;
    }
    freeaddrinfo(list);
    if (descriptor < 0)
        error = Remaining(deadline) == 0 ? "connect timed out" : "connect failed";
    return descriptor;
}

bool TCPSocket::WaitDescriptor(int descriptor, bool forWrite, int timeoutMs) {
    pollfd entry{descriptor, short(forWrite ? POLLOUT : POLLIN), 0};
    const uint64_t deadline = GetTickMs() + uint64_t(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        const int ready = poll(&entry, 1, Remaining(deadline));
        if (ready > 0)
            return true;  // readable, writable, or an error that the next call reports
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool TCPSocket::Connect(const std::string& host, int port) {
    if (connected_)
        return true;
    error.clear();
    descriptor_ = ConnectDescriptor(host, port, timeoutMs_, error);
    connected_ = descriptor_ != -1;
    return connected_;
}

void TCPSocket::Disconnect() {
    if (descriptor_ != -1)
        close(descriptor_);
    descriptor_ = -1;
    connected_ = false;
}

void TCPSocket::SetNonBlocking() {
    if (descriptor_ != -1)
        fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
}

int TCPSocket::Send(const void* data, int length) {
    for (;;) {
        // MSG_NOSIGNAL: a peer that went away gives an error result instead of killing the process.
        const ssize_t sent = send(descriptor_, data, size_t(length), MSG_NOSIGNAL);
        if (sent >= 0)
            return int(sent);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return kWouldBlock;
        if (errno != EINTR)
            return -1;
    }
}

int TCPSocket::Recv(void* buffer, int length) {
    for (;;) {
        const ssize_t got = recv(descriptor_, buffer, size_t(length), 0);
        if (got >= 0)
            return int(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return kWouldBlock;
        if (errno != EINTR)
            return -1;
    }
}

bool TCPSocket::Wait(bool forWrite, int timeoutMs) {
    return descriptor_ != -1 && WaitDescriptor(descriptor_, forWrite, timeoutMs);
}
