// The Tarvik waveband panel's binding, layout, handlers, per-frame update, request chain, showing, the
// model's notices and the messages.
#include "screens/analysis/AnalyseTarvikWavebandUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCObjectList.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "globalfunc/Geometry.h"
#include "net/NyrelStockStompClient.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/ShellServices.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

namespace {

constexpr int32_t kWavebandKLinePeriod = 30;
// Palette slot k is read from text entry 7001 + k, so the 32 slots use entries 7001 to 7032.
constexpr int32_t kWavebandPaletteFirstText = 7001;
constexpr int32_t kWavebandTrailingStopRole = 2;

// The maker takes a reference but the panel stores a plain pointer and does not own the stock.
std::unique_ptr<CustomUI> MakeWavebandPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseTarvikWavebandUI>(&stock);
}

}  // namespace

void RegisterAnalyseTarvikWavebandUI() {
    RegisterAnalysisPanel("AnalyseTarvikWavebandUI", &MakeWavebandPanel);
}

// Works with a null stock: there is then no subscription, Symbol() stays empty and Update() sends
// no request. The popup slot gets a maker by class name, so this file needs no header for the
// dialog.
AnalyseTarvikWavebandUI::AnalyseTarvikWavebandUI(SelectedStock* stock)
    : trailingStopPopup_(this, [] { return CreateCustomUIByClassName("TrailingStopUI"); }), stock_(stock) {
    stack_.SetCursor(false, 0);
    // Opaque black holds until OnCreate() reads the real colours from the text table.
    for (auto& colour : paletteColours_)
        colour = {0.0f, 0.0f, 0.0f, 1.0f};
    // The documents are created here and nowhere else in this file; OnClose() resets them, so the
    // entries are null from then on.
    for (auto& document : htmlDocs_)
        document = std::make_unique<HTMLDocument>();
    if (stock_)
        stockSubscription_ = stock_->AddClient(this);
}

// Defined here because the header only forward-declares HTMLDocument, and destroying the
// unique_ptr array needs the complete type.
AnalyseTarvikWavebandUI::~AnalyseTarvikWavebandUI() = default;

// An empty result stands for "no stock", whether the pointer is null or nothing is selected.
// Update() and AnsweredForShownStock() both test for it.
std::string AnalyseTarvikWavebandUI::Symbol() const {
    return stock_ ? stock_->GetStockNo() : std::string();
}

