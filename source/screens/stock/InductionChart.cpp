// The induction charts' shared steps: the chain of kept sets, showing, closing, another stock and the day's
// reset, the steps of the window of bars and its cursor, the parts of the layout every chart binds, the
// switches the profile keeps and the drawing the day-bar charts share.
#include "screens/stock/InductionChart.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>

#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/ChartDraw.h"
#include "ui/ScreenKit.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"
#include "ui/charts/ChartKit.h"

namespace {
constexpr int32_t kInductionDateKeyText = 108;  // a live bar's date: yyyymmdd
constexpr int32_t kInductionPriceText = 9;
constexpr float kInductionLevelColour[4] = {248 / 255.0f, 201 / 255.0f, 28 / 255.0f, 1.0f};
constexpr int32_t kInductionLevelDashes = 50;
}  // namespace

InductionColours BlackInductionColours() {
    InductionColours colours;
    colours.fill(ColorValue{0.0f, 0.0f, 0.0f, 1.0f});
    return colours;
}

// Returns true when `newest` took the match, so MergeInductionLiveMatch drops `today`, and false
// when `today` must be appended. `newest` is read at once, so the caller needs at least one bar.
// The day is matched by comparing pickDate as text, so bars must carry it in the texts::kDate
// form; any other form would give the same day a second bar.
bool PlaceInductionLiveMatch(IndicatorBar& newest, IndicatorBar& today, const charts::LiveMatch& live,
                             bool bothVolumes) {
    std::string key;
    GetText(key, texts::kDate, live.year, live.month, live.day);
    IndicatorBar& bar = newest.pickDate == key ? newest : today;
    if (&bar == &today) {
        GetText(today.date, kInductionDateKeyText, live.year, live.month, live.day);
        GetText(today.shortDate, texts::kMonthDay, live.month, live.day);
        // Once this bar has been appended it is the newest, and this key lets the day's next live
        // match find and update it instead of appending another.
        today.pickDate = key;
        today.longDate = key;
        today.open = live.open;
    }
    bar.close = live.price;
    bar.high = live.high;
    bar.low = live.low;
    bar.volume = live.dayVolume;
    if (bothVolumes)
        bar.dayVolume = live.dayVolume;
    return &bar == &newest;
}

void ClearInductionViewers(std::span<VCHTMLViewer* const> viewers) {
    for (VCHTMLViewer* viewer : viewers) {
        kit::ClearViewer(viewer);
    }
}

// A label 50 down a chart panel 200 high, drawn in a price area 300 high, comes to 50 * 300 / 200
// = 75. The height test also keeps the division from a zero divisor.
int32_t InductionGridOffset(int32_t labelY, float areaHeight, int32_t chartHeight) {
    return chartHeight > 0 ? charts::Whole(static_cast<double>(labelY) * areaHeight / chartHeight) : 0;
}

void JoinInductionCorporate(InductionCorporateCells& cells, const GameCenter& center,
                            const std::string& date) {
    // The reference taken here holds the row while its figures are copied, even if a reply refills
    // the list meanwhile.
    RefPtr<datacenter::CorporateData> corporate = center.corporateList1.Find(date);
    if (!corporate)
        return;
    // Cell and figure numbers follow no single offset (3 takes figure1, but 23 takes figure14 and
    // 35 takes figure45), so a new cell needs its own pairing.
    cells.corpValue3 = corporate->figure1;
    cells.corpValue5 = corporate->figure3;
    cells.corpValue10 = corporate->figure8;
    cells.corpValue12 = corporate->figure10;
    cells.corpValue19 = corporate->figure18;
    cells.corpValue23 = corporate->figure14;
    cells.corpValue35 = corporate->figure45;
    cells.corpValue36 = corporate->figure46;
}

// Nothing is asked here: chainStart_ begins false and is raised by a show, another stock or the
// day's reset. Without a model there is no subscription and StockNo stays empty.
InductionChartUI::InductionChartUI(SelectedStock* selected) : stock(selected) {
    if (stock)
        stockSubscription = stock->AddClient(this);
}

InductionChartUI::~InductionChartUI() = default;

bool InductionChartUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

