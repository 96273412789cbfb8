// The application shell's notification bridge: the platform facts the lower layers ask of the shell.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

// What the foundation needs of the shell's platform layer; the shell's implementation answers.
class AppNotification {
public:
    // The running application's version: decimal numbers separated by "." (a three-part release number and a
    // build number). Always true.
    virtual bool AppVersion(std::string& out) = 0;

protected:
    ~AppNotification() = default;  // the one instance lives for the whole process
};

class AppNotificationImp : public AppNotification {
public:
    // The process's one instance; never null.
    static AppNotificationImp* Instance();

    bool AppVersion(std::string& out) override;

    // Replaces the version text the process reports, so tests can pose as an older or newer build; an empty
    // text restores the compiled-in version.
    void SetAppVersion(std::string_view version);

private:
    AppNotificationImp() = default;
    ~AppNotificationImp() = default;

    std::mutex mutex_;
    std::string versionOverride_;
};
