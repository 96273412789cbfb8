// The bond induction panel: its layout modes, the bond-logic step, the trigger rows and description.
#include "screens/bonds/AnalyseCBInductionUI.h"

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/Clock.h"
#include "foundation/ConvertibleBondPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/MarketRules.h"
#include "screens/stock/AnalysisChartKit.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "screens/stock/AnalysisPanelKit.h"

namespace {

// Shows a stock either with its bond, in a chart, tab and trigger-row layout, or as one full-width
// chart, and fills the bond layout from a single bond-logic record. RunLastStepSoon arms a
// countdown that UpdateScreen runs down; RunLastStep then takes the record from the data centre or
// asks for it, and the reply passes through the same TakeBondLogic. While strategy_ holds a
// record, BuildDescription can fill the rows and the viewer, and IssueEventsOf can give the chart
// its events. A change of bond empties strategy_, so both stop until a matching record is taken.
std::unique_ptr<CustomUI> MakeBondInductionPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseCBInductionUI>(&stock);
}

constexpr int32_t kInductionLoadingText = 87;
constexpr int32_t kInductionNoStockText = 88;
// Both delays feed the one logicCountdown_, so arming either replaces what was left of the other.
constexpr float kInductionSoon = 0.1f;
constexpr float kInductionAfterOrvathToken = 5.0f;

}  // namespace

void RegisterAnalyseCBInductionUI() {
    RegisterAnalysisPanel("AnalyseCBInductionUI", &MakeBondInductionPanel);
}

AnalyseCBInductionUI::AnalyseCBInductionUI(SelectedStock* selected)
    : BondChartPanel(selected, kIndicatorCount) {
    // PaintsLower accepts 1 to 13, so 1 is the first usable lower indicator; 0 is valid for the
    // upper pane alone.
    lowerIndicator_ = 1;
    upperIndicator_ = 0;
}

void AnalyseCBInductionUI::BindScreenControls(kit::Required& required) {
    using Self = BondChartPanel;
    // The full-width panes use the base class's paint methods and start hidden; ApplyMode later
    // decides which layout is visible.
    fullChartPanel_ = kit::Hidden(BindChartPane<Self>(this, "FullChartPanel", &Self::PaintChartPane));
    fullVolumePanel_ = kit::Hidden(BindChartPane<Self>(this, "FullVolumePanel", &Self::PaintSubCharts));
    fullFilterPanel_ = kit::Hidden(kit::Bind(this, "FullFilterPanel"));
    noDataLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    triggerListBox_ = kit::Bind<VCListBox>(this, "TriggerListBox", &AnalyseCBInductionUI::PaintTriggerRow,
                                           kHandlerItemDraw);
    required.push_back({"FullChartPanel", fullChartPanel_});
    required.push_back({"FullVolumePanel", fullVolumePanel_});
    required.push_back({"FullFilterPanel", fullFilterPanel_});
    required.push_back({"NoDataLabel", noDataLabel_});
    required.push_back({"TriggerListBox", triggerListBox_});
}

void AnalyseCBInductionUI::LayoutScreen() {
    const int32_t right = bgPanel_->left + bgPanel_->width;
    triggerListBox_->width = cardViewer_->width;
    triggerListBox_->itemWidth = triggerListBox_->width;
    // A condition and its mark share a row, so six rows of a readable height fit above the description.
    if (triggerListBox_->headers.size() != 2)
        triggerListBox_->SetHeaders({"", ""});
    // The label column takes the remainder, so the two widths add up to the list's width despite
    // the integer division: 402 gives 100 for the mark and 302 for the label.
    const int32_t markWidth = triggerListBox_->width / 4;
    triggerListBox_->columnWidths = {triggerListBox_->width - markWidth, markWidth};
    fullFilterPanel_->top = filterPanel_->top;
    fullFilterPanel_->width = bgPanel_->width;
    // The full charts end where their price texts still fit inside the panel.
    for (VisualComponent* full : {fullChartPanel_, fullVolumePanel_})
        full->width = std::max(0, right - full->left - std::max(numLabel_->width, yPanel_->width));
    kit::Show(funcButtons_.front(), false);
    fullVolumePanel_->height = volumePanel_->height;
    fullVolumePanel_->top = volumePanel_->top;
    // Keeps the bottom edge level with the bond layout's chart, whatever the full chart's own top:
    // a chart at top 40 with height 300 and a full chart at top 60 give 280. The lower bound of 0
    // prevents a negative height.
    fullChartPanel_->height = std::max(0, chartPanel_->top + chartPanel_->height - fullChartPanel_->top);
}

