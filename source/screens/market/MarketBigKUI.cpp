// The full-window K-line pages, as placeholders over the page area.
#include "screens/market/MarketBigKUI.h"

#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "foundation/StringPreset.h"

namespace {

// The title of each page; the texts name the index the page will chart.
constexpr int32_t kTextListedIndex = 7091;
constexpr int32_t kTextOtcIndex = 7092;
constexpr int32_t kTextIndexFutures = 7093;

void BindStub(CustomUI* screen, UIBindings* bindings, int32_t titleText) {
    kit::AnchorTo(screen, bindings);
    if (auto* title = kit::Find<VCLabel>(screen, "TitleLabel")) {
        std::string text;
        title->caption = GetText(text, titleText);
    }
}

// The placeholder fills whatever area the frame asked for (the resize itself carries the window's size, which
// runs past the page); its title stays at the top left.
void FillArea(CustomUI* screen, int32_t width, int32_t height) {
    if (VisualComponent* bg = kit::Find(screen, "BgPanel")) {
        bg->width = width;
        bg->height = height;
    }
    screen->SetSize(width, height);
}

}  // namespace

void MarketBigKUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    BindStub(this, bindings, mode_ == kOtcIndex ? kTextOtcIndex : kTextListedIndex);
}

void MarketBigKUI::OnResize(int32_t width, int32_t height) {
    FillArea(this, requestedWidth_ > 0 ? requestedWidth_ : width, requestedHeight_ > 0 ? requestedHeight_ : height);
}

void MarketFutureBigKUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    BindStub(this, bindings, kTextIndexFutures);
}

void MarketFutureBigKUI::OnResize(int32_t width, int32_t height) {
    FillArea(this, requestedWidth_ > 0 ? requestedWidth_ : width, requestedHeight_ > 0 ? requestedHeight_ : height);
}
