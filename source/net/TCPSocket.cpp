// A plain TCP byte transport over BSD sockets.
#include "net/TCPSocket.h"

#include "foundation/Clock.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Milliseconds left until the deadline, at least 0.
int Remaining(uint64_t deadline) {
    const uint64_t now = GetTickMs();
    return now >= deadline ? 0 : int(deadline - now);
}

// One asynchronous name lookup. glibc resolves it on a thread of its own, and a lookup the caller stops
// waiting for may still be running there, so the request and its strings live in a block shared by the caller
// and glibc's completion notice: whichever lets go last frees it, and the addresses with it.
struct Lookup {
    std::string host;
    std::string service;
    addrinfo hints{};
    gaicb request{};

    ~Lookup() {
        if (request.ar_result)
            freeaddrinfo(request.ar_result);
    }
};

// glibc's completion notice, on a thread it starts: the notice's share of the lookup goes.
void OnLookupDone(sigval value) {
    delete static_cast<std::shared_ptr<Lookup>*>(value.sival_ptr);
}

// The host's addresses, or null with `error` set once the resolver has failed or `timeoutMs` has passed.
// The caller frees the list with freeaddrinfo.
addrinfo* Resolve(const std::string& host, int port, int timeoutMs, std::string& error) {
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    lookup->service = std::to_string(port);
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->request.ar_name = lookup->host.c_str();
    lookup->request.ar_service = lookup->service.c_str();
    lookup->request.ar_request = &lookup->hints;
    auto* noticeShare = new std::shared_ptr<Lookup>(lookup);
    sigevent notice{};
    notice.sigev_notify = SIGEV_THREAD;
    notice.sigev_notify_function = OnLookupDone;
    notice.sigev_value.sival_ptr = noticeShare;
    gaicb* requests[] = {&lookup->request};
    int status = getaddrinfo_a(GAI_NOWAIT, requests, 1, &notice);
    if (status != 0) {
        delete noticeShare;  // nothing was queued, so no notice comes
        std::fprintf(stderr, "getaddrinfo: %s\n", gai_strerror(status));
        error = std::string("getaddrinfo: ") + gai_strerror(status);
        return nullptr;
    }
    const uint64_t deadline = GetTickMs() + uint64_t(timeoutMs > 0 ? timeoutMs : 0);
    const gaicb* waitList[] = {&lookup->request};
    while ((status = gai_error(&lookup->request)) == EAI_INPROGRESS) {
        const int left = Remaining(deadline);
        if (left == 0) {
            // A lookup taken off the queue before it began never sends its notice; a running one finishes on
            // glibc's thread and frees the block through the notice.
            const int cancelled = gai_cancel(&lookup->request);
            if (cancelled == EAI_ALLDONE)
                continue;  // it finished just now: use the answer
            if (cancelled == EAI_CANCELED)
                delete noticeShare;
            std::fprintf(stderr, "getaddrinfo: timed out resolving %s\n", host.c_str());
            error = "getaddrinfo: timed out";
            return nullptr;
        }
        const timespec wait{left / 1000, long(left % 1000) * 1000000L};
        gai_suspend(waitList, 1, &wait);  // returns on completion, time-out or a signal; the loop checks
    }
    if (status != 0) {
        std::fprintf(stderr, "getaddrinfo: %s\n", gai_strerror(status));
        error = std::string("getaddrinfo: ") + gai_strerror(status);
        return nullptr;
    }
    return std::exchange(lookup->request.ar_result, nullptr);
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
    addrinfo* list = Resolve(host, port, timeoutMs, error);
    if (!list)
        return -1;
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
