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
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"
#include "ui/charts/BarChartStack.h"

namespace {

// Joins three daily series by date into points_ and keeps the scales, the day window, the
// crosshair and the legend that go with them. Showing the page registers the requests and walks a
// chain: surprise index, K-line, net profit, each requested when its list is empty, with
// BuildPoints at the end. The window is visibleDays_ bars starting at FirstDay, and selected_
// counts bars inside that window, not indexes into points_. Whatever changes visibleDays_ must
// therefore also renew barWidth_ and clamp the selection. The switch buttons choose which
// secondary series is scaled and named in the legend.
constexpr int32_t kTextPriceEqual = 110;
constexpr int32_t kTextDayLine = 121;
constexpr int32_t kTextAmount = 138;
constexpr int32_t kTextDeviation = 8162;
constexpr int32_t kTextRatio = 8163;
constexpr int32_t kTextPlexaTitle = 8230;

}  // namespace

MarketPlexaUI::MarketPlexaUI() = default;

MarketPlexaUI::~MarketPlexaUI() = default;

void MarketPlexaUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    chartPanel_ = kit::Bind(this, "ChartPanel", &MarketPlexaUI::OnChartMouseMove, kHandlerMouseMove);
    // Both plots toggle the crosshair by double click, but the mouse-move handler sits on the
    // chart alone.
    kit::BindHandler(chartPanel_, this, &MarketPlexaUI::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(chartPanel_, this, &MarketPlexaUI::PaintChart, kHandlerPaint);
    volumePanel_ = kit::Bind(this, "VolumePanel", &MarketPlexaUI::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(volumePanel_, this, &MarketPlexaUI::PaintVolume, kHandlerPaint);
    // Stamps: drawn only where the painters place them.
    auto stamp = [this](const char* name) {
        VisualComponent* control = kit::Bind(this, name);
        kit::Show(control, false);
        return control;
    };
    xPanel_ = stamp("XPanel");
    yPanel_ = stamp("YPanel");
    xLabel_ = dynamic_cast<VCLabel*>(stamp("XLabel"));
    yLabel_ = dynamic_cast<VCLabel*>(stamp("YLabel"));
    markLabel_ = dynamic_cast<VCLabel*>(stamp("MarkLabel"));
    priceLabel_ = dynamic_cast<VCLabel*>(stamp("PriceLabel"));
    tseLabel_ = dynamic_cast<VCLabel*>(stamp("TseLabel"));
    dateLabel_ = dynamic_cast<VCLabel*>(stamp("DateLabel"));
    for (size_t i = 0; i < switchButtons_.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SwitchButton%zu", i);
        // The suffix is the series number that SecondarySeries and UpdateLegend go by: 0 surprise,
        // 1 ratio, 2 deviation.
        switchButtons_[i] = kit::Bind<VCButton>(this, name, &MarketPlexaUI::OnSwitchButton);
    }
    subDescriptionViewer0_ = kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer0");
    subDescriptionViewer1_ = kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer1");
    seperatePanel_ = kit::Bind(this, "SeperatePanel");
    filterPanel_ = kit::Bind(this, "FilterPanel");
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    kit::AnchorTo(this, bindings);
    points_.clear();
}

void MarketPlexaUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    // The resize carries the window's size; the page is as large as its frame asked (ScaleLayout kept that).
    GetSize(width, height);
    if (bgPanel_) {
        bgPanel_->width = width;
        bgPanel_->height = height;
    }
    if (VCObjectList* controls = GetControls()) {
        int32_t x = 0, y = 0;
        controls->GetOffset(&x, &y);
        if (x != 0 || y != 0)
            controls->SetOffset(0, 0);
    }
    // The background has its new size by now; the stacking below needs all of these panels, since
    // each top is worked out from the panel above it.
    if (!bgPanel_ || !chartPanel_ || !volumePanel_ || !filterPanel_ || !seperatePanel_ ||
        !subDescriptionViewer1_)
        return;
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    filterPanel_->top = bottom - filterPanel_->height;
    if (scrollBar_)
        scrollBar_->top = filterPanel_->top + (filterPanel_->height - scrollBar_->height) / 2;
    const int32_t dateHeight = dateLabel_ ? dateLabel_->height : 0;
    // The height left for the two plots. Three separator heights go between chart and volume,
    // around the legend line; the fourth and the date row stay free between the volume panel and
    // the filter panel.
    const int32_t free = std::max(0, filterPanel_->top - chartPanel_->top - 4 * seperatePanel_->height -
                                         dateHeight - subDescriptionViewer1_->height);
    // Two thirds to the chart and one third to the volume: 301 free pixels give 200 and 100, and
    // the odd pixel stays unused.
    chartPanel_->height = 2 * free / 3;
    volumePanel_->height = free / 3;
    seperatePanel_->top = chartPanel_->top + chartPanel_->height + seperatePanel_->height;
    subDescriptionViewer1_->top = seperatePanel_->top + 2 * seperatePanel_->height;
    volumePanel_->top = subDescriptionViewer1_->top + subDescriptionViewer1_->height;
    if (visibleDays_ > 0)
        barWidth_ = static_cast<float>(chartPanel_->width) / static_cast<float>(visibleDays_);
}

