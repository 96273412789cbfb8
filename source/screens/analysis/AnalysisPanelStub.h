// The stand-in of an analysis panel whose screen is not built yet: a dark panel that says the analysis is on
// its way, under the real panel's class name, so the page buttons and the frame's panel handling work now.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/CustomUI.h"

class SelectedStock;

class AnalysisPanelStub : public CustomUI {
public:
    // The stub reads nothing of the model and handles none of its notices, so it does not register with it.
    AnalysisPanelStub(std::string className, SelectedStock* stock);

    const char* GetClassName() const override { return className_.c_str(); }
    std::unique_ptr<UI> New() const override;
    // Every stub shares one placeholder layout.
    std::string GetLayoutName() const override { return "analysispanelstub.xml"; }
    // Its owner frame places it on the frame's panel rectangle.
    bool IsFloating() const override { return false; }

    void OnCreate(UIBindings* bindings) override;
    // Fills the rectangle the owner asked for, with the notice centred in it.
    void OnResize(int32_t width, int32_t height) override;
    void OnMessageBoxResult(const UIMessageBoxRequest&, int32_t) override {}

    SelectedStock* GetStock() const { return stock_; }

private:
    std::string className_;
    SelectedStock* stock_ = nullptr;  // not owned
    VisualComponent* panel_ = nullptr;  // not owned: controls of the layout
    VisualComponent* label_ = nullptr;
};

// Registers a stub maker under each class name of kAnalysisPanelClasses.
void RegisterAnalysisPanelStubs();
