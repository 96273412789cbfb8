// The index bar below the main frame's top bar: the exchange and over-the-counter indices and the index
// futures, one text each.
#pragma once

#include <memory>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCLabel;

// FIXME: the live index quotes and the bar's charts come with the quote views; until then the bar holds its
// three texts, which the main frame empties on every page switch.
class ViewExponentUI : public CustomUI {
    SCREEN_CLASS(ViewExponentUI)
public:
    static constexpr int kTextCount = 3;

    void OnCreate(UIBindings* bindings) override;
    bool IsFloating() const override { return false; }

    // Empties the three index texts.
    void ClearTexts();
    void SetText(int index, const std::string& text);
    const std::string& GetText(int index) const;
    int32_t GetClientHeight() const { return clientHeight_; }

private:
    VCLabel* labels_[kTextCount] = {};  // not owned: controls of the layout
    std::string texts_[kTextCount];
};
