// The plain screen that stays at the bottom behind the main frame's pages.
#pragma once

#include <memory>
#include <string>

#include "ui/CustomUI.h"

class BgUI : public CustomUI {
public:
    const char* GetClassName() const override { return "BgUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<BgUI>(); }
    std::string GetLayoutName() const override { return "bgui.xml"; }
    void OnCreate(UIBindings* bindings) override {
        CustomUI::OnCreate(bindings);
        SetFlag(kUIStayAtBottom, true);
    }
};
