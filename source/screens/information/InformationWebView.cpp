// The web view over an information screen's content control, and its document filter.
#include "screens/information/InformationWebView.h"

#include <memory>

#include "controls/VCListBox.h"
#include "controls/VisualComponent.h"
#include "foundation/AsciiCase.h"
#include "ui/ScrollController.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"

namespace information {

// Shows pages over a control and sends documents and tapped links to the system browser.
// ShowWebPage installs PdfLinkFilter as the link hook; a link it refuses travels as a posted
// message to a screen, which finishes the job through OpenLinkInBrowser. OpenTappedLink needs no
// message and goes to the browser directly.
void PdfLinkFilter(const char* url, bool* allow) {
    if (allow)
        *allow = true;
    if (!url || AsciiLower(url).find(".pdf") == std::string::npos)
        return;
    if (allow)
        *allow = false;
    UIManager* manager = UIManager::GetCurrent();
    if (!manager)
        return;
    // The message carries its own copy: the page's text is gone once the hook returns.
    UIMessage message;
    message.id = kMsgOpenInBrowser;
    message.text = std::make_shared<const std::string>(url);
    manager->PostMessage(message);
}

void PlaceWebViewOn(const VisualComponent* area) {
    if (!area)
        return;
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    Shell().GetViewInsets(&top, &bottom, &left, &right);
    // The control's place is moved by the left and top insets, while its size is passed on
    // unchanged.
    Shell().SetWebViewBounds(area->left + left, area->top + top, area->width, area->height);
}

void ShowWebPage(const std::string& url, const VisualComponent* area) {
    // Hook and bounds are set before the address opens, so loading starts with both in force.
    Shell().SetWebViewHooks(&PdfLinkFilter, nullptr, nullptr);
    PlaceWebViewOn(area);
    Shell().OpenWebView(url);
}

void OpenLinkInBrowser(const UIMessage& message) {
    if (message.text && IsWebAddress(*message.text))
        Shell().OpenInBrowser(*message.text);
}

void OpenTappedLink(UI_ScrollCtrl& scroller, const VCListBox* list, const std::vector<std::string>& links,
                    const VCEventArgs& args, int32_t tapTravel) {
    // Comes before the checks, so the scroller's gesture ends even when no link is opened.
    scroller.TouchUp(args.x, args.y);
    if (!list || scroller.GetTravelled() > tapTravel)
        return;
    const int32_t row = list->rowIndex;
    if (row < 0 || static_cast<size_t>(row) >= links.size())
        return;
    const std::string& link = links[static_cast<size_t>(row)];
    if (IsWebAddress(link))
        Shell().OpenInBrowser(link);
}

}  // namespace information