std::string InductionChartUI::StockNo() const {
    return stock ? stock->GetStockNo() : std::string();
}

void InductionChartUI::OnClose() {
    // The kept sets go before the chart's own closing, so ChartClosed runs with the chain's sets
    // already released.
    keeps_.ReleaseAll();
    ChartClosed();
}

void InductionChartUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    // This only raises a flag. No step of the new chain has been asked when ChartShown begins, so
    // the chart can clear its old state there first.
    RestartChain();
    ChartShown();
}

void InductionChartUI::OnMessage(const UIMessage& message, bool* handled) {
    // Hidden, the chart leaves every message to the others; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete()) {
        CustomUI::OnMessage(message, handled);
        return;
    }
    // The reset is not marked as handled here: the same message still goes to ChartMessage and,
    // unless that takes it, to the base class.
    if (message.id == kMsgDayReset) {
        RestartChain();
        DayReset();
    }
    // Called before `handled` is looked at, so the chart reacts even when the caller passes null.
    // In that case the base class gets the message as well.
    const bool taken = ChartMessage(message);
    if (handled && taken)
        *handled = true;
    if (!handled || !*handled)
        CustomUI::OnMessage(message, handled);
}

void InductionChartUI::OnSelectedStockChanged(SelectedStock&, SelectedStock::Change change) {
    // Hidden, the chart leaves the notices; showing it again starts it afresh.
    if (!IsVisible() || !ControlsComplete())
        return;
    if (change == SelectedStock::Change::kStock) {
        // Raised before StockChanged, so a late reply to the previous stock's chain finds
        // chainStart_ set and stops in KeepChain's `answered`.
        RestartChain();
        StockChanged();
    } else {
        StockNotice(change);
    }
}

// Reading the flag lowers it, so a second call in the same update gives false. Take it before
// running the chain: while it is up, `answered` ignores replies, and a chain run then would stop
// after its first request.
bool InductionChartUI::TakeChainStart() {
    const bool due = chainStart_;
    chainStart_ = false;
    return due;
}

void InductionChartUI::ForEachStockSignal(
    datacenter::HistoryOrigin origin,
    const std::function<void(const datacenter::StrategyHistory& record)>& take) const {
    const GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || stockNo.empty() || !ListIsOf(center->strategyHistoryList1, stockNo))
        return;
    const GuardedList<datacenter::StrategyHistory>& list = center->strategyHistoryList1;
    // Each record is taken with its own reference; a reply that refills the list meanwhile ends the walk.
    for (size_t i = 0;; ++i) {
        const RefPtr<datacenter::StrategyHistory> record = list.At(i);
        if (!record)
            break;
        // A record of another origin is skipped without ending the walk; only an index that gives
        // no record ends it.
        if (record->origin == origin)
            take(*record);
    }
}

// Builds one kept set per link, with chainSets_ in the same order as chain_, because RunChain uses
// one index for both. The span is stored, not its steps, so the array behind it must stay alive.
// Nothing is sent here.
void InductionChartUI::KeepChain(std::span<const InductionStep> chain, bool retryOnDemand) {
    keeps_.ReleaseAll();
    chain_ = chain;
    chainSets_.assign(chain.size(), KeepId::kNone);
    for (size_t i = 0; i < chain.size(); ++i) {
        const InductionStep& link = chain[i];
        // Only a reply for the stock shown goes on; hidden, the chart waits to be shown again.
        auto answered = [this, i, filedIn = link.filedIn] {
            GameCenter* center = GameCenter::Instance();
            const std::string stockNo = StockNo();
            // chainStart_ is tested because a due start will run the chain from its first step;
            // letting the old chain go on as well would have two runs asking the same steps.
            if (!IsVisible() || !ControlsComplete() || chainStart_ || stockNo.empty() || !center)
                return;
            // This check covers just the steps that name a list in `filedIn`; for the others, a
            // reply passes whatever stock it was filed under.
            if (filedIn && charts::FiledForOther(filedIn(*center), stockNo))
                return;
            StepPassed(i);
            // Resumes at the step after this one. Starting again at `i` would ask a step without
            // `held` once more after each reply, without end.
            RunChain(i + 1);
        };
        KeptData data = kit::ChainStep(
            *this, link.name, link.message, link.token,
            [this, send = link.send](GameCenter& center, const std::string& tag) {
                // The stock number is read when the request goes out, not when the set is stated,
                // so a later try asks for the stock shown by then.
                return send(center, StockNo(), tag);
            },
            std::move(answered), link.busyOff);
        // The K-line step has series 1, so a reply of the same message with another p2 does not
        // answer it. With series 0 the filter stays as ChainStep left it.
        if (link.series != 0)
            data.answers = [series = link.series](const KeptReply& reply) { return reply.p2 == series; };
        data.untagged = link.untagged;
        if (retryOnDemand)
            data.retryDelay = KeptSets::kOnDemand;
        // The set is moved into the keeper here, so each option has to be filled in above this
        // line.
        chainSets_[i] = keeps_.Keep(std::move(data));
    }
}

