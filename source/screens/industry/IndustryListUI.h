// The main-sector ranking screen: six list boxes side by side, a left column (the strongest sectors) and a
// right column (the weakest), each with an amount, a ratio and a change list with bars; five date buttons
// choose today's rankings or the 3, 5, 10 or 20-day summaries, and a pressed row opens that sector's industry
// page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCLabel;
class VCListBox;

// One row of one list.
struct IndustryListEntry {
    std::string code;
    float value = 0.0f;
    std::string valueText;
    std::string changeText;
};

class IndustryListUI : public CustomUI {
    SCREEN_CLASS(IndustryListUI)
public:
    // The lists in the order of their boxes: amount, ratio and change, left column then right.
    enum List : int32_t {
        kSpreadLeft,
        kSpreadRight,
        kRatioLeft,
        kRatioRight,
        kDifLeft,
        kDifRight,
        kListCount
    };
    static constexpr int32_t kDayCount = 5;
    // Each row of a list box is three cells: the bar fraction, the value with the code, the change.
    static constexpr int32_t kCellsPerRow = 3;
    static constexpr float kRankingPeriod = 30.0f;
    static constexpr float kRetry = 5.0f;
    static constexpr float kSoon = 0.001f;

    IndustryListUI();
    ~IndustryListUI() override;

    // Fails, closing again, when the layout lacks a control the screen uses.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // ---- Handlers of the layout's controls ----
    void OnDateButton(VisualComponent* sender, const VCEventArgs& args);
    void OnBackButton(VisualComponent* sender, const VCEventArgs& args);
    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void PaintHeaderCell(VisualComponent* sender, const VCEventArgs& args);
    void PaintItemCell(VisualComponent* sender, const VCEventArgs& args);

    void BuildLists();

    // ---- State ----
    int32_t GetDay() const { return day_; }
    float GetLongCountdown() const { return longCountdown_; }
    const std::vector<IndustryListEntry>& GetList(int32_t list) const {
        return lists_[static_cast<size_t>(list)];
    }
    VCListBox* GetListBox(int32_t list) const { return listBoxes_[static_cast<size_t>(list)]; }
    VCButton* GetDateButton(int32_t index) const {
        return index >= 0 && index < kDayCount ? dateButtons_[static_cast<size_t>(index)] : nullptr;
    }

private:
    // Which list a list box shows, or -1.
    int32_t ListOf(const VisualComponent* box) const;
    // The rankings and the summaries as kept sets while the screen is shown: the data centre renews the token
    // and asks a failed ranking again.
    void KeepRequestSets();

    // ---- Bound controls ----
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* expPanel_ = nullptr;
    VisualComponent* leftPanel_ = nullptr;
    VisualComponent* centerPanel_ = nullptr;
    VisualComponent* rightPanel_ = nullptr;
    std::array<VCListBox*, kListCount> listBoxes_{};
    std::array<VisualComponent*, 3> separators_{};
    VCLabel* mainLabel_ = nullptr;
    std::array<VCButton*, kDayCount> dateButtons_{};
    VCButton* backButton_ = nullptr;

    // ---- State ----
    int32_t day_ = 0;
    float longCountdown_ = 0.0f;
    std::array<std::vector<IndustryListEntry>, kListCount> lists_;

    KeepId longSet_ = KeepId::kNone;
    KeepId shortSet_ = KeepId::kNone;
    KeepId summarySet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};
