// The photo editor.
#include "screens/information/EditPhotoUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "foundation/ImageCachePath.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "ui/MessageBoxUI.h"
#include "ui/ShellServices.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

constexpr uint8_t kPalette[EditPhotoUI::kPaletteSize][3] = {
    {255, 59, 48}, {255, 149, 0}, {255, 204, 0}, {76, 217, 100},  {90, 200, 250},
    {0, 122, 255}, {88, 86, 214}, {20, 20, 20},  {255, 255, 255},
};
constexpr float kWidthFactors[EditPhotoUI::kWidthCount] = {1.25f, 1.0f, 0.8f, 0.6f, 0.5f, 0.4f, 0.3f};
// A tool's number is also its index in toolButtons_, so FuncButton1 belongs to tool 0, the crop
// tool. SelectTool, OnToolButton and the palette handlers rely on that match.
constexpr int32_t kPenTool = 1, kLineTool = 2, kArrowTool = 3, kRectTool = 4, kWordsTool = 5, kSelectTool = 6;
constexpr int32_t kCropTool = 0;
constexpr uint32_t kStayOnTop = 2;

// The title of the save panel and the notice of a save with nothing drawn, as the member sees them.
constexpr const char* kSavePanelTitle = "SaveFileTo";
constexpr const char* kNothingDrawn = "No Draw Item";

// A pointer message carries its position as the address of two integers in p2; without one the
// origin is returned.
std::array<int32_t, 2> PointOf(const UIMessage& message) {
    const auto* at = reinterpret_cast<const int32_t*>(message.p2);
    if (!at)
        return {0, 0};
    return {at[0], at[1]};
}

float Distance(const std::array<int32_t, 2>& a, const std::array<int32_t, 2>& b) {
    const auto dx = static_cast<float>(a[0] - b[0]), dy = static_cast<float>(a[1] - b[1]);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

EditPhotoUI::EditPhotoUI() = default;
EditPhotoUI::~EditPhotoUI() = default;

// ---- Tables ----

VCColor EditPhotoUI::PaletteColour(int32_t index) {
    // An index outside the table takes the nearest end instead of reading past it. The bytes
    // become fractions, so 255 gives 1.0.
    index = std::clamp(index, 0, kPaletteSize - 1);
    const auto* c = kPalette[index];
    return {static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f,
            static_cast<float>(c[2]) / 255.0f, 1.0f};
}

float EditPhotoUI::WidthFactor(int32_t index) {
    return kWidthFactors[std::clamp(index, 0, kWidthCount - 1)];
}

// The line is half as wide as the dot shown for that weight. A dot of 20 gives 20 * 1.25 * 0.5 =
// 12.5, cut to 12, for index 0, and 10 for index 1.
int32_t EditPhotoUI::LineWidthFor(int32_t dotWidth, int32_t widthIndex) {
    return static_cast<int32_t>(static_cast<float>(dotWidth) * WidthFactor(widthIndex) * 0.5f);
}

std::array<int32_t, 4> EditPhotoUI::FitRect(int32_t w, int32_t h, int32_t areaWidth, int32_t areaHeight,
                                            bool inside) {
    // An empty picture gives an empty rectangle; the divisions below need both sides above zero.
    if (w <= 0 || h <= 0)
        return {0, 0, 0, 0};
    const float sx = static_cast<float>(areaWidth) / static_cast<float>(w);
    const float sy = static_cast<float>(areaHeight) / static_cast<float>(h);
    // The smaller scale shows the whole picture with bars, the larger covers the area and
    // overhangs. A 400 x 200 picture in a 200 x 200 area gives {0, 50, 200, 150} inside and {-100,
    // 0, 300, 200} covering.
    const float s = inside ? std::min(sx, sy) : std::max(sx, sy);
    const auto fw = static_cast<int32_t>(static_cast<float>(w) * s);
    const auto fh = static_cast<int32_t>(static_cast<float>(h) * s);
    const int32_t mx = (areaWidth - fw) / 2, my = (areaHeight - fh) / 2;
    return {mx, my, mx + fw, my + fh};
}

std::pair<int32_t, int32_t> EditPhotoUI::OutputSize(int32_t w, int32_t h, int32_t maxSide) {
    // A picture within the limit keeps its size; it is not enlarged.
    if (w <= maxSide && h <= maxSide)
        return {w, h};
    // The extra half keeps float rounding from cutting the longer side to one below the limit.
    // 2000 x 1000 with a limit of 1000 gives f = 0.50025, and 1000.5 x 500.25 is cut to 1000 x
    // 500.
    const float m = static_cast<float>(maxSide) + 0.5f;
    const float f = std::min(m / static_cast<float>(w), m / static_cast<float>(h));
    return {static_cast<int32_t>(static_cast<float>(w) * f), static_cast<int32_t>(static_cast<float>(h) * f)};
}

// ---- Creation ----

void EditPhotoUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel", &EditPhotoUI::OnBgPanelPaint, kHandlerPaint);
    framePanel_ = kit::Bind(this, "FramePanel");
    VisualComponent* topPanel = kit::Bind(this, "TopPanel");
    // PointerMessage compares the control it hits with BgPanel, so the frame and the top panel
    // must let presses through to what lies beneath.
    for (VisualComponent* unpicked : {framePanel_, topPanel})
        if (unpicked)
            unpicked->pickable = false;
    kit::Bind(this, "BottomPanel");
    submitButton_ = kit::Bind<VCButton>(this, "SubmitButton", &EditPhotoUI::OnSubmit);
    closeButton_ = kit::Bind<VCButton>(this, "CloseButton", &EditPhotoUI::OnCloseButton);
    undoButton_ = kit::Bind<VCButton>(this, "UndoButton", &EditPhotoUI::OnUndo);
    saveButton_ = kit::Bind<VCButton>(this, "SaveButton");
    kit::Bind<VCButton>(this, "DropDownButton", &EditPhotoUI::OnDropDown);
    deleteObjButton_ = kit::Hidden(kit::Bind<VCButton>(this, "DeleteObjButton"));
    titleLabel_ = kit::Bind<VCLabel>(this, "TitleLabel");
    if (titleLabel_)
        titleLabel_->pickable = false;
    textEdit_ =
        kit::Hidden(kit::Bind<VCEdit>(this, "TextEdit", &EditPhotoUI::OnTextKeyDown, kHandlerKeyDown));
    // The layout's font size is kept because Update recomputes the size every frame; scaling the
    // current size instead would compound the factor.
    if (textEdit_)
        textBaseSize_ = textEdit_->font.size;
    for (int32_t i = 0; i < kToolCount; ++i) {
        VCButton* button =
            kit::Bind<VCButton>(this, "FuncButton" + std::to_string(i + 1), &EditPhotoUI::OnToolButton);
        if (button)
            button->flat = true;
        toolButtons_[static_cast<size_t>(i)] = button;
    }
    scriptPanel_ = kit::Hidden(kit::Bind(this, "ScriptPanel", &EditPhotoUI::OnScriptDown, kHandlerMouseDown));
    if (scriptPanel_) {
        scriptPanel_->SetHandler(kHandlerMouseMove, &EditPhotoUI::OnScriptMove);
        scriptPanel_->SetHandler(kHandlerMouseUp, &EditPhotoUI::OnScriptUp);
        scriptPanel_->SetHandler(kHandlerPaint, &EditPhotoUI::OnScriptPaint);
    }
    palettePanel_ = kit::Bind(this, "PalettePanel", &EditPhotoUI::OnPaletteDown, kHandlerMouseDown);
    if (palettePanel_)
        palettePanel_->SetHandler(kHandlerPaint, &EditPhotoUI::OnPalettePaint);
    weightPanel_ = kit::Bind(this, "WeightPanel", &EditPhotoUI::OnWeightDown, kHandlerMouseDown);
    if (weightPanel_)
        weightPanel_->SetHandler(kHandlerPaint, &EditPhotoUI::OnWeightPaint);
    kit::Bind(this, "BubblePanel");
    dotPanel_ = kit::Hidden(kit::Bind(this, "DotPanel"));
    headerPanel_ = kit::Hidden(kit::Bind(this, "HeaderPanel"));
    // Commit overwrites the header's width and height, so the proportion is taken from the layout
    // here.
    if (headerPanel_ && headerPanel_->width > 0)
        headerRatio_ = static_cast<float>(headerPanel_->height) / static_cast<float>(headerPanel_->width);
    kit::Hidden(kit::Bind(this, "PlayPanel"));
    boldButton_ = kit::Hidden(kit::Bind<VCButton>(this, "BoldButton"));

    scrollView_ = std::make_unique<UI_ScrollViewCtrl>(this);
    scrollView_->SetDeceleration(2.0f);
    CMessageBoxUI::Attach(this, bindings);
    SetFlag(kStayOnTop, true);
}

