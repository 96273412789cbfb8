// The scout frame: the alert feed's long and short warnings, marked by eight kind filters, and with the
// HistoryButton pressed the feed's two pool lists. No page list and no tab strip.
#pragma once

#include "screens/strategy/StrategyPageframeUI.h"

#include <cstdint>
#include <set>
#include <string>

class ScoutPageframeUI : public StrategyPageframeUI {
    SCREEN_CLASS(ScoutPageframeUI)
public:
    static constexpr int32_t kFilterCount = 4;
    // A row's filter key: 2^(kind - 1) plus its side.
    static constexpr int32_t kLongSide = 16;
    static constexpr int32_t kShortSide = 32;
    static constexpr const char* kWarningTopic = "/topic/longShortWarning";
    static constexpr const char* kPoolTopic = "/topic/poolFilter";
    static constexpr const char* kPoolEmptyTopic = "/topic/poolEmptyFilter";

    ScoutPageframeUI() = default;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    // Show: the page frame's own show, then the scout's steps. Hide: the page frame's, and the busy indicator
    // this page switched on is switched off again.
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;
    // The scout has no pages.
    void LoadGroups() override {}
    void ReloadPages() override {}
    // The page frame's: the analysis panel, the main frame's pending stock.
    void OnFirstUpdate() override;

    // ---- Handlers of the layout's controls (after a toggle button flipped itself) ----
    void OnFilterButton(VisualComponent* sender, const VCEventArgs& args);
    void OnAllButton(VisualComponent* sender, const VCEventArgs& args);
    void OnLongButton(VisualComponent* sender, const VCEventArgs& args);
    void OnShortButton(VisualComponent* sender, const VCEventArgs& args);
    void OnOkButton(VisualComponent* sender, const VCEventArgs& args);

    // ---- State ----
    // The key of long (side 16) or short (side 32) filter i.
    static int32_t FilterKey(int32_t side, int32_t index) { return side + (1 << index); }
    const std::set<int32_t>& GetFilterSet() const { return filterSet_; }
    bool IsWaiting() const { return waiting_; }
    // Pool mode: the HistoryButton is pressed.
    bool InPoolMode() const;
    VCButton* GetFilterButton(int32_t side, int32_t index) const;
    VCButton* GetAllButton() const { return allButton_; }
    VCButton* GetLongButton() const { return longButton_; }
    VCButton* GetShortButton() const { return shortButton_; }
    VCButton* GetOkButton() const { return okButton_; }
    const std::string& GetPoolId() const { return pool_.id; }
    const std::string& GetPoolEmptyId() const { return poolEmpty_.id; }

protected:
    void OnHistoryButton() override;

private:
    // A pool topic this frame subscribes: its id and the last text received.
    struct PoolTopic {
        const char* topic;
        std::string id;
        std::string text;
    };

    static void SetDown(VCButton* button, bool down);
    static bool IsDown(const VCButton* button);
    void SetFiltersEnabled(bool enabled);
    // Steps of the buttons, shared by their handlers and the show.
    void PressAll();
    void ApplyFilters();
    void ChooseSide(bool longSide);
    // Rows of the warning text, marked by the applied filter.
    void ShowWarnings();
    // Rows of the pool text of the pressed side button.
    void ShowPool(const PoolTopic& pool);
    // Re-reads a topic's text from its last body; an empty body keeps the old text.
    static void ReadPoolText(PoolTopic& pool);
    // Switches the busy indicator in every window.
    static void BroadcastBusy(bool on);

    VCButton* allButton_ = nullptr;
    VCButton* longButton_ = nullptr;
    VCButton* shortButton_ = nullptr;
    VCButton* okButton_ = nullptr;
    VCButton* filterLong_[kFilterCount] = {};
    VCButton* filterShort_[kFilterCount] = {};

    std::set<int32_t> filterSet_;  // the applied filter
    bool waiting_ = false;         // this page switched the busy indicator on and waits for the warnings
    std::string warningText_;
    PoolTopic pool_{kPoolTopic, {}, {}};
    PoolTopic poolEmpty_{kPoolEmptyTopic, {}, {}};
};
