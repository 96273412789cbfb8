/*
 * Loads one strategy list per tab and shows it in the stock panel, with a market sentiment bar
 * above. OpenPage calls KeepPageSets, which keeps a match and a quotes request that wait to be
 * asked, then the page's own request. That request's reply starts a chain through its changed
 * callback: on to the match or the quotes, or straight to the rows. The steps share the data
 * centre's history list, from which HistorySymbolsBody makes the symbols to ask for. The requests
 * are built from the pressed state of the history button, so a handler sets the buttons before it
 * keeps the sets. The sentiment runs apart from this, through Update and OnMessage, and the pools
 * replace only the pages, the page request and the row filling.
 */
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
#include "ui/MarketPalette.h"
#include "ui/ParameterPickUI.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace {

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
// With the 12 characters of the prefix these 2 make 14, so a body of the 15 characters asked for
// below has at least one character of content left after both are cut off.
constexpr std::string_view kContentSuffix = "\"}";
// A body this short cannot hold a figure; it hides the marker.
constexpr size_t kShortestSentiment = 15;
// A kept match text shorter than this is the empty reply {"data":[]}.
constexpr size_t kShortestMatch = 12;

constexpr int64_t kHalfHour = 1800;
constexpr int64_t kPoolReloadLag = 30;

// The reply values of the quote and match requests, unique across both Tarvik frames: the data centre keeps
// the value with the one text of each it holds.
int32_t NextTarvikReplyTag() {
    static int32_t last = 0;
    // Runs from 1 to INT32_MAX - 1 and then starts at 1 again, so the counter neither overflows
    // nor gives 0.
    last = last >= INT32_MAX - 1 ? 1 : last + 1;
    return last;
}

// Whether a page is refreshed now: on a trading day in the session, or only in its first hour.
bool TarvikRefreshNow(bool firstHourOnly) {
    const GameCenter* center = GameCenter::Instance();
    if (!center || !center->isTradingDay)
        return false;
    return firstHourOnly ? IsNowAtOrAfter(9, 0) && IsNowAtOrBefore(9, 59) : IsSessionTime();
}

// The sentiment bar without figures; its falling and rising shares take the market's fall and rise colours.
constexpr VCColor kEmptyColour{0.1882353f, 0.1882353f, 0.1882353f, 1.0f};

float ShareOf(DataNode& content, const char* name) {
    float value = 0.0f;
    if (DataNode* node = content.FindChild(name))
        ParseFloat(node->value, value);
    // This test has to come before the clamp, because a NaN passes through std::clamp unchanged
    // and would reach the int conversions that place the marker and paint the bar.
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
    // Also the catch-all: "9101" sorts above "910", since it is that text with one more character,
    // and so lands here and not with the joker codes.
    return Chain::kCowbear;
}

// Walks the list under its lock until At gives null. Rows with 2330, 23301 and 2330 join to
// "2330,23301". The empty result is a signal of its own: the send callbacks then send nothing, and
// the chain links go on to the rows.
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

// Rounds the seconds since 09:00 up to a whole half hour and adds the lag. At 10:10:00, 4200 s
// have passed, which rounds up to 5400, so the delay is 5400 - 4200 + 30 = 1230 s and ends at
// 10:30:30. Exactly on a half hour the rounding adds nothing and the delay is 30 s. Before 09:00
// the count is negative and rounds up to zero: 08:50:00 gives 630 s, which ends at 09:00:30.
float PowerTarvikPageframeUI::PoolReloadDelay(const std::tm& now) {
    const int64_t fromOpen = int64_t{now.tm_hour} * 3600 + int64_t{now.tm_min} * 60 + now.tm_sec - 9 * 3600;
    const double halves = std::ceil(static_cast<double>(fromOpen) / static_cast<double>(kHalfHour));
    return static_cast<float>(static_cast<int64_t>(halves) * kHalfHour - fromOpen + kPoolReloadLag);
}

bool PowerTarvikPageframeUI::IsTomorrowRefused(const std::tm& now, bool tradingDay) {
    return tradingDay && IsTmAfterHms(now, 8, 25, 0) && IsTmBeforeHms(now, 12, 30, 0);
}

