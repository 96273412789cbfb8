// The manual pages.
#include "app/screens/ManualUI.h"

#include "controls/VCListBox.h"
#include "controls/html/VCHTMLViewer.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

namespace {
// Key codes compared with message.p1 in ManualUI::OnMessage: the first closes the page, the other
// two are swallowed there.
constexpr int32_t kKeyReturn = 13;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;
}  // namespace

void ManualUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    viewer_ = kit::Find<VCHTMLViewer>(this, "HTMLViewer");
    // Both buttons share one handler and finish with kResultOk, so the opener cannot tell OK from
    // Cancel by the result.
    for (const char* name : {"OkButton", "CancelButton"}) {
        kit::Bind(this, name, &ManualUI::OnCloseClick);
    }
    CMessageBoxUI::Attach(this, bindings);
}

void ManualUI::OnCloseClick(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultOk);
}

void ManualUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    switch (message.id) {
    case kMsgKeyDown:
        if (message.p1 == kKeyReturn) {
            kit::Finish(this, kResultOk);
        } else if (message.p1 != kKeyUp && message.p1 != kKeyDown) {
            // This break leaves the switch, so other keys reach the base class with handled
            // untouched, while 38 and 40 fall through to be marked handled.
            break;
        }
        *handled = true;
        return;
    case kMsgWheel:
        *handled = true;
        return;
    case kMsgBack:
        kit::Finish(this, kResultOk);
        *handled = true;
        return;
    default:
        break;
    }
    CustomUI::OnMessage(message, handled);
}

void Manual2UI::OnCreate(UIBindings* bindings) {
    ManualUI::OnCreate(bindings);
    list_ = kit::Bind<VCListBox>(this, "DataListBox", &Manual2UI::OnDrawItem, kHandlerItemDraw);
}

void Manual2UI::OnDrawItem(VisualComponent* sender, const VCEventArgs& args) {
    // With no list and a null sender the first test passes, so the separate null test must come
    // before the items are read.
    if (sender != list_ || !list_ || args.key < 0 || static_cast<size_t>(args.key) >= list_->items.size())
        return;
    const auto* rect = static_cast<const int32_t*>(args.data);
    // Indexes count from 0, so the headings are items 1, 5, 9 and so on.
    if (args.key % 4 == 1 && rect) {
        list_->canvas.font = list_->font;
        list_->canvas.font.horizontalAlignment = kAlignCenter;
        list_->canvas.font.verticalAlignment = kAlignMiddle;
        // The differences are taken in 64 bits so that extreme edges cannot overflow. A rectangle
        // of 10, 40, 210, 60 gives width 200 and height 20, and the pen moves to 110, 50. The
        // midpoint lies between the edges, so it fits 32 bits again.
        const int64_t width = int64_t{rect[2]} - rect[0];
        const int64_t height = int64_t{rect[3]} - rect[1];
        list_->canvas.MoveTo(static_cast<int32_t>(rect[0] + width / 2), static_cast<int32_t>(rect[1] + height / 2));
    }
    // An item's own line end is not drawn.
    list_->canvas.TextOut(list_->ItemText(static_cast<size_t>(args.key)));
}