// ---------------------------------------------------------------------------------------------------------
// The data chain

void MarketPlexaUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        // The ids are reset together with the sets they name, so no later call can use an id from
        // an earlier showing.
        keeps_.ReleaseAll();
        surpriseSet_ = klineSet_ = netProfitSet_ = KeepId::kNone;
        return;
    }
    if (GameCenter* center = GameCenter::Instance())
        center->netProfileList.Clear();  // every showing fetches the net-profit series again
    for (size_t i = 0; i < switchButtons_.size(); ++i) {
        if (switchButtons_[i])
            switchButtons_[i]->down = i == 0;
    }
    // Runs while the points of the last showing are still held; after the clear below LegendPoint
    // would be null and the call would do nothing.
    UpdateCursorLabels();
    points_.clear();
    crosshairOn_ = false;
    selected_ = -1;
    // Back to the full window, because BuildPoints only ever lowers the count to the days it could
    // join.
    visibleDays_ = kWindowDays;
    surpriseTop_ = 0;
    // The sets must exist before the first step, which may ask for surpriseSet_ at once.
    KeepChain();
    AskSurprise();
}

// Registers the three requests and links them through their changed callbacks: surprise leads to
// AskKLine, K-line to AskNetProfit, net profit to BuildPoints. A set that reports a change again
// therefore reruns the steps after it. Earlier sets are released first so that no chain is
// registered twice.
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
    // Goes on without looking at the list again; if it is still empty, BuildPoints stops there
    // with no points.
    surprise.changed = [this] { AskKLine(); };
    surprise.failed = failed;
    surpriseSet_ = keeps_.Keep(std::move(surprise));

    KeptData kline;
    kline.name = "MarketPlexaUI market K-line";
    kline.message = GameCenter::kMsgMarketChart;
    // This request and the net-profit one ask for the same symbol and the same number of days, so
    // that their dates can meet in the join.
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

