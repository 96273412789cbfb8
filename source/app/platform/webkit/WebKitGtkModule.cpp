// The web view module on WebKitGTK: GTK started on first use and driven by the frame loop, one view in a
// borderless window over the terminal's window or in a window of its own, and its popup window. Built as
// mt_webkit.so and loaded by the terminal on first use; it holds nothing of the terminal's own libraries.
#include "app/platform/WebViewModule.h"

#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Toolkit

class GtkWebViewKit : public WebViewKit {
public:
    bool Start() override;
    bool Started() const override { return started_; }
    void Pump() override;
    // This matters only until SharedContext has made the context. A later call changes the flag
    // but not the context in use, so it has to come before the first view and before ClearCookies,
    // which can also create the context.
    void UseEphemeralData(bool ephemeral) override { ephemeral_ = ephemeral; }
    bool ScreenArea(int32_t rect[4], bool workAreaOnly) override;
    void ClearCookies() override;
    std::unique_ptr<WebViewNative> CreateView(WebViewClient* client, const WebViewOptions& options, bool ownWindow,
                                              const int32_t rect[4]) override;

    // Every view shares one context, made with the first.
    WebKitWebContext* SharedContext();

private:
    // Set by the first Start even when it fails, so a failed start is not tried again.
    bool tried_ = false;
    bool started_ = false;
    bool ephemeral_ = false;
    WebKitWebContext* context_ = nullptr;  // one reference, kept for the process's life
};

// The module's single kit, built on the first call. MtWebViewModule hands out its address and Show
// takes the shared context from it, so both work on the same state.
GtkWebViewKit& Kit() {
    static GtkWebViewKit kit;
    return kit;
}

// Falls back to the first monitor when the display names no primary one. The result can still be
// null, so callers have to check it.
GdkMonitor* MainMonitor() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

// Initialises GTK once and repeats the first answer from then on. The backend limit has to be set
// before gtk_init_check, because that call opens the display.
bool GtkWebViewKit::Start() {
    if (tried_)
        return started_;
    tried_ = true;
    // The views are placed by screen coordinates over the SDL window, which only X11 allows.
    gdk_set_allowed_backends("x11");
    started_ = gtk_init_check(nullptr, nullptr);
    return started_;
}

// Runs one non-blocking pass over GLib's default context, so a frame never waits for an event to
// arrive. The idle callbacks of DestroyLater run from here too, so a dropped view's window is
// destroyed only if pumping goes on.
void GtkWebViewKit::Pump() {
    if (started_)
        g_main_context_iteration(nullptr, FALSE);
}

// The ephemeral constructor returns a reference of our own, while the default context is borrowed
// and needs g_object_ref. Either way context_ ends up with one reference.
WebKitWebContext* GtkWebViewKit::SharedContext() {
    if (!context_)
        context_ = ephemeral_ ? webkit_web_context_new_ephemeral()
                              : WEBKIT_WEB_CONTEXT(g_object_ref(webkit_web_context_get_default()));
    return context_;
}

// Fills left, top, width and height: a 1920 by 1080 monitor with a 40 pixel panel along its top
// gives 0, 40, 1920, 1040 for the work area. Starts GTK if needed, and leaves four zeros when it
// returns false.
bool GtkWebViewKit::ScreenArea(int32_t rect[4], bool workAreaOnly) {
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

// The time span of 0 means cookies of whatever age. The removal is asynchronous and has no
// callback, so it may still be running when this returns.
void GtkWebViewKit::ClearCookies() {
    if (!started_)
        return;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(SharedContext());
    G_GNUC_END_IGNORE_DEPRECATIONS
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// View

class GtkWebView : public WebViewNative {
public:
    GtkWebView(WebViewClient* client, const WebViewOptions& options);
    // Disconnects every signal first, so nothing reaches the client from here on, even from queued events.
    ~GtkWebView() override;
    GtkWebView(const GtkWebView&) = delete;
    GtkWebView& operator=(const GtkWebView&) = delete;

    // Has to run once before the other methods, which use view_ and window_ unchecked; CreateView
    // calls it right after construction.
    void Show(bool ownWindow, const int32_t rect[4]);
    void LoadUrl(const std::string& url) override;
    void LoadHtml(const std::string& html, const std::string& baseUri) override;
    void Place(const int32_t rect[4]) override;
    void WindowGeometry(int32_t rect[4]) const override;
    bool HasPopup() const override { return popupWindow_ != nullptr; }
    std::string CurrentUri() const override;

private:
    // One per registered script message handler: the signal's user data.
    struct Handler {
        GtkWebView* view;
        std::string name;
    };

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data);
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
    static gboolean OnTlsErrors(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors, gpointer data);
    static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data);
    static void OnViewClose(WebKitWebView* view, gpointer data);
    static gboolean OnWindowDelete(GtkWidget* window, GdkEvent*, gpointer data);
    static void OnPopupReady(WebKitWebView*, gpointer data);
    static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer data);
    void DropPopup();

    WebViewClient* client_;  // not owned
    // A copy, because popupTitle is still read when a popup opens, after CreateView has returned.
    WebViewOptions options_;
    bool ownWindow_ = false;
    // Held by pointer, so the address given to a signal stays valid while the vector grows.
    std::vector<std::unique_ptr<Handler>> handlers_;
    GtkWidget* window_ = nullptr;  // the view's window (borderless when embedded)
    WebKitWebView* view_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;  // one reference
    // Set and cleared together with popupView_; null means no popup is open.
    GtkWidget* popupWindow_ = nullptr;
    WebKitWebView* popupView_ = nullptr;
    std::vector<std::string> trustedHosts_;  // "host#port" allowed through the transfers' trust store
};

