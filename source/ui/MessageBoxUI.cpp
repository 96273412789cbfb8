// The message box base with its default button arrangement, and the box laid out by "messageboxui.xml".
#include "ui/MessageBoxUI.h"

#include "controls/VCButton.h"
#include "controls/VCObjectList.h"
#include "controls/VCPanel.h"
#include "controls/VCPropertyTable.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/Saturate.h"
#include "foundation/StringPreset.h"
#include "graphics/ShapeDisplay.h"
#include "ui/AnimationController.h"
#include "ui/LayoutScaling.h"
#include "ui/ScreenKit.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;
// Fade speeds in opacity units per second: in within an eighth of a second, out within a fifth.
constexpr float kFadeInSpeed = 8.0f;
constexpr float kFadeOutSpeed = 5.0f;

// value x numerator / denominator in integers, truncated toward zero: the box's anchor point and client size.
int32_t ScaleIntegerSize(int64_t value, int32_t numerator, int32_t denominator) {
    return SaturateInt32(value * numerator / denominator);
}

VisualComponent* ComponentOf(const VCPropertyTable* table) {
    return table ? table->GetComponent() : nullptr;
}

VisualComponent* FindControl(const VCObjectList& controls, const char* name) {
    return ComponentOf(controls.FindObject(name));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// MessageBoxUI
// ---------------------------------------------------------------------------------------------------------

MessageBoxUI::MessageBoxUI() : UI("MessageBox") {}

MessageBoxUI::~MessageBoxUI() = default;

void MessageBoxUI::OnVisibleChanged(bool visible) {
    if (!visible)
        return;
    const UIBindings& bindings = GetBindings();
    VisualComponent* ok = ComponentOf(bindings.ok);
    VisualComponent* cancel = ComponentOf(bindings.cancel);
    VisualComponent* yes = ComponentOf(bindings.yes);
    VisualComponent* no = ComponentOf(bindings.no);
    for (VisualComponent* button : {ok, cancel, yes, no})
        kit::Show(button, false);
    int32_t x0 = 0, y0 = 0, width = 0, height = 0;
    GetPosition(x0, y0);
    GetSize(width, height);
    const int64_t g = buttonGap_;
    // Two buttons: the first ends half a gap left of the centre, the second starts a gap after it.
    auto placePair = [&](VisualComponent* first, VisualComponent* second) {
        first->left = SaturateInt32(x0 + (int64_t{width} - g) / 2 - first->width);
        first->Show();
        second->left = SaturateInt32(int64_t{first->left} + first->width + g);
        second->Show();
    };
    switch (GetStyle()) {
    case 0:
        if (ok) {
            ok->left = SaturateInt32(x0 + (int64_t{width} - ok->width) / 2);
            ok->Show();
        }
        break;
    case 1:
        if (ok && cancel) {
            placePair(ok, cancel);
            cancel->top = ok->top;
        }
        break;
    case 2:
        if (yes && no) {
            placePair(yes, no);
            yes->top = no->top;
        }
        break;
    case 3:
        if (cancel && yes && no) {
            // No in the middle, Yes before it and Cancel after it.
            yes->left = SaturateInt32(x0 + (int64_t{width} - no->width) / 2 - yes->width - g);
            yes->Show();
            no->left = SaturateInt32(int64_t{yes->left} + yes->width + g);
            no->Show();
            cancel->left = SaturateInt32(int64_t{no->left} + no->width + g);
            cancel->Show();
            no->top = cancel->top;
            yes->top = cancel->top;
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// CMessageBoxUI
// ---------------------------------------------------------------------------------------------------------

CMessageBoxUI::CMessageBoxUI() : fader_(std::make_unique<UI_FadeCtrl>(this)) {}

CMessageBoxUI::~CMessageBoxUI() = default;

std::unique_ptr<UI> CMessageBoxUI::New() const {
    return std::make_unique<CMessageBoxUI>();
}

std::unique_ptr<UI> CMessageBoxUI2::New() const {
    return std::make_unique<CMessageBoxUI2>();
}

CMessageBoxUI* CMessageBoxUI::Attach(UI* owner, UIBindings* bindings) {
    if (!owner)
        return nullptr;
    auto box = std::make_unique<CMessageBoxUI>();
    if (!box->LoadLayout(GetLayoutName()))
        return nullptr;  // never registered with a manager, so it goes here
    CMessageBoxUI* made = box.release();  // the owner's child list holds it; its manager deletes it
    owner->GetChildren()->Add(made);
    if (bindings)
        bindings->messageBox = made;
    return made;
}

VisualComponent* CMessageBoxUI::GetButton(int32_t result) const {
    const UIBindings& bindings = GetBindings();
    switch (result) {
    case kResultOk: return ComponentOf(bindings.ok);
    case kResultCancel: return ComponentOf(bindings.cancel);
    case kResultYes: return ComponentOf(bindings.yes);
    case kResultNo: return ComponentOf(bindings.no);
    default: return nullptr;
    }
}

void CMessageBoxUI::OnCreate(UIBindings* bindings) {
    VCObjectList& controls = *GetControls();
    board_ = FindControl(controls, "BoardPanel");
    backdrop_ = FindControl(controls, "BasePanel");
    viewer_ = dynamic_cast<VCHTMLViewer*>(FindControl(controls, "HTMLViewer"));
    separator1_ = FindControl(controls, "SeperatorPanel1");
    separator2_ = FindControl(controls, "SeperatorPanel2");
    for (VisualComponent* control : {board_, backdrop_, static_cast<VisualComponent*>(viewer_), separator1_,
                                     separator2_}) {
        if (control)
            control->listener = this;
    }
    if (backdrop_) {
        backdrop_->SetHandler(kHandlerPaint, &CMessageBoxUI::PaintBackdrop);
        // The painter covers the whole display with the layout's colour; the panel itself stays clear so the
        // window is not dimmed twice.
        if (auto* panel = dynamic_cast<VCPanel*>(backdrop_)) {
            backdropColor_ = panel->color;
            panel->color.a = 0.0f;
        }
    }
    if (bindings) {
        bindings->ok = controls.FindObject("OkButton");
        bindings->cancel = controls.FindObject("CancelButton");
        bindings->yes = controls.FindObject("YesButton");
        bindings->no = controls.FindObject("NoButton");
    }
    // The captions in the member's language; the layout's own stay where the text table has none.
    const std::pair<const char*, int32_t> captions[] = {
        {"OkButton", kTextOk}, {"CancelButton", kTextCancel}, {"YesButton", kTextYes}, {"NoButton", kTextNo}};
    for (const auto& [name, id] : captions) {
        std::string text;
        GetText(text, id);
        if (auto* button = dynamic_cast<VCButton*>(FindControl(controls, name)); button && !text.empty())
            button->caption = text;
    }
    SetFlag(kUIStayOnTop, true);
    // Kept to rescale from the design values on every resize.
    layoutTree_ = DataNode();
    layoutTree_.LoadFile(GetPrjFile().c_str());
}

void CMessageBoxUI::OnResize(int32_t width, int32_t height) {
    SetPosition(0, 0);
    const int32_t size[2] = {width, height};
    int32_t area[4];
    FitDesignArea(area, size, true);
    const int32_t sw = SaturateInt32(int64_t{area[2]} - area[0]);
    const int32_t sh = SaturateInt32(int64_t{area[3]} - area[1]);
    ScaleLayoutRects(*GetControls(), layoutTree_, static_cast<float>(sw) / kDesignWidth,
                     static_cast<float>(sh) / kDesignHeight);
    // Anchor point and client size from the layout's design box too, never from their present values.
    int32_t bounds[4];
    if (DesignBounds(layoutTree_, bounds)) {
        SetSize(ScaleIntegerSize(int64_t{bounds[2]} - bounds[0], sw, kDesignWidth),
                ScaleIntegerSize(int64_t{bounds[3]} - bounds[1], sh, kDesignHeight));
        SetAnchor(ScaleIntegerSize(bounds[0], sw, kDesignWidth), ScaleIntegerSize(bounds[1], sh, kDesignHeight));
    }
    SetPosition(area[0], area[1]);

    if (viewer_ && board_) {
        bodyTop_ = viewer_->top - board_->top;
        bodyBottom_ = SaturateInt32(int64_t{bodyTop_} + viewer_->height);
    }
    okButton_ = GetButton(kResultOk);
    VisualComponent* cancel = GetButton(kResultCancel);
    VisualComponent* no = GetButton(kResultNo);
    if (okButton_ && cancel)
        buttonGap_ = SaturateInt32(int64_t{cancel->left} - (int64_t{okButton_->left} + okButton_->width));
    okLeft_ = okButton_ ? okButton_->left : 0;
    cancelLeft_ = cancel ? cancel->left : 0;
    noLeft_ = no ? no->left : 0;
    if (backdrop_) {
        backdrop_->left = 0;
        backdrop_->top = 0;
        backdrop_->width = width;
        backdrop_->height = height;
    }
    if (IsVisible())
        PlaceContents();
}

void CMessageBoxUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        SendMessage(kMsgBoxHidden, 0, 0);
        if (okButton_)
            okButton_->left = okLeft_;
        return;
    }
    SendMessage(kMsgBoxShown, 0, 0);
    if (viewer_)
        viewer_->source = {"<center>", GetMessageText(), "</center>"};
    PlaceContents();
    fader_->SetSpeed(kFadeInSpeed);
    fader_->FadeIn();
    fader_->SetHideWhenDone(false);
    // Every control starts fully transparent this very frame.
    fader_->Update(0.0f);
}

void CMessageBoxUI::PlaceContents() {
    if (viewer_ && board_) {
        // Laid out for the viewer's present width, so the text's height is known now.
        viewer_->Reformat(false, 0);
        const int64_t textHeight = viewer_->contentHeight;
        const int64_t free = int64_t{bodyBottom_} - bodyTop_ - textHeight;
        // A text taller than the area keeps its bottom on the area's bottom and grows upward.
        viewer_->top = SaturateInt32(free >= 0 ? int64_t{board_->top} + bodyTop_ + free / 2
                                               : int64_t{board_->top} + bodyBottom_ - textHeight);
        viewer_->height = SaturateInt32(textHeight);
    }
    ArrangeButtons();
}

void CMessageBoxUI::ArrangeButtons() {
    const int32_t style = GetStyle();
    VisualComponent* ok = okButton_;
    VisualComponent* cancel = GetButton(kResultCancel);
    VisualComponent* yes = GetButton(kResultYes);
    VisualComponent* no = GetButton(kResultNo);
    if (cancel)
        cancel->left = cancelLeft_;
    if (no)
        no->left = noLeft_;
    if (style == 0) {
        kit::Show(separator2_, false);
        if (ok && separator2_)
            ok->left = SaturateInt32(int64_t{separator2_->left} - ok->width / 2);
    } else if (style == 3) {
        // Three buttons do not fit the two places of the layout: Ok, No and Cancel in one centred row,
        // without the divider.
        kit::Show(separator2_, false);
        if (ok && cancel && no && board_) {
            const int64_t g = buttonGap_;
            ok->left = SaturateInt32(int64_t{board_->left} + (int64_t{board_->width} - no->width) / 2 - ok->width - g);
            no->left = SaturateInt32(int64_t{ok->left} + ok->width + g);
            cancel->left = SaturateInt32(int64_t{no->left} + no->width + g);
            no->top = cancel->top;
            ok->top = cancel->top;
        }
    } else {
        kit::Show(separator2_, style == 1 || style == 2);
        if (ok)
            ok->left = okLeft_;
    }
    for (VisualComponent* button : {ok, cancel, yes, no})
        kit::Show(button, false);
    switch (style) {
    case 0: kit::Show(ok, true); break;
    case 1: kit::Show(ok, true); kit::Show(cancel, true); break;
    case 2: kit::Show(yes, true); kit::Show(no, true); break;
    case 3: kit::Show(ok, true); kit::Show(cancel, true); kit::Show(no, true); break;
    default: break;
    }
}

VisualComponent* CMessageBoxUI::KeyButton(int32_t messageId) {
    // Style: confirm (Enter), back (Escape). Style 3's Enter answers Yes although no Yes button shows.
    static const std::array<std::array<int32_t, 2>, 4> table = {{{kResultOk, kResultOk},
                                                                  {kResultOk, kResultCancel},
                                                                  {kResultYes, kResultNo},
                                                                  {kResultYes, kResultCancel}}};
    const int32_t style = GetStyle();
    if (style < 0 || style > 3)
        return nullptr;
    return GetButton(table[style][messageId == kMsgConfirm ? 0 : 1]);
}

void CMessageBoxUI::OnMessage(const UIMessage& message, bool* handled) {
    switch (message.id) {
    case kMsgBack:
    case kMsgConfirm:
        if (IsVisible()) {
            if (VisualComponent* button = KeyButton(message.id)) {
                OnButton(button);
                *handled = true;
            }
        }
        break;
    case kMsgNotice: {
        const char* text = message.text ? message.text->c_str() : reinterpret_cast<const char*>(message.p1);
        if (!text || GetParent())
            break;
        UIMessageBoxRequest& shown = ShownMessageBox();
        shown.title.clear();
        shown.style = 0;
        shown.text = text;
        SetActive(true);
        *handled = true;
        break;
    }
    case kMsgKeyDown:
        if (!IsVisible())
            break;
        if (message.p1 == kKeyEnter) {
            SendMessage(kMsgConfirm, 0, 0);
            *handled = true;
        } else if (message.p1 == kKeyUp || message.p1 == kKeyDown) {
            *handled = true;
        }
        break;
    default:
        break;
    }
}

void CMessageBoxUI::OnButton(VisualComponent* component) {
    fader_->SetSpeed(kFadeOutSpeed);
    fader_->FadeOut();
    fader_->SetHideWhenDone(true);
    // The base stores the result and hides the screen; marked hidden meanwhile, the box stays on screen
    // while it fades out and the fader hides it at the end.
    const std::weak_ptr<const UI*> alive = GetLifeToken();
    visible_ = false;
    UI::OnButton(component);
    if (!alive.expired() && !IsClosing())
        visible_ = true;
}

void CMessageBoxUI::Update(float dt) {
    fader_->Update(dt);
    if (backdrop_) {
        backdrop_->left = 0;
        backdrop_->top = 0;
    }
}

void CMessageBoxUI::OnActivate(bool active) {
    if (active)
        BringToFront(nullptr);
}

void CMessageBoxUI::PaintBackdrop(VisualComponent* sender, const VCEventArgs&) {
    ShapeDisplay* display = GetCurrentDisplay();
    if (!display || !sender)
        return;
    int32_t width = 0, height = 0;
    display->GetSize(width, height);
    const int32_t* current = display->GetViewport();
    const int32_t saved[4] = {current[0], current[1], current[2], current[3]};
    display->SetViewport(nullptr);
    display->SetClipRect(nullptr);
    if (backdropColor_.a > 0.0f) {
        sender->left = 0;
        sender->top = 0;
        sender->width = width;
        sender->height = height;
        sender->canvas.MoveTo(0, 0);
        sender->canvas.color = backdropColor_;
        sender->canvas.FillRect(width, height);
    }
    display->SetViewport(saved);
}
