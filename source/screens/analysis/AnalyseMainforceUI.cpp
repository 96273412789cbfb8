// The main-force panel's construction, binding, layout, showing and request chain.
#include "screens/analysis/AnalyseMainforceUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/analysis/DayCandleStep.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"

namespace {

// Puts together a panel of three stacked day charts beside a day table and drives the requests
// that fill it. OnCreate binds the layout's controls and, when none is lacking, keeps two
// on-demand data sets. Showing the panel or changing its stock runs Restart, which empties the
// days and marks the chain as not yet begun. AskFirstStep then seeks the candle rows,
// AskIndicators the indicator rows, and BuildDays joins the two; a list already held moves the
// chain on at once, otherwise the set's callback does. Those callbacks, the layout and the cursor
// share days_, visibleCount_ and barWidth_.
constexpr int32_t kMainforceSeriesLength = 999;  // rows asked for of each series

std::unique_ptr<CustomUI> MakeMainforcePanel(SelectedStock& stock) {
    return std::make_unique<AnalyseMainforceUI>(&stock);
}

// The first y below the control: a top of 40 and a height of 20 give 60, so a control placed there
// touches it without overlap.
int32_t MainforceBottom(const VisualComponent* control) {
    return control->top + control->height;
}

int32_t Right(const VisualComponent* control) {
    return control->left + control->width;
}

}  // namespace

// Files the maker under the class name, so the analysis area can create the panel from that text
// without knowing the type.
void RegisterAnalyseMainforceUI() {
    RegisterAnalysisPanel("AnalyseMainforceUI", &MakeMainforcePanel);
}

// The main-force charts place each slot's centre a hair right of its middle.
AnalyseMainforceUI::AnalyseMainforceUI(SelectedStock* selected)
    : DayChartPanel(selected, kShownDays, GameCenter::kMsgIndicator, 0.00005f) {
    // No cross point until it is placed on a day.
    cursor_.x = cursor_.y = -1;
}

AnalyseMainforceUI::~AnalyseMainforceUI() = default;

// A box that is missing or hidden counts as off even when it is checked, so callers need no null
// check of their own.
bool AnalyseMainforceUI::IsLegendOn(Legend which) const {
    const VCCheckBox* box = bitCheckBoxes_[static_cast<size_t>(which)];
    return box && box->visible && box->checked;
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalyseMainforceUI::OnCreate(UIBindings* bindings) {
    DayChartPanel::OnCreate(bindings);
    using Self = AnalyseMainforceUI;
    using kit::Hidden;

    bgPanel_ = kit::Bind(this, "BgPanel");
    leftBasePanel_ = kit::Bind(this, "LeftBasePanel");
    rightBasePanel_ = kit::Bind(this, "RightBasePanel");
    dataListBox_ = kit::Bind<VCListBox>(this, "DataListBox", &Self::OnListDown, kHandlerMouseDown);
    // Press, move and release on the table are passed to the scroll controller, which BuildDays
    // points at the table's vertical bar.
    kit::BindHandler(dataListBox_, this, &Self::OnListMove, kHandlerMouseMove);
    kit::BindHandler(dataListBox_, this, &Self::OnListUp, kHandlerMouseUp);
    kit::BindHandler(dataListBox_, this, &Self::OnListCellPaint, kHandlerItemDraw);
    kit::BindHandler(dataListBox_, this, &Self::OnListHeaderPaint, kHandlerLinkHover);
    // Although hidden, this control still matters to the layout: its height is the strip above
    // each chart where the legend boxes sit. The hidden DayLabel likewise gives the height of the
    // date strip.
    forienerBasePanel_ = Hidden(kit::Bind(this, "ForienerBasePanel"));
    forienerPanel_ = BindDayPane<Self>(this, "ForienerPanel", &Self::OnForeignPaint);
    creditPanel_ = BindDayPane<Self>(this, "CreditPanel", &Self::OnCreditPaint);
    selfPanel_ = BindDayPane<Self>(this, "SelfPanel", &Self::OnSelfPaint);
    numLabel_ = Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    lNumLabel_ = Hidden(kit::Bind<VCLabel>(this, "LNumLabel"));
    dayLabel_ = Hidden(kit::Bind<VCLabel>(this, "DayLabel"));
    noDataLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    xPanel_ = Hidden(kit::Bind(this, "XPanel"));
    xLabel_ = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    titleLabel_ = kit::Bind<VCLabel>(this, "TitleLabel");
    // The number in the control's name must equal the Legend value, because the boxes are looked
    // up by role. The numbers do not run chart by chart: 3 is the credit bars, but the credit
    // close is 5.
    for (size_t i = 0; i < bitCheckBoxes_.size(); ++i)
        bitCheckBoxes_[i] = kit::Bind<VCCheckBox>(this, "BitCheckBox" + std::to_string(i));
    for (size_t i = 0; i < htmlViewers_.size(); ++i)
        htmlViewers_[i] = Hidden(kit::Bind<VCHTMLViewer>(this, "HTMLViewer" + std::to_string(i)));
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar", &Self::OnScrollChanged, kHandlerChange);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    // The null check is needed here because the completeness test comes further down.
    if (dataListBox_)
        AddWheelTarget(dataListBox_, dataListBox_->verticalBar);

    // Every other part of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"LeftBasePanel", leftBasePanel_},
        {"RightBasePanel", rightBasePanel_},
        {"DataListBox", dataListBox_},
        {"ForienerBasePanel", forienerBasePanel_},
        {"ForienerPanel", forienerPanel_},
        {"CreditPanel", creditPanel_},
        {"SelfPanel", selfPanel_},
        {"NumLabel", numLabel_},
        {"LNumLabel", lNumLabel_},
        {"DayLabel", dayLabel_},
        {"NoDataLabel", noDataLabel_},
        {"XPanel", xPanel_},
        {"XLabel", xLabel_},
        {"TitleLabel", titleLabel_},
        {"ScrollBar", scrollBar_},
    };
    kit::RequireAll(required, "BitCheckBox", bitCheckBoxes_);
    kit::RequireAll(required, "HTMLViewer", htmlViewers_);
    // With a control lacking, no set is kept, so no reply can reach BuildDays, which uses the
    // controls unchecked.
    if (RequireControls(required))
        KeepChainSets();
}

