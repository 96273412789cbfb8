// The sector ranking page: a page frame whose two views are the sector rankings (today's or the last 3, 5, 10
// or 20 days', the rising sectors strongest first down the left half of a list and the falling ones weakest
// first down the right, under the rate map of the same two sides) and the grid of concept groups with a
// filter. A chosen sector or concept hands its member stocks to the frame's stock list.
//
// Files:
//   IndustryPageframeUI.cpp         bindings, buttons, requests and countdowns, messages, showing and sizing
//   IndustryPageframeUIRows.cpp     the ranking rows, the list and the map: building, painting, presses, and
//                                   the member stocks
//   IndustryPageframeUIConcepts.cpp the concept grid: filtering, painting and presses
//   IndustryRateMap.h               the rate map and its treemap layout
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/industry/IndustryRateMap.h"
#include "screens/lists/ViewPageframeUI.h"

class VCButton;
class VCEdit;
class VCLabel;
class VCScrollBar;

// One sector of the ranking; its key is its name, the map label and the key of the member request.
struct IndustryRow {
    // Within its own column: the left for a figure of 0 or more, the right for a falling one.
    int32_t top = 0;
    int32_t height = 0;
    std::string key;
    float sortValue = 0.0f;
    std::string valueText;
    float change152 = 0.0f;
    float change160 = 0.0f;
    std::string changeText;
};

struct ConceptItem {
    std::string name;
    bool selected = false;
};

class IndustryPageframeUI : public ViewPageframeUI {
    SCREEN_CLASS(IndustryPageframeUI)
public:
    enum Func : int32_t { kMainSectors = 0, kSectors = 1 };
    enum Type : int32_t { kIndustryView = 0, kConceptView = 1 };
    static constexpr int32_t kDayCount = 5;
    static constexpr int32_t kSortCount = 3;
    static constexpr int32_t kConceptColumns = 3;
    // The ranking is asked again this often while the market is open.
    static constexpr float kRankingPeriod = 30.0f;
    // A failed concept list is asked again after this long.
    static constexpr float kConceptRetry = 5.0f;
    static constexpr float kSoon = 0.001f;
    // The stock list's least height at design size (its header and four rows): on a short page the ranking
    // list and the concept grid above it shrink to leave it this much.
    static constexpr int32_t kMinStockListHeight = 216;

    IndustryPageframeUI();
    ~IndustryPageframeUI() override;

    // ---- Screen ----
    // Fails, closing again, when the layout lacks a control the page uses.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;
    // No watch-group pages: the rankings and concepts choose the stocks.
    void LoadGroups() override {}
    void ReloadPages() override {}

    // ---- Handlers of the layout's controls (pointer positions relative to the sender) ----
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSortButton(VisualComponent* sender, const VCEventArgs& args);
    void OnDayButton(VisualComponent* sender, const VCEventArgs& args);
    void OnClearButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFilterChange(VisualComponent* sender, const VCEventArgs& args);
    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintList(VisualComponent* sender, const VCEventArgs& args);
    void OnRateMapDown(VisualComponent* sender, const VCEventArgs& args);
    void OnRateMapUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintRateMap(VisualComponent* sender, const VCEventArgs& args);
    void OnConceptDown(VisualComponent* sender, const VCEventArgs& args);
    void OnConceptUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintConcepts(VisualComponent* sender, const VCEventArgs& args);

    // ---- Rows and concepts ----
    void BuildRows();
    void LayoutRows();
    void BuildConceptItems();
    // The row under a window position (-1: none, also exactly on the middle line and below a short column).
    int32_t RowAt(int32_t x, int32_t y) const;
    // The concept item under a window position, or -1.
    int32_t ConceptAt(int32_t x, int32_t y) const;
    // The scroll range of the concept grid for the current items.
    int32_t GetConceptRange() const;

