// The window's frame after sign-in: its bars, the registry of 44 pages and the page operations, the live
// alerts, the reference-table refresh, logout and product switch, screenshots and the stock search.
//
// Index of the sources: MainFrameUI.cpp (layout, registry, page switching, top bar), MainFrameAlerts.cpp
// (alert subscriptions and lists), MainFrameRefresh.cpp (datasets into the preset tables, quote nodes,
// featured stocks, the Hollin table), MainFrameTools.cpp (logout, kick-out, product, groups, screenshot,
// search).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataNode.h"
#include "foundation/RefCountable.h"
#include "ui/CustomUI.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"

class BgUI;
class VCButton;
class VCLabel;
class VCListBox;

// One entry of the page registry.
struct MainFramePage {
    std::string pageClass;    // the class name the entry stands for, also while that screen does not exist
    std::string returnClass;  // where the page's back action returns to; empty when nowhere
    VCButton* button = nullptr;  // not owned: a menu button, CompareButton, DailyButton or a hidden key
    // The page, opened on its first use; empty when its screen class does not exist yet (the entry is then
    // disabled).
    PageSlot<CustomUI> slot;
    bool active = false;
};

class MainFrameUI : public CustomUI, public PageHost {
    SCREEN_CLASS(MainFrameUI)
public:
    static constexpr int32_t kMenuCount = 33;
    static constexpr int32_t kPageCount = 45;
    static constexpr int32_t kRoleCount = 7;
    static constexpr int32_t kSettingsMenu = 31;
    static constexpr float kReturnToLoginDelay = 0.1f;

    // Texts of the text table.
    enum : int32_t {
        kTextLogoutAsk = 1013,
        kTextStockTableFailed = 1048,
        kTextNotAFuture = 170,
        kTextServiceName = 30000,
    };

    MainFrameUI();
    ~MainFrameUI() override;

    // The frame while it lives (the installed page host), else null.
    static MainFrameUI* Instance();
    // The registry's class names, in order. The frame makes each page by its class name (CreateUIByClassName)
    // when it opens: the areas register their screens at start-up and the frame knows names only. Every
    // page a screen asks the frame for by name is one of these.
    static const char* PageClassName(int32_t entry);
    // The menu indices each role shows, left to right; empty for a role outside 0 to 6.
    static const std::vector<int32_t>& RoleMenu(int32_t role);

    // ---- Screen ----
    // Binds the layout; a layout without one of the frame's controls fails the open with a diagnostic.
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- PageHost: what the pages ask of the frame ----
    UI* GetScreen() override { return this; }
    void GetPageRect(int32_t rect[4], bool flag) override;
    void ShowHomePage(bool reset) override;

    // ---- Page operations (MainFrameUI.cpp) ----
    void PressPageButton(VCButton* button, bool reset);
    void ShowPageByClass(const std::string& className, bool reset, const std::string& returnClass) override;
    void ShowPage(const std::string& className, const PageArguments& arguments,
                  const std::string& returnClass) override;
    void ReturnToPreviousPage(bool reset) override;
    void SwitchMenuPage(VCButton* menuButton);
    void ActivatePage(VCButton* button);
    void LayoutActivePage() override;
    void ShowBars(int32_t flags) override;
    void SetTitle(const std::string& text) override;
    void PrepareToolButtons(bool) override {}
    void SetToolButtonsShown(bool shown) override;
    void ArrangeTopBar();
    void OpenWebPage(const std::string& url, const std::string& title,
                     const std::string& returnClass) override;
    void OpenWarningPage(const std::vector<std::string>& lines) override;
    void OpenRiseFallPage(const std::string& pageKey) override;
    bool ShowStockInPageframe(const std::string& stockNo) override;
    void OpenBrowsePage(const std::string& stockNo, const std::string& symbols,
                        const std::string& returnClass) override;
    void OpenDetailPage(const std::string& stockNo, int32_t mode, const std::string& returnClass) override;
    void OpenMarketPage(int32_t tab) override;
    void OpenInformationPage(const std::string& text) override;
    bool OpenIndustryPage(const std::string& industry) override;
    bool OpenStockIndustryPage(const std::string& stockNo) override;
    const std::string& GetPendingText() const override { return pendingStock_; }
    void ClearPendingText() override { pendingStock_.clear(); }
    const std::string& GetLastPageId() const override { return lastPageId_; }
    void SetLastPageId(const std::string& id) override { lastPageId_ = id; }
    const std::string& GetIndustryCode() const override { return industryText_; }
    const std::string& GetIndustryName() const override { return classificationText_; }
    void ClearIndustryTexts() override;
    // The index bar (the views area's ViewExponentUI, made by class name), opened (not activated) on first
    // use; null when it cannot be made.
    CustomUI* GetIndexBar();

