// The tick browser's fields, binding, stock switch, previous and next, fitting, header line and buttons.
#include "screens/views/ViewBrowseUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/GuardedList.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/DayBarRecords.h"
#include "screens/stock/IntradayPanelKit.h"
#include "screens/stock/QuoteFeedReset.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/ShellServices.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kBrowseTextStockName = 99;
// BuildHeaderHtml fills this text with an HTML colour and then the price link, in that order; the
// link is markup already and must not be escaped a second time.
constexpr int32_t kTextColouredPrice = 116;

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The initialiser follows the field order of Feeds: stock subscribe, stock unsubscribe,
// future subscribe, future unsubscribe.
const ViewBrowseUI::Feeds& PoolFeeds() {
    static const ViewBrowseUI::Feeds feeds{&LumeriStockStomp::SubscribeSymbol, &LumeriStockStomp::UnsubscribeSymbol,
                                           &LumeriFutureStomp::SubscribeTopic, &LumeriFutureStomp::UnsubscribeTopic};
    return feeds;
}

// Shared by every browse page. Null stands for the feed pools; otherwise it points at a table
// owned by whoever called SetFeeds.
const ViewBrowseUI::Feeds* g_feeds = nullptr;

// The edge is exclusive: top 10 with height 20 gives 30, the first row below the control.
int32_t BrowseBottom(const VisualComponent* control) {
    return control->top + control->height;
}

}  // namespace

// Only the pointer is kept, so the table must outlive its use here. The change takes effect at the
// next CurrentFeeds call; subscriptions already made are not moved over.
void ViewBrowseUI::SetFeeds(const Feeds* feeds) {
    g_feeds = feeds;
}

const ViewBrowseUI::Feeds& ViewBrowseUI::CurrentFeeds() {
    return g_feeds ? *g_feeds : PoolFeeds();
}

// groupName survives this reset, which is why SetStock empties it by hand afterwards.
void ViewBrowseUI::MyStockInfo::Reset(bool placeholder) {
    StockInfo::Reset(placeholder);
    bondId.clear();
    futuresCode.clear();
    futuresSubscriptionId.clear();
    futuresSymbol.clear();
    warrantCode.clear();
}

ViewBrowseUI::ViewBrowseUI() {
    // A fresh BrowseTick has seconds 0, which is a real minute (09:00:00), so "no live minute yet"
    // has to be set explicitly.
    liveTick_.seconds = -1;
}

ViewBrowseUI::~ViewBrowseUI() = default;

