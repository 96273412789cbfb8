// The market overview: the three live index charts and the data sets that keep the overview's panels fed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "datacenter/KeptSets.h"
#include "screens/market/IndexChartPanels.h"
#include "ui/ScreenKit.h"

class VCLabel;

class MarketUI : public IndexChartScreen {
    SCREEN_CLASS(MarketUI)
public:
    // The data requests of the overview, one kept data set each, sent through SendRequest.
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
    };
    static constexpr int32_t kRequestCount = 9;
    // The reply message that answers a request.
    static int32_t ReplyOf(Request request);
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

    // The set kept for a request while the overview is shown; kNone while it is hidden.
    KeepId GetKept(Request request) const { return kept_[static_cast<int32_t>(request)]; }

    // When the periodic panels last arrived (Taipei time); empty until they do.
    std::string sectorUpdatedAt;
    std::string moneyFlowUpdatedAt;
    std::string upDownUpdatedAt;
    // ---- Countdowns in seconds of the panels' own timing; at or below 0 idle ----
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
    // Sends one request through the data centre under the kept set's `tag`; false when it was not sent. Tests
    // record instead.
    virtual bool SendRequest(Request request, const std::string& tag);

private:
    // Keeps the overview's sets on show; hiding releases them, so a hidden overview asks nothing.
    void KeepRequests();
    KeepId KeepRequest(Request request, float firstDelay, float period, std::function<bool()> due,
                       std::function<void()> changed);
    // Whether the futures ranking is asked again now: until it first arrives always, then on a trading day
    // from 08:45 to 13:45.
    bool FuturesRankingDue() const;
    void UpdateRealLabels();
    static std::string MarketNow();

    void OnTrackButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFullButton(VisualComponent* sender, const VCEventArgs& args);
    void OnViewFutureButton(VisualComponent* sender, const VCEventArgs& args);
    void OnViewButton(VisualComponent* sender, const VCEventArgs& args);
    void OnInfoButton(VisualComponent* sender, const VCEventArgs& args);

    KeptSets keeps_{this};
    KeepId kept_[kRequestCount] = {};
    bool futuresRankingHeld_ = false;  // the ranking arrived since the show or the day's reset
};
