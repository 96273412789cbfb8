// The price distribution panel's construction, binding, layout, showing, period buttons and their request,
// messages, per-frame update and hover hint.
#include "screens/analysis/AnalysePriceUI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/DepthTradeList.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kPriceHintPrice = 145;   // "價位 "
constexpr int32_t kPriceHintVolume = 146;  // "成交量 "

// The list's width beside its scroll bar shared among its columns.
template <size_t N>
void FitPriceListColumns(VCListBox* list, const float (&shares)[N]) {
    const int32_t bar = list->verticalBar ? list->verticalBar->width : 0;
    const float usable = static_cast<float>(std::max(0, list->width - bar));
    list->columnWidths.assign(N, 0);
    for (size_t i = 0; i < N; ++i)
        list->columnWidths[i] = static_cast<int32_t>(usable * shares[i]);
}

}  // namespace

void RegisterAnalysePriceUI() {
    RegisterAnalysisPanel<AnalysePriceUI>("AnalysePriceUI");
}

AnalysePriceUI::AnalysePriceUI(SelectedStock* selected) : SelectedStockPanel(selected) {}

AnalysePriceUI::~AnalysePriceUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

void AnalysePriceUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalysePriceUI;
    using kit::Hidden;
    bgPanel_ = kit::Bind(this, "BgPanel");
    itemListPanel_ = kit::Bind(this, "ItemListPanel");
    chartPanel_ = kit::Bind(this, "ChartPanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(chartPanel_, this, &Self::OnChartPointerEnter, kHandlerMouseEnter);
    kit::BindHandler(chartPanel_, this, &Self::OnChartPointerLeave, kHandlerLostFocus);
    kit::BindHandler(chartPanel_, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(chartPanel_, this, &Self::OnChartPaint, kHandlerPaint);
    xPanel_ = Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = Hidden(kit::Bind(this, "YPanel"));
    xLabel_ = Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    noDataLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    timeLabel_ = Hidden(kit::Bind<VCLabel>(this, "TimeLabel"));
    description_ = kit::Bind<VCHTMLViewer>(this, "Description");
    if (description_)
        descriptionFontSize_ = description_->font.size;
    hintViewer_ = Hidden(kit::Bind<VCHTMLViewer>(this, "HintViewer"));
    for (size_t i = 0; i < periodButtons_.size(); ++i)
        periodButtons_[i] =
            kit::Bind<VCButton>(this, "DateTimeButton" + std::to_string(i), &Self::OnPeriodButtonClick);
    detailBasePanel_ = kit::Bind(this, "DetailBasePanel");
    detailListBox_ = kit::Bind<VCListBox>(this, "DetailListBox");
    kit::BindHandler(detailListBox_, this, &Self::OnDetailItemPaint, kHandlerItemDraw);
    if (detailListBox_ && detailListBox_->verticalBar) {
        kit::BindHandler(detailListBox_->verticalBar->minusButton, this, &Self::OnDetailScrollToStart,
                         kHandlerMouseDown);
        kit::BindHandler(detailListBox_->verticalBar->plusButton, this, &Self::OnDetailScrollToEnd,
                         kHandlerMouseDown);
    }
    distribListBox_ = kit::Bind<VCListBox>(this, "DistribListBox");
    kit::BindHandler(distribListBox_, this, &Self::OnDistribItemPaint, kHandlerItemDraw);
    scrollBar_ = Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar"));
    kit::AnchorTo(this, bindings);
    if (distribListBox_)
        AddWheelTarget(distribListBox_, distribListBox_->verticalBar);
    if (detailListBox_)
        AddWheelTarget(detailListBox_, detailListBox_->verticalBar);

    // Every other part of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"ItemListPanel", itemListPanel_},
        {"ChartPanel", chartPanel_},
        {"XPanel", xPanel_},
        {"YPanel", yPanel_},
        {"XLabel", xLabel_},
        {"YLabel", yLabel_},
        {"NoDataLabel", noDataLabel_},
        {"TimeLabel", timeLabel_},
        {"Description", description_},
        {"HintViewer", hintViewer_},
        {"DetailBasePanel", detailBasePanel_},
        {"DetailListBox", detailListBox_},
        {"DistribListBox", distribListBox_},
        {"ScrollBar", scrollBar_},
    };
    kit::RequireAll(required, "DateTimeButton", periodButtons_);
    if (RequireControls(required))
        KeepSumSet();
}