void EditPhotoUI::OnClose() {
    SetChromeShown(true);  // the chrome goes back to the container its layout list removes it from
    DiscardDrawings();
    image_ = nullptr;
    scrollView_.reset();
    CustomUI::OnClose();
}

// ---- What the main frame calls ----

void EditPhotoUI::OpenImage(const std::string& path, const std::string& title) {
    // Only the path is recorded. The picture is loaded by ShowCurrentImage when the editor is
    // shown or resized, and the list filled here is what those steps test.
    if (titleLabel_)
        titleLabel_->caption = title;
    images_.clear();
    currentPath_ = path;
    currentIndex_ = 0;
    images_.push_back(path);
}

// Everything that depends on the tool is first put into a common state and then the parts this
// tool needs are switched on, so the result does not depend on the tool before it.
void EditPhotoUI::SelectTool(int32_t tool) {
    tool_ = tool;
    kit::Show(framePanel_, false);
    kit::Show(closeButton_, true);
    kit::Show(textEdit_, false);
    ShowGroup(kToolChromeGroup, tool > 0);
    // Crop is tool 0 and fails this test, so its branch below shows the submit button again
    // together with the frame.
    kit::ShowAll({submitButton_, scriptPanel_}, tool > 0);
    kit::Show(saveButton_, tool == kNoTool);
    ShowOptionPanels(false);
    // Runs after the groups are switched, because these two buttons depend on what has been drawn
    // and not on the tool.
    UpdateItemButtons();
    kit::Show(deleteObjButton_, false);
    for (int32_t i = 0; i < kToolCount; ++i)
        if (VCButton* button = toolButtons_[static_cast<size_t>(i)])
            button->down = i == tool;
    // The crop tool is kept but not offered.
    kit::Show(toolButtons_[kCropTool], false);
    if (tool >= kPenTool && tool <= kRectTool) {
        ShowOptionPanels(true);
    } else if (tool == kCropTool) {
        kit::ShowAll({submitButton_, framePanel_}, true);
    } else if (tool == kWordsTool && textEdit_) {
        // Text entry starts empty each time. The caret is put far past the end and ClampToText
        // brings it back into the text.
        textEdit_->SetText("");
        textEdit_->Show();
        textEdit_->SetFocus();
        textEdit_->caret = 9999;
        textEdit_->ClampToText();
        ShowOptionPanels(true);
    }
}

// ---- Chrome ----

void EditPhotoUI::ForEachInGroups(std::initializer_list<int32_t> groups,
                                  const std::function<void(VisualComponent*)>& act) {
    VCObjectList* list = GetControls();
    if (!list)
        return;
    // Walks the layout's object list, so matches come in layout order; entries without a table or
    // a component are passed over.
    for (int32_t i = 0; i < list->GetObjectCount(); ++i) {
        VCPropertyTable* table = list->GetObject(i);
        VisualComponent* control = table ? table->GetComponent() : nullptr;
        if (control && std::find(groups.begin(), groups.end(), control->groupId) != groups.end())
            act(control);
    }
}

void EditPhotoUI::ShowOptionPanels(bool show) {
    ShowGroup(kOptionGroup, show);
    // Has to follow the group call: bold applies only to typed text, so the other tools hide the
    // button again.
    if (tool_ != kWordsTool)
        kit::Show(boldButton_, false);
}

