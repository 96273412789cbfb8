#include "screens/strategy/PowerTarvikPageframeUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "net/FinancialDrexoStomp.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/NyrelStockStompClient.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ParameterPickUI.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

namespace {

constexpr int32_t kStatusUnauthorized = 401;
// The page runs of the text table: the first caption's id and the number of pages.
struct PageRun {
    int32_t first;
    int32_t count;
};
constexpr PageRun kSignalRun{2701, 6};
constexpr PageRun kCowbearRun{2731, 7};
constexpr PageRun kJokerRun{2787, 4};
constexpr PageRun kPoolLongRun{2761, 2};
constexpr PageRun kPoolShortRun{2781, 2};

// The sentiment body wraps its figures as a JSON text: {"content":"{...}"}.
constexpr std::string_view kContentPrefix = "{\"content\":\"";
constexpr std::string_view kContentSuffix = "\"}";
// A body this short cannot hold a figure; it hides the marker.
constexpr size_t kShortestSentiment = 15;
// A kept match text shorter than this is the empty reply {"data":[]}.
constexpr size_t kShortestMatch = 12;

constexpr int64_t kHalfHour = 1800;
constexpr int64_t kPoolReloadLag = 30;

// The tags of the quote and match requests, shared by both Tarvik frames so that neither takes the other's.
int32_t NextTarvikReplyTag() {
    static int32_t last = 0;
    last = last >= INT32_MAX - 1 ? 1 : last + 1;
    return last;
}

bool IsTaggedTarvikReply(int32_t id) {
    return id == GameCenter::kMsgStockQuote || id == GameCenter::kMsgTarvikCowbearMatch;
}

// Whether the data centre's kept text is still the one this reply brought; a reply that landed after it, before
// this one's message came round, has replaced it.
bool KeepsTarvikReplyText(int32_t keptValue, const UIMessage& message) {
    return keptValue == static_cast<int32_t>(message.p2);
}

// The colours of the sentiment bar: falling share green, rising share red, grey without figures.
constexpr VCColor kFallingColour{0.19215687f, 0.6627451f, 0.19215687f, 1.0f};
constexpr VCColor kRisingColour{0.88235295f, 0.23137255f, 0.23137255f, 1.0f};
constexpr VCColor kEmptyColour{0.1882353f, 0.1882353f, 0.1882353f, 1.0f};

float ShareOf(DataNode& content, const char* name) {
    float value = 0.0f;
    if (DataNode* node = content.FindChild(name))
        ParseFloat(node->value, value);
    if (!std::isfinite(value))
        return 0.0f;
    return std::clamp(value, 0.0f, 100.0f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Rules

PowerTarvikPageframeUI::Chain PowerTarvikPageframeUI::ChainOf(const std::string& id) {
    if (id == "901" || id == "902")
        return Chain::kSignal;
    // Plain text order, as the service numbers its strategies: "9015" is below "907".
    if (id >= "907" && id <= "910")
        return Chain::kJoker;
    return Chain::kCowbear;
}

std::string PowerTarvikPageframeUI::HistorySymbolsBody() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return {};
    std::unordered_set<std::string> seen;
    std::string joined;
    {
        GuardedListLock lock(center->strategyHistoryList2);
        for (size_t i = 0; RefPtr<GameCenter::StrategyHistory> record = center->strategyHistoryList2.At(i); ++i) {
            // The same stock number as the rows take, so that each row finds its quote.
            std::string symbol = ViewStockUI::TarvikStockNo(*record);
            // Whole symbols are compared: a shorter number inside a longer one is another stock.
            if (symbol.empty() || !seen.insert(symbol).second)
                continue;
            if (!joined.empty())
                joined += ',';
            joined += symbol;
        }
    }
    return joined.empty() ? std::string() : GameCenter::SymbolsBody(joined);
}

float PowerTarvikPageframeUI::PoolReloadDelay(const std::tm& now) {
    const int64_t fromOpen = int64_t{now.tm_hour} * 3600 + int64_t{now.tm_min} * 60 + now.tm_sec - 9 * 3600;
    const double halves = std::ceil(static_cast<double>(fromOpen) / static_cast<double>(kHalfHour));
    return static_cast<float>(static_cast<int64_t>(halves) * kHalfHour - fromOpen + kPoolReloadLag);
}

bool PowerTarvikPageframeUI::IsTomorrowRefused(const std::tm& now, bool tradingDay) {
    return tradingDay && IsTmAfterHms(now, 8, 25, 0) && IsTmBeforeHms(now, 12, 30, 0);
}

bool PowerTarvikPageframeUI::IsOn(const VCButton* button) {
    return button && button->visible && button->down;
}

// ---------------------------------------------------------------------------------------------------------
// Creation, show and pages

PowerTarvikPageframeUI::PowerTarvikPageframeUI() : picker_(this) {
    // A tab keeps its request state: each class serves only the pages of its own state.
    tapClearsRequest_ = false;
}

PowerTarvikPageframeUI::~PowerTarvikPageframeUI() = default;

void PowerTarvikPageframeUI::OnCreate(UIBindings* bindings) {
    StrategyPageframeUI::OnCreate(bindings);
    using Self = PowerTarvikPageframeUI;
    kit::Show(groupBasePanel_, false);
    groupMarkPanel_ = kit::Bind(this, "GroupMarkPanel");
    kit::Show(groupMarkPanel_, false);
    emotionPanel_ = kit::Bind(this, "EmotionPanel");
    kit::BindHandler(emotionPanel_, this, &Self::PaintEmotionBar, kHandlerPaint);
    emotionButton_ = kit::Bind<VCButton>(this, "EmotionButton");
    emotionGLabel_ = kit::Bind<VCLabel>(this, "EmotionGLabel");
    emotionRLabel_ = kit::Bind<VCLabel>(this, "EmotionRLabel");
    tomorrowButton_ = kit::Bind<VCButton>(this, "TomorrowButton", &Self::OnTomorrowButton);
    settingButton_ = kit::Bind<VCButton>(this, "SettingButton", &Self::OnSettingButton);
}

void PowerTarvikPageframeUI::ShowFrame() {
    refreshDelay_ = 0.0f;
    ResetShares();
    sentimentId_.clear();
    // Replies to requests sent before the frame was hidden went unread; none is awaited any more.
    inFlight_.clear();
    stale_.clear();
    awaitedReply_ = 0;
    sentTags_.clear();
    awaitedTag_ = 0;
    reloadOnDataToken_ = false;
    kit::Show(addButton_, true);
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetHeaderIndex(0);
    GameCenter* center = GameCenter::Instance();
    if (center && center->tarvikToken.empty())
        center->RequestTarvikToken(GetClassName());
}

void PowerTarvikPageframeUI::ResetShares() {
    downShare_ = 50.0f;
    SetShareCaptions(downShare_);
}

void PowerTarvikPageframeUI::SetShareCaptions(float downShare) {
    std::string text;
    if (emotionGLabel_)
        emotionGLabel_->caption = GetText(text, kTextPercent, static_cast<double>(downShare)) + "%";
    if (emotionRLabel_)
        emotionRLabel_->caption = GetText(text, kTextPercent, static_cast<double>(100.0f - downShare)) + "%";
}

void PowerTarvikPageframeUI::BuildPages() {
    const PageRun run = mode_ == 1 ? kCowbearRun : mode_ == 2 ? kJokerRun : kSignalRun;
    const size_t start = pages_.size();
    AppendPageRun(run.first, run.count, true);
    for (size_t i = start; i < pages_.size(); ++i) {
        pages_[i]->requestState = "1";
        if (mode_ == 2)
            pages_[i]->mark = static_cast<int32_t>(i - start) + 1;
    }
}

std::vector<int32_t> PowerTarvikPageframeUI::PageButtonChain() const {
    // Button 13 stands between buttons 2 and 1.
    return {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 13, 1, 0};
}

void PowerTarvikPageframeUI::OpenPage(PageEntry* page) {
    ResetQuoteFeed();
    ViewStockUI* panel = GetStockPanel();
    selectedStockNo_.clear();
    if (panel)
        panel->ForgetScrollStock();
    // Whatever the earlier page still waits for is dropped when it comes.
    stale_ = inFlight_;
    awaitedReply_ = 0;
    awaitedTag_ = 0;
    if (!page)
        return;
    refreshDelay_ = kSoon;
    if (GameCenter* center = GameCenter::Instance())
        center->strategyHistoryList2.Clear();
    kit::Show(historyButton_, page->refresh);
    kit::Show(tomorrowButton_, page->refresh && page->mark <= 0);
}

// ---------------------------------------------------------------------------------------------------------
// Loading a page

void PowerTarvikPageframeUI::Update(float dt) {
    StrategyPageframeUI::Update(dt);
    if (SubscribeTopic(kSentimentTopic, sentimentId_))
        ShowSentiment(JsonUnescape(FinancialDrexoStomp::GetLastBody(kSentimentTopic)));
    if (!currentPage_ || currentPage_->requestState.empty() || refreshDelay_ <= 0.0f)
        return;
    refreshDelay_ -= dt;
    if (refreshDelay_ > 0.0f)
        return;
    refreshDelay_ = 0.0f;
    SendPageRequest();
}

void PowerTarvikPageframeUI::SendPageRequest() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !currentPage_)
        return;
    const std::string id = currentPage_->id;
    const std::string tag = GetClassName();
    // Only the pressed state counts, also while the button is hidden.
    const bool history = historyButton_ && historyButton_->down;
    switch (ChainOf(id)) {
    case Chain::kSignal:
        Await(center->RequestTarvikStrategyHistoryToday(id, true, tag), GameCenter::kMsgTarvikStrategyHistoryToday);
        if (center->isTradingDay && IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(9, 59))
            refreshDelay_ = kRefreshPeriod;
        return;
    case Chain::kCowbear:
        if (history)
            Await(center->RequestTarvikCowbearHistoryByType(id, true, tag), GameCenter::kMsgTarvikCowbearHistoryByType);
        else
            Await(center->RequestTarvikCowbearTypeHistory(id, true, tag), GameCenter::kMsgTarvikCowbearTypeHistory);
        break;
    case Chain::kJoker:
        if (history)
            Await(center->RequestTarvikJokerHistory(id, true, tag), GameCenter::kMsgTarvikJoker);
        else
            Await(center->RequestTarvikJokerHistoryToday(id, true, tag), GameCenter::kMsgTarvikJoker);
        break;
    }
    if (center->isTradingDay && IsSessionTime())
        refreshDelay_ = kRefreshPeriod;
}

