// Design-proportion rectangles and the rescaling of layouts from their design values.
#include "ui/LayoutScaling.h"

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCMemo.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/DataNode.h"
#include "foundation/Saturate.h"
#include "foundation/ValueText.h"
#include "graphics/ShapeDisplay.h"
#include "ui/CustomUI.h"
#include "ui/UI.h"
#include "ui/UIManager.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

namespace {

// Rescales screen layouts to a window size by reading design values from the layout tree and
// writing the controls' measures. A resize picks the available size, fits the design proportions
// into it, sets the controls that have a node of their name, and last gives the screen its size,
// anchor and position from the same area. That order matters, because the placing reads an anchor
// control that has just been scaled. The override size is the state the two letterboxed resize
// paths share.
int32_t overrideWidth = 0;
int32_t overrideHeight = 0;

// The layout tree's objects node: "Objects" under the root, else its first child.
const DataNode* ObjectsNode(const DataNode& tree) {
    if (const DataNode* objects = tree.Child("Objects"))
        return objects;
    return tree.children.empty() ? nullptr : &tree.children.front();
}

// The design value's element under the object's "Property", or null.
const DataNode* DesignValue(const DataNode& object, std::string_view key) {
    const DataNode* properties = object.Child("Property");
    // A missing "Property" element looks to the callers like a missing key, so the control keeps
    // its value in both cases.
    return properties ? properties->Child(key) : nullptr;
}

// Whether the text starts, after white space, like a number; a value that does not keeps the control's.
bool LooksNumeric(const std::string& text) {
    // Only the first character after the white space is tested: " -5" and "12px" pass, "auto" and
    // a blank text do not. What follows that character is left to the parser.
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && std::string_view("+-.0123456789").find(text[first]) != std::string_view::npos;
}

// Reads the named design value; false (value untouched) when absent or not a number.
bool DesignInt(const DataNode& object, std::string_view key, int32_t& value) {
    const DataNode* node = DesignValue(object, key);
    if (!node || !LooksNumeric(node->value))
        return false;
    ParseInt(node->value, value);
    return true;
}

bool DesignFloat(const DataNode& object, std::string_view key, float& value) {
    const DataNode* node = DesignValue(object, key);
    if (!node || !LooksNumeric(node->value))
        return false;
    ParseFloat(node->value, value);
    return true;
}

// Half away from zero, truncated: a left of -5 at scale 0.5 becomes -3.
int32_t ScaleSigned(int32_t value, double scale) {
    // Zero takes the subtracting branch, where -0.5 still truncates to 0, so it needs no case of
    // its own.
    const double scaled = value * scale;
    return TruncToInt32(value > 0 ? scaled + 0.5 : scaled - 0.5);
}

// For sizes only: 5 at scale 0.5 gives 3, but -5 gives -2 where ScaleSigned gives -3, so positions
// must not go through here.
int32_t ScaleSize(int32_t value, double scale) {
    return TruncToInt32(value * scale + 0.5);
}

// Integer scaling of a size property: value x numerator / denominator, truncated toward zero.
int32_t ScaleInteger(int32_t value, int32_t numerator, int32_t denominator) {
    // The 64-bit product keeps a large value from overflowing before the division. Nothing is
    // rounded up: 25 x 960 / 1920 gives 12, where ScaleSize at 0.5 gives 13.
    return SaturateInt32(int64_t{value} * numerator / denominator);
}

// Calls `apply` for every control and each of its object nodes in the layout tree, controls in list order.
void ForEachDesignNode(VCObjectList& controls, const DataNode& layoutTree,
                       const std::function<void(VCPropertyTable&, VisualComponent&, const DataNode&)>& apply) {
    const DataNode* objects = ObjectsNode(layoutTree);
    if (!objects)
        return;
    // Each control is compared with every object node and the search does not stop at a match.
    // With two nodes of one name both are applied, and the later one wins for the keys it has.
    for (int32_t i = 0; i < controls.GetObjectCount(); ++i) {
        VCPropertyTable* table = controls.GetObject(i);
        VisualComponent* control = table ? table->GetComponent() : nullptr;
        if (!control)
            continue;
        for (const DataNode& object : objects->children) {
            const DataNode* name = object.Child("Name");
            if (object.name == "Object" && name && name->value == table->GetName())
                apply(*table, *control, object);
        }
    }
}

// Reads the four rectangle values (each only when present) and scales them with separate factors.
void ScaleRect(VisualComponent& control, const DataNode& object, double scaleX, double scaleY) {
    // Positions may be negative and use the signed rounding, sizes do not. Each value is rounded
    // by itself, so Left 5 and Width 5 at 0.5 give 3 and 3: the right edge lands on 6, although a
    // design edge of 10 scales to 5.
    int32_t value = 0;
    if (DesignInt(object, "Left", value))
        control.left = ScaleSigned(value, scaleX);
    if (DesignInt(object, "Top", value))
        control.top = ScaleSigned(value, scaleY);
    if (DesignInt(object, "Width", value))
        control.width = ScaleSize(value, scaleX);
    if (DesignInt(object, "Height", value))
        control.height = ScaleSize(value, scaleY);
}

// A design size property, rounded half up, into `field` when the key is present.
void ScaleSizeProperty(const DataNode& object, std::string_view key, double scale, int32_t& field) {
    int32_t value = 0;
    if (DesignInt(object, key, value))
        field = ScaleSize(value, scale);
}

// A design size property in integer arithmetic.
void ScaleIntegerProperty(const DataNode& object, std::string_view key, int32_t numerator, int32_t denominator,
                          int32_t& field) {
    int32_t value = 0;
    if (DesignInt(object, key, value))
        field = ScaleInteger(value, numerator, denominator);
}

bool IsVerticalBar(const VCScrollBar& bar) {
    return bar.orientation == VCScrollBar::VERTICAL;
}

// The bar's step: what one wheel notch or button press moves it. The toolkit's bar calls it the page size.
void SetBarStep(VCScrollBar& bar, int32_t step) {
    bar.pageSize = step;
}

}  // namespace

