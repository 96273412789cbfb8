// The institutional ranking screen: stocks ranked by what foreign investors, investment trusts and dealers
// bought or sold, in four modes, each row following its stock's live quote. Several instances may be loaded
// at once, hidden ones among them: each takes only the replies to its own asks, through its kept sets.
//
// Files:
//   TopLegalUI.cpp       binding, modes, tab and range, building the lists, per-frame update, messages,
//   resize TopLegalUIPaint.cpp  drawing the panels and their rows, touching a row TopLegalUISort.cpp   the
//   sort buttons, their arrows and sorting the lists
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/market/RankingRow.h"
#include "screens/stock/InvestorRanking.h"
#include "ui/CustomUI.h"

class VCButton;
class VCLabel;
class VCScrollBar;

class TopLegalUI : public CustomUI, public InvestorRanking {
public:
    using InvestorRanking::kModeCount;
    static constexpr int32_t kListCount = 8;
    static constexpr int32_t kRangeCount = 7;  // the periods 1, 2, 3, 5, 10, 20 and 60 days
    static constexpr int32_t kArrowCount = 12;
    // Sort slots: descending, ascending, not sorted by that column.
    static constexpr int32_t kSortDown = 0;
    static constexpr int32_t kSortUp = 1;
    static constexpr int32_t kSortNone = 2;
    static constexpr float kNoCountdown = 0.0f;

    using Rows = TopLegalRow::Rows;
    // A row by its list and place; list -1 for none.
    struct RowRef {
        int32_t list = -1;
        int32_t index = -1;
        bool operator==(const RowRef&) const = default;
    };

    // Mode 0 to 3 and tab 0 (buy) or 1 (sell); other values are taken as 0.
    explicit TopLegalUI(int32_t mode = 0, int32_t tab = 0);
    ~TopLegalUI() override;

    const char* GetClassName() const override { return "TopLegalUI"; }
    // A new screen with this one's mode and tab.
    std::unique_ptr<UI> New() const override;
    std::string GetLayoutName() const override { return "toplegalui.xml"; }
    // Closes again when the layout lacks a control the screen draws or reads.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    // Standalone in the main frame: the screen takes the page area's size.
    void FitToMainFrame() override;
    // The mode (0 to 3) the page shows, as the institutional-investor page frame hands it to each of its
    // ranking pages; a page without a mode, or with another value, keeps its own.
    void TakePageArguments(const PageArguments& arguments) override;

    // The side the page frame chose (0 buy, 1 sell); other values are refused.
    void SetTab(int32_t tab) override;
    // The period of the period rankings (0 to 6); other values are refused.
    void SetRange(int32_t range) override;

    int32_t GetMode() const { return mode_; }
    int32_t GetTab() const { return tab_; }
    int32_t GetRange() const { return range_; }
    const Rows& GetRows(int32_t list) const { return lists_[static_cast<size_t>(list)]; }
    int32_t GetSortSlot(int32_t slot) const { return sortSlots_[static_cast<size_t>(slot)]; }
    VisualComponent* GetListPanel(int32_t list) const { return listPanels_[static_cast<size_t>(list)]; }
    VCScrollBar* GetListScrollBar(int32_t list) const;
    float GetCountdown(int32_t k) const { return countdowns_[static_cast<size_t>(k)]; }
    // The row under a point in screen coordinates: the first visible list panel hit, then its row strictly
    // inside the point; none when the panel is hit between rows.
    RowRef RowAt(int32_t x, int32_t y) const;
    // The lists the mode shows: 0 to 3, 4 and 5, or 6 and 7.
    static bool ListInMode(int32_t list, int32_t mode);
    // Whether the member's role is offered the main-force lists: another role never asks for them, and its
    // empty lists say so (NoticeLabel).
    static bool MainForceOffered();

private:
    // ---- Binding and modes (TopLegalUI.cpp) ----
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnPageButton(VisualComponent* sender, const VCEventArgs& args);
    void OnDateButton(VisualComponent* sender, const VCEventArgs& args);
    void SelectMode(int32_t mode);
    void SelectTab(int32_t tab);
    void SelectRange(int32_t range);
    // The period lists from the table, or the table asked for when it is not loaded.
    void ApplyRange();

