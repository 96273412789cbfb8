// The list box and cell rectangle of a list's item-draw event, which every list's cell painter starts from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/VCListBox.h"
#include "controls/VisualComponent.h"

namespace kit {

// The list an item-draw event comes from and the drawn cell's rectangle {left, top, right, bottom} in the
// list's own pixels. Both null unless the sender is a list box, the event carries the rectangle and its key
// names one of the list's items (one of its headers, for a header's draw); a painter then draws nothing.
struct DrawnCell {
    VCListBox* list = nullptr;
    const int32_t* rect = nullptr;
};

inline DrawnCell DrawnCellOf(VisualComponent* sender, const VCEventArgs& args,
                             std::vector<std::string> VCListBox::*cells) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (!list || !rect || args.key < 0 || static_cast<size_t>(args.key) >= (list->*cells).size())
        return {};
    return {list, rect};
}

inline DrawnCell DrawnItem(VisualComponent* sender, const VCEventArgs& args) {
    return DrawnCellOf(sender, args, &VCListBox::items);
}

inline DrawnCell DrawnHeader(VisualComponent* sender, const VCEventArgs& args) {
    return DrawnCellOf(sender, args, &VCListBox::headers);
}

}  // namespace kit
