// The terminal's shared modules, loaded on first use.
#include "app/platform/PlatformModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "app/platform/MediaModule.h"
#include "app/platform/WebViewModule.h"

// The build tree's copies (CMake passes their paths), for programs that do not sit beside them: the tests.
#ifndef MT_WEBKIT_MODULE_PATH
#define MT_WEBKIT_MODULE_PATH ""
#endif
#ifndef MT_MEDIA_MODULE_PATH
#define MT_MEDIA_MODULE_PATH ""
#endif

// GCC names AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define MT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MT_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(MT_ADDRESS_SANITIZER)
// The sanitizer runtimes of GCC 12 and clang 14 take some dynamic TLS blocks of libraries loaded by dlopen
// (GLib's, WebKit's) for glibc 2.19's layout, and the leak checker's tracer then crashes reading them at exit.
// Those blocks are the libraries' own, so they are not tracked.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace {

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string program(path, size_t(length));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

}  // namespace

PlatformModule::PlatformModule(std::string feature, std::string fileName, std::string buildPath, std::string factory)
    : feature_(std::move(feature)),
      fileName_(std::move(fileName)),
      buildPath_(std::move(buildPath)),
      factory_(std::move(factory)) {}

std::vector<std::string> PlatformModule::DefaultCandidates() const {
    std::vector<std::string> paths;
    const std::string folder = ProgramFolder();
    if (!folder.empty())
        paths.push_back(folder + "/" + fileName_);
    if (!buildPath_.empty() && (paths.empty() || paths.front() != buildPath_))
        paths.push_back(buildPath_);
    return paths;
}

std::vector<std::string> PlatformModule::Candidates() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return candidates_.empty() ? DefaultCandidates() : candidates_;
}

void PlatformModule::SetCandidatesForTests(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    candidates_ = std::move(paths);
    tried_ = false;
    interface_ = nullptr;
    loaded_.store(false);
}

void* PlatformModule::Interface(int version) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tried_)
        return interface_;
    tried_ = true;
    const std::vector<std::string> paths = candidates_.empty() ? DefaultCandidates() : candidates_;
    // The first copy that exists decides: a copy that fails to load names what it lacks (a library, most
    // likely), which says more than "not found" for the next one.
    std::string failure;
    for (const std::string& path : paths) {
        if (access(path.c_str(), F_OK) != 0)
            continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            failure = error ? error : path + ": cannot be loaded";
            break;
        }
        auto factory = reinterpret_cast<void* (*)(int)>(dlsym(handle, factory_.c_str()));
        interface_ = factory ? factory(version) : nullptr;
        if (!interface_) {
            // Left loaded: unloading would take along what its libraries set up for the process.
            failure = factory ? path + " is of another version" : path + " has no " + factory_;
            break;
        }
        loaded_.store(true);
        return interface_;
    }
    if (failure.empty())
        failure = fileName_ + " is neither beside the program nor in the build tree";
    std::fprintf(stderr, "%s not available: %s\n", feature_.c_str(), failure.c_str());
    return nullptr;
}

PlatformModule& WebViewModule() {
    static PlatformModule module("web views", kWebViewModuleFile, MT_WEBKIT_MODULE_PATH, kWebViewModuleFactory);
    return module;
}

PlatformModule& MediaModule() {
    static PlatformModule module("audio", kMediaModuleFile, MT_MEDIA_MODULE_PATH, kMediaModuleFactory);
    return module;
}

WebViewKit* LoadWebViewKit() {
    return static_cast<WebViewKit*>(WebViewModule().Interface(kWebViewModuleVersion));
}

MediaKit* LoadMediaKit() {
    return static_cast<MediaKit*>(MediaModule().Interface(kMediaModuleVersion));
}
