// The information centre: binding, the category strip, the entry list, search, the flow panel, sizing and
// messages.
#include "screens/information/InformationUI.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "graphics/VCBitmapCache.h"
#include "net/HTTPRequest.h"
#include "screens/information/InformationItemList.h"
#include "screens/information/InformationRows.h"
#include "screens/information/InformationWebView.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageArea.h"
#include "ui/ScrollRange.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"

namespace {

constexpr int32_t kTextLoadMore = 9104;
constexpr int32_t kFlowRole = 4;
constexpr float kScrollDeceleration = 2.0f;

// Null for an empty number as well as for one the preset table does not know, so callers need a
// single check.
const StockPreset* FindStock(const std::string& stockNo) {
    if (stockNo.empty())
        return nullptr;
    return StockPreset::Find(stockNo);
}

// Turns each CR LF pair into a tag, so that "a\r\nb" becomes "a<br>b"; a lone line feed stays as
// it is. The search resumes where the tag was written, and since the tag holds no line break the
// loop moves on to the next pair.
std::string ReplaceLineBreaks(std::string text) {
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.replace(at, 2, "<br>");
    return text;
}

// The same two statuses that InformationWebUI::ShowReplyError leaves out; OnMessage shows no error
// box for them.
bool IsCentralStatus(int32_t status) {
    return status == 912 || status == 943;
}

}  // namespace

InformationEntry::InformationEntry() = default;
InformationEntry::~InformationEntry() = default;

InformationUI::InformationUI() = default;
InformationUI::~InformationUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Creation and the page's life

void InformationUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = InformationUI;
    // The list's events go to this page's own handlers, while geometry, hit test and drawing are
    // shared with the item list pages through informationrows.
    list_ = informationrows::BindList<Self>(this, &Self::OnListDown, &Self::OnListMove, &Self::OnListUp,
                                            &Self::PaintEntries);
    groupPanel_ = kit::Bind(this, "GroupPanel", &Self::OnGroupDown, kHandlerMouseDown);
    if (groupPanel_) {
        groupPanel_->SetHandler(kHandlerMouseMove, &Self::OnGroupMove);
        groupPanel_->SetHandler(kHandlerMouseUp, &Self::OnGroupUp);
        groupPanel_->SetHandler(kHandlerPaint, &Self::PaintGroups);
    }
    groupButton_ = kit::Hidden(kit::Bind<VCButton>(this, "GroupButton"));
    scrollBar3_ = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar3"));
    searchButton_ = kit::Bind<VCButton>(this, "SearchButton", &Self::OnSearchButton);
    searchEdit_ = kit::Bind<VCEdit>(this, "SearchEdit", &Self::OnSearchEditDown, kHandlerMouseDown);
    // The opened entry's area takes the pointer too: it scrolls the entry and taps its links.
    kit::BindHandler(list_.gridPanel, this, &Self::OnContentDown, kHandlerMouseDown);
    if (list_.gridPanel) {
        list_.gridPanel->SetHandler(kHandlerMouseMove, &Self::OnContentMove);
        list_.gridPanel->SetHandler(kHandlerMouseUp, &Self::OnContentTap);
        list_.gridPanel->SetHandler(kHandlerPaint, &Self::PaintContent);
    }
    stockLinkButton_ = kit::Hidden(kit::Bind<VCButton>(this, "StockLinkButton"));
    contentViewer_ = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "ContentViewer"));
    youtubePanel_ = kit::Hidden(kit::Bind(this, "YoutubePanel"));
    youtubePlayPanel_ = kit::Hidden(kit::Bind(this, "YoutubePlayPanel"));
    scrollBar2_ = kit::Bind<VCScrollBar>(this, "ScrollBar2");
    flowOpenButton_ = kit::Bind<VCButton>(this, "FlowOpenButton", &Self::OnFlowOpen);
    flowCloseButton_ = kit::Bind<VCButton>(this, "FlowCloseButton", &Self::OnFlowClose);
    flowPanel_ = kit::Bind(this, "FlowPanel");
    flowHomeButton_ = kit::Bind<VCButton>(this, "FlowHomeButton", &Self::OnFlowHome);
    kit::BindFamily(this, flowButtons_, "FlowButton", &Self::OnFlowButton);
    CMessageBoxUI::Attach(this, bindings);
    // Each control is optional, so the wheel is tied to a panel only when its bar exists too.
    if (list_.itemListPanel && list_.scrollBar)
        AddWheelTarget(list_.itemListPanel, list_.scrollBar);
    if (list_.gridPanel && scrollBar2_)
        AddWheelTarget(list_.gridPanel, scrollBar2_);
}

