// Scroll bar layout, paging, thumb placement, dragging and drawing, and the scroll bar properties.
#include "controls/VCScrollBar.h"

#include "controls/ScaleAndOffset.h"
#include "controls/VCContainer.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/Saturate.h"
#include "graphics/VCBitmap.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Indexed by the Orientation enum (0 vertical, 1 horizontal): SaveProperties turns the stored
// number into a choice with this list, so the two orders must change together.
const char* const kOrientationNames[] = {"VERTICAL", "HORIZONTAL"};

// Thumb size when the glyph has no bitmap or no surface; the scroll buttons start out at the same
// 16 by 15.
constexpr int32_t kDefaultGlyphWidth = 16;
constexpr int32_t kDefaultGlyphHeight = 15;

// The thumb's length for one value of the range: an inverted or wrapped range (max - min + 1 <= 0) has none,
// so the glyph size wins.
int64_t LengthPerValue(int32_t track, int32_t min, int32_t max) {
    // Counted in 64 bits because max - min + 1 can exceed int32_t. A track of 170 with the range 0
    // to 4 has 5 values and gives 34; with more values than pixels the division gives 0.
    const int64_t values = int64_t{max} - min + 1;
    return values > 0 ? track / values : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Scroll buttons

VCScrollButton::VCScrollButton(VCScrollBar* owner, bool plus) : owner(owner), plus(plus) {
    // Only the length along the bar survives: Update overwrites the width of a vertical bar's
    // button and the height of a horizontal one's.
    width = 16;
    height = 15;
}

// Works from the bar's rectangle rather than its track, since the track is itself derived from the
// button lengths. With the bar at top 10, 200 high, a plus button 15 high lands at 195.
void VCScrollButton::Update() {
    const VCScrollBar& bar = *owner;
    if (bar.orientation == VCScrollBar::VERTICAL) {
        left = bar.left;
        width = bar.width;
        top = plus ? SaturateInt32(int64_t{bar.top} + bar.height - height) : bar.top;
    } else {
        top = bar.top;
        height = bar.height;
        left = plus ? SaturateInt32(int64_t{bar.left} + bar.width - width) : bar.left;
    }
    VCBitButton::Update();
}

// A button already at its end changes and reports nothing. Otherwise the last step is shortened:
// from 8 with a page of 5 and max 10, the plus button stops at 10.
void VCScrollButton::OnMouseDown(int32_t button, int32_t x, int32_t y) {
    VCScrollBar& bar = *owner;
    bool changed = false;
    if (plus && bar.position < bar.max) {
        bar.position = bar.Clamped(std::min<int64_t>(int64_t{bar.position} + bar.pageSize, bar.max));
        changed = true;
    } else if (!plus && bar.position > bar.min) {
        bar.position = bar.Clamped(std::max<int64_t>(int64_t{bar.position} - bar.pageSize, bar.min));
        changed = true;
    }
    if (changed) {
        // The change handler may delete the bar, and this button with it.
        const std::weak_ptr<const int> alive = bar.LifeToken();
        // The token has to be taken before this call, because afterwards neither the bar nor this
        // button may be touched until it has been checked. The handler already sees the new
        // position.
        bar.NotifyChange();
        if (alive.expired())
            return;
    }
    VCBitButton::OnMouseDown(button, x, y);
}

// ---------------------------------------------------------------------------------------------------------
// Thumb

VCDragBar::VCDragBar(VCScrollBar* owner) : owner(owner) {
    bevelStyle = BEVEL_RAISED;
    draggable = true;
}

VisualComponent* VCDragBar::HitTest(int32_t x, int32_t y) {
    // With nothing to choose from the thumb cannot be grabbed.
    if (owner->min >= owner->max)
        return nullptr;
    return VCBitPanel::HitTest(x, y);
}

// Depends on the bar having computed its track first. During a drag the dependency is reversed:
// OnMouseMove derives the position from the thumb, and placing the thumb here would pull it away
// from the mouse.
void VCDragBar::Update() {
    const VCScrollBar& bar = *owner;
    // The strict comparison also keeps the range, the divisor below, above zero.
    if (!dragging && bar.min < bar.max) {
        const int64_t offset = int64_t{bar.position} - bar.min;
        const int64_t range = int64_t{bar.max} - bar.min;
        if (bar.orientation == VCScrollBar::VERTICAL) {
            left = bar.trackX;
            width = bar.trackWidth;
            // The travel is the track less the thumb. With a track of 200 starting at 25, a thumb
            // of 20 and position 5 in 0 to 10, half of the 180 travel is added to 25, giving 115.
            top = ScaleAndOffset(offset, int64_t{bar.trackHeight} - height, range, bar.trackY);
        } else {
            top = bar.trackY;
            height = bar.trackHeight;
            left = ScaleAndOffset(offset, int64_t{bar.trackWidth} - width, range, bar.trackX);
        }
    }
    VCBitPanel::Update();
}

void VCDragBar::Draw() {
    if (owner->max <= owner->min)
        return;
    VCBitmap* bitmap = glyph.bitmap;
    if (!bitmap) {
        VCPanel::Draw();
        return;
    }
    // Three stretched slices along the bar: the caps keep the glyph's proportion, the middle takes the rest.
    const bool vertical = owner->orientation == VCScrollBar::VERTICAL;
    const float origin = vertical ? glyph.v : glyph.u;
    const float span = vertical ? glyph.vh : glyph.uw;
    const int32_t length = vertical ? height : width;
    const int32_t across = vertical ? width : height;
    // Glyph pixels along the bar: a bitmap 64 high of which the glyph spans 0.5 gives 32.
    const int32_t n = TruncToInt32(static_cast<float>(vertical ? bitmap->GetHeight() : bitmap->GetWidth()) * span);

    // A copy, so that the slices can change origin and span without altering the glyph; across the
    // bar it keeps the glyph's own coordinates.
    VCImage slice = glyph;
    slice.stretch = true;
    auto draw = [&](int32_t at, int32_t size, float sliceOrigin, float sliceSpan) {
        (vertical ? slice.v : slice.u) = sliceOrigin;
        (vertical ? slice.vh : slice.uw) = sliceSpan;
        if (vertical) {
            canvas.MoveTo(0, at);
            canvas.DrawImageSized(across, size, &slice, false);
        } else {
            canvas.MoveTo(at, 0);
            canvas.DrawImageSized(size, across, &slice, false);
        }
    };
    // Must come before the slice arithmetic, which divides by n.
    if (n <= 0) {
        // A glyph with no pixels along the bar has no caps to keep: it is stretched over the whole thumb.
        draw(0, length, origin, span);
        return;
    }
    // A cap is a quarter of the glyph but at most half the thumb, so the two never overlap. For n
    // = 32 and a length of 100, c is 8: caps at 0 and 92, and a middle of 84 stretched from 16
    // glyph pixels. For a length of 10, c is 5 and the middle is empty.
    const int32_t c = std::min(n / 4, length / 2);
    const float nf = static_cast<float>(n);
    const float cf = static_cast<float>(c);
    const float capSpan = span * cf / nf;
    draw(0, c, origin, capSpan);
    draw(length - c, c, origin + static_cast<float>(n - c) * span / nf, capSpan);
    draw(c, SaturateInt32(int64_t{length} - 2 * int64_t{c}), origin + cf * span / nf,
         static_cast<float>(n - 2 * c) * span / nf);
}

// Takes the thumb's current place as input, confines it to the track and converts it to a
// position, the inverse of Update. The report goes out on each dragged move, even if the position
// comes out the same.
void VCDragBar::OnMouseMove(int32_t x, int32_t y) {
    if (dragging) {
        VCScrollBar& bar = *owner;
        const int64_t range = int64_t{bar.max} - bar.min;
        if (bar.orientation == VCScrollBar::VERTICAL) {
            // A thumb that fills the track has no travel: the clamp bounds could cross and the
            // divisor could be zero, so the position is left alone.
            if (height < bar.trackHeight) {
                const int64_t highest = int64_t{bar.trackY} + bar.trackHeight - height;
                top = static_cast<int32_t>(std::clamp<int64_t>(top, bar.trackY, highest));
                // With the track at 25, a travel of 180 and a range of 0 to 10, a thumb at 115
                // gives 90 * 10 / 180 = 5.
                bar.position = ScaleAndOffset(range, int64_t{top} - bar.trackY,
                                              int64_t{bar.trackHeight} - height, bar.min);
            }
            // Pins the thumb across the bar, so a drag moves it along the track only.
            left = bar.trackX;
        } else {
            if (width < bar.trackWidth) {
                const int64_t highest = int64_t{bar.trackX} + bar.trackWidth - width;
                left = static_cast<int32_t>(std::clamp<int64_t>(left, bar.trackX, highest));
                bar.position = ScaleAndOffset(range, int64_t{left} - bar.trackX,
                                              int64_t{bar.trackWidth} - width, bar.min);
            }
            top = bar.trackY;
        }
        // Brings the result back into the range, and onto min when the range is inverted.
        bar.position = bar.Clamped(bar.position);

        // Both the sound callback and the change handler may delete the bar, and this thumb with it.
        const std::weak_ptr<const int> alive = bar.LifeToken();
        if (!bar.draggedSoundName.empty() && container && container->soundCallback) {
            // A copy, so the callback's argument outlives the bar if the callback deletes it.
            const std::string sound = bar.draggedSoundName;
            container->soundCallback(sound);
            if (alive.expired())
                return;
        }
        bar.NotifyChange();
        if (alive.expired())
            return;
    }
    VCBitPanel::OnMouseMove(x, y);
}

// Size of the glyph's part of the bitmap, truncated: 64 pixels wide with uw 0.25 gives 16. Update
// uses it as the least thumb length with autoDragSize.
int32_t VCDragBar::GetGlyphWidth() {
    if (glyph.bitmap && glyph.bitmap->GetSurface())
        return TruncToInt32(static_cast<float>(glyph.bitmap->GetWidth()) * glyph.uw);
    return kDefaultGlyphWidth;
}

int32_t VCDragBar::GetGlyphHeight() {
    if (glyph.bitmap && glyph.bitmap->GetSurface())
        return TruncToInt32(static_cast<float>(glyph.bitmap->GetHeight()) * glyph.vh);
    return kDefaultGlyphHeight;
}

// ---------------------------------------------------------------------------------------------------------
// Bar

VCScrollBar::VCScrollBar() {
    // The child list owns the three children; these pointers let layout and property code reach
    // each by its role.
    minusButton = static_cast<VCScrollButton*>(AddChild(std::make_unique<VCScrollButton>(this, false)));
    plusButton = static_cast<VCScrollButton*>(AddChild(std::make_unique<VCScrollButton>(this, true)));
    // Last, so it is drawn over the buttons and hit first.
    dragBar = static_cast<VCDragBar*>(AddChild(std::make_unique<VCDragBar>(this)));
}

// A property absent from the table leaves its field as it was. Nothing is clamped here, so
// Position may be read before Max and Min; the next Update brings it into range.
void VCScrollBar::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::LoadProperties(table, prefix);
    const struct {
        const char* name;
        int32_t* field;
    } integers[] = {{"Position", &position}, {"Max", &max}, {"Min", &min}, {"PageSize", &pageSize}};
    for (const auto& entry : integers) {
        if (const VCProperty* property = FindProperty(table, prefix, entry.name))
            *entry.field = property->intValue;
    }
    if (const VCProperty* property = FindProperty(table, prefix, "AutoDragSize"))
        autoDragSize = property->boolValue;
    // Not const, unlike the others: the entry is retagged as a file name, the type SaveProperties
    // gives it.
    if (VCProperty* property = FindProperty(table, prefix, "DraggedSoundName")) {
        draggedSoundName = property->stringValue;
        property->type = kPropertyFileName;
    }
    // Accepts a choice or a plain integer. The value is not checked; layout treats anything but 0
    // as horizontal.
    if (const VCProperty* property = FindProperty(table, prefix, "Orientation"))
        orientation = property->type == kPropertyChoice ? property->choiceValue.index : property->intValue;
    minusButton->LoadProperties(table, PropertyName(prefix, "MinusButton."));
    plusButton->LoadProperties(table, PropertyName(prefix, "PlusButton."));
    dragBar->LoadProperties(table, PropertyName(prefix, "DragBar."));
}

