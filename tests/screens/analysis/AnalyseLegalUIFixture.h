// What the institutional investors panel's tests start from: the panel opened on its real layout, made on a
// selected-stock model whose stock the test sets, a data centre whose K-line, corporate and fund lists the
// test fills, a pinned market clock and the stock's live record.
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
#include "screens/analysis/AnalyseKUIFixture.h"
#include "screens/analysis/AnalyseLegalUI.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"

// What the tests set by hand: the period mode a date button would leave.
struct AnalyseLegalUITestPeer {
    static void SetMode(AnalyseLegalUI& panel, int32_t mode) { panel.mode_ = mode; }
};

namespace legaltest {

using OwnerProbe = paneltest::StockProbe;

class PanelProbe : public AnalyseLegalUI {
public:
    using AnalyseLegalUI::AnalyseLegalUI;
    using AnalyseLegalUI::bandMax_;
    using AnalyseLegalUI::barWidth_;
    using AnalyseLegalUI::chainStart_;
    using AnalyseLegalUI::chartPanel_;
    using AnalyseLegalUI::cursor_;
    using AnalyseLegalUI::descriptionViewer_;
    using AnalyseLegalUI::detailListBox_;
    using AnalyseLegalUI::pendingSummaryRow_;
    using AnalyseLegalUI::scrollBar_;
    using AnalyseLegalUI::visibleCount_;
};

// The market clock the tests pin: the K-line panel's (UTC+8 date and time).
using klinetest::g_now;
using klinetest::MarketTime;
using klinetest::PinnedClock;

// One bar of a K-line list; week and month bars carry their nets, day bars take them from `corporate`.
struct Bar {
    std::string date;
    float close = 0.0f;
    int32_t first = 0, second = 0, third = 0;
    bool corporate = true;  // day bars: a corporate row of the date exists
};

// The list as its reply reader files it (newest first, named with the symbol); `bars` oldest first. Day bars
// also fill the corporate list.
inline void FillBars(GameCenter& center, int32_t mode, const std::vector<Bar>& bars,
                     const std::string& symbol = "2330") {
    GuardedList<datacenter::CandleChartData>& list = mode == AnalyseLegalUI::kWeek ? center.candleChartList2
                                                     : mode == AnalyseLegalUI::kMonth
                                                         ? center.candleChartList3
                                                         : center.candleChartList1;
    {
        GuardedListLock lock(list);
        list.Clear();
        for (size_t i = bars.size(); i-- > 0;) {
            RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
            record->date = bars[i].date;
            record->open = record->close = bars[i].close;
            record->high = bars[i].close + 1.0f;
            record->low = bars[i].close - 1.0f;
            record->figure7 = static_cast<int32_t>(int64_t{bars[i].first} + bars[i].second + bars[i].third);
            record->figure8 = bars[i].first;
            record->figure9 = bars[i].second;
            record->figure10 = bars[i].third;
            list.Add(record);
        }
        list.name = symbol;
    }
    if (mode != AnalyseLegalUI::kDay)
        return;
    GuardedListLock lock(center.corporateList1);
    center.corporateList1.Clear();
    for (const Bar& bar : bars) {
        if (!bar.corporate)
            continue;
        RefPtr<datacenter::CorporateData> record = MakeRef<datacenter::CorporateData>();
        record->date = bar.date;
        record->figure3 = bar.first;
        record->figure10 = bar.second;
        record->figure18 = bar.third;
        center.corporateList1.Add(record);
    }
    center.corporateList1.name = symbol;
}

// `count` weekdays from `start` (yyyy, mm, dd) on, closes 1, 2, 3 ...
inline std::vector<Bar> LegalWeekdays(size_t count, int year = 2026, int month = 1, int day = 5) {
    std::vector<Bar> bars;
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day - 1;
    while (bars.size() < count) {
        date.tm_mday += 1;
        const std::time_t t = timegm(&date);
        gmtime_r(&t, &date);
        if (date.tm_wday == 0 || date.tm_wday == 6)
            continue;
        char text[48];
        std::snprintf(text, sizeof text, "%04d%02d%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
        bars.push_back({text, static_cast<float>(bars.size() + 1)});
    }
    return bars;
}

struct Fund {
    std::string date;
    std::string name;
    int32_t holding = 0;
    int32_t change = 0;
    float ratio = 0.0f;
    float ratioChange = 0.0f;
};

inline void FillFunds(GameCenter& center, const std::vector<Fund>& funds,
                      const std::string& symbol = "2330") {
    GuardedListLock lock(center.stockFundHoldingsList);
    center.stockFundHoldingsList.Clear();
    for (const Fund& fund : funds) {
        RefPtr<GameCenter::StockFundHoldings> record = MakeRef<GameCenter::StockFundHoldings>();
        record->text1 = fund.date;
        record->text2 = fund.name;
        record->figure1 = fund.holding;
        record->figure2 = fund.change;
        record->figure3 = fund.ratio;
        record->figure4 = fund.ratioChange;
        center.stockFundHoldingsList.Add(record);
    }
    center.stockFundHoldingsList.name = symbol;
}

class PanelFixture : public paneltest::PanelFixture<PanelProbe, OwnerProbe> {
protected:
    void SetUp() override {
        WriteLayouts({"analyselegalui.xml", "messageboxui.xml"});
        LumeriStockRegistry::Instance().Clear();
        g_now = MarketTime(2026, 1, 2, 8, 0);
        SetMarketClock(&PinnedClock);
        owner.SetStock("2330");
    }
    void TearDown() override {
        paneltest::PanelFixture<PanelProbe, OwnerProbe>::TearDown();
        SetMarketClock(nullptr);
        LumeriStockRegistry::Instance().Clear();
    }
    // The stock's live record with a last match "price,volume,day volume,day open,yyyymmddhhmmss,bid,ask".
    // `today` and `preOpen` are the feed's marks of its last row.
    static void Quote(const std::string& match, const std::string& highLow, bool today = true,
                      bool preOpen = false) {
        paneltest::SetLiveMatch("2330", match, highLow, today, preOpen);
    }
    void Rebuild(int32_t mode) {
        AnalyseLegalUITestPeer::SetMode(*panel, mode);
        panel->RebuildFromData();
    }
};

}  // namespace legaltest
