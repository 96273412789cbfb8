// The stock list panel's rows: the row factory, the tag letters, the visible-row pass with its selection, the
// filter-strip arrangements and the builders that fill the list from each source.
#include "screens/lists/ViewStockUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "ui/TextIds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>

namespace {

// SetStockList compares this with the center's serverRole; under another role, or with no center,
// it fills the list and sends no request.
constexpr int32_t kRowsStrategyRole = 6;
constexpr int32_t kRowsTextPrice = 9;
// FillFromPowerJson picks the column text by threshold: a power of 2 or 3 gets 2551, 4 and above
// gets 2552, and below 2 gets neither.
constexpr int32_t kColumnPower2 = 2551;
constexpr int32_t kColumnPower4 = 2552;
constexpr int32_t kColumnOpenChange = 2553;
constexpr int32_t kTextNetHeader = 164;  // 買賣超

std::string RowPriceText(float value) {
    std::string out;
    return GetText(out, kRowsTextPrice, value);
}

// A float child read only when present; a non-finite value is no figure.
void ReadFloatChild(DataNode& element, const char* name, float& out) {
    // An absent child leaves out as it was, so a second element for the same stock keeps the row's
    // earlier figure instead of resetting it to 0.
    if (const DataNode* child = element.FindChild(name)) {
        float value = 0.0f;
        ParseFloat(child->value, value);
        out = std::isfinite(value) ? value : 0.0f;
    }
}

// "20240105" -> "2024/01/05"; shorter texts are cut where they end.
std::string RowSlashedDate(const std::string& digits) {
    // Fewer than 8 characters come back unchanged, so "202401" stays "202401". The check also
    // keeps the substr calls below from starting past the end, which would throw.
    if (digits.size() < 8)
        return digits;
    return digits.substr(0, 4) + "/" + digits.substr(4, 2) + "/" + digits.substr(6, 2);
}

// Moves only the pointers, so the rows keep their addresses and their owner. Entries must not be
// null, since the comparator dereferences them. SignalPrecedes puts rows with volume first, then
// the newer date and time, then the lower stock number.
void SortBySignalOrder(std::vector<MyStockInfo*>& rows) {
    std::sort(rows.begin(), rows.end(),
              [](const MyStockInfo* a, const MyStockInfo* b) { return ViewStockUI::SignalPrecedes(*a, *b); });
}

// A "time" text: the date is its first 10 characters, the time of day follows after one separator.
void SplitStamp(const std::string& time, std::string& date, std::string& clock) {
    date = time.substr(0, std::min<size_t>(10, time.size()));
    // "2024/01/05 09:30" gives "2024/01/05" and "09:30"; the character at index 10 is dropped
    // unread. A text of 11 characters or fewer has no time of day and gives an empty clock.
    clock = time.size() > 11 ? time.substr(11) : std::string();
}

// The id and its text go in together, so both vectors keep the same length and one index addresses
// the same column in each.
void AppendColumn(MyStockInfo& row, int32_t textId) {
    row.columnTextIds.push_back(textId);
    row.columnTexts.push_back(texts::Of(textId));
}

}  // namespace

// Gives the class the same cut as SplitStamp, so dates taken from records and dates taken from
// JSON replies compare equal as text.
void ViewStockUI::SplitTime(const std::string& time, std::string& date, std::string& clock) {
    SplitStamp(time, date, clock);
}

// ---- Row factory ----

void ViewStockUI::SetTableFigures(MyStockInfo& row, const StockPreset& stock) {
    // A non-finite figure from the table shows no text rather than "nan"; a figure the table no longer has
    // goes.
    const bool hasEps = stock.EPS != 0.0f && std::isfinite(stock.EPS);
    // The number drops to 0 together with its text, so a sort by this column gets a finite key. A
    // real 0 counts as no figure too.
    row.eps = hasEps ? stock.EPS : 0.0f;
    row.epsText = hasEps ? "EPS " + RowPriceText(stock.EPS) : std::string();
    const bool hasPer = stock.PER != 0.0f && std::isfinite(stock.PER);
    row.per = hasPer ? stock.PER : 0.0f;
    row.perText = hasPer ? texts::Of(texts::kPer) + " " + RowPriceText(stock.PER) : std::string();
}

// Builds the tag letters from the table in a fixed order; an OTC stock with a commodity code gets
// the product tags "fo". RefreshPresetTags runs this again on existing rows, so the texts are
// emptied first, or the letters would double.
void ViewStockUI::SetTableTags(MyStockInfo& row, const StockPreset& stock) {
    row.hasFutures = stock.CommodityCode.empty() ? 0 : 1;
    row.productTags.clear();
    row.dayTradeTag.clear();
    row.warningTags.clear();
    if (!stock.CommodityCode.empty())
        row.productTags += "f";
    if (stock.Class == "OTC")
        row.productTags += "o";
    if (stock.DayTradingForbidden > 0)
        row.dayTradeTag = "b";
    if (stock.StopTrading > 0)
        row.warningTags += "s";
    if (stock.InAttention > 0)
        row.warningTags += "a";
    if (stock.FullDelivery > 0)
        row.warningTags += "f";
    // Split and disposal share one letter, so a stock in both states still gets a single "c".
    if (stock.InSplit > 0 || stock.InDisposal > 0)
        row.warningTags += "c";
    if (!stock.ConvertibleBonds.empty()) {
        row.convertibleBonds = stock.ConvertibleBonds;
        row.cbReceiveDate = stock.CB_ReceiveDate;
        row.warningTags += "b";
    }
}

