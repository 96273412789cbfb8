// The application core: start-up and shut-down in their fixed orders, the frame, the morning reset, screen
// captures, resizing and input forwarding. Everything runs on the one UI thread.
#include "app/shell/AppCore.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/AppPresetTables.h"
#include "app/ImageFetch.h"
#include "app/ResourceUpdater.h"
#include "app/platform/AudioRecorderImp.h"
#include "app/platform/FBFriendFetcher.h"
#include "app/platform/HTTPConnectionImp.h"
#include "app/platform/InternetStateImp.h"
#include "app/platform/SoftKeyboardImp.h"
#include "app/platform/TextClipboardImp.h"
#include "app/platform/WebViewDialogImp.h"
#include "app/screens/ClipboardMenuUI.h"
#include "app/screens/LoadingUI.h"
#include "app/screens/LoginUI.h"
#include "app/screens/ShellScreens.h"
#include "app/screens/UpdateUI.h"
#include "app/screens/mainframe/MainFrameUI.h"
#include "app/shell/AppShellServices.h"
#include "app/shell/ControlDump.h"
#include "app/shell/DailyReset.h"
#include "controls/CaptionWatch.h"
#include "controls/VCContainer.h"
#include "controls/VCEdit.h"
#include "datacenter/GameCenter.h"
#include "datacenter/ServiceConfig.h"
#include "foundation/AppNotification.h"
#include "foundation/AsyncTask.h"
#include "foundation/Clock.h"
#include "foundation/IFileSystem.h"
#include "foundation/UserProfile.h"
#include "graphics/FrameReadback.h"
#include "graphics/RetainedFrame.h"
#include "graphics/ImageFileIO.h"
#include "graphics/MyFont.h"
#include "graphics/ShapeFontIOS.h"
#include "graphics/SubBufferPresenter.h"
#include "graphics/VCBitmap.h"
#include "graphics/VCBitmapCache.h"
#include "graphics/glesDisplay.h"
#include "net/FeedEndpoints.h"
#include "net/FeedTokens.h"
#include "net/FinancialDrexoStomp.h"
#include "net/InternetState.h"
#include "net/LumeriFutureStomp.h"
#include "net/LumeriStockMatchingStomp.h"
#include "net/LumeriStockMinuteKBarStomp.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockSellBuyStomp.h"
#include "net/LumeriStockStomp.h"
#include "net/NyrelExponentStompClient.h"
#include "net/NyrelStockStompClient.h"
#include "net/NyrelStompClient.h"
#include "screens/Screens.h"
#include "ui/FunnelPickUI.h"
#include "ui/LayoutScaling.h"
#include "ui/MessageBoxUI.h"
#include "ui/ShellServices.h"
#include "ui/SidePanel.h"
#include "ui/TextIds.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"