// Hides at once and destroys on the next iteration, so a view may be dropped from inside its own signal.
void DestroyLater(GtkWidget* window) {
    if (!window)
        return;
    gtk_widget_hide(window);
    // The extra reference keeps the window object valid until the callback runs, and the callback
    // gives it back after destroying the widget.
    g_idle_add(
        [](gpointer data) -> gboolean {
            gtk_widget_destroy(GTK_WIDGET(data));
            g_object_unref(data);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(window));
}

// Makes the window transient for the X11 window with this id, which asks the window manager to
// keep it above that one. Without a parent, an X11 display or a window behind the id, it stays
// unattached.
void KeepAboveParent(GtkWidget* window, unsigned long parent) {
    if (!parent)
        return;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return;
    // A widget has a GdkWindow only once it is realized; without this, gtk_widget_get_window would
    // return null below.
    gtk_widget_realize(window);
    GdkWindow* foreign = gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(parent));
    if (!foreign)
        return;
    gdk_window_set_transient_for(gtk_widget_get_window(window), foreign);
    g_object_unref(foreign);
}

// Serves the view and its popup alike. Response decisions are left to WebKit's default; the
// navigation and new-window types both carry a navigation action, which is what makes the cast
// below valid. TRUE tells WebKit that the decision was made here.
gboolean GtkWebView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    // The client may drop this view while deciding: only the decision is used afterwards.
    const bool allow = static_cast<GtkWebView*>(data)->client_->DecideNavigation(uri ? uri : "");
    if (allow)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    return TRUE;
}

// WebKit reports the finished stage after a failed load as well, so PageLoaded does not by itself
// mean success.
void GtkWebView::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    const char* uri = webkit_web_view_get_uri(view);
    static_cast<GtkWebView*>(data)->client_->PageLoaded(uri ? uri : "");
}

// Whether the trust store the terminal's own transfers honour (SSL_CERT_FILE, as OpenSSL reads it) vouches
// for the certificate a host showed: WebKit reads the system's store alone.
bool TransfersTrust(GTlsCertificate* certificate, const char* host, int port) {
    // With the variable unset or empty there is no second store to ask, so the answer is no and
    // WebKit's own verdict stands.
    const char* file = std::getenv("SSL_CERT_FILE");
    if (!file || !*file || !certificate || !host)
        return false;
    GTlsDatabase* store = g_tls_file_database_new(file, nullptr);
    if (!store)
        return false;
    // The identity makes the verification cover the host name as well as the chain. GLib gives -1
    // for a URI without a port, which becomes 443 here.
    GSocketConnectable* identity = g_network_address_new(host, static_cast<guint16>(port > 0 ? port : 443));
    const GTlsCertificateFlags faults =
        g_tls_database_verify_chain(store, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity,
                                    nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, nullptr);
    g_object_unref(identity);
    g_object_unref(store);
    return faults == 0;
}

// Gives a load that failed its certificate check a second try when TransfersTrust accepts the
// certificate. An address that cannot be parsed is left to WebKit.
gboolean GtkWebView::OnTlsErrors(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate,
                                 GTlsCertificateFlags, gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    GUri* parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr;
    if (!parsed)
        return FALSE;
    // Points into parsed, which is therefore released only after the last use of host.
    const char* host = g_uri_get_host(parsed);
    // A host allowed once that fails again is not asked for again: its error page shows.
    const std::string allowed = std::string(host ? host : "") + "#" + std::to_string(g_uri_get_port(parsed));
    // The key keeps GLib's -1 for a missing port: host "shop" gives "shop#-1", and with port 8443
    // "shop#8443".
    const bool again = std::find(self->trustedHosts_.begin(), self->trustedHosts_.end(), allowed) !=
                       self->trustedHosts_.end();
    const bool trusted = !again && TransfersTrust(certificate, host, g_uri_get_port(parsed));
    if (trusted) {
        // Noted before the reload, so a second failure finds the entry and stops instead of
        // reloading over and over.
        self->trustedHosts_.push_back(allowed);
        // Allowed for the host from now on, and the page asked for again.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view), certificate,
                                                          host);
        G_GNUC_END_IGNORE_DEPRECATIONS
        webkit_web_view_load_uri(view, uri);
    }
    g_uri_unref(parsed);
    return trusted ? TRUE : FALSE;  // FALSE: WebKit shows its own error page
}

