// The earnings estimates as a table of inputs: the four methods on a plain company, a loss, the payout rule
// (a cash sum equal to the year's EPS gives b = 0, so growth[2] equals the growth input), and the quotients
// over 0 that give no value; then the texts of a method: losses, a PEG of 0 or less, a cleared growth input
// and a method without growth.
#include "screens/analysis/AnalyseQuendaFluidUI.h"

#include <gtest/gtest.h>

#include <cmath>

#include "screens/analysis/AnalysisPanelFixture.h"

namespace {

class QuendaEstimatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
    static std::string Text(int32_t id) {
        std::string text;
        return GetText(text, id);
    }
    static std::string Number(double value) {
        std::string text;
        return GetText(text, 9, value);
    }
};

// Revenue of 1000 a month over the last twelve months (to October 2024), 800 before; four-quarter sums with a
// net income of 2500 over 1000 shares' worth (EPS 2.5), operating income 3000; share capital 1000; close 50;
// the quarters' growth 4 + 3 + 2 + 1.
QuendaEstimateInputs PlainCompany() {
    QuendaEstimateInputs in;
    in.par = 10.0f;
    in.key0 = 202403;
    in.capital0 = 1000.0;
    in.growthInput = 10.0f;
    in.hasSum = true;
    in.c4 = 3000.0;
    in.c5 = 2000.0;
    in.c6 = 2400.0;
    in.c12 = 1000.0;
    in.c14 = 2500.0;
    in.month0 = 202410;
    for (int32_t back = 0; back < 24; ++back) {
        const int32_t index = 2024 * 12 + 10 - 1 - back;
        in.revenue[index / 12 * 100 + index % 12 + 1] = back < 12 ? 1000.0 : 800.0;
    }
    in.price = 50.0f;
    in.hasDividend = true;
    in.cash = 1.5;
    in.hasFourth = true;
    in.fourthC9 = 3.0;
    return in;
}

TEST_F(QuendaEstimatesTest, TheFourMethods) {
    // Expected values from the rule in single precision, computed apart from the panel.
    const QuendaEstimates e = ComputeQuendaEstimates(PlainCompany());
    EXPECT_FLOAT_EQ(e.base[0], 2.5f);
    EXPECT_NEAR(e.eps[0], 31.779661f, 1e-4f);
    EXPECT_FLOAT_EQ(e.pe[0], 20.0f);
    EXPECT_NEAR(e.growth[0], 1171.1864f, 1e-2f);
    EXPECT_NEAR(e.peg[0], 0.0170767f, 1e-6f);
    EXPECT_FLOAT_EQ(e.base[1], 36.0f);
    EXPECT_NEAR(e.eps[1], 45.762714f, 1e-4f);
    EXPECT_NEAR(e.pe[1], 1.3888888f, 1e-6f);
    EXPECT_NEAR(e.growth[1], 27.11865f, 1e-4f);
    EXPECT_NEAR(e.peg[1], 0.0512153f, 1e-6f);
    // Methods 2 and 3 grow the four quarters' EPS; 2 keeps what the dividends leave: b = 1.5 / 3.
    EXPECT_FLOAT_EQ(e.payout, 0.5f);
    for (size_t m : {2u, 3u}) {
        EXPECT_FLOAT_EQ(e.eps[m], 2.5f);
        EXPECT_FLOAT_EQ(e.pe[m], 20.0f);
    }
    EXPECT_FLOAT_EQ(e.growth[2], 5.0f);
    EXPECT_FLOAT_EQ(e.growth[3], 10.0f);
    EXPECT_FLOAT_EQ(e.peg[2], 4.0f);
    EXPECT_FLOAT_EQ(e.peg[3], 2.0f);
}

