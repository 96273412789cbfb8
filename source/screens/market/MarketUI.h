// The market overview: the three live index charts and the request spine that keeps the overview's panels fed.
#pragma once

#include <cstdint>
#include <string>

#include "screens/market/IndexChartPanels.h"
#include "ui/ScreenKit.h"

class VCLabel;

class MarketUI : public IndexChartScreen {
    SCREEN_CLASS(MarketUI)
public:
    // The data requests of the overview, sent through SendRequest.
    enum class Request : int32_t {
        kSectorLong,
        kSectorShort,
        kEtfHoldings,
        kMoneyFlow,
        kFuturesRanking,
        kCorporate,
        kMarketCorporate,
        kUpDownCount,
        kUpDownTrendline,
        kDataToken,
    };
    static constexpr int32_t kRealLabels = 6;
    static constexpr int32_t kGroupPanels = 6;
    static constexpr int32_t kVLinePanels = 4;

    MarketUI();
    ~MarketUI() override;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // The refresh gate of the periodic requests: on a trading day always during the session and never in the
    // strict form before the open; otherwise only while nothing has arrived yet (the text is empty).
    static bool ShouldRequestNow(const std::string& updatedAt, bool strict);

    // ---- Countdowns in seconds; at or below 0 idle ----
    float sectorLongCountdown = 0.0f;
    float sectorShortCountdown = 0.0f;
    std::string sectorUpdatedAt;
    float moneyFlowCountdown = 0.0f;
    std::string moneyFlowUpdatedAt;
    float corporateCountdown = 0.0f;
    float marketCorporateCountdown = 0.0f;
    float etfHoldingsCountdown = 0.0f;
    float futuresRankingCountdown = 0.0f;
    float upDownCountdown = 0.0f;
    std::string upDownUpdatedAt;
    float realLabelCountdown = 0.0f;
    float futuresSortCountdown = 0.0f;
    float futuresRedrawCountdown = 0.0f;
    float weightSortCountdown = 0.0f;
    int32_t maxBucketCount = 0;
    int32_t trendScaleMax = 0;

    VisualComponent* bgPanel = nullptr;
    VisualComponent* bgBasePanel = nullptr;
    VisualComponent* seperatePanel[2] = {nullptr, nullptr};
    VCLabel* netFlowLabel[3] = {nullptr, nullptr, nullptr};
    VCLabel* realLabel[kRealLabels] = {};
    VisualComponent* groupPanel[kGroupPanels] = {};
    VisualComponent* vLinePanel[kVLinePanels] = {};
    VisualComponent* weightStockPanel = nullptr;
    VisualComponent* futureListBox = nullptr;
    VisualComponent* stdPanel = nullptr;

protected:
    // Sends one request through the data centre; false when it was not sent. Tests record instead.
    virtual bool SendRequest(Request request);

private:
    void ResetRequestCountdowns();
    void StepCountdowns(float dt);
    void UpdateRealLabels();
    // A reply of the table: status 0 runs `onSuccess`, 401 renews the token, any other status re-arms
    // `errorCountdown` to 5 s.
    template <class Success>
    void OnReply(int32_t status, float& errorCountdown, Success onSuccess);
    static std::string MarketNow();

    void OnTrackButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFullButton(VisualComponent* sender, const VCEventArgs& args);
    void OnViewFutureButton(VisualComponent* sender, const VCEventArgs& args);
    void OnViewButton(VisualComponent* sender, const VCEventArgs& args);
    void OnInfoButton(VisualComponent* sender, const VCEventArgs& args);
};