// Looks the stock up before writing anything, so a false return leaves the row untouched. It fills
// only what the table holds; both callers follow it with RefreshQuote.
bool ViewStockUI::FillRowFromTable(MyStockInfo& row, const std::string& stockNo) const {
    const StockPreset* stock = StockPreset::FindListed(stockNo);
    if (!stock)
        return false;
    row.stockNo = stockNo;
    row.rowKey = stockNo;
    row.stockName = stock->Name;
    row.classification = stock->Classification;
    row.classifyCode = stock->ClassifyCode;
    SetTableFigures(row, *stock);
    SetTableTags(row, *stock);
    row.numberOfShares = stock->NumberOfShares;
    return true;
}

// Returns the row for a stock, or null if the table does not list it, so callers must check. With
// unique set, a stock already present gives back its existing row and sourceIndex is ignored: a
// repeated number keeps its first place. The pointer belongs to rows_ and is valid only until
// ClearRows.
MyStockInfo* ViewStockUI::AddStock(const std::string& stockNo, int32_t sourceIndex, bool unique) {
    if (unique) {
        for (MyStockInfo* row : rows_) {
            if (row->stockNo == stockNo)
                return row;
        }
    }
    // Held by a unique_ptr until it is filled, so the early return for an unlisted stock frees it.
    // After the release below, rows_ owns the raw pointer and ClearRows deletes it.
    auto row = std::make_unique<MyStockInfo>();
    if (!FillRowFromTable(*row, stockNo))
        return nullptr;
    row->sortIndex = sourceIndex;
    row->RefreshQuote();
    rows_.push_back(row.release());
    return rows_.back();
}

void ViewStockUI::RefreshPresetTags() {
    for (MyStockInfo* row : rows_) {
        // A row whose stock is no longer listed keeps the figures and tags it has.
        if (const StockPreset* stock = StockPreset::FindListed(row->stockNo)) {
            // The refreshed valuations too: a row built from the packaged table kept its EPS and P/E while
            // the stock page showed the service's.
            SetTableFigures(*row, *stock);
            SetTableTags(*row, *stock);
        }
    }
}

// Appends to out without clearing it, so a caller can gather several panels into one vector.
void ViewStockUI::CollectStockNumbers(std::vector<std::string>& out) const {
    for (const MyStockInfo* row : rows_)
        out.push_back(row->stockNo);
}

// Deletes the rows that rows_ owns and resets what refers to them: touchedRow_ is an index into
// the old rows. Pointers from AddStock dangle after this. The empty notice goes too, so a notice
// must be set after the list is rebuilt, as ShowNoStocks does.
void ViewStockUI::ClearRows() {
    for (MyStockInfo* row : rows_)
        delete row;
    rows_.clear();
    touchedRow_ = -1;
    matchSymbols_.clear();
    pending_.match = false;
    emptyNotice_.clear();
}

void ViewStockUI::ClearSubscriptions() {
    warningTopics_.clear();
}

// ---- Visible rows and selection ----

void ViewStockUI::UpdateVisibleRows() {
    // Only a broker's rows carry a net text.
    CaptionNetHeaders(std::any_of(rows_.begin(), rows_.end(),
                                  [](const MyStockInfo* row) { return !row->brokerText.empty(); }));
    kit::Show(c_.noDataPanel, false);
    kit::Show(c_.noDataLabel, false);
    // The hint is the label's standing text; a notice from ShowNoStocks takes its place until
    // ClearRows empties it.
    if (c_.noDataLabel)
        c_.noDataLabel->caption = emptyNotice_.empty() ? c_.noDataLabel->hint : emptyNotice_;
    const int32_t offset = GetScrollPosition();
    const int32_t listHeight = c_.listPanel ? c_.listPanel->height : 0;
    int32_t shownCount = 0;
    for (MyStockInfo* row : rows_) {
        if (!row->shown)
            continue;
        // A row is visible when any part of it lies in the window. With offset 100 and list height
        // 400, a row 50 high at 60 ends at 110 and shows its last 10; a row at 500 starts just
        // where the window ends and is not visible.
        row->visible = row->rowTop - offset < listHeight && row->rowTop + row->rowHeight - offset > 0;
        ++shownCount;
    }
    // With no shown row, both searches below would leave chosen at -1, and the cast to size_t
    // would index far outside rows_. The pass therefore ends here.
    if (shownCount == 0) {
        TellOwner(nullptr);
        kit::Show(c_.noDataPanel, true);
        kit::Show(c_.noDataLabel, true);
        return;
    }
    // The row whose number is scrollStockNo_ keeps the selection if it is still shown. The second
    // loop runs only when the first found nothing, and takes the first shown row.
    int32_t chosen = -1;
    for (size_t i = 0; i < rows_.size() && chosen < 0; ++i) {
        if (rows_[i]->shown && rows_[i]->stockNo == scrollStockNo_)
            chosen = static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < rows_.size() && chosen < 0; ++i) {
        if (rows_[i]->shown)
            chosen = static_cast<int32_t>(i);
    }
    // The index of the row itself, so that next and previous step from the row that is selected.
    scrollRowIndex_ = chosen;
    MyStockInfo* row = rows_[static_cast<size_t>(chosen)];
    // Scrolls only when the row's top lies outside the window: with offset 100 and height 400, a
    // top of 90 or 501 scrolls and one of 480 does not. The bar's max caps the target, so a row
    // near the end does not scroll past it.
    if (row->rowTop < offset || row->rowTop > offset + listHeight)
        SetScrollPosition(c_.scrollBar ? std::min(row->rowTop, c_.scrollBar->max) : row->rowTop);
    // The flag is cleared on all rows, hidden ones included, before one is set, so at most one row
    // is selected.
    for (MyStockInfo* other : rows_)
        other->selected = false;
    row->selected = true;
    if (owner_)
        owner_->SelectStock(row->stockNo, std::string());
}

