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
    // The machine's model name; false (out empty) when the machine does not tell it.
    virtual bool GetDeviceModel(std::string& out) = 0;
    // The operating system's release; true.
    virtual bool GetOSVersion(std::string& out) = 0;
    // A stable identifier of this machine for this application, as a UUID; false (out empty) without one.
    virtual bool GetPlatformUUID(std::string& out) = 0;
    // As AppVersion.
    virtual bool GetAppVersion(std::string& out) = 0;

protected:
    ~AppNotification() = default;  // the one instance lives for the whole process
};

class AppNotificationImp : public AppNotification {
public:
    // The process's one instance; never null.
    static AppNotificationImp* Instance();

    bool AppVersion(std::string& out) override;
    // From /sys/class/dmi/id/product_name.
    bool GetDeviceModel(std::string& out) override;
    // The kernel release from uname, printable characters only.
    bool GetOSVersion(std::string& out) override;
    // Derived from /etc/machine-id, never the id itself: other programs reading the id cannot match it.
    bool GetPlatformUUID(std::string& out) override;
    bool GetAppVersion(std::string& out) override;
    // The window's brightness, 0 to 1, through the hooks the shell installs while its window exists. Set
    // refuses a level outside 0 to 1 (NaN too) without calling the hook; both answer false without hooks or
    // when the hook does.
    bool SetBrightness(float level);
    bool GetBrightness(float& out);
    using BrightnessSetter = bool (*)(float level);
    using BrightnessGetter = bool (*)(float& out);
    // The foundation links no window library, so the shell hands these in; nulls remove them.
    void SetBrightnessHooks(BrightnessSetter setter, BrightnessGetter getter);

    // The application-specific UUID of a machine id: a SHA-256 of the id with this application's prefix,
    // shaped as a version-8 UUID in lower case; empty for an empty id.
    static std::string UuidOfMachineId(std::string_view machineId);
    // Reads the facts from these files instead of the system's (tests); empty texts restore the system's.
    void SetFactFiles(std::string_view modelFile, std::string_view machineIdFile);

    // Replaces the version text the process reports, so tests can pose as an older or newer build; an empty
    // text restores the compiled-in version.
    void SetAppVersion(std::string_view version);

private:
    AppNotificationImp() = default;
    ~AppNotificationImp() = default;

    std::mutex mutex_;
    std::string versionOverride_;
    std::string modelFile_;
    std::string machineIdFile_;
    BrightnessSetter brightnessSetter_ = nullptr;
    BrightnessGetter brightnessGetter_ = nullptr;
};
