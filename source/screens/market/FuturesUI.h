// The futures quote board: one scrolling table of every single-stock future of the stock table, filled from one
// snapshot request and then followed on the live futures feed, sorted by one of five columns.
//
// Files: FuturesUI.cpp (binding, showing, the snapshot request, messages, the per-frame subscriptions and the
// sort), FuturesUIRows.cpp (reading a row from the snapshot and the live record, its texts, the row layout and
// the painter).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "foundation/RefCountable.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class SubscribedFuture;
class VCButton;
class VCLabel;
class VCScrollBar;

// One row of the board: the future's figures as numbers and as shown.
struct FuturesBoardRow {
    int32_t y = 0;       // top within the list content, pixels
    int32_t height = 0;
    std::string name;    // FutureName(CommodityCode)
    double referencePrice = 0.0;
    double lastPrice = 0.0;
    std::string priceText;
    int32_t volume = 0;
    std::string volumeText;
    float change = 0.0f;      // lastPrice - referencePrice
    float changeRate = 0.0f;  // percent of the reference
    std::string changeText;
    std::string changeRateText;
    float spread = 0.0f;
    std::string spreadText;
    float spreadRatio = 0.0f;
    std::string spreadRatioText;
    std::string subscriptionId;  // empty while not subscribed
    std::string symbol;          // the live-feed destination: text 3111 + CommodityCode
};

class FuturesUI : public CustomUI {
    SCREEN_CLASS(FuturesUI)
public:
    static constexpr int32_t kSortColumns = 5;
    // Live updates arm one re-sort this long after the first of them.
    static constexpr float kResortDelay = 0.5f;
    static constexpr int32_t kTextTopicPrefix = 3111;
    static constexpr size_t kVolumeTextLimit = 30;

    // The sort directions.
    enum : int32_t { kUnsorted = 0, kDescending = 1, kAscending = 2 };

    FuturesUI();
    ~FuturesUI() override;

    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // ---- Handlers of the layout's controls ----
    void OnSortButton(VisualComponent* sender, const VCEventArgs& args);
    void OnBackButton(VisualComponent* sender, const VCEventArgs& args);
    void PaintRows(VisualComponent* sender, const VCEventArgs& args);
    void OnNothing(VisualComponent*, const VCEventArgs&) {}

    // ---- The table ----
    // The snapshot list answered this board's latest ask: a shown board without rows builds them from it and
    // sorts them by its column.
    void OnSnapshotChanged();
    // The click on sort button k (0 to 4): cycles its column through descending, ascending and unsorted, a
    // new column starting at descending; shows its arrow; sorts and lays the rows out.
    void SortClick(int32_t column);

    // ---- Pure helpers ----
    // Fills the row from a snapshot item (XML text); false, the row unchanged, when it holds no trade.
    static bool ReadSnapshot(FuturesBoardRow& row, const std::string& itemXml);
    // Takes the live record's figures; the reference, the change and the texts only with a reference above 0.
    static void RefreshFromRecord(FuturesBoardRow& row, const SubscribedFuture& record);

    // ---- State, for tests ----
    const std::vector<std::unique_ptr<FuturesBoardRow>>& GetRows() const { return rows_; }
    int32_t GetSortColumn() const { return sortColumn_; }
    int32_t GetSortDirection() const { return sortDirection_; }
    float GetResortCountdown() const { return resortCountdown_; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    VCButton* GetSortButton(int32_t i) const { return i >= 0 && i < kSortColumns ? sortButtons_[i] : nullptr; }
    VCButton* GetArrowButton(int32_t i) const { return i >= 0 && i < kSortColumns ? arrowButtons_[i] : nullptr; }
    const std::map<std::string, std::string>& GetSnapshots() const { return snapshots_; }

private:
    // Keeps the snapshot request, asked at each show.
    void KeepSnapshot();
    void FillSnapshotMap();
    void BuildRows();
    void SortRows();
    void LayoutRows();
    void OnLiveUpdate(const std::string& id);
    void SubscribeNextRow();
    void ClearSubscriptions();

    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* itemListPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VisualComponent* boardPanel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCLabel* priceLabel_ = nullptr;
    VCLabel* volumeLabel_ = nullptr;
    VCLabel* diffLabel_ = nullptr;
    VCLabel* diffRateLabel_ = nullptr;
    VCLabel* spreadLabel_ = nullptr;
    VCLabel* spreadRateLabel_ = nullptr;
    VCButton* sortButtons_[kSortColumns] = {};
    VCButton* arrowButtons_[kSortColumns] = {};
    VCButton* backButton_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;

    bool resetScroll_ = false;
    float resortCountdown_ = 0.0f;
    std::map<std::string, std::string> snapshots_;  // commodity code -> snapshot item XML
    std::vector<std::unique_ptr<FuturesBoardRow>> rows_;
    int32_t sortColumn_ = 2;
    int32_t sortDirection_ = kUnsorted;
    KeptSets keeps_;
    KeepId snapshotSet_ = KeepId::kNone;
};
