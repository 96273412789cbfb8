// Reachability from the network interfaces: reachable while one other than loopback is up and running.
#pragma once

#include "net/InternetState.h"

#include <atomic>
#include <cstdint>
#include <mutex>

struct ifaddrs;

// Answers false until Start. The answer is cached and read again from the interfaces at most once a second,
// so asking every frame costs a clock read. Safe to ask on any thread.
class InternetStateImp : public InternetState {
public:
    enum Status : int { kNotReachable = 0, kReachable = 1 };

    // The process's one monitor. Others are made only by tests.
    static InternetStateImp* Instance();

    InternetStateImp() = default;
    ~InternetStateImp() override = default;
    InternetStateImp(const InternetStateImp&) = delete;
    InternetStateImp& operator=(const InternetStateImp&) = delete;

    // Starts monitoring; later calls do nothing.
    void Start();

    bool IsConnected() override;
    bool GetStatus() override;

    // Overrides every answer with `status`, for tests; a negative value returns to the interfaces' answer.
    void ForceStatus(int status);

    // The interfaces' answer, read now: 1 when an interface other than loopback is up and running and has
    // an address that is not link-local.
    static int ReadInterfaces();
    // The same answer for a list of interfaces as getifaddrs gives it; tests pass lists of their own.
    static int StatusOf(const ifaddrs* list);

private:
    int CurrentStatus();

    static constexpr uint64_t kRefreshMs = 1000;

    std::atomic<bool> started_{false};
    std::atomic<int> forced_{-1};
    std::atomic<int> status_{kNotReachable};
    std::atomic<uint64_t> readAtMs_{0};
    std::mutex refresh_;  // one refresh at a time; others keep the cached answer meanwhile
};
