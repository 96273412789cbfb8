// The market chart with volume and legend: the data chain, the join and the scales.
#include "screens/market/MarketPlexaUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

constexpr int32_t kTextPriceEqual = 110;
constexpr int32_t kTextDayLine = 121;
constexpr int32_t kTextAmount = 138;
constexpr int32_t kTextDeviation = 8162;
constexpr int32_t kTextRatio = 8163;
constexpr int32_t kTextPlexaTitle = 8230;

float PlexaFinite(double value) {
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

}  // namespace

MarketPlexaUI::MarketPlexaUI() = default;

MarketPlexaUI::~MarketPlexaUI() = default;

void MarketPlexaUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel = kit::Bind(this, "BgPanel");
    chartPanel = kit::Bind(this, "ChartPanel", &MarketPlexaUI::OnChartMouseMove, kHandlerMouseMove);
    kit::BindHandler(chartPanel, this, &MarketPlexaUI::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(chartPanel, this, &MarketPlexaUI::PaintChart, kHandlerPaint);
    volumePanel = kit::Bind(this, "VolumePanel", &MarketPlexaUI::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(volumePanel, this, &MarketPlexaUI::PaintVolume, kHandlerPaint);
    // Stamps: drawn only where the painters place them.
    auto stamp = [this](const char* name) {
        VisualComponent* control = kit::Bind(this, name);
        kit::Show(control, false);
        return control;
    };
    xPanel = stamp("XPanel");
    yPanel = stamp("YPanel");
    xLabel = dynamic_cast<VCLabel*>(stamp("XLabel"));
    yLabel = dynamic_cast<VCLabel*>(stamp("YLabel"));
    markLabel = dynamic_cast<VCLabel*>(stamp("MarkLabel"));
    priceLabel = dynamic_cast<VCLabel*>(stamp("PriceLabel"));
    tseLabel = dynamic_cast<VCLabel*>(stamp("TseLabel"));
    dateLabel = dynamic_cast<VCLabel*>(stamp("DateLabel"));
    for (size_t i = 0; i < switchButtons.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SwitchButton%zu", i);
        switchButtons[i] = kit::Bind<VCButton>(this, name, &MarketPlexaUI::OnSwitchButton);
    }
    subDescriptionViewer0 = kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer0");
    subDescriptionViewer1 = kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer1");
    seperatePanel = kit::Bind(this, "SeperatePanel");
    filterPanel = kit::Bind(this, "FilterPanel");
    scrollBar = kit::Bind<VCScrollBar>(this, "ScrollBar");
    kit::AnchorTo(this, bindings);
    points.clear();
}

void MarketPlexaUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    // The resize carries the window's size; the page is as large as its frame asked (ScaleLayout kept that).
    GetSize(width, height);
    if (bgPanel) {
        bgPanel->width = width;
        bgPanel->height = height;
    }
    if (VCObjectList* controls = GetControls()) {
        int32_t x = 0, y = 0;
        controls->GetOffset(&x, &y);
        if (x != 0 || y != 0)
            controls->SetOffset(0, 0);
    }
    if (!bgPanel || !chartPanel || !volumePanel || !filterPanel || !seperatePanel || !subDescriptionViewer1)
        return;
    const int32_t bottom = bgPanel->top + bgPanel->height;
    filterPanel->top = bottom - filterPanel->height;
    if (scrollBar)
        scrollBar->top = filterPanel->top + (filterPanel->height - scrollBar->height) / 2;
    const int32_t dateHeight = dateLabel ? dateLabel->height : 0;
    const int32_t free = std::max(0, filterPanel->top - chartPanel->top - 4 * seperatePanel->height - dateHeight -
                                         subDescriptionViewer1->height);
    chartPanel->height = 2 * free / 3;
    volumePanel->height = free / 3;
    seperatePanel->top = chartPanel->top + chartPanel->height + seperatePanel->height;
    subDescriptionViewer1->top = seperatePanel->top + 2 * seperatePanel->height;
    volumePanel->top = subDescriptionViewer1->top + subDescriptionViewer1->height;
    if (visibleDays > 0)
        barWidth = static_cast<float>(chartPanel->width) / static_cast<float>(visibleDays);
}

