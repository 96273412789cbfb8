// The simulated-trading screen's records and their arithmetic: the holding and order rows built from the data
// centre's pool, positions and orders, prices kept in whole ticks, amounts in 64 bits, and the account
// topic's events applied to the data centre's orders and holdings.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "net/LumeriStockRegistry.h"

class GameCenter;

namespace trading {

// One line of the holdings table.
struct HoldingRow {
    int32_t top = 0;
    int32_t height = 0;
    std::string code;
    std::string name;
    std::string subId;      // the row's quote subscription; empty while not subscribed
    QuoteWatch quoteWatch;  // the stock's quotes, taken on the screen's next frame
    double price = 0.0;
    double value = 0.0;
    int32_t shares = 0;
    double cost = 0.0;
    double averageCost = 0.0;
    double profit = 0.0;
    double profitRate = 0.0;
};

// One line of the orders table: an order with the fields of its latest requests and its fills.
struct OrderRow {
    int32_t top = 0;
    int32_t height = 0;
    std::string fn;
    std::string oid;
    int32_t side = 0;  // 0 buy, 1 sell
    std::string symbol;
    std::string stockName;
    std::string subId;
    QuoteWatch quoteWatch;
    std::string ex;
    std::string ot;
    std::string tif;
    double limitUp = 0.0;
    double limitDown = 0.0;
    double reference = 0.0;
    double last = 0.0;
    int32_t tot = 0;
    double price = 0.0;
    int32_t quantity = 0;  // units of 1000 shares
    int32_t filled = 0;    // units
    double filledAmount = 0.0;
    bool editable = true;
    bool cancellable = true;
    bool cancelled = false;
};

using HoldingRows = std::deque<std::unique_ptr<HoldingRow>>;
using OrderRows = std::deque<std::unique_ptr<OrderRow>>;

inline constexpr int32_t kSharesPerUnit = 1000;

// ---- Prices in whole ticks (hundredths) ----

// The price in hundredths, rounded; 0 for a value that is not finite or not above 0.
int64_t PriceTicks(double price);
double TicksPrice(int64_t ticks);
// One exchange tick up or down from the price (the band's step at the price, the lower band's step at a
// band's bottom edge going down), in hundredths.
int64_t StepTicks(int64_t ticks, bool up);

// ---- Texts ----

// "%.2f", or "-" for a value that is not finite.
std::string PriceText(double price);
// Whole number with "," between groups of three digits, 64 bits wide.
std::string WholeText(int64_t value);
// The value rounded to a whole number and grouped; "-" for a value that is not finite.
std::string RoundedText(double value);
// A rate with two decimals; "-" when it is not finite.
std::string RateText(double rate);
// Units x 1000 x price, rounded to the nearest whole number (1 unit at 0.29 is 290, never 289).
int64_t OrderAmount(int64_t units, double price);
// The shares of a number of units, as shown.
std::string SharesText(int64_t units);

// ---- Tables ----

struct Totals {
    double cost = 0.0;
    double value = 0.0;
};

// The holdings from the pool list: records with held shares (amt + today's fills) above 0.
HoldingRows BuildHoldingRows(GameCenter& center, Totals& totals);
// Profit and rate from a live price; the rate is NaN (shown "-") for a cost of 0.
void ApplyHoldingPrice(HoldingRow& row, double price);
// The orders from the order list: each order's requests in order (those naming a stock outside the pool are
// passed over), its fills, and the buttons its state allows. Orders without a pool stock give no row.
OrderRows BuildOrderRows(GameCenter& center);

// What an account event changed, for the screen to rebuild.
struct AccountChange {
    bool orders = false;
    bool holdings = false;
};
// Applies one body of the account topic to the data centre's orders and holdings: RN a new order of a
// request this client sent, RF a fill (once per seq), RC and RR a cancel or change of a known order.
AccountChange ApplyAccountBody(GameCenter& center, const std::string& body);

}  // namespace trading
