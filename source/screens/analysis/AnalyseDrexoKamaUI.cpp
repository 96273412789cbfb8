// The Kama screen's binding, resizing, showing, per-frame update and subscriptions, messages, the model's
// notices, the wheel and the pointer.
#include "screens/analysis/AnalyseDrexoKamaUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "net/FinancialDrexoStomp.h"
#include "net/NyrelStockStompClient.h"
#include "screens/analysis/IntradayChartFrame.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/IntradayPanelKit.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"
#include "ui/charts/BarChartStack.h"

namespace {

// These pointers are file-wide, not per screen, so replacing one through the setters below changes
// the feed for every AnalyseDrexoKamaUI at once, including those already showing.
AnalyseDrexoKamaUI::TopicSubscriber kamaTopicSubscriber = &FinancialDrexoStomp::SubscribeTopic;
AnalyseDrexoKamaUI::TopicReader kamaTopicReader = &FinancialDrexoStomp::GetLastBody;
FivePriceSubscriber kamaFivePriceSubscriber = &SubscribeFivePrice;

std::unique_ptr<CustomUI> MakeDrexoKamaScreen(SelectedStock& stock) {
    return std::make_unique<AnalyseDrexoKamaUI>(&stock);
}

}  // namespace

// Each argument falls back on its own: a replaced subscriber passed with a null reader still reads
// bodies from FinancialDrexoStomp, so a test that wants no real feed has to pass both.
void AnalyseDrexoKamaUI::SetTopicFeed(TopicSubscriber subscriber, TopicReader reader) {
    kamaTopicSubscriber = subscriber ? subscriber : &FinancialDrexoStomp::SubscribeTopic;
    kamaTopicReader = reader ? reader : &FinancialDrexoStomp::GetLastBody;
}

void AnalyseDrexoKamaUI::SetFivePriceSubscriber(FivePriceSubscriber subscriber) {
    kamaFivePriceSubscriber = subscriber ? subscriber : &SubscribeFivePrice;
}

void RegisterAnalyseDrexoKamaUI() {
    RegisterAnalysisPanel("AnalyseDrexoKamaUI", &MakeDrexoKamaScreen);
}

// The documents are made before the screen registers with the stock, so a notice finds them in
// place. A null stock is accepted: no notices are subscribed and Symbol() stays empty.
AnalyseDrexoKamaUI::AnalyseDrexoKamaUI(SelectedStock* stock) : stock_(stock) {
    for (auto& document : docs_)
        document = std::make_unique<HTMLDocument>();
    if (stock_)
        stockSubscription_ = stock_->AddClient(this);
}

// Defaulted here because the header only forward-declares HTMLDocument, and destroying the
// unique_ptr members of docs_ needs the complete type.
AnalyseDrexoKamaUI::~AnalyseDrexoKamaUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

bool AnalyseDrexoKamaUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// Binds the controls by their layout names, then decides whether the layout is usable. A missing
// control leaves a null pointer and binding goes on, so the members can only be relied on once the
// completeness test at the end has passed.
void AnalyseDrexoKamaUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseDrexoKamaUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    kamaPanel_ = kit::Bind(this, "KamaPanel", &Self::OnScorePaint, kHandlerPaint);
    scorePanel_ = kit::Hidden(kit::Bind(this, "ScorePanel"));
    starPanel_ = kit::Hidden(kit::Bind(this, "StarPanel"));
    kamaLabel_ = kit::Bind<VCLabel>(this, "KamaLabel");
    donutPanel_ = kit::Bind(this, "DonusPanel", &Self::OnDonutPaint, kHandlerPaint);
    bullPanel_ = kit::Hidden(kit::Bind(this, "BullPanel"));
    bearPanel_ = kit::Hidden(kit::Bind(this, "BearPanel"));
    bullLabel_ = kit::Bind<VCLabel>(this, "BullLabel");
    bearLabel_ = kit::Bind<VCLabel>(this, "BearLabel");
    netFundsLabel_ = kit::Bind<VCLabel>(this, "NetFundsLabel");
    xPanel_ = kit::Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = kit::Hidden(kit::Bind(this, "YPanel"));
    xLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    // This panel and bigPanel_ share the same move and double-click handlers, so the cursor point
    // may come from either chart, in that chart's own coordinates.
    realTimePanel_ = kit::Bind(this, "RealTimePanel", &Self::OnChartMouseMove, kHandlerMouseMove);
    kit::BindHandler(realTimePanel_, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(realTimePanel_, this, &Self::OnRealTimePaint, kHandlerPaint);
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    shinePanel_ = kit::Hidden(kit::Bind(this, "ShinePanel"));
    shineCenterPanel_ = kit::Hidden(kit::Bind(this, "ShineCenterPanel"));
    dotPanel_ = kit::Hidden(kit::Bind(this, "DotPanel"));
    dotPanel2_ = kit::Hidden(kit::Bind(this, "DotPanel2"));
    mainLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MainLabel"));
    markLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    description_ = kit::Bind<VCHTMLViewer>(this, "Description");
    depthTemplates_ = charts::FindDepthTemplates(this);
    fivePricePanel_ = kit::Bind(this, "FivePricePanel", &Self::OnFivePriceMouseDown, kHandlerMouseDown);
    kit::BindHandler(fivePricePanel_, this, &Self::OnFivePricePaint, kHandlerPaint);
    depthTemplates_.panel = fivePricePanel_;
    // The layout counts these labels from 1 and the array from 0: noDataLabels_[0] is NoDataLabel1
    // and noDataLabels_[3] is NoDataLabel4.
    for (size_t i = 0; i < noDataLabels_.size(); ++i)
        noDataLabels_[i] = kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel" + std::to_string(i + 1)));
    lockButton_ = kit::Hidden(kit::Bind<VCButton>(this, "LockButton", &Self::OnLockClick));
    bigBasePanel_ = kit::Bind(this, "BigBasePanel");
    bigPanel_ = kit::Bind(this, "BigPanel", &Self::OnChartMouseMove, kHandlerMouseMove);
    kit::BindHandler(bigPanel_, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(bigPanel_, this, &Self::OnBigPaint, kHandlerPaint);
    largeNameLabel_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "LargeNameLabel"));
    detailBasePanel_ = kit::Bind(this, "DetailBasePanel");
    detailListBox_ = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnListDown, kHandlerMouseDown);
    kit::BindHandler(detailListBox_, this, &Self::OnListMove, kHandlerMouseMove);
    kit::BindHandler(detailListBox_, this, &Self::OnListUp, kHandlerMouseUp);
    kit::BindHandler(detailListBox_, this, &Self::DrawTickCell, kHandlerItemDraw);
    // Both pointers are tested because this runs before the completeness check. The two buttons
    // get handlers that jump to the ends of the list.
    if (detailListBox_ && detailListBox_->verticalBar) {
        kit::BindHandler(detailListBox_->verticalBar->minusButton, this, &Self::OnListScrollStart,
                         kHandlerMouseDown);
        kit::BindHandler(detailListBox_->verticalBar->plusButton, this, &Self::OnListScrollEnd,
                         kHandlerMouseDown);
    }
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar", &Self::OnScrollBarChanged, kHandlerChange);
    stack_.SetScrollBar(scrollBar_);
    kit::AnchorTo(this, bindings);
    if (detailListBox_)
        AddWheelTarget(detailListBox_, detailListBox_->verticalBar);

    // The screen draws with, lays out or reads every one of these: a layout without one cannot be shown.
    const VisualComponent* required[] = {
        bgPanel_,         kamaPanel_,      scorePanel_, starPanel_,     kamaLabel_,     donutPanel_,
        bullPanel_,       bearPanel_,      bullLabel_,  bearLabel_,     netFundsLabel_, xPanel_,
        yPanel_,          xLabel_,         yLabel_,     realTimePanel_, numLabel_,      dateLabel_,
        description_,     fivePricePanel_, lockButton_, bigBasePanel_,  bigPanel_,      largeNameLabel_,
        detailBasePanel_, detailListBox_,  scrollBar_};
    // shinePanel_, shineCenterPanel_, dotPanel_, dotPanel2_, mainLabel_ and markLabel_ are bound
    // but not demanded here, so they can be null on a complete screen and any use of them needs
    // its own test.
    const bool complete = std::all_of(std::begin(required), std::end(required),
                                      [](const VisualComponent* c) { return c != nullptr; }) &&
                          depthTemplates_.Complete() &&
                          std::all_of(noDataLabels_.begin(), noDataLabels_.end(),
                                      [](const VCLabel* l) { return l != nullptr; });
    // OnResize, OnVisibleChanged, Update, OnMessage and OnSelectedStockChanged return early while
    // this flag is false, which is why they use the required controls without null tests. A
    // control newly used there belongs in the list above.
    SetControlsComplete(complete);
    if (!complete)
        std::fprintf(stderr, "AnalyseDrexoKamaUI: the layout lacks a control\n");
}

