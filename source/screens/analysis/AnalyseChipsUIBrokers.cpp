// The chips panel's brokers: the rows of the period's two ranked lists, the top-15, share and daily-trade
// lists with their cell painters, the branch rows of page 1, the balance bar, the choice of a broker and the
// period's dates with the chosen broker's days copied onto the bars.
#include "screens/analysis/AnalyseChipsUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "foundation/ValueText.h"
#include "globalfunc/StringUtil.h"
#include "screens/stock/DepthTradeList.h"
#include "screens/stock/ListCell.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/ScrollRange.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextBrokerPercent = 8162;
// List items are one flat run of cells, row after row, so a painter gets the column as key %
// count. Every row must therefore push exactly this many cells, blank ones included. With four
// cells, key 6 is column 2 of row 1.
constexpr int32_t kTopCells = 4;
constexpr int32_t kPkCells = 3;
constexpr int32_t kDetailCells = 4;

const VCColor kLineColour{0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kBalanceFall[4] = {0.0f, 0.714f, 0.0f, 1.0f};

// Shares become lots of 1000, cut toward zero: 1999 gives 1 and -1999 gives -1. The clamp comes
// before the cast so that a huge volume stops at the int32 limit and does not wrap.
int32_t Lots(int64_t shares) {
    return static_cast<int32_t>(std::clamp<int64_t>(shares / 1000, INT32_MIN, INT32_MAX));
}

// Fills only what the row itself can tell. The ratios need the side's first net and its total, so
// FinishHalf adds them once the whole side is read.
ChipsBrokerHalf HalfOf(const datacenter::BrokerTradeRow& row, bool buySide) {
    ChipsBrokerHalf half;
    half.name = row.broker_name;
    RemoveChar(half.name, ' ');
    half.id = row.broker_id;
    half.sellLots = Lots(row.sell_volume);
    half.sellAvg = row.sell_avg_price;
    half.buyLots = Lots(row.buy_volume);
    half.buyAvg = row.buy_avg_price;
    half.net = row.total / 1000;  // truncated toward zero
    // The price belongs to the side the row is ranked on: a buyer shows its average buying price,
    // a seller its average selling price.
    half.price = buySide ? row.buy_avg_price : row.sell_avg_price;
    return half;
}

// A quotient that shows "-" instead of a figure when it is not finite.
std::string ValueText(float value) {
    if (!std::isfinite(value))
        return "-";
    std::string text;
    return GetText(text, texts::kOneDecimal, value);
}

// Call this only after the side's nets are summed. firstNet keeps its sign while sideTotal is a
// magnitude, so netRatio compares with the top row and netShare carries the sign of the net. A
// seller's net of -150, with a first net of -300 and a total of 450, gives a ratio of 0.5 and a
// share of -0.333.
void FinishHalf(ChipsBrokerHalf& half, int32_t firstNet, int64_t sideTotal) {
    if (half.id.empty() && half.name.empty())
        return;  // no broker on this side: zeros, never 0/0
    // NAN stands for "no figure": ValueText turns it into "-" and FillBar draws nothing for it,
    // where a zero would read as a real result.
    half.netRatio = firstNet != 0 ? static_cast<float>(half.net) / static_cast<float>(firstNet) : NAN;
    // The total can be zero while single nets are not, because they may cancel out. Only a zero
    // net then has the share 0.
    if (sideTotal != 0)
        half.netShare = static_cast<float>(static_cast<double>(half.net) / static_cast<double>(sideTotal));
    else
        half.netShare = half.net == 0 ? 0.0f : NAN;
    // Widened to 64 bits because two int32 lot counts can overflow when added. 30 lots bought and
    // 10 sold give 0.75; with no trades the share is 0.
    const int64_t traded = int64_t{half.buyLots} + half.sellLots;
    half.tradeShare = traded > 0 ? static_cast<float>(static_cast<double>(half.buyLots) / traded) : 0.0f;
}

// Text drawn right-aligned against the cell's right edge less the margin, centred vertically; the canvas
// font and pen are restored afterwards.
void RightAligned(VCCanvas& canvas, const std::string& text, const int32_t* rect, int32_t margin) {
    int32_t penX = 0, penY = 0;
    canvas.GetPen(&penX, &penY);
    const VCFontStyle saved = canvas.font;
    canvas.font.horizontalAlignment = kAlignRight;
    canvas.font.verticalAlignment = kAlignMiddle;
    canvas.MoveTo(rect[2] - margin, (rect[1] + rect[3]) / 2);
    canvas.TextOut(text);
    canvas.font = saved;
    canvas.MoveTo(penX, penY);
}

// A name drawn from the pen in the size FitBrokerName gives it, centred on the row when it took a smaller
// font; the canvas font and pen are restored afterwards.
void FittedName(VCCanvas& canvas, const std::string& name, const int32_t* rect, int32_t margin) {
    int32_t penX = 0, penY = 0;
    canvas.GetPen(&penX, &penY);
    const VCFontStyle saved = canvas.font;
    // FitBrokerName may lower canvas.font.size as a side effect. That is why the font is saved
    // before this call and why the size is compared after it.
    const std::string text = AnalyseChipsUI::FitBrokerName(canvas, name, rect[2] - rect[0] - 2 * margin);
    if (canvas.font.size != saved.size) {
        canvas.font.verticalAlignment = kAlignMiddle;
        canvas.MoveTo(penX, (rect[1] + rect[3]) / 2);
    }
    canvas.TextOut(text);
    canvas.font = saved;
    canvas.MoveTo(penX, penY);
}

// Puts the pen back but leaves canvas.color at the line colour, so whatever is drawn next must set
// its own.
void BottomLine(VCCanvas& canvas, const int32_t* rect) {
    int32_t penX = 0, penY = 0;
    canvas.GetPen(&penX, &penY);
    canvas.color = kLineColour;
    canvas.MoveTo(rect[0], rect[3] - 1);
    canvas.LineTo(rect[2], rect[3] - 1);
    canvas.MoveTo(penX, penY);
}

// Draws a bar in the middle half of the cell's height. Only the size of the fraction counts, so
// the caller shows the sign by colour. A fraction of -0.4 in a cell 100 wide and 20 high gives a
// bar 40 wide and 10 high, starting 5 below the top.
void FillBar(VCCanvas& canvas, const int32_t* rect, float fraction, const VCColor& colour) {
    // This has to come before the clamp: NaN passes through std::clamp unchanged, and casting it
    // to an integer is undefined.
    if (!std::isfinite(fraction))
        return;
    fraction = std::clamp(std::fabs(fraction), 0.0f, 1.0f);
    const int32_t h = rect[3] - rect[1];
    int32_t penX = 0, penY = 0;
    canvas.GetPen(&penX, &penY);
    canvas.color = colour;
    canvas.MoveTo(rect[0], rect[1] + h / 4);
    canvas.FillRect(static_cast<int32_t>(static_cast<float>(rect[2] - rect[0]) * fraction), h / 2);
    canvas.MoveTo(penX, penY);
}

// The list, the cell and the item's text a painter was called for; the list null outside the items.
struct ItemCell {
    VCListBox* list = nullptr;
    const int32_t* rect = nullptr;
    const std::string* text = nullptr;
};

// The key is used as an index only after DrawnItem has returned a list. The result borrows the
// rectangle and the item's string, so it must not outlive the paint call or a change of the items.
ItemCell ItemOf(VisualComponent* sender, const VCEventArgs& args) {
    const kit::DrawnCell cell = kit::DrawnItem(sender, args);
    if (!cell.list)
        return {};
    return {cell.list, cell.rect, &cell.list->items[static_cast<size_t>(args.key)]};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Rows

ChipsBrokerTable AnalyseChipsUI::MakeBrokerTable(const std::vector<datacenter::BrokerTradeRow>& buyers,
                                                 const std::vector<datacenter::BrokerTradeRow>& sellers) {
    // Works in two passes, since the shares need the totals of the finished sides. Buyers and
    // sellers are paired by rank alone: the two halves of a row have nothing else in common. Five
    // buyers and three sellers give five rows, the last two with an empty sell half.
    ChipsBrokerTable table;
    int64_t buySum = 0, sellSum = 0;
    for (const datacenter::BrokerTradeRow& row : buyers) {
        table.rows.push_back(ChipsBrokerRow{HalfOf(row, true), {}});
        buySum += table.rows.back().buy.net;
    }
    for (size_t i = 0; i < sellers.size(); ++i) {
        if (i >= table.rows.size())
            table.rows.emplace_back();
        table.rows[i].sell = HalfOf(sellers[i], false);
        sellSum += table.rows[i].sell.net;
    }
    // The nets are added with their signs and only the sum is made positive, so that BalanceShare
    // can add the two totals as amounts.
    table.buyNetTotal = std::llabs(buySum);
    table.sellNetTotal = std::llabs(sellSum);
    if (table.rows.empty())
        return table;
    // Row 0 exists here, but one of its halves may be empty. Its net is then not used as a
    // divisor, because FinishHalf returns early for the empty halves of that side.
    const int32_t firstBuy = table.rows[0].buy.net;
    const int32_t firstSell = table.rows[0].sell.net;
    for (ChipsBrokerRow& row : table.rows) {
        FinishHalf(row.buy, firstBuy, table.buyNetTotal);
        FinishHalf(row.sell, firstSell, table.sellNetTotal);
    }
    return table;
}

// The buy side's part of both totals: 300 against 100 gives 0.75. When there is nothing to compare
// the answer is 0.5, an even bar, which also avoids dividing by zero.
double AnalyseChipsUI::BalanceShare(int64_t buyTotal, int64_t sellTotal) {
    const int64_t sum = buyTotal + sellTotal;
    return sum > 0 ? static_cast<double>(buyTotal) / static_cast<double>(sum) : 0.5;
}

void AnalyseChipsUI::BuildBrokerRows() {
    if (!ControlsComplete())
        return;
    // The rows are cleared before the checks, so any return below leaves the branch page with no
    // broker of an earlier stock or period to paint or to choose.
    brokerRows_.clear();
    updateLabel_->caption.clear();
    const GameCenter* center = GameCenter::Instance();
    const int32_t pair = Top15Pair(periodDays_);
    // Lists the data centre holds for another stock are never shown (the period choice asks for them again).
    if (!center || pair < 0 || top15Symbols_[static_cast<size_t>(pair)] != Symbol())
        return;
    // The table keeps two lists for each period side by side, buyers at the even index and sellers
    // right after: pair 2 reads lists 4 and 5.
    const auto& buyers = center->brokerTopTable.rows[pair * 2];
    const auto& sellers = center->brokerTopTable.rows[pair * 2 + 1];
    if (buyers.empty() && sellers.empty())
        return;
    BuildInstitutionalSummary(periodDays_);

    ChipsBrokerTable table = MakeBrokerTable(buyers, sellers);
    brokerRows_ = std::move(table.rows);
    buyNetTotal_ = table.buyNetTotal;
    sellNetTotal_ = table.sellNetTotal;

    // A branch row is the name label plus the line panel. OnBranchListPaint and OnBranchListDown
    // use the same sum; if one changes alone, the scroll range or the clicked broker no longer
    // matches what is drawn.
    const int64_t rowHeight = int64_t{linePanel_->height} + nameLabel_->height;
    FitScrollRange(*scrollBar_, static_cast<int64_t>(brokerRows_.size()) * rowHeight,
                   branchListPanel_->height);
    // A page is a tenth of the panel's height, held at 1 or more so that a very low panel does not
    // get a page of zero.
    scrollBar_->pageSize = std::max(1, branchListPanel_->height / 10);

    std::vector<std::string> buyItems, sellItems, pkBuyItems, pkSellItems;
    std::string text, unit;
    GetText(unit, texts::kLots);
    // Both branches push kTopCells cells. A side without a broker must still fill its row, or
    // every later cell would move into the wrong column and the row index would stop matching
    // brokerRows_.
    auto topCells = [&](const ChipsBrokerHalf& half, std::vector<std::string>& out) {
        if (half.id.empty() && half.name.empty()) {
            out.insert(out.end(), kTopCells, std::string());  // a blank line where the side has no broker
            return;
        }
        out.push_back(half.name);
        // OnTopListItemPaint parses this text again to pick the colour of the bar in the next
        // column, so the net must stay directly before the ratio.
        out.push_back(GetText(text, texts::kInteger, half.net) + unit);
        out.push_back(ValueText(half.netRatio));
        out.push_back(ValueText(half.price));
    };
    auto pkCells = [&](const ChipsBrokerHalf& half, std::vector<std::string>& out) {
        if (half.id.empty() && half.name.empty()) {
            out.insert(out.end(), kPkCells, std::string());
            return;
        }
        // The same text goes in twice because OnPkItemPaint writes the first cell as a figure and
        // turns the second into a bar. A share of 0.714 becomes 71.4 percent; NAN stays NAN and
        // shows "-".
        const std::string share = ValueText(half.netShare * 100.0f);
        out.push_back(share);
        out.push_back(share);
        out.push_back(half.name);
    };
    for (const ChipsBrokerRow& row : brokerRows_) {
        topCells(row.buy, buyItems);
        topCells(row.sell, sellItems);
        pkCells(row.buy, pkBuyItems);
        pkCells(row.sell, pkSellItems);
    }
    // The items are set before the columns are fitted, because FitTopColumns measures the names it
    // finds in the list.
    top15BuyListBox_->SetItems(buyItems);
    top15SellListBox_->SetItems(sellItems);
    FitTopColumns(top15BuyListBox_);
    FitTopColumns(top15SellListBox_);
    pkBuyListBox_->SetItems(pkBuyItems);
    pkSellListBox_->SetItems(pkSellItems);

    // The first buyer is taken only while no broker is chosen, so building the rows again does not
    // replace the user's choice.
    if (detailNameLabel_->caption.empty() && !brokerRows_.empty() && !brokerRows_[0].buy.id.empty())
        ChooseBroker(brokerRows_[0].buy.id);
}

// The label's caption is itself the record of the chosen broker: OnBranchListPaint compares ids
// with it to frame the row. The flag only marks that this broker's days are wanted; nothing is
// requested here.
void AnalyseChipsUI::ChooseBroker(const std::string& id) {
    detailNameLabel_->caption = id;
    dailyAsk_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// The period's dates and the chosen broker's days

void AnalyseChipsUI::ApplyDateRange() {
    if (!ControlsComplete())
        return;
    const GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    {
        // The lock covers only the reading of the candles. The two dates are copied into members,
        // so the labels and bars below are updated without holding it.
        GuardedListLock lock(center->candleChartList1);
        const size_t n = center->candleChartList1.Size();
        if (n == 0 || center->candleChartList1.name != Symbol())
            return;
        // The list runs newest first: the latest candle is record 0.
        if (periodDays_ > 0) {
            // With the newest candle first, the period begins at index periodDays_ - 1, held to
            // the oldest record: 5 days over 3 candles read record 2. n is at least 1 here, so the
            // subtraction cannot wrap. With periodDays_ at zero or below, the range already held
            // is kept.
            const RefPtr<datacenter::CandleChartData> last = center->candleChartList1.At(0);
            const RefPtr<datacenter::CandleChartData> first =
                center->candleChartList1.At(std::min(static_cast<size_t>(periodDays_), n) - 1);
            rangeEnd_ = last ? last->date : std::string();
            rangeStart_ = first ? first->date : std::string();
        }
    }
    // Drops the first four characters, the year of an eight-digit date, and gives an empty text
    // for anything of four characters or fewer.
    auto monthDay = [](const std::string& date) { return date.size() > 4 ? date.substr(4) : std::string(); };
    fromToLabel_->caption = monthDay(rangeStart_) + " - " + monthDay(rangeEnd_);
    for (ChipsBar& day : bars_) {
        // Dates are compared as text, which matches calendar order only while they are all year
        // first and of equal width. An empty start puts no day in the range.
        day.inRange = !rangeStart_.empty() && rangeStart_ <= day.bar.date && day.bar.date <= rangeEnd_;
        // Another broker's days never stay on the bars.
        day.brokerNet = day.brokerBuy = day.brokerSell = 0;
    }

    std::vector<std::string> items;
    // Without held rows the items stay empty, and setting them below clears the previous broker's
    // days from the list. A daily row whose date has no bar still gets its line in the list.
    if (DailyRowsHeld()) {
        for (const datacenter::BrokerTradeRow& row : center->brokerTopTable.dailyRows) {
            for (ChipsBar& day : bars_) {
                if (day.bar.date == row.date) {
                    day.brokerNet = row.total;
                    day.brokerBuy = row.buy_volume;
                    day.brokerSell = row.sell_volume;
                }
            }
            // A date that is not eight digits shows no date: never one made up from defaults.
            IndicatorBar dated;
            items.push_back(FillDayBarTexts(dated, row.date, {}) ? dated.longDate : std::string());
            std::string text;
            char cell[32];
            // Lots with the average price in brackets: 2,500,000 shares at 12.5 read
            // "2500(12.50)". snprintf cuts an overlong text to the buffer.
            std::snprintf(cell, sizeof cell, "%d(%.2f)", Lots(row.buy_volume),
                          static_cast<double>(row.buy_avg_price));
            items.push_back(cell);
            std::snprintf(cell, sizeof cell, "%d(%.2f)", Lots(row.sell_volume),
                          static_cast<double>(row.sell_avg_price));
            items.push_back(cell);
            items.push_back(GetText(text, texts::kInteger, row.total / 1000));
        }
    }
    detailListBox_->SetItems(items);
    // The scales are renewed only now, when every bar has its range mark and the broker's figures
    // for this call.
    UpdateScales();
    pendingBar_ = -1;
    ShowBarDetail(-1);
}

// ---------------------------------------------------------------------------------------------------------
// Choosing a broker

void AnalyseChipsUI::OnTopListDown(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    auto* list = dynamic_cast<VCListBox*>(sender);
    const bool buySide = sender == top15BuyListBox_ || sender == pkBuyListBox_;
    const bool sellSide = sender == top15SellListBox_ || sender == pkSellListBox_;
    if (list && (buySide || sellSide)) {
        const int32_t row = list->rowIndex;
        // The list's row index is used directly on brokerRows_, which works because
        // BuildBrokerRows pushes one list row for each broker row in the same order.
        if (list->items.empty() || row < 0 || static_cast<size_t>(row) >= brokerRows_.size())
            return;
        const ChipsBrokerHalf& half =
            buySide ? brokerRows_[static_cast<size_t>(row)].buy : brokerRows_[static_cast<size_t>(row)].sell;
        if (half.id.empty())
            return;  // the blank line of a side without a broker
        // Copied because half refers into brokerRows_: the id stays valid even if the page change
        // on the next line rebuilds the rows.
        const std::string id = half.id;
        OnFuncButtonClick(funcButtons_[1], VCEventArgs{});
        // Set after the page change so that these states have the last word. Button 0 stands for
        // the buy side, and the branch list reads its side from these two flags.
        topButtons_[0]->down = buySide;
        topButtons_[1]->down = !buySide;
        SetBranchHeader(topButtons_[buySide ? 0 : 1]);
        detailNameLabel_->caption = id;
    }
    // Also reached when the sender is none of the four lists: the chosen broker then stays and its
    // days are marked as wanted again. The early returns above leave the flag alone.
    dailyAsk_ = true;
}

void AnalyseChipsUI::OnTopButtonClick(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // The buttons exclude each other: the sender goes down and the others come up. A sender that
    // is not one of them leaves them all up, and the branch list then neither paints nor takes
    // clicks.
    for (VCButton* button : topButtons_)
        button->down = button == sender;
    for (VCButton* button : topButtons_) {
        if (button->down)
            SetBranchHeader(button);
    }
}

void AnalyseChipsUI::OnBranchListDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender || (!topButtons_[0]->down && !topButtons_[1]->down))
        return;
    const int64_t rowHeight = int64_t{nameLabel_->height} + linePanel_->height;
    if (rowHeight <= 0 || args.x <= 0 || args.x >= sender->width)
        return;
    // Finds the row by the layout OnBranchListPaint draws. With rows 30 high and the scroll
    // position at 45, row 2 starts at 15, so a press at y 20 chooses it. Both limits are
    // exclusive, so a press exactly on a row's edge chooses nothing.
    for (size_t i = 0; i < brokerRows_.size(); ++i) {
        const int64_t top = static_cast<int64_t>(i) * rowHeight - scrollBar_->position;
        if (top < args.y && args.y < top + rowHeight) {
            const ChipsBrokerHalf& half = topButtons_[0]->down ? brokerRows_[i].buy : brokerRows_[i].sell;
            if (!half.id.empty())
                ChooseBroker(half.id);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Painters

void AnalyseChipsUI::FitTopColumns(VCListBox* list) {
    // The widths go back to their base shares first. Without this, each call would take more from
    // the bar column on top of what earlier calls took.
    FitColumns(list, {0.30f, 0.24f, 0.22f, 0.24f});
    if (!list || list->columnWidths.size() < 3)
        return;
    list->canvas.font = list->font;
    int32_t need = 0;
    // Steps by a whole row, so only the names in column 0 are measured. The widest one plus its
    // padding on both sides is the width wanted.
    for (size_t i = 0; i < list->items.size(); i += kTopCells) {
        int32_t w = 0, h = 0;
        if (list->canvas.TextExtent(list->items[i], &w, &h))
            need = std::max(need, w + 2 * list->textPadding);
    }
    // The bars keep half their share, and never less than their header's title needs: a narrower column cut
    // its 比重 in two.
    int32_t keep = list->columnWidths[2] / 2;
    if (list->headers.size() > 2) {
        std::string title = list->headers[2];
        if (!title.empty() && title.back() == '\n')
            title.pop_back();
        list->canvas.font = list->headerFont;
        int32_t w = 0, h = 0;
        // Held to the column's present width, so that keep cannot exceed it and the upper limit of
        // the clamp below does not turn negative.
        if (!title.empty() && list->canvas.TextExtent(title, &w, &h))
            keep = std::max(keep, std::min(list->columnWidths[2], w + 2 * list->textPadding));
        list->canvas.font = list->font;
    }
    // Width moves from the bars to the names and the sum of the two stays the same. With names at
    // 90, bars at 66 and keep at 33, a need of 110 moves 20, while a need of 140 moves only 33.
    const int32_t taken = std::clamp(need - list->columnWidths[0], 0, list->columnWidths[2] - keep);
    list->columnWidths[0] += taken;
    list->columnWidths[2] -= taken;
}

// Shrinks the font first and cuts the text only as a last resort. The smaller size is left on the
// canvas on purpose for the caller to draw with, so the caller has to save and restore the font.
std::string AnalyseChipsUI::FitBrokerName(VCCanvas& canvas, const std::string& name, int32_t room) {
    int32_t w = 0, h = 0;
    if (room <= 0 || !canvas.TextExtent(name, &w, &h) || w <= room)
        return name;
    // The minimum keeps the floor from lying above the present size, so a font that is already
    // small is never enlarged.
    const int32_t floor = std::min(canvas.font.size, SmallestTradeListFontSize());
    while (w > room && canvas.font.size > floor) {
        --canvas.font.size;
        canvas.TextExtent(name, &w, &h);
    }
    if (w <= room)
        return name;
    // Even the floor is too wide: as many whole characters as fit, then the ellipsis.
    const std::string ellipsis = "\u2026";
    std::string kept;
    // Advances by whole UTF-8 characters so that none is split, and measures each try together
    // with the ellipsis. If not even one character fits, the ellipsis alone is returned.
    for (int offset = 0;;) {
        const int size = Utf8CharSize(name.c_str(), offset);
        if (size <= 0)
            break;
        std::string longer = name.substr(0, static_cast<size_t>(offset + size));
        if (!canvas.TextExtent(longer + ellipsis, &w, &h) || w > room)
            break;
        kept = std::move(longer);
        offset += size;
    }
    return kept + ellipsis;
}

void AnalyseChipsUI::OnTopListItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect, text] = ItemOf(sender, args);
    if (!list)
        return;
    VCCanvas& canvas = list->canvas;
    switch (args.key % kTopCells) {
        case 0:
            FittedName(canvas, *text, rect, list->textPadding);
            break;
        case 1:
            // A net sale keeps its minus sign: the sell side's nets read as sales without their colour too.
            RightAligned(canvas, *text, rect, list->textPadding);
            break;
        case 2: {
            // The colour comes from the net in the cell to the left, not from the ratio: on the
            // sell side two negative nets give a positive ratio. Column 2 is never the first item,
            // so key - 1 is a valid index.
            int32_t net = 0;
            ParseInt(list->items[static_cast<size_t>(args.key - 1)], net);
            float ratio = NAN;
            // "-" and blank cells keep NAN, so FillBar leaves them without a bar.
            if (*text != "-" && !text->empty())
                ParseFloat(*text, ratio);
            FillBar(canvas, rect, ratio,
                    net > 0   ? palette::kRise.Vc()
                    : net < 0 ? palette::kFall.Vc()
                              : list->font.textColor);
            break;
        }
        default:
            RightAligned(canvas, *text, rect, list->textPadding);
            break;
    }
    BottomLine(canvas, rect);
}

void AnalyseChipsUI::OnListHeaderPaint(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnHeader(sender, args);
    if (!list)
        return;
    VCCanvas& canvas = list->canvas;
    const std::string& text = list->headers[static_cast<size_t>(args.key)];
    if (args.key == 3)
        RightAligned(canvas, text, rect, list->textPadding);
    else
        canvas.TextOut(text);
    int32_t penX = 0, penY = 0;
    canvas.GetPen(&penX, &penY);
    canvas.color = kLineColour;
    canvas.MoveTo(rect[0], rect[1]);
    canvas.LineTo(rect[2], rect[1]);
    canvas.MoveTo(rect[0], rect[3] - 1);
    canvas.LineTo(rect[2], rect[3] - 1);
    canvas.color = VCColor{0.0f, 0.0f, 0.0f, 1.0f};
    canvas.MoveTo(penX, penY);
}

void AnalyseChipsUI::OnPkItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect, text] = ItemOf(sender, args);
    if (!list)
        return;
    VCCanvas& canvas = list->canvas;
    switch (args.key % kPkCells) {
        case 0: {
            float share = 0.0f;
            ParseFloat(*text, share);
            // The minus sign is cut off, so "-33.3" reads "33.3"; the bar in the next cell shows
            // the sign by its colour.
            canvas.TextOut(share < 0.0f && !text->empty() ? text->substr(1) : *text);
            break;
        }
        case 1: {
            if (text->empty() || *text == "-")
                break;
            float share = 0.0f;
            ParseFloat(*text, share);
            // The cell holds a percentage while FillBar wants a fraction: 71.4 fills 0.714 of the
            // width.
            FillBar(canvas, rect, share / 100.0f, palette::SignColour(share).Vc());
            break;
        }
        default:
            RightAligned(canvas, *text, rect, list->textPadding);
            break;
    }
}

