// What the market screens' tests share: the text table, the real layouts, a pinned market clock, a data
// centre without a connection and live records the test fills in place of the feeds.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/stock/FeedSlots.h"
#include "screens/stock/IndexChartPanels.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace markettest {

// Epoch seconds that PinnedClock returns. Tests set it through MarketTime before loading bars, so
// whether the market counts as open never depends on the machine's own time.
inline std::time_t g_now = 0;
inline std::time_t PinnedClock() {
    return g_now;
}
// A weekday (2026-11-30, a Monday) at the UTC+8 time.
inline std::time_t MarketTime(int hour, int minute, int second = 0) {
    // 1795996800 is that day's midnight in UTC, and taking off 8 hours gives midnight at UTC+8.
    // MarketTime(10, 0) is 1795996800 - 28800 + 36000 = 1796004000, which is 02:00 UTC.
    return 1795996800 - 8 * 3600 + hour * 3600 + minute * 60 + second;
}

inline RefPtr<SubscribedExponent> g_index;
inline RefPtr<SubscribedFuture> g_future;
// Ignores the id, so any subscription finds the record the test put in g_index, or null while none
// is set.
inline RefPtr<SubscribedExponent> FindIndex(const std::string&) {
    return g_index;
}
inline RefPtr<SubscribedFuture> FindFuture(const std::string&) {
    return g_future;
}
inline bool Subscribe(const std::string& topic, std::string& id) {
    // Succeeds at once with an id built from the topic, so a test can work out the id a screen
    // must hold.
    id = "sub " + topic;
    return true;
}

class MarketFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        for (const char* file : {"marketui.xml", "marketjujiaui.xml"})
            WriteLayout(file, testsupport::ReadFileBytes(testsupport::SourcePath(std::string("media/ui/") + file)));
        g_now = MarketTime(10, 0);
        SetMarketClock(&PinnedClock);
        // With no live record the charts hold just the days a test files, so bar counts stay
        // predictable.
        g_index = RefPtr<SubscribedExponent>();
        g_future = RefPtr<SubscribedFuture>();
        kit::IndexSubscribeSlot::Set(&Subscribe);
        kit::IndexFindSlot::Set(&FindIndex);
        kit::FutureSubscribeSlot::Set(&Subscribe);
        kit::FutureFindSlot::Set(&FindFuture);
    }
    void TearDown() override {
        // The slots and the clock are set through static calls and would outlast the fixture, so
        // they are cleared here.
        kit::IndexSubscribeSlot::Set(nullptr);
        kit::IndexFindSlot::Set(nullptr);
        kit::FutureSubscribeSlot::Set(nullptr);
        kit::FutureFindSlot::Set(nullptr);
        SetMarketClock(nullptr);
        g_index = RefPtr<SubscribedExponent>();
        g_future = RefPtr<SubscribedFuture>();
    }

    GameCenter center{nullptr};
};

}  // namespace markettest
