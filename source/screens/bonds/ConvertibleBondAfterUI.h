// The bond list of the listed stage: expiry date and three figures of the strategy record per bond.
#pragma once

#include "screens/bonds/ConvertibleBondBeforeUI.h"

class ConvertibleBondAfterUI : public ConvertibleBondBeforeUI {
    SCREEN_CLASS_WITH_LAYOUT(ConvertibleBondAfterUI, "convertibleafterui.xml")
public:
    int32_t StrategyCount() const override { return 2; }
    int32_t SortColumnCount() const override { return 5; }
    int32_t DefaultSortColumn() const override { return 1; }
    void LayoutSortButtons() override;
    int32_t CompareRows(const ConvertibleBondStrategyRow& a, const ConvertibleBondStrategyRow& b,
                        int32_t column) const override;
    void PaintStageCells(const ConvertibleBondStrategyRow& row, const std::vector<int32_t>& x,
                         const std::vector<int32_t>& w, int32_t dy) override;
    bool PaintsWhite() const override { return false; }
};