void AnalyseChipsUI::OnDetailItemPaint(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect, text] = ItemOf(sender, args);
    if (!list)
        return;
    VCCanvas& canvas = list->canvas;
    if (args.key % kDetailCells == 3) {
        int32_t net = 0;
        ParseInt(*text, net);
        // The colour has to be on the canvas font before RightAligned runs, since that function
        // draws with the current font and restores it to what it found. The list's own font is put
        // back afterwards for the other cells.
        const VCFontStyle saved = canvas.font;
        canvas.font.textColor = palette::SignColour(net).Vc();
        RightAligned(canvas, *text, rect, list->textPadding);
        canvas.font = saved;
    } else {
        canvas.TextOut(*text);
    }
    BottomLine(canvas, rect);
}

void AnalyseChipsUI::OnTopPanelPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    // The split and both captions are worked out at each paint from the stored totals. Totals of
    // 300 and 100 on a panel 200 wide put the split at 150 and write 75 and 25 percent. The labels
    // are drawn last so that they lie on top of the two rectangles.
    const double r = BalanceShare(buyNetTotal_, sellNetTotal_);
    const float left = static_cast<float>(sender->left);
    const float top = static_cast<float>(sender->top);
    const float width = static_cast<float>(sender->width);
    const float split = static_cast<float>(width * r);
    GLSetColor(palette::kRise.rgba);
    GLFillRect(left, top, split, static_cast<float>(sender->height));
    GLSetColor(kBalanceFall);
    GLFillRect(left + split, top, width - split, static_cast<float>(sender->height));
    std::string text;
    buyLabel_->caption = GetText(text, kTextBrokerPercent, 100.0 * r);
    sellLabel_->caption = GetText(text, kTextBrokerPercent, (1.0 - r) * 100.0);
    buyLabel_->Draw();
    sellLabel_->Draw();
}

