// The Tarvik induction panel's trigger list: rows from the stock's Tarvik strategy history, newest first,
// laid out under date headings, and the three filter tabs with the long and short strategy choice.
#include "screens/analysis/AnalyseTarvikInductionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/StrategyRecords.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "screens/stock/DayBarRecords.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

// Turns the stock's strategy signals into list rows and decides which of them show.
// BuildTriggerRows fills and sorts triggerRows_, then runs SelectTriggerFilter again for the
// remembered tab, so a rebuild also sets the shown flags afresh. Tab 0 shows every row; tabs 1 and
// 2 load strategyOptions_ from the text table and hand over to ApplyStrategyOption, which keeps
// the rows of the picked strategy. Both paths end in LayoutTriggerRows, because the flags have to
// be final before the rows are placed.
constexpr size_t kTriggerDateTimeLength = 12;  // yyyymmddhhmm
constexpr size_t kTriggerChangeBytes = 30;     // what a 31-byte buffer held
// A hand-edited table may claim more strategies than it holds: the walk stops at its first hole.
constexpr int32_t kTriggerMostStrategies = 3000;

// The signal's datetime text: its key without the symbol the reader appends to it.
std::string TriggerDateTime(const datacenter::StrategyHistory& record) {
    const std::string& key = record.key;
    const std::string& symbol = record.symbol;
    // Key "2024010509352330" with symbol "2330" gives "202401050935". The size test comes first
    // because the subtraction after it is unsigned and would wrap for a key shorter than the
    // symbol.
    if (!symbol.empty() && key.size() >= symbol.size() &&
        key.compare(key.size() - symbol.size(), symbol.size(), symbol) == 0)
        return key.substr(0, key.size() - symbol.size());
    return key;
}

// The strategies of the table whose direction text is exactly `direction`, in table order.
std::vector<AnalyseTarvikInductionUI::StrategyOption> TriggerOptions(int32_t base, const char* direction) {
    std::vector<AnalyseTarvikInductionUI::StrategyOption> options;
    std::string countText;
    GetText(countText, base);
    // Text that is no number reads as 0 and gives an empty list. The clamp works on the long,
    // before the narrowing to int32.
    const long count = std::strtol(countText.c_str(), nullptr, 10);
    const int32_t last = static_cast<int32_t>(std::clamp<long>(count, 0, kTriggerMostStrategies));
    for (int32_t j = 0; j < last; ++j) {
        // The text at base is the count; after it each strategy takes three ids: name, id,
        // direction. Strategy 2 reads base + 7, base + 8 and base + 9.
        const int32_t first = base + 1 + 3 * j;
        AnalyseTarvikInductionUI::StrategyOption option;
        if (GetText(option.id, first + 1).empty())
            break;
        std::string flag;
        if (GetText(flag, first + 2) != direction)
            continue;
        GetText(option.name, first);
        options.push_back(std::move(option));
    }
    return options;
}

}  // namespace

void AnalyseTarvikInductionUI::BuildTriggerRows() {
    triggerRows_.clear();
    ForEachStockSignal(datacenter::HistoryOrigin::kTarvik, [this](const datacenter::StrategyHistory& record) {
        // Shorter texts are dropped, so the cuts below find their eight date and four time
        // characters; substr would throw on a start past the end.
        const std::string datetime = TriggerDateTime(record);
        if (datetime.size() < kTriggerDateTimeLength)
            return;
        InductionItem row;
        row.shown = true;
        row.key = record.id;
        StrategyTableEntry entry;
        // A strategy missing from the table still gets its row: the painter writes the key where
        // the title is empty.
        if (FindStrategyEntry(kStrategyTableBase, row.key, entry)) {
            row.title = entry.title;
            row.tag = entry.flag;
            row.titleColour = entry.flag == 0 ? palette::kRise.Bgr() : palette::kFall.Bgr();
        }
        const std::string date = datetime.substr(0, 8);
        const std::string time = datetime.substr(8, 4);
        // A 14:00 signal is the day's summary: it has no time of day.
        if (time != "1400") {
            // "0935" becomes "09:35" plus the signal word; for "1400" timeText stays empty, which
            // the sort below relies on.
            std::string suffix;
            row.timeText = time.substr(0, 2) + ":" + time.substr(2, 2) + GetText(suffix, texts::kSignal);
        }
        row.dateText = date.substr(0, 4) + "/" + date.substr(4, 2) + "/" + date.substr(6, 2);
        // A figure that is NaN or infinite counts as 0, so it prints as a number, and such a
        // change takes the flat colour without a mark.
        const float price = std::isfinite(record.closePrice) ? record.closePrice : 0.0f;
        const float change = std::isfinite(record.pxSpread) ? record.pxSpread : 0.0f;
        const float range = std::isfinite(record.pxSpreadRate) ? record.pxSpreadRate : 0.0f;
        GetText(row.valueText, texts::kOneDecimal, static_cast<double>(price));
        std::string changeText;
        FormatTextArgs(changeText, "%.02f(%.02f%%)", static_cast<double>(change), static_cast<double>(range));
        // The cut comes before the rise or fall mark is appended, so a long figure can't cost the
        // row its mark.
        row.changeText = CutUtf8(std::move(changeText), kTriggerChangeBytes);
        row.changeColour = palette::kFlat.Bgr();
        if (change != 0.0f) {
            std::string mark;
            row.changeText += GetText(mark, change > 0.0f ? texts::kRiseMark : texts::kFallMark);
            row.changeColour = change > 0.0f ? palette::kRise.Bgr() : palette::kFall.Bgr();
        }
        triggerRows_.push_back(std::move(row));
    });
    // Newest first; a date's timed signals before its untimed one, then the greater strategy id first.
    std::stable_sort(triggerRows_.begin(), triggerRows_.end(),
                     [](const InductionItem& a, const InductionItem& b) {
                         // The date has a fixed width, so text order is time order. An untimed
                         // row's text is just the date, a prefix of the timed ones and therefore
                         // smaller; in descending order it falls behind them.
                         const int order = (a.dateText + a.timeText).compare(b.dateText + b.timeText);
                         if (order != 0)
                             return order > 0;
                         return a.key > b.key;
                     });
    LayoutTriggerRows();
    // On tabs 1 and 2 this also puts the pick back on the first strategy.
    if (ControlsComplete())
        SelectTriggerFilter(filterButtons_[static_cast<size_t>(std::clamp(filterTab_, 0, 2))], VCEventArgs{});
}

