// The pages of a frame that shows the member's watch groups a page each: made from the data centre's live
// groups, and the page it opens among them: the one whose id it remembers, or, with none remembered or that
// one gone, the first, which it then remembers. The strategy frame opens its own pages the same way.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"

// A page per group of the data centre not marked for deletion, in its order, made by `make(group)`.
template <class Page, class Make>
std::vector<std::unique_ptr<Page>> LiveGroupPages(Make make) {
    std::vector<std::unique_ptr<Page>> pages;
    if (GameCenter* center = GameCenter::Instance()) {
        const size_t count = center->groupList.Size();
        for (size_t i = 0; i < count; ++i) {
            RefPtr<datacenter::StockGroup> group = center->groupList.At(i);
            if (group && !group->markedForDeletion)
                pages.push_back(make(*group));
        }
    }
    return pages;
}

// The live groups' pages in the order of their sort values; pages of one sort value keep the data centre's
// order.
template <class Page, class Make>
std::vector<std::unique_ptr<Page>> SortedGroupPages(Make make) {
    std::vector<std::unique_ptr<Page>> pages = LiveGroupPages<Page>(make);
    std::stable_sort(pages.begin(), pages.end(),
                     [](const auto& a, const auto& b) { return a->sort < b->sort; });
    return pages;
}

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
