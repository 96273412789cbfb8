// The Tarvik strategy rows: one row per stock that a Tarvik strategy matched, each carrying that stock's signals.
//
// The four builders are one routine over a table of variants: which kept reply gives the per-symbol lookup,
// what happens to a record the lookup lacks, the volume gate, where the strategy figures come from, which
// filters apply, how signal entries start a date, the filter strip and the pre-open notice.
#include "screens/lists/ViewStockUI.h"

#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "ui/TextIds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

namespace {

// Below this many lots a match is too thin to list.
constexpr int32_t kMinVolume = 300;
// The reply reader keeps {"data":[]} (11 characters) for an empty match reply.
constexpr size_t kMatchTextMin = 12;
// yyyymmddhhmm before the stock number in a signal's key.
constexpr size_t kTarvikStampLength = 12;
// One child per reply element: reserved up front so that a full reply does not regrow the vector.
constexpr size_t kReplyElements = 2000;
// A long breakout may close at most this far under the day's high, a short one this far over its low.
constexpr double kBreakoutReach = 0.02;

// Where a row's strategy figures come from.
enum class Figures {
    kNone,         // pool rows carry none
    kMatch,        // attack, volume share, price and change all from the match reply
    kAttackOnly,   // the record's attack only (no match reply to take the rest from)
    kRecord,       // all four from the record
    kMatchAttack,  // attack and volume share from the match reply, price and change from the record
};

enum class Lookup { kMatch, kQuote, kPoolQuote };
enum class Gate { kNone, kMatchVolume, kBarVolume };
enum class Dates { kNever, kWithShowAll, kAlways };
enum class Strip { kSeven, kFiveWithShowAll, kFive };

struct Variant {
    Lookup lookup;
    bool rowWithoutEntry;  // a record the lookup lacks still gives a row, without strategy figures
    bool showAllListsAll;  // showAll lists every record of a known stock, ungated and without figures
    Gate gate;
    bool breakout;  // the breakout check applies when the caller asks for it
    Figures figures;
    bool signalFilter;
    bool classify;  // ClassifyStrategyCode must leave the row bright; then the current-match flag dims it
    Dates dates;
    bool signalsOnlyWithShowAll;  // without showAll the rows keep no signal entries
    Strip strip;
    int32_t noticeHour;  // the notice shows from 08:25 to this time; text 0 is no notice
    int32_t noticeMinute;
    int32_t noticeText;
};

// Rows: signals with the match reply present, signals without it, bars, attack, pool.
constexpr Variant kSignalWithMatch{Lookup::kMatch, false, false, Gate::kMatchVolume, false, Figures::kMatch,
                                   true, true, Dates::kNever, false, Strip::kSeven, 9, 4, 8209};
constexpr Variant kSignalWithQuote{Lookup::kQuote, false, false, Gate::kBarVolume, false, Figures::kAttackOnly,
                                   false, true, Dates::kNever, false, Strip::kSeven, 9, 4, 8209};
constexpr Variant kBars{Lookup::kQuote, true, true, Gate::kBarVolume, true, Figures::kRecord,
                        true, true, Dates::kWithShowAll, false, Strip::kFiveWithShowAll, 9, 14, 8210};
constexpr Variant kAttack{Lookup::kMatch, true, true, Gate::kNone, false, Figures::kMatchAttack,
                          true, true, Dates::kWithShowAll, false, Strip::kFiveWithShowAll, 9, 0, 8219};
constexpr Variant kPool{Lookup::kPoolQuote, true, true, Gate::kBarVolume, false, Figures::kNone,
                        false, false, Dates::kAlways, true, Strip::kFive, 0, 0, 0};

// One element of the bull/bear match reply.
struct MatchFigures {
    float attack = 0.0f;
    float volumeShare = 0.0f;
    int32_t volume = 0;
    double price = 0.0;
    float changeRate = 0.0f;
};

struct Lookups {
    std::map<std::string, MatchFigures> matches;
    std::map<std::string, IndicatorBar> bars;
};

// A missing key, or a figure that does not read as a finite number, leaves the value at zero.
void ReadFloat(DataNode& element, const char* name, float& out) {
    out = 0.0f;
    if (const DataNode* child = element.FindChild(name)) {
        float value = 0.0f;
        ParseFloat(child->value, value);
        out = std::isfinite(value) ? value : 0.0f;
    }
}

void ReadDouble(DataNode& element, const char* name, double& out) {
    out = 0.0;
    if (const DataNode* child = element.FindChild(name)) {
        double value = 0.0;
        ParseDoublePrefix(child->value, value);
        out = std::isfinite(value) ? value : 0.0;
    }
}

void ReadInt(DataNode& element, const char* name, int32_t& out) {
    out = 0;
    if (const DataNode* child = element.FindChild(name))
        ParseInt(child->value, out);
}

// Fills the lookup from a kept {"data":[...]} text; a text that does not parse leaves it empty.
void ReadLookup(const std::string& text, Lookup kind, Lookups& out) {
    DataNode root;
    root.children.reserve(kReplyElements);
    if (!JsonDoc(&root).Parse(text))
        return;
    for (DataNode* element = root.FindChild("data"); element; element = root.FindNextSibling()) {
        const DataNode* symbol = element->FindChild("symbol");
        if (!symbol || symbol->value.empty())
            continue;
        const std::string key = symbol->value;
        if (kind == Lookup::kMatch) {
            MatchFigures figures;
            ReadFloat(*element, "attack_m", figures.attack);
            ReadFloat(*element, "volume_p", figures.volumeShare);
            ReadInt(*element, "volume", figures.volume);
            ReadDouble(*element, "price", figures.price);
            ReadFloat(*element, "change_range", figures.changeRate);
            out.matches[key] = figures;
            continue;
        }
        IndicatorBar bar;
        ReadFloat(*element, "avgPrice", bar.avgPrice);
        if (kind == Lookup::kQuote)
            ReadFloat(*element, "open", bar.open);
        ReadFloat(*element, "high", bar.high);
        ReadFloat(*element, "low", bar.low);
        if (kind == Lookup::kQuote)
            ReadFloat(*element, "close", bar.close);
        ReadInt(*element, "volume", bar.volume);
        out.bars[key] = std::move(bar);
    }
}

bool TarvikCodesContain(std::string_view codes, const std::string& code) {
    return codes.find(code) != std::string_view::npos;
}

// A long signal must close near the high above the average price, a short one near the low below it; other
// codes pass. Found by substring, so "10" and the empty code count as long. A bar without a close has no
// breakout to judge and fails either side.
bool PassesBreakout(const std::string& code, const IndicatorBar& bar) {
    const bool isLong = TarvikCodesContain(strategycodes::kLongSignalTypes, code);
    const bool isShort = !isLong && TarvikCodesContain(strategycodes::kShortSignalTypes, code);
    if (!isLong && !isShort)
        return true;
    const float close = bar.close;
    if (close <= 0.0f)
        return false;
    if (isLong) {
        const float reach = (bar.high - close) / close;
        return static_cast<double>(reach) < kBreakoutReach && close > bar.avgPrice;
    }
    const float reach = (bar.low - close) / close;
    return static_cast<double>(reach) > -kBreakoutReach && close < bar.avgPrice;
}

// "202401050930" -> "2024/01/05" and the time text; the close at 14:00 shows no time.
void StampTexts(const std::string& stamp, std::string& date, std::string& time) {
    date = stamp.substr(0, 4) + "/" + stamp.substr(4, 2) + "/" + stamp.substr(6, 2);
    const std::string clock = stamp.substr(8, 4);
    time = clock == "1400" ? std::string()
                           : clock.substr(0, 2) + ":" + clock.substr(2, 2) + texts::Of(texts::kSignal);
}

}  // namespace