int32_t AnalyseTarvikWavebandUI::FirstVisible() const {
    return stack_.FirstBar();
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseTarvikWavebandUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// Binds the layout's controls, takes the summary format and the palette from the layout and text
// table, then decides whether the panel is complete. A control missing from the layout leaves its
// pointer null, so nothing before the final check may dereference one without a test.
void AnalyseTarvikWavebandUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseTarvikWavebandUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    // The price and volume panes share the move and double-click handlers, which ignore the
    // sender, so the cross-hair can be driven from either pane. Only the paint handlers differ.
    chartPanel_ = kit::Bind(this, "ChartPanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(chartPanel_, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(chartPanel_, this, &Self::OnChartPaint, kHandlerPaint);
    volumePanel_ = kit::Bind(this, "VolumePanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(volumePanel_, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(volumePanel_, this, &Self::OnVolumePaint, kHandlerPaint);
    seperatePanel_ = kit::Bind(this, "SeperatePanel");
    seperatePanel1_ = kit::Bind(this, "SeperatePanel1");
    trianglePanel_ = kit::Hidden(kit::Bind(this, "TrianglePanel"));
    fStarButton_ = kit::Hidden(kit::Bind<VCButton>(this, "FStarButton"));
    hStarButton_ = kit::Hidden(kit::Bind<VCButton>(this, "HStarButton"));
    emaDotButton_ = kit::Hidden(kit::Bind<VCButton>(this, "EmaDotButton"));
    yellowDotButton_ = kit::Hidden(kit::Bind<VCButton>(this, "YellowDotButton"));
    switchButton_ = kit::Bind<VCButton>(this, "SwitchButton", &Self::OnSwitchButtonClick);
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    markLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    summaryViewer_ = kit::Bind<VCHTMLViewer>(this, "SummaryViewer");
    if (summaryViewer_) {
        // The layout's document is the summary's format; the viewer starts empty.
        summaryFormat_.clear();
        // The lines are joined with nothing between them, so a line break survives only if the
        // source line itself carries one.
        for (const std::string& line : summaryViewer_->source)
            summaryFormat_ += line;
        // Strips only trailing line ends: "abc\r\n" becomes "abc", while breaks inside the text
        // stay. The empty test must come first, because back() on an empty string is undefined.
        while (!summaryFormat_.empty() && (summaryFormat_.back() == '\n' || summaryFormat_.back() == '\r'))
            summaryFormat_.pop_back();
    }
    setupButton_ = kit::Bind<VCButton>(this, "SetupButton", &Self::OnSetupButtonClick);
    infoButton_ = kit::Bind<VCButton>(this, "InfoButton", &Self::OnInfoButtonClick);
    xPanel_ = kit::Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = kit::Hidden(kit::Bind(this, "YPanel"));
    xLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    startEdit_ = kit::Bind(this, "StartEdit");
    endEdit_ = kit::Bind(this, "EndEdit");
    editLabel_ = kit::Bind(this, "EditLabel");
    filterPanel_ = kit::Bind(this, "FilterPanel");
    scrollBar0_ = kit::Bind<VCScrollBar>(this, "ScrollBar0", &Self::OnScrollBarChange, kHandlerChange);
    // The stack has to know the bar before OnScrollBarChange() asks it to follow one; that handler
    // also returns early until the controls are marked complete.
    stack_.SetScrollBar(scrollBar0_);
    subDescriptionViewer0_ = kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer0");
    subDescriptionViewer1_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer1"));
    // This assigns the whole structure, so the panel pointer has to be set after it; the other way
    // round the bound panel would be overwritten.
    depth_ = charts::FindDepthTemplates(this);
    depth_.panel = kit::Bind(this, "FivePricePanel", &Self::OnFivePricePaint, kHandlerPaint);
    detailListBox_ = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnListDown, kHandlerMouseDown);
    kit::BindHandler(detailListBox_, this, &Self::OnListMove, kHandlerMouseMove);
    kit::BindHandler(detailListBox_, this, &Self::OnListUp, kHandlerMouseUp);
    kit::BindHandler(detailListBox_, this, &Self::OnDetailItemPaint, kHandlerItemDraw);
    if (detailListBox_ && detailListBox_->verticalBar) {
        // The list's two arrow buttons jump to the ends instead of stepping: minus goes to
        // position 0, plus to the bar's maximum.
        kit::BindHandler(detailListBox_->verticalBar->minusButton, this, &Self::OnListScrollStart,
                         kHandlerMouseDown);
        kit::BindHandler(detailListBox_->verticalBar->plusButton, this, &Self::OnListScrollEnd,
                         kHandlerMouseDown);
    }
    // The layout counts these labels from 1, so index 0 is "NoDataLabel1" and index 3 is
    // "NoDataLabel4".
    for (size_t i = 0; i < noDataLabels_.size(); ++i)
        noDataLabels_[i] = kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel" + std::to_string(i + 1)));
    highLowButton_ = kit::Hidden(kit::Bind(this, "HighLowButton"));
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    // A slot's position is its meaning to the painters: slot 28, the cross-hair colour, comes from
    // entry 7001 + 28 = 7029. Moving the first entry shifts every colour.
    for (int32_t k = 0; k < kPaletteSize; ++k) {
        std::string text;
        GetText(text, kWavebandPaletteFirstText + k);
        const ColorValue colour = ParseColorText(text);
        paletteColours_[static_cast<size_t>(k)] = {colour.red, colour.green, colour.blue, colour.alpha};
    }
    if (detailListBox_)
        AddWheelTarget(detailListBox_, detailListBox_->verticalBar);

    // The panel lays out, reads or draws every one of these unchecked.
    kit::Required required{{"BgPanel", bgPanel_},
                           {"ChartPanel", chartPanel_},
                           {"VolumePanel", volumePanel_},
                           {"SeperatePanel", seperatePanel_},
                           {"SeperatePanel1", seperatePanel1_},
                           {"FStarButton", fStarButton_},
                           {"HStarButton", hStarButton_},
                           {"EmaDotButton", emaDotButton_},
                           {"YellowDotButton", yellowDotButton_},
                           {"SwitchButton", switchButton_},
                           {"NumLabel", numLabel_},
                           {"DateLabel", dateLabel_},
                           {"MarkLabel", markLabel_},
                           {"SummaryViewer", summaryViewer_},
                           {"InfoButton", infoButton_},
                           {"XPanel", xPanel_},
                           {"YPanel", yPanel_},
                           {"XLabel", xLabel_},
                           {"YLabel", yLabel_},
                           {"StartEdit", startEdit_},
                           {"EndEdit", endEdit_},
                           {"EditLabel", editLabel_},
                           {"FilterPanel", filterPanel_},
                           {"ScrollBar0", scrollBar0_},
                           {"SubDescriptionViewer0", subDescriptionViewer0_},
                           {"SubDescriptionViewer1", subDescriptionViewer1_},
                           {"FivePricePanel", depth_.panel},
                           {"DetailListBox", detailListBox_}};
    // TrianglePanel, SetupButton and HighLowButton are bound above but are not in this list, so a
    // layout without them can still count as complete. Test those pointers before using them.
    for (size_t i = 0; i < noDataLabels_.size(); ++i)
        required.emplace_back("NoDataLabel" + std::to_string(i + 1), noDataLabels_[i]);
    // This flag is what the handlers, Update() and OnMessage() check through ControlsComplete()
    // before touching controls. The request sets are kept only for a complete layout, so no reply
    // can reach one that lacks a required control.
    const bool complete = kit::AllBound(*this, required) && depth_.Complete();
    SetControlsComplete(complete);
    if (complete)
        KeepRequestSets();
}

// Undoes the panel's state from the outside in: first the sets whose callbacks write to it, then
// the bars, then the documents, and the base class last.
void AnalyseTarvikWavebandUI::OnClose() {
    // Must come first, so that no reply's callback runs against the series and documents dropped
    // below.
    keeps_.ReleaseAll();
    // The index points into the series cleared on the next line, so the two are reset together.
    pendingHeadlineBar_ = -1;
    bars_.clear();
    // The volume header's document may be the one the hidden viewer shows: it lets go of it first.
    if (subDescriptionViewer1_)
        subDescriptionViewer1_->SetDocument(subDescriptionViewer1_->GetOwnDocument(), true);
    for (auto& document : htmlDocs_)
        document.reset();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseTarvikWavebandUI::OnResize(int32_t width, int32_t height) {
    // The base scaling runs even for an incomplete layout. Everything after it reads the scaled
    // positions and sizes, so it cannot move further down.
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    // The background is sized first because its lower edge anchors the trade list and the filter
    // row, and the filter row in turn bounds the two panes.
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    detailListBox_->height = std::max(0, bottom - detailListBox_->top);
    // The six cells share the width beside the scroll bar; the time takes a third more than the others.
    const int32_t bar = detailListBox_->verticalBar ? detailListBox_->verticalBar->width : 0;
    const int32_t usable = std::max(0, detailListBox_->width - bar);
    // The time weighs 4 and each of the other five cells 3, 19 parts in all. With 190 usable
    // pixels a cell gets 190 * 3 / 19 = 30 and the time 190 - 5 * 30 = 40.
    const int32_t cell = usable * 3 / (3 * kTradeListCells + 1);
    detailListBox_->columnWidths.assign(kTradeListCells, cell);
    // The time takes whatever is left rather than a computed 4 / 19, so rounding never leaves a
    // gap: 200 pixels give cells of 31 and a time column of 45.
    detailListBox_->columnWidths[0] = usable - cell * (kTradeListCells - 1);
    filterPanel_->top = bottom - filterPanel_->height;
    // Centres the row on the start edit's height and gives all four controls the same top,
    // whatever their own heights.
    const int32_t y = filterPanel_->top + (filterPanel_->height - startEdit_->height) / 2;
    for (VisualComponent* control :
         {static_cast<VisualComponent*>(scrollBar0_), editLabel_, endEdit_, startEdit_})
        control->top = y;
    // What remains for the two panes once the separator and the row of date labels between them
    // are taken off. The clamp keeps both heights from going negative in a very low window.
    const int32_t free =
        std::max(0, filterPanel_->top - (chartPanel_->top + seperatePanel_->height + dateLabel_->height));
    // The price pane gets two thirds and the volume pane one third. Integer division may leave a
    // pixel above the filter row: 301 free pixels give 200 and 100.
    chartPanel_->height = 2 * free / 3;
    volumePanel_->height = free / 3;
    seperatePanel_->top = chartPanel_->top + chartPanel_->height + dateLabel_->height;
    volumePanel_->top = seperatePanel_->top + seperatePanel_->height;
    seperatePanel1_->height = bgPanel_->height;
    // No slots yet (before the first bars): no width to divide.
    if (stack_.VisibleCount() > 0)
        stack_.FitWidth(chartPanel_->width);
    // Runs after the pane heights are final, since the scales belong to the new layout.
    ComputeScales();
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void AnalyseTarvikWavebandUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    // The double click is a toggle: with the cross-hair on it switches it off and releases the
    // held window, otherwise it picks the bar at the pointer.
    if (stack_.CursorOn()) {
        // Passing the current slot back changes only the on/off state.
        stack_.SetCursor(false, stack_.CursorSlot());
        stack_.SetHeld(false);
        RefreshHeadline();
        return;
    }
    pointerX_ = args.x;
    pointerY_ = args.y;
    PickBarAtPointer();
}

void AnalyseTarvikWavebandUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    // Without this test a plain pointer move would pick a bar; only a double click may start the
    // cross-hair.
    if (!stack_.CursorOn())
        return;
    pointerX_ = args.x;
    pointerY_ = args.y;
    PickBarAtPointer();
}

void AnalyseTarvikWavebandUI::OnSwitchButtonClick(VisualComponent*, const VCEventArgs&) {
    // Cycles 0, 1, 2 and back to 0.
    signalFilter_ = signalFilter_ < 2 ? signalFilter_ + 1 : 0;
    // The button's picture holds one cell per filter side by side.
    if (auto* button = dynamic_cast<VCBitButton*>(switchButton_))
        button->glyph.u = static_cast<float>(signalFilter_) * button->glyph.uw;
}

void AnalyseTarvikWavebandUI::OnSetupButtonClick(VisualComponent*, const VCEventArgs&) {
    // Only opens the dialog. Its outcome arrives later in OnChildClosed(), which asks for the
    // matches again.
    if (CustomUI* dialog = trailingStopPopup_.Get())
        dialog->ShowModal(true);
}

void AnalyseTarvikWavebandUI::OnInfoButtonClick(VisualComponent* sender, const VCEventArgs&) {
    const auto* button = dynamic_cast<const VCLabel*>(sender);
    // The address is the layout's, but only a web address ever reaches the browser.
    if (button && IsWebAddress(button->caption))
        Shell().OpenInBrowser(button->caption);
}

void AnalyseTarvikWavebandUI::OnScrollBarChange(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // The window has to move before the scales are computed, or they would describe the bars shown
    // before the scroll.
    stack_.FollowScrollBar();
    ComputeScales();
}

void AnalyseTarvikWavebandUI::OnListDown(VisualComponent*, const VCEventArgs& args) {
    // Press, move and release go to the same scroll controller and form one drag of the trade
    // list, so the three handlers must stay bound together.
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void AnalyseTarvikWavebandUI::OnListMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void AnalyseTarvikWavebandUI::OnListUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}

void AnalyseTarvikWavebandUI::OnListScrollStart(VisualComponent*, const VCEventArgs&) {
    if (detailListBox_ && detailListBox_->verticalBar)
        detailListBox_->verticalBar->position = 0;
}

void AnalyseTarvikWavebandUI::OnListScrollEnd(VisualComponent*, const VCEventArgs&) {
    if (detailListBox_ && detailListBox_->verticalBar)
        detailListBox_->verticalBar->position = detailListBox_->verticalBar->max;
}

void AnalyseTarvikWavebandUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    // Only a confirmed close of the trailing stop dialog matters; a cancelled one or another child
    // changes nothing here.
    if (result != kResultOk || !child || child != trailingStopPopup_.Peek())
        return;
    // Role 2 reloads the trading settings (the trailing stop among them) that the matches request carries.
    if (GameCenter* center = GameCenter::Instance())
        center->SetServerRole(kWavebandTrailingStopRole);
    // Only the last step of the chain is repeated: the bars and their EMA do not depend on this
    // setting.
    matchCountdown_ = kNextFrame;
}