// The chrome is taken out of the container rather than hidden, which leaves each control's own
// visible flag alone. chromeRemoved_ remembers what was taken and in which order, so that it can
// be put back the same way.
void EditPhotoUI::SetChromeShown(bool on) {
    UIManager* manager = GetManager();
    VCContainer* container = manager ? manager->GetContainer() : nullptr;
    if (container) {
        if (on) {
            // Back in layout order, above the picture and the drawing surface.
            for (VisualComponent* control : chromeRemoved_)
                container->Add(control);
            chromeRemoved_.clear();
        } else if (chromeShown_ || chromeRemoved_.empty()) {
            ForEachInGroups({kChromeGroup, kToolChromeGroup}, [&](VisualComponent* control) {
                // Only controls that were really in the container are noted, so putting the chrome
                // back adds nothing that was absent before.
                if (container->Remove(control))
                    chromeRemoved_.push_back(control);
            });
        }
    }
    chromeShown_ = on;
    if (!on)
        ShowOptionPanels(false);
    UpdateItemButtons();
}

void EditPhotoUI::UpdateItemButtons() {
    // The selection tool is of use with any drawing, but undo works on items_ alone. A rectangle
    // counts for it once OnScriptUp has turned the shape into a stroke.
    kit::Show(toolButtons_[kSelectTool], HasDrawing());
    kit::Show(undoButton_, !items_.empty());
}

// ---- The picture ----

void EditPhotoUI::DropImage() {
    image_ = nullptr;
    // The fitted rectangle goes with the picture, so no later step measures against a picture that
    // is gone.
    imageRect_ = {0, 0, 0, 0};
}

bool EditPhotoUI::ShowCurrentImage() {
    const auto count = static_cast<int32_t>(images_.size());
    // An empty list gives index -1, and any other index is pulled into the list.
    currentIndex_ = count == 0 ? -1 : std::clamp(currentIndex_, 0, count - 1);
    // The old picture is dropped before loading, so each failure below ends with none shown.
    DropImage();
    if (currentIndex_ < 0)
        return false;
    currentPath_ = images_[static_cast<size_t>(currentIndex_)];
    VCBitmapCache* cache = GetCurrentBitmapCache();
    image_ = (cache ? cache : &DefaultBitmapCache())->Get(currentPath_);
    if (image_ && (image_->GetWidth() <= 0 || image_->GetHeight() <= 0))
        image_ = nullptr;  // an unreadable file: nothing to fit, nothing to divide by
    if (!image_)
        return false;
    if (tool_ != kCropTool && bgPanel_) {
        // The letterboxed layout may reach past the window's edges: the picture (and so the capture) is
        // fitted into the part of the BgPanel inside the window, in window pixels.
        int32_t area[4] = {bgPanel_->left, bgPanel_->top, bgPanel_->left + bgPanel_->width,
                           bgPanel_->top + bgPanel_->height};
        if (UIManager* manager = GetManager()) {
            int32_t screenW = 0, screenH = 0;
            manager->GetScreenSize(screenW, screenH);
            if (screenW > 0 && screenH > 0) {
                area[0] = std::max(area[0], 0);
                area[1] = std::max(area[1], 0);
                area[2] = std::min(area[2], screenW);
                area[3] = std::min(area[3], screenH);
            }
        }
        FitImage(area[0], area[1], area[2] - area[0], area[3] - area[1], true);
    } else if (framePanel_) {
        // For cropping the picture covers the frame completely and its coordinates start at the
        // frame's corner, not the window's; OnBgPanelPaint adds the frame's position back.
        FitImage(0, 0, framePanel_->width, framePanel_->height, false);
    }
    return true;
}

void EditPhotoUI::FitImage(int32_t areaLeft, int32_t areaTop, int32_t areaWidth, int32_t areaHeight,
                           bool inside) {
    if (!image_ || !scrollView_)
        return;
    // imageRect_ stays the fitted picture while the scroll view's content rectangle changes with
    // zoom and pan. PointerMessage takes the smallest zoom from it and Commit the area to capture.
    imageRect_ = FitRect(image_->GetWidth(), image_->GetHeight(), areaWidth, areaHeight, inside);
    const int32_t w = imageRect_[2] - imageRect_[0], h = imageRect_[3] - imageRect_[1];
    // The view is the area cut down to the picture where there are bars. With an area of 200 x
    // 200, a picture at {0, 50, 200, 150} gives that same view, while a covering one at {-100, 0,
    // 300, 200} leaves the view at {0, 0, 200, 200}.
    int32_t view[4] = {0, 0, areaWidth, areaHeight};
    if (areaWidth - w >= 2)
        view[0] = imageRect_[0];
    if (areaHeight - h >= 2)
        view[1] = imageRect_[1];
    if (imageRect_[2] < areaWidth)
        view[2] = imageRect_[2];
    if (imageRect_[3] < areaHeight)
        view[3] = imageRect_[3];
    // Even entries are x and odd ones y. The shift comes last, because the comparisons above work
    // in coordinates of the area.
    for (int i = 0; i < 4; ++i) {
        const int32_t offset = i % 2 == 0 ? areaLeft : areaTop;
        imageRect_[static_cast<size_t>(i)] += offset;
        view[i] += offset;
    }
    scrollView_->SetContentRect(imageRect_.data());
    scrollView_->SetViewRect(view);
}

