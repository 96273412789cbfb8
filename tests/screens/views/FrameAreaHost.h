// The page host the render tests lay their pages out in: the main frame's page area at a window size, a page
// shown in it, and the layout check of a page drawn there.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "screens/ScreenHostFixture.h"
#include "support/RenderChecks.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

namespace screenhost {

// The main frame's page area: below its top bar and index bar, above its bottom bar (160 of 1024 at design).
class FrameAreaHost : public RecordingPageHost {
public:
    FrameAreaHost(int32_t width, int32_t height) : width_(width), height_(height) {}
    void GetPageRect(int32_t rect[4], bool) override {
        const double scale = static_cast<double>(width_) / 1920.0;
        rect[0] = 0;
        rect[1] = static_cast<int32_t>(96 * scale);
        rect[2] = width_;
        rect[3] = height_ - static_cast<int32_t>(64 * scale);
    }

    using RecordingPageHost::ShowPage;
    // Places the page at the area's top left and shows it, as the main frame does; with `fill` the page is
    // asked to fill the area first. The area (left, top, right, bottom).
    std::array<int32_t, 4> ShowPage(CustomUI& page, bool fill = false) {
        std::array<int32_t, 4> area{};
        GetPageRect(area.data(), true);
        page.SetHomePosition(0, area[1]);
        if (fill)
            page.RequestResize(area[2] - area[0], area[3] - area[1]);
        page.SetVisible(true);
        return area;
    }

private:
    int32_t width_;
    int32_t height_;
};

// Every shown control of the page stays on its BgPanel, none overlaps another but on the underlays, and
// captions fit (rendercheck::ExpectLaidOut). Call through ASSERT_NO_FATAL_FAILURE.
inline void ExpectPageLaidOut(UI& page, std::set<std::string> underlays, int32_t width, int32_t height) {
    rendercheck::Layout layout;
    layout.board = kit::Find(&page, "BgPanel");
    layout.underlays = std::move(underlays);
    rendercheck::ExpectLaidOut(page.GetControls(), layout, width, height);
}

}  // namespace screenhost
