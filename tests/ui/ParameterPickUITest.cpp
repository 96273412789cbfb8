// The strategy parameters dialog: groups and rows from the profile, single choice, reset, and the keys saved.
#include "ui/ParameterPickUI.h"

#include "DialogTestSupport.h"
#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"

namespace {

using ParameterPickUITest = dialogtest::DialogFixture;

// Clicks the strategy parameters dialog by control name and compares the profile before and after.
// Showing copies the profile into the boxes and row buttons, so a test that needs starting values
// sets profile_ before it shows the dialog. Clicks and Reset change only the controls; OK stores
// the chosen indexes and Cancel leaves the profile as it was. In the four index fields -1 means
// nothing chosen, while the ban box is stored as 0 or 1. The named control must exist, since Click
// uses it unchecked.
void Click(UI* dialog, const char* name) {
    screentest::Control(dialog, name)->OnClick();
}

TEST_F(ParameterPickUITest, ShowingTakesTheProfileAndOutOfRangeIndexesCheckNothing) {
    ParameterPickUI* dialog = OpenDialog<ParameterPickUI>();
    ASSERT_NE(dialog, nullptr);
    profile_.EstimateGold = 2;
    profile_.SpreadRate = 9;  // a hand-edited profile: beyond the seven boxes
    profile_.ExcludeDayTradingForbidden = 1;
    // 0 is a real choice, the first button, and must not be taken for none.
    profile_.AttackUp = 0;
    profile_.AttackDown = -1;
    dialog->SetVisible(true);
    EXPECT_TRUE(dialog->GetEstimateBox(2)->checked);
    EXPECT_FALSE(dialog->GetEstimateBox(0)->checked);
    // The stored 9 lies past the last index, 6, and checks no box instead of being cut down to the
    // last one.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_FALSE(dialog->GetRateBox(i)->checked) << i;
    EXPECT_TRUE(dialog->GetBanBox()->checked);
    EXPECT_TRUE(dialog->GetUpButton(0)->down);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(dialog->GetDownButton(i)->down) << i;
}

TEST_F(ParameterPickUITest, ChoicesAreSingleAndOkSavesTheirIndexes) {
    ParameterPickUI* dialog = OpenDialog<ParameterPickUI>();
    ASSERT_NE(dialog, nullptr);
    dialog->ShowModal(false);
    Click(dialog, "EstimateCheckBox0");
    // The second click takes the mark from box 0, so the index saved below is 1.
    Click(dialog, "EstimateCheckBox1");
    Click(dialog, "RateCheckBox6");
    Click(dialog, "BanCheckBox");
    // Row buttons go down on release, one per row.
    dialog->GetUpButton(3)->OnMouseUp(0, 1, 1, false);
    dialog->GetUpButton(1)->OnMouseUp(0, 1, 1, false);
    // The down row keeps its own choice: pressing here leaves the up row at 1.
    dialog->GetDownButton(4)->OnMouseUp(0, 1, 1, false);
    EXPECT_FALSE(dialog->GetEstimateBox(0)->checked);
    EXPECT_FALSE(dialog->GetUpButton(3)->down);
    Click(dialog, "OkButton");
    EXPECT_EQ(dialog->GetResult(), kResultOk);
    EXPECT_FALSE(dialog->IsVisible());
    // Looking a key up with at fails the test when OK did not write it, so each line checks the
    // key as well as its value.
    const auto saved = SavedProfile();
    EXPECT_EQ(saved.at("EstimateGold"), "1");
    EXPECT_EQ(saved.at("SpreadRate"), "6");
    EXPECT_EQ(saved.at("ExcludeDayTradingForbidden"), "1");
    EXPECT_EQ(saved.at("AttackUp"), "1");
    EXPECT_EQ(saved.at("AttackDown"), "4");
}

TEST_F(ParameterPickUITest, ResetThenOkStoresNothingChosen) {
    ParameterPickUI* dialog = OpenDialog<ParameterPickUI>();
    ASSERT_NE(dialog, nullptr);
    profile_.EstimateGold = 1;
    profile_.SpreadRate = 3;
    profile_.ExcludeDayTradingForbidden = 1;
    profile_.AttackUp = 2;
    profile_.AttackDown = 2;
    dialog->ShowModal(false);
    Click(dialog, "ResetButton");
    EXPECT_EQ(profile_.SpreadRate, 3);  // reset saves nothing by itself
    Click(dialog, "OkButton");
    const auto saved = SavedProfile();
    EXPECT_EQ(saved.at("EstimateGold"), "-1");
    EXPECT_EQ(saved.at("SpreadRate"), "-1");
    // The ban box is a flag, so clearing it stores 0 and not the -1 of the index fields.
    EXPECT_EQ(saved.at("ExcludeDayTradingForbidden"), "0");
    EXPECT_EQ(saved.at("AttackUp"), "-1");
    EXPECT_EQ(saved.at("AttackDown"), "-1");
}

TEST_F(ParameterPickUITest, CancelKeepsTheProfileAndArrowKeysAreSwallowed) {
    ParameterPickUI* dialog = OpenDialog<ParameterPickUI>();
    ASSERT_NE(dialog, nullptr);
    profile_.EstimateGold = 0;
    dialog->ShowModal(false);
    Click(dialog, "EstimateCheckBox2");
    bool handled = false;
    dialog->OnMessage(dialogtest::Key(38), &handled);
    EXPECT_TRUE(handled);
    // The flag is still true from key 38 and must be cleared, or key 13 would seem to be swallowed
    // too.
    handled = false;
    dialog->OnMessage(dialogtest::Key(13), &handled);
    EXPECT_FALSE(handled);
    Click(dialog, "CancelButton");
    EXPECT_EQ(dialog->GetResult(), kResultCancel);
    // The click on box 2 changed only the control, so the profile still holds 0.
    EXPECT_EQ(profile_.EstimateGold, 0);
}

}  // namespace
