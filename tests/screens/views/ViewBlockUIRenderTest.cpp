// The block view's units drawn through OpenGL (OSMesa) in the main frame's page area, its text scaled with
// the window as the terminal scales it: at the narrow window the index and futures tiles' average legends end
// before their price axes, whole, on one line. The frame is written as a PNG for a look by eye.
#include "screens/stock/FeedSlots.h"
#include "screens/views/ViewBlockUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/UserProfile.h"
#include "graphics/ShapeDisplay.h"
#include "net/HTTPConnection.h"
#include "net/LumeriStockRegistry.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/ScreenHostFixture.h"
#include "screens/views/FrameAreaHost.h"
#include "screens/views/ViewExpUnitUI.h"
#include "screens/views/ViewTxfUnitUI.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/LayoutScaling.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"

namespace viewblockuirendertest {
namespace {

using namespace rendercheck;

bool SubscribeTopic(const std::string& topic, std::string& id) {
    id = "sub-" + topic;
    return true;
}
RefPtr<SubscribedExponent> NoIndex(const std::string&) {
    return {};
}
RefPtr<SubscribedFuture> NoFuture(const std::string&) {
    return {};
}

struct WindowSize {
    int32_t width;
    int32_t height;
};

class ViewBlockUIRenderTest : public testing::TestWithParam<WindowSize> {};

TEST_P(ViewBlockUIRenderTest, TheIndexAndFuturesAverageLegendsEndWholeBeforeThePriceAxis) {
    const int32_t width = GetParam().width, height = GetParam().height;
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    int32_t fitted[4] = {};
    const int32_t window[2] = {width, height};
    FitDesignArea(fitted, window, true);
    GetCurrentDisplay()->SetTextScale(static_cast<float>(fitted[2] - fitted[0]) / kDesignWidth,
                                      static_cast<float>(fitted[3] - fitted[1]) / kDesignHeight);
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    kit::IndexSubscribeSlot::Set(&SubscribeTopic);
    kit::IndexFindSlot::Set(&NoIndex);
    kit::FutureSubscribeSlot::Set(&SubscribeTopic);
    kit::FutureFindSlot::Set(&NoFuture);
    LumeriStockRegistry::Instance().Clear();
    HTTPConnection connection;  // requests are queued, never transferred
    GameCenter center{&connection};
    UserProfile::Instance()->ShowBrowseNum = 4;
    UserProfile::Instance()->HideExponent = false;

    auto* block = new ViewBlockUI();  // the manager deletes it
    ASSERT_TRUE(block->Open(false));
    block->SetMode(ViewBlockUI::kModeUnits);
    host.ShowPage(*block);
    scene.Manager()->Update(0.0f);

    // The widest a legend gets: five-digit levels, every average moved, the sixty-bar one not yet drawn.
    IndicatorBar previous, bar;
    for (IndicatorBar* b : {&previous, &bar}) {
        b->open = b->high = 22898.0f;
        b->low = b->close = 22898.0f;
        b->sma5 = 22902.0f;
        b->sma10 = 22902.9f;
        b->sma20 = 22900.55f;
        b->sma60 = 22854.93f;
    }
    previous.sma60 = 22850.0f;
    previous.sma5 = 22903.0f;
    previous.sma10 = 22901.0f;
    previous.sma20 = 22900.0f;
    std::vector<ViewUnitUI*> units;
    for (UI* tile : block->GetTiles()->Snapshot()) {
        if (auto* unit = dynamic_cast<ViewExpUnitUI*>(tile)) {
            unit->UpdateLegend(&bar, &previous);
            units.push_back(unit);
        }
    }
    ASSERT_EQ(units.size(), 3u);  // the two index tiles and the futures tile
    scene.Manager()->Update(0.0f);
    const std::vector<uint32_t> frame = scene.Draw();
    EXPECT_TRUE(SaveFrame(frame, width, height, FrameName("viewblock", "units", width, height)));

    for (ViewUnitUI* unit : units) {
        SCOPED_TRACE(unit->GetClassName());
        auto* averages = kit::Find<VCHTMLViewer>(unit, "PriceViewer");
        const VisualComponent* axis = kit::Find(unit, "NumLabel");
        EXPECT_EQ(averages->LineCount(), 1);
        EXPECT_LE(averages->left + averages->contentWidth, axis->left)
            << averages->contentWidth << " at " << averages->font.size;
    }

    block->Close();
    scene.Manager()->Update(0.0f);
    kit::IndexSubscribeSlot::Set(nullptr);
    kit::IndexFindSlot::Set(nullptr);
    kit::FutureSubscribeSlot::Set(nullptr);
    kit::FutureFindSlot::Set(nullptr);
    LumeriStockRegistry::Instance().Clear();
    SetPageHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ViewBlockUIRenderTest,
                         testing::Values(WindowSize{1280, 720}, WindowSize{1440, 900}, WindowSize{1600, 900},
                                         WindowSize{1919, 1010}));

}  // namespace
}  // namespace viewblockuirendertest
