// Label layout (split, wrap, truncate, scale, auto size, follower), caption drawing and the bit label.
#include "controls/VCLabel.h"

#include "controls/CaptionWatch.h"
#include "controls/VCObjectList.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/Saturate.h"
#include "foundation/TextEncoding.h"
#include "graphics/VCBitmap.h"

#include <algorithm>
#include <iterator>

namespace {

// Lays out and draws captions, either as font text or as cells cut from a picture strip. Loading
// or resizing only marks the layout stale; Update redoes it when the caption, the font name or
// size, or that mark calls for it, and Draw runs Update before DrawCaption. The layout leaves its
// result in the split lines, lineHeight and currentFontSize, which DrawCaption reads. The bit
// label overrides FitSizeToCaption and DrawCaption, so the shared Update and Draw reach its
// picture versions, and it falls back to the text versions without a bitmap.
const char* const kTruncateNames[] = {"TRUNCATE_NONE", "TRUNCATE_BLANK", "TRUNCATE_ELLIPSIS"};
const char* const kAlignNames[] = {"DA_LEFT/DA_TOP", "DA_RIGHT/DA_BOTTOM", "DA_CENTER"};
const char* const kOrientationNames[] = {"HORIZONTAL", "VERTICAL"};

// A choice stored by a file as a plain integer still selects by its value.
int32_t ChoiceIndex(const VCProperty& property) {
    return property.type == kPropertyChoice ? property.choiceValue.index : property.intValue;
}

}  // namespace

// A property missing from the table leaves its field as it was.
void VCLabel::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VisualComponent::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "Caption"))
        caption = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Font"))
        font = property->fontValue;
    if (const VCProperty* property = FindProperty(table, prefix, "AutoSize"))
        autoSize = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "CaptionAutoWrap"))
        captionAutoWrap = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "CaptionAutoScale"))
        captionAutoScale = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "FitCaptionPadding"))
        fitCaptionPadding = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "FollowLabelName"))
        followLabelName = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "FollowPadding"))
        followPadding = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "TruncateType"))
        truncateType = ChoiceIndex(*property);
    // Both resets make the next Update split and measure again, even when the caption and font
    // come back unchanged.
    layoutFontSize = 0;
    needsLayout = true;
    // Only the table that owns this label is sure to live as long as it; any other table (a copy, a
    // throwaway) could be gone by the next layout, so it is not remembered.
    if (table.GetComponent() == this && table.OwnsComponent())
        owner = &table;
    // The text version measures the lines of the last layout, as the new caption is split only in
    // Update; before any layout there are none and the size stays.
    FitSizeToCaption();
}

void VCLabel::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VisualComponent::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Caption"), caption);
    table.AddProperty(PropertyName(prefix, "Font"), font);
    table.AddProperty(PropertyName(prefix, "AutoSize"), autoSize);
    table.AddProperty(PropertyName(prefix, "CaptionAutoWrap"), captionAutoWrap);
    table.AddProperty(PropertyName(prefix, "CaptionAutoScale"), captionAutoScale);
    table.AddProperty(PropertyName(prefix, "FitCaptionPadding"), fitCaptionPadding);
    table.AddProperty(PropertyName(prefix, "FollowLabelName"), followLabelName);
    table.AddProperty(PropertyName(prefix, "FollowPadding"), followPadding);
    table.AddProperty(PropertyName(prefix, "TruncateType"),
                      VCChoice::FromNames(kTruncateNames, truncateType));
}

// Has to run before measuring or drawing, since the canvas works with its own copy of the font.
// The label's font keeps its full size, so each scaling can start from it again.
void VCLabel::SelectFont(int32_t size) {
    canvas.font = font;
    canvas.font.size = size;
}

