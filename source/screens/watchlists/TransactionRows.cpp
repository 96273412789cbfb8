// The simulated-trading screen's records and their arithmetic.
#include "screens/watchlists/TransactionRows.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "globalfunc/MarketRules.h"

namespace trading {

namespace {

// A tick of GetPriceTick carries a tiny excess so float sums never fall short; in hundredths it is whole.
int64_t TickHundredths(float tick) {
    // The floor of 1 makes StepTicks move whatever the table returns: a tick of 0.05 with its
    // excess gives a little over 5 and rounds to 5, while one that rounds to 0 still counts as one
    // hundredth.
    return std::max<int64_t>(1, std::llround(static_cast<double>(tick) * 100.0));
}

std::string TextOf(DataNode& node, const char* name) {
    DataNode* child = node.FindChild(name);
    return child ? child->value : std::string();
}

bool HasFill(GameCenter::OrderData& order, const std::string& seq) {
    for (size_t i = 0; RefPtr<GameCenter::OrderFills> fill = order.orderFills.At(i); ++i) {
        if (fill->seq == seq)
            return true;
    }
    return false;
}

}  // namespace

int64_t PriceTicks(double price) {
    // The upper bound keeps the product at 1e17 or less, well inside int64_t, so llround has a
    // defined result. A positive price below half a hundredth, such as 0.004, also ends as 0, so 0
    // has to be read as no usable price.
    if (!std::isfinite(price) || price <= 0.0 || price > 1e15)
        return 0;
    return std::llround(price * 100.0);
}

double TicksPrice(int64_t ticks) {
    return static_cast<double>(ticks) / 100.0;
}

int64_t StepTicks(int64_t ticks, bool up) {
    const auto [upTick, downTick] = GetPriceTick(static_cast<float>(TicksPrice(ticks)));
    return up ? ticks + TickHundredths(upTick) : ticks - TickHundredths(downTick);
}

std::string PriceText(double price) {
    if (!std::isfinite(price))
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

std::string WholeText(int64_t value) {
    const bool negative = value < 0;
    // Through the unsigned magnitude, so the most negative value has one too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits;
    int count = 0;
    do {
        // A comma goes in before the 4th, 7th and later digits counted from the right, so 1234567
        // grows from 567 to 4,567 to 1,234,567. The do loop runs once even for 0, which gives "0"
        // and not an empty text.
        if (count > 0 && count % 3 == 0)
            digits.insert(digits.begin(), ',');
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++count;
    } while (magnitude > 0);
    return negative ? "-" + digits : digits;
}

std::string RoundedText(double value) {
    // llround has no defined result outside int64_t, whose limit is about 9.22e18; the test stops
    // a little short of it.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return "-";
    return WholeText(std::llround(value));
}

std::string RateText(double rate) {
    if (!std::isfinite(rate))
        return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", rate);
    return text;
}

int64_t OrderAmount(int64_t units, double price) {
    const double amount = static_cast<double>(units) * kSharesPerUnit * price;
    if (!std::isfinite(amount) || std::fabs(amount) >= 9.2e18)
        return 0;
    return std::llround(amount);
}

std::string SharesText(int64_t units) {
    return WholeText(units * kSharesPerUnit);
}

HoldingRows BuildHoldingRows(GameCenter& center, Totals& totals) {
    HoldingRows rows;
    totals = Totals();
    for (size_t i = 0; RefPtr<GameCenter::InventoryData> record = center.inventoryList.At(i); ++i) {
        // The sum is made in 64 bits, so it can't wrap before the range test. What passes the test
        // is above 0 and fits the row's int32_t, so the division by shares below is defined.
        const int64_t held = int64_t{record->amt} + record->filledShares;
        if (held <= 0 || held > std::numeric_limits<int32_t>::max())
            continue;
        auto row = std::make_unique<HoldingRow>();
        row->code = record->stock_code;
        row->name = record->stock_name;
        row->price = record->price;
        row->shares = static_cast<int32_t>(held);
        row->value = row->price * static_cast<double>(row->shares);
        // Cost joins the record's figure with the fills booked by ApplyAccountBody: 2000 shares
        // costing 100000 plus a buy of 1000 at 56 make 3000 shares, a cost of 156000 and an
        // average of 52.
        row->cost = record->amt_cost + record->filledAmount;
        row->averageCost = row->cost / static_cast<double>(row->shares);
        row->profit = record->ur_profit;
        // A cost of 0 has no rate; the service's figure would be a division by it.
        row->profitRate = row->cost != 0.0 ? static_cast<double>(record->ur_profit_rate)
                                           : std::numeric_limits<double>::quiet_NaN();
        totals.cost += row->cost;
        totals.value += row->value;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Works from the row's own shares and cost: 3000 shares with a cost of 156000 at a price of 55 are
// worth 165000, a profit of 9000 and a rate of about 5.77. Totals aren't touched here, so the
// caller has to bring them up to date.
void ApplyHoldingPrice(HoldingRow& row, double price) {
    if (!std::isfinite(price))
        return;
    row.price = price;
    row.value = static_cast<double>(row.shares) * price;
    row.profit = row.value - row.cost;
    row.profitRate =
        row.cost != 0.0 ? row.profit / row.cost * 100.0 : std::numeric_limits<double>::quiet_NaN();
}

OrderRows BuildOrderRows(GameCenter& center) {
    OrderRows rows;
    for (size_t i = 0; RefPtr<GameCenter::OrderData> order = center.orderList.At(i); ++i) {
        auto row = std::make_unique<OrderRow>();
        row->oid = order->oid;
        bool found = false;
        // Requests are replayed in list order on the same row, so it ends with the state after the
        // last one. A new order of 5 units at 50 followed by a quantity change of 2 shows 3 units
        // at 50.
        for (size_t r = 0; RefPtr<GameCenter::Requests> request = order->requests.At(r); ++r) {
            RefPtr<GameCenter::InventoryData> stock = center.inventoryList.Find(request->sym);
            if (!stock)
                continue;
            found = true;
            row->fn = request->fn;
            // A cancel leaves side, price and quantity alone, so the cancelled row still shows
            // what the order was.
            if (request->fn != "C" && request->fn != "RC") {
                row->side = request->bs == "B" ? 0 : 1;
                row->ex = request->ex;
                row->ot = request->ot;
                row->tif = request->tif;
                row->tot = request->tot;
                if (request->fn == "R" || request->fn == "RR") {
                    if (request->act == "P") {
                        row->price = request->px;
                    } else if (request->act == "Q") {
                        row->quantity -= request->qty;
                    } else if (request->act.empty()) {
                        // Without an act the fields decide, and price comes first: on a row at 50,
                        // a request with px 51 and qty 2 moves the price only, while px 50 or 0
                        // with qty 2 takes 2 units off.
                        if (request->px != 0.0 && request->px != row->price)
                            row->price = request->px;
                        else if (request->qty != 0)
                            row->quantity -= request->qty;
                    }
                } else {
                    row->quantity = request->qty;
                    row->price = request->px;
                }
            }
            row->symbol = request->sym;
            row->stockName = stock->stock_name;
        }
        if (!found)
            continue;
        for (size_t f = 0; RefPtr<GameCenter::OrderFills> fill = order->orderFills.At(f); ++f) {
            row->filled += fill->qty;
            row->filledAmount += static_cast<double>(fill->qty) * kSharesPerUnit * fill->px;
        }
        // fn is that of the last request with a pool stock, so a cancel counts only when no such
        // request follows it.
        if (row->fn == "C" || row->fn == "RC") {
            row->cancelled = true;
            row->editable = false;
            row->cancellable = false;
        } else {
            // One fill is enough to block the cancel, yet the order can still be changed while
            // units remain: 3 units with 1 filled can be changed, 3 of 3 can't, and neither can an
            // order of a single unit.
            if (row->filled > 0)
                row->cancellable = false;
            if (row->quantity < 2 || row->filled >= row->quantity)
                row->editable = false;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

AccountChange ApplyAccountBody(GameCenter& center, const std::string& body) {
    AccountChange change;
    DataNode document;
    if (!JsonDoc(&document).Parse(body))
        return change;
    if (DataNode* err = document.FindChild("err"); err && err->value != "00")
        return change;
    const std::string fn = TextOf(document, "fn");
    if (fn.size() != 2)
        return change;
    if (fn == "RN") {
        RefPtr<GameCenter::Requests> request = MakeRef<GameCenter::Requests>();
        request->Read(document);
        // RN must answer a request in requestCheckList. An oid already in orderList means the
        // order is known, so a repeated event adds no second one.
        if (!center.requestCheckList.Find(request->req) || center.orderList.Find(request->oid))
            return change;
        RefPtr<GameCenter::OrderData> order = MakeRef<GameCenter::OrderData>();
        order->oid = request->oid;
        order->requests.Add(request);
        center.orderList.Add(order);
        change.orders = true;
    } else if (fn == "RF") {
        RefPtr<GameCenter::OrderFills> fill = MakeRef<GameCenter::OrderFills>();
        fill->Read(document);
        RefPtr<GameCenter::OrderData> order = center.orderList.Find(fill->oid);
        const size_t requests = order ? order->requests.Size() : 0;
        if (requests > 0 && !HasFill(*order, fill->seq)) {
            RefPtr<GameCenter::Requests> last = order->requests.At(requests - 1);
            const bool buy = last && last->bs == "B";
            order->orderFills.Add(fill);
            // The fill is booked on the pool record too, where BuildHoldingRows adds it to amt and
            // amt_cost. A buy of 2 units at 50 adds 2000 shares and 100000; a sell takes the same
            // away. For a stock outside the pool only the order gets the fill.
            if (RefPtr<GameCenter::InventoryData> stock = center.inventoryList.Find(fill->sym)) {
                const int64_t shares = int64_t{fill->qty} * kSharesPerUnit;
                const int64_t held = int64_t{stock->filledShares} + (buy ? shares : -shares);
                stock->filledShares = static_cast<int32_t>(std::clamp<int64_t>(
                    held, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
                const double amount = static_cast<double>(shares) * fill->px;
                stock->filledAmount += buy ? amount : -amount;
            }
        }
        change.orders = true;
        change.holdings = true;
    } else if (fn == "RC" || fn == "RR") {
        RefPtr<GameCenter::Requests> request = MakeRef<GameCenter::Requests>();
        request->Read(document);
        // "00" is the service's no-error code, as for every other event.
        if ((!request->err.empty() && request->err != "00") || !center.requestCheckList.Find(request->req))
            return change;
        if (RefPtr<GameCenter::OrderData> order = center.orderList.Find(request->oid))
            order->requests.Add(request);
        change.orders = true;
    }
    return change;
}

}  // namespace trading
