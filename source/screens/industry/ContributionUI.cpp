// The index contribution popup: binding, subscribing both list topics, reading and sorting the lists,
// drawing the rows from the hidden templates and opening a pressed row's stock.
#include "screens/industry/ContributionUI.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "foundation/StringPreset.h"
#include "net/NyrelExponentStompClient.h"
#include "net/SubscribedExponent.h"
#include "screens/stock/IndexChartPanels.h"
#include "ui/MarketPalette.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageHost.h"
#include "ui/ScrollController.h"
#include "ui/UIMessage.h"

namespace {

// Indexed by market, so the order must match markets_ and marketButtons_.
constexpr int32_t kContributionTopicText[ContributionUI::kMarkets] = {3021, 3022};

enum class ContributionOrder { kAscending, kDescending };

// Descending swaps the operands instead of negating the result, which keeps the comparison strict
// as std::sort requires. Rows with equal keys may come out in either order.
template <class Key>
void SortContributionRows(std::vector<ContributionRow>& rows, Key key, ContributionOrder order) {
    std::sort(rows.begin(), rows.end(), [&](const ContributionRow& a, const ContributionRow& b) {
        return order == ContributionOrder::kDescending ? key(b) < key(a) : key(a) < key(b);
    });
}

float ContributionPercent(const ContributionRow& row) {
    return row.changePercent;
}
float ContributionPoint(const ContributionRow& row) {
    return row.point;
}

// A button not bound yet counts as not down, so SelectedMarket can be asked before OnCreate has
// run and answers -1.
bool ContributionDown(const VCButton* button) {
    return button && button->down;
}

}  // namespace

// The topic texts are resolved once here; Update subscribes with them and LoadTopic finds the
// records by them.
ContributionUI::ContributionUI() {
    for (int32_t m = 0; m < kMarkets; ++m)
        GetText(markets_[static_cast<size_t>(m)].topic, kContributionTopicText[m]);
}

ContributionUI::~ContributionUI() = default;

bool ContributionUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void ContributionUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = ContributionUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    longPanel_ = kit::Bind(this, "LongPanel", &Self::OnPanelPress, kHandlerMouseDown);
    kit::BindHandler(longPanel_, this, &Self::OnPanelPaint, kHandlerPaint);
    shortPanel_ = kit::Bind(this, "ShortPanel", &Self::OnPanelPress, kHandlerMouseDown);
    kit::BindHandler(shortPanel_, this, &Self::OnPanelPaint, kHandlerPaint);
    // The line and the labels below are templates: they stay hidden as controls, and PaintRow
    // draws them once per visible row.
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    closeLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "CloseLabel"));
    spreadLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "SpreadLabel"));
    pointLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "PointLabel"));
    kit::BindFamily(this, upMarks_, "UpButton");
    kit::BindFamily(this, downMarks_, "DnButton");
    kit::BindFamily(this, marketButtons_, "FuncButton", &Self::OnMarketButton);
    // Buttons 0 and 1 sort the long panel, 2 and 3 the short one. MarkSortColumn and SortLists
    // rely on the same split, with the up and down marks sharing the button's index.
    for (int32_t k = 0; k < kSortColumns; ++k)
        sortButtons_[static_cast<size_t>(k)] =
            kit::Bind<VCButton>(this, "SortButton" + std::to_string(k),
                                k < 2 ? &Self::OnLongSortButton : &Self::OnShortSortButton);
    kit::Bind(this, "CancelButton", &Self::OnCancel);
    kit::BindFamily(this, scrollBars_, "ScrollBar");
    CMessageBoxUI::Attach(this, bindings);

    // Only controls that the other methods use without a null test are listed. BgPanel and
    // CancelButton are not among them.
    kit::Required required = {{"LongPanel", longPanel_},   {"ShortPanel", shortPanel_},
                              {"LinePanel", linePanel_},   {"NameLabel", nameLabel_},
                              {"CloseLabel", closeLabel_}, {"SpreadLabel", spreadLabel_},
                              {"PointLabel", pointLabel_}};
    kit::RequireAll(required, "UpButton", upMarks_);
    kit::RequireAll(required, "DnButton", downMarks_);
    kit::RequireAll(required, "SortButton", sortButtons_);
    kit::RequireAll(required, "FuncButton", marketButtons_);
    kit::RequireAll(required, "ScrollBar", scrollBars_);
    // With a required control missing, the wheel targets are not added; most of the methods below
    // test ControlsComplete before they touch the controls.
    if (!RequireControls(required))
        return;
    // Bar 0 belongs to the long panel and bar 1 to the short one, as in ScrollBarOf.
    AddWheelTarget(longPanel_, scrollBars_[0]);
    AddWheelTarget(shortPanel_, scrollBars_[1]);
}

