// The date-range picker's calendars, month navigation, day picking and result.
#include "ui/TimePickUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/Clock.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

#include <algorithm>
#include <ctime>

namespace {

// Runs two month calendars, index 0 for the start date and 1 for the end date, over one shared set
// of selectable days. SetDates fills that set from the bars and picks the opening month; Build
// turns a month into day cells, which PaintCells draws and OnDayDown tests against the pointer. A
// picked day is stored as a text key, and OnOk closes the picker once both keys exist. OnCreate
// has to run before SetDates, since the cell size and the original captions come from the controls
// bound there.
constexpr int32_t kTextDay = 16;
constexpr int32_t kTextMonth = 102;
constexpr int32_t kTextPicked = 107;
constexpr int32_t kTextDateKey = 108;
constexpr int32_t kTextSunday = 231;
// Years the texts and the calendar arithmetic are meant for.
constexpr int32_t kFirstYear = 1;
constexpr int32_t kLastYear = 9999;

// Build looks these keys up among the first eight characters of the bars' keys, and OnOk orders
// them as strings, so the text format must match the bars' and sort by date.
std::string DateKey(int32_t year, int32_t month, int32_t day) {
    std::string key;
    GetText(key, kTextDateKey, year, month, day);
    return key;
}

}  // namespace

TimePickUI::TimePickUI() = default;
TimePickUI::~TimePickUI() = default;

void TimePickUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    background_ = kit::Bind(this, "BgPanel");
    cancelButton_ = kit::Bind<VCButton>(this, "CancelButton", &TimePickUI::OnCancel);
    okButton_ = kit::Bind<VCButton>(this, "OkButton", &TimePickUI::OnOk);
    dateTemplate_ = kit::Bind<VCButton>(this, "DateButton");
    // The button is a stamp: PaintCells draws it once per day cell, so it must not also appear at
    // its own place.
    kit::Show(dateTemplate_, false);
    for (int32_t i = 0; i < 2; ++i) {
        minusButtons_[i] =
            kit::Bind<VCButton>(this, "MinusButton" + std::to_string(i), &TimePickUI::OnMonthButton);
        plusButtons_[i] =
            kit::Bind<VCButton>(this, "PlusButton" + std::to_string(i), &TimePickUI::OnMonthButton);
    }
    for (VisualComponent** panel : {&startPanel_, &endPanel_}) {
        *panel = kit::Bind(this, panel == &startPanel_ ? "StartPanel" : "EndPanel");
        if (*panel) {
            (*panel)->SetHandler(kHandlerMouseDown, &TimePickUI::OnDayDown);
            (*panel)->SetHandler(kHandlerPaint, &TimePickUI::PaintCells);
        }
    }
    startList_ = kit::Bind<VCListBox>(this, "StartListBox");
    endList_ = kit::Bind<VCListBox>(this, "EndListBox");
    // The weekday header in the member's language, Sunday first.
    std::vector<std::string> weekdays;
    for (int32_t i = 0; i < 7; ++i) {
        std::string name;
        weekdays.push_back(GetText(name, kTextSunday + i));
    }
    for (VCListBox* list : {startList_, endList_}) {
        // When the language has no weekday text, the list keeps the headers it already has.
        if (list && !weekdays[0].empty())
            list->SetHeaders(weekdays);
    }
    startLabel_ = kit::Bind<VCLabel>(this, "StartLabel");
    endLabel_ = kit::Bind<VCLabel>(this, "EndLabel");
    currStartLabel_ = kit::Bind<VCLabel>(this, "CurrStartLabel");
    currEndLabel_ = kit::Bind<VCLabel>(this, "CurrEndLabel");
    // The captions from the layout are kept so that SetDates can put them back over a date picked
    // earlier.
    currStartCaption_ = currStartLabel_ ? currStartLabel_->caption : std::string();
    currEndCaption_ = currEndLabel_ ? currEndLabel_->caption : std::string();
    CMessageBoxUI::Attach(this, bindings);
}