// ---- Filter strip arrangements ----

void ViewStockUI::ArrangeStripHidden() {
    // Changes visibility only. The list keeps its height here; ArrangeListOverStrip is the one
    // that stretches it over the freed space.
    kit::Show(c_.filterPanel, false);
    for (VCButton* button : c_.filterButtons)
        kit::Show(button, false);
}

void ViewStockUI::ArrangeListOverStrip() {
    if (c_.filterPanel && c_.listPanel && c_.scrollBar) {
        // Measures from the list's top to the strip's bottom. With the list at 100 and a strip at
        // 700 that is 60 high, the list becomes 660 high. The scroll bar takes the same height so
        // that the two stay matched.
        const int32_t height = c_.filterPanel->top + c_.filterPanel->height - c_.listPanel->top;
        c_.listPanel->height = height;
        c_.scrollBar->height = height;
    }
    ArrangeStripHidden();
}

namespace {

// The list ends where the strip begins; the strip shows, its buttons hide until the caller shows its own.
void OpenStrip(const ViewStockUI::Controls& c) {
    if (!c.filterPanel || !c.listPanel || !c.scrollBar)
        return;
    // Stops at the strip's top: with the list at 100 and the strip at 700, the height is 600. This
    // also undoes the taller height left by ArrangeListOverStrip.
    const int32_t height = c.filterPanel->top - c.listPanel->top;
    c.listPanel->height = height;
    c.scrollBar->height = height;
    kit::Show(c.filterPanel, true);
    for (VCButton* button : c.filterButtons)
        kit::Show(button, false);
}

// Shows the buttons from first to last side by side from the background's left, each units of the strip.
void PlaceButtons(const ViewStockUI::Controls& c, int32_t first, int32_t last, int32_t slots,
                  int32_t wideIndex) {
    // Zero or negative slots leave here, since the width is divided by slots next.
    if (!c.filterPanel || slots <= 0)
        return;
    // Whole-number division: a strip 720 wide with 7 slots gives units of 102, and the 6 left over
    // stay empty at the right end.
    const int32_t unit = c.filterPanel->width / slots;
    int32_t left = c.bgPanel ? c.bgPanel->left : c.filterPanel->left;
    for (int32_t i = first; i <= last; ++i) {
        VCButton* button = c.filterButtons[i];
        // A missing button does not advance left, so the next one closes the gap.
        if (!button)
            continue;
        button->Show();
        button->left = left;
        button->top = c.filterPanel->top;
        button->width = i == wideIndex ? 2 * unit : unit;
        left += button->width;
    }
}

}  // namespace

void ViewStockUI::ArrangeRangeButtons(bool withToggle) {
    // OpenStrip hides all the buttons first, so those of an earlier arrangement do not stay. With
    // the toggle, buttons 0 to 4 take one unit each and button 5 takes two, which fills the 7
    // slots; without it, five buttons share 5 slots and -1 means none is wide.
    OpenStrip(c_);
    if (withToggle)
        PlaceButtons(c_, 0, 5, 7, 5);
    else
        PlaceButtons(c_, 0, 4, 5, -1);
    // SortRows ends in LayoutRows, so the rows are ordered and laid out before the header button's
    // handler runs.
    SortRows();
    // The range strip re-applies a range button; a tab left over from a tab strip falls back to the first.
    if (filterIndex_ < 0 || filterIndex_ > 4)
        filterIndex_ = 0;
    OnHeaderButton(c_.filterButtons[filterIndex_]);
}

