// The main-sector ranking screen drawn through OpenGL (OSMesa) in the main frame's page area: the left
// column's bars red under their values, the right column (whose ends are both 0) without any bar, and every
// shown control on the page. The frame is written as a PNG for a look by eye.
#include "screens/industry/IndustryListUI.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "net/HTTPConnection.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace industrylistuirendertest {
namespace {

using namespace rendercheck;

bool IndustryListRenderRise(uint32_t pixel) {
    return NearColour(pixel, 225, 59, 59, 8);
}
bool IndustryListRenderFall(uint32_t pixel) {
    return NearColour(pixel, 49, 169, 49, 8);
}

void FillIndustryListRender(GuardedList<GameCenter::Industry>& list,
                            std::initializer_list<std::pair<const char*, float>> rows) {
    list.name = GameCenter::kMainSectorsKey;
    for (const auto& [name, value] : rows) {
        auto record = MakeRef<GameCenter::Industry>();
        record->key = record->code = name;
        record->value60 = record->value68 = record->value160 = value;
        record->value152 = 1.5f;
        list.Add(record);
    }
}

TEST(IndustryListUIRenderTest, BarsShowWhereTheListHasAScaleAndNowhereElse) {
    const int32_t width = 1920, height = 1010;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";
    FillIndustryListRender(center.sectorLongRankingList,
                           {{"半導體業", 300}, {"光電業", 120}, {"電機機械", 0}});
    FillIndustryListRender(center.sectorShortRankingList, {{"航運業", 0}, {"鋼鐵工業", 0}});

    auto* screen = new IndustryListUI();  // the manager deletes it
    ASSERT_TRUE(screen->Open(false));
    host.ShowPage(*screen);
    scene.Manager()->Update(0.05f);
    ASSERT_EQ(screen->GetList(IndustryListUI::kSpreadLeft).size(), 3u);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("industry", "list", width, height)));

    ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(
        *screen, {"ExpPanel", "LeftPanel", "CenterPanel", "RightPanel"}, width, height));

    // Placed on the page, controls stand in window pixels.
    const auto rows = [&](int32_t list) {
        const VCListBox* box = screen->GetListBox(list);
        return Rect{box->left, int64_t{box->top} + box->headerOffset, int64_t{box->left} + box->width,
                    int64_t{box->top} + box->height};
    };
    for (const int32_t left :
         {IndustryListUI::kSpreadLeft, IndustryListUI::kRatioLeft, IndustryListUI::kDifLeft}) {
        EXPECT_GT(CountWhere(frame, width, rows(left), &IndustryListRenderRise), 200) << left;
        EXPECT_EQ(CountWhere(frame, width, rows(left), &IndustryListRenderFall), 0) << left;
    }
    for (const int32_t right :
         {IndustryListUI::kSpreadRight, IndustryListUI::kRatioRight, IndustryListUI::kDifRight}) {
        EXPECT_EQ(CountWhere(frame, width, rows(right), &IndustryListRenderRise), 0) << right;
        EXPECT_EQ(CountWhere(frame, width, rows(right), &IndustryListRenderFall), 0) << right;
        // Its rows are drawn all the same: light text.
        EXPECT_GT(CountLight(frame, width, rows(right), 0x90), 100) << right;
    }

    screen->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

}  // namespace
}  // namespace industrylistuirendertest