void EditPhotoUI::OnBgPanelPaint(VisualComponent*, const VCEventArgs&) {
    if (!image_ || !bgPanel_ || !scrollView_)
        return;
    VCCanvas& canvas = bgPanel_->canvas;
    canvas.SetClip(nullptr);
    int32_t view[4] = {0, 0, 0, 0};
    scrollView_->GetViewRect(view);
    // The content rectangle is the picture as zoomed; the view's origin is how far it is panned.
    int32_t content[4] = {0, 0, 0, 0};
    scrollView_->GetContentRect(content);
    const int32_t w = content[2] - content[0], h = content[3] - content[1];
    // A fitted picture that has not been moved has equal content and view origins, so the shift is
    // 0 and it lies exactly at imageRect_.
    const int32_t dx = content[0] - view[0], dy = content[1] - view[1];
    VCImage whole;
    whole.bitmap = image_;
    whole.stretch = true;
    // The crop view draws the picture twice: first whole and tinted grey, then in full colour with
    // the clip set to the frame, so that what will be cut away looks dimmed.
    if (framePanel_ && framePanel_->visible) {
        canvas.MoveTo(framePanel_->left - bgPanel_->left + dx, framePanel_->top - bgPanel_->top + dy);
        canvas.color = VCColor(0.5f, 0.5f, 0.5f, 1.0f);
        canvas.DrawImageSized(w, h, &whole, true);
        const int32_t clip[4] = {framePanel_->left - bgPanel_->left, framePanel_->top - bgPanel_->top,
                                 framePanel_->left - bgPanel_->left + framePanel_->width,
                                 framePanel_->top - bgPanel_->top + framePanel_->height};
        canvas.SetClip(clip);
        canvas.color = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
        canvas.DrawImageSized(w, h, &whole, false);
        canvas.SetClip(nullptr);
        framePanel_->canvas.MoveTo(0, 0);
        framePanel_->canvas.color = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
        // One less than the panel's size keeps the right and bottom edges of the outline on the
        // panel's last pixels.
        framePanel_->canvas.DrawRect(framePanel_->width - 1, framePanel_->height - 1);
        return;
    }
    canvas.MoveTo(imageRect_[0] - bgPanel_->left + dx, imageRect_[1] - bgPanel_->top + dy);
    canvas.color = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    canvas.DrawImageSized(w, h, &whole, false);
}

// ---- Frame, showing, resizing ----

void EditPhotoUI::Update(float dt) {
    CustomUI::Update(dt);
    if (scrollView_) {
        scrollView_->Update(dt);
        // The screen fades while the picture is dragged past its limits.
        const auto& axis = scrollView_->GetAxisY();
        const float p = axis.position;
        // Only vertical overshoot counts. With a maximum of 100, a position of 180 and a panel 800
        // wide, over is 80 and the screen's alpha becomes 0.9; within the limits it is 1.
        float over = 0.0f;
        if (p > static_cast<float>(axis.maximum))
            over = p - static_cast<float>(axis.maximum);
        else if (p < static_cast<float>(axis.minimum))
            over = static_cast<float>(axis.minimum) - p;
        if (bgPanel_ && bgPanel_->width > 0)
            SetAlpha(1.0f - over / static_cast<float>(bgPanel_->width));
    }
    // Set after SetAlpha, so the picture's own canvas keeps full opacity during the fade.
    if (bgPanel_)
        bgPanel_->canvas.opacity = 1.0f;
    // The text edit doubles as the preview: colour, size and bold are applied every frame, so a
    // choice in the panels shows at once. A base size of 40 becomes 50 at index 0 and 20 at index
    // 4.
    if (textEdit_ && textEdit_->visible) {
        const VCColor colour = PaletteColour(colourIndex_);
        textEdit_->font.textColor = colour;
        textEdit_->font.size =
            static_cast<int32_t>(static_cast<float>(textBaseSize_) * WidthFactor(widthIndex_));
        textEdit_->font.bold = boldButton_ && boldButton_->down;
        textEdit_->color = VCColor(colour.r, colour.g, colour.b, 0.25f);
        textEdit_->caretColor = colour;
    }
}

void EditPhotoUI::SetScrollMargins() {
    if (!scrollView_ || !bgPanel_)
        return;
    // The margin is a fifth of the panel's width, 200 for 1000. With a single picture there is no
    // neighbour to pull towards, so the horizontal margin is 0.
    const auto margin = static_cast<int32_t>(static_cast<float>(bgPanel_->width) * 0.2f);
    scrollView_->SetMargins(images_.size() < 2 ? 0 : margin, margin);
    scrollView_->SetAxes(images_.size() < 2, false);
}

void EditPhotoUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        // Hiding ends the work: drawings do not survive to the next showing.
        DiscardDrawings();
        return;
    }
    SetAlign(3, 3);
    // A release may have gone elsewhere while the editor was hidden, so no pointer may still count
    // as pressed.
    pointerPressed_ = {false, false};
    selectedShape_ = nullptr;
    selectedItem_ = nullptr;
    SetScrollMargins();
    // Commit leaves the chrome out of the container for the capture and the editor closes in that
    // state, so showing it must put the chrome back.
    SetChromeShown(true);
    if (boldButton_)
        boldButton_->down = false;
    kit::Show(headerPanel_, false);
    const bool shown = ShowCurrentImage();
    scriptDown_ = false;
    // The screenshot file is rewritten each time under the same name: its texture is made again.
    if (tool_ != kNoTool && shown && image_)
        image_->ReleaseSurface();
    if (!shown && tool_ != kNoTool && !images_.empty()) {
        // A picture that cannot be read (size 0) gets an error box instead of a fit by zero; dismissing the
        // box closes the editor.
        images_.clear();
        unreadable_ = true;
        kit::ShowTextError(this, kUnreadablePictureText);
    }
}

void EditPhotoUI::OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) {
    CustomUI::OnMessageBoxResult(request, result);
    // Other boxes, such as the notice of a save with nothing drawn, leave the editor open; only
    // the unreadable picture's box ends it.
    if (!unreadable_)
        return;
    unreadable_ = false;
    SetResult(kResultCancel);
    SetVisible(false);
}

void EditPhotoUI::OnActivate(bool active) {
    CustomUI::OnActivate(active);
    if (active)
        BringToFront(nullptr);
}

void EditPhotoUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    if (palettePanel_ && toolButtons_[0])
        palettePanel_->width =
            static_cast<int32_t>(static_cast<float>(toolButtons_[0]->height) * 9.0f * 1.15f);
    if (weightPanel_)
        weightPanel_->width = weightPanel_->height * kWidthCount;
    SetScrollMargins();
    if (scriptPanel_) {
        const auto w = static_cast<float>(scriptPanel_->width), h = static_cast<float>(scriptPanel_->height);
        // Strokes are stretched with the surface: from 800 to 400 wide, x is halved. The first
        // resize has no earlier size and only records one.
        if (scriptWidth_ > 0.0f && scriptHeight_ > 0.0f)
            for (auto& item : items_)
                item->ScalePoints(w / scriptWidth_, h / scriptHeight_);
        selectedItem_ = nullptr;
        scriptWidth_ = w;
        scriptHeight_ = h;
    }
    // The picture is loaded and fitted anew, so a resize also takes back any zoom or pan.
    if (!images_.empty()) {
        SetChromeShown(true);
        if (boldButton_)
            boldButton_->down = false;
        kit::Show(headerPanel_, false);
        ShowCurrentImage();
    }
}

void EditPhotoUI::DiscardDrawings() {
    // The selection pointers refer to objects these lists own, so they are cleared together with
    // them.
    items_.clear();
    shapes_.clear();
    selectedItem_ = nullptr;
    selectedShape_ = nullptr;
}

void EditPhotoUI::CloseEditor() {
    // The empty list stops a resize during the fade from loading the picture again; image_ itself
    // stays, so there is still something to paint while fading.
    images_.clear();
    FadeOut(true);
}

void EditPhotoUI::OnCloseButton(VisualComponent*, const VCEventArgs&) {
    CloseEditor();
}

void EditPhotoUI::OnDropDown(VisualComponent*, const VCEventArgs&) {
    ShowOptionPanels(false);
}

// ---- Messages ----

void EditPhotoUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden or disabled editor leaves the message to the base, so a broadcast save path or
    // screenshot result does not act on it.
    if (!IsVisible() || !IsEnabled()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    switch (message.id) {
        case kMsgBack:
            CloseEditor();
            *handled = true;
            return;
        case kMsgImageFetched:
            // Fetches again only when a picture is already up. It also fits anew, which resets the
            // zoom, and the message still goes on to the base.
            if (image_)
                ShowCurrentImage();
            break;
        case kMsgScreenshot:
            // The answer to the capture Commit asked for. On success the captured file becomes the
            // editor's current path; either way the editor hides, and the result set beforehand
            // tells the two apart.
            if (message.p1 == 1) {
                currentPath_ = message.text ? *message.text : std::string();
                SetResult(kResultOk);
            } else {
                SetResult(kResultCancel);
            }
            images_.clear();
            kit::Show(headerPanel_, false);
            SetVisible(false);
            *handled = true;
            return;
        case kMsgSavePathChosen:
            Commit(message.text ? *message.text : std::string());
            *handled = true;
            return;
        case kMsgPointerDown:
        case kMsgPointerMove:
        case kMsgPointerUp:
            // A press on the drawing surface comes back as not consumed, so it goes on to the base
            // and the surface's own handlers.
            if (PointerMessage(message)) {
                *handled = true;
                return;
            }
            break;
        case kMsgKeyDown:
            if (message.p1 == static_cast<uint64_t>(kit::kKeyEnter)) {
                // Enter typed into the text edit already made its drawing; closing now would lose the work.
                if (!swallowEnter_)
                    CloseEditor();
                // The flag covers one Enter only; the next one closes the editor.
                swallowEnter_ = false;
                *handled = true;
                return;
            }
            // The up and down keys are marked handled here, so the base does not get them.
            if (message.p1 == static_cast<uint64_t>(kit::kKeyUp) ||
                message.p1 == static_cast<uint64_t>(kit::kKeyDown)) {
                *handled = true;
                return;
            }
            break;
        default:
            break;
    }
    CustomUI::OnMessage(message, handled);
}

bool EditPhotoUI::PointerMessage(const UIMessage& message) {
    // p1 is the pointer's index. Two are tracked, enough for a pinch, and further ones are left to
    // the base.
    if (message.p1 > 1 || !scrollView_)
        return false;
    const size_t i = message.p1;
    const std::array<int32_t, 2> point = PointOf(message);
    const bool frameShown = framePanel_ && framePanel_->visible;
    if (message.id == kMsgPointerDown) {
        pressedControl_ = nullptr;
        UIManager* manager = GetManager();
        VCContainer* container = manager ? manager->GetContainer() : nullptr;
        VisualComponent* hit = container ? container->HitTest(point[0], point[1]) : nullptr;
        pointerAt_[i] = pointerStart_[i] = point;
        pointerPressed_[i] = true;
        if (hit && hit == bgPanel_) {
            pressedControl_ = bgPanel_;
            if (i == 0) {
                // The picture's rectangle is saved at the first press, and the whole pinch is
                // computed from it. Scaling the latest rectangle at each move would multiply the
                // factors and add up rounding.
                scrollView_->GetContentRect(savedContent_.data());
                scrollView_->TouchDown(point[0], point[1]);
            }
            // With the crop frame up the chrome stays; otherwise it makes way while the picture is
            // dragged, and the release brings it back.
            if (!frameShown)
                SetChromeShown(false);
            return true;
        }
        // Noted for a later pinch, but not consumed, so that OnScriptDown still runs.
        if (hit && hit == scriptPanel_)
            pressedControl_ = scriptPanel_;
        return false;
    }
    if (message.id == kMsgPointerMove) {
        pointerAt_[i] = point;
        if (!pointerPressed_[0])
            return false;
        if (pointerPressed_[1]) {
            // The scale is the present distance over the distance at the press: 150 against 100
            // gives 1.5. Two pointers at one point give no usable scale and are skipped.
            const float d0 = Distance(pointerStart_[0], pointerStart_[1]);
            const float d1 = Distance(pointerAt_[0], pointerAt_[1]);
            if (d0 > 0.0f && d1 > 0.0f) {
                const float s = d1 / d0;
                if (pressedControl_ == bgPanel_) {
                    int32_t view[4] = {0, 0, 0, 0};
                    scrollView_->GetViewRect(view);
                    const float c[2] = {static_cast<float>((view[0] + view[2]) / 2),
                                        static_cast<float>((view[1] + view[3]) / 2)};
                    const int32_t fitted[2] = {imageRect_[2] - imageRect_[0], imageRect_[3] - imageRect_[1]};
                    int32_t rect[4] = {0, 0, 0, 0};
                    // Worked out for x, then y. With a view and content of 0 to 200 the centre is
                    // 100, and a scale of 1.5 gives an origin of (0 - 100) * 1.5 + 100 = -50 and a
                    // size of 300, so the content spans -50 to 250.
                    for (int a = 0; a < 2; ++a) {
                        const auto origin = static_cast<float>(savedContent_[static_cast<size_t>(a)]);
                        const auto size = static_cast<float>(savedContent_[static_cast<size_t>(a) + 2] -
                                                             savedContent_[static_cast<size_t>(a)]);
                        // Zoomed about the view's centre, never smaller than the fitted picture.
                        const float newOrigin = std::trunc((origin - c[a]) * s + c[a]);
                        const float newSize = std::max(static_cast<float>(fitted[a]), size * s);
                        rect[a] = static_cast<int32_t>(newOrigin);
                        rect[a + 2] = static_cast<int32_t>(newOrigin + newSize);
                    }
                    scrollView_->SetContentRect(rect);
                } else if (pressedControl_ == scriptPanel_ && tool_ == kSelectTool && selectedShape_) {
                    selectedShape_->ScaleBy(s);
                }
            }
            return true;
        }
        // One pointer alone pans the picture; the two-pointer case has returned above, so a pinch
        // does not pan as well.
        if (i == 0 && pressedControl_ == bgPanel_) {
            scrollView_->TouchMove(point[0], point[1]);
            return true;
        }
        return false;
    }
    // Pointer up.
    pointerAt_[i] = point;
    bool consumed = false;
    if (i == 0 && pressedControl_ == bgPanel_) {
        scrollView_->TouchUp(point[0], point[1]);
        // The chrome comes back only when the first pointer lifts while the second is up. The test
        // reads the pressed flags, so this pointer's own flag must be cleared after it.
        if (pointerPressed_[0] && !pointerPressed_[1]) {
            if (!frameShown)
                SetChromeShown(true);
            consumed = true;
        }
    }
    pointerPressed_[i] = false;
    return consumed;
}

