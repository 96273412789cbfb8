// Check box state, hit area, caption measuring and drawing, and the bit check box's pictures.
#include "controls/VCCheckBox.h"

#include "controls/VCContainer.h"
#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/Saturate.h"

#include <algorithm>
#include <array>

// Keeps the on/off state of a check box and paints a caption that lies outside the control's own
// rectangle. Update measures the caption into captionWidth and captionHeight, and hit testing,
// drawing and the total sizes all read those two fields, so they are current only after an update
// has run. Draw goes through the virtual DrawMark and DrawCaption; the picture variant overrides
// the mark, adds DrawBox and falls back to the base drawing wherever a bitmap is missing.
// Coordinates in the draw methods count from the box's top-left corner, while HitTest works in the
// same space as left and top.
VCCheckBox::VCCheckBox() {
    width = 10;
    height = 8;
}

void VCCheckBox::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCPanel::LoadProperties(table, prefix);
    // A property that is not found leaves the member as it was, so defaults and earlier values
    // survive a partial table.
    if (const VCProperty* property = FindProperty(table, prefix, "Caption"))
        caption = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Font"))
        font = property->fontValue;
    if (const VCProperty* property = FindProperty(table, prefix, "MarkColor"))
        markColor = property->colorValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Checked"))
        checked = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "UseCheckedFont"))
        useCheckedFont = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "CheckedFont"))
        checkedFont = property->fontValue;
    if (const VCProperty* property = FindProperty(table, prefix, "CaptionPadding"))
        captionPadding = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "OnUncheckedSound"))
        onUncheckedSound = property->stringValue;
    if (const VCProperty* property = FindProperty(table, prefix, "OnCheckedSound"))
        onCheckedSound = property->stringValue;
    // Saving passes kPropertyFileName with the two sounds directly, so both routes leave them
    // marked.
    MarkAsFileName(table, prefix, "OnCheckedSound");
    MarkAsFileName(table, prefix, "OnUncheckedSound");
}

void VCCheckBox::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCPanel::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Caption"), caption);
    table.AddProperty(PropertyName(prefix, "Font"), font);
    table.AddProperty(PropertyName(prefix, "MarkColor"), markColor);
    table.AddProperty(PropertyName(prefix, "Checked"), checked);
    table.AddProperty(PropertyName(prefix, "UseCheckedFont"), useCheckedFont);
    table.AddProperty(PropertyName(prefix, "CheckedFont"), checkedFont);
    table.AddProperty(PropertyName(prefix, "CaptionPadding"), captionPadding);
    table.AddProperty(PropertyName(prefix, "OnUncheckedSound"), onUncheckedSound, kPropertyFileName);
    table.AddProperty(PropertyName(prefix, "OnCheckedSound"), onCheckedSound, kPropertyFileName);
}

// The caption is centred vertically on the box and may be taller than it, so rows of either one
// count. With top 100, height 8 and a caption 14 high, the box covers rows 100 to 107 and the
// caption rows 97 to 110. The padding between the two also counts as a hit. The 64-bit copies keep
// the sums from overflowing near the int32_t limits.
VisualComponent* VCCheckBox::HitTest(int32_t x, int32_t y) {
    const int64_t l = left;
    const int64_t t = top;
    const int64_t h = height;
    const int64_t ch = captionHeight;
    const bool acrossBox = x >= l && x < l + width + captionPadding + captionWidth;
    const bool inBox = y >= t && y < t + h;
    const bool inCaption = y >= t + (h - ch) / 2 && y < t + (h + ch) / 2;
    return acrossBox && (inBox || inCaption) ? this : nullptr;
}

void VCCheckBox::Update() {
    // An empty caption must reset the sizes, or the old text would still widen the hit area and
    // the total width.
    if (caption.empty()) {
        captionWidth = 0;
        captionHeight = 0;
        return;
    }
    // Measured in the font even while checked, so the layout does not move with the state.
    canvas.font = font;
    int32_t w = 0;
    int32_t h = 0;
    // When measuring fails, the last good size stays in use.
    if (canvas.TextExtent(caption, &w, &h)) {
        captionWidth = w;
        captionHeight = h;
    }
}

void VCCheckBox::Draw() {
    VCPanel::Draw();
    if (checked)
        DrawMark();
    DrawCaption();
}

void VCCheckBox::OnClick() {
    const bool wasChecked = checked;
    // The state flips before the sound and the click handler run, so both already see the new
    // value.
    checked = !checked;
    const std::string& sound = wasChecked ? onUncheckedSound : onCheckedSound;
    if (!sound.empty() && container && container->soundCallback)
        container->soundCallback(sound);
    VCPanel::OnClick();
}

