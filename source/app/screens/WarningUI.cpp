// Notice dialogs and the update question.
#include "app/screens/WarningUI.h"

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "graphics/VCBitmapCache.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

namespace {
// Compared with p1 of a key-down message, so that the Return key answers as the OK button does.
constexpr int32_t kKeyReturn = 13;
}

// Must run before SetMessage or SetText: until the viewer is found here, SetMessage returns
// without doing anything.
void WarningUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    boundary_ = kit::Find(this, "BoundaryPanel");
    title_ = kit::Find<VCLabel>(this, "TitleLabel");
    ok_ = kit::Bind(this, "OkButton", &WarningUI::OnOk);
    cancel_ = kit::Bind(this, "CancelButton", &WarningUI::OnCancel);
    viewer_ = kit::Find<VCHTMLViewer>(this, "HTMLViewer");
    CMessageBoxUI::Attach(this, bindings);
}

void WarningUI::OnOk(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultOk);
}

void WarningUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

// Return and the back message end the dialog with the same results as the two buttons, so the
// owner cannot tell which way was used.
void WarningUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (message.id == kMsgKeyDown && message.p1 == kKeyReturn) {
        kit::Finish(this, kResultOk);
        *handled = true;
        return;
    }
    if (message.id == kMsgBack) {
        kit::Finish(this, kResultCancel);
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}

void WarningUI::TakePageArguments(const PageArguments& arguments) {
    SetMessage(arguments.lines, arguments.mode);
}

void WarningUI::SetMessage(const std::vector<std::string>& lines, int32_t centred) {
    if (!viewer_)
        return;
    // An earlier centred message may have moved and shrunk the viewer, so it gets the full
    // boundary back before the new text is measured.
    if (boundary_) {
        viewer_->top = boundary_->top;
        viewer_->height = boundary_->height;
    }
    viewer_->source.clear();
    if (centred == 1)
        viewer_->source.push_back("<center>");
    for (const std::string& line : lines)
        viewer_->source.push_back(line + "<br>");
    if (centred == 1) {
        viewer_->source.push_back("</center>");
        viewer_->Reformat(false, 0);
        // Reformat has to come first, since it brings contentHeight up to date. With a boundary at
        // top 100 and height 200, a text 80 high puts the viewer at 160 with height 140, so the
        // bottom stays at 300. A text as high as the boundary or higher keeps the whole area.
        if (boundary_ && viewer_->contentHeight < boundary_->height) {
            // Moved down, the text keeps the boundary's bottom edge and never reaches the buttons below.
            viewer_->top = boundary_->top + (boundary_->height - viewer_->contentHeight) / 2;
            viewer_->height = boundary_->top + boundary_->height - viewer_->top;
        }
    } else {
        viewer_->Reformat(false, 0);
    }
    if (VCBitmapCache* cache = GetCurrentBitmapCache())
        cache->ReleaseSurfaces();
}

void UpdateAskUI::SetText(const std::string& title, const std::string& message, int32_t skippable) {
    if (title_)
        title_->caption = title;
    if (ok_ && boundary_) {
        const int32_t x = boundary_->left;
        const int32_t w = boundary_->width;
        const int32_t b = ok_->width;
        // The two buttons stand one button width apart around the middle. With x 0, w 300 and b
        // 60, OK goes to 60 and Cancel to 180, leaving 60 free on either side; OK alone goes to
        // 120.
        if (skippable == 1) {
            ok_->left = x + w / 2 - b * 3 / 2;
            if (cancel_) {
                cancel_->left = ok_->left + 2 * b;
                // An earlier call without the skip choice may have hidden the button.
                cancel_->Show();
            }
        } else {
            ok_->left = x + (w - b) / 2;
            kit::Show(cancel_, false);
        }
    }
    // The tags are passed as lines of their own, so SetMessage adds a line break after each of
    // them too.
    SetMessage({"<b>", message, "</b>"}, 1);
}