// A list that is already filled is used as it stands and the chain moves on within the same call;
// otherwise the set's changed callback resumes it when the data arrives. The next two steps work
// the same way.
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
    // A hidden page holds no kept sets, so a day reset has nothing to ask with; OnVisibleChanged
    // starts the chain afresh on the next showing.
    if (!IsVisible())
        return;
    // The chain's replies reach the chart through its kept sets.
    switch (message.id) {
        case kMsgDayReset:
            // The reset emptied the three lists: the chain runs again from its first step.
            AskSurprise();
            break;
        case kMsgWheel: {
            // For the wheel, p1 carries the address of an x, y pair and p2 the wheel delta in
            // hundredths of a notch.
            const auto* point = reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(message.p1));
            UIManager* manager = GetManager();
            VCContainer* container = manager ? manager->GetContainer() : nullptr;
            VisualComponent* over = point && container ? container->HitTest(point[0], point[1]) : nullptr;
            // When another control lies over the plots, or the pointer is elsewhere, the message
            // stays unhandled and goes to the base class below.
            if (!over || (over != chartPanel_ && over != volumePanel_))
                break;
            *handled = true;
            // Checked after the message is marked handled, so a wheel turn over an empty chart is
            // still consumed here.
            if (points_.empty())
                break;
            Zoom(static_cast<int64_t>(message.p2));
            // The zoom changed the bar width under a resting pointer, so the bar is picked again,
            // with the position made relative to the panel as PickPoint expects.
            if (crosshairOn_) {
                pointerX_ = point[0] - over->left;
                pointerY_ = point[1] - over->top;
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
    // Keeps the days found in all three lists, in the order of the surprise list. The rest of the
    // class relies on that order being oldest first: the last point is taken as the newest day,
    // and the scroll bar's far end as the latest window.
    points_.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center || center->surpriseIndexList.Size() == 0)
        return;
    std::string lastYear;
    std::string lastMonth;
    double windowSum = 0.0;  // the closes of the newest kMeanDays points
    for (size_t i = 0;; ++i) {
        RefPtr<GameCenter::PlexaExponentSurpriseIndex> surprise = center->surpriseIndexList.At(i);
        // The first missing entry ends the loop.
        if (!surprise)
            break;
        const std::string& date = surprise->trading_date;
        RefPtr<GameCenter::MarketChartData> bar = center->marketChartList1.Find(date);
        RefPtr<GameCenter::NetProfileData> profit = center->netProfileList.Find(date);
        // A skipped day leaves lastYear and lastMonth untouched, so the axis mark falls on the
        // first joined day of a new year or month.
        if (!bar || !profit)
            continue;
        MarketDayPoint point;
        point.date = date;
        const std::string year = date.substr(0, std::min<size_t>(4, date.size()));
        if (points_.empty() || year != lastYear)
            point.yearMark = year;
        lastYear = year;
        // The service's "yyyymmdd" key, written with slashes for the axis, the cross-hair and the legend.
        const std::string month = date.substr(0, std::min<size_t>(6, date.size()));
        // "20240315" gives the year mark 2024, the date 2024/03/15 and the month mark 2024/03. A
        // key of another length is shown unchanged.
        point.dateText = date.size() == 8 ? year + "/" + date.substr(4, 2) + "/" + date.substr(6, 2) : date;
        if (points_.empty() || month != lastMonth)
            point.monthMark = month.size() == 6 ? year + "/" + month.substr(4, 2) : month;
        lastMonth = month;
        point.longSurprise = surprise->longESI;
        point.open = FiniteFloatOrZero(bar->open);
        point.high = FiniteFloatOrZero(bar->high);
        point.low = FiniteFloatOrZero(bar->low);
        point.close = FiniteFloatOrZero(bar->close);
        // The close less figure5 is the base that UpdateLegend compares the four prices with: a
        // close of 20100 and a figure5 of 100 give 20000.
        point.reference = FiniteFloatOrZero(static_cast<double>(bar->close) - bar->figure5);
        // The row's figure is in millions: 345,678 becomes 345,678,000,000 here and 3456.78 in the
        // legend's unit below.
        point.amount = std::isfinite(bar->price) ? bar->price * 1000000.0 : 0.0;
        point.amountHundredMillions = FiniteFloatOrZero(point.amount / 100000000.0);
        // A denominator of zero or less gives a ratio of 0, which also pulls the ratio scale's
        // bottom down to 0.
        point.ratio = profit->figure2 > 0.0 ? FiniteFloatOrZero(profit->figure1 / profit->figure2) : 0.0f;
        points_.push_back(point);
        windowSum += point.close;
        const size_t n = points_.size();
        // The new close is already in the sum, so the one that left the window comes out. With
        // kMeanDays + 1 points that is index 0. Days that failed the join do not count towards the
        // mean.
        if (n > static_cast<size_t>(kMeanDays))
            windowSum -= points_[n - 1 - kMeanDays].close;
        // Earlier points have too few closes for a mean and keep their initial deviation. A close
        // of 20500 over a mean of 20000 gives 2.5 percent.
        if (n >= static_cast<size_t>(kMeanDays)) {
            const double mean = windowSum / kMeanDays;
            points_.back().deviation =
                mean > 0.0 ? FiniteFloatOrZero((point.close / mean - 1.0) * 100.0) : 0.0f;
        }
    }
    const int32_t n = static_cast<int32_t>(points_.size());
    visibleDays_ = std::min(visibleDays_, n);
    barWidth_ = visibleDays_ > 0 && chartPanel_
                    ? static_cast<float>(chartPanel_->width) / static_cast<float>(visibleDays_)
                    : 0.0f;
    if (scrollBar_) {
        // The bar's range is the number of days outside the window, and its end shows the newest
        // ones: 250 points with 60 visible give a maximum and position of 190.
        scrollBar_->max = std::max(n - visibleDays_, 0);
        scrollBar_->position = scrollBar_->max;
    }
    // Has to follow the new visibleDays_, since a crosshair on a bar that no longer exists would
    // make the legend read the wrong day.
    ClampSelection();
    ComputeScales();
    UpdateLegend();
}

