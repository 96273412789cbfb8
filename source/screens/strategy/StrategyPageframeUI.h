// The strategy page frames' base: the page frame with a list of strategies in place of the member's groups.
// It holds what the frames share: the show sequence, the page-area geometry, the strip of strategy tabs with
// its strategy sets (the FuncButtons), the frames' kept data sets and the live topics of the alert feed. Each
// frame adds its pages, the sets its pages keep and its row builders.
#pragma once

#include "datacenter/KeptSets.h"
#include "screens/lists/ViewPageframeUI.h"

#include <cstdint>
#include <string>
#include <vector>

class VCButton;
class VCLabel;
class VCScrollBar;

class StrategyPageframeUI : public ViewPageframeUI {
public:
    // A page's request is asked this long after it opens, and again every refresh period in trading hours.
    static constexpr float kSoon = 0.1f;
    static constexpr float kRefreshPeriod = 60.0f;
    // A touch whose pointer travelled further than this only scrolled the strip.
    static constexpr int32_t kTapTravel = 10;
    static constexpr int32_t kMaxFuncButtons = 3;
    // The bars of the main frame's top bar these pages want: exit, logout and search.
    static constexpr int32_t kStrategyBars = PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch;

    void OnCreate(UIBindings* bindings) override;
    bool IsWatchListPage() const override { return false; }
    // Show: the shared sequence, then ShowFrame. Hide: the frame's kept sets released, then the base frame's.
    void OnVisibleChanged(bool visible) override;
    void FitToMainFrame() override;
    // Builds the page list of the current strategy set (BuildPages), lays the tabs out and opens the page of
    // the page key, or the first.
    void LoadGroups() override;
    void OnFirstUpdate() override;

    // ---- The tab strip ----
    // Measures every tab and sets the strip's scroll range.
    void LayoutGroupTabs();
    // The page whose tab holds the window point, or null.
    PageEntry* FindGroupTab(int32_t x, int32_t y) const;

    // Handlers of the layout's controls (coordinates relative to the sender).
    void OnGroupTabsTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupTabsTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupTabsTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintGroupTabs(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnHistoryButtonClick(VisualComponent* sender, const VCEventArgs& args);
    void OnInfoButtonClick(VisualComponent* sender, const VCEventArgs& args);

    // ---- State ----
    int32_t GetMode() const { return mode_; }
    VCButton* GetHistoryButton() const { return historyButton_; }
    VCButton* GetInfoButton() const { return infoButton_; }
    VCButton* GetFuncButton(int32_t index) const;
    VisualComponent* GetGroupPanel() const { return groupPanel_; }
    VCScrollBar* GetTabScrollBar() const { return scrollBar_; }
    PageEntry* GetTouchedTab() const { return touchedPage_; }

protected:
    StrategyPageframeUI() = default;

    // The frame's own show steps, after the shared ones.
    virtual void ShowFrame() {}
    // Appends the pages of the current strategy set.
    virtual void BuildPages() {}
    // Whether the frame arranges its page buttons by role and has a strip of tabs to lay out.
    virtual bool HasTabStrip() const { return true; }
    // The strip's scroll range past its width; its bar shows only while the tabs reach past the strip: a bar
    // with nothing to scroll stood as a lone line, over an empty strip where the member has no tabs.
    void SetTabOverflow(int32_t overflow);
    // The page buttons from the right: the first two keep their layout places, each later one is put against
    // the left edge of the one before it.
    virtual std::vector<int32_t> PageButtonChain() const;
    // A tap on another page's tab, after it was made current: opens it.
    virtual void OnTabChosen(PageEntry* page);
    virtual void OnHistoryButton() {}
    virtual void OnInfoButton() {}
    // Drawn on a tab after it (the Tarvik marks); the tab's offset in the strip is given.
    virtual void PaintTabExtras(const PageEntry&, int32_t) {}

    // Appends `count` pages of three texts each (caption, id, refresh flag) starting at text `first`.
    void AppendPageRun(int32_t first, int32_t count, bool withRefreshFlag);
    // Makes the page of the page key current (else the first page, whose id becomes the key), presses and
    // opens it; false without pages.
    bool OpenKeyedPage();
    // Presses the FuncButton of the current strategy set and releases the others.
    void PressModeButton();
    // A new page's rows: closes the quote feed, forgets the history of the list's own stocks (not the whole
    // registry, which other screens read) and tells every screen to subscribe its stocks again.
    void ResetQuoteFeed();
    // Subscribes the alert feed's topic while `id` is empty; true when the topic was subscribed now.
    static bool SubscribeTopic(const std::string& topic, std::string& id);
    // Whether a message of the alert feed belongs to the subscription `id` ("sub-N").
    static bool IsMessageOf(const UIMessage& message, const std::string& id);

    // ---- Bound controls (the layout's; each may be missing) ----
    VisualComponent* groupPanel_ = nullptr;
    VisualComponent* groupBasePanel_ = nullptr;
    VCButton* tabButton_ = nullptr;  // "GroupButton": the template every tab is drawn with
    VCLabel* lengthLabel_ = nullptr;  // measures a tab's caption
    VCButton* funcButtons_[kMaxFuncButtons] = {};
    VCButton* historyButton_ = nullptr;
    VCButton* infoButton_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;

    int32_t mode_ = 0;           // the strategy set: the index of the pressed FuncButton
    PageEntry* touchedPage_ = nullptr;  // the tab under the last pointer press
    // PowerDrexo keeps its strip at the left and attaches the scroll controller once, at creation.
    bool tabsScroll_ = true;
    // Whether a tab tap resets the list's header to its first column and empties the page's request state.
    bool tapResetsHeader_ = true;
    bool tapClearsRequest_ = true;
    // The data sets the frame's pages keep; a hidden frame keeps none. Held under its own address, so the
    // page frame's own sets are not released with them.
    KeptSets keeps_{&keeps_};
};