// ---- Drawing on the surface ----

int32_t EditPhotoUI::DotWidth() const {
    // The dot's layout width is the unit for stroke widths, arrow heads and the weight samples;
    // without the panel it is 0.
    return dotPanel_ ? dotPanel_->width : 0;
}

void EditPhotoUI::OnScriptDown(VisualComponent*, const VCEventArgs& args) {
    const VCColor colour = PaletteColour(colourIndex_);
    const int32_t lineWidth = LineWidthFor(DotWidth(), widthIndex_);
    // The new stroke goes to the end of items_ at once, so it is painted while being drawn, and
    // OnScriptMove and OnScriptUp find it as the last item.
    if (tool_ == kPenTool || tool_ == kLineTool || tool_ == kArrowTool) {
        auto item = std::make_unique<DrawItem>(colour, lineWidth);
        item->BeginStroke(args.x, args.y);
        // A line or arrow gets its second point right away, at the same place, so there is an end
        // point for the moves to work on.
        if (tool_ != kPenTool)
            item->AddPoint(args.x, args.y, true);
        item->UpdateBounds();
        items_.push_back(std::move(item));
    } else if (tool_ == kRectTool) {
        shapes_.push_back(std::make_unique<DrawShape>(static_cast<float>(args.x), static_cast<float>(args.y),
                                                      lineWidth, colour));
    } else if (tool_ == kSelectTool && scriptPanel_) {
        // The handler's coordinates are relative to the surface. Adding its corner gives window
        // coordinates, which the hit test of the delete button needs during the drag.
        const std::array<int32_t, 2> p{args.x + scriptPanel_->left, args.y + scriptPanel_->top};
        selectedShape_ = FindShapeAt(shapes_, static_cast<float>(p[0]), static_cast<float>(p[1]));
        if (selectedShape_) {
            selectedShape_->Normalize();
            selectedShape_->overDelete = false;
            shapeDragAt_ = p;
        }
        selectedItem_ = FindItemAt(items_, p[0], p[1]);
        if (selectedItem_) {
            selectedItem_->overDelete = false;
            itemDragAt_ = p;
        }
        // The delete button exists for the drag only: it appears when something was hit and
        // OnScriptUp hides it again.
        kit::Show(deleteObjButton_, selectedShape_ || selectedItem_);
        if (deleteObjButton_)
            deleteObjButton_->down = false;
    }
    SetChromeShown(false);
    scriptDown_ = true;
}

void EditPhotoUI::OnScriptMove(VisualComponent*, const VCEventArgs& args) {
    // Moves also arrive without a press, and then the last stroke must not grow.
    if (!scriptDown_)
        return;
    switch (tool_) {
        case kPenTool:
        case kLineTool:
        case kArrowTool:
            if (!items_.empty()) {
                items_.back()->AddPoint(args.x, args.y, tool_ == kPenTool);
                items_.back()->UpdateBounds();
            }
            break;
        case kRectTool:
            if (!shapes_.empty()) {
                DrawShape& shape = *shapes_.back();
                // Width and height carry a sign: dragging from (100, 80) to (60, 50) gives -40 and
                // -30.
                shape.width = static_cast<float>(args.x) - shape.x;
                shape.height = static_cast<float>(args.y) - shape.y;
            }
            break;
        case kSelectTool: {
            if (!scriptPanel_)
                break;
            const std::array<int32_t, 2> p{args.x + scriptPanel_->left, args.y + scriptPanel_->top};
            // Tests whether the pointer is over the delete button and, as a side effect, shows the
            // button pressed while it is.
            const auto overDelete = [&] {
                const bool over = deleteObjButton_ && deleteObjButton_->visible &&
                                  deleteObjButton_->HitTest(p[0], p[1]) != nullptr;
                if (deleteObjButton_)
                    deleteObjButton_->down = over;
                return over;
            };
            if (selectedShape_) {
                // The shape moves by the step since the last event, so the drag point has to be
                // moved on each time; otherwise the steps would add up twice.
                selectedShape_->x += static_cast<float>(p[0] - shapeDragAt_[0]);
                selectedShape_->y += static_cast<float>(p[1] - shapeDragAt_[1]);
                shapeDragAt_ = p;
                selectedShape_->overDelete = overDelete();
            }
            if (selectedItem_) {
                selectedItem_->MoveBy(p[0] - itemDragAt_[0], p[1] - itemDragAt_[1]);
                itemDragAt_ = p;
                selectedItem_->overDelete = overDelete();
            }
            break;
        }
        default:
            break;
    }
}

