// Reachability: the interface filter over made-up interface lists, the answer before monitoring starts,
// forced answers, and one answer for every thread.
#include "app/platform/InternetStateImp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

// StatusOf needs both bits before it calls an interface reachable; the table below drops one at a
// time to show that neither is enough alone.
constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING;

// One entry of a made-up getifaddrs list: an address family (0 for none) and its text form.
struct FakeInterface {
    const char* name;
    unsigned flags;
    int family;
    const char* address;
};

// Owns the entries and addresses of a list built like getifaddrs builds one.
class FakeInterfaceList {
public:
    // The names are borrowed, not copied: each entry points at the caller's string, which has to
    // outlive the list. The cast is only there because ifa_name is not a pointer to const.
    explicit FakeInterfaceList(const std::vector<FakeInterface>& interfaces) {
        for (const FakeInterface& fake : interfaces) {
            // emplace_back() zeroes the entry, so fields not set here stay null. The null ifa_next
            // of the last entry is what ends the list.
            ifaddrs& entry = entries_.emplace_back();
            entry.ifa_name = const_cast<char*>(fake.name);
            entry.ifa_flags = fake.flags;
            // sockaddr_storage is large and aligned enough for either IP family, so one type
            // serves all entries. An entry of family 0 gets one too, but never points at it.
            sockaddr_storage& storage = addresses_.emplace_back();
            storage.ss_family = sa_family_t(fake.family);
            // Any other family, such as AF_PACKET, gets its family number alone and its text is
            // ignored.
            if (fake.family == AF_INET)
                inet_pton(AF_INET, fake.address, &reinterpret_cast<sockaddr_in&>(storage).sin_addr);
            else if (fake.family == AF_INET6)
                inet_pton(AF_INET6, fake.address, &reinterpret_cast<sockaddr_in6&>(storage).sin6_addr);
            // A null address is legal in a getifaddrs list, so the filter has to check the pointer
            // before it reads a family through it.
            entry.ifa_addr = fake.family == 0 ? nullptr : reinterpret_cast<sockaddr*>(&storage);
        }
        // Linking waits until all entries exist. Writing the bound as i + 1 < size() keeps an
        // empty list out of the loop, where size() - 1 would wrap round to a huge unsigned value.
        for (size_t i = 0; i + 1 < entries_.size(); ++i)
            entries_[i].ifa_next = &entries_[i + 1];
    }
    // The pointer is valid only while this object lives; an empty list gives null.
    const ifaddrs* Head() const { return entries_.empty() ? nullptr : &entries_.front(); }

private:
    std::deque<ifaddrs> entries_;  // a deque keeps addresses stable while it grows
    std::deque<sockaddr_storage> addresses_;
};

// The IPv6 rows test the edges of fe80::/10, which fixes the first ten bits. febf still begins
// with 1111 1110 10 and counts as link-local; fec0 begins with 1111 1110 11 and does not.
TEST(InternetStateTest, ReachableOnlyThroughAnUpRunningNonLoopbackInterfaceWithARoutableAddress) {
    const struct {
        const char* label;
        std::vector<FakeInterface> interfaces;
        int expected;
    } cases[] = {
        {"no interfaces", {}, InternetStateImp::kNotReachable},
        {"loopback only", {{"lo", kUpRunning | IFF_LOOPBACK, AF_INET, "127.0.0.1"}},
         InternetStateImp::kNotReachable},
        {"ethernet with IPv4", {{"eth0", kUpRunning, AF_INET, "192.168.1.20"}}, InternetStateImp::kReachable},
        {"up but no carrier", {{"eth0", IFF_UP, AF_INET, "192.168.1.20"}}, InternetStateImp::kNotReachable},
        {"running but down", {{"eth0", IFF_RUNNING, AF_INET, "192.168.1.20"}},
         InternetStateImp::kNotReachable},
        {"IPv6 link-local only", {{"eth0", kUpRunning, AF_INET6, "fe80::1"}}, InternetStateImp::kNotReachable},
        {"IPv6 link-local, upper edge", {{"eth0", kUpRunning, AF_INET6, "febf::1"}},
         InternetStateImp::kNotReachable},
        {"IPv6 just past link-local", {{"eth0", kUpRunning, AF_INET6, "fec0::1"}}, InternetStateImp::kReachable},
        {"IPv6 global", {{"wlan0", kUpRunning, AF_INET6, "2001:db8::5"}}, InternetStateImp::kReachable},
        {"link-layer address only", {{"eth0", kUpRunning, AF_PACKET, ""}}, InternetStateImp::kNotReachable},
        {"no address at all", {{"tun0", kUpRunning, 0, ""}}, InternetStateImp::kNotReachable},
        {"the last of several counts",
         {{"lo", kUpRunning | IFF_LOOPBACK, AF_INET6, "::1"},
          {"wlan0", kUpRunning, AF_INET6, "fe80::2"},
          {"eth1", IFF_UP, AF_INET, "10.0.0.3"},
          {"eth2", kUpRunning, AF_INET, "10.0.0.4"}},
         InternetStateImp::kReachable},
    };
    for (const auto& c : cases) {
        const FakeInterfaceList list(c.interfaces);
        EXPECT_EQ(InternetStateImp::StatusOf(list.Head()), c.expected) << c.label;
    }
}

TEST(InternetStateTest, AnswersFalseBeforeStart) {
    InternetStateImp monitor;
    InternetState* state = &monitor;
    EXPECT_FALSE(state->IsConnected());
    EXPECT_FALSE(state->GetStatus());
}

TEST(InternetStateTest, ForcedAnswerOverridesTheInterfaces) {
    InternetStateImp state;
    state.ForceStatus(InternetStateImp::kReachable);
    EXPECT_TRUE(state.IsConnected());  // also before Start
    // -1 withdraws the forced answer, so the false below also shows that the earlier forced true
    // was not kept.
    state.ForceStatus(-1);
    EXPECT_FALSE(state.IsConnected()) << "no longer forced, and not started";
    // From here the machine's real interfaces could decide, so each check that follows is made
    // under a forced answer and holds with or without a network.
    state.Start();
    state.ForceStatus(InternetStateImp::kNotReachable);
    EXPECT_FALSE(state.IsConnected());
    EXPECT_FALSE(state.GetStatus());
    state.ForceStatus(InternetStateImp::kReachable);
    EXPECT_TRUE(state.IsConnected());
    EXPECT_TRUE(state.GetStatus());
}

TEST(InternetStateTest, EveryThreadGetsTheSameAnswer) {
    InternetStateImp* state = InternetStateImp::Instance();
    state->Start();
    state->Start();  // a second start changes nothing
    // The real answer depends on the machine running the test, so it is sampled once and compared,
    // not expected to be true or false.
    const bool first = state->IsConnected();
    EXPECT_EQ(state->GetStatus(), first);

    // Asked every frame from several threads at once: one answer, no crash, no race (under the sanitizers).
    std::atomic<int> disagreements{0};
    std::vector<std::thread> askers;
    for (int t = 0; t < 4; ++t) {
        // The threads borrow the locals by reference and only count mismatches.
        askers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                if (state->IsConnected() != first)
                    ++disagreements;
            }
        });
    }
    // Joining first makes the total final and keeps those locals alive until the last thread is
    // done.
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(disagreements.load(), 0);
}

}  // namespace