    // ---- Lists ----
    void ClearRows(int32_t list);
    // Appends a row below the list's last one, filled from the live quote.
    void AppendRow(int32_t list, std::unique_ptr<TopLegalRow> row);
    void LoadPeriodLists();
    void LoadNetLists();
    void LoadMainForceLists();
    // Row places and the scroll ranges of the visible list panels.
    void LayoutRows();
    // Stretches the lists, their bars and their separators down to the bottom of BgPanel.
    void StretchLists();
    int32_t RowHeight() const;
    void RunCountdowns(float dt);
    // Keeps the five sources, each asked on demand.
    void KeepSources();

    // ---- Drawing and touching (TopLegalUIPaint.cpp) ----
    void DrawPeriodPanel(VisualComponent* sender, const VCEventArgs& args);
    void DrawDetailPanel(VisualComponent* sender, const VCEventArgs& args);
    void DrawRows(VisualComponent* panel, int32_t list, int32_t dx, int32_t columnSet);
    void DrawRow(TopLegalRow& row, int32_t dx, int32_t y, int32_t columnSet, VisualComponent* panel);
    void OnRowDown(VisualComponent* sender, const VCEventArgs& args);
    void OnRowUp(VisualComponent* sender, const VCEventArgs& args);
    int32_t ListOfPanel(const VisualComponent* panel) const;

    // ---- Sorting (TopLegalUISort.cpp) ----
    void OnFSortButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSSortButton(VisualComponent* sender, const VCEventArgs& args);
    void OnISortButton(VisualComponent* sender, const VCEventArgs& args);
    void OnTSortButton(VisualComponent* sender, const VCEventArgs& args);
    // Cycles the slot, resets the others from `first` to `last` (none when first > last), mirrors the arrows
    // and sorts.
    void ClickSort(int32_t slot, int32_t first, int32_t last);
    void ShowArrow(int32_t slot);
    void SortLists();
    void SortList(int32_t list);

    // ---- State ----
    int32_t mode_ = 0;
    int32_t tab_ = 0;
    int32_t range_ = 0;
    bool firstUpdate_ = true;
    std::array<float, 4> countdowns_ = {};
    // The sources' slots: the period table, the two net reports, the two main-force lists.
    enum Source : size_t {
        kPeriodSource,
        kFirstNetSource,
        kSecondNetSource,
        kMainForceBuySource,
        kMainForceSellSource,
        kSourceCount
    };
    KeptSets keeps_;
    std::array<KeepId, kSourceCount> sets_ = {};
    std::array<int32_t, kArrowCount> sortSlots_ = {};
    std::array<Rows, kListCount> lists_;
    RowRef pressed_;
    std::string pressedCode_;  // the pressed row's stock, checked again at the release
    std::array<std::string, 2> titleFormats_;  // TitleLabel4 and TitleLabel5: a format with the side's caption

    // ---- Controls (not owned: they belong to the layout) ----
    VisualComponent* bgPanel_ = nullptr;
    std::array<VCLabel*, 8> titleLabels_ = {};
    std::array<VisualComponent*, 2> groupPanels_ = {};
    std::array<VisualComponent*, 4> listBasePanels_ = {};
    VisualComponent* linePanel_ = nullptr;
    std::array<VisualComponent*, kListCount> listPanels_ = {};
    std::array<VCScrollBar*, 4> scrollBars_ = {};  // foreign, credit, self, total
    VisualComponent* currStatePanel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCLabel* difLabel_ = nullptr;
    VCLabel* volLabel_ = nullptr;
    VCLabel* noticeLabel_ = nullptr;  // optional template: why the main-force lists are empty
    std::array<VCLabel*, 4> numLabels_ = {};
    std::array<VisualComponent*, 4> nameButtons_ = {};
    std::array<VCLabel*, 4> captionLabels_ = {};
    std::array<VCButton*, kModeCount> funcButtons_ = {};
    std::array<VCButton*, kRangeCount> dateButtons_ = {};
    std::array<VCButton*, 2> pageButtons_ = {};
    std::array<VCButton*, 6> fSortButtons_ = {};
    std::array<VCButton*, 2> iSortButtons_ = {};
    std::array<VCButton*, 6> sSortButtons_ = {};
    std::array<VCButton*, 2> tSortButtons_ = {};
    std::array<VCButton*, kArrowCount> arrowButtons_ = {};
};