// A hidden button counts as off here even when it is pressed, so the rows ignore a mode whose
// button the page does not offer. A missing button is off too.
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
    // A template that stays hidden in the layout; PaintTabExtras moves it and draws it once for
    // each marked tab.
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
    ResetShares();
    // An empty id stands for a topic that is not subscribed; the next Update passes it to
    // SubscribeTopic.
    sentimentId_.clear();
    kit::Show(addButton_, true);
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetHeaderIndex(0);
}

void PowerTarvikPageframeUI::ResetShares() {
    // The down share alone is enough to split the bar in the middle: PaintEmotionBar gives the
    // rising colour whatever the falling part leaves, and needs the up share only to tell an empty
    // bar.
    downShare_ = 50.0f;
    SetShareCaptions(downShare_);
}

void PowerTarvikPageframeUI::SetShareCaptions(float downShare) {
    std::string text;
    if (emotionGLabel_)
        emotionGLabel_->caption = GetText(text, kTextPercent, static_cast<double>(downShare)) + "%";
    // The rising caption is the rest to 100, not the up figure of the message, so that both
    // captions agree with the painted split. Figures of 40 down and 35 up are captioned from 40
    // and 60.
    if (emotionRLabel_)
        emotionRLabel_->caption = GetText(text, kTextPercent, static_cast<double>(100.0f - downShare)) + "%";
}

void PowerTarvikPageframeUI::BuildPages() {
    const PageRun run = mode_ == 1 ? kCowbearRun : mode_ == 2 ? kJokerRun : kSignalRun;
    // Only the pages appended from here on are changed below; those already in the list keep their
    // state and mark.
    const size_t start = pages_.size();
    AppendPageRun(run.first, run.count, true);
    for (size_t i = start; i < pages_.size(); ++i) {
        pages_[i]->requestState = "1";
        // Joker pages get the marks 1 to 4. A mark above zero picks the picture in PaintTabExtras
        // and makes OpenPage hide the next-day button.
        if (mode_ == 2)
            pages_[i]->mark = static_cast<int32_t>(i - start) + 1;
    }
}

std::vector<int32_t> PowerTarvikPageframeUI::PageButtonChain() const {
    // Button 13 stands between buttons 2 and 1.
    return {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 13, 1, 0};
}

// KeepPageSets works from currentPage_ and not from the argument, so currentPage_ has to name the
// new page before this runs. The sets are renewed before the null check, so that the earlier
// page's requests are also dropped when no page follows.
void PowerTarvikPageframeUI::OpenPage(PageEntry* page) {
    ResetQuoteFeed();
    ViewStockUI* panel = GetStockPanel();
    selectedStockNo_.clear();
    if (panel)
        panel->ForgetScrollStock();
    // Whatever the earlier page still waits for answers none of the new page's sets.
    KeepPageSets();
    if (!page)
        return;
    // While the list is empty HistorySymbolsBody is empty too, so the new page's match and quotes
    // cannot be asked for with the symbols of the page before.
    if (GameCenter* center = GameCenter::Instance())
        center->strategyHistoryList2.Clear();
    kit::Show(historyButton_, page->refresh);
    kit::Show(tomorrowButton_, page->refresh && page->mark <= 0);
}

// ---------------------------------------------------------------------------------------------------------
// Loading a page

void PowerTarvikPageframeUI::Update(float dt) {
    StrategyPageframeUI::Update(dt);
    // When this returns true the topic's last body is shown at once, without waiting for the next
    // message.
    if (SubscribeTopic(kSentimentTopic, sentimentId_))
        ShowSentiment(JsonUnescape(FinancialDrexoStomp::GetLastBody(kSentimentTopic)));
}

