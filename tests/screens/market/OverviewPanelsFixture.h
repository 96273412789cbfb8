// What the overview's panel tests share: the overview opened and shown on the pinned clock, a page host that
// records the pages the panels open, and the fills and texts the recording display saw while a panel painted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screens/market/MarketFixture.h"
#include "screens/market/MarketUI.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"

namespace overviewtest {

// The recording host with the panels' page calls kept as well.
class PanelHost : public screenhost::RecordingPageHost {
public:
    bool ShowStockInPageframe(const std::string& stock) override {
        calls.push_back("stock " + stock);
        return true;
    }
    bool OpenIndustryPage(const std::string& name) override {
        calls.push_back("industry " + name);
        return true;
    }
    void OpenRiseFallPage(const std::string& text) override { calls.push_back("risefall " + text); }
};

// One filled rectangle as the display got it.
struct Fill {
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t colour = 0;  // 0xAABBGGRR
};

inline uint32_t Packed(const palette::Colour& colour) {
    return PackColor(colour.Vc());
}

class OverviewPanelsFixture : public markettest::MarketFixture {
protected:
    void SetUp() override {
        MarketFixture::SetUp();
        SetPageHost(&panelHost);
        overview = new MarketUI;  // its manager deletes it once it closes
        ASSERT_TRUE(overview->Open(true));
        overview->RequestResize(1920, 800);
        overview->SetVisible(true);
    }
    void TearDown() override {
        if (overview)
            overview->Close();
        SetPageHost(&host);
        MarketFixture::TearDown();
    }

    // Runs a control's paint handler alone and returns what it filled and wrote.
    void Paint(VisualComponent* panel) {
        ASSERT_NE(panel, nullptr);
        display.ClearCalls();
        VCEventArgs args;
        panel->CallHandler(kHandlerPaint, args);
        fills.clear();
        for (const testsupport::DisplayCall& call : display.CallsNamed("FillRect"))
            fills.push_back({call.args[0], call.args[1], call.args[2], call.args[3], call.color});
        drawn = display.DrawnTexts();
    }
    // A click of the control at (x, y) relative to it.
    static void Press(VisualComponent* control, int32_t x, int32_t y, int32_t slot = kHandlerMouseDown) {
        VCEventArgs args;
        args.x = x;
        args.y = y;
        control->CallHandler(slot, args);
    }
    bool Drew(const std::string& text) const {
        for (const std::string& t : drawn)
            if (t == text)
                return true;
        return false;
    }
    std::vector<Fill> FillsOf(const palette::Colour& colour) const {
        std::vector<Fill> out;
        for (const Fill& fill : fills)
            if (fill.colour == Packed(colour))
                out.push_back(fill);
        return out;
    }

    PanelHost panelHost;
    MarketUI* overview = nullptr;
    std::vector<Fill> fills;
    std::vector<std::string> drawn;
};

}  // namespace overviewtest
