// What the watch-list page takes from the frame: the stock to show and the notice that the member's groups
// changed.
#include "screens/lists/ViewPageframeUI.h"

void ViewPageframeUI::TakePageArguments(const PageArguments& arguments) {
    // The derived frames' pages are strategy tabs, not the member's groups.
    if (IsWatchListPage()) {
        switch (arguments.groupChange) {
        case PageArguments::GroupChange::kGroups:
            ReloadPages();
            break;
        case PageArguments::GroupChange::kGroupStocks:
            // The stock-list reply names no group: the page shown takes its own group's list again.
            OnGroupUpdated(currentPageId_);
            break;
        case PageArguments::GroupChange::kNone:
            break;
        }
    }
    if (!arguments.stockNo.empty())
        ShowStock(arguments.stockNo);
}
