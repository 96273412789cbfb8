// HTML-subset parsing into lines of items, line breaking, re-wrapping at a new width and the layout pass.
#include "controls/html/HTMLDocument.h"

#include "controls/html/HTMLTags.h"
#include "foundation/Saturate.h"
#include "graphics/ShapeDisplay.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* kReplacementChar = "\xEF\xBF\xBD";

int32_t ClampBox(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kHtmlMaxBox));
}

bool IsRun(const HTMLItem& item) {
    return item.kind == kHTMLText && !item.text.empty() && item.fontSize > 0;
}

// Style bits of the display's font request: 1 bold, 2 italic, 4 underline (a link is drawn underlined).
int32_t FontStyleBits(const HTMLItem& item) {
    return (item.bold ? 1 : 0) | (item.italic ? 2 : 0) | (item.underline || !item.link.empty() ? 4 : 0);
}

// From the font size alone: a line 1.33 sizes high, each byte 0.7 of that wide. Other items keep their size.
// The item's style with a text of `bytes` bytes.
void EstimateSizeOf(const HTMLItem& item, size_t bytes, int32_t& width, int32_t& height) {
    if (item.kind != kHTMLText || bytes == 0 || item.fontSize <= 0) {
        width = item.width;
        height = item.height;
        return;
    }
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (const ShapeDisplay* display = GetCurrentDisplay())
        display->GetTextScale(scaleX, scaleY);
    height = TruncToInt32(item.fontSize * static_cast<double>(scaleX) * 1.33);
    width = TruncToInt32(static_cast<double>(bytes) * height * 0.7);
}

void EstimateSize(const HTMLItem& item, int32_t& width, int32_t& height) {
    EstimateSizeOf(item, item.text.size(), width, height);
}

void EstimateItem(HTMLItem& item) {
    if (!IsRun(item))
        return;
    EstimateSize(item, item.width, item.height);
    item.measured = false;
}

// Through the display; the estimate without one.
void MeasureItem(HTMLItem& item) {
    if (!IsRun(item) || item.measured)
        return;
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display) {
        EstimateItem(item);
        return;
    }
    int32_t w = 0;
    int32_t h = 0;
    display->SetFont(item.face, item.fontSize, FontStyleBits(item));
    display->MeasureText(item.text, w, h);
    item.width = std::max(w, 0);
    item.height = std::max(h, 0);
    item.measured = true;
}

// The size of an image from its bitmap and geometry text, once.
void ResolveImage(HTMLItem& item) {
    if (item.kind != kHTMLImage || item.width != 0)
        return;
    int32_t g[4] = {0, 0, 0, 0};  // left, top, width, height
    if (!item.face.empty())
        std::sscanf(item.face.c_str(), "%d %d %d %d", &g[0], &g[1], &g[2], &g[3]);
    for (int32_t& value : g)
        value = ClampBox(value);
    VCBitmapCache* cache = GetCurrentBitmapCache();
    VCBitmap* bitmap = cache && !item.text.empty() ? cache->Get(item.text) : nullptr;
    if (bitmap) {
        const ShapeSurface* surface = bitmap->GetSurface();
        if (!surface)
            return;
        item.bitmap = bitmap;
        const int64_t bw = bitmap->GetWidth();
        const int64_t bh = bitmap->GetHeight();
        // A surface that reports no size scales as the bitmap itself: nothing divides by zero.
        const int64_t sw = surface->width > 0 ? surface->width : std::max<int64_t>(bw, 1);
        const int64_t sh = surface->height > 0 ? surface->height : std::max<int64_t>(bh, 1);
        if (!item.face.empty()) {
            item.width = ClampBox(g[2] > 0 ? g[2] * bw / sw : bw);
            item.height = ClampBox(g[3] > 0 ? g[3] * bh / sh : bh);
            item.texture[0] = static_cast<float>(g[0]) / sw;
            item.texture[1] = static_cast<float>(g[1]) / sh;
            item.texture[2] = g[2] > 0 ? static_cast<float>(g[2]) / sw : 1.0f;
            item.texture[3] = g[3] > 0 ? static_cast<float>(g[3]) / sh : 1.0f;
        } else {
            item.width = ClampBox(bw);
            item.height = ClampBox(bh);
        }
        return;
    }
    if (!item.text.empty() && !item.face.empty()) {
        item.width = g[2];
        item.height = g[3];
        item.texture[0] = g[2] > 0 ? static_cast<float>(g[0]) / g[2] : 0.0f;
        item.texture[1] = g[3] > 0 ? static_cast<float>(g[1]) / g[3] : 0.0f;
        item.texture[2] = 1.0f;
        item.texture[3] = 1.0f;
    }
}