void VCLabel::Update() {
    bool captionChanged = false;
    if (needsLayout || caption != layoutCaption) {
        layoutCaption = caption;
        // Wrapping and truncation rewrite the lines in place, so a new layout has to start from
        // the whole caption.
        lines.SetText(caption, !captionAutoWrap);
        SelectFont(font.size);
        int32_t h = 0;
        // A failed measurement keeps the previous line height.
        if (canvas.TextExtent(caption, nullptr, &h))
            lineHeight = h;
        // Set only when the caption alone asked for the layout; with needsLayout set, the else
        // branch below keeps layOut true anyway.
        captionChanged = !needsLayout;
    }
    bool layOut = true;
    if (!needsLayout && font.name == layoutFontName && font.size == layoutFontSize) {
        layOut = captionChanged;
    } else {
        layoutFontName = font.name;
        layoutFontSize = font.size;
        // Drops the reduced size of an earlier scaling; ScaleFont lowers it again if needed.
        currentFontSize = font.size;
    }
    if (layOut) {
        if (autoSize) {
            // Wrapping, truncation and scaling make no sense for a label that takes its text's size.
            FitSizeToCaption();
            // Comes after the fit because the follower's place depends on this label's new width
            // and height.
            PlaceFollower();
        } else {
            SelectFont(font.size);
            if (captionAutoWrap) {
                const int32_t savedWidth = width;
                // WrapAll is handed the label itself, so the padding is taken off its width for
                // the duration of the call: a width of 200 with padding 5 becomes 195. The real
                // width must be put back before anything else reads it.
                width = SaturateInt32(int64_t{width} - fitCaptionPadding);
                lines.WrapAll(*this);
                width = savedWidth;
            } else if (truncateType == TRUNCATE_BLANK || truncateType == TRUNCATE_ELLIPSIS) {
                TruncateLines();
            }
            // Runs last because it works on the number and width of the lines that wrapping or
            // truncation left.
            if (captionAutoScale)
                ScaleFont();
        }
    }
    needsLayout = false;
    VisualComponent::Update();
}

void VCLabel::TruncateLines() {
    const bool ellipsis = truncateType == TRUNCATE_ELLIPSIS;
    // With width 100, padding 5 and dots 12 wide, 100 - 10 - 12 leaves 78, so a shortened line and
    // its dots together stay within 90.
    int64_t available = int64_t{width} - 2 * int64_t{fitCaptionPadding};
    if (ellipsis) {
        int32_t dots = 0;
        canvas.TextExtent("...", &dots, nullptr);
        available -= dots;
    }
    auto measure = [this](const std::string& text) {
        int32_t w = 0;
        canvas.TextExtent(text, &w, nullptr);
        return int64_t{w};
    };
    for (std::string& line : lines.lines) {
        // A line that fits whole is left alone after one measurement.
        if (measure(line) <= available)
            continue;
        int32_t kept = 0;
        // Grows the kept part by whole characters, so a multi-byte character is never split, and
        // measures the prefix as one piece each time. With no room at all, nothing is kept and the
        // line becomes just the dots, or empty.
        for (;;) {
            const int32_t c = Utf8CharSize(line.c_str(), kept);
            if (c == 0 || measure(line.substr(0, static_cast<size_t>(kept + c))) > available)
                break;
            kept += c;
        }
        line.resize(static_cast<size_t>(kept));
        if (ellipsis)
            line += "...";
    }
}

