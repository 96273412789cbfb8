// The installed shell services and the defaults of a process without a window.
#include "ui/ShellServices.h"

#include "controls/TextClipboard.h"
#include "foundation/AppNotification.h"

namespace {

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

ShellServices& Shell() {
    static ShellServices defaults;
    return installedServices ? *installedServices : defaults;
}

void SetShellServices(ShellServices* services) {
    installedServices = services;
}
