// HTML-subset text parsed and laid out into lines of styled items: the document, its lines and its items.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HFont;
class HList;
class HStatus;
class VCBitmap;

// What an item is.
enum HTMLItemKind : int32_t {
    kHTMLText = 0,
    kHTMLImage = 1,
    kHTMLSubmit = 2,
    kHTMLTextField = 3,
    kHTMLTextArea = 4,
    kHTMLHidden = 5,  // a hidden field or a page fill
    kHTMLCheckBox = 6,
};

// One run of text in one style, an image or a form field. Colours are 0xAABBGGRR; colours from markup have
// alpha 0. A form field's text is its name, "=" and its value.
struct HTMLItem {
    int32_t kind = kHTMLText;
    std::string text;  // a run's UTF-8 text, an image's bitmap name, a field's name=value
    int32_t x = 0;     // document coordinates, set by the layout pass
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t color = 0xff000000;
    std::string link;  // link target, or a field's form name
    std::string face;  // a run's font face; an image's geometry "left top width height"
    int32_t fontSize = 0;  // a run of size 0 or less is never measured
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool pageFill = false;
    bool hot = false;               // under the pointer (set by the viewer)
    VCBitmap* bitmap = nullptr;     // not owned: the bitmap cache's
    float texture[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // u, v and the used width and height, texture units
    bool measured = false;          // width and height come from the display, not from the estimate

    // Both text runs with equal size, link, colour, face and flags: they merge into one run.
    bool SameStyle(const HTMLItem& other) const;
};

// A line of items, left to right. Widths are estimated from the font size while the line fills and measured
// through the current display when the estimate overflows and when the line is finished.
class HTMLLine {
public:
    // Resolves an image's size first. False for a closed line and when the item does not fit; an empty line
    // takes any item. A run of the last item's style merges into it.
    bool AddItem(const HTMLItem& item);
    // Appends (merging a run of the last item's style) without a fit test.
    void Append(HTMLItem item);
    // Merges neighbouring runs of one style; whether any merged.
    bool MergeRuns();
    // Width as the sum of the item widths and height raised to the tallest; every run measured through the
    // display, or (estimate) from its size.
    void Measure(bool estimate);
    // Removes items [first, last).
    void Erase(size_t first, size_t last);
    // AddItem for an item whose size is known (an image already resolved).
    bool AddResolved(const HTMLItem& item);
    // AddResolved for each character of `text` from `at` in the style of `style`, as long as it merges into
    // the last run and fits by its estimate (nothing measured); the number of characters taken.
    size_t TakeFitting(const HTMLItem& style, const std::string& text, size_t at);

    std::vector<HTMLItem> items;
    int32_t width = 0;
    int32_t height = 0;
    int32_t maxWidth = 0;    // an item that would make the width exceed it does not fit
    int32_t align = 0;       // 0 left, 1 right, 2 centre
    int32_t valign = 2;      // 0 top, 1 bottom, 2 centre
    bool closed = false;     // takes no further item
    int32_t minHeight = 0;   // the height the line was made with; a layout never goes below it
    bool continued = false;  // made because the line before it (still open) had no room: a soft break
};

// Parsed and laid-out HTML-subset text. Owned by a viewer or by a screen that lends it to one. Used on the
// drawing thread only: text is measured through the current display.
class HTMLDocument {
public:
    // More open tags than this are ignored with their closing work, so styling a character costs at most
    // this many tag calls however deep the markup nests.
    static constexpr size_t kMaxOpenTags = 128;

    HTMLDocument();
    // Open tags are dropped without their closing work: a document being destroyed lays nothing out.
    ~HTMLDocument();
    HTMLDocument(const HTMLDocument&) = delete;
    HTMLDocument& operator=(const HTMLDocument&) = delete;

    // Appends the source's lines to those already there (callers clear first for a fresh layout). Title,
    // content width and height start again. Stops once more than maxLines lines exist (when maxLines > 0).
    void Parse(const std::string& source, int32_t maxLines);
    // Deletes the open tags, newest last, each doing its closing work (a text area adds its field).
    void ClearOpenTags();
    void ClearLines();
    // With rewrap, lines continued for lack of room join the line they continue and the text breaks again at
    // the width, so a new width needs no parse. Then positions every item and sets content width and height.
    void WrapLines(bool rewrap);
    // Every item in reading order; valid while GetGeneration stays the same.
    std::vector<HTMLItem*> CollectItems();
    void AddLine(int32_t minHeight, bool closed);
    void FinishLine(bool force);
    void AddItem(const HTMLItem& item);
    bool OpenTag(const std::string& tag);
    bool CloseTag(const std::string& tag);
    bool RemoveLine(int32_t index);
    void SetLastLineAlign(int32_t value);
    void SetLastLineVAlign(int32_t value);
    // The runs' text, one string per stretch of lines ending in a closed line, then the rest when not empty.
    void CollectParagraphs(std::vector<std::string>& out) const;

    HTMLLine* LastLine() { return lines.empty() ? nullptr : lines.back().get(); }
    // Styles a text item as the parse does: the base font, then the open tags, oldest first.
    void StyleItem(HTMLItem& item);
    // Selects the document's font (style 0) on the current display and measures "W"; false without display.
    bool MeasureW(int32_t& w, int32_t& h);
    // Grows whenever lines or items may have moved, so holders of item pointers know to collect again.
    uint64_t GetGeneration() const { return generation_; }
    void Touch() { ++generation_; }
    // Expires when the document is deleted, so a viewer that was lent it can tell.
    std::weak_ptr<const int> LifeToken() const { return life_; }
    bool IsDestroying() const { return destroying_; }

    int32_t width = 800;        // layout width in pixels
    int32_t contentWidth = 0;   // after layout: the widest line, or the layout width when a line is aligned
    int32_t height = 0;         // after layout: the content height
    uint32_t backgroundColor = 0x00ffffff;
    uint32_t linkColor = 0x00ff0000;
    uint32_t activeLinkColor = 0x000000bb;
    uint32_t visitedLinkColor = 0x00008000;
    std::string title;
    std::string backgroundImage;
    std::string fontName;  // empty: the display's default font
    int32_t fontSize = 12;
    uint32_t textColor = 0;
    int32_t pageHeight = 0;   // for the page-fill tag; 0 or less fills nothing
    int32_t lineSpacing = 0;  // above every non-empty line but the first
    bool inBody = false;
    std::vector<std::unique_ptr<HTMLLine>> lines;
    std::vector<std::unique_ptr<HStatus>> openTags;    // oldest first
    std::vector<std::unique_ptr<HStatus>> prototypes;  // one of each tag class, in the order tags are offered
    std::string formName;
    std::string currentLink;
    HList* currentList = nullptr;  // not owned: a prototype or an open instance
    HFont* baseFont = nullptr;     // alive only during Parse

private:
    // Starts a line after `previous` for an item that did not fit, moving the word being built along.
    void BreakLine(HTMLLine& previous, const HTMLItem& item);
    // Feeds a run character by character (as the parse does), other items whole. The item is used up: its
    // strings become the pieces'.
    void Refeed(HTMLItem& item);
    void LayoutPass();

    uint64_t generation_ = 0;
    bool destroying_ = false;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

// The byte length of the valid UTF-8 character at `offset` (strict: no overlong forms, surrogates or values
// past U+10FFFF); 0 for an invalid or cut-off sequence and at the end.
int32_t HtmlCharLength(const std::string& text, size_t offset);