void ViewStockUI::ArrangeTabs() {
    OpenStrip(c_);
    // Buttons 6 to 8 are the tabs, a third of the strip each. They share filterButtons and
    // filterIndex_ with the range buttons, hence the index check that follows.
    PlaceButtons(c_, 6, 8, 3, -1);
    // The tab strip starts on its first tab, never on a range button.
    if (filterIndex_ < 6 || filterIndex_ >= kFilterCount)
        filterIndex_ = 6;
    OnHeaderButton(c_.filterButtons[filterIndex_]);
}

void ViewStockUI::LayoutHeader() {
    ArrangeRangeButtons(false);
}

// ---- Plain lists ----

void ViewStockUI::SetStockList(const std::vector<std::string>& stockNos) {
    ClearRows();
    // The position in stockNos becomes the row's sortIndex. Unlisted numbers leave gaps in the
    // sequence, which does not matter because only the order of the values is used.
    for (size_t i = 0; i < stockNos.size(); ++i)
        AddStock(stockNos[i], static_cast<int32_t>(i), true);
    ArrangeStripHidden();
    SortRows();
    UpdateVisibleRows();
    GameCenter* center = GameCenter::Instance();
    if (!center || center->serverRole != kRowsStrategyRole)
        return;
    // Joins the numbers that screeningStockList does not hold, with no comma at either end: for A,
    // B and C with B held, the text is "A,C". It reads the argument and not the rows, so a number
    // that got no row is included.
    std::string missing;
    for (const std::string& stockNo : stockNos) {
        if (center->screeningStockList.Find(stockNo))
            continue;
        if (!missing.empty())
            missing += ",";
        missing += stockNo;
    }
    center->RequestSkelvarStockBySymbol95(missing, false);
}

void ViewStockUI::ShowNoStocks(std::string notice) {
    // This must come first: it reaches ClearRows, which empties emptyNotice_, and
    // UpdateVisibleRows, which writes the hint into the label. The notice and caption are
    // therefore set afterwards.
    SetStockList({});
    emptyNotice_ = std::move(notice);
    if (c_.noDataLabel)
        c_.noDataLabel->caption = emptyNotice_;
}

void ViewStockUI::RequestRowQuotes() {
    // Kept while the panel shows; a hidden panel asks nothing and draws no rows.
    KeptSets::AskNow(kept_.highLow);
}

// Shows just the rows whose group and code combine to a key in the set, and hides the rest. Rows
// are only flagged, not removed, so a later call with another set can bring them back.
void ViewStockUI::FlagRowsInSet(const std::set<int32_t>& keys) {
    for (MyStockInfo* row : rows_) {
        // A group outside 1-31 has no bit of its own, so it gives no key.
        if (row->typeGroup < 1 || row->typeGroup > 31) {
            row->shown = false;
            continue;
        }
        // The group gives one bit and the code is added to it: group 3 with code 5 gives 4 + 5 =
        // 9. Group 31 already gives 1073741824, so the sum is made in 64 bits, where adding the
        // code cannot overflow.
        const int64_t key = (int64_t{1} << (row->typeGroup - 1)) + row->typeCode;
        row->shown = key >= INT32_MIN && key <= INT32_MAX && keys.count(static_cast<int32_t>(key)) > 0;
    }
    SortRows();
}

// ---- Strategy lists ----

