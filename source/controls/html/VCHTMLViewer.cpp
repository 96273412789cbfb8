// The HTML viewer: layout and re-wrapping, item and form-control upkeep, drawing, scrolling, link events
// and properties; and its two scroll bars.
#include "controls/html/VCHTMLViewer.h"

#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLFormControls.h"
#include "foundation/Saturate.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Bounds the margin in both directions. A clientMargin of 100000 is used as 8192, so twice the
// margin stays within 16384 either way.
constexpr int32_t kMaxMargin = 8192;

// Red, green and blue of a 0xAABBGGRR colour into `color`, its alpha kept.
void TakeRgb(uint32_t packed, VCColor& color) {
    const VCColor rgb = UnpackColor(packed);
    color.r = rgb.r;
    color.g = rgb.g;
    color.b = rgb.b;
}

// These kinds must match the cases that RebuildFormControls builds a control for.
// RebindFormControls pairs the fields picked here with those controls by index, so a kind known to
// only one of the two would upset the pairing.
bool IsFieldKind(int32_t kind) {
    return kind == kHTMLSubmit || kind == kHTMLTextField || kind == kHTMLTextArea || kind == kHTMLCheckBox;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Scroll bars

VCHTMLVScrollBar::VCHTMLVScrollBar(VCHTMLViewer* viewer) : VCEdgeVScrollBar(viewer), viewer(viewer) {}

void VCHTMLVScrollBar::Update() {
    // OnWheel moves the position without a limit, and a new layout can shrink the range under it,
    // so the position is brought back into range before the bar is used.
    position = Clamped(position);
    // The viewer's UpdateScrollRanges leaves max at 0 when the content fits, so min < max says
    // that there is something to scroll to.
    ShowFor(viewer->autoScroll, min < max, viewer->scrollType);
    PlaceAlongOwner();
    VCScrollBar::Update();
}

VCHTMLHScrollBar::VCHTMLHScrollBar(VCHTMLViewer* viewer) : VCEdgeHScrollBar(viewer), viewer(viewer) {}

void VCHTMLHScrollBar::Update() {
    position = Clamped(position);
    ShowFor(viewer->autoScroll, min < max, viewer->scrollType);
    PlaceAlongOwner();
    VCScrollBar::Update();
}

// ---------------------------------------------------------------------------------------------------------
// Viewer: document and layout

VCHTMLViewer::VCHTMLViewer() : ownDocument_(std::make_unique<HTMLDocument>()) {
    color = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    font.textColor = VCColor(0.0f, 0.0f, 0.0f, 1.0f);
    font.size = 12;
    // The document is attached by hand because SetDocument ends in UpdateScrollRanges, which
    // writes to both bars, and they do not exist yet. itemsDocument_ stays null, so the first
    // SyncItems sees a different document and collects the items.
    document_ = ownDocument_.get();
    documentLife_ = ownDocument_->LifeToken();
    // The child list owns the bar, and the typed pointer kept here is only a shortcut to it.
    vScrollBar = static_cast<VCHTMLVScrollBar*>(AddChild(std::make_unique<VCHTMLVScrollBar>(this)));
    hScrollBar = static_cast<VCHTMLHScrollBar*>(AddChild(std::make_unique<VCHTMLHScrollBar>(this)));
    vScrollBar->pageSize = 20;
    hScrollBar->pageSize = 20;
}

// Members of this class are destroyed before those of its base, so without the explicit removal
// ownDocument_ would go first and the controls in the inherited child list would outlive their
// items.
VCHTMLViewer::~VCHTMLViewer() {
    // The controls go before the document whose items they point at.
    RemoveFormControls();
}

int32_t VCHTMLViewer::Margin() const {
    return std::clamp(clientMargin, -kMaxMargin, kMaxMargin);
}

// Every use of the shown document should go through here and not through document_, because only
// this check notices that a lent document is gone. A null document_ is tested first, since its
// empty token also counts as expired.
HTMLDocument* VCHTMLViewer::GetDocument() {
    if (document_ && documentLife_.expired()) {
        // The screen that lent the document has deleted it: nothing of it may be touched again.
        document_ = nullptr;
        itemsDocument_ = nullptr;
        items_.clear();
        // This getter also runs during drawing and hit tests, so the controls only lose their item
        // pointers here. Deleting and rebuilding them waits for Update.
        DetachFormControls();
        hoverLink.clear();
    }
    return document_;
}

std::pair<int32_t, int32_t> VCHTMLViewer::Reformat(bool keepContent, int32_t maxLines) {
    HTMLDocument* document = GetDocument();
    if (!document)
        document = ownDocument_.get();
    // Joining the entries first keeps a tag whole when it is split between two of them: "<b" and
    // ">x" are parsed as "<b>x".
    std::string text;
    for (const std::string& line : source)
        text += line;
    // Computed in 64 bits, then kept at 0 or above. A width of 300 with margin 4 gives 292, and a
    // width of 5 gives -3, which becomes 0. A negative margin widens the layout beyond the viewer.
    const int64_t layoutWidth = int64_t{width} - 2 * int64_t{Margin()};
    document->width = layoutWidth < 1 ? 0 : SaturateInt32(layoutWidth);
    document->fontName = font.name;
    document->fontSize = font.size;
    // The mask drops the alpha byte. SetDocument later takes back only red, green and blue, so the
    // alphas of the two link colours survive the round trip, and DrawItems relies on them to tell
    // whether a link colour is to be used.
    document->textColor = PackColor(font.textColor) & 0x00ffffffu;
    document->linkColor = PackColor(linkColor) & 0x00ffffffu;
    document->activeLinkColor = PackColor(activeLinkColor) & 0x00ffffffu;
    document->backgroundColor = PackColor(color);
    document->pageHeight = height;
    document->lineSpacing = lineSpacing;
    // Without a bitmap the document keeps the picture name it already has.
    if (glyph.bitmap)
        document->backgroundImage = glyph.bitmap->GetName();
    // With keepContent the lines and open tags of earlier parses stay in the document while the
    // new text is parsed.
    if (!keepContent) {
        document->ClearOpenTags();
        document->ClearLines();
    }
    document->Parse(text, maxLines);
    // Reads the style back from the document, so whatever the parse changed in the title, colours,
    // font or background picture reaches the viewer. It also collects the new items and rebuilds
    // the controls.
    SetDocument(document, false);
    // Records the size just laid out, so the next Update does not wrap the same width again.
    laidOutWidth = width;
    laidOutHeight = height;
    return {width, height};
}

void VCHTMLViewer::SetDocument(HTMLDocument* document, bool keepStyle) {
    // Forgetting the link makes the next pointer move over any link raise the hover event again,
    // even when its text is the same. No leave event is raised from here.
    hoverLink.clear();
    document_ = document;
    documentLife_ = document ? document->LifeToken() : std::weak_ptr<const int>();
    if (document && !keepStyle) {
        title = document->title;
        TakeRgb(document->backgroundColor, color);
        TakeRgb(document->linkColor, linkColor);
        TakeRgb(document->activeLinkColor, activeLinkColor);
        font.name = document->fontName;
        font.size = document->fontSize;
        TakeRgb(document->textColor, font.textColor);
        // TakeRgb keeps the old alpha, so this line is what makes the text opaque.
        font.textColor.a = 1.0f;
        // A document that names no picture leaves the panel's present bitmap in place, while a
        // named one without a current cache clears it.
        if (!document->backgroundImage.empty()) {
            VCBitmapCache* cache = GetCurrentBitmapCache();
            glyph.bitmap = cache ? cache->Get(document->backgroundImage) : nullptr;
        }
    }
    if (document) {
        TakeContentSize(*document);
        items_ = document->CollectItems();
        // Storing the generation together with the items lets the next SyncItems return at once
        // while the lines stay the same.
        itemsGeneration_ = document->GetGeneration();
    } else {
        // Without a document only the margins count, which makes 8 by 8 at a margin of 4.
        contentWidth = 2 * Margin();
        contentHeight = 2 * Margin();
        items_.clear();
    }
    itemsDocument_ = document;
    // Must follow the new item list, because the controls are built from items_. The scroll ranges
    // come last, since they need the content size and the lines of the document set above.
    RebuildFormControls();
    UpdateScrollRanges();
}

void VCHTMLViewer::TakeContentSize(const HTMLDocument& document) {
    // The sum is made in 64 bits and then saturated, so a huge document cannot wrap round to a
    // negative size. A content width of 500 with margin 4 gives 508.
    contentWidth = SaturateInt32(int64_t{document.contentWidth} + 2 * int64_t{Margin()});
    contentHeight = SaturateInt32(int64_t{document.height} + 2 * int64_t{Margin()});
}

// items_ holds raw pointers into the document, so this has to run before they are followed. The
// address and the generation are compared together, because a different document may carry the
// same generation number.
void VCHTMLViewer::SyncItems() {
    HTMLDocument* document = GetDocument();
    if (!document || (document == itemsDocument_ && document->GetGeneration() == itemsGeneration_))
        return;
    items_ = document->CollectItems();
    itemsGeneration_ = document->GetGeneration();
    itemsDocument_ = document;
    TakeContentSize(*document);
    // The controls are moved to the new items where possible instead of being rebuilt, so the
    // control objects live on through a mere re-wrap.
    RebindFormControls();
    UpdateScrollRanges();
}

// The reference is to the viewer's own list, so a later sync changes it under a caller that still
// holds it.
const std::vector<HTMLItem*>& VCHTMLViewer::GetItems() {
    SyncItems();
    return items_;
}

void VCHTMLViewer::Update() {
    SyncItems();
    if (width != laidOutWidth) {
        HTMLDocument* document = GetDocument();
        // With no document shown, Reformat falls back to the viewer's own one, so a width change
        // also brings the source back into view.
        if (!document || document->lines.empty()) {
            Reformat(false, 0);
        } else {
            // Only the breaks change with the width: the lines flow again without parsing the source.
            const int64_t layoutWidth = int64_t{width} - 2 * int64_t{Margin()};
            document->width = layoutWidth < 1 ? 0 : SaturateInt32(layoutWidth);
            document->WrapLines(true);
            // Wrapping can replace the lines, so the items, content size and scroll ranges are
            // brought up to date before anything below uses them.
            SyncItems();
        }
        laidOutWidth = width;
        laidOutHeight = height;
    } else if (height != laidOutHeight) {
        laidOutHeight = height;
    }
    // Rebuilding changes the child list, so it has to be finished before the base update goes
    // through the children.
    if (formControlsStale_)
        RebuildFormControls();
    VCBitPanel::Update();
}

// ---------------------------------------------------------------------------------------------------------
// Form controls

void VCHTMLViewer::RemoveFormControls() {
    if (formControls.empty())
        return;
    std::vector<std::unique_ptr<VisualComponent>> removed;
    for (auto it = children.begin(); it != children.end();) {
        // Only form controls are taken out. The two scroll bars are in the same child list and
        // must stay, as vScrollBar and hScrollBar point at them.
        if (std::find(formControls.begin(), formControls.end(), it->get()) != formControls.end()) {
            removed.push_back(std::move(*it));
            it = children.erase(it);
        } else {
            ++it;
        }
    }
    // Both lists hold raw pointers to the removed controls, so they are emptied before the
    // controls are deleted.
    formControls.clear();
    formSlots_.clear();
    // Deleted once out of the child list, so nothing walking the children meets a half-deleted control.
    removed.clear();
}

// Walks items_ in order, so formControls and formSlots_ end up with one entry per field in the
// same order. RebindFormControls depends on this.
void VCHTMLViewer::RebuildFormControls() {
    RemoveFormControls();
    formControlsStale_ = false;
    for (HTMLItem* item : items_) {
        std::unique_ptr<VisualComponent> control;
        HTMLItem** slot = nullptr;
        switch (item->kind) {
        case kHTMLSubmit: {
            auto button = std::make_unique<VCHTMLButton>(this, item);
            // This is the address of the control's own member. Moving the unique_ptr does not move
            // the control, so the address stays valid for as long as the control lives.
            slot = &button->item;
            control = std::move(button);
            break;
        }
        case kHTMLTextField: {
            auto edit = std::make_unique<VCHTMLEdit>(this, item);
            slot = &edit->item;
            control = std::move(edit);
            break;
        }
        case kHTMLTextArea: {
            auto edit = std::make_unique<VCHTMLRichEdit>(this, item);
            slot = &edit->item;
            control = std::move(edit);
            break;
        }
        case kHTMLCheckBox: {
            auto box = std::make_unique<VCHTMLCheckBox>(this, item);
            slot = &box->item;
            control = std::move(box);
            break;
        }
        // Text, images and other kinds need no control. The continue goes on with the next item
        // and skips the AddChild below.
        default:
            continue;
        }
        VisualComponent* added = AddChild(std::move(control));
        formControls.push_back(added);
        formSlots_.push_back({added, slot, item->kind});
    }
}

// Fields are matched by count and by kind in order, not by identity. If a text field and a button
// exist and the new list holds a text field, a check box and a button, the counts 3 and 2 differ,
// so both controls are detached and Update rebuilds them.
void VCHTMLViewer::RebindFormControls() {
    std::vector<HTMLItem*> fields;
    for (HTMLItem* item : items_) {
        if (IsFieldKind(item->kind))
            fields.push_back(item);
    }
    bool same = fields.size() == formSlots_.size();
    for (size_t i = 0; same && i < fields.size(); ++i)
        same = fields[i]->kind == formSlots_[i].kind;
    if (!same) {
        DetachFormControls();
        return;
    }
    for (size_t i = 0; i < fields.size(); ++i)
        *formSlots_[i].item = fields[i];
}

void VCHTMLViewer::DetachFormControls() {
    for (FormSlot& slot : formSlots_)
        *slot.item = nullptr;
    if (!formSlots_.empty())
        formControlsStale_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// Lines and scrolling

int32_t VCHTMLViewer::SumLineHeights(int32_t n) {
    HTMLDocument* document = GetDocument();
    if (!document)
        return -1;
    // Has to come before the cast to size_t, which would turn a negative n into a huge count and
    // add up every line.
    if (n < 0)
        return 0;
    int64_t sum = 0;
    // An n beyond the end adds up all lines. With heights 20, 30 and 40, n = 2 gives 50 and n = 5
    // gives 90.
    const size_t count = std::min(static_cast<size_t>(n), document->lines.size());
    for (size_t i = 0; i < count; ++i)
        sum += document->lines[i]->height;
    return SaturateInt32(sum);
}

int32_t VCHTMLViewer::LineAtOffset(int32_t y) {
    HTMLDocument* document = GetDocument();
    if (!document)
        return 0;
    if (document->lines.empty())
        return -1;
    int64_t bottom = 0;
    for (size_t i = 0; i < document->lines.size(); ++i) {
        bottom += document->lines[i]->height;
        if (y < bottom)
            return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(document->lines.size() - 1);
}

int32_t VCHTMLViewer::LineCount() {
    HTMLDocument* document = GetDocument();
    return document ? static_cast<int32_t>(std::min<size_t>(document->lines.size(), INT32_MAX)) : -1;
}

// Depends on contentWidth, contentHeight and the document's lines, so it runs after each of them
// has been set.
void VCHTMLViewer::UpdateScrollRanges() {
    vScrollBar->min = 0;
    if (scrollByLine) {
        // Finds the line at the top when the end of the content touches the bottom of the view.
        // With five lines of 20, a content height of 108 and a view of 50, y is 58 and c is 2.
        const int32_t c = LineAtOffset(SaturateInt32(int64_t{contentHeight} - height));
        if (c < 0)
            vScrollBar->max = 0;
        else if (int64_t{height} + SumLineHeights(c) < contentHeight)
            vScrollBar->max = c + 1;
        else
            vScrollBar->max = c;
    } else {
        // By pixel the same content needs a range of 108 - 50 = 58, and content that fits gives 0.
        vScrollBar->max = SaturateInt32(std::max<int64_t>(int64_t{contentHeight} - height, 0));
    }
    hScrollBar->min = 0;
    hScrollBar->max = SaturateInt32(std::max<int64_t>(int64_t{contentWidth} - width, 0));
}

int32_t VCHTMLViewer::VerticalOffset() {
    const int32_t position = vScrollBar->position;
    if (!scrollByLine)
        return position;
    // By line the position is a line index, so it becomes the heights of the lines above it. The
    // -1 that means no document is turned into offset 0.
    return std::max(SumLineHeights(position), 0);
}

int32_t VCHTMLViewer::HorizontalOffset() const {
    return hScrollBar->position;
}

void VCHTMLViewer::OnWheel(int32_t delta) {
    vScrollBar->position = SaturateInt32(int64_t{vScrollBar->position} + delta);
    VCBitPanel::OnWheel(delta);
}

// ---------------------------------------------------------------------------------------------------------
// Hit tests and links

VisualComponent* VCHTMLViewer::HitTest(int32_t x, int32_t y) {
    // The point is in the same coordinates as left and top, and it is passed on to controls and
    // bars unchanged. HitTestItem, in contrast, takes a point relative to the viewer.
    const int64_t right = int64_t{left} + width;
    const int64_t bottom = int64_t{top} + height;
    const bool inside = x >= left && x <= right && y >= top && y <= bottom;
    if (inside) {
        // Draw paints the controls from first to last, so the search runs backwards and finds the
        // topmost one first.
        for (auto it = formControls.rbegin(); it != formControls.rend(); ++it) {
            VisualComponent* control = *it;
            if (!control->visible || !control->pickable)
                continue;
            if (VisualComponent* hit = control->HitTest(x, y))
                return hit;
        }
    }
    // The bars can lie outside the viewer's rectangle, so they are tested even when the point is
    // not inside it.
    for (VisualComponent* bar : {static_cast<VisualComponent*>(hScrollBar), static_cast<VisualComponent*>(vScrollBar)}) {
        if (!bar->visible || !bar->pickable)
            continue;
        if (VisualComponent* hit = bar->HitTest(x, y))
            return hit;
    }
    return inside ? this : nullptr;
}

HTMLItem* VCHTMLViewer::HitTestItem(int32_t x, int32_t y, bool linksOnly) {
    SyncItems();
    if (!GetDocument() || x < 0 || y < 0 || x > width || y > height)
        return nullptr;
    // The origin is where the document's corner falls in the viewer. With margin 4 and a vertical
    // offset of 40 it is at -36, so an item at y = 60 shows at 24. DrawItems uses the same origin,
    // which keeps hits and picture in step.
    const int64_t originX = int64_t{Margin()} - HorizontalOffset();
    const int64_t originY = int64_t{Margin()} - VerticalOffset();
    for (HTMLItem* item : items_) {
        if (linksOnly && item->link.empty())
            continue;
        const int64_t itemX = originX + item->x;
        const int64_t itemY = originY + item->y;
        // The comparisons are strict on both sides, so an item shown at 24 with height 20 is hit
        // from 25 to 43. Where items overlap, the first in the list wins.
        if (itemX < x && x < itemX + item->width && itemY < y && y < itemY + item->height)
            return item;
    }
    return nullptr;
}

void VCHTMLViewer::OnMouseMove(int32_t x, int32_t y) {
    // The base call can reach a handler that deletes the viewer. The token is copied to the stack
    // first, so it can be asked afterwards without touching a member.
    const std::weak_ptr<const int> alive = LifeToken();
    VCBitPanel::OnMouseMove(x, y);
    if (alive.expired())
        return;
    SyncItems();
    // All flags are cleared before one is set, so at most one item is highlighted. A link broken
    // into several items lights up only in the part under the pointer.
    for (HTMLItem* item : items_)
        item->hot = false;
    HTMLItem* hit = HitTestItem(x, y, true);
    if (hit) {
        hit->hot = true;
        // The event is raised when the link text changes, not on every move. Passing between two
        // items with the same link stays silent.
        if (hit->link == hoverLink)
            return;
        hoverLink = hit->link;
        const std::string link = hoverLink;  // the handler may delete the viewer
        RaiseLinkHovered(link.c_str());
        return;
    }
    if (hoverLink.empty())
        return;
    // Cleared before the call, since the handler may delete the viewer and nothing of it may be
    // used afterwards.
    hoverLink.clear();
    RaiseLinkHovered(nullptr);
}

void VCHTMLViewer::OnMouseDown(int32_t button, int32_t x, int32_t y) {
    const std::weak_ptr<const int> alive = LifeToken();
    VCBitPanel::OnMouseDown(button, x, y);
    if (alive.expired() || (button != 0 && button != 1))
        return;
    if (HTMLItem* hit = HitTestItem(x, y, true)) {
        // The text is copied because the handler may delete the viewer or change the document, and
        // the item would go with it while args still points at its characters.
        const std::string link = hit->link;
        RaiseLinkActivated(link.c_str());
    }
}

// args only borrows the text, so the caller must keep it alive until the handler returns.
void VCHTMLViewer::RaiseLinkActivated(const char* text) {
    VCEventArgs args;
    args.text = text;
    args.data = text;
    CallHandler(kHandlerLink, args);
}

void VCHTMLViewer::RaiseLinkHovered(const char* link) {
    VCEventArgs args;
    args.text = link;
    args.data = link;
    CallHandler(kHandlerLinkHover, args);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

void VCHTMLViewer::Draw() {
    SyncItems();
    DrawBackground();
    DrawItems();
    // Drawn after the items, so the controls cover the document, and the bevel then goes over
    // both.
    for (VisualComponent* control : formControls) {
        if (control->visible)
            control->Draw();
    }
    DrawBevel();
    // Each bar draws under a clip of its own size, as it may lie beyond the viewer's edges. The
    // clip in force before is put back afterwards.
    const std::array<int32_t, 4> saved = canvas.GetClip();
    for (VisualComponent* bar : {static_cast<VisualComponent*>(vScrollBar), static_cast<VisualComponent*>(hScrollBar)}) {
        if (!bar->visible)
            continue;
        const int32_t clip[4] = {0, 0, bar->width, bar->height};
        bar->canvas.SetClip(clip);
        bar->Draw();
    }
    canvas.SetClip(saved.data());
}

void VCHTMLViewer::DrawItems() {
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display || !GetDocument() || items_.empty())
        return;
    const int32_t* clip = display->GetClipRect();
    const int64_t originX = int64_t{Margin()} - HorizontalOffset();
    const int64_t originY = int64_t{Margin()} - VerticalOffset();
    // Each item starts again from this copy, so the bold, face or size of one item cannot leak
    // into the next.
    const VCFontStyle templateFont = font;
    for (HTMLItem* item : items_) {
        const int64_t x = originX + item->x;
        const int64_t y = originY + item->y;
        const int64_t right = x + item->width;
        const int64_t bottom = y + item->height;
        // Outside the view or the display's clip: skipped, so a long document costs only what shows.
        if (right <= 0 || bottom <= 0 || x >= width || y >= height)
            continue;
        // The display's clip is compared in the coordinates of left and top, hence the added
        // offsets, while the test above works relative to the viewer.
        if (left + right <= clip[0] || top + bottom <= clip[1] || left + x >= clip[2] || top + y >= clip[3])
            continue;
        canvas.MoveTo(SaturateInt32(x), SaturateInt32(y));
        if (item->kind == kHTMLImage && item->bitmap) {
            item->bitmap->SetFilter(1);
            VCImage image;
            image.u = item->texture[0];
            image.v = item->texture[1];
            image.uw = item->texture[2];
            image.vh = item->texture[3];
            image.bitmap = item->bitmap;
            image.color = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
            // An image without a usable width and height is drawn unstretched.
            if (item->width > 0 && item->height > 0) {
                image.stretch = true;
                canvas.DrawImageSized(item->width, item->height, &image, false);
            } else {
                canvas.DrawImage(&image, false);
            }
            continue;
        }
        // Form fields are drawn by their own controls, and an image whose bitmap is null also ends
        // here and shows nothing.
        if (item->kind != kHTMLText)
            continue;
        canvas.font = templateFont;
        canvas.font.name = item->face;
        canvas.font.size = item->fontSize;
        canvas.font.bold = item->bold;
        canvas.font.italic = item->italic;
        canvas.font.underline = (!item->link.empty() && linkUnderline) || item->underline;
        VCColor textColor = UnpackColor(item->color);
        // The colours handed to the document have their alpha masked off, so the text has to be
        // made opaque again here.
        textColor.a = 1.0f;
        // An alpha of 0 switches a colour off: the text then keeps the item's own colour, and a
        // hot link gets no box behind it. The box is filled before TextOut so that the text lies
        // on top.
        if (item->hot) {
            if (linkColor.a > 0.0f)
                textColor = linkColor;
            if (hotSpotColor.a > 0.0f) {
                canvas.color = hotSpotColor;
                canvas.FillRect(item->width, item->height);
            }
        } else if (!item->link.empty() && activeLinkColor.a > 0.0f) {
            textColor = activeLinkColor;
        }
        canvas.font.textColor = textColor;
        canvas.TextOut(item->text);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Properties

void VCHTMLViewer::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::LoadProperties(table, prefix);
    // A property that is not in the table leaves the present value alone, here and below.
    if (const VCProperty* property = FindProperty(table, prefix, "Document"))
        source = property->listValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Font"))
        font = property->fontValue;
    if (const VCProperty* property = FindProperty(table, prefix, "LinkColor"))
        linkColor = property->colorValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ALinkColor"))
        activeLinkColor = property->colorValue;
    if (const VCProperty* property = FindProperty(table, prefix, "LinkUnderline"))
        linkUnderline = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "HotSpotColor"))
        hotSpotColor = property->colorValue;
    if (const VCProperty* property = FindProperty(table, prefix, "AutoScroll"))
        autoScroll = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ScrollByLine"))
        scrollByLine = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ScrollType"))
        scrollType = VCEdgeScrollBar::ChoiceIndex(*property);
    if (const VCProperty* property = FindProperty(table, prefix, "ClientMargin"))
        clientMargin = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "LineSpacing"))
        lineSpacing = property->intValue;
    vScrollBar->LoadProperties(table, PropertyName(prefix, "VScrollBar."));
    hScrollBar->LoadProperties(table, PropertyName(prefix, "HScrollBar."));
    // Runs last because the layout uses the source, font, margin and colours read above. It also
    // sets min and max of both bars anew, whatever they have just loaded.
    Reformat(false, 0);
}

