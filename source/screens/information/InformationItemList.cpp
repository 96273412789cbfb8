// The research item list: binding, rows, drawing, taps, the web view over GridPanel and the research address.
#include "screens/information/InformationItemList.h"

#include <algorithm>
#include <cstdlib>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "datacenter/GameCenter.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "net/HTTPRequest.h"
#include "screens/information/InformationRows.h"
#include "screens/information/InformationWebView.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageArea.h"
#include "ui/ScrollRange.h"
#include "ui/ShellServices.h"

namespace {

// Handed to RequestResearchUrl with the item's id whenever the address set sends its request.
constexpr int32_t kResearchTypeReport = 4;

}  // namespace

InformationItem::InformationItem() = default;
InformationItem::~InformationItem() = default;

InformationWebUI::InformationWebUI() = default;
InformationWebUI::~InformationWebUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Creation and the page's life

void InformationWebUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = InformationWebUI;
    // The four handlers are virtual methods, so a subclass that overrides one gets the list's
    // events without binding them again.
    list_ = informationrows::BindList<Self>(this, &Self::OnTouchDown, &Self::OnTouchMove, &Self::OnTouchUp,
                                            &Self::PaintItems);
    CMessageBoxUI::Attach(this, bindings);
    if (list_.itemListPanel && list_.scrollBar)
        AddWheelTarget(list_.itemListPanel, list_.scrollBar);
    // Sets kept by an earlier creation go first, so running this again does not leave two address
    // requests behind.
    keeps_.ReleaseAll();
    // One set serves every item: the send callback reads addressItemId_ when it runs, so OpenItem
    // only has to store the id and call AskNow.
    addressSet_ = KeepRequest(
        "research address", GameCenter::kMsgResearchUrl,
        [this](GameCenter& center, const std::string& tag) {
            return center.RequestResearchUrl(kResearchTypeReport, addressItemId_, true, tag);
        },
        [this] {
            GameCenter* center = GameCenter::Instance();
            // The reply counts only while the page shows and the opened item is the one asked
            // about. If item A was asked for and B, which has its own link, was opened since, the
            // ids differ and A's address is dropped.
            if (!center || !IsVisible() || !openedItem_ || openedItem_->id != addressItemId_)
                return;
            // The address is only noted here; the next Update opens it, so the web view is not
            // touched from within the reply.
            pendingAddress_ = center->researchUrl;
            addressPending_ = true;
        });
}

KeepId InformationWebUI::KeepRequest(const char* what, int32_t message,
                                     std::function<bool(GameCenter&, const std::string&)> send,
                                     std::function<void()> changed) {
    KeptData data;
    // GetClassName is virtual, so pages of different classes keep their sets under different
    // names.
    data.name = std::string(GetClassName()) + " " + what;
    data.message = message;
    data.token = KeptToken::kNone;  // the member token is the sign-in's
    data.firstDelay = KeptSets::kOnDemand;
    data.retryDelay = KeptSets::kOnDemand;  // a failure is shown; the page's next ask tries again
    data.send = std::move(send);
    data.changed = std::move(changed);
    // A page hidden since the ask shows no error box.
    data.failed = [this](int32_t status) {
        if (IsVisible())
            ShowReplyError(status);
    };
    return keeps_.Keep(std::move(data));
}

void InformationWebUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!addressPending_)
        return;
    // The flag goes down before the address is shown, so each answer opens once; an empty address
    // opens nothing.
    addressPending_ = false;
    if (!pendingAddress_.empty())
        ShowAddress(pendingAddress_);
}

void InformationWebUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        Shell().HideWebView();
        // The rows go before the cache releases its surfaces, because an item's picture is a plain
        // pointer to a bitmap of that cache.
        ClearItems();
        if (VCBitmapCache* cache = GetCurrentBitmapCache())
            cache->ReleaseSurfaces();
        return;
    }
    if (PageHost* host = GetHost())
        host->ShowPageFrame(FrameBars());
    // Fitting also lays out the rows and opens a still opened item again, so the opened item and
    // the next-page flag are reset only after it.
    FitToMainFrame();
    openedItem_ = nullptr;
    nextPage_ = false;
}

void InformationWebUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden page neither marks the message as handled nor passes it on to the base.
    if (!IsVisible())
        return;
    switch (message.id) {
        case kMsgBoxShown:
            Shell().HideWebView();  // the native view would cover the box
            *handled = true;
            return;
        case kMsgOpenInBrowser:
            information::OpenLinkInBrowser(message);
            *handled = true;
            return;
        case kMsgImageFetched:
            for (const auto& item : items_)
                FetchItemImage(*item);
            *handled = true;
            return;
        default:
            break;
    }
    // The base sees only what the switch left alone and nobody had handled before.
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Items and their rows

InformationItem& InformationWebUI::AddItem() {
    // Each item has its own allocation, so openedItem_ and the pressed row stay valid when the
    // vector grows.
    items_.push_back(std::make_unique<InformationItem>());
    return *items_.back();
}

void InformationWebUI::ClearItems() {
    // Both raw pointers into items_ are dropped before the items are deleted; otherwise a later
    // release or resize could reach a deleted row.
    itemTap_.Forget();
    openedItem_ = nullptr;
    items_.clear();
}

int32_t InformationWebUI::RowHeight() const {
    return informationrows::RowHeight(list_.linePanel, list_.itemListPanel);
}

void InformationWebUI::LayoutItems() {
    const int32_t rowHeight = RowHeight();
    // Rows may differ in height: with a row height of 40 and an UpdateButton 60 high, two items
    // and the load-more row get the tops 0, 40 and 80, and y comes out as 140. Without the button
    // the load-more row is as high as the others.
    const int64_t y = informationrows::StackRows(items_, [&](const InformationItem& item) {
        return item.moreRow && list_.updateButton ? list_.updateButton->height : rowHeight;
    });
    if (list_.scrollBar)
        informationrows::FitScroll(*list_.scrollBar, list_.itemListPanel, y, rowHeight, *GetScrollCtrl());
}

