// The broker-strategy page frame: binding, showing, the strategy request and its reply, fitting.
#include "screens/bonds/PowerCBPageframeUI.h"

#include <sstream>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "screens/bonds/BondPages.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/PageHost.h"

PowerCBPageframeUI::PowerCBPageframeUI() = default;
PowerCBPageframeUI::~PowerCBPageframeUI() = default;

void PowerCBPageframeUI::OnCreate(UIBindings* bindings) {
    ViewPageframeUI::OnCreate(bindings);
    kit::BindFamily(this, strategyButtons_, "FuncButton", &PowerCBPageframeUI::OnStrategyUp, kHandlerMouseUp);
    // The info button is bound to a handler named for doing nothing and hidden at once, so this
    // frame does not offer it.
    infoButton_ = kit::Hidden(kit::Bind<VCButton>(this, "InfoButton", &ViewPageframeUI::OnNothing));
}

void PowerCBPageframeUI::OnVisibleChanged(bool visible) {
    if (!visible) {
        // A reply still under way matches no set once released: the hidden frame takes none.
        keeps_.ReleaseAll();
        // The id belongs to a set that has just been released; clearing it keeps a later
        // SelectStrategy from asking with a stale id.
        strategySet_ = KeepId::kNone;
        ViewPageframeUI::OnVisibleChanged(false);
        return;
    }
    // Showing goes straight to CustomUI, past ViewPageframeUI's own handling, and the steps below
    // take its place. Hiding does go through ViewPageframeUI, so a change there affects only that
    // half.
    CustomUI::OnVisibleChanged(true);
    // The set must exist before the first-update step, because SelectStrategy asks through its id.
    KeepStrategySet();
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(bonds::kPageBars);
        host->SetTitle("");
    }
    FitToMainFrame();
    SelectStock("", "");
    if (bgPanel_)
        SetSize(bgPanel_->width, bgPanel_->height);
    currentPage_ = nullptr;
    currentPageId_.clear();
    // The next update runs the first-update step, which asks for the current strategy again.
    firstUpdateDone_ = false;
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetHeaderIndex(0);
}

void PowerCBPageframeUI::OnFirstUpdate() {
    ShowAnalysisPanel(GetPageButton(GetSelectedPageButton()));
    ClearDescription();
    SelectStock("", "");
    // strategyIndex_ outlives hiding, so the strategy chosen last is pressed and asked for again.
    SelectStrategy(GetStrategyButton(strategyIndex_));
}

void PowerCBPageframeUI::ReloadPages() {
    currentPage_ = nullptr;
    ForgetSelectedStock();
    LoadGroups();
}

// Finds the button by address and leaves it as the only one down. A null or foreign button
// releases them all, but the stored index stays and nothing is asked.
void PowerCBPageframeUI::SelectStrategy(const VisualComponent* button) {
    int32_t chosen = -1;
    for (int32_t i = 0; i < kStrategyButtons; ++i) {
        VCButton* strategy = strategyButtons_[static_cast<size_t>(i)];
        if (!strategy)
            continue;
        strategy->down = strategy == button;
        if (strategy == button)
            chosen = i;
    }
    if (chosen < 0)
        return;
    // Stored before AskNow, because the request reads strategyIndex_ when it is sent; the other
    // way round could ask for the previous strategy.
    strategyIndex_ = chosen;
    if (ViewStockUI* panel = GetStockPanel())
        panel->ForgetScrollStock();
    KeptSets::AskNow(strategySet_);
}

void PowerCBPageframeUI::KeepStrategySet() {
    // Earlier sets go first, so showing the frame repeatedly does not pile up requests for the
    // same reply.
    keeps_.ReleaseAll();
    KeptData strategy = kit::ChainStep(
        *this, "broker strategy", GameCenter::kMsgOrvathBrokerStrategy, KeptToken::kOrvath,
        [this](GameCenter& center, const std::string& tag) {
            // The button is looked up at sending time and its hint names the strategy. A missing
            // button makes the step report false, with no request sent.
            const VCButton* button = GetStrategyButton(strategyIndex_);
            return button && center.RequestOrvathBrokerStrategy(button->hint, tag, true);
        },
        [this] { ShowStrategyStocks(); }, false);
    // Asked by the strategy buttons; a failure is shown and waits for the next press or showing.
    strategy.retryDelay = KeptSets::kOnDemand;
    strategySet_ = keeps_.Keep(std::move(strategy));
}

void PowerCBPageframeUI::ShowStrategyStocks() {
    GameCenter* center = GameCenter::Instance();
    ViewStockUI* panel = GetStockPanel();
    if (!center || !panel)
        return;
    // Empty pieces (two commas in a row) name no stock.
    std::vector<std::string> symbols;
    std::istringstream in(center->strategySymbols);
    // A reply of "1101,,2330" gives two symbols. An empty reply gives none, and the panel then
    // receives an empty list in place of the previous strategy's stocks.
    for (std::string piece; std::getline(in, piece, ',');) {
        if (!piece.empty())
            symbols.push_back(piece);
    }
    panel->SetStockList(symbols);
}

void PowerCBPageframeUI::OnStrategyUp(VisualComponent* sender, const VCEventArgs&) {
    SelectStrategy(sender);
}

void PowerCBPageframeUI::FitToMainFrame() {
    if (!bgPanel_)
        return;
    // Comes first, because the frame takes its size from the background panel just below.
    FitPanelsToPage();
    SetSize(bgPanel_->width, bgPanel_->height);
    for (int32_t i = 0; i <= kLastPageButton; ++i)
        kit::Show(GetPageButton(i), true);
    // Runs leftward from the anchor button, which stays put, since each place needs its right
    // neighbour's final one. With the anchor at 500 and widths of 80 the next two stand at 420 and
    // 340. Where a button is missing, its left neighbour keeps its place.
    for (int32_t i = kAnchorPageButton - 1; i >= 0; --i) {
        VCButton* button = GetPageButton(i);
        VCButton* next = GetPageButton(i + 1);
        if (button && next)
            button->left = next->left - button->width;
    }
    ArrangeControls(ProductRole());
    PlaceStockPanel();
    PlaceShownPanel();
}
