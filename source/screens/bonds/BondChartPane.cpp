// The bond panels' construction, binding, layout, showing, bond tabs, request chain, window, cursor and
// messages.
#include "screens/bonds/BondChartPane.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "net/LumeriStockStomp.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/IndicatorPanes.h"
#include "screens/stock/StockInfo.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"
#include "ui/charts/BarChartStack.h"

namespace {

// The width the window's bars share: the shown chart panel's, none without one.
int32_t BondPaneWidth(const VisualComponent* chart) {
    return chart ? chart->width : 0;
}

// The chain: K-line rows, corporate rows, indicator rows, then the screen's last step and the bars. A failure
// of any of them takes the busy mark down.
const InductionStep kBondChain[] = {
    InductionCandleStep(),
    InductionCorporateStep(true),
    {.name = "indicator rows",
     .message = GameCenter::kMsgIndicator,
     .token = KeptToken::kData,
     .send =
         [](GameCenter& center, const std::string& stockNo, const std::string& tag) {
             return center.RequestIndicator12189a(stockNo, BondChartPanel::kCandleCount, true, tag);
         },
     .held = &InductionHeldAbove<&GameCenter::indicatorList>,
     .busyOff = true},
};

}  // namespace

// The panel works with at least one indicator: LayoutPanel takes the front of the button list and
// ResetForStock indexes it by lowerIndicator_, which starts at 0, so a count of 0 would read past
// an empty vector.
BondChartPanel::BondChartPanel(SelectedStock* selected, int32_t indicatorCount) : InductionChartUI(selected) {
    // Set before the first resize: a rebuild or a wheel turn may come before any layout.
    stack_.SetWindow(kShownBars, 0.0f);
    // The slots stay null until OnCreate binds them. Their number decides how many "FuncButton"
    // names OnCreate looks up.
    funcButtons_.assign(static_cast<size_t>(indicatorCount), nullptr);
    for (int32_t k = 0; k < indicatorCount; ++k)
        legendDocs_.push_back(std::make_unique<HTMLDocument>());
    // Opaque black stands in until ReadSeriesColours runs at the end of the binding.
    for (ColorValue& colour : palette_)
        colour = ColorValue{0.0f, 0.0f, 0.0f, 1.0f};
}

// Defined here rather than in the header because legendDocs_ owns HTMLDocument objects, which the
// header only forward-declares; destroying a unique_ptr needs the complete type.
BondChartPanel::~BondChartPanel() = default;

std::string BondChartPanel::ItemBondCode() const {
    const MyStockInfo* record = stock ? stock->GetRecord() : nullptr;
    return record ? record->convertibleBonds : std::string();
}

int32_t BondChartPanel::WindowWidth() const {
    return BondPaneWidth(ShownChartPanel());
}

// Cuts the visible count to the bars that exist from the first shown one on. With 100 bars, the
// window starting at bar 70 and 60 visible slots, the result is 30. A window starting past the
// last bar gives 0, since the inner max keeps the upper bound from going negative.
int32_t BondChartPanel::ShownSlots() const {
    const int32_t first = stack_.FirstBar();
    return std::clamp(stack_.VisibleCount(), 0, std::max(0, static_cast<int32_t>(bars_.size()) - first));
}

