// The registration, code, reset and password change screens drawn by the terminal's core under OSMesa at both
// window ratios the shell allows: every shown control inside the screen's board and the window, none over
// another, captions within their controls. Each frame is also written as a PNG beside the test program for a
// look by eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AccountScreenFixture.h"
#include "app/screens/ChangePasswordUI.h"
#include "app/screens/RegisterUI.h"
#include "app/screens/ResetPasswordUI.h"
#include "app/screens/VerifyUI.h"
#include "controls/VCButton.h"
#include "controls/VCPanel.h"
#include "support/RenderChecks.h"
#include "support/TestSupport.h"

namespace {

using accounttest::AccountScreenTest;

using namespace rendercheck;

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
        if (!screen || !RunUntil([screen] { return screen->IsVisible(); }))
            return nullptr;
        self.Type(screen, "NameEdit", "member@example.com");
        self.Click(screen, "ConfirmButton");
        auto* ok = ControlOf<VCButton>(screen, "OkButton");
        if (!ok || !RunUntil([ok] { return ok->enabled; }))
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
             RunUntil([&] {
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
             RunUntil([&] {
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
    // The terminal's own screenshot path writes this one.
    const std::string png = testsupport::OutputPath(FrameName("account", screenCase.name, c.width, c.height));
    std::filesystem::remove(png);
    AppRequestScreenshot(0, 0, c.width, c.height, png);
    Frames(2);
    EXPECT_TRUE(std::filesystem::exists(png));

    auto* board = ControlOf<VCPanel>(screen, "BgPanel");
    ASSERT_NE(board, nullptr);
    Layout layout;
    layout.board = board;
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(screen->GetControls(), layout, c.width, c.height));
    // Drawn: the board's own colour near its lower left corner, and light text inside it.
    const std::vector<uint32_t> frame = gl->ReadPixels();
    ASSERT_EQ(frame.size(), static_cast<size_t>(c.width) * c.height);
    const rendercheck::Rect boardRect = Extent(board);
    const uint32_t inBoard = PixelAt(frame, c.width, boardRect.left + 3, boardRect.bottom - 4);
    const float channels[3] = {board->color.r, board->color.g, board->color.b};
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(Channel(inBoard, ch), static_cast<int>(channels[ch] * 255.0f + 0.5f), 3) << std::hex << inBoard;
    EXPECT_GT(CountLight(frame, c.width, boardRect, 0xC0), 50);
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
