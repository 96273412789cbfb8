/*
 * Runs the shared life of a strategy frame: a show resets the page state and fits the controls,
 * and the first update loads the pages. LoadGroups has the derived frame build its page list,
 * measures a tab for each page and opens the page of the remembered key. The tabs are no controls
 * of their own: layout stores an offset and width in each page, and painting and hit testing both
 * read these together with the scroll bar's position. A press notes the tab under the pointer, and
 * only a release on the same tab with little travel opens it. Choosing another strategy set goes
 * through LoadGroups again.
 */
#include "screens/strategy/StrategyPageframeUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/lists/StockListFeedReset.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/GroupPages.h"
#include "ui/ScrollController.h"

#include <algorithm>
#include <cstdio>

namespace {

// The page buttons a strategy frame may have: PageButton0 to PageButton12.
constexpr int32_t kStrategyPageButtons = 13;

// Pressing and releasing the template button draws each tab in its state; it is put back as it was.
struct TabTemplate {
    // Saves what the painter changes on the button, and the destructor puts it back on every way
    // out of the scope. The button must not be null and must outlive this object. Visibility is
    // not saved; the painter switches it itself.
    explicit TabTemplate(VCButton* button)
        : button(button), left(button->left), width(button->width), down(button->down), caption(button->caption) {}
    ~TabTemplate() {
        button->left = left;
        button->width = width;
        button->down = down;
        button->caption = caption;
    }
    // A copy would restore the button a second time, when it is destroyed.
    TabTemplate(const TabTemplate&) = delete;
    TabTemplate& operator=(const TabTemplate&) = delete;
    VCButton* button;
    int32_t left;
    int32_t width;
    bool down;
    std::string caption;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Creation, show and geometry

void StrategyPageframeUI::OnCreate(UIBindings* bindings) {
    ViewPageframeUI::OnCreate(bindings);
    using Self = StrategyPageframeUI;
    groupPanel_ = kit::Find(this, "GroupPanel");
    if (groupPanel_) {
        // The panel takes the pointer and paint events for the whole strip, since a tab is only a
        // drawn area inside it.
        kit::BindHandler(groupPanel_, this, &Self::OnGroupTabsTouchDown, kHandlerMouseDown);
        kit::BindHandler(groupPanel_, this, &Self::OnGroupTabsTouchMove, kHandlerMouseMove);
        kit::BindHandler(groupPanel_, this, &Self::OnGroupTabsTouchUp, kHandlerMouseUp);
        kit::BindHandler(groupPanel_, this, &Self::PaintGroupTabs, kHandlerPaint);
    }
    groupBasePanel_ = kit::Find(this, "GroupBasePanel");
    tabButton_ = kit::Find<VCButton>(this, "GroupButton");
    // Stays hidden as a control; PaintGroupTabs makes it visible only around each Draw.
    kit::Show(tabButton_, false);
    lengthLabel_ = kit::Find<VCLabel>(this, "LengthLabel");
    kit::Show(lengthLabel_, false);
    for (int32_t i = 0; i < kMaxFuncButtons; ++i)
        funcButtons_[i] = kit::Bind<VCButton>(this, "FuncButton" + std::to_string(i), &Self::OnFuncButton);
    historyButton_ = kit::Bind<VCButton>(this, "HistoryButton", &Self::OnHistoryButtonClick);
    infoButton_ = kit::Bind<VCButton>(this, "InfoButton", &Self::OnInfoButtonClick);
    scrollBar_ = kit::Find<VCScrollBar>(this, "ScrollBar");
}

void StrategyPageframeUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        keeps_.ReleaseAll();
        ViewPageframeUI::OnVisibleChanged(false);
        return;
    }
    // Goes to CustomUI and not to ViewPageframeUI, whose own show steps are replaced by the ones
    // below.
    CustomUI::OnVisibleChanged(true);
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(kStrategyBars);
    }
    FitToMainFrame();
    SelectStock("", "");
    if (bgPanel_)
        SetSize(bgPanel_->width, bgPanel_->height);
    // With the key empty, the frame opens on its first page unless ShowFrame sets another key.
    currentPageId_.clear();
    currentPage_ = nullptr;
    firstUpdateDone_ = false;
    // Comes last so that a frame's own steps can override the resets above.
    ShowFrame();
}

std::vector<int32_t> StrategyPageframeUI::PageButtonChain() const {
    // Gives 12, 11, 10 down to 0, so button 12 is the rightmost.
    std::vector<int32_t> chain = {12};
    for (int32_t i = 11; i >= 0; --i)
        chain.push_back(i);
    return chain;
}

