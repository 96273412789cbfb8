// The clipboard bridge over SDL: text round trips as UTF-8, an empty text replaces what was there, and without
// SDL's video subsystem every operation answers false instead of failing.
#include "app/platform/TextClipboardImp.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextClipboardImpTest, WithoutVideoNothingIsClaimed) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    TextClipboardImp clipboard;
    EXPECT_EQ(TextClipboard::Get(), &clipboard);
    std::string out = "untouched";
    EXPECT_FALSE(clipboard.SetText("abc"));
    EXPECT_FALSE(clipboard.GetText(out));
    EXPECT_EQ(out, "untouched");
    std::string path;
    EXPECT_FALSE(clipboard.GetImage(path));
    EXPECT_FALSE(clipboard.SetImage("/tmp/a.png"));
}

TEST(TextClipboardImpTest, TextRoundTripsThroughTheDesktopClipboard) {
    // The dummy video driver keeps the clipboard inside SDL, so no display is needed.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        TextClipboardImp clipboard;
        const std::string texts[] = {"2330 台積電", "line one\nline two", std::string(100000, 'x')};
        for (const std::string& text : texts) {
            ASSERT_TRUE(clipboard.SetText(text.c_str()));
            std::string out;
            ASSERT_TRUE(clipboard.GetText(out));
            EXPECT_EQ(out, text);
        }
        // An empty text replaces the last one: nothing is offered to paste afterwards.
        ASSERT_TRUE(clipboard.SetText(""));
        std::string out = "untouched";
        EXPECT_FALSE(clipboard.GetText(out));
        EXPECT_EQ(out, "untouched");
        ASSERT_TRUE(clipboard.SetText("x"));
        ASSERT_TRUE(clipboard.SetText(nullptr));
        EXPECT_FALSE(clipboard.GetText(out));
    }
    EXPECT_EQ(TextClipboard::Get(), nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
