/*
 * Turns live index and future quotes into a price and a change, and paints them on a pair of
 * labels. ReadIndex and ReadFutures look up a subscribed record by symbol and fill a Figures,
 * returning false while there is no quote to show. ShowChange then takes those Figures and writes
 * both labels through ShowLabel, which skips a null label. The referenced flag links the two
 * halves: ReadFutures clears it when no change can be computed, and ShowChange then shows the
 * caller's text instead.
 */
#include "screens/views/IndexStrip.h"

#include <cmath>
#include <cstdint>

#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace indexstrip {

bool ReadIndex(const std::string& symbol, Figures& figures, std::string* time, double* turnover) {
    RefPtr<SubscribedExponent> record = NyrelExponentStompClient::FindExponent(symbol);
    if (!record || record->IsQuoteEmpty())
        return false;
    int32_t count = 0;
    double quoteTurnover = 0.0;
    std::string quoteTime;
    figures = Figures{};
    if (!record->GetLatest(figures.value, figures.delta, figures.percent, count, quoteTurnover, quoteTime))
        return false;
    // The value stays while the change is zeroed, so ShowChange prints the price in white beside
    // 0.00(0.00%).
    if (IsNowAtOrAfter(8, 25) && IsNowAtOrBefore(8, 59))
        figures.delta = figures.percent = 0.0;
    if (time)
        *time = quoteTime;
    if (turnover)
        *turnover = quoteTurnover;
    return true;
}

bool ReadFutures(const std::string& symbol, Figures& figures) {
    RefPtr<SubscribedFuture> record = LumeriFutureStomp::FindQuote(symbol);
    if (!record || record->IsQuoteEmpty())
        return false;
    double limitUp = 0.0, limitDown = 0.0, reference = 0.0;
    record->GetBullBearRef(limitUp, limitDown, reference);
    double part3 = 0.0, part5 = 0.0, part6 = 0.0;
    int32_t volume = 0, part2 = 0;
    std::string time;
    figures = Figures{};
    record->SubscribedStock::GetLastMatch(figures.value, volume, part2, part3, time, part5, part6);
    // A zero reference would divide by zero in the percent. The delta is still computed in that
    // case, so a caller has to test referenced before using it.
    figures.referenced = reference != 0.0 && std::isfinite(reference);
    figures.delta = figures.value - reference;
    figures.percent = figures.referenced ? figures.delta / reference * 100.0 : 0.0;
    if (IsNowAtOrAfter(8, 25) && IsNowAtOrBefore(8, 44))
        figures.delta = figures.percent = 0.0;
    return true;
}

void ShowLabel(VCLabel* label, const std::string& caption, const VCColor& colour) {
    if (!label)
        return;
    label->caption = caption;
    label->font.textColor = colour;
}

void ShowChange(VCLabel* price, VCLabel* change, const Figures& figures, const char* noReference) {
    const VCColor white = palette::kFlat.Vc();
    std::string text;
    ShowLabel(price, FormatTextArgs(text, "%.02f", figures.value), white);
    if (!figures.referenced) {
        ShowLabel(change, noReference, white);
        return;
    }
    // The neutral text goes in first, so the early return below leaves a complete label for a zero
    // or non-finite change.
    ShowLabel(change, "0.00(0.00%)", white);
    if (!std::isfinite(figures.delta) || !std::isfinite(figures.percent) || figures.delta == 0.0)
        return;
    std::string mark;
    // The plus signs are literal here, while a fall gets its minus from the numbers: 12.5 and 0.5
    // give +12.50(+0.50%) after the mark.
    if (figures.delta > 0.0)
        FormatTextArgs(text, "%s+%.02f(+%.02f%%)", GetText(mark, texts::kRiseMark), figures.delta,
                       figures.percent);
    else
        FormatTextArgs(text, "%s%.02f(%.02f%%)", GetText(mark, texts::kFallMark), figures.delta,
                       figures.percent);
    const VCColor colour = palette::SignColour(figures.delta).Vc();
    ShowLabel(change, text, colour);
    if (price)
        price->font.textColor = colour;
}

}  // namespace indexstrip