void AnalyseDrexoKamaUI::OnClose() {
    // After this the entries of docs_ are null and GetDocument returns null, so code that can run
    // after closing has to test them, as the stock change does.
    for (auto& document : docs_)
        document.reset();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseDrexoKamaUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel_);
    // The order matters: the background is sized first, the scroll bar is set on its bottom edge,
    // and the enlarged chart then ends where the scroll bar begins. With the background at top 10
    // and height 600, bottom is 610; a scroll bar 20 high moves to 590, and bigPanel_ reaches down
    // to 590 while the base panels and the list reach 610.
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    scrollBar_->top = bottom - scrollBar_->height;
    kit::StretchDownTo(bottom,
                       {bigBasePanel_, detailBasePanel_, static_cast<VisualComponent*>(detailListBox_)});
    kit::StretchDownTo(scrollBar_->top, {bigPanel_});
    fitTradeList_(*detailListBox_);
    if (!bars_.empty() && stack_.VisibleCount() > 0)
        stack_.FitWidth(realTimePanel_->width);
    // The price labels hold pixel positions, so they are stale after a change of height even when
    // the visible bars are the same.
    ComputeScales();
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the frame's update

std::string AnalyseDrexoKamaUI::Symbol() const {
    // An empty result means there is no stock to work for; Update then subscribes nothing and
    // leaves the tick list alone.
    return stock_ ? stock_->GetStockNo() : std::string();
}

void AnalyseDrexoKamaUI::SetNoDataCaptions(int32_t textId) {
    // The text is looked up once, into the last label, and copied from there, so this label has to
    // be filled before the loop.
    GetText(noDataLabels_[3]->caption, textId);
    for (size_t k : {size_t{2}, size_t{0}, size_t{1}})
        noDataLabels_[k]->caption = noDataLabels_[3]->caption;
}

// Emptying the ids is what triggers the new subscriptions, because SubscribeFeeds acts only on an
// empty id. It also cuts off the previous stock: a late message for an old id no longer matches in
// OnTopicMessage.
void AnalyseDrexoKamaUI::MakeTopics() {
    const std::string key = Symbol();
    GetText(seriesTopic_, kTextSeriesTopic, key);
    GetText(statusTopic_, kTextStatusTopic, key);
    GetText(scoreTopic_, kTextScoreTopic, key);
    seriesId_.clear();
    statusId_.clear();
    scoreId_.clear();
}

void AnalyseDrexoKamaUI::ClearBars() {
    bars_.clear();
    pendingDetail_ = -1;
}

// While hidden, the screen ignores both messages and stock notices, so whatever it held may be out
// of date. Showing it therefore drops the bars, depth, ids and scores and lets the next Update
// rebuild and subscribe again.
void AnalyseDrexoKamaUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    cursorLineX_ = cursorLineY_ = -1;
    cursorOn_ = false;
    fivePriceId_.clear();
    fivePricePending_ = false;
    // The hold is released before the window is set, so a scroll or zoom from the last showing
    // does not carry over. The bar count returns to the default while the bar width is kept.
    stack_.SetHeld(false);
    stack_.SetWindow(kamascreen::kDefaultVisibleBars, stack_.BarWidth());
    needRebuild_ = needTickList_ = true;
    depth_ = DepthBook{};
    ClearBars();
    MakeTopics();
    // A stock changed on another tab must not show the previous stock's series until its own arrives.
    seriesBody_.clear();
    scoreCells_.fill(0.0);
    stars_.fill(0.0);
    SetNoDataCaptions(Symbol().empty() || (stock_ && stock_->HasNoData()) ? texts::kNoData
                                                                          : charts::DayResetCaption());
}

// The steps run in a fixed order: bars first, then the feeds that write into them, then the tick
// list, and last the detail of a bar, whose index refers to the bars as they now stand.
void AnalyseDrexoKamaUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // This flag is cleared after its work, so a request raised during these calls is absorbed by
    // them. needTickList_ is cleared before its rebuild, so a request raised there lasts until the
    // next frame.
    if (needRebuild_) {
        BuildBars();
        RefreshQuoteSummary();
        DisplayLatestBar();
        needRebuild_ = false;
    }
    if (!Symbol().empty()) {
        // A Kama series is written into existing bars matched by minute, so subscribing without
        // bars would leave its values nowhere to go. The ids stay empty meanwhile, and this is
        // tried again each frame until bars arrive.
        if (!bars_.empty())
            SubscribeFeeds();
        if (needTickList_) {
            needTickList_ = false;
            RebuildTickList();
        }
    }
    // Index 0 is a valid bar, hence the test against zero rather than for non-zero; -1 means
    // nothing is pending.
    if (pendingDetail_ >= 0) {
        BuildBarDetail(pendingDetail_);
        pendingDetail_ = -1;
    }
}

