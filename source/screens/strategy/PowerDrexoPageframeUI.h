// The Drexo stock pools page: two groups of strategy tabs (live topics of the alert feed, Drexo and Nyrel pool
// requests) and two fixed lists of stocks under an exchange notice, chosen with the group button.
#pragma once

#include "screens/strategy/StrategyPageframeUI.h"

#include <cstdint>
#include <string>
#include <vector>

class VCButton;

class PowerDrexoPageframeUI : public StrategyPageframeUI {
    SCREEN_CLASS(PowerDrexoPageframeUI)
public:
    // The page groups, in the order of the group list's items.
    enum Group : int32_t { kGroupStrong = 0, kGroupChips = 1, kGroupDisposal = 2, kGroupAttention = 3 };
    static constexpr int32_t kGroupCount = 4;
    // The layout's control groups: the tab strip with its buttons, and what moves up when the strip hides.
    static constexpr int32_t kStripControls = 32;
    static constexpr int32_t kMovingControls = 16;
    // Bits of a page's flags text: the buttons the page shows.
    enum : int32_t { kFlagHistory = 1, kFlagInfo = 2, kFlagRefresh = 16 };
    // The info text of a page is its id's text number plus this.
    static constexpr int32_t kInfoTextOffset = 1001;

    // What opening a page does, decided by the text number its id was read from.
    enum class PageKind { kNone, kLiveTopic, kDrexoPool, kCodedPool, kFixedPool };
    static PageKind KindOfIdText(int32_t idTextNumber);
    // The list text of a tab group's strategy set; 0 for a group without tabs.
    static int32_t ListTextOf(int32_t group, int32_t mode);
    // The integer a flags text begins with, 0 when it does not begin with a number.
    static int32_t ParseFlags(const std::string& text);
    // The stocks of a notice group, in the stock table's id order.
    static std::vector<std::string> NoticeStocks(int32_t group);

    PowerDrexoPageframeUI();

    // Fails, naming the control, when the layout lacks one the frame uses.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void LoadGroups() override;
    void OpenPage(PageEntry* page) override;
    void OnFirstUpdate() override;
    // A choice in the group list: only the items of the four groups count.
    void OnGroupListSelect(VCListBox* list) override;

    // The rows from GameCenter's strategy-stock list.
    void ShowPoolStocks();
    // The rows from the current page's last topic body, with the energy-surge log while HistoryButton is down.
    void ShowSurgeRows();

    void OnRefreshButtonClick(VisualComponent* sender, const VCEventArgs& args);

    int32_t GetGroup() const { return group_; }
    // The current page's sets: its pool (kNone for a live or unknown page) and the energy-surge log.
    KeepId GetPoolSet() const { return poolSet_; }
    KeepId GetSurgeSet() const { return surgeSet_; }
    VCButton* GetRefreshButton() const { return refreshButton_; }
    VCButton* GetSelectGroupButton() const { return selectGroupButton_; }

protected:
    void ShowFrame() override;
    void BuildPages() override;
    void OnHistoryButton() override;
    void OnInfoButton() override;
    void OnRefreshButton();

private:
    // Keeps the page's sets: its pool's for a requested page, and the energy-surge log.
    void KeepPageSets(const PageEntry& page);
    // Asks for the page's pool or readies its subscription, by its kind.
    void StartPage(PageEntry& page);
    // Shows the history, info and refresh buttons the page's flags name, hides the others.
    void ShowFlaggedButtons(const PageEntry* page);
    // Shows or hides the tab strip; the controls below it move by its height.
    void ShowStrip(bool show);

    VCButton* selectGroupButton_ = nullptr;
    VCButton* refreshButton_ = nullptr;
    std::string missingControl_;  // the first control the layout lacks

    int32_t group_ = kGroupStrong;
    // The page's sets; kept anew for each page, so an earlier page's reply answers neither.
    KeepId poolSet_ = KeepId::kNone;
    KeepId surgeSet_ = KeepId::kNone;
    int32_t replySerial_ = 0;  // the reply value of the last pool request, for the readers that keep it
};
