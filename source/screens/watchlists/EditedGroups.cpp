// The watch-group editors' list scroll range.
#include "screens/watchlists/EditedGroups.h"

#include "controls/VCScrollBar.h"

namespace editedgroups {

void SetScrollRange(VCScrollBar* bar, const VisualComponent* list, int32_t sum) {
    if (!bar)
        return;
    const int32_t listHeight = list ? list->height : 0;
    bar->min = 0;
    bar->max = std::max(0, sum - listHeight);
    bar->position = std::clamp(bar->position, 0, bar->max);
    bar->autoDragSize = false;
}

}  // namespace editedgroups
