// The rule evaluators over the records the data-centre readers file from the simulator's replies: bars in the
// readers' order, every rule code giving one finite row, and the simulator's rule cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datacenter/DataApiFixture.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/QuendaInductionRules.h"
#include "screens/analysis/QuendaInductionRulesKit.h"
#include "screens/analysis/QuendaInductionSection.h"

namespace quendarecordstest {

// Load fills the shared center through real request and reply rounds, and Inputs then builds what
// the evaluators read from that same center. A test therefore has to call Load for a symbol before
// it evaluates rules for it, and a later Load changes what the next Inputs sees.
class QuendaInductionRulesRecordsTest : public replytest::DataApiFixture {
protected:
    // The lists the commentary reads, for `symbol`, as its request chain asks them.
    void Load(const std::string& symbol) {
        // Pairs a request with the id of the message that announces its reply. The lambdas hold
        // symbol by reference, so a step must not outlive this call of Load.
        struct Step {
            std::function<bool()> send;
            int32_t message;
        };
        // Three steps answer with kMsgCandleChart and two with kMsgShareHolder, so the id alone
        // cannot tell their replies apart. This is why the steps run one at a time instead of
        // being sent together.
        const Step steps[] = {
            {[&] { return center.RequestCandleChart10001a(symbol, 300, false, false, "rules"); },
             GameCenter::kMsgCandleChart},
            {[&] { return center.RequestCandleChart12181a(symbol, 60, false, false, "rules"); },
             GameCenter::kMsgCandleChart},
            {[&] { return center.RequestCandleChart12179a(symbol, 60, false, false, "rules"); },
             GameCenter::kMsgCandleChart},
            {[&] { return center.RequestPerformance15026a(symbol, 20, false, "rules"); },
             GameCenter::kMsgPerformance},
            {[&] { return center.RequestPerformanceSum10038a(symbol, 8, false, "rules"); },
             GameCenter::kMsgPerformanceSum},
            {[&] { return center.RequestMonthlyRevenue15027a(symbol, 24, false, "rules"); },
             GameCenter::kMsgMonthlyRevenue},
            {[&] { return center.RequestSeasonDividend10011a(symbol, 20, false, "rules"); },
             GameCenter::kMsgSeasonDividend},
            {[&] { return center.RequestBasicData14681a(symbol, 20, false, "rules"); },
             GameCenter::kMsgBasicData},
            {[&] { return center.RequestCapitalExpenditure15031a(symbol, false, "rules"); },
             GameCenter::kMsgCapitalExpenditure},
            {[&] { return center.RequestShareHolder10016a(symbol, false, "rules"); },
             GameCenter::kMsgShareHolder},
            {[&] { return center.RequestShareHolder10020a(symbol, false, "rules"); },
             GameCenter::kMsgShareHolder},
        };
        for (const Step& step : steps) {
            // Counted before sending, because messages of earlier steps and earlier loads still
            // count. If two candle replies are already in, the third candle step waits for a count
            // of 3 and cannot be satisfied by an old one.
            const int count = window.Count(step.message);
            ASSERT_TRUE(step.send());
            ASSERT_TRUE(RunUntilMessage(step.message, count + 1));
        }
    }

    quendarules::RuleInputs Inputs(const std::string& symbol) {
        quendarules::RuleInputs inputs = quendarules::MakeRuleInputs(center, symbol);
        // Fixes the hour so that a rule depending on it gives the same row whenever the suite
        // runs; the other fields of now stay as MakeRuleInputs set them.
        inputs.now.tm_hour = 10;
        return inputs;
    }