void MarketPlexaUI::ComputeScales() {
    // The scales cover all the points, not just the visible window, so scrolling does not shift
    // them. With no points the previous scales stay.
    if (points_.empty())
        return;
    charts::ExtremeSlots extremes{0.0f, 10000000.0f};
    float amount = 0.0f;
    int32_t surprise = 0;
    float ratioLow = 999999.0f, ratioHigh = 0.0f, deviationLow = 999.0f, deviationHigh = -999.0f;
    for (size_t i = 0; i < points_.size(); ++i) {
        const MarketDayPoint& p = points_[i];
        extremes.Take(static_cast<int32_t>(i), p.high, p.low);
        amount = std::max(amount, p.amountHundredMillions);
        surprise = std::max(surprise, p.longSurprise);
        ratioLow = std::min(ratioLow, p.ratio);
        ratioHigh = std::max(ratioHigh, p.ratio);
        deviationLow = std::min(deviationLow, p.deviation);
        deviationHigh = std::max(deviationHigh, p.deviation);
    }
    highestIndex_ = extremes.highSlot;
    lowestIndex_ = extremes.lowSlot;
    const float highest = extremes.highest, lowest = extremes.lowest;
    // About 1.2 times the data's range, a multiple of 5, centred on it.
    const int64_t base = static_cast<int64_t>(lowest) / 10 * 10;
    // Rounding the low down to a ten and the high up past its whole part keeps span at 1 or more,
    // even when all prices are equal.
    const int64_t top = static_cast<int64_t>(highest) + 1;
    const int64_t span = top - base;
    int64_t w = 6 * span / 5;
    // A low of 18456.7 and a high of 20123.4 give base 18450, top 20124 and span 1674. Then w is
    // 2008, raised to 2010, the middle is 19287, and the scale runs from 18282 to 20292.
    if (w % 5 != 0)
        w = (6 * span / 25) * 5 + 5;
    const int64_t middle = static_cast<int64_t>(static_cast<double>(span) * 0.5 + static_cast<double>(base));
    priceTop_ = static_cast<float>(middle + w / 2);
    priceBottom_ = static_cast<float>(middle - w / 2);
    // Rounded up to an even number, so that half the scale is whole too: 3456.78 gives 3457, then
    // 3458.
    amountTop_ = static_cast<int32_t>(amount) + 1;
    if (amountTop_ % 2 != 0)
        ++amountTop_;
    // Up to the next multiple of 5: 12 gives 15, while 15 stays 15.
    surpriseTop_ = surprise % 5 == 0 ? surprise : (surprise / 5 + 1) * 5;
    ratioTop_ = std::trunc(ratioHigh) + 1.0f;
    ratioBottom_ = std::trunc(ratioLow);
    // Symmetrical, so that zero lies in the middle: deviations from -4.2 to 3.1 give a scale from
    // -5 to 5.
    deviationTop_ = std::trunc(std::max(std::fabs(deviationHigh), std::fabs(deviationLow))) + 1.0f;
    deviationBottom_ = -deviationTop_;
}

