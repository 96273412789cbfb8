// Reachability from the network interfaces: reachable while one other than loopback is up and running.
#include "app/platform/InternetStateImp.h"

#include "foundation/Clock.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// An address that can carry traffic beyond the local link (IPv6 link-local fe80::/10 cannot).
bool IsRoutable(const sockaddr* address) {
    // getifaddrs leaves the address null for an interface that has none, so this must come before
    // the family is read.
    if (!address)
        return false;
    if (address->sa_family == AF_INET)
        return true;
    if (address->sa_family != AF_INET6)
        return false;
    const auto* bytes = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr.s6_addr;
    // The mask keeps the top two bits of the second byte, so fe80 to febf count as link-local:
    // 0x9a & 0xc0 is 0x80, while 0xc0 stays 0xc0 and passes.
    return !(bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80);
}

}  // namespace

InternetStateImp* InternetStateImp::Instance() {
    static InternetStateImp instance;
    return &instance;
}

void InternetStateImp::Start() {
    std::lock_guard<std::mutex> guard(refresh_);
    if (started_.load())
        return;
    // Status and time are stored before started_, so a thread that sees started_ set finds a real
    // reading.
    status_.store(ReadInterfaces());
    readAtMs_.store(GetTickMs());
    started_.store(true);
}

bool InternetStateImp::IsConnected() {
    // Differs from GetStatus only under a forced status above 1: 2 is connected here but not
    // reachable there.
    return CurrentStatus() != kNotReachable;
}

bool InternetStateImp::GetStatus() {
    return CurrentStatus() == kReachable;
}

void InternetStateImp::ForceStatus(int status) {
    forced_.store(status < 0 ? -1 : status);
}

int InternetStateImp::ReadInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return kNotReachable;
    const int status = StatusOf(list);
    freeifaddrs(list);
    return status;
}

int InternetStateImp::StatusOf(const ifaddrs* list) {
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        // The list has one entry per address, so an interface may recur; a single entry passing
        // every test settles it.
        if ((flags & IFF_LOOPBACK) == 0 && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
            IsRoutable(entry->ifa_addr))
            return kReachable;
    }
    return kNotReachable;
}

int InternetStateImp::CurrentStatus() {
    // Looked at before started_, so a forced status answers even without Start.
    const int forced = forced_.load();
    if (forced >= 0)
        return forced;
    if (!started_.load())
        return kNotReachable;
    const uint64_t now = GetTickMs();
    // Read at 4200, the status is still served at 5000 (800 ms old) and read anew from 5200.
    if (now - readAtMs_.load() >= kRefreshMs) {
        std::unique_lock<std::mutex> guard(refresh_, std::try_to_lock);
        if (guard.owns_lock() && now - readAtMs_.load() >= kRefreshMs) {
            status_.store(ReadInterfaces());
            readAtMs_.store(GetTickMs());
        }
    }
    return status_.load();
}
