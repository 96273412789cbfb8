// The desktop window on SDL2: saved size, ratio limits, pacing, input, and the window operations.
#include "app/platform/GameForm.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/platform/EventWait.h"
#include "app/platform/ImageFileDialogImp.h"
#include "app/platform/SdlKeys.h"
#include "app/platform/SystemOpener.h"
#include "app/platform/WebViewDialogImp.h"
#include "foundation/AppNotification.h"
#include "foundation/DataNode.h"
#include "graphics/GLFunctions.h"

namespace {

// Runs the terminal's desktop window: Create opens it with its OpenGL context, Run alternates
// input and frames on one thread until something asks to quit, and the destructor takes it all
// down. HandleEvent turns SDL events into App calls, converting window points to drawable pixels
// on the way. FramePacer decides when the next frame is due and how long the loop may sleep,
// slowing down while nothing changes. The window size is kept in preference.xml, read before the
// window opens and written after the loop ends. Create must succeed before Run is called.
GameForm* currentForm = nullptr;
constexpr int32_t kDefaultWidth = 1280;
constexpr int32_t kDefaultHeight = 720;
constexpr int32_t kMinWidth = 640;
constexpr int32_t kMinHeight = 360;

std::string PreferencePath(const std::string& folder) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "preference.xml";
}