// ---------------------------------------------------------------------------------------------------------
// The frame's update and the request chain

void AnalyseTarvikWavebandUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // A NaN would stick in the countdowns and a negative step would lengthen them, so a bad frame
    // time counts as no time passed.
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    const std::string symbol = Symbol();
    if (!symbol.empty()) {
        // The one place that subscribes. StartOver(), a feed error and the day reset just clear
        // the id, and the next update lands here. If the call returns no id, the field stays empty
        // and the following frame tries again.
        if (fivePriceSubscription_.empty()) {
            std::string id;
            const bool ready = SubscribeFivePrice(symbol, id);
            fivePriceSubscription_ = id;
            // When the prices are already there, the book is loaded at once instead of waiting for
            // the first five-price message.
            if (ready)
                LoadFivePrice();
        }
        // Each countdown asks its set once; the set's reply arms the next step of the chain.
        if (kit::RunsOut(klineCountdown_, dt)) {
            // Must be set before AskNow(): the set's send callback reads this member for the
            // symbol, and the reply is later compared with it.
            klineAskedFor_ = symbol;
            KeptSets::AskNow(klineSet_);
        }
        if (kit::RunsOut(emaCountdown_, dt)) {
            emaAskedFor_ = symbol;
            KeptSets::AskNow(emaSet_);
        }
        if (kit::RunsOut(matchCountdown_, dt)) {
            matchAskedFor_ = symbol;
            KeptSets::AskNow(matchSet_);
        }
        // Many tick notices within one frame lead to a single refill. The flag is cleared before
        // the call, so a notice raised meanwhile is kept for the next frame.
        if (tickListPending_) {
            tickListPending_ = false;
            FillTickList();
        }
    }
    // The index may have gone with a rebuild since it was picked.
    if (pendingHeadlineBar_ >= 0) {
        const int32_t bar = pendingHeadlineBar_;
        pendingHeadlineBar_ = -1;
        if (bar < static_cast<int32_t>(bars_.size())) {
            // The bar left of the cross-hair, counted from the start of the series: first visible
            // 40 and slot 12 give 51. It is passed on only if it lies before the headline's bar,
            // so bar 52 gets 51, while bar 51 gets -1. Slot 0 of a window starting at 0 also gives
            // -1.
            const int32_t previous = FirstVisible() + stack_.CursorSlot() - 1;
            BuildHeadline(bar, previous >= 0 && previous < bar ? previous : -1);
        }
    }
}