TEST_F(QuendaEstimatesTest, EdgeCases) {
    struct Case {
        const char* name;
        void (*change)(QuendaEstimateInputs&);
        std::array<float, 4> eps;  // NaN: not checked
        float growth2;
        float payout;
    };
    const float any = std::nanf("");
    const Case cases[] = {
        // A year whose cash sum equals its fourth-quarter column 9: b = 0, so growth[2] is the growth input.
        {"payout of one counts as 0",
         [](QuendaEstimateInputs& in) { in.cash = 3.0; },
         {any, any, 2.5f, 2.5f},
         10.0f,
         0.0f},
        {"no fourth-quarter record",
         [](QuendaEstimateInputs& in) { in.hasFourth = false; },
         {any, any, any, any},
         10.0f,
         0.0f},
        {"a loss", [](QuendaEstimateInputs& in) { in.c14 = -1200.0; }, {any, any, -1.2f, -1.2f}, 5.0f, 0.5f},
        // Quotients over 0 give no value, never an infinite one.
        {"no revenue a year before",
         [](QuendaEstimateInputs& in) {
             for (auto& [key, amount] : in.revenue)
                 if (key <= 202310)
                     amount = 0.0;
         },
         {0.0f, 0.0f, 2.5f, 2.5f},
         5.0f,
         0.5f},
        {"no revenue in the quarter's year",
         [](QuendaEstimateInputs& in) { in.revenue.clear(); },
         {0.0f, 0.0f, 2.5f, 2.5f},
         5.0f,
         0.5f},
        {"no share capital",
         [](QuendaEstimateInputs& in) { in.capital0 = 0.0; },
         {0.0f, 0.0f, 2.5f, 2.5f},
         5.0f,
         0.5f},
        {"c5 of 0", [](QuendaEstimateInputs& in) { in.c5 = 0.0; }, {any, 0.0f, 2.5f, 2.5f}, 5.0f, 0.5f},
        {"no sum record",
         [](QuendaEstimateInputs& in) { in.hasSum = false; },
         {0.0f, 0.0f, 0.0f, 0.0f},
         5.0f,
         0.5f},
        {"no close", [](QuendaEstimateInputs& in) { in.price = 0.0f; }, {any, any, 2.5f, 2.5f}, 5.0f, 0.5f},
    };
    for (const Case& c : cases) {
        QuendaEstimateInputs in = PlainCompany();
        c.change(in);
        const QuendaEstimates e = ComputeQuendaEstimates(in);
        for (size_t m = 0; m < 4; ++m) {
            EXPECT_TRUE(std::isfinite(e.eps[m]) && std::isfinite(e.pe[m]) && std::isfinite(e.peg[m]) &&
                        std::isfinite(e.growth[m]))
                << c.name << " method " << m;
            if (!std::isnan(c.eps[m]))
                EXPECT_NEAR(e.eps[m], c.eps[m], 1e-5f) << c.name << " method " << m;
        }
        EXPECT_FLOAT_EQ(e.growth[2], c.growth2) << c.name;
        EXPECT_FLOAT_EQ(e.payout, c.payout) << c.name;
    }
}

TEST_F(QuendaEstimatesTest, MethodTexts) {
    struct Case {
        const char* name;
        int32_t method;
        float base, eps, pe, peg, growth;
        double growthInput;
        std::string growthText, pegText, epsText, ladder0;
    };
    const std::string none = Text(6905);
    const Case cases[] = {
        {"no estimate", 0, 2.0f, 0.0f, 10.0f, 1.0f, 5.0f, 10.0, "-", "-", "-", none},
        {"loss to profit", 0, -1.2f, 0.8f, 10.0f, 0.0f, 0.0f, 10.0, Text(6901), Text(6901), Number(0.8f),
         none},
        {"profit to loss", 1, 1.2f, -0.8f, 10.0f, 0.0f, 0.0f, 10.0, Text(6902), Text(6902), Number(-0.8f),
         none},
        {"loss", 1, -1.2f, -0.8f, 10.0f, 0.0f, 0.0f, 10.0, Text(6903), Text(6903), Number(-0.8f), none},
        {"a PEG of 0", 3, 0.0f, 2.5f, 0.0f, 0.0f, 10.0f, 10.0, Number(10.0f) + "%", Text(6904), Number(2.5f),
         Number(0.5f * 2.5f * 10.0)},
        {"cleared growth input", 2, 0.0f, 2.5f, 20.0f, 4.0f, 5.0f, 0.0, Number(5.0f) + "%", Number(4.0f),
         Number(2.5f), Number(0.0)},
        {"a growth that shows as 0.00 has no PEG", 3, 0.0f, 2.5f, 20.0f, 5000.0f, 0.004f, 10.0,
         Number(0.0f) + "%", Text(6904), Number(2.5f), Number(0.5f * 2.5f * 10.0)},
        {"no growth keeps the ladder empty", 3, 0.0f, 2.5f, 20.0f, 0.0f, 0.0f, 10.0, Number(0.0f) + "%",
         Text(6904), Number(2.5f), none},
    };
    for (const Case& c : cases) {
        QuendaEstimates e;
        const size_t a = static_cast<size_t>(c.method);
        if (a < 2)
            e.base[a] = c.base;
        e.eps[a] = c.eps;
        e.pe[a] = c.pe;
        e.peg[a] = c.peg;
        e.growth[a] = c.growth;
        const QuendaMethodTexts texts = QuendaMethodDisplay(e, c.method, c.growthInput);
        EXPECT_EQ(texts.growth, c.growthText) << c.name;
        EXPECT_EQ(texts.peg, c.pegText) << c.name;
        EXPECT_EQ(texts.eps, c.epsText) << c.name;
        EXPECT_EQ(texts.ladder[0], c.ladder0) << c.name;
    }
    // The ladder: 0.5 to 1.5 times the EPS times the growth input.
    QuendaEstimates e;
    e.eps[3] = 2.0f;
    e.pe[3] = 20.0f;
    e.peg[3] = 2.0f;
    e.growth[3] = 10.0f;
    const QuendaMethodTexts texts = QuendaMethodDisplay(e, 3, 12.0);
    const double k[5] = {0.5, 0.75, 1.0, 1.25, 1.5};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(texts.ladder[i], Number(k[i] * 2.0 * 12.0)) << i;
}

}  // namespace
