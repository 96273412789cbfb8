// The indicator filter dialog: switches over twin box sets, the profile's flags (short texts too), keys saved.
#include "ui/FunnelPickUI.h"

#include "DialogTestSupport.h"
#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"

#include <string>
#include <vector>

namespace {

using FunnelPickUITest = dialogtest::DialogFixture;

// One digit for each box in vector order, so the result can be compared directly with a flag text
// as the profile stores it: five boxes with only the second checked give "01000".
std::string Checked(const std::vector<VCCheckBox*>& boxes) {
    std::string flags;
    for (VCCheckBox* box : boxes)
        flags += box->checked ? '1' : '0';
    return flags;
}

// A false result only says that some box differs from the wanted state, so the tests ask for each
// set separately, once with true and once with false. An empty set counts as shown and as hidden
// alike.
bool AllShown(const std::vector<VCCheckBox*>& boxes, bool shown) {
    for (VCCheckBox* box : boxes) {
        if (box->visible != shown)
            return false;
    }
    return true;
}

TEST_F(FunnelPickUITest, AShortFlagTextInTheProfileSetsOnlyItsFlags) {
    const std::string path = folder.File("short_profile.xml");
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, "<?xml version='1.0'?>\n<Profile><CDPSwitch>1</CDPSwitch><CDP>01</CDP><MA>1</MA></Profile>\n"));
    ASSERT_TRUE(profile_.Load(path.c_str()));
    // The lines a short text leaves out read as off.
    EXPECT_EQ(std::vector<int>(profile_.CDP, profile_.CDP + 5), (std::vector<int>{0, 1, 0, 0, 0}));
    FunnelPickUI* dialog = OpenDialog<FunnelPickUI>();
    ASSERT_NE(dialog, nullptr);
    dialog->SetVisible(true);
    const auto& cdp = dialog->GetGroup(FunnelPickUI::kCDP);
    EXPECT_EQ(Checked(cdp.plain), "01000");
    // The file sets CDPSwitch to 1, so the plain boxes are on display. It has no MASwitch, and the
    // MA group below starts switched off with its twin boxes on display instead.
    EXPECT_TRUE(cdp.switchButton->down);
    EXPECT_TRUE(AllShown(cdp.plain, true));
    EXPECT_TRUE(AllShown(cdp.on, false));
    const auto& ma = dialog->GetGroup(FunnelPickUI::kMA);
    EXPECT_EQ(Checked(ma.plain), "100000");
    EXPECT_FALSE(ma.switchButton->down);
    EXPECT_TRUE(AllShown(ma.plain, false));
    EXPECT_TRUE(AllShown(ma.on, true));
    EXPECT_EQ(Checked(ma.on), "100000");  // the twins copy the plain boxes
}

// The flags go from 010 to 000 by unchecking, which turns the switch off, and then to 001 by a
// click in the twin set, which checks the plain box at the same index and turns the switch on
// again.
TEST_F(FunnelPickUITest, UncheckingTheLastBoxSwitchesOffAndAnOnClickSwitchesBackOn) {
    profile_.EMASwitch = 1;
    profile_.EMA[0] = 0, profile_.EMA[1] = 1, profile_.EMA[2] = 0;
    FunnelPickUI* dialog = OpenDialog<FunnelPickUI>();
    ASSERT_NE(dialog, nullptr);
    dialog->ShowModal(false);
    const auto& ema = dialog->GetGroup(FunnelPickUI::kEMA);
    ASSERT_TRUE(ema.switchButton->down);
    ema.plain[1]->OnClick();  // the last checked box
    EXPECT_FALSE(ema.switchButton->down);
    EXPECT_TRUE(AllShown(ema.plain, false));
    EXPECT_TRUE(AllShown(ema.on, true));
    EXPECT_EQ(Checked(ema.on), "000");
    ema.on[2]->OnClick();
    EXPECT_TRUE(ema.switchButton->down);
    EXPECT_EQ(Checked(ema.plain), "001");
    EXPECT_TRUE(AllShown(ema.plain, true));
    EXPECT_TRUE(AllShown(ema.on, false));
    // The switch released by hand flips and shows the other set.
    ema.switchButton->OnMouseUp(0, 1, 1, false);
    EXPECT_FALSE(ema.switchButton->down);
    EXPECT_TRUE(AllShown(ema.on, true));

    screentest::Control(dialog, "OkButton")->OnClick();
    EXPECT_EQ(dialog->GetResult(), kResultOk);
    const auto saved = SavedProfile();
    // Releasing the switch by hand changes only EMASwitch. The flags keep 001, so a group that is
    // switched off still remembers its boxes.
    EXPECT_EQ(saved.at("EMASwitch"), "0");
    EXPECT_EQ(saved.at("EMA"), "001");
    // This test sets neither CDP nor MA, so these texts are what an untouched profile saves.
    EXPECT_EQ(saved.at("CDP"), "11111");
    EXPECT_EQ(saved.at("MA"), "000000");
}

TEST_F(FunnelPickUITest, EnterClosesAsCancelAndArrowsAreSwallowed) {
    FunnelPickUI* dialog = OpenDialog<FunnelPickUI>();
    ASSERT_NE(dialog, nullptr);
    bool handled = false;
    dialog->OnMessage(dialogtest::Key(13), &handled);
    EXPECT_FALSE(handled);  // hidden: nothing
    dialog->ShowModal(false);
    dialog->OnMessage(dialogtest::Key(40), &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(dialog->IsVisible());
    // The arrow key left this true, so without the reset the check after Enter would pass even if
    // Enter were ignored.
    handled = false;
    dialog->OnMessage(dialogtest::Key(13), &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(dialog->GetResult(), kResultCancel);
    EXPECT_FALSE(dialog->IsVisible());
}

TEST_F(FunnelPickUITest, InfoOpensTheButtonsAddress) {
    std::vector<std::string> opened;
    // The opener belongs to the class and not to one dialog, and this one records the address
    // where a browser would be started.
    FunnelPickUI::SetBrowserOpener([&opened](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    FunnelPickUI* dialog = OpenDialog<FunnelPickUI>();
    ASSERT_NE(dialog, nullptr);
    dialog->ShowModal(false);
    screentest::Control(dialog, "InfoButton")->OnClick();
    // The lambda refers to a local vector, so the opener is taken back before the checks below,
    // which can leave the test early.
    FunnelPickUI::SetBrowserOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
}

}  // namespace