// Shrinks the font in two passes and never enlarges it: first so that all lines together fit the
// height, then line by line until each fits the width. The result goes to currentFontSize, and
// lineHeight follows the last measurement.
void VCLabel::ScaleFont() {
    const int64_t availableWidth = int64_t{width} - 2 * int64_t{fitCaptionPadding};
    const int64_t availableHeight = int64_t{height} - 2 * int64_t{fitCaptionPadding};
    int32_t size = font.size;
    const int64_t block = int64_t{lines.GetCount()} * lineHeight;
    // An empty block (no lines, or a zero line height) is no divisor and needs no shrinking.
    if (block > 0 && block > availableHeight) {
        // Three lines of 20 make a block of 60; with 40 available and size 18 this gives 40 * 18 /
        // 60 + 0.5 = 12.5, so size 12. The half rounds to the nearest size.
        const float scaled = static_cast<float>(availableHeight) * static_cast<float>(size) /
                                 static_cast<float>(block) +
                             0.5f;
        size = TruncToInt32(scaled);
        SelectFont(size);
    }

    int32_t measuredSize = 0;
    int32_t measuredHeight = 0;
    // Whether `line` fits at `trySize`; the height measured becomes the line height, as each measurement does.
    auto fitsAt = [&](const std::string& line, int32_t trySize) {
        SelectFont(trySize);
        int32_t w = 0;
        int32_t h = 0;
        canvas.TextExtent(line, &w, &h);
        measuredSize = trySize;
        measuredHeight = h;
        lineHeight = h;
        // An empty line, or a measurement that yields nothing, counts as fitting, so it cannot
        // drive the size down.
        return w <= 0 || h <= 0 || (w <= availableWidth && h <= availableHeight);
    };
    // The size carries over from line to line and only falls, so the last value suits the earlier
    // lines as well.
    for (const std::string& line : lines.lines) {
        if (size <= 0)
            break;
        if (fitsAt(line, size))
            continue;
        // The largest smaller size that fits, 0 when even size 1 does not: stepping down from a too-large
        // size (a layout file may give any) one measurement per step could take billions of steps, so the
        // search gallops down and then halves, which finds the same size as text grows with its size.
        int32_t fits = 0;
        int32_t tooLarge = size;
        // The step doubles on each miss. If 13 is the largest size that fits, starting from 40 the
        // tries are 39, 37, 33, 25 and 9, where 9 fits. Both step and candidate are 64-bit, so
        // neither overflows.
        for (int64_t step = 1;; step *= 2) {
            const int64_t candidate = int64_t{tooLarge} - step;
            if (candidate <= 0)
                break;
            if (fitsAt(line, static_cast<int32_t>(candidate))) {
                fits = static_cast<int32_t>(candidate);
                break;
            }
            tooLarge = static_cast<int32_t>(candidate);
        }
        // `fits` is a size known to fit, or 0, and `tooLarge` is one known not to. Between 9 and
        // 25 the tries are 17, 13, 15 and 14, which leaves 13.
        while (tooLarge - fits > 1) {
            const int32_t middle = fits + (tooLarge - fits) / 2;
            if (fitsAt(line, middle))
                fits = middle;
            else
                tooLarge = middle;
        }
        size = fits;
        // The line height is the one measured at the final size (at size 1 when nothing fits).
        const int32_t heightSize = size > 0 ? size : 1;
        // The search may have ended on a size that failed, such as 14 when 13 was chosen, so the
        // height is measured again at the chosen size.
        if (measuredSize != heightSize)
            fitsAt(line, heightSize);
        lineHeight = measuredHeight;
    }
    SelectFont(size);
    currentFontSize = size;
}

// Puts the named object to the right of this label, centred on its height. It needs the owner
// table remembered by LoadProperties, and does nothing when the name, the list or the component is
// missing.
void VCLabel::PlaceFollower() {
    if (!owner || followLabelName.empty())
        return;
    VCObjectList* list = owner->GetOwner();
    VCPropertyTable* object = list ? list->FindObject(followLabelName) : nullptr;
    // A label that named itself would move further right at each layout.
    if (!object || object == owner)
        return;
    VisualComponent* follower = object->GetComponent();
    if (!follower)
        return;
    const int32_t type = object->GetClassType();
    if (type == kClassLabel || type == kClassBitLabel) {
        // The follower's own size has to be settled first, because its height is used for the
        // centring below. The cast guards against a component that is not a label despite its
        // class type.
        if (auto* label = dynamic_cast<VCLabel*>(follower))
            label->FitSizeToCaption();
    }
    // With left 10, width 80 and padding 4 the follower starts at 94. With top 20, height 30 and a
    // follower 10 high, its top is 30.
    follower->left = SaturateInt32(int64_t{left} + width + followPadding);
    follower->top = SaturateInt32(int64_t{top} + (int64_t{height} - follower->height) / 2);
}

void VCLabel::Draw() {
    // An empty caption returns before Update, so drawing does not refresh the layout in that case.
    if (caption.empty())
        return;
    if (CaptionWatch* watch = CaptionWatch::Current())
        watch->Note(*this);
    Update();
    DrawCaption();
}