void InformationUI::OnClose() {
    ClearEntries();
    CustomUI::OnClose();
}

// The group strip's and the content's scrollers, made on first use: each may be dragged a fifth of the
// screen's height past its ends.
UI_ScrollCtrl* InformationUI::GroupScroll() {
    return OwnScroller(groupScroll_, kScrollDeceleration, 0.2f);
}

UI_ScrollCtrl* InformationUI::ContentScroll() {
    return OwnScroller(contentScroll_, kScrollDeceleration, 0.2f);
}

void InformationUI::Update(float dt) {
    CustomUI::Update(dt);
    ContentScroll()->Update(dt);
    GroupScroll()->Update(dt);
    GameCenter* center = GameCenter::Instance();
    // Raised when the page is shown and used up by the first update after that. With no categories
    // loaded they are asked for, and the reply builds the groups in OnMessage; otherwise the strip
    // is built at once from what the data centre holds.
    if (loadFlag_) {
        loadFlag_ = false;
        if (center && center->informationCategoryList.Size() == 0)
            center->RequestInformationCategories(GetClassName());
        else
            BuildGroups();
    }
    // A page asked for during a drag waits until OnListUp clears touching_, so the list is not
    // rebuilt under the finger.
    if (nextPage_ && !touching_) {
        nextPage_ = false;
        // The controller lets go of the bar before the position is set to its end; LayoutEntries
        // hands the bar back when the new page arrives.
        GetScrollCtrl()->SetTarget(nullptr, false);
        if (list_.scrollBar)
            list_.scrollBar->position = list_.scrollBar->max;
        // The load-more row is the last entry; an empty list has no next page to ask for.
        if (!entries_.empty())
            RequestList(currentCategoryId_, entries_.back()->page + 1);
    }
}

void InformationUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        Shell().HideWebView();
        // Only the opened entry is forgotten on hiding; the entries stay until the next load or
        // OnClose clears them.
        openedEntry_ = nullptr;
        if (VCBitmapCache* cache = GetCurrentBitmapCache())
            cache->ReleaseSurfaces();
        return;
    }
    if (PageHost* host = GetHost())
        host->ShowPageFrame(5);
    FitToMainFrame();
    // Everything from the last visit is reset after the fitting, which still works on the old
    // entries. The raised flag then makes the next update load the page afresh.
    openedEntry_ = nullptr;
    page_ = 1;
    nextPage_ = false;
    touching_ = false;
    loadFlag_ = true;
    // All flow controls are hidden first, for any server role. OpenFlowPanel shows the family only
    // when it finds the panel hidden, so this also makes sure that the buttons appear together
    // with it.
    kit::ShowAll(FlowControls(), false);
    kit::Show(flowOpenButton_, false);
    if (GameCenter::ServerRole() == kFlowRole) {
        kit::Show(flowOpenButton_, true);
        OpenFlowPanel();
    }
}

void InformationUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page leaves the message unhandled and does not pass it to the base either.
    if (!IsVisible())
        return;
    const auto status = static_cast<int32_t>(message.p1);
    switch (message.id) {
        case kMsgBoxShown:
            Shell().HideWebView();  // the native view would cover the box
            *handled = true;
            return;
        case kMsgBoxHidden:
            // The counterpart of the hiding above: the opened entry is opened again once the box
            // is gone.
            if (openedEntry_)
                OpenEntry(openedEntry_);
            *handled = true;
            return;
        case GameCenter::kMsgInformationCategories:
        case GameCenter::kMsgMediaList:
            // The two replies form a chain: the categories build the strip, which selects a group
            // and asks for its list, and the list's reply fills the entries. A failure ends the
            // chain and leaves the present contents in place.
            if (status == 0) {
                if (message.id == GameCenter::kMsgInformationCategories)
                    BuildGroups();
                else
                    LoadEntries();
            } else if (!IsCentralStatus(status)) {
                ShowErrorCode(status);
            }
            *handled = true;
            return;
        case kMsgImageFetched:
            for (const auto& entry : entries_) {
                // Entries for which nothing new arrived are skipped. For the others the built mark
                // is taken back, and only the opened one is opened again right away.
                if (!LoadEntryImages(entry.get(), contentViewer_))
                    continue;
                entry->built = false;
                if (entry.get() == openedEntry_)
                    OpenEntry(entry.get());
            }
            *handled = true;
            return;
        case kMsgOpenInBrowser:
            information::OpenLinkInBrowser(message);
            *handled = true;
            return;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Requests

void InformationUI::RequestList(const std::string& categoryId, int32_t page) {
    // Remembered because SelectGroup asks for page_ again when the same category is selected once
    // more.
    page_ = page;
    // The search text goes with every list request, so switching the category or loading another
    // page keeps the search in force.
    if (GameCenter* center = GameCenter::Instance())
        center->RequestMediaList(categoryId, page, kPageSize, searchEdit_ ? searchEdit_->text : std::string(),
                                 GetClassName());
}

// Starts the list over with the present search text. Every category is reset, not just the current
// one, because the text goes with the requests of them all.
void InformationUI::Search() {
    if (GameCenter* center = GameCenter::Instance()) {
        for (size_t i = 0;; ++i) {
            // The list is walked until At gives null, as are the other data centre lists on this
            // page.
            RefPtr<GameCenter::InformationCategory> category = center->informationCategoryList.At(i);
            if (!category)
                break;
            category->Reset();
        }
    }
    // The groups carry copies of the page counts, so these are set back along with the categories.
    for (const auto& group : groups_)
        group->totalPage = group->loadedPage = 0;
    RequestList(currentCategoryId_, 1);
}

void InformationUI::OnSearchButton(VisualComponent*, const VCEventArgs&) {
    Search();
}

void InformationUI::OnSearchEditDown(VisualComponent*, const VCEventArgs&) {
    // Touching the field empties it, so a new search starts from nothing.
    if (searchEdit_)
        searchEdit_->SetText("");
}

// ---------------------------------------------------------------------------------------------------------
// The category strip

void InformationUI::FillFlowButtons() {
    // Called from BuildGroups and LoadEntries, as the first category may have no articles yet when
    // the strip is built. Once at least one stock has been found, later calls change nothing.
    if (!flowUnfilled_)
        return;
    GameCenter* center = GameCenter::Instance();
    RefPtr<GameCenter::InformationCategory> first =
        center ? center->informationCategoryList.At(0) : RefPtr<GameCenter::InformationCategory>();
    if (!first)
        return;
    size_t filled = 0;
    // Two conditions end the walk: all buttons are taken, or the first category has no further
    // article.
    for (size_t i = 0; filled < kFlowButtonCount; ++i) {
        RefPtr<GameCenter::InformationView> view = first->views.At(i);
        if (!view)
            break;
        for (const std::string& stockNo : TextTokenList(view->stocks, ',').items) {
            if (filled >= kFlowButtonCount)
                break;
            // An unknown number takes no slot; the next known one gets it.
            const StockPreset* stock = FindStock(stockNo);
            if (!stock)
                continue;
            // Articles often name the same stock; a second button for it would only crowd out another one.
            const auto taken = flowStocks_.begin() + static_cast<std::ptrdiff_t>(filled);
            if (std::find(flowStocks_.begin(), taken, stockNo) != taken)
                continue;
            // The number is stored even when the layout lacks that button: flowStocks_ and
            // flowButtons_ share their index, and OnFlowButton relies on it.
            flowStocks_[filled] = stockNo;
            if (flowButtons_[filled])
                flowButtons_[filled]->caption = stockNo + " " + stock->Name;
            ++filled;
        }
    }
    // With nothing found the mark stays, and the next call tries again.
    if (filled > 0)
        flowUnfilled_ = false;
}

void InformationUI::BuildGroups() {
    FillFlowButtons();
    groups_.clear();
    // The pressed group is a plain pointer into groups_, so it must not outlive the groups just
    // deleted.
    groupTap_.Forget();
    if (GameCenter* center = GameCenter::Instance()) {
        for (size_t i = 0;; ++i) {
            RefPtr<GameCenter::InformationCategory> category = center->informationCategoryList.At(i);
            if (!category)
                break;
            auto group = std::make_unique<InformationGroup>();
            group->id = category->id;
            group->name = category->name;
            // These are copies, not live values: LoadEntries refreshes them after each list reply.
            group->totalPage = category->totalPage;
            group->loadedPage = category->loadedPage;
            groups_.push_back(std::move(group));
        }
    }
    LayoutGroups();
    pendingStockNo_.clear();
    if (PageHost* host = GetHost()) {
        // Text left with the host is taken as a stock number to look for, and removed there so
        // that it works once. Clearing the current category makes the choice below fall on the
        // first group; LoadEntries then opens the entry that names the stock.
        const std::string pending = host->GetPendingText();
        if (!pending.empty()) {
            host->ClearPendingText();
            currentCategoryId_.clear();
            pendingStockNo_ = pending;
        }
    }
    if (groups_.empty())
        return;
    // The first group is the fallback when the current category is empty or no longer in the list.
    InformationGroup* chosen = groups_.front().get();
    for (const auto& group : groups_) {
        if (group->id == currentCategoryId_) {
            chosen = group.get();
            break;
        }
    }
    // Set here because SelectGroup goes back to page 1 only when the category changes, and the
    // group chosen may be the current one.
    page_ = 1;
    nextPage_ = false;
    SelectGroup(chosen);
}

void InformationUI::LayoutGroups() {
    // Every cell is as wide as the button template; without it the cells have no width and cannot
    // be hit.
    const int32_t cell = groupButton_ ? groupButton_->width : 0;
    int64_t x = 0;
    for (const auto& group : groups_) {
        group->x = static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX));
        group->width = cell;
        // With cells 90 wide, five groups start at 0, 90, 180, 270 and 360, and x ends at 450, the
        // length the bar is fitted to. The sum is 64 bits wide and each start is capped, so a long
        // strip cannot overflow.
        x += cell;
    }
    if (!scrollBar3_)
        return;
    const int64_t visible = groupPanel_ ? groupPanel_->width : 0;
    FitScrollRange(*scrollBar3_, x, visible);
    GroupScroll()->SetTarget(scrollBar3_, false);
}

