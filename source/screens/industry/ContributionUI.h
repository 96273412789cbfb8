// The index contribution popup: for the listed or the over-the-counter market, the stocks that added index
// points and those that took points away, as the index feed's two list topics send them, each list sortable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/stock/ContributionItem.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCLabel;
class VCScrollBar;

// One stock of a contribution list, as the overview's index charts read it.
using ContributionRow = ContributionItem;

class ContributionUI : public CustomUI {
    SCREEN_CLASS(ContributionUI)
    // A dialog over the whole window, not a page placed in the frame's page area.
    bool IsFloating() const override { return false; }

public:
    static constexpr int32_t kMarkets = 2;
    static constexpr int32_t kSortColumns = 4;  // 0 and 1 the Long panel's, 2 and 3 the Short panel's
    // The popup's result when closed by its cancel button.
    static constexpr int32_t kResultCancel = 2;

    ContributionUI();
    ~ContributionUI() override;

    // Opens only with the controls the rows and the lists use unchecked.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // Reads the market whose subscription id this is from its topic's record; nothing for another id.
    void LoadTopic(const std::string& id);
    // Sorts the shown market's lists by the marked columns.
    void SortLists();
    // The shown market (0 or 1), or -1 when neither market button is down.
    int32_t SelectedMarket() const;
    // The row of the panel's list under a point of the panel, or -1 (row boundaries open nothing).
    int32_t RowAt(const VisualComponent* panel, int32_t y) const;

    // ---- Handlers ----
    void OnPanelPress(VisualComponent* sender, const VCEventArgs& args);
    void OnPanelPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnMarketButton(VisualComponent* sender, const VCEventArgs& args);
    void OnLongSortButton(VisualComponent* sender, const VCEventArgs& args);
    void OnShortSortButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<ContributionRow>& GetUpList(int32_t market) const { return markets_[Index(market)].up; }
    const std::vector<ContributionRow>& GetDownList(int32_t market) const {
        return markets_[Index(market)].down;
    }
    const std::string& GetTopic(int32_t market) const { return markets_[Index(market)].topic; }
    const std::string& GetSubscriptionId(int32_t market) const {
        return markets_[Index(market)].subscriptionId;
    }
    VisualComponent* GetLongPanel() const { return longPanel_; }
    VisualComponent* GetShortPanel() const { return shortPanel_; }
    VCScrollBar* GetScrollBar(int32_t panel) const { return scrollBars_[Index(panel)]; }
    VCButton* GetSortButton(int32_t column) const { return sortButtons_[static_cast<size_t>(column)]; }
    VCButton* GetUpMark(int32_t column) const { return upMarks_[static_cast<size_t>(column)]; }
    VCButton* GetDownMark(int32_t column) const { return downMarks_[static_cast<size_t>(column)]; }
    VCButton* GetMarketButton(int32_t market) const { return marketButtons_[Index(market)]; }

private:
    struct Market {
        std::string topic;
        std::string subscriptionId;  // empty while the topic is not subscribed
        std::vector<ContributionRow> up;
        std::vector<ContributionRow> down;
    };

    static size_t Index(int32_t i) { return i == 1 ? 1u : 0u; }
    // The selected market's up list for the Long panel, its down list for the Short panel; null otherwise.
    const std::vector<ContributionRow>* ListOf(const VisualComponent* panel) const;
    VCScrollBar* ScrollBarOf(const VisualComponent* panel) const;
    // The scroll ranges of the shown market's lists, never below 0, positions kept inside them.
    void UpdateScrollRanges();
    // Marks the clicked column of the pair (first, first + 1) by its button's state and clears the other.
    void MarkSortColumn(const VisualComponent* button, int32_t first);
    void PaintRow(const ContributionRow& row, int32_t dx, int32_t dy, const VisualComponent* panel);
    int32_t RowHeight() const;

    std::array<Market, kMarkets> markets_;
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* longPanel_ = nullptr;
    VisualComponent* shortPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCLabel* closeLabel_ = nullptr;
    VCLabel* spreadLabel_ = nullptr;
    VCLabel* pointLabel_ = nullptr;
    std::array<VCButton*, kSortColumns> upMarks_{};
    std::array<VCButton*, kSortColumns> downMarks_{};
    std::array<VCButton*, kSortColumns> sortButtons_{};
    std::array<VCButton*, kMarkets> marketButtons_{};
    std::array<VCScrollBar*, kMarkets> scrollBars_{};
};