namespace {

// Set by ControlDumpSignal while MT_CONTROL_DUMP names a file: the end-to-end test asks for the control dump
// alone, as it waits for a screen, without a capture (and the whole frame drawn for it) each time it looks.
volatile std::sig_atomic_t controlDumpAsked = 0;

void AskForControlDump(int) {
    controlDumpAsked = 1;
}

struct Screenshot {
    bool announce = true;  // the window's own capture (F12) is not a screen's, so no screen hears of it
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::string path;
};

// The core's process-wide state: one window, one of each object, owned from start-up to shut-down.
struct Core {
    std::unique_ptr<glesDisplay> display;
    // The window's picture between frames, which a frame repaints only where it changed: left in the back
    // buffer when frames are shown by copies, else kept off screen.
    std::unique_ptr<RetainedFrame> frame;
    SubBufferPresenter presenter;
    // The frame drawn last and not yet shown: its size, and its repainted area unless it was drawn whole.
    bool framePending = false;
    bool framePartial = false;
    int32_t frameSize[2] = {0, 0};
    int32_t frameArea[4] = {0, 0, 0, 0};
    std::unique_ptr<VCBitmapCache> bitmapCache;
    std::unique_ptr<CustomUIManager> manager;
    // While the control dump is asked for: the loading notices each drawn frame shows.
    std::unique_ptr<CaptionWatch> loadingWatch;
    std::unique_ptr<TextClipboardImp> clipboard;
    std::unique_ptr<HTTPConnectionImp> connection;
    std::unique_ptr<UserProfile> profile;
    std::unique_ptr<AsyncTaskQueue> taskQueue;
    std::unique_ptr<GameCenter> center;
    std::string savingDir;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    uint32_t lastFrameTick = 0;
    std::tm lastReset{};
    float idleCountdown = 0.0f;
    // In the order asked: a capture asked before the frame that takes an earlier one is not lost to it.
    std::vector<Screenshot> screenshots;
    bool maximized = false;
    bool wideMode = false;
    int32_t panelWidth = 0;
    int32_t lastPoint[2] = {0, 0};
    // The focused edit with its life token, so a deleted edit is never handed out.
    VisualComponent* focusedEdit = nullptr;
    std::weak_ptr<const int> focusedEditLife;
    bool running = false;
};

Core& State() {
    static Core core;
    return core;
}

AppWindowHost* windowHost = nullptr;
std::function<uint64_t()> tickClock;
std::function<void(std::tm&)> taipeiClock;

uint64_t NowMs() {
    return tickClock ? tickClock() : GetTickMs();
}

void TaipeiNow(std::tm& out) {
    if (taipeiClock)
        taipeiClock(out);
    else
        GetTaipeiTime(out);
}

// Every entry works on this window's objects.
bool MakeCurrent() {
    Core& core = State();
    if (core.display)
        SetCurrentDisplay(core.display.get());
    if (core.manager)
        core.manager->SetCurrent();
    if (core.bitmapCache)
        SetCurrentBitmapCache(core.bitmapCache.get());
    return core.manager != nullptr;
}

void AppBitmapLoadHook(int32_t event, VCBitmap* bitmap) {
    const Core& core = State();
    // FIXME: bitmaps marked to keep their size are rescaled too; the bitmap has no such mark yet.
    if (event == BitmapCacheReleased || !bitmap)
        return;
    if (core.scaleX == 1.0f && core.scaleY == 1.0f)
        return;
    const int32_t width = static_cast<int32_t>(bitmap->GetWidth() * core.scaleX + 0.5f);
    const int32_t height = static_cast<int32_t>(bitmap->GetHeight() * core.scaleY + 0.5f);
    if (width > 0 && height > 0)
        bitmap->Resize(width, height, true);
}

void AppInstallFonts() {
    Core& core = State();
    core.display->RemoveAllFonts();
    ShapeFontIOS* font = ShapeFontIOS::Create();
    core.display->SetTextCache(256, 256, 1000);
    if (font)
        core.display->AddFont(font);
    core.display->SetTextScale(core.scaleX, core.scaleY);
    MyFont::CreateFonts(font);
}

VCEdit* LiveFocusedEdit() {
    Core& core = State();
    if (!core.focusedEdit || core.focusedEditLife.expired()) {
        core.focusedEdit = nullptr;
        return nullptr;
    }
    return static_cast<VCEdit*>(core.focusedEdit);
}

void ShowTextInputFor(VisualComponent* control) {
    if (!windowHost || !control)
        return;
    int32_t rect[4] = {control->left, control->top, control->width, control->height};
    if (auto* edit = dynamic_cast<VCEdit*>(control))
        rect[0] += edit->caretX;
    windowHost->ShowTextInput(rect);
}

// The container's focus changes: the manager already posts message 343; the core keeps the edit and shows or
// hides the keyboard for it.
void AppFocusChanged(VisualComponent* control) {
    Core& core = State();
    if (auto* edit = dynamic_cast<VCEdit*>(control)) {
        core.focusedEdit = edit;
        core.focusedEditLife = edit->LifeToken();
        SoftKeyboardImp::Instance()->Show(edit->text.c_str(), edit->caret, edit->inputType);
        return;
    }
    VCEdit* previous = LiveFocusedEdit();
    if (previous && previous->inputType < 0)
        return;
    core.focusedEdit = nullptr;
    core.focusedEditLife.reset();
    SoftKeyboardImp::Instance()->Hide();
}

// An edit asks for the clipboard menu (a right-button release on it).
void AppOpenClipboardMenu(VCEdit* edit) {
    UIManager* manager = UIManager::GetCurrent();
    auto* menu = manager ? dynamic_cast<ClipboardMenuUI*>(manager->FindByName("ClipboardMenuUI")) : nullptr;
    if (!menu)
        return;
    menu->ShowFor(edit);
    menu->SetVisible(true);
}

// The scale of fonts and pictures: the design area fitted to the window's width, as the screens fit their
// layouts, both at start-up and after every resize, so text and bitmaps always match the controls they sit in.
void SetUIScaleFromWindow(int32_t width, int32_t height) {
    Core& core = State();
    int32_t rect[4] = {0, 0, 0, 0};
    const int32_t size[2] = {width, height};
    FitDesignArea(rect, size, true);
    core.scaleX = static_cast<float>(rect[2] - rect[0]) / kDesignWidth;
    core.scaleY = static_cast<float>(rect[3] - rect[1]) / kDesignHeight;
}

bool EndsWith(const std::string& text, const char* suffix) {
    const std::string end(suffix);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void PostScreenshotResult(int32_t result, const std::string& path) {
    UIMessage message;
    message.id = kMsgScreenshot;
    message.p1 = static_cast<uint64_t>(result);
    message.text = std::make_shared<const std::string>(path);
    if (UIManager* manager = UIManager::GetCurrent())
        manager->PostMessage(message);
}

// A capture of the frame just drawn, clamped to the display; the path's suffix picks JPEG (quality 90) or
// PNG.
void CaptureScreenshot(const Screenshot& request) {
    Core& core = State();
    int32_t displayWidth = 0, displayHeight = 0;
    core.display->GetSize(displayWidth, displayHeight);
    const int32_t left = std::clamp(request.left, 0, displayWidth);
    const int32_t top = std::clamp(request.top, 0, displayHeight);
    const int32_t right = std::clamp(request.right, 0, displayWidth);
    const int32_t bottom = std::clamp(request.bottom, 0, displayHeight);
    const int32_t width = right - left;
    const int32_t height = bottom - top;
    const bool jpeg = EndsWith(request.path, ".jpg");
    const bool png = EndsWith(request.path, ".png");
    int32_t result = 0;
    if (width > 0 && height > 0 && (jpeg || png)) {
        // Left unfilled: the read-back writes every byte, and filling a full window's buffer first cost an
        // unoptimised (test) build a noticeable share of each capture.
        const size_t size = static_cast<size_t>(width) * height * 4;
        const std::unique_ptr<uint8_t[]> pixels(new uint8_t[size]);
        uint8_t* const data = pixels.get();
        if (ReadFramePixels(left, displayHeight - bottom, width, height, data)) {
            // Opaque whatever the frame buffer's alpha.
            for (size_t i = 3; i < size; i += 4)
                data[i] = 255;
            // OpenGL's rows come bottom first, so both writers flip them.
            const bool written = jpeg ? ImageFileIO::SaveJpeg(request.path, width, height, 4, width * 4, data, 90, true)
                                      : ImageFileIO::SavePng(request.path, width, height, 4, width * 4, data, true);
            result = written ? 1 : 0;
        }
    }
    // The end-to-end test reads what the capture shows as controls beside its pixels.
    if (const char* dump = std::getenv(kControlDumpVariable); dump && *dump && core.manager)
        WriteControlDump(*core.manager, dump);
    if (request.announce)
        PostScreenshotResult(result, request.path);
}

void UpdateStompClients(float dt) {
    FinancialDrexoStomp::UpdateAll(dt);
    LumeriFutureStomp::UpdateAll(dt);
    LumeriCBStockStomp::UpdateAll(dt);
    LumeriStockStomp::UpdateAll(dt);
    LumeriStockMatchingStomp::UpdateInstance(dt);
    LumeriStockSellBuyStomp::UpdateInstance(dt);
    LumeriStockMinuteKBarStomp::UpdateAll(dt);
    NyrelExponentStompClient::UpdateInstance(dt);
    NyrelStockStompClient::UpdateAll(dt);
}

bool StompOnline() {
    return InternetStateImp::Instance()->IsConnected();
}

void StompBroadcast(int32_t id, uint64_t p1, uint64_t p2) {
    BroadcastFeedNotice(id, p1, p2);
}

void StompBroadcastText(int32_t id, const std::string& text, uint64_t p2) {
    BroadcastFeedKeyNotice(id, text, p2);
}

// A feed URL where the connection's host rewrite sends the services (MT_SERVICE_REWRITE, or a test's): the
// feeds live beside the services, so wss is rewritten as https of the same origin would be, and ws as http.
std::string FollowServiceRewrite(const char* configured) {
    static const std::pair<std::string_view, std::string_view> kSchemes[] = {{"wss://", "https://"},
                                                                             {"ws://", "http://"}};
    std::string url = configured ? configured : "";
    HTTPConnectionImp* connection = State().connection.get();
    for (const auto& [feedScheme, webScheme] : kSchemes) {
        if (!connection || url.compare(0, feedScheme.size(), feedScheme) != 0)
            continue;
        std::string web = std::string(webScheme) + url.substr(feedScheme.size());
        if (!connection->ApplyHostRewrite(web))
            return url;
        for (const auto& [backFeed, backWeb] : kSchemes) {
            if (web.compare(0, backWeb.size(), backWeb) == 0)
                return std::string(backFeed) + web.substr(backWeb.size());
        }
        return url;  // rewritten to no web URL at all: the configured one is the better guess
    }
    return url;
}

// Where the feeds connect and what they present: the configured URLs where the services went, and the role's
// feed and the tokens as the data centre holds them when a client starts connecting.
void InstallFeedSources() {
    using FeedEndpoints::Feed;
    FeedEndpoints::SetSource(Feed::kNyrelStock, [] { return FollowServiceRewrite(ConfigNyrelStockWsUrl()); });
    FeedEndpoints::SetSource(Feed::kIndex, [] { return FollowServiceRewrite(ConfigIndexWsUrl()); });
    FeedEndpoints::SetSource(Feed::kLumeriStock,
                             [] { return FollowServiceRewrite(ConfigLumeriStockWsUrl()); });
    FeedEndpoints::SetSource(Feed::kLumeriFuture,
                             [] { return FollowServiceRewrite(ConfigLumeriFutureWsUrl()); });
    FeedEndpoints::SetSource(Feed::kRole, [] {
        GameCenter* center = State().center.get();
        return center ? FollowServiceRewrite(center->RoleWebSocketUrl()) : std::string();
    });
    FeedTokens::SetDataTokenSource([] {
        GameCenter* center = State().center.get();
        return center ? center->dataToken : std::string();
    });
    FeedTokens::SetRoleTokenSource([] {
        GameCenter* center = State().center.get();
        return center ? std::string(center->RoleServiceToken()) : std::string();
    });
}

void RemoveFeedSources() {
    using FeedEndpoints::Feed;
    for (Feed feed : {Feed::kNyrelStock, Feed::kIndex, Feed::kLumeriStock, Feed::kLumeriFuture, Feed::kRole})
        FeedEndpoints::SetSource(feed, nullptr);
    FeedTokens::SetDataTokenSource(nullptr);
    FeedTokens::SetRoleTokenSource(nullptr);
}

}  // namespace

void AppSetWindowHost(AppWindowHost* host) {
    windowHost = host;
}

void AppSetClocks(std::function<uint64_t()> tickMs, std::function<void(std::tm&)> taipeiTime) {
    tickClock = std::move(tickMs);
    taipeiClock = std::move(taipeiTime);
}

// ---------------------------------------------------------------------------------------------------------
// Start-up and shut-down

bool AppCreateContext(int32_t width, int32_t height, const std::string& workingDir, const std::string& savingDir,
                      void* /*context*/) {
    Core& core = State();
    if (core.running)
        return true;  // one start-up per process; the objects of the first stay in use
    core.savingDir = savingDir;
    // The data centre asks reachability through net's bridge; the monitor lives as long as the process.
    InternetState::Install(InternetStateImp::Instance());
    // The version the member service compares is the configured one (release text and build suffix).
    AppNotificationImp::Instance()->SetAppVersion(std::string(ConfigVersionText()) + ConfigBuildText());
    GetFileSystem()->ChangeDir(workingDir.c_str());
    AppLoadPresetTables();
    // Layouts, their pictures and the bitmap fonts live in the resource folder's "ui" folder.
    GetFileSystem()->ChangeDir("ui");

    core.display = std::make_unique<glesDisplay>();
    if (!core.display->Init()) {
        core.display.reset();
        AppClearPresetTables();
        return false;
    }
    core.display->SetSize(width, height);
    const int32_t viewport[4] = {0, 0, width, height};
    core.display->SetViewport(viewport);
    SetCurrentDisplay(core.display.get());

    core.bitmapCache = std::make_unique<VCBitmapCache>();
    core.bitmapCache->SetLoadHook(&AppBitmapLoadHook);
    SetUIScaleFromWindow(width, height);

    core.manager = std::make_unique<CustomUIManager>();
    core.manager->Resize(width, height);
    if (const char* dump = std::getenv(kControlDumpVariable); dump && *dump) {
        std::signal(ControlDumpSignal(), &AskForControlDump);
        core.loadingWatch = std::make_unique<CaptionWatch>();
        CaptionWatch::SetCurrent(core.loadingWatch.get());
    }
    VCContainer* container = core.manager->GetContainer();
    container->focusCallback = [report = container->focusCallback](VisualComponent* control) {
        if (report)
            report(control);
        AppFocusChanged(control);
    };
    container->caretCallback = [](VisualComponent* control) {
        if (control == LiveFocusedEdit())
            ShowTextInputFor(control);
    };
    MakeCurrent();
    AppInstallFonts();

    core.clipboard = std::make_unique<TextClipboardImp>();
    core.clipboard->menuHook = &AppOpenClipboardMenu;
    // The indicator filter's help link leaves for the system's browser through the web view bridge.
    FunnelPickUI::SetBrowserOpener(
        [](const std::string& address) { return WebViewDialogImp::Instance()->OpenInBrowser(address.c_str()); });
    core.connection = std::make_unique<HTTPConnectionImp>();
    // "from=to": requests whose URL begins with `from` go to `to` instead, so one build can be pointed at a
    // simulator on other ports (the end-to-end tests do) without rebuilding; the live feeds follow.
    if (const char* rewrite = std::getenv("MT_SERVICE_REWRITE"); rewrite && *rewrite) {
        const std::string pair = rewrite;
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && equals > 0)
            core.connection->SetHostRewrite(pair.substr(0, equals), pair.substr(equals + 1));
    }
    std::string documents = savingDir;
    if (documents.empty() || documents.back() != '/')
        documents += '/';
    SetImageFetchContext(core.connection.get(), documents);