// ---------------------------------------------------------------------------------------------------------
// The data chain

void MarketPlexaUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        keeps_.ReleaseAll();
        surpriseSet_ = klineSet_ = netProfitSet_ = KeepId::kNone;
        return;
    }
    if (GameCenter* center = GameCenter::Instance())
        center->netProfileList.Clear();  // every showing fetches the net-profit series again
    for (size_t i = 0; i < switchButtons.size(); ++i) {
        if (switchButtons[i])
            switchButtons[i]->down = i == 0;
    }
    UpdateCursorLabels();
    points.clear();
    crosshairOn = false;
    selected = -1;
    visibleDays = kWindowDays;
    surpriseTop = 0;
    KeepChain();
    AskSurprise();
}

void MarketPlexaUI::KeepChain() {
    keeps_.ReleaseAll();
    const auto failed = [this](int32_t status) { ShowErrorCode(status); };
    KeptData surprise;
    surprise.name = "MarketPlexaUI surprise index";
    // The service's request takes no tag: the first surprise-index reply while it waits answers it.
    surprise.untagged = true;
    surprise.message = GameCenter::kMsgSkelvarSurpriseIndex;
    surprise.token = KeptToken::kNone;  // the member's token travels in the body; a refusal is shown
    surprise.send = [](GameCenter& center, const std::string&) {
        return center.RequestSkelvarSurpriseIndex(true);
    };
    surprise.firstDelay = KeptSets::kOnDemand;
    surprise.changed = [this] { AskKLine(); };
    surprise.failed = failed;
    surpriseSet_ = keeps_.Keep(std::move(surprise));

    KeptData kline;
    kline.name = "MarketPlexaUI market K-line";
    kline.message = GameCenter::kMsgMarketChart;
    kline.send = [](GameCenter& center, const std::string& tag) {
        std::string symbol;
        GetText(symbol, texts::kTaiexSymbol);
        return center.RequestMarketChart10001a(symbol, kSeriesCount, true, false, tag);
    };
    kline.firstDelay = KeptSets::kOnDemand;
    kline.changed = [this] { AskNetProfit(); };
    kline.failed = failed;
    klineSet_ = keeps_.Keep(std::move(kline));

    KeptData profit;
    profit.name = "MarketPlexaUI net profile";
    profit.message = GameCenter::kMsgNetProfile;
    profit.send = [](GameCenter& center, const std::string& tag) {
        std::string symbol;
        return center.RequestNetProfile10017a(GetText(symbol, texts::kTaiexSymbol), kSeriesCount, true, tag);
    };
    profit.firstDelay = KeptSets::kOnDemand;
    profit.changed = [this] { BuildPoints(); };
    profit.failed = failed;
    netProfitSet_ = keeps_.Keep(std::move(profit));
}

void MarketPlexaUI::AskSurprise() {
    GameCenter* center = GameCenter::Instance();
    if (center && center->surpriseIndexList.Size() > 0)
        AskKLine();
    else
        KeptSets::AskNow(surpriseSet_);
}

void MarketPlexaUI::AskKLine() {
    GameCenter* center = GameCenter::Instance();
    if (center && center->marketChartList1.Size() > 0)
        AskNetProfit();
    else
        KeptSets::AskNow(klineSet_);
}

void MarketPlexaUI::AskNetProfit() {
    GameCenter* center = GameCenter::Instance();
    if (center && center->netProfileList.Size() > 0)
        BuildPoints();
    else
        KeptSets::AskNow(netProfitSet_);
}

void MarketPlexaUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    // The chain's replies reach the chart through its kept sets.
    switch (message.id) {
    case kMsgDayReset:
        // The reset emptied the three lists: the chain runs again from its first step.
        AskSurprise();
        break;
    case kMsgWheel: {
        const auto* point = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(message.p1));
        UIManager* manager = GetManager();
        VCContainer* container = manager ? manager->GetContainer() : nullptr;
        VisualComponent* over = point && container ? container->HitTest(point[0], point[1]) : nullptr;
        if (!over || (over != chartPanel && over != volumePanel))
            break;
        *handled = true;
        if (points.empty())
            break;
        Zoom(static_cast<int64_t>(message.p2));
        if (crosshairOn) {
            pointerX = point[0] - over->left;
            pointerY = point[1] - over->top;
            PickPoint();
        }
        break;
    }
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// The join and the scales

void MarketPlexaUI::BuildPoints() {
    points.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center || center->surpriseIndexList.Size() == 0)
        return;
    std::string lastYear;
    std::string lastMonth;
    double windowSum = 0.0;  // the closes of the newest kMeanDays points
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::PlexaExponentSurpriseIndex> surprise = center->surpriseIndexList.At(i);
        if (!surprise)
            break;
        const std::string& date = surprise->trading_date;
        RefPtr<GameCenter::MarketChartData> bar = center->marketChartList1.Find(date);
        RefPtr<GameCenter::NetProfileData> profit = center->netProfileList.Find(date);
        if (!bar || !profit)
            continue;
        MarketDayPoint point;
        point.date = date;
        const std::string year = date.substr(0, std::min<size_t>(4, date.size()));
        if (points.empty() || year != lastYear)
            point.yearMark = year;
        lastYear = year;
        // The service's "yyyymmdd" key, written with slashes for the axis, the cross-hair and the legend.
        const std::string month = date.substr(0, std::min<size_t>(6, date.size()));
        point.dateText = date.size() == 8 ? year + "/" + date.substr(4, 2) + "/" + date.substr(6, 2) : date;
        if (points.empty() || month != lastMonth)
            point.monthMark = month.size() == 6 ? year + "/" + month.substr(4, 2) : month;
        lastMonth = month;
        point.longSurprise = surprise->longESI;
        point.open = PlexaFinite(bar->open);
        point.high = PlexaFinite(bar->high);
        point.low = PlexaFinite(bar->low);
        point.close = PlexaFinite(bar->close);
        point.reference = PlexaFinite(static_cast<double>(bar->close) - bar->figure5);
        point.amount = std::isfinite(bar->price) ? bar->price * 1000000.0 : 0.0;
        point.amountHundredMillions = PlexaFinite(point.amount / 100000000.0);
        point.ratio = profit->figure2 > 0.0 ? PlexaFinite(profit->figure1 / profit->figure2) : 0.0f;
        points.push_back(point);
        windowSum += point.close;
        const size_t n = points.size();
        if (n > static_cast<size_t>(kMeanDays))
            windowSum -= points[n - 1 - kMeanDays].close;
        if (n >= static_cast<size_t>(kMeanDays)) {
            const double mean = windowSum / kMeanDays;
            points.back().deviation = mean > 0.0 ? PlexaFinite((point.close / mean - 1.0) * 100.0) : 0.0f;
        }
    }
    const int32_t n = static_cast<int32_t>(points.size());
    visibleDays = std::min(visibleDays, n);
    barWidth = visibleDays > 0 && chartPanel
                   ? static_cast<float>(chartPanel->width) / static_cast<float>(visibleDays)
                   : 0.0f;
    if (scrollBar) {
        scrollBar->max = std::max(n - visibleDays, 0);
        scrollBar->position = scrollBar->max;
    }
    ClampSelection();
    ComputeScales();
    UpdateLegend();
}

