// The futures board's binding, showing, the snapshot kept by the data centre, messages, per-frame
// subscriptions and sorting.
#include "screens/market/FuturesUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "foundation/JsonDoc.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "net/LumeriFutureStomp.h"
#include "screens/stock/FeedSlots.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageArea.h"
#include "ui/UIMessage.h"

namespace {

// Every stock of the table with a single-stock future, in id order.
template <class Visit>
void ForEachFuturesStock(Visit visit) {
    // The same walk feeds the snapshot request and the row building, so the codes asked for and
    // the rows shown come from one rule. A change to the filter below changes both.
    PresetDB& table = StockPreset::Table();
    PresetDB::Cursor cursor;
    for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
         preset = table.FindNext(nullptr, 0, cursor)) {
        // The cast gives null for a preset of another kind, which is skipped, as is a stock with
        // an empty code.
        const auto* stock = dynamic_cast<const StockPreset*>(preset);
        if (stock && !stock->CommodityCode.empty())
            visit(*stock);
    }
}

// The sort key of a column; the values were made finite when they were read.
double FuturesSortKey(const FuturesBoardRow& row, int32_t column) {
    // The keys must not be NaN: std::sort needs a strict weak ordering, and a NaN key would break
    // it. Column 4 is reached through the default, as SortClick lets no column outside 0 to 4
    // become the sort column.
    switch (column) {
    case 0: return row.lastPrice;
    case 1: return row.changeRate;
    case 2: return row.volume;
    case 3: return row.spread;
    default: return row.spreadRatio;
    }
}

}  // namespace

FuturesUI::FuturesUI() : keeps_(this) {}

FuturesUI::~FuturesUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding

bool FuturesUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void FuturesUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = FuturesUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    itemListPanel_ = kit::Bind(this, "ItemListPanel", &Self::OnNothing, kHandlerMouseMove);
    kit::BindHandler(itemListPanel_, this, &Self::OnNothing, kHandlerMouseDown);
    kit::BindHandler(itemListPanel_, this, &Self::OnNothing, kHandlerMouseUp);
    kit::BindHandler(itemListPanel_, this, &Self::PaintRows, kHandlerPaint);
    // The row templates: drawn by the painter at each row's place, never by the container.
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    boardPanel_ = kit::Hidden(kit::Bind(this, "BoardPanel"));
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    priceLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "PriceLabel"));
    volumeLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "VolumeLabel"));
    diffLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DiffLabel"));
    diffRateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DiffRateLabel"));
    spreadLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "SpreadLabel"));
    spreadRateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "SpreadRateLabel"));
    for (int32_t i = 0; i < kSortColumns; ++i) {
        // The number in the control's name is the sort column it stands for: OnSortButton passes
        // the same index to SortClick.
        sortButtons_[i] = kit::Bind<VCButton>(this, "SortButton" + std::to_string(i), &Self::OnSortButton);
        // The control is looked up under exactly this spelling, which the required list below
        // repeats. No handler is attached, as the arrows only show the direction.
        arrowButtons_[i] = kit::Bind<VCButton>(this, "ArrawButton" + std::to_string(i));
    }
    backButton_ = kit::Bind<VCButton>(this, "BackButton", &Self::OnBackButton);
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");

    kit::Required required = {
        {"BgPanel", bgPanel_},           {"ItemListPanel", itemListPanel_}, {"LinePanel", linePanel_},
        {"BoardPanel", boardPanel_},     {"NameLabel", nameLabel_},         {"PriceLabel", priceLabel_},
        {"VolumeLabel", volumeLabel_},   {"DiffLabel", diffLabel_},         {"DiffRateLabel", diffRateLabel_},
        {"SpreadLabel", spreadLabel_},   {"SpreadRateLabel", spreadRateLabel_},
        {"BackButton", backButton_},     {"ScrollBar", scrollBar_},
    };
    kit::RequireAll(required, "SortButton", std::vector<const void*>(sortButtons_, sortButtons_ + kSortColumns));
    kit::RequireAll(required, "ArrawButton",
                    std::vector<const void*>(arrowButtons_, arrowButtons_ + kSortColumns));
    // The snapshot request exists only for a complete board. OnVisibleChanged likewise returns
    // before its ask when controls are missing, so it does not use an unset snapshotSet_.
    if (RequireControls(required))
        KeepSnapshot();

    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    AddWheelTarget(itemListPanel_, scrollBar_);
}

void FuturesUI::OnClose() {
    // The kept request's callback holds this board's pointer, so the request is given up before
    // the rows and the base class are closed.
    keeps_.ReleaseAll();
    rows_.clear();
    CustomUI::OnClose();
}