void PowerTarvikPageframeUI::Await(bool sent, int32_t reply, int32_t tag) {
    if (!sent)
        return;
    if (tag != 0) {
        sentTags_.insert(tag);
        awaitedTag_ = tag;
    } else {
        ++inFlight_[reply];
    }
    awaitedReply_ = reply;
}

void PowerTarvikPageframeUI::RequestQuotesForList() {
    GameCenter* center = GameCenter::Instance();
    const std::string body = HistorySymbolsBody();
    // No symbols, or nothing sent: the rows are built from what there is rather than waiting for nothing.
    if (!center || body.empty()) {
        FillRows();
        return;
    }
    const int32_t tag = NextTarvikReplyTag();
    const bool sent = center->RequestStockQuote(body, true, true, GetClassName(), tag);
    Await(sent, GameCenter::kMsgStockQuote, tag);
    if (!sent)
        FillRows();
}

void PowerTarvikPageframeUI::RequestMatchForList() {
    GameCenter* center = GameCenter::Instance();
    const std::string body = HistorySymbolsBody();
    if (!center || body.empty()) {
        FillRows();
        return;
    }
    const int32_t tag = NextTarvikReplyTag();
    const bool sent = center->RequestTarvikCowbearMatch(body, true, true, GetClassName(), tag);
    Await(sent, GameCenter::kMsgTarvikCowbearMatch, tag);
    if (!sent)
        RequestQuotesForList();
}

