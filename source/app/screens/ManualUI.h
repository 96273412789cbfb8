// The manual pages of the page frames: an HTML text with OK and Cancel, and the ETF manual with its list.
#pragma once

#include <memory>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCHTMLViewer;
class VCListBox;

// The text is fixed by the layout and does not scroll: the wheel and the arrow keys are swallowed, Enter
// and the back request close it with result 1.
class ManualUI : public CustomUI {
    SCREEN_CLASS(ManualUI)
public:
    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool) override {}
    void OnMessage(const UIMessage& message, bool* handled) override;

    void OnCloseClick(VisualComponent* sender, const VCEventArgs& args);

    VCHTMLViewer* GetViewer() const { return viewer_; }

protected:
    VCHTMLViewer* viewer_ = nullptr;  // not owned: controls of the layout
};

// The ETF manual: every fourth item of its list, from the second on, is a heading centred in its row.
class Manual2UI : public ManualUI {
    SCREEN_CLASS(Manual2UI)
public:
    void OnCreate(UIBindings* bindings) override;

    // The list box's item drawing: args.key the item index, args.data its rectangle (left, top, right,
    // bottom).
    void OnDrawItem(VisualComponent* sender, const VCEventArgs& args);

    VCListBox* GetList() const { return list_; }

private:
    VCListBox* list_ = nullptr;  // not owned
};
