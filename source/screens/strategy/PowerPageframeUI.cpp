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
#include <vector>

namespace {

// The data centre keeps one strategy-history list and one strategy-stock list, refilled by whichever reply
// lands last. So Power and Pool keep at most one request of their chains unanswered at a time, and a load
// that finds one out waits until it is answered or given up. Each request carries a tag that its reply brings
// back as p2, so a reply is known for the request it answers.
struct ChainInFlight {
    const PowerPageframeUI* owner = nullptr;
    int32_t reply = 0;  // the awaited message id; 0 when nothing is in flight
    int32_t tag = 0;
    std::string pageId;
    uint32_t serial = 0;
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

void NoteInFlight(const PowerPageframeUI* owner, int32_t reply, int32_t tag, const std::string& pageId,
                  uint32_t serial, const std::string& token) {
    gInFlight = {owner, reply, tag, pageId, serial, ChainNowMs(), token};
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
    refreshDelay_ = 0.0f;
    kit::Show(addButton_, true);
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetHeaderIndex(0);
    GameCenter* center = GameCenter::Instance();
    if (center && center->marrowinToken.empty())
        center->RequestMarrowinToken(GetClassName());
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
    // Whatever is in flight now answers an earlier load.
    ++loadSerial_;
    loadWaiting_ = false;
    if (!page)
        return;
    page->requestState.clear();
    refreshDelay_ = 0.0f;
    if (GameCenter* center = GameCenter::Instance())
        center->strategyHistoryList2.Clear();
    if (page->refresh) {
        refreshDelay_ = kSoon;
        page->requestState = "1";
    }
}

void PowerPageframeUI::OnHistoryButton() {
    if (!currentPage_)
        return;
    ++loadSerial_;
    currentPage_->requestState.clear();
    if (currentPage_->refresh) {
        refreshDelay_ = kSoon;
        currentPage_->requestState = "1";
    }
}

// ---------------------------------------------------------------------------------------------------------
// Loading a page

void PowerPageframeUI::Update(float dt) {
    StrategyPageframeUI::Update(dt);
    ExpireChainRequest();
    if (!currentPage_)
        return;
    if (currentPage_->requestState.empty()) {
        RequestPageLoad();
        currentPage_->requestState = "1";
    } else if (refreshDelay_ > 0.0f) {
        refreshDelay_ -= dt;
        if (refreshDelay_ <= 0.0f) {
            RequestPageLoad();
            const GameCenter* center = GameCenter::Instance();
            refreshDelay_ = center && center->isTradingDay && IsSessionTime() ? kRefreshPeriod : 0.0f;
        }
    }
    if (loadWaiting_ && !IsChainInFlight())
        SendHistoryRequest();
}

void PowerPageframeUI::RequestPageLoad() {
    ++loadSerial_;
    ExpireChainRequest();
    if (IsChainInFlight()) {
        loadWaiting_ = true;
        return;
    }
    SendHistoryRequest();
}

void PowerPageframeUI::SendHistoryRequest() {
    loadWaiting_ = false;
    GameCenter* center = GameCenter::Instance();
    if (!center || !currentPage_)
        return;
    const bool history = historyButton_ && historyButton_->down;
    const int32_t tag = NextChainTag();
    if (center->RequestMarrowinStrategyHistory(currentPage_->id, history ? kHistoryDaysShown : kHistoryDaysPlain,
                                               true, GetClassName(), tag))
        NoteInFlight(this, GameCenter::kMsgMarrowinStrategyHistory, tag, currentPage_->id, loadSerial_,
                     center->marrowinToken);
}

void PowerPageframeUI::RequestPageStocks() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !currentPage_)
        return;
    ExpireChainRequest();
    if (IsChainInFlight()) {
        // The whole chain runs again once the earlier answer has landed.
        loadWaiting_ = true;
        return;
    }
    const int32_t tag = NextChainTag();
    if (center->RequestMarrowinStrategyStocks(currentPage_->id, true, GetClassName(), tag))
        NoteInFlight(this, GameCenter::kMsgMarrowinStrategyStocks, tag, currentPage_->id, loadSerial_,
                     center->marrowinToken);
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

bool PowerPageframeUI::TakeChainReply(const UIMessage& message, bool& current) {
    if (gInFlight.reply != message.id || ChainTagOf(message) != gInFlight.tag)
        return false;
    current = gInFlight.owner == this && gInFlight.serial == loadSerial_ && currentPage_ &&
              currentPage_->id == gInFlight.pageId;
    gInFlight = {};
    return true;
}

void PowerPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    // The morning reset ends whatever the family still waits for, shown or hidden; the others hear of it too.
    if (message.id == kMsgDayReset)
        AbandonChainRequest();
    const bool chainReply = message.id == GameCenter::kMsgMarrowinStrategyHistory ||
                            message.id == GameCenter::kMsgMarrowinStrategyStocks;
    if (!IsVisible()) {
        // The answer to this frame's own request has landed even though nobody here reads it; it goes on
        // to the other screens untouched.
        if (chainReply && gInFlight.owner == this && gInFlight.reply == message.id &&
            gInFlight.tag == ChainTagOf(message))
            gInFlight = {};
        return;
    }
    if (chainReply) {
        bool current = false;
        if (TakeChainReply(message, current)) {
            *handled = true;
            // An earlier load's answer (another tab, another day count, the other frame) is dropped, so the
            // rows never mix two strategies.
            if (!current || !AcceptReply(message, TokenService::kMarrowin))
                return;
            if (message.id == GameCenter::kMsgMarrowinStrategyHistory)
                RequestPageStocks();
            else
                ShowStrategyStocks();
            return;
        }
        if (TakeAbandonedReply(message)) {
            *handled = true;
            // It refilled the lists the current page reads from: the page loads again.
            if (currentPage_)
                RequestPageLoad();
            return;
        }
    } else if (message.id == GameCenter::kMsgMarrowinToken) {
        *handled = true;
        // With a token the pages are built and loaded again at the next update.
        if (StatusOf(message) == 0)
            firstUpdateDone_ = false;
        return;
    }
    if (!*handled)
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
