// The terminal's shared modules, loaded on first use: web views (WebKitGTK) and media (FFmpeg) stay out of the
// process until a screen needs them, which keeps the start-up short and small.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class MediaKit;
class WebViewKit;

// One module: looked for beside the running program, then at its place in the build tree, opened with
// dlopen(RTLD_NOW | RTLD_LOCAL) and asked for its interface through its one exported factory. A module is
// never unloaded, so what it made stays valid for the process's life. Thread-safe.
class PlatformModule {
public:
    // `feature` names what is lost without it in the diagnostic ("web views"); `fileName` is the module's file
    // name, `buildPath` its full path in the build tree (may be empty), `factory` the exported function
    // `void* factory(int version)`.
    PlatformModule(std::string feature, std::string fileName, std::string buildPath, std::string factory);
    PlatformModule(const PlatformModule&) = delete;
    PlatformModule& operator=(const PlatformModule&) = delete;

    // The factory's answer for `version`, loading the module on the first call. Null when the module, one of
    // its libraries or its factory is missing or speaks another version; the first such failure writes one
    // line on standard error and later calls answer null without trying again.
    void* Interface(int version);
    // Whether a load succeeded; never loads.
    bool Loaded() const { return loaded_.load(); }
    // The paths tried, in order.
    std::vector<std::string> Candidates() const;

    // Tests: the paths to try from the next Interface on (empty: the usual ones), forgetting the earlier
    // answer. A module already in the process stays mapped.
    void SetCandidatesForTests(std::vector<std::string> paths);

private:
    std::vector<std::string> DefaultCandidates() const;

    const std::string feature_;
    const std::string fileName_;
    const std::string buildPath_;
    const std::string factory_;
    mutable std::mutex mutex_;
    std::vector<std::string> candidates_;  // guarded by mutex_; empty: the usual ones
    bool tried_ = false;                   // guarded by mutex_
    void* interface_ = nullptr;            // guarded by mutex_
    std::atomic<bool> loaded_{false};
};

// The two modules of the terminal.
PlatformModule& WebViewModule();
PlatformModule& MediaModule();
// Their interfaces, loading on first call; null when not available.
WebViewKit* LoadWebViewKit();
MediaKit* LoadMediaKit();