    // ---- Alerts (MainFrameAlerts.cpp) ----
    void MarkAlertShownA() override;
    void MarkAlertShownB() override;
    void MarkAlertShownC() override;
    void MarkAlertShownD() override;
    void MarkAlertShownE() override;
    void ResetAlerts() override;
    // Copies, so a reader never holds into lists that the next message refills.
    std::optional<SymbolAlertMarks> FindSymbolAlerts(const std::string& stockNo) const override;
    void JoinAlertSymbols(int32_t kind, std::string& out) const override;
    std::optional<AlertRecord> FindQueuedAlertA(const std::string& stockNo) const override;
    std::optional<AlertRecord> FindQueuedAlertB(const std::string& stockNo) const override;
    std::optional<AlertRecord> FindQueuedAlertC(const std::string& stockNo) const override;
    std::optional<AlertRecord> FindQueuedAlertD(const std::string& stockNo) const override;
    std::optional<AlertRecord> FindQueuedAlertE(const std::string& stockNo) const override;
    std::optional<AlertRecord> FindQueuedAlertF(const std::string& stockNo) const override;
    std::optional<AlertRecord> FindQueuedAlertG(const std::string& stockNo) const override;
    void OnLongShortWarning(const std::string& body);
    void OnInfantryAlerts(const std::string& body, bool longSide);
    void OnTurnoverKamaAlerts(const std::string& body, bool longSide);
    void OnVolumeEnergyAlerts(const std::string& body);
    void OnDailyVE1Alerts(const std::string& body);
    void OnDailyVE2Alerts(const std::string& body);
    const std::string& GetAlertSubscription(int32_t topic) const { return alertTopics_[topic].id; }
    size_t QueuedAlertCount(char queue) const;

    // ---- Data refresh (MainFrameRefresh.cpp) ----
    bool AlertTextContains(const std::string& text) const override;
    // The market's match list, one quote snapshot per stock, handed to the live registry.
    void LoadQuoteNodes() override;
    // Each applies one dataset text; false, changing no table and saving nothing, for a text that does not
    // parse or holds no row.
    bool ApplyStockListing(const std::string& text);
    bool ApplyEtfReturns(const std::string& text);
    bool ApplyFuturesContracts(const std::string& text);
    bool ApplyFlagRows(int32_t message, const std::string& text);
    bool ApplyValuations(const std::string& text);
    bool ApplyConvertibleBonds();
    void CollectMediaStocks();
    const std::string& GetMediaStocks() const { return mediaStocks_; }
    float GetHollinCountdown() const { return hollinCountdown_; }

    // ---- Logout and tools (MainFrameTools.cpp) ----
    void OnProductSelected(VisualComponent* sender, const VCEventArgs& args);
    void StartProductServices() override;
    void Logout();
    void ReturnToLogin();
    float GetReturnCountdown() const { return returnCountdown_; }
    // The stock search (the watch lists' SearchUI, made by class name) on first use; null when it cannot be
    // made.
    CustomUI* GetSearchPopup();
    // The photo editor (the information area's, made by class name) on first use; null when it cannot be
    // made.
    CustomUI* GetPhotoEditor();

