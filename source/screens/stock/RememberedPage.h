// The page a frame opens among its pages: the one whose id it remembers, or, with none remembered or that one
// gone, the first, which it then remembers. The watch-group frames and the strategy frame open theirs so.
#pragma once

#include <memory>
#include <string>
#include <vector>

// The page to open, or null when there are no pages.
template <class Page>
Page* RememberedPage(const std::vector<std::unique_ptr<Page>>& pages, std::string& rememberedId) {
    if (pages.empty())
        return nullptr;
    if (!rememberedId.empty()) {
        for (const auto& page : pages)
            if (page->id == rememberedId)
                return page.get();
    }
    rememberedId = pages.front()->id;
    return pages.front().get();
}
