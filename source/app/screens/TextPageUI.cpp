// The base of the scrolling text pages.
#include "app/screens/TextPageUI.h"

#include "controls/html/VCHTMLViewer.h"
#include "ui/ScreenKit.h"
#include "ui/ScrollController.h"
#include "ui/ShellServices.h"

// Feeds an HTML viewer's pointer events to the scroll controller and tells a tap on a link from a
// drag. A press clears the stored link, the link handler stores a new one, and the release opens
// it if the pointer travelled less than kDragThreshold. The link event therefore has to arrive
// between press and release. BindViewer comes first, since ScrollViewerToTop works on the viewer
// it stores and does nothing without one.
bool OpenLinkInBrowser(const std::string& link) {
    return !link.empty() && Shell().OpenInBrowser(link);
}

void TextPageUI::BindViewer(const char* name) {
    viewer_ = kit::Bind<VCHTMLViewer>(this, name, &TextPageUI::OnViewerDown, kHandlerMouseDown);
    if (!viewer_)
        return;
    viewer_->SetHandler(kHandlerMouseMove, &TextPageUI::OnViewerMove);
    viewer_->SetHandler(kHandlerMouseUp, &TextPageUI::OnViewerUp);
    viewer_->SetHandler(kHandlerLink, &TextPageUI::OnViewerLink);
}

void TextPageUI::ScrollViewerToTop() {
    if (!viewer_ || !viewer_->vScrollBar)
        return;
    VCScrollBar* bar = viewer_->vScrollBar;
    bar->position = 0;
    if (bar->min < 0)
        bar->min = 0;
    if (bar->max < 0)
        bar->max = 0;
    GetScrollCtrl()->SetTarget(bar, false);
}

void TextPageUI::OnViewerDown(VisualComponent*, const VCEventArgs& args) {
    pendingLink_.clear();
    GetScrollCtrl()->TouchDown(args.x, args.y);
}

void TextPageUI::OnViewerMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
}

void TextPageUI::OnViewerUp(VisualComponent*, const VCEventArgs& args) {
    UI_ScrollCtrl* scroll = GetScrollCtrl();
    // Read before TouchUp, which ends the touch this distance belongs to.
    const bool dragged = scroll->GetTravelled() >= kDragThreshold;
    scroll->TouchUp(args.x, args.y);
    std::string link;
    // The swap also empties the stored link, so a later release cannot open it again.
    link.swap(pendingLink_);
    // A drag that began on a link scrolled the text; only a tap opens it.
    if (!dragged && !link.empty())
        OpenLinkInBrowser(link);
}

void TextPageUI::OnViewerLink(VisualComponent*, const VCEventArgs& args) {
    pendingLink_ = args.text ? args.text : "";
}
