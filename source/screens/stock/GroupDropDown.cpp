#include "screens/stock/GroupDropDown.h"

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

int32_t Picked(const VCListBox& list, size_t count) {
    const int32_t index = list.rowIndex;
    return index < 0 || index >= static_cast<int32_t>(count) ? -1 : index;
}

}  // namespace groupdropdown