// Where the run being built may break: after a space, before one of the punctuation marks (not at its
// start), after any character of two or more bytes (as between ideographs). npos when nowhere.
size_t FindBreak(const std::string& text) {
    size_t found = std::string::npos;
    for (size_t i = 0; i < text.size();) {
        const int32_t size = std::max(HtmlCharLength(text, i), 1);
        if (size == 1) {
            const char c = text[i];
            if (c == ' ')
                found = i + 1;
            else if (c != '\0' && std::strchr("\t\r\n!?%()-{}[]", c) && i > 0)
                found = i;
        } else {
            found = i + size;
        }
        i += size;
    }
    return found;
}

}  // namespace

int32_t HtmlCharLength(const std::string& text, size_t offset) {
    if (offset >= text.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + offset;
    const size_t left = text.size() - offset;
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    int32_t length = 0;
    uint32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (left < static_cast<size_t>(length))
        return 0;
    for (int32_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (p[i] & 0x3F);
    }
    if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
        (length == 4 && (value < 0x10000 || value > 0x10FFFF)))
        return 0;
    return length;
}

bool HTMLItem::SameStyle(const HTMLItem& other) const {
    return kind == kHTMLText && other.kind == kHTMLText && fontSize == other.fontSize && link == other.link &&
           color == other.color && face == other.face && bold == other.bold && italic == other.italic &&
           underline == other.underline && pageFill == other.pageFill;
}

// ---------------------------------------------------------------------------------------------------------
// Lines

bool HTMLLine::AddItem(const HTMLItem& given) {
    if (closed)
        return false;
    if (given.kind == kHTMLImage && given.width == 0) {
        HTMLItem image = given;
        ResolveImage(image);
        return AddResolved(image);
    }
    return AddResolved(given);
}

bool HTMLLine::AddResolved(const HTMLItem& item) {
    // Runs arrive a character at a time: only the size is worked out here, the item is copied only when it
    // becomes an item of its own.
    int32_t itemWidth = 0;
    int32_t itemHeight = 0;
    EstimateSize(item, itemWidth, itemHeight);
    const bool run = IsRun(item);
    auto push = [&] {
        items.push_back(item);
        HTMLItem& added = items.back();
        added.width = itemWidth;
        added.height = itemHeight;
        if (run)
            added.measured = false;
    };
    if (items.empty()) {
        push();
        width = itemWidth;
        height = std::max(height, itemHeight);
        return true;
    }
    const int32_t savedHeight = height;
    HTMLItem& last = items.back();
    if (last.SameStyle(item)) {
        // Only the last run changes, so undoing restores its text length and sizes instead of a copy.
        const size_t oldLength = last.text.size();
        const int32_t oldWidth = last.width;
        const int32_t oldHeight = last.height;
        const bool oldMeasured = last.measured;
        last.text += item.text;
        last.width = SaturateInt32(int64_t{oldWidth} + itemWidth);
        last.height = std::max(oldHeight, itemHeight);
        last.measured = false;
        width = SaturateInt32(int64_t{width} - oldWidth + last.width);
        height = std::max(height, last.height);
        if (width <= maxWidth)
            return true;
        Measure(false);
        if (width <= maxWidth)
            return true;
        last.text.resize(oldLength);
        last.width = oldWidth;
        last.height = oldHeight;
        last.measured = oldMeasured;
    } else {
        push();
        width = SaturateInt32(int64_t{width} + itemWidth);
        height = std::max(height, itemHeight);
        if (width <= maxWidth)
            return true;
        Measure(false);
        if (width <= maxWidth)
            return true;
        items.pop_back();
    }
    height = savedHeight;
    Measure(false);
    return false;
}