// The visibility of the full chart is itself the mode; there is no separate flag. Before the
// controls are bound the pointer is null and the bond layout is assumed.
bool AnalyseCBInductionUI::IsFullMode() const {
    return fullChartPanel_ && fullChartPanel_->visible;
}

VisualComponent* AnalyseCBInductionUI::ShownChartPanel() const {
    return IsFullMode() ? fullChartPanel_ : chartPanel_;
}

VisualComponent* AnalyseCBInductionUI::ShownVolumePanel() const {
    return IsFullMode() ? fullVolumePanel_ : volumePanel_;
}

void AnalyseCBInductionUI::ApplyMode(bool fromStockChange) {
    const std::string stockNo = StockNo();
    // Both codes are needed: a stock without a bond, or no stock at all, gets the full-width
    // chart.
    const bool bondMode = !stockNo.empty() && !ItemBondCode().empty();
    GetText(noDataLabel_->caption, stockNo.empty() ? kInductionNoStockText : kInductionLoadingText);
    kit::ShowAll({chartPanel_, volumePanel_, cardViewer_, separatePanel2_, filterPanel_, triggerListBox_},
                 bondMode);
    kit::ShowAll({fullChartPanel_, fullVolumePanel_, fullFilterPanel_}, !bondMode);
    if (bondMode) {
        // The separator stops where the second one begins: with the background's left at 10 and
        // the second separator's at 610 it is 600 wide.
        separatePanel_->width = separatePanel2_->left - bgPanel_->left;
        scrollBar0_->width = filterPanel_->width;
    } else {
        separatePanel_->width = bgPanel_->width;
        scrollBar0_->width = std::max(0, fullChartPanel_->width);
    }
    // Reopening the panel in bond mode leaves the tab group as it was; a stock change shows it
    // again, and the full-width mode hides it in either case.
    if (fromStockChange || !bondMode)
        kit::Show(groupPanel_, bondMode);
    stack_.FitWidth(WindowWidth());
}

void AnalyseCBInductionUI::ClearScreenState() {
    triggerListBox_->SetItems({});
    strategy_.reset();
    // Back to its initial value, so a step armed for the previous stock is not left pending.
    logicCountdown_ = 0.0f;
}

// The layout is chosen again on showing, because OnSelectedStockChanged skips ApplyMode while the
// panel is hidden.
void AnalyseCBInductionUI::OnVisibleChanged(bool visible) {
    BondChartPanel::OnVisibleChanged(visible);
    if (visible && ControlsComplete())
        ApplyMode(false);
}

void AnalyseCBInductionUI::OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) {
    BondChartPanel::OnSelectedStockChanged(changed, change);
    if (!IsVisible() || !ControlsComplete())
        return;
    // Another stock may change the mode, so the layout is redone. The same stock keeps its layout
    // but drops the record, which RunLastStep has to take again.
    if (change == SelectedStock::Change::kStock)
        ApplyMode(true);
    else if (change == SelectedStock::Change::kSameStock)
        strategy_.reset();
}

// A bond whose expiry text is shorter than ten characters keeps its tab, since no date can be read
// from it.
bool AnalyseCBInductionUI::TakesTab(const ConvertibleBondPreset& bond) const {
    if (bond.expiryDate.size() < 10)
        return true;
    std::tm expiry{};
    ParseDateTime(bond.expiryDate, expiry);
    std::tm now{};
    GetMarketTime(now);
    // The tab goes once now is past the expiry: at the exact moment the difference is 0 and the
    // tab stays, one second later it is 1 and the tab is dropped.
    return !(DiffTimeSeconds(now, expiry) > 0.0);
}

void AnalyseCBInductionUI::OnBondChanged() {
    strategy_.reset();
}

void AnalyseCBInductionUI::RunLastStepSoon() {
    logicCountdown_ = kInductionSoon;
}

void AnalyseCBInductionUI::KeepScreenSets() {
    logicSet_ = keeps_.Keep(kit::ChainStep(
        *this, "bond logic", GameCenter::kMsgOrvathBondLogic, KeptToken::kOrvath,
        [this](GameCenter& center, const std::string& tag) {
            // Nothing is requested while no bond is selected.
            return !bondCode_.empty() && center.RequestOrvathBondLogic(bondCode_, tag, true);
        },
        [this] {
            // A late reply for the bond of a previous tab is not this bond's record.
            if (IsVisible() && TakeBondLogic())
                BuildDescription();
        },
        true));
}

// The data centre holds one bond-logic record, whichever bond it was asked for, so text1 must
// match bondCode_. On false strategy_ is left as it was.
bool AnalyseCBInductionUI::TakeBondLogic() {
    GameCenter* center = GameCenter::Instance();
    if (!center || bondCode_.empty() || center->bondLogic.text1 != bondCode_)
        return false;
    // A copy, so a later reply for another bond cannot change what this panel shows.
    strategy_ = center->bondLogic;
    return true;
}

