// The information centre (menu page 21): a strip of categories, the selected category's articles and videos
// 20 at a time with a load-more row, the opened entry's content (stock buttons, video thumbnail, text,
// pictures) or its player page, a keyword search and, in product role 4, the flow panel of stock buttons.
//
// Files: InformationUI.cpp (groups, entries, taps, flow panel, sizing, messages) and InformationUIContent.cpp
// (opening an entry, its pictures, drawing and taps in the content area).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/InformationRecords.h"
#include "foundation/RefCountable.h"
#include "screens/information/InformationRows.h"
#include "screens/stock/ListTap.h"
#include "ui/CustomUI.h"

class HTMLDocument;
class HTTPRequest;
class VCBitmap;
class VCButton;
class VCEdit;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One button of the category strip.
struct InformationGroup {
    int32_t x = 0;
    int32_t width = 0;
    std::string id;
    std::string name;
    int32_t totalPage = 0;
    int32_t loadedPage = 0;
    bool selected = false;
};

// One stock button of an opened entry, its cell in the content area.
struct StockLink {
    int32_t x = 0;
    int32_t width = 0;
    int32_t y = 0;
    int32_t height = 0;
    std::string caption;  // number, blank, name
    std::string stockNo;
};

// A picture of an entry: the cache's bitmap once there, its drawn size, and its download while it runs.
struct PictureSlot {
    VCBitmap* bitmap = nullptr;  // the bitmap cache's
    int32_t width = 0;
    int32_t height = 0;
    RefPtr<HTTPRequest> request;
};

// The download of a picture inside an entry's text.
struct ContentImageLoad {
    std::string address;
    VCBitmap* bitmap = nullptr;  // the bitmap cache's
    RefPtr<HTTPRequest> request;
};

// One row of the list: an article or video (view set), or the load-more row (view null).
struct InformationEntry {
    static constexpr size_t kPictureCount = 6;

    InformationEntry();
    ~InformationEntry();  // lets the downloads and the item go, deletes the document
    InformationEntry(const InformationEntry&) = delete;
    InformationEntry& operator=(const InformationEntry&) = delete;

    int32_t top = 0;
    int32_t height = 0;
    RefPtr<datacenter::InformationView> view;
    std::string content;  // CR LF pairs as "<br>"
    std::string title;
    std::string date;
    int32_t page = 0;
    std::vector<StockLink> links;
    bool hasMediaLink = false;
    std::string mediaLink;
    bool selected = false;

    // The content as laid out for the current width.
    std::unique_ptr<HTMLDocument> document;
    bool built = false;
    int32_t contentHeight = 0;
    int32_t totalHeight = 0;
    int32_t linksHeight = 0;
    std::array<PictureSlot, kPictureCount> pictures;  // image, image1 ... image5
    PictureSlot thumbnail;
    std::vector<std::unique_ptr<ContentImageLoad>> inlineLoads;
};

class InformationUI : public CustomUI {
    SCREEN_CLASS(InformationUI)
public:
    static constexpr int32_t kPageSize = 20;
    static constexpr size_t kFlowButtonCount = 6;

    InformationUI();
    ~InformationUI() override;

    // ---- Operations the page adds ----
    // Rebuilds the entries from the current category (on the media list reply) and opens one.
    virtual void LoadEntries();
    // The load-more row asks for the next page; a video item opens its player page; another item shows its
    // content (InformationUIContent.cpp).
    virtual void OpenEntry(InformationEntry* entry);
    // ItemListPanel's paint handler.
    virtual void PaintEntries(VisualComponent* sender, const VCEventArgs& args);

    // ---- Screen overrides ----
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // ---- Groups, entries and the flow panel ----
    void BuildGroups();
    void LayoutGroups();
    void SelectGroup(InformationGroup* group);
    void LayoutEntries();
    void ClearEntries();
    InformationGroup* GroupAt(int32_t x, int32_t y);
    InformationEntry* EntryAt(int32_t x, int32_t y);
    void Search();
    void OpenFlowPanel();
    void CloseFlowPanel();

    // ---- The content area (InformationUIContent.cpp) ----
    // Starts or polls every download of the entry; true when something new arrived.
    bool LoadEntryImages(InformationEntry* entry, VCHTMLViewer* viewer);
    void PaintContent(VisualComponent* sender, const VCEventArgs& args);
    void OnContentDown(VisualComponent* sender, const VCEventArgs& args);
    void OnContentMove(VisualComponent* sender, const VCEventArgs& args);
    void OnContentTap(VisualComponent* sender, const VCEventArgs& args);

    // The drawn size of a picture w x h in a content width: narrower pictures keep their size, wider ones
    // take the width at their ratio; a picture without a size has none.
    static void FitPicture(int32_t width, int32_t height, int32_t contentWidth, int32_t& drawnWidth,
                           int32_t& drawnHeight);
    // The stock buttons' cells: rows of as many cells as fit the width; returns the block's height (one row
    // at least).
    static int32_t LayoutLinks(std::vector<StockLink>& links, int32_t cellWidth, int32_t cellHeight,
                               int32_t areaWidth);
    // The player page of a video item's originalLink (unescaped).
    static std::string VideoPageUrl(const std::string& originalLink);

