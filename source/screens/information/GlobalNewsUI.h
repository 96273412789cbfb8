// The global news side panel: NewsUI's list beside the application area of a very wide full-screen window.
// The shell shows and places it (ui/SidePanel.h); it asks for the news whenever it is shown.
#pragma once

#include <cstdint>
#include <string>

#include "screens/information/NewsUI.h"

class VCLabel;

class GlobalNewsUI : public NewsUI {
public:
    GlobalNewsUI();
    ~GlobalNewsUI() override;

    const char* GetClassName() const override { return "GlobalNewsUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<GlobalNewsUI>(); }
    std::string GetLayoutName() const override { return "globalnewsui.xml"; }

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void OnResize(int32_t width, int32_t height) override;
    void OnVisibleChanged(bool visible) override;
    // The panel is laid out by its resize, not by the main frame.
    void FitToMainFrame() override {}

    VCLabel* GetStdLabel() const { return stdLabel_; }

private:
    VCLabel* stdLabel_ = nullptr;
};