float BondChartPanel::ChartWidth() const {
    const VisualComponent* chart = ShownChartPanel();
    return chart ? static_cast<float>(chart->width) : 0.0f;
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void BondChartPanel::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = BondChartPanel;
    using kit::Hidden;
    BindBackground();
    BindWindowStrip();
    quoteViewer_ = Hidden(kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer0"));
    legendViewer_ = Hidden(kit::Bind<VCHTMLViewer>(this, "SubDescriptionViewer1"));
    BindDayChart(this, &Self::PaintChartPane, &Self::PaintSubCharts);
    separatePanel_ = kit::Bind(this, "SeperatePanel");
    separatePanel2_ = kit::Bind(this, "SeperatePanel2");
    markLabel_ = Hidden(kit::Bind<VCLabel>(this, "MarkLabel"));
    BindAxisStamps();
    nameLabel_ = Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    groupPanel_ = kit::Bind(this, "GroupPanel", &Self::PaintTabs, kHandlerPaint);
    kit::BindHandler(groupPanel_, this, &Self::OnTabMouseDown, kHandlerMouseDown);
    groupButton_ = Hidden(kit::Bind<VCButton>(this, "GroupButton"));
    funcSelectButton_ = kit::Bind<VCButton>(this, "FuncSelectButton", &Self::OnFuncSelectClick);
    funcOpenButton_ = kit::Bind<VCButton>(this, "FuncOpenButton");
    funcListBox_ =
        Hidden(kit::Bind<VCListBox>(this, "FuncListBox", &Self::OnFuncListSelect, kHandlerMouseDown));
    startEdit_ = kit::Bind(this, "StartEdit", &Self::OnEditMouseDown, kHandlerMouseDown);
    endEdit_ = kit::Bind(this, "EndEdit", &Self::OnEditMouseDown, kHandlerMouseDown);
    editLabel_ = kit::Bind(this, "EditLabel");
    bottomPanel_ = kit::Bind(this, "BottomPanel");
    cardViewer_ = kit::Bind<VCHTMLViewer>(this, "CardViewer");
    // The names run from "FuncButton0" upwards and the buttons share one handler, which tells them
    // apart by comparing the sender with these pointers. The index in this vector is therefore the
    // indicator's number.
    for (size_t k = 0; k < funcButtons_.size(); ++k)
        funcButtons_[k] =
            kit::Bind<VCButton>(this, "FuncButton" + std::to_string(k), &Self::SelectLowerIndicator);
    kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);

    charts::ReadSeriesColours(palette_);

    // The rest of the panel uses these without checking: a layout that lacks one cannot be shown.
    kit::Required required = {
        {"SubDescriptionViewer0", quoteViewer_},
        {"SubDescriptionViewer1", legendViewer_},
        {"SeperatePanel", separatePanel_},
        {"SeperatePanel2", separatePanel2_},
        {"MarkLabel", markLabel_},
        {"NameLabel", nameLabel_},
        {"GroupPanel", groupPanel_},
        {"GroupButton", groupButton_},
        {"FuncSelectButton", funcSelectButton_},
        {"FuncOpenButton", funcOpenButton_},
        {"FuncListBox", funcListBox_},
        {"StartEdit", startEdit_},
        {"EndEdit", endEdit_},
        {"EditLabel", editLabel_},
        {"BottomPanel", bottomPanel_},
        {"CardViewer", cardViewer_},
    };
    kit::RequireAll(required, "FuncButton", funcButtons_);
    BindScreenControls(required);
    // The screen adds its own controls to the list just before this check, so a missing one of
    // those also keeps the request chain from being set up.
    if (RequireChartControls(required))
        KeepChainSets();
}

