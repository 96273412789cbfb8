// What the broker panel's tests start from: the panel on its real layout, made on a selected-stock model that
// also gives a broker code (as the broker page frame will), a data centre whose K-line list and broker rows
// the test fills, the stock's live record and a pinned market clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseBrokerUI.h"
#include "screens/analysis/AnalyseBrokerUITestPeer.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"

namespace brokertest {

class OwnerProbe : public paneltest::StockProbe, public BrokerCodeSource {
public:
    std::string GetBrokerCode() const override { return broker; }
    std::string broker = "9809";
};

class PanelProbe : public AnalyseBrokerUI {
public:
    using AnalyseBrokerUI::AnalyseBrokerUI;
    // Made on the probe, the panel takes its broker from it too.
    explicit PanelProbe(OwnerProbe* owner) : AnalyseBrokerUI(owner) { SetBrokerCodeSource(owner); }
    using AnalyseBrokerUI::OnBrokerRowsAnswered;
};

inline std::time_t g_now = 0;
inline std::time_t PinnedClock() {
    return g_now;
}
// yyyy-mm-dd at hh:mm, UTC+8.
inline std::time_t MarketTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour - 8;
    t.tm_min = minute;
    return timegm(&t);
}

struct Day {
    std::string date;
    float open, high, low, close;
    int32_t volume;
};

// `count` weekdays ending on 2026-01-02, rising by 1 a day from 50.
inline std::vector<Day> Weekdays(size_t count) {
    std::vector<Day> out;
    std::tm date{};
    date.tm_year = 2026 - 1900;
    date.tm_mon = 0;
    date.tm_mday = 3;
    while (out.size() < count) {
        date.tm_mday -= 1;
        const std::time_t t = timegm(&date);
        gmtime_r(&t, &date);
        if (date.tm_wday == 0 || date.tm_wday == 6)
            continue;
        char text[48];
        std::snprintf(text, sizeof text, "%04d%02d%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
        out.insert(out.begin(), Day{text, 0, 0, 0, 0, 0});
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const float close = 50.0f + static_cast<float>(i);
        out[i] = {out[i].date,  close - 0.5f, close + 1.0f,
                  close - 1.0f, close,        1000 + static_cast<int32_t>(i)};
    }
    return out;
}

// The K-line list as its reply reader files it (newest first, named with the symbol); days oldest first.
inline void FillCandles(GameCenter& center, const std::vector<Day>& days,
                        const std::string& symbol = "2317") {
    GuardedListLock lock(center.candleChartList1);
    center.candleChartList1.Clear();
    for (size_t i = days.size(); i-- > 0;) {
        RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
        record->date = days[i].date;
        record->open = days[i].open;
        record->high = days[i].high;
        record->low = days[i].low;
        record->close = days[i].close;
        record->volume = days[i].volume;
        center.candleChartList1.Add(record);
    }
    center.candleChartList1.name = symbol;
}

inline datacenter::BrokerTradeRow Trade(const std::string& date, uint32_t buy, uint32_t sell,
                                        const std::string& broker = "9809") {
    datacenter::BrokerTradeRow row;
    row.broker_id = broker;
    row.date = date;
    row.buy_volume = buy;
    row.sell_volume = sell;
    row.total = static_cast<int32_t>(int64_t{buy} - sell);
    return row;
}

class PanelFixture : public paneltest::PanelFixture<PanelProbe, OwnerProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analysebrokerui.xml", "messageboxui.xml"});
        LumeriStockRegistry::Instance().Clear();
        g_now = MarketTime(2026, 1, 2, 8, 0);
        SetMarketClock(&PinnedClock);
        owner.SetStock("2317");
    }
    void TearDown() override {
        paneltest::PanelFixture<PanelProbe, OwnerProbe>::TearDown();
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }
    // The broker rows as an answer to the panel's own request for the shown stock and broker.
    void HoldRows(const std::vector<datacenter::BrokerTradeRow>& rows) {
        center.brokerTopTable.dailyRows = rows;
        AnalyseBrokerUITestPeer::RowsStock(*panel) = "2317";
        AnalyseBrokerUITestPeer::RowsBroker(*panel) = owner.broker;
    }
    // The stock's live record with a last match "price,volume,day volume,day open,yyyymmddhhmmss,bid,ask".
    static void Quote(const std::string& match, const std::string& highLow) {
        RefPtr<LumeriStock> record = LumeriStockRegistry::Instance().GetOrCreate("2317");
        RefMutexLock lock(LumeriStockRegistry::Instance().Mutex());
        record->match = match;
        record->dayHighLow = highLow;
    }
};

}  // namespace brokertest
