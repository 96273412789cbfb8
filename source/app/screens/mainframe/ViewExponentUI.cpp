// The index bar.
#include "app/screens/mainframe/ViewExponentUI.h"

#include "controls/VCLabel.h"
#include "ui/ScreenKit.h"

// Texts are kept by index and mirrored into the labels found here; the order of names fixes the
// index, so 1 is TpexLabel.
void ViewExponentUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    static const char* const kNames[kTextCount] = {"TaiexLabel", "TpexLabel", "FuturesLabel"};
    for (int i = 0; i < kTextCount; ++i)
        labels_[i] = kit::Find<VCLabel>(this, kNames[i]);
}

void ViewExponentUI::ClearTexts() {
    for (int i = 0; i < kTextCount; ++i)
        SetText(i, "");
}

void ViewExponentUI::SetText(int index, const std::string& text) {
    if (index < 0 || index >= kTextCount)
        return;
    // Stored before the label check, so GetText returns it even without a label.
    texts_[index] = text;
    if (labels_[index])
        labels_[index]->caption = text;
}

const std::string& ViewExponentUI::GetText(int index) const {
    // Static, so the reference returned for an index such as 3 outlives the call.
    static const std::string kNone;
    return index >= 0 && index < kTextCount ? texts_[index] : kNone;
}
