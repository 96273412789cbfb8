// The home panel and the settings page drawn through OpenGL (OSMesa) at both window ratios the shell allows:
// every shown control stays in the window, none overlaps another, captions fit, and the text is drawn. Each
// frame is also written as a PNG beside the test program for a look by eye.
#include "app/screens/MainUI.h"
#include "app/screens/SettingPageframeUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCObjectList.h"
#include "controls/VCPropertyTable.h"
#include "datacenter/GameCenter.h"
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

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct ScreenCase {
    const char* name;
    std::set<std::string> backgrounds;  // panels other controls sit on
    std::function<CustomUI*()> open;
};

std::vector<ScreenCase> Screens() {
    return {
        {"home", {"BgPanel", "FramePanel"}, [] {
             auto* screen = new MainUI();  // the manager deletes it
             return screen->Open(true) ? screen : nullptr;
         }},
        {"settings", {"BgPanel", "BgBasePanel"}, []() -> CustomUI* {
             auto* screen = new SettingPageframeUI();
             if (!screen->Open(false))
                 return nullptr;
             screen->SetVisible(true);
             return screen;
         }},
    };
}

struct RenderCase {
    int32_t width;
    int32_t height;
    size_t screen;
};

class HomePanelRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(HomePanelRenderTest, ControlsStayInTheWindowWithoutOverlapAndCaptionsFit) {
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
        GameCenter center(nullptr);
        center.serverRole = 6;
        center.memberInfo.account = "0912345678";
        auto manager = std::make_unique<CustomUIManager>();
        manager->SetCurrent();
        manager->Resize(c.width, c.height);
        CustomUI* screen = screenCase.open();
        ASSERT_NE(screen, nullptr);
        manager->Update(0.0f);
        manager->Update(0.5f);

        display.BeginDraw();
        display.Clear(0xff181410u);
        manager->DrawControls();
        display.EndDraw();
        const std::vector<uint32_t> frame = gl.ReadPixels();
        const std::string png = testsupport::OutputPath(std::string("homepanel-") + screenCase.name + "-" +
                                std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
        std::vector<uint8_t> rgb(frame.size() * 3);
        for (size_t i = 0; i < frame.size(); ++i) {
            for (int ch = 0; ch < 3; ++ch)
                rgb[i * 3 + ch] = static_cast<uint8_t>(Channel(frame[i], ch));
        }
        EXPECT_TRUE(ImageFileIO::SavePng(png, c.width, c.height, 3, c.width * 3, rgb.data(), false));

        std::vector<std::pair<std::string, Rect>> shown;
        VCObjectList* controls = screen->GetControls();
        for (int32_t i = 0; i < controls->GetObjectCount(); ++i) {
            VCPropertyTable* table = controls->GetObject(i);
            VisualComponent* control = table->GetComponent();
            const std::string name = table->GetName();
            if (!control || !control->visible || name == "BasePanel")
                continue;
            const Rect r = Extent(control);
            // Backgrounds may reach past the window (the home panel's covers the design area).
            if (screenCase.backgrounds.count(name))
                continue;
            EXPECT_GE(r.left, 0) << name;
            EXPECT_GE(r.top, 0) << name;
            EXPECT_LE(r.right, c.width) << name;
            EXPECT_LE(r.bottom, c.height) << name;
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
        // Text is drawn: light pixels somewhere on the frame.
        int light = 0;
        for (int y = 0; y < c.height; y += 2) {
            for (int x = 0; x < c.width; x += 2) {
                if (Channel(gl.Pixel(x, y), 0) > 0xA0)
                    ++light;
            }
        }
        EXPECT_GT(light, 20);
        screen->Close();
        manager->Update(0.0f);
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

INSTANTIATE_TEST_SUITE_P(Ratios, HomePanelRenderTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             return std::string(Screens()[info.param.screen].name) + "_" +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
