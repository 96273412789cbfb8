// The batch import popup.
#include "screens/watchlists/AddStockBatchUI.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "screens/stock/EditableStockList.h"
#include "screens/watchlists/DialogKeys.h"
#include "screens/watchlists/ListTemplates.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScrollController.h"
#include "ui/TextIds.h"

namespace {

// Runs the popup that imports a list of stocks into the watch groups the user ticks.
// BuildStockItems and BuildGroupRows copy the data into row objects, and ticks, renames, removals
// and drags change only these rows until SaveGroupPool builds new groups from them and sends them.
// Layout gives the rows their numbers and positions, sets the scroll ranges and decides which
// groups are full. Rows are not controls: the paint handlers draw hidden template controls at each
// row's offset, and the pointer handlers test against the same offsets. Presses, drags and renames
// remember a row by key, so a rebuilt list leaves no dangling pointer.
constexpr int32_t kTextGroupTitle = 253;
// The sort number of removed group rows. It is larger than the positions Layout hands out, so
// sorting puts these rows behind the live ones.
constexpr int32_t kRemovedNumber = 9999;
// A release counts as a tap up to and including this travel; beyond it the gesture was a scroll.
constexpr int32_t kTapThreshold = 10;
constexpr int32_t kTotalMaxChars = 30;
// While a row is dragged within this distance of a list's edge the list scrolls this far every frame.
constexpr int32_t kEdgeScrollZone = 10;
constexpr int32_t kEdgeScrollStep = 10;

// Both ends are excluded: start 40 with extent 40 accepts 41 to 79. A point exactly on the border
// of two rows therefore hits neither.
bool BatchInside(int32_t value, int32_t start, int32_t extent) {
    return value > start && value < start + extent;
}

// Works on its own copy, so the caller's string keeps its line feeds.
std::string WithoutLineFeeds(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// Keeps at most `count` UTF-8 characters; a byte that starts no valid sequence counts as one.
std::string CutCharacters(const std::string& text, int32_t count) {
    // Read as unsigned, because plain char may be signed and bytes from 0x80 up would then turn
    // negative.
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = begin + text.size();
    const unsigned char* p = begin;
    for (int32_t n = 0; n < count && p < end; ++n) {
        const int length = Utf8SequenceLength(p, end);
        // A length of zero or less marks an invalid byte. Stepping over it by one keeps the loop
        // moving and never leaves the cut inside a valid sequence.
        p += length > 0 ? length : 1;
    }
    return text.substr(0, static_cast<size_t>(p - begin));
}

// Whether the format's only conversion (besides "%%") takes an integer, read as the text formatter reads
// conversions: an optional "%0:", flags, width and precision of at most four digits, a length modifier, then
// d, i, o, u, x or X. A percent sign starting no conversion stays literal there too.
bool HasOneIntegerConversion(std::string_view format) {
    // Moves j past a run of digits and tells whether it had at most four. An empty run is fine,
    // since width and precision are optional.
    auto digits = [&](size_t& j) {
        size_t n = 0;
        for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
            ++n;
        return n <= 4;
    };
    int32_t integers = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        size_t j = i + 1;
        if (j < format.size() && format[j] == '%') {
            // Lands on the second percent sign; the loop's own increment then steps past the pair,
            // so "%%d" holds no conversion.
            i = j;
            continue;
        }
        if (j + 1 < format.size() && format[j] >= '0' && format[j] <= '9' && format[j + 1] == ':') {
            // Only argument 0 exists: another number shows nothing.
            if (format[j] != '0')
                return false;
            j += 2;
        }
        // A leading zero is taken as a flag here, so in "%05d" the 0 goes in this loop and the 5
        // is the width.
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            ++j;
        bool valid = digits(j);
        if (valid && j < format.size() && format[j] == '.')
            valid = digits(++j);
        while (j < format.size() && std::string_view("hlLzjt").find(format[j]) != std::string_view::npos)
            ++j;
        // The percent sign is literal in this case. As i has not moved, the scan goes on with the
        // very next character and still finds a real conversion that follows.
        if (!valid || j >= format.size())
            continue;
        // Text can hold a conversion by accident: in "50% of %d" the blank is a flag and the o an
        // integer type, so two are counted and the format is refused.
        const char type = format[j];
        if (std::string_view("diouxX").find(type) != std::string_view::npos)
            ++integers;
        else if (std::string_view("aAeEfFgGcs").find(type) != std::string_view::npos)
            return false;
        else
            continue;
        // Continues behind the type letter, so the conversion's own characters are not scanned
        // again.
        i = j;
    }
    // None would hide the number, and two would ask for an argument that FormatTotal does not
    // pass.
    return integers == 1;
}

}  // namespace

AddStockBatchUI::AddStockBatchUI() : renamePopup_(this) {}

AddStockBatchUI::~AddStockBatchUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Screen

bool AddStockBatchUI::Open(bool activate) {
    // The base opens first; the missing-control check then turns that success into a failure,
    // because Layout, painting and input rely on the controls recorded by OnCreate.
    if (!CustomUI::Open(activate))
        return false;
    if (missingControl_.empty())
        return true;
    std::fprintf(stderr, "AddStockBatchUI: the layout lacks the control %s\n", missingControl_.c_str());
    customLoaded_ = false;
    Close();
    return false;
}

void AddStockBatchUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = AddStockBatchUI;
    // Cleared first, so that a name left from an earlier creation cannot fail this one.
    missingControl_.clear();
    // Records only the first missing name and hands the pointer back unchanged, so it can wrap
    // each look-up in place.
    auto require = [this](auto* control, const char* name) {
        if (!control && missingControl_.empty())
            missingControl_ = name;
        return control;
    };
    // Templates are drawn row by row from the paint handlers; hidden, they keep their handlers.
    auto templ = [&](auto* control, const char* name) {
        kit::Show(require(control, name), false);
        if (control)
            control->listener = this;
        return control;
    };
    // Drops the pointers of an earlier layout before the look-ups fill them again.
    c_ = Controls{};
    c_.bgPanel = require(kit::Bind(this, "BgPanel"), "BgPanel");
    c_.groupListPanel = require(kit::Bind(this, "GroupListPanel"), "GroupListPanel");
    c_.groupBasePanel = templ(kit::Find(this, "GroupBasePanel"), "GroupBasePanel");
    c_.detailButton = templ(kit::Find<VCButton>(this, "DetailButton"), "DetailButton");
    c_.groupFullPanel = templ(kit::Find(this, "GroupFullPanel"), "GroupFullPanel");
    c_.groupNameLabel = templ(kit::Find<VCLabel>(this, "GroupNameLabel"), "GroupNameLabel");
    c_.groupMovePanel = templ(kit::Find(this, "GroupMovePanel"), "GroupMovePanel");
    c_.groupLinePanel = templ(kit::Find(this, "GroupLinePanel"), "GroupLinePanel");
    // Hidden and not passed through require: a layout without these controls still opens.
    for (const char* unused : {"GroupBoardPanel", "GroupDelPanel", "DownLabel0", "DownLabel1"})
        kit::Show(kit::Bind(this, unused), false);
    c_.stockListPanel = require(kit::Bind(this, "StockListPanel"), "StockListPanel");
    c_.stockBasePanel = templ(kit::Find(this, "StockBasePanel"), "StockBasePanel");
    c_.stockDelPanel = templ(kit::Find(this, "StockDelPanel"), "StockDelPanel");
    c_.stockNameLabel = templ(kit::Find<VCLabel>(this, "StockNameLabel"), "StockNameLabel");
    c_.stockMovePanel = templ(kit::Find(this, "StockMovePanel"), "StockMovePanel");
    c_.stockLinePanel = templ(kit::Find(this, "StockLinePanel"), "StockLinePanel");
    c_.totalLabel = require(kit::Bind<VCLabel>(this, "TotalLabel"), "TotalLabel");
    c_.nameEdit = require(kit::Bind<VCEdit>(this, "NameEdit"), "NameEdit");
    c_.addButton = require(kit::Bind<VCButton>(this, "AddButton", &Self::OnAddButton), "AddButton");
    c_.okButton = require(kit::Bind<VCButton>(this, "OkButton", &Self::OnOkButton), "OkButton");
    c_.cancelButton =
        require(kit::Bind<VCButton>(this, "CancelButton", &Self::OnCancelButton), "CancelButton");
    c_.scrollBar = require(kit::Bind<VCScrollBar>(this, "ScrollBar"), "ScrollBar");
    c_.scrollBar1 = require(kit::Bind<VCScrollBar>(this, "ScrollBar1"), "ScrollBar1");
    // Replaced only when the layout has a BasePanel; otherwise the earlier value stays.
    if (VisualComponent* base = kit::Find(this, "BasePanel"))
        basePanel_ = base;

    // The handlers sit on the list panel as a whole, since its rows are no controls of their own;
    // the row is worked out from the coordinates.
    if (VisualComponent* list = c_.groupListPanel) {
        kit::BindHandler(list, this, &Self::OnGroupDown, kHandlerMouseDown);
        kit::BindHandler(list, this, &Self::OnGroupMove, kHandlerMouseMove);
        kit::BindHandler(list, this, &Self::OnGroupUp, kHandlerMouseUp);
        kit::BindHandler(list, this, &Self::OnGroupPaint, kHandlerPaint);
    }
    if (VisualComponent* list = c_.stockListPanel) {
        kit::BindHandler(list, this, &Self::OnStockDown, kHandlerMouseDown);
        kit::BindHandler(list, this, &Self::OnStockMove, kHandlerMouseMove);
        kit::BindHandler(list, this, &Self::OnStockUp, kHandlerMouseUp);
        kit::BindHandler(list, this, &Self::OnStockPaint, kHandlerPaint);
    }
    CMessageBoxUI::Attach(this, bindings);
    // The scroll set-up needs both bars and both lists, so it is skipped when anything is missing.
    // Open then reports the name.
    if (!missingControl_.empty())
        return;
    // The screen's common scroller drives the group list. The stock list has a scroller of its
    // own, which gets its bar in Layout.
    GetScrollCtrl()->SetTarget(c_.scrollBar, false);
    AddWheelTarget(c_.groupListPanel, c_.scrollBar);
    AddWheelTarget(c_.stockListPanel, c_.scrollBar1);
}

