// The page frame: a screen whose row of page buttons switches between child page screens, with a history of
// pages left earlier.
#pragma once

#include "ui/CustomUI.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The message that selects a page of a visible frame: p1 -> a NUL-terminated class name, or 0; p2 the index.
inline constexpr int32_t kMsgSelectPage = 9;

// A subclass tells how many "PageButton%d" controls to look for and adds one page per button, in button order,
// with AddPage. Each page sits in a PageSlot: the frame owns it until its first selection opens it, its
// manager from then on, and the frame closes the opened ones with itself.
class PageFrameUI : public CustomUI {
public:
    struct PageEntry {
        VisualComponent* button = nullptr;  // not owned: a control of the layout
        PageSlot<CustomUI> slot;            // opened by the button's first selection
        bool shown = false;
    };

    PageFrameUI();
    ~PageFrameUI() override;

    // ---- Virtual operations added here, in their fixed order ----
    virtual int32_t GetPageCount() const = 0;
    virtual void Hook44();
    virtual void OnPageButtonDown(VisualComponent* button);
    virtual void OnPageButtonMove(VisualComponent* button);
    // Shows the page of the button below the frame and hides the others; null (or a foreign button) hides all.
    virtual void SelectPage(VisualComponent* button);

    // ---- Overrides ----
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    void SelectPageByIndex(int32_t index);
    bool SelectPageByName(const std::string& className);
    // Back to the page of the most recent history button, without recording it; false with an empty history.
    bool GoBack(bool pop);
    // The page scroll controller, made on first use (deceleration 8, no overscroll).
    UI_ScrollCtrl* GetPageScrollCtrl();
    void SetShownPagesEnabled(bool enabled);

    const std::vector<VisualComponent*>& GetPageButtons() const { return pageButtons_; }
    const std::vector<PageEntry>& GetPages() const { return pages_; }
    const std::vector<VisualComponent*>& GetHistory() const { return history_; }
    int32_t GetCurrentIndex() const { return currentIndex_; }
    // The page of the entry while it lives, else null.
    CustomUI* PageAt(size_t index) const;

protected:
    // Appends the page of the next entry; the subclass calls it in button order.
    void AddPage(VisualComponent* button, std::unique_ptr<CustomUI> page);

private:
    // Handler adapters of the page buttons.
    void HandleButtonDown(VisualComponent* sender, const VCEventArgs& args);
    void HandleButtonMove(VisualComponent* sender, const VCEventArgs& args);
    void HandleButtonUp(VisualComponent* sender, const VCEventArgs& args);

    std::vector<VisualComponent*> pageButtons_;
    std::vector<PageEntry> pages_;
    std::vector<VisualComponent*> history_;
    int32_t currentIndex_ = 0;
    bool goingBack_ = false;
};