size_t HTMLLine::TakeFitting(const HTMLItem& style, const std::string& text, size_t at) {
    if (closed || items.empty() || !items.back().SameStyle(style))
        return 0;
    HTMLItem& last = items.back();
    int32_t lastWidth = last.width;
    int32_t lastHeight = last.height;
    int32_t lineWidth = width;
    int32_t lineHeight = height;
    // The estimate depends on a character's byte count alone.
    int32_t estimates[5][2] = {};
    bool estimated[5] = {};
    size_t end = at;
    size_t taken = 0;
    while (end < text.size()) {
        const auto size = static_cast<size_t>(std::max(HtmlCharLength(text, end), 1));
        if (size >= std::size(estimates))
            break;
        if (!estimated[size]) {
            EstimateSizeOf(style, size, estimates[size][0], estimates[size][1]);
            estimated[size] = true;
        }
        // AddResolved's arithmetic for a character that merges into the last run and fits by its estimate.
        const int32_t newLastWidth = SaturateInt32(int64_t{lastWidth} + estimates[size][0]);
        const int32_t newLastHeight = std::max(lastHeight, estimates[size][1]);
        const int32_t newLineWidth = SaturateInt32(int64_t{lineWidth} - lastWidth + newLastWidth);
        if (newLineWidth > maxWidth)
            break;
        lastWidth = newLastWidth;
        lastHeight = newLastHeight;
        lineWidth = newLineWidth;
        lineHeight = std::max(lineHeight, newLastHeight);
        end += size;
        ++taken;
    }
    if (taken == 0)
        return 0;
    last.text.append(text, at, end - at);
    last.width = lastWidth;
    last.height = lastHeight;
    last.measured = false;
    width = lineWidth;
    height = lineHeight;
    return taken;
}

void HTMLLine::Append(HTMLItem item) {
    ResolveImage(item);
    EstimateItem(item);
    if (!items.empty() && items.back().SameStyle(item)) {
        HTMLItem& last = items.back();
        const int32_t oldWidth = last.width;
        last.text += item.text;
        last.width = SaturateInt32(int64_t{oldWidth} + item.width);
        last.height = std::max(last.height, item.height);
        last.measured = false;
        width = SaturateInt32(int64_t{width} - oldWidth + last.width);
    } else {
        items.push_back(std::move(item));
        width = SaturateInt32(int64_t{width} + items.back().width);
    }
    height = std::max(height, items.back().height);
}

bool HTMLLine::MergeRuns() {
    bool merged = false;
    for (size_t i = 0; i + 1 < items.size();) {
        if (items[i].SameStyle(items[i + 1])) {
            HTMLItem& run = items[i];
            run.text += items[i + 1].text;
            run.width = SaturateInt32(int64_t{run.width} + items[i + 1].width);
            run.height = std::max(run.height, items[i + 1].height);
            run.measured = false;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            merged = true;
        } else {
            ++i;
        }
    }
    Measure(true);
    return merged;
}

void HTMLLine::Measure(bool estimate) {
    // Exact measures replace estimates, so the height starts again from the line's own minimum; an estimate
    // only ever raises it.
    if (!estimate)
        height = minHeight;
    int64_t sum = 0;
    for (HTMLItem& item : items) {
        if (estimate) {
            if (!item.measured)
                EstimateItem(item);
        } else {
            MeasureItem(item);
        }
        sum += item.width;
        height = std::max(height, item.height);
    }
    width = SaturateInt32(sum);
}

void HTMLLine::Erase(size_t first, size_t last) {
    last = std::min(last, items.size());
    if (first >= last)
        return;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(first), items.begin() + static_cast<std::ptrdiff_t>(last));
    int64_t sum = 0;
    for (const HTMLItem& item : items)
        sum += item.width;
    width = SaturateInt32(sum);
}

// ---------------------------------------------------------------------------------------------------------
// Document