// Names and child prefixes must match those in LoadProperties, or a saved value is not found
// again.
void VCScrollBar::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Position"), position);
    table.AddProperty(PropertyName(prefix, "Max"), max);
    table.AddProperty(PropertyName(prefix, "Min"), min);
    table.AddProperty(PropertyName(prefix, "PageSize"), pageSize);
    table.AddProperty(PropertyName(prefix, "AutoDragSize"), autoDragSize);
    table.AddProperty(PropertyName(prefix, "DraggedSoundName"), draggedSoundName, kPropertyFileName);
    table.AddProperty(PropertyName(prefix, "Orientation"),
                      VCChoice::FromNames(kOrientationNames, orientation));
    minusButton->SaveProperties(table, PropertyName(prefix, "MinusButton."));
    plusButton->SaveProperties(table, PropertyName(prefix, "PlusButton."));
    dragBar->SaveProperties(table, PropertyName(prefix, "DragBar."));
}

// The order matters: the track comes from the button lengths, the thumb's length from the track,
// and the children then place themselves from the track and the clamped position. A bar at top 10,
// 200 high, with buttons of 15 gets a track from 25, 170 high.
void VCScrollBar::Update() {
    if (orientation == VERTICAL) {
        trackX = left;
        trackY = SaturateInt32(int64_t{top} + minusButton->height);
        trackWidth = width;
        trackHeight = SaturateInt32(int64_t{height} - minusButton->height - plusButton->height);
        if (autoDragSize) {
            // The glyph size is the lower bound: a track of 170 over 5 values gives 34, while over
            // 100 values it gives 1 and the glyph height is used.
            dragBar->height = SaturateInt32(
                std::max<int64_t>(dragBar->GetGlyphHeight(), LengthPerValue(trackHeight, min, max)));
        }
    } else {
        trackX = SaturateInt32(int64_t{left} + minusButton->width);
        trackY = top;
        trackWidth = SaturateInt32(int64_t{width} - minusButton->width - plusButton->width);
        trackHeight = height;
        if (autoDragSize) {
            dragBar->width = SaturateInt32(
                std::max<int64_t>(dragBar->GetGlyphWidth(), LengthPerValue(trackWidth, min, max)));
        }
    }
    // Catches position, min or max set directly from code, without a report.
    position = Clamped(position);
    VisualComponent::Update();
}