int32_t PowerTarvikPageframeUI::GetAwaitedReply() const {
    const GameCenter* center = GameCenter::Instance();
    if (!center)
        return 0;
    // In the order of the chain: the first set that still waits decides the answer, so the page's
    // own request comes before the match and the quotes.
    const std::pair<KeepId, int32_t> sets[] = {{pageSet_, pageReply_},
                                               {matchSet_, GameCenter::kMsgTarvikCowbearMatch},
                                               {quotesSet_, GameCenter::kMsgStockQuote}};
    for (const auto& [id, reply] : sets) {
        if (center->Keeper().AwaitsReply(id) || center->Keeper().AwaitsToken(id))
            return reply;
    }
    return 0;
}

// The callbacks take the id by value, so they do not depend on the page entry later. The history
// choice is fixed here as well: pressing the button changes nothing until the request is kept
// anew.
KeptData PowerTarvikPageframeUI::PageRequest(const PageEntry& page) {
    KeptData data;
    const std::string id = page.id;
    // Only the pressed state counts, also while the button is hidden; a change keeps the page's sets anew.
    const bool history = historyButton_ && historyButton_->down;
    data.period = kRefreshPeriod;
    // Refreshed in the session; the signal pages only in its first hour.
    data.due = [this] { return !pageHeld_ || TarvikRefreshNow(false); };
    switch (ChainOf(id)) {
    case Chain::kSignal:
        data.message = GameCenter::kMsgTarvikStrategyHistoryToday;
        data.send = [id](GameCenter& center, const std::string& tag) {
            return center.RequestTarvikStrategyHistoryToday(id, true, tag);
        };
        // Before the first reply the request is due at any hour, so a page opened in the evening
        // still loads once. After it the window decides: a signal page opened at 10:30 on a
        // trading day loads and is then not refreshed, as the first hour is over.
        data.due = [this] { return !pageHeld_ || TarvikRefreshNow(true); };
        data.changed = [this] { RequestMatchForList(); };
        break;
    case Chain::kCowbear:
        if (history) {
            data.message = GameCenter::kMsgTarvikCowbearHistoryByType;
            data.send = [id](GameCenter& center, const std::string& tag) {
                return center.RequestTarvikCowbearHistoryByType(id, true, tag);
            };
            // The history view needs no quotes and goes straight to the rows, while today's list
            // below asks for the quotes of its stocks first.
            data.changed = [this] { FillRows(); };
        } else {
            data.message = GameCenter::kMsgTarvikCowbearTypeHistory;
            data.send = [id](GameCenter& center, const std::string& tag) {
                return center.RequestTarvikCowbearTypeHistory(id, true, tag);
            };
            data.changed = [this] { RequestQuotesForList(); };
        }
        break;
    case Chain::kJoker:
        // Both joker requests are answered under this one message, so the view is told apart by
        // the history button and not by the reply.
        data.message = GameCenter::kMsgTarvikJoker;
        data.send = [id, history](GameCenter& center, const std::string& tag) {
            return history ? center.RequestTarvikJokerHistory(id, true, tag)
                           : center.RequestTarvikJokerHistoryToday(id, true, tag);
        };
        data.changed = [this] { RequestMatchForList(); };
        break;
    }
    return data;
}

// Replaces only the page's own set. The match and quotes sets stay kept, so a reload can go on to
// them as before.
void PowerTarvikPageframeUI::KeepPageRequest(float firstDelay) {
    KeptSets::Release(pageSet_);
    pageSet_ = KeepId::kNone;
    pageReply_ = 0;
    if (!currentPage_)
        return;
    KeptData data = PageRequest(*currentPage_);
    data.name = std::string(GetClassName()) + " page " + currentPage_->id;
    data.token = KeptToken::kTarvik;
    data.firstDelay = firstDelay;
    // The page's own link is moved into the wrapper before the wrapper takes its place. The flag
    // is set first, so that from the first reply on the due tests above go by the clock.
    data.changed = [this, next = std::move(data.changed)] {
        pageHeld_ = true;
        if (next)
            next();
    };
    data.failed = [this](int32_t status) { ShowErrorCode(status); };
    // Read before the next line moves the data away.
    pageReply_ = data.message;
    pageSet_ = keeps_.Keep(std::move(data));
}