void StrategyPageframeUI::FitToMainFrame() {
    if (!bgPanel_)
        return;
    FitPanelsToPage();
    SetSize(bgPanel_->width, bgPanel_->height);
    LayoutExtras();
    const std::vector<int32_t> chain = PageButtonChain();
    VCButton* previous = nullptr;
    for (size_t i = 0; i < chain.size(); ++i) {
        VCButton* button = GetPageButton(chain[i]);
        if (!button)
            continue;
        kit::Show(button, true);
        // The test counts places in the chain, not buttons found. A missing button leaves no gap,
        // because previous stays at the last one present. With previous at 800 and a button 60
        // wide, its left becomes 740.
        if (i >= 2 && previous)
            button->left = previous->left - button->width;
        previous = button;
    }
    if (HasTabStrip()) {
        ArrangeControls(ProductRole());
        LayoutGroupTabs();
    }
    PlaceStockPanel();
    PlaceShownPanel();
}

// ---------------------------------------------------------------------------------------------------------
// Pages

void StrategyPageframeUI::AppendPageRun(int32_t first, int32_t count, bool withRefreshFlag) {
    for (int32_t i = 0; i < count; ++i) {
        // Each page takes three consecutive texts: with first = 100, page 2 has its caption at
        // 106, its id at 107 and its flag at 108.
        const int32_t k = first + 3 * i;
        auto page = std::make_unique<PageEntry>();
        GetText(page->name, k);
        GetText(page->id, k + 1);
        page->idTextNumber = k + 1;
        page->flagsTextNumber = k + 2;
        if (withRefreshFlag) {
            std::string flag;
            page->refresh = GetText(flag, k + 2) == "1";
        }
        pages_.push_back(std::move(page));
    }
}

bool StrategyPageframeUI::OpenKeyedPage() {
    currentPage_ = RememberedPage(pages_, currentPageId_);
    if (!currentPage_)
        return false;
    currentPage_->pressed = true;
    OpenPage(currentPage_);
    return true;
}

void StrategyPageframeUI::LoadGroups() {
    // Points into pages_, so it must be dropped before ClearPages; a release after the reload
    // would otherwise use a page that is gone.
    touchedPage_ = nullptr;
    ClearPages();
    BuildPages();
    // Needs the pages just built, and gives them their offsets and widths before anything is
    // painted or hit.
    LayoutGroupTabs();
    currentPage_ = nullptr;
    if (!OpenKeyedPage())
        SelectStock("", "");
}

void StrategyPageframeUI::PressModeButton() {
    for (int32_t i = 0; i < kMaxFuncButtons; ++i) {
        if (funcButtons_[i])
            funcButtons_[i]->down = i == mode_;
    }
}

void StrategyPageframeUI::OnFirstUpdate() {
    ShowAnalysisPanel(GetPageButton(GetSelectedPageButton()));
    ClearDescription();
    SelectStock("", "");
    // The shared show does not reset mode_, so the pressed button has to be brought in line with
    // it before its pages are loaded.
    PressModeButton();
    LoadGroups();
    // The host activates the page after showing it, which raises the frame over its panels.
    BringPanelsToFront();
}

// ---------------------------------------------------------------------------------------------------------
// The tab strip

VCButton* StrategyPageframeUI::GetFuncButton(int32_t index) const {
    return index >= 0 && index < kMaxFuncButtons ? funcButtons_[index] : nullptr;
}

void StrategyPageframeUI::LayoutGroupTabs() {
    if (!groupPanel_ || !tabButton_ || !lengthLabel_ || !scrollBar_)
        return;
    // The template's height serves as the room added to each caption. At height 30, captions of 50
    // and 70 give tabs of 80 and 100 at offsets 0 and 80, and a total of 180.
    const int32_t extra = tabButton_->height;
    int32_t x = 0;
    for (const auto& page : pages_) {
        lengthLabel_->caption = page->name;
        lengthLabel_->Update();
        page->x = x;
        page->width = lengthLabel_->width + extra;
        x += page->width;
    }
    // A total of 180 in a strip of 150 leaves 30 to scroll; in a strip of 200 it leaves 0.
    const int32_t overflow = std::max(std::max(x, groupPanel_->width) - groupPanel_->width, 0);
    SetTabOverflow(overflow);
    if (!tabsScroll_) {
        scrollBar_->position = 0;
        return;
    }
    // A shorter list may end before the old position, so 50 is pulled back to 30 when only 30 is
    // left to scroll.
    scrollBar_->position = std::min(scrollBar_->position, overflow);
    GetScrollCtrl()->SetTarget(scrollBar_, false);
}

void StrategyPageframeUI::PaintGroupTabs(VisualComponent*, const VCEventArgs&) {
    if (!groupPanel_ || !tabButton_ || !scrollBar_)
        return;
    TabTemplate keep(tabButton_);
    for (const auto& page : pages_) {
        // Turns the place in the full row into a place in the visible strip: a tab at 80 scrolled
        // by 30 is drawn at 50. Tabs wholly outside are skipped.
        const int32_t offset = page->x - scrollBar_->position;
        if (offset >= groupPanel_->width || offset + page->width <= 0)
            continue;
        tabButton_->down = page->pressed;
        tabButton_->caption = page->name;
        tabButton_->width = page->width;
        tabButton_->left = keep.left + offset;
        // The template is hidden; it is drawn here only as each tab's face.
        tabButton_->visible = true;
        tabButton_->Draw();
        tabButton_->visible = false;
        // The hook below gets the template back at its layout position, though still with this
        // tab's width, caption and pressed state.
        tabButton_->left = keep.left;
        PaintTabExtras(*page, offset);
    }
}