void InformationUI::SelectGroup(InformationGroup* group) {
    if (!group)
        return;
    for (const auto& each : groups_)
        each->selected = false;
    group->selected = true;
    // Another category starts at its first page with the list scrolled to the top. Selecting the
    // same one again keeps page and position and only repeats the request.
    if (group->id != currentCategoryId_) {
        page_ = 1;
        if (list_.scrollBar)
            list_.scrollBar->position = 0;
    }
    currentCategoryId_ = group->id;
    RequestList(group->id, page_);
}

// The group under a window point, or null; points exactly on a cell's edge belong to no group.
InformationGroup* InformationUI::GroupAt(int32_t x, int32_t y) {
    if (!groupPanel_)
        return nullptr;
    const int64_t scroll = scrollBar3_ ? scrollBar3_->position : 0;
    const int64_t top = groupPanel_->top;
    if (!(top < y && y < top + groupPanel_->height))
        return nullptr;
    for (const auto& group : groups_) {
        // With the panel at 10, a group at 180 and the strip scrolled by 100, the cell starts at
        // 90; if it is 90 wide, it takes the points from 91 to 179.
        const int64_t left = int64_t{groupPanel_->left} + group->x - scroll;
        if (left < x && x < left + group->width)
            return group.get();
    }
    return nullptr;
}