// The stock's kept sets go first, while the page is still whole, and only then does the base close
// it.
void ViewBrowseUI::OnClose() {
    ReleaseStockSets();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool ViewBrowseUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// Controls are looked up by name and may come back null; nothing fails until the check near the
// end, so the code up to there must tolerate missing controls. Only a complete layout goes on to
// FitColumns, which dereferences them without asking.
void ViewBrowseUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = ViewBrowseUI;
    // Templates the painters place: hidden, so the container's own pass never draws them.
    auto hidden = [this](auto* control) {
        // A missing template passes through as null, so the completeness check below can report it
        // instead of this lambda crashing.
        if (control) {
            control->listener = this;
            control->Hide();
        }
        return control;
    };
    bgPanel_ = kit::Bind(this, "BgPanel");
    xPanel_ = hidden(kit::Find(this, "XPanel"));
    yPanel_ = hidden(kit::Find(this, "YPanel"));
    prevButton_ = kit::Bind<VCButton>(this, "PrevButton", &Self::OnPrevClick);
    nextButton_ = kit::Bind<VCButton>(this, "NextButton", &Self::OnNextClick);
    // This one panel carries three handlers: pointer move for the read-out, double click, and
    // paint. The two added below go through BindHandler because Bind takes a single handler.
    realTimePanel_ = kit::Bind(this, "RealTimePanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(realTimePanel_, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(realTimePanel_, this, &Self::PaintChart, kHandlerPaint);
    shinePanel_ = hidden(kit::Find(this, "ShinePanel"));
    shineCenterPanel_ = hidden(kit::Find(this, "ShineCenterPanel"));
    dotPanel_ = kit::Bind(this, "DotPanel");
    dotPanel2_ = kit::Bind(this, "DotPanel2");
    mainLabel_ = kit::Bind<VCLabel>(this, "MainLabel");
    numLabel_ = hidden(kit::Find<VCLabel>(this, "NumLabel"));
    dateLabel_ = hidden(kit::Find<VCLabel>(this, "DateLabel"));
    xLabel_ = hidden(kit::Find<VCLabel>(this, "XLabel"));
    yLabel_ = hidden(kit::Find<VCLabel>(this, "YLabel"));
    markLabel_ = hidden(kit::Find<VCLabel>(this, "MarkLabel"));
    limitPanel_ = hidden(kit::Find<VCPanel>(this, "LimitPanel"));
    seperatePanel_ = kit::Bind(this, "SeperatePanel");
    vSeperatePanel_ = kit::Bind(this, "VSeperatePanel");
    vLinePanel_ = kit::Bind(this, "VLinePanel");
    realTimeVolumePanel_ = kit::Bind(this, "RealTimeVolumePanel", &Self::PaintVolume, kHandlerPaint);
    description_ = kit::Bind<VCHTMLViewer>(this, "Description");
    mainViewer_ = kit::Bind<VCHTMLViewer>(this, "MainViewer", &Self::OnHeaderLink, kHandlerLink);
    depthPanel_ = charts::FindDepthTemplates(this);
    depthPanel_.panel = kit::Bind(this, "FivePricePanel", &Self::PaintFivePrice, kHandlerPaint);
    noDataLabel1_ = hidden(kit::Find<VCLabel>(this, "NoDataLabel1"));
    noDataLabel2_ = hidden(kit::Find<VCLabel>(this, "NoDataLabel2"));
    modeButton_ = kit::Bind<VCButton>(this, "ModeButton", &Self::OnModeClick);
    detailListBox_ = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnDetailTouchDown, kHandlerMouseDown);
    kit::BindHandler(detailListBox_, this, &Self::OnDetailTouchMove, kHandlerMouseMove);
    kit::BindHandler(detailListBox_, this, &Self::OnDetailTouchUp, kHandlerMouseUp);
    kit::BindHandler(detailListBox_, this, &Self::PaintDetailItem, kHandlerItemDraw);
    // The list box has not been checked yet at this point, and its scroll bar is not part of the
    // required list at all, so both are tested here and again in the scroll handlers.
    if (detailListBox_ && detailListBox_->verticalBar) {
        kit::BindHandler(detailListBox_->verticalBar->minusButton, this, &Self::OnDetailScrollTop,
                         kHandlerMouseDown);
        kit::BindHandler(detailListBox_->verticalBar->plusButton, this, &Self::OnDetailScrollEnd,
                         kHandlerMouseDown);
    }
    // The layout numbers its group controls from 0, so group 2 is made of GroupPanel2,
    // GroupListPanel2, ScrollBar2 and so on; the same index addresses every one of these arrays.
    for (int32_t g = 0; g < kGroupCount; ++g) {
        const std::string n = std::to_string(g);
        const auto i = static_cast<size_t>(g);
        groupPanels_[i] = kit::Bind(this, "GroupPanel" + n);
        groupListPanels_[i] = kit::Bind(this, "GroupListPanel" + n, &Self::PaintGroupRows, kHandlerPaint);
        groupLabels_[i] = kit::Bind<VCLabel>(this, "GroupLabel" + n);
        groupNameLabels_[i] = kit::Bind<VCLabel>(this, "GroupNameLabel" + n);
        auto* box = kit::Bind<VCListBox>(this, "GroupListBox" + n, &Self::OnGroupHeaderDown, kHandlerMouseDown);
        kit::BindHandler(box, this, &Self::PaintGroupHeaderItem, kHandlerItemDraw);
        // Stored as a plain VisualComponent so that the family has the type GroupOfControl
        // searches; FitColumns casts back to VCListBox when it needs the columns.
        groupListBoxes_[i] = box;
        scrollBars_[i] = kit::Bind<VCScrollBar>(this, "ScrollBar" + n);
    }
    itemLabel_ = hidden(kit::Find<VCLabel>(this, "ItemLabel"));
    noDataLabel_ = hidden(kit::Find<VCLabel>(this, "NoDataLabel"));
    arrawButton_ = hidden(kit::Find(this, "ArrawButton"));
    industryButton_ = kit::Bind<VCButton>(this, "IndustryButton", &Self::OnIndustryClick);
    plusButton_ = kit::Bind<VCButton>(this, "PlusButton", &Self::OnAddClick);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (detailListBox_)
        AddWheelTarget(detailListBox_, detailListBox_->verticalBar);
    for (int32_t g = 0; g < kGroupCount; ++g)
        if (groupListPanels_[static_cast<size_t>(g)])
            AddWheelTarget(groupListPanels_[static_cast<size_t>(g)], scrollBars_[static_cast<size_t>(g)]);

    // The page lays out, reads or paints every one of these: a layout without one cannot be shown.
    const VisualComponent* required[] = {bgPanel_,
                                         xPanel_,
                                         yPanel_,
                                         prevButton_,
                                         nextButton_,
                                         realTimePanel_,
                                         shinePanel_,
                                         shineCenterPanel_,
                                         numLabel_,
                                         dateLabel_,
                                         xLabel_,
                                         yLabel_,
                                         markLabel_,
                                         limitPanel_,
                                         vSeperatePanel_,
                                         vLinePanel_,
                                         realTimeVolumePanel_,
                                         description_,
                                         mainViewer_,
                                         noDataLabel1_,
                                         noDataLabel2_,
                                         modeButton_,
                                         detailListBox_,
                                         itemLabel_,
                                         noDataLabel_,
                                         arrawButton_};
    // DotPanel, DotPanel2, MainLabel, SeperatePanel, IndustryButton and PlusButton are bound above
    // but not demanded, so a layout without them still opens and code using them has to check for
    // null. A control that is used unchecked anywhere belongs in the list.
    bool complete = depthPanel_.Complete() &&
                    std::all_of(std::begin(required), std::end(required),
                                [](const VisualComponent* control) { return control != nullptr; });
    for (int32_t g = 0; g < kGroupCount; ++g) {
        const auto i = static_cast<size_t>(g);
        complete = complete && groupPanels_[i] && groupListPanels_[i] && groupLabels_[i] &&
                   groupNameLabels_[i] && groupListBoxes_[i] && scrollBars_[i];
    }
    // The row height divides the scroll ranges and the visible band.
    complete = complete && itemLabel_->height > 0;
    // The methods that can run without a usable layout, such as ClearShownStock, FitToMainFrame
    // and BuildHeaderHtml, ask ControlsComplete and return early when this was false.
    SetControlsComplete(complete);
    if (!complete) {
        std::fprintf(stderr, "ViewBrowseUI: the layout lacks a control\n");
        return;
    }
    FitColumns();
    BuildTimeLabels();
}

