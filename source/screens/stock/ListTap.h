// A press, drag and release on a list a scroll controller moves, taken as the pages that open or tick a row
// of such a list take them: the controller follows the pointer, and a release that moved it no further than a
// tap may taps the row pressed. Points are the window's: a list event's point plus its sender's corner.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "controls/VisualComponent.h"
#include "ui/CustomUI.h"
#include "ui/ScrollController.h"

// `Row` is how the page names a row (a pointer, an index); `none` names no row.
template <class Row>
class ListTap {
public:
    explicit ListTap(Row none = Row{}) : none_(none), pressed_(none) {}

    // A press: the controller takes it, and `rowAt(x, y)` is the row pressed.
    template <class RowAt>
    void Down(UI_ScrollCtrl& scroll, const VisualComponent& sender, const VCEventArgs& args, RowAt rowAt) {
        const int32_t x = args.x + sender.left;
        const int32_t y = args.y + sender.top;
        scroll.TouchDown(x, y);
        pressed_ = rowAt(x, y);
    }

    static void Move(UI_ScrollCtrl& scroll, const VisualComponent& sender, const VCEventArgs& args) {
        scroll.TouchMove(args.x + sender.left, args.y + sender.top);
    }

    // A release: the controller takes it and the press is over. The row pressed, or none when the pointer
    // moved the list further than a tap may; (x, y) is where it was released.
    Row Release(UI_ScrollCtrl& scroll, const VisualComponent& sender, const VCEventArgs& args, int32_t& x,
                int32_t& y) {
        x = args.x + sender.left;
        y = args.y + sender.top;
        scroll.TouchUp(x, y);
        const Row pressed = std::exchange(pressed_, none_);
        if (std::abs(scroll.GetTravelled()) > kDragThreshold)
            return none_;
        return pressed;
    }

    // A release that taps: the row pressed when it is also the row `rowAt(x, y)` released on, else none.
    template <class RowAt>
    Row Tap(UI_ScrollCtrl& scroll, const VisualComponent& sender, const VCEventArgs& args, RowAt rowAt) {
        int32_t x = 0, y = 0;
        const Row pressed = Release(scroll, sender, args, x, y);
        if (pressed == none_)
            return none_;
        const Row released = rowAt(x, y);
        return released == pressed ? pressed : none_;
    }

    // The rows are gone: a release taps nothing.
    void Forget() { pressed_ = none_; }

private:
    Row none_;
    Row pressed_;
};