// Only stores the size. A screen takes it up at its next OnResize or FitLayoutToArea, and the
// rectangle functions below do not look at it.
void SetAppOverrideSize(int32_t width, int32_t height) {
    overrideWidth = width;
    overrideHeight = height;
}

void GetAppOverrideSize(int32_t& width, int32_t& height) {
    width = overrideWidth;
    height = overrideHeight;
}

void FitDesignArea(int32_t rect[4], const int32_t size[2], bool fitWidth) {
    int32_t width = 0;
    int32_t height = 0;
    // With neither a size nor a manager both values stay 0 and the rectangle comes out as all
    // zeros.
    if (size) {
        width = size[0];
        height = size[1];
    } else if (UIManager* manager = UIManager::GetCurrent()) {
        manager->GetScreenSize(width, height);
    }
    // Multiplies before dividing, since 1920 / 1024 alone is 1 in integers, and in 64 bits so that
    // a large height cannot overflow. A height of 512 gives 960.
    const int64_t designWidthForHeight = int64_t{height} * kDesignWidth / kDesignHeight;
    if (!fitWidth && width >= designWidthForHeight) {
        // For 2000 x 1024 the spare width is 80, so the rectangle runs from 40 to 1960. The right
        // edge mirrors the left one, which puts an odd spare pixel inside the rectangle: width
        // 2001 gives 40 to 1961.
        const int64_t left = (width - designWidthForHeight) / 2;
        rect[0] = SaturateInt32(left);
        rect[1] = 0;
        rect[2] = SaturateInt32(width - left);
        rect[3] = height;
    } else {
        // For 1920 x 1200 this gives 88 and a bottom of 1112. With fitWidth and 2000 x 512 the
        // needed height is 1066, so top is -277 and bottom 789, both outside the window.
        const int64_t top = (height - int64_t{width} * kDesignHeight / kDesignWidth) / 2;
        rect[0] = 0;
        rect[1] = SaturateInt32(top);
        rect[2] = width;
        rect[3] = SaturateInt32(height - top);
    }
}