// With two steps, the first held and the second not, step 0 passes at once, step 1 is asked and
// the call returns. The reply to step 1 then calls RunChain(2), which finds no step left and goes
// straight to ChainDone. ChainDone can therefore run within the first call, when the data are all
// held, or later from a reply.
void InductionChartUI::RunChain(size_t from) {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    const std::string stockNo = StockNo();
    for (size_t i = from; i < chain_.size(); ++i) {
        const InductionStep& link = chain_[i];
        if (!link.held || !link.held(*center, stockNo)) {
            // Asked: its reply goes on. A step the stock's data pass waits for the keeper's next try when
            // its request could not go out; one asked every chain goes on with what is held.
            if (KeptSets::AskNow(chainSets_[i]) || link.held)
                return;
        }
        StepPassed(i);
    }
    ChainDone();
}

// ---------------------------------------------------------------------------------------------------------
// The window of bars and the cursor

void InductionChartUI::PlaceFreshWindow(int32_t wanted) {
    // The bar count goes back to `wanted` while the bar width stays as it is. This has to come
    // before Place, which lays that window over the bars.
    stack_.SetWindow(wanted, stack_.BarWidth());
    stack_.Place(WindowBars(), wanted, WindowWidth());
}

bool InductionChartUI::ZoomUnderWheel(const UIMessage& message,
                                      std::initializer_list<const VisualComponent*> panes) {
    int32_t x = 0, y = 0;
    if (!kit::PaneUnderWheel(*this, message, panes, x, y))
        return false;
    // The wheel was over a pane, so the chart still reports it as taken although there is nothing
    // to zoom.
    if (WindowBars() <= 0)
        return true;
    stack_.Zoom(WindowBars(), kit::WheelDays(message), WindowWidth());
    // The ranges are made for the zoomed window before the cursor is picked again, since the pixel
    // under the wheel may now stand over another bar.
    WindowMoved();
    if (stack_.CursorOn()) {
        pointerX_ = x;
        pointerY_ = y;
        PickPointedBar();
    }
    return true;
}

// The pointer is stored only when the click places the cursor. With the default PickPointedBar, a
// click right of every slot finds no bar and leaves the cursor as it was.
void InductionChartUI::DoubleClickChart(int32_t x, int32_t y) {
    if (!stack_.ClickPlacesCursor()) {
        CursorLeft();
        return;
    }
    pointerX_ = x;
    pointerY_ = y;
    PickPointedBar();
}

void InductionChartUI::PointerOverChart(int32_t x, int32_t y) {
    if (!stack_.CursorOn())
        return;
    pointerX_ = x;
    pointerY_ = y;
    PickPointedBar();
}

void InductionChartUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    DoubleClickChart(args.x, args.y);
}

void InductionChartUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    PointerOverChart(args.x, args.y);
}

void InductionChartUI::OnChartScroll(VisualComponent*, const VCEventArgs&) {
    ChartScrolled();
}

void InductionChartUI::ChartScrolled() {
    // A chart that never called BindWindowStrip has no scroll bar in the stack, so there is no
    // position to follow.
    if (!stack_.GetScrollBar())
        return;
    stack_.FollowScrollBar();
    WindowMoved();
}