// Strings are passed as they are and other values as JSON, with isText telling them apart: the
// text "5" and the number 5 both give the body 5, but only the first sets isText. A value that
// JSON cannot express gives an empty body.
void GtkWebView::OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* handler = static_cast<Handler*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    const bool isText = jsc_value_is_string(value);
    gchar* text = isText ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    const std::string body = text ? text : "";
    g_free(text);
    // Copied because the client may drop the view inside ScriptMessage, which frees the Handler
    // and the name in it.
    const std::string name = handler->name;
    handler->view->client_->ScriptMessage(name, body, isText);
}

// A script that closes the popup ends only the popup; for the main view it is a request that the
// client answers.
void GtkWebView::OnViewClose(WebKitWebView* view, gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    if (view == self->popupView_) {
        self->DropPopup();
        return;
    }
    self->client_->CloseRequested();
}

// The popup's pointers are cleared first, so neither DropPopup nor the destructor touches a window
// GTK is destroying. For the main window, TRUE stops the default destruction, which would leave
// window_ dangling.
gboolean GtkWebView::OnWindowDelete(GtkWidget* window, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    if (window == self->popupWindow_) {
        self->popupWindow_ = nullptr;
        self->popupView_ = nullptr;
        return FALSE;  // GTK destroys it
    }
    self->client_->CloseRequested();
    return TRUE;  // the client hides the view
}

// WebKit emits this once the popup's window properties are known, which is why OnCreate does not
// show the window itself.
void GtkWebView::OnPopupReady(WebKitWebView*, gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    if (self->popupWindow_)
        gtk_widget_show_all(self->popupWindow_);
}

// Returns the widget into which WebKit loads the requested page, so nothing is loaded here. An
// open popup is dropped first, which keeps the count at one.
GtkWidget* GtkWebView::OnCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer data) {
    auto* self = static_cast<GtkWebView*>(data);
    self->DropPopup();
    // The popup shares the opener's process but not its script message handlers: only the page itself
    // talks to the terminal.
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto* popup = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", view, "user-content-manager",
                                               content, nullptr));
    g_object_unref(content);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    const std::string& title = self->options_.popupTitle;
    gtk_window_set_title(GTK_WINDOW(window), title.c_str());
    // A widget not yet laid out reports 1 by 1, so each dimension of 1 or less takes its default,
    // 480 or 640.
    GtkAllocation size{};
    gtk_widget_get_allocation(GTK_WIDGET(view), &size);
    gtk_window_set_default_size(GTK_WINDOW(window), size.width > 1 ? size.width : 480, size.height > 1 ? size.height : 640);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    // The container takes over the popup's floating reference, so the web view goes when its
    // window is destroyed.
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(popup));
    // The popup gets no "load-changed" handler, so its pages are not reported through PageLoaded.
    g_signal_connect(popup, "decide-policy", G_CALLBACK(OnDecidePolicy), self);
    g_signal_connect(popup, "close", G_CALLBACK(OnViewClose), self);
    g_signal_connect(popup, "ready-to-show", G_CALLBACK(OnPopupReady), self);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnWindowDelete), self);
    self->popupWindow_ = window;
    self->popupView_ = popup;
    return GTK_WIDGET(popup);
}

// The pointers are cleared at once although destruction waits for the idle callback, so HasPopup
// turns false immediately and OnCreate can store a new popup.
void GtkWebView::DropPopup() {
    if (!popupWindow_)
        return;
    DestroyLater(popupWindow_);
    popupWindow_ = nullptr;
    popupView_ = nullptr;
}

GtkWebView::GtkWebView(WebViewClient* client, const WebViewOptions& options) : client_(client), options_(options) {}

