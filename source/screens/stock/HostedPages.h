// The pages a frame hosts in one content area, switched by a row of page buttons: each page is made with the
// frame and opened the first time it shows, one shows at a time over the area, and the buttons the role
// offers are the visible ones among the row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ui/CustomUI.h"

class VCButton;
class VisualComponent;

namespace kit {

class HostedPages {
public:
    // A page button the role offers, with its page number.
    struct Button {
        VCButton* button = nullptr;  // not owned
        int32_t page = 0;
    };

    // Ends the pages there were and makes room for `count` empty ones.
    void Reset(size_t count);
    void SetPage(int32_t page, PageSlot<CustomUI> slot);
    // Ends every page (a page never opened is deleted with its slot; an opened one is closed and its manager
    // deletes it) and forgets the offered buttons.
    void Close();

    // The page's screen while it lives (opened or not), else null.
    CustomUI* Get(int32_t page) const;
    // The page's screen opened (on its first use), while it lives and is loaded; else null.
    CustomUI* Open(int32_t page);
    bool IsShown(int32_t page) const;
    size_t Count() const { return pages_.size(); }

    // Shows page `page` alone (any other number: none), opened on first use and sized to `area` at its place,
    // in front; false when it cannot open.
    bool ShowOnly(int32_t page, const VisualComponent* area);
    // Sizes the shown page to `area` again (it is opened first if it was not yet).
    void PlaceShown(const VisualComponent* area);

    // The offered buttons: the visible ones of `row`, the n-th standing for page n.
    void Offer(std::span<VCButton* const> row);
    const std::vector<Button>& Offered() const { return offered_; }
    // Presses `button` among the offered, releasing the others: its page, or -1 when it is not offered.
    int32_t Press(const VCButton* button) const;

private:
    struct Page {
        PageSlot<CustomUI> slot;
        bool shown = false;
    };
    // Opens the page on first use, sizes it to `area` and puts it there; false when it cannot open.
    static bool Place(Page& page, const VisualComponent* area);

    std::vector<Page> pages_;
    std::vector<Button> offered_;
};

}  // namespace kit