bool InductionChartUI::PlaceCursorAtPointer() {
    if (WindowBars() <= 0 || stack_.VisibleCount() <= 0)
        return false;
    // Only the horizontal position chooses the bar; pointerY_ plays no part in it.
    const std::optional<int32_t> slot = stack_.WindowSlotAt(static_cast<float>(pointerX_));
    if (!slot)
        return false;
    PlaceCursorAtSlot(*slot);
    return true;
}

void InductionChartUI::PlaceCursorAtSlot(int32_t slot) {
    // The read-outs are made for the new slot before the cursor shows.
    stack_.SetCursor(stack_.CursorOn(), slot);
    // CursorPlaced reads stack_.CursorSlot(), so the slot is set above with the cursor's on state
    // unchanged. For a cursor that is off and slot 12, the order is (off, 12), the read-outs, then
    // (on, 12). Holding the window afterwards keeps a fresh load from moving it away from the
    // cursor.
    CursorPlaced();
    stack_.SetCursor(true, slot);
    stack_.SetHeld(true);
}

// ---------------------------------------------------------------------------------------------------------
// The shared parts of the layout

void InductionChartUI::BindBackground() {
    bgPanel_ = kit::Bind(this, "BgPanel");
    // Each binding step adds its controls to sharedParts_ under their layout names, and
    // RequireChartControls checks them together. The binding steps must therefore run before that
    // check.
    sharedParts_.emplace_back("BgPanel", bgPanel_);
}

void InductionChartUI::BindDayChartPanes(VisualComponent* chartPanel, VisualComponent* volumePanel) {
    chartPanel_ = chartPanel;
    volumePanel_ = volumePanel;
    // Left out of the shared parts below, so a layout without it still passes the shared check.
    trianglePanel_ = kit::Hidden(kit::Bind(this, "TrianglePanel"));
    numLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NumLabel"));
    dateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DateLabel"));
    sharedParts_.insert(sharedParts_.end(), {{"ChartPanel", chartPanel_},
                                             {"VolumePanel", volumePanel_},
                                             {"NumLabel", numLabel_},
                                             {"DateLabel", dateLabel_}});
}

void InductionChartUI::BindSwitchBoxes(std::span<VCCheckBox* const> boxes) {
    // The span views the chart's own array and copies nothing, so that array must live as long as
    // the chart uses its switches.
    switchBoxes_ = boxes;
    kit::RequireAll(sharedParts_, "BitCheckBox", boxes);
}

// A box that is negative, past the end or unbound counts as off. The averages use boxes 5, 6 and
// 7, so a chart with six boxes can switch on just the first of them.
bool InductionChartUI::IsSwitchOn(int32_t box) const {
    return box >= 0 && static_cast<size_t>(box) < switchBoxes_.size() &&
           switchBoxes_[static_cast<size_t>(box)] && switchBoxes_[static_cast<size_t>(box)]->checked;
}

void InductionChartUI::RestoreSwitches() {
    const UserProfile* profile = UserProfile::Instance();
    if (!profile)
        return;
    const std::string& switches = profile->RiruvSwitchs;
    // A setting of "101" checks box 0, clears box 1, checks box 2 and leaves the rest alone. Any
    // character but '1' clears its box. The boxes are dereferenced without a test, so call this
    // once the controls are known to be bound.
    for (size_t i = 0; i < kStoredSwitches && i < switches.size() && i < switchBoxes_.size(); ++i)
        switchBoxes_[i]->checked = switches[i] == '1';
}

// Writes one character per box in the order RestoreSwitches reads them: with eight boxes, of which
// 0 and 2 are checked, the setting is "10100000". An unbound box is written as '0'. A failed save
// is reported on stderr and the chart still redraws with the new switches.
void InductionChartUI::OnBitCheckBox(VisualComponent*, const VCEventArgs&) {
    std::string switches;
    for (size_t i = 0; i < kStoredSwitches && i < switchBoxes_.size(); ++i)
        switches += switchBoxes_[i] && switchBoxes_[i]->checked ? '1' : '0';
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->RiruvSwitchs = switches;
        if (!profile->Save())
            std::fprintf(stderr, "Cannot save the profile setting RiruvSwitchs.\n");
    }
    WindowMoved();
    if (stack_.CursorOn())
        CursorPlaced();
    else
        CursorLeft();
}