// Runs at creation and again at the end of each FitToMainFrame, because the widths it divides
// change there. The detail list must exist.
void ViewBrowseUI::FitColumns() {
    fitTradeList_(*detailListBox_);
    // Name, price, change, volume, reference: the name takes a third.
    static constexpr float kGroupShares[kGroupColumns] = {0.34f, 0.17f, 0.16f, 0.18f, 0.15f};
    for (size_t g = 0; g < groupListBoxes_.size(); ++g) {
        auto* box = dynamic_cast<VCListBox*>(groupListBoxes_[g]);
        if (!box)
            continue;
        // The columns end where the rows' scroll bar begins: the reference price ran under it.
        int32_t room = box->width;
        // A bar at or left of the box's own left edge is ignored, since it would leave no room.
        // Example: a box at 0 of width 200 with its bar at 185 leaves 185.
        if (const VisualComponent* bar = scrollBars_[g]; bar && bar->left > box->left)
            room = std::min(room, bar->left - box->left);
        const auto width = static_cast<float>(room);
        box->columnWidths.assign(kGroupColumns, 0);
        // The shares add up to 1 and each width is cut to whole pixels, so the columns stay within
        // the room. For 185 they are 62, 31, 29, 33 and 27, together 182, with 3 pixels left over
        // at the right.
        for (int32_t i = 0; i < kGroupColumns; ++i)
            box->columnWidths[static_cast<size_t>(i)] = static_cast<int32_t>(width * kGroupShares[i]);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The symbols

void ViewBrowseUI::TakePageArguments(const PageArguments& arguments) {
    SetSymbols(arguments.stockNos);
    SetStock(arguments.stockNo);
}

void ViewBrowseUI::SetSymbols(const std::vector<std::string>& list) {
    // A caller may hand back the list it got from GetSymbols; there is nothing to copy then.
    if (&list != &symbols_)
        symbols_ = list;
}

// Works in a fixed order: let go of the old stock's sets, empty the page, look the symbol up,
// start the feeds again, then keep the sets of the new stock. The argument must not refer to
// currentSymbol_ or quote_.stockNo, because both are emptied before the lookup reads it. May run
// before the layout is bound.
void ViewBrowseUI::SetStock(const std::string& symbol) {
    ReleaseStockSets();
    ClearGroups();
    // Copied before the clear, because the feed reset further down needs the old symbol together
    // with the new one.
    const std::string previous = currentSymbol_;
    currentSymbol_.clear();
    quote_.Reset(false);
    // The page of a stock the table lacks shows nothing: no name or number of the one before stays behind.
    quote_.groupName.clear();
    quote_.stockNo.clear();
    quote_.stockName.clear();
    quote_.classification.clear();
    quote_.classifyCode.clear();
    ClearShownStock();

    auto* preset = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(symbol));
    // Leaves currentSymbol_ empty, which the header, the links, the add button and
    // ListIsForShownStock all take as "no stock". No feed is reset and no set is kept in that
    // case.
    if (!preset)
        return;
    currentSymbol_ = symbol;
    quote_.stockNo = symbol;
    quote_.stockName = preset->Name;
    quote_.classification = preset->Classification;
    quote_.classifyCode = preset->ClassifyCode;
    quote_.groupName = preset->GroupName;

    ticks_.clear();
    depth_.bids.clear();
    depth_.asks.clear();
    // The default tick would count as a live minute at 09:00:00, hence the -1 on the next line.
    liveTick_ = BrowseTick();
    liveTick_.seconds = -1;
    fivePriceSubscriptionId_.clear();
    rebuildTradeList_ = false;
    // Between 08:30 and 09:00 the panels say there is no data; at other times they promise a load.
    SetNoDataTexts(IsBetween0830And0900() ? texts::kNoData : texts::kLoading);

    // Every feed starts again for the new stock. The other screens lose their subscriptions with the clients:
    // each hears its feed's error and subscribes again; only this page's own symbols lose their history.
    quotefeed::ResetQuoteFeed({previous, symbol}, quotefeed::FeedScope::kEveryFeed);
    // A reply still on its way for the stock before refills these lists under its own name; the page then
    // neither shows it nor takes it for the new stock's (ListIsForShownStock).
    if (GameCenter* center = GameCenter::Instance()) {
        center->warrantList.Clear();
        center->candleChartList1.Clear();
    }
    // Comes last because the sets are kept for currentSymbol_ and quote_, which must already
    // describe the new stock.
    KeepStockSets();
}

// SetStock can reach this before the controls exist, as the page takes its arguments before it
// shows; there is then nothing on screen to empty.
void ViewBrowseUI::ClearShownStock() {
    if (!ControlsComplete())
        return;
    kit::ClearViewer(mainViewer_);
    limitPanel_->Hide();
    kit::ClearViewer(description_);
    detailListBox_->SetItems({});
    // The label count stays fixed and only the texts go.
    priceLabels_.assign(kPriceLabelCount, ChartLabel{});
}

bool ViewBrowseUI::ListIsForShownStock(const GuardedListBase& list) const {
    // An unnamed list belongs to whoever asked last, which the stock change's clearing makes the shown stock.
    return !currentSymbol_.empty() && ListIsOf(list, currentSymbol_);
}

namespace {

// The index of the symbol before or after the current one (wrapping), entry 0 when it is not in the list;
// -1 for an empty list.
int32_t StepIndex(const std::vector<std::string>& list, const std::string& current, int32_t step) {
    const int32_t n = static_cast<int32_t>(list.size());
    if (n == 0)
        return -1;
    const auto at = std::find(list.begin(), list.end(), current);
    if (at == list.end())
        return 0;
    const int32_t i = static_cast<int32_t>(at - list.begin());
    // Adding n before the remainder keeps a step back from entry 0 positive: with five entries, (0
    // - 1 + 5) % 5 is 4, and a step on from the last is (4 + 1 + 5) % 5, which is 0.
    return (i + step + n) % n;
}

}  // namespace

// An empty list gives -1 and leaves the page as it is. With a single entry the step returns to
// that same stock and loads it afresh through SetStock.
void ViewBrowseUI::ShowPreviousSymbol() {
    const int32_t i = StepIndex(symbols_, currentSymbol_, -1);
    if (i >= 0)
        SetStock(symbols_[static_cast<size_t>(i)]);
}

void ViewBrowseUI::ShowNextSymbol() {
    const int32_t i = StepIndex(symbols_, currentSymbol_, 1);
    if (i >= 0)
        SetStock(symbols_[static_cast<size_t>(i)]);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and fitting

void ViewBrowseUI::SetNoDataTexts(int32_t textId) {
    // Each label is tested by itself because SetStock calls this without first asking whether the
    // layout is complete.
    for (VCLabel* label : {noDataLabel1_, noDataLabel2_})
        if (label)
            GetText(label->caption, textId);
}

// Hiding does nothing beyond the base class. Each showing drops the ticks, the depth and the live
// minute and asks for a reload, while the chosen stock and its quote stay as SetStock left them.
void ViewBrowseUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    FitToMainFrame();
    if (PageHost* host = GetHost())
        host->ShowBars(PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch);
    // A position of -1, -1 means the pointer has not touched the chart since the page was shown.
    crosshairPos_ = {-1, -1};
    crosshairOn_ = false;
    pendingReload_ = true;
    depth_.bids.clear();
    depth_.asks.clear();
    ticks_.clear();
    liveTick_ = BrowseTick();
    liveTick_.seconds = -1;
    rebuildTradeList_ = true;
    kit::ClearViewer(description_);
    SetNoDataTexts(texts::kLoading);
    BuildTimeLabels();
}

// The order matters: panel heights come first because the groups divide them, widths are trimmed
// next, and only then are the columns, time labels and chart scale worked out from the final
// sizes.
void ViewBrowseUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    // Left, top, right, bottom. Without a host it stays all zero, and the two size tests below
    // then keep the layout's own height and widths.
    int32_t page[4] = {0, 0, 0, 0};
    if (PageHost* host = GetHost())
        host->GetPageRect(page, true);
    const int32_t h = std::max(0, page[3] - page[1]);
    if (h > 0) {
        bgPanel_->height = h;
        vLinePanel_->height = h;
        vSeperatePanel_->height = h;
    }
    detailListBox_->height = std::max(0, BrowseBottom(bgPanel_) - detailListBox_->top);

    // Three rows of two groups: k = 1 places groups 2 and 3. A height of 602 gives rows of 200 at
    // offsets 0, 200 and 400, and the 2 pixels left over stay empty at the bottom.
    const int32_t r = vLinePanel_->height / 3;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t t = bgPanel_->top + k * r;
        for (int32_t g : {2 * k, 2 * k + 1}) {
            const auto i = static_cast<size_t>(g);
            groupPanels_[i]->top = t;
            groupPanels_[i]->height = r;
            groupLabels_[i]->top = t;
            groupNameLabels_[i]->top = t;
            groupListBoxes_[i]->top = t + groupLabels_[i]->height;
            const int32_t listTop = groupListBoxes_[i]->top + groupListBoxes_[i]->height;
            // What the label and the column header leave of the row: 200 less a label of 20 and a
            // header of 24 is 156. A very low window gives 0 and not a negative height.
            const int32_t listHeight =
                std::max(0, r - (groupLabels_[i]->height + groupListBoxes_[i]->height));
            for (VisualComponent* control :
                 {groupListPanels_[i], static_cast<VisualComponent*>(scrollBars_[i])}) {
                control->top = listTop;
                control->height = listHeight;
            }
            // groups_ can be shorter than the six control sets, for instance before any group is
            // built. Passing false keeps the scroll position, in range, across a refit.
            if (g < static_cast<int32_t>(groups_.size()))
                PlaceGroupControls(g, false);
        }
    }
    // The layout's scaling rounds each control on its own, so the right column can end a pixel past the page.
    if (page[2] > page[0]) {
        for (size_t i = 0; i < groupPanels_.size(); ++i) {
            for (VisualComponent* control :
                 {groupPanels_[i], static_cast<VisualComponent*>(groupListBoxes_[i]), groupListPanels_[i]}) {
                // Only a control that starts inside the page is trimmed, so the new width is
                // always positive. Example: left 700 and width 325 on a page ending at 1024
                // becomes 324.
                if (control && control->left < page[2] && control->left + control->width > page[2])
                    control->width = page[2] - control->left;
            }
        }
    }
    // Each group's rows end where its scroll bar begins.
    for (size_t i = 0; i < groupListPanels_.size(); ++i) {
        VisualComponent* rows = groupListPanels_[i];
        const VisualComponent* bar = scrollBars_[i];
        if (rows && bar && bar->left > rows->left && rows->left + rows->width > bar->left)
            rows->width = bar->left - rows->left;
    }
    FitColumns();
    BuildTimeLabels();
    ComputeChartScale();
}

