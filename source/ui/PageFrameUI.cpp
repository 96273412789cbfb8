// The page frame's page selection, history and page lifetimes.
#include "ui/PageFrameUI.h"

#include "controls/VCButton.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"

#include <algorithm>
#include <string>

namespace {

void SetButtonDown(VisualComponent* button, bool down) {
    // The cast yields null both for a null entry button and for a control of another class, so
    // neither is touched.
    if (auto* pushButton = dynamic_cast<VCButton*>(button))
        pushButton->down = down;
}

}  // namespace

PageFrameUI::PageFrameUI() = default;

PageFrameUI::~PageFrameUI() = default;  // pages never opened go with their slots

void PageFrameUI::Hook44() {}
void PageFrameUI::OnPageButtonDown(VisualComponent*) {}
void PageFrameUI::OnPageButtonMove(VisualComponent*) {}

void PageFrameUI::HandleButtonDown(VisualComponent* sender, const VCEventArgs&) {
    OnPageButtonDown(sender);
}

void PageFrameUI::HandleButtonMove(VisualComponent* sender, const VCEventArgs&) {
    OnPageButtonMove(sender);
}

void PageFrameUI::HandleButtonUp(VisualComponent* sender, const VCEventArgs&) {
    SelectPage(sender);
}

// Pages must be added in the order OnCreate collects the buttons: SelectPage stores an index into
// pages_ in currentIndex_, and SelectPageByIndex later looks that number up in pageButtons_.
void PageFrameUI::AddPage(VisualComponent* button, std::unique_ptr<CustomUI> page) {
    PageEntry entry;
    entry.button = button;
    entry.slot = PageSlot<CustomUI>(std::move(page));
    pages_.push_back(std::move(entry));
}

CustomUI* PageFrameUI::PageAt(size_t index) const {
    return index < pages_.size() ? pages_[index].slot.Get() : nullptr;
}

void PageFrameUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    // A repeated creation starts from an empty list instead of appending the same buttons twice.
    pageButtons_.clear();
    VCObjectList& controls = *GetControls();
    const int32_t count = GetPageCount();
    for (int32_t i = 0; i < count; ++i) {
        // With a count of 3 and no "PageButton1" in the layout, PageButton2 ends up at index 1.
        VCPropertyTable* table = controls.FindObject("PageButton" + std::to_string(i));
        VisualComponent* button = table ? table->GetComponent() : nullptr;
        if (!button)
            continue;  // a missing index is skipped; later buttons move up
        pageButtons_.push_back(button);
        button->listener = this;
        // Only the mouse-up handler selects a page; move and down just reach the virtual hooks,
        // which do nothing unless a subclass overrides them.
        button->SetHandler(kHandlerMouseMove, &PageFrameUI::HandleButtonMove);
        button->SetHandler(kHandlerMouseDown, &PageFrameUI::HandleButtonDown);
        button->SetHandler(kHandlerMouseUp, &PageFrameUI::HandleButtonUp);
    }
    if (bindings)
        bindings->anchor = controls.FindObject("TopPanel");
}

// One pass hides every entry except the chosen one and notes which was shown before; the chosen
// page is then opened, placed and activated, and the page left goes into the history.
void PageFrameUI::SelectPage(VisualComponent* button) {
    PageEntry* chosen = nullptr;
    PageEntry* previous = nullptr;
    for (size_t i = 0; i < pages_.size(); ++i) {
        PageEntry& entry = pages_[i];
        // This has to be read before the flag is cleared below, or the page being left could not
        // be recorded.
        if (entry.shown)
            previous = &entry;
        if (button && entry.button == button) {
            chosen = &entry;
            // The index changes only on a match, so hiding all pages keeps it and OnVisibleChanged
            // can bring the same page back.
            currentIndex_ = static_cast<int32_t>(i);
            continue;
        }
        SetButtonDown(entry.button, false);
        entry.shown = false;
        entry.slot.Hide();
    }
    if (!chosen)
        return;
    SetButtonDown(chosen->button, true);
    chosen->shown = true;
    if (chosen->slot.Open()) {
        CustomUI* page = chosen->slot.Get();
        int32_t pageX = 0, pageY = 0, frameX = 0, frameY = 0;
        page->GetPosition(pageX, pageY);
        GetPosition(frameX, frameY);
        // The page keeps its own x and starts at the frame's bottom edge: a frame at y 40 with a
        // client height of 60 puts it at y 100.
        page->SetPosition(pageX, frameY + clientHeight_);
        page->SetActive(true);
    }
    if (goingBack_ || !previous || previous == chosen)
        return;
    // GoBack(false) leaves its button on the stack, so leaving that page again would otherwise
    // record it twice in a row.
    if (!history_.empty() && history_.back() == previous->button)
        return;
    history_.push_back(previous->button);
}

void PageFrameUI::SelectPageByIndex(int32_t index) {
    // The last test matters when the layout lacks some buttons, since pageButtons_ is then shorter
    // than GetPageCount().
    if (index < 0 || index >= GetPageCount() || static_cast<size_t>(index) >= pageButtons_.size()) {
        SelectPage(nullptr);
        return;
    }
    SelectPage(pageButtons_[static_cast<size_t>(index)]);
}

bool PageFrameUI::SelectPageByName(const std::string& className) {
    for (PageEntry& entry : pages_) {
        CustomUI* page = entry.slot.Get();
        if (page && className == page->GetClassName()) {
            SelectPage(entry.button);
            return true;
        }
    }
    return false;
}

bool PageFrameUI::GoBack(bool pop) {
    if (history_.empty())
        return false;
    VisualComponent* button = history_.back();
    if (pop)
        history_.pop_back();
    // Without this flag SelectPage would record the page being left, and repeated GoBack(true)
    // calls would swing between two pages.
    goingBack_ = true;
    SelectPage(button);
    goingBack_ = false;
    return true;
}

UI_ScrollCtrl* PageFrameUI::GetPageScrollCtrl() {
    return OwnScroller(pageScrollCtrl_, 8.0f, 0.0f);
}

void PageFrameUI::SetShownPagesEnabled(bool enabled) {
    for (PageEntry& entry : pages_) {
        if (!entry.shown)
            continue;
        if (CustomUI* page = entry.slot.GetOpened())
            page->SetEnabled(enabled);
    }
}

// Hiding deselects every page, so on the next showing no previous entry exists and restoring the
// page adds nothing to the history. The index starts at 0, so the first showing opens the first
// page.
void PageFrameUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        SelectPage(nullptr);
        return;
    }
    if (currentIndex_ >= 0 && currentIndex_ < GetPageCount()) {
        SelectPageByIndex(currentIndex_);
    } else if (!history_.empty()) {
        goingBack_ = true;
        SelectPage(history_.back());
        goingBack_ = false;
    }
}

void PageFrameUI::OnClose() {
    for (PageEntry& entry : pages_)
        entry.slot.Close();
    CustomUI::OnClose();
}

void PageFrameUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (message.id == kMsgSelectPage) {
        // p1 carries a pointer as an integer, so the text must stay valid during the call. The
        // message counts as handled even if no page matches.
        if (message.p1 != 0)
            SelectPageByName(reinterpret_cast<const char*>(static_cast<uintptr_t>(message.p1)));
        else
            SelectPageByIndex(static_cast<int32_t>(static_cast<int64_t>(message.p2)));
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
