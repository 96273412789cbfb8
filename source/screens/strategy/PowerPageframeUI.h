// The Power page frame: the strategies of the Marrowin strategy service, one per tab in two sets, each tab
// listing the stocks its strategy selects with their latest signals. A page loads as a chain of two kept
// sets: the strategy's signal history, then its stocks. The Pool frame is the same frame over other strategy
// lists.
#pragma once

#include "screens/strategy/StrategyPageframeUI.h"

#include <cstdint>
#include <string>

class PowerPageframeUI : public StrategyPageframeUI {
    SCREEN_CLASS(PowerPageframeUI)
public:
    // The first caption text of each strategy set; each page has three texts: caption, code, refresh flag.
    static constexpr int32_t kPowerRuns[2] = {781, 791};
    static constexpr int32_t kPowerPagesPerSet = 3;
    // Days of signal history asked for with the HistoryButton pressed, and released.
    static constexpr int32_t kHistoryDaysShown = 5;
    static constexpr int32_t kHistoryDaysPlain = 1;
    // A chain request unanswered this long is given up, so that a reply that never comes does not stop
    // every later load of Power and Pool.
    static constexpr uint64_t kChainTimeoutMs = 60000;

    PowerPageframeUI() = default;
    ~PowerPageframeUI() override;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    // Closes the quote feed for the new page's rows, forgets the selection and the strategy's signals, and
    // keeps the page's sets (its load asked at once, or 0.1 s later and then every minute of the session for
    // a page with the refresh flag).
    void OpenPage(PageEntry* page) override;
    void OnVisibleChanged(bool visible) override;

    // The second step of a page load: the current page's stocks (reply 239).
    void RequestPageStocks();
    // Fills the list from the data centre's strategy lists for the current page and asks for the rows' marks.
    void ShowStrategyStocks();

    // The list side of a strategy code: 1 for the short strategies, 0 for the long ones, else -1. Only the
    // whole code counts, so a longer code that begins with one of them has no side.
    static int32_t SideOfStrategy(const std::string& id);
    // Whether a load of the current page waits for the family's earlier request to be answered.
    bool IsLoadWaiting() const { return loadWaiting_; }
    // Whether a history or stocks request of Power or Pool is still unanswered (the one in flight at a time).
    static bool IsChainInFlight();
    // The monotonic milliseconds the chain's time-out is measured in; null gives back GetTickMs. Tests pass a
    // clock they move themselves.
    static void SetChainClock(uint64_t (*clock)());
    // The current page's sets: the signal history and the stocks; kNone without a page or while hidden.
    KeepId GetHistorySet() const { return historySet_; }
    KeepId GetStocksSet() const { return stocksSet_; }

protected:
    void ShowFrame() override;
    void BuildPages() override;
    void OnHistoryButton() override;

    // The first step of a page load: the current page's signal history (reply 242), with the days the
    // HistoryButton asks for. Waits while an earlier request of the family is unanswered.
    void RequestPageLoad();

private:
    // Keeps the page's two sets anew: an earlier load's replies then answer neither.
    void KeepPageSets(const PageEntry* page);
    // The family's request in flight, when it is this frame's `reply`, has been answered.
    void EndChainRequest(int32_t reply);
    // Gives up the request in flight when it has waited too long or was sent for a member no longer signed in
    // (its Marrowin token is gone).
    static void ExpireChainRequest();

    KeepId historySet_ = KeepId::kNone;
    KeepId stocksSet_ = KeepId::kNone;
    // The page's history has been answered since its sets were kept: its refreshes keep to the session.
    bool pageHeld_ = false;
    bool loadWaiting_ = false;
};

// The Pool page frame: Power over other strategy lists, whose page counts are texts of their own.
class PoolPageframeUI : public PowerPageframeUI {
    SCREEN_CLASS_WITH_LAYOUT(PoolPageframeUI, "powerpageframeui.xml")
public:
    // The count text of each strategy set; its pages follow it.
    static constexpr int32_t kCountTexts[2] = {700, 740};
    // Thirteen pages of three texts fill the run between the two count texts exactly, so a larger count
    // would read the other set's texts.
    static constexpr int32_t kMaxPages = 13;

    // The pages a count text gives: its leading digits (0 without any), at most kMaxPages.
    static int32_t PageCount(const std::string& text);

protected:
    void BuildPages() override;
};