    core.profile = std::make_unique<UserProfile>(documents);
    core.profile->Load((documents + "user_profile.xml").c_str());
    AppReloadPresetTables(documents, core.profile->LastUpdateTime, core.profile->LastBrokersUpdateTime);
    ResourceUpdater::Instance()->Init(core.connection.get(), documents);
    FBFriendFetcher::Select("facebook");

    core.taskQueue = std::make_unique<AsyncTaskQueue>();
    core.taskQueue->Start(1);
    core.center = std::make_unique<GameCenter>(core.connection.get());

    StompClientHost host;
    host.taskQueue = core.taskQueue.get();
    host.isOnline = &StompOnline;
    host.broadcast = &StompBroadcast;
    host.broadcastText = &StompBroadcastText;
    NyrelStompClient::SetHost(host);
    InstallFeedSources();
    LumeriFutureStomp::CreatePool();
    LumeriCBStockStomp::CreatePool();
    LumeriStockStomp::CreatePool();
    LumeriStockMinuteKBarStomp::CreatePool();
    NyrelStockStompClient::CreatePool();
    FinancialDrexoStomp::CreatePool();

    core.lastFrameTick = static_cast<uint32_t>(NowMs());
    TaipeiNow(core.lastReset);
    AppWakeUp(30.0f, 1);
    core.running = true;

