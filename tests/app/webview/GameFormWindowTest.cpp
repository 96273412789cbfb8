// The desktop window made for real under Xvfb: while it exists, the notification bridge's brightness is the
// window's gamma and web pages are placed over it; once it has gone, neither bridge holds on to it.
#include "app/platform/GameForm.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app/platform/WebViewDialogImp.h"
#include "foundation/AppNotification.h"
#include "support/TestSupport.h"

namespace {

TEST(GameFormWindowTest, TheBrightnessIsTheWindowsGammaWhileTheWindowExists) {
    AppNotificationImp* bridge = AppNotificationImp::Instance();
    float level = -1.0f;
    {
        testsupport::ScopedTempDir documents;
        GameForm form;
        if (!form.Create(documents.Path()))
            GTEST_SKIP() << "no window here: no X display (run the suite under xvfb-run)";
        SDL_Window* window = form.GetWindow();
        // SDL sets the gamma through the X server; a server without gamma support must show as false.
        const bool gamma = SDL_SetWindowBrightness(window, 1.0f) == 0;
        EXPECT_EQ(bridge->SetBrightness(0.5f), gamma);
        if (gamma) {
            EXPECT_FLOAT_EQ(SDL_GetWindowBrightness(window), 0.5f);
            ASSERT_TRUE(bridge->GetBrightness(level));
            EXPECT_FLOAT_EQ(level, 0.5f);
            EXPECT_FALSE(bridge->SetBrightness(1.5f));
            EXPECT_FLOAT_EQ(SDL_GetWindowBrightness(window), 0.5f);
            EXPECT_TRUE(bridge->SetBrightness(1.0f));
            EXPECT_FLOAT_EQ(SDL_GetWindowBrightness(window), 1.0f);
        }
        EXPECT_EQ(WebViewDialogImp::Instance()->GetParentView(), window);
    }
    EXPECT_EQ(WebViewDialogImp::Instance()->GetParentView(), nullptr);
    EXPECT_FALSE(bridge->SetBrightness(0.5f));
    EXPECT_FALSE(bridge->GetBrightness(level));
}

}  // namespace
