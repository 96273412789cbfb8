// The Tarvik strategy frames: the service's signal, bull/bear and joker strategies one per tab with the
// market sentiment bar above the list, and its subclass for the long/short stock pools.
#pragma once

#include "screens/strategy/StrategyPageframeUI.h"

#include <cstdint>
#include <ctime>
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

    // ---- Links of the request chains: the page's request, then the match or the quotes its rows need ----
    // The quotes of the history list's stocks, or the rows at once when there are none to ask for.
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
    // The reply the current page's chain waits for (or the token its request waits for), 0 when none.
    int32_t GetAwaitedReply() const;
    // The current page's sets: its request, the match and the quotes; kNone without a page or while hidden.
    KeepId GetPageSet() const { return pageSet_; }
    KeepId GetMatchSet() const { return matchSet_; }
    KeepId GetQuotesSet() const { return quotesSet_; }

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
    // The current page's request as a kept set: its send, reply, refresh and next link. Pool has its own.
    virtual KeptData PageRequest(const PageEntry& page);
    // Keeps the current page's sets anew (an earlier page's replies then answer none), its request asked
    // kSoon from now; without a page, none.
    void KeepPageSets();
    // Keeps the page's request alone anew, asked `firstDelay` from now.
    void KeepPageRequest(float firstDelay);

private:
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

    KeepId pageSet_ = KeepId::kNone;
    KeepId matchSet_ = KeepId::kNone;
    KeepId quotesSet_ = KeepId::kNone;
    int32_t pageReply_ = 0;  // the message of the page's request
    // The page's request has been answered since its sets were kept: its refreshes then keep to their window.
    bool pageHeld_ = false;
};

// The long/short stock pools: one request per page, reloaded on the half hours of the session.
class PoolTarvikPageframeUI : public PowerTarvikPageframeUI {
    SCREEN_CLASS(PoolTarvikPageframeUI)
public:
    void FillRows() override;

protected:
    void BuildPages() override;
    KeptData PageRequest(const PageEntry& page) override;
};
