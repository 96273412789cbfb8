// The application shell's notification bridge and the compiled-in application version.
#include "foundation/AppNotification.h"

namespace {

// Release 1.0.0, build 1. A build may pass its own text with -DMT_APP_VERSION="...".
#ifdef MT_APP_VERSION
constexpr const char* kAppVersion = MT_APP_VERSION;
#else
constexpr const char* kAppVersion = "1.0.0.1";
#endif

}  // namespace

AppNotificationImp* AppNotificationImp::Instance() {
    static AppNotificationImp instance;
    return &instance;
}

bool AppNotificationImp::AppVersion(std::string& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    out = versionOverride_.empty() ? kAppVersion : versionOverride_;
    return true;
}

void AppNotificationImp::SetAppVersion(std::string_view version) {
    std::lock_guard<std::mutex> lock(mutex_);
    versionOverride_ = version;
}