std::string ViewStockUI::TarvikStockNo(const GameCenter::StrategyHistory& record) {
    if (!record.symbol.empty())
        return record.symbol;
    return record.key.size() > kTarvikStampLength ? record.key.substr(kTarvikStampLength) : std::string();
}

void ViewStockUI::FillFromTarvikSignalJson() {
    BuildTarvikRows(TarvikRows::kSignal, false, false);
}

void ViewStockUI::FillFromTarvikBarsJson(bool showAll, bool breakoutCheck) {
    BuildTarvikRows(TarvikRows::kBars, showAll, breakoutCheck);
}

void ViewStockUI::FillFromTarvikAttackJson(bool showAll) {
    BuildTarvikRows(TarvikRows::kAttack, showAll, false);
}

void ViewStockUI::FillFromTarvikPoolJson(bool showAll) {
    BuildTarvikRows(TarvikRows::kPool, showAll, false);
}

void ViewStockUI::BuildTarvikRows(TarvikRows kind, bool showAll, bool breakoutCheck) {
    ClearRows();
    GameCenter* center = GameCenter::Instance();
    // Copies: the build parses what the replies held when it started, whatever arrives meanwhile.
    const std::string matchText = center ? center->cowbearMatchText : std::string();
    const std::string quoteText = center ? center->quoteText : std::string();
    const bool matchPresent = matchText.size() >= kMatchTextMin;

    const Variant* chosen = &kPool;
    switch (kind) {
    case TarvikRows::kSignal:
        chosen = matchPresent ? &kSignalWithMatch : &kSignalWithQuote;
        break;
    case TarvikRows::kBars:
        chosen = &kBars;
        break;
    case TarvikRows::kAttack:
        chosen = &kAttack;
        break;
    case TarvikRows::kPool:
        chosen = &kPool;
        break;
    }
    const Variant& v = *chosen;
    const bool listAll = showAll && v.showAllListsAll;

    Lookups lookups;
    if (!listAll) {
        if (v.lookup == Lookup::kMatch && matchPresent)
            ReadLookup(matchText, v.lookup, lookups);
        else if (v.lookup != Lookup::kMatch && !quoteText.empty())
            ReadLookup(quoteText, v.lookup, lookups);
    }
    const bool entryDates = v.dates == Dates::kAlways || (v.dates == Dates::kWithShowAll && showAll);

    std::map<std::string, MyStockInfo> groups;
    if (center) {
        const GuardedList<GameCenter::StrategyHistory>& records = center->strategyHistoryList2;
        // The list may change size between records, so its size is read again each time round.
        for (size_t i = 0; i < records.Size(); ++i) {
            RefPtr<GameCenter::StrategyHistory> record = records.At(i);
            // The key's date and time give the signal's date; the record's symbol names the stock.
            if (!record || record->key.size() < kTarvikStampLength)
                continue;
            const std::string stockNo = TarvikStockNo(*record);
            const StockPreset* stock = StockPreset::FindListed(stockNo);
            if (!stock)
                continue;

            MyStockInfo row;
            if (!listAll) {
                const MatchFigures* match = nullptr;
                const IndicatorBar* bar = nullptr;
                if (v.lookup == Lookup::kMatch) {
                    const auto found = lookups.matches.find(stockNo);
                    match = found != lookups.matches.end() ? &found->second : nullptr;
                } else {
                    const auto found = lookups.bars.find(stockNo);
                    bar = found != lookups.bars.end() ? &found->second : nullptr;
                }
                const bool hasEntry = match || bar;
                if (!hasEntry && !v.rowWithoutEntry)
                    continue;
                if (hasEntry) {
                    if (v.gate == Gate::kMatchVolume && match && match->volume < kMinVolume)
                        continue;
                    if (v.gate == Gate::kBarVolume && bar && bar->volume < kMinVolume)
                        continue;
                    if (v.breakout && breakoutCheck && bar && !PassesBreakout(record->id, *bar))
                        continue;
                }
                if (hasEntry && v.figures != Figures::kNone) {
                    row.strategyCode = record->id;
                    switch (v.figures) {
                    case Figures::kNone:
                        break;
                    case Figures::kMatch:
                        row.attackValue = match->attack;
                        row.volumePValue = match->volumeShare;
                        row.lastPrice = match->price;
                        row.changeRate = match->changeRate;
                        break;
                    case Figures::kAttackOnly:
                        row.attackValue = record->attack_m;
                        break;
                    case Figures::kRecord:
                        row.attackValue = record->attack_m;
                        row.volumePValue = record->volume_p;
                        row.lastPrice = record->price;
                        row.changeRate = record->change_range;
                        break;
                    case Figures::kMatchAttack:
                        row.attackValue = match->attack;
                        row.volumePValue = match->volumeShare;
                        row.lastPrice = record->price;
                        row.changeRate = record->change_range;
                        break;
                    }
                    if (v.signalFilter && !PassesSignalFilter(row, stock))
                        continue;
                    if (v.classify) {
                        if (ClassifyStrategyCode(row, record->id))
                            continue;
                        row.dimmed = !record->current_match;
                    }
                }
            }

            std::string date, time;
            StampTexts(record->key.substr(0, kTarvikStampLength), date, time);
            SignalEntry entry{time, date, record->closePrice, record->pxSpread, record->pxSpreadRate, false, {}, {}};
            const auto group = groups.find(stockNo);
            if (group != groups.end()) {
                // A stock's later records only add their signal; the first one made the row.
                std::vector<SignalEntry>& signals = group->second.signals;
                entry.startsDate = entryDates && (signals.empty() || signals.back().date != date);
                signals.push_back(std::move(entry));
                continue;
            }
            if (!FillRowFromTable(row, stockNo))
                continue;
            row.RefreshQuote();
            row.signalPrice = record->closePrice;
            row.signalChange = record->pxSpread;
            row.signalChangeRate = record->pxSpreadRate;
            row.signalDate = date;
            row.signalTime = time;
            entry.startsDate = entryDates;
            row.signals.push_back(std::move(entry));
            groups.emplace(stockNo, std::move(row));
        }
    }

    // Rows in stock-number order first: that is the order of the symbols the panel asks matches for.
    const bool keepSignals = showAll || !v.signalsOnlyWithShowAll;
    int32_t ordinal = 0;
    for (const auto& [stockNo, row] : groups) {
        auto copy = std::make_unique<MyStockInfo>(row);
        copy->sortIndex = ordinal++;
        if (!keepSignals)
            copy->signals.clear();
        rows_.push_back(copy.release());
    }
    SubscribeRowTopics();

    std::sort(rows_.begin(), rows_.end(),
              [](const MyStockInfo* a, const MyStockInfo* b) { return SignalPrecedes(*a, *b); });
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->sortIndex = static_cast<int32_t>(i);

    const bool sevenColumns = v.strip == Strip::kSeven || (v.strip == Strip::kFiveWithShowAll && !showAll);
    ArrangeRangeButtons(sevenColumns);

    if (v.noticeText != 0 && c_.noDataLabel && c_.noDataLabel->visible && IsNowAtOrAfter(8, 25) &&
        IsNowAtOrBefore(v.noticeHour, v.noticeMinute))
        c_.noDataLabel->caption = texts::Of(v.noticeText);
}