    // ---- Handlers ----
    void OnGroupDown(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupMove(VisualComponent* sender, const VCEventArgs& args);
    void OnGroupUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintGroups(VisualComponent* sender, const VCEventArgs& args);
    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListUp(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchEditDown(VisualComponent* sender, const VCEventArgs& args);
    void OnFlowOpen(VisualComponent* sender, const VCEventArgs& args);
    void OnFlowClose(VisualComponent* sender, const VCEventArgs& args);
    void OnFlowHome(VisualComponent* sender, const VCEventArgs& args);
    void OnFlowButton(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<std::unique_ptr<InformationGroup>>& GetGroups() const { return groups_; }
    const std::vector<std::unique_ptr<InformationEntry>>& GetEntries() const { return entries_; }
    InformationEntry* GetOpenedEntry() const { return openedEntry_; }
    const std::string& GetCurrentCategoryId() const { return currentCategoryId_; }
    int32_t GetPage() const { return page_; }
    bool GetNextPage() const { return nextPage_; }
    bool FlowButtonsFilled() const { return !flowUnfilled_; }
    const std::array<std::string, kFlowButtonCount>& GetFlowStocks() const { return flowStocks_; }
    VisualComponent* GetGroupPanel() const { return groupPanel_; }
    VisualComponent* GetItemListPanel() const { return list_.itemListPanel; }
    VisualComponent* GetGridPanel() const { return list_.gridPanel; }
    VCScrollBar* GetScrollBar() const { return list_.scrollBar; }
    VCScrollBar* GetContentScrollBar() const { return scrollBar2_; }
    VCEdit* GetSearchEdit() const { return searchEdit_; }
    VCLabel* GetTitleLabel() const { return list_.titleLabel; }
    VCLabel* GetNoneLabel() const { return list_.noneLabel; }
    VisualComponent* GetFlowPanel() const { return flowPanel_; }
    VCButton* GetFlowOpenButton() const { return flowOpenButton_; }
    VCButton* GetFlowButton(size_t i) const { return i < kFlowButtonCount ? flowButtons_[i] : nullptr; }

private:
    // Fills the flow buttons from the first category's items while they are unfilled.
    void FillFlowButtons();
    void RequestList(const std::string& categoryId, int32_t page);
    std::unique_ptr<InformationEntry> MakeEntry(datacenter::InformationView& view) const;
    UI_ScrollCtrl* GroupScroll();
    UI_ScrollCtrl* ContentScroll();
    // The width the opened item takes in GridPanel: all of it, or up to the flow panel while that is open, so
    // the floating panel stands beside the item's text and pictures instead of over them.
    int32_t ColumnWidth() const;
    // ContentViewer's width, kept to the column.
    int32_t ViewerWidth() const;
    // Content width: the viewer's width less twice its margin.
    int32_t ContentWidth() const;
    // Lays every item's content out again for the present column, and the opened one's range.
    void ReflowEntries();
    void BuildContent(InformationEntry& entry);
    void SetContentRange(InformationEntry& entry);
    void PictureMeasure(InformationEntry& entry) const;
    std::vector<VisualComponent*> FlowControls() const;

    informationrows::ListControls list_;  // not owned: controls of the layout, each optional
    VisualComponent* groupPanel_ = nullptr;
    VCButton* groupButton_ = nullptr;
    VCScrollBar* scrollBar3_ = nullptr;
    VCButton* searchButton_ = nullptr;
    VCEdit* searchEdit_ = nullptr;
    VCButton* stockLinkButton_ = nullptr;
    VCHTMLViewer* contentViewer_ = nullptr;
    VisualComponent* youtubePanel_ = nullptr;
    VisualComponent* youtubePlayPanel_ = nullptr;
    VCScrollBar* scrollBar2_ = nullptr;
    VCButton* flowOpenButton_ = nullptr;
    VCButton* flowCloseButton_ = nullptr;
    VisualComponent* flowPanel_ = nullptr;
    VCButton* flowHomeButton_ = nullptr;
    std::array<VCButton*, kFlowButtonCount> flowButtons_{};
    std::array<std::string, kFlowButtonCount> flowStocks_;

    std::vector<std::unique_ptr<InformationGroup>> groups_;
    std::vector<std::unique_ptr<InformationEntry>> entries_;
    ListTap<InformationGroup*> groupTap_;      // the group pressed: not owned, one of groups_, or null
    ListTap<InformationEntry*> entryTap_;      // the entry pressed: not owned, one of entries_, or null
    InformationEntry* openedEntry_ = nullptr;  // not owned: one of entries_, or null
    std::string currentCategoryId_;
    std::string pendingStockNo_;
    int32_t page_ = 1;
    bool nextPage_ = false;
    bool touching_ = false;
    bool loadFlag_ = false;
    bool flowUnfilled_ = true;
    std::unique_ptr<UI_ScrollCtrl> groupScroll_;
    std::unique_ptr<UI_ScrollCtrl> contentScroll_;
};
