// The market and futures induction screens: construction and codes, the request chain, the live feed, the
// messages, showing, the layout on resize, the futures' function list and the registration.
#include "screens/market/MarketInductionUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "foundation/StringPreset.h"
#include "net/LumeriFutureStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/SubscribedExponent.h"
#include "net/SubscribedFuture.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/IndexChartPanels.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"

namespace {

constexpr int32_t kMarketInductListedFeed = 3003;
constexpr int32_t kMarketInductCounterFeed = 3006;
constexpr int32_t kMarketInductFuturesFeed = 3009;
constexpr const char* kMarketInductListed = "Y9999";
constexpr const char* kMarketInductCounter = "OTC99";
constexpr int32_t kMarketInductCandles = 999;
// The futures' six list items stand for these functions; 4 to 6 (the institutional panes) have no figures.
constexpr int32_t kMarketInductTxfFunctions[MarketTxfInductionUI::kTxfFunctionItems] = {0, 1, 2, 3, 7, 8};

// The futures feed as the market screens reach it: the index chart screen's hooks, which a test replaces.
struct MarketInductFutureFeed : IndexChartScreen {
    using IndexChartScreen::FindFutureTopic;
    using IndexChartScreen::SubscribeFutureTopic;
};

template <class T>
MarketInductionUI::ListStamp MarketInductStampOf(const GuardedList<T>& list) {
    GuardedListLock lock(list);
    MarketInductionUI::ListStamp stamp;
    stamp.size = list.Size();
    if (stamp.size > 0)
        stamp.front = list.At(0);
    stamp.taken = true;
    return stamp;
}

// Whether the list still holds what this screen's reply left in it.
template <class T>
bool MarketInductStampHolds(const MarketInductionUI::ListStamp& stamp, const GuardedList<T>& list) {
    GuardedListLock lock(list);
    if (!stamp.taken || list.Size() != stamp.size)
        return false;
    return stamp.size == 0 || list.At(0).Get() == stamp.front.Get();
}

}  // namespace

void MarketInductionUI::TakeCandles() {
    if (const GameCenter* center = GameCenter::Instance())
        candleStamp_ = futures_ ? MarketInductStampOf(center->txfCandleList1)
                                : MarketInductStampOf(center->marketChartList1);
}

void MarketInductionUI::TakeMarks() {
    if (const GameCenter* center = GameCenter::Instance())
        marksStamp_ = MarketInductStampOf(center->marrowinHighLowList);
}

bool MarketInductionUI::CandlesHeld() const {
    const GameCenter* center = GameCenter::Instance();
    if (!center)
        return false;
    return futures_ ? MarketInductStampHolds(candleStamp_, center->txfCandleList1)
                    : MarketInductStampHolds(candleStamp_, center->marketChartList1);
}

bool MarketInductionUI::MarksHeld() const {
    const GameCenter* center = GameCenter::Instance();
    return center && marksStamp_.size > 0 && MarketInductStampHolds(marksStamp_, center->marrowinHighLowList);
}

RefPtr<SubscribedExponent> MarketInductionUI::FindIndex(const std::string& topic) {
    return topic.empty() ? RefPtr<SubscribedExponent>() : indexchart::FindIndexTopic(topic);
}

RefPtr<SubscribedFuture> MarketInductionUI::FindFuture(const std::string& topic) {
    return topic.empty() ? RefPtr<SubscribedFuture>() : MarketInductFutureFeed::FindFutureTopic(topic);
}

void RegisterMarketInductionScreens() {
    kit::RegisterScreen<MarketInductionUI>();
    kit::RegisterScreen<MarketTxfInductionUI>();
}

// ---------------------------------------------------------------------------------------------------------
// Construction and codes

MarketInductionUI::MarketInductionUI(const std::string& instrument) : MarketInductionUI(instrument, false) {}

MarketInductionUI::MarketInductionUI(const std::string& instrument, bool isFutures)
    : AnalyseInductionUI(nullptr), futures_(isFutures) {
    if (!futures_) {
        // The institutional figures come in units of 1; their grid reads in 100 millions and pane 9 has no
        // usage line.
        figureLabels_ = [](double value) {
            std::string text;
            return GetText(text, 58, static_cast<double>(static_cast<float>(value) / 100000.0f));
        };
        corp23Line_ = false;
    }
    // The futures' constructor sets its own code, with its own feed.
    if (!futures_)
        SetCode(instrument);
}

MarketInductionUI::~MarketInductionUI() = default;

void MarketInductionUI::SetCode(const std::string& instrument) {
    code_ = instrument;
    if (code_ == kMarketInductListed)
        GetText(feedSymbol_, kMarketInductListedFeed);
    else if (code_ == kMarketInductCounter)
        GetText(feedSymbol_, kMarketInductCounterFeed);
    // Another index's marks and bars are not this one's.
    candleStamp_ = {};
    marksStamp_ = {};
}

MarketTxfInductionUI::MarketTxfInductionUI(const std::string& instrument)
    : MarketInductionUI(instrument, true) {
    SetCode(instrument);
}

