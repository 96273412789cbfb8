// The ranking layout screen: one scrolling table of a net buy/sell ranking in shares (foreign investors or
// investment trusts, buy or sell side), each row following its stock's live quote.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/market/RankingRow.h"
#include "ui/CustomUI.h"

class VCButton;
class VCLabel;
class VCListBox;
class VCScrollBar;

class ToplegalLayoutUI : public CustomUI {
public:
    static constexpr int32_t kColumnCount = 6;
    // Type 1 shows the first report (foreign investors), 0 the second (investment trusts).
    static constexpr int32_t kFirstReport = 1;
    static constexpr int32_t kSecondReport = 0;
    // Filter 0 the buy side, 1 the sell side.
    static constexpr int32_t kBuySide = 0;
    static constexpr int32_t kSellSide = 1;

    using Rows = TopLegalRow::Rows;

    ToplegalLayoutUI();
    ~ToplegalLayoutUI() override;

    const char* GetClassName() const override { return "ToplegalLayoutUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<ToplegalLayoutUI>(); }
    std::string GetLayoutName() const override { return "toplegallayoutui.xml"; }
    // Closes again when the layout lacks a control the painter or the resize reads, or the header's six
    // columns.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    int32_t GetType() const { return type_; }
    int32_t GetFilter() const { return filter_; }
    const Rows& GetRows() const { return rows_; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    VisualComponent* GetStockListPanel() const { return stockListPanel_; }

private:
    void OnTypeButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFilterButton(VisualComponent* sender, const VCEventArgs& args);
    void PaintList(VisualComponent* sender, const VCEventArgs& args);
    void PaintRow(const TopLegalRow& row, int32_t offset, const std::array<int32_t, kColumnCount>& widths);
    // Rebuilds the rows from the report and side chosen, from what the data centre holds.
    void BuildRows();
    // Row places and the scroll range.
    void LayoutRows();
    int32_t RowHeight() const;
    // Checks one report when its countdown runs out: rows from the held lists, or a request for them.
    void CheckReport(int32_t report);
    // Keeps the two reports, each asked when its check finds it missing.
    void KeepReports();

    Rows rows_;
    bool firstUpdate_ = true;
    float countdownA_ = 0.0f;
    float countdownB_ = 0.0f;
    int32_t filter_ = kBuySide;
    int32_t type_ = kSecondReport;
    KeptSets keeps_;
    std::array<KeepId, 2> reports_ = {};  // first, second

    // ---- Controls (not owned: they belong to the layout) ----
    VisualComponent* bgPanel_ = nullptr;
    std::array<VCButton*, 2> typeButtons_ = {};
    std::array<VCButton*, 2> filterButtons_ = {};
    VCListBox* headListBox_ = nullptr;
    VisualComponent* stockListPanel_ = nullptr;
    VisualComponent* currStatePanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCLabel* contentLabel_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;
    VisualComponent* bgBasePanel_ = nullptr;
    bool headerComplete_ = false;  // the header holds its six columns
};
