// The picker, input and option list dialogs drawn through OpenGL (OSMesa) at both window ratios the shell
// allows: every shown control stays inside the dialog's board, none overlaps another, captions fit their
// controls and the board is drawn. Each frame is also written as a PNG beside the test program for a look by eye.
#include "ui/CalendarUI.h"
#include "ui/FunnelPickUI.h"
#include "ui/InputUI.h"
#include "ui/OptionListUI.h"
#include "ui/ParameterPickUI.h"
#include "ui/RowPickUI.h"
#include "ui/TimePickUI.h"

#include "ScreenTestSupport.h"
#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "graphics/ImageFileIO.h"
#include "graphics/OffscreenGL.h"
#include "graphics/ShapeFontIOS.h"
#include "graphics/glesDisplay.h"
#include "support/TestFileSystems.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

int Channel(uint32_t color, int c) {
    return static_cast<int>((color >> (8 * c)) & 0xFF);
}

struct Rect {
    int64_t left, top, right, bottom;
};

// A control's drawn rectangle; a check box's caption lies right of its box, outside the control.
Rect Extent(VisualComponent* control) {
    Rect r{control->left, control->top, int64_t{control->left} + control->width, int64_t{control->top} + control->height};
    if (auto* box = dynamic_cast<VCCheckBox*>(control)) {
        box->Update();
        r.right = int64_t{box->left} + box->GetTotalWidth();
        r.bottom = std::max<int64_t>(r.bottom, int64_t{box->top} + box->GetTotalHeight());
    }
    return r;
}

bool Inside(const Rect& a, const Rect& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct DialogCase {
    const char* name;
    const char* board;
    std::set<std::string> backgrounds;  // panels other controls sit on
    std::function<CustomUI*()> open;    // opens, fills and shows the dialog
};

struct RenderCase {
    int32_t width;
    int32_t height;
    size_t dialog;
};

std::vector<DialogCase> Dialogs() {
    auto show = [](CustomUI* dialog) {
        if (dialog)
            dialog->ShowModal(false);
        return dialog;
    };
    return {
        {"rowpick", "BoardPanel", {}, [show] {
             auto* d = new RowPickUI();
             return d->Open(false) ? show(d) : nullptr;
         }},
        {"parameterpick", "BgPanel", {}, [show] {
             auto* d = new ParameterPickUI();
             return d->Open(false) ? show(d) : nullptr;
         }},
        {"funnelpick", "BgPanel", {}, [show] {
             auto* d = new FunnelPickUI();
             return d->Open(false) ? show(d) : nullptr;
         }},
        {"input", "BoardPanel", {}, [show] {
             auto* d = new InputUI();
             if (!d->Open(false))
                 return static_cast<CustomUI*>(nullptr);
             show(d);
             d->GetEdit()->SetText("半導體 Semiconductors");
             return static_cast<CustomUI*>(d);
         }},
        {"optionlist", "BoardPanel", {"TopPanel", "BgPanel"}, [show] {
             auto* d = new OptionListUI();
             if (!d->Open(false))
                 return static_cast<CustomUI*>(nullptr);
             d->SetTitle("排序方式");
             const char* items[] = {"漲跌幅", "成交量", "成交金額", "股價", "本益比", "殖利率", "外資買賣超", "投信買賣超", "自營商買賣超", "融資增減"};
             for (const char* item : items)
                 d->AddItem(item, item, false);
             return show(d);
         }},
        {"timepick", "BgPanel", {}, [show] {
             auto* d = new TimePickUI();
             if (!d->Open(false))
                 return static_cast<CustomUI*>(nullptr);
             std::vector<TimePickBar> bars;
             for (int day : {1, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 25, 26, 27, 28, 29})
                 bars.push_back({"202403" + std::string(day < 10 ? "0" : "") + std::to_string(day), "2024/03/" + std::string(day < 10 ? "0" : "") + std::to_string(day)});
             d->SetDates(bars);
             d->StepMonth(0, -1);
             return show(d);
         }},
        {"calendar", "BoardPanel", {"DateCanvasPanel", "HourCanvasPanel", "MinuteCanvasPanel"}, [show] {
             auto* d = new CalendarUI();
             return d->Open(false) ? show(d) : nullptr;
         }},
    };
}

class DialogRenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(DialogRenderTest, ControlsStayInsideTheBoardWithoutOverlapAndCaptionsFit) {
    const RenderCase c = GetParam();
    const DialogCase dialogCase = Dialogs()[c.dialog];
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
        CustomUI* dialog = dialogCase.open();
        ASSERT_NE(dialog, nullptr);
        manager->Update(0.0f);
        manager->Update(0.1f);

        display.BeginDraw();
        display.Clear(0xff181410u);
        manager->DrawControls();
        display.EndDraw();
        const std::vector<uint32_t> frame = gl.ReadPixels();
        const std::string png = std::filesystem::current_path().string() + "/dialog-" + dialogCase.name + "-" +
                                std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        std::vector<uint8_t> rgb(frame.size() * 3);
        for (size_t i = 0; i < frame.size(); ++i) {
            for (int ch = 0; ch < 3; ++ch)
                rgb[i * 3 + ch] = static_cast<uint8_t>(Channel(frame[i], ch));
        }
        EXPECT_TRUE(ImageFileIO::SavePng(png, c.width, c.height, 3, c.width * 3, rgb.data(), false));

        VisualComponent* board = screentest::Control(dialog, dialogCase.board);
        ASSERT_NE(board, nullptr);
        const Rect boardRect = Extent(board);
        EXPECT_GE(boardRect.left, 0);
        EXPECT_GE(boardRect.top, 0);
        EXPECT_LE(boardRect.right, c.width);
        EXPECT_LE(boardRect.bottom, c.height);
        std::vector<std::pair<std::string, Rect>> shown;
        VCObjectList* controls = dialog->GetControls();
        for (int32_t i = 0; i < controls->GetObjectCount(); ++i) {
            VCPropertyTable* table = controls->GetObject(i);
            VisualComponent* control = table->GetComponent();
            const std::string name = table->GetName();
            if (!control || !control->visible || control == board || name == "BasePanel")
                continue;
            const Rect r = Extent(control);
            EXPECT_TRUE(Inside(r, boardRect)) << name;
            if (!dialogCase.backgrounds.count(name))
                shown.emplace_back(name, r);
            // Captions fit: a button's or label's text within its control.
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
                EXPECT_FALSE(Overlap(shown[i].second, shown[j].second))
                    << shown[i].first << " and " << shown[j].first << " at " << shown[i].second.left << ","
                    << shown[i].second.top << "-" << shown[i].second.right << "," << shown[i].second.bottom << " / "
                    << shown[j].second.left << "," << shown[j].second.top << "-" << shown[j].second.right << ","
                    << shown[j].second.bottom;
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
    for (size_t d = 0; d < Dialogs().size(); ++d) {
        cases.push_back({1280, 800, d});
        cases.push_back({1520, 800, d});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ratios, DialogRenderTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             return std::string(Dialogs()[info.param.dialog].name) + "_" +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