MarketTxfInductionUI::~MarketTxfInductionUI() = default;

void MarketTxfInductionUI::SetCode(const std::string& instrument) {
    code_ = instrument;
    GetText(feedSymbol_, kMarketInductFuturesFeed);
    // Only this screen's own marks are forgotten: the shared list keeps what other screens asked for.
    candleStamp_ = {};
    marksStamp_ = {};
}

void MarketInductionUI::ReadLastPrice() {
    RefPtr<SubscribedExponent> record = FindIndex(feedSymbol_);
    double value = 0.0, change = 0.0, percent = 0.0, turnover = 0.0;
    int32_t part1 = 0;
    std::string time;
    if (record && !record->IsQuoteEmpty() &&
        record->GetLatest(value, change, percent, part1, turnover, time) && std::isfinite(value))
        lastPrice_ = static_cast<float>(value);
}

void MarketTxfInductionUI::ReadLastPrice() {
    RefPtr<SubscribedFuture> record = FindFuture(feedSymbol_);
    double price = 0.0, open = 0.0, bid = 0.0, ask = 0.0;
    int32_t volume = 0, contracts = 0;
    std::string time;
    if (record && record->SubscribedStock::GetLastMatch(price, volume, contracts, open, time, bid, ask) &&
        std::isfinite(price))
        lastPrice_ = static_cast<float>(price);
}

// ---------------------------------------------------------------------------------------------------------
// The request chain: K-line rows, the index's institutional rows (not for the futures), the high/low marks,
// then the chart. A 401 renews the token and the keeper asks the same step again.

void MarketInductionUI::KeepRequestSets() {
    keeps_.ReleaseAll();
    auto step = [this](void (MarketInductionUI::*next)()) {
        return [this, next] {
            if (IsVisible() && !chainStart_ && !code_.empty())
                (this->*next)();
        };
    };
    auto keep = [this](const char* what, int32_t message, KeptToken token,
                       std::function<bool(GameCenter&, const std::string&)> send,
                       std::function<void()> changed, bool busyOff) {
        return ChainSet(what, message, token, std::move(send), std::move(changed), busyOff);
    };

    // The K-line reply is this screen's at the moment it lands: it is stamped before the next step.
    auto candlesIn = [this, next = step(futures_ ? &MarketInductionUI::AskIndexMarks
                                                 : &MarketInductionUI::AskIndexCorporate)] {
        TakeCandles();
        next();
    };
    KeptData candles = futures_ ? keep(
                                      "futures K-line rows", GameCenter::kMsgTxfCandle, KeptToken::kData,
                                      [](GameCenter& center, const std::string& tag) {
                                          return center.RequestTxfCandle304988a(true, tag);
                                      },
                                      candlesIn, true)
                                : keep(
                                      "index K-line rows", GameCenter::kMsgMarketChart, KeptToken::kData,
                                      [this](GameCenter& center, const std::string& tag) {
                                          return center.RequestMarketChart10001a(code_, kMarketInductCandles,
                                                                                 true, false, tag);
                                      },
                                      candlesIn, true);
    candles.answers = [](const KeptReply& reply) { return reply.p2 == 1; };
    indexSets_[kCandleStep] = keeps_.Keep(std::move(candles));

    if (!futures_)
        indexSets_[kCorporateStep] = keeps_.Keep(keep(
            "index institutional rows", GameCenter::kMsgCorporateData, KeptToken::kData,
            [this](GameCenter& center, const std::string& tag) {
                return center.RequestCorporateData10002a(code_, kMarketInductCandles, true, tag);
            },
            step(&MarketInductionUI::AskIndexMarks), false));

    indexSets_[kHighLowStep] = keeps_.Keep(keep(
        "high/low marks", GameCenter::kMsgMarrowinHighLow, KeptToken::kMarrowin,
        [this](GameCenter& center, const std::string& tag) {
            return center.RequestMarrowinHighLow(code_, true, tag);
        },
        [this, next = step(&MarketInductionUI::LoadChartData)] {
            TakeMarks();
            next();
        },
        false));
}

void MarketInductionUI::AskIndexCandles() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    if (CandlesHeld() && candleStamp_.size > 0) {
        if (futures_)
            AskIndexMarks();
        else
            AskIndexCorporate();
    } else {
        KeptSets::AskNow(indexSets_[kCandleStep]);
    }
}

void MarketInductionUI::AskIndexCorporate() {
    // The reply files an index's rows under its code, so a list named with the other index is asked again.
    GameCenter* center = GameCenter::Instance();
    if (center && charts::HeldFor(center->corporateList1, code_) == 0)
        KeptSets::AskNow(indexSets_[kCorporateStep]);
    else
        AskIndexMarks();
}

