// The window and platform services a screen may use, installed by the shell at start-up: the window's
// operations, outside programs and links, the saving folder, screenshots, the web view, reachability, the
// clipboard, the live feeds' reset and the application's version.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/RefCountable.h"

class HTTPRequest;
class TextClipboard;
class VCBitmap;

// Screens ask Shell() and never name the platform's classes, so a screen builds and is tested without the
// shell. Each default does what a process without a window can do: nothing, false or empty, except the
// clipboard and the version, which need no window.
class ShellServices {
public:
    // The web view's hooks: asked before every navigation (may clear *allow), told of a finished page, handed
    // the text a page posts.
    using LinkHook = void (*)(const char* url, bool* allow);
    using PageLoadedHook = void (*)(const char* url);
    using MessageHook = void (*)(const char* message);

    virtual ~ShellServices() = default;

    // ---- The window ----
    virtual void Quit() {}
    virtual void MaximizeWindow() {}
    virtual void RestoreWindow() {}
    virtual void MinimizeWindow() {}
    // Keeps the frame loop drawing at full rate for that long (force: even when it already would).
    virtual void WakeUp(float, int32_t) {}
    // The drawing view's insets in pixels (a system bar over the window); zero here.
    virtual void GetViewInsets(int32_t* top, int32_t* bottom, int32_t* left, int32_t* right);

    // ---- Files and outside programs ----
    // Opens a file or a link with the system's program for it; false when none started.
    virtual bool OpenExternal(const std::string&) { return false; }
    // The folder the terminal writes its documents, downloads and captures to.
    virtual std::string GetSavingDir() const { return {}; }
    // Captures the window's rectangle into the file (".png" or ".jpg") at the next frame; the result is
    // announced to the screens by message 325.
    virtual void RequestScreenshot(int32_t, int32_t, int32_t, int32_t, const std::string&) {}

    // ---- The web view ----
    // Shows the page embedded over the rectangle of SetWebViewBounds.
    virtual bool OpenWebView(const std::string&) { return false; }
    virtual bool HideWebView() { return false; }
    // In the drawing view's pixels, origin top left.
    virtual void SetWebViewBounds(int32_t, int32_t, int32_t, int32_t) {}
    virtual void SetWebViewHooks(LinkHook, PageLoadedHook, MessageHook) {}
    // An http, https or mailto link in the system's browser or mail program; false for another text or when
    // the program did not start.
    virtual bool OpenInBrowser(const std::string&) { return false; }

    // ---- Pictures ----
    // A picture by its address through the image cache, whose files are keyed by the whole address: true when
    // `bitmap` holds it (the bitmap cache's); otherwise a download is started or polled in `request`, and
    // message 324 announces each saved download so the caller asks again.
    virtual bool FetchPicture(const std::string&, VCBitmap*&, RefPtr<HTTPRequest>&) { return false; }

    // ---- Save panel, audio and video players ----
    // The system save panel for a JPEG or PNG file, titled with the message; the chosen path goes to the
    // hook later (from the frame loop), nothing when the member cancels or no panel can be shown.
    using SavePathHook = void (*)(const char* path);
    virtual void OpenSavePanel(const std::string&, SavePathHook) {}
    // Plays the audio at the address (closing an earlier player); the hook hears the length in ms once known.
    using AudioLengthHook = void (*)(int32_t ms);
    virtual void PlayAudio(const std::string&, float, AudioLengthHook) {}
    // Pauses when playing, plays otherwise.
    virtual void ToggleAudio() {}
    virtual void SeekAudio(int32_t) {}
    // The playing position in ms, -1 while nothing plays.
    virtual int32_t GetAudioPositionMs() { return -1; }
    virtual void CloseAudio() {}
    // Opens the media service's player page for the video query in the web view; the hook hears that the
    // page was closed. The showing flag is the video screen's to set and read.
    using VideoClosedHook = void (*)();
    virtual void PlayVideo(const std::string&, VideoClosedHook) {}
    virtual void CloseVideo() {}
    virtual void SetVideoShown(bool) {}
    virtual bool IsVideoShown() { return false; }

    // ---- Reachability ----
    virtual bool IsInternetReachable() { return false; }

    // ---- The clipboard ----
    // The system clipboard the edits use, or null without one.
    virtual TextClipboard* GetClipboard();

    // ---- Live feeds ----
    // Closes every live-feed client (a page being left keeps no subscription), and empties their quotes.
    virtual void CloseAllFeeds() {}
    virtual void ResetAllQuoteData() {}
    virtual void BeginQuoteReset() {}
    virtual void EndQuoteReset() {}

    // ---- Social sign-in ----
    // Signs the member out of the social provider, when signed in there.
    virtual void SignOutSocialProvider() {}

    // ---- The application ----
    virtual std::string GetAppVersion() const;
};

// A link a screen may hand to OpenInBrowser from outside data: "http://" or "https://" (ASCII case ignored)
// followed by something, without blanks or control characters. Anything else ("javascript:", "-x", a file)
// is no web address.
bool IsWebAddress(const std::string& text);

// The installed services, or the defaults above while none is installed. UI thread only.
ShellServices& Shell();
// The shell installs its services at start-up and removes them (null) at shut-down. Not owned.
void SetShellServices(ShellServices* services);