void PowerTarvikPageframeUI::OnMatchReply() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !currentPage_)
        return;
    if (center->cowbearMatchText.size() < kShortestMatch) {
        RequestQuotesForList();
        return;
    }
    ViewStockUI* panel = GetStockPanel();
    if (!panel)
        return;
    if (ChainOf(currentPage_->id) == Chain::kSignal)
        panel->FillFromTarvikSignalJson();
    else
        panel->FillFromTarvikAttackJson(IsOn(historyButton_));
}

void PowerTarvikPageframeUI::FillRows() {
    ViewStockUI* panel = GetStockPanel();
    if (!panel || !currentPage_)
        return;
    // Rows follow the page's chain, so a bull/bear type numbered above the joker codes still shows its bars.
    switch (ChainOf(currentPage_->id)) {
    case Chain::kSignal:
        panel->FillFromTarvikSignalJson();
        break;
    case Chain::kCowbear:
        panel->FillFromTarvikBarsJson(IsOn(historyButton_), IsOn(tomorrowButton_));
        break;
    case Chain::kJoker:
        panel->FillFromTarvikAttackJson(IsOn(historyButton_));
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Replies and live topics

bool PowerTarvikPageframeUI::TakeChainReply(const UIMessage& message, bool* handled) {
    if (IsTaggedTarvikReply(message.id)) {
        const int32_t tag = static_cast<int32_t>(message.p2);
        if (tag == 0 || sentTags_.erase(tag) == 0)
            return false;  // another screen's, or the other frame's
        *handled = true;
        if (tag != awaitedTag_)
            return false;  // an earlier page's
        awaitedTag_ = 0;
        awaitedReply_ = 0;
        return true;
    }
    auto sent = inFlight_.find(message.id);
    if (sent == inFlight_.end() || sent->second <= 0)
        return false;  // another screen asked for it
    --sent->second;
    *handled = true;
    auto stale = stale_.find(message.id);
    if (stale != stale_.end() && stale->second > 0) {
        --stale->second;
        return false;
    }
    if (message.id != awaitedReply_)
        return false;
    awaitedReply_ = 0;
    return true;
}

bool PowerTarvikPageframeUI::AcceptChainReply(const UIMessage& message, TokenService service) {
    // A renewed Tarvik token reloads the pages on its own reply; a data token is waited for here.
    if (StatusOf(message) == kStatusUnauthorized && service == TokenService::kData)
        reloadOnDataToken_ = true;
    return AcceptReply(message, service);
}

void PowerTarvikPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || *handled)
        return;
    switch (message.id) {
    case GameCenter::kMsgTarvikStrategyHistoryToday:
    case GameCenter::kMsgTarvikJoker:
        if (TakeChainReply(message, handled) && AcceptChainReply(message, TokenService::kTarvik))
            RequestMatchForList();
        break;
    case GameCenter::kMsgTarvikCowbearTypeHistory:
        if (TakeChainReply(message, handled) && AcceptChainReply(message, TokenService::kTarvik))
            RequestQuotesForList();
        break;
    case GameCenter::kMsgTarvikCowbearHistoryByType:
        if (TakeChainReply(message, handled) && AcceptChainReply(message, TokenService::kTarvik))
            FillRows();
        break;
    case GameCenter::kMsgTarvikCowbearMatch:
        if (TakeChainReply(message, handled) && AcceptChainReply(message, TokenService::kTarvik)) {
            const GameCenter* center = GameCenter::Instance();
            if (center && !KeepsTarvikReplyText(center->cowbearMatchTextReplyValue, message))
                RequestMatchForList();
            else
                OnMatchReply();
        }
        break;
    case GameCenter::kMsgStockQuote:
        if (TakeChainReply(message, handled) && AcceptChainReply(message, TokenService::kData)) {
            const GameCenter* center = GameCenter::Instance();
            if (center && !KeepsTarvikReplyText(center->quoteTextReplyValue, message))
                RequestQuotesForList();
            else
                FillRows();
        }
        break;
    case GameCenter::kMsgTarvikToken:
        // Left unhandled: the other screens that asked for the token hear of it too.
        if (StatusOf(message) == 0)
            firstUpdateDone_ = false;
        break;
    case GameCenter::kMsgDataToken:
        if (reloadOnDataToken_ && StatusOf(message) == 0) {
            reloadOnDataToken_ = false;
            refreshDelay_ = kSoon;
        }
        break;
    case FinancialDrexoStomp::kMsgData:
        if (IsMessageOf(message, sentimentId_))
            ShowSentiment(JsonUnescape(FinancialDrexoStomp::GetLastBody(kSentimentTopic)));
        break;
    case FinancialDrexoStomp::kMsgError:
        sentimentId_.clear();
        break;
    case kMsgDayReset:
        refreshDelay_ = kSoon;
        ResetShares();
        sentimentId_.clear();
        break;
    default:
        break;
    }
    if (!*handled)
        StrategyPageframeUI::OnMessage(message, handled);
}

