// The native web view on WebKitGTK: GTK started on first use and driven by the frame loop, one view in a
// borderless window over the terminal's window or in a window of its own, and its popup window.
#include "app/platform/WebViewController.h"

#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

#include "foundation/AsciiCase.h"

// ---------------------------------------------------------------------------------------------------------
// Toolkit

namespace {

struct ToolkitState {
    bool tried = false;
    bool started = false;
    bool ephemeral = false;
    WebKitWebContext* context = nullptr;  // one reference, kept for the process's life
};

ToolkitState& Toolkit() {
    static ToolkitState state;
    return state;
}

WebKitWebContext* SharedContext() {
    ToolkitState& state = Toolkit();
    if (!state.context)
        state.context = state.ephemeral ? webkit_web_context_new_ephemeral()
                                        : WEBKIT_WEB_CONTEXT(g_object_ref(webkit_web_context_get_default()));
    return state.context;
}

GdkMonitor* MainMonitor() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

}  // namespace

namespace WebViewToolkit {

bool Start() {
    ToolkitState& state = Toolkit();
    if (state.tried)
        return state.started;
    state.tried = true;
    // The views are placed by screen coordinates over the SDL window, which only X11 allows.
    gdk_set_allowed_backends("x11");
    state.started = gtk_init_check(nullptr, nullptr);
    return state.started;
}

bool Started() {
    return Toolkit().started;
}

void Pump() {
    if (Toolkit().started)
        g_main_context_iteration(nullptr, FALSE);
}

void UseEphemeralData(bool ephemeral) {
    Toolkit().ephemeral = ephemeral;
}

bool ScreenArea(int32_t rect[4], bool workAreaOnly) {
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    if (!Start())
        return false;
    GdkMonitor* monitor = MainMonitor();
    if (!monitor)
        return false;
    GdkRectangle area{};
    if (workAreaOnly)
        gdk_monitor_get_workarea(monitor, &area);
    else
        gdk_monitor_get_geometry(monitor, &area);
    rect[0] = area.x;
    rect[1] = area.y;
    rect[2] = area.width;
    rect[3] = area.height;
    return true;
}

void ClearCookies() {
    if (!Started())
        return;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(SharedContext());
    G_GNUC_END_IGNORE_DEPRECATIONS
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, nullptr, nullptr);
}

}  // namespace WebViewToolkit

// ---------------------------------------------------------------------------------------------------------
// Controller

struct WebViewController::Native {
    // One per registered script message handler: the signal's user data.
    struct Handler {
        Native* native;
        std::string name;
    };
    WebViewController* owner = nullptr;
    std::vector<std::unique_ptr<Handler>> handlers;
    GtkWidget* window = nullptr;  // the view's window (borderless when embedded)
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;  // one reference
    GtkWidget* popupWindow = nullptr;
    WebKitWebView* popupView = nullptr;
};