void ViewStockUI::FillFromStrategyStocks(bool todayOnly, bool allGroups, int32_t ascending,
                                         int32_t sortMode) {
    ClearRows();
    GameCenter* center = GameCenter::Instance();
    // One row per stock, filled from the newest signal and collecting the older ones behind it.
    // The map iterates in stock number order, which is the starting order for the sorts below.
    std::map<std::string, MyStockInfo> groups;
    if (center) {
        // The signals of the strategy on show, newest last.
        const GuardedList<GameCenter::StrategyHistory>& signals = center->strategyHistoryList2;
        // Counts down with n - 1 as the index because size_t cannot go below 0; an empty list
        // never enters the loop. Going backwards makes the first record met for a stock its
        // newest.
        for (size_t n = signals.Size(); n > 0; --n) {
            RefPtr<GameCenter::StrategyHistory> record = signals.At(n - 1);
            if (!record || record->key.size() < 14)
                continue;
            // The record names its stock; the key's tail is only the fallback for a record without one.
            const std::string stockNo = record->symbol.empty() ? record->key.substr(14) : record->symbol;
            // The first 8 characters are the date and the next 4 the time: "20240105093000" gives
            // "2024/01/05" and "09:30" followed by the signal text.
            const std::string stamp = record->key.substr(0, 14);
            MyStockInfo row;
            if (!FillRowFromTable(row, stockNo))
                continue;
            row.RefreshQuote();
            std::string time = stamp.substr(8, 4);
            // A stamp of 1400 is shown with its date alone.
            if (time == "1400")
                time.clear();
            if (!time.empty())
                time = time.substr(0, 2) + ":" + time.substr(2, 2) + texts::Of(texts::kSignal);
            row.signalDate = RowSlashedDate(stamp.substr(0, 8));
            row.signalTime = time;
            row.signalPrice = record->closePrice;
            row.signalChange = record->pxSpread;
            row.signalChangeRate = record->pxSpreadRate;
            SignalEntry entry{
                time, row.signalDate, record->closePrice, record->pxSpread, record->pxSpreadRate, true, {},
                {}};
            auto found = groups.find(stockNo);
            if (found == groups.end()) {
                row.signals.push_back(entry);
                groups.emplace(stockNo, std::move(row));
            } else {
                std::vector<SignalEntry>& list = found->second.signals;
                // Marks the first entry of each run with the same date: signals on 01/05, 01/05
                // and 01/04 get true, false, true. It compares with the last entry, so it must be
                // set before the push.
                entry.startsDate = list.empty() || list.back().date != entry.date;
                list.push_back(entry);
            }
        }
    }

    // allGroups wins over todayOnly when both are set. The rows are copied out of the map because
    // rows_ needs heap objects it can delete.
    if (allGroups) {
        int32_t ordinal = 0;
        for (const auto& [stockNo, row] : groups) {
            auto copy = std::make_unique<MyStockInfo>(row);
            copy->sortIndex = ordinal++;
            rows_.push_back(copy.release());
        }
        SortBySignalOrder(rows_);
    } else if (todayOnly) {
        std::string day;
        RefPtr<GameCenter::StrategyStock> first =
            center ? center->strategyStockList.At(0) : RefPtr<GameCenter::StrategyStock>();
        // The day comes from the first strategy stock, with "20240105" becoming "2024/01/05". With
        // no such stock, the Taipei date is used from 09:00 on a trading day; otherwise day stays
        // empty and matches no group, so the list is empty.
        if (first) {
            const std::string& datetime = first->datetime;
            day = datetime.size() < 8
                      ? datetime
                      : (datetime.substr(0, 4) + "/" + datetime.substr(4, 2) + "/" + datetime.substr(6))
                            .substr(0, 10);
        } else if (center && center->isTradingDay && IsNowAtOrAfter(9, 0)) {
            std::tm now{};
            GetTaipeiTime(now);
            AppendDateTime(day, now);
            day = day.substr(0, 10);
        }
        int32_t made = 0;
        for (const auto& [stockNo, row] : groups) {
            if (row.signalDate != day || row.signals.empty())
                continue;
            auto copy = std::make_unique<MyStockInfo>(row);
            SignalEntry last = row.signals.back();
            last.startsDate = true;
            copy->signals = {last};
            copy->signalDate = last.date;
            copy->signalTime = last.time;
            // center needs no check here: groups has entries only when center exists. A stock not
            // in strategyStockList is dimmed and keeps its copied figures.
            RefPtr<GameCenter::StrategyStock> stock = center->strategyStockList.Find(stockNo);
            copy->dimmed = !stock;
            if (stock) {
                copy->lastPrice = std::isfinite(stock->price) ? stock->price : 0.0;
                copy->changeRate = std::isfinite(stock->change_range) ? stock->change_range : 0.0f;
            }
            copy->sortIndex = made++;
            rows_.push_back(copy.release());
        }
        // Puts rows with volume ahead of rows without, and asks key only when both are on the same
        // side.
        auto trades = [](const MyStockInfo* a, const MyStockInfo* b, auto key) {
            const bool ta = a->totalVolume > 0, tb = b->totalVolume > 0;
            if (ta != tb)
                return a->totalVolume > b->totalVolume;
            return key(a, b);
        };
        // A negative mode gives the signal order, 0 the change rate in the direction of ascending,
        // and 1 the largest volume first. Other values keep the stock number order, which the
        // stable sorts also keep between ties.
        if (sortMode < 0) {
            SortBySignalOrder(rows_);
        } else if (sortMode == 0) {
            std::stable_sort(rows_.begin(), rows_.end(), [&](const MyStockInfo* a, const MyStockInfo* b) {
                return trades(a, b, [ascending](const MyStockInfo* x, const MyStockInfo* y) {
                    return ascending != 0 ? x->changeRate < y->changeRate : x->changeRate > y->changeRate;
                });
            });
        } else if (sortMode == 1) {
            std::stable_sort(rows_.begin(), rows_.end(), [&](const MyStockInfo* a, const MyStockInfo* b) {
                return trades(a, b, [](const MyStockInfo* x, const MyStockInfo* y) {
                    return x->totalVolume > y->totalVolume;
                });
            });
        }
    } else if (center) {
        for (size_t i = 0;; ++i) {
            RefPtr<GameCenter::StrategyStock> record = center->strategyStockList.At(i);
            if (!record)
                break;
            MyStockInfo* row = AddStock(record->stockNo, static_cast<int32_t>(i), true);
            if (!row)
                continue;
            row->signalPrice = record->price;
            row->signalChange = record->change;
            row->signalChangeRate = record->change_range;
            // AddStock refreshed the quote before the signal figures were set, so it is refreshed
            // again now that they are in place.
            row->RefreshQuote();
            auto found = groups.find(record->stockNo);
            if (found != groups.end()) {
                row->signalDate = found->second.signalDate;
                row->signalTime = found->second.signalTime;
            }
        }
    }
    // Writes the order reached above into sortIndex. ArrangeRangeButtons calls SortRows, which in
    // state 0 sorts by sortIndex among rows alike in having trades; without this step the
    // builder's order would be lost.
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->sortIndex = static_cast<int32_t>(i);
    ArrangeRangeButtons(todayOnly);
}

