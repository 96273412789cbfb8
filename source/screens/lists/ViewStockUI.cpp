// FIXME: placeholder bodies until the list panel lands.
#include "screens/lists/ViewStockUI.h"

ViewStockUI::ViewStockUI(ViewPageframeUI* owner) : owner_(owner) {}

ViewStockUI::~ViewStockUI() { ClearRows(); }

void ViewStockUI::ClearRows() {
    for (MyStockInfo* row : rows_)
        delete row;
    rows_.clear();
}

MyStockInfo* ViewStockUI::AddStock(const std::string&, int32_t, bool) { return nullptr; }
void ViewStockUI::SetStockList(const std::vector<std::string>&) {}
void ViewStockUI::CollectStockNumbers(std::vector<std::string>& out) const {
    for (const MyStockInfo* row : rows_)
        out.push_back(row->stockNo);
}
bool ViewStockUI::FindAndScrollTo(const std::string&) { return false; }
void ViewStockUI::SelectStock(const std::string&) {}
MyStockInfo* ViewStockUI::FindSelectedRow() const { return nullptr; }
void ViewStockUI::SelectNextRow() {}
void ViewStockUI::SelectPreviousRow() {}
