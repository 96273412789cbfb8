// The ranking row's live-quote fill and its subscription upkeep.
#include "screens/market/RankingRow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datacenter/RankingRecords.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/RefMutex.h"
#include "foundation/StockPreset.h"
#include "globalfunc/NumberFormat.h"
#include "globalfunc/Rounding.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/FeedSlots.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

// Text id of the words that precede the sign in amountLabel.
constexpr int32_t kRankingRowTextNetFlow = 59;

// The format must take two doubles and then a string, in that order; a result beyond 95 characters
// is cut.
std::string RankingRowFormat(const char* format, double a, double b, const std::string& suffix) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, suffix.c_str());
    return text;
}

}  // namespace

// Fills the row's texts, colour and state from the symbol's record. It returns early while the
// record has no match, which leaves the row's earlier contents and hasData as they were.
void TopLegalRow::FillFromQuote() {
    if (code.empty())
        return;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> record = registry.GetOrCreate(code);
    if (!record)
        return;
    bool matched = false;
    {
        // The record's contents are read under the registry's mutex, in short scopes that end
        // before the next registry call or the formatting.
        RefMutexLock lock(registry.Mutex());
        matched = !record->match.empty();
    }
    if (!matched) {
        // The day's quote snapshot of the symbol may fill the record.
        record = registry.GetQuoteStock(code);
        RefMutexLock lock(registry.Mutex());
        if (!record || record->match.empty())
            return;
    }

    double reference = 0.0, fillRef = 0.0, high = 0.0, low = 0.0, last = 0.0, bid = 0.0, ask = 0.0;
    int32_t fillVolume = 0, totalVolume = 0;
    std::string time;
    {
        RefMutexLock lock(registry.Mutex());
        // On failure all three are zeroed, and 0 stands for absent below: no limit can be reached,
        // and without a reference the change reads "- -".
        if (!record->GetBullBearRef(limitUp, limitDown, reference))
            limitUp = limitDown = reference = 0.0;
        record->ParseLastMatch(last, fillVolume, totalVolume, fillRef, time, bid, ask);
        if (!record->GetDayHighLow(high, low))
            high = low = 0.0;
    }
    // A NaN or an infinity becomes 0 here and so falls under the same absent cases.
    limitUp = FiniteOrZero(limitUp);
    limitDown = FiniteOrZero(limitDown);
    reference = FiniteOrZero(reference);
    price = FiniteOrZero(last);
    matchRef = FiniteOrZero(fillRef);
    dayHigh = FiniteOrZero(high);
    dayLow = FiniteOrZero(low);

    char text[64];
    std::snprintf(text, sizeof text, "%.02f ", price);
    priceText = text;
    volumeText = std::to_string(totalVolume) + texts::Of(texts::kLots);
    volume = totalVolume;

    // The state runs from "1" at the lower limit through "2" falling, "3" unchanged and "4" rising
    // to "5" at the upper limit.
    colour = palette::kFlat.Bgr();
    state = "3";
    if (reference > 0.0) {
        // The change as shown, to the cent: a reference off the price's ticks left a change of a fraction of
        // a cent that read "-0.00(-0.00%)" in the falling colour.
        const float change = RoundTo(2, static_cast<float>(price - reference));
        // The percentage comes from the rounded change, so both figures agree: 52.50 against 50.00
        // gives "+2.50(+5.00%)" and the rise mark.
        changePercent = static_cast<float>(change / reference * 100.0);
        // A tiny reference can push the quotient beyond what a float holds.
        if (!std::isfinite(changePercent))
            changePercent = 0.0f;
        std::string suffix;
        // A negative number prints its own minus, so only the rising format needs a written sign.
        const char* format = "%.02f(%.02f%%)%s";
        if (change > 0.0f) {
            suffix = texts::Of(texts::kRiseMark);
            format = "+%.02f(+%.02f%%)%s";
            colour = palette::kRise.Bgr();
        } else if (change < 0.0f) {
            suffix = texts::Of(texts::kFallMark);
            colour = palette::kFall.Bgr();
        }
        // A limit of 0 is a quote without limits: nothing is at it.
        if (change > 0.0f) {
            state = "4";
            if (limitUp > 0.0 && price >= limitUp) {
                state = "5";
                colour = palette::kFlat.Bgr();
            }
        } else if (change < 0.0f) {
            state = "2";
            if (limitDown > 0.0 && limitDown >= price) {
                state = "1";
                colour = palette::kFlat.Bgr();
            }
        }
        changeText = RankingRowFormat(format, change, changePercent, suffix);
    } else {
        // Without a reference price there is no change to show.
        changePercent = 0.0f;
        changeText = "- -";
    }

    if (dayHigh > 0.0 || dayLow > 0.0) {
        amountText.clear();
        amountLabel = texts::Of(kRankingRowTextNetFlow) + " ";
        // The sign tells whether the price lies above or below the fill's reference; at an equal
        // price the label gets none.
        const char* sign = price > matchRef ? "+" : price < matchRef ? "-" : nullptr;
        if (sign) {
            // The volume is in lots of 1000 shares: 5 lots at 20.50 make 102500.
            tradeAmount = static_cast<float>(price * static_cast<double>(fillVolume) * 1000.0);
            amountLabel += sign;
        }
        FormatLargeNumber(amountText, 2, false, std::fabs(static_cast<double>(tradeAmount)));
    } else {
        amountText.clear();
        amountLabel.clear();
    }
    // Ends the no-data timeout in KeepSubscribed.
    hasData = true;
}