// The order is name, bought, sold, net, and OnBranchListPaint hands the cells to its labels by
// these positions. The net is the difference of the cut lots, so it agrees with the two figures
// beside it: 2,100 shares bought and 1,900 sold show 2, 1 and a net of 1. The subtraction is done
// in 64 bits to avoid overflow.
std::array<std::string, 4> AnalyseChipsUI::BranchCells(const ChipsBrokerHalf& half) {
    std::array<std::string, 4> cells;
    cells[0] = half.name;
    char cell[48];
    std::snprintf(cell, sizeof cell, "%d(%.2f)", half.buyLots, static_cast<double>(half.buyAvg));
    cells[1] = cell;
    std::snprintf(cell, sizeof cell, "%d(%.2f)", half.sellLots, static_cast<double>(half.sellAvg));
    cells[2] = cell;
    std::snprintf(cell, sizeof cell, "%lld", static_cast<long long>(int64_t{half.buyLots} - half.sellLots));
    cells[3] = cell;
    return cells;
}

// Uses the same difference as the net text in BranchCells, so the colour cannot contradict the
// figure.
VCColor AnalyseChipsUI::BranchNetColour(const ChipsBrokerHalf& half) {
    return palette::SignColour(int64_t{half.buyLots} - half.sellLots).Vc();
}