void MarketPlexaUI::ComputeScales() {
    if (points.empty())
        return;
    float highest = 0.0f, lowest = 10000000.0f, amount = 0.0f;
    int32_t surprise = 0;
    float ratioLow = 999999.0f, ratioHigh = 0.0f, deviationLow = 999.0f, deviationHigh = -999.0f;
    highestIndex = lowestIndex = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const MarketDayPoint& p = points[i];
        if (p.high > highest) {
            highest = p.high;
            highestIndex = static_cast<int32_t>(i);
        }
        if (p.low < lowest) {
            lowest = p.low;
            lowestIndex = static_cast<int32_t>(i);
        }
        amount = std::max(amount, p.amountHundredMillions);
        surprise = std::max(surprise, p.longSurprise);
        ratioLow = std::min(ratioLow, p.ratio);
        ratioHigh = std::max(ratioHigh, p.ratio);
        deviationLow = std::min(deviationLow, p.deviation);
        deviationHigh = std::max(deviationHigh, p.deviation);
    }
    // About 1.2 times the data's range, a multiple of 5, centred on it.
    const int64_t base = static_cast<int64_t>(lowest) / 10 * 10;
    const int64_t top = static_cast<int64_t>(highest) + 1;
    const int64_t span = top - base;
    int64_t w = 6 * span / 5;
    if (w % 5 != 0)
        w = (6 * span / 25) * 5 + 5;
    const int64_t middle = static_cast<int64_t>(static_cast<double>(span) * 0.5 + static_cast<double>(base));
    priceTop = static_cast<float>(middle + w / 2);
    priceBottom = static_cast<float>(middle - w / 2);
    amountTop = static_cast<int32_t>(amount) + 1;
    if (amountTop % 2 != 0)
        ++amountTop;
    surpriseTop = surprise % 5 == 0 ? surprise : (surprise / 5 + 1) * 5;
    ratioTop = std::trunc(ratioHigh) + 1.0f;
    ratioBottom = std::trunc(ratioLow);
    deviationTop = std::trunc(std::max(std::fabs(deviationHigh), std::fabs(deviationLow))) + 1.0f;
    deviationBottom = -deviationTop;
}

// ---------------------------------------------------------------------------------------------------------
// The window, the crosshair and the legend

int32_t MarketPlexaUI::FirstDay() const {
    const int32_t last = std::max(static_cast<int32_t>(points.size()) - visibleDays, 0);
    return scrollBar ? std::clamp(scrollBar->position, 0, last) : last;
}

void MarketPlexaUI::ClampSelection() {
    if (selected < visibleDays)
        return;
    selected = visibleDays - 1;
    if (selected < 0)
        crosshairOn = false;
}

void MarketPlexaUI::Zoom(int64_t wheelDelta100) {
    const int32_t n = static_cast<int32_t>(points.size());
    if (n == 0)
        return;
    const int64_t delta = wheelDelta100 / 100;
    int64_t wanted = std::max<int64_t>(int64_t{visibleDays} - delta, 0);
    wanted = std::min<int64_t>(std::max<int64_t>(wanted, kMinWindowDays), n);
    const int32_t days = static_cast<int32_t>(wanted);
    barWidth = chartPanel ? static_cast<float>(chartPanel->width) / static_cast<float>(days) : 0.0f;
    if (scrollBar) {
        const int32_t oldPosition = scrollBar->position;
        scrollBar->max = std::max(n - days, 0);
        scrollBar->position = std::clamp(oldPosition + visibleDays - days, 0, scrollBar->max);
    }
    visibleDays = days;
    ComputeScales();
    ClampSelection();
}

void MarketPlexaUI::PickPoint() {
    if (points.empty() || !chartPanel || barWidth <= 0.0f)
        return;
    const float width = static_cast<float>(chartPanel->width);
    const float x = static_cast<float>(pointerX);
    for (int32_t j = 0; j < visibleDays; ++j) {
        const float left = static_cast<float>(j) * barWidth;
        const float right = left + barWidth;
        if (right <= 0.0f || left >= width)
            continue;
        // A pointer on the boundary belongs to the bar on its right.
        if (x >= left && x < right) {
            selected = j;
            crosshairOn = true;
            break;
        }
    }
    UpdateCursorLabels();
}