// The marks carry no instrument: only the ones this screen's own reply left are placed.
void MarketInductionUI::AskIndexMarks() {
    if (MarksHeld())
        LoadChartData();
    else if (!KeptSets::AskNow(indexSets_[kHighLowStep]))
        LoadChartData();
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame update, the feed and the messages

void MarketInductionUI::Update(float dt) {
    // The stock panel's update builds the pending summary; it sends nothing without a stock.
    AnalyseInductionUI::Update(dt);
    if (!ControlsComplete() || code_.empty())
        return;
    if (TakeChainStart())
        AskIndexCandles();
    if (subscriptionId_.empty() && !feedSymbol_.empty()) {
        std::string id;
        const bool ready = futures_ ? MarketInductFutureFeed::SubscribeFutureTopic(feedSymbol_, id)
                                    : indexchart::SubscribeIndexTopic(feedSymbol_, id);
        subscriptionId_ = id;
        if (ready) {
            ReadLastPrice();
            UpdateLiveQuote();
        }
    }
}

void MarketInductionUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the screen leaves every message to the others; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    const int32_t update = futures_ ? LumeriFutureStomp::kMsgQuote : NyrelExponentStompClient::kMsgIndex;
    const int32_t lost = futures_ ? LumeriFutureStomp::kMsgError : NyrelExponentStompClient::kMsgError;
    const std::string id = message.text ? *message.text : std::string();
    bool taken = false;
    if (message.id == update) {
        if (!id.empty() && id == subscriptionId_) {
            ReadLastPrice();
            UpdateLiveQuote();
            RefreshSummary();
        }
    } else if (message.id == lost) {
        subscriptionId_.clear();
    } else if (message.id == GameCenter::kMsgMarketChart || message.id == GameCenter::kMsgTxfCandle) {
        taken = true;  // the kept sets hear their own replies
    }
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        AnalyseInductionUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Showing

void MarketInductionUI::OnVisibleChanged(bool visible) {
    // Each show asks the K-lines again (and the futures their marks): what this screen's replies left is
    // forgotten, not the shared lists, which other screens may be showing.
    if (visible) {
        candleStamp_ = {};
        if (futures_)
            marksStamp_ = {};
    }
    AnalyseInductionUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    GetText(noDataLabel_->caption, code_.empty() ? texts::kNoData : texts::kLoading);
}

// ---------------------------------------------------------------------------------------------------------
// Layout: the charts over the whole width, the switches in a row under the price chart, the function
// buttons over the scroll bar

void MarketInductionUI::OnResize(int32_t width, int32_t height) {
    if (!FitBackground(width, height))
        return;
    const int32_t bottom = BackgroundBottom();

    PlaceWindowStrip(bottom);

    // The function buttons in a row over the strip; the futures have no institutional panes (4 to 6).
    const int32_t gap = funcButtons_[0]->left - bgPanel_->left;
    VCButton* before = nullptr;
    for (size_t i = 0; i < funcButtons_.size(); ++i) {
        VCButton* button = funcButtons_[i];
        button->top = filterPanel_->top - (3 * button->height) / 2;
        if (futures_ && i >= 4 && i <= 6) {
            button->Hide();
            continue;
        }
        if (i >= 2 && before)
            button->left = before->left + gap + before->width;
        before = button;
    }
    funcButtons_[0]->Hide();

    SplitChartHeights();

    // The switches in one row in the band under the date labels.
    for (size_t j = 0; j < bitCheckBoxes_.size(); ++j) {
        VCCheckBox* box = bitCheckBoxes_[j];
        box->top = seperatePanel_->top - (box->height + dateLabel_->height) / 2;
        if (j >= 1) {
            VCCheckBox* left = bitCheckBoxes_[j - 1];
            left->Update();  // its caption measured in the font just scaled
            box->left = left->left + left->GetTotalWidth() + left->width;
        }
    }

    volumePanel_->top = seperatePanel_->top + seperatePanel_->height;
    funcSelectButton_->top = volumePanel_->top;
    funcOpenButton_->top = volumePanel_->top + (funcSelectButton_->height - funcOpenButton_->height) / 2;
    funcListBox_->top = funcSelectButton_->top + funcSelectButton_->height;
    funcListBox_->height = static_cast<int32_t>(funcListBox_->items.size()) * funcListBox_->itemHeight;

    stack_.FitWidth(chartPanel_->width);
    ComputeVisibleRanges();
    RefreshSummary();
    TakeBackgroundSize();
}

// ---------------------------------------------------------------------------------------------------------
// The futures' function list

int32_t MarketTxfInductionUI::FunctionOfItem(int32_t item) {
    if (item < 0 || item >= kTxfFunctionItems)
        return -1;
    return kMarketInductTxfFunctions[item];
}

void MarketTxfInductionUI::ApplySelectedItem(VisualComponent*, const VCEventArgs&) {
    if (!funcListBox_)
        return;
    // Only the six items map to functions; a press outside them (-1) or on a longer list's extra line only
    // closes the list.
    const int32_t picked = funcListBox_->rowIndex;
    const int32_t function = FunctionOfItem(picked);
    if (function >= 0 && picked < static_cast<int32_t>(funcListBox_->items.size())) {
        upperFunction_ = function;
        if (funcSelectButton_)
            funcSelectButton_->caption = funcListBox_->ItemText(static_cast<size_t>(picked));
    }
    if (funcOpenButton_)
        funcOpenButton_->down = false;
    funcListBox_->Hide();
}
