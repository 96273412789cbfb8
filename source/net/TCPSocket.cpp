// A plain TCP byte transport over BSD sockets.
#include "net/TCPSocket.h"

#include "foundation/Clock.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Milliseconds left until the deadline, at least 0.
int Remaining(uint64_t deadline) {
    const uint64_t now = GetTickMs();
    return now >= deadline ? 0 : int(deadline - now);
}

// One name lookup on a thread of its own. A lookup the caller stops waiting for may still be running there, so
// its state lives in a block shared by the caller and the thread: whichever lets go last frees it, and the
// addresses with it. (glibc's getaddrinfo_a would do the same, but its helper threads are invisible to
// ThreadSanitizer, which then crashes in them.)
struct Lookup {
    std::string host;
    std::string service;
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;       // guarded by lock, as are the two below
    int status = EAI_INPROGRESS;
    addrinfo* result = nullptr;  // freed here unless the caller took it

    ~Lookup() {
        if (result)
            freeaddrinfo(result);
    }
};

void* RunLookup(void* argument) {
    // The thread's share of the lookup, handed over by Resolve.
    const std::unique_ptr<std::shared_ptr<Lookup>> share(static_cast<std::shared_ptr<Lookup>*>(argument));
    Lookup& lookup = **share;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    const int status = getaddrinfo(lookup.host.c_str(), lookup.service.c_str(), &hints, &result);
    {
        std::lock_guard<std::mutex> guard(lookup.lock);
        lookup.status = status;
        lookup.result = result;
        lookup.finished = true;
    }
    lookup.done.notify_all();
    return nullptr;
}

// The host's addresses, or null with `error` set once the resolver has failed or `timeoutMs` has passed.
// The caller frees the list with freeaddrinfo.
addrinfo* Resolve(const std::string& host, int port, int timeoutMs, std::string& error) {
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    lookup->service = std::to_string(port);
    auto* threadShare = new std::shared_ptr<Lookup>(lookup);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, RunLookup, threadShare);
    pthread_attr_destroy(&attributes);
    if (started != 0) {
        delete threadShare;
        std::fprintf(stderr, "getaddrinfo: cannot start the lookup thread\n");
        error = "getaddrinfo: cannot start the lookup thread";
        return nullptr;
    }
    std::unique_lock<std::mutex> guard(lookup->lock);
    if (!lookup->done.wait_for(guard, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                               [&] { return lookup->finished; })) {
        std::fprintf(stderr, "getaddrinfo: timed out resolving %s\n", host.c_str());
        error = "getaddrinfo: timed out";
        return nullptr;
    }
    if (lookup->status != 0) {
        std::fprintf(stderr, "getaddrinfo: %s\n", gai_strerror(lookup->status));
        error = std::string("getaddrinfo: ") + gai_strerror(lookup->status);
        return nullptr;
    }
    return std::exchange(lookup->result, nullptr);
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
