// The information screens' use of the shell's web view: pages placed over a control, documents sent to the
// system browser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/UIMessage.h"

class UI_ScrollCtrl;
class VCListBox;
class VisualComponent;
struct VCEventArgs;

namespace information {

// The web view's link hook: an address holding ".pdf" (any letter case, anywhere) is not loaded; it is posted
// to the screens as message 353 with its own copy of the address, and the screen that shows the page hands
// it to the browser.
void PdfLinkFilter(const char* url, bool* allow);

// The web view placed on the control's rectangle (nothing without a control).
void PlaceWebViewOn(const VisualComponent* area);

// The document filter installed, the web view placed on the control and the address shown.
void ShowWebPage(const std::string& url, const VisualComponent* area);

// Message 353's address to the browser when it is a web address; anything else is dropped.
void OpenLinkInBrowser(const UIMessage& message);

// The release on a list of links, handed on to the list's scroller: after a tap (a travel of `tapTravel`
// pixels at most) the link of the list's selected row goes to the browser when it is a web address. The row
// is checked against the links there are: a reply may have shortened them since.
void OpenTappedLink(UI_ScrollCtrl& scroller, const VCListBox* list, const std::vector<std::string>& links,
                    const VCEventArgs& args, int32_t tapTravel);

}  // namespace information