HTMLDocument::HTMLDocument() {
    prototypes.push_back(std::make_unique<HFont>(this));
    prototypes.push_back(std::make_unique<HLink>(this));
    prototypes.push_back(std::make_unique<HLinefeed>(this));
    prototypes.push_back(std::make_unique<HBold>(this));
    prototypes.push_back(std::make_unique<HItalic>(this));
    prototypes.push_back(std::make_unique<HCenter>(this));
    prototypes.push_back(std::make_unique<HHeadline>(this));
    prototypes.push_back(std::make_unique<HPage>(this));
    prototypes.push_back(std::make_unique<HSpan>(this));
    prototypes.push_back(std::make_unique<HList>(this));
    prototypes.push_back(std::make_unique<HListItem>(this));
    prototypes.push_back(std::make_unique<HImage>(this));
    prototypes.push_back(std::make_unique<HInput>(this));
    prototypes.push_back(std::make_unique<HTextArea>(this));
    prototypes.push_back(std::make_unique<HPageFill>(this));
    prototypes.push_back(std::make_unique<HBody>(this));
    prototypes.push_back(std::make_unique<HHtmlTag>(this));
    prototypes.push_back(std::make_unique<HHeader>(this));
    prototypes.push_back(std::make_unique<HTitle>(this));
}

HTMLDocument::~HTMLDocument() {
    destroying_ = true;
    currentList = nullptr;
    openTags.clear();
    prototypes.clear();
    lines.clear();
}

void HTMLDocument::Parse(const std::string& source, int32_t maxLines) {
    inBody = true;
    title.clear();
    contentWidth = 0;
    height = 0;
    HFont base(this);
    base.face = fontName;
    base.size = fontSize;
    base.color = static_cast<int32_t>(textColor);
    base.sizeMode = HFont::kAbsolute;
    baseFont = &base;
    if (ShapeDisplay* display = GetCurrentDisplay())
        display->SetFont(fontName, fontSize, 0);
    AddLine(1, false);

    // Between two tags every character is styled alike: the styling runs once for the stretch and the
    // characters are then added one by one as they came. Each character is styled and added before the next
    // is read while an open tag keeps the text (two titles open take it in turns) and with a line limit, so
    // that the parse stops right after the character that passed it.
    std::string stretch;
    bool styled = false;  // a character was read since the last tag, even one that shows nothing
    const auto eachCharacter = [&] {
        if (maxLines > 0)
            return true;
        for (const auto& tag : openTags) {
            if (tag->TakesText())
                return true;
        }
        return false;
    };
    bool oneByOne = eachCharacter();
    const auto addStretch = [&] {
        if (!styled)
            return;
        styled = false;
        HTMLItem item;
        item.text = std::move(stretch);
        stretch.clear();
        StyleItem(item);
        if (!inBody || item.text.empty())
            return;
        const std::string text = std::move(item.text);
        for (size_t at = 0; at < text.size();) {
            // Characters that merge into the last run and fit by the estimate go in together; the first
            // that does not takes the full path (measuring, breaking the line).
            if (const size_t taken = lines.empty() ? 0 : lines.back()->TakeFitting(item, text, at)) {
                for (size_t k = 0; k < taken; ++k) {
                    Touch();
                    at += static_cast<size_t>(std::max(HtmlCharLength(text, at), 1));
                }
                if (at >= text.size())
                    break;
            }
            const size_t size = static_cast<size_t>(std::max(HtmlCharLength(text, at), 1));
            item.text.assign(text, at, size);
            AddItem(item);
            at += size;
        }
    };
    const size_t n = source.size();
    size_t i = 0;
    while (i < n) {
        if (source[i] == '<') {
            // The tag runs to a '>' outside double quotes, or to the end; a second '<' outside quotes makes
            // the first one plain text.
            size_t end = i + 1;
            bool quoted = false;
            bool abandoned = false;
            for (; end < n; ++end) {
                const char c = source[end];
                if (c == '"')
                    quoted = !quoted;
                else if (!quoted && c == '>')
                    break;
                else if (!quoted && c == '<') {
                    abandoned = true;
                    break;
                }
            }
            if (!abandoned && end > i + 1) {
                addStretch();
                const std::string tag = source.substr(i + 1, end - i - 1);
                if (tag[0] == '/')
                    CloseTag(tag);
                else
                    OpenTag(tag);
                i = std::min(end + 1, n);
                oneByOne = eachCharacter();
                // Tags that make lines count too, so a run of breaks cannot outgrow the limit.
                if (maxLines > 0 && lines.size() > static_cast<size_t>(maxLines))
                    break;
                continue;
            }
        }
        const char c = source[i];
        // Line breaks and tabs never show; a NUL would cut the text short wherever it is drawn.
        if (c == '\t' || c == '\n' || c == '\r' || c == '\0') {
            ++i;
            continue;
        }
        const int32_t size = HtmlCharLength(source, i);
        if (size == 0) {
            // Invalid bytes are shown as the replacement character, so every run stays valid UTF-8.
            stretch += kReplacementChar;
            ++i;
        } else if (size == 1 && c == '&') {
            ++i;
            std::string name;
            while (i < n && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '#'))
                name += source[i++];
            if (i < n && source[i] == ';')
                ++i;
            static const struct {
                const char* name;
                const char* text;
            } kEntities[] = {{"quot", "\""}, {"lt", "<"}, {"gt", ">"}, {"nbsp", " "}, {"amp", "&"}};
            const char* text = "";
            for (const auto& entity : kEntities) {
                if (name == entity.name)
                    text = entity.text;
            }
            stretch += text;
        } else {
            stretch.append(source, i, static_cast<size_t>(size));
            i += static_cast<size_t>(size);
        }
        styled = true;
        if (oneByOne) {
            addStretch();
            if (maxLines > 0 && lines.size() > static_cast<size_t>(maxLines))
                break;
        }
    }
    addStretch();

    baseFont = nullptr;
    if (HTMLLine* last = LastLine())
        last->Measure(false);
    WrapLines(false);
}

