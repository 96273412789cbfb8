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
#include "ui/ShellServices.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kBrowseTextStockName = 99;
constexpr int32_t kTextColouredPrice = 116;

const ViewBrowseUI::Feeds& PoolFeeds() {
    static const ViewBrowseUI::Feeds feeds{&LumeriStockStomp::SubscribeSymbol, &LumeriStockStomp::UnsubscribeSymbol,
                                           &LumeriFutureStomp::SubscribeTopic, &LumeriFutureStomp::UnsubscribeTopic};
    return feeds;
}

const ViewBrowseUI::Feeds* g_feeds = nullptr;

int32_t BrowseBottom(const VisualComponent* control) {
    return control->top + control->height;
}

}  // namespace

void ViewBrowseUI::SetFeeds(const Feeds* feeds) {
    g_feeds = feeds;
}

const ViewBrowseUI::Feeds& ViewBrowseUI::CurrentFeeds() {
    return g_feeds ? *g_feeds : PoolFeeds();
}

void ViewBrowseUI::MyStockInfo::Reset(bool placeholder) {
    StockInfo::Reset(placeholder);
    bondId.clear();
    futuresCode.clear();
    futuresSubscriptionId.clear();
    futuresSymbol.clear();
    warrantCode.clear();
}

ViewBrowseUI::ViewBrowseUI() {
    liveTick.seconds = -1;
}

ViewBrowseUI::~ViewBrowseUI() = default;