void VCLabel::OnResize() {
    // Wrapping, truncation and scaling depend on the size, but the work waits for the next Update,
    // so several resizes in a row cost one layout.
    needsLayout = true;
}

void VCLabel::FitSizeToCaption() {
    if (!autoSize || lines.lines.empty())
        return;
    SelectFont(font.size);
    int64_t widest = 0;
    int64_t total = 0;
    for (const std::string& line : lines.lines) {
        int32_t w = 0;
        int32_t h = 0;
        canvas.TextExtent(line, &w, &h);
        widest = std::max<int64_t>(widest, w);
        total += h;
        lineHeight = h;
    }
    width = SaturateInt32(widest + 2 * int64_t{fitCaptionPadding});
    height = SaturateInt32(total + 2 * int64_t{fitCaptionPadding});
}

void VCLabel::DrawCaption() {
    const int64_t n = lines.GetCount();
    if (n == 0)
        return;
    const int64_t h = lineHeight;
    const int64_t p = fitCaptionPadding;
    const int32_t ha = font.horizontalAlignment;
    const int32_t va = font.verticalAlignment;
    int64_t x = p;
    if (ha == kAlignRight)
        x = width - p;
    else if (ha == kAlignCenter)
        x = width / 2;
    int64_t y = 0;
    if (va == kAlignMiddle)
        y = (height - (n - 1) * h) / 2;
    else if (va == kAlignBottom)
        y = height - ((n - 1) * h + p);
    else if (va == kAlignAuto)
        y = ha == kAlignCenter ? (height - (n - 1) * h) / 2 : (height - n * h) / 2;
    else
        y = p;
    // Uses the size the layout settled on; measuring may have left the canvas at another one.
    SelectFont(currentFontSize);
    for (const std::string& line : lines.lines) {
        canvas.MoveTo(SaturateInt32(x), SaturateInt32(y));
        canvas.TextOut(line);
        y += h;
    }
}

void VCBitLabel::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    // The base load leaves needsLayout set, so the picture and index text read after it still
    // count in the next layout.
    VCLabel::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "IndexText"))
        indexText = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Glyph"))
        glyph = property->pictureValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Align"))
        align = ChoiceIndex(*property);
    if (const VCProperty* property = FindProperty(table, prefix, "Orientation"))
        orientation = ChoiceIndex(*property);
    if (const VCProperty* property = FindProperty(table, prefix, "IndexTextPadding"))
        indexTextPadding = property->realValue;
}

void VCBitLabel::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCLabel::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "IndexText"), indexText);
    table.AddProperty(PropertyName(prefix, "Glyph"), glyph);
    table.AddProperty(PropertyName(prefix, "Align"), VCChoice::FromNames(kAlignNames, align));
    table.AddProperty(PropertyName(prefix, "Orientation"),
                      VCChoice::FromNames(kOrientationNames, orientation));
    table.AddProperty(PropertyName(prefix, "IndexTextPadding"), indexTextPadding);
}

void VCBitLabel::Update() {
    if (glyph.bitmap) {
        // Picture cells are not font text, so wrapping and scaling do not apply. The properties
        // themselves are cleared, so a later save stores them as off.
        captionAutoWrap = false;
        captionAutoScale = false;
    }
    VCLabel::Update();
}

void VCBitLabel::FitSizeToCaption() {
    if (!glyph.bitmap) {
        VCLabel::FitSizeToCaption();
        return;
    }
    // The length of the index text is a divisor below, so an empty one has to stop here.
    if (!autoSize || caption.empty() || indexText.empty())
        return;
    const auto n = static_cast<float>(caption.size());
    const auto k = static_cast<float>(indexText.size());
    glyph.bitmap->GetSurface();  // decodes the picture if needed, so its size is known
    const auto bw = static_cast<float>(glyph.bitmap->GetWidth());
    const auto bh = static_cast<float>(glyph.bitmap->GetHeight());
    if (orientation == VERTICAL) {
        width = TruncToInt32(bw * glyph.uw);
        height = TruncToInt32(n * bh * glyph.vh / k);
    } else {
        // The strip holds one cell per byte of the index text. A strip 200 wide used in full with
        // 10 index bytes has cells of 20, so a caption of 4 bytes is 80 wide.
        width = TruncToInt32(bw * glyph.uw * n / k);
        height = TruncToInt32(bh * glyph.vh);
    }
}

