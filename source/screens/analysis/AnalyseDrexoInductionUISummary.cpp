// The induction panel's descriptions of one bar: the chart heading and the fifteen function captions.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <cmath>
#include <cstdio>

#include "controls/VCCheckBox.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/MarketRules.h"
#include "ui/TextIds.h"

namespace {

// The cut counts bytes of the whole template, markup included, not characters. In a coloured text
// the space and the opening and closing tags take 30 bytes, which leaves 32 for the title and the
// number.
constexpr size_t kSummaryCutBytes = 62;
constexpr const char* kSummaryRise = "#e13b3b";
constexpr const char* kSummaryFall = "#31a931";
constexpr const char* kSummaryFlat = "#ffffff";
constexpr const char* kSummaryFontEnd = "</font>";

const char* SummarySignColour(double value) {
    return value > 0.0 ? kSummaryRise : value < 0.0 ? kSummaryFall : kSummaryFlat;
}

// A template's text held to the cut: cut on a character boundary, and a cut that took the closing tag gets
// it back, so the caption never leaves a font open.
std::string SummaryCut(const std::string& text) {
    // A text of exactly 62 bytes still passes whole. Anything longer goes down one of two paths,
    // depending on whether it holds a font.
    if (text.size() <= kSummaryCutBytes)
        return text;
    const size_t fontEnd = text.rfind(kSummaryFontEnd);
    const bool hasFont = text.find("<font") != std::string::npos && fontEnd != std::string::npos;
    if (!hasFont)
        return CutUtf8(text, kSummaryCutBytes);
    // Room for the seven bytes of the closing tag is set aside first, so the text is cut to 55
    // bytes and the result with its tag stays within 62.
    const size_t room = kSummaryCutBytes - std::char_traits<char>::length(kSummaryFontEnd);
    // The text is taken only up to the closing tag, so a partial closing tag can never survive the
    // cut. What follows the tag goes too, such as the blank that ends the heading's change text.
    std::string cut = CutUtf8(text.substr(0, fontEnd), room);
    // A cut inside the opening tag would leave a broken tag: the font then goes whole.
    const size_t open = cut.rfind('<');
    if (open != std::string::npos && cut.find('>', open) == std::string::npos)
        cut.erase(open);
    // When the broken opening tag was erased there is no font left to close, and adding the
    // closing tag would leave it unmatched.
    if (cut.find("<font") == std::string::npos)
        return cut;
    return cut + kSummaryFontEnd;
}

// The mark of a value against the same value of the previous bar.
std::string SummaryMark(float value, const float* previous) {
    // Text 3 stands both for an equal value and for a bar without a predecessor, so callers pass
    // null rather than a made-up previous value. A previous value of 0 would read as a rise or a
    // fall.
    if (!previous || *previous == value)
        return texts::Of(3);
    return texts::Of(value > *previous ? 1 : 2);
}

// The number goes through FiniteOrZero, but the mark compares the raw values.
std::string SummaryValueText(float value, const float* previous) {
    std::string text;
    GetText(text, 9, FiniteOrZero(value));
    return text + SummaryMark(value, previous);
}

// "%s <font color="%s">%.02f</font>" of a title and a value in its sign's colour.
std::string SummaryColoured(const std::string& title, double value, double shown) {
    // The colour comes from value and the printed figure from shown. Callers pass the absolute
    // value as shown, so the sign is told by the colour alone: -1.5 appears as 1.50 in the fall
    // colour.
    char text[256];
    std::snprintf(text, sizeof text, "%s <font color=\"%s\">%.02f</font>", title.c_str(),
                  SummarySignColour(value), FiniteOrZero(shown));
    return SummaryCut(text);
}

// Functions 10 to 12: a corporate figure as net buying or selling in lots.
std::string SummaryNetLots(int32_t title, int32_t value, const std::string& extra) {
    std::string word, number;
    char digits[32];
    if (value >= 1) {
        word = texts::Of(52);
        std::snprintf(digits, sizeof digits, "%d ", value);
        number = digits;
    } else if (value < 0) {
        word = texts::Of(53);
        // The value is widened before it is negated, because the lowest int32_t has no positive
        // counterpart in 32 bits.
        std::snprintf(digits, sizeof digits, "%lld ", -static_cast<long long>(value));
        number = digits;
    }
    // Only a value of 0 leaves the word empty. The caption is then the bare title, without the
    // unit text and without extra.
    if (word.empty())
        return texts::Of(title);
    return texts::Of(title) + word + number + texts::Of(50) + extra;
}

}  // namespace