// ---------------------------------------------------------------------------------------------------------
// The window, the crosshair and the legend

int32_t MarketPlexaUI::FirstDay() const {
    // The points_ index of the leftmost bar. A scroll position outside the range is clamped, and
    // without a scroll bar the newest window is used.
    const int32_t last = std::max(static_cast<int32_t>(points_.size()) - visibleDays_, 0);
    return scrollBar_ ? std::clamp(scrollBar_->position, 0, last) : last;
}

// Keeps selected_ inside the window after the number of visible days drops. An empty window makes
// it -1, which means no bar, and the crosshair goes off with it.
void MarketPlexaUI::ClampSelection() {
    if (selected_ < visibleDays_)
        return;
    selected_ = visibleDays_ - 1;
    if (selected_ < 0)
        crosshairOn_ = false;
}

// The count, the position and the scroll range all come from one ZoomDayWindow answer and have to
// be stored together, or FirstDay would point at another day. The delta is cut to whole notches:
// 250 counts as 2, and 99 as 0.
void MarketPlexaUI::Zoom(int64_t wheelDelta100) {
    const int32_t n = static_cast<int32_t>(points_.size());
    if (n == 0)
        return;
    // By whole notches of the wheel.
    const charts::DayWindow window = charts::ZoomDayWindow(
        n, visibleDays_, scrollBar_ ? scrollBar_->position : 0, static_cast<float>(wheelDelta100 / 100));
    barWidth_ = chartPanel_ ? charts::BarWidthOf(chartPanel_->width, window.visibleCount) : 0.0f;
    if (scrollBar_) {
        scrollBar_->max = window.maximum;
        scrollBar_->position = window.position;
    }
    visibleDays_ = window.visibleCount;
    ComputeScales();
    ClampSelection();
}

// Finds the bar from the pointer's x alone. With bars 12.5 wide, x = 30 falls in slot 2, from 25
// to 37.5. A pointer beyond the last bar keeps the old selection, and the labels are refreshed
// either way.
void MarketPlexaUI::PickPoint() {
    if (points_.empty() || !chartPanel_ || barWidth_ <= 0.0f)
        return;
    const float width = static_cast<float>(chartPanel_->width);
    const float x = static_cast<float>(pointerX_);
    for (int32_t j = 0; j < visibleDays_; ++j) {
        const float left = static_cast<float>(j) * barWidth_;
        const float right = left + barWidth_;
        if (right <= 0.0f || left >= width)
            continue;
        // A pointer on the boundary belongs to the bar on its right.
        if (x >= left && x < right) {
            selected_ = j;
            crosshairOn_ = true;
            break;
        }
    }
    UpdateCursorLabels();
}

// Turns the window slot into a points_ index, so the same slot names another day once the window
// has scrolled. Without a selection the newest point serves, which keeps the legend filled while
// the crosshair is off.
const MarketDayPoint* MarketPlexaUI::LegendPoint() const {
    if (points_.empty())
        return nullptr;
    if (selected_ >= 0) {
        const size_t index = static_cast<size_t>(FirstDay() + selected_);
        if (index < points_.size())
            return &points_[index];
    }
    return &points_.back();
}

void MarketPlexaUI::UpdateCursorLabels() {
    const MarketDayPoint* point = LegendPoint();
    if (!point)
        return;
    if (xLabel_)
        xLabel_->caption = point->dateText;
    // The middle of the selected bar: slot 2 at a width of 12.5 gives 31.
    crosshairX_ = static_cast<int32_t>((static_cast<float>(selected_) + 0.5f) * barWidth_);
    const float span = priceTop_ - priceBottom_;
    // The horizontal line sits at the day's close, not at the pointer. On a scale from 18282 to
    // 20292 and a height of 400, a close of 19287 lands at 200. The span test avoids a division by
    // zero before any scale exists.
    crosshairY_ = chartPanel_ && span > 0.0f
                      ? static_cast<int32_t>((priceTop_ - point->close) *
                                             static_cast<float>(chartPanel_->height) / span)
                      : 0;
    UpdateLegend();
}

