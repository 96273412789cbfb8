// The K-line side column's level volumes and band values.
#include <gtest/gtest.h>

#include "screens/analysis/AnalyseKlineUI.h"
#include "screens/analysis/DepthTradeList.h"

TEST(AnalyseKlineUIDepthTest, LevelVolumesRoundToWholeBoardUnitsAndTheLargestCoversBothSides) {
    struct Case {
        float volume;
        int32_t units;
    };
    const Case cases[] = {{0.4f, 0}, {0.5f, 1}, {1.49f, 1}, {2.5f, 3}, {0.0f, 0}, {-3.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(WholeBoardUnits(c.volume), c.units) << c.volume;

    DepthBook book;
    book.bids = {{10.0f, 0.4f}, {9.9f, 12.5f}};
    book.asks = {{10.1f, 3.0f}, {10.2f, 40.0f}};
    SumDepthBook(book);
    EXPECT_EQ(book.bidTotal, 13);
    EXPECT_EQ(book.askTotal, 43);
    EXPECT_EQ(book.largest, 40);
}

TEST(AnalyseKlineUIBandTest, TheChangeBandIsTheRunningDifferenceInRoleOneAndTheMinuteValueElsewhere) {
    AnalyseKlineUI::LargeTradeMinute first, second;
    first.value0 = 100;
    first.value3 = -7;
    second.value0 = 60;
    second.value1 = 5;
    second.value2 = -2;
    second.value3 = 9;
    struct Case {
        const AnalyseKlineUI::LargeTradeMinute* minute;
        const AnalyseKlineUI::LargeTradeMinute* previous;
        int32_t role;
        int64_t change;
    };
    const Case cases[] = {{&first, nullptr, 1, 100}, {&second, &first, 1, -40}, {&first, nullptr, 0, -7},
                          {&second, &first, 3, 9}};
    for (const Case& c : cases) {
        const auto values = AnalyseKlineUI::BandValues(*c.minute, c.previous, c.role);
        EXPECT_EQ(values[0], c.minute->value0);
        EXPECT_EQ(values[1], c.change) << c.role;
        EXPECT_EQ(values[2], c.minute->value1);
        EXPECT_EQ(values[3], c.minute->value2);
    }
}