    static std::string Text(int32_t id) {
        std::string text;
        GetText(text, id);
        return text;
    }
};

TEST_F(QuendaInductionRulesRecordsTest, LastCloseIsTheNewestBarTheReaderFiled) {
    Load("2330");
    // With a single bar the loop below would compare nothing and the order would pass unproven.
    ASSERT_GT(center.candleChartList1.Size(), 1u);
    // The reader files the newest bar first; the rules read it as the latest.
    RefPtr<datacenter::CandleChartData> newest = center.candleChartList1.At(0);
    // Strictly greater, so a second bar with the newest date fails too. Each bar is compared with
    // the first one only, not with its neighbour.
    for (size_t i = 1; i < center.candleChartList1.Size(); ++i)
        ASSERT_GT(newest->date, center.candleChartList1.At(i)->date);
    quendarules::RuleFigures figures;
    quendarules::ComputeRuleFigures(figures, Inputs("2330"));
    EXPECT_EQ(figures.lastClose, newest->close);
    EXPECT_TRUE(figures.hasPrice);
}

TEST_F(QuendaInductionRulesRecordsTest, EveryCodeGivesOneFiniteRowOnTheSimulatorsStocks) {
    // Builds 81 codes, padded to two digits: 7 becomes "07Label" and 80 becomes "80Label".
    std::vector<std::string> codes;
    for (int code = 0; code <= 80; ++code)
        codes.push_back((code < 10 ? "0" : "") + std::to_string(code) + "Label");
    for (const char* symbol : {"2330", "2454", "2379", "2303", "2891", "3034"}) {
        SCOPED_TRACE(symbol);
        Load(symbol);
        // The two evaluators get a section each because both write commentTexts.
        InductionSection state;
        state.ruleCodes = codes;
        quendarules::EvaluateStateRules(state, Inputs(symbol));
        InductionSection intro;
        intro.ruleCodes = codes;
        quendarules::EvaluateIntroRules(intro, Inputs(symbol));
        // One row per code keeps the columns parallel, so index i in a column belongs to codes[i].
        ASSERT_EQ(state.valueTexts.size(), codes.size());
        ASSERT_EQ(state.gradeTexts.size(), codes.size());
        ASSERT_EQ(intro.commentTexts.size(), codes.size());
        ASSERT_EQ(intro.noteTexts.size(), codes.size());
        // A division by zero or an undefined result would print as "inf" or "nan" inside the
        // formatted text, so the texts are searched instead of the numbers.
        for (const std::vector<std::string>* column :
             {&state.valueTexts, &state.commentTexts, &state.gradeTexts, &intro.commentTexts})
            for (const std::string& text : *column)
                EXPECT_TRUE(text.find("inf") == std::string::npos && text.find("nan") == std::string::npos)
                    << text;
    }
}

TEST_F(QuendaInductionRulesRecordsTest, SimulatorRuleCases) {
    // A section with one code has its whole result in row 0, returned as value, comment, grade.
    // The symbol must be the one loaded last.
    const auto state = [&](const std::string& symbol, const std::string& code) {
        InductionSection section;
        section.ruleCodes = {code};
        quendarules::EvaluateStateRules(section, Inputs(symbol));
        return std::vector<std::string>{section.valueTexts[0], section.commentTexts[0],
                                        section.gradeTexts[0]};
    };
    const auto intro = [&](const std::string& symbol, const std::string& code) {
        InductionSection section;
        section.ruleCodes = {code};
        quendarules::EvaluateIntroRules(section, Inputs(symbol));
        return std::vector<std::string>{section.commentTexts[0], section.noteTexts[0]};
    };
    std::string text;

    // 2379 reports no capital expenditure: dashes instead of reading a missing record.
    Load("2379");
    // The value column's dash carries a leading space, unlike the comment's and the grade's.
    EXPECT_EQ(state("2379", "66"), (std::vector<std::string>{" -", "-", "-"}));
    EXPECT_EQ(state("2379", "67"), (std::vector<std::string>{" -", "-", "-"}));
    EXPECT_EQ(intro("2379", "66"), (std::vector<std::string>{"-", "-"}));

    // 2454 reports four quarters, the newest a first quarter.
    Load("2454");
    // Pins the record count that the next two expectations rest on.
    EXPECT_EQ(center.performanceList.Size(), 4u);
    GetText(text, 8162, 0.0);
    EXPECT_EQ(intro("2454", "34"), (std::vector<std::string>{text, "-"}));
    // A row without a value can still carry a grade, here "1".
    EXPECT_EQ(state("2454", "17"), (std::vector<std::string>{" -", Text(8107), "1"}));

    // 2303's year before the newest paid nothing: the run of paying years is 1.
    Load("2303");
    GetText(text, 8121, 1);
    EXPECT_EQ(state("2303", "04")[0], text);

    // 3034's holders come from 10016a alone: no holding is known.
    Load("3034");
    // Shows that holder records did arrive, so the text expected below does not come from an empty
    // list.
    ASSERT_GT(center.shareHolderList.Size(), 0u);
    EXPECT_EQ(intro("3034", "79"), (std::vector<std::string>{Text(8107), "-"}));
}

}  // namespace quendarecordstest
