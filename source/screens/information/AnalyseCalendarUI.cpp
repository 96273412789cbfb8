// The stock event calendar panel: binding, loading from the data centre's lists (asked again when they are
// another stock's or another screen's), the timeline, the highlight and the news list.
#include "screens/information/AnalyseCalendarUI.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "controls/VCCanvas.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPanel.h"
#include "controls/VCPicture.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "screens/information/CalendarDates.h"
#include "screens/information/InformationWebView.h"
#include "screens/information/NewsUI.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/ListCell.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScrollController.h"
#include "ui/ScrollRange.h"

namespace {

// The upcoming-event keywords, tried in this order.
constexpr int32_t kKeywordTexts[] = {171, 172, 173};
// The line along each news cell's bottom edge.
constexpr VCColor kNewsCellLine(0.3f, 0.3f, 0.3f, 1.0f);

// Whether the list was filled for that stock (a list another screen left, or none yet, is not).
bool CalendarListIsOf(const GuardedList<GameCenter::CalendarData>& list, const std::string& stockNo) {
    // The name is compared under the list's lock. An empty stock number is refused first, as it
    // would otherwise match a list without a name.
    GuardedListLock lock(list);
    return !stockNo.empty() && list.name == stockNo;
}

// Event text is put into markup for the HTML viewer, so its special characters must not be read as
// tags. The single pass never looks at its own output, so the ampersands it writes are not escaped
// a second time.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

void RegisterAnalyseCalendarUI() {
    RegisterAnalysisPanel<AnalyseCalendarUI>("AnalyseCalendarUI");
}

// ---------------------------------------------------------------------------------------------------------
// Rows

std::vector<CalendarEventRow> BuildCalendarRows(
    const std::vector<std::pair<std::string, std::string>>& entries, const std::string& today) {
    // Rows keep the order of the entries, nothing is sorted here, and PickLatestEvent depends on
    // that order.
    std::vector<CalendarEventRow> rows;
    for (const auto& [dateText, event] : entries) {
        CalendarEventRow row;
        // A date that does not read has no place on the timeline.
        if (!CalendarDateKey(dateText, row.date))
            continue;
        // The key is read as four digits of year, two of month and two of day: 20240315 is shown
        // as 03/15.
        row.shownDate = row.date.substr(4, 2) + "/" + row.date.substr(6, 2);
        row.event = event;
        // Comparing text gives date order because both sides are year, month, day at fixed width.
        // An event dated today is not past.
        row.past = row.date < today;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Walks from the last row back and returns the first upcoming one that contains any of the
// keywords, or -1. The position of the row decides, not the order of the keywords: if rows 3 and 5
// both match, 5 wins whichever keyword it holds. An empty keyword would match every upcoming row.
int32_t PickLatestEvent(const std::vector<CalendarEventRow>& rows, const std::vector<std::string>& keywords) {
    for (size_t i = rows.size(); i-- > 0;) {
        if (rows[i].past)
            continue;
        for (const std::string& keyword : keywords) {
            if (rows[i].event.find(keyword) != std::string::npos)
                return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Construction and binding

AnalyseCalendarUI::AnalyseCalendarUI(SelectedStock* selected) : SelectedStockPanel(selected) {}

AnalyseCalendarUI::~AnalyseCalendarUI() = default;

void AnalyseCalendarUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AnalyseCalendarUI;
    using kit::Hidden;
    bgPanel_ = kit::Bind(this, "BgPanel");
    newsBasePanel_ = kit::Bind(this, "NewsBasePanel");
    calendarBasePanel_ = kit::Bind(this, "CalendarBasePanel");
    itemListPanel_ = kit::Bind(this, "ItemListPanel", &Self::PaintTimeline, kHandlerPaint);
    // The dot, line, time and event controls are stamps: they stay hidden, and PaintTimeline fills
    // them with one row's text and colours and draws them into the list panel, over and over.
    dotPanel_ = Hidden(kit::Bind<VCPicture>(this, "DotPanel"));
    linePanel_ = Hidden(kit::Bind<VCPanel>(this, "LinePanel"));
    noneLabel_ = Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    latestLabel_ = kit::Bind<VCHTMLViewer>(this, "LatestLabel");
    timeLabel_ = Hidden(kit::Bind<VCLabel>(this, "TimeLabel"));
    eventLabel_ = Hidden(kit::Bind<VCLabel>(this, "EventLabel"));
    // These labels are never shown; PaintTimeline only reads their text colours. Index 0 serves
    // past rows, 1 the text and 2 the marks of upcoming rows.
    kit::BindFamily(this, downLabels_, "DownLabel");
    kit::ShowAll(downLabels_, false);
    newsListBox_ = kit::Bind<VCListBox>(this, "NewsListBox", &Self::OnNewsTouchDown, kHandlerMouseDown);
    kit::BindHandler(newsListBox_, this, &Self::OnNewsTouchMove, kHandlerMouseMove);
    kit::BindHandler(newsListBox_, this, &Self::OnNewsTouchUp, kHandlerMouseUp);
    kit::BindHandler(newsListBox_, this, &Self::OnDrawNewsCell, kHandlerItemDraw);
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    kit::Required required = {
        {"BgPanel", bgPanel_},
        {"NewsBasePanel", newsBasePanel_},
        {"CalendarBasePanel", calendarBasePanel_},
        {"ItemListPanel", itemListPanel_},
        {"DotPanel", dotPanel_},
        {"LinePanel", linePanel_},
        {"NoneLabel", noneLabel_},
        {"LatestLabel", latestLabel_},
        {"TimeLabel", timeLabel_},
        {"EventLabel", eventLabel_},
        {"NewsListBox", newsListBox_},
        {"ScrollBar", scrollBar_},
    };
    kit::RequireAll(required, "DownLabel", downLabels_);
    // With a control missing, the panel gets no wheel targets and no request sets. The methods
    // that use the controls test ControlsComplete for the same reason.
    if (!RequireControls(required))
        return;
    AddWheelTarget(newsListBox_, newsListBox_->verticalBar);
    AddWheelTarget(itemListPanel_, scrollBar_);
    KeepRequestSets();
}

void AnalyseCalendarUI::OnClose() {
    keeps_.ReleaseAll();
    // The ids belong to sets that have just been released, so they are reset along with them.
    calendarSet_ = newsSet_ = KeepId::kNone;
    rows_.clear();
    CustomUI::OnClose();
}

void AnalyseCalendarUI::KeepRequestSets() {
    // Releasing first means that a second call replaces the two sets instead of adding to them.
    keeps_.ReleaseAll();
    const auto keep = [this](const char* what, int32_t message,
                             std::function<bool(GameCenter&, const std::string&)> send,
                             std::function<void()> changed) {
        KeptData data = kit::ChainStep(*this, what, message, KeptToken::kData, std::move(send),
                                            std::move(changed), false);
        data.retryDelay = KeptSets::kOnDemand;  // a failure is shown; the next show or stock asks again
        return keeps_.Keep(std::move(data));
    };
    // Each reply is read for the stock it was asked for: one filed for a stock left since builds nothing.
    calendarSet_ = keep(
        "calendar", GameCenter::kMsgStockCalendar,
        [this](GameCenter& center, const std::string& tag) {
            // The stock is read when the request is sent, not when the set is made, so one set
            // serves whichever stock is selected.
            return center.RequestCalendar10036a(StockNo(), true, tag);
        },
        [this] {
            GameCenter* center = GameCenter::Instance();
            if (center && CalendarListIsOf(center->stockCalendarList, StockNo()))
                BuildRows();
        });
    newsSet_ = keep(
        "news", GameCenter::kMsgNews,
        [this](GameCenter& center, const std::string& tag) {
            return center.RequestNews(StockNo(), kNewsCount, true, tag);
        },
        [this] {
            GameCenter* center = GameCenter::Instance();
            // An empty stock number is ruled out first, since it would equal an empty news key.
            if (center && !StockNo().empty() && center->newsKey == StockNo())
                BuildNews();
        });
}

// ---------------------------------------------------------------------------------------------------------
// Loading

void AnalyseCalendarUI::SetLatest(const std::string& html) {
    // The viewer holds at most one source entry, which GetLatestText reads back. Reformat runs for
    // empty text too, so that the old line goes away.
    latestLabel_->source.clear();
    if (!html.empty())
        latestLabel_->source.push_back(html);
    latestLabel_->Reformat(false, 0);
}

std::string AnalyseCalendarUI::GetLatestText() const {
    if (!latestLabel_ || latestLabel_->source.empty())
        return {};
    return latestLabel_->source.front();
}

// Empties the timeline and the latest line, then drops `loaded_` so that the next Update loads
// again. The news box keeps its items until BuildNews fills it.
void AnalyseCalendarUI::ClearShown() {
    rows_.clear();
    if (ControlsComplete()) {
        SetLatest("");
        LayoutRows();
    }
    loaded_ = false;
}

void AnalyseCalendarUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    // Showing the panel always starts a new load on the next Update. Clearing the countdown keeps
    // a day reset still waiting from holding that load back.
    SetLatest("");
    loaded_ = false;
    reloadCountdown_ = 0.0f;
}

void AnalyseCalendarUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // A hidden panel can ignore the change because OnVisibleChanged marks it for loading when it
    // is shown.
    if (!IsVisible() || change != SelectedStock::Change::kStock)
        return;
    ClearShown();
}

void AnalyseCalendarUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    // Nothing loads while the countdown runs. The Update in which it ends only clears the panel
    // and returns; the one after it loads.
    if (reloadCountdown_ > 0.0f) {
        if (kit::RunsOut(reloadCountdown_, dt)) {
            reloadCountdown_ = 0.0f;
            ClearShown();
        }
        return;
    }
    const std::string stockNo = StockNo();
    GameCenter* center = GameCenter::Instance();
    if (stockNo.empty() || loaded_ || !center)
        return;
    // Lists another stock or another screen left are asked again rather than shown.
    if (CalendarListIsOf(center->stockCalendarList, stockNo))
        BuildRows();
    else
        KeptSets::AskNow(calendarSet_);
    if (center->newsKey == stockNo)
        BuildNews();
    else
        KeptSets::AskNow(newsSet_);
    // Set once the data is shown or asked for, not when it arrives; the replies come in through
    // the sets' own callbacks. Without the flag each Update would build or ask again.
    loaded_ = true;
}

void AnalyseCalendarUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden panel passes nothing on to the base class either. It can miss a day reset, since
    // the next show loads anyway.
    if (!IsVisible() || !ControlsComplete())
        return;
    // The calendar and news replies reach the panel's kept sets; the day's reset empties it for a reload.
    if (message.id == kMsgDayReset)
        reloadCountdown_ = kDayResetDelay;
    // A null `handled` counts as not handled. The day reset itself still goes on to the base
    // class.
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

// Does not check whose list it reads: Update and the calendar set's callback do that before
// calling.
void AnalyseCalendarUI::BuildRows() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    std::vector<std::pair<std::string, std::string>> entries;
    const size_t count = center->stockCalendarList.Size();
    for (size_t i = 0; i < count; ++i) {
        const RefPtr<GameCenter::CalendarData> entry = center->stockCalendarList.At(i);
        // Null entries are skipped. The pair is date text first, event second, the order
        // BuildCalendarRows unpacks.
        if (entry)
            entries.emplace_back(entry->text3, entry->text4);
    }
    rows_ = BuildCalendarRows(entries, CalendarToday());
    // New rows carry no position yet, so they must be laid out before they can be painted.
    LayoutRows();
    std::vector<std::string> keywords;
    for (int32_t id : kKeywordTexts) {
        std::string word;
        keywords.push_back(GetText(word, id));
    }
    const int32_t latest = PickLatestEvent(rows_, keywords);
    // With no match the latest line is left alone; emptying it is the work of ClearShown and
    // OnVisibleChanged.
    if (latest >= 0) {
        const CalendarEventRow& row = rows_[static_cast<size_t>(latest)];
        // The full date is put together from the key's year and the short form: 20240315 gives
        // 2024/03/15.
        SetLatest("<b><p align=\"right\">" + EscapeHtml(row.event) + " <font color=\"#ffff00\">" +
                  EscapeHtml(row.date.substr(0, 4) + "/" + row.shownDate) + "</font></p></b>");
    }
    kit::Show(noneLabel_, rows_.empty());
}

// As with BuildRows, the callers have already compared the news key with the selected stock.
void AnalyseCalendarUI::BuildNews() {
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    news_.Fill(*newsListBox_, *center, false, *GetScrollCtrl());
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseCalendarUI::LayoutRows() {
    // Each row is as tall as the time label, so the layout has to be redone when scaling changes
    // that label. At height 24, row 3 starts at 72 and ten rows make 240 pixels of content.
    const int32_t height = timeLabel_->height;
    for (size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].y = static_cast<int32_t>(i) * height;
        rows_[i].height = height;
    }
    FitScrollRange(*scrollBar_, static_cast<int64_t>(rows_.size()) * height, itemListPanel_->height);
}

void AnalyseCalendarUI::OnResize(int32_t width, int32_t height) {
    ScaleLayout(width, height, 0, 0);
    if (!ControlsComplete())
        return;
    // The background comes first because the bottom and right edges below are taken from it.
    kit::FillRequestedRect(*this, bgPanel_);
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    kit::StretchDownTo(bottom, {newsBasePanel_, calendarBasePanel_, itemListPanel_,
                                static_cast<VisualComponent*>(scrollBar_), newsListBox_});
    // The right-hand parts end at the panel's right edge, whatever the scaling rounded.
    const int32_t right = bgPanel_->left + bgPanel_->width;
    newsBasePanel_->width = std::max(right - newsBasePanel_->left, 0);
    // Leaves 8 pixels free at the right edge. With the edge at 610 and the list at 310, the width
    // is 292; a list beyond the edge gets 0 instead of a negative width.
    newsListBox_->width = std::max(right - newsListBox_->left - 8, 0);
    // Column widths follow from the new box width, so they are set after it and before the box
    // lays itself out.
    newsListBox_->columnWidths = NewsColumnWidths(newsListBox_->hint, newsListBox_->width);
    newsListBox_->OnResize();
    // Comes after the stretching, since the scroll range depends on the item panel's final height.
    LayoutRows();
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

void AnalyseCalendarUI::PaintTimeline(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t scroll = scrollBar_->position;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const CalendarEventRow& row = rows_[i];
        const int32_t offset = row.y - scroll;
        // Skips rows wholly outside the panel; rows partly inside are drawn and clipped. At height
        // 24 and scroll 30, row 0 ends at -6 and is skipped, while row 1 runs from -6 to 18 and is
        // drawn.
        if (offset >= itemListPanel_->height || offset + row.height <= 0)
            continue;
        const VCColor text = downLabels_[row.past ? 0 : 1]->font.textColor;
        const VCColor mark = downLabels_[row.past ? 0 : 2]->font.textColor;
        // The line leads on to the next row, so the last row has none. It is drawn before the dot,
        // which therefore lies on top.
        if (i + 1 < rows_.size()) {
            linePanel_->color = mark;
            kit::DrawClipped(linePanel_, itemListPanel_, 0, offset);
        }
        dotPanel_->picture.color = mark;
        kit::DrawClipped(dotPanel_, itemListPanel_, 0, offset);
        // The same label serves every row, so its caption and colour must be set before each draw.
        timeLabel_->caption = row.shownDate;
        timeLabel_->font.textColor = text;
        kit::DrawClipped(timeLabel_, itemListPanel_, 0, offset);
        eventLabel_->caption = row.event;
        eventLabel_->font.textColor = text;
        kit::DrawClipped(eventLabel_, itemListPanel_, 0, offset);
    }
}

void AnalyseCalendarUI::OnDrawNewsCell(VisualComponent* sender, const VCEventArgs& args) {
    const auto [box, rect] = kit::DrawnItem(sender, args);
    // Without a box there is no item to draw, and `args.key` must not be used as an index.
    if (!box)
        return;
    VCCanvas& canvas = box->canvas;
    canvas.TextOut(box->items[static_cast<size_t>(args.key)]);
    // The canvas belongs to the whole box, so its colour is put back for whatever is drawn next.
    const VCColor saved = canvas.color;
    canvas.color = kNewsCellLine;
    // The line runs from left to right on the cell's last pixel row: a cell whose bottom is 48
    // gets it at 47.
    canvas.MoveTo(rect[0], rect[3] - 1);
    canvas.LineTo(rect[2], rect[3] - 1);
    canvas.color = saved;
}

// ---------------------------------------------------------------------------------------------------------
// The news list

void AnalyseCalendarUI::OnNewsTouchDown(VisualComponent*, const VCEventArgs& args) {
    // Press and move need only the scroll controller, so they go through static calls.
    NewsLinkList::TouchDown(*GetScrollCtrl(), args);
}

void AnalyseCalendarUI::OnNewsTouchMove(VisualComponent*, const VCEventArgs& args) {
    NewsLinkList::TouchMove(*GetScrollCtrl(), args);
}

void AnalyseCalendarUI::OnNewsTouchUp(VisualComponent*, const VCEventArgs& args) {
    // The release goes to `news_`, the object BuildNews filled the box through, and takes the list
    // box along with the scroll controller.
    news_.TouchUp(*GetScrollCtrl(), newsListBox_, args);
}
