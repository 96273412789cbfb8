// What the rule evaluators' tests start from: the terminal's texts, a data centre holding the smallest lists
// the evaluators run on (one quarter, one month, one dividend year, one basic record), record builders taking
// positional cells as the services send them, and one evaluation of a section at a pinned market time.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/HoldingRecords.h"
#include "screens/analysis/AnalyseReportUIFixture.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/QuendaInductionRules.h"
#include "screens/analysis/QuendaInductionRulesKit.h"
#include "screens/analysis/QuendaInductionSection.h"

namespace quendatest {

using reporttest::Cells;
using reporttest::Text;

inline std::string T(int32_t id, double value) {
    std::string text;
    GetText(text, id, value);
    return text;
}
inline std::string TInt(int32_t id, int32_t value) {
    std::string text;
    GetText(text, id, value);
    return text;
}

// One dividend group: date yyyymmdd ("" none), cash, stock, day count text ("" empty, "null").
struct Group {
    std::string date;
    std::string cash = "0";
    std::string stock = "0";
    std::string count = "";
};

// A dividend year of four groups (g = 1 to 4); cells left out are empty, as a year without that group.
inline RefPtr<datacenter::SeasonDividendData> Dividend(const std::string& year,
                                                       const std::vector<Group>& groups) {
    Cells cells;
    for (size_t g = 0; g < 4; ++g) {
        const int base = 1 + 8 * static_cast<int>(g);
        const Group group = g < groups.size() ? groups[g] : Group{"", "", "", ""};
        cells[base + 1] = group.date;
        cells[base + 3] = group.cash;
        cells[base + 4] = group.stock;
        cells[base + 6] = group.count;
    }
    return reporttest::Read<datacenter::SeasonDividendData>(year, 33, cells, "");
}

// A paying year: cash in the fourth group dated in its year, stock 0.
inline RefPtr<datacenter::SeasonDividendData> PaidYear(const std::string& year, const std::string& cash) {
    return Dividend(year, {{}, {}, {}, {year + "0715", cash, "0", "20"}});
}

inline RefPtr<datacenter::CapitalExpenditure> Spending(const std::string& key, const std::string& amount) {
    return reporttest::Read<datacenter::CapitalExpenditure>(key, 2, {{1, amount}});
}

// A performance-sum record whose column 14 over column 12 is `eps`.
inline RefPtr<datacenter::PerformanceSumData> Earnings(const std::string& key, const std::string& eps) {
    return reporttest::QuarterSum(key, {{12, "1"}, {14, eps}});
}

// Bars oldest first with closes, filed newest first as the reply reader files them.
inline void Bars(GuardedList<datacenter::CandleChartData>& list, const std::vector<float>& closes,
                 const std::string& lastDate = "20240419") {
    std::vector<std::string> dates(closes.size(), lastDate);
    reporttest::FillBars(list, dates, closes);
}

// One row of a rule table: what the case adds to the smallest data, the code, and the expected row.
struct RuleCase {
    const char* name;
    std::function<void(GameCenter&)> fill;
    std::string code;
    std::vector<std::string> expected;  // state: value, comment, grade; intro: text, mark
};

// Quarters, latest first, each with one figure in `column`.
inline std::function<void(GameCenter&)> QuarterColumn(int column, std::vector<const char*> latestFirst) {
    return [=](GameCenter& c) {
        std::vector<RefPtr<datacenter::PerformanceData>> quarters;
        for (const char* figure : latestFirst)
            quarters.push_back(reporttest::Quarter("202404", {{column, figure}}));
        reporttest::Fill(c.performanceList, quarters);
    };
}

class RulesFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }

    void SetUp() override {
        now.tm_year = 2024 - 1900;
        now.tm_mon = 3;
        now.tm_mday = 20;
        now.tm_hour = 10;
        reporttest::Fill(center.performanceList, {reporttest::Quarter("202304")});
        reporttest::Fill(center.monthlyRevenueList, {reporttest::Month("202403")});
        reporttest::Fill(center.seasonDividendList, {PaidYear("2023", "3")});
        reporttest::Fill(center.basicDataList, {reporttest::Basic("2023", "10")});
    }

    quendarules::RuleInputs Inputs() const {
        quendarules::RuleInputs inputs;
        inputs.center = const_cast<GameCenter*>(&center);
        inputs.stockCode = "2330";
        inputs.now = now;
        inputs.hasStockRow = hasStockRow;
        inputs.industryName = industryName;
        return inputs;
    }

    quendarules::RuleFigures Figures() const {
        quendarules::RuleFigures figures;
        quendarules::ComputeRuleFigures(figures, Inputs());
        return figures;
    }

    InductionSection State(const std::vector<std::string>& codes) const {
        InductionSection section;
        section.ruleCodes = codes;
        quendarules::EvaluateStateRules(section, Inputs());
        return section;
    }

    // The one row of a single state rule: value, comment, grade.
    std::vector<std::string> StateRow(const std::string& code) const {
        InductionSection section = State({code});
        EXPECT_EQ(section.valueTexts.size(), 1u);
        if (section.valueTexts.size() != 1)
            return {};
        EXPECT_EQ(section.noteTexts[0], "-");
        EXPECT_EQ(section.rowDocuments[0], nullptr);
        return {section.valueTexts[0], section.commentTexts[0], section.gradeTexts[0]};
    }

    InductionSection Intro(const std::vector<std::string>& codes) const {
        InductionSection section;
        section.ruleCodes = codes;
        quendarules::EvaluateIntroRules(section, Inputs());
        return section;
    }

    // The one cell of a single intro rule: text, mark.
    std::vector<std::string> IntroCell(const std::string& code) const {
        InductionSection section = Intro({code});
        EXPECT_EQ(section.commentTexts.size(), 1u);
        if (section.commentTexts.size() != 1)
            return {};
        return {section.commentTexts[0], section.noteTexts[0]};
    }

    // Each case from the smallest data: the optional lists emptied, then the case's own records.
    template <class Case>
    void CheckState(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Reset();
            c.fill(center);
            EXPECT_EQ(StateRow(c.code), c.expected);
        }
    }
    template <class Case>
    void CheckIntro(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Reset();
            c.fill(center);
            EXPECT_EQ(IntroCell(c.code), c.expected);
        }
    }
    void Reset() {
        SetUp();
        center.candleChartList1.Clear();
        center.candleChartList2.Clear();
        center.candleChartList3.Clear();
        center.capitalExpenditureList.Clear();
        center.performanceSumList.Clear();
        center.screeningStockList.Clear();
        center.shareHolderList.Clear();
        hasStockRow = false;
        industryName.clear();
    }

    GameCenter center{nullptr};
    std::tm now{};
    bool hasStockRow = false;
    std::string industryName;
};

}  // namespace quendatest
