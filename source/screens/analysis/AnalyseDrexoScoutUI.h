// The Drexo scout panel of a stock page frame: the Drexo chart panel with a third list tab, the day's scout
// signals of the page's stock as the Drexo feed publishes them on its two pool topics, newest first under
// date headings, each with its letters, period label and rank of the day, price and change.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/analysis/AnalyseDrexoChartUI.h"
#include "screens/analysis/DrexoScoutRows.h"
#include "ui/ScreenKit.h"

class DataNode;
class VCScrollBar;

class AnalyseDrexoScoutUI : public AnalyseDrexoChartUI {
public:
    static constexpr int32_t kScoutMenuCount = 3;  // MenuButton0-2: trade detail, large orders, scout list
    static constexpr const char* kPoolTopicPrefix = "/topic/poolHistoryDaily.";
    static constexpr const char* kEmptyPoolTopicPrefix = "/topic/poolEmptyHistoryDaily.";

    explicit AnalyseDrexoScoutUI(SelectedStock* stock = nullptr) : AnalyseDrexoChartUI(stock) {}
    ~AnalyseDrexoScoutUI() override;

    PANEL_CLASS(AnalyseDrexoScoutUI, GetStock())
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // The three-way tab switch: the trade detail, the large orders, the scout list.
    void SelectScoutMenu(VisualComponent* button);
    // Fills a row (zeroed, of the pool source) from one "stocks" entry; false for an entry too short for its
    // cuts (a time shorter than a date and time, a period type shorter than its period's place).
    static bool ParseScoutEntry(ScoutRow& row, const DataNode& entry);
    // The period label's text id of a type ("long30" -> 6991); 0 for one not in the table.
    static int32_t PeriodTextOf(const std::string& type);
    // The rows of both bodies, ranked and lettered per date in time order, newest first.
    static std::vector<ScoutRow> RowsOf(const std::string& pool, const std::string& emptyPool);
    void BuildScoutRows();
    void LayoutScoutRows();
    void DrawScoutRows(VisualComponent* sender, const VCEventArgs& args);
    void OnScoutMenuButton(VisualComponent* sender, const VCEventArgs& args);

    const std::vector<ScoutRow>& GetScoutRows() const { return scoutRows_; }
    const std::string& GetPoolSubscriptionId() const { return poolSubscriptionId_; }
    const std::string& GetPoolTopic() const { return poolTopic_; }
    const std::string& GetPoolBody() const { return poolBody_; }
    const std::string& GetEmptyPoolSubscriptionId() const { return emptyPoolSubscriptionId_; }
    const std::string& GetEmptyPoolTopic() const { return emptyPoolTopic_; }
    const std::string& GetEmptyPoolBody() const { return emptyPoolBody_; }

    // ---- Controls (the layout's), for the tests ----
    const std::array<VCButton*, kScoutMenuCount>& GetScoutMenuButtons() const { return scoutMenuButtons_; }
    VisualComponent* GetItemListPanel() const { return itemListPanel_; }
    VisualComponent* GetTriggerBoardPanel() const { return triggerBoardPanel_; }
    const ScoutRowTemplates& GetRowTemplates() const { return rowTemplates_; }
    VCLabel* GetNoneLabel() const { return noneLabel_; }
    VCScrollBar* GetScrollBar1() const { return scrollBar1_; }

protected:
    // Both topics for the stock shown, unsubscribed and without bodies (the next update subscribes).
    void ResetScoutTopics();
    // Subscribes a topic while its id is empty; on success takes its last body (kept when the feed has none).
    bool SubscribeScoutTopic(const std::string& topic, std::string& subscriptionId, std::string& body);
    // Whether a feed message belongs to one of the two topics; reads that topic's body again when it does.
    bool TakeScoutMessage(int64_t subscription);

private:
    friend struct AnalyseDrexoScoutUITestPeer;

    std::array<VCButton*, kScoutMenuCount> scoutMenuButtons_{};
    VisualComponent* itemListPanel_ = nullptr;
    VisualComponent* triggerBoardPanel_ = nullptr;
    ScoutRowTemplates rowTemplates_;
    VCLabel* noneLabel_ = nullptr;
    VCScrollBar* scrollBar1_ = nullptr;

    std::string poolSubscriptionId_;
    std::string poolTopic_;
    std::string poolBody_;
    std::string emptyPoolSubscriptionId_;
    std::string emptyPoolTopic_;
    std::string emptyPoolBody_;
    std::vector<ScoutRow> scoutRows_;  // newest first
};

// Registers the panel's maker with the analysis area, in place of its stand-in.
void RegisterAnalyseDrexoScoutUI();