bool InductionChartUI::SetStartNotice() {
    const bool noStock = StockNo().empty();
    // Only the caption changes here; the notice appears when PaneShowsBars draws it over a pane
    // without bars. BindFullChart must have bound the label first.
    GetText(noDataLabel_->caption, noStock ? texts::kNoData : texts::kLoading);
    return noStock;
}

void InductionChartUI::BindFullChartPane(VisualComponent* fullChartPanel) {
    fullBasePanel_ = kit::Hidden(kit::Bind(this, "FullBasePanel"));
    fullChartPanel_ = kit::Hidden(fullChartPanel);
    noDataLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    sharedParts_.insert(sharedParts_.end(), {{"FullBasePanel", fullBasePanel_},
                                             {"FullChartPanel", fullChartPanel_},
                                             {"NoDataLabel", noDataLabel_}});
}

void InductionChartUI::BindAxisStamps() {
    xPanel_ = kit::Hidden(kit::Bind(this, "XPanel"));
    yPanel_ = kit::Hidden(kit::Bind(this, "YPanel"));
    xLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "XLabel"));
    yLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "YLabel"));
    sharedParts_.insert(sharedParts_.end(),
                        {{"XPanel", xPanel_}, {"YPanel", yPanel_}, {"XLabel", xLabel_}, {"YLabel", yLabel_}});
}

bool InductionChartUI::RequireChartControls(kit::Required required) {
    // A layout made again binds them again.
    required.insert(required.begin(), sharedParts_.begin(), sharedParts_.end());
    // Kept, the pointers of a replaced layout would be checked again beside those of the new one.
    sharedParts_.clear();
    return RequireControls(required);
}

bool InductionChartUI::FitBackground(int32_t width, int32_t height) {
    kit::ScaleToHintedDesign(*this, bgPanel_, width, height);
    // The scaling above runs even with controls missing; a caller that gets false must not go on
    // to place controls that may be null.
    if (!ControlsComplete())
        return false;
    kit::FillRequestedRect(*this, bgPanel_);
    return true;
}

void InductionChartUI::TakeBackgroundSize() {
    SetSize(bgPanel_->width, bgPanel_->height);
}

int32_t InductionChartUI::BottomOf(const VisualComponent* control) {
    return control->top + control->height;
}

void InductionChartUI::DrawAxisStamps(const VisualComponent& pane, float x, float y) {
    charts::DrawCrosshairReadouts(pane, x, y, xPanel_, xLabel_, yPanel_, yLabel_);
}

// ---------------------------------------------------------------------------------------------------------
// The day-bar charts' drawing

bool InductionChartUI::PaneShowsBars(VisualComponent* pane, bool hasBars) {
    if (!ControlsComplete() || !pane)
        return false;
    // The question also draws: without bars the notice is painted here, so call this from the
    // pane's paint step and return on false.
    if (!hasBars) {
        kit::DrawOver(noDataLabel_, pane);
        return false;
    }
    return true;
}

void InductionChartUI::DrawGridLine(const VisualComponent& pane, float y, const float colour[4]) {
    const float left = static_cast<float>(pane.left);
    GLSetColor(colour);
    GLDrawLine(left, y, left + static_cast<float>(pane.width), y, 1.0f);
}

void InductionChartUI::DrawGridText(const std::string& text, float y) {
    numLabel_->caption = text;
    // Centres the stamp on the line: at y 100 a label 14 high starts at 93. The one label serves
    // all grid texts, so its caption is set just before each drawing, and its text colour is
    // whatever was set last.
    kit::DrawPlaced(numLabel_, numLabel_->left, charts::Whole(y) - numLabel_->height / 2);
}

void InductionChartUI::DrawGridLevel(const VisualComponent& pane, float y, const float colour[4],
                                     const std::string& text) {
    DrawGridLine(pane, y, colour);
    DrawGridText(text, y);
}

charts::PaneFrame InductionChartUI::PaneFrameAt(const VisualComponent& pane, float top, float height,
                                                double valueTop, double valueBottom) const {
    return stack_.FrameAt(static_cast<float>(pane.left), top, static_cast<float>(pane.width), height,
                          static_cast<float>(chartPanel_->width), valueTop, valueBottom,
                          static_cast<float>(dateLabel_->width));
}

