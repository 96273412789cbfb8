// The date-range picker: two month calendars side by side whose days can be picked where the chart has a bar.
#pragma once

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class VCButton;
class VCLabel;
class VCListBox;

// What the picker needs of a K-line bar: the date key (whose first 8 characters are the date digits) and the
// display date ("2024/03/05": year in characters 0-3, month in 5-6).
// FIXME: the chips page still hands over these two texts; it gives its IndicatorBar series once its days carry
// the display date in the bar's pick date.
struct TimePickBar {
    std::string dateKey;
    std::string displayDate;
};

// The owner gives the bars with SetDates before each showing, shows the picker modally and on result 1 reads
// GetStartDate and GetEndDate (start <= end). Enter closes it like Cancel.
class TimePickUI : public CustomUI {
    SCREEN_CLASS(TimePickUI)
public:
    // One day of a shown month, its rectangle relative to its panel.
    struct DayCell {
        int32_t x = 0;
        int32_t width = 0;
        int32_t y = 0;
        int32_t height = 0;
        int32_t day = 0;
        std::string text;
        bool enabled = false;
    };

    TimePickUI();
    ~TimePickUI() override;

    void OnCreate(UIBindings* bindings) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;

    // Takes a copy of the bars, clears the picks and opens both calendars on the month of the last bar (the
    // current month when there is no bar or its date does not read).
    void SetDates(const std::vector<TimePickBar>& bars);
    // The same for a chart's bars (the IndicatorBar record, which this layer does not include): a bar's date
    // key is its first text, `date`, and its display date its `pickDate`.
    template <class Bar>
        requires requires(const Bar& bar) {
            bar.date;
            bar.pickDate;
        }
    void SetDates(const std::vector<Bar>& bars) {
        std::vector<TimePickBar> dates;
        dates.reserve(bars.size());
        for (const Bar& bar : bars)
            dates.push_back(TimePickBar{bar.date, bar.pickDate});
        SetDates(dates);
    }
    const char* GetStartDate() const { return startKey_.c_str(); }
    const char* GetEndDate() const { return endKey_.c_str(); }

    // Month navigation of the start (0) or end (1) calendar.
    void StepMonth(int32_t calendar, int32_t delta);
    const std::vector<DayCell>& GetCells(int32_t calendar) const { return calendar == 0 ? startCells_ : endCells_; }
    int32_t GetYear(int32_t calendar) const { return calendar == 0 ? startYear_ : endYear_; }
    int32_t GetMonth(int32_t calendar) const { return calendar == 0 ? startMonth_ : endMonth_; }

private:
    void Build(int32_t calendar);
    void OnDayDown(VisualComponent* sender, const VCEventArgs& args);
    void PaintCells(VisualComponent* sender, const VCEventArgs& args);
    void OnOk(VisualComponent* sender, const VCEventArgs& args);
    void OnCancel(VisualComponent* sender, const VCEventArgs& args);
    void OnMonthButton(VisualComponent* sender, const VCEventArgs& args);

    VisualComponent* background_ = nullptr;  // not owned: controls of the layout
    VCButton* cancelButton_ = nullptr;
    VCButton* okButton_ = nullptr;
    VCButton* dateTemplate_ = nullptr;
    VCButton* minusButtons_[2] = {};
    VCButton* plusButtons_[2] = {};
    VisualComponent* startPanel_ = nullptr;
    VisualComponent* endPanel_ = nullptr;
    VCListBox* startList_ = nullptr;
    VCListBox* endList_ = nullptr;
    VCLabel* startLabel_ = nullptr;
    VCLabel* endLabel_ = nullptr;
    VCLabel* currStartLabel_ = nullptr;
    VCLabel* currEndLabel_ = nullptr;
    std::string currStartCaption_;  // the picked-date labels' layout captions
    std::string currEndCaption_;
    std::vector<DayCell> startCells_;
    std::vector<DayCell> endCells_;
    std::vector<TimePickBar> bars_;
    std::set<std::string> barDays_;  // the first 8 characters of every bar's date key
    int32_t startYear_ = 0;
    int32_t startMonth_ = 1;
    int32_t endYear_ = 0;
    int32_t endMonth_ = 1;
    std::string startKey_;
    std::string endKey_;
};