// Called every frame once there are bars, so each topic is guarded by its id: an empty id asks for
// a subscription, a filled one costs only the test. When the subscriber returns true, the last
// body is read at once instead of waiting for a message. When it returns false but has filled the
// id, the first body comes through OnTopicMessage.
void AnalyseDrexoKamaUI::SubscribeFeeds() {
    const std::string key = Symbol();
    if (charts::FivePriceDue(GetManager(), key, kamaFivePriceSubscriber, fivePriceId_, fivePricePending_))
        RefreshFivePrice();
    if (seriesId_.empty() && kamaTopicSubscriber(seriesTopic_, seriesId_)) {
        seriesBody_ = kamaTopicReader(seriesTopic_);
        ParseKamas(seriesBody_);
    }
    if (statusId_.empty() && kamaTopicSubscriber(statusTopic_, statusId_))
        kamaLabel_->caption = kamaTopicReader(statusTopic_);
    if (scoreId_.empty() && kamaTopicSubscriber(scoreTopic_, scoreId_))
        SetScore(LeadingInt(kamaTopicReader(scoreTopic_)));
}

// ---------------------------------------------------------------------------------------------------------
// Messages and notices

void AnalyseDrexoKamaUI::OnTopicMessage(int32_t subscriptionNumber) {
    // The message carries only a number, so the id is rebuilt from it: 7 becomes "sub-7" and is
    // compared with the three held ids. An id that has been cleared cannot match, since the
    // rebuilt one is never empty. The body itself is fetched through the reader by topic.
    const std::string id = "sub-" + std::to_string(subscriptionNumber);
    if (id == statusId_) {
        kamaLabel_->caption = kamaTopicReader(statusTopic_);
    } else if (id == scoreId_) {
        SetScore(LeadingInt(kamaTopicReader(scoreTopic_)));
    } else if (id == seriesId_) {
        seriesBody_ = kamaTopicReader(seriesTopic_);
        ParseKamas(seriesBody_);
    }
}