// The click is relative to the bar, so the thumb's start is made relative too. With the bar at 10
// and the thumb at 115 the offset is 105: a click at 60 pages back, one at 105 or beyond pages
// forward. The report goes out even when the clamp leaves the position unchanged.
void VCScrollBar::OnMouseDown(int32_t button, int32_t x, int32_t y) {
    if (button == 0) {
        const bool vertical = orientation == VERTICAL;
        const int64_t offset = vertical ? int64_t{dragBar->top} - top : int64_t{dragBar->left} - left;
        const int64_t step = offset > (vertical ? y : x) ? -int64_t{pageSize} : int64_t{pageSize};
        position = Clamped(int64_t{position} + step);
        const std::weak_ptr<const int> alive = LifeToken();
        NotifyChange();
        if (alive.expired())
            return;
    }
    VisualComponent::OnMouseDown(button, x, y);
}

// The event carries no value; a handler reads the position from the bar, which callers update
// first.
void VCScrollBar::NotifyChange() {
    CallHandler(kHandlerChange, VCEventArgs());
}

// Takes 64 bits so that callers can pass a position plus or minus a page without overflow; the
// narrowing at the end is lossless, as the value then lies between two int32_t bounds.
int32_t VCScrollBar::Clamped(int64_t value) const {
    // An inverted range has no inside; settling on min keeps the position from flipping between the bounds
    // at every update.
    if (value < min || max < min)
        return min;
    if (value > max)
        return max;
    return static_cast<int32_t>(value);
}