const MarketDayPoint* MarketPlexaUI::LegendPoint() const {
    if (points.empty())
        return nullptr;
    if (selected >= 0) {
        const size_t index = static_cast<size_t>(FirstDay() + selected);
        if (index < points.size())
            return &points[index];
    }
    return &points.back();
}

void MarketPlexaUI::UpdateCursorLabels() {
    const MarketDayPoint* point = LegendPoint();
    if (!point)
        return;
    if (xLabel)
        xLabel->caption = point->dateText;
    crosshairX = static_cast<int32_t>((static_cast<float>(selected) + 0.5f) * barWidth);
    const float span = priceTop - priceBottom;
    crosshairY = chartPanel && span > 0.0f
                     ? static_cast<int32_t>((priceTop - point->close) * static_cast<float>(chartPanel->height) / span)
                     : 0;
    UpdateLegend();
}

void MarketPlexaUI::OnChartMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (!crosshairOn)
        return;
    pointerX = args.x;
    pointerY = args.y;
    PickPoint();
}

void MarketPlexaUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (crosshairOn) {
        crosshairOn = false;
        selected = -1;
        UpdateCursorLabels();
        return;
    }
    pointerX = args.x;
    pointerY = args.y;
    PickPoint();
}

void MarketPlexaUI::OnSwitchButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : switchButtons) {
        if (button)
            button->down = button == sender;
    }
    UpdateCursorLabels();
}

int32_t MarketPlexaUI::SecondarySeries() const {
    if (switchButtons[1] && switchButtons[1]->down)
        return 1;
    if (switchButtons[2] && switchButtons[2]->down)
        return 2;
    return 0;
}

void MarketPlexaUI::SecondaryScale(float& top, float& bottom) const {
    switch (SecondarySeries()) {
    case 1:
        top = ratioTop;
        bottom = ratioBottom;
        break;
    case 2:
        top = deviationTop;
        bottom = deviationBottom;
        break;
    default:
        top = static_cast<float>(surpriseTop);
        bottom = 0.0f;
        break;
    }
}

float MarketPlexaUI::SecondaryValue(const MarketDayPoint& point) const {
    switch (SecondarySeries()) {
    case 1:
        return point.ratio;
    case 2:
        return point.deviation;
    default:
        return static_cast<float>(point.longSurprise);
    }
}

void MarketPlexaUI::UpdateLegend() {
    const MarketDayPoint* point = LegendPoint();
    if (!point)
        return;
    std::string prices[4];
    const float values[4] = {point->open, point->high, point->low, point->close};
    for (size_t i = 0; i < 4; ++i) {
        const int32_t id = values[i] > point->reference   ? texts::kPriceRise
                           : values[i] < point->reference ? texts::kPriceFall
                                                          : kTextPriceEqual;
        GetText(prices[i], id, static_cast<double>(values[i]));
    }
    std::string text;
    std::string title = "<font color=\"#F8C91C\">" + GetText(text, kTextPlexaTitle) + "</font> ";
    for (size_t i = 0; i < switchButtons.size(); ++i) {
        VCButton* button = switchButtons[i];
        if (!button || !button->down)
            continue;
        std::string value;
        if (i == 0)
            GetText(value, texts::kCount, point->longSurprise);
        else if (i == 1)
            GetText(value, kTextRatio, static_cast<double>(point->ratio));
        else
            GetText(value, kTextDeviation, static_cast<double>(point->deviation));
        title += button->caption + ": <font color=\"#F8C91C\">" + value + "</font>";
        break;
    }
    if (subDescriptionViewer0) {
        GetText(text, kTextDayLine, point->dateText, prices[0], prices[1], prices[2], prices[3]);
        subDescriptionViewer0->source = {"<b>", text + title, "</b>"};
        subDescriptionViewer0->Reformat(false, 0);
    }
    if (subDescriptionViewer1) {
        GetText(text, kTextAmount, static_cast<double>(point->amountHundredMillions));
        subDescriptionViewer1->source = {"<b>", text, "</b>"};
        subDescriptionViewer1->Reformat(false, 0);
    }
}