void ViewBrowseUI::OnClose() {
    ReleaseStockSets();
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool ViewBrowseUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void ViewBrowseUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = ViewBrowseUI;
    // Templates the painters place: hidden, so the container's own pass never draws them.
    auto hidden = [this](auto* control) {
        if (control) {
            control->listener = this;
            control->Hide();
        }
        return control;
    };
    bgPanel = kit::Bind(this, "BgPanel");
    xPanel = hidden(kit::Find(this, "XPanel"));
    yPanel = hidden(kit::Find(this, "YPanel"));
    prevButton = kit::Bind<VCButton>(this, "PrevButton", &Self::OnPrevClick);
    nextButton = kit::Bind<VCButton>(this, "NextButton", &Self::OnNextClick);
    realTimePanel = kit::Bind(this, "RealTimePanel", &Self::OnChartPointerMove, kHandlerMouseMove);
    kit::BindHandler(realTimePanel, this, &Self::OnChartDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(realTimePanel, this, &Self::PaintChart, kHandlerPaint);
    shinePanel = hidden(kit::Find(this, "ShinePanel"));
    shineCenterPanel = hidden(kit::Find(this, "ShineCenterPanel"));
    dotPanel = kit::Bind(this, "DotPanel");
    dotPanel2 = kit::Bind(this, "DotPanel2");
    mainLabel = kit::Bind<VCLabel>(this, "MainLabel");
    numLabel = hidden(kit::Find<VCLabel>(this, "NumLabel"));
    dateLabel = hidden(kit::Find<VCLabel>(this, "DateLabel"));
    xLabel = hidden(kit::Find<VCLabel>(this, "XLabel"));
    yLabel = hidden(kit::Find<VCLabel>(this, "YLabel"));
    markLabel = hidden(kit::Find<VCLabel>(this, "MarkLabel"));
    limitPanel = hidden(kit::Find<VCPanel>(this, "LimitPanel"));
    seperatePanel = kit::Bind(this, "SeperatePanel");
    vSeperatePanel = kit::Bind(this, "VSeperatePanel");
    vLinePanel = kit::Bind(this, "VLinePanel");
    realTimeVolumePanel = kit::Bind(this, "RealTimeVolumePanel", &Self::PaintVolume, kHandlerPaint);
    description = kit::Bind<VCHTMLViewer>(this, "Description");
    mainViewer = kit::Bind<VCHTMLViewer>(this, "MainViewer", &Self::OnHeaderLink, kHandlerLink);
    depthPanel = charts::FindDepthTemplates(this);
    depthPanel.panel = kit::Bind(this, "FivePricePanel", &Self::PaintFivePrice, kHandlerPaint);
    noDataLabel1 = hidden(kit::Find<VCLabel>(this, "NoDataLabel1"));
    noDataLabel2 = hidden(kit::Find<VCLabel>(this, "NoDataLabel2"));
    modeButton = kit::Bind<VCButton>(this, "ModeButton", &Self::OnModeClick);
    detailListBox = kit::Bind<VCListBox>(this, "DetailListBox", &Self::OnDetailTouchDown, kHandlerMouseDown);
    kit::BindHandler(detailListBox, this, &Self::OnDetailTouchMove, kHandlerMouseMove);
    kit::BindHandler(detailListBox, this, &Self::OnDetailTouchUp, kHandlerMouseUp);
    kit::BindHandler(detailListBox, this, &Self::PaintDetailItem, kHandlerItemDraw);
    if (detailListBox && detailListBox->verticalBar) {
        kit::BindHandler(detailListBox->verticalBar->minusButton, this, &Self::OnDetailScrollTop, kHandlerMouseDown);
        kit::BindHandler(detailListBox->verticalBar->plusButton, this, &Self::OnDetailScrollEnd, kHandlerMouseDown);
    }
    for (int32_t g = 0; g < kGroupCount; ++g) {
        const std::string n = std::to_string(g);
        const auto i = static_cast<size_t>(g);
        groupPanels[i] = kit::Bind(this, "GroupPanel" + n);
        groupListPanels[i] = kit::Bind(this, "GroupListPanel" + n, &Self::PaintGroupRows, kHandlerPaint);
        groupLabels[i] = kit::Bind<VCLabel>(this, "GroupLabel" + n);
        groupNameLabels[i] = kit::Bind<VCLabel>(this, "GroupNameLabel" + n);
        auto* box = kit::Bind<VCListBox>(this, "GroupListBox" + n, &Self::OnGroupHeaderDown, kHandlerMouseDown);
        kit::BindHandler(box, this, &Self::PaintGroupHeaderItem, kHandlerItemDraw);
        groupListBoxes[i] = box;
        scrollBars[i] = kit::Bind<VCScrollBar>(this, "ScrollBar" + n);
    }
    itemLabel = hidden(kit::Find<VCLabel>(this, "ItemLabel"));
    noDataLabel = hidden(kit::Find<VCLabel>(this, "NoDataLabel"));
    arrawButton = hidden(kit::Find(this, "ArrawButton"));
    industryButton = kit::Bind<VCButton>(this, "IndustryButton", &Self::OnIndustryClick);
    plusButton = kit::Bind<VCButton>(this, "PlusButton", &Self::OnAddClick);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (detailListBox)
        AddWheelTarget(detailListBox, detailListBox->verticalBar);
    for (int32_t g = 0; g < kGroupCount; ++g)
        if (groupListPanels[static_cast<size_t>(g)])
            AddWheelTarget(groupListPanels[static_cast<size_t>(g)], scrollBars[static_cast<size_t>(g)]);

    // The page lays out, reads or paints every one of these: a layout without one cannot be shown.
    const VisualComponent* required[] = {bgPanel,
                                         xPanel,
                                         yPanel,
                                         prevButton,
                                         nextButton,
                                         realTimePanel,
                                         shinePanel,
                                         shineCenterPanel,
                                         numLabel,
                                         dateLabel,
                                         xLabel,
                                         yLabel,
                                         markLabel,
                                         limitPanel,
                                         vSeperatePanel,
                                         vLinePanel,
                                         realTimeVolumePanel,
                                         description,
                                         mainViewer,
                                         noDataLabel1,
                                         noDataLabel2,
                                         modeButton,
                                         detailListBox,
                                         itemLabel,
                                         noDataLabel,
                                         arrawButton};
    bool complete = depthPanel.Complete() &&
                    std::all_of(std::begin(required), std::end(required),
                                [](const VisualComponent* control) { return control != nullptr; });
    for (int32_t g = 0; g < kGroupCount; ++g) {
        const auto i = static_cast<size_t>(g);
        complete = complete && groupPanels[i] && groupListPanels[i] && groupLabels[i] && groupNameLabels[i] &&
                   groupListBoxes[i] && scrollBars[i];
    }
    // The row height divides the scroll ranges and the visible band.
    complete = complete && itemLabel->height > 0;
    SetControlsComplete(complete);
    if (!complete) {
        std::fprintf(stderr, "ViewBrowseUI: the layout lacks a control\n");
        return;
    }
    FitColumns();
    BuildTimeLabels();
}

void ViewBrowseUI::FitColumns() {
    fitTradeList(*detailListBox);
    // Name, price, change, volume, reference: the name takes a third.
    static constexpr float kGroupShares[kGroupColumns] = {0.34f, 0.17f, 0.16f, 0.18f, 0.15f};
    for (VisualComponent* control : groupListBoxes) {
        auto* box = dynamic_cast<VCListBox*>(control);
        if (!box)
            continue;
        const auto width = static_cast<float>(box->width);
        box->columnWidths.assign(kGroupColumns, 0);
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
    if (&list != &symbols)
        symbols = list;
}

void ViewBrowseUI::SetStock(const std::string& symbol) {
    ReleaseStockSets();
    ClearGroups();
    const std::string previous = currentSymbol;
    currentSymbol.clear();
    quote.Reset(false);
    // The page of a stock the table lacks shows nothing: no name or number of the one before stays behind.
    quote.groupName.clear();
    quote.stockNo.clear();
    quote.stockName.clear();
    quote.classification.clear();
    quote.classifyCode.clear();
    ClearShownStock();

    auto* preset = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(symbol));
    if (!preset)
        return;
    currentSymbol = symbol;
    quote.stockNo = symbol;
    quote.stockName = preset->Name;
    quote.classification = preset->Classification;
    quote.classifyCode = preset->ClassifyCode;
    quote.groupName = preset->GroupName;

    ticks.clear();
    depth.bids.clear();
    depth.asks.clear();
    liveTick = BrowseTick();
    liveTick.seconds = -1;
    fivePriceSubscriptionId.clear();
    rebuildTradeList = false;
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
    KeepStockSets();
}

void ViewBrowseUI::ClearShownStock() {
    if (!ControlsComplete())
        return;
    mainViewer->source.clear();
    mainViewer->Reformat(false, 0);
    limitPanel->Hide();
    description->source.clear();
    description->Reformat(false, 0);
    detailListBox->SetItems({});
    priceLabels.assign(kPriceLabelCount, ChartLabel{"0", 0});
}

bool ViewBrowseUI::ListIsForShownStock(const GuardedListBase& list) const {
    // An unnamed list belongs to whoever asked last, which the stock change's clearing makes the shown stock.
    return !currentSymbol.empty() && ListIsOf(list, currentSymbol);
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
    return (i + step + n) % n;
}

}  // namespace

