// What the bond pages share: their top bar, the timings of their live rows' match requests, their page
// buttons, and the base of the bond tables. A bond page's own bond-panel button is its page button 12,
// which its fitting chains just left of page button 1, with page button 0 left of it. The page frame's
// arrangement for a selected stock knows only the stock page's bond button (CbButton) and puts page button 0
// just left of that or of page button 1, which on a bond page is where button 12 stands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "controls/VCButton.h"
#include "screens/lists/ViewPageframeUI.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"

class VCLabel;
class VCScrollBar;

namespace bonds {

// The top bar of the bond pages: exit, log-out and search.
inline constexpr int32_t kPageBars = PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch;

// The first request of a page shown (or of the day after its reset) goes out on the next frame.
inline constexpr float kFirstRequestDelay = 0.001f;
// A row's bond match is asked this long after its stock's quote, and the waiting ones go out in batches this
// often.
inline constexpr float kMatchDelay = 0.1f;
inline constexpr float kMatchPeriod = 1.0f;
// This many bonds waiting for a match request go out at once, in the frame the last of them is reached.
inline constexpr size_t kMatchBatchSize = 20;
// A row's live feed silent this long is subscribed again.
inline constexpr float kSilentFeedLimit = 10.0f;
// A press on the rows that travelled further than this (pixels) scrolled them: its release opens nothing.
inline constexpr int32_t kTapTravel = 10;

// Page buttons 9 down to 1, then 12, then 0, each just left of the one placed before; 10 keeps its place.
inline constexpr int32_t kPageButtonChain[] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 12, 0};

// Chains `page`'s buttons right to left (a missing one is passed over) and puts `plus` one and a half of its
// widths left of page button 0.
template <class Page>
void ChainPageButtons(const Page& page, VCButton* plus) {
    VCButton* placed = nullptr;
    for (int32_t number : kPageButtonChain) {
        VCButton* button = page.GetPageButton(number);
        if (!button)
            continue;
        if (placed)
            button->left = placed->left - button->width;
        placed = button;
    }
    if (plus && page.GetPageButton(0))
        plus->left = page.GetPageButton(0)->left - (3 * plus->width) / 2;
}

// Puts `first` (page button 0) back just left of `bond` (page button 12) and `plus` one and a half of its
// widths left of `first`, as the fitting places them. Nothing when either button is missing or `bond` is
// hidden; `plus` may be missing.
inline void KeepFirstPageButtonBeforeBond(VCButton* first, VCButton* bond, VCButton* plus) {
    if (!first || !bond || !bond->visible)
        return;
    first->left = bond->left - first->width;
    if (plus)
        plus->left = first->left - (3 * plus->width) / 2;
}

// A bond table: rows the page paints itself on a scrolled panel from hidden template controls, beside the
// page frame's stock list. The page binds its own controls after BindRowList and lists them after
// RowListRequired.
class TablePage : public ViewPageframeUI {
public:
    bool Open(bool activate) override;

protected:
    // The frame's controls, then the list panel, the rows' panel with the page's press, drag, release and
    // paint handlers, the templates (hidden), the scroll bar and the sort arrow (hidden).
    template <class Page>
    void BindRowList(UIBindings* bindings, kit::Handler<Page> press, kit::Handler<Page> drag,
                     kit::Handler<Page> release, kit::Handler<Page> paint) {
        ViewPageframeUI::OnCreate(bindings);
        Page* page = static_cast<Page*>(this);
        listPanel_ = kit::Bind(this, "ListPanel");
        itemListPanel_ = kit::Bind(page, "ItemListPanel", press, kHandlerMouseDown);
        kit::BindHandler(itemListPanel_, page, drag, kHandlerMouseMove);
        kit::BindHandler(itemListPanel_, page, release, kHandlerMouseUp);
        kit::BindHandler(itemListPanel_, page, paint, kHandlerPaint);
        BindTemplates();
    }
    // What BindRowList binds, the frame's background and stock list first.
    kit::Required RowListRequired() const;
    // With the page's controls complete: the scroll bar moves the rows, and so does the wheel over them.
    void AttachScrollBar();

    VisualComponent* listPanel_ = nullptr;
    VisualComponent* itemListPanel_ = nullptr;
    VisualComponent* linePanel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VCLabel* contentLabel_ = nullptr;
    VCLabel* nameLabel_ = nullptr;
    VCLabel* industryLabel_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;
    VCButton* arrawButton_ = nullptr;

private:
    void BindTemplates();
};

}  // namespace bonds