bool AnalyseTarvikWavebandUI::AnsweredForShownStock(const std::string& askedFor) const {
    // The test for an empty symbol is needed because with no stock selected an empty request would
    // equal the empty Symbol().
    return IsVisible() && ControlsComplete() && !askedFor.empty() && askedFor == Symbol();
}

// Sets up a chain of three requests: bars, then EMA, then matches. Each step's reply arms the
// countdown of the next, and Update() sends it. The callbacks capture this, so the sets must be
// released before the panel's state goes.
void AnalyseTarvikWavebandUI::KeepRequestSets() {
    // Makes a repeated call replace the sets instead of doubling them.
    keeps_.ReleaseAll();
    const std::string name = GetClassName();
    KeptData kline;
    kline.name = name + " 30-minute bars";
    kline.message = GameCenter::kMsgMinuteKLineHistory;
    kline.firstDelay = KeptSets::kOnDemand;
    // The symbol is read when the request is sent, not when the set is kept, so the same set
    // serves every stock selected later.
    kline.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestMinuteKLineHistory(kWavebandKLinePeriod, klineAskedFor_, true, false, tag);
    };
    kline.changed = [this] {
        if (!AnsweredForShownStock(klineAskedFor_))
            return;
        BuildBars();
        // The EMA waits for the bars because its reply works on the existing series.
        emaCountdown_ = kNextFrame;
    };
    kline.failed = [this](int32_t status) { OnRequestFailed(status); };
    klineSet_ = keeps_.Keep(std::move(kline));

    KeptData ema;
    ema.name = name + " 30-minute EMA";
    ema.message = GameCenter::kMsgTarvikEma30Min;
    ema.token = KeptToken::kTarvik;
    ema.firstDelay = KeptSets::kOnDemand;
    ema.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestTarvikEma30Min(emaAskedFor_, false, tag);
    };
    ema.changed = [this] {
        if (!AnsweredForShownStock(emaAskedFor_))
            return;
        // The series is built a second time now that the EMA has arrived. With no bars there is
        // nothing to rebuild, but the matches are still asked for.
        if (!bars_.empty())
            BuildBars();
        matchCountdown_ = kNextFrame;
    };
    ema.failed = [this](int32_t status) { OnRequestFailed(status); };
    emaSet_ = keeps_.Keep(std::move(ema));

    KeptData matches;
    matches.name = name + " long/short matches";
    matches.message = GameCenter::kMsgTarvikLongShortMatches;
    matches.token = KeptToken::kTarvik;
    matches.firstDelay = KeptSets::kOnDemand;
    matches.send = [this](GameCenter& center, const std::string& tag) {
        return center.RequestTarvikLongShortMatches(matchAskedFor_, false, tag);
    };
    matches.changed = [this] {
        // The marks are put on existing bars, so a reply that finds an empty series is ignored.
        if (AnsweredForShownStock(matchAskedFor_) && !bars_.empty())
            ApplySignals();
    };
    matches.failed = [this](int32_t status) { OnRequestFailed(status); };
    matchSet_ = keeps_.Keep(std::move(matches));
}