    // ---- Handlers of the layout's controls ----
    void OnMenuButton(VisualComponent* sender, const VCEventArgs& args);
    void OnWindowButton(VisualComponent* sender, const VCEventArgs& args);
    void OnPageKeyButton(VisualComponent* sender, const VCEventArgs& args);
    void OnPluginButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCaptureButton(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchButton(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the screens and tests ----
    int32_t GetCurrentMenu() const { return currentMenu_; }
    const std::string& GetPreviousPageClass() const { return previousPageClass_; }
    const std::vector<MainFramePage>& GetRegistry() const { return registry_; }
    // The registry entry's page when it exists, else null.
    CustomUI* GetPage(int32_t entry) const;
    // The first active entry, or -1.
    int32_t ActiveEntry() const;
    VCButton* GetMenuButton(int32_t index) const;
    VCButton* GetPageKey(int32_t key) const;
    VisualComponent* GetControl(const char* name) const;
    BgUI* GetBackground() const { return bg_; }

private:
    struct AlertTopic {
        const char* name;
        std::string id;  // "sub-<n>" while subscribed, else empty
    };

    // ---- MainFrameUI.cpp ----
    bool BindControls();
    void CreatePages();
    int32_t MenuIndexOf(const VCButton* button) const;
    int32_t EntryOfClass(const std::string& className) const;
    // Opens the entry's page on first use; false when it has none or it did not open.
    bool LoadPage(MainFramePage& entry);
    // Hands the entry's page its arguments (opened or not yet); false when the entry has no live page.
    bool HandArguments(int32_t entry, const PageArguments& arguments);
    // The active page once opened, else null; the second only when that page is the watch-list page.
    CustomUI* ActiveOpenedPage() const;
    CustomUI* ActiveWatchListPage() const;
    void RelayoutForResize();
    int32_t IndexBarHeight();
    void OnFirstShow();

    // ---- MainFrameAlerts.cpp ----
    void SubscribeAlerts();
    void DeliverAlertBody(int32_t topic, const std::string& body);
    void OnAlertData(uint64_t number);
    void ReadQueue(const std::string& body, std::deque<AlertRecord>& queue, bool withSpreadType) const;
    static std::optional<AlertRecord> FindIn(const std::deque<AlertRecord>& queue, const std::string& stockNo);
    void Notice(int32_t id);

    // ---- MainFrameRefresh.cpp ----
    // true when the message was one of the refresh handlers' (never marked handled, except 107 and 108).
    bool OnRefreshMessage(const UIMessage& message, bool* handled);
    void UpdateHollinCountdown(float dt);

    // ---- MainFrameTools.cpp ----
    bool OnToolsMessage(const UIMessage& message, bool* handled);
    void UpdateReturnCountdown(float dt);
    void OnGroupPoolChanged();
    // Tells the active page that the member's groups changed (the pages showing them rebuild).
    void TellGroupChange(PageArguments::GroupChange change);
    void OnScreenshotWritten(const std::string& path);

    // Bound controls (not owned: controls of the layout).
    VisualComponent* topPanel_ = nullptr;
    VisualComponent* bottomPanel_ = nullptr;
    VCLabel* titleLabel_ = nullptr;
    VCLabel* fpsLabel_ = nullptr;
    VCButton* exitButton_ = nullptr;
    VCButton* maxButton_ = nullptr;
    VCButton* normButton_ = nullptr;
    VCButton* minButton_ = nullptr;
    VCButton* logoutButton_ = nullptr;
    VCButton* detailButton_ = nullptr;
    VCButton* searchButton_ = nullptr;
    VCButton* pluginButton_ = nullptr;
    VCButton* captureButton_ = nullptr;
    VCButton* compareButton_ = nullptr;
    VCButton* lookAtButton_ = nullptr;
    VCButton* dailyButton_ = nullptr;
    VCLabel* typeLabel_ = nullptr;
    VCButton* openButton_ = nullptr;
    VCListBox* pluginListBox_ = nullptr;
    VCButton* menuButtons_[kMenuCount] = {};
    bool bound_ = false;

    // The ten hidden page keys: home, block, detail, industry list, rise and fall, futures, web, warning,
    // browse, top legal persons. Never in the layout, never shown.
    std::vector<std::unique_ptr<VCButton>> pageKeys_;
    BgUI* bg_ = nullptr;  // made by the frame; the manager owns it once opened
    std::weak_ptr<const UI*> bgLife_;
    std::vector<MainFramePage> registry_;
    int32_t currentMenu_ = -1;
    std::string previousPageClass_;
    std::string pendingStock_;
    std::string lastPageId_;  // the last page a page frame opened
    std::string industryText_;
    std::string classificationText_;
    bool firstShow_ = true;
    float returnCountdown_ = 0.0f;

    // Alerts: eight topics, five group flags, the marks and seven queues A to G.
    AlertTopic alertTopics_[8];
    bool alertFlags_[5] = {};
    std::map<std::string, SymbolAlertMarks> alertMarks_;
    std::deque<AlertRecord> alertQueues_[7];

    // Refresh state.
    std::string mediaStocks_;  // featured stock numbers, each followed by ","
    float hollinCountdown_ = 0.0f;

    PopupSlot<CustomUI> indexBar_;
    PopupSlot<CustomUI> searchPopup_;
    PopupSlot<CustomUI> photoEditor_;
};

// The opener the login screens call once the member is ready: a main frame, opened activated and on top.
// False, after a diagnostic, when its layout does not open.
bool OpenMainFrame();