void PowerTarvikPageframeUI::KeepPageSets() {
    keeps_.ReleaseAll();
    pageSet_ = matchSet_ = quotesSet_ = KeepId::kNone;
    pageReply_ = 0;
    // The new sets start as unanswered, which makes the first request due outside the session too.
    pageHeld_ = false;
    if (!currentPage_)
        return;
    const auto shown = [this](int32_t status) { ShowErrorCode(status); };
    KeptData match;
    match.name = std::string(GetClassName()) + " match";
    match.message = GameCenter::kMsgTarvikCowbearMatch;
    match.token = KeptToken::kTarvik;
    // The body is built at the moment of sending, because the history list is filled only by the
    // page's reply, long after this set is kept. False tells that nothing was sent.
    match.send = [](GameCenter& center, const std::string& tag) {
        const std::string body = HistorySymbolsBody();
        return !body.empty() && center.RequestTarvikCowbearMatch(body, true, true, tag, NextTarvikReplyTag());
    };
    // Not asked by itself: it waits until RequestMatchForList calls AskNow, once the page's reply
    // has brought the symbols.
    match.firstDelay = KeptSets::kOnDemand;
    match.due = [] { return !HistorySymbolsBody().empty(); };
    match.changed = [this] { OnMatchReply(); };
    match.failed = shown;
    matchSet_ = keeps_.Keep(std::move(match));

    KeptData quotes;
    quotes.name = std::string(GetClassName()) + " quotes";
    quotes.message = GameCenter::kMsgStockQuote;
    quotes.send = [](GameCenter& center, const std::string& tag) {
        const std::string body = HistorySymbolsBody();
        return !body.empty() && center.RequestStockQuote(body, true, true, tag, NextTarvikReplyTag());
    };
    quotes.firstDelay = KeptSets::kOnDemand;
    quotes.due = [] { return !HistorySymbolsBody().empty(); };
    quotes.changed = [this] { FillRows(); };
    quotes.failed = shown;
    quotesSet_ = keeps_.Keep(std::move(quotes));

    // Kept last, since the reply to this request asks the match or quotes set by its id, and both
    // ids have to be in place by then.
    KeepPageRequest(kSoon);
}

void PowerTarvikPageframeUI::RequestQuotesForList() {
    // No symbols, or nothing sent: the rows are built from what there is rather than waiting for nothing.
    if (HistorySymbolsBody().empty() || !KeptSets::AskNow(quotesSet_))
        FillRows();
}

// With symbols to match, the rows wait for OnMatchReply; without any there is nothing to wait for
// and they are filled now.
void PowerTarvikPageframeUI::RequestMatchForList() {
    if (HistorySymbolsBody().empty()) {
        FillRows();
        return;
    }
    KeptSets::AskNow(matchSet_);
}

void PowerTarvikPageframeUI::OnMatchReply() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !currentPage_)
        return;
    // The empty reply has 11 characters, one below the limit. With no match to show, the chain
    // goes on to the quotes, which end in FillRows.
    if (center->cowbearMatchText.size() < kShortestMatch) {
        RequestQuotesForList();
        return;
    }
    ViewStockUI* panel = GetStockPanel();
    if (!panel)
        return;
    // Of the chains in PageRequest only signal and joker ask for a match, so the other branch
    // serves the joker pages.
    if (ChainOf(currentPage_->id) == Chain::kSignal)
        panel->FillFromTarvikSignalJson();
    else
        panel->FillFromTarvikAttackJson(IsOn(historyButton_));
}

// Sends nothing and only builds the rows from the data already held, so the next-day button and
// the parameter picker can call it to change the view without loading again. It is virtual, so the
// quotes set kept by KeepPageSets fills the pools through their own version.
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
        // The one chain whose rows have a next-day view; the others never look at that button.
        panel->FillFromTarvikBarsJson(IsOn(historyButton_), IsOn(tomorrowButton_));
        break;
    case Chain::kJoker:
        panel->FillFromTarvikAttackJson(IsOn(historyButton_));
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Replies and live topics

void PowerTarvikPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || *handled)
        return;
    // The chains' replies reach the page through its kept sets, whose changed callbacks run as each reply is
    // read: the data centre's one match and quote text is then still the reply's own.
    switch (message.id) {
    case FinancialDrexoStomp::kMsgData:
        if (IsMessageOf(message, sentimentId_))
            ShowSentiment(JsonUnescape(FinancialDrexoStomp::GetLastBody(kSentimentTopic)));
        break;
    case FinancialDrexoStomp::kMsgError:
        // With the id dropped, Update has an empty one to subscribe with again.
        sentimentId_.clear();
        break;
    case kMsgDayReset:
        // The page loads again soon, as when it opened, whatever reload its request waited for.
        pageHeld_ = false;
        KeepPageRequest(kSoon);
        ResetShares();
        sentimentId_.clear();
        break;
    default:
        break;
    }
    // None of the cases above sets the flag, so the base class sees these messages as well.
    if (!*handled)
        StrategyPageframeUI::OnMessage(message, handled);
}

void PowerTarvikPageframeUI::ShowSentiment(const std::string& body) {
    // Cleared before anything is checked, so a body that is refused below leaves the bar in its
    // empty colour instead of the shares of the message before.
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
    // Takes out what stands between prefix and suffix. The length check above keeps the
    // subtraction from going below zero: a body of 15 characters leaves 15 - 12 - 2 = 1.
    const std::string content =
        body.substr(kContentPrefix.size(), body.size() - kContentPrefix.size() - kContentSuffix.size());
    DataNode figures;
    float down = 0.0f;
    float up = 0.0f;
    if (JsonDoc(&figures).Parse(content)) {
        up = ShareOf(figures, "up_p");
        down = ShareOf(figures, "down_p");
    }
    // Figures that are missing, not finite or zero on both sides all end here: the marker is
    // hidden and both shares stay at 0.
    if (down <= 0.0f && up <= 0.0f) {
        showMarker(false);
        return;
    }
    downShare_ = down;
    upShare_ = up;
    SetShareCaptions(downShare_);
    if (!emotionPanel_ || !emotionButton_)
        return;
    // The place where the two colours meet, measured like the panel's own left. A panel at 10 with
    // a width of 300 and a down share of 40 gives 10 + 120 = 130.
    const double split =
        emotionPanel_->left + static_cast<double>(emotionPanel_->width) * static_cast<double>(downShare_) / 100.0;
    const int32_t width = emotionButton_->width;
    std::string caption;
    // The marker stands on the larger side, half its width away from the split. With a width of 20
    // and the panel above, a share of 40 puts its left at 130 + 10 = 140. A share of 60 moves the
    // split to 190 and the left to 190 - 30 = 160, so its right edge is at 180. Exactly 50 takes
    // the falling look.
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
    // Rounded down, and the rising part takes the remaining pixels, so no gap opens between them:
    // a width of 301 with a share of 33 gives 99 and 202. ShareOf keeps the share at 100 or less,
    // so the rest is not negative.
    const int32_t falling = static_cast<int32_t>(static_cast<float>(width) * downShare_ / 100.0f);
    canvas.color = palette::kFall.Vc();
    canvas.FillRect(falling, height);
    // FillRect takes only a size, so the second part needs its start set to where the first one
    // ends.
    canvas.MoveTo(falling, 0);
    canvas.color = palette::kRise.Vc();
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
    // One panel serves every tab, so its place and picture offset are saved here and put back
    // after drawing. Otherwise the offset of one tab would be added to that of the next.
    const float u = picture->u;
    const int32_t left = groupMarkPanel_->left;
    // The marks lie side by side, each a quarter of the bitmap wide: mark 3 starts at (3 - 1) / 4
    // = 0.5.
    picture->u = static_cast<float>(page.mark - 1) / static_cast<float>(kMarkCount);
    groupMarkPanel_->left = left + offset;
    // The template is hidden; it is drawn here only as the tab's mark.
    groupMarkPanel_->visible = true;
    groupMarkPanel_->Draw();
    groupMarkPanel_->visible = false;
    groupMarkPanel_->left = left;
    picture->u = u;
}

