// What a page may ask of the frame that hosts it (the main frame after sign-in): its area, title and bars, the
// pages it opens, the pending stock and industry texts, the quote stock and its alerts.
#pragma once

#include "foundation/RefCountable.h"
#include "ui/PageArguments.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LumeriStock;
class UI;

// Every long/short warning of one stock, oldest first, as parallel columns.
struct SymbolAlertMarks {
    std::vector<std::string> types;  // first letter 's' short, 'l' long
    std::vector<std::string> times;
    std::vector<float> prices;
    std::vector<float> spreads;
    std::vector<std::string> spreadTexts;  // "pxSpread(pxSpreadRate)"
};

// One queued alert.
struct AlertRecord {
    std::string stockNo;
    std::string time;
    float price = 0.0f;
    float spread = 0.0f;
    float spreadRate = 0.0f;
    int32_t spreadType = 0;
};

// A page reaches its host through its screen base (CustomUI::GetHost) and never names the frame's class, so
// a page builds and is tested without the shell. The operations keep the frame's names; every one but the
// page area and the quote stock does nothing (or answers empty) in a host that does not offer it.
class PageHost {
public:
    // Messages the frame sends to its pages or takes from them; the replies and feeds it handles are
    // declared with their requests.
    enum : int32_t {
        kMsgLogoutAsk = 7,
        kMsgWatch = 13,
        kMsgDetail = 14,
        kMsgTablesSaved = 32,
        kMsgNoticeLongShort = 297,
        kMsgNoticeVolumeEnergy = 298,
        kMsgNoticeInfantry = 299,
        kMsgNoticeTurnoverKama = 300,
        kMsgNoticeDailyVE1 = 301,
        kMsgNoticeDailyVE2 = 302,
        // The frame closed every feed as it switched menu pages; a screen holding subscription ids forgets
        // them and subscribes again.
        kMsgFeedsClosed = 360,
    };
    // Bits of ShowBars: the buttons of the frame's top bar a page wants.
    enum : int32_t {
        kBarExit = 1,
        kBarDetail = 2,
        kBarLogout = 4,
        kBarSearch = 8,
        kBarWatch = 16,
    };

    virtual ~PageHost() = default;

    // ---- The frame ----
    // The frame as a screen (floating screens sit in its page area while it is shown).
    virtual UI* GetScreen() = 0;
    // The page area (left, top, right, bottom) between the frame's bars; with the flag the visible sub-bars
    // are added to the top.
    virtual void GetPageRect(int32_t rect[4], bool withSubBars) = 0;
    virtual void SetTitle(const std::string&) {}
    // Shows the top bar's buttons named by the bits and hides the others.
    virtual void ShowBars(int32_t) {}
    virtual void PrepareToolButtons(bool) {}
    virtual void SetToolButtonsShown(bool) {}
    // What a page frame asks of the frame when it shows: tool buttons prepared and hidden, these bars, no
    // title.
    void ShowPageFrame(int32_t bars) {
        PrepareToolButtons(true);
        ShowBars(bars);
        SetToolButtonsShown(false);
        SetTitle("");
    }
    // Places the active page below the bars again and activates it.
    virtual void LayoutActivePage() {}

    // ---- Pages ----
    virtual void ShowHomePage(bool) {}
    // Shows the page of that class (from the frame's table), which goes back to returnClass when it is left.
    virtual void ShowPageByClass(const std::string&, bool, const std::string&) {}
    // Hands the page of that class its arguments, then shows it as ShowPageByClass does (reset); the frame's
    // page operations below are made of this.
    virtual void ShowPage(const std::string&, const PageArguments&, const std::string&) {}
    virtual void ReturnToPreviousPage(bool) {}
    virtual bool ShowStockInPageframe(const std::string&) { return false; }
    virtual void OpenDetailPage(const std::string&, int32_t, const std::string&) {}
    virtual void OpenBrowsePage(const std::string&, const std::string&, const std::string&) {}
    virtual void OpenWebPage(const std::string&, const std::string&, const std::string&) {}
    virtual void OpenWarningPage(const std::vector<std::string>&) {}
    virtual void OpenRiseFallPage(const std::string&) {}
    virtual void OpenMarketPage(int32_t) {}
    virtual void OpenInformationPage(const std::string&) {}
    virtual bool OpenIndustryPage(const std::string&) { return false; }
    virtual bool OpenStockIndustryPage(const std::string&) { return false; }
    // The stock (or text) handed to the page being opened, and the industry of the industry page.
    virtual const std::string& GetPendingText() const;
    // The page that took the pending text empties it, so it is applied once.
    virtual void ClearPendingText() {}
    // The id of the last page a page frame opened; a page frame shown again opens that page.
    virtual const std::string& GetLastPageId() const;
    virtual void SetLastPageId(const std::string&) {}
    virtual const std::string& GetIndustryCode() const;
    virtual const std::string& GetIndustryName() const;
    virtual void ClearIndustryTexts() {}

    // ---- Product services and quotes ----
    virtual void StartProductServices() {}
    virtual void LoadQuoteNodes() {}

    // ---- Alerts ----
    virtual void MarkAlertShownA() {}
    virtual void MarkAlertShownB() {}
    virtual void MarkAlertShownC() {}
    virtual void MarkAlertShownD() {}
    virtual void MarkAlertShownE() {}
    // All five kinds at once: a page frame that lists every alert has shown them all.
    void MarkAlertsShown();
    virtual void ResetAlerts() {}
    virtual bool AlertTextContains(const std::string&) const { return false; }
    // Copies, so a reader never holds into lists that the next alert refills.
    virtual std::optional<SymbolAlertMarks> FindSymbolAlerts(const std::string&) const { return std::nullopt; }
    virtual void JoinAlertSymbols(int32_t, std::string& out) const { out.clear(); }
    virtual std::optional<AlertRecord> FindQueuedAlertA(const std::string&) const { return std::nullopt; }
    virtual std::optional<AlertRecord> FindQueuedAlertB(const std::string&) const { return std::nullopt; }
    virtual std::optional<AlertRecord> FindQueuedAlertC(const std::string&) const { return std::nullopt; }
    virtual std::optional<AlertRecord> FindQueuedAlertD(const std::string&) const { return std::nullopt; }
    virtual std::optional<AlertRecord> FindQueuedAlertE(const std::string&) const { return std::nullopt; }
    virtual std::optional<AlertRecord> FindQueuedAlertF(const std::string&) const { return std::nullopt; }
    virtual std::optional<AlertRecord> FindQueuedAlertG(const std::string&) const { return std::nullopt; }
};

// The frame that hosts pages, or null before sign-in. Not owned; the frame installs itself when it is made
// and removes itself when it closes. UI thread only.
PageHost* GetPageHost();
void SetPageHost(PageHost* host);