// Shows the error and nothing more: no countdown is armed, so a failed step also holds back the
// steps after it until something else arms them.
void AnalyseTarvikWavebandUI::OnRequestFailed(int32_t status) {
    if (IsVisible() && ControlsComplete())
        ShowErrorCode(status);
}

// ---------------------------------------------------------------------------------------------------------
// Showing, the model's notices and the messages

void AnalyseTarvikWavebandUI::ClearViewers() {
    for (VCHTMLViewer* viewer : {summaryViewer_, subDescriptionViewer0_, subDescriptionViewer1_}) {
        if (!viewer)
            continue;
        kit::ClearViewer(viewer);
    }
}

// Called when the stock changes and when the panel is shown. It empties what belongs to the old
// stock at once and leaves the reloading to the next Update(), so it can be called several times
// in a row at little cost.
void AnalyseTarvikWavebandUI::StartOver() {
    stack_.SetCursor(false, stack_.CursorSlot());
    stack_.SetHeld(false);
    pendingHeadlineBar_ = -1;
    bars_.clear();
    ClearViewers();
    book_ = DepthBook{};
    // Only the first step is armed. Zero means not armed, and it cancels an EMA or match request
    // still counting down for the previous stock.
    klineCountdown_ = kNextFrame;
    emaCountdown_ = 0.0f;
    matchCountdown_ = 0.0f;
    // The old subscription is not ended: the feed keeps it for whichever screen still shows the stock.
    fivePriceSubscription_.clear();
    // The refill waits for the next update, but the list is emptied right away so the old stock's
    // trades do not linger.
    tickListPending_ = true;
    if (detailListBox_)
        detailListBox_->SetItems({});
}

void AnalyseTarvikWavebandUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    // A hidden panel ignores stock changes and drops replies, so what it holds may be out of date;
    // showing it therefore always starts from nothing.
    if (!visible || !ControlsComplete())
        return;
    StartOver();
}

void AnalyseTarvikWavebandUI::OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) {
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (change) {
        case SelectedStock::Change::kStock:
            StartOver();
            break;
        case SelectedStock::Change::kQuote:
        case SelectedStock::Change::kTicks:
            // A quote and a tick are treated alike. The live bar is updated before the headline,
            // which would otherwise be refreshed from the old values.
            tickListPending_ = true;
            UpdateLastBar();
            RefreshHeadline();
            break;
        case SelectedStock::Change::kMinuteBars: {
            // A minute on the half hour closes a bar: the server's bar replaces the one built from trades.
            const std::vector<SelectedStock::MinuteBar>& minutes = changed.GetMinuteBars();
            // The seconds count from 09:00: 09:30 is 1800 and 10:00 is 3600, both multiples of
            // 1800, while 09:31 is 1860 and asks for nothing. The empty test guards back().
            if (!minutes.empty() && minutes.back().secondsFrom0900 % 1800 == 0)
                klineCountdown_ = kNextFrame;
            break;
        }
        default:
            break;
    }
}