void AddStockBatchUI::OnClose() {
    // The group rows go, along with the keys that point at them. The stock rows stay until the
    // next BuildStockItems.
    groupRows_.clear();
    pressedGroup_ = -1;
    renameGroup_ = -1;
    drag_ = Drag{};
    CustomUI::OnClose();
}

void AddStockBatchUI::Update(float dt) {
    CustomUI::Update(dt);
    // The stock scroller exists only after the first GetStockScrollCtrl, hence the test.
    if (stockScrollCtrl_)
        stockScrollCtrl_->Update(dt);
    // Done per frame and not per mouse move, so a list goes on scrolling while the pointer rests
    // near its edge.
    ScrollWhileDragging();
}

void AddStockBatchUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !missingControl_.empty())
        return;
    // Each showing starts with an empty name box, no drag and group rows read afresh from
    // GameCenter. BuildGroupRows ends in Layout, which also positions stock rows built before the
    // popup was shown.
    c_.nameEdit->SetText("");
    drag_ = Drag{};
    BuildGroupRows();
}

void AddStockBatchUI::OnResize(int32_t width, int32_t height) {
    CustomUI::OnResize(width, height);
    // missingControl_ is also empty before OnCreate has run, so the pointer test is what keeps an
    // early resize out of Layout.
    if (missingControl_.empty() && c_.groupLinePanel)
        Layout();
}

UI_ScrollCtrl* AddStockBatchUI::GetStockScrollCtrl() {
    // A separate scroller for the stock list, so that its touches and travel do not mix with those
    // of the group list.
    return OwnScroller(stockScrollCtrl_, 2.0f, 0.2f);
}

void AddStockBatchUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (watchgroups::TakeDialogKey(
            message, handled, [this] { Confirm(); }, [this] { Cancel(); }))
        return;
    if (message.id == GameCenter::kMsgSaveGroups) {
        // Another screen's reply is left to that screen.
        const auto outcome = save_.OnReply(*this, static_cast<int32_t>(message.p1));
        if (outcome == watchgroups::GroupSave::Outcome::kSaved)
            kit::Finish(this, kResultOk);  // the result first, so the opener's OnChildClosed sees 1
        // Any outcome of our own save is consumed here. Only kSaved closes the popup; after
        // another outcome it stays open with the rows as edited.
        if (outcome != watchgroups::GroupSave::Outcome::kNotOurs) {
            *handled = true;
            return;
        }
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void AddStockBatchUI::BuildStockItems(const std::vector<std::string>& stockNos) {
    // Replaces the whole stock list. The rows get their positions in the next Layout, which is not
    // called here: showing the popup does that through BuildGroupRows.
    stockRows_.clear();
    pressedStock_ = -1;
    // A stock drag names a row that is gone now. A drag in the group list is still valid and goes
    // on.
    if (drag_.list == List::kStocks)
        drag_ = Drag{};
    for (const std::string& stockNo : stockNos) {
        // A number the stock table lacks gets no row, so it is neither counted nor imported. A
        // number given twice gets two rows; SaveGroupPool adds it only once.
        const StockPreset* stock = StockPreset::Find(stockNo);
        if (!stock)
            continue;
        auto row = std::make_unique<BatchStockRow>();
        // Both lists draw keys from one counter, and rebuilding a list does not reset it, so a key
        // kept from an old row does not match a new one.
        row->key = nextKey_++;
        row->name = stock->Name;
        row->stockNo = stockNo;
        stockRows_.push_back(std::move(row));
    }
}

void AddStockBatchUI::BuildGroupRows() {
    groupRows_.clear();
    pressedGroup_ = -1;
    renameGroup_ = -1;
    // Without a GameCenter the list stays empty, and Layout still runs to set the scroll ranges.
    if (GameCenter* center = GameCenter::Instance()) {
        const size_t size = center->groupList.Size();
        for (size_t i = 0; i < size; ++i) {
            RefPtr<datacenter::StockGroup> group = center->groupList.At(i);
            if (!group)
                continue;
            auto row = std::make_unique<BatchGroupRow>();
            row->key = nextKey_++;
            row->name = WithoutLineFeeds(group->name);
            row->id = group->id;
            // Starts as the stored sort value to order the rows, then Layout replaces it with the
            // position. storedSort keeps the original for the comparison in Confirm.
            row->number = group->sort;
            // A group already marked for deletion gets a row that is not shown, takes no position
            // and is left out of the save.
            row->removed = group->markedForDeletion;
            row->fromGroup = true;
            row->storedName = group->name;
            row->storedSort = group->sort;
            row->stockNos = group->stockNos;
            // Counts only numbers the stock table knows, and is used for the caption. The fill
            // check uses the full list, so a group can be full while its caption shows a smaller
            // count.
            row->knownStocks = static_cast<int32_t>(
                std::count_if(row->stockNos.begin(), row->stockNos.end(),
                              [](const std::string& no) { return StockPreset::Find(no); }));
            FitNameWidth(*row);
            groupRows_.push_back(std::move(row));
        }
    }
    // Sorting must come before Layout, which numbers the rows in the order it finds them.
    SortGroupRows();
    Layout();
}

void AddStockBatchUI::SortGroupRows() {
    // Stable, so groups with equal sort values keep GameCenter's order, and removed rows, which
    // share one number, keep theirs.
    std::stable_sort(groupRows_.begin(), groupRows_.end(),
                     [](const auto& a, const auto& b) { return a->number < b->number; });
}

std::string AddStockBatchUI::GroupCaption(const std::string& name, int32_t stocks) {
    std::string count, limit;
    GetText(count, texts::kInteger, stocks);
    // The limit shown is the same constant that Layout tests against.
    GetText(limit, texts::kInteger, watchgroups::kMaxStocksInGroup);
    return name + "(" + count + "/" + limit + ")";
}

void AddStockBatchUI::FitNameWidth(BatchGroupRow& row) {
    if (!c_.groupNameLabel)
        return;
    // Measures by putting the caption into the shared template label. The width is kept in the row
    // for the tap test in GroupTouchUp, so this must run again whenever the name changes.
    c_.groupNameLabel->caption = GroupCaption(row.name, row.knownStocks);
    c_.groupNameLabel->Update();
    row.nameWidth = c_.groupNameLabel->width;
}

int32_t AddStockBatchUI::GetBatchCount() const {
    // Rows the user deleted stay in the vector with their flag set, so the vector's size would
    // count too many.
    return static_cast<int32_t>(
        std::count_if(stockRows_.begin(), stockRows_.end(), [](const auto& row) { return !row->removed; }));
}

int32_t AddStockBatchUI::Pitch() const {
    // The pitch is the distance from the list's top to the separator's: a list at 100 with its
    // line at 140 gives rows of 40. Both lists use this value.
    if (!c_.groupLinePanel || !c_.groupListPanel)
        return 1;
    // A layout whose separator sits on the list's top would stack every row at 0.
    return std::max(1, c_.groupLinePanel->top - c_.groupListPanel->top);
}

int32_t AddStockBatchUI::GroupScroll() const {
    return c_.scrollBar ? c_.scrollBar->position : 0;
}

int32_t AddStockBatchUI::StockScroll() const {
    return c_.scrollBar1 ? c_.scrollBar1->position : 0;
}

// The format comes from the label's hint, so it is checked before use. For a count of 7, "Total
// %d" gives "Total 7", while "%s" or a hint without a conversion gives just "7".
std::string AddStockBatchUI::FormatTotal(std::string_view format, int32_t count) {
    std::string text;
    if (HasOneIntegerConversion(format))
        FormatTextArgs(text, format, count);
    else
        text = std::to_string(count);
    return CutCharacters(text, kTotalMaxChars);
}

void AddStockBatchUI::Layout() {
    // With a control missing nothing can be placed; past this line the pointers are used without
    // tests.
    if (!missingControl_.empty())
        return;
    const int32_t pitch = Pitch();
    int32_t count = 0;
    for (auto& row : stockRows_) {
        if (row->removed)
            continue;
        // Positions are content coordinates without scrolling: at pitch 40 three live rows get 0,
        // 40 and 80. Removed rows are skipped and leave no gap.
        row->y = count * pitch;
        row->height = pitch;
        ++count;
    }
    // Every layout takes the stock list back to its top.
    c_.scrollBar1->position = 0;
    c_.scrollBar1->min = 0;
    // The range is the part of the content that does not fit: five rows of 40 in a panel of 150
    // give 50, and a list that fits gives 0. The product is taken in 64 bits so that it cannot
    // overflow.
    c_.scrollBar1->max =
        static_cast<int32_t>(std::max<int64_t>(0, int64_t{count} * pitch - c_.stockListPanel->height));
    GetStockScrollCtrl()->SetTarget(c_.scrollBar1, false);
    c_.totalLabel->caption = FormatTotal(c_.totalLabel->hint, count);

    int32_t position = 0;
    for (auto& row : groupRows_) {
        if (row->removed) {
            // Removed rows take no position and are sorted to the end below.
            row->number = kRemovedNumber;
            continue;
        }
        // Live rows are numbered from 1 without gaps, in vector order. Stored sort values 1 and 3
        // thus become 1 and 2, which Confirm sees as a change.
        ++position;
        row->number = position;
        row->y = (position - 1) * pitch;
        row->height = pitch;
        // Judged anew every time, since deleting a stock row can make room in a group again. A
        // tick lost while the group was full does not come back by itself.
        row->full = false;
        // The fill check counts every stored number, the ones the stock table lacks too.
        if (static_cast<int64_t>(row->stockNos.size()) + count > watchgroups::kMaxStocksInGroup) {
            // Filling a group exactly to the limit is still allowed. One stock more blocks the row
            // and takes its tick away.
            row->full = true;
            row->ticked = false;
        }
    }
    SortGroupRows();
    c_.scrollBar->max =
        static_cast<int32_t>(std::max<int64_t>(0, int64_t{position} * pitch - c_.groupListPanel->height));
    // Unlike the stock list, the group list keeps its scroll position, and is only pulled back
    // when the content became shorter.
    c_.scrollBar->position = std::min(c_.scrollBar->position, c_.scrollBar->max);
    c_.scrollBar->autoDragSize = false;
}

BatchGroupRow* AddStockBatchUI::GroupByKey(int32_t key) const {
    // A key of -1 or of a deleted row gives null, so callers test the result. The pointer holds
    // only until the rows are rebuilt.
    for (const auto& row : groupRows_) {
        if (row->key == key)
            return row.get();
    }
    return nullptr;
}

BatchStockRow* AddStockBatchUI::StockByKey(int32_t key) const {
    for (const auto& row : stockRows_) {
        if (row->key == key)
            return row.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Pointer input

int32_t AddStockBatchUI::GroupKeyAt(int32_t x, int32_t y) const {
    const VisualComponent* panel = c_.groupListPanel;
    // x and y are relative to the panel. The outer border columns count as outside, as BatchInside
    // excludes both ends.
    if (!panel || !BatchInside(x, 0, panel->width))
        return -1;
    for (const auto& row : groupRows_) {
        // The scroll position turns content into panel coordinates: at scroll 30 the row at 40
        // shows at 10, so a press at y 15 hits it.
        if (!row->removed && BatchInside(y, row->y - GroupScroll(), row->height))
            return row->key;
    }
    return -1;
}

int32_t AddStockBatchUI::StockKeyAt(int32_t x, int32_t y) const {
    const VisualComponent* panel = c_.stockListPanel;
    if (!panel || !BatchInside(x, 0, panel->width))
        return -1;
    for (const auto& row : stockRows_) {
        if (!row->removed && BatchInside(y, row->y - StockScroll(), row->height))
            return row->key;
    }
    return -1;
}

void AddStockBatchUI::GroupTouchDown(int32_t x, int32_t y) {
    // The scroller is told of every press, even one that starts a drag, because the row under it
    // is not known yet.
    GetScrollCtrl()->TouchDown(x, y);
    pressedGroup_ = GroupKeyAt(x, y);
    const BatchGroupRow* row = GroupByKey(pressedGroup_);
    // A drag starts only on the move handle. The grab offset is the pointer's distance from the
    // row's top: a row at 80 under scroll 30 shows at 50, so a press at 65 stores 15.
    if (row && watchgroups::InTemplate(c_.groupMovePanel, c_.groupListPanel, row->y, GroupScroll(), x, y))
        drag_ = Drag{List::kGroups, row->key, x, y - row->y + GroupScroll(), x, y};
}

void AddStockBatchUI::GroupTouchMove(int32_t x, int32_t y) {
    // During a drag only the pointer is recorded. The scroller gets no move, as it would shift the
    // list under the dragged row; ScrollWhileDragging does the scrolling instead.
    if (drag_.key >= 0 && drag_.list == List::kGroups) {
        drag_.x = x;
        drag_.y = y;
        return;
    }
    GetScrollCtrl()->TouchMove(x, y);
    const int32_t under = GroupKeyAt(x, y);
    for (auto& row : groupRows_)
        row->hover = row->key == under;
}

void AddStockBatchUI::GroupTouchUp(int32_t x, int32_t y) {
    UI_ScrollCtrl* scroll = GetScrollCtrl();
    VisualComponent* panel = c_.groupListPanel;
    if (drag_.key >= 0 && drag_.list == List::kGroups) {
        // The scroller saw the press, so it must see the release as well, even though the gesture
        // was a drag.
        scroll->TouchUp(x, y);
        const int32_t key = drag_.key;
        // The drag ends before the rows are moved, with its key copied first; a release outside
        // the panel leaves the order as it was.
        drag_ = Drag{};
        pressedGroup_ = -1;
        if (panel && x >= 0 && y >= 0 && x <= panel->width && y <= panel->height)
            Drop(groupRows_, key, y + GroupScroll());
        return;
    }
    scroll->TouchUp(x, y);
    const int32_t pressed = pressedGroup_;
    pressedGroup_ = -1;
    // A tap needs little travel and a release over the same row that was pressed.
    if (scroll->GetTravelled() > kTapThreshold || pressed < 0 || GroupKeyAt(x, y) != pressed)
        return;
    BatchGroupRow* row = GroupByKey(pressed);
    if (!row)
        return;
    // The name area starts at the label's left edge and is as wide as this row's measured caption,
    // so a longer name gives a wider area.
    const bool onName =
        c_.groupNameLabel && c_.groupBasePanel && panel &&
        BatchInside(x, c_.groupNameLabel->left - panel->left, row->nameWidth) &&
        BatchInside(y, c_.groupBasePanel->top + row->y - (panel->top + GroupScroll()), row->height);
    // A tap on the name renames, even in a full group. A tap elsewhere in the row flips the tick,
    // which a full group refuses.
    if (onName)
        StartRename(*row);
    else if (!row->full)
        row->ticked = !row->ticked;
}

void AddStockBatchUI::StockTouchDown(int32_t x, int32_t y) {
    // Works as GroupTouchDown does, on the stock list's own scroller, bar and move handle.
    GetStockScrollCtrl()->TouchDown(x, y);
    pressedStock_ = StockKeyAt(x, y);
    const BatchStockRow* row = StockByKey(pressedStock_);
    if (row && watchgroups::InTemplate(c_.stockMovePanel, c_.stockListPanel, row->y, StockScroll(), x, y))
        drag_ = Drag{List::kStocks, row->key, x, y - row->y + StockScroll(), x, y};
}

void AddStockBatchUI::StockTouchMove(int32_t x, int32_t y) {
    // A drag that belongs to the other list does not stop this list's hover and scrolling.
    if (drag_.key >= 0 && drag_.list == List::kStocks) {
        drag_.x = x;
        drag_.y = y;
        return;
    }
    GetStockScrollCtrl()->TouchMove(x, y);
    const int32_t under = StockKeyAt(x, y);
    for (auto& row : stockRows_)
        row->hover = row->key == under;
}

void AddStockBatchUI::StockTouchUp(int32_t x, int32_t y) {
    UI_ScrollCtrl* scroll = GetStockScrollCtrl();
    VisualComponent* panel = c_.stockListPanel;
    // Ends a drag as the group list does; only the meaning of a tap differs.
    if (drag_.key >= 0 && drag_.list == List::kStocks) {
        scroll->TouchUp(x, y);
        const int32_t key = drag_.key;
        drag_ = Drag{};
        pressedStock_ = -1;
        if (panel && x >= 0 && y >= 0 && x <= panel->width && y <= panel->height)
            Drop(stockRows_, key, y + StockScroll());
        return;
    }
    scroll->TouchUp(x, y);
    const int32_t pressed = pressedStock_;
    pressedStock_ = -1;
    if (scroll->GetTravelled() > kTapThreshold || pressed < 0 || StockKeyAt(x, y) != pressed)
        return;
    BatchStockRow* row = StockByKey(pressed);
    // Only the delete mark reacts to a tap, and the row is flagged, not erased. Layout then closes
    // the gap, updates the total and may free groups that were full.
    if (row && watchgroups::InTemplate(c_.stockDelPanel, panel, row->y, StockScroll(), x, y)) {
        row->removed = true;
        Layout();
    }
}

// Moves the row with this key to the place under contentY and keeps the order of the others. The
// live rows must stand in the vector in order of y, as Layout leaves them. At pitch 40, dropping
// the row at 0 on y 90 raises dropY to 130: the rows at 40 and 80 end by then and go above, the
// row at 120 goes below, so the dragged row becomes third.
template <class Row>
void AddStockBatchUI::Drop(std::vector<std::unique_ptr<Row>>& rows, int32_t key, int32_t contentY) {
    std::unique_ptr<Row> dragged;
    std::vector<std::unique_ptr<Row>> above, below, removed;
    int32_t dropY = contentY;
    for (auto& row : rows) {
        if (row->key == key) {
            // Counted without the dragged row, the rows after it stand one pitch higher.
            if (row->y + row->height < dropY)
                dropY += row->height;
            else if (row->y > dropY)
                dropY -= row->height;
            // Taken out of the partition and put back between the two halves. If no row has the
            // key, the live rows just keep their order.
            dragged = std::move(row);
        } else if (row->removed) {
            removed.push_back(std::move(row));
        } else if (row->y + row->height <= dropY) {
            above.push_back(std::move(row));
        } else {
            below.push_back(std::move(row));
        }
    }
    rows = std::move(above);
    if (dragged)
        rows.push_back(std::move(dragged));
    // The rows below come first, then the removed ones, so hidden rows collect at the end.
    for (auto* part : {&below, &removed}) {
        for (auto& row : *part)
            rows.push_back(std::move(row));
    }
    // Turns the new vector order into numbers and positions; until then the rows still hold their
    // old y.
    Layout();
}

void AddStockBatchUI::ScrollWhileDragging() {
    if (drag_.key < 0)
        return;
    const bool groups = drag_.list == List::kGroups;
    VisualComponent* panel = groups ? c_.groupListPanel : c_.stockListPanel;
    VCScrollBar* bar = groups ? c_.scrollBar : c_.scrollBar1;
    if (!panel || !bar)
        return;
    int32_t step = 0;
    // drag_.y is relative to the panel and may lie outside it. In a panel of height 200 the list
    // scrolls up at 10 and less, and down from 190 on.
    if (drag_.y <= kEdgeScrollZone)
        step = -kEdgeScrollStep;
    else if (drag_.y >= panel->height - kEdgeScrollZone)
        step = kEdgeScrollStep;
    // Added in 64 bits and then clamped, so that the sum can neither overflow nor leave the bar's
    // range.
    if (step != 0)
        bar->position = bar->Clamped(int64_t{bar->position} + step);
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

void AddStockBatchUI::AddGroup() {
    if (!c_.nameEdit)
        return;
    const std::string name = c_.nameEdit->text;
    // The count passed includes removed rows. After a refusal the typed name stays in the box for
    // correction.
    if (!watchgroups::AcceptNewGroup(*this, groupRows_.size(), name))
        return;
    auto row = std::make_unique<BatchGroupRow>();
    row->key = nextKey_++;
    row->name = name;
    // The callback tells which ids are taken by a row of this popup, removed rows included; the
    // time alone would repeat for two groups added within one second.
    row->id = watchgroups::MakeNewGroupId(std::time(nullptr), [this](const std::string& id) {
        return std::any_of(groupRows_.begin(), groupRows_.end(), [&](const auto& other) { return other->id == id; });
    });
    // A new group starts ticked, ready to receive the stocks. Layout takes the tick away when the
    // stock list alone exceeds the limit.
    row->ticked = true;
    FitNameWidth(*row);
    // Appended at the end, where Layout gives it the number after the last live row.
    groupRows_.push_back(std::move(row));
    Layout();
    c_.nameEdit->SetText("");
}

void AddStockBatchUI::Confirm() {
    bool changed = false;
    // A group that was added, renamed to another text, moved or ticked makes a save necessary. A
    // tick counts even if the group already holds every stock.
    for (const auto& row : groupRows_) {
        // A removed row is numbered 9999, so it counts as changed unless it was stored as 9999.
        if (!row->fromGroup || (row->renamed && row->name != row->storedName) ||
            row->number != row->storedSort || row->ticked)
            changed = true;
    }
    // After sending, the popup stays open until the reply arrives in OnMessage. With nothing
    // changed it closes as cancelled and sends nothing.
    if (changed)
        SaveGroupPool();
    else
        Cancel();
}

void AddStockBatchUI::Cancel() {
    kit::Finish(this, kResultCancel);
}

void AddStockBatchUI::SaveGroupPool() {
    std::vector<RefPtr<datacenter::StockGroup>> groups;
    // No sort number is written to the groups: the new order is carried by their order in the
    // vector, which Layout keeps sorted. Removed groups are simply absent.
    for (const auto& row : groupRows_) {
        if (row->removed)
            continue;
        // New objects are filled, so the groups held by GameCenter are not altered by a save that
        // may fail.
        auto group = MakeRef<datacenter::StockGroup>();
        // A name not typed here is written as stored: only the row's caption loses its line feeds.
        group->name = row->fromGroup && !row->renamed ? row->storedName : row->name;
        group->id = row->id;
        group->stockNos = row->stockNos;
        if (row->ticked) {
            // The set holds what the group already has, and insert succeeds only for a new number.
            // A group of A and B that receives B, C and C ends as A, B, C, with additions in stock
            // list order.
            std::set<std::string> present(group->stockNos.begin(), group->stockNos.end());
            for (const auto& stock : stockRows_) {
                if (!stock->removed && present.insert(stock->stockNo).second)
                    group->stockNos.push_back(stock->stockNo);
            }
        }
        groups.push_back(std::move(group));
    }
    save_.Send(groups, GetClassName());
}

void AddStockBatchUI::StartRename(BatchGroupRow& row) {
    // Keeps the key and not the row's address, as the rows may be rebuilt while the popup is open.
    renameGroup_ = row.key;
    EditGroupUI* popup = renamePopup_.Get();
    if (!popup) {
        renameGroup_ = -1;
        return;
    }
    std::string title;
    GetText(title, kTextGroupTitle);
    popup->SetTitle(title);
    // Must be set before ShowModal, because the popup copies it into its edit box as it becomes
    // visible.
    popup->SetInitialText(row.name);
    popup->ShowModal(true);
}

void AddStockBatchUI::OnChildClosed(UI* child, int32_t result) {
    CustomUI::OnChildClosed(child, result);
    EditGroupUI* popup = renamePopup_.Peek();
    // Other children, such as a message box, close through here too and must not touch the rename
    // state.
    if (!popup || child != popup)
        return;
    // The key is used up whatever the result, so that a later close cannot rename this row again.
    BatchGroupRow* row = GroupByKey(renameGroup_);
    renameGroup_ = -1;
    if (result != kResultOk || !row)
        return;
    row->name = popup->GetText();
    // Makes SaveGroupPool write the typed name instead of the stored one.
    row->renamed = true;
    // The name changed, so the tappable width and the caption must be measured again.
    FitNameWidth(*row);
}

void AddStockBatchUI::OnAddButton(VisualComponent*, const VCEventArgs&) {
    AddGroup();
}

void AddStockBatchUI::OnOkButton(VisualComponent*, const VCEventArgs&) {
    Confirm();
}

void AddStockBatchUI::OnCancelButton(VisualComponent*, const VCEventArgs&) {
    Cancel();
}

// ---------------------------------------------------------------------------------------------------------
// Drawing

int32_t AddStockBatchUI::DragShift(List list, int32_t rowY, int32_t offset, int32_t height) const {
    // Tells how far a row is drawn from its place to open a gap for the dragged one. Only the
    // drawing shifts; y changes when the row is dropped.
    if (drag_.key < 0 || drag_.list != list)
        return 0;
    int32_t draggedY = 0;
    if (list == List::kGroups) {
        const BatchGroupRow* dragged = GroupByKey(drag_.key);
        if (!dragged)
            return 0;
        draggedY = dragged->y;
    } else {
        const BatchStockRow* dragged = StockByKey(drag_.key);
        if (!dragged)
            return 0;
        draggedY = dragged->y;
    }
    // The dragged row's top edge in panel coordinates, comparable with offset. At pitch 40 and
    // scroll 0, the first row dragged to top 50 has passed the row at 40, which is drawn at 0, but
    // not the one at 80, so the gap is at 40.
    const int32_t dragTop = drag_.y - drag_.grabOffset;
    if (draggedY > rowY && dragTop < offset)
        return height;
    if (draggedY < rowY && dragTop > offset)
        return -height;
    return 0;
}

void AddStockBatchUI::DrawGroupRow(const BatchGroupRow& row, int32_t dx, int32_t dy) {
    VisualComponent* clip = c_.groupListPanel;
    // The templates are drawn back to front, so the background comes first and the separator last.
    kit::DrawClipped(c_.groupBasePanel, clip, dx, dy);
    if (c_.detailButton) {
        // All rows share this one button, so its state must be set for each row right before it is
        // drawn.
        c_.detailButton->down = row.ticked;
        kit::DrawClipped(c_.detailButton, clip, dx, dy);
    }
    // Drawn without the sideways shift, so it stays in its column while the row is dragged.
    if (row.full)
        kit::DrawClipped(c_.groupFullPanel, clip, 0, dy);
    if (c_.groupNameLabel) {
        c_.groupNameLabel->caption = GroupCaption(row.name, row.knownStocks);
        c_.groupNameLabel->Update();
        kit::DrawClipped(c_.groupNameLabel, clip, dx, dy);
    }
    // The move handle shows only on the row under the pointer.
    if (row.hover)
        kit::DrawClipped(c_.groupMovePanel, clip, dx, dy);
    kit::DrawClipped(c_.groupLinePanel, clip, dx, dy);
}

void AddStockBatchUI::DrawStockRow(const BatchStockRow& row, int32_t dx, int32_t dy) {
    VisualComponent* clip = c_.stockListPanel;
    kit::DrawClipped(c_.stockBasePanel, clip, dx, dy);
    // The delete mark is drawn on every row, whereas the move handle below needs the pointer over
    // it.
    kit::DrawClipped(c_.stockDelPanel, clip, dx, dy);
    if (c_.stockNameLabel) {
        // The shared label takes each row's name in turn and is updated before it is drawn.
        c_.stockNameLabel->caption = row.name;
        c_.stockNameLabel->Update();
        kit::DrawClipped(c_.stockNameLabel, clip, dx, dy);
    }
    if (row.hover)
        kit::DrawClipped(c_.stockMovePanel, clip, dx, dy);
    kit::DrawClipped(c_.stockLinePanel, clip, dx, dy);
}

void AddStockBatchUI::OnGroupPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !missingControl_.empty())
        return;
    const int32_t scroll = GroupScroll();
    // The dragged row is left out of the loop and drawn last, so that it lies above the others.
    const BatchGroupRow* dragged = drag_.list == List::kGroups ? GroupByKey(drag_.key) : nullptr;
    for (const auto& row : groupRows_) {
        if (row->removed || row.get() == dragged)
            continue;
        const int32_t offset = row->y - scroll;
        // Skips rows wholly outside the panel. Rows partly inside are drawn, and the clip panel
        // cuts them.
        if (offset + row->height < 0 || offset > sender->height)
            continue;
        DrawGroupRow(*row, 0, offset + DragShift(List::kGroups, row->y, offset, row->height));
    }
    if (dragged)
        DrawGroupRow(*dragged, drag_.x - drag_.pressX, drag_.y - drag_.grabOffset);
}

void AddStockBatchUI::OnStockPaint(VisualComponent* sender, const VCEventArgs&) {
    if (!sender || !missingControl_.empty())
        return;
    const int32_t scroll = StockScroll();
    // Tested per list, since drag_ is shared and its key may belong to a group row.
    const BatchStockRow* dragged = drag_.list == List::kStocks ? StockByKey(drag_.key) : nullptr;
    for (const auto& row : stockRows_) {
        if (row->removed || row.get() == dragged)
            continue;
        const int32_t offset = row->y - scroll;
        if (offset + row->height < 0 || offset > sender->height)
            continue;
        DrawStockRow(*row, 0, offset + DragShift(List::kStocks, row->y, offset, row->height));
    }
    if (dragged)
        DrawStockRow(*dragged, drag_.x - drag_.pressX, drag_.y - drag_.grabOffset);
}

void AddStockBatchUI::OnGroupDown(VisualComponent*, const VCEventArgs& args) {
    // The event's coordinates are passed on as they are; the touch methods take them as relative
    // to the list panel.
    GroupTouchDown(args.x, args.y);
}

void AddStockBatchUI::OnGroupMove(VisualComponent*, const VCEventArgs& args) {
    GroupTouchMove(args.x, args.y);
}

void AddStockBatchUI::OnGroupUp(VisualComponent*, const VCEventArgs& args) {
    GroupTouchUp(args.x, args.y);
}

void AddStockBatchUI::OnStockDown(VisualComponent*, const VCEventArgs& args) {
    StockTouchDown(args.x, args.y);
}

void AddStockBatchUI::OnStockMove(VisualComponent*, const VCEventArgs& args) {
    StockTouchMove(args.x, args.y);
}

void AddStockBatchUI::OnStockUp(VisualComponent*, const VCEventArgs& args) {
    StockTouchUp(args.x, args.y);
}