void BondChartPanel::ChartClosed() {
    bars_.clear();
    pendingLegendBar_ = -1;
    // The documents are freed but their slots remain, so the vector keeps one entry per indicator,
    // now null.
    for (auto& doc : legendDocs_)
        doc.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void BondChartPanel::OnResize(int32_t width, int32_t height) {
    if (!FitBackground(width, height))
        return;
    // The order matters: the panels get their places first, the bars are then fitted to the shown
    // chart's width, and the ranges and legend are worked out from the window that results.
    LayoutPanel();
    stack_.FitWidth(WindowWidth());
    ComputeRanges();
    UpdateLatestLegend();
    TakeBackgroundSize();
}

void BondChartPanel::LayoutPanel() {
    const int32_t h = bgPanel_->height;
    separatePanel2_->height = h;
    // The viewer runs from its own top to the background's bottom edge. The floor of 0 covers a
    // background that ends above it.
    cardViewer_->height = std::max(0, bgPanel_->top + h - cardViewer_->top);
    // The design scales by the height: the right-hand column is kept within the panel's width.
    const int32_t right = bgPanel_->left + bgPanel_->width;
    // Its scroll bar stands outside its right edge.
    cardViewer_->width = std::max(0, right - cardViewer_->left - 24);
    // The lower rows are placed from the bottom up: the strip at the background's foot, the bottom
    // panel on top of filterPanel_, then the buttons centred in the bottom panel. The chart
    // heights further down depend on these places.
    PlaceWindowStrip(bgPanel_->top + h);
    const int32_t rowTop = filterPanel_->top + (filterPanel_->height - startEdit_->height) / 2;
    for (VisualComponent* control : {startEdit_, endEdit_, editLabel_})
        control->top = rowTop;
    bottomPanel_->top = filterPanel_->top - bottomPanel_->height;
    for (VCButton* button : funcButtons_)
        button->top = bottomPanel_->top + (bottomPanel_->height - button->height) / 2;
    // Half the first button's left margin becomes the space between buttons. With the background
    // at 0, the first button at 20 and 60 wide, the gap is 10 and the second button lands at 90.
    const int32_t gap = (funcButtons_.front()->left - bgPanel_->left) / 2;
    const int32_t lastSpaced = std::min(LastSpacedButton(), static_cast<int32_t>(funcButtons_.size()) - 1);
    // Starts at 1 or later because each step reads the button before it, and goes left to right so
    // that it reads a place already updated. The upper bound is cut to the last button that
    // exists.
    for (int32_t k = std::max(1, FirstSpacedButton()); k <= lastSpaced; ++k) {
        const VCButton* previous = funcButtons_[static_cast<size_t>(k - 1)];
        funcButtons_[static_cast<size_t>(k)]->left = previous->left + previous->width + gap;
    }

    VCButton* first = funcButtons_.front();
    // What is left above the function buttons after three separator heights, the xPanel_ strip,
    // the chart's own top and the row of the select button. It reads first->top, so the buttons
    // must have been placed already.
    const int32_t freeHeight = first->top - 3 * separatePanel_->height -
                               (xPanel_->height + chartPanel_->top + funcSelectButton_->height);
    // The chart takes two fifths and the sub-charts three: 1000 free pixels give 400 and 600. Both
    // divisions round down, so a few heights leave a pixel over, as 7 gives 2 and 4. A layout too
    // low for its fixed parts gives 0 rather than negative heights.
    const int32_t a = std::max(0, freeHeight);
    chartPanel_->height = a * 2 / 5;
    volumePanel_->height = a * 3 / 5;
    separatePanel_->top = BottomOf(chartPanel_) + separatePanel_->height;
    const int32_t tabsTop = separatePanel_->top + 2 * separatePanel_->height;
    funcSelectButton_->top = tabsTop;
    groupButton_->top = tabsTop;
    groupPanel_->top = tabsTop;
    legendViewer_->top = tabsTop + funcSelectButton_->height;
    volumePanel_->top = legendViewer_->top;
    funcOpenButton_->top = funcSelectButton_->top + (funcSelectButton_->height - funcOpenButton_->height) / 2;
    funcListBox_->top = BottomOf(funcSelectButton_);
    // The list is as high as its rows, so its height follows the row count at each layout.
    funcListBox_->height = funcListBox_->GetRowCount() * funcListBox_->itemHeight;
    LayoutScreen();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and the stock's change

void BondChartPanel::ResetForShow() {
    // The floor of 1 keeps a chart narrower than 10 pixels from giving a page size of 0.
    scrollBar0_->pageSize = std::max(1, chartPanel_->width / 10);
    stack_.SetWindow(kShownBars, stack_.BarWidth());
    ResetForStock();
}

// Drops what belongs to the previous stock before anything new is asked for. Clearing dataReady_
// keeps a finished chain of the old stock from rebuilding bars in the next update, and clearing
// pendingLegendBar_ drops an index into bars that are gone.
void BondChartPanel::ResetForStock() {
    kit::ClearViewer(quoteViewer_);
    kit::ClearViewer(legendViewer_);
    kit::ClearViewer(cardViewer_);
    bars_.clear();
    bondCode_.clear();
    bondTabs_.clear();
    dataReady_ = false;
    stack_.DropCursor();
    stack_.SetHeld(false);
    pendingLegendBar_ = -1;
    ClearScreenState();
    if (stock && stock->HasStock())
        BuildBondTabs();
    // Comes after the tabs, since BuildBondTabs sets the bondCode_ that should be in place when
    // the chain reaches the screen's last step.
    RestartChain();
    // Passes the current choice's own button as the sender, which presses it and releases the
    // others again. The bars are empty at this point, so no legend is built.
    SelectLowerIndicator(funcButtons_[static_cast<size_t>(lowerIndicator_)], VCEventArgs{});
}

void BondChartPanel::StockChanged() {
    // Runs before the reset because ResetForStock clears bondCode_; the screen's step can still
    // see the old code here.
    OnBondChanged();
    ResetForStock();
}

void BondChartPanel::StockNotice(SelectedStock::Change change) {
    switch (change) {
        case SelectedStock::Change::kSameStock:
            // The bars and tabs stay up while the chain asks again; they are replaced when the
            // next rebuild comes.
            RestartChain();
            break;
        case SelectedStock::Change::kQuote:
        case SelectedStock::Change::kStaleQuote:
        case SelectedStock::Change::kNoData: {
            // The quote may change or append the newest bar, so the price range and then the
            // latest legend are brought up to date after it.
            ApplyLiveQuote();
            ComputeRanges();
            UpdateLatestLegend();
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Bond tabs

void BondChartPanel::BuildBondTabs() {
    bondTabs_.clear();
    const std::string stockNo = StockNo();
    if (!stockNo.empty()) {
        PresetDB& table = ConvertibleBondPreset::Table();
        PresetDB::Cursor cursor;
        // The search key is the string's address passed as an integer. stockNo must therefore stay
        // alive and unchanged until the loop ends, which is why it is held in a local.
        const auto stockId = reinterpret_cast<intptr_t>(stockNo.c_str());
        int32_t k = 0;
        for (BasePreset* preset = table.FindFirst(&ConvertibleBondPreset::MatchStockId, stockId, cursor);
             preset; preset = table.FindNext(&ConvertibleBondPreset::MatchStockId, stockId, cursor)) {
            // Presets of another type, or bonds the screen turns down, are passed over without
            // advancing k, so they leave no hole in the row.
            const auto* bond = dynamic_cast<const ConvertibleBondPreset*>(preset);
            if (!bond || !TakesTab(*bond))
                continue;
            BondTab tab;
            tab.width = groupButton_->width;
            // Tabs are laid from the right edge leftwards. In a 300-wide panel with 80-wide tabs
            // the first stands at 220 and the second at 140.
            tab.left = groupPanel_->width - (k + 1) * groupButton_->width;
            tab.name = bond->name;
            tab.code = bond->cbId;
            bondTabs_.push_back(std::move(tab));
            ++k;
        }
    }
    // The page's item decides the selection. When its code matches no tab, bondCode_ still keeps
    // it and no tab is marked.
    bondCode_ = ItemBondCode();
    for (BondTab& tab : bondTabs_)
        tab.selected = tab.code == bondCode_;
}

void BondChartPanel::OnTabMouseDown(VisualComponent*, const VCEventArgs& args) {
    const std::string before = bondCode_;
    for (BondTab& tab : bondTabs_)
        tab.selected = false;
    for (BondTab& tab : bondTabs_) {
        if (tab.left < args.x && args.x < tab.left + tab.width) {
            tab.selected = true;
            bondCode_ = tab.code;
            break;
        }
    }
    // A click on the tab already chosen, or outside the tabs, leaves the code as it was and must
    // not drop the subscription or ask again.
    if (bondCode_ == before)
        return;
    // The previous bond's subscription is let go here: the bond pool has thirty slots per client.
    const std::string previous = bondCode_;
    // `previous` holds the newly picked code here, despite its name. The old code is put back
    // while OnBondChanged runs, so that the screen lets go of the old bond, and the new one is
    // restored before the last step is scheduled.
    bondCode_ = before;
    OnBondChanged();
    bondCode_ = previous;
    RunLastStepSoon();
}

// ---------------------------------------------------------------------------------------------------------
// The request chain: K-line rows, corporate rows, indicator rows, then the screen's last step and the bars.
// A list already held for the stock passes on at once; a 401 renews the data token and the same step asks
// again, so the chain resumes where it failed.

void BondChartPanel::KeepChainSets() {
    KeepChain(kBondChain, false);
    KeepScreenSets();
}

// The bars are not rebuilt here: the flag leaves that to the next Update, after the screen's last
// step has been started.
void BondChartPanel::FinishChain() {
    RunLastStep();
    dataReady_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// The per-frame update and the messages

void BondChartPanel::Update(float dt) {
    CustomUI::Update(dt);
    if (!ControlsComplete())
        return;
    if (dataReady_) {
        // Taken down before the reload, so one finished chain gives one rebuild and a flag raised
        // meanwhile would survive to the next frame.
        dataReady_ = false;
        ReloadBars();
        AfterBarsRebuilt();
    }
    // The stock is tested first, so a waiting start is not taken while there is no stock and
    // remains for a later frame.
    if (!StockNo().empty() && TakeChainStart())
        RunChain(0);
    UpdateScreen(dt);
    // Runs last, after any rebuild of this frame. ShowCursor just overwrites the index, so several
    // cursor moves between two frames cost one legend build.
    TakePendingInductionBar(bars_, pendingLegendBar_,
                            [this](const BondIndicatorBar& bar, const BondIndicatorBar* previous) {
                                BuildLegends(bar, previous);
                            });
}

bool BondChartPanel::ChartMessage(const UIMessage& message) {
    // The screen hears each message first, including the chain's replies and the wheel; for those
    // its answer does not decide the result.
    const bool taken = OnScreenMessage(message);
    switch (message.id) {
        case GameCenter::kMsgCandleChart:
        case GameCenter::kMsgCorporateData:
        case GameCenter::kMsgIndicator:
            // The chain's sets hear their own replies; the messages are still taken while the panel shows.
            return true;
        case kMsgWheel:
            return OnWheel(message);
        default:
            return taken;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The window, the wheel and the cursor

void BondChartPanel::FitWindow() {
    // Unlike the day-bar charts' placement, the window keeps its zoom over a fresh series and one slot
    // without bars.
    stack_.Place(std::max(static_cast<int32_t>(bars_.size()), 1), kShownBars, WindowWidth());
}

bool BondChartPanel::OnWheel(const UIMessage& message) {
    // The window never shows more bars than there are: a 5-bar series shows 5, never 10.
    return ZoomUnderWheel(message, {ShownChartPanel(), ShownVolumePanel()});
}

// Slot i covers barWidth pixels centred on (i + 0.5) * barWidth. With 10-pixel bars, x = 17 falls
// in slot 1, which spans 10 to 20. Both edges are exclusive, so x = 20 misses slot 1, reaches slot
// 2's gap test and still gives 1. A pointer right of the last slot gives -1.
int32_t BondCursorSlot(int32_t visible, float barWidth, int32_t first, float x, float panelWidth,
                       bool skipOutside) {
    // Written as a negated comparison so that a NaN width is turned away along with zero and
    // negative ones.
    if (visible <= 0 || !(barWidth > 0.0f))
        return -1;
    const float half = barWidth / 2.0f;
    for (int32_t i = 0; i < visible; ++i) {
        const float c = (static_cast<float>(i) + 0.5f) * barWidth;
        if (skipOutside && (c + half < 0.0f || c - half > panelWidth))
            continue;
        if (c - half < x && x < c + half)
            return i;
        if (c - half >= x) {
            // In the gap before this slot: the bar to its left, or the series' first bar.
            if (i > 0)
                return i - 1;
            // At or left of slot 0's edge: slot 0 qualifies when the window starts at the series'
            // first bar, while a scrolled window gives -1.
            return first + i == 0 ? 0 : -1;
        }
    }
    return -1;
}

void BondChartPanel::PickPointedBar() {
    if (bars_.empty() || stack_.VisibleCount() <= 0)
        return;
    const int32_t slot = BondCursorSlot(ShownSlots(), stack_.BarWidth(), stack_.FirstBar(),
                                        static_cast<float>(pointerX_), ChartWidth(), SkipsOutside());
    // With no qualifying slot the cursor stays where it was.
    if (slot >= 0)
        PlaceCursorAtSlot(slot);
}

void BondChartPanel::ShowCursor() {
    const int32_t cursorIndex = stack_.CursorSlot();
    // The slot counts from the window's left edge, the index from the oldest bar. Both are
    // checked, as the slot may be negative without a cursor and the bars may have been shortened
    // since it was placed.
    const int32_t index = FirstVisibleBar() + cursorIndex;
    if (cursorIndex < 0 || index < 0 || static_cast<size_t>(index) >= bars_.size())
        return;
    const BondIndicatorBar& bar = bars_[static_cast<size_t>(index)];
    pendingLegendBar_ = index;
    GetText(yLabel_->caption, 9, static_cast<double>(bar.close));
    // A text of up to 10 characters is shown whole; a longer one loses its first five, so 16
    // characters leave 11.
    xLabel_->caption = bar.pickDate.size() < 11 ? bar.pickDate : bar.pickDate.substr(5);
    // The middle of the slot: slot 3 with 10-pixel bars gives 35.
    cursorX_ = charts::Whole((static_cast<double>(cursorIndex) + 0.5) * stack_.BarWidth());
    const VisualComponent* chart = ShownChartPanel();
    const float range = priceScale_.max - priceScale_.min;
    // Prices grow upwards and pixels downwards, so the distance is taken from the maximum. With a
    // range of 100 to 110, a close of 105 and a height of 200, the line stands at 100. A flat
    // range or a missing chart gives 0 and avoids dividing by zero.
    cursorY_ = range > 0.0f && chart
                   ? charts::Whole(static_cast<double>(priceScale_.max - bar.close) * chart->height / range)
                   : 0;
}

void BondChartPanel::UpdateLatestLegend() {
    if (bars_.empty())
        return;
    const int32_t cursorBar = FirstVisibleBar() + stack_.CursorSlot();
    // While the cursor rests on an older bar the legend belongs to that bar, so fresh data must
    // not replace it. On the newest bar it is rebuilt.
    if (stack_.CursorOn() && cursorBar != static_cast<int32_t>(bars_.size()) - 1)
        return;
    const size_t last = bars_.size() - 1;
    // A single bar has no day before it, and null tells BuildLegends so.
    BuildLegends(bars_[last], last > 0 ? &bars_[last - 1] : nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Indicator choice

void BondChartPanel::OnFuncSelectClick(VisualComponent*, const VCEventArgs&) {
    funcOpenButton_->down = !funcOpenButton_->down;
    kit::Show(funcListBox_, funcOpenButton_->down);
}

void BondChartPanel::OnFuncListSelect(VisualComponent*, const VCEventArgs&) {
    const int32_t row = funcListBox_->rowIndex;
    // The row must be valid both as a list item, for the caption, and as an indicator number, for
    // upperIndicator_. Otherwise the choice stays as it was, and the list closes either way.
    if (row >= 0 && row < funcListBox_->GetRowCount() && row < static_cast<int32_t>(funcButtons_.size())) {
        upperIndicator_ = row;
        funcSelectButton_->caption = funcListBox_->items[static_cast<size_t>(row)];
    }
    funcOpenButton_->down = false;
    kit::Show(funcListBox_, false);
}

// Works by comparing pointers, so it serves both a click and ResetForStock, which passes the
// remembered button. A sender that is none of the buttons releases them but leaves lowerIndicator_
// and the legend unchanged.
void BondChartPanel::SelectLowerIndicator(VisualComponent* sender, const VCEventArgs&) {
    bool matched = false;
    for (size_t k = 0; k < funcButtons_.size(); ++k) {
        if (!funcButtons_[k])
            continue;
        funcButtons_[k]->down = funcButtons_[k] == sender;
        if (funcButtons_[k] == sender) {
            lowerIndicator_ = static_cast<int32_t>(k);
            matched = true;
        }
    }
    if (matched)
        UpdateLatestLegend();
}
