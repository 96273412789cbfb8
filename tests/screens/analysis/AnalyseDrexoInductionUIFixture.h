// What the Drexo induction panel's tests start from: the terminal's texts, a data centre whose lists the test
// fills, a selected-stock model, a main frame whose alert queues the test fills, a pinned market clock, and
// the panel made on them with its state in reach (not opened: the operations under test read no layout).
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/KLineRecords.h"
#include "datacenter/StrategyMarks.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/Subscription.h"
#include "screens/ScreenHostFixture.h"
#include "screens/analysis/AnalyseDrexoInductionUI.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/SelectedStockProbe.h"

// The panel with its state in reach: the panel's friend, so it may name its private members.
class AnalyseDrexoInductionUITestPeer : public AnalyseDrexoInductionUI {
public:
    using AnalyseDrexoInductionUI::AnalyseDrexoInductionUI;
    using AnalyseDrexoInductionUI::bars_;
    using AnalyseDrexoInductionUI::bitCheckBoxes_;
    using AnalyseDrexoInductionUI::checkBoxes_;
    using AnalyseDrexoInductionUI::filterButtons_;
    using AnalyseDrexoInductionUI::FunctionCaption;
    using AnalyseDrexoInductionUI::infantryItems_;
    using AnalyseDrexoInductionUI::kamaItems_;
    using AnalyseDrexoInductionUI::markPoints_;
    using AnalyseDrexoInductionUI::multiBars_;
    using AnalyseDrexoInductionUI::pendingSummary_;
    using AnalyseDrexoInductionUI::PendingSummaryBar;
    using AnalyseDrexoInductionUI::poolItems_;
    using AnalyseDrexoInductionUI::pressurePrice_;
    using AnalyseDrexoInductionUI::scrollBar0_;
    using AnalyseDrexoInductionUI::scrollBar1_;
    using AnalyseDrexoInductionUI::SelectFilter;
    using AnalyseDrexoInductionUI::stack_;
    using AnalyseDrexoInductionUI::strategyIndex_;
    using AnalyseDrexoInductionUI::SummaryHeading;
    using AnalyseDrexoInductionUI::supportPrice_;
    using AnalyseDrexoInductionUI::surgeItems_;
    using AnalyseDrexoInductionUI::topics_;
    using AnalyseDrexoInductionUI::triggerItems_;
    using AnalyseDrexoInductionUI::ve1Items_;
    using AnalyseDrexoInductionUI::ve2Items_;
};

namespace inductiontest {

using PanelProbe = AnalyseDrexoInductionUITestPeer;

// The main frame's alert queues and pool alerts, per stock, as the test fills them.
class AlertHost : public screenhost::RecordingPageHost {
public:
    // The shared lookup behind the seven finders below, which differ only in the letter they pass.
    // It scans a queue in the order the test filed it, so of two records for one stock the earlier
    // wins. A letter with no queue and a queue without the stock both give nullopt.
    std::optional<AlertRecord> Queue(char letter, const std::string& stockNo) const {
        // Uses find because operator[] would insert an empty queue for an unknown letter and
        // cannot be called in a const method.
        auto found = queues.find(letter);
        if (found == queues.end())
            return std::nullopt;
        for (const AlertRecord& record : found->second)
            if (record.stockNo == stockNo)
                return record;
        return std::nullopt;
    }
    std::optional<AlertRecord> FindQueuedAlertA(const std::string& s) const override { return Queue('A', s); }
    std::optional<AlertRecord> FindQueuedAlertB(const std::string& s) const override { return Queue('B', s); }
    std::optional<AlertRecord> FindQueuedAlertC(const std::string& s) const override { return Queue('C', s); }
    std::optional<AlertRecord> FindQueuedAlertD(const std::string& s) const override { return Queue('D', s); }
    std::optional<AlertRecord> FindQueuedAlertE(const std::string& s) const override { return Queue('E', s); }
    std::optional<AlertRecord> FindQueuedAlertF(const std::string& s) const override { return Queue('F', s); }
    std::optional<AlertRecord> FindQueuedAlertG(const std::string& s) const override { return Queue('G', s); }
    // Holds at most one set of marks per stock, unlike the queues, so no scan is needed.
    std::optional<SymbolAlertMarks> FindSymbolAlerts(const std::string& s) const override {
        auto found = pool.find(s);
        if (found == pool.end())
            return std::nullopt;
        return found->second;
    }