// Scales the fractions to the box and cuts them to whole pixels. A 10 x 8 box gives the first
// stroke the points (0,4), (0,4), (3,8) and (3,5), and the second (10,0), (10,0), (3,5) and (3,8),
// so the two meet along x = 3.
void VCCheckBox::DrawMark() {
    // Two strokes of a tick, as fractions of the box.
    static const float kStrokes[2][4][2] = {
        {{0.0f, 0.5f}, {0.0f, 0.56f}, {0.3f, 1.0f}, {0.3f, 0.7f}},
        {{1.0f, 0.06f}, {1.0f, 0.0f}, {0.3f, 0.7f}, {0.3f, 1.0f}},
    };
    canvas.color = markColor;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    for (const auto& stroke : kStrokes) {
        int32_t points[4][2];
        for (int i = 0; i < 4; ++i) {
            points[i][0] = TruncToInt32(stroke[i][0] * w);
            points[i][1] = TruncToInt32(stroke[i][1] * h);
        }
        canvas.FillPolygon(points, 4);
    }
}

// The position comes from the size measured in the normal font, even when the text is then drawn
// in checkedFont. A box 8 high with a caption 14 high puts the text at row -3, above the box.
void VCCheckBox::DrawCaption() {
    if (caption.empty())
        return;
    // The caption is always drawn from its top-left corner.
    font.horizontalAlignment = kAlignLeft;
    font.verticalAlignment = kAlignAuto;
    canvas.font = checked && useCheckedFont ? checkedFont : font;
    const int64_t w = width;
    const int64_t h = height;
    const int64_t ch = captionHeight;
    const int32_t captionTop = SaturateInt32((h - ch) / 2);
    const int32_t captionLeft = SaturateInt32(w + captionPadding);
    const std::array<int32_t, 4> saved = canvas.GetClip();
    // A clip that stops at the box (as a parent's clip of its child does) would hide the caption: it is
    // widened to the caption's own area while drawing.
    if (w + 1 >= saved[2] && h + 1 >= saved[3]) {
        // The container clips a control to its size plus one, so a 10 x 8 box arrives here with a
        // right edge of 11 and a bottom edge of 9, and the clip is widened. A clip that reaches
        // further than that is left alone.
        const int32_t clip[4] = {width, captionTop, SaturateInt32(w + captionWidth + captionPadding),
                                 SaturateInt32(std::max(h, ch))};
        canvas.SetClip(clip);
    }
    canvas.MoveTo(captionLeft, captionTop);
    canvas.TextOut(caption);
    // The clip is put back even when it was not widened, so whatever draws next finds the one it
    // had.
    canvas.SetClip(saved.data());
}

int32_t VCCheckBox::GetTotalWidth() const {
    // Adding in 64 bits and saturating afterwards keeps huge values from wrapping to a negative
    // width.
    return SaturateInt32(int64_t{width} + captionPadding + captionWidth);
}

int32_t VCCheckBox::GetTotalHeight() const {
    return std::max(height, captionHeight);
}

void VCBitCheckBox::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCCheckBox::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "Box"))
        box = property->pictureValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Mark"))
        mark = property->pictureValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ApplyColor"))
        applyColor = property->boolValue;
}

void VCBitCheckBox::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCCheckBox::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Box"), box);
    table.AddProperty(PropertyName(prefix, "Mark"), mark);
    table.AddProperty(PropertyName(prefix, "ApplyColor"), applyColor);
}

// Replaces the base Draw completely: the panel is painted only by DrawBox, when there is no box
// picture.
void VCBitCheckBox::Draw() {
    DrawBox();
    if (checked)
        DrawMark();
    DrawCaption();
}

void VCBitCheckBox::DrawMark() {
    if (!mark.bitmap) {
        // The qualified name is needed, as a plain call would be virtual and come straight back
        // here.
        VCCheckBox::DrawMark();
        return;
    }
    canvas.MoveTo(0, 0);
    canvas.color = markColor;
    canvas.DrawImage(&mark, applyColor);
}

void VCBitCheckBox::DrawBox() {
    if (!box.bitmap) {
        VCPanel::Draw();
        return;
    }
    canvas.MoveTo(0, 0);
    // The colour is set before the image is drawn, and applyColor tells the canvas whether to use
    // it as a tint.
    canvas.color = color;
    canvas.DrawImage(&box, applyColor);
}