void HTMLDocument::StyleItem(HTMLItem& item) {
    if (baseFont) {
        baseFont->Apply(item);
    } else {
        if (!fontName.empty())
            item.face = fontName;
        if (static_cast<int32_t>(textColor) >= 0)
            item.color = textColor;
        if (fontSize > 0)
            item.fontSize = ClampFontSize(fontSize);
    }
    // Indexed: a tag's styling never changes the stack, but the loop must not assume it.
    for (size_t k = 0; k < openTags.size(); ++k)
        openTags[k]->Apply(item);
}

bool HTMLDocument::MeasureW(int32_t& w, int32_t& h) {
    w = 0;
    h = 0;
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display)
        return false;
    display->SetFont(fontName, fontSize, 0);
    display->MeasureText("W", w, h);
    w = std::max(w, 0);
    h = std::max(h, 0);
    return true;
}

void HTMLDocument::ClearOpenTags() {
    std::vector<std::unique_ptr<HStatus>> closing = std::move(openTags);
    openTags.clear();
    for (auto& tag : closing)
        tag->OnClose();
    Touch();
}

void HTMLDocument::ClearLines() {
    lines.clear();
    Touch();
}

void HTMLDocument::AddLine(int32_t minHeight, bool closed) {
    if (minHeight < 1) {
        int32_t w = 0;
        int32_t h = 0;
        MeasureW(w, h);
        minHeight = h;
    }
    minHeight = ClampBox(minHeight);
    Touch();
    HTMLLine* last = LastLine();
    if (last)
        last->Measure(false);
    if (closed && last && last->items.empty()) {
        last->height = std::max(last->height, minHeight);
        last->minHeight = std::max(last->minHeight, minHeight);
        last->closed = true;
        return;
    }
    auto line = std::make_unique<HTMLLine>();
    line->maxWidth = std::max(width, 0);
    line->height = minHeight;
    line->minHeight = minHeight;
    line->closed = closed;
    lines.push_back(std::move(line));
}

void HTMLDocument::FinishLine(bool force) {
    HTMLLine* last = LastLine();
    if (!last || (last->items.empty() && !force))
        return;
    last->Measure(false);
    last->closed = true;
    Touch();
}

void HTMLDocument::AddItem(const HTMLItem& given) {
    if (lines.empty())
        return;
    Touch();
    if (given.kind == kHTMLImage && given.width == 0) {
        HTMLItem image = given;
        ResolveImage(image);
        if (!lines.back()->AddItem(image))
            BreakLine(*lines.back(), image);
        return;
    }
    if (!lines.back()->AddItem(given))
        BreakLine(*lines.back(), given);
}