void AnalyseTarvikInductionUI::LayoutTriggerRows() {
    if (!ControlsComplete())
        return;
    scrollBar1_->min = 0;
    PlaceTriggerRows(triggerRows_, noneLabel_);
}

void AnalyseTarvikInductionUI::SelectTriggerFilter(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    int32_t tab = -1;
    for (size_t k = 0; k < filterButtons_.size(); ++k)
        if (filterButtons_[k] == sender)
            tab = static_cast<int32_t>(k);
    // A sender that is none of the filter buttons leaves tab, rows and list as they were.
    if (tab < 0)
        return;
    for (size_t k = 0; k < filterButtons_.size(); ++k)
        filterButtons_[k]->down = static_cast<int32_t>(k) == tab;
    filterTab_ = tab;
    const int32_t bottom = BackgroundBottom();
    if (tab == 0) {
        kit::ShowAll({strategyButton_, openButton_, groupListBox_}, false);
        // The strategy button is hidden here, so the list takes its place. With the button at 40
        // and 30 high, the list starts at 40 on this tab and at 70 on the others.
        PlaceTriggerList(strategyButton_->top, bottom);
        for (InductionItem& row : triggerRows_)
            row.shown = true;
        strategyOptions_.clear();
        LayoutTriggerRows();
        return;
    }
    kit::ShowAll({strategyButton_, openButton_}, true);
    PlaceTriggerList(strategyButton_->top + strategyButton_->height, bottom);
    strategyOptions_ = TriggerOptions(kStrategyTableBase, tab == 1 ? "0" : "1");
    std::vector<std::string> names;
    for (const StrategyOption& option : strategyOptions_)
        names.push_back(option.name);
    groupListBox_->SetItems(names);
    // The box grows to hold its names: 5 names at an item height of 24 make it 120 high.
    groupListBox_->height = static_cast<int32_t>(names.size()) * groupListBox_->itemHeight;
    // Set before ApplyStrategyOption, which reads the pick from rowIndex.
    groupListBox_->rowIndex = 0;
    ApplyStrategyOption();
}

void AnalyseTarvikInductionUI::ApplyStrategyOption() {
    if (!ControlsComplete())
        return;
    const int32_t picked = groupListBox_->rowIndex;
    // A pick outside the options (none made, or a list without strategies) shows no strategy's rows.
    const StrategyOption* option = picked >= 0 && static_cast<size_t>(picked) < strategyOptions_.size()
                                       ? &strategyOptions_[static_cast<size_t>(picked)]
                                       : nullptr;
    // With options present, a pick outside them changes nothing. With no options the code goes on:
    // the caption is blanked and the rows are all hidden.
    if (!option && !strategyOptions_.empty())
        return;
    strategyButton_->caption = option ? option->name : std::string();
    groupListBox_->Hide();
    openButton_->down = false;
    for (InductionItem& row : triggerRows_)
        row.shown = option && row.key == option->id;
    LayoutTriggerRows();
}