// Reads the digits at the start and ignores the rest: "1280px" gives 1280 and text without a
// number gives 0, which the callers treat as no size. Clamping comes before the cast because long
// is wider than int32_t on 64-bit Linux.
int32_t LeadingInt(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// The notification bridge's display brightness is the window's gamma, while a window exists.
SDL_Window* brightnessWindow = nullptr;

// A plain function working on a file-wide pointer, since the hook is passed as a bare function
// pointer and can't carry the window with it.
bool SetWindowBrightness(float level) {
    return brightnessWindow && SDL_SetWindowBrightness(brightnessWindow, level) == 0;
}

bool GetWindowBrightness(float& out) {
    Uint16 ramp[3][256];
    // SDL_GetWindowBrightness has no way to report failure, so reading the gamma ramp first serves
    // as the test; the ramp's contents are not used.
    if (!brightnessWindow || SDL_GetWindowGammaRamp(brightnessWindow, ramp[0], ramp[1], ramp[2]) != 0)
        return false;
    out = SDL_GetWindowBrightness(brightnessWindow);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// FramePacer

int32_t FramePacer::FramesPerSecond() const {
    // Two ways to rest: enough frames in a row without a new picture, or a window that reports
    // itself resting and has had no input for as many frames. The second lets a picture that still
    // changes slow down too. Taking the minimum means resting never raises a rate that is already
    // lower.
    const bool rest = stillFrames_ >= kFramesBeforeRest || (windowResting_ && framesSinceInput_ >= kFramesBeforeRest);
    return rest ? std::min(fps_, kRestingFps) : fps_;
}

void FramePacer::FrameDrawn(bool drawn) {
    // Both counters stop at the threshold, so they can't overflow however long the window stays
    // idle.
    stillFrames_ = drawn ? 0 : std::min(stillFrames_ + 1, kFramesBeforeRest);
    framesSinceInput_ = std::min(framesSinceInput_ + 1, kFramesBeforeRest);
}

bool FramePacer::Due(uint64_t nowMs) {
    // The wake is used up by this call, so it brings exactly one early frame.
    const bool woken = std::exchange(wake_, false);
    // The period is in whole milliseconds: at 30 frames a second it is 33, so after a frame at
    // 1000 the answer is false at 1020 and true at 1033. The rate must not be 0, as it is the
    // divisor.
    if (started_ && !woken && nowMs - lastMs_ < static_cast<uint64_t>(1000 / FramesPerSecond()))
        return false;
    started_ = true;
    // Counted from now and not from when the frame was due, so a long stall is not followed by a
    // burst of catch-up frames.
    lastMs_ = nowMs;
    return true;
}

// Leaves the wake in place for Due to consume. With a 33 ms period and 20 ms passed it returns 13;
// once the period is over it returns 0, which also keeps the unsigned subtraction from wrapping.
uint32_t FramePacer::WaitMs(uint64_t nowMs) const {
    if (!started_ || wake_)
        return 0;
    const uint64_t period = static_cast<uint64_t>(1000 / FramesPerSecond());
    const uint64_t passed = nowMs - lastMs_;
    return passed >= period ? 0 : static_cast<uint32_t>(period - passed);
}

// ---------------------------------------------------------------------------------------------------------
// Sizes

GameForm::GameForm() {
    currentForm = this;
}

GameForm::~GameForm() {
    // A newer form may have taken over the pointer, and it must survive this one's end.
    if (currentForm == this)
        currentForm = nullptr;
    AppSetWindowHost(nullptr);
    // The hooks go before the window is destroyed, so a brightness call can't reach a dead window.
    if (window_ && brightnessWindow == window_) {
        AppNotificationImp::Instance()->SetBrightnessHooks(nullptr, nullptr);
        brightnessWindow = nullptr;
    }
    // The context belongs to the window and is deleted while that still exists.
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) {
        // Run forgets the window too, but not when it ended before its loop (no display context).
        WebViewDialogImp::Instance()->SetParentView(nullptr);
        SDL_DestroyWindow(window_);
    }
    if (window_ || context_)
        SDL_Quit();
}

GameForm* GameForm::Current() {
    return currentForm;
}

// Width and height change only when their nodes are found, so the caller sets the starting values.
// A stored size that is not positive becomes 0 when the usable area is known.
bool GameForm::LoadSize(const std::string& documentsFolder, int32_t& width, int32_t& height, int32_t usableWidth,
                        int32_t usableHeight) {
    DataNode node;
    if (!node.LoadFile(PreferencePath(documentsFolder).c_str()))
        return false;
    const DataNode* w = node.FindChild("width");
    const DataNode* h = node.FindChild("height");
    // The loader may hand back the document element itself or a root above it.
    if (!w && !h) {
        if (DataNode* data = node.FindChild("data")) {
            w = data->FindChild("width");
            h = data->FindChild("height");
        }
    }
    if (w)
        width = LeadingInt(w->value);
    if (h)
        height = LeadingInt(h->value);
    // A corrupt or foreign file may hold any number: keep the window on the display and above the minimum.
    if (usableWidth > 0 && usableHeight > 0) {
        // On a 1920-wide display a stored 5000 becomes 1920 and a stored 100 becomes 640. The
        // inner minimum keeps the lower bound from passing the upper one on a display narrower
        // than 640, where std::clamp would be undefined.
        width = width > 0 ? std::clamp(width, std::min(kMinWidth, usableWidth), usableWidth) : 0;
        height = height > 0 ? std::clamp(height, std::min(kMinHeight, usableHeight), usableHeight) : 0;
    }
    return h != nullptr;
}

bool GameForm::SaveSize(const std::string& documentsFolder, int32_t width, int32_t height) {
    // Refusing an empty size keeps the file from the last good save; SaveCurrentSize relies on
    // this.
    if (width <= 0 || height <= 0)
        return false;
    DataNode node;
    node.name = "data";
    node.GetOrAddChild("width").value = std::to_string(width);
    node.GetOrAddChild("height").value = std::to_string(height);
    return node.SaveFile(PreferencePath(documentsFolder).c_str(), false, false);
}

// Only the width is ever adjusted; the height stands as given. The float product is cut to a whole
// number, and a size that isn't positive comes back unchanged, which also avoids dividing by zero.
int32_t GameForm::ClampedWidth(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return width;
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    if (ratio > kMaxRatio)
        return static_cast<int32_t>(kMaxRatio * height);
    if (ratio < kMinRatio)
        return static_cast<int32_t>(kMinRatio * height);
    return width;
}

// ---------------------------------------------------------------------------------------------------------
// Window

bool GameForm::Create(const std::string& documentsFolder) {
    documentsFolder_ = documentsFolder;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    SDL_Rect usable{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(0, &usable);
    int32_t width = 0, height = 0;
    // The result isn't needed: both sizes start at 0, and a size still missing afterwards selects
    // the default below.
    LoadSize(documentsFolder, width, height, usable.w, usable.h);
    if (width <= 0 || height <= 0) {
        width = kDefaultWidth;
        height = kDefaultHeight;
        // A default too big for the display is cut by height first: with 1280 by 680 usable, the
        // height becomes 680 and the width 1190, which is 680 times 1.75.
        if (usable.w > 0 && usable.h > 0 && (width > usable.w || height > usable.h)) {
            height = std::min(height, usable.h);
            width = std::min(usable.w, static_cast<int32_t>(height * 1.75f));
        }
    }
    width = ClampedWidth(width, height);
    window_ = SDL_CreateWindow("Market Terminal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    SDL_GLContext context = SDL_GL_CreateContext(window_);
    if (!context) {
        std::fprintf(stderr, "cannot create the OpenGL context: %s\n", SDL_GetError());
        return false;
    }
    context_ = context;
    SDL_GL_MakeCurrent(window_, context);
    SDL_GL_SetSwapInterval(0);  // the pacer sets the rate, so a swap never waits for the display
    // The loader looks functions up through SDL, which needs the context made current above.
    SetGLProcAddressFunction(&SDL_GL_GetProcAddress);
    LoadGLFunctions();
    // SDL2 starts with text input switched on where there is no on-screen keyboard; from here on
    // ShowTextInput and HideTextInput decide.
    SDL_StopTextInput();
    AppSetWindowHost(this);
    // Embedded web pages are placed over this window and follow it.
    WebViewDialogImp::Instance()->SetParentView(window_);
    brightnessWindow = window_;
    AppNotificationImp::Instance()->SetBrightnessHooks(&SetWindowBrightness, &GetWindowBrightness);
    return true;
}

// Pixels per window point, such as 2.0 when a 1280-point window has 2560 pixels. A size that can't
// be read gives 1.0, so callers may divide by it.
float GameForm::PixelScale() const {
    int32_t points = 0, pixels = 0, h = 0;
    SDL_GetWindowSize(window_, &points, &h);
    SDL_GL_GetDrawableSize(window_, &pixels, &h);
    return points > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

void GameForm::GetDrawableSize(int32_t& width, int32_t& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GameForm::SaveCurrentSize() {
    int32_t width = 0, height = 0;
    // A minimized or maximized window leaves both sizes at 0, so SaveSize writes nothing and the
    // earlier normal size survives.
    if (window_ && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
        SDL_GetWindowSize(window_, &width, &height);
    SaveSize(documentsFolder_, width, height);
}

void GameForm::OnResized() {
    int32_t width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    // SDL cannot hold the ratio itself: one correction per resize, and none when the size already fits, so
    // the correction's own resize event ends the exchange.
    const bool maximized = SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN);
    // Worked out in window points, as SDL_SetWindowSize expects, while the frame change below is
    // reported in pixels. A difference of one point is ignored, which allows for rounding.
    const int32_t wanted = ClampedWidth(width, height);
    if (!maximized && width > 0 && height > 0 && std::abs(wanted - width) > 1)
        SDL_SetWindowSize(window_, wanted, height);
    int32_t pixelsWide = 0, pixelsHigh = 0;
    GetDrawableSize(pixelsWide, pixelsHigh);
    AppFrameChanged(pixelsWide, pixelsHigh, (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
}

// False means the terminal should close; Run then sets quit_. An event without a case of its own
// counts as handled.
bool GameForm::HandleEvent(const void* raw) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    const float scale = PixelScale();
    // SDL gives positions in window points and the App calls take pixels: at a scale of 2, a click
    // at 300 is passed on as 600.
    auto px = [scale](int32_t v) { return static_cast<int32_t>(v * scale); };
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED: OnResized(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: pacer_.SetFramesPerSecond(kFocusedFps); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: pacer_.SetFramesPerSecond(kUnfocusedFps); break;
        default: break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            AppMouseDown(0, px(event.button.x), px(event.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            AppMouseRelease(0, px(event.button.x), px(event.button.y));
            // The second click of a double click sends this extra call, after its release.
            if (event.button.clicks >= 2)
                AppMouseUp(0, px(event.button.x), px(event.button.y));
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            // A right click is sent whole when the button goes up: press, right-button call and
            // release at the same point. Its button-down event is ignored above, so the press
            // isn't sent twice.
            AppMouseDown(0, px(event.button.x), px(event.button.y));
            AppRightMouseUp();
            AppMouseRelease(0, px(event.button.x), px(event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        AppMouseMove(0, px(event.motion.x), px(event.motion.y));
        break;
    case SDL_MOUSEWHEEL: {
        int32_t x = 0, y = 0;
        // The wheel position is taken from the current pointer, and each notch counts as 100
        // units.
        SDL_GetMouseState(&x, &y);
        AppScrollWheel(px(x), px(y), static_cast<float>(event.wheel.y) * 100.0f);
        break;
    }
    case SDL_KEYDOWN: {
        const SDL_Keycode sym = event.key.keysym.sym;
        const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
        // The repeat check stops a held key from writing the capture again and again.
        if (sym == SDLK_F12 && !event.key.repeat) {
            // The window's own capture, into the documents folder; no screen reacts to it, so it can be taken
            // of any screen without changing what shows.
            int32_t width = 0, height = 0;
            GetDrawableSize(width, height);
            std::string path = documentsFolder_;
            if (!path.empty() && path.back() != '/')
                path += '/';
            AppRequestScreenshot(0, 0, width, height, path + "screencapture.png", false);
            break;
        }
        const MappedKey key = MapSdlKey(sym, ctrl);
        // Going back takes priority over a key code, and a key that maps to code 0 is dropped.
        if (key.back)
            AppBackRequest();
        else if (key.code != 0)
            AppKeyDown(key.code);
        break;
    }
    case SDL_KEYUP: {
        const SDL_Keycode sym = event.key.keysym.sym;
        if (sym == SDLK_LCTRL || sym == SDLK_RCTRL)
            AppFlagsChanged(17);
        else if (sym == SDLK_LSHIFT || sym == SDLK_RSHIFT)
            AppFlagsChanged(16);
        break;
    }
    case SDL_TEXTINPUT:
        AppTextInput(event.text.text);
        break;
    default:
        break;
    }
    return true;
}

// Returns 1 when the display can't be created, before the loop and without saving the size; 0
// after a normal end.
int GameForm::Run(const std::string& resourceFolder, const std::string& documentsFolder) {
    int32_t width = 0, height = 0;
    GetDrawableSize(width, height);
    if (!AppCreateContext(width, height, resourceFolder, documentsFolder, context_)) {
        std::fprintf(stderr, "cannot start the terminal's display\n");
        return 1;
    }
    pacer_.SetFramesPerSecond((SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) ? kFocusedFps : kUnfocusedFps);
    while (!quit_) {
        SDL_Event event;
        // Input and frames take turns on this thread; between frames the loop sleeps in the event wait.
        const uint32_t wait = pacer_.WaitMs(SDL_GetTicks64());
        bool replied = false;
        const bool input =
            WaitEventOrTransfers(window_, AppGetConnection(), &event, std::max<uint32_t>(wait, 1), &replied);
        // A finished transfer may change what is shown, so the next frame doesn't wait out its
        // period, even at the resting rate.
        if (replied)
            pacer_.Wake();
        if (input) {
            // Any event draws the next frame: an exposed, resized or refocused window may have lost its
            // contents, and input is answered on screen at once.
            AppInvalidateFrame();
            // Counts as a drawn frame to clear the still count, so a rate lowered by an unchanged
            // picture is back up before the events are handled.
            pacer_.FrameDrawn(true);
            pacer_.InputArrived();
            // The wait has already taken the first event off the queue, so it is handled before
            // polling for more. Draining the queue here lets one frame answer a whole batch of
            // input.
            do {
                if (!HandleEvent(&event))
                    quit_ = true;
            } while (!quit_ && SDL_PollEvent(&event));
        }
        // Leaves before drawing, so no frame is made once quitting has been asked for.
        if (quit_)
            break;
        if (pacer_.Due(SDL_GetTicks64())) {
            // An unchanged picture is neither drawn nor shown: the window keeps showing the last one. A drawn
            // one is shown by copying what it repainted where the window system can, else by a swap.
            const bool drawn = AppDrawFrame();
            if (drawn && !AppPresentFrame())
                SDL_GL_SwapWindow(window_);
            pacer_.FrameDrawn(drawn);
            pacer_.SetWindowResting(AppFramesResting());
            // GTK, and with it the web views, takes one step a frame on this thread.
            WebViewDialogImp::Instance()->Pump();
            ImageFileDialogImp::Instance()->Pump();
        }
    }
    // The window and its context are still alive here, as only the destructor destroys them, so
    // the shutdown can use both and SaveCurrentSize can still read the size.
    AppShutdown();
    ImageFileDialogImp::Instance()->Cancel();
    WebViewDialogImp::Instance()->Hide();
    WebViewDialogImp::Instance()->SetParentView(nullptr);
    SaveCurrentSize();
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Window operations

void GameForm::Quit() {
    // Only raises the flag; Run sees it after the current event or frame and then shuts down in
    // order.
    quit_ = true;
}

void GameForm::Maximize() {
    if (window_)
        SDL_MaximizeWindow(window_);
}

void GameForm::Restore() {
    if (window_)
        SDL_RestoreWindow(window_);
}

void GameForm::Minimize() {
    if (window_)
        SDL_MinimizeWindow(window_);
}

bool GameForm::OpenExternal(const std::string& pathOrUrl) {
    // Files too: the update screen hands over the downloaded package for the system's installer.
    return SystemOpener::Open(pathOrUrl, true);
}

void GameForm::ShowTextInput(const int32_t rect[4]) {
    const float scale = PixelScale();
    // The reverse of the conversion in HandleEvent: the rectangle comes in pixels and SDL wants
    // points, so 600 becomes 300 at a scale of 2.
    SDL_Rect area{static_cast<int>(rect[0] / scale), static_cast<int>(rect[1] / scale),
                  static_cast<int>(rect[2] / scale), static_cast<int>(rect[3] / scale)};
    // Updated on every call, so the input method follows the field when it moves, while text input
    // itself is started only once.
    SDL_SetTextInputRect(&area);
    if (!textInput_) {
        SDL_StartTextInput();
        textInput_ = true;
    }
}

void GameForm::HideTextInput() {
    if (textInput_) {
        SDL_StopTextInput();
        textInput_ = false;
    }
}
