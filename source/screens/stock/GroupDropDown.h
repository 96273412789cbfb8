// The drop-down list of the member's groups over a watch-group page: the group button opens and closes it,
// its open button pressed while it shows, it names the pages, and a pick closes it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/VCListBox.h"

class VCButton;

namespace groupdropdown {

// Opens the list, drawn above the page, or closes it.
void Toggle(VCListBox* list, VCButton* openButton);

// Closes the list once a group is picked.
void Close(VCListBox& list, VCButton* openButton);

// The list's rows: the pages' names, in their order.
template <class Pages>
void Name(VCListBox* list, const Pages& pages) {
    if (!list)
        return;
    std::vector<std::string> names;
    for (const auto& page : pages)
        names.push_back(page->name);
    list->SetItems(names);
}

// The list's height: a row per page, reaching down to the background's bottom at most (any height the
// pages want without a background).
void Fit(VCListBox* list, size_t count, const VisualComponent* background);

// The index of the page picked in the list of `count` pages, or -1 for none.
int32_t Picked(const VCListBox& list, size_t count);

}  // namespace groupdropdown
