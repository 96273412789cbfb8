#include "screens/strategy/PowerPageframeUI.h"

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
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

#include <vector>

namespace {

// The data centre keeps one strategy-history list and one strategy-stock list, refilled by whichever reply
// lands last, and a reply names neither its strategy nor its sender. So Power and Pool keep at most one
// request of their chains unanswered at a time: the reply that comes is then the answer to the one noted
// here, and a load that finds it taken waits until that answer has landed.
struct ChainInFlight {
    const PowerPageframeUI* owner = nullptr;
    int32_t reply = 0;  // the awaited message id; 0 when nothing is in flight
    std::string pageId;
    uint32_t serial = 0;
};
ChainInFlight gInFlight;

void NoteInFlight(const PowerPageframeUI* owner, int32_t reply, const std::string& pageId, uint32_t serial) {
    gInFlight = {owner, reply, pageId, serial};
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
        gInFlight = {};
}

bool PowerPageframeUI::IsChainInFlight() {
    return gInFlight.reply != 0;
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
    if (center->RequestMarrowinStrategyHistory(currentPage_->id, history ? kHistoryDaysShown : kHistoryDaysPlain,
                                               true, GetClassName()))
        NoteInFlight(this, GameCenter::kMsgMarrowinStrategyHistory, currentPage_->id, loadSerial_);
}

void PowerPageframeUI::RequestPageStocks() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !currentPage_)
        return;
    if (IsChainInFlight()) {
        // The whole chain runs again once the earlier answer has landed.
        loadWaiting_ = true;
        return;
    }
    if (center->RequestMarrowinStrategyStocks(currentPage_->id, true, GetClassName()))
        NoteInFlight(this, GameCenter::kMsgMarrowinStrategyStocks, currentPage_->id, loadSerial_);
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
    if (gInFlight.reply != message.id)
        return false;
    current = gInFlight.owner == this && gInFlight.serial == loadSerial_ && currentPage_ &&
              currentPage_->id == gInFlight.pageId;
    gInFlight = {};
    return true;
}

void PowerPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    const bool chainReply = message.id == GameCenter::kMsgMarrowinStrategyHistory ||
                            message.id == GameCenter::kMsgMarrowinStrategyStocks;
    if (!IsVisible()) {
        // The answer to this frame's own request has landed even though nobody here reads it; it goes on
        // to the other screens untouched.
        if (chainReply && gInFlight.owner == this && gInFlight.reply == message.id)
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