// ---------------------------------------------------------------------------------------------------------
// The header line

void ViewBrowseUI::BuildHeaderHtml() {
    // Written as "not greater than zero" so that a price that is not a number is turned away too.
    if (!ControlsComplete() || currentSymbol_.empty() || !(quote_.lastPrice > 0.0))
        return;
    mainViewer_->source.clear();
    std::string colour = palette::SignHtml(quote_.changeRate);
    // Hidden before the limit test, so the coloured panel disappears once the price has left its
    // limit.
    limitPanel_->Hide();
    // The prices are floating-point figures, so equality is tested within 0.0001. At a limit the
    // text turns white, to be read against the panel in the rise or fall colour.
    if (std::fabs(quote_.lastPrice - quote_.limitUpPrice) < 0.0001) {
        limitPanel_->color = palette::kRise.Vc();
        limitPanel_->Show();
        colour = "#ffffff";
    } else if (std::fabs(quote_.lastPrice - quote_.limitDownPrice) < 0.0001) {
        limitPanel_->color = palette::kFall.Vc();
        limitPanel_->Show();
        colour = "#ffffff";
    }
    // The link target "bullbear" opens nothing, as OnHeaderLink acts only on targets starting with
    // 1 or 2. It is the mark by which PlaceLimitPanel finds the price in the formatted line, so
    // the two strings must stay the same.
    const std::string priceLink =
        "<a href=\"bullbear\">" + XmlEscape(quote_.priceText) + " " + XmlEscape(quote_.changeText) + " </a>";
    std::string price;
    GetText(price, kTextColouredPrice, colour, priceLink);
    std::string name;
    GetText(name, kBrowseTextStockName, XmlEscape(quote_.stockName), XmlEscape(quote_.stockNo));
    // The leading 1 or 2 of a target is what OnHeaderLink chooses the page by; what follows the
    // equals sign is not read back.
    const std::string nameLink = "<a href=\"1=" + XmlEscape(quote_.stockNo) + "\">" + name + "</a> ";
    const std::string classLink = "<a href=\"2=" + XmlEscape(quote_.classifyCode) +
                                  "\"><font color=\"#10a9cf\">" + XmlEscape(quote_.classification) +
                                  "</font></a> ";
    mainViewer_->source = {"<b>",
                           nameLink + classLink + price + "<font color = \"#F0F0F0\">" +
                               XmlEscape(quote_.volumeText) + "</font>",
                           "</b>"};
    // Fitting must come before placing, because a smaller font moves the price that the panel has
    // to cover.
    FitHeaderLine();
    PlaceLimitPanel();
}

