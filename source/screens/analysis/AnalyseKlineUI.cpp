// The K-line panel with a side column: binding, layout, showing, messages, the two views, the five-price
// depth and the trade list, and the registration.
#include "screens/analysis/AnalyseKlineUI.h"

#include <algorithm>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/stock/ScreenMessages.h"
#include "net/LumeriStock.h"
#include "net/NyrelStockStompClient.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/LayoutScaling.h"
#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

namespace {

// The trade list's row separator.
constexpr VCColor kListSeparatorColour(0.3f, 0.3f, 0.3f, 1.0f);

std::unique_ptr<CustomUI> MakeKlinePanel(SelectedStock& stock) {
    return std::make_unique<AnalyseKlineUI>(&stock);
}

}  // namespace

void RegisterAnalyseKlineUI() {
    RegisterAnalysisPanel("AnalyseKlineUI", &MakeKlinePanel);
}

// The title documents belong to the panel from construction to destruction. The single title
// viewer gets only raw pointers to them, so an entry must not be replaced while the viewer may
// still hold it.
AnalyseKlineUI::AnalyseKlineUI(SelectedStock* selected) : AnalyseKUI(selected) {
    for (auto& document : titleDocuments_)
        document = std::make_unique<HTMLDocument>();
}

// Defined here because the header only forward-declares HTMLDocument, and the unique_ptr members
// need the complete type to delete it.
AnalyseKlineUI::~AnalyseKlineUI() = default;

void AnalyseKlineUI::OnCreate(UIBindings* bindings) {
    AnalyseKUI::OnCreate(bindings);
    using Self = AnalyseKlineUI;
    detailButton_ = kit::Bind<VCButton>(this, "DetailButton", &Self::OnDetailButton);
    seperatePanel1_ = kit::Bind(this, "SeperatePanel1");
    bandPanel_ = kit::Bind(this, "BigPanel", &Self::PaintLargeTradeBands, kHandlerPaint);
    detailList_ = kit::Bind<VCListBox>(this, "DetailListBox", &Self::PaintTickListCell, kHandlerItemDraw);
    // One viewer serves all four band titles: PaintLargeTradeBands draws it by hand once per band
    // with a different document each time, so it does not show itself.
    titleViewer_ = kit::Hidden(kit::Find<VCHTMLViewer>(this, "LargeNameLabel"));
    for (size_t i = 0; i < viewButtons_.size(); ++i)
        viewButtons_[i] = kit::Bind<VCButton>(this, "ViewButton" + std::to_string(i), &Self::OnViewButton);
    // This assigns the whole struct, so the panel has to be bound after it; in the other order the
    // binding would be overwritten.
    depthControls_ = charts::FindDepthTemplates(this);
    depthControls_.panel = kit::Bind(this, "FivePricePanel", &Self::PaintFivePrice, kHandlerPaint);
    // The scroll bar and its two buttons are optional: they are not among the required controls
    // below, which is why the button handlers test for the bar again.
    if (detailList_ && detailList_->verticalBar) {
        VCScrollBar* bar = detailList_->verticalBar;
        if (bar->minusButton)
            kit::BindHandler(bar->minusButton, this, &Self::OnListTopButton, kHandlerMouseDown);
        if (bar->plusButton)
            kit::BindHandler(bar->plusButton, this, &Self::OnListBottomButton, kHandlerMouseDown);
        AddWheelTarget(detailList_, bar);
        AddWheelTarget(bar, bar);
    }
    // The painters and the layout use these unchecked: a layout without one cannot be shown.
    kit::Required required = {{"DetailButton", detailButton_},
                              {"SeperatePanel1", seperatePanel1_},
                              {"BigPanel", bandPanel_},
                              {"DetailListBox", detailList_},
                              {"LargeNameLabel", titleViewer_}};
    kit::RequireAll(required, "ViewButton", viewButtons_);
    // The flag is only ever lowered here, so a layout that the base class already found incomplete
    // stays incomplete.
    if (!kit::AllBound(*this, required) || !depthControls_.Complete())
        SetControlsComplete(false);
}

