#include "screens/strategy/PowerPageframeUI.h"

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/MessagePort.h"
#include "foundation/RefMutex.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/NyrelStockStompClient.h"
#include "screens/lists/ViewStockUI.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace {

// The data centre keeps one strategy-history list and one strategy-stock list, refilled by whichever reply
// lands last. So Power and Pool keep at most one request of their chains unanswered at a time, and a load
// that finds one out waits until it is answered or given up. Each request carries a tag that its reply brings
// back as p2, so any frame that sees the reply knows the family's request answered. (Which page's set a reply
// answers is the kept sets' business: their own tags tell.)
struct ChainInFlight {
    const PowerPageframeUI* owner = nullptr;
    int32_t reply = 0;  // the awaited message id; 0 when nothing is in flight
    int32_t tag = 0;
    uint64_t sentMs = 0;
    std::string token;  // the Marrowin token it went with
};
ChainInFlight gInFlight;
int32_t gLastChainTag = 0;
// Tags of requests given up whose replies may still land: such a reply refills the lists all the same.
std::deque<int32_t> gAbandonedChainTags;
constexpr size_t kAbandonedChainTagsKept = 16;
uint64_t (*gChainClock)() = nullptr;

uint64_t ChainNowMs() {
    return gChainClock ? gChainClock() : GetTickMs();
}

int32_t NextChainTag() {
    gLastChainTag = gLastChainTag >= INT32_MAX - 1 ? 1 : gLastChainTag + 1;
    return gLastChainTag;
}

void NoteInFlight(const PowerPageframeUI* owner, int32_t reply, int32_t tag, const std::string& token) {
    gInFlight = {owner, reply, tag, ChainNowMs(), token};
}

void AbandonChainRequest() {
    if (gInFlight.reply == 0)
        return;
    gAbandonedChainTags.push_back(gInFlight.tag);
    if (gAbandonedChainTags.size() > kAbandonedChainTagsKept)
        gAbandonedChainTags.pop_front();
    gInFlight = {};
}

int32_t ChainTagOf(const UIMessage& message) {
    return static_cast<int32_t>(message.p2);
}

// True, and forgotten, when the message is the late reply of a request given up.
bool TakeAbandonedReply(const UIMessage& message) {
    const int32_t tag = ChainTagOf(message);
    const auto found = std::find(gAbandonedChainTags.begin(), gAbandonedChainTags.end(), tag);
    if (tag == 0 || found == gAbandonedChainTags.end())
        return false;
    gAbandonedChainTags.erase(found);
    return true;
}

struct StrategySide {
    const char* id;
    int32_t side;
};
constexpr StrategySide kSides[] = {{"S101", 1}, {"S201", 1}, {"P101", 0}, {"P201", 0}};

}  // namespace

PowerPageframeUI::~PowerPageframeUI() {
    // Nobody is left to wait for the answer; the next load must not wait for it either.
    if (gInFlight.owner == this)
        AbandonChainRequest();
}

bool PowerPageframeUI::IsChainInFlight() {
    return gInFlight.reply != 0;
}

void PowerPageframeUI::SetChainClock(uint64_t (*clock)()) {
    gChainClock = clock;
}

void PowerPageframeUI::ExpireChainRequest() {
    if (gInFlight.reply == 0)
        return;
    const GameCenter* center = GameCenter::Instance();
    // Sign-out and a product switch drop the member's tokens: what was asked for them is not awaited.
    const bool signedOut = !center || center->marrowinToken != gInFlight.token;
    if (signedOut || ChainNowMs() - gInFlight.sentMs >= kChainTimeoutMs)
        AbandonChainRequest();
}