// kinds is a set of bits: 1 and 2 each add one list with its own typeCode, and 4 adds
// symbolTreasureList. For a stock in both of the first two lists, AddStock returns the same row,
// so it ends with typeCode 2, the second record's figures and two signals.
void ViewStockUI::FillFromTreasure(int32_t kinds) {
    ClearRows();
    GameCenter* center = GameCenter::Instance();
    auto applyRecord = [](MyStockInfo& row, const GameCenter::TreasureStock& record) {
        std::string date, time;
        SplitTime(record.time, date, time);
        row.signalDate = date;
        row.signalTime = time;
        row.signalPrice = record.close;
        row.signalChange = record.pxSpread;
        row.signalChangeRate = record.pxSpreadRate;
        row.RefreshQuote();
        row.signals.push_back({time, date, record.close, record.pxSpread, record.pxSpreadRate, true, {}, {}});
    };
    auto fillList = [&](const GuardedList<GameCenter::TreasureStock>& list, int32_t typeCode) {
        for (size_t i = 0;; ++i) {
            RefPtr<GameCenter::TreasureStock> record = list.At(i);
            if (!record)
                break;
            MyStockInfo* row = AddStock(record->stockNo, static_cast<int32_t>(i), true);
            if (!row)
                continue;
            row->typeCode = typeCode;
            row->extraValue1 = record->value3;
            row->extraValue2 = record->value4;
            applyRecord(*row, *record);
        }
    };
    if (center && (kinds & 1))
        fillList(center->treasureList120, 1);
    if (center && (kinds & 2))
        fillList(center->treasureList121, 2);
    if (center && (kinds & 4)) {
        for (size_t i = 0;; ++i) {
            RefPtr<GameCenter::TreasureStock> record = center->symbolTreasureList.At(i);
            if (!record)
                break;
            std::string date, time;
            SplitTime(record->time, date, time);
            // A row showing another date only gains this record as a further signal and keeps its
            // own figures. Otherwise AddStock makes or finds the row and applyRecord writes the
            // record's figures into it.
            bool taken = false;
            for (MyStockInfo* row : rows_) {
                if (row->stockNo == record->stockNo && row->signalDate != date) {
                    row->signals.push_back(
                        {time, date, record->close, record->pxSpread, record->pxSpreadRate, true, {}, {}});
                    taken = true;
                    break;
                }
            }
            if (taken)
                continue;
            if (MyStockInfo* row = AddStock(record->stockNo, static_cast<int32_t>(i), true))
                applyRecord(*row, *record);
        }
    }
    SortRows();
    // Among the three bits only 7, all sources together, exceeds 6: that view has no tabs and
    // gives their space to the list. Smaller values keep the tab strip.
    if (kinds > 6) {
        ArrangeListOverStrip();
        UpdateVisibleRows();
    } else {
        ArrangeTabs();
    }
    // Comes last because selecting a row in UpdateVisibleRows may have scrolled the list.
    SetScrollPosition(0);
}

// Does not clear the rows, so calls for several replies build up one list: a stock named in two of
// them has one row with two columns and keeps the typeCode of the first. It neither sorts nor lays
// out; that is left to the caller.
void ViewStockUI::FillFromAIReply(int32_t typeCode, int32_t textId, const std::deque<std::string>& stockNos) {
    for (size_t i = 0; i < stockNos.size(); ++i) {
        bool found = false;
        for (MyStockInfo* row : rows_) {
            if (row->stockNo != stockNos[i])
                continue;
            AppendColumn(*row, textId);
            found = true;
        }
        if (found)
            continue;
        if (MyStockInfo* row = AddStock(stockNos[i], static_cast<int32_t>(i), true)) {
            row->typeCode = typeCode;
            AppendColumn(*row, textId);
        }
    }
}

// UpdateVisibleRows calls this on each pass, so the usual captions return as soon as no row has a
// broker text. Both headers must exist, since they change as a pair.
void ViewStockUI::CaptionNetHeaders(bool brokerRows) {
    VCButton* eps = c_.rankButtons[kEpsHeader];
    VCButton* per = c_.rankButtons[kPerHeader];
    if (!eps || !per)
        return;
    // A broker's row writes its net over the two columns; sorting there would order figures it does not show.
    eps->caption = brokerRows ? texts::Of(kTextNetHeader) : c_.epsHeader;
    per->caption = brokerRows ? std::string() : c_.perHeader;
    eps->pickable = !brokerRows;
    per->pickable = !brokerRows;
}

