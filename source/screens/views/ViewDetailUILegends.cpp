// The K-line detail page's legends, cross-hair and price-level tip.
#include "screens/views/ViewDetailUI.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/IndicatorLegends.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

// This page's legend figures: a value that is not finite is printed, and one that is not a number is level;
// an infinite average or cost is listed, and a long volume average while the price average of its period is.
constexpr kit::LegendFigures kLegendFigures{.infiniteListed = true, .longVolumeByPrice = true};
// What a legend shows for a figure it cannot compute (no volume to take a share of).
constexpr const char* kDetailNoValue = "- -";
// The longest text a legend formats itself, as the fixed-size buffers of the legends' formats allow.
constexpr size_t kLegendTextLimit = 63;

std::string Printf(const char* format, double value) {
    char text[kLegendTextLimit + 1];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Text 110, 111 or 112 by the sign of a change.
int32_t PriceTextFor(float change) {
    return change > 0.0f ? 111 : change < 0.0f ? 112 : 110;
}

void ShowLegendLines(VCHTMLViewer* viewer, std::vector<std::string> lines) {
    if (!viewer)
        return;
    viewer->source = std::move(lines);
    viewer->Reformat(false, 0);
}

}  // namespace

void ViewDetailUI::BuildLegends(const IndicatorBar* bar, const IndicatorBar* previous) {
    if (!bar)
        return;

    // ---- The main chart: the bar's prices and every overlay drawn ----
    const int32_t priceText = PriceTextFor(bar->close - bar->open);
    auto price = [&](float value) { return texts::Of(priceText, static_cast<double>(value)); };
    std::string main = texts::Of(121, bar->shortDate, price(bar->open), price(bar->high), price(bar->low),
                                 price(bar->close));
    main += kit::PriceOverlayItems(*bar, previous, ShownOverlays(), kLegendFigures);
    if (IsOverlayOn(kSarCheck))
        main += Printf("<font color=\"#ff8080\">SAR %.02f", bar->sar);
    main += kit::CostItems(*bar, previous, ShownCosts(), kLegendFigures);
    ShowLegendLines(legendViewers_[0], {"<b>", main, "</b>"});

    // ---- The net-flow strip ----
    ShowLegendLines(legendViewers_[1],
                    {"<b>", texts::Of(59) + texts::Of(PriceTextFor(bar->screenFigure2),
                                                      static_cast<double>(std::fabs(bar->screenFigure2)))});

    // ---- The selected sub-chart ----
    std::string sub;
    switch (subChart_) {
        case kTypeVolume:
            sub = texts::Of(texts::kVolume, bar->volume) +
                  kit::VolumeAverageItems(*bar, previous, IsOverlayOn(kShortCheck), IsOverlayOn(kLongCheck),
                                          kLegendFigures);
            break;
        case 1:
            sub = kit::OscillatorLegendLine(kit::OscillatorLegend::kKd, *bar, previous, kLegendFigures);
            break;
        case 2:
            sub = kit::OscillatorLegendLine(kit::OscillatorLegend::kMacd, *bar, previous, kLegendFigures);
            break;
        case 3:
            sub = kit::OscillatorLegendLine(kit::OscillatorLegend::kRsi, *bar, previous, kLegendFigures,
                                            GetMaShortPeriod(), GetMaLongPeriod());
            break;
        case 4:
            sub = kit::OscillatorLegendLine(kit::OscillatorLegend::kDmi, *bar, previous, kLegendFigures);
            break;
        case 5:
            sub = kit::NetFigureText(bar->screenCount2);
            break;
        case 6:
            sub = kit::NetFigureText(bar->screenCount3);
            break;
        case 7:
            sub = kit::NetFigureText(bar->screenCount4);
            if (!sub.empty())
                sub += texts::Of(51, bar->screenCount5);
            break;
        case 8:
            sub = kit::NetFigureText(bar->screenCount1);
            break;
        case 9:
            sub = Printf("ATR <font color=\"#e8f589\">%.02f</font>", bar->atr14);
            break;
        case 10:
            sub = texts::Of(296) + Printf(" <font color=\"#e8f589\">%.02f%%</font>", bar->bias20);
            break;
        case 12: {
            const int32_t n = bar->screenCount6;
            char text[kLegendTextLimit + 1];
            if (n > 0)
                std::snprintf(text, sizeof text, " <font color=\"%s\">%d</font>", palette::kRise.html, n);
            else if (n < 0)
                std::snprintf(text, sizeof text, " <font color=\"%s\">%lld</font>", palette::kFall.html,
                              -static_cast<long long>(n));
            else
                std::snprintf(text, sizeof text, " %s", kDetailNoValue);
            sub = texts::Of(297) + text;
            break;
        }
        case 13:
            // No trades that day: no share to show rather than a division by zero.
            if (bar->screenCount7 > 0 && bar->volume > 0)
                sub = texts::Of(8187, static_cast<double>(static_cast<float>(bar->screenCount7) * 100.0f /
                                                          static_cast<float>(bar->volume)));
            else if (bar->screenCount7 > 0)
                sub = kDetailNoValue;
            else
                sub = texts::Of(8229);
            break;
        default:
            break;
    }
    ShowLegendLines(legendViewers_[2], {"<b>", sub, "</b>"});
}