    // The screens reach the window and the platform through the shell's services; the main frame makes its
    // pages by class name from the shell's and the areas' registrations.
    SetShellServices(&AppShellServices());
    RegisterShellScreens();
    RegisterScreens();
    // A completed sign-in hands over to the main frame.
    SetMainFrameOpener(&OpenMainFrame);
    // The first screens: the version check, the busy indicator on top, the parentless message box.
    auto update = std::make_unique<UpdateUI>();
    if (update->Open(true))
        update.release();  // the manager owns it now
    auto loading = std::make_unique<LoadingUI>();
    if (loading->Open(false)) {
        loading->SetFlag(kUIStayOnTop, true);
        loading.release();
    }
    auto box = std::make_unique<CMessageBoxUI>();
    if (box->LoadLayout(CMessageBoxUI::GetLayoutName()))
        box.release();
    auto menu = std::make_unique<ClipboardMenuUI>();
    if (menu->Open(false)) {
        menu->SetFlag(kUIStayOnTop, true);
        menu.release();
    }
    TaipeiNow(core.lastReset);
    return true;
}

void AppShutdown() {
    Core& core = State();
    if (!core.running && !core.display)
        return;
    MakeCurrent();
    AppCloseAllStompClients();
    AppResetAllQuoteData();
    // The task queue stops first, so no connect task still runs on a client whose pool is destroyed below.
    if (core.taskQueue)
        core.taskQueue->Stop();
    LumeriFutureStomp::DestroyPool();
    LumeriCBStockStomp::DestroyPool();
    LumeriStockStomp::DestroyPool();
    LumeriStockMinuteKBarStomp::DestroyPool();
    NyrelStockStompClient::DestroyPool();
    FinancialDrexoStomp::DestroyPool();
    NyrelStompClient::SetHost(StompClientHost{});
    RemoveFeedSources();
    FunnelPickUI::SetBrowserOpener(nullptr);
    if (core.profile)
        core.profile->Save();
    if (core.connection)
        core.connection->CancelAll();
    core.focusedEdit = nullptr;
    core.focusedEditLife.reset();
    core.manager.reset();
    CaptionWatch::SetCurrent(nullptr);
    core.loadingWatch.reset();
    ClearUIPrototypes();
    SetCurrentBitmapCache(nullptr);
    core.bitmapCache.reset();
    SetCurrentDisplay(nullptr);
    core.frame.reset();
    core.display.reset();
    core.taskQueue.reset();
    core.profile.reset();
    core.center.reset();
    ResourceUpdater::Destroy();
    SetImageFetchContext(nullptr, "");
    core.connection.reset();
    core.clipboard.reset();
    FBFriendFetcher::Destroy();
    AudioRecorderImp::DestroyInstance();
    AppClearPresetTables();
    ResetFileSystem();
    core.screenshots.clear();
    core.scaleX = core.scaleY = 1.0f;
    core.maximized = false;
    core.wideMode = false;
    SetShellServices(nullptr);
    core.running = false;
}

