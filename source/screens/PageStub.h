// The stand-in of a page whose screen is not built yet: the analysis panel stubs' dark panel with a loading
// notice, registered under the real page's class name, so the buttons that open the page work now.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/CustomUI.h"

class VCLabel;

class PageStub : public CustomUI {
public:
    explicit PageStub(std::string className);

    const char* GetClassName() const override { return className_.c_str(); }
    std::unique_ptr<UI> New() const override;
    // The placeholder layout every stub shares.
    std::string GetLayoutName() const override { return "analysispanelstub.xml"; }

    void OnCreate(UIBindings* bindings) override;
    // Shown, it clears the frame's title and bars (the page before may have left its own) and fills the page.
    void OnVisibleChanged(bool visible) override;
    void OnMessageBoxResult(const UIMessageBoxRequest&, int32_t) override {}
    // The panel fills the frame's page area with the notice in its middle.
    void FitToMainFrame() override;

    VCLabel* GetNotice() const { return notice_; }

private:
    std::string className_;
    VisualComponent* panel_ = nullptr;  // not owned: controls of the layout
    VCLabel* notice_ = nullptr;
};

// The pages other screens open whose screens are not built yet. Each real page's registration replaces its
// stand-in (RegisterScreens makes the stand-ins first).
// FIXME: "TopLegalUI", the top legal persons' page that the market overview opens, comes with its own change.
inline constexpr const char* kPageStubClasses[] = {"TopLegalUI"};

// Registers a stand-in under each class name of kPageStubClasses.
void RegisterPageStubs();
