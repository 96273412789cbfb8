// The frames' hosted pages: making, switching, placing and closing them, and the page buttons offered.
#include "screens/stock/HostedPages.h"

#include <utility>

#include "controls/VCButton.h"

namespace kit {

// The old screens are ended before their entries go. The offered buttons stay as they are until
// Offer or Close.
void HostedPages::Reset(size_t count) {
    for (Page& page : pages_)
        page.slot.Close();
    pages_.clear();
    pages_.resize(count);
}

void HostedPages::SetPage(int32_t page, PageSlot<CustomUI> slot) {
    // A number outside the range set by Reset stores nothing, and the slot ends with this call.
    if (page >= 0 && page < static_cast<int32_t>(pages_.size()))
        pages_[static_cast<size_t>(page)].slot = std::move(slot);
}

void HostedPages::Close() {
    for (Page& page : pages_)
        page.slot.Close();
    pages_.clear();
    offered_.clear();
}

CustomUI* HostedPages::Get(int32_t page) const {
    return page >= 0 && page < static_cast<int32_t>(pages_.size())
               ? pages_[static_cast<size_t>(page)].slot.Get()
               : nullptr;
}

CustomUI* HostedPages::Open(int32_t page) {
    if (page < 0 || page >= static_cast<int32_t>(pages_.size()))
        return nullptr;
    PageSlot<CustomUI>& slot = pages_[static_cast<size_t>(page)].slot;
    return slot.Open() ? slot.Get() : nullptr;
}

bool HostedPages::IsShown(int32_t page) const {
    return page >= 0 && page < static_cast<int32_t>(pages_.size()) && pages_[static_cast<size_t>(page)].shown;
}

bool HostedPages::Place(Page& page, const VisualComponent* area) {
    if (!page.slot.Open())
        return false;
    CustomUI* screen = page.slot.Get();
    // Without an area the page is still opened but keeps its own size and place.
    if (area) {
        screen->RequestResize(area->width, area->height);
        screen->SetHomePosition(area->left, area->top);
    }
    return true;
}

bool HostedPages::ShowOnly(int32_t page, const VisualComponent* area) {
    // The others are hidden before the number is checked, which is how a number such as -1 hides
    // the whole set.
    for (int32_t i = 0; i < static_cast<int32_t>(pages_.size()); ++i) {
        Page& other = pages_[static_cast<size_t>(i)];
        if (i != page && other.shown) {
            other.shown = false;
            other.slot.Hide();
        }
    }
    if (page < 0 || page >= static_cast<int32_t>(pages_.size()))
        return false;
    Page& shown = pages_[static_cast<size_t>(page)];
    // Marked before the page is opened, so a page that fails to open still counts as shown and
    // PlaceShown tries it again.
    shown.shown = true;
    if (!Place(shown, area))
        return false;
    CustomUI* screen = shown.slot.Get();
    screen->SetVisible(true);
    screen->BringToFront(nullptr);
    return true;
}

void HostedPages::PlaceShown(const VisualComponent* area) {
    for (Page& page : pages_) {
        // ShowOnly leaves at most one page marked, so the search can stop at the first.
        if (page.shown) {
            Place(page, area);
            return;
        }
    }
}

void HostedPages::Offer(std::span<VCButton* const> row) {
    offered_.clear();
    for (size_t page = 0; page < row.size(); ++page) {
        // The page number is the place in the full row: with the middle of three buttons hidden,
        // the offered pages are 0 and 2, not 0 and 1.
        if (VCButton* button = row[page]; button && button->visible)
            offered_.push_back({button, static_cast<int32_t>(page)});
    }
}

int32_t HostedPages::Press(const VCButton* button) const {
    int32_t page = -1;
    for (const Button& offered : offered_) {
        // Released first and pressed again on a match, so a null or unoffered button leaves the
        // whole row released.
        offered.button->down = false;
        if (button && offered.button == button) {
            offered.button->down = true;
            page = offered.page;
        }
    }
    return page;
}

}  // namespace kit
