// The application shell's notification bridge and the compiled-in application version.
#include "foundation/AppNotification.h"

#include <sys/utsname.h>

#include <cctype>
#include <fstream>

#include "foundation/Digest.h"

namespace {

// Release 1.0.0, build 1. A build may pass its own text with -DMT_APP_VERSION="...".
#ifdef MT_APP_VERSION
constexpr const char* kAppVersion = MT_APP_VERSION;
#else
constexpr const char* kAppVersion = "1.0.0.1";
#endif

// Both are Linux files. Where one is missing or unreadable, FirstLine gives an empty text and the
// getter that uses it returns false.
constexpr const char* kModelFile = "/sys/class/dmi/id/product_name";
constexpr const char* kMachineIdFile = "/etc/machine-id";
// Salts the machine id so the identifier is this application's alone.
constexpr const char* kUuidPrefix = "MarketTerminal device identifier:";

// The first line without surrounding white space; empty when the file cannot be read.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::string();
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // a plain char above 0x7F can have.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    size_t begin = 0, end = line.size();
    while (begin < end && blank(line[begin]))
        ++begin;
    // The begin bound stops this loop on a line of nothing but white space, where the result is
    // empty.
    while (end > begin && blank(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}

}  // namespace

AppNotificationImp* AppNotificationImp::Instance() {
    // Built on the first call, which the language makes thread-safe. The object is static, so
    // callers must not delete the pointer.
    static AppNotificationImp instance;
    return &instance;
}

bool AppNotificationImp::AppVersion(std::string& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty override means the compiled-in version, so SetAppVersion with an empty text
    // restores it.
    out = versionOverride_.empty() ? kAppVersion : versionOverride_;
    return true;
}

void AppNotificationImp::SetAppVersion(std::string_view version) {
    std::lock_guard<std::mutex> lock(mutex_);
    versionOverride_ = version;
}

bool AppNotificationImp::GetAppVersion(std::string& out) {
    // Takes no lock of its own: AppVersion locks mutex_, and a std::mutex must not be locked twice
    // by one thread.
    return AppVersion(out);
}

bool AppNotificationImp::GetDeviceModel(std::string& out) {
    std::string path;
    {
        // The lock covers only the copying of the path. The file is read after it is released, so
        // a slow read does not hold up the other methods.
        std::lock_guard<std::mutex> lock(mutex_);
        path = modelFile_.empty() ? kModelFile : modelFile_;
    }
    out = FirstLine(path);
    return !out.empty();
}

bool AppNotificationImp::GetOSVersion(std::string& out) {
    out.clear();
    utsname names{};
    // A failed uname leaves out empty and still answers true, so the empty text is what tells the
    // caller.
    if (uname(&names) != 0)
        return true;
    for (const char* p = names.release; *p; ++p) {
        // Keeps the visible ASCII characters 0x21 to 0x7E; spaces, control characters and bytes
        // from 0x7F up are dropped.
        if (*p > ' ' && *p < 0x7F)
            out += *p;
    }
    return true;
}

bool AppNotificationImp::GetPlatformUUID(std::string& out) {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path = machineIdFile_.empty() ? kMachineIdFile : machineIdFile_;
    }
    out = UuidOfMachineId(FirstLine(path));
    return !out.empty();
}

std::string AppNotificationImp::UuidOfMachineId(std::string_view machineId) {
    if (machineId.empty())
        return std::string();
    // The first 32 of the 64 hex digits give the 128 bits of a UUID. The same machine id always
    // yields the same identifier, and changing the prefix would change it for every device.
    std::string hex = Sha256Hex(std::string(kUuidPrefix) + std::string(machineId)).substr(0, 32);
    hex[12] = '8';  // version 8: a UUID of the application's own making
    static const char kVariant[] = "89ab";
    // The digit's low two bits choose the variant character: 'e' is 14, 14 & 3 is 2, and the
    // result is 'a'.
    hex[16] = kVariant[std::stoi(hex.substr(16, 1), nullptr, 16) & 3];
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

void AppNotificationImp::SetFactFiles(std::string_view modelFile, std::string_view machineIdFile) {
    // Both paths are replaced together, and an empty one brings back the system file.
    std::lock_guard<std::mutex> lock(mutex_);
    modelFile_ = modelFile;
    machineIdFile_ = machineIdFile;
}

void AppNotificationImp::SetBrightnessHooks(BrightnessSetter setter, BrightnessGetter getter) {
    std::lock_guard<std::mutex> lock(mutex_);
    brightnessSetter_ = setter;
    brightnessGetter_ = getter;
}

bool AppNotificationImp::SetBrightness(float level) {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(level >= 0.0f && level <= 1.0f))
        return false;
    BrightnessSetter setter = nullptr;
    {
        // The hook is copied under the lock and called outside it, so a hook that calls back into
        // this object does not deadlock. Without a hook the result is false.
        std::lock_guard<std::mutex> lock(mutex_);
        setter = brightnessSetter_;
    }
    return setter && setter(level);
}

bool AppNotificationImp::GetBrightness(float& out) {
    BrightnessGetter getter = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        getter = brightnessGetter_;
    }
    return getter && getter(out);
}
