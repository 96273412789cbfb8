// The bond list of the conversion stage: conversion price, parity, premium rate, expiry date, three counts
// and a ratio per bond, the same cells for every strategy.
#pragma once

#include "screens/bonds/ConvertibleBondBeforeUI.h"

class ConvertibleBondASUI : public ConvertibleBondBeforeUI {
    SCREEN_CLASS_WITH_LAYOUT(ConvertibleBondASUI, "convertibleasui.xml")
public:
    int32_t StrategyCount() const override { return 5; }
    int32_t SortColumnCount() const override { return 9; }
    int32_t DefaultSortColumn() const override { return 4; }
    void LayoutSortButtons() override;
    int32_t CompareRows(const ConvertibleBondStrategyRow& a, const ConvertibleBondStrategyRow& b,
                        int32_t column) const override;
    void PaintStageCells(const ConvertibleBondStrategyRow& row, const std::vector<int32_t>& x,
                         const std::vector<int32_t>& w, int32_t dy) override;
};