void GtkWebView::Show(bool ownWindow, const int32_t rect[4]) {
    ownWindow_ = ownWindow;
    content_ = webkit_user_content_manager_new();
    for (const std::string& name : options_.messageHandlers) {
        // Registration fails for a name already registered, so a duplicate in the list adds no
        // second handler and its messages arrive once.
        if (!webkit_user_content_manager_register_script_message_handler(content_, name.c_str()))
            continue;
        const std::string signal = "script-message-received::" + name;
        handlers_.push_back(std::make_unique<Handler>(Handler{this, name}));
        g_signal_connect(content_, signal.c_str(), G_CALLBACK(OnScriptMessage), handlers_.back().get());
    }
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, options_.scriptMayOpenWindows);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", Kit().SharedContext(),
                                         "user-content-manager", content_, "settings", settings, nullptr));
    g_object_unref(settings);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (ownWindow) {
        // In a window of its own only the size in rect counts; the position is left to the
        // centring below.
        gtk_window_set_default_size(GTK_WINDOW(window), rect[2] > 0 ? rect[2] : 640, rect[3] > 0 ? rect[3] : 480);
        gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    } else {
        // Embedded: a plain rectangle over the terminal's window, not a window of the desktop.
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
        gtk_window_set_skip_pager_hint(GTK_WINDOW(window), TRUE);
        gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_UTILITY);
        // Comes after the hints because it realizes the window, so the X11 window is created with
        // them already set.
        KeepAboveParent(window, options_.parentWindow);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_));
    g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(OnTlsErrors), this);
    g_signal_connect(view_, "close", G_CALLBACK(OnViewClose), this);
    if (options_.scriptMayOpenWindows)
        g_signal_connect(view_, "create", G_CALLBACK(OnCreate), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnWindowDelete), this);
    window_ = window;
    // Place reads ownWindow_ and window_, so both are set by now. Placing before showing keeps the
    // window from appearing elsewhere first.
    if (!ownWindow)
        Place(rect);
    gtk_widget_show_all(window);
}

// Handlers are matched by their data pointer, so handlers_ and content_ must still exist while
// they are disconnected. content_ is released last because unregistering needs it, and view_ goes
// with its window.
GtkWebView::~GtkWebView() {
    for (const auto& handler : handlers_)
        g_signal_handlers_disconnect_by_data(content_, handler.get());
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    if (popupWindow_) {
        g_signal_handlers_disconnect_by_data(popupView_, this);
        g_signal_handlers_disconnect_by_data(popupWindow_, this);
        DestroyLater(popupWindow_);
    }
    for (const auto& handler : handlers_)
        webkit_user_content_manager_unregister_script_message_handler(content_, handler->name.c_str());
    DestroyLater(window_);
    g_object_unref(content_);
}

void GtkWebView::LoadUrl(const std::string& url) {
    webkit_web_view_load_uri(view_, url.c_str());
}

// An empty base address becomes null, for which WebKit uses about:blank.
void GtkWebView::LoadHtml(const std::string& html, const std::string& baseUri) {
    webkit_web_view_load_html(view_, html.c_str(), baseUri.empty() ? nullptr : baseUri.c_str());
}

// Ignored for a window of its own, which the user may have moved. GTK needs a size of at least 1,
// so the rectangle 100, 50, 0, 300 becomes 1 by 300 at 100, 50.
void GtkWebView::Place(const int32_t rect[4]) {
    if (ownWindow_)
        return;
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_move(window, rect[0], rect[1]);
    const int width = rect[2] > 0 ? rect[2] : 1;
    const int height = rect[3] > 0 ? rect[3] : 1;
    // The size request is the window's minimum, so it has to be lowered before the resize or the
    // window could not shrink.
    gtk_widget_set_size_request(window_, width, height);
    gtk_window_resize(window, width, height);
}

// GTK's size leaves out the window manager's frame, so a decorated window covers more of the
// screen than these numbers say.
void GtkWebView::WindowGeometry(int32_t rect[4]) const {
    gint x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    rect[0] = x;
    rect[1] = y;
    rect[2] = width;
    rect[3] = height;
}

std::string GtkWebView::CurrentUri() const {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
}

// Does not start GTK itself: before a successful Start, or without a client, the result is null.
// The view keeps the client as a plain pointer, so the client has to outlive it.
std::unique_ptr<WebViewNative> GtkWebViewKit::CreateView(WebViewClient* client, const WebViewOptions& options,
                                                         bool ownWindow, const int32_t rect[4]) {
    if (!started_ || !client)
        return nullptr;
    auto view = std::make_unique<GtkWebView>(client, options);
    view->Show(ownWindow, rect);
    return view;
}

}  // namespace

// Typed as the loader calls it (a call through another function type is undefined); the loader casts back.
extern "C" __attribute__((visibility("default"))) void* MtWebViewModule(int version) {
    // The cast to the base comes before the conversion to void*, so the loader's cast back to
    // WebViewKit* finds the right address. Another version gets null instead of an interface it
    // does not match.
    return version == kWebViewModuleVersion ? static_cast<WebViewKit*>(&Kit()) : nullptr;
}
