// The signal rows' texts: the pool signals' letters read as the side's name, and a change carries its sign
// and its percent mark.
#include "screens/analysis/DrexoScoutRows.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/StringPreset.h"
#include "screens/analysis/AnalysisPanelFixture.h"

namespace {

struct PoolNameCase {
    const char* letters;
    bool counted;
    const char* name;
};

class DrexoScoutRowsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { paneltest::LoadTexts(); }
    void SetUp() override {
        language_ = GetTextLanguage();
        SetTextLanguage(0);
    }
    void TearDown() override { SetTextLanguage(language_); }

private:
    int32_t language_ = 0;
};

TEST_F(DrexoScoutRowsTest, PoolLettersReadAsTheSidesName) {
    const PoolNameCase cases[] = {
        {"l", false, "Pool long"},
        {"ll", false, "Pool long"},
        {"s", false, "Pool short"},
        {"l", true, "#1 Pool long"},
        {"lll", true, "#3 Pool long"},
        {"ss", true, "#2 Pool short"},
        // Any other first letter is counted on the short side, as the rows' counters do.
        {"x", true, "#1 Pool short"},
        {"", true, ""},
    };
    for (const PoolNameCase& c : cases)
        EXPECT_EQ(PoolSignalName(c.letters, c.counted), c.name) << c.letters << " " << c.counted;
}

TEST_F(DrexoScoutRowsTest, AChangeCarriesItsSignAndItsPercentMark) {
    const struct {
        const char* spread;
        const char* rate;
        const char* text;
    } cases[] = {
        {"1.20", "2.40", "+1.20(+2.40%)"},
        {"-0.90", "-1.80", "-0.90(-1.80%)"},
        {"0.00", "0.00", "0.00(0.00%)"},
        {"+0.5", "1.2%", "+0.5(+1.2%)"},    // signs and marks are not doubled
        {"-0.35", "1.23", "-0.35(1.23%)"},  // the rate keeps the sign it came with
        {"", "", "()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalChangeText(c.spread, c.rate), c.text) << c.spread << " " << c.rate;
}

}  // namespace
