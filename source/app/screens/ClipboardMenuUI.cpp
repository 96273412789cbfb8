// The clipboard menu over an edit: which commands it offers, where it stands, and carrying them out.
#include "app/screens/ClipboardMenuUI.h"

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "ui/ScreenKit.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// The order is shared by kButtonBits and buttons_, and it is the order in the bar from left to
// right. PaintBar also relies on Paste being first.
constexpr const char* kButtonNames[4] = {"PasteButton", "CopyButton", "CutButton", "SelectButton"};
constexpr int32_t kButtonBits[4] = {ClipboardMenuUI::kPaste, ClipboardMenuUI::kCopy, ClipboardMenuUI::kCut,
                                    ClipboardMenuUI::kSelect};

}  // namespace

ClipboardMenuUI::ClipboardMenuUI() = default;
ClipboardMenuUI::~ClipboardMenuUI() = default;

void ClipboardMenuUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel", &ClipboardMenuUI::PaintBar, kHandlerPaint);
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = kit::Bind(this, kButtonNames[i], &ClipboardMenuUI::PressButton);
    }
    // Pressing anywhere beside the bar (the base panel covers the window) hides the menu.
    kit::BindHandler(GetBasePanel(), this, &ClipboardMenuUI::PressButton);
}

// The life token expires with the edit, so a target destroyed while the menu is open yields null
// instead of a dangling pointer.
VCEdit* ClipboardMenuUI::GetTarget() const {
    return target_ && !targetLife_.expired() ? target_ : nullptr;
}

// Paste is offered for every edit. Select appears only when there is text and nothing is selected,
// so an empty edit gives Paste alone and a filled one without a selection gives Paste and Select.
int32_t ClipboardMenuUI::CommandsFor(const VCEdit* edit) {
    if (!edit)
        return 0;
    // A masked password edit never hands its text out, so it offers neither Copy nor Cut.
    const bool masked = !edit->passwordChar.empty();
    if (edit->selStart != edit->selEnd)
        return masked ? kPaste : kPaste | kCopy | kCut;
    return edit->text.empty() ? kPaste : kPaste | kSelect;
}

// Packs the offered buttons from the bar's left edge and fits the bar to them. With the bar at 10
// and Paste, Copy and Cut each 60 wide, the buttons stand at 10, 70 and 130, the separators at 60
// and 120, and the width is 180.
void ClipboardMenuUI::ShowFor(VCEdit* edit) {
    target_ = edit;
    targetLife_ = edit ? edit->LifeToken() : std::weak_ptr<const int>();
    if (!edit || !bgPanel_)
        return;
    const int32_t flags = CommandsFor(edit);
    const int32_t barLeft = bgPanel_->left;
    int32_t x = barLeft;
    separators_.clear();
    for (int i = 0; i < 4; ++i) {
        VisualComponent* button = buttons_[i];
        if (!button)
            continue;
        if ((flags & kButtonBits[i]) == 0) {
            button->Hide();
            continue;
        }
        button->Show();
        button->left = x;
        x += button->width;
        // Counted from the bar's own edge, because PaintBar draws in the bar's coordinates.
        separators_.push_back(x - barLeft);
    }
    // The last offset is the bar's right end, where no separator belongs.
    if (!separators_.empty())
        separators_.pop_back();
    bgPanel_->width = x - barLeft;
    SetSize(bgPanel_->width, bgPanel_->height);

    int32_t windowWidth = 0, windowHeight = 0;
    if (UIManager* manager = GetManager())
        manager->GetScreenSize(windowWidth, windowHeight);
    // Centres the bar on the caret and keeps it inside the window: with a caret at 300, a bar of
    // 180 and a window of 320, 210 would overrun, so left becomes 140.
    int32_t left = edit->left + edit->caretScreenX - bgPanel_->width / 2;
    if (left < 0)
        left = 0;
    else if (left + bgPanel_->width > windowWidth)
        left = windowWidth - bgPanel_->width;
    SetPosition(left, edit->top - bgPanel_->height);
    if (VisualComponent* base = GetBasePanel()) {
        base->left = 0;
        base->top = 0;
    }
}