void VCBitLabel::DrawCaption() {
    if (!glyph.bitmap) {
        VCLabel::DrawCaption();
        return;
    }
    if (caption.empty() || indexText.empty())
        return;
    const bool vertical = orientation == VERTICAL;
    const auto n = static_cast<float>(caption.size());
    const auto k = static_cast<float>(indexText.size());
    const float padding = indexTextPadding;
    glyph.bitmap->GetSurface();
    const auto bw = static_cast<float>(glyph.bitmap->GetWidth());
    const auto bh = static_cast<float>(glyph.bitmap->GetHeight());
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);

    // Along the strip: the part of the strip one glyph takes, the drawn length of a glyph and the advance.
    const float cell = (vertical ? glyph.vh : glyph.uw) / k;
    float length = 0.0f;
    float step = 0.0f;
    if (glyph.stretch) {
        // Stretched cells share the control's length equally and ignore the padding.
        length = (vertical ? h : w) / n;
        step = length;
    } else {
        length = (vertical ? bh : bw) * cell;
        // The padding is subtracted, so a positive value makes neighbouring cells overlap: length
        // 20 with padding 2 advances by 18.
        step = length - padding;
    }
    float total = n * length;
    // There is one overlap fewer than there are cells: four cells of 20 with padding 2 take 80 - 6
    // = 74, and centred in 100 they start at 13.
    if (caption.size() > 1 && !glyph.stretch)
        total -= padding * (n - 1.0f);
    const float size = vertical ? h : w;
    float t = 0.0f;
    if (align == DA_CENTER)
        t = (size - total) * 0.5f;
    else if (align == DA_RIGHT)
        t = size - total;

    // Across the strip, from the font's alignments.
    float thickness = 0.0f;
    // A stretched strip is as thick as the control, which makes the offset below 0 for each
    // alignment.
    if (glyph.stretch)
        thickness = vertical ? w : h;
    else
        thickness = vertical ? bw * glyph.uw : bh * glyph.vh;
    float across = 0.0f;
    if (!vertical) {
        if (font.verticalAlignment == kAlignMiddle)
            across = (h - thickness) * 0.5f;
        else if (font.verticalAlignment == kAlignBottom)
            across = h - thickness;
        else if (font.verticalAlignment == kAlignAuto && font.horizontalAlignment == kAlignCenter)
            across = (h - thickness) * 0.5f;
    } else {
        if (font.horizontalAlignment == kAlignRight)
            across = w - thickness;
        else if (font.horizontalAlignment == kAlignCenter)
            across = (w - thickness) * 0.5f;
    }
    const int32_t offset = TruncToInt32(across + 0.5f);
    const int32_t drawnLength = TruncToInt32(length);

    for (const char byte : caption) {
        // The position of the byte in the index text is its cell number; when a byte occurs twice
        // there, the first one counts.
        const size_t j = indexText.find(byte);
        if (j != std::string::npos) {
            // A copy, so that narrowing it to one cell leaves the label's own picture intact.
            VCImage cellImage = glyph;
            // Rounds the running position instead of adding rounded steps, so errors do not build
            // up: a step of 18.4 draws at 0, 18, 37 and 55.
            const int32_t along = TruncToInt32(t + 0.5f);
            if (vertical) {
                cellImage.v += static_cast<float>(j) * cell;
                cellImage.vh = cell;
                canvas.MoveTo(offset, along);
                canvas.DrawImageSized(width, drawnLength, &cellImage, false);
            } else {
                cellImage.u += static_cast<float>(j) * cell;
                cellImage.uw = cell;
                canvas.MoveTo(along, offset);
                canvas.DrawImageSized(drawnLength, height, &cellImage, false);
            }
        }
        // Advances for a byte without a cell too, so a character missing from the index text
        // leaves a gap; a multi-byte one takes a step for each byte.
        t += step;
    }
}
