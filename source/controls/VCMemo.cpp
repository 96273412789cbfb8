// Memo line breaking, scrolling, line drawing, its two scroll bars and their properties.
#include "controls/VCMemo.h"

#include "controls/VCProperty.h"
#include "controls/VCPropertyTable.h"
#include "foundation/Saturate.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// The horizontal step as a divisor: a font whose "W" measures 0 pixels wide (or a layout's 0) would leave
// none, so the bar then scrolls pixel by pixel.
int64_t StepOf(const VCMemo& memo) {
    return std::max<int64_t>(memo.hScrollStep, 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Scroll bars

VCMemoVScrollBar::VCMemoVScrollBar(VCMemo* memo) : VCEdgeVScrollBar(memo), memo(memo) {}

void VCMemoVScrollBar::Update() {
    const int64_t content = int64_t{memo->lines.GetCount()} * memo->lineHeight;
    max = SaturateInt32(std::max<int64_t>(content - memo->height, 0));
    position = Clamped(position);
    PlaceAlongOwner();
    ShowFor(memo->autoScroll, content > memo->height, memo->scrollType);
    VCScrollBar::Update();
}

VCMemoHScrollBar::VCMemoHScrollBar(VCMemo* memo) : VCEdgeHScrollBar(memo), memo(memo) {}

void VCMemoHScrollBar::Update() {
    const int64_t step = StepOf(*memo);
    // Taken before the clamp below, so a position set since the last frame shows at once.
    memo->hScrollX = SaturateInt32((int64_t{min} - position) * step);
    max = 0;
    min = 0;
    // Placed first: the range is measured against the width the bar shows at, not the one it had before, so
    // a layout's first load and a reload of its save agree.
    PlaceAlongOwner();
    memo->SelectFont();
    int64_t widest = 0;
    for (const std::string& line : memo->lines.lines) {
        int32_t w = 0;
        if (memo->canvas.TextExtent(line, &w, nullptr))
            widest = std::max<int64_t>(widest, w);
    }
    if (width < widest)
        max = SaturateInt32((widest - width) / step + 1);
    position = Clamped(position);
    ShowFor(memo->autoScroll, max > min, memo->scrollType);
    VCScrollBar::Update();
}

// ---------------------------------------------------------------------------------------------------------
// Memo

VCMemo::VCMemo() {
    vScrollBar = static_cast<VCMemoVScrollBar*>(AddChild(std::make_unique<VCMemoVScrollBar>(this)));
    hScrollBar = static_cast<VCMemoHScrollBar*>(AddChild(std::make_unique<VCMemoHScrollBar>(this)));
    vScrollBar->pageSize = 2;
    hScrollBar->pageSize = 2;
}

void VCMemo::LoadProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::LoadProperties(table, prefix);
    if (const VCProperty* property = FindProperty(table, prefix, "Lines"))
        lines.lines = property->listValue;
    if (const VCProperty* property = FindProperty(table, prefix, "Font"))
        font = property->fontValue;
    if (const VCProperty* property = FindProperty(table, prefix, "LineHeight"))
        lineHeight = property->intValue;
    if (const VCProperty* property = FindProperty(table, prefix, "AutoLineHeight"))
        autoLineHeight = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "AutoScroll"))
        autoScroll = property->boolValue;
    if (const VCProperty* property = FindProperty(table, prefix, "ScrollType"))
        scrollType = VCEdgeScrollBar::ChoiceIndex(*property);
    vScrollBar->LoadProperties(table, PropertyName(prefix, "VScrollBar."));
    hScrollBar->LoadProperties(table, PropertyName(prefix, "HScrollBar."));
    lastWidth = width;
    // The font is measured and the lines broken before the bars measure them, so that what a load decides
    // (the bars' ranges and visibility) is what loading its save decides again.
    MeasureFontMetrics();
    Reflow();
    VCMemo::Update();
}

