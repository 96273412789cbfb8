// The Hollin bond table (menu page 22): every bond of the Hollin service's table with its own figures, the
// bond's and the stock's polled last trades, the bond's best bid and ask, a star per screening condition met,
// and a red ground with the stop marker for a bond listed less than three months ago or whose conversion is
// suspended today. Unlike the plain bond table it subscribes no live feed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "screens/bonds/ConvertibleBondBrannicBase.h"

class ConvertibleBondBrannicUI : public ConvertibleBondBrannicBase {
    SCREEN_CLASS_WITH_LAYOUT(ConvertibleBondBrannicUI, "convertiblebrannicui.xml")
public:
    // The first load's order: the bond id ascending.
    static constexpr int32_t kFirstSortColumn = 1;
    // The column of the service's issue state: it is never sorted.
    static constexpr int32_t kUnsortedColumn = 9;

    ConvertibleBondBrannicUI();
    ~ConvertibleBondBrannicUI() override;

    // ---- Screen ----
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // ---- The table's operations ----
    // Every title column but the issue state's, or kNoColumn.
    int32_t HeaderColumnAt(int32_t x, int32_t y) override;
    // The rows from the data centre's Hollin list, with the stored snapshot of the first match reply.
    void LoadRows() override;
    void PaintTable(VisualComponent* panel, const VCEventArgs& args) override;
    // The comparator of a column of this table and an order (0 or 1); null for a column without one.
    static bonds::RowLess ColumnOrder(int32_t column, int32_t order);
    bonds::RowLess RowOrder(int32_t column, int32_t order) const override {
        return ColumnOrder(column, order);
    }

protected:
    // Rows are made once, from the first reply; later replies only bring them up to date.
    void OnQuotesAnswered() override;
    // The search lists the Hollin list's bonds, expired or not.
    std::vector<std::pair<std::string, std::string>> SearchCandidates() const override;
    void PaintRow(const ConvertibleBondRow& row, VisualComponent* panel, const int32_t clip[4], int32_t top);
};