void MarketPlexaUI::OnChartMouseMove(VisualComponent*, const VCEventArgs& args) {
    if (!crosshairOn_)
        return;
    pointerX_ = args.x;
    pointerY_ = args.y;
    PickPoint();
}

// Toggles the crosshair. Switching off clears the slot so that the legend returns to the newest
// day; switching on picks the bar under the pointer, and the crosshair stays off if there is none.
void MarketPlexaUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    if (crosshairOn_) {
        crosshairOn_ = false;
        selected_ = -1;
        UpdateCursorLabels();
        return;
    }
    pointerX_ = args.x;
    pointerY_ = args.y;
    PickPoint();
}

void MarketPlexaUI::OnSwitchButton(VisualComponent* sender, const VCEventArgs&) {
    for (VCButton* button : switchButtons_) {
        // Exactly the pressed button stays down, since SecondarySeries and the legend read the
        // choice from these flags.
        if (button)
            button->down = button == sender;
    }
    UpdateCursorLabels();
}

// The surprise index is the fallback, also when the buttons are missing from the layout.
int32_t MarketPlexaUI::SecondarySeries() const {
    if (switchButtons_[1] && switchButtons_[1]->down)
        return 1;
    if (switchButtons_[2] && switchButtons_[2]->down)
        return 2;
    return 0;
}

// Must branch on the same series as SecondaryValue, or values would be drawn against a foreign
// scale.
void MarketPlexaUI::SecondaryScale(float& top, float& bottom) const {
    switch (SecondarySeries()) {
        case 1:
            top = ratioTop_;
            bottom = ratioBottom_;
            break;
        case 2:
            top = deviationTop_;
            bottom = deviationBottom_;
            break;
        default:
            top = static_cast<float>(surpriseTop_);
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
        // Each price is judged on its own against the reference, so an open below it and a close
        // above it take different texts in one line.
        const int32_t id = values[i] > point->reference   ? texts::kPriceRise
                           : values[i] < point->reference ? texts::kPriceFall
                                                          : kTextPriceEqual;
        GetText(prices[i], id, static_cast<double>(values[i]));
    }
    std::string text;
    // The title is complete before the day line is written into text below, because both use that
    // string as their buffer.
    std::string title = "<font color=\"#F8C91C\">" + GetText(text, kTextPlexaTitle) + "</font> ";
    for (size_t i = 0; i < switchButtons_.size(); ++i) {
        VCButton* button = switchButtons_[i];
        if (!button || !button->down)
            continue;
        std::string value;
        if (i == 0)
            GetText(value, texts::kCount, point->longSurprise);
        else if (i == 1)
            GetText(value, kTextRatio, static_cast<double>(point->ratio));
        else
            GetText(value, kTextDeviation, static_cast<double>(point->deviation));
        // The caption comes from the pressed button itself, and the loop ends there because one
        // series is named at a time.
        title += button->caption + ": <font color=\"#F8C91C\">" + value + "</font>";
        break;
    }
    if (subDescriptionViewer0_) {
        GetText(text, kTextDayLine, point->dateText, prices[0], prices[1], prices[2], prices[3]);
        subDescriptionViewer0_->source = {"<b>", text + title, "</b>"};
        subDescriptionViewer0_->Reformat(false, 0);
    }
    if (subDescriptionViewer1_) {
        GetText(text, kTextAmount, static_cast<double>(point->amountHundredMillions));
        subDescriptionViewer1_->source = {"<b>", text, "</b>"};
        subDescriptionViewer1_->Reformat(false, 0);
    }
}