// Makes the opposite choice to FitDesignArea, so the rectangle overhangs instead of leaving bars.
// A size of 960 x 1024 gives left -480 and right 1440; 2400 x 1024 gives top -128 and bottom 1152.
// A null size asks the display here, not the manager.
void CoverDesignArea(int32_t rect[4], const int32_t size[2]) {
    int32_t width = 0;
    int32_t height = 0;
    if (size) {
        width = size[0];
        height = size[1];
    } else if (ShapeDisplay* display = GetCurrentDisplay()) {
        display->GetSize(width, height);
    }
    const int64_t designWidthForHeight = int64_t{height} * kDesignWidth / kDesignHeight;
    if (width < designWidthForHeight) {
        const int64_t left = (width - designWidthForHeight) / 2;
        rect[0] = SaturateInt32(left);
        rect[1] = 0;
        rect[2] = SaturateInt32(width - left);
        rect[3] = height;
    } else {
        const int64_t top = (height - int64_t{width} * kDesignHeight / kDesignWidth) / 2;
        rect[0] = 0;
        rect[1] = SaturateInt32(top);
        rect[2] = width;
        rect[3] = SaturateInt32(height - top);
    }
}

void FitComponentToDesignArea(VisualComponent* control) {
    // The control's width and height are divisors below, and without a display the area would be
    // empty and scale the control to nothing.
    if (!control || control->width <= 0 || control->height <= 0 || !GetCurrentDisplay())
        return;
    int32_t area[4];
    CoverDesignArea(area, nullptr);
    const double areaWidth = static_cast<double>(area[2]) - area[0];
    const double areaHeight = static_cast<double>(area[3]) - area[1];
    // The larger ratio makes the control cover both directions. In an area of 1920 x 1024, a
    // control of 960 x 256 has ratios 2 and 4, so it becomes 3840 x 1024 with its left at -960.
    // This starts from the present size, not a design value; a second call on the same display
    // finds ratio 1.
    const double scale = std::max(areaWidth / control->width, areaHeight / control->height);
    control->width = ScaleSize(control->width, scale);
    control->height = ScaleSize(control->height, scale);
    // Centring uses the new width and height, so it has to come after both are set.
    control->left = SaturateInt32(area[0] + (static_cast<int64_t>(areaWidth) - control->width) / 2);
    control->top = SaturateInt32(area[1] + (static_cast<int64_t>(areaHeight) - control->height) / 2);
}

DesignArea LetterboxDesignArea(int32_t availableWidth, int32_t availableHeight, bool fitWidth) {
    DesignArea area;
    const int64_t w = availableWidth;
    const int64_t h = availableHeight;
    if (fitWidth || w < h * kDesignWidth / kDesignHeight) {
        // Negative when fitWidth meets a window wider than the proportions: 2000 x 512 gives -277,
        // and the area's height of 1066 then exceeds the window.
        const int64_t offsetY = (h - w * kDesignHeight / kDesignWidth) / 2;
        area.offsetX = 0;
        area.offsetY = SaturateInt32(offsetY);
        area.width = availableWidth;
        // Taken from the offset and not from the proportions, so that two equal bars and the area
        // add up to the available height. For 1920 x 1201 the offset is 88 and the height 1025.
        area.height = SaturateInt32(h - 2 * offsetY);
    } else {
        const int64_t offsetX = (w - h * kDesignWidth / kDesignHeight) / 2;
        // A window of 2400 x 1024 gives an offset of 240 and a width of 1920.
        area.offsetX = SaturateInt32(offsetX);
        area.offsetY = 0;
        area.width = SaturateInt32(w - 2 * offsetX);
        area.height = availableHeight;
    }
    return area;
}