// The sets are released before the days are emptied, so their callbacks no longer stand ready to
// fill days_ again.
void AnalyseMainforceUI::OnClose() {
    keeps_.ReleaseAll();
    days_.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseMainforceUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    // The owner frame asks for its panel rectangle; without a request the layout's own size stays.
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t T = bgPanel_->top;
    const int32_t H = bgPanel_->height;
    scrollBar_->top = T + H - scrollBar_->height;
    leftBasePanel_->height = H;
    rightBasePanel_->height = H;
    // The table's column reaches the panel's right edge, whatever rounding the scaling left.
    rightBasePanel_->width = std::max(0, Right(bgPanel_) - rightBasePanel_->left);
    // The margin is measured before the list's width changes. With the panel's right edge at 800,
    // a list from 600 to 790 has a margin of 10 and keeps its width of 190; one reaching 810 gets
    // margin 0 and is cut to 200. The columns are fitted last, to the final width.
    const int32_t tableMargin = std::max(0, Right(rightBasePanel_) - Right(dataListBox_));
    dataListBox_->width = std::max(0, Right(bgPanel_) - tableMargin - dataListBox_->left);
    dataListBox_->height = std::max(0, T + H - dataListBox_->top);
    kit::FitDayTableColumns(*dataListBox_);

    const int32_t strip = forienerBasePanel_->height;
    const int32_t dateStrip = dayLabel_->height;
    // What the title and scroll bar leave is shared by three charts, each with a legend strip
    // above and a date strip below. With H 700, title 24, scroll bar 16, strip 20 and date strip
    // 16, C is (700 - 40 - 108) / 3 = 184. A panel too low for the strips gives 0, not a negative
    // height.
    const int32_t C =
        std::max(0, (H - (titleLabel_->height + scrollBar_->height) - 3 * (strip + dateStrip)) / 3);
    forienerPanel_->height = creditPanel_->height = selfPanel_->height = C;
    forienerPanel_->top = MainforceBottom(titleLabel_) + strip;
    creditPanel_->top = forienerPanel_->top + C + strip + dateStrip;
    selfPanel_->top = creditPanel_->top + C + strip + dateStrip;

    // Must follow the chart tops set above, since the credit and self boxes take their height on
    // the panel from them.
    LayOutLegends(bitCheckBoxes_[0]->left - bgPanel_->left);
    // Every slot keeps its share of the chart's width; a window of no days yet counts as one.
    barWidth_ = charts::BarWidthOf(forienerPanel_->width, visibleCount_);
    // The order matches the viewers' numbers, so each information line rests on the bottom edge of
    // its own chart.
    const VisualComponent* charts[] = {forienerPanel_, creditPanel_, selfPanel_};
    for (size_t i = 0; i < htmlViewers_.size(); ++i)
        htmlViewers_[i]->top = MainforceBottom(charts[i]) - htmlViewers_[i]->height;
    // Which days are visible depends on the chart's width and barWidth_, so the ranges are worked
    // out after both.
    ComputeRanges();
    SetSize(bgPanel_->width, bgPanel_->height);
}

