// The stand-in of a page not built yet: made by the page's class name once the areas registered, it shows the
// loading notice in the middle of the host's page area and leaves no title or bar of the page before.
#include "screens/PageStub.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScreenHostFixture.h"
#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "screens/Screens.h"
#include "ui/ScreenKit.h"

namespace {

class PageStubTest : public ::testing::Test, public screenhost::ScreenHostFixture {
protected:
    void SetUp() override {
        {
            testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
            testsupport::ScopedFileSystem useMedia{&media};
            ASSERT_TRUE(StringPreset::LoadDefault());
        }
        WriteLayout("analysispanelstub.xml",
                    testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysispanelstub.xml")));
        RegisterScreens();
    }
};

TEST_F(PageStubTest, EachStandInShowsTheLoadingNoticeInTheMiddleOfThePageArea) {
    std::string loading;
    GetText(loading, 87);
    ASSERT_FALSE(loading.empty());
    int32_t area[4];
    host.GetPageRect(area, false);
    for (const char* className : kPageStubClasses) {
        SCOPED_TRACE(className);
        std::unique_ptr<CustomUI> made = CreateCustomUIByClassName(className);
        auto* stub = dynamic_cast<PageStub*>(made.get());
        ASSERT_NE(stub, nullptr);
        EXPECT_STREQ(stub->GetClassName(), className);
        made.release();  // its manager deletes it once it closes, opened or not
        ASSERT_TRUE(stub->Open(false));
        host.calls.clear();
        stub->SetVisible(true);
        EXPECT_EQ(host.calls, (std::vector<std::string>{"title ", "bars 0"}));

        const VCLabel* notice = stub->GetNotice();
        const VisualComponent* panel = kit::Find(stub, "BgPanel");
        ASSERT_NE(notice, nullptr);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(notice->caption, loading);
        EXPECT_EQ(panel->width, area[2] - area[0]);
        EXPECT_EQ(panel->height, area[3] - area[1]);
        // Centred: the margins on either side differ by the rounding at most.
        EXPECT_NEAR(notice->left - panel->left, panel->left + panel->width - (notice->left + notice->width), 1);
        EXPECT_NEAR(notice->top - panel->top, panel->top + panel->height - (notice->top + notice->height), 1);
        int32_t width = 0, height = 0;
        stub->GetSize(width, height);
        EXPECT_EQ(width, panel->width);
        EXPECT_EQ(height, panel->height);
        stub->Close();
    }
}

}  // namespace
