// The registration, code, reset and password change screens drawn by the terminal's core under OSMesa at both
// window ratios the shell allows: every shown control inside the screen's board and the window, none over
// another, captions within their controls. Each frame is also written as a PNG beside the test program for a
// look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AccountScreenFixture.h"
#include "app/screens/ChangePasswordUI.h"
#include "app/screens/RegisterUI.h"
#include "app/screens/ResetPasswordUI.h"
#include "app/screens/VerifyUI.h"
#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCPanel.h"
#include "support/TestSupport.h"

namespace {

using accounttest::AccountScreenTest;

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
    // Opens the screen from the shown login screen and fills it as a member would have; the screen drawn.
    std::function<UI*(AccountScreenTest&, LoginUI*)> open;
};

struct RenderCase {
    int32_t width;
    int32_t height;
    size_t screen;
};

class AccountScreensRenderTest : public AccountScreenTest, public ::testing::WithParamInterface<RenderCase> {
public:
    static std::vector<ScreenCase> Screens();
};

std::vector<ScreenCase> AccountScreensRenderTest::Screens() {
    // The registration with its account checked by the service and the rest typed.
    auto registration = [](AccountScreenTest& test, LoginUI* login) -> RegisterUI* {
        auto& self = static_cast<AccountScreensRenderTest&>(test);
        login->OpenRegistration();
        RegisterUI* screen = login->GetRegisterScreen();
        if (!screen || !self.RunUntil([screen] { return screen->IsVisible(); }))
            return nullptr;
        self.Type(screen, "NameEdit", "member@example.com");
        self.Click(screen, "ConfirmButton");
        auto* ok = ControlOf<VCButton>(screen, "OkButton");
        if (!ok || !self.RunUntil([ok] { return ok->enabled; }))
            return nullptr;
        self.Type(screen, "PhoneEdit", "0922333444");
        self.Type(screen, "PasswordEdit", "Abcd1234");
        self.Type(screen, "ConfirmEdit", "Abcd1234");
        return screen;
    };
    return {
        {"register", registration},
        {"verify", [registration](AccountScreenTest& test, LoginUI* login) -> UI* {
             auto& self = static_cast<AccountScreensRenderTest&>(test);
             RegisterUI* screen = registration(test, login);
             if (!screen)
                 return nullptr;
             self.Click(screen, "OkButton");
             VerifyUI* verify = nullptr;
             self.RunUntil([&] {
                 verify = screen->PeekVerify();
                 return verify && verify->IsVisible();
             });
             if (verify && verify->IsVisible())
                 self.Type(verify, "OtpCodeEdit", "246810");
             return verify;
         }},
        {"reset", [](AccountScreenTest& test, LoginUI* login) -> UI* {
             auto& self = static_cast<AccountScreensRenderTest&>(test);
             self.Click(login, "ResetButton");
             ResetPasswordUI* reset = nullptr;
             self.RunUntil([&] {
                 reset = login->GetResetScreen();
                 return reset && reset->IsVisible();
             });
             if (reset && reset->IsVisible())
                 self.Type(reset, "NameEdit", "member@example.com");
             return reset;
         }},
        {"changepassword", [](AccountScreenTest& test, LoginUI*) -> UI* {
             auto& self = static_cast<AccountScreensRenderTest&>(test);
             auto made = std::make_unique<ChangePasswordUI>();
             if (!made->Open(true))
                 return nullptr;
             ChangePasswordUI* page = made.release();  // the manager deletes it once it closes
             // The settings frame gives its pages their area; here the whole window.
             int32_t width = 0, height = 0;
             AppGetManager()->GetScreenSize(width, height);
             page->RequestResize(width, height);
             self.Type(page, "NewCodeEdit", "Abcd1234");
             return page;
         }},
    };
}

TEST_P(AccountScreensRenderTest, ControlsStayInsideTheBoardWithoutOverlapAndCaptionsFit) {
    const RenderCase c = GetParam();
    const ScreenCase screenCase = Screens()[c.screen];
    Start(c.width, c.height);
    UI* screen = screenCase.open(*this, login);
    ASSERT_NE(screen, nullptr);
    Frames(30);  // fades finished
    const std::string png = testsupport::OutputPath(std::string("account-") + screenCase.name + "-" +
                            std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
    std::filesystem::remove(png);
    AppRequestScreenshot(0, 0, c.width, c.height, png);
    Frames(2);
    EXPECT_TRUE(std::filesystem::exists(png));

    auto* board = ControlOf<VCPanel>(screen, "BgPanel");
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
        const Rect r = Extent(control);
        EXPECT_TRUE(Inside(r, boardRect)) << name;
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
    // Drawn: the board's own colour near its lower left corner, and light text inside it.
    const std::vector<uint32_t> frame = gl->ReadPixels();
    ASSERT_EQ(frame.size(), static_cast<size_t>(c.width) * c.height);
    auto pixel = [&](int64_t x, int64_t y) { return frame[static_cast<size_t>(y * c.width + x)]; };
    const uint32_t inBoard = pixel(boardRect.left + 3, boardRect.bottom - 4);
    const float channels[3] = {board->color.r, board->color.g, board->color.b};
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(static_cast<int>((inBoard >> (8 * ch)) & 0xFF), static_cast<int>(channels[ch] * 255.0f + 0.5f), 3)
            << std::hex << inBoard;
    int light = 0;
    for (int64_t y = boardRect.top; y < boardRect.bottom; y += 2) {
        for (int64_t x = boardRect.left; x < boardRect.right; x += 2)
            light += (pixel(x, y) & 0xFF) > 0xC0 ? 1 : 0;
    }
    EXPECT_GT(light, 50);
}

std::vector<RenderCase> AllCases() {
    std::vector<RenderCase> cases;
    for (size_t s = 0; s < AccountScreensRenderTest::Screens().size(); ++s) {
        cases.push_back({1280, 800, s});  // 1.6:1
        cases.push_back({1520, 800, s});  // 1.9:1
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ratios, AccountScreensRenderTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& info) {
                             return std::string(AccountScreensRenderTest::Screens()[info.param.screen].name) + "_" +
                                    std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