// ---------------------------------------------------------------------------------------------------------
// Subscribing and messages

void ContributionUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete() || !IsVisible())
        return;
    // A market that holds an id is left alone here. Clearing the id, as OnVisibleChanged and
    // OnMessage do, is how the rest of the class asks for a new subscription and a fresh read.
    for (Market& market : markets_) {
        // A client not connected yet leaves the id empty: the next frame asks again.
        if (market.subscriptionId.empty() &&
            indexchart::SubscribeIndexTopic(market.topic, market.subscriptionId))
            LoadTopic(market.subscriptionId);
    }
}

void ContributionUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    // Both topics are read afresh: at once when the index client still holds them.
    for (Market& market : markets_)
        market.subscriptionId.clear();
    // Each time the popup is shown it starts on market 0. The buttons must be set before the
    // scroll ranges, which are measured on the selected market.
    marketButtons_[0]->down = true;
    marketButtons_[1]->down = false;
    UpdateScrollRanges();
}

// A hidden popup ignores messages altogether, without passing them to the base. It loses nothing
// by that, since showing it again clears the ids and Update then subscribes and reads anew.
void ContributionUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    switch (message.id) {
        case NyrelExponentStompClient::kMsgIndex:
            // The text carries the subscription id. A missing text becomes an empty id, which
            // LoadTopic turns away.
            LoadTopic(message.text ? *message.text : std::string());
            *handled = true;
            break;
        case NyrelExponentStompClient::kMsgError:
            // After an error the held ids are dropped, and the next Update with the popup visible
            // subscribes again.
            for (Market& market : markets_)
                market.subscriptionId.clear();
            *handled = true;
            break;
        // The ids are dropped as for an error, but the message is not marked handled, so the base
        // class gets it as well.
        case kMsgDayReset:
            for (Market& market : markets_)
                market.subscriptionId.clear();
            break;
        default:
            break;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Lists

void ContributionUI::LoadTopic(const std::string& id) {
    // The empty id has to be refused: a market still waiting for its subscription has an empty id
    // too and would match it.
    if (id.empty() || !ControlsComplete())
        return;
    Market* market = nullptr;
    for (Market& candidate : markets_) {
        if (candidate.subscriptionId == id) {
            market = &candidate;
            break;
        }
    }
    if (!market)
        return;
    // Cleared before the lookup, so a topic without a record shows empty lists instead of its
    // former rows.
    market->up.clear();
    market->down.clear();
    if (RefPtr<SubscribedExponent> record = indexchart::FindIndexTopic(market->topic))
        indexchart::ReadContributionLists(market->up, market->down, record->contentText);
    // Sorting keeps the chosen order across refreshes. The ranges are then measured from the new
    // row counts.
    SortLists();
    UpdateScrollRanges();
}

// The down state of the two market buttons is the only record of the choice. Button 0 wins if both
// are down, and -1 means neither is.
int32_t ContributionUI::SelectedMarket() const {
    if (ContributionDown(marketButtons_[0]))
        return 0;
    if (ContributionDown(marketButtons_[1]))
        return 1;
    return -1;
}

// The order is read from the up and down marks, not from the sort buttons. Marks 0 and 1 sort the
// up list by percent and by point, 2 and 3 the down list. A list with no mark down keeps its
// order.
void ContributionUI::SortLists() {
    const int32_t selected = SelectedMarket();
    if (selected < 0 || !ControlsComplete())
        return;
    Market& market = markets_[Index(selected)];
    using Order = ContributionOrder;
    // A down mark puts the largest magnitude first in both panels: the down list holds negative values.
    if (downMarks_[0]->down)
        SortContributionRows(market.up, ContributionPercent, Order::kDescending);
    else if (upMarks_[0]->down)
        SortContributionRows(market.up, ContributionPercent, Order::kAscending);
    if (downMarks_[1]->down)
        SortContributionRows(market.up, ContributionPoint, Order::kDescending);
    else if (upMarks_[1]->down)
        SortContributionRows(market.up, ContributionPoint, Order::kAscending);
    // With the down mark set, -0.5, -3.2 and -1.1 become -3.2, -1.1 and -0.5.
    if (downMarks_[2]->down)
        SortContributionRows(market.down, ContributionPercent, Order::kAscending);
    else if (upMarks_[2]->down)
        SortContributionRows(market.down, ContributionPercent, Order::kDescending);
    if (downMarks_[3]->down)
        SortContributionRows(market.down, ContributionPoint, Order::kAscending);
    else if (upMarks_[3]->down)
        SortContributionRows(market.down, ContributionPoint, Order::kDescending);
}

// The name template sets the height of a row. It is 0 before binding, and RowAt then finds no row.
int32_t ContributionUI::RowHeight() const {
    return nameLabel_ ? nameLabel_->height : 0;
}

// Gives a pointer to the live list of the selected market, not a copy, so its contents change with
// the next LoadTopic for that market. Null means no market is selected or the panel is neither of
// the two.
const std::vector<ContributionRow>* ContributionUI::ListOf(const VisualComponent* panel) const {
    const int32_t selected = SelectedMarket();
    if (selected < 0 || !panel)
        return nullptr;
    const Market& market = markets_[Index(selected)];
    if (panel == longPanel_)
        return &market.up;
    if (panel == shortPanel_)
        return &market.down;
    return nullptr;
}

VCScrollBar* ContributionUI::ScrollBarOf(const VisualComponent* panel) const {
    return panel == longPanel_ ? scrollBars_[0] : panel == shortPanel_ ? scrollBars_[1] : nullptr;
}

void ContributionUI::UpdateScrollRanges() {
    if (!ControlsComplete())
        return;
    const int64_t h = RowHeight();
    for (VisualComponent* panel : {longPanel_, shortPanel_}) {
        const std::vector<ContributionRow>* rows = ListOf(panel);
        // Without a selected market the total is 0 and the bar does not scroll. Thirty rows of 24
        // make 720; in a panel of 500 the maximum is 220.
        const int64_t total = rows ? h * static_cast<int64_t>(rows->size()) : 0;
        VCScrollBar* bar = ScrollBarOf(panel);
        // The range of the market on show, never negative: a short list does not scroll.
        bar->max = static_cast<int32_t>(std::clamp<int64_t>(total - panel->height, 0, INT32_MAX));
        bar->pageSize = static_cast<int32_t>(std::max<int64_t>(h, 1));
        // The upper bound is raised to at least min because std::clamp is undefined when its
        // bounds are crossed.
        bar->position = std::clamp(bar->position, bar->min, std::max(bar->min, bar->max));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

void ContributionUI::MarkSortColumn(const VisualComponent* button, int32_t first) {
    // Only the pair starting at first is touched, so sorting one panel leaves the other panel's
    // marks as they were. Both columns of the pair are cleared, and the pressed one then gets a
    // single mark from its button's down state. For button 3 with first 2 and the button down,
    // mark 2 goes out, down mark 3 is set, and the down list puts -9 points before -2.
    for (int32_t k = first; k < first + 2; ++k) {
        const size_t i = static_cast<size_t>(k);
        upMarks_[i]->down = false;
        downMarks_[i]->down = false;
        if (sortButtons_[i] == button) {
            upMarks_[i]->down = !sortButtons_[i]->down;
            downMarks_[i]->down = sortButtons_[i]->down;
        }
    }
    SortLists();
}

void ContributionUI::OnLongSortButton(VisualComponent* sender, const VCEventArgs&) {
    if (ControlsComplete())
        MarkSortColumn(sender, 0);
}

void ContributionUI::OnShortSortButton(VisualComponent* sender, const VCEventArgs&) {
    if (ControlsComplete())
        MarkSortColumn(sender, 2);
}

void ContributionUI::OnMarketButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // Comparing both buttons with the sender leaves exactly one down, which is what SelectedMarket
    // reads.
    marketButtons_[0]->down = sender == marketButtons_[0];
    marketButtons_[1]->down = sender == marketButtons_[1];
    // The scroll ranges follow the market on show.
    UpdateScrollRanges();
}

void ContributionUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void ContributionUI::OnPanelPaint(VisualComponent* sender, const VCEventArgs&) {
    const std::vector<ContributionRow>* rows = ListOf(sender);
    if (!ControlsComplete() || !rows)
        return;
    const int64_t h = RowHeight();
    // The bar cannot be null here: ListOf has returned a list, which it does only for the two
    // panels that have one.
    const int64_t position = ScrollBarOf(sender)->position;
    // The templates are laid out in the Long panel's first row.
    const int32_t dx = sender == shortPanel_ ? shortPanel_->left - longPanel_->left : 0;
    for (size_t i = 0; i < rows->size(); ++i) {
        // With rows of 24 and a position of 30, row 0 ends at -6 and is skipped, while row 1
        // starts at -6 and is drawn with its first 6 pixels cut. A row that only touches an edge
        // passes the test and is clipped away.
        const int64_t top = static_cast<int64_t>(i) * h - position;
        if (top + h >= 0 && top <= sender->height)
            PaintRow((*rows)[i], dx, static_cast<int32_t>(top), sender);
    }
    // The templates leave the display clipped to the panel; the controls drawn after it set their own.
    sender->canvas.SetClip(nullptr);
}

void ContributionUI::PaintRow(const ContributionRow& row, int32_t dx, int32_t dy,
                              const VisualComponent* panel) {
    // Rows half out of the panel are cut at its edges.
    const auto stamp = [dx, dy, panel](VCLabel* label, const std::string& caption) {
        // The label is shared by the rows, so the caption is set, the label updated and drawn
        // before the next row uses it.
        label->caption = caption;
        label->Update();
        kit::DrawClipped(label, panel, dx, dy);
    };
    stamp(nameLabel_, row.name + row.symbol);
    // Each figure in the colour of its own sign: a stock can add points to the index on a weight that moved
    // the other way from its price.
    const VCColor change = palette::SignColour(row.changePercent).Vc();
    // Colours go in before the stamps and are set for each row; otherwise a label would be drawn
    // in the colour of the row before.
    closeLabel_->font.textColor = change;
    spreadLabel_->font.textColor = change;
    pointLabel_->font.textColor = palette::SignColour(row.point).Vc();
    stamp(closeLabel_, row.price);
    stamp(spreadLabel_, row.changeText);
    stamp(pointLabel_, row.pointText);
    kit::DrawClipped(linePanel_, panel, dx, dy);
}

void ContributionUI::OnPanelPress(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete())
        return;
    // The scroll controller hears of the press before the row test, so it is told even when no row
    // lies under the pointer.
    GetScrollCtrl()->TouchDown(args.x, args.y);
    const int32_t row = RowAt(sender, args.y);
    const std::vector<ContributionRow>* rows = ListOf(sender);
    if (row < 0 || !rows)
        return;
    // The symbol is copied: the host may show a page that changes this screen's lists.
    const std::string symbol = (*rows)[static_cast<size_t>(row)].symbol;
    if (PageHost* host = GetHost())
        host->ShowStockInPageframe(symbol);
}

int32_t ContributionUI::RowAt(const VisualComponent* panel, int32_t y) const {
    const std::vector<ContributionRow>* rows = ListOf(panel);
    // A height of zero or less is turned away, as no row could then contain a point.
    const int64_t h = RowHeight();
    if (!rows || h <= 0)
        return -1;
    const int64_t position = ScrollBarOf(panel)->position;
    for (size_t i = 0; i < rows->size(); ++i) {
        // y is relative to the panel, which has no header to subtract. With rows of 24, a position
        // of 30 and y at 20, row 2 spans 18 to 42 and is returned. A y exactly on the border
        // between two rows hits neither.
        const int64_t top = static_cast<int64_t>(i) * h - position;
        if (top < y && y < top + h)
            return static_cast<int32_t>(i);
    }
    return -1;
}
