// The installed shell services and the defaults of a process without a window.
#include "ui/ShellServices.h"

#include "controls/TextClipboard.h"
#include "foundation/AppNotification.h"

#include <cctype>
#include <string_view>

namespace {

// Hands out one process-wide services object: Shell() returns the pointer last stored by
// SetShellServices, or a built-in default object while that pointer is null. The base-class bodies
// here answer for a process without a window, and IsWebAddress is a separate text test that
// touches no shared state.
ShellServices* installedServices = nullptr;  // UI thread only

}  // namespace

void ShellServices::GetViewInsets(int32_t* top, int32_t* bottom, int32_t* left, int32_t* right) {
    for (int32_t* inset : {top, bottom, left, right}) {
        if (inset)
            *inset = 0;
    }
}

TextClipboard* ShellServices::GetClipboard() {
    return TextClipboard::Get();
}

std::string ShellServices::GetAppVersion() const {
    // The device facts know the version without a window.
    std::string version;
    AppNotificationImp::Instance()->AppVersion(version);
    return version;
}

bool IsWebAddress(const std::string& text) {
    // The cast keeps UTF-8 bytes above 0x7F from turning negative and being refused as control
    // characters.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    }
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (text.size() <= scheme.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < scheme.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(text[i])) == scheme[i];
        if (same)
            return true;
    }
    return false;
}

ShellServices& Shell() {
    static ShellServices defaults;
    return installedServices ? *installedServices : defaults;
}

void SetShellServices(ShellServices* services) {
    installedServices = services;
}