// One hidden button serves as a stamp for all groups: it takes on a group's name and state, is
// drawn, and is put back before the next.
void InformationUI::PaintGroups(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !groupButton_)
        return;
    const int32_t scroll = scrollBar3_ ? scrollBar3_->position : 0;
    for (const auto& group : groups_) {
        const int64_t offset = int64_t{group->x} - scroll;
        // Cells wholly outside the strip are skipped; those partly inside are drawn clipped.
        if (offset >= sender->width || offset + group->width <= 0)
            continue;
        const kit::Placed keep(groupButton_);
        const bool wasDown = groupButton_->down;
        const std::string caption = groupButton_->caption;
        // The selected group is drawn as a pressed button.
        groupButton_->down = group->selected;
        groupButton_->caption = group->name;
        // The stamp starts at the strip's left edge, and the draw call adds the cell's scrolled
        // offset.
        groupButton_->left = sender->left;
        kit::DrawClipped(groupButton_, sender, static_cast<int32_t>(offset), 0);
        groupButton_->down = wasDown;
        groupButton_->caption = caption;
    }
    // The drawing leaves a clip on the strip's canvas; it is lifted so that later drawing there is
    // not cut off.
    sender->canvas.SetClip(nullptr);
}

void InformationUI::OnGroupDown(VisualComponent* sender, const VCEventArgs& args) {
    // The strip has its own scroller, so dragging it does not move the entry list, which uses the
    // page's controller.
    groupTap_.Down(*GroupScroll(), *sender, args, [this](int32_t x, int32_t y) { return GroupAt(x, y); });
}

void InformationUI::OnGroupMove(VisualComponent* sender, const VCEventArgs& args) {
    ListTap<InformationGroup*>::Move(*GroupScroll(), *sender, args);
}

void InformationUI::OnGroupUp(VisualComponent* sender, const VCEventArgs& args) {
    if (InformationGroup* group = groupTap_.Tap(*GroupScroll(), *sender, args,
                                                [this](int32_t x, int32_t y) { return GroupAt(x, y); }))
        SelectGroup(group);
}

// ---------------------------------------------------------------------------------------------------------
// Entries

std::unique_ptr<InformationEntry> InformationUI::MakeEntry(datacenter::InformationView& view) const {
    auto entry = std::make_unique<InformationEntry>();
    // The entry holds a reference to the article. A set view is also what tells an article from
    // the load-more row, which has none.
    entry->view = RefPtr<datacenter::InformationView>(&view);
    entry->content = ReplaceLineBreaks(view.content);
    entry->title = view.title;
    // Keeps the first ten characters: "2000-01-02 08:30" gives "2000-01-02". A shorter or empty
    // text is taken whole.
    entry->date = view.startTime.substr(0, 10);
    entry->mediaLink = view.mediaLink;
    entry->hasMediaLink = !view.mediaLink.empty();
    entry->page = view.page;
    for (const std::string& stockNo : TextTokenList(view.stocks, ',').items) {
        // Only stocks the preset table knows become links, since the caption needs their name.
        if (const StockPreset* stock = FindStock(stockNo)) {
            StockLink link;
            link.caption = stockNo + " " + stock->Name;
            link.stockNo = stockNo;
            entry->links.push_back(std::move(link));
        }
    }
    entry->document = std::make_unique<HTMLDocument>();
    return entry;
}

