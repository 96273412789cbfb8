// The installed page host, and the empty texts of a host without pending pages.
#include "ui/PageHost.h"

namespace {

PageHost* installedHost = nullptr;  // UI thread only

const std::string& NoText() {
    static const std::string empty;
    return empty;
}

}  // namespace

const std::string& PageHost::GetPendingText() const {
    return NoText();
}

const std::string& PageHost::GetLastPageId() const {
    return NoText();
}

const std::string& PageHost::GetIndustryCode() const {
    return NoText();
}

const std::string& PageHost::GetIndustryName() const {
    return NoText();
}

void PageHost::MarkAlertsShown() {
    MarkAlertShownA();
    MarkAlertShownB();
    MarkAlertShownC();
    MarkAlertShownD();
    MarkAlertShownE();
}

PageHost* GetPageHost() {
    return installedHost;
}

void SetPageHost(PageHost* host) {
    installedHost = host;
}
