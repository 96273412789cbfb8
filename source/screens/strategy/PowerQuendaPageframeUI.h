// The Quenda strategy frames: one screening list per tab, each loaded with one request whose reply is a text
// of stock numbers. The base frame takes its pages from the text table (Skelvar request codes and Nyrel
// strategy ids); the filter frame has one page per screening tactic the member saved and opens the tactics
// editor; the five frame shows the service's star and newcomer lists.
#pragma once

#include "screens/strategy/StrategyPageframeUI.h"

#include <cstdint>
#include <string>
#include <vector>

class VCLabel;

class PowerQuendaPageframeUI : public StrategyPageframeUI {
    SCREEN_CLASS(PowerQuendaPageframeUI)
public:
    // The count text of the page list; each page has three texts (caption, id, an unread flag) after it, and
    // the five frame's run begins at kFiveCountText.
    static constexpr int32_t kCountText = 50002;
    static constexpr int32_t kFiveCountText = 50200;
    static constexpr int32_t kPageStride = 3;
    static constexpr int32_t kPageButtons = 16;
    // The page ids the frame loads: Skelvar screening request codes and Nyrel strategy ids (the sell side).
    static constexpr const char* kSkelvarPrefix = "KSV_O";
    static constexpr const char* kNyrelPrefix = "NYRELS";

    // The pages a count text gives: its integer value (none when it does not begin with a number), at most as
    // many as fit with `stride` texts each from text `first` up to, not including, text `runEnd`.
    static int32_t PageCount(const std::string& text, int32_t first, int32_t stride, int32_t runEnd);
    // The stock numbers of a reply text: its pieces between commas, empty ones dropped, in order.
    static std::vector<std::string> SplitStockNumbers(const std::string& text);

    PowerQuendaPageframeUI();

    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void FitToMainFrame() override;
    // The tabs are measured as soon as the panels have their height, and again once the page buttons are
    // arranged (FitToMainFrame).
    void LayoutExtras() override { LayoutGroupTabs(); }
    // Builds the pages, lays the tabs out and opens the page of the page key, or the first one.
    void LoadGroups() override;
    // Stops the previous page's quotes, forgets the selection and asks for the page's stocks once.
    void OpenPage(PageEntry* page) override;
    void OnFirstUpdate() override;

    // Measures every tab with UpdateLabel, padded by twice the template's inset from BgPanel, sets the
    // strip's scroll range and scrolls it back to its start; it stands in for the other frames' measure.
    void LayoutGroupTabs();
    // Fills the list with the stocks of a reply text.
    void ShowStockNumbers(const std::string& text);

    VCLabel* GetUpdateLabel() const { return updateLabel_; }
    // The current page's request; kNone without a page that loads, or while hidden.
    KeepId GetPageSet() const { return pageSet_; }

protected:
    void ShowFrame() override;
    void BuildPages() override;
    std::vector<int32_t> PageButtonChain() const override;
    // Opens the InfoButton's web address while a page is current.
    void OnInfoButton() override;

    // Appends the pages of a count text and the run after it, `stride` texts each (caption, id, ...), the run
    // ending before text `runEnd`.
    void AppendTextPages(int32_t countText, int32_t stride, int32_t runEnd);
    // The page's request as a kept set (send, reply message and its test, token); no send for a page that
    // loads nothing.
    virtual KeptData PageRequest(const PageEntry& page);
    // The page's request kept anew: the earlier page's reply then answers nothing.
    void KeepPageSet(const PageEntry* page);
    void ReleasePageSet();

    // The tactic and star frames reopen, on show, the page shown when they were hidden.
    bool keepsPageOnShow_ = false;

private:
    VCLabel* updateLabel_ = nullptr;
    KeepId pageSet_ = KeepId::kNone;
};

// The member's screening tactics, one page each; the EditButton opens their editor, and its closing reloads
// the tactics.
class PowerQuendaFilterPageframeUI : public PowerQuendaPageframeUI {
    SCREEN_CLASS(PowerQuendaFilterPageframeUI)
public:
    // Made by class name, so the frame does not depend on the editor's header.
    static constexpr const char* kEditorClass = "FilterEditUI";

    // Said by the empty list of a member without saved tactics: how to make one.
    static constexpr int32_t kNoTacticsText = 9106;

    PowerQuendaFilterPageframeUI();

    // Without tactics, the list empties and says how to make one.
    void LoadGroups() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OpenPage(PageEntry* page) override;
    void OnFirstUpdate() override;
    void ShowGroupEditor() override;
    void OnChildClosed(UI* child, int32_t result) override;

    // Whether the member's tactics are asked for at the next update.
    bool IsReloadPending() const { return reloadTactics_; }
    KeepId GetTacticsSet() const { return tacticsSet_; }
    // The editor while it lives, else null.
    CustomUI* GetEditor() const { return editor_.Peek(); }

protected:
    void ShowFrame() override;
    void BuildPages() override;
    KeptData PageRequest(const PageEntry& page) override;

private:
    void KeepTacticsSet();

    PopupSlot<CustomUI> editor_;
    KeepId tacticsSet_ = KeepId::kNone;
    bool reloadTactics_ = false;
};

// The service's two-star, three-star and newcomer lists, named in the text table.
class PowerQuendaFivePageframeUI : public PowerQuendaPageframeUI {
    SCREEN_CLASS(PowerQuendaFivePageframeUI)
public:
    // Each page has two texts (caption, id) after the count text; the run ends before kRunEnd.
    static constexpr int32_t kPageStride = 2;
    static constexpr int32_t kRunEnd = 50300;

    PowerQuendaFivePageframeUI();

protected:
    void BuildPages() override;
    KeptData PageRequest(const PageEntry& page) override;
    // Shows the text whose id is the InfoButton's hint in the main frame's warning page.
    void OnInfoButton() override;
};