void ScaleLayoutUniform(VCObjectList& controls, const DataNode& layoutTree, float scale) {
    const double s = scale;
    ForEachDesignNode(controls, layoutTree, [s](VCPropertyTable&, VisualComponent& control, const DataNode& object) {
        ScaleRect(control, object, s, s);
        if (auto* bar = dynamic_cast<VCScrollBar*>(&control)) {
            // The control's own rectangle is already scaled at this point; these are the parts
            // inside the bar. Of the thumb only the length along the track is scaled.
            ScaleSizeProperty(object, "MinusButton.Width", s, bar->minusButton->width);
            ScaleSizeProperty(object, "MinusButton.Height", s, bar->minusButton->height);
            ScaleSizeProperty(object, "PlusButton.Width", s, bar->plusButton->width);
            ScaleSizeProperty(object, "PlusButton.Height", s, bar->plusButton->height);
            if (IsVerticalBar(*bar))
                ScaleSizeProperty(object, "DragBar.Height", s, bar->dragBar->height);
            else
                ScaleSizeProperty(object, "DragBar.Width", s, bar->dragBar->width);
            // Reads the bar's thickness after ScaleRect has set it: a vertical bar now 40 wide
            // gets a step of 4.
            SetBarStep(*bar, (IsVerticalBar(*bar) ? bar->width : bar->height) / 10);
        } else if (auto* list = dynamic_cast<VCListBox*>(&control)) {
            ScaleSizeProperty(object, "ItemHeight", s, list->itemHeight);
            // The width goes through the setter, so it is scaled in a copy. Without an "ItemWidth"
            // key the copy still holds the present width and the setter gets that back.
            int32_t itemWidth = list->itemWidth;
            ScaleSizeProperty(object, "ItemWidth", s, itemWidth);
            list->SetItemWidth(itemWidth);
            ScaleSizeProperty(object, "HeaderHeight", s, list->headerHeight);
            ScaleSizeProperty(object, "TextPadding", s, list->textPadding);
            if ((list->scrollType & VCListBox::SCROLL_VERTICAL) && list->verticalBar) {
                VCScrollBar& bar = *list->verticalBar;
                ScaleSizeProperty(object, "VScrollBar.Width", s, bar.width);
                // One step equals one row, so the item height must have been scaled before this.
                SetBarStep(bar, list->itemHeight);
                ScaleSizeProperty(object, "VScrollBar.MinusButton.Width", s, bar.minusButton->width);
                ScaleSizeProperty(object, "VScrollBar.MinusButton.Height", s, bar.minusButton->height);
                ScaleSizeProperty(object, "VScrollBar.PlusButton.Width", s, bar.plusButton->width);
                ScaleSizeProperty(object, "VScrollBar.PlusButton.Height", s, bar.plusButton->height);
            }
        } else if (auto* viewer = dynamic_cast<VCHTMLViewer*>(&control)) {
            ScaleSizeProperty(object, "ClientMargin", s, viewer->clientMargin);
            ScaleSizeProperty(object, "LineSpacing", s, viewer->lineSpacing);
        } else if (auto* check = dynamic_cast<VCCheckBox*>(&control)) {
            ScaleSizeProperty(object, "CaptionPadding", s, check->captionPadding);
            check->Update();
        } else if (auto* button = dynamic_cast<VCButton*>(&control)) {
            // Buttons are labels too and are caught here first, so the label branch below does not
            // run for them in this scaling.
            if (!button->caption.empty())
                ScaleSizeProperty(object, "FitCaptionPadding", s, button->fitCaptionPadding);
        } else if (auto* label = dynamic_cast<VCLabel*>(&control); label && !dynamic_cast<VCBitLabel*>(label)) {
            // The present value decides whether a padding is in use: one of zero or less stays as
            // it is, even if the node has the key.
            if (label->followPadding > 0)
                ScaleSizeProperty(object, "FollowPadding", s, label->followPadding);
            if (label->fitCaptionPadding > 0)
                ScaleSizeProperty(object, "FitCaptionPadding", s, label->fitCaptionPadding);
        }
    });
}

