// The main-sector ranking screen: bindings, the rankings' requests and countdowns, the six lists and their
// painters, presses that open the industry page, and the sizing of the columns from the list's hint.
#include "screens/industry/IndustryListUI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "datacenter/GameCenter.h"
#include "foundation/FiniteOrZero.h"
#include "foundation/StringPreset.h"
#include "globalfunc/MarketRules.h"
#include "globalfunc/NumberFormat.h"
#include "screens/industry/IndustryButtons.h"
#include "screens/stock/EtfHoldings.h"
#include "screens/stock/ListCell.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageArea.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

// The order here has to match the List enum, because the rest of the code splits an index by
// arithmetic: index / 2 is the family (amount, ratio, change) and index % 2 the column (0 left, 1
// right). Swapping two names would show one family's figures in another family's box.
constexpr const char* kIndustryListBoxNames[IndustryListUI::kListCount] = {
    "SpreadListBox0", "SpreadListBox1", "RatioListBox0", "RatioListBox1", "DifListBox0", "DifListBox1"};
const VCColor kIndustryListGrid(0.3f, 0.3f, 0.3f, 1.0f);

// The result opens the row's middle cell, and PaintItemCell parses the number back out of that
// cell to choose the bar's colour. The number and its sign must therefore stay at the front of the
// text, with any suffix after it.
std::string IndustryListSigned(float value, bool percent) {
    std::string text;
    FormatLargeNumber(text, 2, true, value);
    return percent ? text + "%" : text;
}

// The entry of one list for a record: which figure ranks it and whether it reads as a percentage.
IndustryListEntry IndustryListEntryOf(const GameCenter::Industry& record, int32_t list) {
    IndustryListEntry entry;
    // The code is what a press hands to the industry page; a record without one falls back to its
    // key. If both are empty the row is still listed, but OnListDown opens nothing for it.
    entry.code = record.code.empty() ? record.key : record.code;
    // For example list 3 (kRatioRight) gives family 1, so it ranks by value68 and reads as a
    // percentage, while lists 0 and 1 give family 0 and rank by value60 without the percent sign.
    const int32_t family = list / 2;
    // A NaN would break the ordering that stable_sort needs in BuildLists and would spoil the bar
    // scale, so non-finite figures become 0 before they are stored.
    entry.value = FiniteOrZero(family == 0 ? record.value60 : family == 1 ? record.value68 : record.value160);
    entry.valueText = IndustryListSigned(entry.value, family != 0);
    // The change cell shows value152 in all three families; only the ranking figure differs
    // between them.
    entry.changeText = IndustryListSigned(FiniteOrZero(record.value152), false);
    return entry;
}

// Draws the line along a cell's edge in the grid grey, then leaves the canvas black.
void IndustryListEdge(VCCanvas& canvas, int32_t x1, int32_t x2, int32_t y) {
    canvas.color = kIndustryListGrid;
    // This moves the pen, so the painters draw their text first and the edge last.
    canvas.MoveTo(x1, y);
    canvas.LineTo(x2, y);
    canvas.color = VCColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// Draws the text right-aligned at the cell's right padding, in the middle of an item's height.
void IndustryListRightText(VCListBox& box, const std::string& text, int32_t x2, int32_t y) {
    VCCanvas& canvas = box.canvas;
    // The canvas belongs to the box and is shared by its cells. Without restoring the font, the
    // right alignment would carry over to the cells that are drawn with a plain TextOut.
    const VCFontStyle saved = canvas.font;
    canvas.font.horizontalAlignment = kAlignRight;
    canvas.font.verticalAlignment = kAlignMiddle;
    // With middle alignment the y passed in is the centre line of the text, not its top: callers
    // give half an item's height below the cell's top, or the middle of the header.
    canvas.MoveTo(x2 - box.textPadding, y);
    canvas.TextOut(text);
    canvas.font = saved;
}

}  // namespace

IndustryListUI::IndustryListUI() = default;
IndustryListUI::~IndustryListUI() = default;

