// The photo editor: a screenshot annotated with strokes, lines, arrows, rectangles and texts, panned, pinched
// and saved as a JPEG or PNG file where the member chooses.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "screens/information/PhotoDrawItems.h"
#include "screens/stock/ShellScreens.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCBitmap;
class VCButton;
class VCEdit;
class VCLabel;

// Opened by the main frame on each screenshot (SetCaptureOffset, OpenImage, SelectTool, SetModified, then
// ShowModal). The drawing surface and the picture lie at the window origin, so panel positions are window
// pixels and the fitted picture rectangle is also the rectangle a save captures.
class EditPhotoUI : public CustomUI, public CaptureEditor {
    SCREEN_CLASS(EditPhotoUI)
public:
    static constexpr int32_t kToolCount = 7;
    static constexpr int32_t kNoTool = -1;
    static constexpr int32_t kPaletteSize = 9;
    static constexpr int32_t kWidthCount = 7;
    static constexpr int32_t kDefaultMaxSide = 2048;
    // Layout GroupIds: the chrome hidden while drawing or panning, the part of it shown only with a drawing
    // tool, and the option panels of tools 1 to 5.
    static constexpr int32_t kChromeGroup = 1;
    static constexpr int32_t kToolChromeGroup = 2;
    static constexpr int32_t kOptionGroup = 18;
    static constexpr int32_t kUnreadablePictureText = 9105;

    EditPhotoUI();
    ~EditPhotoUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnActivate(bool active) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnResize(int32_t width, int32_t height) override;
    // The editor lies over the whole window, the frame's bars included.
    bool IsFloating() const override { return false; }

    // ---- What the main frame calls ----
    void SetCaptureOffset(int32_t maxSide) override { maxSide_ = maxSide; }
    void OpenImage(const std::string& path, const std::string& title) override;
    void SelectTool(int32_t tool) override;
    void SetModified(bool modified) override { modified_ = modified; }

    // ---- Steps of the screen, public for the tests ----
    bool ShowCurrentImage();
    void SetChromeShown(bool on);
    void ShowOptionPanels(bool show);
    void UpdateItemButtons();
    void CloseEditor();
    void OnSubmit(VisualComponent* sender, const VCEventArgs& args);
    void Commit(const std::string& path);
    // The save panel's answer: handed on as message 326, which carries its own copy of the path.
    static void OnSavePathChosen(const char* path);

    // The palette colour of an index (alpha 1) and the width factor of a width index.
    static VCColor PaletteColour(int32_t index);
    static float WidthFactor(int32_t index);
    // The line width of a new drawing for a dot-panel width and a width index.
    static int32_t LineWidthFor(int32_t dotWidth, int32_t widthIndex);
    // The fitted rectangle (left, top, right, bottom) of a w x h picture in a W x H area: inside (contain)
    // or cover.
    static std::array<int32_t, 4> FitRect(int32_t w, int32_t h, int32_t areaWidth, int32_t areaHeight,
                                          bool inside);
    // The size a cropped w x h picture is written at: unchanged unless a side exceeds maxSide.
    static std::pair<int32_t, int32_t> OutputSize(int32_t w, int32_t h, int32_t maxSide);

    int32_t GetTool() const { return tool_; }
    int32_t GetCaptureOffset() const { return maxSide_; }
    bool IsModified() const { return modified_; }
    bool IsChromeShown() const { return chromeShown_; }
    const std::string& GetImagePath() const { return currentPath_; }
    size_t GetImageCount() const { return images_.size(); }
    const std::array<int32_t, 4>& GetImageRect() const { return imageRect_; }
    const DrawItemList& GetItems() const { return items_; }
    const DrawShapeList& GetShapes() const { return shapes_; }
    int32_t GetColourIndex() const { return colourIndex_; }
    int32_t GetWidthIndex() const { return widthIndex_; }
    UI_ScrollViewCtrl* GetScrollView() const { return scrollView_.get(); }

