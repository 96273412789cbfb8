// The stock induction panel's texts: the summary line and the nine legends of one bar, and the signal rows
// of the Marrowin history with their group filter, layout and painter.
#include "screens/stock/AnalyseInductionUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "ui/MarketPalette.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

// Formats one bar's values into HTML for two viewers, and turns stored signals into rows that are
// filtered, stacked and painted. BuildSignalRows refills and sorts rows_, lays them out and
// re-applies the filter. SelectFilter then either shows every row or goes on through
// OnGroupListSelect to the rows of one group. A change of the shown flags is followed by
// LayoutItemRows, because PaintItemList relies on the rowTop, rowHeight and firstOfDate stored by
// PlaceRows. filterIndex_ and groupIndex_ carry the user's choice from one rebuild to the next.
constexpr int32_t kInductSummaryFlatMark = 3;
constexpr int32_t kInductSummarySignalTable = 40000;
constexpr size_t kInductSummaryShortestKey = 12;  // date and time of day (12 characters), then the symbol

// Filter 1: ten long groups from 701 and nine short groups from 741; filter 2: three of each kind. Each
// group is a name text followed by its key text.
constexpr int32_t kInductSummaryLongPrefix = 19;
constexpr int32_t kInductSummaryShortPrefix = 20;
// A run of text ids three apart: a name at `first`, first + 3 and so on, `count` of them, each
// with its key at the following id. `prefix` is the text put before each name.
struct InductSummaryGroupRun {
    int32_t first;
    int32_t count;
    int32_t prefix;
};
// The first run takes names 701, 704 up to 728 with keys 702 to 729, the second names 741 to 765
// with keys 742 to 766. FilterGroups loops over exactly two runs, so both tables must keep that
// length.
constexpr InductSummaryGroupRun kInductSummaryFilter1Runs[] = {{701, 10, kInductSummaryLongPrefix},
                                                               {741, 9, kInductSummaryShortPrefix}};
constexpr InductSummaryGroupRun kInductSummaryFilter2Runs[] = {{781, 3, kInductSummaryLongPrefix},
                                                               {791, 3, kInductSummaryShortPrefix}};

// The mark of a value against the same value of the previous bar: rose, fell, or the same (or no previous).
std::string InductSummaryMark(float value, const float* previous) {
    // NaN is neither greater nor less, so it gets the flat mark as well.
    if (!previous || !(value > *previous || value < *previous))
        return texts::Of(kInductSummaryFlatMark);
    return texts::Of(value > *previous ? texts::kRiseMark : texts::kFallMark);
}

// The mark compares the raw values, not the printed ones, so a change too small for the printed
// digits still shows as a rise or fall.
std::string InductSummaryValue(float value, const float* previous) {
    std::string text;
    GetText(text, texts::kOneDecimal, FiniteOrZero(value));
    return text + InductSummaryMark(value, previous);
}

// Net buying or selling in lots after a title; the title alone for 0.
std::string InductSummaryNetLots(int32_t title, int32_t value) {
    if (value == 0)
        return texts::Of(title);
    std::string number;
    // Widened before the sign is turned, since negating the lowest int32_t would overflow. A value
    // of -250 prints as "250 " after the selling text, the space parting it from the unit.
    FormatTextArgs(number, "%d ", value > 0 ? int64_t{value} : -int64_t{value});
    return texts::Of(title) + texts::Of(value > 0 ? texts::kNetBuy : texts::kNetSell) + number +
           texts::Of(texts::kLots);
}

