// The larger band panel's earnings estimates: four methods from the performance, its four-quarter sums, the
// monthly revenue, the par value and the season dividends, and the texts of the chosen method with its PEG
// price ladder.
#include "screens/analysis/AnalyseQuendaFluidUI.h"

#include <cmath>

#include "foundation/StringPreset.h"

namespace {

constexpr int32_t kQuendaTextNumber = 9;
constexpr int32_t kQuendaTextLossToProfit = 6901;
constexpr int32_t kQuendaTextProfitToLoss = 6902;
constexpr int32_t kQuendaTextLoss = 6903;
constexpr int32_t kQuendaTextNoPeg = 6904;
constexpr int32_t kQuendaTextNoPrice = 6905;
constexpr float kQuendaLadder[5] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f};

// A quotient stored as float, or 0 when its divisor is 0 or the result is not finite.
float QuendaRatio(double over, double under) {
    if (under == 0.0)
        return 0.0f;
    const double value = over / under;
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

// The month key `back` months before `key` (YYYYMM).
int32_t QuendaMonthBefore(int32_t key, int32_t back) {
    const int32_t index = key / 100 * 12 + key % 100 - 1 - back;
    return index / 12 * 100 + index % 12 + 1;
}

double QuendaRevenueSum(const std::map<int32_t, double>& revenue, int32_t newest, int32_t from,
                        int32_t count) {
    double sum = 0.0;
    for (int32_t back = from; back < from + count; ++back) {
        if (const auto found = revenue.find(QuendaMonthBefore(newest, back)); found != revenue.end())
            sum += found->second;
    }
    return sum;
}

std::string QuendaNumber(double value) {
    std::string text;
    return GetText(text, kQuendaTextNumber, std::isfinite(value) ? value : 0.0);
}

}  // namespace

QuendaEstimates ComputeQuendaEstimates(const QuendaEstimateInputs& in) {
    QuendaEstimates out;
    const double par = in.par;
    const int32_t y0 = in.key0 / 100, q0 = in.key0 % 100;
    const double shares = in.capital0 * 100.0;
    double c4 = in.c4, c5 = in.c5, c6 = in.c6, c12 = in.c12, c14 = in.c14;
    if (!in.hasSum) {
        c12 = par != 0.0 ? in.capital0 / par : 0.0;
        c4 = c5 = c6 = c14 = 0.0;
    }
    const float a1 = QuendaRatio(c14, c12);
    const double sumA = QuendaRevenueSum(in.revenue, in.month0, 0, 12);
    const double sumB = QuendaRevenueSum(in.revenue, in.month0, 12, 12);
    const double sumQ = QuendaRevenueSum(in.revenue, y0 * 100 + 3 * q0, 0, 12);
    const double price = in.price;
    // Without last year's revenue there is no growth, and without it no projected revenue.
    const bool grows = sumB != 0.0;
    const float g = QuendaRatio(sumA - sumB, sumB);
    const double projected = (static_cast<double>(g) + 1.0) * sumA * 1000.0;

    // Method 0: the four quarters' net income as a margin of the quarter's twelve months, on next year's
    // revenue.
    const float margin0 = QuendaRatio(c14, sumQ);
    out.eps[0] = grows && sumQ != 0.0 ? QuendaRatio(par / 10.0 * (margin0 * projected), shares) : 0.0f;
    out.base[0] = a1;
    out.pe[0] = a1 != 0.0f ? QuendaRatio(price, a1) : 0.0f;

    // Method 1: operating income adjusted by its trend; a c5 of 0 has no trend and gives no estimate.
    if (c5 != 0.0) {
        const float f = c5 < 0.0 ? 0.8f : static_cast<float>(1.0 + (c6 - c5) / c5);
        const double x = c4 * f;
        const float a2 = QuendaRatio(x * 1000.0, shares);
        const float margin1 = QuendaRatio(x, sumQ);
        out.eps[1] = grows && sumQ != 0.0 ? QuendaRatio(par / 10.0 * (projected * margin1), shares) : 0.0f;
        out.base[1] = a2;
        out.pe[1] = a2 != 0.0f ? QuendaRatio(price, a2) : 0.0f;
    }
    for (size_t m = 0; m < 2; ++m) {
        const float b = out.base[m], e = out.eps[m];
        out.growth[m] = b > 0.0f && e > 0.0f ? QuendaRatio((e - b) * 100.0, b) : 0.0f;
        out.peg[m] = out.growth[m] > 0.0f && out.pe[m] > 0.0f ? QuendaRatio(out.pe[m], out.growth[m]) : 0.0f;
    }

    // The payout ratio: a cash sum equal to the year's EPS (column 9) counts as 0, as the rule has it.
    float b = 0.0f;
    if (in.hasDividend && in.hasFourth && in.fourthC9 != 0.0 && in.cash != in.fourthC9)
        b = QuendaRatio(in.cash, in.fourthC9);
    out.payout = b;
    for (size_t m = 2; m < 4; ++m) {
        out.eps[m] = a1;
        out.pe[m] = QuendaRatio(price, a1);
        out.growth[m] = m == 2 ? (1.0f - b) * in.growthInput : in.growthInput;
        out.peg[m] = out.growth[m] > 0.0f && out.pe[m] > 0.0f ? QuendaRatio(out.pe[m], out.growth[m]) : 0.0f;
    }
    return out;
}

QuendaMethodTexts QuendaMethodDisplay(const QuendaEstimates& estimates, int32_t method, double growthInput) {
    QuendaMethodTexts texts;
    texts.growth = texts.pe = texts.peg = texts.eps = "-";
    for (std::string& price : texts.ladder)
        GetText(price, kQuendaTextNoPrice);
    if (method < 0 || method > 3)
        return texts;
    const size_t a = static_cast<size_t>(method);
    if (estimates.eps[a] == 0.0f)
        return texts;
    texts.growth = QuendaNumber(estimates.growth[a]) + "%";
    texts.pe = QuendaNumber(estimates.pe[a]);
    // A growth that shows as 0.00 % has no PEG worth showing: the ratio beside it would run to thousands.
    if (estimates.peg[a] > 0.0f && texts.growth != QuendaNumber(0.0) + "%")
        texts.peg = QuendaNumber(estimates.peg[a]);
    else
        GetText(texts.peg, kQuendaTextNoPeg);
    texts.eps = QuendaNumber(estimates.eps[a]);
    if (a < 2 && (estimates.base[a] < 0.0f || estimates.eps[a] < 0.0f)) {
        const float base = estimates.base[a], eps = estimates.eps[a];
        const int32_t id = base < 0.0f && eps > 0.0f   ? kQuendaTextLossToProfit
                           : base > 0.0f && eps < 0.0f ? kQuendaTextProfitToLoss
                                                       : kQuendaTextLoss;
        GetText(texts.growth, id);
        texts.peg = texts.growth;
    }
    if (estimates.growth[a] > 0.0f) {
        for (size_t i = 0; i < 5; ++i)
            texts.ladder[i] =
                QuendaNumber(static_cast<double>(kQuendaLadder[i] * estimates.eps[a]) * growthInput);
    }
    return texts;
}