    // Keyed by the capital letters 'A' to 'G' that the finders pass; records filed under another
    // key, such as 'a', are found by none of them.
    std::map<char, std::vector<AlertRecord>> queues;
    std::map<std::string, SymbolAlertMarks> pool;
};

// The pinned time sits in a function-local static because the clock is installed as a plain
// function pointer, which can carry no state: PinClock writes here and PinnedClock reads it back.
inline std::time_t& PinnedSeconds() {
    static std::time_t seconds = 0;
    return seconds;
}
inline std::time_t PinnedClock() {
    return PinnedSeconds();
}

// The members are built before SetUp runs, so the panel's constructor runs before this test's page
// host, stock number and time are set. A derived fixture that overrides SetUp or TearDown must
// call these versions too.
class InductionFixture : public ::testing::Test {
public:
    // Stores the prices as given, without checking that high and low enclose open and close.
    static RefPtr<datacenter::CandleChartData> Day(const std::string& date, float open, float high, float low,
                                                   float close, int32_t volume = 1000) {
        RefPtr<datacenter::CandleChartData> record = MakeRef<datacenter::CandleChartData>();
        record->date = date;
        record->open = open;
        record->high = high;
        record->low = low;
        record->close = close;
        record->volume = volume;
        return record;
    }

protected:
    // Runs once, before the suite's first fixture object exists, so the texts are already loaded
    // when the panel member is constructed.
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
    void SetUp() override {
        SetPageHost(&alerts);
        stock.SetStock("2330");
        // A Monday at ten in the morning; a test that needs another moment calls PinClock again.
        PinClock(2024, 1, 8, 10, 0);
    }
    // Runs before the members are destroyed, so the page host pointer is withdrawn while the
    // alerts object it refers to still exists.
    void TearDown() override {
        SetMarketClock(nullptr);
        SetPageHost(nullptr);
    }
    // Time stands still at the given minute, with zero seconds, until the next call.
    static void PinClock(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute) {
        PinnedSeconds() = static_cast<std::time_t>(MarketEpochSeconds(year, month, day, hour, minute, 0));
        SetMarketClock(&PinnedClock);
    }
    // Files K-line records, newest first as the reply reader files them, under the test's stock.
    void FillDays(const std::vector<RefPtr<datacenter::CandleChartData>>& oldestFirst) {
        // Held to the end of the method, so clearing, filling and naming happen under one lock.
        GuardedListLock lock(center.candleChartList1);
        // Each call replaces the earlier days; an empty vector leaves an empty list that still
        // gets its name.
        center.candleChartList1.Clear();
        // The test comes before the decrement, so the unsigned index never wraps inside the body:
        // three days are added as 2, 1, 0.
        for (size_t i = oldestFirst.size(); i-- > 0;)
            center.candleChartList1.Add(oldestFirst[i]);
        // Matches the number SetUp gives the stock, and stays the same if a test selects another
        // one.
        center.candleChartList1.name = "2330";
    }
    void AddHighLow(const std::string& key, float high, float low) {
        RefPtr<datacenter::HighLow> record = MakeRef<datacenter::HighLow>();
        record->key = key;
        record->high = high;
        record->low = low;
        center.dataHighLowList.Add(record);
    }

    AlertHost alerts;
    GameCenter center{nullptr};
    paneltest::StockProbe stock;
    // Declared last because it takes the address of the stock, which must be built first and
    // destroyed after it.
    PanelProbe panel{&stock};
};

}  // namespace inductiontest
