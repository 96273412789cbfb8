// The Hollin strategy table (menu page 23): seven function buttons screen the Hollin service's bonds, each
// strategy keeping the bonds that meet its conditions under its own columns (the layout's title list boxes);
// strategy 2 lists the bonds that the service's strategy "A101" signalled today, newest first, and its
// history button brings in, greyed, the signals that did not match.
//
// Files:
//   ConvertibleBondBrannicStgUI.cpp      showing, the cycle with today's signals, replies, strategies, rows
//   ConvertibleBondBrannicStgUIPaint.cpp the columns of each strategy, their order, hits and cells
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/bonds/ConvertibleBondBrannicBase.h"

class ConvertibleBondBrannicStgUI : public ConvertibleBondBrannicBase {
    SCREEN_CLASS_WITH_LAYOUT(ConvertibleBondBrannicStgUI, "convertiblebrannicstgui.xml")
public:
    static constexpr int32_t kStrategies = 7;
    // The strategy that lists today's signals instead of screening the table.
    static constexpr int32_t kTodayStrategy = 2;
    // The service's strategy whose signals it lists, asked for every 20 s in market hours.
    static constexpr const char* kTodayStrategyId = "A101";
    static constexpr float kTodayPeriod = 20.0f;
    // The first characters of a signal's key: its date and time, yyyymmddhhmm; the bond id follows.
    static constexpr size_t kSignalTimeLength = 12;

    ConvertibleBondBrannicStgUI();
    ~ConvertibleBondBrannicStgUI() override;

    // ---- Screen ----
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // ---- The table's operations ----
    // The columns of the selected strategy's header, or kNoColumn.
    int32_t HeaderColumnAt(int32_t x, int32_t y) override;
    // The rows from the Hollin list, each screened by the selected strategy.
    void LoadRows() override;
    // The row's included flag for the selected strategy; a change lays the table out again a second later.
    void MatchStrategy(ConvertibleBondRow& row) override;
    void OnRowTouchUp(VisualComponent* panel, const VCEventArgs& args) override;
    void PaintTable(VisualComponent* panel, const VCEventArgs& args) override;
    // In strategy 2 the stock list view lists today's signalled bonds.
    void SelectViewType(VisualComponent* button) override;

    // ---- Strategies ----
    // The function button's strategy: its filter, default order and columns; nothing for another control.
    void SelectStrategy(VisualComponent* button);
    // Strategy 2's rows from today's signals, newest first; unmatched ones only with the history button down.
    void LoadTodayRows();
    // The selected strategy's title labels placed and titled from its title list box.
    void LayoutStrategyColumns();
    // Whether a row passes a strategy (0 to 6; any other index passes every row). Strategy 5 asks whether the
    // stock has treasury shares; strategy 2 passes the rows whose signal matched.
    static bool Includes(const ConvertibleBondRow& row, int32_t strategy, bool hasTreasuryShares);
    // The comparator of a column of a strategy's header and an order (0 or 1); null for a column without one.
    static bonds::RowLess ColumnOrder(int32_t strategy, int32_t column, int32_t order);
    // The selected strategy's columns.
    bonds::RowLess RowOrder(int32_t column, int32_t order) const override {
        return ColumnOrder(strategyIndex_, column, order);
    }
    // Whether a cell of this strategy's column is amber for the row (few days left, `strategyInt1` ≤ 29).
    static bool IsAmberCell(const ConvertibleBondRow& row, int32_t strategy, int32_t column);

    // ---- Handlers ----
    void OnFuncButton(VisualComponent* sender, const VCEventArgs&) { SelectStrategy(sender); }
    void OnHistoryButton(VisualComponent*, const VCEventArgs&) { LoadTodayRows(); }

    // ---- State, for the tests ----
    int32_t GetStrategyIndex() const { return strategyIndex_; }
    float GetTodayCountdown() const { return todayCountdown_; }
    VCButton* GetFuncButton(int32_t index) const;
    VCButton* GetHistoryButton() const { return historyButton_; }
    VCListBox* GetTitleListBox(int32_t index) const;
    // The number of columns of the selected strategy: its titles, as far as the header widths and the title
    // labels go.
    int32_t ColumnCount() const;

protected:
    // The first quotes' reply builds the rows through the selected strategy; later ones update them.
    void OnQuotesAnswered() override;
    // Today's signals and the treasury-share list, kept while the page shows.
    void KeepPageSets();
    // Strategy 2's taps select the signalled bond in the stock list, which lists bonds.
    std::string ListSelectionOf(const ConvertibleBondRow& row) const override;
    // The strategy's column widths from its title list box's hint, in the box's real width.
    std::vector<int32_t> ColumnWidths(int32_t strategy) const;
    // The row fields this table reads beyond the bond table's: futures, the three rises and the two flags.
    static void TakeStrategyFields(ConvertibleBondRow& row,
                                   const datacenter::ConvertibleBond_Brannic& record);
    // The cells of a row in the column set of the selected strategy.
    void PaintStrategyRow(const ConvertibleBondRow& row, VisualComponent* panel, const int32_t clip[4],
                          int32_t top);

    std::array<VCButton*, kStrategies> funcButtons_{};
    std::array<VCListBox*, kStrategies> titleListBoxes_{};
    VCButton* historyButton_ = nullptr;
    float todayCountdown_ = 0;
    // Today's signals (asked by their countdown) and the treasury-share list, kept while the page shows.
    KeptSets pageKeep_{&pageKeep_};
    KeepId todaySet_ = KeepId::kNone;
    KeepId treasurySet_ = KeepId::kNone;
    int32_t strategyIndex_ = 0;
    // The page button whose panel strategy 2's stock list view shows.
    int32_t listPageButton_ = kListViewPageButton;
};