void EditPhotoUI::OnScriptUp(VisualComponent*, const VCEventArgs& args) {
    switch (tool_) {
        case kPenTool:
        case kLineTool:
        case kArrowTool:
            if (!items_.empty()) {
                // Only the arrow passes a size for its head; 0 stands for a plain end.
                items_.back()->FinishStroke(args.x, args.y, tool_ == kArrowTool ? DotWidth() : 0);
                items_.back()->UpdateBounds();
            }
            break;
        case kRectTool:
            if (!shapes_.empty() && scriptPanel_) {
                // The finished rectangle becomes a stroke in items_, where undo and the scaling on
                // resize reach it. The shape is removed afterwards, or it would be painted twice.
                items_.push_back(DrawShape::ToStroke(*shapes_.back(), scriptPanel_->left, scriptPanel_->top));
                shapes_.pop_back();
            }
            break;
        case kWordsTool:
            // A press on the surface ends text entry. The text must be taken before SelectTool,
            // which hides the edit; empty text adds nothing.
            if (textEdit_ && textEdit_->visible && !textEdit_->text.empty())
                items_.push_back(DrawItem::FromTextEdit(*textEdit_));
            SelectTool(kSelectTool);
            break;
        case kSelectTool:
            // Letting go over the delete button removes the selection. The pointers may then refer
            // to destroyed objects, so they are cleared below before anything can paint or move
            // them.
            if (selectedShape_ && selectedShape_->overDelete)
                shapes_.remove_if([&](const auto& shape) { return shape.get() == selectedShape_; });
            if (selectedItem_ && selectedItem_->overDelete)
                items_.remove_if([&](const auto& item) { return item.get() == selectedItem_; });
            if (!HasDrawing())
                kit::Show(toolButtons_[kSelectTool], false);
            break;
        default:
            break;
    }
    selectedShape_ = nullptr;
    selectedItem_ = nullptr;
    kit::Show(deleteObjButton_, false);
    SetChromeShown(true);
    scriptDown_ = false;
}

void EditPhotoUI::OnScriptPaint(VisualComponent*, const VCEventArgs&) {
    if (!scriptPanel_)
        return;
    // Finished strokes are painted in the order drawn, and shapes on top of them, so the rectangle
    // being drawn is not covered.
    for (const auto& item : items_)
        item->Paint(*scriptPanel_, item.get() == selectedItem_);
    for (const auto& shape : shapes_)
        shape->Paint(*scriptPanel_, shape.get() == selectedShape_);
}

void EditPhotoUI::OnTextKeyDown(VisualComponent*, const VCEventArgs& args) {
    if (args.key != kit::kKeyEnter || !textEdit_)
        return;
    if (!textEdit_->text.empty())
        items_.push_back(DrawItem::FromTextEdit(*textEdit_));
    // Set for empty text too, so Enter in an empty edit leaves text entry without closing the
    // editor.
    swallowEnter_ = true;
    SelectTool(kSelectTool);
}

void EditPhotoUI::OnToolButton(VisualComponent* sender, const VCEventArgs&) {
    for (int32_t i = 0; i < kToolCount; ++i)
        if (toolButtons_[static_cast<size_t>(i)] == sender)
            SelectTool(i);
}

void EditPhotoUI::OnUndo(VisualComponent*, const VCEventArgs&) {
    if (!items_.empty()) {
        // The newest item may be the selected one, so the pointer is cleared before the item is
        // destroyed.
        if (items_.back().get() == selectedItem_)
            selectedItem_ = nullptr;
        items_.pop_back();
    }
    UpdateItemButtons();
}

// ---- Colours and widths ----

void EditPhotoUI::OnPalettePaint(VisualComponent* sender, const VCEventArgs&) {
    if (tool_ == kNoTool || !sender)
        return;
    VCButton* toolButton = toolButtons_[static_cast<size_t>(std::clamp(tool_, 0, kToolCount - 1))];
    if (!toolButton)
        return;
    // OnPaletteDown repeats this geometry to find the swatch, so both must change together. A tool
    // button 40 wide gives a gap of 6 and swatches starting at 6, 52, 98 and so on.
    const int32_t c = toolButton->width, g = static_cast<int32_t>(static_cast<float>(c) * 0.15f);
    const VCImage* picture = kit::PictureOf(toolButton);
    for (int32_t i = 0; i < kPaletteSize; ++i) {
        sender->canvas.MoveTo(g + i * (c + g), 0);
        sender->canvas.color = PaletteColour(i);
        // A tool button without a picture gets a plain swatch of the colour instead of its tinted image.
        if (picture && picture->bitmap)
            sender->canvas.DrawImageSized(c, c, picture, true);
        else
            sender->canvas.FillRect(c, std::min(c, sender->height));
    }
}

void EditPhotoUI::OnPaletteDown(VisualComponent*, const VCEventArgs& args) {
    if (tool_ == kNoTool)
        return;
    VCButton* toolButton = toolButtons_[static_cast<size_t>(std::clamp(tool_, 0, kToolCount - 1))];
    if (!toolButton)
        return;
    const int32_t c = toolButton->width, g = static_cast<int32_t>(static_cast<float>(c) * 0.15f);
    for (int32_t i = 0; i < kPaletteSize; ++i) {
        const int32_t start = g + i * (c + g);
        // The start belongs to the swatch and the end does not. With sides of 40 and gaps of 6, x
        // = 52 to 91 picks index 1, while x = 50 lies in a gap and keeps the present colour.
        if (start <= args.x && args.x < start + c) {
            colourIndex_ = i;
            return;
        }
    }
}