void PowerTarvikPageframeUI::ShowSentiment(const std::string& body) {
    downShare_ = 0.0f;
    upShare_ = 0.0f;
    kit::Show(emotionPanel_, true);
    const auto showMarker = [this](bool show) {
        kit::Show(emotionButton_, show);
        kit::Show(emotionGLabel_, show);
        kit::Show(emotionRLabel_, show);
    };
    showMarker(true);
    if (body.size() < kShortestSentiment || body.compare(0, kContentPrefix.size(), kContentPrefix) != 0) {
        showMarker(false);
        return;
    }
    const std::string content =
        body.substr(kContentPrefix.size(), body.size() - kContentPrefix.size() - kContentSuffix.size());
    DataNode figures;
    float down = 0.0f;
    float up = 0.0f;
    if (JsonDoc(&figures).Parse(content)) {
        up = ShareOf(figures, "up_p");
        down = ShareOf(figures, "down_p");
    }
    if (down <= 0.0f && up <= 0.0f) {
        showMarker(false);
        return;
    }
    downShare_ = down;
    upShare_ = up;
    SetShareCaptions(downShare_);
    if (!emotionPanel_ || !emotionButton_)
        return;
    const double split =
        emotionPanel_->left + static_cast<double>(emotionPanel_->width) * static_cast<double>(downShare_) / 100.0;
    const int32_t width = emotionButton_->width;
    std::string caption;
    if (downShare_ < 50.0f) {
        emotionButton_->down = false;
        emotionButton_->caption = GetText(caption, kTextMarkerUp);
        emotionButton_->left = static_cast<int32_t>(split + width / 2);
    } else {
        emotionButton_->down = true;
        emotionButton_->caption = GetText(caption, kTextMarkerDown);
        emotionButton_->left = static_cast<int32_t>(split - (3 * width) / 2);
    }
}