bool AnalyseTarvikWavebandUI::OnWheel(const UIMessage& message) {
    int32_t x = 0, y = 0;
    VisualComponent* over = kit::PaneUnderWheel(*this, message, {chartPanel_, volumePanel_}, x, y);
    if (!over)
        return false;
    // A wheel turn that cannot zoom any further still counts as used, so it is not passed on to
    // the base class.
    if (!stack_.Zoom(static_cast<int32_t>(bars_.size()), kit::WheelDays(message), chartPanel_->width))
        return true;
    ComputeScales();
    // After a zoom another bar lies under the pointer, so the cross-hair is picked again from the
    // wheel's position.
    if (stack_.CursorOn()) {
        pointerX_ = x;
        pointerY_ = y;
        PickBarAtPointer();
    }
    return true;
}

void AnalyseTarvikWavebandUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (message.id) {
        case NyrelStockStompClient::kMsgFivePrice:
            // Compares subscription ids, not symbols, so a message for the subscription of a stock
            // left since is not loaded.
            if (!fivePriceSubscription_.empty() && message.text && *message.text == fivePriceSubscription_) {
                LoadFivePrice();
                *handled = true;
            }
            break;
        case NyrelStockStompClient::kMsgError:
            // Clearing the id makes the next Update() subscribe again. The message is not marked
            // handled and still goes to the base class.
            fivePriceSubscription_.clear();
            break;
        case kMsgWheel:
            if (OnWheel(message))
                *handled = true;
            break;
        case kMsgDayReset:
            // The two earlier steps are disarmed and only the matches are asked for, after 0.3
            // seconds.
            klineCountdown_ = 0.0f;
            emaCountdown_ = 0.0f;
            matchCountdown_ = kDayResetDelay;
            fivePriceSubscription_.clear();
            // With a stock selected the new subscription brings a fresh book; without one nothing
            // would replace the old one, so it is emptied here.
            if (Symbol().empty())
                book_ = DepthBook{};
            break;
        default:
            break;
    }
    // The base class gets every message not consumed above, including the day reset.
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}
