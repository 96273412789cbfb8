// What the chips panel's tests start from: the panel opened on its real layout in a recording host, made on a
// selected-stock model whose stock the test sets, and a data centre whose candle, institutional, indicator
// and broker lists the test fills as the reply readers would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseChipsUI.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"

// The panel with its state in reach: the panel's friend, so it may name its private members.
class AnalyseChipsUITestPeer : public AnalyseChipsUI {
public:
    using AnalyseChipsUI::AnalyseChipsUI;
    using AnalyseChipsUI::arcs_;
    using AnalyseChipsUI::bars_;
    using AnalyseChipsUI::brokerRows_;
    using AnalyseChipsUI::buyNetTotal_;
    using AnalyseChipsUI::candleAsk_;
    using AnalyseChipsUI::candleSet_;
    using AnalyseChipsUI::chipsViewer_;
    using AnalyseChipsUI::creditLabel_;
    using AnalyseChipsUI::dailyAsk_;
    using AnalyseChipsUI::dailyBroker_;
    using AnalyseChipsUI::dailyOutstanding_;
    using AnalyseChipsUI::dailySymbol_;
    using AnalyseChipsUI::dateButton_;
    using AnalyseChipsUI::dateTimeButtons_;
    using AnalyseChipsUI::dealerTotal_;
    using AnalyseChipsUI::detailListBox_;
    using AnalyseChipsUI::detailNameLabel_;
    using AnalyseChipsUI::FitTopColumns;
    using AnalyseChipsUI::foreignLabel_;
    using AnalyseChipsUI::foreignTotal_;
    using AnalyseChipsUI::fromToLabel_;
    using AnalyseChipsUI::funcButtons_;
    using AnalyseChipsUI::highestBar_;
    using AnalyseChipsUI::lowestBar_;
    using AnalyseChipsUI::netAxisMax_;
    using AnalyseChipsUI::page_;
    using AnalyseChipsUI::pendingBar_;
    using AnalyseChipsUI::periodDays_;
    using AnalyseChipsUI::pkBuyListBox_;
    using AnalyseChipsUI::priceBottom_;
    using AnalyseChipsUI::priceTop_;
    using AnalyseChipsUI::priceViewer_;
    using AnalyseChipsUI::rangeEnd_;
    using AnalyseChipsUI::rangeStart_;
    using AnalyseChipsUI::rightChartPanel_;
    using AnalyseChipsUI::selfLabel_;
    using AnalyseChipsUI::sellNetTotal_;
    using AnalyseChipsUI::stack_;
    using AnalyseChipsUI::stateViewer_;
    using AnalyseChipsUI::timePicker_;
    using AnalyseChipsUI::top15BuyListBox_;
    using AnalyseChipsUI::top15Outstanding_;
    using AnalyseChipsUI::top15SellListBox_;
    using AnalyseChipsUI::top15Symbols_;
    using AnalyseChipsUI::topButtons_;
    using AnalyseChipsUI::trustTotal_;
    using AnalyseChipsUI::updateLabel_;
    using AnalyseChipsUI::volumeAxisMax_;
};