void HTMLDocument::BreakLine(HTMLLine& previous, const HTMLItem& item) {
    auto line = std::make_unique<HTMLLine>();
    line->maxWidth = std::max(width, 0);
    line->height = ClampBox(item.height);
    line->minHeight = line->height;
    line->align = previous.align;
    line->valign = previous.valign;
    line->continued = !previous.closed;
    // Only a line that ran out of room gives up its last word: a closed line's text stays where it is.
    bool moved = false;
    if (!previous.closed && !previous.items.empty()) {
        HTMLItem& run = previous.items.back();
        if (run.kind == kHTMLText && !run.text.empty() && run.SameStyle(item)) {
            const size_t at = FindBreak(run.text);
            if (at != std::string::npos && at > 0 && at < run.text.size()) {
                // The text is set aside while the style is copied, so only its tail is copied.
                std::string text = std::move(run.text);
                HTMLItem tail = run;
                tail.text.assign(text, at);
                tail.measured = false;
                text.resize(at);
                run.text = std::move(text);
                run.measured = false;
                previous.Measure(false);
                line->Append(std::move(tail));
                moved = true;
            } else if (at == std::string::npos && previous.items.size() >= 2) {
                HTMLItem word = std::move(run);
                previous.items.pop_back();
                previous.Measure(false);
                line->Append(std::move(word));
                moved = true;
            }
        }
    }
    if (!moved) {
        line->Append(item);
        lines.push_back(std::move(line));
        return;
    }
    // The word that moved fitted beside the text before it; with the new character it may not fit alone,
    // and then the character starts a line of its own instead of overrunning the width.
    lines.push_back(std::move(line));
    HTMLLine& fresh = *lines.back();
    if (!fresh.AddItem(item))
        BreakLine(fresh, item);
}

void HTMLDocument::Refeed(HTMLItem& item) {
    if (item.kind != kHTMLText || item.text.empty()) {
        AddItem(item);
        return;
    }
    // The item itself becomes the piece: its style is placed again as it is, its text word by word.
    const std::string text = std::move(item.text);
    HTMLItem& piece = item;
    piece.width = 0;
    piece.height = 0;
    piece.measured = false;
    // Word by word (a word ends at a break position): a word that fits whole lands exactly where its
    // characters would have, one at a time; one that does not goes character by character as in the parse.
    // An empty line would take any word whole, so its first word always goes character by character.
    for (size_t start = 0; start < text.size();) {
        size_t end = start;
        while (end < text.size()) {
            const size_t size = static_cast<size_t>(std::max(HtmlCharLength(text, end), 1));
            const char c = text[end];
            if (size == 1 && end > start && c != '\0' && std::strchr("\t\r\n!?%()-{}[]", c))
                break;  // a break before it
            end += size;
            if (size > 1 || c == ' ')
                break;  // a break after it
        }
        piece.text.assign(text, start, end - start);
        Touch();
        if (lines.back()->items.empty() || !lines.back()->AddItem(piece)) {
            for (size_t i = start; i < end;) {
                const size_t size = static_cast<size_t>(std::max(HtmlCharLength(text, i), 1));
                piece.text.assign(text, i, size);
                AddItem(piece);
                i += size;
            }
        }
        start = end;
    }
}

void HTMLDocument::WrapLines(bool rewrap) {
    if (rewrap) {
        // Each line that was not a soft continuation heads a group; the group's items flow again from its
        // head at the current width, exactly as the parse placed them character by character.
        std::vector<std::unique_ptr<HTMLLine>> old = std::move(lines);
        lines.clear();
        for (size_t i = 0; i < old.size();) {
            std::unique_ptr<HTMLLine> head = std::move(old[i]);
            std::vector<HTMLItem> items = std::move(head->items);
            bool lastClosed = head->closed;
            head->items.clear();
            head->width = 0;
            head->height = head->minHeight;
            head->maxWidth = std::max(width, 0);
            head->closed = false;
            lines.push_back(std::move(head));
            for (HTMLItem& item : items)
                Refeed(item);
            // The group's continued lines are placed straight from where they are, each freed once placed.
            size_t next = i + 1;
            for (; next < old.size() && old[next]->continued; ++next) {
                for (HTMLItem& item : old[next]->items)
                    Refeed(item);
                lastClosed = old[next]->closed;
                old[next].reset();
            }
            lines.back()->Measure(false);
            lines.back()->closed = lastClosed;
            i = next;
        }
    }
    LayoutPass();
    Touch();
}

