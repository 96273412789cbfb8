// The stand-alone trading window: its own display, bitmap cache, screen manager and fonts, and the trading
// screen opened in it.
#include "app/shell/AppCore.h"

#include <memory>

#include "graphics/MyFont.h"
#include "graphics/ShapeFontIOS.h"
#include "graphics/VCBitmapCache.h"
#include "graphics/glesDisplay.h"
#include "screens/stock/ShellScreens.h"
#include "ui/CustomUI.h"
#include "ui/UIManager.h"

namespace {

// Keeps a second window's drawing objects in one static record and runs the trading screen on
// them. Opening builds display, bitmap cache, manager and fonts in that order, then makes the
// screen and opens it. Each frame makes the three objects current again before updating and
// drawing, because those current pointers are shared with the rest of the program. Closing takes
// the objects down in reverse.
struct TradingWindow {
    // Members are destroyed in reverse order, so at process exit too the manager goes before the
    // cache and the cache before the display.
    std::unique_ptr<glesDisplay> display;
    std::unique_ptr<VCBitmapCache> bitmapCache;
    std::unique_ptr<CustomUIManager> manager;
    UI* screen = nullptr;  // the manager's
    // Expires with the screen, which the raw pointer alone cannot show.
    std::weak_ptr<const UI*> screenLife;
};

TradingWindow& TradingWindowState() {
    static TradingWindow window;
    return window;
}

}  // namespace

bool AppOpenTradingWindow(int32_t width, int32_t height, void* context, const std::string& stockNo,
                          float price, int32_t side) {
    // Runs before the arguments are checked, so a call with width 0 also closes the window already
    // open.
    AppCloseTradingWindow();
    if (!context || width <= 0 || height <= 0)
        return false;
    TradingWindow& window = TradingWindowState();
    window.display = std::make_unique<glesDisplay>();
    window.display->SetSize(width, height);
    const int32_t viewport[4] = {0, 0, width, height};
    window.display->SetViewport(viewport);
    if (!window.display->Init()) {
        window.display.reset();
        return false;
    }
    // From here on a failure has to go through AppCloseTradingWindow, which also clears the
    // current pointers; before this, dropping the display was enough.
    SetCurrentDisplay(window.display.get());
    window.bitmapCache = std::make_unique<VCBitmapCache>();
    SetCurrentBitmapCache(window.bitmapCache.get());
    window.manager = std::make_unique<CustomUIManager>();
    window.manager->SetCurrent();
    window.manager->Resize(width, height);
    ShapeFontIOS* font = ShapeFontIOS::Create();
    window.display->SetTextCache(256, 256, 1000);
    if (font)
        window.display->AddFont(font);
    MyFont::CreateFonts(font);

    // The watch lists' trading screen, made by class name. The manager owns the screen from here on, opened
    // or not, as every screen it makes.
    std::unique_ptr<CustomUI> made = CreateCustomUIByClassName(OrderTicket::kClassName);
    // Null both when no screen was made and when it is of another class, so one test covers both.
    auto* ticket = dynamic_cast<OrderTicket*>(made.get());
    if (!ticket) {
        AppCloseTradingWindow();
        return false;
    }
    // Side comes before price here, the reverse of this function's own parameters. Both are
    // numbers that convert silently, so a swap would still compile.
    ticket->SetOrderInput(stockNo, side, price);
    CustomUI* screen = made.release();
    window.screen = screen;
    // Taken before Open, so a screen that closes while opening is noticed too.
    window.screenLife = screen->GetLifeToken();
    if (!screen->Open(true)) {
        AppCloseTradingWindow();
        return false;
    }
    return true;
}

UI* AppGetTradingScreen() {
    TradingWindow& window = TradingWindowState();
    return window.screen && !window.screenLife.expired() ? window.screen : nullptr;
}

bool AppDrawTradingWindow(float dt) {
    TradingWindow& window = TradingWindowState();
    if (!window.display || !window.manager)
        return false;
    SetCurrentDisplay(window.display.get());
    SetCurrentBitmapCache(window.bitmapCache.get());
    window.manager->SetCurrent();
    // An update may close the screen; the frame is still drawn and answers true, as only display
    // and manager are tested.
    window.manager->Update(dt);
    window.display->BeginDraw();
    window.display->Clear(0xff181410u);
    window.manager->DrawControls();
    window.display->EndDraw();
    return true;
}

UIManager* AppGetTradingWindowManager() {
    return TradingWindowState().manager.get();
}

void AppCloseTradingWindow() {
    TradingWindow& window = TradingWindowState();
    if (!window.display && !window.manager)
        return;
    // The manager goes first because it owns the screen, which may still use the cache and
    // display.
    window.manager.reset();
    window.screen = nullptr;
    window.screenLife.reset();
    // Cleared only if it is this window's, so another window's cache stays current. The comparison
    // has to come before the reset, which nulls the pointer.
    if (GetCurrentBitmapCache() == window.bitmapCache.get())
        SetCurrentBitmapCache(nullptr);
    window.bitmapCache.reset();
    if (GetCurrentDisplay() == window.display.get())
        SetCurrentDisplay(nullptr);
    window.display.reset();
}
