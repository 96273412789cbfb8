// The placeholder analysis panel.
#include "screens/analysis/AnalysisPanelStub.h"

#include "controls/VCLabel.h"
#include "foundation/StringPreset.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/ScreenKit.h"

#include <iterator>
#include <utility>

namespace {

// "Analysis data loading".
constexpr int32_t kTextStubLoading = 7090;

// With the index as a template argument, each class name gets a plain function of its own, and its
// address can be registered without any captured state.
template <int32_t Index>
std::unique_ptr<CustomUI> MakeStub(SelectedStock& stock) {
    return std::make_unique<AnalysisPanelStub>(kAnalysisPanelClasses[Index], &stock);
}

// The comma fold makes one registration call per index, in order from 0.
template <int32_t... Index>
void RegisterAll(std::integer_sequence<int32_t, Index...>) {
    (RegisterAnalysisPanel(kAnalysisPanelClasses[Index], &MakeStub<Index>), ...);
}

}  // namespace

AnalysisPanelStub::AnalysisPanelStub(std::string className, SelectedStock* stock)
    : className_(std::move(className)), stock_(stock) {}

// The new instance gets the class name and the stock pointer but no controls; OnCreate finds those
// for each instance.
std::unique_ptr<UI> AnalysisPanelStub::New() const {
    return std::make_unique<AnalysisPanelStub>(className_, stock_);
}

void AnalysisPanelStub::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    panel_ = kit::Find(this, "BgPanel");
    label_ = kit::Find(this, "NoticeLabel");
    // A missing label, or a control of another type, makes the cast null, and no caption is set.
    if (auto* label = dynamic_cast<VCLabel*>(label_))
        GetText(label->caption, kTextStubLoading);
}

void AnalysisPanelStub::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    // Without a panel or a requested size above zero, the layout's own placing stays.
    if (!panel_ || requestedWidth_ <= 0 || requestedHeight_ <= 0)
        return;
    panel_->width = requestedWidth_;
    panel_->height = requestedHeight_;
    if (label_) {
        // Half the spare space goes on each side: a label 100 wide in a panel 400 wide at left 0
        // lands at 150. The panel's new size must be set first.
        label_->left = panel_->left + (panel_->width - label_->width) / 2;
        label_->top = panel_->top + (panel_->height - label_->height) / 2;
    }
}

void RegisterAnalysisPanelStubs() {
    // The sequence runs from 0 to kAnalysisPanelCount - 1 and is made at compile time, so each
    // index can be a template argument.
    RegisterAll(std::make_integer_sequence<int32_t, static_cast<int32_t>(kAnalysisPanelCount)>());
}
