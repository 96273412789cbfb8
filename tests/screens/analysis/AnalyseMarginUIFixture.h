// What the margin trading panel's tests start from: the panel opened on its real layout, made on a
// selected-stock model whose stock the test sets, a data centre whose daily K-line and corporate lists the
// test fills, a pinned market clock and the stock's live record.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriStockRegistry.h"
#include "screens/analysis/AnalyseKUIFixture.h"
#include "screens/analysis/AnalyseLegalUIFixture.h"
#include "screens/analysis/AnalyseMarginUI.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"

namespace margintest {

class PanelProbe : public AnalyseMarginUI {
public:
    using AnalyseMarginUI::AnalyseMarginUI;
    using AnalyseMarginUI::bandMax_;
    using AnalyseMarginUI::bandMin_;
    using AnalyseMarginUI::barWidth_;
    using AnalyseMarginUI::chartPanel_;
    using AnalyseMarginUI::cursor_;
    using AnalyseMarginUI::descriptionViewer_;
    using AnalyseMarginUI::detailListBox_;
    using AnalyseMarginUI::pendingSummaryRow_;
    using AnalyseMarginUI::scrollBar_;
    using AnalyseMarginUI::visibleCount_;
};

using klinetest::g_now;
using klinetest::MarketTime;
using klinetest::PinnedClock;

// One day: the bar's close (open equal, high and low one away), K-line column 49 and the corporate row's
// margin columns 27, 29, 30, 37, 32 and 39 (none when `corporate` is false).
struct Day {
    std::string date;
    float close = 0.0f;
    int32_t kline49 = 0;
    int32_t c27 = 0, c29 = 0, c30 = 0, c37 = 0, c32 = 0, c39 = 0;
    bool corporate = true;
};

// The lists as their reply readers file them (newest first for the bars), named with the symbol; `days`
// oldest first.
inline void FillDays(GameCenter& center, const std::vector<Day>& days, const std::string& symbol = "2330") {
    {
        GuardedListLock lock(center.candleChartList1);
        center.candleChartList1.Clear();
        for (size_t i = days.size(); i-- > 0;) {
            RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
            record->date = days[i].date;
            record->open = record->close = days[i].close;
            record->high = days[i].close + 1.0f;
            record->low = days[i].close - 1.0f;
            record->figure22 = days[i].kline49;
            center.candleChartList1.Add(record);
        }
        center.candleChartList1.name = symbol;
    }
    GuardedListLock lock(center.corporateList1);
    center.corporateList1.Clear();
    for (const Day& day : days) {
        if (!day.corporate)
            continue;
        RefPtr<datacenter::CorporateData> record = MakeRef<datacenter::CorporateData>();
        record->date = day.date;
        record->figure24 = day.c27;
        record->figure26 = day.c29;
        record->figure27 = day.c30;
        record->figure31 = day.c37;
        record->figure29 = day.c32;
        record->figure33 = day.c39;
        center.corporateList1.Add(record);
    }
    center.corporateList1.name = symbol;
}

// `count` weekdays from `start` (yyyy, mm, dd) on (the institutional panel's), closes 1, 2, 3 ..., margin
// balances 100, 200, 300 ..., short balances 10, 20, 30 ... and short limits left 999, 998, 997 ...
inline std::vector<Day> MarginWeekdays(size_t count, int year = 2026, int month = 1, int day = 5) {
    std::vector<Day> days;
    for (const legaltest::Bar& bar : legaltest::LegalWeekdays(count, year, month, day)) {
        const int32_t n = static_cast<int32_t>(days.size() + 1);
        Day d;
        d.date = bar.date;
        d.close = static_cast<float>(n);
        d.c37 = 100 * n;
        d.c32 = 10 * n;
        d.c39 = 1000 - n;
        days.push_back(d);
    }
    return days;
}

class PanelFixture : public paneltest::PanelFixture<PanelProbe, paneltest::StockProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analysemarginui.xml", "messageboxui.xml"});
        LumeriStockRegistry::Instance().Clear();
        g_now = MarketTime(2026, 1, 2, 8, 0);
        SetMarketClock(&PinnedClock);
        owner.SetStock("2330");
    }
    void TearDown() override {
        paneltest::PanelFixture<PanelProbe, paneltest::StockProbe>::TearDown();
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }
    // The stock's live record (paneltest::SetLiveMatch).
    static void Quote(const std::string& match, const std::string& highLow, bool today = true,
                      bool preOpen = false) {
        paneltest::SetLiveMatch("2330", match, highLow, today, preOpen);
    }
};

}  // namespace margintest