void HTMLDocument::LayoutPass() {
    const int64_t layoutWidth = std::max(width, 0);
    const int64_t spacing = std::clamp(lineSpacing, -kHtmlMaxBox, kHtmlMaxBox);
    int64_t y = 0;
    int64_t widest = 0;
    bool aligned = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        HTMLLine& line = *lines[i];
        const int64_t lineWidth = line.width;
        int64_t x = 0;
        if (line.align == 2)
            x = (layoutWidth - lineWidth) / 2;
        else if (line.align == 1)
            x = layoutWidth - lineWidth;
        if (line.align == 1 || line.align == 2)
            aligned = true;
        // A line wider than the layout starts at the left edge instead of left of it.
        x = std::max<int64_t>(x, 0);
        if (line.items.empty()) {
            if (i + 1 == lines.size())
                line.height = 0;
            y += line.height;
            continue;
        }
        if (i > 0)
            y = std::max<int64_t>(y + spacing, 0);
        // From the items, not the stored height, which an earlier pass may have stretched to a page end.
        int32_t tallest = line.minHeight;
        for (const HTMLItem& item : line.items)
            tallest = std::max(tallest, item.height);
        line.height = tallest;
        const int64_t lineHeight = line.height;
        const int64_t bottom = y + lineHeight;
        bool fill = false;
        for (HTMLItem& item : line.items) {
            item.x = SaturateInt32(x);
            x += item.width;
            if (line.valign == 0)
                item.y = SaturateInt32(y);
            else if (line.valign == 2)
                item.y = SaturateInt32(bottom - (item.height + lineHeight) / 2);
            else
                item.y = SaturateInt32(bottom - item.height);
            fill = fill || item.pageFill;
        }
        if (fill && pageHeight > 0) {
            const int64_t stretch = pageHeight - y % pageHeight;
            line.height = SaturateInt32(stretch);
            y += stretch;
        } else {
            y = bottom;
        }
        widest = std::max(widest, x);
    }
    contentWidth = widest > 0 && !aligned ? SaturateInt32(widest) : SaturateInt32(layoutWidth);
    height = SaturateInt32(y);
}

std::vector<HTMLItem*> HTMLDocument::CollectItems() {
    std::vector<HTMLItem*> out;
    for (auto& line : lines) {
        for (HTMLItem& item : line->items)
            out.push_back(&item);
    }
    return out;
}

bool HTMLDocument::OpenTag(const std::string& tag) {
    for (auto& prototype : prototypes) {
        if (!prototype->Parse(tag))
            continue;
        // Past the depth limit a container does its opening work but stays closed, so it styles nothing.
        if (prototype->IsContainer() && openTags.size() < kMaxOpenTags)
            openTags.push_back(prototype->Clone());
        return true;
    }
    return false;
}

bool HTMLDocument::CloseTag(const std::string& tag) {
    for (size_t k = openTags.size(); k-- > 0;) {
        if (!openTags[k]->Parse(tag))
            continue;
        std::unique_ptr<HStatus> closing = std::move(openTags[k]);
        openTags.erase(openTags.begin() + static_cast<std::ptrdiff_t>(k));
        closing->OnClose();
        return true;
    }
    return false;
}

bool HTMLDocument::RemoveLine(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= lines.size())
        return false;
    lines.erase(lines.begin() + index);
    Touch();
    return true;
}

void HTMLDocument::SetLastLineAlign(int32_t value) {
    if (HTMLLine* last = LastLine())
        last->align = value;
}

void HTMLDocument::SetLastLineVAlign(int32_t value) {
    if (HTMLLine* last = LastLine())
        last->valign = value;
}

void HTMLDocument::CollectParagraphs(std::vector<std::string>& out) const {
    std::string current;
    for (const auto& line : lines) {
        for (const HTMLItem& item : line->items) {
            if (item.kind == kHTMLText)
                current += item.text;
        }
        if (line->closed) {
            out.push_back(current);
            current.clear();
        }
    }
    if (!current.empty())
        out.push_back(current);
}
