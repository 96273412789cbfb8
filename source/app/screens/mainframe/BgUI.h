// The plain screen that stays at the bottom behind the main frame's pages.
#pragma once

#include <memory>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class BgUI : public CustomUI {
    SCREEN_CLASS(BgUI)
public:
    void OnCreate(UIBindings* bindings) override {
        CustomUI::OnCreate(bindings);
        SetFlag(kUIStayAtBottom, true);
    }
};
