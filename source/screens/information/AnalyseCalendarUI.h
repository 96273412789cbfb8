// The stock event calendar panel of a stock page frame: the selected stock's events as a vertical timeline
// (past ones dimmed), its next notable event highlighted above, and the stock's news beside it, each row
// opening its link in the system browser.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/information/NewsUI.h"
#include "screens/stock/SelectedStockPanel.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCPanel;
class VCPicture;
class VCScrollBar;

// One row of the timeline.
struct CalendarEventRow {
    int32_t y = 0;
    int32_t height = 0;
    std::string date;       // "YYYYMMDD", compared with today's
    std::string shownDate;  // the date without its year, "MM/DD"
    std::string event;
    bool past = false;
};

// The timeline rows of calendar entries (date text, event text), in entry order: entries whose date does not
// read are left out; an entry dated before `today` ("YYYYMMDD") is past, one of today is not.
std::vector<CalendarEventRow> BuildCalendarRows(
    const std::vector<std::pair<std::string, std::string>>& entries, const std::string& today);
// The row to highlight: scanning from the last row to the first, the first upcoming row whose event contains
// one of `keywords` (tried in order); -1 without one.
int32_t PickLatestEvent(const std::vector<CalendarEventRow>& rows, const std::vector<std::string>& keywords);

class AnalyseCalendarUI : public kit::SelectedStockPanel {
public:
    static constexpr int32_t kNewsCount = 300;
    static constexpr int32_t kNewsCellsPerRow = 2;
    static constexpr float kDayResetDelay = 0.001f;

    explicit AnalyseCalendarUI(SelectedStock* stock = nullptr);
    ~AnalyseCalendarUI() override;

    PANEL_CLASS(AnalyseCalendarUI, stock_)
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) override;

    // From the data centre's lists, when they are this stock's.
    void BuildRows();
    void BuildNews();

    // ---- Handlers ----
    void PaintTimeline(VisualComponent* sender, const VCEventArgs& args);
    void OnNewsTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnNewsTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnNewsTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnDrawNewsCell(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<CalendarEventRow>& GetRows() const { return rows_; }
    const std::vector<std::string>& GetLinks() const { return news_.links; }
    VCListBox* GetNewsList() const { return newsListBox_; }
    VCHTMLViewer* GetLatestLabel() const { return latestLabel_; }
    VCLabel* GetNoneLabel() const { return noneLabel_; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    // Whether this stock's events have come (not CustomUI::IsLoaded, the layout's).
    bool HasEvents() const { return loaded_; }
    // The highlighted event's text ("" while none).
    std::string GetLatestText() const;

private:
    void ClearShown();
    void LayoutRows();
    void SetLatest(const std::string& html);
    // The stock's calendar and news requests as kept sets: only their own replies build the panel; the data
    // centre renews the token after a 401 and asks again.
    void KeepRequestSets();

    VisualComponent* bgPanel_ = nullptr;
    VisualComponent* newsBasePanel_ = nullptr;
    VisualComponent* calendarBasePanel_ = nullptr;
    VisualComponent* itemListPanel_ = nullptr;
    VCPicture* dotPanel_ = nullptr;
    VCPanel* linePanel_ = nullptr;
    VCLabel* noneLabel_ = nullptr;
    VCHTMLViewer* latestLabel_ = nullptr;
    VCLabel* timeLabel_ = nullptr;
    VCLabel* eventLabel_ = nullptr;
    std::array<VCLabel*, 3> downLabels_{};
    VCListBox* newsListBox_ = nullptr;
    VCScrollBar* scrollBar_ = nullptr;

    std::vector<CalendarEventRow> rows_;
    NewsLinkList news_;
    bool loaded_ = false;
    float reloadCountdown_ = 0.0f;
    KeepId calendarSet_ = KeepId::kNone;
    KeepId newsSet_ = KeepId::kNone;
    KeptSets keeps_{this};  // last: the sets go before anything their callbacks read
};

void RegisterAnalyseCalendarUI();