void ViewDetailUI::ShowLatestLegends() {
    if (bars_.empty())
        return;
    const int64_t newest = static_cast<int64_t>(bars_.size()) - 1;
    // The cross-hair on an older bar keeps that bar's legends.
    if (stack_.CursorOn() && static_cast<int64_t>(FirstVisibleBar()) + stack_.CursorSlot() < newest)
        return;
    BuildLegends(&bars_.back(), bars_.size() > 1 ? &bars_[bars_.size() - 2] : nullptr);
}

void ViewDetailUI::MoveCrossHair() {
    if (bars_.empty() || stack_.VisibleCount() <= 0)
        return;
    const int64_t first = FirstVisibleBar();
    const float half = 0.5f * stack_.BarWidth();
    const float chartWidth = chartPanel_ ? static_cast<float>(chartPanel_->width) : 0.0f;
    const float x = static_cast<float>(cursorX_);
    for (int32_t i = 0; i < stack_.VisibleCount(); ++i) {
        const int64_t index = first + i;
        if (index < 0 || index >= static_cast<int64_t>(bars_.size()))
            break;
        const float c = (static_cast<float>(i) + 0.5f) * stack_.BarWidth();
        if (c + half < 0.0f || c - half > chartWidth)
            continue;
        int32_t hitSlot = 0;
        int64_t hitBar = 0;
        if (c - half < x && x < c + half) {
            hitSlot = i;
            hitBar = index;
        } else if (c - half > x) {
            // Left of this slot: the pointer is left of the first slot or exactly on an edge; the bar left of
            // this slot is taken (slot -1 when it is scrolled out of view), the first bar when there is none.
            if (index > 0) {
                hitSlot = i - 1;
                hitBar = index - 1;
            } else {
                hitSlot = 0;
                hitBar = index;
            }
        } else {
            continue;
        }
        const IndicatorBar& bar = bars_[static_cast<size_t>(hitBar)];
        legendBar_ = static_cast<int32_t>(hitBar);
        cursorPointX_ = static_cast<int32_t>(c);
        const float range = priceTop_ - priceBottom_;
        const float y = chartPanel_ && range != 0.0f
                            ? static_cast<float>(chartPanel_->height) * (priceTop_ - bar.close) / range
                            : 0.0f;
        cursorPointY_ = std::isfinite(y) && std::fabs(y) < 1e9f ? static_cast<int32_t>(y) : 0;
        stack_.SetCursor(true, hitSlot);
        stack_.SetHeld(true);
        if (xLabel_)
            xLabel_->caption = bar.shortDate;
        if (yLabel_)
            yLabel_->caption = texts::Of(texts::kOneDecimal, static_cast<double>(bar.close));
        return;
    }
}

void ViewDetailUI::HoverPriceLevel(int32_t y) {
    if (!priceViewer_)
        return;
    // The format is the viewer's first text, or its hint in a layout that leaves the viewer empty.
    if (priceTipFormat_.empty()) {
        for (const std::string& piece : priceViewer_->source)
            priceTipFormat_ += piece;
        if (priceTipFormat_.empty())
            priceTipFormat_ = priceViewer_->hint;
    }
    priceViewer_->Hide();
    const float h = chartPanel_ ? static_cast<float>(chartPanel_->height) : 0.0f;
    const float range = priceTop_ - priceBottom_;
    for (PriceLevel& level : priceLevels_) {
        level.hovered = false;
        if (!(range > 0.0f) || !(h > 0.0f))
            continue;
        const float y0 = h * (priceTop_ - level.price) / range;
        const float dy = h * (static_cast<float>(level.tick) * 0.01f) / range;
        const float at = static_cast<float>(y);
        if (!(y0 > at && at > y0 - dy))
            continue;
        priceViewer_->Show();
        level.hovered = true;
        // The layout's format goes through the bounded formatter: a stray conversion cannot read past the
        // two values given.
        std::string text;
        FormatTextArgs(text, priceTipFormat_, static_cast<double>(level.price), level.volume);
        priceViewer_->source = {CutUtf8(std::move(text), kLegendTextLimit)};
        priceViewer_->Reformat(false, 0);
        if (chartPanel_) {
            priceViewer_->top = chartPanel_->top;
            if (y < chartPanel_->height / 2)
                priceViewer_->top += chartPanel_->height - priceViewer_->height;
        }
    }
}

bool ViewDetailUI::FindCalendarTag(int32_t type, std::string& name, int32_t& button) const {
    size_t number = 0;
    if (!charts::FindCalendarEvent(type, palette_.size(), dialogButtons_.size(), name, number))
        return false;
    button = static_cast<int32_t>(number);
    return true;
}