bool IndustryListUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void IndustryListUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = IndustryListUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    expPanel_ = kit::Bind(this, "ExpPanel");
    leftPanel_ = kit::Bind(this, "LeftPanel");
    centerPanel_ = kit::Bind(this, "CenterPanel");
    rightPanel_ = kit::Bind(this, "RightPanel");
    for (size_t i = 0; i < listBoxes_.size(); ++i) {
        // The six boxes share their three handlers, so each handler has to find out which box
        // called it, through ListOf for presses and through the kit's helpers for painting.
        VCListBox* box =
            kit::Bind<VCListBox>(this, kIndustryListBoxNames[i], &Self::OnListDown, kHandlerMouseDown);
        // The header painter is hooked to the link-hover slot and the item painter to the
        // item-draw slot; exchanging them would make each read its key against the wrong text
        // array.
        kit::BindHandler(box, this, &Self::PaintHeaderCell, kHandlerLinkHover);
        kit::BindHandler(box, this, &Self::PaintItemCell, kHandlerItemDraw);
        listBoxes_[i] = box;
    }
    kit::BindFamily(this, separators_, "SeperatePanel");
    mainLabel_ = kit::Hidden(kit::Find<VCLabel>(this, "MainLabel"));
    kit::BindFamily(this, dateButtons_, "DateButton", &Self::OnDateButton);
    backButton_ = kit::Bind<VCButton>(this, "BackButton", &Self::OnBackButton);

    // ExpPanel and MainLabel are bound above but not demanded here, so those two pointers may be
    // null even on a complete screen. The others may be used unchecked wherever ControlsComplete()
    // has been tested.
    kit::Required required = {{"BgPanel", bgPanel_},
                              {"LeftPanel", leftPanel_},
                              {"CenterPanel", centerPanel_},
                              {"RightPanel", rightPanel_},
                              {"BackButton", backButton_}};
    for (size_t i = 0; i < listBoxes_.size(); ++i)
        required.emplace_back(kIndustryListBoxNames[i], listBoxes_[i]);
    kit::RequireAll(required, "SeperatePanel", separators_);
    kit::RequireAll(required, "DateButton", dateButtons_);
    // An incomplete layout stops here, before the wheel targets are set up from the list boxes,
    // which would be dereferenced as null.
    if (!RequireControls(required))
        return;
    kit::AnchorTo(this, bindings);
    for (VCListBox* box : listBoxes_)
        AddWheelTarget(box, box->verticalBar);
    CMessageBoxUI::Attach(this, bindings);
}

// ---------------------------------------------------------------------------------------------------------
// Buttons and presses

void IndustryListUI::OnDateButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // The press also moves the buttons' down states. A sender outside the five gives -1 and leaves
    // day_ and the lists as they were.
    const int32_t chosen = industry::PressOnly(dateButtons_, sender);
    if (chosen < 0)
        return;
    day_ = chosen;
    GameCenter* center = GameCenter::Instance();
    // All the summary periods must be filled and belong to the main sectors before any of them is
    // used. One empty list, or one left by the industry page for its own sectors, makes the whole
    // summary be asked for again.
    const bool held =
        center && std::all_of(std::begin(center->sectorSummaryLists), std::end(center->sectorSummaryLists),
                              [](const GuardedList<GameCenter::Industry>& l) {
                                  return l.Size() > 0 &&
                                         GameCenter::SectorListIsFor(l, GameCenter::kMainSectorsKey);
                              });
    // Today's rankings are built at once from whatever is held, and their replies rebuild them
    // later. For a summary that is not held, the rows on screen stay until the reply calls
    // BuildLists.
    if (day_ == 0 || held)
        BuildLists();
    else
        KeptSets::AskNow(summarySet_);
}

void IndustryListUI::OnBackButton(VisualComponent*, const VCEventArgs&) {
    if (PageHost* host = GetHost())
        host->OpenMarketPage(0);
}

// The box is recognised by its pointer. The null test keeps a null sender from matching a slot
// that was not bound.
int32_t IndustryListUI::ListOf(const VisualComponent* box) const {
    for (size_t i = 0; i < listBoxes_.size(); ++i)
        if (box && listBoxes_[i] == box)
            return static_cast<int32_t>(i);
    return -1;
}