std::string AnalyseDrexoInductionUI::SummaryHeading(const InductionBar& bar,
                                                    const InductionBar* previousBar) const {
    // The preset follows the bar's own direction, close against open, and is shared by all four
    // prices. The change further on is measured against the previous close, so the two can
    // disagree: a bar from 10 to 11 after a close of 12 takes preset 111 yet shows -1.00(-8.33%)
    // in the fall colour.
    const int32_t numberText = bar.close > bar.open ? 111 : bar.close < bar.open ? 112 : 110;
    std::string prices[4];
    const float values[4] = {bar.open, bar.high, bar.low, bar.close};
    for (size_t i = 0; i < 4; ++i)
        GetText(prices[i], numberText, FiniteOrZero(values[i]));
    std::string heading;
    GetText(heading, 121, bar.shortDate, prices[0], prices[1], prices[2], prices[3]);
    if (previousBar) {
        const float change = bar.close - previousBar->close;
        // A previous close of 0 has no rate: it is shown as 0 rather than an infinite figure.
        const float rate = previousBar->close != 0.0f ? change / previousBar->close * 100.0f : 0.0f;
        char text[256];
        // A rise needs its own format because %.02f prints a minus sign but no plus. The other
        // branch also serves an unchanged close, which gets the flat colour and no mark.
        if (change > 0.0f)
            std::snprintf(text, sizeof text, "<font color=\"%s\">+%.02f(+%.02f%%)%s</font> ", kSummaryRise,
                          FiniteOrZero(change), FiniteOrZero(rate), texts::Of(1).c_str());
        else
            std::snprintf(text, sizeof text, "<font color=\"%s\">%.02f(%.02f%%)%s</font> ",
                          change < 0.0f ? kSummaryFall : kSummaryFlat, FiniteOrZero(change),
                          FiniteOrZero(rate), change < 0.0f ? texts::Of(2).c_str() : "");
        heading += SummaryCut(text);
    }
    const float averages[3] = {bar.sma5, bar.sma10, bar.sma20};
    // The zeros only fill the array when there is no previous bar. The loop passes null in that
    // case, so they are never compared.
    const float previousAverages[3] = {previousBar ? previousBar->sma5 : 0.0f,
                                       previousBar ? previousBar->sma10 : 0.0f,
                                       previousBar ? previousBar->sma20 : 0.0f};
    const int32_t periods[3] = {5, 10, 20};
    for (size_t i = 0; i < 3; ++i) {
        // Check boxes 5, 6 and 7 switch the 5, 10 and 20 bar averages in the heading.
        const VCCheckBox* box = bitCheckBoxes_[5 + i];
        // Written as a negated comparison so that a NaN average is skipped along with zero and
        // negative ones.
        if (!box || !box->checked || !(averages[i] > 0.0f))
            continue;
        std::string line;
        GetText(line, 7201, texts::Of(7001 + static_cast<int32_t>(i)), periods[i],
                SummaryMark(averages[i], previousBar ? &previousAverages[i] : nullptr),
                static_cast<double>(averages[i]));
        heading += line;
    }
    return heading;
}

