// The market calendar page: the days built from the data centre's market calendar, the two strips with their
// scrolling and taps, and the stock list of the chosen type.
#include "screens/information/MarketCalendarUI.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/information/CalendarDates.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/PageHost.h"
#include "ui/ScrollController.h"
#include "ui/ScrollRange.h"
#include "ui/UIManager.h"

namespace {

// Turns the data centre's market calendar into a strip of days, a strip of types for the chosen
// day and a stock list for the chosen type. Showing the page sets loadPending_; the next Update
// asks for the calendar or, when the list is already filled, calls BuildDays, which a reply also
// reaches while the page is visible. From there the choice cascades: BuildDays picks a day,
// ShowDay rebuilds pages_ and takes the first type, and ShowType hands its stocks to the panel.
// Taps enter the same cascade at ShowDay or ShowType.
constexpr int32_t kTypeNamesText = 174;
constexpr int32_t kDayCaptionText = 106;
constexpr int32_t kSundayText = 231;
constexpr float kStripDeceleration = 2.0f;
constexpr float kStripOverscroll = 0.2f;
constexpr int32_t kShownPageButtons = 2;

// The text table holds the names as one comma-separated text. A name's position in it is the type
// index the calendar entries carry, so the order matters.
std::vector<std::string> TypeNames() {
    std::string names;
    GetText(names, kTypeNamesText);
    std::vector<std::string> out;
    for (std::string_view name : SplitFields(names, ','))
        out.emplace_back(name);
    return out;
}

// The strip's scroll range for items of that width, the position kept inside it.
void SetStripRange(VCScrollBar* bar, size_t items, int32_t itemWidth, int32_t stripWidth) {
    FitScrollRange(*bar, static_cast<int64_t>(items) * itemWidth, stripWidth);
}

// The template drawn at an item's place in the strip, skipped when it lies wholly outside.
void DrawStripItem(VisualComponent* strip, VCButton* button, int32_t x, int32_t width, int32_t scroll) {
    // An item at 300 and 100 wide is half drawn at scroll 350 and skipped at 400, where its right
    // edge reaches 0.
    const int32_t offset = x - scroll;
    if (offset >= strip->width || offset + width <= 0)
        return;
    kit::DrawClipped(button, strip, offset, 0);
}

// Edges belong to no item. With items 100 wide and a scroll of 150, x 60 hits item 2, which spans
// 50 to 150, while x 50 lies on its border with item 1 and hits neither. A miss gives -1.
int32_t StripItemAt(int32_t x, int32_t y, int32_t height, int32_t scroll, size_t count,
                    const std::function<std::pair<int32_t, int32_t>(size_t)>& extent) {
    if (y <= 0 || y >= height)
        return -1;
    for (size_t i = 0; i < count; ++i) {
        const auto [left, width] = extent(i);
        if (left - scroll < x && x < left - scroll + width)
            return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace

void RegisterMarketCalendarUI() {
    kit::RegisterScreen<MarketCalendarUI>();
}

// ---------------------------------------------------------------------------------------------------------
// Days

std::string CalendarDayCaption(const std::string& date) {
    if (date.size() != 8)
        return {};
    const int32_t year = std::atoi(date.substr(0, 4).c_str());
    const int32_t month = std::atoi(date.substr(4, 2).c_str());
    const int32_t day = std::atoi(date.substr(6, 2).c_str());
    std::string caption, weekday;
    GetText(caption, kDayCaptionText, month, day);
    // The weekday names must follow one another in the text table from kSundayText on, as the
    // weekday number is added to it: 3 reads text 234.
    GetText(weekday, kSundayText + WeekdayOfDate(year, month, day));
    return caption + weekday;
}

// Groups the entries by date, then by type. Days stand in the order of their first entry and are
// not sorted here, while the fallback in PickCalendarDay counts on rising dates. A stock entered
// twice under one type stays twice.
std::vector<CalendarDay> BuildCalendarDays(const std::vector<MarketCalendarEntry>& entries,
                                           const std::vector<std::string>& typeNames,
                                           const std::function<bool(const std::string&)>& listed) {
    std::vector<CalendarDay> days;
    for (const MarketCalendarEntry& entry : entries) {
        // The type must be one the names give: the reply's kinds and the text table's names are two lists.
        if (entry.typeIndex < 0 || static_cast<size_t>(entry.typeIndex) >= typeNames.size())
            continue;
        if (entry.second == "null" || entry.stockNo.empty() || (listed && !listed(entry.stockNo)))
            continue;
        std::string date;
        if (!CalendarDateKey(entry.date, date))
            continue;
        auto day =
            std::find_if(days.begin(), days.end(), [&](const CalendarDay& d) { return d.date == date; });
        if (day == days.end()) {
            CalendarDay made;
            made.date = date;
            made.caption = CalendarDayCaption(date);
            made.typeNames = typeNames;
            // One list per type name, empty or not, so the checked type index can be used
            // directly; ShowDay drops the empty ones.
            made.typeEntries.resize(typeNames.size());
            days.push_back(std::move(made));
            // push_back may move the vector's storage, so the iterator from the search is taken
            // afresh.
            day = days.end() - 1;
        }
        day->typeEntries[static_cast<size_t>(entry.typeIndex)].push_back({entry.stockNo, entry.second});
    }
    return days;
}

// Takes today if it is there, otherwise the day before the first one not earlier than today: with
// the 5th, 10th and 15th, the 12th picks the 10th. When today lies before several days the first
// is picked, since the second loop starts at 1 and returns i - 1. When the days are all past, or a
// lone day is not today, the result is -1 and BuildDays selects nothing.
int32_t PickCalendarDay(const std::vector<CalendarDay>& days, const std::string& today) {
    for (size_t i = 0; i < days.size(); ++i) {
        if (days[i].date == today)
            return static_cast<int32_t>(i);
    }
    const long long now = std::atoll(today.c_str());
    for (size_t i = 1; i < days.size(); ++i) {
        if (std::atoll(days[i].date.c_str()) >= now)
            return static_cast<int32_t>(i - 1);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Construction and binding

MarketCalendarUI::MarketCalendarUI() = default;
MarketCalendarUI::~MarketCalendarUI() = default;

bool MarketCalendarUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void MarketCalendarUI::OnCreate(UIBindings* bindings) {
    ViewPageframeUI::OnCreate(bindings);
    using Self = MarketCalendarUI;
    using kit::Hidden;
    groupPanel_ = kit::Bind(this, "GroupPanel", &Self::OnDayDown, kHandlerMouseDown);
    kit::BindHandler(groupPanel_, this, &Self::OnDayMove, kHandlerMouseMove);
    kit::BindHandler(groupPanel_, this, &Self::OnDayUp, kHandlerMouseUp);
    kit::BindHandler(groupPanel_, this, &Self::PaintDays, kHandlerPaint);
    dayTemplate_ = Hidden(kit::Bind<VCButton>(this, "GroupButton"));
    typePanel_ = kit::Bind(this, "TypePanel", &Self::OnTypeDown, kHandlerMouseDown);
    kit::BindHandler(typePanel_, this, &Self::OnTypeMove, kHandlerMouseMove);
    kit::BindHandler(typePanel_, this, &Self::OnTypeUp, kHandlerMouseUp);
    kit::BindHandler(typePanel_, this, &Self::PaintTypes, kHandlerPaint);
    typeTemplate_ = Hidden(kit::Bind<VCButton>(this, "TitleButton"));
    epsLabel_ = Hidden(kit::Bind<VCLabel>(this, "EpsLabel"));
    dayBar_ = Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar3"));
    typeBar_ = Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar4"));
    if (!RequireControls({{"BgPanel", bgPanel_},
                          {"BgBasePanel", bgBasePanel_},
                          {"StockListPanel", stockListPanel_},
                          {"GroupPanel", groupPanel_},
                          {"GroupButton", dayTemplate_},
                          {"TypePanel", typePanel_},
                          {"TitleButton", typeTemplate_},
                          {"EpsLabel", epsLabel_},
                          {"ScrollBar3", dayBar_},
                          {"ScrollBar4", typeBar_}}))
        return;
    KeptData calendar = kit::ChainStep(
        *this, "calendar", GameCenter::kMsgMarketCalendar, KeptToken::kData,
        [](GameCenter& center, const std::string& tag) { return center.RequestCalendar14600b("", true, tag); },
        [this] {
            // A reply to a hidden page builds nothing; the next show sets loadPending_, and Update
            // looks at the list then.
            if (IsVisible())
                BuildDays();
        },
        false);
    calendar.retryDelay = KeptSets::kOnDemand;  // a failure is shown; the next show asks again
    calendarSet_ = keeps_.Keep(std::move(calendar));
}

UI_ScrollCtrl* MarketCalendarUI::DayScroller() {
    return OwnScroller(dayScroller_, kStripDeceleration, kStripOverscroll);
}

UI_ScrollCtrl* MarketCalendarUI::TypeScroller() {
    return OwnScroller(typeScroller_, kStripDeceleration, kStripOverscroll);
}

// ---------------------------------------------------------------------------------------------------------
// Showing, loading and the reply

void MarketCalendarUI::OnVisibleChanged(bool visible) {
    ViewPageframeUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    if (PageHost* host = GetHost())
        host->ShowPageFrame(kBars);
    FitToMainFrame();
    kit::Show(addButton_, true);
    SelectStock("", "");
    SetSize(bgPanel_->width, bgPanel_->height);
    firstUpdateDone_ = false;
    loadPending_ = true;
}

void MarketCalendarUI::OnFirstUpdate() {
    ViewPageframeUI::OnFirstUpdate();
    loadPending_ = true;
}

void MarketCalendarUI::Update(float dt) {
    ViewPageframeUI::Update(dt);
    if (dayScroller_)
        dayScroller_->Update(dt);
    if (typeScroller_)
        typeScroller_->Update(dt);
    if (!loadPending_ || !ControlsComplete())
        return;
    // Cleared before asking, so one show leads to one attempt and not to a request on each frame
    // while the list stays empty.
    loadPending_ = false;
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    if (center->marketCalendarList.Size() == 0)
        KeptSets::AskNow(calendarSet_);
    else
        BuildDays();
}

void MarketCalendarUI::BuildDays() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    std::vector<MarketCalendarEntry> entries;
    const size_t count = center->marketCalendarList.Size();
    for (size_t i = 0; i < count; ++i) {
        const RefPtr<GameCenter::CalendarData> entry = center->marketCalendarList.At(i);
        if (entry)
            entries.push_back({entry->text1, entry->text2, entry->text3, entry->index});
    }
    days_ = BuildCalendarDays(entries, TypeNames(), [](const std::string& stockNo) {
        return StockPreset::FindListed(stockNo) != nullptr;
    });
    // The index pointed into the old days_; a release after the rebuild must not select a new day
    // with it.
    pressedDay_ = -1;
    LayoutDays();
    DayScroller()->SetTarget(dayBar_, false);
    const int32_t chosen = PickCalendarDay(days_, CalendarToday());
    if (chosen < 0)
        return;
    days_[static_cast<size_t>(chosen)].selected = true;
    // Brings the chosen day to the strip's left edge as far as the range allows: a day at 500 with
    // a maximum of 300 leaves the strip at 300.
    dayBar_->position = std::clamp(days_[static_cast<size_t>(chosen)].x, dayBar_->min, dayBar_->max);
    ShowDay(static_cast<size_t>(chosen));
}

int32_t MarketCalendarUI::GetSelectedDay() const {
    for (size_t i = 0; i < days_.size(); ++i) {
        if (days_[i].selected)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Types without stocks get no page, so an index into pages_ is not a type index: stocks under
// types 0 and 2 give pages 0 and 1.
void MarketCalendarUI::ShowDay(size_t index) {
    if (index >= days_.size())
        return;
    ClearPages();
    const CalendarDay& day = days_[index];
    for (size_t t = 0; t < day.typeNames.size() && t < day.typeEntries.size(); ++t) {
        if (day.typeEntries[t].empty())
            continue;
        auto page = std::make_unique<PageEntry>();
        page->name = day.typeNames[t];
        for (const CalendarStock& stock : day.typeEntries[t])
            page->stockNos.push_back(stock.stockNo);
        pages_.push_back(std::move(page));
    }
    pressedType_ = -1;
    LayoutTypes();
    typeBar_->position = 0;
    TypeScroller()->SetTarget(typeBar_, false);
    if (!pages_.empty()) {
        // The flag is set here because ShowType changes the stock list but not which type is
        // marked.
        pages_.front()->pressed = true;
        ShowType(0);
    }
}

void MarketCalendarUI::ShowType(size_t index) {
    if (index >= pages_.size())
        return;
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->ForgetScrollStock();
        panel->SetStockList(pages_[index]->stockNos);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void MarketCalendarUI::LayoutDays() {
    // Places are strip coordinates without the scroll, which painting and hit tests subtract. The
    // range depends on the panel's width too, so this has to run again after a change of the days
    // or of the panel.
    const int32_t width = dayTemplate_->width;
    for (size_t i = 0; i < days_.size(); ++i) {
        days_[i].x = static_cast<int32_t>(i) * width;
        days_[i].width = width;
    }
    SetStripRange(dayBar_, days_.size(), width, groupPanel_->width);
}

void MarketCalendarUI::LayoutTypes() {
    const int32_t width = typeTemplate_->width;
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->x = static_cast<int32_t>(i) * width;
        pages_[i]->width = width;
    }
    SetStripRange(typeBar_, pages_.size(), width, typePanel_->width);
}

void MarketCalendarUI::FitToMainFrame() {
    if (!bgPanel_ || !ControlsComplete())
        return;
    // The panels get their size first, since both scroll ranges are taken from their widths.
    // ArrangeControls may narrow the day strip later and then lays out the days again itself.
    FitPanelsToPage();
    LayoutDays();
    LayoutTypes();
    SetSize(bgPanel_->width, bgPanel_->height);
    ArrangeControls(ProductRole());
    PlaceStockPanel();
    PlaceShownPanel();
}

void MarketCalendarUI::ArrangeControls(int32_t role) {
    // Runs first: the loop below reads the buttons' visibility as it stands afterwards, and can
    // hide a button but not bring one back.
    ViewPageframeUI::ArrangeControls(role);
    // Only the first two panels (the intraday chart and the price table) belong to a calendar's stocks.
    for (int32_t i = 0; i < kPageButtonCount; ++i)
        kit::Show(GetPageButton(i), i < kShownPageButtons && GetPageButton(i) && GetPageButton(i)->visible);
    // The tab row puts its plus button left of the first tab, where the day strip's end would run under it:
    // the strip stops a quarter button short of it.
    VCButton* plus = GetPlusButton();
    if (plus && groupPanel_ && dayBar_) {
        // With the plus button at 900 and 80 wide and the strip starting at 0, the room is 900 -
        // 20 = 880. The strip is narrowed here, never widened, and stays as it is when no room is
        // left.
        const int32_t room = plus->left - plus->width / 4 - groupPanel_->left;
        if (room > 0 && room < groupPanel_->width) {
            groupPanel_->width = room;
            dayBar_->width = room;
            LayoutDays();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The strips

int32_t MarketCalendarUI::DayAt(int32_t x, int32_t y) const {
    return StripItemAt(x, y, groupPanel_->height, dayBar_->position, days_.size(),
                       [this](size_t i) { return std::make_pair(days_[i].x, days_[i].width); });
}

int32_t MarketCalendarUI::TypeAt(int32_t x, int32_t y) const {
    return StripItemAt(x, y, typePanel_->height, typeBar_->position, pages_.size(),
                       [this](size_t i) { return std::make_pair(pages_[i]->x, pages_[i]->width); });
}

void MarketCalendarUI::OnDayDown(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    DayScroller()->TouchDown(args.x, args.y);
    pressedDay_ = DayAt(args.x, args.y);
}

void MarketCalendarUI::OnDayMove(VisualComponent*, const VCEventArgs& args) {
    if (ControlsComplete())
        DayScroller()->TouchMove(args.x, args.y);
}

void MarketCalendarUI::OnDayUp(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    UI_ScrollCtrl* scroller = DayScroller();
    scroller->TouchUp(args.x, args.y);
    // Taken and cleared in one step, so a rejected release leaves no press behind. A tap must have
    // travelled kTapThreshold at most, begun on a day and ended on the same one. DayAt allows for
    // the scroll position, so a strip that slid on to another day fails the test.
    const int32_t pressed = std::exchange(pressedDay_, -1);
    if (scroller->GetTravelled() > kTapThreshold || pressed < 0 || DayAt(args.x, args.y) != pressed)
        return;
    // The old mark goes first: GetSelectedDay returns the first selected day it finds, so two
    // marks would hide the new one.
    for (CalendarDay& day : days_)
        day.selected = false;
    days_[static_cast<size_t>(pressed)].selected = true;
    ShowDay(static_cast<size_t>(pressed));
}

void MarketCalendarUI::OnTypeDown(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    TypeScroller()->TouchDown(args.x, args.y);
    pressedType_ = TypeAt(args.x, args.y);
}

void MarketCalendarUI::OnTypeMove(VisualComponent*, const VCEventArgs& args) {
    if (ControlsComplete())
        TypeScroller()->TouchMove(args.x, args.y);
}

void MarketCalendarUI::OnTypeUp(VisualComponent*, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    UI_ScrollCtrl* scroller = TypeScroller();
    scroller->TouchUp(args.x, args.y);
    // The tap rule of OnDayUp, applied to pages_.
    const int32_t pressed = std::exchange(pressedType_, -1);
    if (scroller->GetTravelled() > kTapThreshold || pressed < 0 || TypeAt(args.x, args.y) != pressed)
        return;
    // A page's pressed flag marks the chosen type and stays set after the release; the finger's
    // press is kept apart in pressedType_.
    for (const std::unique_ptr<PageEntry>& page : pages_)
        page->pressed = false;
    pages_[static_cast<size_t>(pressed)]->pressed = true;
    ShowType(static_cast<size_t>(pressed));
}

void MarketCalendarUI::PaintDays(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // One template button draws the whole strip, so whatever differs between days has to be set
    // before each drawing; a value left out would carry over from the day before.
    for (const CalendarDay& day : days_) {
        dayTemplate_->down = day.selected;
        dayTemplate_->caption = day.caption;
        DrawStripItem(groupPanel_, dayTemplate_, day.x, day.width, dayBar_->position);
    }
}

void MarketCalendarUI::PaintTypes(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    for (const std::unique_ptr<PageEntry>& page : pages_) {
        typeTemplate_->down = page->pressed;
        typeTemplate_->caption = page->name;
        DrawStripItem(typePanel_, typeTemplate_, page->x, page->width, typeBar_->position);
    }
}