void IndustryListUI::OnListDown(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t list = ListOf(sender);
    if (list < 0)
        return;
    // A press on the header (its bottom line included) leaves the box's row as it was: it opens nothing.
    const VCListBox* box = listBoxes_[static_cast<size_t>(list)];
    // With a headerOffset of 30, a press at y 30 is ignored under a shown header, but counts as a
    // press on the rows when the header is off.
    if (box->showHeader ? args.y <= box->headerOffset : args.y < box->headerOffset)
        return;
    // The box's row and the index in lists_ are the same number because BuildLists adds exactly
    // one entry per row, in the same order. After a rebuild the box's row is -1 until it is set
    // again, which the range test below turns away.
    const int32_t row = box->rowIndex;
    const std::vector<IndustryListEntry>& entries = lists_[static_cast<size_t>(list)];
    if (row < 0 || static_cast<size_t>(row) >= entries.size() ||
        entries[static_cast<size_t>(row)].code.empty())
        return;
    // The code is copied: the page switch may rebuild the lists.
    const std::string code = entries[static_cast<size_t>(row)].code;
    if (PageHost* host = GetHost())
        host->OpenIndustryPage(code);
}

// ---------------------------------------------------------------------------------------------------------
// The lists

void IndustryListUI::BuildLists() {
    // Clearing comes before the checks for data and controls, so that missing data leaves empty
    // boxes instead of old rows. The row index is reset with the items, since it would otherwise
    // point into the previous ranking.
    for (size_t i = 0; i < lists_.size(); ++i) {
        lists_[i].clear();
        if (listBoxes_[i]) {
            listBoxes_[i]->SetItems({});
            listBoxes_[i]->rowIndex = -1;
        }
    }
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    // Copies one source into the three lists of the left column, the right column or both. A
    // source that belongs to other sectors adds nothing, so its lists stay empty until a fitting
    // reply arrives.
    const auto take = [this](const GuardedList<GameCenter::Industry>& source, bool left, bool right) {
        // The industry page fills the same lists with every sector: only the main sectors' replies are read.
        if (!GameCenter::SectorListIsFor(source, GameCenter::kMainSectorsKey))
            return;
        for (size_t k = 0; k < source.Size(); ++k) {
            RefPtr<GameCenter::Industry> record = source.At(k);
            if (!record)
                continue;
            // Each record gives one entry per family in a chosen column: ten records of the long
            // ranking put ten entries into lists 0, 2 and 4, while ten summary records put ten
            // into all six.
            for (int32_t list = 0; list < kListCount; ++list)
                if ((list % 2 == 0 && left) || (list % 2 == 1 && right))
                    lists_[static_cast<size_t>(list)].push_back(IndustryListEntryOf(*record, list));
        }
    };
    // Today has separate long and short sources, one per column. A summary period has a single
    // source that fills both columns, and only the sort direction below tells strongest from
    // weakest. Day 0 takes no summary slot, so day 2 reads sectorSummaryLists[1].
    if (day_ == 0) {
        take(center->sectorLongRankingList, true, false);
        take(center->sectorShortRankingList, false, true);
    } else if (day_ >= 1 && day_ <= GameCenter::kSectorSummaryPeriods) {
        take(center->sectorSummaryLists[day_ - 1], true, true);
    }
    std::string fraction;
    for (size_t i = 0; i < lists_.size(); ++i) {
        std::vector<IndustryListEntry>& entries = lists_[i];
        const bool left = i % 2 == 0;
        // Left lists run from the highest value down and right lists from the lowest up. The sort
        // is stable, so sectors with equal values keep the order of their source.
        std::stable_sort(entries.begin(), entries.end(),
                         [left](const IndustryListEntry& a, const IndustryListEntry& b) {
                             return left ? a.value > b.value : a.value < b.value;
                         });
        if (entries.empty())
            continue;
        // Once the list is sorted, the largest magnitude sits at one of its ends. For 8, 2 and -10
        // the scale is max(8, 10) = 10, which makes the bars 0.8, 0.2 and 1 of the cell's width.
        const float most = std::max(std::fabs(entries.front().value), std::fabs(entries.back().value));
        // The box takes one flat array, three cells per row, so the middle cell of row 2 is item 2
        // * 3 + 1 = 7. PaintItemCell relies on this layout.
        std::vector<std::string> items;
        items.reserve(entries.size() * kCellsPerRow);
        for (const IndustryListEntry& entry : entries) {
            // Without a scale (both ends 0) a row has no bar: its fraction cell stays empty.
            items.push_back(most > 0.0f ? GetText(fraction, texts::kOneDecimal, std::fabs(entry.value) / most)
                                        : std::string());
            items.push_back(entry.valueText + " " + entry.code);
            items.push_back(entry.changeText);
        }
        listBoxes_[i]->SetItems(items);
    }
}

