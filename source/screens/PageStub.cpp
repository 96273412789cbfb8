// The placeholder page.
#include "screens/PageStub.h"

#include <utility>

#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"

// Each stub carries its class name as data, so one class can serve several registered pages.
// OnCreate looks up the panel and notice, and showing the page then sizes them to the host's page
// area.
PageStub::PageStub(std::string className) : className_(std::move(className)) {}

// The copy takes the name along, so it reports the same class as its prototype.
std::unique_ptr<UI> PageStub::New() const {
    return std::make_unique<PageStub>(className_);
}

void PageStub::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    panel_ = kit::Find(this, "BgPanel");
    notice_ = kit::Find<VCLabel>(this, "NoticeLabel");
    if (notice_)
        GetText(notice_->caption, texts::kLoading);
}

void PageStub::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    if (PageHost* host = GetHost()) {
        host->SetTitle("");
        host->ShowBars(0);
    }
    FitToMainFrame();
}

void PageStub::FitToMainFrame() {
    PageHost* host = GetHost();
    if (!host || !panel_)
        return;
    int32_t page[4] = {0, 0, 0, 0};
    host->GetPageRect(page, false);
    // An empty or inverted rectangle, such as the initial zeros, leaves the previous layout in
    // place.
    if (page[2] <= page[0] || page[3] <= page[1])
        return;
    // The rectangle holds edges: 10 and 810 give a width of 800.
    panel_->width = page[2] - page[0];
    panel_->height = page[3] - page[1];
    if (notice_) {
        // A notice 200 wide in a panel 800 wide starts 300 from its left edge.
        notice_->left = panel_->left + (panel_->width - notice_->width) / 2;
        notice_->top = panel_->top + (panel_->height - notice_->height) / 2;
    }
    SetSize(panel_->width, panel_->height);
}

void RegisterPageStubs() {
    for (const char* className : kPageStubClasses)
        RegisterUIPrototype(std::make_unique<PageStub>(className));
}
