// The news page: binding, fitting to the page area, the request and its reply, the rows and their cells.
#include "screens/information/NewsUI.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "controls/VCCanvas.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/TextEncoding.h"
#include "screens/information/GlobalNewsUI.h"
#include "screens/information/InformationWebView.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/ListCell.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageArea.h"
#include "ui/PageHost.h"
#include "ui/ScrollController.h"

namespace {

constexpr int32_t kNewsPageBars = 5;
// The source column's grey.
constexpr VCColor kNewsSourceColour(134.0f / 255.0f, 135.0f / 255.0f, 152.0f / 255.0f, 1.0f);
// What ends a text cut to its cell, as the labels end theirs.
constexpr const char* kEllipsis = "...";

}  // namespace

// Text is measured in the canvas's current font, so a caller sets the font before asking.
std::string FitTextToWidth(VCCanvas& canvas, const std::string& text, int64_t width) {
    int32_t measured = 0;
    // Without a display nothing is measured, and nothing is drawn either.
    if (!canvas.TextExtent(text, &measured, nullptr) || measured <= width)
        return text;
    int32_t dots = 0;
    canvas.TextExtent(kEllipsis, &dots, nullptr);
    // The dots take their share first: with a width of 100 and dots of 12, the text may fill 88. A
    // width smaller than the dots makes this negative, so the first character is already too wide
    // and the dots stand alone.
    const int64_t room = width - dots;
    int32_t kept = 0;
    for (;;) {
        const int32_t next = Utf8CharSize(text.c_str(), kept);
        // Stops at an unreadable character or one whose bytes run past the end of the text, so
        // substr never splits a character.
        if (next <= 0 || static_cast<size_t>(kept) + next > text.size())
            break;
        // The whole prefix is measured again each time rather than adding up widths of single
        // characters. If the prefixes measure 85 and then 92 against a room of 88, the one of 85
        // is kept.
        canvas.TextExtent(text.substr(0, static_cast<size_t>(kept + next)), &measured, nullptr);
        if (measured > room)
            break;
        kept += next;
    }
    return text.substr(0, static_cast<size_t>(kept)) + kEllipsis;
}

bool NewsDateAtTaipei(const std::string& isoTime, std::string& out) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    // %n does not count towards sscanf's result, so six means all the fields were read, and
    // consumed then points just behind the seconds.
    if (std::sscanf(isoTime.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute,
                    &second, &consumed) != 6)
        return false;
    // Hour 24 and second 60 are let through because timegm carries them over into the next day or
    // minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 24 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return false;
    // Fractions of a second come before the zone; they do not move the date.
    size_t at = static_cast<size_t>(consumed);
    if (at < isoTime.size() && isoTime[at] == '.') {
        ++at;
        while (at < isoTime.size() && isoTime[at] >= '0' && isoTime[at] <= '9')
            ++at;
    }
    // Minutes east of UTC; a time without a zone is already the market's.
    int32_t offsetMinutes = 8 * 60;
    // At the end of the text the UTC+8 default stands. Otherwise a zone must follow: "+08" without
    // minutes is enough, and an unknown character here refuses the whole text.
    if (at < isoTime.size()) {
        const char sign = isoTime[at];
        int offsetHour = 0, offsetMinute = 0;
        if (sign == 'Z' || sign == 'z') {
            offsetMinutes = 0;
        } else if ((sign == '+' || sign == '-') &&
                   std::sscanf(isoTime.c_str() + at + 1, "%2d:%2d", &offsetHour, &offsetMinute) >= 1 &&
                   offsetHour >= 0 && offsetHour <= 14 && offsetMinute >= 0 && offsetMinute <= 59) {
            offsetMinutes = (sign == '-' ? -1 : 1) * (offsetHour * 60 + offsetMinute);
        } else {
            return false;
        }
    }
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // timegm reads the fields as UTC, so the zone's offset is taken off to reach the real moment.
    // For example 20:30Z stays 20:30 UTC, which is 04:30 at Taipei, and the date moves on by one
    // day. A time without a zone loses 8 hours here and gets them back below, so its date stays.
    const std::time_t seconds = timegm(&utc) - static_cast<std::time_t>(offsetMinutes) * 60;
    std::tm taipei{};
    TaipeiTimeFromEpoch(seconds, taipei);
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", taipei.tm_year + 1900, taipei.tm_mon + 1,
                  taipei.tm_mday);
    out = text;
    return true;
}