namespace {

using Native = WebViewController::Native;

// Hides at once and destroys on the next iteration, so a view may be dropped from inside its own signal.
void DestroyLater(GtkWidget* window) {
    if (!window)
        return;
    gtk_widget_hide(window);
    g_idle_add(
        [](gpointer data) -> gboolean {
            gtk_widget_destroy(GTK_WIDGET(data));
            g_object_unref(data);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(window));
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    auto* native = static_cast<Native*>(data);
    // Copied: the owner may drop the controller while deciding.
    auto decide = native->owner->Events().decide;
    const bool allow = !decide || decide(uri ? uri : "");
    if (allow)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return TRUE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    auto* native = static_cast<Native*>(data);
    auto loaded = native->owner->Events().loaded;
    const char* uri = webkit_web_view_get_uri(view);
    if (loaded)
        loaded(uri ? uri : "");
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* handler = static_cast<Native::Handler*>(data);
    Native* native = handler->native;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    const bool isText = jsc_value_is_string(value);
    gchar* text = isText ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    const std::string body = text ? text : "";
    g_free(text);
    const std::string name = handler->name;
    const std::string origin = WebViewController::OriginOf(native->owner->CurrentUri());
    auto message = native->owner->Events().message;
    if (message)
        message(name, body, isText, origin);
}

void OnViewClose(WebKitWebView* view, gpointer data) {
    auto* native = static_cast<Native*>(data);
    if (view == native->popupView) {
        DestroyLater(native->popupWindow);
        native->popupWindow = nullptr;
        native->popupView = nullptr;
        return;
    }
    auto closed = native->owner->Events().closed;
    if (closed)
        closed();
}

gboolean OnWindowDelete(GtkWidget* window, GdkEvent*, gpointer data) {
    auto* native = static_cast<Native*>(data);
    if (window == native->popupWindow) {
        native->popupWindow = nullptr;
        native->popupView = nullptr;
        return FALSE;  // GTK destroys it
    }
    auto closed = native->owner->Events().closed;
    if (closed)
        closed();
    return TRUE;  // the owner hides the controller
}

void OnPopupReady(WebKitWebView*, gpointer data) {
    auto* native = static_cast<Native*>(data);
    if (native->popupWindow)
        gtk_widget_show_all(native->popupWindow);
}

GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer data) {
    auto* native = static_cast<Native*>(data);
    if (native->popupWindow) {
        DestroyLater(native->popupWindow);
        native->popupWindow = nullptr;
        native->popupView = nullptr;
    }
    // The popup shares the opener's process but not its script message handlers: only the page itself
    // talks to the terminal.
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto* popup = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", view, "user-content-manager",
                                               content, nullptr));
    g_object_unref(content);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    const std::string& title = native->owner->GetOptions().popupTitle;
    gtk_window_set_title(GTK_WINDOW(window), title.empty() ? "" : title.c_str());
    GtkAllocation size{};
    gtk_widget_get_allocation(GTK_WIDGET(view), &size);
    gtk_window_set_default_size(GTK_WINDOW(window), size.width > 1 ? size.width : 480, size.height > 1 ? size.height : 640);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(popup));
    g_signal_connect(popup, "decide-policy", G_CALLBACK(OnDecidePolicy), native);
    g_signal_connect(popup, "close", G_CALLBACK(OnViewClose), native);
    g_signal_connect(popup, "ready-to-show", G_CALLBACK(OnPopupReady), native);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnWindowDelete), native);
    native->popupWindow = window;
    native->popupView = popup;
    return GTK_WIDGET(popup);
}

void KeepAboveParent(GtkWidget* window, unsigned long parent) {
    if (!parent)
        return;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return;
    gtk_widget_realize(window);
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(parent));
    if (!foreign)
        return;
    gdk_window_set_transient_for(gtk_widget_get_window(window), foreign);
    g_object_unref(foreign);
}

}  // namespace

WebViewController::WebViewController(WebViewEvents events, Options options)
    : events_(std::move(events)), options_(std::move(options)) {}

WebViewController::~WebViewController() {
    Hide();
}

bool WebViewController::Show(bool ownWindow, const int32_t rect[4]) {
    Hide();
    if (!WebViewToolkit::Start())
        return false;
    for (int i = 0; i < 4; ++i)
        bounds_[i] = rect[i];
    ownWindow_ = ownWindow;
    auto native = std::make_unique<Native>();
    native->owner = this;
    native->content = webkit_user_content_manager_new();
    for (const std::string& name : options_.messageHandlers) {
        if (!webkit_user_content_manager_register_script_message_handler(native->content, name.c_str()))
            continue;
        const std::string signal = "script-message-received::" + name;
        native->handlers.push_back(std::make_unique<Native::Handler>(Native::Handler{native.get(), name}));
        g_signal_connect(native->content, signal.c_str(), G_CALLBACK(OnScriptMessage), native->handlers.back().get());
    }
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, options_.scriptMayOpenWindows);
    native->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedContext(),
                                                "user-content-manager", native->content, "settings", settings,
                                                nullptr));
    g_object_unref(settings);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (ownWindow) {
        gtk_window_set_default_size(GTK_WINDOW(window), rect[2] > 0 ? rect[2] : 640, rect[3] > 0 ? rect[3] : 480);
        gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    } else {
        // Embedded: a plain rectangle over the terminal's window, not a window of the desktop.
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(window), TRUE);
        gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_UTILITY);
        KeepAboveParent(window, options_.parentWindow);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(native->view));
    g_signal_connect(native->view, "decide-policy", G_CALLBACK(OnDecidePolicy), native.get());
    g_signal_connect(native->view, "load-changed", G_CALLBACK(OnLoadChanged), native.get());
    g_signal_connect(native->view, "close", G_CALLBACK(OnViewClose), native.get());
    if (options_.scriptMayOpenWindows)
        g_signal_connect(native->view, "create", G_CALLBACK(OnCreate), native.get());
    g_signal_connect(window, "delete-event", G_CALLBACK(OnWindowDelete), native.get());
    native->window = window;
    native_ = std::move(native);
    if (!ownWindow)
        SetBounds(rect);
    gtk_widget_show_all(window);
    return true;
}

