// The main frame's web page screen: one URL shown by the web view bridge over the screen's background panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCLabel;

class WebUI : public CustomUI {
    SCREEN_CLASS(WebUI)
public:
    WebUI();
    ~WebUI() override;

    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // Keeps the page's address and shows the title in the screen's label; the page opens on the next update
    // after the screen is shown.
    void SetPage(const std::string& url, const std::string& title);
    // The address (text) and the title, as SetPage.
    void TakePageArguments(const PageArguments& arguments) override;

    const std::string& GetUrl() const { return url_; }
    bool IsOpened() const { return opened_; }
    VisualComponent* GetBgPanel() const { return bgPanel_; }

    // The hooks the screen installs in the bridge.
    static void LinkHook(const char* url, bool* allow);
    static void PageLoadedHook(const char* url);
    static void MessageHook(const char* message);

private:
    // The background panel's rectangle in the drawing view's pixels, for the bridge.
    void PlaceWebView(bool withInsets);

    VisualComponent* bgPanel_ = nullptr;  // not owned: controls of the layout
    VCLabel* mainLabel_ = nullptr;
    std::string url_;
    bool opened_ = false;
};