bool AppIsRunning() {
    return State().running;
}

// ---------------------------------------------------------------------------------------------------------
// Frame

bool AppDrawFrame() {
    Core& core = State();
    if (!core.running || !MakeCurrent())
        return false;
    const uint64_t now = NowMs();
    const float dt = static_cast<float>(static_cast<uint32_t>(now) - core.lastFrameTick) / 1000.0f;
    core.connection->Poll();
    core.center->Update(dt);
    UpdateStompClients(dt);
    std::tm taipei{};
    TaipeiNow(taipei);
    if (DailyResetDue(taipei, core.lastReset))
        AppDailyReset();
    core.manager->Update(dt);
    // The capture reads the frame it follows, so that frame is drawn whole.
    if (!core.screenshots.empty())
        core.manager->InvalidateFrame();
    // The clear waits for the decision: on a software renderer it costs as much as a small frame.
    const bool drawn = core.manager->FrameDue(dt);
    if (drawn) {
        const bool copies = core.presenter.Available();
        if (!copies && !core.frame)
            core.frame = std::make_unique<RetainedFrame>();
        int32_t width = 0, height = 0;
        core.display->GetSize(width, height);
        if (copies)
            core.presenter.FollowSize(width, height);
        // Only where the picture changed is repainted, over the picture of the frame before (still in the
        // back buffer when it was shown by a copy, else put back from the kept one); a frame FrameDue wants
        // whole (a capture's among them), or with no picture to draw over, is drawn whole.
        int32_t area[4];
        const bool partial = core.manager->RepaintArea(area) &&
                             (copies ? core.presenter.HoldsPicture(width, height) : core.frame->Restore(width, height));
        // The clear then covers the whole area, whatever clip the last frame ended with.
        if (partial) {
            core.display->SetClipRect(nullptr);
            core.display->SetFrameLimit(area);
        }
        core.display->Clear(0xff000000u);
        core.display->BeginDraw();
        // The text is read each frame: the language may change while the program runs.
        if (core.loadingWatch)
            core.loadingWatch->Begin(texts::Of(texts::kLoading));
        core.manager->Draw();
        core.display->EndDraw();
        if (partial)
            core.display->SetFrameLimit(nullptr);
        if (!copies)
            core.frame->Keep(width, height, partial ? area : nullptr);
        core.framePending = true;
        core.framePartial = partial;
        core.frameSize[0] = width;
        core.frameSize[1] = height;
        std::copy(area, area + 4, core.frameArea);
        // Taken out first: a screen that hears of its capture may ask for the next one.
        const std::vector<Screenshot> requests = std::exchange(core.screenshots, {});
        for (const Screenshot& request : requests)
            CaptureScreenshot(request);
    }
    if (controlDumpAsked) {
        controlDumpAsked = 0;
        if (const char* dump = std::getenv(kControlDumpVariable); dump && *dump)
            WriteControlDump(*core.manager, dump);
    }
    core.lastFrameTick = static_cast<uint32_t>(now);
    if (core.idleCountdown > 0.0f)
        core.idleCountdown = std::max(0.0f, core.idleCountdown - dt);
    return drawn;
}