void WebViewController::LoadUrl(const std::string& url) {
    htmlLoaded_ = false;
    if (native_)
        webkit_web_view_load_uri(native_->view, url.c_str());
}

void WebViewController::LoadHtml(const std::string& html, const std::string& baseUri) {
    htmlLoaded_ = true;
    if (native_)
        webkit_web_view_load_html(native_->view, html.c_str(), baseUri.empty() ? nullptr : baseUri.c_str());
}

void WebViewController::SetBounds(const int32_t rect[4]) {
    for (int i = 0; i < 4; ++i)
        bounds_[i] = rect[i];
    if (!native_ || ownWindow_)
        return;
    GtkWindow* window = GTK_WINDOW(native_->window);
    gtk_window_move(window, rect[0], rect[1]);
    const int width = rect[2] > 0 ? rect[2] : 1;
    const int height = rect[3] > 0 ? rect[3] : 1;
    gtk_widget_set_size_request(native_->window, width, height);
    gtk_window_resize(window, width, height);
}

void WebViewController::GetBounds(int32_t rect[4]) const {
    for (int i = 0; i < 4; ++i)
        rect[i] = bounds_[i];
}

bool WebViewController::GetWindowGeometry(int32_t rect[4]) const {
    if (!native_)
        return false;
    gint x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(native_->window), &x, &y);
    gtk_window_get_size(GTK_WINDOW(native_->window), &width, &height);
    rect[0] = x;
    rect[1] = y;
    rect[2] = width;
    rect[3] = height;
    return true;
}

void WebViewController::Hide() {
    if (!native_)
        return;
    std::unique_ptr<Native> native = std::move(native_);
    // No callback reaches this controller from here on, even from events already queued.
    for (const auto& handler : native->handlers)
        g_signal_handlers_disconnect_by_data(native->content, handler.get());
    g_signal_handlers_disconnect_by_data(native->view, native.get());
    g_signal_handlers_disconnect_by_data(native->window, native.get());
    if (native->popupWindow) {
        g_signal_handlers_disconnect_by_data(native->popupView, native.get());
        g_signal_handlers_disconnect_by_data(native->popupWindow, native.get());
        DestroyLater(native->popupWindow);
    }
    for (const std::string& name : options_.messageHandlers)
        webkit_user_content_manager_unregister_script_message_handler(native->content, name.c_str());
    DestroyLater(native->window);
    g_object_unref(native->content);
}

bool WebViewController::IsShown() const {
    return native_ != nullptr;
}

bool WebViewController::HasPopup() const {
    return native_ && native_->popupWindow;
}

std::string WebViewController::CurrentUri() const {
    if (!native_)
        return {};
    const char* uri = webkit_web_view_get_uri(native_->view);
    return uri ? uri : "";
}

std::string WebViewController::OriginOf(const std::string& uri) {
    const size_t colon = uri.find(':');
    if (colon == std::string::npos || colon == 0 || uri.compare(colon, 3, "://") != 0)
        return {};
    const size_t hostStart = colon + 3;
    size_t hostEnd = uri.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos)
        hostEnd = uri.size();
    std::string authority = uri.substr(hostStart, hostEnd - hostStart);
    // Credentials are not part of an origin.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (authority.empty())
        return {};
    return AsciiLower(uri.substr(0, colon)) + "://" + AsciiLower(authority);
}
