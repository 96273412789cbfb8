// The robot-pick page: the member ticks robot strategies of a long and a short side in a pick grid; the list
// holds every stock a ticked strategy picked, each row carrying the strategies that picked it. The
// strategies' stocks come from the data service's rankings (one request chain per side, kept fresh in trading
// hours) and from six live topics of the alert feed. No page list and no tab strip.
#pragma once

#include "screens/strategy/PickGrid.h"
#include "screens/strategy/StrategyPageframeUI.h"

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>

class AIPageframeUI : public StrategyPageframeUI {
    SCREEN_CLASS(AIPageframeUI)
public:
    // The strategies of each side: a count text, then one caption text per strategy.
    static constexpr int32_t kLongCountText = 2500;
    static constexpr int32_t kShortCountText = 2520;
    // The counts stay inside their runs: the long run ends before the short count, the short one before 2551.
    static constexpr int32_t kMaxLongStrategies = 19;
    static constexpr int32_t kMaxShortStrategies = 30;
    // Strategies whose stocks are split from the two bull/bear type lists.
    static constexpr int32_t kType206Only = 2523;
    static constexpr int32_t kType202Only = 2524;
    static constexpr int32_t kBothTypes = 2525;
    // The side's chain runs again this long after it started, while the refresh window is open.
    static constexpr float kChainStart = 0.001f;
    static constexpr int32_t kTopicCount = 6;

    // A live topic whose last body lists one strategy's stocks.
    struct RobotTopic {
        const char* topic;
        int32_t side;
        int32_t strategyId;
        std::string id;                   // "sub-N" once subscribed; empty: to subscribe
        std::deque<std::string> symbols;  // the "stockNo" of each "stocks" element of the last body
    };

    AIPageframeUI();

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;
    // The page has no page list.
    void LoadGroups() override {}
    void ReloadPages() override {}
    // The page frame's: the analysis panel, the main frame's pending stock.
    void OnFirstUpdate() override;
    // The page frame's layout of the buttons (the bond button for a bond stock), then this page's row: from
    // PageButton0 at its layout place leftwards, the bond button next to it, the plus button before the row.
    void ArrangeControls(int32_t role) override;

    // ---- Strategies and rows ----
    // The strategy count of a side from its count text, kept inside the side's run.
    static int32_t StrategyCount(int32_t side);
    // The grid's cells for the side's strategies, ticked as the side's set says, laid out.
    void BuildStrategyCells(int32_t side);
    void LayoutCells();
    // The list rebuilt from the stocks of every strategy of the side that its set holds.
    void RebuildRows(int32_t side);
    // The stocks of one strategy, as the data centre's lists and the topics hold them now.
    std::deque<std::string> StrategySymbols(int32_t strategyId) const;
    // Re-reads a topic's stocks from its last body; the rows pick them up at the next rebuild.
    void ReadTopicStocks(int32_t index);
    // Whether a side's timed refresh may run now: a trading day between 09:00 and 13:35 (UTC+8).
    static bool InRefreshWindow();

    // ---- Handlers of the layout's controls ----
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnOkButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCellsTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnCellsTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintCells(VisualComponent* sender, const VCEventArgs& args);

    // ---- State ----
    const PickGrid& GetGrid() const { return grid_; }
    int32_t GetSide() const { return grid_.GetSide(); }
    const std::set<int32_t>& GetStrategySet(int32_t side) const { return side == 1 ? shortSet_ : longSet_; }
    const RobotTopic& GetTopic(int32_t index) const { return topics_[static_cast<size_t>(index)]; }
    VCButton* GetOkButton() const { return grid_.GetControls().okButton; }
    // The kept set of a chain step of the current side (kNone when none is kept).
    KeepId GetChainSet(size_t step) const {
        return step < chainSets_.size() ? chainSets_[step] : KeepId::kNone;
    }

private:
    // Keeps the side's request chain, its first request after `firstDelay`; the other side's is released.
    void KeepChain(int32_t side, float firstDelay);
    void ClearTopicIds(bool currentSideOnly);
    // The side switch's own steps, after the grid's.
    void SwitchToSide(int32_t side);
    void ChainPageButtons();

    PickGrid grid_{kRobotPickRules};
    std::set<int32_t> longSet_;
    std::set<int32_t> shortSet_;
    std::array<RobotTopic, kTopicCount> topics_;
    // The current side's chain, in request order; the steps after the first are asked by the one before.
    std::array<KeepId, 6> chainSets_{};
    bool chainStarted_ = false;  // the current chain's first request went out since it was kept
    bool setsFilled_ = false;    // the strategy sets hold every strategy once, at the first creation
};