void IndustryListUI::PaintItemCell(VisualComponent* sender, const VCEventArgs& args) {
    const auto [box, rect] = kit::DrawnItem(sender, args);
    if (!box)
        return;
    const size_t index = static_cast<size_t>(args.key);
    const std::string& text = box->items[index];
    VCCanvas& canvas = box->canvas;
    // The key is the flat item index. Item 7 gives 7 % 3 = 1, a value cell, whose bar fraction
    // lies just before it in item 6. Cell 0 carries that fraction as data only, so it gets no
    // text, just the grid line.
    switch (index % kCellsPerRow) {
        case 1: {
            const std::string& fractionText = box->items[index - 1];
            const double fraction = fractionText.empty() ? 0.0 : std::strtod(fractionText.c_str(), nullptr);
            // strtod stops at the first character that is not part of a number, such as the
            // percent sign or the space before the code. Only the sign of the result matters here,
            // as it picks the bar's colour.
            const double value = std::strtod(text.c_str(), nullptr);
            // The box has already placed the pen for the cell's text. The bar moves it, so the
            // position is saved and put back before TextOut; the text comes last to lie over the
            // bar.
            int32_t penX = 0, penY = 0;
            canvas.GetPen(&penX, &penY);
            const int32_t h = rect[3] - rect[1];
            if (std::isfinite(fraction) && fraction > 0.0) {
                canvas.color = palette::SignColour(value).Vc();
                // The bar takes the middle half of the cell: in a cell 40 high it starts 10 below
                // the top and is 20 high. A fraction of 0.5 in a cell 120 wide fills 60, and the
                // cap at 1 keeps the bar inside the cell.
                canvas.MoveTo(rect[0], rect[1] + h / 4);
                canvas.FillRect(static_cast<int32_t>((rect[2] - rect[0]) * std::min(fraction, 1.0)), h / 2);
            }
            canvas.MoveTo(penX, penY);
            canvas.TextOut(text);
            break;
        }
        case 2:
            IndustryListRightText(*box, text, rect[2], rect[1] + box->itemHeight / 2);
            break;
        default:
            break;
    }
    IndustryListEdge(canvas, rect[0], rect[2], rect[3]);
}

void IndustryListUI::PaintHeaderCell(VisualComponent* sender, const VCEventArgs& args) {
    const auto [box, rect] = kit::DrawnHeader(sender, args);
    if (!box)
        return;
    const std::string& text = box->headers[static_cast<size_t>(args.key)];
    // Column 2 is the change; its title is aligned right to stand over the right-aligned figures
    // below it.
    if (args.key == 2)
        IndustryListRightText(*box, text, rect[2], (rect[1] + rect[3]) / 2);
    else
        box->canvas.TextOut(text);
    IndustryListEdge(box->canvas, rect[0], rect[2], rect[1]);
    IndustryListEdge(box->canvas, rect[0], rect[2], rect[3]);
}

// ---------------------------------------------------------------------------------------------------------
// Requests, messages, sizing and showing

void IndustryListUI::KeepRequestSets() {
    // Dropping the earlier sets first means that showing the screen twice does not leave two sets
    // answering the same message.
    keeps_.ReleaseAll();
    // Builds a set that sends nothing by itself at the start: its first delay is on demand, so
    // AskNow is what starts it. The request is passed as a member function pointer because the
    // sets differ only in which GameCenter method they call; a failure shows its status code.
    const auto keep = [this](const char* what, int32_t message,
                             bool (GameCenter::*request)(bool, const std::string&), std::function<void()> changed,
                             float retryDelay, std::function<bool()> due = nullptr) {
        KeptData data;
        data.due = std::move(due);
        data.name = std::string(GetClassName()) + " " + what;
        data.message = message;
        data.firstDelay = KeptSets::kOnDemand;
        data.retryDelay = retryDelay;
        data.send = [request](GameCenter& center, const std::string& tag) { return (center.*request)(true, tag); };
        data.changed = std::move(changed);
        data.failed = [this](int32_t status) { ShowErrorCode(status); };
        return keeps_.Keep(std::move(data));
    };
    // A failed ranking is asked again after a while, the long one only in the session.
    longSet_ = keep(
        "long ranking", GameCenter::kMsgSectorLongRanking, &GameCenter::RequestMainSectorLongRanking,
        [this] { KeptSets::AskNow(shortSet_); }, kRetry, [] {
            const GameCenter* center = GameCenter::Instance();
            return center && center->isTradingDay && IsSessionTime();
        });
    // The rankings run as a chain: the long reply asks for the short one, and only the short reply
    // builds the lists, so both columns change together. This set has no due condition of its own.
    shortSet_ = keep("short ranking", GameCenter::kMsgSectorShortRanking,
                     &GameCenter::RequestMainSectorShortRanking, [this] { BuildLists(); }, kRetry);
    // The retry delay is on demand as well, so a failed summary is not repeated after a delay like
    // the rankings; it waits for the next date press or show.
    summarySet_ = keep("summary", GameCenter::kMsgSectorSummary, &GameCenter::RequestMainSectorSummary,
                       [this] { BuildLists(); }, KeptSets::kOnDemand);
}