bool AppPresentFrame() {
    Core& core = State();
    if (!core.running || !std::exchange(core.framePending, false))
        return false;
    return core.presenter.Present(core.frameSize[0], core.frameSize[1],
                                  core.framePartial ? core.frameArea : nullptr);
}

void AppInvalidateFrame() {
    if (UIManager* manager = State().manager.get())
        manager->InvalidateFrame();
}

bool AppFramesResting() {
    const Core& core = State();
    return core.running && core.manager && core.screenshots.empty() && core.manager->Resting();
}

void AppDailyReset() {
    Core& core = State();
    // The day's lists emptied and every kept data set asked again, so the screens have the new trading day's.
    if (GameCenter* center = core.center.get())
        center->ResetDay();
    AppCloseAllStompClients();
    AppResetAllQuoteData();
    AppSendMessage(kMsgDayReset, 0, 0);
    if (core.center)
        core.center->ExpireDataToken();
    TaipeiNow(core.lastReset);
}

void AppCloseAllStompClients() {
    FinancialDrexoStomp::CloseAll();
    LumeriFutureStomp::CloseAll();
    LumeriCBStockStomp::CloseAll();
    LumeriStockStomp::CloseAll();
    LumeriStockMatchingStomp::CloseInstance();
    LumeriStockSellBuyStomp::CloseInstance();
    LumeriStockMinuteKBarStomp::CloseAll();
    NyrelStockStompClient::CloseAll();
    NyrelExponentStompClient::CloseInstance();
}

