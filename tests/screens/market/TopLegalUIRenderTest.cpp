// The institutional ranking page drawn through OpenGL (OSMesa) in the main frame's page area, on its net
// lists with live quotes: a rising stock's price in red, a falling one's in green, the limit-up marker, the
// rows' text in both panels, and every shown control on the page; the main-force lists' notice under a role
// they are not offered to. The frames are written as PNGs for a look by eye.
#include "screens/market/TopLegalUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "foundation/RefMutex.h"
#include "foundation/StockPreset.h"
#include "net/HTTPConnection.h"
#include "net/LumeriStockRegistry.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace toplegaluirendertest {
namespace {

using namespace rendercheck;

bool HoldSymbol(const std::string& code, std::string& id) {
    id = "sub-" + code;
    return true;
}

void Quote(const std::string& code, const std::string& bullBear, const std::string& match) {
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> record = registry.GetOrCreate(code);
    RefMutexLock lock(registry.Mutex());
    record->bullBearRefPx = bullBear;
    record->match = match;
    record->dayHighLow = "1,1";
}

bool IsRise(uint32_t pixel) {
    return Channel(pixel, 0) > 150 && Channel(pixel, 1) < 110 && Channel(pixel, 2) < 110;
}
bool IsFall(uint32_t pixel) {
    return Channel(pixel, 1) > 120 && Channel(pixel, 0) < 110 && Channel(pixel, 2) < 110;
}

TEST(TopLegalUIRenderTest, TheNetListsShowTheirRowsInTheQuotesColours) {
    const int32_t width = 1920, height = 1010;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    ASSERT_TRUE(screenhost::LoadProgramStockTable());
    kit::StockSubscribeSlot::Set(&HoldSymbol);
    LumeriStockRegistry::Instance().Clear();
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    center.dataToken = "data-token";
    const struct {
        const char* code;
        const char* bullBear;
        const char* match;
        int32_t value;
    } stocks[] = {
        {"2330", "1100,900,1000", "1015,3,25000,1010,20261130100000,1010,1015", 5200},
        {"2317", "220,180,200", "196.5,5,40000,197,20261130100000,196.5,197", 3100},
        {"2603", "220,180,200", "220,8,52000,219.5,20261130100000,220,0", 2500},
        {"2454", "1320,1080,1200", "1200,1,9000,1200,20261130100000,1195,1200", 900},
    };
    for (const auto& s : stocks) {
        Quote(s.code, s.bullBear, s.match);
        auto make = [&](int32_t value) {
            auto record = MakeRef<GameCenter::NetSellBuyInShares>();
            record->code = s.code;
            record->count4 = value;
            record->value5 = 1.25f;
            record->value8 = 12.5f;
            record->count6 = 3;
            record->count7 = -2;
            return record;
        };
        center.strategy10025bBuyList.Add(make(s.value));
        center.strategy10024bBuyList.Add(make(s.value * 2));
    }

    auto* page = new TopLegalUI(1, 0);  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    host.ShowPage(*page, true);
    scene.Manager()->Update(0.05f);
    ASSERT_EQ(page->GetRows(4).size(), 4u);
    ASSERT_EQ(page->GetRows(5).size(), 4u);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("rankings", "net", width, height)));
    EXPECT_TRUE(page->GetRows(4)[0]->shown);

    ASSERT_NO_FATAL_FAILURE(screenhost::ExpectPageLaidOut(
        *page, {"ListBasePanel0", "ITrustPanel", "ForeignIPanel"}, width, height));

    // Row 0 rises (red), row 1 falls (green), in the price column of the left list.
    int32_t x = 0, y = 0;
    page->GetPosition(x, y);
    const VisualComponent* list = page->GetListPanel(4);
    const VCLabel* dif = kit::Find<VCLabel>(page, "DifLabel");
    ASSERT_NE(dif, nullptr);
    const int32_t h = page->GetRows(4)[0]->height;
    const auto cell = [&](int32_t row) {
        return Rect{x + dif->left, y + list->top + row * h, x + dif->left + dif->width, y + list->top + (row + 1) * h};
    };
    EXPECT_GT(CountWhere(frame, width, cell(0), &IsRise), 10);
    EXPECT_EQ(CountWhere(frame, width, cell(0), &IsFall), 0);
    EXPECT_GT(CountWhere(frame, width, cell(1), &IsFall), 10);
    // The limit-up row's marker is a red bar beside its (white) price.
    const VisualComponent* mark = kit::Find(page, "CurrStatePanel");
    const Rect marker{x + mark->left, y + list->top + 2 * h, x + mark->left + mark->width, y + list->top + 3 * h};
    EXPECT_GT(CountWhere(frame, width, marker, &IsRise), 4);
    // Both lists' names are drawn.
    for (int32_t panel : {4, 5}) {
        const VisualComponent* p = page->GetListPanel(panel);
        EXPECT_GT(CountLight(frame, width, Rect{x + p->left, y + p->top, x + p->left + p->width / 6, y + p->top + 4 * h},
                             0x90),
                  40)
            << panel;
    }
    page->Close();
    scene.Manager()->Update(0.0f);
    kit::StockSubscribeSlot::Set(nullptr);
    LumeriStockRegistry::Instance().Clear();
    StockPreset::Table().Clear();
    SetPageHost(nullptr);
}

// The main-force lists belong to one role: under another, each of the two lists says so where its rows would
// stand instead of showing its headers alone; the role's own lists, empty while they are asked for, say
// nothing.
TEST(TopLegalUIRenderTest, MainForceListsOfAnotherRoleSayWhyTheyAreEmpty) {
    const int32_t width = 1920, height = 1010;
    for (const int32_t role : {6, 3}) {
        SCOPED_TRACE("role " + std::to_string(role));
        RenderScene scene(width, height);
        ASSERT_EQ(scene.Failure(), "");
        screenhost::FrameAreaHost host(width, height);
        SetPageHost(&host);
        HTTPConnection connection;  // requests are queued, never transferred
        GameCenter center{&connection};
        center.serverRole = role;
        auto* page = new TopLegalUI(3, 0);  // the manager deletes it
        ASSERT_TRUE(page->Open(false));
        host.ShowPage(*page, true);
        scene.Manager()->Update(0.05f);
        ASSERT_TRUE(page->GetRows(6).empty());
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(
            SaveFrame(frame, width, height,
                      FrameName("rankings", "main-force-role" + std::to_string(role), width, height)));
        int32_t x = 0, y = 0;
        page->GetPosition(x, y);
        for (const int32_t list : {6, 7}) {
            const VisualComponent* p = page->GetListPanel(list);
            const Rect middle{x + p->left, y + p->top + p->height / 4, x + p->left + p->width,
                              y + p->top + p->height / 2};
            const int light = CountLight(frame, width, middle, 0x60);
            if (role == 6)
                EXPECT_GT(light, 40) << list;
            else
                EXPECT_EQ(light, 0) << list;
        }
        page->Close();
        scene.Manager()->Update(0.0f);
        SetPageHost(nullptr);
    }
}

}  // namespace
}  // namespace toplegaluirendertest