std::vector<int32_t> NewsColumnWidths(const std::string& fractions, int32_t width) {
    std::vector<int32_t> widths;
    const char* at = fractions.c_str();
    for (;;) {
        char* end = nullptr;
        const double fraction = std::strtod(at, &end);
        // strtod skips leading blanks itself and leaves end at the start when it finds no number,
        // which covers both the end of the text and a word that does not read.
        if (end == at)
            break;
        at = end;
        const double pixels = fraction * width;
        // The range is checked before the cast because converting a double that does not fit
        // int32_t is undefined. Pixels are cut, not rounded: "0.25 0.5" of 401 gives 100 and 200.
        widths.push_back(
            std::isfinite(pixels) && pixels > 0.0 && pixels < 1.0e9 ? static_cast<int32_t>(pixels) : 0);
    }
    return widths;
}

void RegisterNewsScreens() {
    kit::RegisterScreen<NewsUI>();
    kit::RegisterScreen<GlobalNewsUI>();
}

NewsUI::NewsUI() = default;
NewsUI::~NewsUI() = default;

bool NewsUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

bool NewsUI::BindNewsControls(UIBindings* bindings) {
    using Self = NewsUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    expPanel_ = kit::Bind(this, "ExpPanel");
    newsList_ = kit::Bind<VCListBox>(this, "NewsList", &Self::OnListTouchDown, kHandlerMouseDown);
    kit::BindHandler(newsList_, this, &Self::OnListTouchMove, kHandlerMouseMove);
    kit::BindHandler(newsList_, this, &Self::OnListTouchUp, kHandlerMouseUp);
    kit::BindHandler(newsList_, this, &Self::OnDrawCell, kHandlerItemDraw);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (newsList_)
        AddWheelTarget(newsList_, newsList_->verticalBar);
    return bgPanel_ && expPanel_ && newsList_;
}

void NewsUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    BindNewsControls(bindings);
    // The set is kept only once the controls are there, since its reply writes into newsList_.
    if (RequireControls({{"BgPanel", bgPanel_}, {"ExpPanel", expPanel_}, {"NewsList", newsList_}}))
        KeepNewsSet();
}

void NewsUI::OnClose() {
    // The set is released before the base class closes, and the id is cleared so that no later
    // request names a released set.
    keeps_.ReleaseAll();
    newsSet_ = KeepId::kNone;
    CustomUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Showing, the request and its reply

void NewsUI::KeepNewsSet() {
    // Releasing first lets this run again without leaving two news sets behind.
    keeps_.ReleaseAll();
    KeptData news = kit::ChainStep(
        *this, "news", GameCenter::kMsgNews, KeptToken::kData,
        [](GameCenter& center, const std::string& tag) {
            return center.RequestNews(Category(), kNewsCount, true, tag);
        },
        [this] { LoadItems(); }, false);
    news.retryDelay = KeptSets::kOnDemand;  // a failure is shown; the next show asks again
    newsSet_ = keeps_.Keep(std::move(news));
}

bool NewsUI::RequestItems() {
    return KeptSets::AskNow(newsSet_);
}

void NewsUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    // Hiding sends nothing. Each show fits the page before asking, so the list has its size when
    // the reply fills it.
    if (!visible || !ControlsComplete())
        return;
    if (PageHost* host = GetHost())
        host->ShowPageFrame(kNewsPageBars);
    FitToMainFrame();
    RequestItems();
}

void NewsUI::LoadItems() {
    GameCenter* center = GameCenter::Instance();
    // The data centre holds one set of rows with the key they belong to. If that key is another
    // category's, the list keeps what it shows.
    if (!center || !newsList_ || center->newsKey != Category())
        return;
    news_.Fill(*newsList_, *center, true, *GetScrollCtrl());
}

