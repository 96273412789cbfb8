// The sector ranking page drawn through OpenGL (OSMesa) in the main frame's page area with today's rankings:
// the rate map's first rising tile in its deep red and first falling tile in its green, each big tile
// labelled, the list's bars red on the left and green on the right, each column only its own side's rows,
// and every shown control on the page. The frame is written as a PNG for a look by eye.
#include "screens/industry/IndustryPageframeUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "net/HTTPConnection.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace industrypageframeuirendertest {
namespace {

using namespace rendercheck;

void FillIndustryRender(GuardedList<GameCenter::Industry>& list,
                        std::initializer_list<std::pair<const char*, float>> rows) {
    list.name = GameCenter::kMainSectorsKey;
    for (const auto& [name, amount] : rows) {
        auto record = MakeRef<GameCenter::Industry>();
        record->key = record->code = name;
        record->value60 = amount;
        record->value68 = amount / 100;
        record->value152 = amount > 0 ? 3.5f : -2.0f;
        record->value160 = 20;
        list.Add(record);
    }
}

TEST(IndustryPageframeUIRenderTest, TheMapAndTheListDrawRisesRedAndFallsGreen) {
    const int32_t width = 1920, height = 1010;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";
    auto* page = new IndustryPageframeUI();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    host.ShowPage(*page);
    scene.Manager()->Update(0.05f);
    // The show empties the held rankings (they may be the other family's): today's arrive after it.
    FillIndustryRender(center.sectorLongRankingList, {{"半導體業", 300}, {"電子零組件業", 120}});
    FillIndustryRender(center.sectorShortRankingList, {{"鋼鐵工業", -40}, {"航運業", -200}});
    page->OnDayButton(page->GetDayButton(0), VCEventArgs{});
    ASSERT_EQ(page->GetRows().size(), 4u);
    scene.Manager()->Update(0.05f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("industry", "rankings", width, height)));

    ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(
        *page, {"TopPanel", "StockListPanel", "BgBasePanel", "IndustryBasePanel", "IndustryListPanel"}, width,
        height));

    // Placed on the page, controls stand in window pixels; tiles are relative to their half of the map.
    const VisualComponent* map = page->GetRatePanel();
    const auto tileAt = [&](const RateTile& tile, int32_t dx, double fx, double fy) {
        return PixelAt(frame, width,
                       static_cast<int64_t>(map->left + dx + tile.x0 + (tile.x1 - tile.x0) * fx),
                       static_cast<int64_t>(map->top + tile.y0 + (tile.y1 - tile.y0) * fy));
    };
    const IndustryRateMap& rates = page->GetRateMap();
    ASSERT_EQ(rates.GetRising().size(), 2u);
    ASSERT_EQ(rates.GetFalling().size(), 2u);
    EXPECT_TRUE(NearColour(tileAt(rates.GetRising()[0], 0, 0.1, 0.1), 181, 18, 36, 3))
        << std::hex << tileAt(rates.GetRising()[0], 0, 0.1, 0.1);
    EXPECT_TRUE(NearColour(tileAt(rates.GetFalling()[0], map->width / 2, 0.1, 0.1), 10, 169, 10, 3))
        << std::hex << tileAt(rates.GetFalling()[0], map->width / 2, 0.1, 0.1);
    // The first tiles are big enough for their names: light text in their middle band.
    for (const auto& [tile, dx] :
         {std::pair{rates.GetRising()[0], 0}, std::pair{rates.GetFalling()[0], map->width / 2}}) {
        const Rect middle{static_cast<int64_t>(map->left + dx + tile.x0) + 2,
                          static_cast<int64_t>(map->top + (tile.y0 + tile.y1) / 2) - 8,
                          static_cast<int64_t>(map->left + dx + tile.x1) - 2,
                          static_cast<int64_t>(map->top + (tile.y0 + tile.y1) / 2) + 8};
        EXPECT_GT(CountLight(frame, width, middle, 0xC0), 20) << middle;
    }

    // The list's first row: the left column's bar (半導體業, the widest) red, the right column's (航運業)
    // green.
    const VisualComponent* list = page->GetListPanel();
    const VisualComponent* rate = kit::Find(page, "RateLabel");
    const int32_t pitch = page->GetRows().front().height;
    const int64_t barY = list->top + pitch / 2;
    // Sampled near each bar's right end (300 the widest, 200 two thirds of it), past the value's text.
    const int32_t widest = list->width / 4;
    const auto barAt = [&](int32_t dx, int32_t length) {
        return PixelAt(frame, width, rate->left + dx + length - 4, barY);
    };
    EXPECT_TRUE(NearColour(barAt(0, widest), 225, 59, 59, 6)) << std::hex << barAt(0, widest);
    const int32_t right = list->width / 2, twoThirds = widest * 2 / 3;
    EXPECT_TRUE(NearColour(barAt(right, twoThirds), 49, 169, 49, 6)) << std::hex << barAt(right, twoThirds);
    // Nothing of the bar past its length.
    EXPECT_FALSE(NearColour(barAt(right, twoThirds + 12), 49, 169, 49, 6));
    // Two rises and two falls: each column's third row is empty, neither side's bar drawn in the other's column.
    for (const int32_t dx : {0, right}) {
        const uint32_t third = PixelAt(frame, width, rate->left + dx + 4, list->top + 2 * pitch + pitch / 2);
        EXPECT_FALSE(NearColour(third, 225, 59, 59, 12) || NearColour(third, 49, 169, 49, 12))
            << dx << " " << std::hex << third;
    }

    page->Close();
    scene.Manager()->Update(0.0f);
    SetPageHost(nullptr);
}

}  // namespace
}  // namespace industrypageframeuirendertest
