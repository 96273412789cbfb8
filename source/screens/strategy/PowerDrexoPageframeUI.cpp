// The Drexo stock pools page: its page lists and kinds, the four groups, the pages' kept sets and live
// topics, and the feed's messages.
#include "screens/strategy/PowerDrexoPageframeUI.h"

#include "controls/VCButton.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/FinancialDrexoStomp.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/NyrelStockStompClient.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ScrollController.h"
#include "ui/UIManager.h"

#include <cstdio>
#include <utility>

namespace {

// Both ends belong to the range: KindOfIdText compares with >= and <=.
struct KindRange {
    int32_t first;
    int32_t last;
    PowerDrexoPageframeUI::PageKind kind;
};
using Kind = PowerDrexoPageframeUI::PageKind;
// Keyed by the number of the text that holds a page's id, not by its caption's. The ranges don't
// overlap, so their order here is free; a number between them, such as 6570, gives kNone, and such
// a page opens with an empty list and no pool request.
constexpr KindRange kKindRanges[] = {
    {6301, 6399, Kind::kLiveTopic}, {6601, 6649, Kind::kLiveTopic}, {6501, 6569, Kind::kDrexoPool},
    {6681, 6699, Kind::kDrexoPool}, {6571, 6579, Kind::kCodedPool}, {6781, 6799, Kind::kCodedPool},
    {6581, 6589, Kind::kFixedPool},
};

// The list texts of the tab groups, by group and strategy set.
constexpr int32_t kListTexts[2][2] = {{6302, 6362}, {6702, 6722}};

// The coded pools name their service by the prefix of their id.
constexpr std::string_view kWrappedPoolPrefix = "DKF_O";
constexpr std::string_view kNyrelPrefix = "NYRELS";

// A layout's list item keeps the line feed that ended it.
std::string ItemText(const std::string& item) {
    // Trims from the end, so "Chips\r\n" becomes "Chips" while a line feed inside the text stays.
    // An item made of line ends alone becomes empty.
    size_t end = item.size();
    while (end > 0 && (item[end - 1] == '\n' || item[end - 1] == '\r'))
        --end;
    return item.substr(0, end);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Pages, kinds and the notice groups

PowerDrexoPageframeUI::PageKind PowerDrexoPageframeUI::KindOfIdText(int32_t idTextNumber) {
    for (const KindRange& range : kKindRanges) {
        if (idTextNumber >= range.first && idTextNumber <= range.last)
            return range.kind;
    }
    return PageKind::kNone;
}

int32_t PowerDrexoPageframeUI::ListTextOf(int32_t group, int32_t mode) {
    // The bounds keep both indexes inside the 2 by 2 table. The notice groups 2 and 3 have no row
    // there and get 0.
    if (group < 0 || group > kGroupChips || mode < 0 || mode > 1)
        return 0;
    return kListTexts[group][mode];
}

int32_t PowerDrexoPageframeUI::ParseFlags(const std::string& text) {
    // The starting 0 stands for no flags, so a page without a readable flags text shows none of
    // the three buttons.
    int32_t flags = 0;
    ParseInt(text, flags);
    return flags;
}

std::vector<std::string> PowerDrexoPageframeUI::NoticeStocks(int32_t group) {
    std::vector<std::string> stocks;
    if (group != kGroupDisposal && group != kGroupAttention)
        return stocks;
    const PresetDB& table = StockPreset::Table();
    // The cursor carries the walk's position from FindFirst to FindNext, so both calls must share
    // it; a null row ends the loop.
    PresetDB::Cursor cursor;
    for (BasePreset* row = table.FindFirst(nullptr, 0, cursor); row; row = table.FindNext(nullptr, 0, cursor)) {
        const auto* stock = dynamic_cast<const StockPreset*>(row);
        if (!stock)
            continue;
        // One flag out of the four is enough for the disposal group. The two groups are tested
        // independently, so a stock with both InDisposal and InAttention set appears in both
        // lists.
        const bool listed = group == kGroupDisposal
                                ? stock->StopTrading != 0 || stock->FullDelivery != 0 || stock->InSplit != 0 ||
                                      stock->InDisposal != 0
                                : stock->InAttention != 0;
        if (listed)
            stocks.push_back(stock->StockNo);
    }
    return stocks;
}

void PowerDrexoPageframeUI::BuildPages() {
    std::string list;
    GetText(list, ListTextOf(group_, mode_));
    // Each number k in the list text is the first of three texts in a row: caption at k, id at k +
    // 1, flags at k + 2. With k = 6501 the id is read from text 6502, which KindOfIdText makes a
    // kDrexoPool page.
    for (int32_t k : IntTokenList(list, ',').values) {
        if (k <= 0)
            continue;
        auto page = std::make_unique<PageEntry>();
        std::string caption;
        GetText(caption, k);
        // Keeps the caption up to its first comma. Without a comma find returns npos and the whole
        // caption is taken.
        page->name = caption.substr(0, caption.find(','));
        GetText(page->id, k + 1);
        page->idTextNumber = k + 1;
        page->flagsTextNumber = k + 2;
        pages_.push_back(std::move(page));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Creation and show

PowerDrexoPageframeUI::PowerDrexoPageframeUI() {
    // The strip stays at its left end and the list's header is the member's own choice.
    tabsScroll_ = false;
    tapResetsHeader_ = false;
}

void PowerDrexoPageframeUI::OnCreate(UIBindings* bindings) {
    StrategyPageframeUI::OnCreate(bindings);
    using Self = PowerDrexoPageframeUI;
    selectGroupButton_ = kit::Bind<VCButton>(this, "SelectGroupButton", &ViewPageframeUI::OnGroupButton);
    refreshButton_ = kit::Bind<VCButton>(this, "RefreshButton", &Self::OnRefreshButtonClick);
    kit::Show(infoButton_, false);
    kit::Show(refreshButton_, false);
    // Once, here: the strip's layout never attaches it again.
    if (scrollBar_)
        GetScrollCtrl()->SetTarget(scrollBar_, false);
    // The size test guards the index below: a layout whose list has fewer items than group_ needs
    // leaves the button's caption as laid out.
    if (selectGroupButton_ && groupListBox_ && group_ < static_cast<int32_t>(groupListBox_->items.size()))
        selectGroupButton_->caption = ItemText(groupListBox_->items[static_cast<size_t>(group_)]);

    // The pointers are copied into this table, so it must come after the base's OnCreate and the
    // two binds above. The order decides which name is reported when several controls are missing,
    // since the search stops at the first. A new control that the frame can't do without belongs
    // here too.
    const std::pair<const void*, const char*> required[] = {
        {bgPanel_, "BgPanel"},
        {bgBasePanel_, "BgBasePanel"},
        {stockListPanel_, "StockListPanel"},
        {GetDescription().GetViewer(), "DescriptionViewer"},
        {selectGroupButton_, "SelectGroupButton"},
        {groupListBox_, "GroupListBox"},
        {groupOpenButton_, "GroupOpenButton"},
        {groupPanel_, "GroupPanel"},
        {groupBasePanel_, "GroupBasePanel"},
        {tabButton_, "GroupButton"},
        {lengthLabel_, "LengthLabel"},
        {funcButtons_[0], "FuncButton0"},
        {funcButtons_[1], "FuncButton1"},
        {historyButton_, "HistoryButton"},
        {infoButton_, "InfoButton"},
        {refreshButton_, "RefreshButton"},
        {scrollBar_, "ScrollBar"},
    };
    missingControl_.clear();
    for (const auto& [control, name] : required) {
        if (!control) {
            missingControl_ = name;
            break;
        }
    }
}

bool PowerDrexoPageframeUI::Open(bool activate) {
    if (!StrategyPageframeUI::Open(activate))
        return false;
    // OnCreate only records the missing name; the refusal happens here, where the caller can be
    // told by the return value.
    if (missingControl_.empty())
        return true;
    std::fprintf(stderr, "PowerDrexoPageframeUI: the layout lacks the control %s\n", missingControl_.c_str());
    customLoaded_ = false;
    Close();
    return false;
}

void PowerDrexoPageframeUI::ShowFrame() {
    // A null page hides the history, info and refresh buttons; OpenPage shows the ones a page's
    // flags name.
    ShowFlaggedButtons(nullptr);
    if (PageHost* host = GetHost())
        host->MarkAlertsShown();
    if (groupBasePanel_ && groupBasePanel_->visible)
        kit::Show(addButton_, true);
}

void PowerDrexoPageframeUI::OnFirstUpdate() {
    // As the family's, but the selection the show made is kept.
    ShowAnalysisPanel(GetPageButton(GetSelectedPageButton()));
    ClearDescription();
    PressModeButton();
    LoadGroups();
    BringPanelsToFront();
}

// ---------------------------------------------------------------------------------------------------------
// Groups

void PowerDrexoPageframeUI::OnGroupListSelect(VCListBox* list) {
    if (!list)
        return;
    const int32_t index = list->rowIndex;
    // A click beside the items or on an item past the four groups chooses nothing.
    if (index < 0 || index >= kGroupCount || index >= static_cast<int32_t>(list->items.size()))
        return;
    // Compared before group_ is overwritten, as afterwards the two would be equal. Choosing the
    // current group again just closes the list and leaves its pages and subscription alone.
    const bool changed = index != group_;
    group_ = index;
    if (selectGroupButton_)
        selectGroupButton_->caption = ItemText(list->items[static_cast<size_t>(index)]);
    if (changed)
        LoadGroups();
    kit::Show(list, false);
    if (groupOpenButton_)
        groupOpenButton_->down = false;
}

void PowerDrexoPageframeUI::ShowStrip(bool show) {
    // Does nothing when the strip is already in the wanted state, because the move is relative.
    // With a height of 40, hiding twice would otherwise shift the controls by -80, and one show
    // would bring back just 40.
    if (!groupBasePanel_ || groupBasePanel_->visible == show)
        return;
    const int32_t height = groupBasePanel_->height;
    ShowGroup(kStripControls, show);
    MoveGroup(kMovingControls, 0, show ? height : -height);
}

void PowerDrexoPageframeUI::LoadGroups() {
    // The entries belong to pages_, so this plain pointer is dropped before they are cleared.
    touchedPage_ = nullptr;
    ClearPages();
    if (group_ == kGroupStrong || group_ == kGroupChips) {
        ShowStrip(true);
        BuildPages();
    } else {
        ShowStrip(false);
        const std::vector<std::string> stocks = NoticeStocks(group_);
        // A notice group has no page for OpenPage to switch to, so the old page's topics, quote
        // feed and kept sets are ended here. Otherwise a late pool reply could replace the notice
        // stocks through ShowPoolStocks.
        FinancialDrexoStomp::CloseAll();
        ResetQuoteFeed();
        keeps_.ReleaseAll();
        poolSet_ = surgeSet_ = KeepId::kNone;
        if (ViewStockUI* panel = GetStockPanel()) {
            panel->ForgetScrollStock();
            panel->SetStockList(stocks);
        }
    }
    FitToMainFrame();
    // Null is a state the page's code expects: OnInfoButton and OnRefreshButton return at once,
    // and Update subscribes nothing.
    currentPage_ = nullptr;
    // Without pages (a notice group) the selection stays as it was.
    OpenKeyedPage();
}

// ---------------------------------------------------------------------------------------------------------
// Opening a page

void PowerDrexoPageframeUI::ShowFlaggedButtons(const PageEntry* page) {
    // The flags are bits that add up: 18 is 2 + 16 and shows the info and refresh buttons but
    // hides the history button.
    int32_t flags = 0;
    if (page) {
        std::string text;
        flags = ParseFlags(GetText(text, page->flagsTextNumber));
    }
    kit::Show(historyButton_, (flags & kFlagHistory) != 0);
    kit::Show(infoButton_, (flags & kFlagInfo) != 0);
    kit::Show(refreshButton_, (flags & kFlagRefresh) != 0);
}

// Works in two halves: it first clears what the last page left (feed, selection, sets, rows), then
// sets up the new page. A null page stops between the two, leaving an empty list without sets.
void PowerDrexoPageframeUI::OpenPage(PageEntry* page) {
    if (PageHost* host = GetHost())
        host->ResetAlerts();
    ResetQuoteFeed();
    ShowFlaggedButtons(nullptr);
    if (PageHost* host = GetHost())
        host->MarkAlertsShown();
    ForgetSelectedStock();
    keeps_.ReleaseAll();
    poolSet_ = surgeSet_ = KeepId::kNone;
    // A new page starts without the history of the last one.
    if (historyButton_)
        historyButton_->down = false;
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->ForgetScrollStock();
        // The last page's rows go at once: a page that loads nothing shows an empty list.
        panel->SetStockList({});
    }
    if (!page)
        return;
    page->pressed = true;
    // A non-empty state keeps Update from subscribing the page as a topic. StartPage empties it
    // again for a live page.
    page->requestState = "1";
    // Must come before StartPage, which asks the set that poolSet_ names.
    KeepPageSets(*page);
    StartPage(*page);
    ShowFlaggedButtons(page);
}

void PowerDrexoPageframeUI::KeepPageSets(const PageEntry& page) {
    const auto shown = [this](int32_t status) { ShowErrorCode(status); };
    KeptData surge;
    surge.name = "PowerDrexoPageframeUI energy-surge log";
    surge.message = GameCenter::kMsgDrexoEnergySurge;
    surge.token = KeptToken::kNone;
    surge.send = [](GameCenter& center, const std::string& tag) {
        return center.RequestDrexoEnergySurgeLog(true, tag);
    };
    // Opening the page doesn't ask for the log; OnHistoryButton does, through AskNow, when the
    // button is down.
    surge.firstDelay = KeptSets::kOnDemand;
    surge.changed = [this] { ShowSurgeRows(); };
    surge.failed = shown;
    surgeSet_ = keeps_.Keep(std::move(surge));

    const PageKind kind = KindOfIdText(page.idTextNumber);
    const bool wrapped = page.id.starts_with(kWrappedPoolPrefix);
    const bool nyrel = page.id.starts_with(kNyrelPrefix);
    // A coded pool whose id has neither prefix has no service to ask. Like a live topic, it leaves
    // here with poolSet_ still kNone and keeps just the surge log.
    const bool requested = kind == PageKind::kDrexoPool || kind == PageKind::kFixedPool ||
                           (kind == PageKind::kCodedPool && (wrapped || nyrel));
    if (!requested)
        return;
    KeptData pool;
    pool.name = "PowerDrexoPageframeUI pool " + page.id;
    // The Nyrel pools are the data service's, under its token; the Drexo service's carry none to renew.
    const bool data = kind == PageKind::kCodedPool && nyrel;
    // The message must belong to the request that send makes below: the buy/sell message for a
    // Nyrel pool, the pool message for the other three requests.
    pool.message = data ? int32_t{GameCenter::kMsgStrategyBuySell} : int32_t{GameCenter::kMsgDrexoPool};
    pool.token = data ? KeptToken::kData : KeptToken::kNone;
    const bool sell = mode_ == 1;
    // The function outlives this call, so it holds its own copies of the id, the kind and the side
    // instead of a reference to the page entry. The side stays the one in force when the page
    // opened.
    pool.send = [this, kind, wrapped, sell, id = page.id](GameCenter& center, const std::string& tag) {
        // Counted up at each sending, repeats included, so two requests of this frame don't share
        // a reply value. The first one gets 1.
        const int32_t replyValue = ++replySerial_;
        if (kind == PageKind::kFixedPool)
            return center.RequestDrexoStrategyPool118(true, tag, replyValue);
        if (kind == PageKind::kDrexoPool)
            return center.RequestDrexoStrategyPool(id, true, tag, replyValue);
        if (wrapped)
            return center.RequestDrexoStrategyPoolWrapped(id, true, tag, replyValue);
        // Reached just by Nyrel pools: the tests above took the other kinds, and coded pools
        // without a known prefix got no set.
        return center.RequestNyrelStrategyBuySell(id, sell, true, tag, replyValue);
    };
    pool.firstDelay = KeptSets::kOnDemand;
    pool.changed = [this] { ShowPoolStocks(); };
    pool.failed = shown;
    poolSet_ = keeps_.Keep(std::move(pool));
}

void PowerDrexoPageframeUI::StartPage(PageEntry& page) {
    if (KindOfIdText(page.idTextNumber) == PageKind::kLiveTopic) {
        page.requestState.clear();  // Update subscribes it
        return;
    }
    // OnRefreshButton comes here too, so a refresh asks the set kept at opening again instead of
    // keeping a second one.
    KeptSets::AskNow(poolSet_);
}

void PowerDrexoPageframeUI::Update(float dt) {
    StrategyPageframeUI::Update(dt);
    PageEntry* page = currentPage_;
    // An empty requestState is the signal to subscribe. While it stays empty on a visible, pressed
    // page, the next update tries again.
    if (!IsVisible() || !page || !page->pressed || !page->requestState.empty())
        return;
    if (SubscribeTopic(page->id, page->requestState)) {
        // Fills the list from the last body held for the topic, without waiting for the next data
        // message.
        if (ViewStockUI* panel = GetStockPanel())
            panel->FillFromDrexoStocksJson(FinancialDrexoStomp::GetLastBody(page->id));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Rows and buttons

void PowerDrexoPageframeUI::ShowPoolStocks() {
    std::vector<std::string> stockNos;
    if (GameCenter* center = GameCenter::Instance()) {
        // The list is read until At gives a null record. Without a GameCenter no number is
        // collected and the panel is set to an empty list.
        for (size_t i = 0;; ++i) {
            RefPtr<datacenter::StrategyStock> record = center->strategyStockList.At(i);
            if (!record)
                break;
            stockNos.push_back(record->stockNo);
        }
    }
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetStockList(stockNos);
}

void PowerDrexoPageframeUI::ShowSurgeRows() {
    ViewStockUI* panel = GetStockPanel();
    if (!panel)
        return;
    const std::string body = currentPage_ ? FinancialDrexoStomp::GetLastBody(currentPage_->id) : std::string();
    // The button is read when the rows are drawn, not when the log was asked for. If it was
    // released before the reply came, the rows are filled without the history.
    panel->FillFromDrexoQuotesJson(body, historyButton_ && historyButton_->down);
}

void PowerDrexoPageframeUI::OnHistoryButton() {
    if (!historyButton_)
        return;
    // With the button up the rows are rebuilt from the stored body and nothing is sent. With it
    // down the log is asked for, and the rows follow through the surge set's changed handler,
    // ShowSurgeRows.
    if (!historyButton_->down) {
        ShowSurgeRows();
        return;
    }
    KeptSets::AskNow(surgeSet_);
}

void PowerDrexoPageframeUI::OnInfoButton() {
    if (!currentPage_)
        return;
    std::string text;
    // For a page whose id is text 6502 this reads text 7503.
    GetText(text, currentPage_->idTextNumber + kInfoTextOffset);
    if (PageHost* host = GetHost())
        host->OpenWarningPage({text});
}

void PowerDrexoPageframeUI::OnRefreshButtonClick(VisualComponent*, const VCEventArgs&) {
    OnRefreshButton();
}

void PowerDrexoPageframeUI::OnRefreshButton() {
    if (!currentPage_)
        return;
    // A requested page has no subscription to renew: it is asked for again.
    if (KindOfIdText(currentPage_->idTextNumber) != PageKind::kLiveTopic) {
        StartPage(*currentPage_);
        return;
    }
    // Closing the topics and emptying the state work as a pair: the next Update finds the state
    // empty and subscribes the page anew.
    FinancialDrexoStomp::CloseAll();
    currentPage_->requestState.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void PowerDrexoPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    // While hidden the frame leaves the message unhandled and doesn't pass it to the base class
    // either.
    if (!IsVisible())
        return;
    switch (message.id) {
    case FinancialDrexoStomp::kMsgData:
        // Data that doesn't match the current page's subscription leaves the switch and goes on to
        // the base class.
        if (currentPage_ && IsMessageOf(message, currentPage_->requestState)) {
            if (ViewStockUI* panel = GetStockPanel())
                panel->FillFromDrexoStocksJson(FinancialDrexoStomp::GetLastBody(currentPage_->id));
            *handled = true;
            return;
        }
        break;
    case FinancialDrexoStomp::kMsgError:
        // Live pages subscribe again at the next update; requested pages keep their "1".
        for (const auto& page : pages_) {
            // This clears the state of all live pages, but Update then subscribes just the current
            // one. The message isn't marked handled here, so the base class can still get it.
            if (page->requestState != "1")
                page->requestState.clear();
        }
        break;
    // The pools and the energy-surge log reach the page through its kept sets.
    default:
        break;
    }
    if (!*handled)
        StrategyPageframeUI::OnMessage(message, handled);
}