void VCMemo::SaveProperties(VCPropertyTable& table, const std::string& prefix) {
    VCBitPanel::SaveProperties(table, prefix);
    table.AddProperty(PropertyName(prefix, "Lines"), lines.lines);
    table.AddProperty(PropertyName(prefix, "Font"), font);
    table.AddProperty(PropertyName(prefix, "LineHeight"), lineHeight);
    table.AddProperty(PropertyName(prefix, "AutoLineHeight"), autoLineHeight);
    table.AddProperty(PropertyName(prefix, "AutoScroll"), autoScroll);
    table.AddProperty(PropertyName(prefix, "ScrollType"), VCEdgeScrollBar::ScrollTypeChoice(scrollType));
    vScrollBar->SaveProperties(table, PropertyName(prefix, "VScrollBar."));
    hScrollBar->SaveProperties(table, PropertyName(prefix, "HScrollBar."));
}

void VCMemo::SelectFont() {
    canvas.font = font;
}

void VCMemo::MeasureFontMetrics() {
    if (!autoLineHeight)
        return;
    SelectFont();
    int32_t w = 0;
    int32_t h = 0;
    if (!canvas.TextExtent("W", &w, &h))
        return;
    hScrollStep = w;
    lineHeight = TruncToInt32(static_cast<double>(h) * 1.2 + 0.5);
}

void VCMemo::Update() {
    VisualComponent::Update();
    MeasureFontMetrics();
    if (width != lastWidth) {
        lastWidth = width;
        // Joining without separators and splitting at the LFs undoes the soft breaks of the old width.
        std::string text;
        lines.GetText(text, false);
        lines.SetText(text, false);
        Reflow();
    }
}

void VCMemo::Draw() {
    DrawBackground();
    DrawLines();
    DrawBevel();
    VisualComponent::Draw();
}

void VCMemo::OnWheel(int32_t delta) {
    vScrollBar->position = SaturateInt32(int64_t{vScrollBar->position} + delta);
}

int32_t VCMemo::Reflow() {
    int32_t i = 0;
    while (i < lines.GetCount()) {
        const int64_t next = int64_t{i} + WrapLine(i) + 1;
        i = SaturateInt32(next);
        if (next >= INT32_MAX)
            break;
    }
    return lines.GetCount();
}

int32_t VCMemo::WrapLine(int32_t index) {
    if (index < 0 || index >= lines.GetCount())
        return 0;
    SelectFont();
    return lines.WrapLine(*this, index);
}

void VCMemo::DrawLines() {
    SelectFont();
    const int64_t scrollY = vScrollBar->position;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
        const int64_t rowTop = int64_t{lineHeight} * i - scrollY + 1;
        const int64_t rowBottom = rowTop + lineHeight;
        // Rows go down the list, so once one starts below the memo no later one can meet it.
        if (lineHeight > 0 && rowTop > height)
            break;
        if (rowTop > height || rowBottom < 0)
            continue;
        const int32_t rect[4] = {SaturateInt32(int64_t{hScrollX} + 1), SaturateInt32(rowTop),
                                 SaturateInt32(int64_t{width} + hScrollX + 1), SaturateInt32(rowBottom)};
        canvas.MoveTo(rect[0], rect[1]);
        DrawLine(i, rect);
    }
}

void VCMemo::DrawLine(int32_t index, const int32_t rect[4]) {
    if (HasHandler(kHandlerItemDraw)) {
        VCEventArgs args;
        args.key = index;
        args.data = rect;
        CallHandler(kHandlerItemDraw, args);
        return;
    }
    if (index >= 0 && index < lines.GetCount())
        canvas.TextOut(lines.lines[static_cast<size_t>(index)]);
}

bool VCMemo::GetLineRect(int32_t index, int32_t out[4]) {
    if (index < 0 || index >= lines.GetCount())
        return false;
    SelectFont();
    int32_t w = 0;
    canvas.TextExtent(lines.lines[static_cast<size_t>(index)], &w, nullptr);
    out[0] = SaturateInt32(int64_t{hScrollX} + 1);
    out[1] = SaturateInt32(int64_t{lineHeight} * index - vScrollBar->position);
    out[2] = SaturateInt32(int64_t{out[0]} + w);
    out[3] = SaturateInt32(int64_t{out[1]} + lineHeight);
    return true;
}

std::pair<int32_t, int32_t> VCMemo::GetTopLine() const {
    if (lineHeight <= 0)
        return {0, 0};
    return {vScrollBar->position / lineHeight, vScrollBar->position % lineHeight};
}
