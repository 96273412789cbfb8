// The information centre's content area: opening an entry, its stock buttons, text, video thumbnail and
// pictures, their downloads, drawing and taps.
#include "screens/information/InformationUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/ServiceConfig.h"
#include "globalfunc/AppUtil.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "net/HTTPRequest.h"
#include "screens/information/InformationWebView.h"
#include "ui/ShellServices.h"

namespace {

// Lays out, paints and handles taps on the content of the opened entry. OpenEntry drives the path:
// it places the stock buttons with LayoutLinks, has BuildContent wrap the text, lets
// LoadEntryImages fetch and size pictures, and ends in SetContentRange, which sets the scroll bar.
// PaintContent stacks stock buttons, video, text and pictures, less the scroll position, and
// OnContentTap tests the first two against that position, so a changed height has to reach
// measuring, painting and tapping alike. One viewer and one stock button serve several entries:
// they are lent to an entry and put back after use.
int HexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// "%XX" sequences decoded; a '%' without two hex digits stays as it is.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound keeps both digits inside the text, so a trailing "%4" is copied as it stands.
        // "%2F" gives 2 * 16 + 15 = 47, a slash.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            // Skipping both digits keeps the result from being decoded twice: "%2541" becomes
            // "%41", not "A".
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A bitmap that can be sized and drawn: one of width or height 0 is neither.
bool HasArea(const VCBitmap* bitmap) {
    return bitmap && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Pure rules

void InformationUI::FitPicture(int32_t width, int32_t height, int32_t contentWidth, int32_t& drawnWidth,
                               int32_t& drawnHeight) {
    drawnWidth = drawnHeight = 0;
    if (width <= 0 || height <= 0)
        return;
    // Shrinks in proportion, with 0.5 added to round to the nearest pixel: 1000 x 333 in a width
    // of 500 gives 500 x 167. A content width of 0 leaves the picture at its own size.
    if (width > contentWidth && contentWidth > 0) {
        drawnWidth = contentWidth;
        drawnHeight = static_cast<int32_t>(
            static_cast<float>(height) * (static_cast<float>(contentWidth) / static_cast<float>(width)) +
            0.5f);
        return;
    }
    drawnWidth = width;
    drawnHeight = height;
}

// Fills rows from the left and returns the height used. With cells of 100 x 40 in an area of 250,
// the third link would end at 300, so it goes to x 0, y 40, and three links return 80. An empty
// list still returns one cell height.
int32_t InformationUI::LayoutLinks(std::vector<StockLink>& links, int32_t cellWidth, int32_t cellHeight,
                                   int32_t areaWidth) {
    int32_t x = 0, y = 0;
    for (size_t i = 0; i < links.size(); ++i) {
        if (i > 0) {
            x += cellWidth;
            if (int64_t{x} + cellWidth > areaWidth) {
                x = 0;
                y += cellHeight;
            }
        }
        links[i].x = x;
        links[i].width = cellWidth;
        links[i].y = y;
        links[i].height = cellHeight;
    }
    return y + cellHeight;
}

std::string InformationUI::VideoPageUrl(const std::string& originalLink) {
    return MediaPlayerPageUrl(PercentDecoded(originalLink).c_str());
}

// ---------------------------------------------------------------------------------------------------------
// Opening an entry

int32_t InformationUI::ColumnWidth() const {
    const int32_t grid = list_.gridPanel ? list_.gridPanel->width : 0;
    if (!list_.gridPanel || !flowPanel_ || !flowPanel_->visible)
        return grid;
    // The panel's own inset of its buttons parts it from the column.
    const int32_t gap = flowHomeButton_ ? std::max(0, flowHomeButton_->left - flowPanel_->left) : 0;
    // With the grid at 0 and 1000 wide, the flow panel at 700 and its button at 710, the gap is 10
    // and the column 690. The clamp covers a panel that starts outside the grid.
    return std::clamp(flowPanel_->left - gap - list_.gridPanel->left, 0, grid);
}

// BuildContent and PaintContent both take their width from here and must agree, or the painted
// lines would not match the measured height.
int32_t InformationUI::ViewerWidth() const {
    return contentViewer_ ? std::min(contentViewer_->width, ColumnWidth()) : 0;
}

int32_t InformationUI::ContentWidth() const {
    if (contentViewer_)
        return std::max(0, ViewerWidth() - 2 * contentViewer_->Margin());
    return ColumnWidth();
}

// Clearing the built flag makes the next OpenEntry wrap the text again. With the flag down,
// LoadEntryImages passes over the pictures inside the text and refits the entry's own ones to the
// present width. The opened entry is reopened at once; the others wait until they are opened.
void InformationUI::ReflowEntries() {
    for (const auto& entry : entries_) {
        if (!entry->view)
            continue;
        entry->built = false;
        LoadEntryImages(entry.get(), contentViewer_);
    }
    if (openedEntry_)
        OpenEntry(openedEntry_);
}

void InformationUI::OpenEntry(InformationEntry* entry) {
    if (!entry)
        return;
    // An entry without a view has nothing to show: it raises nextPage_ and leaves the opened entry
    // as it was.
    if (!entry->view) {
        nextPage_ = true;
        return;
    }
    int32_t cellWidth = 0, cellHeight = 0;
    // A cell runs from the grid's corner to the button's far edge, so the template's offset
    // becomes the spacing between buttons: 10 in and 80 wide makes 90.
    if (stockLinkButton_ && list_.gridPanel) {
        cellWidth = stockLinkButton_->left - list_.gridPanel->left + stockLinkButton_->width;
        cellHeight = stockLinkButton_->top - list_.gridPanel->top + stockLinkButton_->height;
    }
    for (const auto& each : entries_)
        each->selected = false;
    // Hidden first, because the page of the entry opened before would otherwise stay over the new
    // text.
    Shell().HideWebView();
    if (!entry->view->originalLink.empty()) {
        information::ShowWebPage(VideoPageUrl(entry->view->originalLink), list_.gridPanel);
    } else {
        if (!entry->built) {
            if (VCBitmapCache* cache = GetCurrentBitmapCache())
                cache->ReleaseSurfaces();
            entry->linksHeight = LayoutLinks(entry->links, cellWidth, cellHeight, ColumnWidth());
            BuildContent(*entry);
            // Needs the built flag that BuildContent has just raised: pictures inside the text are
            // looked at only in a built entry.
            LoadEntryImages(entry, contentViewer_);
        }
        SetContentRange(*entry);
    }
    openedEntry_ = entry;
    entry->selected = true;
    if (list_.titleLabel)
        list_.titleLabel->caption = entry->title;
}

void InformationUI::BuildContent(InformationEntry& entry) {
    // The entry counts as built here too, with no text height, so later openings skip the layout
    // until ReflowEntries clears the flag.
    if (!contentViewer_ || !entry.document) {
        entry.contentHeight = 0;
        entry.built = true;
        return;
    }
    HTMLDocument* kept = contentViewer_->GetDocument();
    const int32_t width = ViewerWidth();
    const kit::Placed keep(contentViewer_);
    contentViewer_->width = width;
    contentViewer_->SetDocument(entry.document.get(), true);
    contentViewer_->source = {"<b>", entry.content, "</b>"};
    contentViewer_->Reformat(false, 0);
    entry.contentHeight = contentViewer_->contentHeight;
    entry.built = true;
    contentViewer_->SetDocument(kept, true);
}

// Leaves out the stock buttons, whose height SetContentRange adds itself. The sum is made in 64
// bits and capped, so tall pictures cannot turn the total negative.
void InformationUI::PictureMeasure(InformationEntry& entry) const {
    int64_t total = entry.contentHeight;
    if (entry.hasMediaLink && youtubePanel_)
        total += youtubePanel_->height;
    for (const PictureSlot& slot : entry.pictures)
        total += slot.height;
    entry.totalHeight = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

void InformationUI::SetContentRange(InformationEntry& entry) {
    PictureMeasure(entry);
    if (!scrollBar2_)
        return;
    const int64_t grid = list_.gridPanel ? list_.gridPanel->height : 0;
    const int64_t title = list_.titleLabel ? list_.titleLabel->height : 0;
    scrollBar2_->min = 0;
    // The range is what does not fit the grid: 1500 of content, 80 of stock buttons and a title of
    // 40 in a grid of 600 give 1020. Content that fits clamps to 0.
    scrollBar2_->max = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{entry.totalHeight} + entry.linksHeight + title - grid, 0, INT32_MAX));
    scrollBar2_->position = 0;
    scrollBar2_->pageSize = std::max<int32_t>(1, static_cast<int32_t>(grid / 20));
    ContentScroll()->SetTarget(scrollBar2_, false);
}

// ---------------------------------------------------------------------------------------------------------
// Downloads

bool InformationUI::LoadEntryImages(InformationEntry* entry, VCHTMLViewer* viewer) {
    // Made to be called repeatedly: pictures that have arrived are kept and missing ones are asked
    // for again. True reports a new arrival, but a picture inside the text whose size the text
    // gave does not count, as its place was already reserved.
    if (!entry || !entry->view)
        return false;
    const int32_t width = viewer && viewer != contentViewer_
                              ? std::max(0, viewer->width - 2 * viewer->Margin())
                              : ContentWidth();
    bool arrived = false;

    // Pictures inside the text: an item already holding its bitmap is left alone, so a later 324 changes
    // nothing for it.
    if (entry->document && entry->built) {
        bool sized = false;
        for (HTMLItem* item : entry->document->CollectItems()) {
            if (!item || item->kind != kHTMLImage || item->text.empty() || item->bitmap)
                continue;
            VCBitmap* bitmap = nullptr;
            // Loads are matched by address, so a picture that occurs twice in the text shares one
            // request. A new load is stored only while its bitmap is missing.
            auto load = std::find_if(entry->inlineLoads.begin(), entry->inlineLoads.end(),
                                     [&](const auto& each) { return each->address == item->text; });
            if (load != entry->inlineLoads.end()) {
                if (!(*load)->bitmap)
                    Shell().FetchPicture((*load)->address, (*load)->bitmap, (*load)->request);
                bitmap = (*load)->bitmap;
            } else {
                auto fresh = std::make_unique<ContentImageLoad>();
                fresh->address = item->text;
                Shell().FetchPicture(fresh->address, fresh->bitmap, fresh->request);
                bitmap = fresh->bitmap;
                if (!bitmap)
                    entry->inlineLoads.push_back(std::move(fresh));
            }
            if (!HasArea(bitmap))
                continue;
            item->bitmap = bitmap;
            if (item->width <= 0 && item->height <= 0) {
                // A picture the text gave no size takes the content width, a narrower one too.
                item->width = width;
                item->height = static_cast<int32_t>(
                    static_cast<float>(bitmap->GetHeight()) *
                        (static_cast<float>(width) / static_cast<float>(bitmap->GetWidth())) +
                    0.5f);
                sized = true;
            }
        }
        if (sized) {
            // The sizes changed under lines already wrapped, so they are wrapped again, once for
            // all the items, and the new text height is read while the viewer briefly holds the
            // document.
            entry->document->WrapLines(true);
            if (viewer) {
                HTMLDocument* kept = viewer->GetDocument();
                viewer->SetDocument(entry->document.get(), true);
                entry->contentHeight = viewer->contentHeight;
                viewer->SetDocument(kept, true);
            }
            PictureMeasure(*entry);
            arrived = true;
        }
    }

    // The item's own six pictures, never enlarged.
    for (size_t i = 0; i < entry->pictures.size(); ++i) {
        PictureSlot& slot = entry->pictures[i];
        // Slot i belongs to address i, so the view must hold at least as many images as the entry
        // has slots.
        const std::string& address = entry->view->images[i];
        if (address.empty())
            continue;
        if (!slot.bitmap) {
            if (!Shell().FetchPicture(address, slot.bitmap, slot.request) || !slot.bitmap)
                continue;
            slot.request.Reset();
            arrived = true;
        }
        // Bitmaps that arrived earlier are fitted again too; ReflowEntries relies on this when the
        // column width has changed.
        if (HasArea(slot.bitmap))
            FitPicture(slot.bitmap->GetWidth(), slot.bitmap->GetHeight(), width, slot.width, slot.height);
        else
            slot.width = slot.height = 0;
    }

    // The video's thumbnail.
    if (entry->hasMediaLink && !entry->thumbnail.bitmap) {
        const std::string id = ExtractVideoId(entry->mediaLink);
        if (!id.empty() &&
            Shell().FetchPicture(VideoThumbnailUrl(id), entry->thumbnail.bitmap, entry->thumbnail.request) &&
            entry->thumbnail.bitmap) {
            entry->thumbnail.request.Reset();
            arrived = true;
        }
    }
    return arrived;
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

void InformationUI::PaintContent(VisualComponent* sender, const VCEventArgs&) {
    InformationEntry* entry = openedEntry_;
    if (!sender || !entry || !entry->view || !entry->view->originalLink.empty())
        return;
    const int32_t s = scrollBar2_ ? scrollBar2_->position : 0;
    if (stockLinkButton_) {
        for (const StockLink& link : entry->links) {
            const std::string caption = stockLinkButton_->caption;
            stockLinkButton_->caption = link.caption;
            kit::DrawClipped(stockLinkButton_, sender, link.x, link.y - s);
            stockLinkButton_->caption = caption;
        }
    }
    int32_t videoHeight = 0;
    if (entry->hasMediaLink) {
        if (HasArea(entry->thumbnail.bitmap) && youtubePanel_) {
            if (VCImage* picture = kit::PictureOf(youtubePanel_)) {
                VCBitmap* kept = picture->bitmap;
                picture->bitmap = entry->thumbnail.bitmap;
                kit::DrawClipped(youtubePanel_, sender, 0, entry->linksHeight - s);
                picture->bitmap = kept;
            }
        }
        kit::DrawClipped(youtubePlayPanel_, sender, 0, entry->linksHeight - s);
        // The panel's height counts even before the thumbnail arrives, as in PictureMeasure, so
        // the text does not jump when it does.
        videoHeight = youtubePanel_ ? youtubePanel_->height : 0;
    }
    if (contentViewer_ && entry->document) {
        HTMLDocument* kept = contentViewer_->GetDocument();
        const int32_t width = ViewerWidth();
        const kit::Placed keep(contentViewer_);
        contentViewer_->width = width;
        contentViewer_->SetDocument(entry->document.get(), true);
        contentViewer_->Update();
        contentViewer_->height = entry->contentHeight;
        kit::DrawClipped(contentViewer_, sender, 0, entry->linksHeight + videoHeight - s);
        contentViewer_->SetDocument(kept, true);
    }
    // Below the text, which itself starts below the stock buttons and the video.
    int64_t y = int64_t{entry->linksHeight} + videoHeight + entry->contentHeight - s;
    const int32_t clip[4] = {0, 0, sender->width, sender->height};
    sender->canvas.SetClip(clip);
    const VCColor keptColour = sender->canvas.color;
    sender->canvas.color = VCColor{1.0f, 1.0f, 1.0f, 1.0f};
    for (const PictureSlot& slot : entry->pictures) {
        if (!HasArea(slot.bitmap) || slot.width <= 0 || slot.height <= 0)
            continue;
        if (y < sender->height && y + slot.height > 0) {
            sender->canvas.MoveTo((ColumnWidth() - slot.width) / 2, static_cast<int32_t>(y));
            sender->canvas.StretchBitmap(slot.width, slot.height, slot.bitmap);
        }
        // Advances past a picture scrolled out of view too; otherwise the ones below it would move
        // up.
        y += slot.height;
    }
    sender->canvas.color = keptColour;
    sender->canvas.SetClip(nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Taps

void InformationUI::OnContentDown(VisualComponent* sender, const VCEventArgs& args) {
    // The sender's position is added to the point. Down, move and up must shift alike, or the
    // scroller would see a jump in the travel.
    ContentScroll()->TouchDown(args.x + sender->left, args.y + sender->top);
}

void InformationUI::OnContentMove(VisualComponent* sender, const VCEventArgs& args) {
    ContentScroll()->TouchMove(args.x + sender->left, args.y + sender->top);
}

void InformationUI::OnContentTap(VisualComponent* sender, const VCEventArgs& args) {
    ContentScroll()->TouchUp(args.x + sender->left, args.y + sender->top);
    InformationEntry* entry = openedEntry_;
    if (!entry || !entry->view)
        return;
    const int32_t x = args.x;
    const int32_t y = args.y;
    const int32_t s = scrollBar2_ ? scrollBar2_->position : 0;
    // A tap in the stock rows ends here even when it misses a button, so it cannot reach the video
    // below. The whole cell answers, spacing included, but not its edge: at scroll 30 a cell at y
    // 40, 40 high, takes y 11 to 49.
    if (-s < y && y < entry->linksHeight - s) {
        for (const StockLink& link : entry->links) {
            if (link.x < x && x < link.x + link.width && link.y - s < y && y < link.y - s + link.height) {
                if (PageHost* host = GetHost())
                    host->ShowStockInPageframe(link.stockNo);
                return;
            }
        }
        return;
    }
    if (!entry->hasMediaLink || !youtubePanel_ || !list_.gridPanel)
        return;
    const int32_t bandTop = youtubePanel_->top - list_.gridPanel->top + entry->linksHeight - s;
    if (bandTop < y && y < bandTop + youtubePanel_->height)
        information::ShowWebPage(entry->mediaLink, list_.gridPanel);
}
