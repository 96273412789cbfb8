// The index tile's frame: its index and symbols, the per-frame subscription and requests, messages, showing,
// the quote line, legends, the price axis of five labels and the turnover panel.
#include "screens/views/ViewExpUnitUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/ChartAxis.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/Rounding.h"
#include "net/LumeriStockMinuteKBarStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/NyrelExponentStompClient.h"
#include "net/SubscribedExponent.h"
#include "screens/stock/FeedSlots.h"
#include "screens/views/UnitTileKit.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextHundredMillion = 36;
constexpr int32_t kExpUnitTextTurnover = 58;
constexpr int32_t kTextName = 99;
constexpr int32_t kTextColoured = 115;
constexpr int32_t kTextTurnoverCaption = 151;
constexpr int32_t kTextListedName = 3001;
constexpr int32_t kTextListedFeed = 3003;
constexpr int32_t kTextCounterName = 3004;
constexpr int32_t kTextCounterChart = 3005;
constexpr int32_t kTextCounterFeed = 3006;
constexpr int32_t kPriceLabelCount = 5;

constexpr float kExpUnitGrid[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr float kDateLine[4] = {0.298f, 0.298f, 0.298f, 1.0f};

using kit::kPeriodMinutes;
using kit::SetLines;

// n rounded up to a multiple of 4 (a positive n only; 0 and negatives stay).
int32_t UpToFour(int32_t n) {
    return n > 0 && n % 4 != 0 ? n / 4 * 4 + 4 : n;
}

// A float to int that never sees a non-finite value or one past the int range.
int32_t ExpUnitToInt(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483520.0, 2147483520.0));
}

}  // namespace

RefPtr<SubscribedExponent> ViewExpUnitUI::FindIndexRecord(const std::string& topic) {
    return kit::IndexFindSlot::Current()(topic);
}

bool ViewExpUnitUI::SubscribeIndexTopic(const std::string& topic, std::string& id) {
    return kit::IndexSubscribeSlot::Current()(topic, id);
}

ViewExpUnitUI::ViewExpUnitUI() = default;

ViewExpUnitUI::~ViewExpUnitUI() = default;

void ViewExpUnitUI::SetIndex(int32_t code) {
    nameTextId_ = 0;  // an unknown code has no name
    NameSymbols(code);
    AskPeriodAgain();
    subscriptionId_.clear();
}