void ScaleLayoutToArea(VCObjectList& controls, const DataNode& layoutTree, const DesignArea& area,
                       bool scrollBars) {
    const double sx = static_cast<double>(area.width) / kDesignWidth;
    const double sy = static_cast<double>(area.height) / kDesignHeight;
    const int32_t aw = area.width;
    const int32_t ah = area.height;
    const int64_t offX = area.offsetX;
    const int64_t offY = area.offsetY;
    ForEachDesignNode(controls, layoutTree, [&](VCPropertyTable&, VisualComponent& control, const DataNode& object) {
        // Comes before the edge moves, which add the offset to the position and size set here.
        ScaleRect(control, object, sx, sy);
        // The whole screen moves by the offset afterwards, so edge-anchored controls end at the window edges.
        switch (control.groupId & 3) {
        // With a 1920 x 1200 window offY is 88. A near-edge control at top 0 goes to -88, and the
        // screen's own move by 88 puts it at the window's top. A far-edge bottom of 1024 goes to
        // 1112 and ends at 1200; a control held at both edges grows from 1024 to 1200. A negative
        // offset works the same way with the signs turned.
        case 1: control.top = SaturateInt32(control.top - offY); break;
        case 2: control.top = SaturateInt32(control.top + offY); break;
        case 3:
            control.top = SaturateInt32(control.top - offY);
            control.height = SaturateInt32(control.height + 2 * offY);
            break;
        default: break;
        }
        switch ((control.groupId >> 2) & 3) {
        // The horizontal pair is independent of the vertical one. A groupId of 9, binary 1001, has
        // 1 in the low pair and 2 in this pair, which holds the control to the top right corner.
        case 1: control.left = SaturateInt32(control.left - offX); break;
        case 2: control.left = SaturateInt32(control.left + offX); break;
        case 3:
            control.left = SaturateInt32(control.left - offX);
            control.width = SaturateInt32(control.width + 2 * offX);
            break;
        default: break;
        }

        if (auto* bar = dynamic_cast<VCScrollBar*>(&control)) {
            // Leaves only this control's callback, and the walk goes on. The bar's rectangle and
            // edge move are already done; its buttons, thumb and step keep their values.
            if (!scrollBars)
                return;
            ScaleIntegerProperty(object, "MinusButton.Width", aw, kDesignWidth, bar->minusButton->width);
            ScaleIntegerProperty(object, "PlusButton.Width", aw, kDesignWidth, bar->plusButton->width);
            ScaleIntegerProperty(object, "MinusButton.Height", ah, kDesignHeight, bar->minusButton->height);
            ScaleIntegerProperty(object, "PlusButton.Height", ah, kDesignHeight, bar->plusButton->height);
            if (IsVerticalBar(*bar))
                ScaleIntegerProperty(object, "DragBar.Height", ah, kDesignHeight, bar->dragBar->height);
            else
                ScaleIntegerProperty(object, "DragBar.Width", aw, kDesignWidth, bar->dragBar->width);
            SetBarStep(*bar, (IsVerticalBar(*bar) ? bar->width : bar->height) / 10);
        } else if (auto* list = dynamic_cast<VCListBox*>(&control)) {
            ScaleIntegerProperty(object, "ItemHeight", ah, kDesignHeight, list->itemHeight);
            int32_t itemWidth = list->itemWidth;
            ScaleIntegerProperty(object, "ItemWidth", aw, kDesignWidth, itemWidth);
            list->SetItemWidth(itemWidth);
            ScaleIntegerProperty(object, "HeaderHeight", aw, kDesignWidth, list->headerHeight);
            ScaleIntegerProperty(object, "TextPadding", aw, kDesignWidth, list->textPadding);
            if ((list->scrollType & VCListBox::SCROLL_VERTICAL) && list->verticalBar) {
                // A list's own bar is scaled whatever `scrollBars` says. Only its width changes
                // here, while ScaleLayoutUniform sets its buttons as well.
                ScaleIntegerProperty(object, "VScrollBar.Width", aw, kDesignWidth, list->verticalBar->width);
                SetBarStep(*list->verticalBar, list->itemHeight);
            }
        } else if (auto* memo = dynamic_cast<VCMemo*>(&control)) {
            ScaleIntegerProperty(object, "LineHeight", ah, kDesignHeight, memo->lineHeight);
        } else if (auto* viewer = dynamic_cast<VCHTMLViewer*>(&control)) {
            ScaleIntegerProperty(object, "ClientMargin", aw, kDesignWidth, viewer->clientMargin);
            ScaleIntegerProperty(object, "LineSpacing", aw, kDesignWidth, viewer->lineSpacing);
        } else if (auto* check = dynamic_cast<VCCheckBox*>(&control)) {
            ScaleIntegerProperty(object, "CaptionPadding", aw, kDesignWidth, check->captionPadding);
        } else if (auto* bitLabel = dynamic_cast<VCBitLabel*>(&control)) {
            // Bit labels are taken before the label branch, so the label steps below do not run
            // for them.
            float padding = 0.0f;
            if (DesignFloat(object, "IndexTextPadding", padding)) {
                // The padding follows the axis the label runs along and stays a fraction: 3 at a
                // factor of 0.5 gives 1.5.
                const double factor = bitLabel->orientation == VCBitLabel::VERTICAL ? sy : sx;
                bitLabel->indexTextPadding = static_cast<float>(padding * factor);
            }
            if (bitLabel->followPadding > 0)
                ScaleIntegerProperty(object, "FollowPadding", aw, kDesignWidth, bitLabel->followPadding);
        } else if (auto* label = dynamic_cast<VCLabel*>(&control)) {
            // Buttons are labels too: their caption padding first, then what every label scales.
            if (auto* button = dynamic_cast<VCButton*>(label); button && !button->caption.empty())
                ScaleIntegerProperty(object, "FitCaptionPadding", aw, kDesignWidth, button->fitCaptionPadding);
            if (label->followPadding > 0)
                ScaleIntegerProperty(object, "FollowPadding", aw, kDesignWidth, label->followPadding);
            if (label->fitCaptionPadding > 0)
                ScaleIntegerProperty(object, "FitCaptionPadding", aw, kDesignWidth, label->fitCaptionPadding);
        }
    });
}