// The header is one line as high as the buttons beside it: a second line would be cut off, and with it the
// volume. A long line (a four-digit price, a long industry name, a narrow window) takes a smaller font, down
// to two thirds of the layout's size.
void ViewBrowseUI::FitHeaderLine() {
    // A size other than the one last fitted is the layout's own (first use, or a rescale since).
    if (mainViewer_->font.size != headerFittedSize_)
        headerFontSize_ = mainViewer_->font.size;
    // The lower bound is whole-number arithmetic: 18 gives 12. The maximum keeps a tiny font from
    // reaching size 0.
    charts::ReformatUnwrapped(*mainViewer_, headerFontSize_, std::max(1, headerFontSize_ * 2 / 3));
    headerFittedSize_ = mainViewer_->font.size;
}

// Only moves and sizes the panel; whether it shows is decided in BuildHeaderHtml. Without a
// document or a price link it keeps its former place.
void ViewBrowseUI::PlaceLimitPanel() {
    HTMLDocument* document = mainViewer_ ? mainViewer_->GetDocument() : nullptr;
    if (!document || !limitPanel_)
        return;
    for (const HTMLItem* item : document->CollectItems()) {
        if (item && item->link == "bullbear") {
            // Item positions count from the viewer's corner, so the viewer's own position is added
            // to get the panel's coordinates.
            limitPanel_->left = mainViewer_->left + item->x;
            limitPanel_->top = mainViewer_->top + item->y;
            limitPanel_->width = item->width;
            limitPanel_->height = item->height;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Buttons and links

void ViewBrowseUI::OnPrevClick(VisualComponent*, const VCEventArgs&) {
    ShowPreviousSymbol();
}

void ViewBrowseUI::OnNextClick(VisualComponent*, const VCEventArgs&) {
    ShowNextSymbol();
}

void ViewBrowseUI::OnHeaderLink(VisualComponent*, const VCEventArgs& args) {
    const std::string_view href = args.text ? std::string_view(args.text) : std::string_view();
    PageHost* host = GetHost();
    // A target needs at least one character after its "1=" or "2=", so a class link built from an
    // empty classify code does nothing.
    if (href.size() < 3 || !host || currentSymbol_.empty())
        return;
    // The link names the page; the stock is always the page's own.
    const std::string symbol = currentSymbol_;
    if (href[0] == '1')
        host->ShowStockInPageframe(symbol);
    else if (href[0] == '2')
        host->OpenStockIndustryPage(symbol);
}

// Leads to the same page as the class link in the header line.
void ViewBrowseUI::OnIndustryClick(VisualComponent*, const VCEventArgs&) {
    if (PageHost* host = GetHost(); host && !currentSymbol_.empty())
        host->OpenStockIndustryPage(currentSymbol_);
}

void ViewBrowseUI::OnAddClick(VisualComponent*, const VCEventArgs&) {
    if (currentSymbol_.empty())
        return;
    CustomUI* popup = addStockPopup_.Get();
    auto* picker = watchgroups::PopupAs<watchgroups::StockPicker>(popup);
    if (!picker)
        return;
    // The picker is given the stock before it opens, since it is shown modally on the next line.
    picker->SetStock(currentSymbol_);
    popup->ShowModal(true);
}

// Both windows are already at hand, top at index 0 and bottom at index 1, so switching only copies
// the chosen pair. The scale must be computed afterwards, as it depends on the window and the
// reference.
void ViewBrowseUI::OnModeClick(VisualComponent*, const VCEventArgs&) {
    const bool limits = LimitMode();
    chartTop_ = limits ? limitRange_[0] : fitRange_[0];
    chartBottom_ = limits ? limitRange_[1] : fitRange_[1];
    chartReference_ = quote_.referencePrice;
    ComputeChartScale();
}

// The pressed button means the limit-price window, the released one the window fitted to the day's
// move.
bool ViewBrowseUI::LimitMode() const {
    return modeButton_ && modeButton_->down;
}

// The three touch handlers pass the list's own pointer coordinates unchanged to the page's scroll
// control, which needs the down, move and up calls as one sequence.
void ViewBrowseUI::OnDetailTouchDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void ViewBrowseUI::OnDetailTouchMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void ViewBrowseUI::OnDetailTouchUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}

// Bound to the bar's minus button: a press jumps straight to the first trade, and
// OnDetailScrollEnd does the same towards the last.
void ViewBrowseUI::OnDetailScrollTop(VisualComponent*, const VCEventArgs&) {
    if (detailListBox_ && detailListBox_->verticalBar)
        detailListBox_->verticalBar->position = 0;
}

void ViewBrowseUI::OnDetailScrollEnd(VisualComponent*, const VCEventArgs&) {
    if (detailListBox_ && detailListBox_->verticalBar)
        detailListBox_->verticalBar->position = detailListBox_->verticalBar->max;
}