namespace chipstest {

using OwnerProbe = paneltest::StockProbe;
using PanelProbe = AnalyseChipsUITestPeer;

// The trading days from 2026-07-01 on (weekdays), as yyyymmdd.
inline std::vector<std::string> TradingDays(size_t count) {
    // Weekends are skipped but public holidays are not, so the result is plain Monday to Friday.
    // The same count gives the same list, which lets tests recompute a date, as
    // TradingDays(40)[20] does, instead of writing it out.
    std::vector<std::string> out;
    // The weekday runs from 0 for Sunday to 6 for Saturday, and must step together with the day or
    // the weekend test below drifts.
    int year = 2026, month = 7, day = 1, weekday = 3;  // 2026-07-01 is a Wednesday
    // February is fixed at 28 days, which holds for dates before 2028-02-29. The longest list used
    // by the tests, 120 days, ends at 20261215.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (out.size() < count) {
        if (weekday != 0 && weekday != 6) {
            // Three ints of any value need at most 34 characters with the terminator, so the text
            // cannot be cut short.
            char text[48];
            std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
            out.push_back(text);
        }
        weekday = (weekday + 1) % 7;
        // Months count from 1 and the table from 0. After July 31 the day becomes 32, which is
        // over 31, so the date turns to August 1.
        if (++day > kDays[month - 1]) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return out;
}

// Candles as the reply reader files them: newest first, named with the symbol; closes given oldest first.
inline void FillCandles(GameCenter& center, const std::vector<float>& closes,
                        const std::string& symbol = "2330") {
    // Dates and closes share an index: the first close belongs to 20260701 and the last close to
    // the newest day.
    const std::vector<std::string> dates = TradingDays(closes.size());
    center.candleChartList1.Clear();
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty list adds nothing.
    for (size_t i = closes.size(); i-- > 0;) {
        RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
        record->date = dates[i];
        // The shape around the close is fixed: a close of 50 gives open 49.5, high 51 and low 49.
        // The open is half a point under the close, so the candles made here are rising ones.
        record->open = closes[i] - 0.5f;
        record->close = closes[i];
        record->high = closes[i] + 1.0f;
        record->low = closes[i] - 1.0f;
        // Volumes grow by one a day, so each bar has its own: 40 candles run from 500 for the
        // oldest to 539 for the newest.
        record->volume = 500 + static_cast<int32_t>(i);
        center.candleChartList1.Add(record);
    }
    // The name is written straight into the list, so the list's lock is held for it until the
    // function ends. The records are added before the lock is taken.
    GuardedListLock lock(center.candleChartList1);
    center.candleChartList1.name = symbol;
}

// One institutional day: the foreign, trust and dealer amounts (thousands) and net lots, and the two ratio
// quantities.
struct CorporateDay {
    std::string date;
    // Tests fill this struct by position, so the order of the fields matters: date, three amounts,
    // three lots, two ratio quantities. Amounts and lots are signed, as in -125.0f and -20 for the
    // trust.
    float foreign = 0, trust = 0, dealer = 0;
    int32_t foreignLots = 0, trustLots = 0, dealerLots = 0;
    int32_t ratioA = 0, ratioB = 0;
};

// Days are filed in the order given, without the reversal FillCandles makes, so a caller with
// several days chooses their order itself.
inline void FillCorporate(GameCenter& center, const std::vector<CorporateDay>& days,
                          const std::string& symbol = "2330") {
    center.corporateList1.Clear();
    for (const CorporateDay& d : days) {
        RefPtr<datacenter::CorporateData> record = MakeRef<datacenter::CorporateData>();
        record->date = d.date;
        // The record's fields carry only numbers. Amounts go to 6, 13 and 21, lots to 3, 10 and
        // 18, and the ratio quantities to 29 and 31; swapping two would compile and quietly feed
        // the wrong figure.
        record->figure6 = d.foreign;
        record->figure13 = d.trust;
        record->figure21 = d.dealer;
        record->figure3 = d.foreignLots;
        record->figure10 = d.trustLots;
        record->figure18 = d.dealerLots;
        record->figure29 = d.ratioA;
        record->figure31 = d.ratioB;
        center.corporateList1.Add(record);
    }
    GuardedListLock lock(center.corporateList1);
    center.corporateList1.name = symbol;
}

// Only the date key is set; the other fields keep the record's defaults.
inline RefPtr<datacenter::IndicatorData> IndicatorRow(const std::string& date) {
    RefPtr<datacenter::IndicatorData> row = MakeRef<datacenter::IndicatorData>();
    row->keyText = date;
    return row;
}

inline void FillIndicators(GameCenter& center, std::vector<RefPtr<datacenter::IndicatorData>> rows,
                           const std::string& symbol = "2330") {
    center.indicatorList.Clear();
    for (auto& row : rows)
        center.indicatorList.Add(row);
    GuardedListLock lock(center.indicatorList);
    center.indicatorList.name = symbol;
}

inline datacenter::BrokerTradeRow Broker(const std::string& id, const std::string& name, uint32_t buy,
                                         uint32_t sell, float buyAvg = 10.0f, float sellAvg = 11.0f,
                                         const std::string& date = "") {
    datacenter::BrokerTradeRow row;
    row.broker_id = id;
    row.broker_name = name;
    row.buy_volume = buy;
    row.sell_volume = sell;
    // Subtracting in 64 bits keeps the sign: nothing bought and 6000 sold gives -6000, where the
    // unsigned difference would wrap. The net must still fit an int32.
    row.total = static_cast<int32_t>(static_cast<int64_t>(buy) - static_cast<int64_t>(sell));
    row.buy_avg_price = buyAvg;
    row.sell_avg_price = sellAvg;
    row.date = date;
    return row;
}

class PanelFixture : public paneltest::PanelFixture<PanelProbe, OwnerProbe> {
protected:
    // The layouts have to be written before a test calls OpenPanel. A test that needs a different
    // layout writes it over this one afterwards.
    void SetUp() override {
        WriteLayouts({"analysechipsui.xml", "messageboxui.xml", "timepickui.xml"});
        owner.SetStock("2330");
    }
    // The top-15 pair of a day count filled for the shown stock, as a 219 reply for it leaves it.
    void HoldTop15(int32_t days, std::vector<datacenter::BrokerTradeRow> buyers,
                   std::vector<datacenter::BrokerTradeRow> sellers) {
        // A negative pair means the day count has no lists of its own. The assertion then leaves
        // only this helper, and the calling test runs on.
        const int32_t pair = AnalyseChipsUI::Top15Pair(days);
        ASSERT_GE(pair, 0);
        // Each pair takes two neighbouring rows, buyers at the even index and sellers at the odd
        // one: pair 3 uses rows 6 and 7.
        center.brokerTopTable.rows[pair * 2] = std::move(buyers);
        center.brokerTopTable.rows[pair * 2 + 1] = std::move(sellers);
        // The lists count as held only for the stock noted here. This writes through the panel, so
        // OpenPanel comes first.
        panel->top15Symbols_[static_cast<size_t>(pair)] = owner.GetStockNo();
    }
};

}  // namespace chipstest