void ViewBrowseUI::ShowPreviousSymbol() {
    const int32_t i = StepIndex(symbols, currentSymbol, -1);
    if (i >= 0)
        SetStock(symbols[static_cast<size_t>(i)]);
}

void ViewBrowseUI::ShowNextSymbol() {
    const int32_t i = StepIndex(symbols, currentSymbol, 1);
    if (i >= 0)
        SetStock(symbols[static_cast<size_t>(i)]);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and fitting

void ViewBrowseUI::SetNoDataTexts(int32_t textId) {
    for (VCLabel* label : {noDataLabel1, noDataLabel2})
        if (label)
            GetText(label->caption, textId);
}

void ViewBrowseUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    FitToMainFrame();
    if (PageHost* host = GetHost())
        host->ShowBars(PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch);
    crosshairPos = {-1, -1};
    crosshairOn = false;
    pendingReload = true;
    depth.bids.clear();
    depth.asks.clear();
    ticks.clear();
    liveTick = BrowseTick();
    liveTick.seconds = -1;
    rebuildTradeList = true;
    description->source.clear();
    description->Reformat(false, 0);
    SetNoDataTexts(texts::kLoading);
    BuildTimeLabels();
}

void ViewBrowseUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    int32_t page[4] = {0, 0, 0, 0};
    if (PageHost* host = GetHost())
        host->GetPageRect(page, true);
    const int32_t h = std::max(0, page[3] - page[1]);
    if (h > 0) {
        bgPanel->height = h;
        vLinePanel->height = h;
        vSeperatePanel->height = h;
    }
    detailListBox->height = std::max(0, BrowseBottom(bgPanel) - detailListBox->top);

    const int32_t r = vLinePanel->height / 3;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t t = bgPanel->top + k * r;
        for (int32_t g : {2 * k, 2 * k + 1}) {
            const auto i = static_cast<size_t>(g);
            groupPanels[i]->top = t;
            groupPanels[i]->height = r;
            groupLabels[i]->top = t;
            groupNameLabels[i]->top = t;
            groupListBoxes[i]->top = t + groupLabels[i]->height;
            const int32_t listTop = groupListBoxes[i]->top + groupListBoxes[i]->height;
            const int32_t listHeight = std::max(0, r - (groupLabels[i]->height + groupListBoxes[i]->height));
            for (VisualComponent* control : {groupListPanels[i], static_cast<VisualComponent*>(scrollBars[i])}) {
                control->top = listTop;
                control->height = listHeight;
            }
            if (g < static_cast<int32_t>(groups.size()))
                PlaceGroupControls(g, false);
        }
    }
    // The layout's scaling rounds each control on its own, so the right column can end a pixel past the page.
    if (page[2] > page[0]) {
        for (size_t i = 0; i < groupPanels.size(); ++i) {
            for (VisualComponent* control : {groupPanels[i], static_cast<VisualComponent*>(groupListBoxes[i]),
                                             groupListPanels[i]}) {
                if (control && control->left < page[2] && control->left + control->width > page[2])
                    control->width = page[2] - control->left;
            }
        }
    }
    // Each group's rows end where its scroll bar begins.
    for (size_t i = 0; i < groupListPanels.size(); ++i) {
        VisualComponent* rows = groupListPanels[i];
        const VisualComponent* bar = scrollBars[i];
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
    if (!ControlsComplete() || currentSymbol.empty() || !(quote.lastPrice > 0.0))
        return;
    mainViewer->source.clear();
    std::string colour = palette::SignHtml(quote.changeRate);
    limitPanel->Hide();
    if (std::fabs(quote.lastPrice - quote.limitUpPrice) < 0.0001) {
        limitPanel->color = palette::kRise.Vc();
        limitPanel->Show();
        colour = "#ffffff";
    } else if (std::fabs(quote.lastPrice - quote.limitDownPrice) < 0.0001) {
        limitPanel->color = palette::kFall.Vc();
        limitPanel->Show();
        colour = "#ffffff";
    }
    const std::string priceLink =
        "<a href=\"bullbear\">" + XmlEscape(quote.priceText) + " " + XmlEscape(quote.changeText) + " </a>";
    std::string price;
    GetText(price, kTextColouredPrice, colour, priceLink);
    std::string name;
    GetText(name, kBrowseTextStockName, XmlEscape(quote.stockName), XmlEscape(quote.stockNo));
    const std::string nameLink = "<a href=\"1=" + XmlEscape(quote.stockNo) + "\">" + name + "</a> ";
    const std::string classLink = "<a href=\"2=" + XmlEscape(quote.classifyCode) + "\"><font color=\"#10a9cf\">" +
                                  XmlEscape(quote.classification) + "</font></a> ";
    mainViewer->source = {"<b>",
                          nameLink + classLink + price + "<font color = \"#F0F0F0\">" +
                              XmlEscape(quote.volumeText) + "</font>",
                          "</b>"};
    mainViewer->Reformat(false, 0);
    PlaceLimitPanel();
}

