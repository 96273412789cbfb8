// The PowerOstrel page frame: the stock pools of the Veldran sector engine, one pool per tab in two sets.
// Each page is one request, asked when the page opens; there is no history and no timed refresh.
#pragma once

#include "screens/strategy/StrategyPageframeUI.h"

#include <cstdint>

class PowerOstrelPageframeUI : public StrategyPageframeUI {
    SCREEN_CLASS(PowerOstrelPageframeUI)
public:
    // The first caption text of each set and its page count; each page owns three texts (caption, pool code
    // and a reserved third), of which the first two are read.
    static constexpr int32_t kOstrelRuns[2] = {2801, 2819};
    static constexpr int32_t kOstrelPages[2] = {6, 3};

    PowerOstrelPageframeUI() = default;

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    // Forgets the selection and keeps the page's pool set, asked at the next frame.
    void OpenPage(PageEntry* page) override;

    // The list's rows: the stock numbers of the data centre's strategy-stock list, in reply order.
    void ShowPoolStocks();
    // The current page's pool set; kNone without a page or while hidden.
    KeepId GetPoolSet() const { return poolSet_; }

protected:
    void ShowFrame() override;
    void BuildPages() override;
    // Loads the current page again, as when it opened.
    void OnHistoryButton() override;

private:
    void KeepPoolSet(const PageEntry* page);

    KeepId poolSet_ = KeepId::kNone;
};