void AnalyseCBInductionUI::RunLastStep() {
    if (bondCode_.empty())
        return;
    // The old rows go before the record is looked up, so they do not stay under the new bond while
    // a request is under way.
    triggerListBox_->SetItems({});
    if (TakeBondLogic())
        BuildDescription();
    else
        KeptSets::AskNow(logicSet_);
}

void AnalyseCBInductionUI::UpdateScreen(float dt) {
    if (StockNo().empty())
        return;
    // Without a stock the countdown stands still, because of the return above. dataReady_ is set
    // once the step has run, even if the record is still to come.
    if (kit::RunsOut(logicCountdown_, dt)) {
        RunLastStep();
        dataReady_ = true;
    }
}

bool AnalyseCBInductionUI::OnScreenMessage(const UIMessage& message) {
    switch (message.id) {
        case GameCenter::kMsgOrvathToken:
            // A token matters here while no record is held; the longer delay then replaces any
            // shorter one still running.
            if (charts::Status(message) == 0 && !strategy_)
                logicCountdown_ = kInductionAfterOrvathToken;
            return false;
        case GameCenter::kMsgOrvathBondLogic:
            return true;
        default:
            return false;
    }
}

bool AnalyseCBInductionUI::IssueEventsOf(bondterms::IssueEvents& events) const {
    if (!strategy_)
        return false;
    // Derived from strategy_ at each call, so there is no second copy to keep in step with it. On
    // false the caller's events are untouched.
    events = bondterms::EventsOf(*strategy_);
    return true;
}

void AnalyseCBInductionUI::SetDayTexts(BondIndicatorBar& bar, int32_t year, int32_t month,
                                       int32_t day) const {
    BondChartPanel::SetDayTexts(bar, year, month, day);
    // Runs after the base class has filled the day's texts, because it replaces the pickDate text.
    GetText(bar.pickDate, 105, year, month, day);
}

// Draws with the label's caption, which ApplyMode set according to whether a stock is selected.
void AnalyseCBInductionUI::PaintEmptyPane(VisualComponent* panel) {
    kit::DrawOver(noDataLabel_, panel);
}

// Does nothing without a record, so callers take one through TakeBondLogic first. The stock is
// needed for its last and reference prices.
void AnalyseCBInductionUI::BuildDescription() {
    if (!ControlsComplete() || !strategy_ || !stock)
        return;
    triggerListBox_->SetItems(bondterms::TriggerRows(*strategy_));
    const auto* preset = bondCode_.empty() ? nullptr : ConvertibleBondPreset::Find(bondCode_);
    cardViewer_->source.clear();
    if (preset)
        cardViewer_->source =
            bondterms::InductionDescription(*preset, stock->GetLastPrice(), stock->GetReferencePrice());
    // Without a preset row the viewer is emptied rather than left at the previous bond's terms.
    cardViewer_->Reformat(false, 0);
}

void AnalyseCBInductionUI::PaintTriggerRow(VisualComponent*, const VCEventArgs& args) {
    // The key counts cells, not rows: with two columns, even keys are labels and odd ones marks,
    // so key 5 is the mark of the third row.
    const int32_t index = args.key;
    if (index < 0 || static_cast<size_t>(index) >= triggerListBox_->items.size())
        return;
    const std::string& text = triggerListBox_->items[static_cast<size_t>(index)];
    VCCanvas& canvas = triggerListBox_->canvas;
    // The first two integers are the cell's left and top. Text starts at half the item height,
    // matching the middle alignment below: top 30 with height 24 gives 42. Without a rectangle the
    // canvas position is left alone.
    const auto* rect = static_cast<const int32_t*>(args.data);
    // The canvas font is changed for this cell and put back at the end, so the mark colours do not
    // carry over to later drawing.
    const VCFontStyle kept = canvas.font;
    canvas.font = triggerListBox_->font;
    if (rect)
        canvas.MoveTo(rect[0] + triggerListBox_->textPadding, rect[1] + triggerListBox_->itemHeight / 2);
    canvas.font.horizontalAlignment = kAlignLeft;
    canvas.font.verticalAlignment = kAlignMiddle;
    // Labels keep the list's colour; marks are red "Y", green "N", white otherwise.
    if (index % 2 != 0)
        canvas.font.textColor = text == "Y"   ? VCColor(0.882353f, 0.231373f, 0.231373f, 1.0f)
                                : text == "N" ? VCColor(0.192157f, 0.662745f, 0.192157f, 1.0f)
                                              : VCColor(1.0f, 1.0f, 1.0f, 1.0f);
    canvas.TextOut(text);
    canvas.font = kept;
}