void ViewBrowseUI::PlaceLimitPanel() {
    HTMLDocument* document = mainViewer ? mainViewer->GetDocument() : nullptr;
    if (!document || !limitPanel)
        return;
    for (const HTMLItem* item : document->CollectItems()) {
        if (item && item->link == "bullbear") {
            limitPanel->left = mainViewer->left + item->x;
            limitPanel->top = mainViewer->top + item->y;
            limitPanel->width = item->width;
            limitPanel->height = item->height;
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
    if (href.size() < 3 || !host || currentSymbol.empty())
        return;
    // The link names the page; the stock is always the page's own.
    const std::string symbol = currentSymbol;
    if (href[0] == '1')
        host->ShowStockInPageframe(symbol);
    else if (href[0] == '2')
        host->OpenStockIndustryPage(symbol);
}

void ViewBrowseUI::OnIndustryClick(VisualComponent*, const VCEventArgs&) {
    if (PageHost* host = GetHost(); host && !currentSymbol.empty())
        host->OpenStockIndustryPage(currentSymbol);
}

void ViewBrowseUI::OnAddClick(VisualComponent*, const VCEventArgs&) {
    if (currentSymbol.empty())
        return;
    CustomUI* popup = addStockPopup.Get();
    auto* picker = watchgroups::PopupAs<watchgroups::StockPicker>(popup);
    if (!picker)
        return;
    picker->SetStock(currentSymbol);
    popup->ShowModal(true);
}

void ViewBrowseUI::OnModeClick(VisualComponent*, const VCEventArgs&) {
    const bool limits = LimitMode();
    chartTop = limits ? limitRange[0] : fitRange[0];
    chartBottom = limits ? limitRange[1] : fitRange[1];
    chartReference = quote.referencePrice;
    ComputeChartScale();
}

bool ViewBrowseUI::LimitMode() const {
    return modeButton && modeButton->down;
}

void ViewBrowseUI::OnDetailTouchDown(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void ViewBrowseUI::OnDetailTouchMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void ViewBrowseUI::OnDetailTouchUp(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
}

void ViewBrowseUI::OnDetailScrollTop(VisualComponent*, const VCEventArgs&) {
    if (detailListBox && detailListBox->verticalBar)
        detailListBox->verticalBar->position = 0;
}

void ViewBrowseUI::OnDetailScrollEnd(VisualComponent*, const VCEventArgs&) {
    if (detailListBox && detailListBox->verticalBar)
        detailListBox->verticalBar->position = detailListBox->verticalBar->max;
}
