// The row-count picker: the box of the profile's count, single choice, results.
#include "ui/RowPickUI.h"

#include "DialogTestSupport.h"
#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"

namespace {

using RowPickUITest = dialogtest::DialogFixture;

// Checks a picker of four boxes that stand for the row counts 2 to 5. Showing reads the count from
// the profile and checks its box, or the box for 2 when no box has that count. A click moves the
// single mark, and the selected row is worked out from the box that is checked. OK and Cancel both
// hide the picker and differ in the result they leave.
TEST_F(RowPickUITest, OpensOnTheProfilesCountOrTheFirstBox) {
    RowPickUI* picker = OpenDialog<RowPickUI>();
    ASSERT_NE(picker, nullptr);
    struct Case {
        int32_t stored;
        int32_t shown;
    };
    for (const Case c : {Case{4, 4}, Case{2, 2}, Case{5, 5}, Case{9, 2}, Case{-1, 2}}) {
        profile_.ShowBrowseNum = c.stored;
        // The count is read on showing, so the picker is hidden first to make each case a fresh
        // showing.
        picker->SetVisible(false);
        picker->SetVisible(true);
        EXPECT_EQ(picker->GetSelectedRow(), c.shown) << c.stored;
        int checked = 0;
        for (size_t i = 0; i < 4; ++i)
            checked += picker->GetBox(i)->checked;
        EXPECT_EQ(checked, 1) << c.stored;
    }
}

TEST_F(RowPickUITest, AClickChoosesOneBoxAndOkOrCancelCloseWithTheirResults) {
    RowPickUI* picker = OpenDialog<RowPickUI>();
    ASSERT_NE(picker, nullptr);
    profile_.ShowBrowseNum = 3;
    picker->ShowModal(false);
    // Box i stands for i + 2 rows, so box 3 gives 5 and the stored 3 had checked box 1.
    picker->GetBox(3)->OnClick();
    EXPECT_EQ(picker->GetSelectedRow(), 5);
    EXPECT_FALSE(picker->GetBox(1)->checked);
    picker->GetBox(3)->OnClick();  // clicking the chosen box again keeps it chosen
    EXPECT_EQ(picker->GetSelectedRow(), 5);
    // A click cannot clear the chosen box, so the marks are taken off directly to reach the state
    // without a choice.
    for (size_t i = 0; i < 4; ++i)
        picker->GetBox(i)->checked = false;
    EXPECT_EQ(picker->GetSelectedRow(), -1);
    static_cast<VCButton*>(screentest::Control(picker, "OkButton"))->OnClick();
    // OK closes the picker even when no box is checked.
    EXPECT_EQ(picker->GetResult(), kResultOk);
    EXPECT_FALSE(picker->IsVisible());
    picker->ShowModal(false);
    static_cast<VCButton*>(screentest::Control(picker, "CancelButton"))->OnClick();
    EXPECT_EQ(picker->GetResult(), kResultCancel);
    EXPECT_FALSE(picker->IsVisible());
}

}  // namespace
