// The bar record: a new bar is all zeros and empties, copies own their texts and vectors, and the builders'
// texts (dates, axis labels, intraday times) from the text table.
#include "screens/stock/IndicatorBar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "foundation/IFileSystem.h"
#include "foundation/StringPreset.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

TEST(IndicatorBarTest, NewBarIsZeroOverAnyPreviousMemory) {
    // Default-initialised over bytes that are not zero, so a cell without its initialiser keeps the pattern;
    // IndicatorBar{} is value-initialised, all zeros and empties whatever the initialisers say.
    alignas(IndicatorBar) unsigned char storage[sizeof(IndicatorBar)];
    std::memset(storage, 0xA5, sizeof storage);
    IndicatorBar* bar = new (storage) IndicatorBar;

    EXPECT_EQ(*bar, IndicatorBar{});
    EXPECT_TRUE(bar->date.empty() && bar->shortDate.empty() && bar->axisLabel.empty() &&
                bar->longDate.empty() && bar->pickDate.empty() && bar->note.empty() && bar->points.empty() &&
                bar->values.empty());
    bar->~IndicatorBar();
}

TEST(IndicatorBarTest, CopyOwnsItsTextsAndVectors) {
    IndicatorBar source;
    source.date = "20240102";
    source.note = "note";
    source.points = {{1.0f, 2.0f}};
    source.values = {7};
    source.close = 12.5f;

    IndicatorBar copy = source;
    EXPECT_EQ(copy, source);
    copy.date[0] = '1';
    copy.note += "d";
    copy.points[0].first = 9.0f;
    copy.points.push_back({3.0f, 4.0f});
    copy.values.clear();

    EXPECT_EQ(source.date, "20240102");
    EXPECT_EQ(source.note, "note");
    ASSERT_EQ(source.points.size(), 1u);
    EXPECT_EQ(source.points[0].first, 1.0f);
    EXPECT_EQ(source.values, std::vector<int32_t>{7});
}

// The English column of the text table in media/.
class IndicatorBarTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        SetFileSystem(&media);
        ASSERT_TRUE(StringPreset::LoadDefault());
        ResetFileSystem();
    }
    void SetUp() override { SetTextLanguage(0); }
    void TearDown() override { SetTextLanguage(1); }
};

TEST_F(IndicatorBarTextTest, DayBarTextsAndAxisLabel) {
    struct Case {
        const char* date;
        const char* previous;
        const char* shortDate;
        const char* longDate;
        const char* axisLabel;
    } cases[] = {
        {"20240102", "", "01/02", "2024/01/02", "01"},            // first bar of a series: the month
        {"20240102", "20231229", "01/02", "2024/01/02", "2024"},  // January after December: the year
        {"20240201", "20240131", "02/01", "2024/02/01", "02"},
        {"20240215", "20240214", "02/15", "2024/02/15", ""},
        {"20250215", "20240215", "02/15", "2025/02/15", "2025"},  // same month a year later
        {"20240102", "2023-12-29", "01/02", "2024/01/02", "01"},  // a previous key that is no date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " after '" + c.previous + "'");
        IndicatorBar bar;
        bar.axisLabel = "stale";
        ASSERT_TRUE(FillDayBarTexts(bar, c.date, c.previous));
        EXPECT_EQ(bar.date, c.date);
        EXPECT_EQ(bar.shortDate, c.shortDate);
        EXPECT_EQ(bar.longDate, c.longDate);
        EXPECT_EQ(bar.pickDate, c.longDate);
        EXPECT_EQ(bar.axisLabel, c.axisLabel);
    }
}

TEST_F(IndicatorBarTextTest, DayBarRejectsAKeyThatIsNotEightDigits) {
    for (const char* date : {"", "2024010", "202401021", "2024-1-2", "2024O102"}) {
        IndicatorBar bar;
        EXPECT_FALSE(FillDayBarTexts(bar, date, "")) << date;
        EXPECT_EQ(bar, IndicatorBar{}) << date;
    }
}

TEST_F(IndicatorBarTextTest, IntradayBarTimeAndSecondsFromNine) {
    struct Case {
        int32_t hour, minute, second;
        const char* shortDate;
        int32_t seconds;
    } cases[] = {
        {9, 0, 0, "09:00", 0},
        {9, 1, 0, "09:01", 60},
        {13, 30, 0, "13:30", 16200},
        {8, 45, 0, "08:45", -900},  // the futures' pre-open minutes come before the day's start
    };
    for (const Case& c : cases) {
        IndicatorBar bar;
        FillIntradayBarTexts(bar, c.hour, c.minute, c.second);
        EXPECT_EQ(bar.shortDate, c.shortDate);
        EXPECT_EQ(bar.seconds, c.seconds) << c.shortDate;
        EXPECT_TRUE(bar.date.empty());
    }
}

}  // namespace
