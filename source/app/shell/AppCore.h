// The application core: the App entries the window shell calls (start-up, frame, resize, input, shut-down)
// and the ones screens call (window operations, messages, screenshots).
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class GameCenter;
class HTTPConnectionImp;
class UI;
class UIManager;
class UserProfile;
class VisualComponent;

// What the core asks of the window it draws into; the desktop shell's GameForm answers. Without one the
// window operations do nothing and AppOpenExternal answers false.
class AppWindowHost {
public:
    virtual ~AppWindowHost() = default;
    virtual void Quit() = 0;
    virtual void Maximize() = 0;
    virtual void Restore() = 0;
    virtual void Minimize() = 0;
    virtual bool OpenExternal(const std::string& pathOrUrl) = 0;
    // Text input for the focused edit: shown with the edit's rectangle in window pixels, or hidden.
    virtual void ShowTextInput(const int32_t rect[4]) = 0;
    virtual void HideTextInput() = 0;
};
void AppSetWindowHost(AppWindowHost* host);

// Clocks of the frame loop; tests replace them (null restores GetTickMs and GetTaipeiTime).
void AppSetClocks(std::function<uint64_t()> tickMs, std::function<void(std::tm&)> taipeiTime);

// ---- Life ----
// Runs the start-up in its fixed order; the GL context is current and its functions loaded. False when the
// display could not be made (nothing else is then left running).
bool AppCreateContext(int32_t width, int32_t height, const std::string& workingDir, const std::string& savingDir,
                      void* context);
// Tears everything down in reverse; safe to call when the start-up never ran.
void AppShutdown();
bool AppIsRunning();

// ---- Frame, resize and input (window pixels, origin top left) ----
// Runs one frame: the updates always, the drawing only when the picture changed (UIManager::FrameDue) or a
// capture waits. True when the frame was drawn, so the window presents it; false leaves the last picture.
bool AppDrawFrame();
// Shows the frame AppDrawFrame drew last by copying what it repainted to the window; false when the window
// system cannot, and then the caller swaps.
bool AppPresentFrame();
// The next frame is drawn whatever changed: the window was exposed, resized or focused, or input arrived.
void AppInvalidateFrame();
// Whether the window's picture rests (UIManager::Resting), so that frames faster than its live beat show
// nothing new; false while a capture waits.
bool AppFramesResting();
void AppFrameChanged(int32_t width, int32_t height, bool fullScreen);
void AppMouseDown(int32_t button, int32_t x, int32_t y);
void AppMouseRelease(int32_t button, int32_t x, int32_t y);
void AppMouseMove(int32_t button, int32_t x, int32_t y);
void AppMouseUp(int32_t flag, int32_t x, int32_t y);
void AppRightMouseUp();
void AppScrollWheel(int32_t x, int32_t y, float delta);
void AppKeyDown(int32_t key);
void AppFlagsChanged(int32_t key);
void AppTextInput(const char* text);
// The back or close request (Escape): message 1 to the current manager.
void AppBackRequest();

// ---- For screens and bridges ----
void AppWakeUp(float seconds, int32_t force);
float AppIdleCountdown();
void AppSoftKeyboardEvent(int32_t id, uint64_t p1, uint64_t p2);
// Text input at the focused edit's caret (nothing without a focused edit or a window), and its end.
void AppStartTextInput();
void AppStopTextInput();
bool AppSendMessage(int32_t id, uint64_t p1, uint64_t p2);
void AppCloseAllStompClients();
void AppResetAllQuoteData();
void AppBeginQuoteReset();
void AppEndQuoteReset();
void AppDailyReset();
// The rectangle is clamped to the display when the next frame captures it; ".jpg" or ".png" ends the path.
// Announced captures end with message 325 to the screens; the window's own capture key is not announced.
void AppRequestScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& path,
                          bool announce = true);
void AppQuit();
void AppMaximizeWindow();
void AppRestoreWindow();
void AppMinimizeWindow();
bool AppIsMaximized();
bool AppOpenExternal(const std::string& pathOrUrl);
const std::string& AppGetSavingDir();
void AppGetViewInsets(int32_t* top, int32_t* bottom, int32_t* left, int32_t* right);
void AppGetUIScale(float& x, float& y);
// When the day's data were last reset (UTC+8 wall clock).
void AppGetLastReset(std::tm& out);
// The edit that holds the keyboard focus, or null (also once it or its screen is gone).
VisualComponent* AppGetFocusedEdit();

// The objects the start-up made (null before it and after the shut-down).
HTTPConnectionImp* AppGetConnection();
GameCenter* AppGetGameCenter();
UIManager* AppGetManager();

// ---- The stand-alone trading window ----
// Sets up a display, bitmap cache, screen manager and fonts of its own on the caller's current GL context (a
// second window the program's own start-up does not make) and opens the simulated trading screen there for
// the stock, side (0 buy, 1 sell) and price (above 0 a limit, 0 a market order, below 0 none). A second call
// closes the first window's objects first. False when the display or the screen could not be made.
bool AppOpenTradingWindow(int32_t width, int32_t height, void* context, const std::string& stockNo,
                          float price, int32_t side);
// That window's screen manager and its trading screen (null when none is open or the screen has closed).
UIManager* AppGetTradingWindowManager();
UI* AppGetTradingScreen();
// One frame of that window: its screens advance by dt and are drawn on the caller's current context.
bool AppDrawTradingWindow(float dt);
void AppCloseTradingWindow();
