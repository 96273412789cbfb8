// The HTML viewer: a picture panel that lays its HTML-subset text out in a document, draws and scrolls it,
// highlights and reports links, and puts form controls over the document's fields; with its two scroll bars.
#pragma once

#include "controls/VCPanel.h"
#include "controls/VCEdgeScrollBar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class HTMLDocument;
class VCHTMLViewer;
struct HTMLItem;

// The viewer's vertical bar: outside its right (or left) edge unless its alignment is none.
class VCHTMLVScrollBar : public VCEdgeVScrollBar {
public:
    // A 16 x 16 vertical bar at the viewer's position.
    explicit VCHTMLVScrollBar(VCHTMLViewer* viewer);
    ~VCHTMLVScrollBar() override = default;

    // Clamp, visibility, placement, then the scroll bar's own update.
    void Update() override;

    VCHTMLViewer* viewer;  // not owned: the viewer owns this bar
};

// The viewer's horizontal bar: just below (or above) it unless its alignment is none.
class VCHTMLHScrollBar : public VCEdgeHScrollBar {
public:
    explicit VCHTMLHScrollBar(VCHTMLViewer* viewer);
    ~VCHTMLHScrollBar() override = default;

    void Update() override;

    VCHTMLViewer* viewer;  // not owned
};

// Shows a document: its own, or one a screen lends it (never freed by the viewer, and dropped when its
// owner deletes it). Items and form controls follow the document: whenever its lines change, by the viewer
// or by the screen that owns it, the item list is collected again before it is used. Link events: handler
// 18 (args.text: the link, or a submitted form's query) and handler 19 (args.text: the hovered link, or null
// when the pointer leaves every link). The form controls are children, so the container routes pointer and
// keys to them; they are hit only inside the viewer's rectangle.
class VCHTMLViewer : public VCBitPanel {
public:
    // Which bars show whatever the content; the values the bars test.
    using ScrollType = VCEdgeScrollBar::ScrollType;
    using enum VCEdgeScrollBar::ScrollType;

    // An opaque white panel with its own document and two bars (page size 20) as children.
    VCHTMLViewer();
    ~VCHTMLViewer() override;

    // The bit panel's properties, then Document, Font, LinkColor, ALinkColor, LinkUnderline, HotSpotColor,
    // AutoScroll, ScrollByLine, ScrollType, ClientMargin, LineSpacing, then the bars under "VScrollBar." and
    // "HScrollBar."; loading ends with a layout.
    void LoadProperties(VCPropertyTable& table, const std::string& prefix) override;
    void SaveProperties(VCPropertyTable& table, const std::string& prefix) override;
    // Form controls (inside the viewer only), then the bars, then the viewer itself.
    VisualComponent* HitTest(int32_t x, int32_t y) override;
    // A new width re-wraps the document (parsing only a document without lines); a new height alone lays
    // nothing out. Then the children.
    void Update() override;
    // Background, items, form controls, bevel, bars.
    void Draw() override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t button, int32_t x, int32_t y) override;
    // Moves the vertical position (lines or pixels); the bar clamps it on its next update.
    void OnWheel(int32_t delta) override;

    // Parses the source into the document shown (its own when none), then SetDocument(document, false).
    // Returns the viewer's width and height.
    std::pair<int32_t, int32_t> Reformat(bool keepContent, int32_t maxLines);
    // Shows the document (null: none); unless keepStyle, the viewer takes the document's title, colours,
    // font and background picture. Rebuilds the item list and the form controls.
    void SetDocument(HTMLDocument* document, bool keepStyle);
    // The document shown; null when none, or when a lent one has been deleted.
    HTMLDocument* GetDocument();
    HTMLDocument* GetOwnDocument() const { return ownDocument_.get(); }
    // Collects the items again (and moves the form controls onto their new items) when the document's
    // lines changed since the last collection.
    void SyncItems();
    const std::vector<HTMLItem*>& GetItems();
    // The item under a point relative to the viewer (edges excluded), or null.
    HTMLItem* HitTestItem(int32_t x, int32_t y, bool linksOnly);
    // The first n lines' heights added up; 0 for n below 0; -1 without a document.
    int32_t SumLineHeights(int32_t n);
    // The line in which y falls (the last when below); -1 without lines; 0 without a document.
    int32_t LineAtOffset(int32_t y);
    // -1 without a document.
    int32_t LineCount();
    void UpdateScrollRanges();
    void DrawItems();
    // The vertical scroll offset in pixels (the heights of the lines above, when scrolling by line).
    int32_t VerticalOffset();
    int32_t HorizontalOffset() const;
    // Handlers 18 and 19 with a caller's text.
    void RaiseLinkActivated(const char* text);
    void RaiseLinkHovered(const char* link);
    // Expires when the viewer is deleted, so code that called out to a handler can tell.
    std::weak_ptr<const int> LifeToken() const { return life_; }

    std::vector<std::string> source;  // joined without separators
    VCFontStyle font;
    VCColor linkColor{0.0f, 0.0f, 1.0f, 1.0f};        // the link under the pointer
    VCColor activeLinkColor{0.5f, 0.0f, 0.5f, 1.0f};  // the other links
    VCColor hotSpotColor{1.0f, 1.0f, 0.5f, 0.5f};     // behind the link under the pointer
    bool linkUnderline = true;
    bool autoScroll = true;
    bool scrollByLine = true;
    int32_t scrollType = SCROLL_NONE;
    std::string title;
    int32_t clientMargin = 4;
    int32_t contentWidth = 0;  // the document's content size plus twice the margin
    int32_t contentHeight = 0;
    int32_t lineSpacing = 0;
    VCHTMLVScrollBar* vScrollBar = nullptr;  // children, owned through the child list
    VCHTMLHScrollBar* hScrollBar = nullptr;
    std::vector<VisualComponent*> formControls;  // children, one per field item, in item order
    int32_t laidOutWidth = 0;
    int32_t laidOutHeight = 0;
    std::string hoverLink;

    // The margin, kept to a range in which twice it cannot overflow.
    int32_t Margin() const;

private:
    struct FormSlot {
        VisualComponent* control;
        HTMLItem** item;  // the control's own item pointer
        int32_t kind;
    };

    void TakeContentSize(const HTMLDocument& document);
    void RemoveFormControls();
    void RebuildFormControls();
    // Moves the controls onto the field items of a new collection, or detaches them when the fields no
    // longer match (they are rebuilt at the next update).
    void RebindFormControls();
    void DetachFormControls();

    std::unique_ptr<HTMLDocument> ownDocument_;
    HTMLDocument* document_ = nullptr;  // ownDocument_ or a lent one; not owned here
    std::weak_ptr<const int> documentLife_;
    std::vector<HTMLItem*> items_;
    const HTMLDocument* itemsDocument_ = nullptr;
    uint64_t itemsGeneration_ = 0;
    std::vector<FormSlot> formSlots_;
    bool formControlsStale_ = false;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};