void PowerTarvikPageframeUI::PaintEmotionBar(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    VCCanvas& canvas = sender->canvas;
    const int32_t width = sender->width;
    const int32_t height = sender->height;
    canvas.MoveTo(0, 0);
    if (downShare_ <= 0.0f && upShare_ <= 0.0f) {
        canvas.color = kEmptyColour;
        canvas.FillRect(width, height);
        return;
    }
    const int32_t falling = static_cast<int32_t>(static_cast<float>(width) * downShare_ / 100.0f);
    canvas.color = kFallingColour;
    canvas.FillRect(falling, height);
    canvas.MoveTo(falling, 0);
    canvas.color = kRisingColour;
    canvas.FillRect(width - falling, height);
}

// ---------------------------------------------------------------------------------------------------------
// The tab strip's marks and the buttons

void PowerTarvikPageframeUI::PaintTabExtras(const PageEntry& page, int32_t offset) {
    if (page.mark <= 0 || page.mark > kMarkCount || !groupMarkPanel_)
        return;
    VCImage* picture = kit::PictureOf(groupMarkPanel_);
    if (!picture)
        return;
    const float u = picture->u;
    const int32_t left = groupMarkPanel_->left;
    picture->u = static_cast<float>(page.mark - 1) / static_cast<float>(kMarkCount);
    groupMarkPanel_->left = left + offset;
    // The template is hidden; it is drawn here only as the tab's mark.
    groupMarkPanel_->visible = true;
    groupMarkPanel_->Draw();
    groupMarkPanel_->visible = false;
    groupMarkPanel_->left = left;
    picture->u = u;
}