void ViewExpUnitUI::NameSymbols(int32_t code) {
    if (code == kCodeOverTheCounter) {
        GetText(chartSymbol_, kTextCounterChart);
        GetText(feedSymbol_, kTextCounterFeed);
        nameTextId_ = kTextCounterName;
    } else if (code == kCodeListed) {
        GetText(chartSymbol_, texts::kTaiexSymbol);
        GetText(feedSymbol_, kTextListedFeed);
        nameTextId_ = kTextListedName;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update

void ViewExpUnitUI::Update(float dt) {
    // Without a stock the tile's own update only runs the screen's and shows a pending legend.
    ViewUnitUI::Update(dt);
    FollowFeed();
}

void ViewExpUnitUI::FollowFeed() {
    if (!ControlsComplete())
        return;
    if (subscriptionId_.empty()) {
        // A failed subscription is tried again on the next frame.
        std::string id;
        if (SubscribeFeed(id)) {
            subscriptionId_ = id;
            UpdateRealTimeText();
        }
    } else {
        AskShownPeriod();
    }
    ShowPendingLegend();
}

bool ViewExpUnitUI::SubscribeFeed(std::string& id) {
    return kit::IndexSubscribeSlot::Current()(feedSymbol_, id);
}

const ViewUnitUI::KLineRequests& ViewExpUnitUI::DayRequests() const {
    static const KLineRequests kMarketCharts{&GameCenter::RequestMarketChart10001a,
                                             &GameCenter::RequestMarketChart12181a,
                                             &GameCenter::RequestMarketChart12179a, GameCenter::kMsgMarketChart};
    return kMarketCharts;
}

ViewUnitUI::HeldBars ViewExpUnitUI::TakeHeldBars(int32_t) {
    // Days, weeks and months load once per reset: from the registry when the text is there, else asked for.
    std::string text;
    if (!StoredText(text))
        return HeldBars::kNotYet;
    if (text.empty())
        return HeldBars::kMissing;
    ReloadSeries();
    return HeldBars::kHeld;
}

bool ViewExpUnitUI::StoredText(std::string& text) const {
    text.clear();
    if (chartSymbol_.empty() || period_ < 0 || period_ >= kPeriodCount)
        return false;
    LumeriStockRegistry& registry = LumeriStockRegistry::Instance();
    RefPtr<LumeriStock> record = registry.GetOrCreate(chartSymbol_);
    if (!record)
        return false;
    RefMutexLock lock(registry.Mutex());
    if (period_ < kPeriodDay)
        text = record->GetMinuteBarText(kPeriodMinutes[period_]);
    else
        text = period_ == kPeriodDay    ? record->destText3202
               : period_ == kPeriodWeek ? record->destText3203
                                        : record->destText3204;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Showing and messages

void ViewExpUnitUI::OnVisibleChanged(bool visible) {
    // Hidden, the tile keeps its subscription and its index's stored texts: the other index views read them.
    ViewUnitUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    std::string name, line;
    GetText(name, nameTextId_);
    GetText(line, kTextName, name, "");
    SetLines(nameViewer_, {"<b>", line, "</b>"});
    searchButton_->Hide();
    deleteButton_->Hide();
}

bool ViewExpUnitUI::IsRegistryMessageForChart(const UIMessage& message) const {
    // The registry names the record "sub-" + symbol.
    return !chartSymbol_.empty() && message.text && message.text->size() > 4 &&
           message.text->compare(4, std::string::npos, chartSymbol_) == 0;
}

void ViewExpUnitUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (message.id) {
    case LumeriStockRegistry::kMsgMinuteBar1:
    case LumeriStockRegistry::kMsgMinuteBar5:
    case LumeriStockRegistry::kMsgMinuteBar15:
    case LumeriStockRegistry::kMsgMinuteBar30:
    case LumeriStockRegistry::kMsgMinuteBar60:
    case LumeriStockRegistry::kMsgKLine1:
    case LumeriStockRegistry::kMsgKLine2:
    case LumeriStockRegistry::kMsgKLine3:
        if (IsRegistryMessageForChart(message)) {
            ReloadSeries();
            *handled = true;
        }
        break;
    case LumeriStockMinuteKBarStomp::kMsgError:
        // The minute bars' feed dropped: a minute period asks for its bars again.
        if (period_ < kPeriodDay)
            AskPeriodAgain();
        break;
    case NyrelExponentStompClient::kMsgIndex:
        if (!subscriptionId_.empty() && message.text && *message.text == subscriptionId_) {
            // The index feed's line: the futures tile draws its own from its own feed's messages.
            ViewExpUnitUI::UpdateRealTimeText();
            *handled = true;
        }
        break;
    case NyrelExponentStompClient::kMsgError:
        subscriptionId_.clear();
        *handled = true;
        break;
    case GameCenter::kMsgMarketChart:
        // The tile's sets hear their own replies; the messages are still taken while the tile shows.
        *handled = true;
        break;
    default:
        break;
    }
    if (!*handled)
        ViewUnitUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// The quote line and the legends

void ViewExpUnitUI::ShowQuoteLine(const char* colour, float price, const std::string& figure) {
    std::string priceText, coloured;
    priceText = kit::LevelText(nameTextId_, price);
    GetText(coloured, kTextColoured, colour, priceText);
    // The coloured price and the day's figure side by side; the shared two-part text takes a colour first.
    SetQuoteLine({"<p align=\"right\"><b>", coloured + " " + figure, "</b></p>"});
}

void ViewExpUnitUI::UpdateRealTimeText() {
    if (!ControlsComplete() || feedSymbol_.empty())
        return;
    RefPtr<SubscribedExponent> record = kit::IndexFindSlot::Current()(feedSymbol_);
    double price = 0.0, change = 0.0, percent = 0.0, turnover = 0.0;
    int32_t volume = 0;
    std::string time;
    if (!record || record->IsQuoteEmpty() || !record->GetLatest(price, change, percent, volume, turnover, time))
        return;
    const GameCenter* center = GameCenter::Instance();
    // Before the open the feed still carries the last session's change: the line stays white.
    if (center && center->isTradingDay && IsNowAtOrAfter(8, 25) && IsNowBefore(9, 0))
        change = 0.0;
    const char* colour = palette::SignHtml(change);
    std::string figure;
    GetText(figure, kExpUnitTextTurnover, std::isfinite(turnover) ? turnover / kTurnoverDivisor : 0.0);
    ShowQuoteLine(colour, std::isfinite(price) ? static_cast<float>(price) : 0.0f, figure);
}

void ViewExpUnitUI::ShowPriceLegend(const IndicatorBar& bar, const IndicatorBar* previous) {
    std::string text;
    GetText(text, texts::kPriceRise, bar.close);
    SetAverageLegend({"<b>", text + AverageItems(bar, previous), "</b>"});
}

void ViewExpUnitUI::UpdateLegend(const IndicatorBar* bar, const IndicatorBar* previous) {
    if (!bar || !ControlsComplete())
        return;
    ShowPriceLegend(*bar, previous);
    const char* colour =
        previous ? palette::SignHtml(static_cast<double>(bar->close) - previous->close) : palette::kFlat.html;
    std::string caption, amount, coloured;
    GetText(caption, kTextTurnoverCaption);
    GetText(amount, kExpUnitTextTurnover, std::isfinite(bar->amount) ? bar->amount : 0.0);
    GetText(coloured, kTextColoured, colour, amount);
    SetPaneCaption(volumeViewer_, {"<b>", caption + coloured, "</b>"});
}

// ---------------------------------------------------------------------------------------------------------
// Axis, layout and the turnover panel

void ViewExpUnitUI::UpdateLabels() {
    if (bars_.empty() || !ControlsComplete())
        return;
    int32_t turnoverTop = 0;
    float highest = 0.0f, lowest = 999999.0f, highestBar = 0.0f, lowestBar = 0.0f;
    int32_t high = 0, low = 0;
    bool anyHigh = false, anyLow = false;
    stack_.ForEachShown(
        bars_.size(), static_cast<float>(chartPanel_->width), [&](int32_t slot, size_t index) {
            const IndicatorBar& bar = bars_[index];
            if (std::isfinite(bar.amount) && bar.amount > turnoverTop && bar.amount > 0.0)
                turnoverTop = ExpUnitToInt(bar.amount) + 1;
            for (float value : {bar.high, bar.sma5, bar.sma10, bar.sma20, bar.sma60})
                if (std::isfinite(value) && value > 0.0f)
                    highest = std::max(highest, value);
            for (float value : {bar.low, bar.sma5, bar.sma10, bar.sma20, bar.sma60})
                if (std::isfinite(value) && value > 0.0f)
                    lowest = std::min(lowest, value);
            if (std::isfinite(bar.high) && bar.high > 0.0f && (!anyHigh || bar.high > highestBar)) {
                anyHigh = true;
                highestBar = bar.high;
                high = slot;
            }
            if (std::isfinite(bar.low) && bar.low > 0.0f && (!anyLow || bar.low < lowestBar)) {
                anyLow = true;
                lowestBar = bar.low;
                low = slot;
            }
        });
    highIndex_ = high;
    lowIndex_ = low;
    // Int32 doubling of a runaway turnover stays in range.
    volumeTop_ = static_cast<int32_t>(std::min<int64_t>(int64_t{turnoverTop} / 2 * 2 + 2, INT32_MAX - 1));

    // With nothing above 0 in view there is no range to scale: the axis stays as it was.
    if (!(highest > 0.0f) || lowest > highest)
        return;
    const float range = highest - lowest;
    const float step = NiceAxisStep(range);
    const float centre = lowest + range * 0.5f;
    const char* format = "%.2f";
    float top = 0.0f, bottom = 0.0f;
    if (step > 1.0f && range / step > 0.5f) {
        const int32_t n = UpToFour(ExpUnitToInt(step));
        top = std::trunc(centre + static_cast<float>(n / 2));
        bottom = std::trunc(centre - static_cast<float>(n / 2));
        format = "%.0f";
    } else {
        // A narrow range: hundredths around the rounded centre (n / 200 in floating point, so a small n still
        // opens the axis).
        const int32_t n = UpToFour(step <= 1.0f ? ExpUnitToInt(step * 100.0f) : ExpUnitToInt(range * 150.0f));
        const float middle = RoundTo(2, centre);
        top = middle + static_cast<float>(n) / 200.0f;
        bottom = middle - static_cast<float>(n) / 200.0f;
    }
    if (!(top > bottom))
        return;
    priceTop_ = top;
    priceBottom_ = bottom;
    priceLabels_.assign(kPriceLabelCount, PriceAxisLabel());
    for (int32_t k = 0; k < kPriceLabelCount; ++k) {
        PriceAxisLabel& label = priceLabels_[static_cast<size_t>(k)];
        FormatTextArgs(label.text, format,
                       priceTop_ - static_cast<float>(k) * (priceTop_ - priceBottom_) / 4.0f);
        label.y = chartPanel_->height * k / 4;
    }
}

void ViewExpUnitUI::LayoutPanels() {
    if (!ControlsComplete())
        return;
    // An index has no net flow: the chart takes two thirds and the turnover a third, in every period.
    fundsPanel_->Hide();
    fundsViewer_->Hide();
    ViewUnitUI::LayoutPanels();
}

void ViewExpUnitUI::PaintVolumePanel(VisualComponent* sender, const VCEventArgs&) {
    if (sender != volumePanel_ || !ControlsComplete() || bars_.empty())
        return;
    volumePanel_->canvas.SetClip(nullptr);
    const int32_t h = volumePanel_->height;
    const float left = static_cast<float>(volumePanel_->left);
    const float top = static_cast<float>(volumePanel_->top);
    const float w = static_cast<float>(volumePanel_->width);
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t y = k * h / 2;
        GLSetColor(kExpUnitGrid);
        GLDrawLine(left, top + static_cast<float>(y), left + w, top + static_cast<float>(y), 1.0f);
        std::string number, unit;
        GetText(number, texts::kInteger, ExpUnitToInt(volumeTop_ - k * volumeTop_ * 0.5));
        GetText(unit, kTextHundredMillion);
        kit::DrawPlacedText(numLabel_, number + unit, numLabel_->left,
                            volumePanel_->top + y - numLabel_->height / 2);
    }
    const float pitch = stack_.BarWidth();
    if (stack_.VisibleCount() <= 0 || volumeTop_ <= 0 || !(pitch > 0.0f))
        return;
    const float chartWidth = static_cast<float>(chartPanel_->width);
    float gap = static_cast<float>(dateLabel_->width);
    std::vector<ChartColouredRect> turnovers;
    stack_.ForEachShown(bars_.size(), chartWidth, [&](int32_t slot, size_t j) {
        const float centre = stack_.SlotCentre(slot);
        const IndicatorBar& bar = bars_[j];
        // The colour compares with the bar before, also the one left of the view.
        const palette::Colour& colour =
            j > 0 ? palette::SignColour(static_cast<double>(bar.close) - bars_[j - 1].close) : palette::kFlat;
        const double amount =
            std::isfinite(bar.amount) ? std::clamp(bar.amount, 0.0, static_cast<double>(volumeTop_)) : 0.0;
        const float g = static_cast<float>((volumeTop_ - amount) * h / volumeTop_);
        turnovers.push_back({left + centre - 0.375f * pitch,
                             top + g,
                             0.75f * pitch,
                             static_cast<float>(h) - g,
                             {colour.rgba[0], colour.rgba[1], colour.rgba[2], colour.rgba[3]}});
        gap += pitch;
        if (!bar.axisLabel.empty() && gap > static_cast<float>(dateLabel_->width)) {
            GLFillColouredRects(turnovers);
            turnovers.clear();
            GLSetColor(kDateLine);
            GLDrawLine(left + centre, top, left + centre, top + static_cast<float>(h), 1.0f);
            kit::DrawPlacedText(dateLabel_, bar.axisLabel,
                                static_cast<int32_t>(left + centre) - dateLabel_->width / 2,
                                volumePanel_->top + h);
            gap = 0.0f;
        }
    });
    GLFillColouredRects(turnovers);
}