void NewsLinkList::Fill(VCListBox& list, const GameCenter& center, bool withSource, UI_ScrollCtrl& scroller) {
    std::vector<std::string> items;
    links.clear();
    for (const GameCenter::NewsRow& row : center.newsRows) {
        // The date is still pushed when it is empty: each row must add the same number of cells,
        // or the later cells would slide into the wrong columns. One link a row keeps the index in
        // links equal to the row's index.
        std::string date;
        // A time that does not read leaves the date cell empty rather than showing a made-up day.
        NewsDateAtTaipei(row.text[4], date);
        items.push_back(date);
        items.push_back(row.text[1]);
        if (withSource)
            items.push_back(row.text[3]);
        links.push_back(row.text[2]);
    }
    list.SetItems(items);
    scroller.SetTarget(list.verticalBar, false);
}

void NewsLinkList::TouchDown(UI_ScrollCtrl& scroller, const VCEventArgs& args) {
    scroller.TouchDown(args.x, args.y);
}

void NewsLinkList::TouchMove(UI_ScrollCtrl& scroller, const VCEventArgs& args) {
    scroller.TouchMove(args.x, args.y);
}

void NewsLinkList::TouchUp(UI_ScrollCtrl& scroller, const VCListBox* list, const VCEventArgs& args) const {
    information::OpenTappedLink(scroller, list, links, args, kTapTravel);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void NewsUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    bgPanel_->height = std::max(PageAreaHeight(*this, *bgPanel_), 0);
    // The list ends where the panel ends: a panel at top 50 with height 600 and a list at top 90
    // give 560. The size and the columns are set before OnResize so that it runs with the new
    // values.
    newsList_->height = std::max(bgPanel_->top + bgPanel_->height - newsList_->top, 0);
    // A list box has no caption: the fractions are in its hint, as in the other list layouts.
    newsList_->columnWidths = NewsColumnWidths(newsList_->hint, newsList_->width);
    newsList_->OnResize();
    SetSize(bgPanel_->width, bgPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// The list

void NewsUI::OnListTouchDown(VisualComponent*, const VCEventArgs& args) {
    NewsLinkList::TouchDown(*GetScrollCtrl(), args);
}

void NewsUI::OnListTouchMove(VisualComponent*, const VCEventArgs& args) {
    NewsLinkList::TouchMove(*GetScrollCtrl(), args);
}

void NewsUI::OnListTouchUp(VisualComponent*, const VCEventArgs& args) {
    news_.TouchUp(*GetScrollCtrl(), newsList_, args);
}

void NewsUI::OnDrawCell(VisualComponent* sender, const VCEventArgs& args) {
    const auto [box, rect] = kit::DrawnItem(sender, args);
    if (!box)
        return;
    const std::string& text = box->items[static_cast<size_t>(args.key)];
    VCCanvas& canvas = box->canvas;
    // args.key counts cells through all the rows: key 7 is 7 % 3 = 1, the headline of the third
    // row. This relies on LoadItems filling the list with the source column.
    const int32_t column = args.key % kCellsPerRow;
    // A headline longer than its column ends in dots rather than in half a character at the column's edge.
    const int64_t room = int64_t{rect[2]} - rect[0] - 2 * int64_t{box->textPadding};
    if (column == 1) {
        // The headline is drawn with the font and position the canvas already has; the other
        // columns set their own.
        canvas.TextOut(FitTextToWidth(canvas, text, room));
        return;
    }
    // The canvas is shared by the cells, so its font is put back at the end; otherwise the
    // centring and the grey would carry over to cells drawn later.
    const VCFontStyle saved = canvas.font;
    canvas.font = box->font;
    canvas.font.horizontalAlignment = kAlignCenter;
    canvas.font.verticalAlignment = kAlignMiddle;
    if (column == 2)
        canvas.font.textColor = kNewsSourceColour;
    // With centre and middle alignment this point is the middle of the text: a cell from 0 to 100
    // with a padding of 4 puts it at 48.
    canvas.MoveTo((rect[0] + rect[2] - box->textPadding) / 2, rect[1] + box->itemHeight / 2);
    canvas.TextOut(FitTextToWidth(canvas, text, room));
    canvas.font = saved;
}
