// The date-range picker: calendar grids, month navigation, picking enabled days, the swap on Ok, keys.
#include "ui/TimePickUI.h"

#include "DialogTestSupport.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/PresetDB.h"

#include <ctime>
#include <string>
#include <vector>

namespace {

// Each test opens the date-range picker with the string presets loaded and text language 0, hands
// it bars through SetDates, and then works it by clicks, panel presses, keys or direct calls. The
// bars decide both which month the two calendars show and which days can be picked. Calendar 0 is
// the start side and calendar 1 the end side, in the calls as well as in button names such as
// PlusButton0 and MinusButton1.
class TimePickUITest : public dialogtest::DialogFixture {
protected:
    TimePickUITest() {
        testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
        testsupport::ScopedFileSystem useMedia(&media);
        StringPreset::Table().Clear();
        // The media folder is in place only until this constructor returns, so the presets are
        // read here. A constructor cannot hold an ASSERT, so the result is kept for each test to
        // assert before it opens the dialog.
        loaded_ = StringPreset::LoadDefault();
        language_ = GetTextLanguage();
        SetTextLanguage(0);
    }
    ~TimePickUITest() override {
        SetTextLanguage(language_);
        // The preset table outlives the fixture, so it is emptied for the tests that follow.
        StringPreset::Table().Clear();
    }
    // Bars on the given days of one month ("YYYYMMDD..." keys, "YYYY/MM/DD" display dates).
    static std::vector<TimePickBar> Bars(int year, int month, const std::vector<int>& days) {
        std::vector<TimePickBar> bars;
        for (int day : days) {
            char key[32], display[32];
            // The tail 1330 makes the key longer than a date: day 4 of March 2024 gives
            // 202403041330, of which the picker later reports 20240304.
            std::snprintf(key, sizeof key, "%04d%02d%02d1330", year, month, day);
            std::snprintf(display, sizeof display, "%04d/%02d/%02d", year, month, day);
            bars.push_back({key, display});
        }
        return bars;
    }
    // A press on a calendar's panel in the middle of the day's cell.
    static void PressDay(TimePickUI* picker, int calendar, int day) {
        VisualComponent* panel = screentest::Control(picker, calendar == 0 ? "StartPanel" : "EndPanel");
        // Cells are stored by day from index 0, so day must lie between 1 and the month's length;
        // the subscript is not checked.
        const auto& cell = picker->GetCells(calendar)[static_cast<size_t>(day - 1)];
        panel->CallHandler(kHandlerMouseDown,
                           VCEventArgs{0, cell.x + cell.width / 2, cell.y + cell.height / 2});
    }
    bool loaded_ = false;
    int32_t language_ = 0;
};

struct MonthCase {
    int year, month;
    int firstColumn;  // Sunday 0
    int days;
};

class TimePickGridTest : public TimePickUITest, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(TimePickGridTest, SevenColumnsSundayFirstAndARowPerWeek) {
    const MonthCase c = GetParam();
    ASSERT_TRUE(loaded_);
    TimePickUI* picker = OpenDialog<TimePickUI>();
    ASSERT_NE(picker, nullptr);
    // A single bar on the 1st both selects the month and leaves day 2 as a disabled cell to check
    // against.
    picker->SetDates(Bars(c.year, c.month, {1}));
    const auto& cells = picker->GetCells(0);
    ASSERT_EQ(static_cast<int>(cells.size()), c.days);
    // The weekday from Python's calendar module would say the same; here the arithmetic is spelled out.
    const int w = cells[0].width;
    const int h = cells[0].height;
    // With a width of 0 every expected x would be 0 as well, and the column check would prove
    // nothing.
    ASSERT_GT(w, 0);
    for (int day = 1; day <= c.days; ++day) {
        // Counts cells from the Sunday of the first row. June 2024 starts in column 6, so day 1
        // has index 6 (row 0), day 2 index 7 (column 0, row 1) and day 30 index 35 (row 5).
        const int index = c.firstColumn + day - 1;
        EXPECT_EQ(cells[day - 1].x, (index % 7) * w) << day;
        EXPECT_EQ(cells[day - 1].y, (index / 7) * h) << day;
        EXPECT_EQ(cells[day - 1].text, std::to_string(day));
    }
    EXPECT_TRUE(cells[0].enabled);
    EXPECT_FALSE(cells[1].enabled);
}

INSTANTIATE_TEST_SUITE_P(Months, TimePickGridTest,
                         ::testing::Values(MonthCase{2024, 2, 4, 29},   // leap February, from a Thursday
                                           MonthCase{2023, 2, 3, 28},
                                           MonthCase{2024, 6, 6, 30},   // starts on a Saturday
                                           MonthCase{2025, 3, 6, 31},
                                           MonthCase{2026, 12, 2, 31}));

TEST_F(TimePickUITest, MonthsWrapAcrossYearsAndLabelsFollow) {
    ASSERT_TRUE(loaded_);
    TimePickUI* picker = OpenDialog<TimePickUI>();
    ASSERT_NE(picker, nullptr);
    picker->SetDates(Bars(2024, 12, {2, 3}));
    screentest::Control(picker, "PlusButton0")->OnClick();
    EXPECT_EQ(picker->GetYear(0), 2025);
    EXPECT_EQ(picker->GetMonth(0), 1);
    EXPECT_EQ(static_cast<VCLabel*>(screentest::Control(picker, "StartLabel"))->caption, "2025/01");
    EXPECT_EQ(picker->GetMonth(1), 12);  // the other calendar stays
    screentest::Control(picker, "MinusButton1")->OnClick();
    screentest::Control(picker, "MinusButton1")->OnClick();
    EXPECT_EQ(picker->GetMonth(1), 10);
    // New bars move both calendars: calendar 1 goes from October back to January 2024, so a single
    // step back crosses into December 2023.
    picker->SetDates(Bars(2024, 1, {5}));
    picker->StepMonth(1, -1);
    EXPECT_EQ(picker->GetYear(1), 2023);
    EXPECT_EQ(picker->GetMonth(1), 12);
    for (const auto& cell : picker->GetCells(1))
        EXPECT_FALSE(cell.enabled);  // no bars there
}

TEST_F(TimePickUITest, WithoutBarsTheCalendarsOpenOnTheCurrentMonth) {
    ASSERT_TRUE(loaded_);
    TimePickUI* picker = OpenDialog<TimePickUI>();
    ASSERT_NE(picker, nullptr);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    picker->SetDates({});
    // The tm fields count years from 1900 and months from 0, while the picker counts months from
    // 1.
    EXPECT_EQ(picker->GetYear(0), local.tm_year + 1900);
    EXPECT_EQ(picker->GetMonth(1), local.tm_mon + 1);
    picker->SetDates({{"x", "bad"}});  // a date that does not read
    EXPECT_EQ(picker->GetMonth(0), local.tm_mon + 1);
}

TEST_F(TimePickUITest, PickingOnlyEnabledDaysAndOkSwapsAReversedRange) {
    ASSERT_TRUE(loaded_);
    TimePickUI* picker = OpenDialog<TimePickUI>();
    ASSERT_NE(picker, nullptr);
    picker->SetDates(Bars(2024, 3, {4, 5, 20}));
    picker->ShowModal(false);
    auto* currStart = static_cast<VCLabel*>(screentest::Control(picker, "CurrStartLabel"));
    const std::string layoutCaption = currStart->caption;
    PressDay(picker, 0, 6);  // no bar: nothing
    EXPECT_STREQ(picker->GetStartDate(), "");
    screentest::Control(picker, "OkButton")->OnClick();
    EXPECT_TRUE(picker->IsVisible());  // both dates needed
    // The start is picked later than the end on purpose, so Ok has to exchange the 20th and the
    // 4th before the range is reported.
    PressDay(picker, 0, 20);
    PressDay(picker, 1, 4);
    EXPECT_EQ(currStart->caption, "2024/03/20");
    screentest::Control(picker, "OkButton")->OnClick();
    EXPECT_EQ(picker->GetResult(), kResultOk);
    EXPECT_STREQ(picker->GetStartDate(), "20240304");
    EXPECT_STREQ(picker->GetEndDate(), "20240320");
    EXPECT_EQ(currStart->caption, "2024/03/20");  // the labels keep their texts
    picker->SetDates(Bars(2024, 3, {4}));
    EXPECT_EQ(currStart->caption, layoutCaption);
    EXPECT_STREQ(picker->GetEndDate(), "");
}

TEST_F(TimePickUITest, EnterClosesLikeCancelArrowsAreSwallowedColumnsAreSevenths) {
    ASSERT_TRUE(loaded_);
    TimePickUI* picker = OpenDialog<TimePickUI>();
    ASSERT_NE(picker, nullptr);
    picker->SetDates(Bars(2024, 3, {4}));
    picker->ShowModal(false);
    auto* list = static_cast<VCListBox*>(screentest::Control(picker, "StartListBox"));
    // Integer division: a list 150 wide would get seven columns of 21 and leave 3 unused.
    EXPECT_EQ(list->columnWidths, std::vector<int32_t>(7, list->width / 7));
    bool handled = false;
    picker->OnMessage(dialogtest::Key(38), &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(picker->IsVisible());
    // Reset so that the answer for Enter is not the one left over from the arrow key.
    handled = false;
    picker->OnMessage(dialogtest::Key(13), &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(picker->GetResult(), kResultCancel);
    EXPECT_FALSE(picker->IsVisible());
}

}  // namespace