void StrategyPageframeUI::SetTabOverflow(int32_t overflow) {
    if (!scrollBar_)
        return;
    scrollBar_->min = 0;
    scrollBar_->max = overflow;
    kit::Show(scrollBar_, overflow > 0);
}

PageEntry* StrategyPageframeUI::FindGroupTab(int32_t x, int32_t y) const {
    if (!groupPanel_ || !scrollBar_)
        return nullptr;
    const VisualComponent& strip = *groupPanel_;
    if (!(strip.top < y && y < strip.top + strip.height))
        return nullptr;
    for (const auto& page : pages_) {
        // Adds the same scroll shift the painter uses, so a hit matches what is drawn. Both edges
        // are excluded: with the strip at 10 and a first tab 80 wide, x = 90 hits neither that tab
        // nor the next.
        const int32_t left = strip.left + page->x - scrollBar_->position;
        if (left < x && x < left + page->width)
            return page.get();
    }
    return nullptr;
}

void StrategyPageframeUI::OnGroupTabsTouchDown(VisualComponent* sender, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
    // The event's coordinates are relative to the sender, while FindGroupTab wants them with the
    // sender's position added.
    touchedPage_ = sender ? FindGroupTab(args.x + sender->left, args.y + sender->top) : nullptr;
}

void StrategyPageframeUI::OnGroupTabsTouchMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void StrategyPageframeUI::OnGroupTabsTouchUp(VisualComponent* sender, const VCEventArgs& args) {
    UI_ScrollCtrl* scroll = GetScrollCtrl();
    scroll->TouchUp(args.x, args.y);
    // The local copy is needed because touchedPage_ may be cleared on the next lines.
    PageEntry* touched = touchedPage_;
    if (touched != currentPage_)
        touchedPage_ = nullptr;
    // A travel of exactly 10 still counts as a tap; 11 counts as scrolling.
    if (scroll->GetTravelled() > kTapTravel || !sender || !touched)
        return;
    // Sliding onto another tab before the release cancels the tap, and tapping the page already
    // open does nothing.
    if (FindGroupTab(args.x + sender->left, args.y + sender->top) != touched || touched->id == currentPageId_)
        return;
    for (const auto& page : pages_)
        page->pressed = false;
    touched->pressed = true;
    currentPage_ = touched;
    if (tapClearsRequest_)
        touched->requestState.clear();
    currentPageId_ = touched->id;
    ForgetSelectedStock();
    if (tapResetsHeader_) {
        if (ViewStockUI* panel = GetStockPanel())
            panel->SetHeaderIndex(0);
    }
    // Runs after the key, the current page and the pressed flags agree, so an override can rely on
    // all three.
    OnTabChosen(touched);
}

void StrategyPageframeUI::OnTabChosen(PageEntry* page) {
    OpenPage(page);
}

void StrategyPageframeUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    int32_t clicked = -1;
    for (int32_t i = 0; i < kMaxFuncButtons; ++i) {
        if (!funcButtons_[i])
            continue;
        // Presses the sender outright, so a click on the set already chosen cannot leave it
        // released.
        funcButtons_[i]->down = funcButtons_[i] == sender;
        if (funcButtons_[i] == sender)
            clicked = i;
    }
    if (clicked < 0)
        return;
    // Must be set before LoadGroups, whose BuildPages appends the pages of this set. The page key
    // is kept, so a page with the same id in the new set is opened again.
    mode_ = clicked;
    LoadGroups();
}

void StrategyPageframeUI::OnHistoryButtonClick(VisualComponent*, const VCEventArgs&) {
    // The click is bound once in the base; a frame reacts by overriding the virtual, without
    // binding the button again.
    OnHistoryButton();
}

void StrategyPageframeUI::OnInfoButtonClick(VisualComponent*, const VCEventArgs&) {
    OnInfoButton();
}

// ---------------------------------------------------------------------------------------------------------
// The quote feed and live topics

void StrategyPageframeUI::ResetQuoteFeed() {
    quotefeed::ResetStockListFeed(stockPanel_.GetOpened());
}

bool StrategyPageframeUI::SubscribeTopic(const std::string& topic, std::string& id) {
    // An id that is not empty marks a live subscription, which makes this cheap to call in every
    // update. Clearing the id is how a frame asks for a new one.
    if (!id.empty())
        return false;
    return FinancialDrexoStomp::SubscribeTopic(topic, id);
}

bool StrategyPageframeUI::IsMessageOf(const UIMessage& message, const std::string& id) {
    // Before a topic is subscribed its id is empty and must match no message.
    if (message.id != FinancialDrexoStomp::kMsgData || id.empty())
        return false;
    char text[32];
    // Message number 7 becomes "sub-7". The longest result, with the lowest 32-bit number, is 15
    // characters and fits the buffer.
    std::snprintf(text, sizeof text, "sub-%d", static_cast<int32_t>(message.p1));
    return id == text;
}
