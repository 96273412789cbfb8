// The research item list: rows of date and title drawn from templates, a load-more row, and the opened item
// shown as a web page over GridPanel. The base of the daily information page and the daily analysis panel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "foundation/RefCountable.h"
#include "screens/information/InformationRows.h"
#include "screens/stock/ListTap.h"
#include "ui/CustomUI.h"

class HTMLDocument;
class HTTPRequest;
class VCBitmap;
class VCButton;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One row of the list: a research item, or the load-more row (moreRow).
struct InformationItem {
    InformationItem();
    ~InformationItem();  // deletes the document and lets the picture's download go
    InformationItem(const InformationItem&) = delete;
    InformationItem& operator=(const InformationItem&) = delete;

    int32_t top = 0;     // offset from the top of the list, set by LayoutItems
    int32_t height = 0;  // set by LayoutItems
    std::string title;
    std::string date;
    std::string id;        // sent when the page address must be asked for
    std::string link;      // empty: the member service is asked for the address
    std::string imageUrl;  // the row's picture (the daily analysis panel)
    int32_t page = 0;      // the list page the item arrived on
    bool isEnd = false;    // its reply was the last page
    bool selected = false;
    bool moreRow = false;
    std::unique_ptr<HTMLDocument> document;  // the row's laid-out text, or null
    VCBitmap* picture = nullptr;             // the bitmap cache's, once loaded
    RefPtr<HTTPRequest> pictureRequest;      // the picture's download while it runs
};

class InformationWebUI : public CustomUI {
public:
    InformationWebUI();
    ~InformationWebUI() override;

    // ---- Operations the subclasses may replace ----
    // The first item whose row holds the window point, or null.
    virtual InformationItem* ItemAt(int32_t x, int32_t y);
    // Deletes every item; the pressed and the opened item are forgotten with them.
    virtual void ClearItems();
    // Rebuilds the items from the data centre; nothing here.
    virtual void LoadItems() {}
    // Stacks the rows (the load-more row takes UpdateButton's height) and sets ScrollBar's range.
    virtual void LayoutItems();
    // The load-more row sets the next-page flag; an item with a link opens in the web view over GridPanel,
    // one without asks the member service for its address (message 89, opened for this item only, below).
    virtual void OpenItem(InformationItem* item);
    // ItemListPanel's paint handler: date and title cells and the separator per row, or UpdateButton.
    virtual void PaintItems(VisualComponent* sender, const VCEventArgs& args);
    // ItemListPanel's press, release and move handlers (coordinates relative to the panel).
    virtual void OnTouchDown(VisualComponent* sender, const VCEventArgs& args);
    virtual void OnTouchUp(VisualComponent* sender, const VCEventArgs& args);
    virtual void OnTouchMove(VisualComponent* sender, const VCEventArgs& args);

    // ---- Screen overrides ----
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    // 15 hides the web view, 353 hands its text to the browser, 324 polls the pictures. The research address
    // of the opened item's latest request opens at the next update.
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // The list header's two columns: the date takes 3/10 of the header's width, the title the rest.
    static void SplitTitleColumns(VCListBox* header);

    // Starts or polls the item's picture; true when a bitmap is there now (it then has a texture again).
    bool FetchItemImage(InformationItem& item);

    // ---- State, for the subclasses and the tests ----
    const std::vector<std::unique_ptr<InformationItem>>& GetItems() const { return items_; }
    InformationItem* GetOpenedItem() const { return openedItem_; }
    bool GetNextPage() const { return nextPage_; }
    void SetNextPage(bool next) { nextPage_ = next; }
    // Set by a research address that arrived for the opened item; the next Update opens it.
    bool IsAddressPending() const { return addressPending_; }

    VisualComponent* GetBgPanel() const { return list_.bgPanel; }
    VisualComponent* GetItemListPanel() const { return list_.itemListPanel; }
    VisualComponent* GetGridPanel() const { return list_.gridPanel; }
    VCScrollBar* GetScrollBar() const { return list_.scrollBar; }
    VCLabel* GetTitleLabel() const { return list_.titleLabel; }
    VCLabel* GetNoneLabel() const { return list_.noneLabel; }

protected:
    // The frame's sub-bars (ShowBars flags) while the page is shown.
    virtual int32_t FrameBars() const { return 5; }
    // A failed reply's status in the error box, except the statuses the data centre reports itself.
    void ShowReplyError(int32_t status);
    // Appends a new item and returns it.
    InformationItem& AddItem();
    // The row height: LinePanel top minus ItemListPanel top (at least 1).
    int32_t RowHeight() const;
    // Widths of the date and title cells from TitleListBox's columns 0 and 1.
    void CellWidths(int32_t& dateWidth, int32_t& titleWidth) const;
    // The common ending of a subclass's LoadItems: layout, nothing opened, an empty title, and NoneLabel
    // shown for an empty list or else the first item opened.
    void FinishLoad();
    // A member-service request kept for the page, asked by AskNow: `changed` hears its own reply only, a
    // failure is shown while the page is.
    KeepId KeepRequest(const char* what, int32_t message,
                       std::function<bool(GameCenter&, const std::string&)> send,
                       std::function<void()> changed);
    // The web view placed on GridPanel with the document filter installed, showing the address.
    void ShowAddress(const std::string& url);
    // Places the web view on GridPanel's rectangle.
    void PlaceWebView();
    // Sizes the list, its bar and GridPanel down to BgPanel's bottom, places the web view, lays the rows out
    // and opens the opened item again at the new size.
    void StretchToBottom();

    informationrows::ListControls list_;  // not owned: controls of the layout, each optional

private:
    std::vector<std::unique_ptr<InformationItem>> items_;
    ListTap<InformationItem*> itemTap_;      // the row pressed: not owned, one of items_, or null
    InformationItem* openedItem_ = nullptr;  // not owned: one of items_, or null
    bool nextPage_ = false;

    // The item the latest research address request is for, and the address that answered it: it opens only
    // while that item is still the opened one.
    std::string addressItemId_;
    std::string pendingAddress_;
    bool addressPending_ = false;
    KeepId addressSet_ = KeepId::kNone;

    KeptSets keeps_{&keeps_};  // last: the sets go before anything their callbacks read
};