void InductionChartUI::DrawPriceGrid(const VisualComponent& pane, const std::vector<PriceAxisLabel>& labels,
                                     float top, float areaHeight, const float colour[4]) {
    // Set here because DrawGridText leaves the colour alone and the stamp is shared with other
    // drawing.
    numLabel_->font.textColor = VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const PriceAxisLabel& label : labels) {
        const int32_t offset = InductionGridOffset(label.y, areaHeight, chartPanel_->height);
        DrawGridLevel(pane, top + static_cast<float>(offset), colour, label.text);
    }
}

void InductionChartUI::DrawSwitchedLevel(const VisualComponent& pane, int32_t box, float level, float row,
                                         float bottom, float top, VisualComponent* stamp,
                                         VCLabel* label) const {
    // Both ends are excluded: in a range of 90 to 110 a level of 109.5 is drawn and one of 110 is
    // not. A level that is not a number fails the comparison and is skipped too.
    if (!IsSwitchOn(box) || !(bottom < level && level < top))
        return;
    std::string text;
    if (label)
        GetText(text, kInductionPriceText, static_cast<double>(level));
    charts::DrawPriceLevel(pane, static_cast<float>(pane.left), row, kInductionLevelColour,
                           kInductionLevelDashes, stamp, label, text);
}

void InductionChartUI::DrawMarkLine(VisualComponent& pane, const std::vector<ChartPoint>& points,
                                    const float colour[4]) {
    const int32_t clip[4] = {0, 0, pane.width, pane.height};
    pane.canvas.SetClip(clip);
    if (!points.empty()) {
        GLSetColor(colour);
        GLDrawLineStrip(points, 1.0f);
    }
    // Outside the test for points, so the clip is lifted even when no line was drawn and later
    // drawing on this canvas is not cut.
    pane.canvas.SetClip(nullptr);
}

void InductionChartUI::DrawCursorCross(const VisualComponent& pane, float x, float top, float y,
                                       const ColorValue& colour) {
    GLSetColor(colour);
    // Runs to the foot of the indicator panes whichever pane is passed, so one line marks the same
    // bar in all of them. The stamps come last and lie over both lines.
    GLDrawLine(x, top, x, static_cast<float>(BottomOf(volumePanel_)), 1.0f);
    GLDrawLine(static_cast<float>(pane.left), y, static_cast<float>(pane.left + pane.width), y, 1.0f);
    DrawAxisStamps(pane, x, y);
}

void InductionChartUI::BindWindowStrip() {
    filterPanel_ = kit::Bind(this, "FilterPanel");
    scrollBar0_ =
        kit::Bind<VCScrollBar>(this, "ScrollBar0", &InductionChartUI::OnChartScroll, kHandlerChange);
    // Gives the stack the bar that ChartScrolled later follows; without this call scrolling does
    // nothing.
    stack_.SetScrollBar(scrollBar0_);
    sharedParts_.insert(sharedParts_.end(), {{"FilterPanel", filterPanel_}, {"ScrollBar0", scrollBar0_}});
}

// With the bottom at 500, a strip 30 high starts at 470 and a scroll bar 16 high in it at 477. The
// strip is placed first because the bar is measured from it.
void InductionChartUI::PlaceWindowStrip(int32_t bottom) {
    filterPanel_->top = bottom - filterPanel_->height;
    scrollBar0_->top = filterPanel_->top + (filterPanel_->height - scrollBar0_->height) / 2;
}

void InductionChartUI::BindTriggerListBar(VisualComponent* list) {
    itemListPanel_ = list;
    scrollBar1_ = kit::Bind<VCScrollBar>(this, "ScrollBar1");
    AddWheelTarget(itemListPanel_, scrollBar1_);
    boardPanel_ = kit::Hidden(kit::Bind(this, "BoardPanel"));
    // Not among the required parts below, so a layout may do without it.
    triggerPanel_ = kit::Hidden(kit::Bind(this, "TriggerPanel"));
    triggerLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "TriggerLabel"));
    sharedParts_.insert(sharedParts_.end(), {{"ItemListPanel", itemListPanel_},
                                             {"ScrollBar1", scrollBar1_},
                                             {"BoardPanel", boardPanel_},
                                             {"TriggerLabel", triggerLabel_}});
}

