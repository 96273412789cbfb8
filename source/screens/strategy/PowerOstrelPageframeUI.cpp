// The PowerOstrel page frame: its two sets of Veldran pools and the rows of the pool shown.
#include "screens/strategy/PowerOstrelPageframeUI.h"

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "screens/lists/ViewStockUI.h"

#include <string>
#include <utility>
#include <vector>

void PowerOstrelPageframeUI::OnCreate(UIBindings* bindings) {
    StrategyPageframeUI::OnCreate(bindings);
    kit::ShowAll({groupBasePanel_, historyButton_, infoButton_}, false);
}

void PowerOstrelPageframeUI::ShowFrame() {
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetHeaderIndex(0);
}

void PowerOstrelPageframeUI::OnVisibleChanged(bool visible) {
    StrategyPageframeUI::OnVisibleChanged(visible);
    if (!visible)
        poolSet_ = KeepId::kNone;  // released with the frame's other sets
}

void PowerOstrelPageframeUI::BuildPages() {
    if (mode_ < 0 || mode_ > 1)
        return;
    AppendPageRun(kOstrelRuns[mode_], kOstrelPages[mode_], false);
}

void PowerOstrelPageframeUI::OpenPage(PageEntry* page) {
    ResetQuoteFeed();
    selectedStockNo_.clear();
    if (ViewStockUI* panel = GetStockPanel())
        panel->ForgetScrollStock();
    if (page)
        page->requestState = "1";
    KeepPoolSet(page);
}

void PowerOstrelPageframeUI::OnHistoryButton() {
    if (currentPage_)
        KeepPoolSet(currentPage_);
}

void PowerOstrelPageframeUI::KeepPoolSet(const PageEntry* page) {
    keeps_.ReleaseAll();
    poolSet_ = KeepId::kNone;
    if (!page)
        return;
    const std::string code = page->id;
    KeptData pool;
    pool.name = std::string(GetClassName()) + " pool " + code;
    pool.message = GameCenter::kMsgVeldranStocks;
    // The pools travel without a token, so the keeper has none to renew: the data centre answers an expired
    // session with a new Marrowin token, and the set asks again after its retry delay.
    pool.token = KeptToken::kNone;
    pool.send = [code](GameCenter& center, const std::string& tag) {
        return !code.empty() && center.RequestVeldranStrategyStocks(code, tag, true);
    };
    pool.changed = [this] { ShowPoolStocks(); };
    pool.failed = [this](int32_t status) { ShowErrorCode(status); };
    poolSet_ = keeps_.Keep(std::move(pool));
}

void PowerOstrelPageframeUI::ShowPoolStocks() {
    ViewStockUI* panel = GetStockPanel();
    GameCenter* center = GameCenter::Instance();
    if (!panel || !center)
        return;
    std::vector<std::string> stockNos;
    for (size_t i = 0; RefPtr<GameCenter::StrategyStock> record = center->strategyStockList.At(i); ++i)
        stockNos.push_back(record->stockNo);
    panel->SetStockList(stockNos);
}