void InformationUI::LoadEntries() {
    // Only the flow buttons are filled here: rebuilding the groups would select the current group again,
    // whose loaded page answers at once, and the list would be rebuilt every frame.
    FillFlowButtons();
    // The page of the old entry goes before the entries do; what shows next is decided by the
    // entry opened at the end.
    Shell().HideWebView();
    ClearEntries();
    GameCenter* center = GameCenter::Instance();
    RefPtr<GameCenter::InformationCategory> category =
        center ? center->informationCategoryList.Find(currentCategoryId_)
               : RefPtr<GameCenter::InformationCategory>();
    // Without a data centre or with an unknown category the list stays empty and NoneLabel shows.
    if (category) {
        for (const auto& group : groups_) {
            if (group->id == category->id) {
                group->totalPage = category->totalPage;
                group->loadedPage = category->loadedPage;
            }
        }
        for (size_t i = 0;; ++i) {
            RefPtr<GameCenter::InformationView> view = category->views.At(i);
            if (!view)
                break;
            // Articles filed under another category are left out even though they are in this
            // one's list.
            if (view->categoryId == currentCategoryId_)
                entries_.push_back(MakeEntry(*view));
        }
        // The load-more row is an entry without a view. It carries the last loaded page, so with 2
        // of 5 pages loaded Update asks for page 3.
        if (category->loadedPage < category->totalPage) {
            auto more = std::make_unique<InformationEntry>();
            more->page = category->loadedPage;
            GetText(more->title, kTextLoadMore);
            entries_.push_back(std::move(more));
        }
    }
    // The rows are stacked after the load-more row has been added, so the scroll range includes
    // it.
    LayoutEntries();
    openedEntry_ = nullptr;
    if (list_.titleLabel)
        list_.titleLabel->caption.clear();
    kit::Show(list_.noneLabel, entries_.empty());
    if (entries_.empty())
        return;
    InformationEntry* chosen = entries_.front().get();
    // A stock handed over by the host picks the first entry whose stocks text contains it. Without
    // a match the first entry opens, and the number is dropped either way, so later loads are not
    // affected.
    if (!pendingStockNo_.empty()) {
        for (const auto& entry : entries_) {
            if (entry->view && entry->view->stocks.find(pendingStockNo_) != std::string::npos) {
                chosen = entry.get();
                break;
            }
        }
        pendingStockNo_.clear();
    }
    OpenEntry(chosen);
}

void InformationUI::ClearEntries() {
    // The pressed and the opened entry are plain pointers into entries_ and are dropped before the
    // entries are deleted.
    entryTap_.Forget();
    openedEntry_ = nullptr;
    entries_.clear();
}

void InformationUI::LayoutEntries() {
    const int32_t rowHeight = informationrows::RowHeight(list_.linePanel, list_.itemListPanel);
    // Unlike in InformationWebUI, the load-more row is as high as any other here.
    const int64_t y =
        informationrows::StackRows(entries_, [&](const InformationEntry&) { return rowHeight; });
    if (list_.scrollBar)
        informationrows::FitScroll(*list_.scrollBar, list_.itemListPanel, y, rowHeight, *GetScrollCtrl());
}

InformationEntry* InformationUI::EntryAt(int32_t x, int32_t y) {
    return informationrows::RowAt(entries_, list_.itemListPanel,
                                  list_.scrollBar ? list_.scrollBar->position : 0, x, y);
}

void InformationUI::PaintEntries(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    int32_t dateWidth = 0, titleWidth = 0;
    // The widths are measured on the panel being painted, which is the fallback while the header
    // has no usable columns.
    informationrows::ColumnWidths(list_.titleListBox, sender, dateWidth, titleWidth);
    // The centre's rows have no separator line.
    informationrows::DrawRows(entries_, *sender, list_.scrollBar ? list_.scrollBar->position : 0,
                              list_.contentLabel, list_.updateButton, nullptr, dateWidth, titleWidth,
                              [](const InformationEntry& entry) { return !entry.view; });
}

void InformationUI::OnListDown(VisualComponent* sender, const VCEventArgs& args) {
    // Holds back the next page in Update until the finger is lifted.
    touching_ = true;
    entryTap_.Down(*GetScrollCtrl(), *sender, args, [this](int32_t x, int32_t y) { return EntryAt(x, y); });
}

void InformationUI::OnListMove(VisualComponent* sender, const VCEventArgs& args) {
    ListTap<InformationEntry*>::Move(*GetScrollCtrl(), *sender, args);
}

void InformationUI::OnListUp(VisualComponent* sender, const VCEventArgs& args) {
    // Cleared before the tap is judged, so a drag that opens nothing also lets Update go on.
    touching_ = false;
    if (InformationEntry* entry = entryTap_.Tap(*GetScrollCtrl(), *sender, args,
                                                [this](int32_t x, int32_t y) { return EntryAt(x, y); }))
        OpenEntry(entry);
}