// The mark of the close against an average line of the bar.
std::string InductSummaryCloseMark(float close, float average, bool hasPrevious) {
    // The previous bar is not compared here; without one the mark is just kept flat, as for the
    // other values.
    if (!hasPrevious || !(close > average || close < average))
        return texts::Of(kInductSummaryFlatMark);
    return texts::Of(close > average ? texts::kRiseMark : texts::kFallMark);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The summary line and the legends

std::string AnalyseInductionUI::SummaryLine(const InductionBar& bar, const InductionBar* previous,
                                            const std::array<bool, kBitCheckCount>& switches) {
    // One format text is picked from close against open and used for all four prices, so open,
    // high and low follow the direction of the bar, not their own. Equal prices take text 110.
    const int32_t priceText = bar.close > bar.open   ? texts::kPriceRise
                              : bar.close < bar.open ? texts::kPriceFall
                                                     : 110;
    std::string prices[4];
    const float values[4] = {bar.open, bar.high, bar.low, bar.close};
    for (size_t i = 0; i < 4; ++i)
        GetText(prices[i], priceText, FiniteOrZero(values[i]));
    std::string line;
    GetText(line, 121, bar.shortDate, prices[0], prices[1], prices[2], prices[3]);

    if (previous) {
        const double change = FiniteOrZero(static_cast<double>(bar.close) - previous->close);
        const palette::Colour& colour = palette::SignColour(change);
        // Only a gain needs a sign added, as "%.02f" prints its own minus. A close of 102 after
        // 100 gives "+2.00(+2.00%)" and the rise mark, while no change gives no sign and no mark.
        const std::string sign = change > 0.0 ? "+" : "";
        const std::string mark = change > 0.0   ? texts::Of(texts::kRiseMark)
                                 : change < 0.0 ? texts::Of(texts::kFallMark)
                                                : std::string();
        std::string part;
        // Against a previous close of 0 there is no rate: the change stands alone.
        if (previous->close != 0.0f && std::isfinite(previous->close))
            FormatTextArgs(part, "<font color=\"%s\">%s%.02f(%s%.02f%%)%s</font> ", colour.html, sign, change,
                           sign, FiniteOrZero(change / previous->close * 100.0), mark);
        else
            FormatTextArgs(part, "<font color=\"%s\">%s%.02f%s</font> ", colour.html, sign, change, mark);
        line += part;
    }

    // Switch 0 governs both of these averages. Their marks tell where the close stands against the
    // line, unlike the three averages below, which are marked against their own previous value. An
    // average that is not above 0 is left out.
    if (switches[0]) {
        if (bar.ma8 > 0.0f)
            line += "<font color=\"#FF63B3\">" + texts::Of(8201) +
                    InductSummaryCloseMark(bar.close, bar.ma8, previous != nullptr) + "</font>  ";
        if (bar.ma22 > 0.0f)
            line += "<font color=\"#9EC8FF\">" + texts::Of(8202) +
                    InductSummaryCloseMark(bar.close, bar.ma22, previous != nullptr) + "</font>";
    }
    const float averages[3] = {bar.sma5, bar.sma10, bar.sma20};
    // The zeros only fill the array when there is no previous bar; the mark then receives a null
    // pointer and never reads them.
    const float before[3] = {previous ? previous->sma5 : 0.0f, previous ? previous->sma10 : 0.0f,
                             previous ? previous->sma20 : 0.0f};
    const int32_t periods[3] = {5, 10, 20};
    for (size_t i = 0; i < 3; ++i) {
        // Switches 5, 6 and 7 belong to the 5, 10 and 20 bar averages. The negated test drops NaN
        // along with 0 and negative values.
        if (!switches[5 + i] || !(averages[i] > 0.0f))
            continue;
        std::string part;
        GetText(part, 7201, texts::Of(7001 + static_cast<int32_t>(i)), periods[i],
                InductSummaryMark(averages[i], previous ? &before[i] : nullptr), FiniteOrZero(averages[i]));
        line += part;
    }
    return line;
}

std::string AnalyseInductionUI::LegendText(int32_t function, const InductionBar& bar,
                                           const InductionBar* previous) {
    // Gives the address of the same field in the previous bar, or null without one, which
    // InductSummaryMark turns into the flat mark.
    auto before = [&](float InductionBar::*cell) -> const float* {
        return previous ? &(previous->*cell) : nullptr;
    };
    std::string text;
    switch (function) {
        case 0:
            return GetText(text, texts::kVolume, bar.volume);
        case 1:
            return GetText(text, 126, InductSummaryValue(bar.k9, before(&InductionBar::k9)),
                           InductSummaryValue(bar.d9, before(&InductionBar::d9)));
        case 2: {
            // The bar holds no field read for this value, so it is rebuilt from its parts: the
            // oscillator is the difference less its signal line, so a macd of 1.5 and an osc of
            // -0.4 give 1.1.
            const float dif = bar.macd + bar.osc;
            // A local copy is needed because the sum has no field to point at. Its 0 is not read
            // when there is no previous bar.
            const float previousDif = previous ? previous->macd + previous->osc : 0.0f;
            return GetText(text, 125, InductSummaryValue(dif, previous ? &previousDif : nullptr),
                           InductSummaryValue(bar.macd, before(&InductionBar::macd)),
                           InductSummaryValue(bar.osc, before(&InductionBar::osc)));
        }
        case 3:
            return GetText(text, 127, GetMaShortPeriod(),
                           InductSummaryValue(bar.rsi5, before(&InductionBar::rsi5)), GetMaLongPeriod(),
                           InductSummaryValue(bar.rsi10, before(&InductionBar::rsi10)));
        case 4:
            return InductSummaryNetLots(267, bar.corpCol5);
        case 5:
            return InductSummaryNetLots(268, bar.corpCol12);
        case 6:
            text = InductSummaryNetLots(269, bar.corpCol19);
            // The extra figure is added only beside a net amount; for 0 the title stands alone.
            if (bar.corpCol19 != 0) {
                std::string usage;
                text += GetText(usage, 51, bar.corpCol23);
            }
            return text;
        case 7:
            return FormatTextArgs(text, "%s <font color=\"%s\">%.02f%%</font>", texts::Of(296),
                                  texts::Of(7026), FiniteOrZero(bar.bias5));
        case 8:
            return texts::Of(298);
        // An unknown function number gives an empty legend.
        default:
            return text;
    }
}

void AnalyseInductionUI::BuildSummaryHtml(const InductionBar& bar, const InductionBar* previous) {
    if (!ControlsComplete())
        return;
    VCHTMLViewer* summary = subDescriptionViewers_[0];
    summary->source = {"<b>", SummaryLine(bar, previous, Switches()), "</b>"};
    summary->Reformat(false, 0);
    // Read after Reformat, so that the height belongs to the text just set and not to the one
    // before.
    summary->height = summary->contentHeight;

    VCHTMLViewer* legend = subDescriptionViewers_[1];
    // One viewer formats the legends of all functions by having each document swapped in turn. The
    // document it held is noted here and put back at the end, otherwise the viewer would be left
    // on the last function's legend.
    HTMLDocument* remembered = legend->GetDocument();
    for (int32_t k = 0; k < kFunctionCount; ++k) {
        // A function without a document is passed over, so legends_ may have gaps.
        HTMLDocument* document = legends_[static_cast<size_t>(k)].get();
        if (!document)
            continue;
        legend->SetDocument(document, true);
        legend->source = {"<b>", BarLegendText(k, bar, previous), "</b>"};
        legend->Reformat(false, 0);
    }
    legend->SetDocument(remembered, true);
}

// ---------------------------------------------------------------------------------------------------------
// Signal rows

bool AnalyseInductionUI::FillSignalRow(const datacenter::StrategyHistory& record, InductionItem& row) {
    const std::string& key = record.key;
    // The slices below reach up to character 12, so a shorter key is refused before anything is
    // written and the caller's row stays untouched.
    if (key.size() < kInductSummaryShortestKey)
        return false;
    row = InductionItem{};
    row.shown = true;
    // The row's key is the record's id, which the table lookup and the group filter match. The
    // record's own key serves only for the date and time.
    row.key = record.id;
    StrategyTableEntry entry;
    // An entry with an empty title counts as not found, so that the row never takes a blank title
    // from the table.
    if (FindStrategyEntry(kInductSummarySignalTable, row.key, entry) && !entry.title.empty()) {
        row.title = entry.title;
        row.tag = entry.flag;
        row.titleColour = entry.flag != 0 ? palette::kFall.Bgr() : palette::kRise.Bgr();
    } else {
        // Not in the table: the service's own name, red for a key whose second character is "1" (a key too
        // short to have one takes the default red as well).
        row.title = record.name;
        row.tag = -1;
        row.titleColour =
            row.key.size() < 2 || row.key[1] == '1' ? palette::kRise.Bgr() : palette::kFall.Bgr();
    }
    // Characters 0 to 7 are the date and 8 to 11 the hour and minute, so "0935" there becomes
    // "09:35". The painter tests the first two characters of this text, so the hour must stay in
    // front.
    row.timeText = key.substr(8, 2) + ":" + key.substr(10, 2) + texts::Of(texts::kSignal);
    row.dateText = key.substr(0, 4) + "/" + key.substr(4, 2) + "/" + key.substr(6, 2);
    GetText(row.valueText, texts::kOneDecimal, FiniteOrZero(record.closePrice));
    // Text, colour and mark all come from this one cleaned value, so they cannot disagree about
    // the direction.
    const double change = FiniteOrZero(record.pxSpread);
    row.changeText = InductionChangeText(change, FiniteOrZero(record.pxSpreadRate));
    row.changeColour = palette::SignColour(change).Bgr();
    if (change != 0.0)
        row.changeText += texts::Of(change > 0.0 ? texts::kRiseMark : texts::kFallMark);
    return true;
}

// Filters other than 1 and 2 have no groups and give an empty list.
std::vector<AnalyseInductionUI::InductionGroupEntry> AnalyseInductionUI::FilterGroups(int32_t filter) {
    std::vector<InductionGroupEntry> entries;
    const InductSummaryGroupRun* runs = filter == 1   ? kInductSummaryFilter1Runs
                                        : filter == 2 ? kInductSummaryFilter2Runs
                                                      : nullptr;
    if (!runs)
        return entries;
    for (size_t r = 0; r < 2; ++r) {
        const InductSummaryGroupRun& run = runs[r];
        for (int32_t i = 0; i < run.count; ++i) {
            // Ids advance by three per group, of which the name and the key are the first two:
            // group 2 of the run at 701 has its name at 707 and its key at 708.
            const int32_t id = run.first + 3 * i;
            InductionGroupEntry entry;
            entry.name = texts::Of(run.prefix) + texts::Of(id);
            entry.key = texts::Of(id + 1);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

int32_t AnalyseInductionUI::PlaceRows(std::vector<InductionItem>& rows, int32_t rowHeight) {
    // Summed in 64 bits and capped on the way out, so a very long list cannot overflow into
    // negative positions. Three shown rows of height 40 get tops 0, 40 and 80, and the total is
    // 120.
    int64_t y = 0;
    const std::string* previous = nullptr;
    for (InductionItem& row : rows) {
        // Hidden rows take no space and keep their old positions, so their rowTop must not be
        // used.
        if (!row.shown)
            continue;
        row.rowTop = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
        row.rowHeight = rowHeight;
        // Compared with the last shown row, not the last in the list, so the date heading moves to
        // the next row when a filter hides the first one of a day. Rows of one date must lie
        // together, or the heading repeats.
        row.firstOfDate = !previous || row.dateText != *previous;
        previous = &row.dateText;
        y += rowHeight;
    }
    return static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
}

void AnalyseInductionUI::BuildSignalRows() {
    rows_.clear();
    ForEachStockSignal(datacenter::HistoryOrigin::kMarrowin,
                       [this](const datacenter::StrategyHistory& record) {
                           InductionItem row;
                           // Records refused by FillSignalRow leave no row behind.
                           if (FillSignalRow(record, row))
                               rows_.push_back(std::move(row));
                       });
    // Sorted before the layout, because positions and date headings follow the order in the
    // vector.
    SortInductionRows(rows_);
    // Needed although SelectFilter follows: with a group filter on and no group picked yet, that
    // call leaves the rows alone, and this layout is the one that is painted.
    LayoutItemRows();
    if (ControlsComplete())
        SelectFilter(filterButtons_[static_cast<size_t>(std::clamp(filterIndex_, 0, kFilterCount - 1))], {});
}

void AnalyseInductionUI::LayoutItemRows() {
    if (!ControlsComplete())
        return;
    const int32_t total = PlaceRows(rows_, boardPanel_->height);
    // Asked of the flags rather than of the total, so the "none" label does not depend on the row
    // height.
    const bool anyShown =
        std::any_of(rows_.begin(), rows_.end(), [](const InductionItem& row) { return row.shown; });
    FitTriggerListRange(total);
    kit::Show(noneLabel_, !anyShown);
}

// Returns true when the rows are finished, as for filter 0, and false when the caller still has to
// fill the group list. It uses the controls unchecked, relying on SelectFilter having tested them.
bool AnalyseInductionUI::PlaceRowList(int32_t filter) {
    const int32_t bottom = BackgroundBottom();
    if (filter == 0) {
        kit::ShowAll({strategyButton_, openButton_, groupListBox_}, false);
        // With the group button hidden the list starts at the button's top and takes over its
        // space; otherwise it starts below the button.
        PlaceTriggerList(strategyButton_->top, bottom);
        for (InductionItem& row : rows_)
            row.shown = true;
        LayoutItemRows();
        return true;
    }
    kit::ShowAll({strategyButton_, openButton_}, true);
    PlaceTriggerList(strategyButton_->top + strategyButton_->height, bottom);
    return false;
}

void AnalyseInductionUI::SelectFilter(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    int32_t index = -1;
    for (size_t i = 0; i < filterButtons_.size(); ++i) {
        // Sets all the buttons on each press, so that exactly one stays down, like radio buttons.
        filterButtons_[i]->down = filterButtons_[i] == sender;
        if (filterButtons_[i] == sender)
            index = static_cast<int32_t>(i);
    }
    if (index < 0) {
        // Not one of the filters: the current one stays.
        filterButtons_[static_cast<size_t>(std::clamp(filterIndex_, 0, kFilterCount - 1))]->down = true;
        return;
    }
    filterIndex_ = index;
    if (PlaceRowList(index))
        return;
    groups_ = FilterGroups(index);
    std::vector<std::string> names;
    names.reserve(groups_.size());
    for (const InductionGroupEntry& entry : groups_)
        names.push_back(entry.name);
    // The choice survives a new list as long as it lies within it, else the first is chosen; none yet (-1)
    // stays none, and the rows stay as they are until a group is picked.
    if (groupIndex_ >= static_cast<int32_t>(names.size()))
        groupIndex_ = 0;
    // An index of 15 kept from the 19 groups of filter 1 lies outside the 6 of filter 2 and has
    // become 0 by now. The index set here is what the next call reads back as the pick.
    ListGroups(names, groupIndex_);
    // Runs the same path as a user's pick, which also closes the list and lays the rows out.
    OnGroupListSelect(groupListBox_, args);
}

void AnalyseInductionUI::ListGroups(const std::vector<std::string>& names, int32_t row) {
    groupListBox_->SetItems(names);
    // The box is made exactly as tall as its items.
    groupListBox_->height = static_cast<int32_t>(names.size()) * groupListBox_->itemHeight;
    groupListBox_->rowIndex = row;
}

int32_t AnalyseInductionUI::TakeGroupPick(size_t count) {
    // Read before the list is hidden. The list closes and the open button is released even when
    // nothing valid was picked.
    const int32_t picked = groupListBox_->rowIndex;
    groupListBox_->Hide();
    openButton_->down = false;
    // The pick is used as an index into both the groups and the box's items, so it has to lie
    // within both.
    if (picked < 0 || picked >= static_cast<int32_t>(count) ||
        picked >= static_cast<int32_t>(groupListBox_->items.size()))
        return -1;
    return picked;
}

// `picked` must already have passed TakeGroupPick, as it indexes the items unchecked. Each row's
// flag is set anew, so rows hidden by the last group can return.
void AnalyseInductionUI::ShowGroupRows(int32_t picked,
                                       const std::function<bool(const InductionItem& row)>& inGroup) {
    strategyButton_->caption = groupListBox_->items[static_cast<size_t>(picked)];
    for (InductionItem& row : rows_)
        row.shown = inGroup(row);
    LayoutItemRows();
}

void AnalyseInductionUI::OnGroupListSelect(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t picked = TakeGroupPick(groups_.size());
    // A press outside the items picks nothing: the choice and the rows stay as they were.
    if (picked < 0) {
        // Puts the highlight back on the group in force, so the box does not keep an invalid
        // index.
        groupListBox_->rowIndex = groupIndex_;
        return;
    }
    groupIndex_ = picked;
    const std::string& key = groups_[static_cast<size_t>(picked)].key;
    ShowGroupRows(picked, [&key](const InductionItem& row) { return row.key == key; });
}

void AnalyseInductionUI::PaintItemList(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != itemListPanel_)
        return;
    const VisualComponent* panel = itemListPanel_;
    // Held in 64 bits so that adding the scroll position and the height cannot overflow.
    const int64_t shift =
        int64_t{scrollBar1_->position} + (strategyButton_->visible ? 0 : strategyButton_->height);
    auto draw = [panel](VisualComponent* control, int32_t dy) { kit::DrawClipped(control, panel, 0, dy); };
    for (const InductionItem& row : rows_) {
        if (!row.shown)
            continue;
        const int64_t y64 = int64_t{row.rowTop} - shift;
        // Only rows wholly above or below the panel are skipped; those partly inside are drawn and
        // clipped. This also bounds the offset before it is narrowed to 32 bits.
        if (y64 >= panel->height || y64 + row.rowHeight <= 0)
            continue;
        const int32_t y = static_cast<int32_t>(y64);
        // The first shown row of a date gets the date heading in place of the dividing line.
        if (row.firstOfDate) {
            DrawTriggerDate(row.dateText, y);
        } else {
            draw(rowStamps_.line, y);
        }
        const VCColor nameColour = palette::FromBgr(row.titleColour);
        // One set of controls is stamped for each row in turn, so colour and caption must be set
        // before each draw, or the row shows those of the one before.
        rowStamps_.name->font.textColor = nameColour;
        rowStamps_.name->caption = row.title;
        rowStamps_.name->Update();
        draw(rowStamps_.name, y);
        draw(rowStamps_.message, y);
        draw(rowStamps_.state, y);
        // A signal stamped 14:xx is the day's closing summary: it is listed without a time.
        if (!row.timeText.empty() && row.timeText.compare(0, 2, "14") != 0) {
            rowStamps_.time->caption = row.timeText;
            draw(rowStamps_.time, y);
        }
        // Price and change share the colour of the change.
        const VCColor changeColour = palette::FromBgr(row.changeColour);
        rowStamps_.price->font.textColor = changeColour;
        rowStamps_.price->caption = row.valueText;
        draw(rowStamps_.price, y);
        rowStamps_.change->font.textColor = changeColour;
        rowStamps_.change->caption = row.changeText;
        draw(rowStamps_.change, y);
    }
}