// History and next-day view exclude each other, so the other button is released first. The sets
// are then kept anew, because the two views come from different requests.
void PowerTarvikPageframeUI::OnHistoryButton() {
    if (tomorrowButton_)
        tomorrowButton_->down = false;
    if (ViewStockUI* panel = GetStockPanel())
        panel->ForgetScrollStock();
    KeepPageSets();
}

void PowerTarvikPageframeUI::OnTomorrowButton(VisualComponent*, const VCEventArgs&) {
    GameCenter* center = GameCenter::Instance();
    std::tm now{};
    GetMarketTime(now);
    // Without a data centre the day counts as no trading day, and the view is not refused.
    if (IsTomorrowRefused(now, center && center->isTradingDay)) {
        std::string text;
        ShowMessage(GetText(text, kTextTomorrowRefused), "err", 0, 0, true);
        // Released again, so that a later FillRows does not build the refused view.
        if (tomorrowButton_)
            tomorrowButton_->down = false;
        return;
    }
    // The history data cannot show the next day, so today's list is loaded again. The next-day
    // button stays pressed, and the rows take its view when the chain reaches FillRows.
    if (historyButton_ && historyButton_->down) {
        historyButton_->down = false;
        if (ViewStockUI* panel = GetStockPanel())
            panel->ForgetScrollStock();
        KeepPageSets();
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
    // Peek compares with the picker as it is, whereas Get would make one just for this test.
    if (result != kResultOk || !child || child != picker_.Peek())
        return;
    // The picker saved the member's choices in the profile; the member's product role stays as it is.
    if (GameCenter* center = GameCenter::Instance())
        center->LoadTarvikParameters();
    // Comes after the parameters are loaded, so that the rows are built with the new choices; no
    // request is needed.
    FillRows();
}

void PowerTarvikPageframeUI::OnInfoButton() {
    // The button's hint holds the address to open; a hint that is no web address leaves the click
    // without effect.
    if (infoButton_ && IsWebAddress(infoButton_->hint))
        Shell().OpenInBrowser(infoButton_->hint);
}

// ---------------------------------------------------------------------------------------------------------
// The pools

void PoolTarvikPageframeUI::BuildPages() {
    const PageRun run = mode_ == 1 ? kPoolShortRun : kPoolLongRun;
    // The pages keep the state and mark that AppendPageRun gave them, unlike those of the base
    // class.
    AppendPageRun(run.first, run.count, true);
}

KeptData PoolTarvikPageframeUI::PageRequest(const PageEntry& page) {
    KeptData data;
    const std::string id = page.id;
    const bool history = historyButton_ && historyButton_->down;
    data.message = history ? GameCenter::kMsgTarvikLongShortHistory : GameCenter::kMsgTarvikLongShortList;
    data.send = [id, history](GameCenter& center, const std::string& tag) {
        return history ? center.RequestTarvikLongShortHistory(id, true, tag)
                       : center.RequestTarvikLongShortList(id, true, tag);
    };
    // Asked once; in the session again 30 s after the next half hour, whenever the reply came.
    data.changed = [this, history] {
        // The test is made when the reply comes. Inside the session the page's request is kept
        // anew with a delay to the next half hour; outside it no reload is set here, and the page
        // keeps its list until it is opened again, the history view is switched or the day is
        // reset.
        const GameCenter* center = GameCenter::Instance();
        if (center && center->isTradingDay && IsSessionTime()) {
            std::tm now{};
            GetMarketTime(now);
            // A reply at 10:10:00 sets the next request 1230 s ahead, at 10:30:30. The quotes set
            // is not touched by this, so today's list can still ask for its quotes below.
            KeepPageRequest(PoolReloadDelay(now));
        }
        if (history)
            FillRows();
        else
            RequestQuotesForList();
    };
    return data;
}

// The long and the short pools share one way to build rows; only the history button changes it.
void PoolTarvikPageframeUI::FillRows() {
    if (ViewStockUI* panel = GetStockPanel(); panel && currentPage_)
        panel->FillFromTarvikPoolJson(IsOn(historyButton_));
}