// Expects `handled` to be non-null and already set by the caller, because it is read at the end:
// the base class sees the message only if it is still false.
void AnalyseDrexoKamaUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (message.id) {
        case FinancialDrexoStomp::kMsgData:
            OnTopicMessage(static_cast<int32_t>(message.p1));
            break;
        case FinancialDrexoStomp::kMsgError:
            // Forgetting the ids makes the next Update with bars subscribe the three topics again.
            // The topics and the values on display stay, and the five-price id is left alone
            // because that feed reports its errors through its own client.
            statusId_.clear();
            scoreId_.clear();
            seriesId_.clear();
            break;
        case NyrelStockStompClient::kMsgFivePrice:
        case NyrelStockStompClient::kMsgError:
            // The message owns its id text; a message of another screen's subscription is left to it.
            if (charts::TakeFivePriceMessage(message, fivePriceId_, fivePricePending_))
                *handled = true;
            break;
        case kMsgWheel: {
            int32_t x = 0, y = 0;
            // The message counts as handled only when the pointer is over one of the two charts;
            // anywhere else it goes on to the base class.
            VisualComponent* pane = kit::PaneUnderWheel(*this, message, {realTimePanel_, bigPanel_}, x, y);
            if (pane) {
                ZoomAt(pane, x, y, static_cast<int64_t>(message.p2));
                *handled = true;
            }
            break;
        }
        case kMsgDayReset:
            // The stock is the same, so the topics, their ids, the status text and the score are
            // kept. Only the day's data goes: depth, bars and ticks, with the five-price feed
            // subscribed afresh once bars are back.
            fivePriceId_.clear();
            fivePricePending_ = false;
            depth_ = DepthBook{};
            ClearBars();
            cursorOn_ = false;
            detailListBox_->SetItems({});
            SetNoDataCaptions(charts::DayResetCaption());
            break;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// Notices are dropped while the screen is hidden; OnVisibleChanged makes up for them by resetting
// everything when it is shown.
void AnalyseDrexoKamaUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    if (!IsVisible() || !ControlsComplete())
        return;
    switch (change) {
        case SelectedStock::Change::kStock:
            // Clears what belonged to the previous stock but sets neither rebuild flag: the new
            // bars follow the kMinuteBars notice and the new ticks the kTicks notice.
            MakeTopics();
            seriesBody_.clear();
            // stock_ is used without a test because notices are subscribed only for a non-null
            // stock.
            kamascreen::DonutArcs(stock_->GetSellShare(), buyArc_, sellArc_);
            kamaLabel_->caption.clear();
            scoreCells_.fill(0.0);
            stars_.fill(0.0);
            fivePriceId_.clear();
            fivePricePending_ = false;
            depth_ = DepthBook{};
            stack_.SetHeld(false);
            ClearBars();
            detailListBox_->SetItems({});
            for (auto& document : docs_) {
                if (document)
                    document->ClearLines();
            }
            cursorOn_ = false;
            SetNoDataCaptions(Symbol().empty() ? texts::kNoData : charts::DayResetCaption());
            break;
        case SelectedStock::Change::kQuote:
            RefreshQuoteSummary();
            break;
        case SelectedStock::Change::kTicks:
            // Only a flag is raised, so several tick notices within one frame lead to a single
            // rebuild of the list in Update.
            needTickList_ = true;
            break;
        case SelectedStock::Change::kMinuteBars:
            // An empty list does not trigger a rebuild, so the bars stay as they are. Only
            // NoDataLabel3 and NoDataLabel1 change their text; the other two keep theirs.
            if (!stock_->GetMinuteBars().empty()) {
                needRebuild_ = true;
            } else {
                GetText(noDataLabels_[2]->caption, texts::kNoData);
                GetText(noDataLabels_[0]->caption, texts::kNoData);
            }
            break;
        case SelectedStock::Change::kNoData:
            SetNoDataCaptions(texts::kNoData);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Input

void AnalyseDrexoKamaUI::ZoomAt(VisualComponent* pane, int32_t x, int32_t y, int64_t delta100) {
    // From here on there is at least one bar. The bar count is capped before its cast so it cannot
    // overflow an int32_t, and the delta is scaled back from hundredths: 150 becomes 1.5. The
    // width comes from realTimePanel_ even when the wheel turned over the enlarged chart.
    if (bars_.empty())
        return;
    // The newest visible bar stays where it was.
    stack_.Zoom(static_cast<int32_t>(std::min<size_t>(bars_.size(), INT32_MAX)),
                static_cast<float>(delta100) / 100.0f, realTimePanel_->width);
    ComputeScales();
    // A new bar width puts another bar under the same pointer, so the cursor picks again. At x =
    // 105 a width of 10 gives slot 10, while a width of 30 gives slot 3. `pane` is only tested for
    // null; which chart it is makes no difference.
    if (cursorOn_ && pane) {
        cursorPointX_ = x;
        cursorPointY_ = y;
        PickBarAtCursor();
    }
}

void AnalyseDrexoKamaUI::ChartDoubleClick(int32_t x, int32_t y) {
    // Double-clicking toggles the cursor. Switching it off leaves the stored point and the
    // selected bar as they were; switching it on takes the new point and picks at once, without
    // waiting for a pointer move.
    if (cursorOn_) {
        cursorOn_ = false;
        return;
    }
    cursorPointX_ = x;
    cursorPointY_ = y;
    cursorOn_ = true;
    PickBarAtCursor();
}

void AnalyseDrexoKamaUI::ChartPointerMove(int32_t x, int32_t y) {
    cursorPointX_ = x;
    cursorPointY_ = y;
    if (cursorOn_)
        PickBarAtCursor();
}

void AnalyseDrexoKamaUI::OnLockClick(VisualComponent*, const VCEventArgs&) {
    cursorOn_ = false;
    kit::Show(lockButton_, false);
}

void AnalyseDrexoKamaUI::OnScrollBarChanged(VisualComponent*, const VCEventArgs&) {
    // The window has to follow the scroll bar first, since the scales are computed from the bars
    // visible in it.
    stack_.FollowScrollBar();
    ComputeScales();
}

// This and the next two handlers pass the pointer's press, move and release to the scroll
// controller, so the three have to stay bound together for a drag on the list to begin and end
// properly.
void AnalyseDrexoKamaUI::OnListDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void AnalyseDrexoKamaUI::OnListMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void AnalyseDrexoKamaUI::OnListUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}

void AnalyseDrexoKamaUI::OnListScrollStart(VisualComponent*, const VCEventArgs&) {
    // The bar's minus button jumps straight to the first row, and the plus button below goes to
    // the bar's maximum. Both test the pointers themselves, as these handlers do not check
    // ControlsComplete().
    if (detailListBox_ && detailListBox_->verticalBar)
        detailListBox_->verticalBar->position = 0;
}

void AnalyseDrexoKamaUI::OnListScrollEnd(VisualComponent*, const VCEventArgs&) {
    if (detailListBox_ && detailListBox_->verticalBar)
        detailListBox_->verticalBar->position = detailListBox_->verticalBar->max;
}