// ---------------------------------------------------------------------------------------------------------
// The flow panel

std::vector<VisualComponent*> InformationUI::FlowControls() const {
    // Controls the layout lacks stay in the list as null, so a caller that touches them directly
    // has to check. The open button is not among them, because it shows when these are hidden.
    std::vector<VisualComponent*> controls = {flowPanel_, flowCloseButton_, flowHomeButton_};
    controls.insert(controls.end(), flowButtons_.begin(), flowButtons_.end());
    return controls;
}

// The open button lies where the panel's close button shows: one of the two at a time.
void InformationUI::OpenFlowPanel() {
    // The width is taken before and after the change, and the entries are laid out again only if
    // showing the panel altered it.
    const int32_t column = ColumnWidth();
    if (flowPanel_ && !flowPanel_->visible)
        kit::ShowAll(FlowControls(), true);
    kit::Show(flowOpenButton_, false);
    if (ColumnWidth() != column)
        ReflowEntries();
}

void InformationUI::CloseFlowPanel() {
    const int32_t column = ColumnWidth();
    kit::ShowAll(FlowControls(), false);
    // The open button returns only for the server role that has a flow panel; for others it stays
    // hidden.
    kit::Show(flowOpenButton_, GameCenter::ServerRole() == kFlowRole);
    if (ColumnWidth() != column)
        ReflowEntries();
}

void InformationUI::OnFlowOpen(VisualComponent*, const VCEventArgs&) {
    OpenFlowPanel();
}

void InformationUI::OnFlowClose(VisualComponent*, const VCEventArgs&) {
    CloseFlowPanel();
}

void InformationUI::OnFlowHome(VisualComponent*, const VCEventArgs&) {
    // The first group is the one the flow buttons' stocks come from.
    if (!groups_.empty())
        SelectGroup(groups_.front().get());
}

void InformationUI::OnFlowButton(VisualComponent* sender, const VCEventArgs&) {
    for (size_t i = 0; i < kFlowButtonCount; ++i) {
        // A button that got no stock does nothing when pressed.
        if (flowButtons_[i] != sender || flowStocks_[i].empty())
            continue;
        if (PageHost* host = GetHost())
            host->ShowStockInPageframe(flowStocks_[i]);
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sizing

void InformationUI::FitToMainFrame() {
    if (!list_.bgPanel)
        return;
    // A page area that comes out negative counts as zero height.
    list_.bgPanel->height = std::max(0, PageAreaHeight(*this, *list_.bgPanel));
    SetSize(list_.bgPanel->width, list_.bgPanel->height);
    const int32_t bottom = list_.bgPanel->top + list_.bgPanel->height;
    kit::StretchDownTo(bottom, {list_.itemListPanel, static_cast<VisualComponent*>(list_.scrollBar),
                                list_.gridPanel, static_cast<VisualComponent*>(scrollBar2_)});
    // Placed after the stretching, so that the web view gets GridPanel's new rectangle.
    information::PlaceWebViewOn(list_.gridPanel);
    InformationWebUI::SplitTitleColumns(list_.titleListBox);
    if (flowPanel_) {
        const int32_t closeHeight = flowCloseButton_ ? flowCloseButton_->height : 0;
        // The shift puts the panel above a strip as high as the close button at the page's bottom:
        // with a bottom of 900, a panel 300 high at 100 and a button 40 high, dy is 460 and the
        // panel runs from 560 to 860. Since dy is measured from the present place, fitting again
        // at the same size gives 0.
        const int32_t dy = bottom - flowPanel_->height - closeHeight - flowPanel_->top;
        flowPanel_->top += dy;
        // The other controls move by the same amount and so keep their places relative to the
        // panel, which has already been moved.
        for (VisualComponent* control : FlowControls())
            if (control && control != flowPanel_)
                control->top += dy;
        // Moved separately, as FlowControls leaves it out.
        if (flowOpenButton_)
            flowOpenButton_->top += dy;
    }
    // The rows keep their height, but both scroll ranges depend on the panels' sizes and are
    // fitted again.
    LayoutEntries();
    LayoutGroups();
    ReflowEntries();
}
