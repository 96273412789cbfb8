// Both big K-line pages drawn whole through OpenGL (OSMesa) in the main frame's page area, with every
// indicator pane in turn over half a year of day bars, at the three window sizes: each pane shows its
// rise-red and fall-green parts where it has them and draws inside the page. The frames are written as PNGs
// for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MarketBigKUIPageFixture.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/FrameAreaHost.h"
#include "support/RenderChecks.h"
#include "support/RenderScene.h"
#include "ui/UIManager.h"

namespace bigkpanesrendertest {
namespace {

using namespace rendercheck;

std::time_t PanesRenderClock() {
    return 1795996800 - 8 * 3600 + 10 * 3600;  // 2026-11-30 10:00 in Taipei
}

// Half a year of day bars: a slow swing with daily noise, month marks on each month's first bar.
std::vector<IndicatorBar> HalfYear() {
    std::vector<IndicatorBar> bars;
    float close = 17000.0f;
    for (int32_t i = 0; i < 130; ++i) {
        const float swing = 180.0f * std::sin(static_cast<float>(i) / 9.0f) + 60.0f * std::sin(i * 1.7f);
        const float open = close;
        close = 17000.0f + swing + static_cast<float>(i) * 6.0f;
        IndicatorBar bar =
            bigkpage::PageBar(open, std::max(open, close) + 40.0f + 20.0f * std::fabs(std::sin(i * 0.9f)),
                              std::min(open, close) - 35.0f, close,
                              20000 + static_cast<int32_t>(8000.0f * std::fabs(std::sin(i * 0.7f))),
                              2500.0 + 900.0 * std::fabs(std::sin(i * 0.7)));
        const int32_t month = 6 + i / 22, day = 1 + i % 22;
        bar.date = std::to_string(20260000 + month * 100 + day);
        bar.shortDate = std::to_string(month) + "/" + std::to_string(day);
        if (day == 1)
            bar.axisLabel = "2026/" + std::to_string(month);
        bars.push_back(bar);
    }
    return bars;
}

bool IsRise(uint32_t p) {
    return NearColour(p, 225, 59, 59, 6);
}
bool IsFall(uint32_t p) {
    return NearColour(p, 49, 169, 49, 6);
}

template <class Probe>
void DrawEveryPane(const char* screen, int32_t width, int32_t height) {
    SCOPED_TRACE(std::string(screen) + " " + std::to_string(width) + "x" + std::to_string(height));
    RenderScene scene(width, height);
    ASSERT_EQ(scene.Failure(), "");
    screenhost::FrameAreaHost host(width, height);
    SetPageHost(&host);
    SetMarketClock(&PanesRenderClock);
    kit::IndexSubscribeSlot::Set(&bigkpage::PageSubscribe);
    kit::IndexFindSlot::Set(nullptr);
    kit::FutureSubscribeSlot::Set(&bigkpage::PageSubscribe);
    kit::FutureFindSlot::Set(nullptr);
    GameCenter center{nullptr};
    center.dataToken = "data-token";
    center.isTradingDay = true;

    auto* page = new Probe();  // the manager deletes it
    ASSERT_TRUE(page->Open(false));
    int32_t area[4];
    host.GetPageRect(area, true);
    page->SetHomePosition(0, area[1]);
    page->RequestResize(width, area[3] - area[1]);
    page->SetVisible(true);
    for (const char* box : {"ShortCheckBox", "LongCheckBox", "EmaCheckBox", "Boll1CheckBox", "Boll2CheckBox",
                            "KeltnerCheckBox", "SarCheckBox"})
        kit::Find<VCCheckBox>(page, box)->checked = std::string(box) == "ShortCheckBox";
    page->loadedTypeIndex_ = 1;
    page->bars_ = HalfYear();
    for (size_t i = 0; i < page->bars_.size(); ++i)
        page->institutional_.push_back(
            {80.0 * std::sin(i * 0.5), -40.0 * std::cos(i * 0.3), 15.0 * std::sin(i * 0.2)});
    page->ComputeIndicatorSeries();
    VisualComponent* chart = kit::Find(page, "ChartPanel");
    page->stack_.SetWindow(120, static_cast<float>(chart->width) / 120.0f);
    kit::Find<VCScrollBar>(page, "ScrollBar")->position = static_cast<int32_t>(page->bars_.size()) - 120;
    page->UpdateValueScale();

    int32_t x = 0, y = 0;
    page->GetPosition(x, y);
    const VisualComponent* pane = kit::Find(page, "VolumePanel");
    const Rect inside{x + pane->left, y + pane->top, x + pane->left + pane->width,
                      y + pane->top + pane->height};
    for (int32_t k = 0; k < BigKLinePage::kPaneCount; ++k) {
        if (!page->IsIndexPage() && k >= 5 && k <= 7)
            continue;
        SCOPED_TRACE(k);
        page->paneIndex_ = k;
        page->DescribeBar(page->bars_.back(), &page->bars_[page->bars_.size() - 2]);
        const std::vector<uint32_t> frame = scene.Draw();
        EXPECT_TRUE(SaveFrame(frame, width, height,
                              FrameName("bigk-pane" + std::to_string(k), screen, width, height)));
        // Volume, MACD, the institutional figures and breakout boxes show both colours.
        if (k == 0 || k == 2 || (k >= 5 && k <= 7) || k == 10) {
            EXPECT_GT(CountWhere(frame, width, inside, &IsRise), 20);
            EXPECT_GT(CountWhere(frame, width, inside, &IsFall), 20);
        }
    }
    kit::IndexSubscribeSlot::Set(nullptr);
    kit::IndexFindSlot::Set(nullptr);
    kit::FutureSubscribeSlot::Set(nullptr);
    kit::FutureFindSlot::Set(nullptr);
    SetMarketClock(nullptr);
    SetPageHost(nullptr);
}

TEST(MarketBigKUIPanesRenderTest, EveryPaneOfBothPagesAtEachWindowSize) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1600, 900}, std::pair{1920, 1010}}) {
        DrawEveryPane<bigkpage::IndexProbe>("index", width, height);
        DrawEveryPane<bigkpage::FuturesProbe>("futures", width, height);
    }
}

}  // namespace
}  // namespace bigkpanesrendertest
