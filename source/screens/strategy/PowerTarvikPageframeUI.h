// The Tarvik strategy frames: the service's signal, bull/bear and joker strategies one per tab with the market
// sentiment bar above the list, and its subclass for the long/short stock pools.
#pragma once

#include "screens/strategy/StrategyPageframeUI.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

class ParameterPickUI;

class PowerTarvikPageframeUI : public StrategyPageframeUI {
    SCREEN_CLASS(PowerTarvikPageframeUI)
public:
    static constexpr const char* kSentimentTopic = "/topic/sentiment/star";
    // The marks of the joker set's tabs, side by side in GroupMarkPanel's bitmap.
    static constexpr int32_t kMarkCount = 4;
    // The texts of the marker's two looks and of the refused next-day view.
    static constexpr int32_t kTextMarkerUp = 8206;
    static constexpr int32_t kTextMarkerDown = 8207;
    static constexpr int32_t kTextTomorrowRefused = 8208;
    static constexpr int32_t kTextPercent = 9;

    // How a page is loaded, from its strategy code.
    enum class Chain { kSignal, kCowbear, kJoker };
    static Chain ChainOf(const std::string& id);
    // The symbols of the data centre's strategy-history list as a request body, in list order and each once;
    // a symbol is compared whole, so "2330" after "23301" is still asked for. Empty when there is none.
    static std::string HistorySymbolsBody();
    // Seconds from `now` to the next pool reload: 30 s past the next half hour counted from 09:00.
    static float PoolReloadDelay(const std::tm& now);
    // Whether the next-day view is refused at `now`: on a trading day after 08:25:00 and before 12:30:00.
    static bool IsTomorrowRefused(const std::tm& now, bool tradingDay);

    PowerTarvikPageframeUI();
    ~PowerTarvikPageframeUI() override;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OpenPage(PageEntry* page) override;

    // Rebuilds the list's rows from the data of the current page.
    virtual void FillRows();

    // ---- Links of the request chains ----
    void RequestQuotesForList();
    void RequestMatchForList();
    void OnMatchReply();

    // ---- The sentiment bar ----
    // Applies one message of the sentiment topic (already unescaped).
    void ShowSentiment(const std::string& body);
    void PaintEmotionBar(VisualComponent* sender, const VCEventArgs& args);

    // ---- Handlers ----
    void OnTomorrowButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSettingButton(VisualComponent* sender, const VCEventArgs& args);
    // The parameter picker, made (hidden, a child of the frame) on first use; null when it does not open.
    ParameterPickUI* GetParameterPicker();

    // ---- State ----
    float GetDownShare() const { return downShare_; }
    float GetUpShare() const { return upShare_; }
    const std::string& GetSentimentId() const { return sentimentId_; }
    VCButton* GetTomorrowButton() const { return tomorrowButton_; }
    VCButton* GetEmotionButton() const { return emotionButton_; }
    VCLabel* GetEmotionGLabel() const { return emotionGLabel_; }
    VCLabel* GetEmotionRLabel() const { return emotionRLabel_; }
    VisualComponent* GetEmotionPanel() const { return emotionPanel_; }
    VisualComponent* GetGroupMarkPanel() const { return groupMarkPanel_; }
    // The reply the current page's chain waits for, 0 when none.
    int32_t GetAwaitedReply() const { return awaitedReply_; }

protected:
    void ShowFrame() override;
    void BuildPages() override;
    std::vector<int32_t> PageButtonChain() const override;
    void OnHistoryButton() override;
    void OnInfoButton() override;
    void PaintTabExtras(const PageEntry& page, int32_t offset) override;

    // Whether a button is on: visible and pressed.
    static bool IsOn(const VCButton* button);
    // The down share 50 and both captions to match.
    void ResetShares();
    void SetShareCaptions(float downShare);
    // Sends the first request of the current page's chain and re-arms the countdown by its window.
    void SendPageRequest();
    // Remembers a request the chain sent (`sent`) and the reply it now waits for; `tag` is the value a
    // tagged reply (quotes, match) brings back, 0 for the others.
    void Await(bool sent, int32_t reply, int32_t tag = 0);
    // The gate of a chain reply: false when the reply is not this frame's (left to the others) or answers a
    // page no longer shown (dropped); *handled is set for every reply of this frame.
    bool TakeChainReply(const UIMessage& message, bool* handled);
    // The chain's status gate: a 401 renews the service's token and reloads once it is back.
    bool AcceptChainReply(const UIMessage& message, TokenService service);

    VisualComponent* groupMarkPanel_ = nullptr;
    VCButton* tomorrowButton_ = nullptr;
    VCButton* settingButton_ = nullptr;
    VisualComponent* emotionPanel_ = nullptr;
    VCButton* emotionButton_ = nullptr;
    VCLabel* emotionGLabel_ = nullptr;
    VCLabel* emotionRLabel_ = nullptr;

    std::string sentimentId_;  // "sub-N" while the sentiment topic is subscribed
    float downShare_ = 0.0f;   // percentages of the last sentiment message
    float upShare_ = 0.0f;
    PopupSlot<ParameterPickUI> picker_;

    // Requests of the chains not answered yet, by reply id; of those, the ones an earlier page sent.
    std::map<int32_t, int32_t> inFlight_;
    std::map<int32_t, int32_t> stale_;
    int32_t awaitedReply_ = 0;
    // The quote and match replies are shared by both frames (and the data centre keeps one text of each), so
    // those requests carry a tag, unique across the frames, that their replies bring back: the tags this
    // frame sent and has not heard back, and the one the current page waits for.
    std::set<int32_t> sentTags_;
    int32_t awaitedTag_ = 0;
    // A 401 from the data service expired its token: the page reloads when the new one arrives.
    bool reloadOnDataToken_ = false;
};

// The long/short stock pools: one request per page, reloaded on the half hours of the session.
class PoolTarvikPageframeUI : public PowerTarvikPageframeUI {
    SCREEN_CLASS(PoolTarvikPageframeUI)
public:
    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FillRows() override;

protected:
    void BuildPages() override;
};
