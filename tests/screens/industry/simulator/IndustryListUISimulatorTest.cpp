// The main-sector ranking screen against the service simulator: a summary day asks for the summaries once and
// shows its period's sectors in both columns in opposite orders; another day reuses them; a pressed row opens
// that sector's industry page.
#include "screens/industry/IndustryListUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "datacenter/DataApiFixture.h"
#include "screens/ScreenSimulatorFixture.h"
#include "screens/Screens.h"

namespace industrylistsimulatortest {
namespace {

class OpeningHost : public screenhost::RecordingPageHost {
public:
    bool OpenIndustryPage(const std::string& code) override {
        opened.push_back(code);
        return true;
    }
    std::vector<std::string> opened;
};

class IndustryListUISimulatorTest : public screenhost::ScreenSimulatorFixture<replytest::DataApiFixture> {
protected:
    void SetUp() override {
        ScreenSimulatorFixture::SetUp();
        SetPageHost(&opening);
        RegisterScreens();
    }
    std::vector<std::string> Codes(const IndustryListUI& screen, int32_t list) {
        std::vector<std::string> codes;
        for (const IndustryListEntry& entry : screen.GetList(list))
            codes.push_back(entry.code);
        return codes;
    }

    OpeningHost opening;
};

TEST_F(IndustryListUISimulatorTest, ASummaryDayFillsBothColumnsAndAPressedRowOpensItsSector) {
    IndustryListUI* screen = OpenScreen(new IndustryListUI());
    ASSERT_NE(screen, nullptr);
    window.Update(0.0f);
    screen->OnDateButton(screen->GetDateButton(2), VCEventArgs{});
    ASSERT_TRUE(RunScreen([&] { return screen->GetList(IndustryListUI::kSpreadLeft).size() == 2; }));
    EXPECT_EQ(Sent("mainSectorSummary"), 1);
    // The 5-day summary's two sectors, the larger amount first on the left and last on the right.
    std::vector<std::string> left = Codes(*screen, IndustryListUI::kSpreadLeft);
    std::vector<std::string> right = Codes(*screen, IndustryListUI::kSpreadRight);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"S5-1", "S5-2"}));
    EXPECT_EQ(Codes(*screen, IndustryListUI::kSpreadLeft)[0], right[1]);
    EXPECT_GE(screen->GetList(IndustryListUI::kSpreadLeft)[0].value,
              screen->GetList(IndustryListUI::kSpreadLeft)[1].value);

    screen->OnDateButton(screen->GetDateButton(4), VCEventArgs{});
    EXPECT_EQ(Codes(*screen, IndustryListUI::kRatioLeft).size(), 2u);
    EXPECT_EQ(Codes(*screen, IndustryListUI::kRatioLeft)[0].rfind("S20-", 0), 0u);
    EXPECT_EQ(Sent("mainSectorSummary"), 1);

    VCListBox* box = screen->GetListBox(IndustryListUI::kDifRight);
    box->rowIndex = 0;
    VCEventArgs onFirstRow;
    onFirstRow.y = box->headerOffset + box->itemHeight / 2;
    screen->OnListDown(box, onFirstRow);
    EXPECT_EQ(opening.opened, (std::vector<std::string>{screen->GetList(IndustryListUI::kDifRight)[0].code}));
}

}  // namespace
}  // namespace industrylistsimulatortest
