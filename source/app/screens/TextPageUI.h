// The base of the pages that show one scrolling HTML text: the licence agreement and the service texts.
#pragma once

#include <string>

#include "ui/CustomUI.h"

class VCHTMLViewer;

// Dragging the text scrolls it through the screen's scroll controller; a link tapped (pressed and released
// without a drag) opens in the system's browser.
class TextPageUI : public CustomUI {
public:
    // Pointer handlers of the viewer.
    void OnViewerDown(VisualComponent* sender, const VCEventArgs& args);
    void OnViewerMove(VisualComponent* sender, const VCEventArgs& args);
    void OnViewerUp(VisualComponent* sender, const VCEventArgs& args);
    void OnViewerLink(VisualComponent* sender, const VCEventArgs& args);

    VCHTMLViewer* GetViewer() const { return viewer_; }

protected:
    // Binds the viewer of that name and wires its pointer and links; nothing when the layout lacks it.
    void BindViewer(const char* name);
    // The viewer's bar at its top, a negative range raised to 0, and the scroll controller on it.
    void ScrollViewerToTop();

    VCHTMLViewer* viewer_ = nullptr;  // not owned: a control of the layout
    std::string pendingLink_;         // pressed on, opened on a release that did not drag
};

// Hands a link to the system's browser or mail program; false when it is not one the opener accepts.
bool OpenLinkInBrowser(const std::string& link);
