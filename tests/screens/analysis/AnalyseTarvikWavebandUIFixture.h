// What the waveband panel's tests start from: the panel on its real layout in a recording host, made on a
// selected-stock model, with a data centre that records its requests, and helpers that fill the 30-minute
// history, the EMA and the signal lists as the replies would.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "../QueuedConnection.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseTarvikWavebandUI.h"
#include "screens/analysis/AnalyseTarvikWavebandUITestPeer.h"
#include "screens/analysis/SelectedStockProbe.h"

namespace wavebandtest {

class PanelProbe : public AnalyseTarvikWavebandUI {
public:
    using AnalyseTarvikWavebandUI::AnalyseTarvikWavebandUI;
};

inline bool SubscribeWavebandAlways(const std::string& symbol, std::string& id) {
    id = "sub-" + symbol;
    return true;
}

inline std::time_t g_wavebandNow = 0;
inline std::time_t WavebandClock() {
    return g_wavebandNow;
}

// One 30-minute record of the history.
struct Bar {
    std::string key;  // yyyymmddhhmm
    float open, high, low, close;
    int32_t volume;
};

// The half-hour keys of trading days from 2026/05/30 09:30 on, nine a day.
inline std::vector<std::string> HalfHourKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        const int day = 30 + i / 9;
        const int end = 570 + 30 * (i % 9);  // 09:30 .. 13:30 in minutes
        char key[24];
        std::snprintf(key, sizeof key, "202605%02d%02d%02d", day, end / 60, end % 60);
        keys.push_back(key);
    }
    return keys;
}

class PanelFixture : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override {
        for (const char* layout : {"analysetarvikwavebandui.xml", "messageboxui.xml", "trailingstopui.xml"})
            WriteLayout(layout, testsupport::ReadFileBytes(
                                    testsupport::SourcePath(std::string("media/ui/") + layout)));
        SetFivePriceSubscriber(&SubscribeWavebandAlways);
        center.dataToken = "token";
        center.tarvikToken = "tarvik-token";
        // Before the open: no live trade moves the history's bars.
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 5;
        t.tm_mday = 1;
        t.tm_hour = 0;  // 08:00 in UTC+8
        g_wavebandNow = timegm(&t);
        SetMarketClock(&WavebandClock);
        owner.SetStock("2317");
    }
    void TearDown() override {
        if (panel)
            panel->Close();
        manager->Update(0.0f);
        SetMarketClock(nullptr);
        SetFivePriceSubscriber(nullptr);
    }
    PanelProbe* OpenPanel(bool show = true) {
        panel = new PanelProbe(&owner);  // its manager deletes it once it closes
        EXPECT_TRUE(panel->Open(false));
        panel->RequestResize(1184, 800);
        if (show)
            panel->SetVisible(true);
        return panel;
    }
    void Frames(int count, float dt = 0.016f) {
        for (int i = 0; i < count; ++i) {
            panel->Update(dt);
            center.UpdateKeptSets(dt);
        }
    }
    // The 30-minute list as a reply for `symbol` would leave it.
    void FillHistory(const std::vector<Bar>& bars, const std::string& symbol = "2317") {
        GuardedList<datacenter::MinK>& list = *center.MinuteKLineList(30);
        list.Clear();
        for (const Bar& bar : bars) {
            auto record = MakeRef<datacenter::MinK>();
            record->time = bar.key;
            record->open = bar.open;
            record->high = bar.high;
            record->low = bar.low;
            record->close = bar.close;
            record->volume = bar.volume;
            list.Add(record);
        }
        GuardedListLock lock(list);
        list.name = symbol;
    }
    // `count` bars of the half-hour keys, all at 10.0 with volume 100 unless the test changes them.
    void FillFlatHistory(int count) {
        std::vector<Bar> bars;
        for (const std::string& key : HalfHourKeys(count))
            bars.push_back({key, 10.0f, 10.0f, 10.0f, 10.0f, 100});
        FillHistory(bars);
    }
    void AddEma(const std::string& key, float value) {
        auto record = MakeRef<datacenter::EmaData>();
        record->key = key;
        record->value = value;
        center.ema30MinList.Add(record);
    }
    void AddLongMatch(const std::string& key, const std::string& strategy) {
        auto record = MakeRef<datacenter::LongShortMatch>();
        record->key = key;
        record->strategyIds = strategy;
        center.longMatchList.Add(record);
    }
    void AddShortLog(const std::string& key, int32_t strategy, uint8_t status) {
        auto record = MakeRef<datacenter::ShortSellBuyLog>();
        record->key = key;
        record->strategyId = strategy;
        record->status = status;
        center.shortSellBuyLogList.Add(record);
    }
    // Shows the panel and runs the history's reply in: the bars stand.
    void OpenWithBars() {
        OpenPanel();
        Frames(1);
        ASSERT_TRUE(connection.Answer("mkHistory/30/2317", GameCenter::kMsgMinuteKLineHistory, 0, 30));
    }

    paneltest::StockProbe owner;
    screenhost::QueuedConnection connection;
    GameCenter center{&connection};
    PanelProbe* panel = nullptr;
};

}  // namespace wavebandtest