void FuturesUI::OnBackButton(VisualComponent*, const VCEventArgs&) {
    // The board sends the message to itself; the page change happens in OnMessage under kMsgBack.
    SendMessage(kMsgBack, 0, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Fitting and showing

void FuturesUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    bgPanel_->height = std::max(PageAreaHeight(*this, *bgPanel_), 0);
    // The list ends at the background's lower edge. A background at top 100 with height 800 and a
    // list at top 180 give 100 + 800 - 180 = 720 pixels, and never less than 0.
    const int32_t listHeight = std::max(bgPanel_->height + bgPanel_->top - itemListPanel_->top, 0);
    itemListPanel_->height = listHeight;
    scrollBar_->height = listHeight;
    SetSize(bgPanel_->width, bgPanel_->height);
    // The scroll range is the rows' total height less the list height, so it must be worked out
    // again after the list is resized.
    LayoutRows();
}

void FuturesUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    // Hidden, the rows and their subscriptions stay as they are until the board is shown again.
    if (!visible || !ControlsComplete())
        return;
    FitToMainFrame();
    // Emptying the rows is what lets the next reply in: OnSnapshotChanged ignores a reply while
    // rows exist.
    rows_.clear();
    snapshots_.clear();
    for (VCButton* arrow : arrowButtons_)
        arrow->Hide();
    // Each show starts again at the volume column. The direction is left alone here, because
    // OnSnapshotChanged sets it before sorting.
    sortColumn_ = 2;
    resetScroll_ = true;
    // Drops a re-sort still pending from the previous showing.
    resortCountdown_ = 0.0f;
    // With no rows this sets the scroll range to 0 and uses up resetScroll_, which puts the bar
    // back to the top.
    LayoutRows();
    // A reply to an ask made before the board was hidden answers nothing now.
    KeptSets::AskNow(snapshotSet_);
}

// ---------------------------------------------------------------------------------------------------------
// The snapshot

void FuturesUI::KeepSnapshot() {
    // Releasing first keeps a repeated call from leaving two snapshot requests alive.
    keeps_.ReleaseAll();
    KeptData snapshot;
    snapshot.name = std::string(GetClassName()) + " snapshot";
    snapshot.message = GameCenter::kMsgStockFuturesMatch;
    snapshot.firstDelay = KeptSets::kOnDemand;
    snapshot.retryDelay =
        KeptSets::kOnDemand;  // a failed snapshot leaves the table empty until the next show
    snapshot.send = [](GameCenter& center, const std::string& tag) {
        std::vector<std::string> codes;
        // The codes are collected at the moment of sending, not when the request is registered, so
        // each ask follows the table as it then stands.
        ForEachFuturesStock([&codes](const StockPreset& stock) { codes.push_back(stock.CommodityCode); });
        return center.RequestStockFuturesMatch(JsonStringListObject("codes", codes), false, tag);
    };
    snapshot.changed = [this] { OnSnapshotChanged(); };
    snapshotSet_ = keeps_.Keep(std::move(snapshot));
}

void FuturesUI::OnSnapshotChanged() {
    // Hidden, the board takes nothing: it asks anew when it is shown. A table built already stays.
    if (!IsVisible() || !rows_.empty())
        return;
    // The map must be filled before the rows are built, since BuildRows looks each code up in it.
    FillSnapshotMap();
    BuildRows();
    // SortClick on the current column steps the direction on by one, so starting from unsorted (0)
    // it lands on descending (1) and shows the arrow. Without this line a leftover descending
    // would become ascending.
    sortDirection_ = kUnsorted;
    SortClick(sortColumn_);
}

void FuturesUI::FillSnapshotMap() {
    snapshots_.clear();
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const size_t count = center->stockFuturesMatchList.Size();
    for (size_t i = 0; i < count; ++i) {
        RefPtr<GameCenter::Match> match = center->stockFuturesMatchList.At(i);
        if (match)
            snapshots_.emplace(match->symbol, match->matchText);  // the first of a code wins
    }
}

void FuturesUI::BuildRows() {
    rows_.clear();
    std::string prefix;
    GetText(prefix, kTextTopicPrefix);
    ForEachFuturesStock([this, &prefix](const StockPreset& stock) {
        auto row = std::make_unique<FuturesBoardRow>();
        row->name = stock.FutureName + "(" + stock.CommodityCode + ")";
        // The symbol is the key for both subscribing to the row and finding its live record.
        row->symbol = prefix + stock.CommodityCode;
        // A code without a snapshot still gets a row. Its price stays 0, so the painter draws only
        // the name and line until a live quote brings a price.
        if (auto found = snapshots_.find(stock.CommodityCode); found != snapshots_.end())
            ReadSnapshot(*row, found->second);
        rows_.push_back(std::move(row));
    });
    LayoutRows();
}

// ---------------------------------------------------------------------------------------------------------
// Messages and the update

void FuturesUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden board takes nothing, its replies included: it asks anew when it is shown.
    if (!IsLoaded() || !IsVisible())
        return;
    switch (message.id) {
    case kMsgBack:
        if (PageHost* host = GetHost())
            host->OpenMarketPage(0);
        *handled = true;
        break;
    case LumeriFutureStomp::kMsgQuote:
        // A quote without a text becomes an empty id, which OnLiveUpdate ignores. The message is
        // not marked handled, so the base class receives it too.
        OnLiveUpdate(message.text ? *message.text : std::string());
        break;
    case LumeriFutureStomp::kMsgError:
    case kMsgDayReset:
    case PageHost::kMsgFeedsClosed:
        ClearSubscriptions();
        break;
    default:
        break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

void FuturesUI::ClearSubscriptions() {
    // The feed keeps its subscriptions; the rows only forget their ids and subscribe again, one per frame.
    for (auto& row : rows_)
        row->subscriptionId.clear();
}

void FuturesUI::OnLiveUpdate(const std::string& id) {
    // Rows not yet subscribed have an empty id, so an empty one would wrongly match the first of
    // them.
    if (id.empty())
        return;
    auto found = std::find_if(rows_.begin(), rows_.end(), [&id](const auto& row) { return row->subscriptionId == id; });
    if (found == rows_.end())
        return;
    RefPtr<SubscribedFuture> record = kit::FutureFindSlot::Current()((*found)->symbol);
    if (!record)
        return;
    RefreshFromRecord(**found, *record);
    // Only an idle countdown is armed, so a steady stream of quotes cannot keep putting the sort
    // off. A quote at 0.0 s arms 0.5 s; another at 0.3 s leaves the remaining 0.2 s as it is.
    if (resortCountdown_ <= 0.0f)
        resortCountdown_ = kResortDelay;
}

void FuturesUI::SubscribeNextRow() {
    // At most one row gains a subscription per call, so 120 new rows need at least 120 frames. A
    // row whose id is still empty after the attempt does not block the others: the loop goes on
    // and tries it again next frame.
    for (auto& row : rows_) {
        if (!row->subscriptionId.empty())
            continue;
        const bool holdsQuote = kit::FutureSubscribeSlot::Current()(row->symbol, row->subscriptionId);
        if (row->subscriptionId.empty())
            continue;
        // A destination the feed already follows answers at once: its record is read now.
        if (holdsQuote) {
            if (RefPtr<SubscribedFuture> record = kit::FutureFindSlot::Current()(row->symbol)) {
                RefreshFromRecord(*row, *record);
                if (resortCountdown_ <= 0.0f)
                    resortCountdown_ = kResortDelay;
            }
        }
        return;
    }
}

void FuturesUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    SubscribeNextRow();
    if (kit::RunsOut(resortCountdown_, dt)) {
        // Zero marks the countdown as idle, so the next live quote can arm it again.
        resortCountdown_ = 0.0f;
        SortRows();
        // Each row carries its own y, so a new order shows only after the positions are dealt out
        // again.
        LayoutRows();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sorting

void FuturesUI::OnSortButton(VisualComponent* sender, const VCEventArgs&) {
    for (int32_t i = 0; i < kSortColumns; ++i)
        if (sender && sender == sortButtons_[i])
            SortClick(i);
}

void FuturesUI::SortClick(int32_t column) {
    if (!ControlsComplete() || column < 0 || column >= kSortColumns)
        return;
    for (VCButton* arrow : arrowButtons_)
        arrow->Hide();
    if (column == sortColumn_) {
        // Repeated clicks go 0 to 1 to 2 and back to 0: unsorted, descending, ascending, unsorted.
        sortDirection_ = sortDirection_ >= kAscending ? kUnsorted : sortDirection_ + 1;
    } else {
        sortColumn_ = column;
        sortDirection_ = kDescending;
    }
    if (sortDirection_ != kUnsorted) {
        arrowButtons_[column]->Show();
        arrowButtons_[column]->down = sortDirection_ == kDescending;
    }
    SortRows();
    LayoutRows();
}

void FuturesUI::SortRows() {
    // Unsorted means the rows stay in the order they have; the table's original order is not
    // restored.
    if (sortDirection_ == kUnsorted)
        return;
    const int32_t column = sortColumn_;
    // Sorting moves the owning pointers, not the row objects. std::sort is not stable, so rows
    // with equal keys may change places between sorts.
    if (sortDirection_ == kDescending)
        std::sort(rows_.begin(), rows_.end(), [column](const auto& a, const auto& b) {
            return FuturesSortKey(*a, column) > FuturesSortKey(*b, column);
        });
    else
        std::sort(rows_.begin(), rows_.end(), [column](const auto& a, const auto& b) {
            return FuturesSortKey(*a, column) < FuturesSortKey(*b, column);
        });
}