// Meant to be called repeatedly with the elapsed seconds. A row without an id tries to subscribe
// on each call; one that has an id but no data after kNoDataSeconds drops the id, so the next call
// subscribes anew.
void TopLegalRow::KeepSubscribed(float dt) {
    if (subscriptionId.empty()) {
        quoteWatch.Watch(code);
        std::string id;
        // The returned flag and the id are handled apart: the row may fill at once, yet without an
        // id it tries again on the next call.
        if (kit::StockSubscribeSlot::Current()(code, id))
            FillFromQuote();
        if (!id.empty()) {
            subscriptionId = id;
            subscribedFor = 0.0f;
        }
    }
    if (!subscriptionId.empty() && !hasData) {
        subscribedFor += dt;
        if (subscribedFor > kNoDataSeconds)
            subscriptionId.clear();
    }
}

// Returns null for a code that StockPreset doesn't know, so the caller has to check. The row comes
// without prices; these arrive through FillFromQuote.
std::unique_ptr<TopLegalRow> TopLegalRow::FromNetRecord(const datacenter::NetSellBuyInShares& record) {
    const auto* stock = StockPreset::Find(record.code);
    if (!stock)
        return nullptr;
    auto row = std::make_unique<TopLegalRow>();
    row->code = record.code;
    row->name = stock->Name;
    row->value = record.count4;
    row->figure1 = record.value5;
    row->figure2 = record.value8;
    row->count1 = record.count6;
    row->count2 = record.count7;
    return row;
}

// Places the rows under each other at equal height and returns how far the list can scroll: 30
// rows of 40 in a panel of 500 give 700, and a list that fits gives 0. Sums are made in 64 bits
// and capped.
int32_t TopLegalRow::Stack(Rows& rows, int32_t height, int32_t panelHeight) {
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->y = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(i) * height, INT32_MAX));
        rows[i]->height = height;
    }
    const int64_t content = static_cast<int64_t>(rows.size()) * height;
    return static_cast<int32_t>(std::clamp<int64_t>(content - panelHeight, 0, INT32_MAX));
}

void TopLegalRow::TakeWatchedQuotes(Rows& rows) {
    const uint32_t quoted = LumeriStockRegistry::ChangeOf(LumeriStockRegistry::kMsgQuote);
    for (std::unique_ptr<TopLegalRow>& row : rows) {
        // Take() stands first so that it runs for unsubscribed rows too and their pending changes
        // are used up.
        if ((row->quoteWatch.Take() & quoted) && !row->subscriptionId.empty())
            row->FillFromQuote();
    }
}

// Clears the ids alone; KeepShownSubscribed then subscribes the shown rows again, while their
// figures stay.
void TopLegalRow::ForgetSubscriptions(Rows& rows) {
    for (std::unique_ptr<TopLegalRow>& row : rows)
        row->subscriptionId.clear();
}

void TopLegalRow::KeepShownSubscribed(Rows& rows, float dt) {
    for (std::unique_ptr<TopLegalRow>& row : rows) {
        // Rows that aren't shown start no subscription here, and their no-data time stands still.
        if (row->shown)
            row->KeepSubscribed(dt);
    }
}