void AnalysePriceUI::OnClose() {
    keeps_.ReleaseAll();
    ClearLevelRows();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalysePriceUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    // The owner frame asks for its panel rectangle; without a request the layout's own size stays.
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    kit::StretchDownTo(bottom, {itemListPanel_, static_cast<VisualComponent*>(distribListBox_),
                                detailBasePanel_, static_cast<VisualComponent*>(detailListBox_)});
    chartPanel_->height = std::max(0, bottom - (chartPanel_->top + timeLabel_->height));
    noDataLabel_->height = chartPanel_->height;
    // Marks, price, volume and share.
    static constexpr float kDistribShares[kDistribCells] = {0.16f, 0.26f, 0.22f, 0.36f};
    FitPriceListColumns(distribListBox_, kDistribShares);
    // The trade list is measured as every panel's: fixed shares cut its time and ran its prices together
    // once a narrow window left the font larger than the shares allowed.
    fitTradeList_(*detailListBox_);
    Rebuild();
    SetSize(bgPanel_->width, bgPanel_->height);
}

void AnalysePriceUI::LayoutTimeLabels() {
    const int32_t w = chartPanel_ ? chartPanel_->width : 0;
    timeLabels_.assign(kTimeLabelCount, AxisLabel{});
    for (int32_t k = 0; k < kTimeLabelCount - 1; ++k) {
        std::string text;
        FormatTextArgs(text, "%02d", 9 + k);
        timeLabels_[static_cast<size_t>(k)].text = text;
        // Four and a half hours span the chart.
        timeLabels_[static_cast<size_t>(k)].position = static_cast<int32_t>(static_cast<float>(k * w) / 4.5f);
    }
    timeLabels_.back().position = w;
}

// ---------------------------------------------------------------------------------------------------------
// Showing, the model's notices and messages

void AnalysePriceUI::SetNoDataCaption() {
    const bool none = StockNo().empty() || (stock_ && stock_->HasNoData());
    GetText(noDataLabel_->caption, none ? texts::kNoData : texts::kLoading);
}

void AnalysePriceUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    itemListPanel_->height = std::max(0, bottom - itemListPanel_->top);
    chartPanel_->height = std::max(0, bottom - (chartPanel_->top + timeLabel_->height));
    rebuildPending_ = firstUpdateDone_ = crosshairOn_ = pointerInChart_ = false;
    hoveredRow_ = hintRow_ = -1;
    ClearPeriodRows();
    ClearLevelRows();
    UpdateDescription(nullptr, 0.0f);
    minutePoints_.clear();
    detailListBox_->SetItems({});
    distribListBox_->SetItems({});
    hintViewer_->Hide();
    // The period survives hiding: it is applied again, asking for the sums when they are not held.
    SelectPeriod(selectedPeriod_);
    SetNoDataCaption();
}

void AnalysePriceUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // Hidden, the panel leaves the notices; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (change) {
        case SelectedStock::Change::kStock:
            crosshairOn_ = false;
            ClearPeriodRows();
            ClearLevelRows();
            UpdateDescription(nullptr, 0.0f);
            minutePoints_.clear();
            detailListBox_->SetItems({});
            distribListBox_->SetItems({});
            SelectPeriod(selectedPeriod_);
            GetText(noDataLabel_->caption, StockNo().empty() ? texts::kNoData : texts::kLoading);
            break;
        case SelectedStock::Change::kQuote:
        case SelectedStock::Change::kStaleQuote:
        case SelectedStock::Change::kTicks:
        case SelectedStock::Change::kMinuteBars:
            rebuildPending_ = true;
            break;
        case SelectedStock::Change::kNoData:
            GetText(noDataLabel_->caption, texts::kNoData);
            rebuildPending_ = true;
            break;
        default:
            break;
    }
}

void AnalysePriceUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the panel leaves every message to the others.
    if (!IsVisible() || !ControlsComplete()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    // The sum set hears its own reply; the message is still taken while the panel shows.
    if (message.id == GameCenter::kMsgPriceVolumeSum && handled)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Periods

void AnalysePriceUI::KeepSumSet() {
    // A layout made again states its set again, in place of the one before.
    keeps_.ReleaseAll();
    KeptData sums;
    sums.name = std::string(GetClassName()) + " price-volume sums";
    sums.message = GameCenter::kMsgPriceVolumeSum;
    sums.firstDelay = KeptSets::kOnDemand;
    sums.send = [this](GameCenter& center, const std::string& asker) {
        return center.RequestPriceVolumeSum(StockNo(), true, asker);
    };
    // Hidden, the panel leaves the lists in the data centre and reads them at the next show.
    sums.changed = [this] {
        if (IsVisible() && ControlsComplete())
            BuildPeriodRows();
    };
    sumSet_ = keeps_.Keep(std::move(sums));
}

void AnalysePriceUI::OnPeriodButtonClick(VisualComponent* sender, const VCEventArgs&) {
    for (size_t i = 0; i < periodButtons_.size(); ++i)
        if (periodButtons_[i] == sender)
            SelectPeriod(static_cast<int32_t>(i));
}

void AnalysePriceUI::SelectPeriod(int32_t period) {
    if (!ControlsComplete())
        return;
    hoveredRow_ = -1;
    selectedPeriod_ = std::clamp(period, 0, kPeriodCount - 1);
    for (size_t i = 0; i < periodButtons_.size(); ++i)
        periodButtons_[i]->down = static_cast<int32_t>(i) == selectedPeriod_;
    if (selectedPeriod_ > 0) {
        const std::string stockNo = StockNo();
        GameCenter* center = GameCenter::Instance();
        // One reply fills all seven lists: the shorter three empty for the stock means none was asked yet.
        if (!stockNo.empty() && center) {
            bool held = false;
            for (int32_t k = 0; k < 3; ++k)
                held = held || charts::HeldFor(center->priceVolumeSumLists[k], stockNo) > 0;
            if (!held)
                KeptSets::AskNow(sumSet_);
        }
        BuildPeriodRows();
    }
    rebuildPending_ = true;
}

void AnalysePriceUI::BuildPeriodRows() {
    ClearPeriodRows();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (selectedPeriod_ > 0 && selectedPeriod_ < kPeriodCount && center && !stockNo.empty()) {
        const GuardedList<GameCenter::PriceVolume>& list = center->priceVolumeSumLists[selectedPeriod_ - 1];
        GuardedListLock lock(list);
        // A list filed for another stock (a late reply for a stock left) is not this one's.
        if (list.name.empty() || list.name == stockNo) {
            for (size_t i = 0; i < list.Size(); ++i) {
                RefPtr<GameCenter::PriceVolume> record = list.At(i);
                if (!record || !std::isfinite(record->price) || !(record->price > 0.0f) ||
                    record->price > 1.0e6f)
                    continue;
                PriceLevelRow row;
                row.todayVolume = record->volume;
                row.price = record->price + 0.000005f;
                row.priceText = record->priceText;
                periodRows_.push_back(std::move(row));
            }
        }
    }
    if (selectedPeriod_ > 0)
        rebuildPending_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update and the hint

void AnalysePriceUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // The first frame after a show only lets the layout settle; the rebuild comes with the next.
    if (!firstUpdateDone_) {
        firstUpdateDone_ = true;
        return;
    }
    if (rebuildPending_) {
        Rebuild();
        rebuildPending_ = false;
        if (pointerInChart_) {
            const int32_t row = HitTestRow(pointerX_ + chartPanel_->left, pointerY_ + chartPanel_->top);
            if (row >= 0 && levelRows_[static_cast<size_t>(row)].Volume() > 0)
                hoveredRow_ = hintRow_ = row;
        }
    }
    ShowHint();
}

void AnalysePriceUI::ShowHint() {
    if (hintRow_ < 0 || hintRow_ >= static_cast<int32_t>(levelRows_.size()))
        return;
    const PriceLevelRow& row = levelRows_[static_cast<size_t>(hintRow_)];
    // The hint keeps clear of the row: at the top for a row in the lower half, at the bottom otherwise.
    if (row.y > static_cast<float>(chartPanel_->height / 2))
        hintViewer_->top = chartPanel_->top;
    else
        hintViewer_->top = chartPanel_->top + chartPanel_->height - hintViewer_->height;
    std::string price, volume;
    FormatTextArgs(price, "%.02f<br>", row.price);
    FormatTextArgs(volume, "%d(%.02f%%)", row.Volume(), row.share);
    hintViewer_->source = {"<b>", texts::Of(kPriceHintPrice) + price, texts::Of(kPriceHintVolume) + volume,
                           "</b>"};
    hintViewer_->Reformat(false, 0);
    hintViewer_->Show();
    hintRow_ = -1;
}