void TimePickUI::SetDates(const std::vector<TimePickBar>& bars) {
    bars_ = bars;
    barDays_.clear();
    // Whatever follows the eighth character is dropped, so bars at different times of one day
    // enable the same cell.
    for (const TimePickBar& bar : bars_)
        barDays_.insert(bar.dateKey.substr(0, 8));
    if (currStartLabel_)
        currStartLabel_->caption = currStartCaption_;
    if (currEndLabel_)
        currEndLabel_->caption = currEndCaption_;
    // Without this, OnOk could close with dates picked from the previous bars.
    startKey_.clear();
    endKey_.clear();
    startCells_.clear();
    endCells_.clear();
    std::tm now{};
    GetLocalTime(now);
    int32_t year = now.tm_year + 1900;
    int32_t month = now.tm_mon + 1;
    // Without a bar (or with a date that does not read) the calendars open on the current month.
    if (!bars_.empty()) {
        const std::string& date = bars_.back().displayDate;
        int32_t barYear = 0, barMonth = 0;
        // Seven characters are enough for "2024/03", read as 2024 and 3 whatever the separator;
        // substr would throw if the text ended before position 5.
        if (date.size() >= 7) {
            ParseInt(std::string_view(date).substr(0, 4), barYear);
            ParseInt(std::string_view(date).substr(5, 2), barMonth);
        }
        if (barYear >= kFirstYear && barYear <= kLastYear && barMonth >= 1 && barMonth <= 12) {
            year = barYear;
            month = barMonth;
        }
    }
    startYear_ = endYear_ = year;
    startMonth_ = endMonth_ = month;
    Build(0);
    Build(1);
}

void TimePickUI::Build(int32_t calendar) {
    const int32_t year = calendar == 0 ? startYear_ : endYear_;
    const int32_t month = calendar == 0 ? startMonth_ : endMonth_;
    std::vector<DayCell>& cells = calendar == 0 ? startCells_ : endCells_;
    if (VCLabel* label = calendar == 0 ? startLabel_ : endLabel_)
        GetText(label->caption, kTextMonth, year, month);
    const int32_t cellWidth = dateTemplate_ ? dateTemplate_->width : 0;
    const int32_t cellHeight = dateTemplate_ ? dateTemplate_->height : 0;
    // The first day starts in its weekday's column and the row advances after column 6. A 31-day
    // month starting in column 5 puts day 3 at the start of the second row and day 31 at the start
    // of the sixth.
    int32_t column = WeekdayOfMonthStart(year, month);
    const int32_t days = DaysInMonth(year, month);
    cells.clear();
    int32_t rowY = 0;
    for (int32_t day = 1; day <= days; ++day) {
        DayCell cell;
        cell.x = column * cellWidth;
        cell.y = rowY;
        cell.width = cellWidth;
        cell.height = cellHeight;
        cell.day = day;
        GetText(cell.text, kTextDay, day);
        cell.enabled = barDays_.count(DateKey(year, month, day)) > 0;
        cells.push_back(std::move(cell));
        if (column == 6) {
            rowY += cellHeight;
            column = 0;
        } else {
            ++column;
        }
    }
}

void TimePickUI::StepMonth(int32_t calendar, int32_t delta) {
    // References, so the step changes the stored month that Build reads afterwards.
    int32_t& year = calendar == 0 ? startYear_ : endYear_;
    int32_t& month = calendar == 0 ? startMonth_ : endMonth_;
    month += delta;
    if (month > 12) {
        month = 1;
        ++year;
    } else if (month < 1) {
        month = 12;
        --year;
    }
    // The date texts hold four-digit years: the navigation stops at their ends.
    if (year > kLastYear) {
        year = kLastYear;
        month = 12;
    } else if (year < kFirstYear) {
        year = kFirstYear;
        month = 1;
    }
    // This replaces the cells but not the picked key, so a choice survives browsing to another
    // month.
    Build(calendar);
}

