/*
 * Shows and hides a drop-down list with its button kept in step, sizes it to its rows and reads
 * the picked row. Toggle and Close set the button from the list's state, so the two agree after
 * either call. Fit and Picked take the page count from the caller.
 */
#include "screens/stock/GroupDropDown.h"

#include <algorithm>
#include <climits>

#include "controls/VCButton.h"
#include "ui/ScreenKit.h"

namespace groupdropdown {

void Toggle(VCListBox* list, VCButton* openButton) {
    if (!list)
        return;
    kit::Show(list, !list->visible);
    // The list drops over the list panel, a screen of its own drawn above the frame.
    if (list->visible)
        list->BringToTop();
    if (openButton)
        openButton->down = list->visible;
}

void Close(VCListBox& list, VCButton* openButton) {
    kit::Show(&list, false);
    if (openButton)
        openButton->down = false;
}

void Fit(VCListBox* list, size_t count, const VisualComponent* background) {
    if (!list)
        return;
    // Multiplied in 64 bits, so a long list cannot overflow before the cap.
    const int64_t wanted = static_cast<int64_t>(list->itemHeight) * static_cast<int64_t>(count);
    int64_t height = std::min<int64_t>(wanted, INT32_MAX);
    if (background) {
        const int64_t room = int64_t{background->top} + background->height - list->top;
        height = std::min(height, room);
    }
    // A list starting below the background's bottom gets height 0, not a negative one.
    list->height = static_cast<int32_t>(std::max<int64_t>(height, 0));
}

int32_t Picked(const VCListBox& list, size_t count) {
    const int32_t index = list.rowIndex;
    return index < 0 || index >= static_cast<int32_t>(count) ? -1 : index;
}

}  // namespace groupdropdown
