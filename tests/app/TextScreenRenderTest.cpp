// The mail screens and the text pages drawn through OpenGL (OSMesa) at both window ratios the shell allows:
// every shown control stays inside the screen's board, none overlaps another, captions fit and the board
// and its text are drawn. Each frame is also written as a PNG beside the test program for a look by eye.
#include "app/screens/EULA_UI.h"
#include "app/screens/MailUI.h"
#include "app/screens/ManualUI.h"
#include "app/screens/ServiceUI.h"
#include "app/screens/UpdateLogUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/screens/ScreenControls.h"
#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCRichEdit.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "graphics/ImageFileIO.h"
#include "graphics/OffscreenGL.h"
#include "graphics/ShapeFontIOS.h"
#include "graphics/glesDisplay.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"
#include "ui/UIManager.h"

namespace {

int Channel(uint32_t color, int c) {
    return static_cast<int>((color >> (8 * c)) & 0xFF);
}

struct Rect {
    int64_t left, top, right, bottom;
};

Rect Extent(const VisualComponent* control) {
    return {control->left, control->top, int64_t{control->left} + control->width,
            int64_t{control->top} + control->height};
}

bool Inside(const Rect& a, const Rect& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct ScreenCase {
    const char* name;
    std::set<std::string> backgrounds;  // panels other controls sit on
    std::function<CustomUI*(int32_t width, int32_t height)> open;
};

template <class Screen>
CustomUI* OpenShown(bool page, int32_t width, int32_t height) {
    auto* screen = new Screen();  // the manager deletes it
    if (!screen->Open(true))
        return nullptr;
    if (page)
        screen->RequestResize(width, height);
    return screen;
}

std::vector<ScreenCase> Screens() {
    return {
        {"mail", {}, [](int32_t w, int32_t h) {
             CustomUI* screen = OpenShown<MailUI>(false, w, h);
             if (auto* mail = dynamic_cast<MailUI*>(screen)) {
                 mail->GetReceiverEdit()->SetText("reader@example.com");
                 mail->GetContentEdit()->lines.SetText("行情畫面在換頁後偶爾沒有更新，\n重新登入後恢復正常。\n", false);
             }
             return screen;
         }},
        {"settingmail", {}, [](int32_t w, int32_t h) { return OpenShown<SettingMailUI>(true, w, h); }},
        {"eula", {}, [](int32_t w, int32_t h) { return OpenShown<EULA_UI>(false, w, h); }},
        {"manual", {"BoundaryPanel"}, [](int32_t w, int32_t h) { return OpenShown<ManualUI>(false, w, h); }},
        {"manual2", {"BoundaryPanel"}, [](int32_t w, int32_t h) { return OpenShown<Manual2UI>(false, w, h); }},
        {"updatelog", {}, [](int32_t w, int32_t h) {
             CustomUI* screen = OpenShown<UpdateLogUI>(true, w, h);
             if (auto* log = dynamic_cast<UpdateLogUI*>(screen)) {
                 log->GetViewer()->source = UpdateLogUI::LogLines(
                     R"([{"App":6,"Version":"1.5.0","Content":"新增<b>意見回饋</b>與更新紀錄頁面。"},)"
                     R"({"Version":"1.4.1","Content":"修正行情斷線後未自動重新訂閱的問題。"}])",
                     6);
                 log->GetViewer()->Reformat(false, 0);
             }
             return screen;
         }},
        {"service", {}, [](int32_t w, int32_t h) { return OpenShown<ServiceUI>(false, w, h); }},
        {"privacy", {}, [](int32_t w, int32_t h) { return OpenShown<PrivacyUI>(false, w, h); }},
    };
}

struct RenderCase {
    int32_t width;
    int32_t height;
    size_t screen;
};

class TextScreenRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(TextScreenRenderTest, ControlsStayOnTheBoardWithoutOverlapAndCaptionsFit) {
    const RenderCase c = GetParam();
    const ScreenCase screenCase = Screens()[c.screen];
    OffscreenGL gl(c.width, c.height);
    ASSERT_TRUE(gl.IsValid());
    glesDisplay display;
    display.SetSize(c.width, c.height);
    display.SetViewport(nullptr);
    ASSERT_TRUE(display.Init());
    display.AddFont(ShapeFontIOS::Create());
    SetCurrentDisplay(&display);
    testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
    {
        testsupport::ScopedFileSystem useMedia(&media);
        StringPreset::Table().Clear();
        ASSERT_TRUE(StringPreset::LoadDefault());
    }
    const int32_t language = GetTextLanguage();
    SetTextLanguage(1);
    {
        testsupport::FolderFileSystem files(testsupport::SourcePath("media/ui"));
        testsupport::ScopedFileSystem useFiles(&files);
        testsupport::ScopedTempDir folder;
        UserProfile profile(folder.Path());
        auto manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(c.width, c.height);
        CustomUI* screen = screenCase.open(c.width, c.height);
        ASSERT_NE(screen, nullptr);
        manager->Update(0.0f);
        manager->Update(0.5f);
        manager->Update(0.5f);

        display.BeginDraw();
        display.Clear(0xff181410u);
        manager->DrawControls();
        display.EndDraw();
        const std::vector<uint32_t> frame = gl.ReadPixels();
        const std::string png = testsupport::OutputPath(std::string("textscreen-") + screenCase.name + "-" +
                                std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
        std::vector<uint8_t> rgb(frame.size() * 3);
        for (size_t i = 0; i < frame.size(); ++i) {
            for (int ch = 0; ch < 3; ++ch)
                rgb[i * 3 + ch] = static_cast<uint8_t>(Channel(frame[i], ch));
        }
        EXPECT_TRUE(ImageFileIO::SavePng(png, c.width, c.height, 3, c.width * 3, rgb.data(), false));

        VisualComponent* board = FindScreenControl(screen, "BgPanel");
        ASSERT_NE(board, nullptr);
        const Rect boardRect = Extent(board);
        EXPECT_GE(boardRect.left, 0);
        EXPECT_GE(boardRect.top, 0);
        EXPECT_LE(boardRect.right, c.width);
        EXPECT_LE(boardRect.bottom, c.height);
        std::vector<std::pair<std::string, Rect>> shown;
        VCObjectList* controls = screen->GetControls();
        for (int32_t i = 0; i < controls->GetObjectCount(); ++i) {
            VCPropertyTable* table = controls->GetObject(i);
            VisualComponent* control = table->GetComponent();
            const std::string name = table->GetName();
            if (!control || !control->visible || control == board || name == "BasePanel")
                continue;
            Rect r = Extent(control);
            // A viewer's vertical bar sits outside its right edge and belongs on the board too.
            if (auto* viewer = dynamic_cast<VCHTMLViewer*>(control); viewer && viewer->vScrollBar->visible)
                r.right = std::max<int64_t>(r.right, int64_t{viewer->vScrollBar->left} + viewer->vScrollBar->width);
            EXPECT_TRUE(Inside(r, boardRect)) << name;
            if (!screenCase.backgrounds.count(name))
                shown.emplace_back(name, r);
            std::string caption;
            VCFontStyle font;
            if (auto* button = dynamic_cast<VCButton*>(control)) {
                caption = button->caption;
                font = button->font;
            } else if (auto* label = dynamic_cast<VCLabel*>(control)) {
                caption = label->caption;
                font = label->font;
            }
            if (!caption.empty()) {
                control->canvas.font = font;
                int32_t w = 0, h = 0;
                ASSERT_TRUE(control->canvas.TextExtent(caption, &w, &h));
                EXPECT_LE(w, control->width) << name << " " << caption;
                EXPECT_LE(h, control->height) << name << " " << caption;
            }
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(Overlap(shown[i].second, shown[j].second)) << shown[i].first << " and " << shown[j].first;
        }
        // The board is drawn in its colour and something light (text) inside it.
        const uint32_t inBoard = gl.Pixel(static_cast<int>(boardRect.left) + 3, static_cast<int>(boardRect.bottom) - 4);
        EXPECT_NEAR(Channel(inBoard, 0), 0x1c, 3) << std::hex << inBoard;
        int light = 0;
        for (int64_t y = boardRect.top; y < boardRect.bottom; y += 2) {
            for (int64_t x = boardRect.left; x < boardRect.right; x += 2) {
                if (Channel(gl.Pixel(static_cast<int>(x), static_cast<int>(y)), 0) > 0xA0)
                    ++light;
            }
        }
        EXPECT_GT(light, 20);
        manager.reset();
    }
    SetTextLanguage(language);
    StringPreset::Table().Clear();
    SetCurrentDisplay(nullptr);
}

std::vector<RenderCase> AllCases() {
    std::vector<RenderCase> cases;
    for (size_t s = 0; s < Screens().size(); ++s) {
        cases.push_back({1280, 800, s});  // 1.6:1
        cases.push_back({1520, 800, s});  // 1.9:1
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ratios, TextScreenRenderTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             return std::string(Screens()[info.param.screen].name) + "_" +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