void AnalyseChipsUI::OnBranchListPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender || brokerRows_.empty() ||
        (!topButtons_[0]->down && !topButtons_[1]->down))
        return;
    const bool buySide = topButtons_[0]->down;
    const int32_t rowHeight = nameLabel_->height + linePanel_->height;
    const int32_t panelBottom = sender->top + sender->height;
    // One set of labels and one line panel serve as the pattern for all rows. y is the offset of
    // the current row from that pattern, and it starts negative when the list is scrolled down.
    int32_t y = -scrollBar_->position;
    VCCanvas& canvas = sender->canvas;
    const VCColor savedColour = netLabel_->font.textColor;
    for (const ChipsBrokerRow& row : brokerRows_) {
        if (nameLabel_->top + y >= panelBottom)
            break;
        const ChipsBrokerHalf& half = buySide ? row.buy : row.sell;
        const std::array<std::string, 4> cells = BranchCells(half);
        nameLabel_->caption = cells[0];
        buyAvgLabel_->caption = cells[1];
        sellAvgLabel_->caption = cells[2];
        netLabel_->caption = cells[3];
        netLabel_->font.textColor = BranchNetColour(half);
        // Each label is moved, drawn and moved back at once. Without the move back, the offsets
        // would add up from row to row.
        for (VCLabel* label : {nameLabel_, sellAvgLabel_, buyAvgLabel_, netLabel_}) {
            label->top += y;
            label->Draw();
            label->top -= y;
        }
        const float barLeft = static_cast<float>(linePanel_->left);
        const float barTop = static_cast<float>(linePanel_->top + y);
        const float lineWidth = static_cast<float>(linePanel_->width);
        const float share = std::isfinite(half.tradeShare) ? std::clamp(half.tradeShare, 0.0f, 1.0f) : 0.0f;
        GLSetColor(palette::kRise.rgba);
        GLFillRect(barLeft, barTop, lineWidth * share, static_cast<float>(linePanel_->height));
        GLSetColor(palette::kFall.rgba);
        GLFillRect(barLeft + lineWidth * share, barTop, lineWidth * (1.0f - share),
                   static_cast<float>(linePanel_->height));
        // Frames the chosen broker. The canvas counts from the panel's own corner while the
        // label's top is in the same coordinates as the panel's, so the difference is taken out:
        // panel top 100, label top 104 and y 30 put the frame at 35, one pixel inside the row.
        if (!half.id.empty() && half.id == detailNameLabel_->caption) {
            int32_t penX = 0, penY = 0;
            canvas.GetPen(&penX, &penY);
            canvas.color = palette::kVolume.Vc();
            canvas.MoveTo(0, y - (sender->top - nameLabel_->top) + 1);
            canvas.DrawRect(sender->width - 1, nameLabel_->height - 2);
            canvas.MoveTo(penX, penY);
        }
        y += rowHeight;
    }
    // Only the colour needs restoring here, as the positions were put back row by row. The
    // captions keep the texts of the last row drawn.
    netLabel_->font.textColor = savedColour;
}
