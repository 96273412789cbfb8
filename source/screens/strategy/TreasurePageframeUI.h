// The Treasure page frame: the treasure stocks of the Drexo analysis service. No tab strip: two FuncButtons
// choose one of two timed treasure lists, and the HistoryButton shows the combined rows of all three lists.
#pragma once

#include "screens/strategy/StrategyPageframeUI.h"

#include <cstdint>

class TreasurePageframeUI : public StrategyPageframeUI {
    SCREEN_CLASS(TreasurePageframeUI)
public:
    // The row builder's list bits: the first timed list, the second, and the per-stock list merged in.
    static constexpr int32_t kKindFirst = 1;
    static constexpr int32_t kKindSecond = 2;
    static constexpr int32_t kKindAll = 7;
    // The list's third mode tab.
    static constexpr int32_t kHeaderIndex = 8;
    // A chosen list is asked again this often in trading hours of a trading day.
    static constexpr float kTreasurePeriod = 300.0f;
    static constexpr int32_t kTextInfo = 8506;

    TreasurePageframeUI() = default;

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnFirstUpdate() override;
    // The rows come from the treasure lists alone.
    void OpenPage(PageEntry*) override {}

    // The FuncButtons' handler, bound in OnCreate in place of the strategy sets' one.
    void OnTreasureFuncButton(VisualComponent* sender, const VCEventArgs& args);
    // Chooses the list of that FuncButton: pressed alone, its list asked at once and every period after.
    void ChooseList(VCButton* button);
    // Rebuilds the rows from the lists of the current kind.
    void ShowTreasureRows();

    int32_t GetKind() const { return kind_; }
    // The sets of the two timed lists and of the per-stock list; kNone when not kept.
    KeepId GetFirstSet() const { return firstSet_; }
    KeepId GetSecondSet() const { return secondSet_; }
    KeepId GetSymbolSet() const { return symbolSet_; }

protected:
    void ShowFrame() override;
    bool HasTabStrip() const override { return false; }
    // Pressed: the combined rows of all three lists, both timed lists asked; released: the pressed list
    // again.
    void OnHistoryButton() override;
    // The main frame's warning page with the frame's info text.
    void OnInfoButton() override;

private:
    // Keeps the sets of the lists the kind shows anew and asks the timed ones at once.
    void KeepListSets();
    // A timed list's set: asked by the frame, then every period in trading hours of a trading day.
    KeepId KeepTimedList(int32_t second);

    int32_t kind_ = kKindFirst;
    KeepId firstSet_ = KeepId::kNone;
    KeepId secondSet_ = KeepId::kNone;
    KeepId symbolSet_ = KeepId::kNone;
};
