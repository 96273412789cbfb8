// The screen kit's layout names, anchors, required controls, countdowns, template rows, error box and
// picture elements.
#include "ui/ScreenKit.h"

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/VCPicture.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/AsciiCase.h"
#include "foundation/StringPreset.h"
#include "ui/CustomUI.h"
#include "ui/UIManager.h"

#include <cstdio>

namespace kit {

std::string LayoutNameOf(const char* className) {
    return AsciiLower(className ? className : "") + ".xml";
}

void AnchorTo(UI* screen, UIBindings* bindings, const std::string& name) {
    if (!screen || !bindings || !screen->GetControls())
        return;
    if (VCPropertyTable* table = screen->GetControls()->FindObject(name))
        bindings->anchor = table;
}

bool AllBound(const CustomUI& screen, const Required& required) {
    bool complete = true;
    for (const auto& [name, control] : required) {
        if (!control) {
            std::fprintf(stderr, "%s: %s has no control %s\n", screen.GetClassName(),
                         screen.GetLayoutName().c_str(), name.c_str());
            complete = false;
        }
    }
    return complete;
}

bool OpenWhenComplete(CustomUI& screen, bool activate, const bool& complete) {
    // The screen base's own opening, not the screen's override that calls here; `complete` is read after it
    // bound the layout.
    if (!screen.CustomUI::Open(activate))
        return false;
    if (!complete) {
        screen.Close();
        return false;
    }
    return true;
}

bool OpenWhenComplete(CustomUI& screen, bool activate) {
    if (!screen.CustomUI::Open(activate))
        return false;
    if (!screen.ControlsComplete()) {
        screen.Close();
        return false;
    }
    return true;
}

void FillRequestedRect(UI& screen, VisualComponent* bgPanel) {
    int32_t clientWidth = 0, clientHeight = 0;
    screen.GetSize(clientWidth, clientHeight);
    if (bgPanel && clientWidth > 0 && clientHeight > 0) {
        bgPanel->width = clientWidth;
        bgPanel->height = clientHeight;
    }
    int32_t originX = 0, originY = 0;
    screen.GetAnchor(originX, originY);
    if (originX != 0 || originY != 0) {
        screen.SetAnchor(0, 0);
        screen.GetControls()->ClearOffset();
    }
}

void KeepAtLeftEdge(UI& screen) {
    int32_t x = 0, y = 0;
    screen.GetPosition(x, y);
    if (x == 0)
        return;
    screen.SetPosition(0, y);
    if (screen.GetControls())
        screen.GetControls()->ClearOffset();
}

bool RunsOut(float& countdown, float dt) {
    if (countdown <= 0.0f)
        return false;
    countdown -= dt;
    return countdown <= 0.0f;
}

bool OnLiveBeat(const UI& screen) {
    const UIManager* manager = screen.GetManager();
    return !manager || manager->IsLiveBeat();
}

void DrawPlaced(VisualComponent* control, int32_t left, int32_t top) {
    if (!control)
        return;
    Placed placed(control, left, top);
    control->Draw();
}

void DrawPlacedClipped(VisualComponent* control, int32_t left, int32_t top) {
    if (!control)
        return;
    Placed placed(control, left, top);
    const int32_t clip[4] = {0, 0, control->width, control->height};
    control->canvas.SetClip(clip);
    control->Draw();
    control->canvas.SetClip(nullptr);
}

void DrawPlacedText(VCLabel* label, const std::string& text, int32_t left, int32_t top) {
    label->caption = text;
    DrawPlacedClipped(label, left, top);
    label->caption.clear();
}

void DrawPlacedCaption(VCLabel* label, const std::string& text, int32_t left, int32_t top) {
    if (!label)
        return;
    label->caption = text;
    DrawPlaced(label, left, top);
}

void ClearViewer(VCHTMLViewer* viewer) {
    if (!viewer)
        return;
    viewer->source.clear();
    viewer->Reformat(false, 0);
}

void DrawAcrossBar(const int32_t area[4], const int32_t bar[4],
                   const std::function<void(const int32_t* clip, bool onBar)>& draw) {
    if (bar[2] <= bar[0]) {
        draw(nullptr, false);
        return;
    }
    const int32_t before[4] = {area[0], area[1], std::min(bar[0], area[2]), area[3]};
    const int32_t after[4] = {std::max(bar[2], area[0]), area[1], area[2], area[3]};
    const int32_t on[4] = {std::max(bar[0], area[0]), std::max(bar[1], area[1]), std::min(bar[2], area[2]),
                           std::min(bar[3], area[3])};
    if (before[0] < before[2])
        draw(before, false);
    if (after[0] < after[2])
        draw(after, false);
    if (on[0] < on[2] && on[1] < on[3])
        draw(on, true);
}

void DrawClipped(VisualComponent* control, const VisualComponent* clip, int32_t dx, int32_t dy) {
    if (!clip)
        return;
    const int32_t rect[4] = {clip->left, clip->top, clip->left + clip->width, clip->top + clip->height};
    DrawClipped(control, rect, dx, dy);
}

void DrawClipped(VisualComponent* control, const int32_t clip[4], int32_t dx, int32_t dy) {
    if (!control || !clip)
        return;
    Placed placed(control, control->left + dx, control->top + dy);
    // The canvas takes the clip relative to the control's own place.
    const int32_t local[4] = {clip[0] - control->left, clip[1] - control->top, clip[2] - control->left,
                              clip[3] - control->top};
    control->canvas.SetClip(local);
    control->Draw();
}

void DrawOver(VisualComponent* control, const VisualComponent* area) {
    if (!control || !area)
        return;
    Placed placed(control, area->left, area->top);
    control->width = area->width;
    control->height = area->height;
    control->Draw();
}

void ShowTextError(UI* screen, int32_t textId) {
    if (!screen)
        return;
    std::string text;
    GetText(text, textId);
    screen->ShowMessage(text, "err", 0, 0, true);
}

VCImage* PictureOf(VisualComponent* control) {
    if (auto* box = dynamic_cast<VCBitCheckBox*>(control))
        return &box->box;
    if (auto* button = dynamic_cast<VCBitButton*>(control))
        return &button->glyph;
    if (auto* label = dynamic_cast<VCBitLabel*>(control))
        return &label->glyph;
    if (auto* panel = dynamic_cast<VCBitPanel*>(control))
        return &panel->glyph;
    if (auto* picture = dynamic_cast<VCCustomPicture*>(control))
        return &picture->picture;
    return nullptr;
}

void CopyPicture(VisualComponent* to, VisualComponent* from) {
    VCImage* target = PictureOf(to);
    VCImage* source = PictureOf(from);
    if (target && source)
        *target = *source;
}

}  // namespace kit