void TimePickUI::OnMonthButton(VisualComponent* sender, const VCEventArgs&) {
    for (int32_t i = 0; i < 2; ++i) {
        if (sender == plusButtons_[i])
            StepMonth(i, 1);
        else if (sender == minusButtons_[i])
            StepMonth(i, -1);
    }
}

void TimePickUI::OnDayDown(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t calendar = sender == startPanel_ ? 0 : 1;
    // Both the pointer and the cells are shifted by the panel's corner, so the test amounts to
    // panel coordinates; 64 bits keep the sums from overflowing.
    const int64_t x = int64_t{args.x} + sender->left;
    const int64_t y = int64_t{args.y} + sender->top;
    for (const DayCell& cell : GetCells(calendar)) {
        if (!cell.enabled)
            continue;
        const int64_t left = int64_t{sender->left} + cell.x;
        const int64_t top = int64_t{sender->top} + cell.y;
        // The comparisons are strict, so a border belongs to no cell: with cells 40 wide, the
        // second one takes x from 41 to 79 within the panel, and 40 or 80 picks nothing.
        if (!(left < x && x < left + cell.width && top < y && y < top + cell.height))
            continue;
        const int32_t year = GetYear(calendar);
        const int32_t month = GetMonth(calendar);
        if (VCLabel* label = calendar == 0 ? currStartLabel_ : currEndLabel_)
            GetText(label->caption, kTextPicked, year, month, cell.day);
        (calendar == 0 ? startKey_ : endKey_) = DateKey(year, month, cell.day);
        return;
    }
}

void TimePickUI::PaintCells(VisualComponent* sender, const VCEventArgs&) {
    if (!dateTemplate_ || !startPanel_)
        return;
    const bool start = sender == startPanel_;
    // The template's position serves the start calendar, so the end calendar adds the distance
    // between the panels: with lefts of 10 and 310, each cell moves 300 further right.
    const int32_t dx = start || !endPanel_ ? 0 : endPanel_->left - startPanel_->left;
    const std::string saved = dateTemplate_->caption;
    const bool savedEnabled = dateTemplate_->enabled;
    for (const DayCell& cell : GetCells(start ? 0 : 1)) {
        dateTemplate_->left += dx + cell.x;
        dateTemplate_->top += cell.y;
        dateTemplate_->enabled = cell.enabled;
        dateTemplate_->caption = cell.text;
        dateTemplate_->Draw();
        // Undoing the same offset after each cell keeps the moves from adding up and leaves the
        // template where it was.
        dateTemplate_->left -= dx + cell.x;
        dateTemplate_->top -= cell.y;
    }
    dateTemplate_->caption = saved;
    dateTemplate_->enabled = savedEnabled;
}

void TimePickUI::OnOk(VisualComponent*, const VCEventArgs&) {
    if (startKey_.empty() || endKey_.empty())
        return;  // both dates are needed: the picker stays open
    // The dates may be picked in either order; the smaller key becomes the start, and equal keys
    // remain as a one-day range.
    if (endKey_ < startKey_)
        std::swap(startKey_, endKey_);
    kit::Finish(this, kResultOk);
}

void TimePickUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

void TimePickUI::OnVisibleChanged(bool visible) {
    if (!visible)
        return;
    for (VCListBox* list : {startList_, endList_}) {
        // Seven equal columns from the width at the moment of showing; a width of 300 gives 42
        // each, with the 6 left over unassigned.
        if (list)
            list->columnWidths.assign(7, list->width / 7);
    }
}

void TimePickUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (message.id == kMsgKeyDown) {
        if (message.p1 == kit::kKeyEnter) {
            kit::Finish(this, kResultCancel);
            *handled = true;
            return;
        }
        // The arrow keys are swallowed here, so the base class does not act on them while the
        // picker is visible.
        if (message.p1 == kit::kKeyUp || message.p1 == kit::kKeyDown) {
            *handled = true;
            return;
        }
    }
    CustomUI::OnMessage(message, handled);
}
