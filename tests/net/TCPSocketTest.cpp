// The plain TCP transport: name resolution bounded by the time-out when the resolver never answers.
#include "net/TCPSocket.h"

#include "foundation/Clock.h"
#include "net/WsClient.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit codes of the child that runs the lookups.
enum ChildResult : int {
    kPassed = 0,
    kConnected = 1,         // a transport or socket came back for a name nobody can resolve
    kTooEarly = 2,          // gave up before the time-out: the silent resolver was not what ended it
    kOverran = 3,           // held the caller well past the time-out
    kResolverNotAsked = 4,  // the query never reached the silent resolver, so the test proved nothing
    kNoNamespace = 77,      // no private namespaces here (neither root nor user namespaces)
};

constexpr int kTimeoutMs = 500;
// Far beyond the time-out, far below what the resolver would wait by itself (30 s a try, two tries).
constexpr uint64_t kOverrunMs = 10000;

// Whether a datagram waits on the socket.
bool DatagramArrived(int descriptor) {
    pollfd entry{descriptor, POLLIN, 0};
    return poll(&entry, 1, 0) == 1;
}

bool WriteProcFile(const char* path, const std::string& text) {
    const int file = open(path, O_WRONLY);
    if (file < 0)
        return false;
    const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(file);
    return written;
}

// A mount namespace of the child's own: at once as root; otherwise inside a user namespace of its own, with a
// network namespace whose loopback it brings up itself, so that it may still bind the resolver's port 53.
bool EnterPrivateNamespaces() {
    if (unshare(CLONE_NEWNS) == 0)
        return true;
    const std::string uid = std::to_string(getuid());
    const std::string gid = std::to_string(getgid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0 ||
        !WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
        return false;
    const int control = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = control >= 0 && ioctl(control, SIOCGIFFLAGS, &loopback) == 0;
    loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
    up = up && ioctl(control, SIOCSIFFLAGS, &loopback) == 0;
    if (control >= 0)
        close(control);
    return up;
}

// Runs in a child with a mount namespace of its own, where /etc/resolv.conf names a loopback UDP port that
// takes queries and never answers and /etc/nsswitch.conf sends host names to DNS only.
int RunLookupsAgainstASilentResolver(const std::string& resolvConf, const std::string& nsswitchConf,
                                     const std::string& silentAddress) {
    if (!EnterPrivateNamespaces() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(resolvConf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0 ||
        mount(nsswitchConf.c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr) != 0)
        return kNoNamespace;
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    inet_pton(AF_INET, silentAddress.c_str(), &address.sin_addr);
    if (silent < 0 || bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return kNoNamespace;

    const auto bounded = [&](const std::function<bool()>& connect) {
        const uint64_t start = GetTickMs();
        if (connect())
            return kConnected;
        const uint64_t elapsed = GetTickMs() - start;
        if (elapsed < kTimeoutMs * 8 / 10)
            return kTooEarly;
        if (elapsed > kOverrunMs)
            return kOverran;
        return kPassed;
    };
    // The transport alone, then the WebSocket factory over ws and wss, which a feed's connect task runs.
    int result = bounded([] {
        TCPSocket transport;
        transport.SetTimeoutMs(kTimeoutMs);
        return transport.Connect("feed.resolver-test.example", 80);
    });
    WsClient::WebSocket::SetTimeoutMs(kTimeoutMs);
    for (const char* url : {"ws://feed.resolver-test.example/x", "wss://feed.resolver-test.example/x"}) {
        if (result == kPassed) {
            result = bounded([url] {
                return std::unique_ptr<WsClient::WebSocket>(WsClient::WebSocket::FromUrl(url, "")) != nullptr;
            });
        }
    }
    if (result == kPassed && !DatagramArrived(silent))
        result = kResolverNotAsked;
    return result;
}

TEST(TCPSocketTest, SilentResolverIsAbandonedAtTheTimeOut) {
    testsupport::ScopedTempDir folder;
    // An address of its own per run, so suites running side by side never share the silent port.
    const unsigned id = unsigned(getpid());
    const std::string silentAddress = "127." + std::to_string(1 + id % 200) + "." +
                                      std::to_string((id / 200) % 250 + 1) + "." + std::to_string(53);
    ASSERT_TRUE(testsupport::WriteFileBytes(
        folder.File("resolv.conf"), "nameserver " + silentAddress + "\noptions timeout:30 attempts:2\n"));
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.File("nsswitch.conf"), "hosts: dns\n"));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(RunLookupsAgainstASilentResolver(folder.File("resolv.conf"), folder.File("nsswitch.conf"),
                                               silentAddress));
    // The guard: a child still resolving long after every bound has passed is stopped and counts as a hang.
    int status = 0;
    const uint64_t guard = GetTickMs() + 60000;
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && GetTickMs() < guard)
        poll(nullptr, 0, 20);
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the lookups still hung after 60 s";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    const int result = WEXITSTATUS(status);
    if (result == kNoNamespace)
        GTEST_SKIP() << "needs root or user namespaces (unshare) to give the child its resolver";
    EXPECT_EQ(result, kPassed) << "1: connected, 2: gave up too early, 3: overran the time-out, "
                                  "4: the silent resolver was never asked";
}

}  // namespace