void ClipboardMenuUI::PaintBar(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    VCCanvas& canvas = sender->canvas;
    canvas.SetClip(nullptr);
    canvas.MoveTo(0, -5);
    canvas.color = VCColor{65.0f / 255.0f, 82.0f / 255.0f, 99.0f / 255.0f, 1.0f};
    canvas.FillRect(sender->width, sender->height);
    VCColor line{1.0f, 1.0f, 1.0f, 0.5f};
    // The separators take the Paste caption's colour at half opacity, or half-opaque white if that
    // button is no label.
    if (auto* paste = dynamic_cast<VCLabel*>(buttons_[0])) {
        line = paste->font.textColor;
        line.a = 0.5f;
    }
    canvas.color = line;
    // Leaves a twentieth of the height free at both ends: a bar 50 high gets lines from 2 to 47.
    const int32_t top = static_cast<int32_t>(sender->height * 0.05f);
    const int32_t bottom = static_cast<int32_t>(sender->height * 0.95f);
    for (int32_t offset : separators_) {
        canvas.MoveTo(offset, top);
        canvas.LineTo(offset, bottom);
    }
}

// Handles the four buttons and the base panel alike; a sender that is none of the buttons leaves
// bit at 0.
void ClipboardMenuUI::PressButton(VisualComponent* sender, const VCEventArgs&) {
    int32_t bit = 0;
    for (int i = 0; i < 4; ++i) {
        if (sender && sender == buttons_[i])
            bit = kButtonBits[i];
    }
    if (bit == 0) {  // the base panel: a press beside the bar
        SetVisible(false);
        return;
    }
    lastCommand_ = bit;
    // An edit that went away, was hidden or left its container meanwhile is not touched.
    VCEdit* edit = GetTarget();
    if (edit && edit->visible && edit->container) {
        switch (bit) {
        case kPaste:
            edit->Paste();
            break;
        case kSelect:
            edit->Select();
            break;
        case kCopy:
            edit->Copy();
            break;
        case kCut:
            edit->Cut();
            break;
        default:
            break;
        }
    }
    SetVisible(false);
    // Posted even if the edit was gone and nothing was carried out, so the message tells which
    // button was pressed, not that the text changed.
    if (UIManager* manager = GetManager())
        manager->PostMessage(kMsgCommandDone, static_cast<uint64_t>(bit), 0, nullptr);
}

// lastCommand_ outlives the hiding and is reset only at the next showing, so it can still be read
// after the menu closes.
void ClipboardMenuUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (visible) {
        lastCommand_ = 0;
    } else {
        target_ = nullptr;
        targetLife_.reset();
    }
}

// While the menu is visible, messages stop here and do not reach CustomUI; only a press outside
// the bar is marked handled.
void ClipboardMenuUI::OnMessage(const UIMessage& message, bool* handled) {
    if (IsVisible()) {
        if (message.id == kMsgPointerDown && message.p2 != 0 && bgPanel_) {
            // For pointer messages p2 carries the address of two int32_t values, x and y.
            const auto* point = reinterpret_cast<const int32_t*>(message.p2);
            if (!bgPanel_->HitTest(point[0], point[1])) {
                SetVisible(false);
                *handled = true;
            }
        }
        return;
    }
    UIManager* manager = GetManager();
    VCContainer* container = manager ? manager->GetContainer() : nullptr;
    // While some control has the focus, the hidden menu passes nothing on to CustomUI.
    if (container && container->GetFocused()) {
        // A right click over the focused edit reaches it as a right-button release, which may open this menu.
        if (message.id == kMsgSecondaryClick && message.p2 != 0) {
            manager->OnInput(kInputRightUp, reinterpret_cast<const int32_t*>(message.p2), nullptr);
            *handled = true;
        }
        return;
    }
    CustomUI::OnMessage(message, handled);
}