InformationItem* InformationWebUI::ItemAt(int32_t x, int32_t y) {
    return informationrows::RowAt(items_, list_.itemListPanel,
                                  list_.scrollBar ? list_.scrollBar->position : 0, x, y);
}

void InformationWebUI::CellWidths(int32_t& dateWidth, int32_t& titleWidth) const {
    informationrows::ColumnWidths(list_.titleListBox, list_.itemListPanel, dateWidth, titleWidth);
}

void InformationWebUI::PaintItems(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    int32_t dateWidth = 0, titleWidth = 0;
    CellWidths(dateWidth, titleWidth);
    informationrows::DrawRows(items_, *sender, list_.scrollBar ? list_.scrollBar->position : 0,
                              list_.contentLabel, list_.updateButton, list_.linePanel, dateWidth, titleWidth,
                              [](const InformationItem& item) { return item.moreRow; });
}

// ---------------------------------------------------------------------------------------------------------
// Taps

void InformationWebUI::OnTouchDown(VisualComponent* sender, const VCEventArgs& args) {
    itemTap_.Down(*GetScrollCtrl(), *sender, args, [this](int32_t x, int32_t y) { return ItemAt(x, y); });
}

void InformationWebUI::OnTouchMove(VisualComponent* sender, const VCEventArgs& args) {
    ListTap<InformationItem*>::Move(*GetScrollCtrl(), *sender, args);
}

void InformationWebUI::OnTouchUp(VisualComponent* sender, const VCEventArgs& args) {
    InformationItem* item =
        itemTap_.Tap(*GetScrollCtrl(), *sender, args, [this](int32_t x, int32_t y) { return ItemAt(x, y); });
    if (!item)
        return;
    // The load-more row only raises the flag; nothing in this class asks for the next page itself.
    if (item->moreRow)
        nextPage_ = true;
    else
        OpenItem(item);
}

// ---------------------------------------------------------------------------------------------------------
// Opening an item

void InformationWebUI::OpenItem(InformationItem* item) {
    if (!item)
        return;
    // Checked here as well as on a tap, since FinishLoad opens the first item whatever it is; the
    // load-more row never becomes the opened item.
    if (item->moreRow) {
        nextPage_ = true;
        return;
    }
    // The old page goes at once, so it does not stay under the new title while an address is being
    // asked for.
    Shell().HideWebView();
    // Clearing every row first keeps at most one of them highlighted.
    for (const auto& each : items_)
        each->selected = false;
    if (!item->link.empty()) {
        ShowAddress(item->link);
    } else {
        // A new ask: the answer to an earlier one no longer opens anything.
        addressItemId_ = item->id;
        addressPending_ = false;
        KeptSets::AskNow(addressSet_);
    }
    openedItem_ = item;
    item->selected = true;
    if (list_.titleLabel)
        list_.titleLabel->caption = item->title;
}

void InformationWebUI::ShowReplyError(int32_t status) {
    // 912 and 943 the data centre reports to every window itself.
    if (status != 0 && status != 912 && status != 943)
        ShowErrorCode(status);
}

void InformationWebUI::ShowAddress(const std::string& url) {
    information::ShowWebPage(url, list_.gridPanel);
}

void InformationWebUI::PlaceWebView() {
    information::PlaceWebViewOn(list_.gridPanel);
}

void InformationWebUI::FinishLoad() {
    // A subclass fills items_ before it calls this: the rows are stacked from what is there, and
    // only then is the first one opened.
    LayoutItems();
    openedItem_ = nullptr;
    if (list_.titleLabel)
        list_.titleLabel->caption.clear();
    kit::Show(list_.noneLabel, items_.empty());
    if (!items_.empty())
        OpenItem(items_.front().get());
}

bool InformationWebUI::FetchItemImage(InformationItem& item) {
    // A picture already there also gives false: true marks the call on which the bitmap arrives,
    // so a caller can react to it once.
    if (item.picture || item.imageUrl.empty())
        return false;
    if (!Shell().FetchPicture(item.imageUrl, item.picture, item.pictureRequest) || !item.picture)
        return false;
    // The bitmap is there, so the item no longer needs to hold on to the download.
    item.pictureRequest.Reset();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Sizing

void InformationWebUI::FitToMainFrame() {
    if (!list_.bgPanel)
        return;
    list_.bgPanel->height = std::max(0, PageAreaHeight(*this, *list_.bgPanel));
    SetSize(list_.bgPanel->width, list_.bgPanel->height);
    StretchToBottom();
}

void InformationWebUI::SplitTitleColumns(VCListBox* header) {
    if (!header)
        return;
    // Integer division rounds down and the title takes the remainder, so no pixel is lost: a
    // header 101 wide gives 30 and 71.
    const int32_t date = header->width * 3 / 10;
    header->columnWidths = {date, header->width - date};
}

void InformationWebUI::StretchToBottom() {
    SplitTitleColumns(list_.titleListBox);
    if (list_.bgPanel) {
        const int32_t bottom = list_.bgPanel->top + list_.bgPanel->height;
        kit::StretchDownTo(
            bottom, {list_.itemListPanel, static_cast<VisualComponent*>(list_.scrollBar), list_.gridPanel});
    }
    // GridPanel has its new height by now, and the web view is placed on its rectangle. The rows
    // follow because the scroll range depends on ItemListPanel's height.
    PlaceWebView();
    LayoutItems();
    // An item without a link has its address asked for again here.
    if (openedItem_)
        OpenItem(openedItem_);  // the page again at the new size
}