void EditPhotoUI::OnWeightPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    const int32_t k = sender->height;
    const VCImage* dot = kit::PictureOf(dotPanel_);
    for (int32_t i = 0; i < kWidthCount; ++i) {
        const int32_t x = i * k;
        // Each weight is shown by a dot of its relative size, centred in its cell: a cell of 40
        // and a dot of 20 at factor 1.0 start 10 pixels in.
        const auto d = static_cast<int32_t>(static_cast<float>(DotWidth()) * WidthFactor(i));
        sender->canvas.color = PaletteColour(colourIndex_);
        sender->canvas.MoveTo(x + (k - d) / 2, (k - d) / 2);
        if (dot && dot->bitmap)
            sender->canvas.DrawImageSized(d, d, dot, true);
        else
            sender->canvas.FillRect(d, d);
        if (i == widthIndex_) {
            const float mark[4] = {0.882353f, 0.231373f, 0.231373f, 1.0f};
            GLSetColor(mark);
            const int32_t s = 2 * DotWidth();
            // The mark is drawn directly and not through the panel's canvas, so the panel's
            // position is added here although the dots above do without it.
            GLDrawRectOutline(static_cast<float>(sender->left + (k - s) / 2 + x),
                              static_cast<float>(sender->top + (k - s) / 2), static_cast<float>(s),
                              static_cast<float>(s), 1.0f);
        }
    }
}

void EditPhotoUI::OnWeightDown(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t k = sender ? sender->height : 0;
    for (int32_t i = 0; i < kWidthCount && k > 0; ++i) {
        // Cells adjoin without gaps: with a height of 40, x = 85 falls into 80 to 119 and picks
        // index 2. A click past the last cell changes nothing.
        if (i * k <= args.x && args.x < (i + 1) * k) {
            widthIndex_ = i;
            return;
        }
    }
}

// ---- Saving ----

void EditPhotoUI::OnSubmit(VisualComponent*, const VCEventArgs&) {
    if (scriptPanel_ && scriptPanel_->visible && (modified_ || HasDrawing())) {
        // The work is not saved here: the chosen path comes back through OnSavePathChosen and a
        // message, which leads to Commit.
        Shell().OpenSavePanel(kSavePanelTitle, &EditPhotoUI::OnSavePathChosen);
        return;
    }
    ShowMessage(kNothingDrawn, "err", 0, 0, true);
}

// The callback is handed a path but no editor, so it broadcasts the path and the visible editor
// picks it up in OnMessage. A null path becomes an empty one, which Commit takes as no choice when
// there are drawings.
void EditPhotoUI::OnSavePathChosen(const char* path) {
    // The message keeps its own copy of the path, however long it waits in the queue.
    BroadcastText(kMsgSavePathChosen, path ? path : "", 0, -1, nullptr);
}

void EditPhotoUI::Commit(const std::string& path) {
    // Two ways to save: drawings are captured from the screen together with the picture, and
    // without drawings the file itself is cropped.
    if (scriptPanel_ && scriptPanel_->visible && (modified_ || HasDrawing())) {
        if (path.empty())
            return;
        // The capture takes whatever is on the screen, so buttons and option panels must be gone
        // first.
        SetChromeShown(false);
        const auto [l, t, r, b] = imageRect_;
        int32_t captureTop = t;
        if (modified_ && headerPanel_) {
            headerPanel_->width = r - l;
            // The header spans the picture's width and sits right above it, and the capture starts
            // at its top. A picture from x = 100 to 500 at y = 200 with a ratio of 0.1 gets a
            // header 40 high at 160; it is not placed above the window's edge.
            headerPanel_->height = static_cast<int32_t>(static_cast<float>(r - l) * headerRatio_);
            headerPanel_->left = l;
            headerPanel_->top = std::max(t - headerPanel_->height, 0);
            headerPanel_->Show();
            captureTop = headerPanel_->top;
        } else {
            kit::Show(headerPanel_, false);
        }
        // The editor stays open until the kMsgScreenshot answer arrives, which sets the result and
        // hides it.
        Shell().RequestScreenshot(l, captureTop, r - l, b - captureTop, path);
        return;
    }
    if (!image_ || !scrollView_ || !framePanel_)
        return;
    // The crop: a fresh copy of the file cut to the frame and written at most maxSide on a side.
    VCBitmap bitmap;
    if (!bitmap.LoadFile(currentPath_, 2) || bitmap.GetWidth() <= 0)
        return;
    int32_t content[4] = {0, 0, 0, 0}, view[4] = {0, 0, 0, 0};
    scrollView_->GetContentRect(content);
    scrollView_->GetViewRect(view);
    if (content[2] <= content[0])
        return;
    // File pixels for each screen pixel at the present zoom. A file 2000 wide shown 1000 wide
    // gives 2, so a view starting 100 to the right of the content crops from 400 / 2 = 200, and a
    // frame of 300 takes 600 pixels.
    const float k = static_cast<float>(bitmap.GetWidth()) / static_cast<float>(content[2] - content[0]);
    const auto round = [](float v) { return static_cast<int32_t>(v + 0.5f); };
    if (!bitmap.Crop(round(static_cast<float>(view[0] - content[0]) * k),
                     round(static_cast<float>(view[1] - content[1]) * k),
                     round(static_cast<float>(framePanel_->width) * k),
                     round(static_cast<float>(framePanel_->height) * k), true))
        return;
    const auto [w, h] = OutputSize(bitmap.GetWidth(), bitmap.GetHeight(), maxSide_);
    // Resizing is skipped when the cut already fits the limit.
    if ((w != bitmap.GetWidth() || h != bitmap.GetHeight()) && !bitmap.Resize(w, h, true))
        return;
    const std::string written = MakeImageCachePath("crop_image.jpg");
    if (!bitmap.SaveFile(written))
        return;
    // The path changes only after the file has been written; each failure above returns with the
    // editor still open and the old path in place.
    currentPath_ = written;
    SetResult(kResultOk);
    SetVisible(false);
}
