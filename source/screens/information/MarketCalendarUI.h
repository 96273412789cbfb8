// The market calendar page: a strip of days with events, for the chosen day a strip of the event types it
// has, and for the chosen type the frame's stock list with the stocks concerned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datacenter/KeptSets.h"
#include "screens/lists/ViewPageframeUI.h"

class UI_ScrollCtrl;
class VCButton;
class VCLabel;
class VCScrollBar;

// One stock of a day's type: its number and the entry's second text (kept, not shown).
struct CalendarStock {
    std::string stockNo;
    std::string second;
};

// One day of the day strip.
struct CalendarDay {
    int32_t x = 0;
    int32_t width = 0;
    std::string date;     // "YYYYMMDD"
    std::string caption;  // month/day and weekday
    std::vector<std::string> typeNames;
    std::vector<std::vector<CalendarStock>> typeEntries;  // one list per type name
    bool selected = false;
};

// One market calendar entry as the page reads it.
struct MarketCalendarEntry {
    std::string stockNo;
    std::string second;
    std::string date;
    int32_t typeIndex = -1;
};

// The days of the entries, in the order their dates first appear. An entry is left out when its type index
// is not one of `typeNames`, its second text is "null", its date does not read, or `listed` refuses its
// stock.
std::vector<CalendarDay> BuildCalendarDays(const std::vector<MarketCalendarEntry>& entries,
                                           const std::vector<std::string>& typeNames,
                                           const std::function<bool(const std::string&)>& listed);
// The day to show: the one dated today, else the day before the first later day (from the second day on),
// else -1.
int32_t PickCalendarDay(const std::vector<CalendarDay>& days, const std::string& today);
// Month/day and weekday of a "YYYYMMDD" date, as the day buttons show it.
std::string CalendarDayCaption(const std::string& date);

class MarketCalendarUI : public ViewPageframeUI {
public:
    static constexpr int32_t kTapThreshold = 10;
    static constexpr int32_t kBars = 13;

    MarketCalendarUI();
    ~MarketCalendarUI() override;

    const char* GetClassName() const override { return "MarketCalendarUI"; }
    std::unique_ptr<UI> New() const override { return std::make_unique<MarketCalendarUI>(); }
    std::string GetLayoutName() const override { return "marketcalendarui.xml"; }

    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void FitToMainFrame() override;
    void ArrangeControls(int32_t role) override;
    void OnFirstUpdate() override;
    // The page list holds the chosen day's types, never watch groups.
    void LoadGroups() override {}
    void ReloadPages() override {}

    // From the data centre's market calendar list.
    void BuildDays();
    void ShowDay(size_t index);
    void ShowType(size_t index);

    // ---- Handlers ----
    void OnDayDown(VisualComponent* sender, const VCEventArgs& args);
    void OnDayMove(VisualComponent* sender, const VCEventArgs& args);
    void OnDayUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintDays(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeDown(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeMove(VisualComponent* sender, const VCEventArgs& args);
    void OnTypeUp(VisualComponent* sender, const VCEventArgs& args);
    void PaintTypes(VisualComponent* sender, const VCEventArgs& args);

    // ---- State, for the tests ----
    const std::vector<CalendarDay>& GetDays() const { return days_; }
    int32_t GetSelectedDay() const;
    bool IsLoadPending() const { return loadPending_; }
    VisualComponent* GetDayStrip() const { return groupPanel_; }
    VisualComponent* GetTypeStrip() const { return typePanel_; }

protected:
    bool IsWatchListPage() const override { return false; }

private:
    UI_ScrollCtrl* DayScroller();
    UI_ScrollCtrl* TypeScroller();
    void LayoutDays();
    void LayoutTypes();
    // The item of the strip under a point relative to the strip, or -1.
    int32_t DayAt(int32_t x, int32_t y) const;
    int32_t TypeAt(int32_t x, int32_t y) const;

    VisualComponent* groupPanel_ = nullptr;
    VCButton* dayTemplate_ = nullptr;
    VisualComponent* typePanel_ = nullptr;
    VCButton* typeTemplate_ = nullptr;
    VCLabel* epsLabel_ = nullptr;
    VCScrollBar* dayBar_ = nullptr;
    VCScrollBar* typeBar_ = nullptr;

    std::vector<CalendarDay> days_;
    int32_t pressedDay_ = -1;
    int32_t pressedType_ = -1;
    std::unique_ptr<UI_ScrollCtrl> dayScroller_;
    std::unique_ptr<UI_ScrollCtrl> typeScroller_;
    bool loadPending_ = false;
    // The market calendar's request: the data centre renews the token after a 401 and asks again.
    KeepId calendarSet_ = KeepId::kNone;
    KeptSets keeps_{&keeps_};  // last: the set goes before anything its callbacks read
};

void RegisterMarketCalendarUI();