    // ---- Handlers ----
    void OnBgPanelPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnToolButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCloseButton(VisualComponent* sender, const VCEventArgs& args);
    void OnUndo(VisualComponent* sender, const VCEventArgs& args);
    void OnDropDown(VisualComponent* sender, const VCEventArgs& args);
    void OnTextKeyDown(VisualComponent* sender, const VCEventArgs& args);
    void OnScriptDown(VisualComponent* sender, const VCEventArgs& args);
    void OnScriptMove(VisualComponent* sender, const VCEventArgs& args);
    void OnScriptUp(VisualComponent* sender, const VCEventArgs& args);
    void OnScriptPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnPaletteDown(VisualComponent* sender, const VCEventArgs& args);
    void OnPalettePaint(VisualComponent* sender, const VCEventArgs& args);
    void OnWeightDown(VisualComponent* sender, const VCEventArgs& args);
    void OnWeightPaint(VisualComponent* sender, const VCEventArgs& args);

private:
    // Fits the picture into the area (window pixels) and resets the scroll view to it.
    void FitImage(int32_t areaLeft, int32_t areaTop, int32_t areaWidth, int32_t areaHeight, bool inside);
    void DropImage();
    void SetScrollMargins();
    void ForEachInGroups(std::initializer_list<int32_t> groups,
                         const std::function<void(VisualComponent*)>& act);
    int32_t DotWidth() const;
    bool HasDrawing() const { return !items_.empty() || !shapes_.empty(); }
    bool PointerMessage(const UIMessage& message);
    void DiscardDrawings();

    // Controls of the layout, not owned.
    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* framePanel_ = nullptr;
    VCButton* submitButton_ = nullptr;
    VCButton* closeButton_ = nullptr;
    VCButton* undoButton_ = nullptr;
    VCButton* saveButton_ = nullptr;
    VCButton* deleteObjButton_ = nullptr;
    VCLabel* titleLabel_ = nullptr;
    VCEdit* textEdit_ = nullptr;
    std::array<VCButton*, kToolCount> toolButtons_{};
    VisualComponent* scriptPanel_ = nullptr;
    VisualComponent* palettePanel_ = nullptr;
    VisualComponent* weightPanel_ = nullptr;
    VisualComponent* dotPanel_ = nullptr;
    VisualComponent* headerPanel_ = nullptr;
    VCButton* boldButton_ = nullptr;

    std::vector<std::string> images_;
    std::string currentPath_;
    int32_t currentIndex_ = 0;
    VCBitmap* image_ = nullptr;  // the bitmap cache's
    std::array<int32_t, 4> imageRect_{};

    std::unique_ptr<UI_ScrollViewCtrl> scrollView_;
    VisualComponent* pressedControl_ = nullptr;
    std::array<std::array<int32_t, 2>, 2> pointerAt_{};
    std::array<std::array<int32_t, 2>, 2> pointerStart_{};
    std::array<bool, 2> pointerPressed_{};
    std::array<int32_t, 4> savedContent_{};
    std::vector<VisualComponent*> chromeRemoved_;  // chrome taken out of the container, put back in order

    bool chromeShown_ = false;
    int32_t maxSide_ = kDefaultMaxSide;
    int32_t textBaseSize_ = 40;
    int32_t tool_ = kNoTool;
    DrawItemList items_;
    DrawShapeList shapes_;
    DrawShape* selectedShape_ = nullptr;
    DrawItem* selectedItem_ = nullptr;
    std::array<int32_t, 2> shapeDragAt_{};
    std::array<int32_t, 2> itemDragAt_{};
    int32_t colourIndex_ = 0;
    int32_t widthIndex_ = 2;
    float scriptWidth_ = 0.0f, scriptHeight_ = 0.0f;
    bool scriptDown_ = false;
    bool unreadable_ = false;    // the error box of a screenshot that could not be read is up
    bool swallowEnter_ = false;  // the Enter that the text edit already turned into a drawing
    float headerRatio_ = 0.0786667f;
    bool modified_ = false;
};