// The shift is measured from where the column stands now, not added up over calls. With the strips
// ending at 800 and the separator at 780, everything moves by 20 and the separator then stands at
// 800; measuring again without a new layout would give 0.
void AnalyseKlineUI::OnResize(int32_t width, int32_t height) {
    LayOut(width, height, kDesignWidth);
    if (!ControlsComplete())
        return;
    // The side column keeps its place beside the strips when they were stretched to the frame's width (the
    // chart ends earlier, at the value labels' column).
    const int32_t shift = SeparatorPanel()->left + SeparatorPanel()->width - seperatePanel1_->left;
    const DepthPanelControls& c = depthControls_;
    // One shift for the whole column keeps the spacing between its controls. A control added to
    // the side column has to be listed here too, or it stays behind when the strips are stretched.
    VisualComponent* const column[] = {seperatePanel1_, detailButton_,    viewButtons_[0],  viewButtons_[1],
                                       bandPanel_,      titleViewer_,     detailList_,      c.panel,
                                       c.greenPanel,    c.redPanel,       c.buyPanel,       c.sellPanel,
                                       c.buyRateLabel,  c.sellRateLabel,  c.buyVTitleLabel, c.sellVTitleLabel,
                                       c.buyTitleLabel, c.sellTitleLabel, c.buyVLabel,      c.sellVLabel,
                                       c.buyLabel,      c.sellLabel};
    for (VisualComponent* control : column)
        control->left += shift;
    seperatePanel1_->top = Background()->top;
    seperatePanel1_->height = Background()->height;
    // Scaled on its own the separator may round past the column's left edge: it ends where the column begins.
    seperatePanel1_->width = std::max(1, viewButtons_[0]->left - seperatePanel1_->left);
    // The list runs down to the background's bottom edge and keeps at least one pixel when the
    // window is too low for it. The height is set before the columns are fitted and the list
    // updated, so both see the new size.
    detailList_->height = std::max(1, Background()->top + Background()->height - detailList_->top);
    fitTradeList_(*detailList_);
    detailList_->Update();
    // The titles are formatted through the viewer, so they are formatted again once the layout has
    // placed it.
    UpdateBandTitles();
}

// While hidden, the panel ignores messages and model notices, so showing it has to catch up on
// everything: the bands are copied at once, while the depth and the trade list are left to the
// next Update. The column opens on the five-price view, whichever view was chosen before.
void AnalyseKlineUI::OnVisibleChanged(bool visible) {
    AnalyseKUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    fivePriceSubscription_.clear();
    depth_ = DepthBook{};
    detailListStale_ = true;
    RefreshLargeTrades();
    OnViewButton(viewButtons_[0], VCEventArgs{});
}

// An empty subscription id is the request to subscribe: the other methods just clear it, and this
// method asks again on each call until an id comes back.
void AnalyseKlineUI::Update(float dt) {
    AnalyseKUI::Update(dt);
    const std::string symbol = StockNo();
    if (!symbol.empty() && fivePriceSubscription_.empty()) {
        std::string id;
        const bool ready = SubscribeFivePrice(symbol, id);
        // The id is kept even when the data is not ready yet, because OnMessage recognises the
        // later five-price message by it.
        fivePriceSubscription_ = id;
        if (ready)
            ReadFivePrice();
    }
    if (detailListStale_) {
        // The flag gathers the notices that arrive between two updates, so a burst of ticks costs
        // one rebuild of the list.
        detailListStale_ = false;
        RebuildDetailList();
    }
}

void AnalyseKlineUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden panel stays out: not even the base hears the message through it.
    if (!IsVisible())
        return;
    switch (message.id) {
    case NyrelStockStompClient::kMsgFivePrice:
        // Only the message whose text equals this panel's id is taken and kept from the base
        // class. One for another subscription falls through to the base below.
        if (!fivePriceSubscription_.empty() && message.text && *message.text == fivePriceSubscription_) {
            ReadFivePrice();
            *handled = true;
        }
        break;
    case kMsgDayReset:
        // Clearing the id makes the next Update subscribe anew. With a stock selected the old
        // depth stays until new data is read; with none, no subscription would follow to replace
        // it, so it is emptied here. The message is not marked as handled, so the base class gets
        // it as well.
        fivePriceSubscription_.clear();
        if (StockNo().empty())
            depth_ = DepthBook{};
        break;
    default:
        break;
    }
    // The flag is read as well as written, so the caller must have set it before the call; if it
    // is already true, the base class is skipped.
    if (!*handled)
        AnalyseKUI::OnMessage(message, handled);
}

void AnalyseKlineUI::OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) {
    // A hidden panel takes no notice: not even the base hears it through the panel.
    if (!IsVisible())
        return;
    switch (change) {
    case SelectedStock::Change::kStock:
        fivePriceSubscription_.clear();
        depth_ = DepthBook{};
        // UpdateBandTitles leaves the documents alone when there are no minutes, so without this a
        // stock with no large trades would keep the previous stock's titles.
        for (auto& document : titleDocuments_)
            document->ClearLines();
        detailListStale_ = true;
        RefreshLargeTrades();
        break;
    // A quote or a tick marks the trade list for the next Update, but the bands are copied and
    // scaled right away.
    case SelectedStock::Change::kQuote:
    case SelectedStock::Change::kTicks:
        detailListStale_ = true;
        RefreshLargeTrades();
        break;
    // Large trades feed only the bands, so the trade list is not marked for rebuilding.
    case SelectedStock::Change::kLargeTrades:
        RefreshLargeTrades();
        break;
    default:
        break;
    }
    AnalyseKUI::OnSelectedStockChanged(changed, change);
}

void AnalyseKlineUI::OnViewButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // Any sender other than the second button selects the five-price view; OnVisibleChanged relies
    // on this when it calls the handler directly with the first button. Both views are hidden
    // before one is shown, since they share one place.
    const bool listView = sender == viewButtons_[1];
    viewButtons_[0]->down = !listView;
    viewButtons_[1]->down = listView;
    detailList_->Hide();
    depthControls_.panel->Hide();
    if (listView)
        detailList_->Show();
    else
        depthControls_.panel->Show();
}

void AnalyseKlineUI::OnDetailButton(VisualComponent*, const VCEventArgs&) {
    SendMessage(screenmsg::kMsgOpenDetail, 0, static_cast<uint64_t>(GetBarMode()));
}

// Jumps to the start of the list from any position, without counting rows.
void AnalyseKlineUI::OnListTopButton(VisualComponent*, const VCEventArgs&) {
    if (detailList_ && detailList_->verticalBar)
        detailList_->verticalBar->position = 0;
}

void AnalyseKlineUI::OnListBottomButton(VisualComponent*, const VCEventArgs&) {
    if (detailList_ && detailList_->verticalBar)
        detailList_->verticalBar->position = detailList_->verticalBar->max;
}

void AnalyseKlineUI::ReadFivePrice() {
    ReadDepthBook(StockNo(), depth_);
}

void AnalyseKlineUI::RebuildDetailList() {
    charts::FillTradeList(detailList_, GetStock(), nullptr);
}

void AnalyseKlineUI::PaintFivePrice(VisualComponent* sender, const VCEventArgs&) {
    if (sender != depthControls_.panel)
        return;
    // With no stock selected the painter still runs, with a null stock and a reference price of 0.
    charts::PaintFivePrice(depthControls_, depth_, GetStock(),
                           GetStock() ? GetStock()->GetReferencePrice() : 0.0);
}

void AnalyseKlineUI::PaintTickListCell(VisualComponent* sender, const VCEventArgs& args) {
    PaintTradeListCell(sender, args, kListSeparatorColour);
}