void ViewStockUI::FillFromBrokerStocks(const std::vector<BrokerStockEntry>& entries) {
    ClearRows();
    for (size_t i = 0; i < entries.size(); ++i) {
        MyStockInfo* row = AddStock(entries[i].stockNo, static_cast<int32_t>(i), true);
        if (!row)
            continue;
        const int32_t net = entries[i].net;
        // Division drops the part lot and abs drops the sign: a net of -2500 gives 2 lots. The
        // sell text and the falling colour, chosen below from net itself, carry the direction.
        const int32_t lots = std::abs(net / 1000);
        // A zero net leaves the row in the list without a broker text.
        if (net == 0)
            continue;
        std::string lotsText;
        GetText(lotsText, texts::kInteger, lots);
        row->brokerColour = net > 0 ? StockInfo::kRising : StockInfo::kFalling;
        row->brokerText =
            texts::Of(net > 0 ? texts::kNetBuy : texts::kNetSell) + lotsText + texts::Of(texts::kLots);
    }
    ArrangeStripHidden();
    SortRows();
    UpdateVisibleRows();
}

// ---- Screening replies ----

void ViewStockUI::FinishSignalList() {
    // Fixes the signal order into sortIndex before SortRows runs. In state 0 that order then
    // holds; when the user has chosen a column, the column's order replaces it.
    SortBySignalOrder(rows_);
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->sortIndex = static_cast<int32_t>(i);
    // Must precede UpdateVisibleRows, which reads the list's height to decide which rows are
    // visible.
    ArrangeListOverStrip();
    SortRows();
    UpdateVisibleRows();
}

namespace {

// The signal figures of a reply element; the entry is the one the row shows.
SignalEntry ReadSignalElement(DataNode& element, MyStockInfo& row) {
    std::string date, time;
    if (const DataNode* stamp = element.FindChild("time")) {
        SplitStamp(stamp->value, date, time);
        row.signalDate = date;
        row.signalTime = time;
    }
    ReadFloatChild(element, "price", row.signalPrice);
    ReadFloatChild(element, "pxSpread", row.signalChange);
    ReadFloatChild(element, "pxSpreadRate", row.signalChangeRate);
    // Built from the row after the reads, so a figure missing from the element appears in the
    // entry with the value the row already had.
    return {row.signalTime,
            row.signalDate,
            row.signalPrice,
            row.signalChange,
            row.signalChangeRate,
            true,
            {},
            {}};
}

}  // namespace

// Returns the next free index so that a second array can carry on: three rows from the first make
// the second start at 3. Elements without a usable stock take no index, and one without a time
// gets a row but no signal.
int32_t ViewStockUI::AddSignalRows(DataNode& root, const char* array, int32_t counter) {
    // The position of the walk is kept in root, so the body must look up children on element only;
    // another FindChild on root would disturb it.
    for (DataNode* element = root.FindChild(array); element; element = root.FindNextSibling()) {
        const std::string stockNo = element->ChildValue("stockNo");
        MyStockInfo* row = stockNo.empty() ? nullptr : AddStock(stockNo, counter, true);
        if (!row)
            continue;
        if (element->FindChild("time")) {
            const SignalEntry entry = ReadSignalElement(*element, *row);
            row->RefreshQuote();
            row->signals.push_back(entry);
        }
        ++counter;
    }
    return counter;
}

void ViewStockUI::FillFromDrexoStocksJson(const std::string& text) {
    ClearRows();
    DataNode root;
    // The inner call is evaluated first, so "stocks" is read before "data" and its count is where
    // "data" starts. If the text does not parse, the list stays empty and FinishSignalList still
    // runs to show that.
    if (JsonDoc(&root).Parse(text))
        AddSignalRows(root, "data", AddSignalRows(root, "stocks", 0));
    FinishSignalList();
}

void ViewStockUI::FillFromScoutJson(const std::string& text) {
    ClearRows();
    DataNode root;
    if (JsonDoc(&root).Parse(text)) {
        int32_t counter = 0;
        for (DataNode* element = root.FindChild("stocks"); element; element = root.FindNextSibling()) {
            const std::string stockNo = element->ChildValue("stockNo");
            MyStockInfo* row = stockNo.empty() ? nullptr : AddStock(stockNo, counter, true);
            if (!row)
                continue;
            if (!element->FindChild("time")) {
                ++counter;
                continue;
            }
            SignalEntry entry = ReadSignalElement(*element, *row);
            // Cleared here because entries are put in front of one another; the loop at the end
            // marks only the final front entry of each row.
            entry.startsDate = false;
            const std::string type = element->ChildValue("type");
            row->typeCode = 0;
            if (!type.empty()) {
                // Repeats the type's first letter once per signal so far, this one included: a
                // row's third signal with a type starting with l gets "lll".
                entry.text2.assign(row->signals.size() + 1, type[0]);
                // The period follows "long" or "short"; a type too short for it has none.
                static const std::map<std::string, int32_t> kLong = {
                    {"15", 6994}, {"30", 6991}, {"60", 6992}, {"120", 6993}};
                static const std::map<std::string, int32_t> kShort = {
                    {"15", 6998}, {"30", 6995}, {"60", 6996}, {"120", 6997}};
                int32_t id = 0;
                if (type[0] == 'l' || type[0] == 's') {
                    // Skips the 4 letters of "long" or the 5 of "short": "long30" leaves "30" and
                    // finds 6991, "short120" leaves "120" and finds 6997. A period not in the
                    // table keeps id 0, which gives an empty text.
                    const size_t from = type[0] == 'l' ? 4 : 5;
                    const std::string period = type.size() > from ? type.substr(from) : std::string();
                    const auto& table = type[0] == 'l' ? kLong : kShort;
                    const auto found = table.find(period);
                    id = found != table.end() ? found->second : 0;
                    row->typeCode = type[0] == 'l' ? 16 : 32;
                }
                entry.text1 = id != 0 ? texts::Of(id) : std::string();
            }
            // Later elements go to the front, so the reply's last signal for a stock is its first
            // entry.
            row->signals.insert(row->signals.begin(), entry);
            // The group is the number of signals, and with typeCode it forms the key FlagRowsInSet
            // tests: a first signal of a long type gives 1 + 16 = 17, a third of a short type 4 +
            // 32 = 36.
            row->typeGroup = static_cast<int32_t>(row->signals.size());
            // Only a stock's first signal takes an index; its further signals belong to the same
            // row.
            if (row->signals.size() == 1)
                ++counter;
        }
    }
    for (MyStockInfo* row : rows_) {
        if (!row->signals.empty())
            row->signals.front().startsDate = true;
    }
    FinishSignalList();
}