void InductionChartUI::BindTriggerRowStamps(const std::string& suffix) {
    TriggerRowStamps& s = rowStamps_;
    s.line = kit::Hidden(kit::Bind(this, "LinePanel" + suffix));
    s.name = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel" + suffix));
    s.time = kit::Hidden(kit::Bind<VCLabel>(this, "TimeLabel" + suffix));
    s.message = kit::Hidden(kit::Bind<VCLabel>(this, "MessageLabel" + suffix));
    s.state = kit::Hidden(kit::Bind<VCLabel>(this, "StateLabel" + suffix));
    s.price = kit::Hidden(kit::Bind<VCLabel>(this, "PriceLabel" + suffix));
    s.change = kit::Hidden(kit::Bind<VCLabel>(this, "DecLabel" + suffix));
    // The message and state stamps are not listed, so a chart that draws them has to require them
    // itself.
    sharedParts_.insert(sharedParts_.end(), {{"LinePanel" + suffix, s.line},
                                             {"NameLabel" + suffix, s.name},
                                             {"TimeLabel" + suffix, s.time},
                                             {"PriceLabel" + suffix, s.price},
                                             {"DecLabel" + suffix, s.change}});
}

void InductionChartUI::PlaceTriggerList(int32_t top, int32_t bottom) {
    itemListPanel_->top = scrollBar1_->top = top;
    // A bottom above the top, as when the panel is very short, gives height 0 instead of a
    // negative one.
    itemListPanel_->height = scrollBar1_->height = std::max(0, bottom - top);
}

void InductionChartUI::StretchTriggerList(int32_t bottom) {
    itemListPanel_->height = std::max(0, bottom - itemListPanel_->top);
    scrollBar1_->height = itemListPanel_->height;
}

// Rows of 1000 pixels in a list 300 high give a maximum of 700, and rows of 200 give 0. The list's
// height must be set first. The total is 64-bit and is clamped before it is narrowed, so very long
// lists cannot overflow.
void InductionChartUI::FitTriggerListRange(int64_t total) {
    scrollBar1_->max =
        static_cast<int32_t>(std::clamp<int64_t>(total - itemListPanel_->height, 0, INT32_MAX));
    scrollBar1_->position = 0;
    scrollBar1_->pageSize = scrollBar1_->height / 10;
}

// With a board 24 high and shown rows dated A, A, B, the tops are 0, 24 and 48, the first and
// third rows start a date, and the range covers 72. Hidden rows take no space, keep their old
// place and do not count as the row above. Run it again whenever `shown` changes.
void InductionChartUI::PlaceTriggerRows(std::vector<InductionItem>& rows, VisualComponent* noneLabel) {
    int64_t y = 0;
    std::string previous;
    int32_t shown = 0;
    for (InductionItem& row : rows) {
        if (!row.shown)
            continue;
        row.rowTop = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
        row.rowHeight = boardPanel_->height;
        row.firstOfDate = row.dateText != previous;
        previous = row.dateText;
        y += boardPanel_->height;
        ++shown;
    }
    FitTriggerListRange(y);
    kit::Show(noneLabel, shown == 0);
}

// One panel is drawn twice, as the rule on either side of the label. With the label at 100 and 80
// wide and the panel 60 wide, the rules start at 40 and 180. The braces end the first placement
// before the second begins.
void InductionChartUI::DrawTriggerDate(const std::string& date, int32_t dy) {
    {
        kit::Placed placed(triggerPanel_, triggerLabel_->left - triggerPanel_->width, triggerPanel_->top);
        kit::DrawClipped(triggerPanel_, itemListPanel_, 0, dy);
    }
    {
        kit::Placed placed(triggerPanel_, triggerLabel_->left + triggerLabel_->width, triggerPanel_->top);
        kit::DrawClipped(triggerPanel_, itemListPanel_, 0, dy);
    }
    triggerLabel_->caption = date;
    kit::DrawClipped(triggerLabel_, itemListPanel_, 0, dy);
}
