// Frames shown by copying the area they repainted, in a real window under Xvfb: the window shows what a whole
// frame of the same picture would, and the back buffer keeps that picture for the next frame to draw over.
#include "graphics/SubBufferPresenter.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/platform/GameForm.h"
#include "support/TestSupport.h"

// Last: Xlib's macros (None, Bool, Status) would reach the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr unsigned kColorBufferBit = 0x4000;  // GL_COLOR_BUFFER_BIT
constexpr unsigned kScissorTest = 0x0C11;     // GL_SCISSOR_TEST
constexpr unsigned kBack = 0x0405;            // GL_BACK
constexpr unsigned kRgba = 0x1908;            // GL_RGBA
constexpr unsigned kUnsignedByte = 0x1401;    // GL_UNSIGNED_BYTE

// The window context's own entry points: the test program's linked OpenGL symbols are OSMesa's.
struct WindowGL {
    void (*clearColor)(float, float, float, float) = nullptr;
    void (*clear)(unsigned) = nullptr;
    void (*enable)(unsigned) = nullptr;
    void (*disable)(unsigned) = nullptr;
    void (*scissor)(int, int, int, int) = nullptr;
    void (*readBuffer)(unsigned) = nullptr;
    void (*readPixels)(int, int, int, int, unsigned, unsigned, void*) = nullptr;
    void (*finish)() = nullptr;

    bool Load() {
        Fetch(clearColor, "glClearColor");
        Fetch(clear, "glClear");
        Fetch(enable, "glEnable");
        Fetch(disable, "glDisable");
        Fetch(scissor, "glScissor");
        Fetch(readBuffer, "glReadBuffer");
        Fetch(readPixels, "glReadPixels");
        Fetch(finish, "glFinish");
        return clearColor && clear && enable && disable && scissor && readBuffer && readPixels && finish;
    }
    template <class Proc>
    static void Fetch(Proc& proc, const char* name) {
        proc = reinterpret_cast<Proc>(SDL_GL_GetProcAddress(name));
    }
};

// A picture as 0xRRGGBB values, rows from the top.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    // The first pixel that differs, as "x,y: got want", or empty.
    std::string FirstDifference(const Picture& want) const {
        if (width != want.width || height != want.height)
            return "sizes differ";
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t got = pixels[static_cast<size_t>(y) * width + x];
                const uint32_t wanted = want.pixels[static_cast<size_t>(y) * width + x];
                if (got != wanted) {
                    char text[80];
                    std::snprintf(text, sizeof text, "%d,%d: %06x, not %06x", x, y, got, wanted);
                    return text;
                }
            }
        }
        return "";
    }
};

// The GL driver is unloaded when the window closes, and the blocks it keeps for the life of the process would then be
// reported as leaked from no known library: kept mapped, the leak list can name it.
void KeepGLDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            const size_t length = name ? std::strlen(name) : 0;
            if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0)
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

class SubBufferPresenterWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!form_.Create(documents_.Path()))
            GTEST_SKIP() << "no window here: no X display (run the suite under xvfb-run)";
        SDL_Window* window = form_.GetWindow();
        SDL_GL_GetDrawableSize(window, &width_, &height_);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        x11_ = info.info.x11.display;
        xwindow_ = info.info.x11.window;
        ASSERT_TRUE(gl_.Load());
        KeepGLDriverLoaded();
        expected_ = Picture{width_, height_, std::vector<uint32_t>(static_cast<size_t>(width_) * height_, 0)};
        // The window is mapped before anything is shown in it.
        SDL_PumpEvents();
        XSync(x11_, False);
    }

    // Fills the area (left, top, right, bottom; y downwards) of the back buffer, as a frame limited to it.
    void Fill(const int32_t area[4], uint32_t rgb) {
        gl_.enable(kScissorTest);
        gl_.scissor(area[0], height_ - area[3], area[2] - area[0], area[3] - area[1]);
        gl_.clearColor(static_cast<float>(rgb >> 16 & 0xff) / 255.0f, static_cast<float>(rgb >> 8 & 0xff) / 255.0f,
                       static_cast<float>(rgb & 0xff) / 255.0f, 1.0f);
        gl_.clear(kColorBufferBit);
        gl_.disable(kScissorTest);
        for (int32_t y = area[1]; y < area[3]; ++y)
            for (int32_t x = area[0]; x < area[2]; ++x)
                expected_.pixels[static_cast<size_t>(y) * width_ + x] = rgb;
    }

    Picture BackBuffer() {
        gl_.finish();
        std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
        gl_.readBuffer(kBack);
        gl_.readPixels(0, 0, width_, height_, kRgba, kUnsignedByte, rgba.data());
        Picture picture{width_, height_, std::vector<uint32_t>(static_cast<size_t>(width_) * height_)};
        for (int32_t y = 0; y < height_; ++y) {
            for (int32_t x = 0; x < width_; ++x) {
                const uint8_t* at = &rgba[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
                picture.pixels[static_cast<size_t>(y) * width_ + x] = at[0] << 16 | at[1] << 8 | at[2];
            }
        }
        return picture;
    }

    // What the X server shows in the window.
    Picture Shown() {
        XSync(x11_, False);
        Picture picture{width_, height_, std::vector<uint32_t>(static_cast<size_t>(width_) * height_)};
        XImage* image = XGetImage(x11_, xwindow_, 0, 0, width_, height_, AllPlanes, ZPixmap);
        if (!image)
            return {};
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x)
                picture.pixels[static_cast<size_t>(y) * width_ + x] = XGetPixel(image, x, y) & 0xffffff;
        XDestroyImage(image);
        return picture;
    }

    testsupport::ScopedTempDir documents_;
    GameForm form_;
    WindowGL gl_;
    Display* x11_ = nullptr;
    Window xwindow_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    Picture expected_;
};

// A whole frame, then frames that repaint a part each, drawn straight over the back buffer: after each the
// window and the back buffer both hold exactly the picture drawn so far.
TEST_F(SubBufferPresenterWindowTest, PartsShownByCopiesAddUpToTheWholePicture) {
    SubBufferPresenter presenter;
    if (!presenter.Available()) {
        // The fallback: nothing shown, nothing held, the caller swaps.
        const int32_t whole[4] = {0, 0, width_, height_};
        Fill(whole, 0xff0000);
        EXPECT_FALSE(presenter.Present(width_, height_, nullptr));
        EXPECT_FALSE(presenter.HoldsPicture(width_, height_));
        GTEST_SKIP() << "this X server's GLX cannot copy a part of the back buffer";
    }
    EXPECT_FALSE(presenter.HoldsPicture(width_, height_)) << "nothing shown yet";
    const int32_t whole[4] = {0, 0, width_, height_};
    Fill(whole, 0xff0000);
    ASSERT_TRUE(presenter.Present(width_, height_, nullptr));
    EXPECT_TRUE(presenter.HoldsPicture(width_, height_));
    EXPECT_FALSE(presenter.HoldsPicture(width_ + 1, height_)) << "a new size holds nothing";
    EXPECT_EQ(Shown().FirstDifference(expected_), "");

    // Near the bottom left and the top right corners, so a copy placed upside down would show.
    const int32_t parts[][4] = {{3, height_ - 40, 90, height_ - 5}, {width_ - 70, 2, width_ - 1, 33},
                                {40, height_ - 60, 120, height_ - 20}};
    const uint32_t colours[] = {0x00ff00, 0x0000ff, 0xffff00};
    for (size_t i = 0; i < std::size(parts); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(presenter.HoldsPicture(width_, height_));
        Fill(parts[i], colours[i]);
        ASSERT_TRUE(presenter.Present(width_, height_, parts[i]));
        EXPECT_EQ(BackBuffer().FirstDifference(expected_), "") << "the back buffer keeps the picture";
        EXPECT_EQ(Shown().FirstDifference(expected_), "");
    }
    // Drawing outside the area shown stays in the back buffer alone.
    const int32_t outside[4] = {200, 100, 260, 140};
    const Picture shown = expected_;
    Fill(outside, 0x00ffff);
    const int32_t area[4] = {0, 0, 50, 50};
    ASSERT_TRUE(presenter.Present(width_, height_, area));
    EXPECT_EQ(Shown().FirstDifference(shown), "");

    presenter.Forget();
    EXPECT_FALSE(presenter.HoldsPicture(width_, height_)) << "after a swap";
}

}  // namespace