void AnalyseMainforceUI::LayOutLegends(int32_t gap) {
    for (VCCheckBox* box : bitCheckBoxes_)
        box->Update();
    auto after = [gap](VCCheckBox* box, const VCCheckBox* before) {
        box->left = before->left + before->GetTotalWidth() + gap;
    };
    // The order counts: the B box is placed from the A box, whose left must be settled first. With
    // gap 10, a close box at 10 and 60 wide puts A at 80; A being 50 wide puts B at 140.
    after(bitCheckBoxes_[kForeignA], bitCheckBoxes_[kForeignClose]);
    after(bitCheckBoxes_[kForeignB], bitCheckBoxes_[kForeignA]);
    after(bitCheckBoxes_[kCreditBars], bitCheckBoxes_[kCreditClose]);
    after(bitCheckBoxes_[kSelfBars], bitCheckBoxes_[kSelfClose]);
    const int32_t strip = forienerBasePanel_->height;
    // The boxes sit in the strip above their chart, centred in it.
    const int32_t inset = std::max(0, (strip - bitCheckBoxes_[0]->height) / 2);
    bitCheckBoxes_[kCreditClose]->top = bitCheckBoxes_[kCreditBars]->top = creditPanel_->top - strip + inset;
    bitCheckBoxes_[kSelfClose]->top = bitCheckBoxes_[kSelfBars]->top = selfPanel_->top - strip + inset;
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the request chain

void AnalyseMainforceUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    Restart(kShownDays);
    scrollBar_->pageSize = forienerPanel_->width / 10;
    // The legends are set again at half the spacing that OnResize uses; the first box does not
    // move, so repeated showings give the same result.
    LayOutLegends((bitCheckBoxes_[0]->left - bgPanel_->left) / 2);
}

// Sends no request itself. While chainStart_ is set, the sets' callbacks ignore what arrives, so a
// late reply cannot fill the emptied panel. The day count given here is the window BuildDays later
// asks for.
void AnalyseMainforceUI::Restart(int32_t shownDays) {
    chainStart_ = true;
    days_.clear();
    dataListBox_->SetItems({});
    visibleCount_ = shownDays;
    barWidth_ = charts::BarWidthOf(forienerPanel_->width, visibleCount_);
    scrollBar_->max = 0;
    scrollBar_->position = 0;
    HideCursor();
    GetText(noDataLabel_->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
}

void AnalyseMainforceUI::KeepChainSets() {
    // A layout made again states its sets again, in place of the ones before.
    keeps_.ReleaseAll();
    const std::string tag = GetClassName();
    // Only a reply filed for the stock shown goes on; hidden, the panel waits to be shown again.
    auto candlesAnswered = [this] {
        GameCenter* center = GameCenter::Instance();
        if (IsVisible() && !chainStart_ && center &&
            !charts::FiledForOther(center->candleChartList1, StockNo()))
            AskIndicators();
    };
    // The stock number is handed over as a function, not as text, so the set can read the current
    // stock after a change.
    auto stockNo = [this] { return StockNo(); };
    candleSet_ = keeps_.Keep(DayCandleStep(tag, stockNo, std::move(candlesAnswered)));

    KeptData indicators;
    indicators.name = tag + " indicator rows";
    indicators.message = GameCenter::kMsgIndicator;
    // Nothing is sent on a timer at the start; the rows wait for AskIndicators, which comes after
    // the candle rows are in.
    indicators.firstDelay = KeptSets::kOnDemand;
    indicators.send = [this](GameCenter& center, const std::string& asker) {
        return center.RequestIndicator12189a(StockNo(), kMainforceSeriesLength, true, asker);
    };
    // Runs the whole join again from both lists, under the same conditions as the candle callback:
    // shown, chain begun, and rows not filed for another stock.
    indicators.changed = [this] {
        GameCenter* center = GameCenter::Instance();
        if (IsVisible() && !chainStart_ && center && !charts::FiledForOther(center->indicatorList, StockNo()))
            BuildDays();
    };
    indicatorSet_ = keeps_.Keep(std::move(indicators));
}

void AnalyseMainforceUI::AskFirstStep() {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    // With no stock or no data centre there is nothing to ask, and BuildDays ends the chain with
    // an empty table and the no-data text.
    if (stockNo.empty() || !center)
        return BuildDays();
    // Only a list held in full for the shown stock spares the request; another stock's is asked again.
    if (PassDayCandles(*center, stockNo, candleSet_))
        AskIndicators();
}

// Builds at once when the rows are held; otherwise the indicator set's callback does it when they
// come. The tests for stock and centre stand first because the last one dereferences center.
void AnalyseMainforceUI::AskIndicators() {
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || !center || PassHeld(center->indicatorList, stockNo, indicatorSet_))
        BuildDays();
}

void AnalyseMainforceUI::HideCursor() {
    cursor_.shown = false;
    cursor_.x = cursor_.y = -1;
    for (VCHTMLViewer* viewer : htmlViewers_)
        viewer->Hide();
}

void AnalyseMainforceUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // Hidden, the panel leaves the notices; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete())
        return;
    // Other kinds of change leave the days as they are. A new stock opens with 60 days, where
    // showing the panel opens with 45.
    if (change == SelectedStock::Change::kStock)
        Restart(kStockChangeDays);
}