void ScaleLayoutRects(VCObjectList& controls, const DataNode& layoutTree, float scaleX, float scaleY) {
    const double sx = scaleX;
    const double sy = scaleY;
    ForEachDesignNode(controls, layoutTree, [sx, sy](VCPropertyTable&, VisualComponent& control, const DataNode& object) {
        ScaleRect(control, object, sx, sy);
    });
}

bool DesignBounds(const DataNode& layoutTree, int32_t rect[4]) {
    const DataNode* objects = ObjectsNode(layoutTree);
    if (!objects)
        return false;
    bool any = false;
    // 64 bits, because a left plus a width can exceed the 32-bit range; the result is saturated
    // only at the end.
    int64_t bounds[4] = {0, 0, 0, 0};
    for (const DataNode& object : objects->children) {
        if (object.name != "Object")
            continue;
        int32_t left = 0, top = 0, width = 0, height = 0;
        // An object counts only with both Left and Top. A missing Width or Height stays 0, so such
        // an object adds just a point or a line to the box.
        if (!DesignInt(object, "Left", left) || !DesignInt(object, "Top", top))
            continue;
        DesignInt(object, "Width", width);
        DesignInt(object, "Height", height);
        const int64_t box[4] = {left, top, int64_t{left} + width, int64_t{top} + height};
        for (int i = 0; i < 4; ++i) {
            // The first box is copied, since merging it with the initial zeros would stretch the
            // bounds to the origin. Boxes (10, 20, 110, 70) and (-5, 40, 25, 140) together give
            // (-5, 20, 110, 140).
            if (!any)
                bounds[i] = box[i];
            else
                bounds[i] = i < 2 ? std::min(bounds[i], box[i]) : std::max(bounds[i], box[i]);
        }
        // Set only after all four values are taken, because the loop above copies as long as this
        // is false.
        any = true;
    }
    if (!any)
        return false;
    for (int i = 0; i < 4; ++i)
        rect[i] = SaturateInt32(bounds[i]);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The application screen's scalings
// ---------------------------------------------------------------------------------------------------------

void CustomUI::ScaleLayout(int32_t width, int32_t height, int32_t designWidth, int32_t /*designHeight*/) {
    (void)height;
    // A design width of zero or less falls back to 1920, which also keeps the division below from
    // dividing by zero. The width alone sets the scale for both axes: 960 over 1920 gives 0.5
    // whatever the height is.
    const int32_t d = designWidth > 0 ? designWidth : kDesignWidth;
    ScaleLayoutUniform(*controls_, layoutTree_, static_cast<float>(width) / static_cast<float>(d));
    // The client size is the requested one, without the scale.
    clientWidth_ = requestedWidth_;
    clientHeight_ = requestedHeight_;
}

namespace {

// The end of a letterboxed scaling: the anchor point and client size for the area, then the screen at the
// area's offset. Without an Anchor control they come from the layout's design bounding box rather than from
// their present values, so repeated resizes do not compound.
void PlaceScaledAnchor(UI& screen, const DataNode& layoutTree, const DesignArea& area) {
    int32_t x = 0, y = 0, width = 0, height = 0;
    const VCPropertyTable* anchor = screen.GetBindings().anchor;
    // Reads the anchor control's present measures, so the controls must have been scaled to the
    // same area first. Any edge move the control got is included.
    if (const VisualComponent* control = anchor ? anchor->GetComponent() : nullptr) {
        x = control->left;
        y = control->top;
        width = control->width;
        height = control->height;
    } else {
        int32_t bounds[4];
        if (DesignBounds(layoutTree, bounds)) {
            // The same factors that ScaleLayoutToArea uses, so the box matches the controls before
            // their edge moves. Bounds of (100, 50, 500, 250) at 0.5 give the point (50, 25) and a
            // size of 200 x 100.
            const double sx = static_cast<double>(area.width) / kDesignWidth;
            const double sy = static_cast<double>(area.height) / kDesignHeight;
            x = ScaleSigned(bounds[0], sx);
            y = ScaleSigned(bounds[1], sy);
            width = ScaleSize(SaturateInt32(int64_t{bounds[2]} - bounds[0]), sx);
            height = ScaleSize(SaturateInt32(int64_t{bounds[3]} - bounds[1]), sy);
        } else {
            // With neither an anchor control nor a design box, the screen's present anchor and
            // size are read and handed back below.
            screen.GetAnchor(x, y);
            screen.GetSize(width, height);
        }
    }
    screen.SetSize(width, height);
    screen.SetAnchor(x, y);
    // This is the move by the offset that the edge anchoring in ScaleLayoutToArea has already
    // allowed for; one without the other would shift edge controls off the window edges.
    screen.SetPosition(area.offsetX, area.offsetY);
}

}  // namespace

void CustomUI::FitLayoutToArea(int32_t width, int32_t height) {
    int32_t w = width;
    int32_t h = height;
    int32_t overrideW = 0, overrideH = 0;
    GetAppOverrideSize(overrideW, overrideH);
    // Both values must be positive, otherwise the passed size is used whole; the two are never
    // mixed.
    if (overrideW > 0 && overrideH > 0) {
        w = overrideW;
        h = overrideH;
    }
    const DesignArea area = LetterboxDesignArea(w, h, fitToWidth_);
    // Passing false leaves the separate scroll bars' buttons, thumbs and steps alone, whereas
    // OnResize rescales them.
    ScaleLayoutToArea(*controls_, layoutTree_, area, false);
    PlaceScaledAnchor(*this, layoutTree_, area);
    areaWidth_ = area.width;
    areaHeight_ = area.height;
}

void CustomUI::OnResize(int32_t width, int32_t height) {
    int32_t w = width;
    int32_t h = height;
    int32_t overrideW = 0, overrideH = 0;
    GetAppOverrideSize(overrideW, overrideH);
    if (overrideW > 0 && overrideH > 0) {
        w = overrideW;
        h = overrideH;
    }
    PageHost* host = GetHost();
    UI* mainScreen = host ? host->GetScreen() : nullptr;
    // A floating screen over a visible main screen is fitted to the host's page instead of the
    // window. The host needs no test of its own here, since a non-null mainScreen was obtained
    // through it.
    if (IsFloating() && mainScreen && mainScreen->IsVisible() && !fitToWidth_) {
        int32_t page[4] = {0, 0, 0, 0};
        host->GetPageRect(page, true);
        // Replaces the override size as well, because the height below starts again from the
        // passed height.
        w = SaturateInt32(int64_t{page[2]} - page[0]);
        // The passed height plus the page's height, less the client height scaled to the passed
        // height. With height 1024, a page from 100 to 900 and a client height of 300 this is 1024
        // + 800 - 300 = 1524.
        h = SaturateInt32(int64_t{height} + page[3] - page[1] -
                          TruncToInt32(static_cast<double>(height) * clientHeight_ / kDesignHeight + 0.5));
    }
    const DesignArea area = LetterboxDesignArea(w, h, fitToWidth_);
    ScaleLayoutToArea(*controls_, layoutTree_, area, true);
    PlaceScaledAnchor(*this, layoutTree_, area);
    // Keeps the size of the area and not that of the window, so bars are not counted.
    areaWidth_ = area.width;
    areaHeight_ = area.height;
}