int32_t PowerPageframeUI::SideOfStrategy(const std::string& id) {
    for (const StrategySide& entry : kSides) {
        if (id == entry.id)
            return entry.side;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Creation, show and pages

void PowerPageframeUI::OnCreate(UIBindings* bindings) {
    StrategyPageframeUI::OnCreate(bindings);
    kit::Show(groupBasePanel_, false);
    kit::Show(infoButton_, false);
}

void PowerPageframeUI::ShowFrame() {
    kit::Show(addButton_, true);
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetHeaderIndex(0);
}

void PowerPageframeUI::OnVisibleChanged(bool visible) {
    StrategyPageframeUI::OnVisibleChanged(visible);
    if (!visible)
        historySet_ = stocksSet_ = KeepId::kNone;  // released with the frame's other sets
}

void PowerPageframeUI::BuildPages() {
    if (mode_ < 0 || mode_ > 1)
        return;
    AppendPageRun(kPowerRuns[mode_], kPowerPagesPerSet, true);
}

void PowerPageframeUI::OpenPage(PageEntry* page) {
    ResetQuoteFeed();
    selectedStockNo_.clear();
    if (ViewStockUI* panel = GetStockPanel())
        panel->ForgetScrollStock();
    loadWaiting_ = false;
    if (page) {
        page->requestState = "1";
        if (GameCenter* center = GameCenter::Instance())
            center->strategyHistoryList2.Clear();
    }
    KeepPageSets(page);
}

void PowerPageframeUI::OnHistoryButton() {
    // The days asked for changed: the page loads again, as when it opened.
    if (currentPage_)
        KeepPageSets(currentPage_);
}

// ---------------------------------------------------------------------------------------------------------
// Loading a page

void PowerPageframeUI::KeepPageSets(const PageEntry* page) {
    keeps_.ReleaseAll();
    historySet_ = stocksSet_ = KeepId::kNone;
    pageHeld_ = false;
    if (!page)
        return;
    const std::string id = page->id;
    const bool refresh = page->refresh;
    KeptData history;
    history.name = std::string(GetClassName()) + " history " + id;
    history.message = GameCenter::kMsgMarrowinStrategyHistory;
    history.token = KeptToken::kMarrowin;
    history.send = [this, id](GameCenter& center, const std::string& tag) {
        const bool days = historyButton_ && historyButton_->down;
        ExpireChainRequest();
        if (IsChainInFlight()) {
            loadWaiting_ = true;
            return false;
        }
        loadWaiting_ = false;
        const int32_t chainTag = NextChainTag();
        const int32_t count = days ? kHistoryDaysShown : kHistoryDaysPlain;
        if (!center.RequestMarrowinStrategyHistory(id, count, true, tag, chainTag))
            return false;
        NoteInFlight(this, GameCenter::kMsgMarrowinStrategyHistory, chainTag, center.marrowinToken);
        return true;
    };
    // A page with the refresh flag loads a moment after it opens, then every minute of a trading day's
    // session.
    history.firstDelay = refresh ? kSoon : 0.0f;
    history.period = refresh ? kRefreshPeriod : 0.0f;
    history.due = [this] {
        const GameCenter* center = GameCenter::Instance();
        return !pageHeld_ || (center && center->isTradingDay && IsSessionTime());
    };
    history.changed = [this] {
        EndChainRequest(GameCenter::kMsgMarrowinStrategyHistory);
        pageHeld_ = true;
        RequestPageStocks();
    };
    history.failed = [this](int32_t status) {
        EndChainRequest(GameCenter::kMsgMarrowinStrategyHistory);
        ShowErrorCode(status);
    };
    historySet_ = keeps_.Keep(std::move(history));

    KeptData stocks;
    stocks.name = std::string(GetClassName()) + " stocks " + id;
    stocks.message = GameCenter::kMsgMarrowinStrategyStocks;
    stocks.token = KeptToken::kMarrowin;
    stocks.send = [this, id](GameCenter& center, const std::string& tag) {
        ExpireChainRequest();
        if (IsChainInFlight())
            return false;
        const int32_t chainTag = NextChainTag();
        if (!center.RequestMarrowinStrategyStocks(id, true, tag, chainTag))
            return false;
        NoteInFlight(this, GameCenter::kMsgMarrowinStrategyStocks, chainTag, center.marrowinToken);
        return true;
    };
    stocks.firstDelay = KeptSets::kOnDemand;
    stocks.changed = [this] {
        EndChainRequest(GameCenter::kMsgMarrowinStrategyStocks);
        ShowStrategyStocks();
    };
    stocks.failed = [this](int32_t status) {
        EndChainRequest(GameCenter::kMsgMarrowinStrategyStocks);
        ShowErrorCode(status);
    };
    stocksSet_ = keeps_.Keep(std::move(stocks));
}

void PowerPageframeUI::EndChainRequest(int32_t reply) {
    if (gInFlight.owner == this && gInFlight.reply == reply)
        gInFlight = {};
}

void PowerPageframeUI::Update(float dt) {
    StrategyPageframeUI::Update(dt);
    ExpireChainRequest();
    // A load that waited for the family's earlier answer goes out once that has landed or was given up.
    if (loadWaiting_ && !IsChainInFlight()) {
        loadWaiting_ = false;
        KeptSets::AskNow(historySet_);
    }
}

void PowerPageframeUI::RequestPageLoad() {
    KeptSets::AskNow(historySet_);
}

void PowerPageframeUI::RequestPageStocks() {
    ExpireChainRequest();
    if (IsChainInFlight()) {
        // Another frame's request went out meanwhile: the whole chain runs again once its answer has landed.
        loadWaiting_ = true;
        return;
    }
    KeptSets::AskNow(stocksSet_);
}

void PowerPageframeUI::ShowStrategyStocks() {
    ViewStockUI* panel = GetStockPanel();
    if (!panel || !currentPage_)
        return;
    const bool history = historyButton_ && historyButton_->down;
    panel->FillFromStrategyStocks(currentPage_->refresh, history, mode_, SideOfStrategy(currentPage_->id));
    panel->RequestRowQuotes();
}

// ---------------------------------------------------------------------------------------------------------
// Replies

void PowerPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    // The morning reset ends whatever the family still waits for, shown or hidden; the others hear of it too.
    if (message.id == kMsgDayReset)
        AbandonChainRequest();
    // The pages' replies reach them through their kept sets. Whichever frame sees a reply of the family,
    // shown or hidden, notes its request answered; the reply is left to the other screens as well.
    if (message.id == GameCenter::kMsgMarrowinStrategyHistory ||
        message.id == GameCenter::kMsgMarrowinStrategyStocks) {
        if (gInFlight.reply == message.id && gInFlight.tag != 0 && ChainTagOf(message) == gInFlight.tag)
            gInFlight = {};
        else if (IsVisible() && TakeAbandonedReply(message) && currentPage_)
            RequestPageLoad();  // it refilled the lists the current page reads from: the page loads again
    }
    if (!IsVisible())
        return;
    StrategyPageframeUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Pool

int32_t PoolPageframeUI::PageCount(const std::string& text) {
    int32_t count = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        count = count * 10 + (c - '0');
        if (count >= kMaxPages)
            return kMaxPages;
    }
    return count;
}

void PoolPageframeUI::BuildPages() {
    if (mode_ < 0 || mode_ > 1)
        return;
    std::string countText;
    GetText(countText, kCountTexts[mode_]);
    AppendPageRun(kCountTexts[mode_] + 1, PageCount(countText), true);
}
