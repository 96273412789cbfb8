// The photo editor that a screenshot opens in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCLabel;

// FIXME: the drawing tools, the picture itself and saving come with the media screens; until then the
// editor keeps what the main frame hands it and names the opened file.
class EditPhotoUI : public CustomUI {
    SCREEN_CLASS(EditPhotoUI)
public:
    static constexpr int32_t kToolCount = 7;

    void OnCreate(UIBindings* bindings) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    // The editor lies over the whole window, the frame's bars included, and centres in it.
    bool IsFloating() const override { return false; }

    void SetCaptureOffset(int32_t offset) { captureOffset_ = offset; }
    // False when the path is empty.
    bool OpenImage(const std::string& path, const std::string& text);
    // 0 to 6; other values change nothing.
    void SelectTool(int32_t tool);
    void SetModified(bool modified) { modified_ = modified; }
    void OnClose(VisualComponent* sender, const VCEventArgs& args);

    int32_t GetCaptureOffset() const { return captureOffset_; }
    const std::string& GetImagePath() const { return imagePath_; }
    int32_t GetTool() const { return tool_; }
    bool IsModified() const { return modified_; }

private:
    VCLabel* pathLabel_ = nullptr;  // not owned: a control of the layout
    int32_t captureOffset_ = 0;
    std::string imagePath_;
    int32_t tool_ = 0;
    bool modified_ = false;
};