void AppResetAllQuoteData() {
    FinancialDrexoStomp::ClearData();
    LumeriCBStockStomp::ResetAll();
    LumeriStockStomp::ResetAll();
    LumeriFutureStomp::ResetAll();
    NyrelStockStompClient::ClearData();
    LumeriStockMinuteKBarStomp::ClearData();
    NyrelExponentStompClient::ResetInstance();
    LumeriStockRegistry::Instance().Clear();
}

void AppBeginQuoteReset() {}
void AppEndQuoteReset() {}

void AppRequestScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& path,
                          bool announce) {
    Screenshot& shot = State().screenshots.emplace_back();
    shot.announce = announce;
    shot.left = x;
    shot.top = y;
    shot.right = static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + width, INT32_MIN, INT32_MAX));
    shot.bottom = static_cast<int32_t>(std::clamp<int64_t>(int64_t{y} + height, INT32_MIN, INT32_MAX));
    shot.path = path;
}

// ---------------------------------------------------------------------------------------------------------
// Resize

void AppFrameChanged(int32_t width, int32_t height, bool fullScreen) {
    Core& core = State();
    MakeCurrent();
    if (!core.display || !core.manager)
        return;
    // A minimised window reports a zero size: nothing is laid out for it.
    if (width <= 0 || height <= 0)
        return;
    int32_t oldWidth = 0, oldHeight = 0;
    core.display->GetSize(oldWidth, oldHeight);
    if (oldWidth == width && oldHeight == height)
        return;
    const SidePanelShape shape = SidePanelShapeFor(width, height, fullScreen);
    core.wideMode = shape.wide;
    core.panelWidth = shape.panelWidth;
    core.bitmapCache->ReleaseSurfaces();
    core.display->SetSize(width, height);
    const int32_t viewport[4] = {0, 0, width, height};
    core.display->SetViewport(viewport);
    SetUIScaleFromWindow(width, height);
    core.display->ClearTextCache();
    AppInstallFonts();
    core.manager->Resize(width, height);
    AppSendMessage(kMsgResized, 0, 0);
    PlaceSidePanel(width, height, fullScreen);
}

// ---------------------------------------------------------------------------------------------------------
// Input

void AppWakeUp(float seconds, int32_t force) {
    Core& core = State();
    if (force > 0 || core.idleCountdown < seconds)
        core.idleCountdown = seconds;
}

float AppIdleCountdown() {
    return State().idleCountdown;
}

void AppSoftKeyboardEvent(int32_t id, uint64_t p1, uint64_t p2) {
    if (MakeCurrent())
        State().manager->PostMessage(id, p1, p2, nullptr);
}

void AppStartTextInput() {
    ShowTextInputFor(LiveFocusedEdit());
}

void AppStopTextInput() {
    if (windowHost)
        windowHost->HideTextInput();
}

bool AppSendMessage(int32_t id, uint64_t p1, uint64_t p2) {
    UIManager* manager = State().manager.get();
    return manager && manager->SendMessage(id, p1, p2, nullptr);
}

namespace {

uint64_t PointArg() {
    return reinterpret_cast<uintptr_t>(State().lastPoint);
}

void SetPoint(int32_t x, int32_t y) {
    State().lastPoint[0] = x;
    State().lastPoint[1] = y;
}

}  // namespace

void AppMouseDown(int32_t button, int32_t x, int32_t y) {
    if (!MakeCurrent())
        return;
    SetPoint(x, y);
    UIManager* manager = State().manager.get();
    const bool handled = manager->SendMessage(kMsgPointerDown, static_cast<uint64_t>(button), PointArg(), nullptr);
    if (button == 0 && !handled)
        manager->OnInput(kInputLeftDown, State().lastPoint, nullptr);
    AppWakeUp(30.0f, 0);
}