// The names must stay the same as in LoadProperties. After a layout the font and link colours are
// those taken back from the document, so these are the values written.
void VCHTMLViewer::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Document"), source);
    table.AddProperty(PropertyName(prefix, "Font"), font);
    table.AddProperty(PropertyName(prefix, "LinkColor"), linkColor);
    table.AddProperty(PropertyName(prefix, "ALinkColor"), activeLinkColor);
    table.AddProperty(PropertyName(prefix, "LinkUnderline"), linkUnderline);
    table.AddProperty(PropertyName(prefix, "HotSpotColor"), hotSpotColor);
    table.AddProperty(PropertyName(prefix, "AutoScroll"), autoScroll);
    table.AddProperty(PropertyName(prefix, "ScrollByLine"), scrollByLine);
    // Written as a choice, the form that ChoiceIndex turns back into the number on loading.
    table.AddProperty(PropertyName(prefix, "ScrollType"), VCEdgeScrollBar::ScrollTypeChoice(scrollType));
    table.AddProperty(PropertyName(prefix, "ClientMargin"), clientMargin);
    table.AddProperty(PropertyName(prefix, "LineSpacing"), lineSpacing);
    vScrollBar->SaveProperties(table, PropertyName(prefix, "VScrollBar."));
    hScrollBar->SaveProperties(table, PropertyName(prefix, "HScrollBar."));
}