    // ---- State ----
    int32_t GetFunc() const { return func_; }
    int32_t GetSort() const { return sort_; }
    int32_t GetDay() const { return day_; }
    int32_t GetType() const { return type_; }
    float GetRankingCountdown() const { return rankingCountdown_; }
    const std::string& GetSelectedKey() const { return selectedKey_; }
    const std::vector<IndustryRow>& GetRows() const { return rows_; }
    const IndustryRateMap& GetRateMap() const { return rateMap_; }
    const std::vector<ConceptItem>& GetConceptItems() const { return conceptItems_; }
    int32_t GetPressedRow() const { return pressedRow_; }
    int32_t GetPressedConcept() const { return pressedConcept_; }
    VCButton* GetFuncButton(int32_t index) const { return ButtonOf(funcButtons_, index); }
    VCButton* GetTypeButton(int32_t index) const { return ButtonOf(typeButtons_, index); }
    VCButton* GetSortButton(int32_t index) const { return ButtonOf(sortButtons_, index); }
    VCButton* GetDayButton(int32_t index) const { return ButtonOf(dayButtons_, index); }
    VCLabel* GetTopLabel() const { return topLabel_; }
    VisualComponent* GetListPanel() const { return industryListPanel_; }
    VisualComponent* GetRatePanel() const { return industryRatePanel_; }
    VisualComponent* GetConceptPanel() const { return conceptPanel_; }
    VCButton* GetConceptCell() const { return hLineButton_; }
    VCEdit* GetFilterEdit() const { return filterEdit_; }
    VCScrollBar* GetListScrollBar() const { return scrollBar3_; }
    VCScrollBar* GetConceptScrollBar() const { return scrollBar0_; }

protected:
    bool IsWatchListPage() const override { return false; }

private:
    template <size_t N>
    static VCButton* ButtonOf(const std::array<VCButton*, N>& buttons, int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < N ? buttons[static_cast<size_t>(index)] : nullptr;
    }
    // The key the data centre names the rankings and summaries of the chosen family with.
    const char* SectorsKey() const;
    // Whether all four summary lists hold records of the chosen family.
    bool SummariesHeld();
    // Whether both ranking lists hold the replies of the chosen family (empty ones included).
    bool RankingsHeld();
    // The page's requests as kept sets, each asked by the page when its argument changes; the data centre
    // renews the token and asks again. Kept while the page is shown.
    void KeepRequestSets();
    KeepId KeepOnDemand(const char* what, int32_t message, std::function<bool(GameCenter&, const std::string&)> send,
                        std::function<void()> changed, float retryDelay = KeptSets::kOnDemand);
    // The member stocks of the sector or concept named by TopLabel.
    void RequestSelectedStocks();
    void RequestConceptStocks();
    // A chosen sector or concept: the frame's and the list's selection forgotten, the old rows' quotes reset.
    void ForgetStocksForNewSet();
    void SelectRow(int32_t index);
    void SelectConcept(int32_t index);
    // The member stocks of the sector or concept list that the stock table lists, to the stock list panel.
    void HandStocksToPanel(const std::vector<std::string>& stockNos);
    void OnSectorStocks();
    void OnConceptStocks();
    // Moves the stock list's top up over the ranking list and the concept grid when the page is too short to
    // leave it its least height below them; the stock list then fills down to the page's bottom.
    void KeepStockListRoom();
    // Reads the main frame's stored industry (once) into Func and TopLabel.
    void TakeHandOver();

    // ---- Bound controls (the layout's; every one is required) ----
    std::array<VCButton*, 2> funcButtons_{};
    std::array<VCButton*, 2> typeButtons_{};
    std::array<VCButton*, kSortCount> sortButtons_{};
    std::array<VCButton*, kDayCount> dayButtons_{};
    VisualComponent* industryBasePanel_ = nullptr;
    VisualComponent* industryListPanel_ = nullptr;
    VisualComponent* hLinePanel_ = nullptr;
    VisualComponent* vLinePanel_ = nullptr;
    VCLabel* rateLabel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCLabel* diffLabel_ = nullptr;
    VCLabel* hintLabel_ = nullptr;
    VCLabel* topLabel_ = nullptr;
    VisualComponent* industryRatePanel_ = nullptr;
    VisualComponent* conceptBasePanel_ = nullptr;
    VisualComponent* conceptPanel_ = nullptr;
    VCButton* hLineButton_ = nullptr;
    VCEdit* filterEdit_ = nullptr;
    VCButton* clearButton_ = nullptr;
    VCScrollBar* scrollBar0_ = nullptr;
    VCScrollBar* scrollBar3_ = nullptr;

    // ---- State ----
    int32_t func_ = kMainSectors;
    int32_t sort_ = 0;
    int32_t day_ = 0;
    int32_t type_ = kIndustryView;
    float rankingCountdown_ = 0.0f;
    std::string selectedKey_;
    std::vector<IndustryRow> rows_;
    IndustryRateMap rateMap_;
    // Indices, cleared by every rebuild: a release after a rebuild opens nothing.
    int32_t pressedRow_ = -1;
    int32_t pressedConcept_ = -1;
    std::vector<ConceptItem> conceptItems_;

    KeepId longRankingSet_ = KeepId::kNone;
    KeepId shortRankingSet_ = KeepId::kNone;
    KeepId summarySet_ = KeepId::kNone;
    KeepId sectorStocksSet_ = KeepId::kNone;
    KeepId conceptSet_ = KeepId::kNone;
    KeepId conceptStocksSet_ = KeepId::kNone;
    KeptSets keeps_{&keeps_};  // last: the sets go before anything their callbacks read
};