void AppMouseMove(int32_t button, int32_t x, int32_t y) {
    if (!MakeCurrent())
        return;
    SetPoint(x, y);
    UIManager* manager = State().manager.get();
    const bool handled = manager->SendMessage(kMsgPointerMove, static_cast<uint64_t>(button), PointArg(), nullptr);
    if (button == 0 && !handled)
        manager->OnInput(kInputPointerMove, State().lastPoint, nullptr);
    AppWakeUp(30.0f, 0);
}

void AppMouseRelease(int32_t button, int32_t x, int32_t y) {
    if (!MakeCurrent())
        return;
    SetPoint(x, y);
    UIManager* manager = State().manager.get();
    if (manager->SendMessage(kMsgPointerUp, static_cast<uint64_t>(button), PointArg(), nullptr)) {
        manager->GetContainer()->CancelPress();
        manager->GetContainer()->SetCapture(nullptr);
    } else if (button == 0) {
        manager->OnInput(kInputLeftUp, State().lastPoint, nullptr);
    }
    AppWakeUp(30.0f, 0);
}

void AppMouseUp(int32_t flag, int32_t x, int32_t y) {
    if (!MakeCurrent())
        return;
    if (flag == 0) {
        const int32_t point[2] = {x, y};
        State().manager->OnInput(kInputLeftDoubleClick, point, nullptr);
    }
    AppWakeUp(30.0f, 0);
}

void AppRightMouseUp() {
    if (!MakeCurrent())
        return;
    State().manager->SendMessage(kMsgSecondaryClick, 0, PointArg(), nullptr);
}

void AppScrollWheel(int32_t x, int32_t y, float delta) {
    if (!MakeCurrent())
        return;
    SetPoint(x, y);
    const double clamped = std::clamp(static_cast<double>(delta), -9.0e18, 9.0e18);
    State().manager->SendMessage(kMsgWheel, PointArg(), static_cast<uint64_t>(static_cast<int64_t>(clamped)),
                                 nullptr);
    AppWakeUp(30.0f, 0);
}

void AppKeyDown(int32_t key) {
    if (!MakeCurrent())
        return;
    UIManager* manager = State().manager.get();
    manager->OnInput(kInputKeyDown, nullptr, &key);
    manager->SendMessage(kMsgKeyDown, static_cast<uint64_t>(key), 0, nullptr);
}

void AppFlagsChanged(int32_t key) {
    if (!MakeCurrent())
        return;
    UIManager* manager = State().manager.get();
    manager->OnInput(kInputKeyUp, nullptr, &key);
    manager->SendMessage(kMsgKeyUp, static_cast<uint64_t>(key), 0, nullptr);
}

void AppTextInput(const char* text) {
    if (!text || !MakeCurrent())
        return;
    UIManager* manager = State().manager.get();
    manager->OnInput(kInputText, nullptr, text);
    manager->SendMessage(kMsgTextInput, reinterpret_cast<uintptr_t>(text), 0, nullptr);
    AppWakeUp(30.0f, 0);
}

void AppBackRequest() {
    if (MakeCurrent())
        State().manager->SendMessage(kMsgBack, 0, 0, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Window operations and accessors

void AppQuit() {
    if (windowHost)
        windowHost->Quit();
}

void AppMaximizeWindow() {
    if (windowHost)
        windowHost->Maximize();
    State().maximized = true;
}

void AppRestoreWindow() {
    if (windowHost)
        windowHost->Restore();
    State().maximized = false;
}

void AppMinimizeWindow() {
    if (windowHost)
        windowHost->Minimize();
}

bool AppIsMaximized() {
    return State().maximized;
}

bool AppOpenExternal(const std::string& pathOrUrl) {
    return windowHost && windowHost->OpenExternal(pathOrUrl);
}

const std::string& AppGetSavingDir() {
    return State().savingDir;
}

void AppGetViewInsets(int32_t* top, int32_t* bottom, int32_t* left, int32_t* right) {
    for (int32_t* inset : {top, bottom, left, right}) {
        if (inset)
            *inset = 0;
    }
}

void AppGetUIScale(float& x, float& y) {
    x = State().scaleX;
    y = State().scaleY;
}

void AppGetLastReset(std::tm& out) {
    out = State().lastReset;
}

VisualComponent* AppGetFocusedEdit() {
    return LiveFocusedEdit();
}

HTTPConnectionImp* AppGetConnection() {
    return State().connection.get();
}

GameCenter* AppGetGameCenter() {
    return State().center.get();
}

UIManager* AppGetManager() {
    return State().manager.get();
}
