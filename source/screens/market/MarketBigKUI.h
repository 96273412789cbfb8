// The full-window K-line pages of the market page frame: the listed-market and over-the-counter indices
// (MarketBigKUI, by mode) and the index futures (MarketFutureBigKUI).
#pragma once

#include <cstdint>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

// FIXME: the page shows its title only; its K-line chart comes with the big K-line screens.
class MarketBigKUI : public CustomUI {
    SCREEN_CLASS(MarketBigKUI)
public:
    // The mode is also the index code ("%03d").
    static constexpr int32_t kListedIndex = 1;
    static constexpr int32_t kOtcIndex = 101;

    explicit MarketBigKUI(int32_t mode = kListedIndex) : mode_(mode) {}

    void OnCreate(UIBindings* bindings) override;
    void OnResize(int32_t width, int32_t height) override;

    int32_t GetMode() const { return mode_; }

private:
    int32_t mode_;
};

// FIXME: the page shows its title only; its K-line chart comes with the big K-line screens.
class MarketFutureBigKUI : public CustomUI {
    SCREEN_CLASS_WITH_LAYOUT(MarketFutureBigKUI, "marketbigkui.xml")
public:
    void OnCreate(UIBindings* bindings) override;
    void OnResize(int32_t width, int32_t height) override;
};