void ViewStockUI::FillFromDrexoQuotesJson(const std::string& text, bool withSurgeLog) {
    ClearRows();
    DataNode root;
    int32_t counter = 0;
    if (JsonDoc(&root).Parse(text))
        counter = AddSignalRows(root, "stocks", 0);
    GameCenter* center = GameCenter::Instance();
    if (withSurgeLog && center) {
        for (size_t i = 0;; ++i) {
            RefPtr<GameCenter::EnergySurgeLog> record = center->marketEnergySurgeList.At(i);
            if (!record)
                break;
            std::string date, time;
            SplitTime(record->triggerTime, date, time);
            const SignalEntry entry{
                time, date, record->triggerPrice, record->pxSpread, record->pxSpreadRate, true, {}, {}};
            MyStockInfo* owner = nullptr;
            for (MyStockInfo* row : rows_) {
                if (row->stockNo == record->stockNo) {
                    owner = row;
                    break;
                }
            }
            if (owner) {
                // A log entry on the date the row already shows is skipped, so that day's signal
                // is not listed twice.
                if (owner->signals.empty() || owner->signalDate != date)
                    owner->signals.push_back(entry);
                continue;
            }
            // Rows made from the log all get the same counter value. That is enough, because
            // FinishSignalList orders by signal, with the stock number between ties, and numbers
            // the rows afresh.
            MyStockInfo* row = AddStock(record->stockNo, counter, true);
            if (!row)
                continue;
            row->signalDate = date;
            row->signalTime = time;
            row->signalPrice = record->triggerPrice;
            row->signalChange = record->pxSpread;
            row->signalChangeRate = record->pxSpreadRate;
            row->RefreshQuote();
            row->signals.push_back(entry);
        }
    }
    FinishSignalList();
}

void ViewStockUI::FillFromPowerJson(const std::string& text) {
    ClearRows();
    DataNode root;
    if (JsonDoc(&root).Parse(text)) {
        int32_t index = 0;
        for (DataNode* element = root.FindChild("stocks"); element;
             element = root.FindNextSibling(), ++index) {
            const std::string stockNo = element->ChildValue("stockNo");
            MyStockInfo* row = stockNo.empty() ? nullptr : AddStock(stockNo, index, true);
            if (!row)
                continue;
            // AddStock may return a row made earlier in this loop when the reply repeats a stock;
            // without clearing, its columns would be added twice.
            row->columnTextIds.clear();
            row->columnTexts.clear();
            row->typeCode = 2;
            if (const DataNode* power = element->FindChild("power")) {
                // atoi gives 0 for a text that is no number, so such a row gets no power column
                // and only the open change.
                const int32_t value = std::atoi(power->value.c_str());
                if (value >= 4)
                    AppendColumn(*row, kColumnPower4);
                else if (value >= 2)
                    AppendColumn(*row, kColumnPower2);
            }
            AppendColumn(*row, kColumnOpenChange);
        }
    }
    ArrangeListOverStrip();
    SortRows();
    UpdateVisibleRows();
}

// Gives each row, shown or not, its topic and joins the stock numbers with commas into
// strategySymbols_. That text is emptied first and each row's old subscription id is dropped, so a
// repeated call starts afresh from the present rows.
void ViewStockUI::SubscribeRowTopics() {
    strategySymbols_.clear();
    pending_.tarvikMatches = true;
    for (MyStockInfo* row : rows_) {
        row->hasSignalTopic = true;
        row->signalSubscriptionId.clear();
        row->signalTopic = "/topic/cowbear." + row->stockNo;
        if (!strategySymbols_.empty())
            strategySymbols_ += ',';
        strategySymbols_ += row->stockNo;
    }
    LayoutRows();
}
