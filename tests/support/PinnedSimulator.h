// A suite's own service simulator whose clock stands at one UTC+8 moment, with the terminal's market clock
// pinned to the same second: the suite sees the same trading day whatever the hour it runs at.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "globalfunc/MarketRules.h"
#include "net/Subscription.h"
#include "support/TestSupport.h"

namespace testsupport {

class PinnedSimulator {
public:
    // From the suite's SetUpTestSuite and TearDownTestSuite: the suite's own simulator (see OwnSimulator).
    static void Start() {
        if (Simulator::Available())
            Own() = std::make_unique<OwnSimulator>();
    }
    static void Stop() { Own().reset(); }
    static bool Started() { return Own() && Own()->Started(); }
    static std::string StateDir() { return Own() ? Own()->StateDir() : std::string(); }

    // Both clocks at the given UTC+8 minute; from SetUp. `Unpin` gives the terminal its own clock back.
    static void Pin(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute) {
        char time[64];
        std::snprintf(time, sizeof time, R"({"time":"%04d-%02d-%02d %02d:%02d"})", year, month, day, hour,
                      minute);
        Simulator::Control("POST", "/clock", time);
        Seconds() = static_cast<std::time_t>(MarketEpochSeconds(year, month, day, hour, minute, 0));
        SetMarketClock(&Clock);
    }
    static void Unpin() {
        Simulator::Control("POST", "/clock", R"({"time":""})");
        SetMarketClock(nullptr);
    }

private:
    static std::time_t Clock() { return Seconds(); }
    static std::unique_ptr<OwnSimulator>& Own() {
        static std::unique_ptr<OwnSimulator> own;
        return own;
    }
    static std::time_t& Seconds() {
        static std::time_t seconds = 0;
        return seconds;
    }
};

}  // namespace testsupport
