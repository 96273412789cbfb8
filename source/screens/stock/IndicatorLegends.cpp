// The oscillator panes' legend lines, written once for the K-line screens.
#include "screens/stock/IndicatorLegends.h"

#include <cmath>

#include "foundation/StringPreset.h"
#include "ui/TextIds.h"

namespace kit {

namespace {

constexpr int32_t kTextSame = 3;
constexpr int32_t kTextMacd = 125;
constexpr int32_t kTextKd = 126;
constexpr int32_t kTextRsi = 127;
constexpr int32_t kTextDmi = 131;

template <class... Args>
std::string Text(int32_t id, const Args&... args) {
    std::string out;
    return GetText(out, id, args...);
}

}  // namespace

std::string LegendValue(double now, const double* before, LegendFigures figures) {
    std::string text =
        figures.dashNotFinite && !std::isfinite(now) ? std::string("- -") : Text(texts::kOneDecimal, now);
    int32_t mark = kTextSame;
    if (before && now > *before)
        mark = texts::kRiseMark;
    else if (before && (now < *before || (figures.unorderedFalls && now != *before)))
        mark = texts::kFallMark;
    return text + Text(mark);
}

std::string OscillatorLegendLine(OscillatorLegend pane, const IndicatorBar& bar, const IndicatorBar* previous,
                                 LegendFigures figures, int32_t rsiShortPeriod, int32_t rsiLongPeriod) {
    auto value = [&](auto cell) {
        const double now = cell(bar);
        if (!previous)
            return LegendValue(now, nullptr, figures);
        const double before = cell(*previous);
        return LegendValue(now, &before, figures);
    };
    auto of = [&](float IndicatorBar::*member) {
        return value([member](const IndicatorBar& b) { return static_cast<double>(b.*member); });
    };
    switch (pane) {
        case OscillatorLegend::kKd:
            return Text(kTextKd, of(&IndicatorBar::k9), of(&IndicatorBar::d9));
        case OscillatorLegend::kMacd: {
            const bool wide = figures.wideDif;
            auto dif = [wide](const IndicatorBar& b) {
                return wide ? static_cast<double>(b.macd) + b.osc : static_cast<double>(b.macd + b.osc);
            };
            return Text(kTextMacd, value(dif), of(&IndicatorBar::macd), of(&IndicatorBar::osc));
        }
        case OscillatorLegend::kRsi:
            return Text(kTextRsi, rsiShortPeriod, of(&IndicatorBar::rsi5), rsiLongPeriod,
                        of(&IndicatorBar::rsi10));
        case OscillatorLegend::kDmi:
            return Text(kTextDmi, of(&IndicatorBar::plusDi14), of(&IndicatorBar::minusDi14),
                        of(&IndicatorBar::adx14));
    }
    return {};
}

}  // namespace kit