void IndustryListUI::Update(float dt) {
    CustomUI::Update(dt);
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // Only the long ranking is asked here, since its reply brings the short one. The countdown is
    // armed again outside the session too, so a screen left open starts refreshing once a session
    // begins.
    if (kit::RunsOut(longCountdown_, dt)) {
        if (center->isTradingDay && IsSessionTime())
            KeptSets::AskNow(longSet_);
        longCountdown_ = kRankingPeriod;
    }
}

void IndustryListUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden screen passes nothing on, not even to the base class, so it neither claims the back
    // message nor clears the shared summaries.
    if (!IsVisible())
        return;
    switch (message.id) {
        case kMsgBack:
            if (PageHost* host = GetHost())
                host->ReturnToPreviousPage(true);
            *handled = true;
            break;
        case kMsgDayReset:
            // A new day makes the held summaries stale. Emptying them makes the next summary press
            // ask again, as OnDateButton demands filled lists, and the short countdown refreshes
            // the rankings. The message is not marked handled, so the base class sees it as well.
            longCountdown_ = kSoon;
            if (GameCenter* center = GameCenter::Instance())
                for (GuardedList<GameCenter::Industry>& list : center->sectorSummaryLists)
                    list.Clear();
            break;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void IndustryListUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    // The background's height is settled first because the bottom edge for all the panels, boxes
    // and separators below is derived from it.
    bgPanel_->height = std::max(PageAreaHeight(*this, *bgPanel_), 0);
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    // The first box's hint sets the column proportions for all six, each applied to its own width,
    // so the boxes stay alike even if their own hints differ.
    const std::string& hint = listBoxes_[kSpreadLeft]->hint;
    for (VCListBox* box : listBoxes_)
        box->columnWidths = etf::ColumnWidthsFromHint(hint, box->width, kCellsPerRow);
    kit::StretchDownTo(bottom, {leftPanel_, centerPanel_, rightPanel_});
    for (int32_t column = 0; column < 2; ++column) {
        // The height is measured from the top of the column's amount box and given to all three of
        // its boxes: a top of 100 and a bottom of 700 make each of them 600 high. A bottom above
        // the top gives 0, not a negative height.
        const int32_t top = listBoxes_[static_cast<size_t>(kSpreadLeft + column)]->top;
        for (int32_t family = 0; family < 3; ++family)
            listBoxes_[static_cast<size_t>(family * 2 + column)]->height = std::max(bottom - top, 0);
    }
    kit::StretchDownTo(bottom, separators_);
}

void IndustryListUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        // Hidden, the screen keeps its lists and asks for nothing; the next show arms its countdown again.
        longCountdown_ = 0.0f;
        keeps_.ReleaseAll();
        return;
    }
    if (!ControlsComplete())
        return;
    // The sets have to exist before the date button is replayed below, because that call may ask
    // the summary set at once.
    KeepRequestSets();
    FitToMainFrame();
    longCountdown_ = kSoon;
    SetSize(bgPanel_->width, bgPanel_->height);
    // day_ survives hiding, so the screen comes back on the day last chosen. Going through the
    // handler sets the buttons and then builds or asks, just as a real press does.
    OnDateButton(dateButtons_[static_cast<size_t>(day_)], VCEventArgs{});
}
