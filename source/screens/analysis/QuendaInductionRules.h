// The rule commentary screen's evaluators: the graded state rules and the intro tiles' rules, turning a
// stock's data-centre records into the output columns of one InductionSection.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct InductionSection;
class GameCenter;

namespace quendarules {

// What the evaluators read. The screen fills it once per rebuild with MakeRuleInputs; tests fill it directly.
struct RuleInputs {
    GameCenter* center = nullptr;  // the record lists; nothing is evaluated without it
    std::string stockCode;         // the owner page frame's stock number
    std::tm now{};                 // the market clock (UTC+8)
    bool hasStockRow = false;      // the stock has a row in the stock table
    std::string industryName;      // that row's IndustryName
};

// The inputs for `stockCode`: the market clock now (GetMarketTime) and the stock table's row.
RuleInputs MakeRuleInputs(GameCenter& center, const std::string& stockCode);

// Appends one value, comment, grade, note and (null) document per rule entry of the section, a "-" row for a
// code without a rule, so every column stays as long as ruleCodes.
void EvaluateStateRules(InductionSection& section, const RuleInputs& inputs);
// Appends one cell text and one mark ("1", "2" or "-") per rule entry of the section, "-" for a code without
// a rule; rule 6 also extends its own entry.
void EvaluateIntroRules(InductionSection& section, const RuleInputs& inputs);

// Mean close of the n bars ending at index `last` of the daily (10001a) and weekly (12181a) K-line lists; 0
// when fewer than n bars end there or `last` is outside the list.
float AverageClose10001a(const GameCenter& center, int32_t last, int32_t n);
float AverageClose12181a(const GameCenter& center, int32_t last, int32_t n);

// The yearly dividend estimated from an EPS figure by the latest payout ratios (intro rule 8).
float EstimateDividend(const GameCenter& center, float eps);

}  // namespace quendarules