std::string AnalyseDrexoInductionUI::FunctionCaption(int32_t func, const InductionBar& bar,
                                                     const InductionBar* previousBar) const {
    std::string text;
    // Gives the same field of the previous bar, or null without one, which SummaryMark turns into
    // the neutral text.
    auto previous = [&](float InductionBar::*cell) -> const float* {
        return previousBar ? &(previousBar->*cell) : nullptr;
    };
    switch (func) {
        case 0:
            GetText(text, 122, bar.volume);
            return text;
        case 1:
        case 2: {
            const float value = func == 1 ? bar.weightedMomentum : bar.openDeviation;
            // Zero and non-finite figures leave the caption empty. ComputeRanges keeps zeros of
            // these two fields out of its ranges as well.
            if (value == 0.0f || !std::isfinite(value))
                return {};
            return SummaryColoured(texts::Of(func == 1 ? 299 : 300), value, std::fabs(value));
        }
        case 3: {
            float value = 0.0f;
            // The first checked box decides whose value is described. With none checked the
            // caption shows 0.00 in the flat colour. The box index is used directly on
            // compareValues, so the boxes must not outnumber the values.
            for (size_t i = 0; i < checkBoxes_.size(); ++i) {
                if (checkBoxes_[i] && checkBoxes_[i]->checked) {
                    value = bar.compareValues[i];
                    break;
                }
            }
            return SummaryColoured(texts::Of(8211), value, std::fabs(value));
        }
        case 4:
            return SummaryColoured(texts::Of(8212), bar.compareData, std::fabs(bar.compareData));
        case 5: {
            char line[128];
            std::snprintf(line, sizeof line, "%s %d", texts::Of(8220).c_str(), bar.indicatorValue);
            return SummaryCut(line);
        }
        case 6:
            GetText(text, 126, SummaryValueText(bar.k9, previous(&InductionBar::k9)),
                    SummaryValueText(bar.d9, previous(&InductionBar::d9)));
            return text;
        case 7: {
            // The bar stores no DIF. It is the signal line plus the oscillator, so 1.2 and 0.3
            // give 1.5, the same sum that ComputeRanges takes. The previous bar's sum needs a
            // local of its own, since no field exists to point to.
            const float dif = bar.macd + bar.osc;
            const float previousDif = previousBar ? previousBar->macd + previousBar->osc : 0.0f;
            GetText(text, 125, SummaryValueText(dif, previousBar ? &previousDif : nullptr),
                    SummaryValueText(bar.macd, previous(&InductionBar::macd)),
                    SummaryValueText(bar.osc, previous(&InductionBar::osc)));
            return text;
        }
        case 8:
            GetText(text, 127, GetMaShortPeriod(), SummaryValueText(bar.rsi5, previous(&InductionBar::rsi5)),
                    GetMaLongPeriod(), SummaryValueText(bar.rsi10, previous(&InductionBar::rsi10)));
            return text;
        case 9:
            GetText(text, 131, SummaryValueText(bar.plusDi14, previous(&InductionBar::plusDi14)),
                    SummaryValueText(bar.minusDi14, previous(&InductionBar::minusDi14)),
                    SummaryValueText(bar.adx14, previous(&InductionBar::adx14)));
            return text;
        case 10:
            return SummaryNetLots(267, bar.corpValue5, "");
        case 11:
            return SummaryNetLots(268, bar.corpValue12, "");
        case 12: {
            // The usage text is handed over as extra, so it disappears together with the lots when
            // corpValue19 is 0.
            std::string usage;
            GetText(usage, 51, bar.corpValue23);
            return SummaryNetLots(269, bar.corpValue19, usage);
        }
        case 13: {
            char line[256];
            // The colour is read from text 7026 and does not follow the sign, so a negative bias
            // keeps its minus in the number.
            std::snprintf(line, sizeof line, "%s <font color=\"%s\">%.02f%%</font>", texts::Of(296).c_str(),
                          texts::Of(7026).c_str(), FiniteOrZero(bar.bias5));
            return SummaryCut(line);
        }
        case 14:
            return texts::Of(298);
        default:
            return {};
    }
}

// Fills the heading viewer, then uses the single caption viewer to lay out each function's
// document in turn. Either viewer may be absent without stopping the other, and previousBar is
// null when the bar has no predecessor.
void AnalyseDrexoInductionUI::BuildSummaryHtml(const InductionBar& bar, const InductionBar* previousBar) {
    if (VCHTMLViewer* heading = subDescriptionViewers_[0]) {
        heading->source = {"<b>", SummaryHeading(bar, previousBar), "</b>"};
        heading->Reformat(false, 0);
    }
    VCHTMLViewer* captions = subDescriptionViewers_[1];
    if (!captions)
        return;
    // The loop swaps the viewer's document, so the one on show is kept here and put back at the
    // end. A return added between the two would leave the viewer on the last function's caption.
    HTMLDocument* remembered = captions->GetDocument();
    for (int32_t k = 0; k < kFuncCount; ++k) {
        HTMLDocument* doc = funcDocs_[static_cast<size_t>(k)].get();
        if (!doc)
            continue;
        // The switch has to come before the source is set and reformatted, or the caption would be
        // laid out in the previous function's document.
        captions->SetDocument(doc, true);
        captions->source = {"<b>", FunctionCaption(k, bar, previousBar), "</b>"};
        captions->Reformat(false, 0);
    }
    captions->SetDocument(remembered, true);
}