void PowerTarvikPageframeUI::OnHistoryButton() {
    if (tomorrowButton_)
        tomorrowButton_->down = false;
    if (ViewStockUI* panel = GetStockPanel())
        panel->ForgetScrollStock();
    refreshDelay_ = kSoon;
}

void PowerTarvikPageframeUI::OnTomorrowButton(VisualComponent*, const VCEventArgs&) {
    GameCenter* center = GameCenter::Instance();
    std::tm now{};
    GetMarketTime(now);
    if (IsTomorrowRefused(now, center && center->isTradingDay)) {
        std::string text;
        ShowMessage(GetText(text, kTextTomorrowRefused), "err", 0, 0, true);
        if (tomorrowButton_)
            tomorrowButton_->down = false;
        return;
    }
    if (historyButton_ && historyButton_->down) {
        historyButton_->down = false;
        if (ViewStockUI* panel = GetStockPanel())
            panel->ForgetScrollStock();
        refreshDelay_ = kSoon;
        return;
    }
    FillRows();
}

ParameterPickUI* PowerTarvikPageframeUI::GetParameterPicker() {
    return picker_.Get();
}

void PowerTarvikPageframeUI::OnSettingButton(VisualComponent*, const VCEventArgs&) {
    if (ParameterPickUI* picker = GetParameterPicker())
        picker->ShowModal(true);
}

void PowerTarvikPageframeUI::OnChildClosed(UI* child, int32_t result) {
    StrategyPageframeUI::OnChildClosed(child, result);
    if (result != kResultOk || !child || child != picker_.Peek())
        return;
    // The picker saved the member's choices in the profile; the member's product role stays as it is.
    if (GameCenter* center = GameCenter::Instance())
        center->LoadTarvikParameters();
    FillRows();
}

void PowerTarvikPageframeUI::OnInfoButton() {
    if (infoButton_ && IsWebAddress(infoButton_->hint))
        Shell().OpenInBrowser(infoButton_->hint);
}

// ---------------------------------------------------------------------------------------------------------
// The pools

void PoolTarvikPageframeUI::BuildPages() {
    const PageRun run = mode_ == 1 ? kPoolShortRun : kPoolLongRun;
    AppendPageRun(run.first, run.count, true);
}

void PoolTarvikPageframeUI::Update(float dt) {
    PowerTarvikPageframeUI::Update(dt);
    if (!currentPage_ || !currentPage_->requestState.empty() || refreshDelay_ <= 0.0f)
        return;
    refreshDelay_ -= dt;
    if (refreshDelay_ > 0.0f)
        return;
    refreshDelay_ = 0.0f;
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const std::string& id = currentPage_->id;
    if (historyButton_ && historyButton_->down)
        Await(center->RequestTarvikLongShortHistory(id, true, GetClassName()), GameCenter::kMsgTarvikLongShortHistory);
    else
        Await(center->RequestTarvikLongShortList(id, true, GetClassName()), GameCenter::kMsgTarvikLongShortList);
    if (center->isTradingDay && IsSessionTime()) {
        std::tm now{};
        GetMarketTime(now);
        refreshDelay_ = PoolReloadDelay(now);
    }
}

void PoolTarvikPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || *handled)
        return;
    switch (message.id) {
    case GameCenter::kMsgTarvikLongShortHistory:
        if (TakeChainReply(message, handled) && AcceptChainReply(message, TokenService::kTarvik))
            FillRows();
        break;
    case GameCenter::kMsgTarvikLongShortList:
        if (TakeChainReply(message, handled) && AcceptChainReply(message, TokenService::kTarvik))
            RequestQuotesForList();
        break;
    default:
        break;
    }
    if (!*handled)
        PowerTarvikPageframeUI::OnMessage(message, handled);
}

void PoolTarvikPageframeUI::FillRows() {
    if (ViewStockUI* panel = GetStockPanel(); panel && currentPage_)
        panel->FillFromTarvikPoolJson(IsOn(historyButton_));
}
