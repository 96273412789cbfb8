// What the two Hollin (Brannic) bond tables share on top of the convertible-bond table page: the star and
// stop templates, the colour switch, the quote cycle (the bond list, one body for every bond and stock, match
// and best-five requests polled in market hours), the replies of that cycle and the cells they paint alike.
//
// Files:
//   ConvertibleBondBrannicBase.cpp   binding, the cycle and its replies, the shared cells
//   ConvertibleBondBrannicUI.h       the bond table (menu page 22)
//   ConvertibleBondBrannicStgUI.h    the seven strategies (menu page 23)
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "datacenter/KeptSets.h"
#include "screens/bonds/ConvertibleBondUI.h"

namespace datacenter {
class ConvertibleBond_Brannic;
}

class ConvertibleBondBrannicBase : public ConvertibleBondUI {
public:
    // The polling period of the match and best-five requests in market hours, in seconds.
    static constexpr float kQuotePeriod = 10.0f;
    // Headers the Hollin tables can sort by cycle through these orders: descending, ascending, creation.
    static constexpr int32_t kSortOrders = 3;

    ConvertibleBondBrannicBase();
    ~ConvertibleBondBrannicBase() override;

    // ---- Screen ----
    void OnCreate(UIBindings* bindings) override;
    void OnChildClosed(UI* child, int32_t result) override {
        ConvertibleBondUI::OnChildClosed(child, result);
    }

    // ---- The table's operations ----
    // The quote body from the data centre's Hollin list, then the match and best-five requests 0.1 s later.
    void ReloadSymbolSet() override;
    // Same column again: the next of the three orders; another column starts at order 0.
    void SetSortColumn(int32_t column) override;

    // ---- The quote cycle's replies ----
    // The kind-0 match list (the replies to this page's requests) as stored texts for the rows to be made.
    void StoreMatchReplies();
    // Every row brought up to date from the kind-0 match list, in table order; the stock list panel follows.
    void ApplyMatchReplies();
    // Every row's best bid and ask from the data centre's best-five list.
    void ApplyBidAsk();
    // The hint's two captions: light text on the dark ground, or (selected) dark text on a light ground.
    void OnExportButton(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::string& GetQuoteBody() const { return quoteBody_; }
    float GetOverallCountdown() const { return overallCountdown_; }
    const std::array<float, 4>& GetTextColour() const { return textColour_; }
    VCLabel* GetStarLabel() const { return starLabel_; }
    VCButton* GetStopButton() const { return stopButton_; }
    VCButton* GetExportButton() const { return exportButton_; }

protected:
    // The shown steps both tables take first (bars, fitting, countdowns, notices, the cycle's sets); false
    // when the layout cannot show the table. Without the Hollin token the bond list's set has the keeper ask
    // for it and goes out once it has come.
    bool ShowHollinPage();
    // The cycle's first step 0.001 s on.
    void StartOverall() { overallCountdown_ = 0.001f; }
    // The bond list's countdown: on running out, the body again when the data centre holds the list, else
    // the list is asked for.
    void RunOverallCountdown(float dt);
    // The quote countdown: on running out, one match and one best-five request, again in 10 s within market
    // hours; outside them the next pair waits for the next list load.
    void RunMatchCountdown(float dt);
    // The cycle's requests (the bond list, the quotes and the best five), kept while the page shows; the
    // keeper renews their tokens and tells the page of failures.
    void KeepCycleSets();
    void ReleaseCycleSets();
    // The quotes' reply, read while the kind-0 match list holds it: the page builds or updates its rows.
    virtual void OnQuotesAnswered() = 0;
    // The daily reset's part both tables take.
    void OnDayReset();

    // A row of the Hollin list's record k (snapshot quotes and marks included), or null when its stock is not
    // in the stock table.
    std::unique_ptr<ConvertibleBondRow> MakeRow(const datacenter::ConvertibleBond_Brannic& record,
                                                uint32_t index, const std::tm& now) const;
    // The rows again: one of each record of the Hollin list that makes one, in the list's order, each
    // completed from its record by `complete` where the table takes more of it.
    void MakeHollinRows(
        const std::function<void(ConvertibleBondRow& row, const datacenter::ConvertibleBond_Brannic& record)>&
            complete = {});

    // ---- Painting ----
    // The window rectangle the rows are cut at: the panel below the header.
    void RowClip(const VisualComponent* panel, int32_t clip[4]) const;
    // The red ground of a highlighted row.
    void PaintHighlight(const VisualComponent* panel, const int32_t clip[4], int32_t top,
                        int32_t height) const;
    // A template label over the title label of a column, in the text colour or the given one.
    void StampCell(VCLabel* label, int32_t column, const std::string& caption, const int32_t clip[4],
                   int32_t top, const float* colour = nullptr) const;
    // The stars of the marks (column 0).
    void PaintStars(const ConvertibleBondRow& row, const int32_t clip[4], int32_t top) const;
    // A name cell: the caption in the name label, with the industry label under it, and with the stop marker
    // of a highlighted row at the cell's left edge (the caption then leaves it room on every row).
    void PaintNameCell(const ConvertibleBondRow& row, int32_t column, const std::string& caption,
                       bool withIndustry, bool withStop, const int32_t clip[4], int32_t top) const;

    VCLabel* starLabel_ = nullptr;
    VCButton* stopButton_ = nullptr;
    VCButton* exportButton_ = nullptr;
    std::array<float, 4> textColour_{1.0f, 1.0f, 1.0f, 1.0f};
    float overallCountdown_ = 0;
    std::string quoteBody_;

private:
    enum CycleSet { kOverallSet, kQuoteSet, kBest5Set, kCycleSets };
    KeptSets cycle_{&cycle_};
    std::array<KeepId, kCycleSets> cycleSets_{};
};
