// The sector ranking page's spine: bindings, the Func, Type, Sort and Day buttons, the requests and their
// countdowns, the reply messages, the hand-over from the main frame, showing and sizing.
#include "screens/industry/IndustryPageframeUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "screens/industry/IndustryButtons.h"
#include "screens/lists/ViewStockUI.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "screens/stock/TradingHours.h"
#include "ui/LayoutScaling.h"
#include "ui/PageHost.h"
#include "ui/UIMessage.h"

namespace {

// The top bar's buttons the page wants: exit, logout, search and watch.
constexpr int32_t kIndustryPageBars =
    PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch | PageHost::kBarWatch;
// The page buttons the frame keeps of the base's row: the intraday chart and the K-line chart.
constexpr int32_t kIndustryPageButtons = 2;

}  // namespace

IndustryPageframeUI::IndustryPageframeUI() = default;
IndustryPageframeUI::~IndustryPageframeUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Creation

bool IndustryPageframeUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void IndustryPageframeUI::OnCreate(UIBindings* bindings) {
    // The base class goes first: BgPanel, BgBasePanel and StockListPanel are not bound in this
    // method, yet the required list below checks them.
    ViewPageframeUI::OnCreate(bindings);
    using Self = IndustryPageframeUI;
    // A button's place in its family is the value the page stores: PressOnly's index goes straight
    // into func_, type_, sort_ or day_. Reordering the buttons in the layout would change what a
    // press means.
    kit::BindFamily(this, funcButtons_, "FuncButton", &Self::OnFuncButton);
    kit::BindFamily(this, typeButtons_, "TypeButton", &Self::OnTypeButton);
    kit::BindFamily(this, sortButtons_, "SortButton", &Self::OnSortButton);
    kit::BindFamily(this, dayButtons_, "DayButton", &Self::OnDayButton);
    industryBasePanel_ = kit::Bind(this, "IndustryBasePanel");
    industryListPanel_ = kit::Bind(this, "IndustryListPanel", &Self::OnListDown, kHandlerMouseDown);
    kit::BindHandler(industryListPanel_, this, &Self::OnListUp, kHandlerMouseUp);
    kit::BindHandler(industryListPanel_, this, &Self::PaintList, kHandlerPaint);
    hLinePanel_ = kit::Hidden(kit::Bind(this, "HLinePanel"));
    vLinePanel_ = kit::Bind(this, "VLinePanel");
    rateLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "RateLabel"));
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    diffLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DiffLabel"));
    hintLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "HintLabel"));
    topLabel_ = kit::Bind<VCLabel>(this, "TopLabel");
    industryRatePanel_ = kit::Bind(this, "IndustryRatePanel", &Self::OnRateMapDown, kHandlerMouseDown);
    kit::BindHandler(industryRatePanel_, this, &Self::OnRateMapUp, kHandlerMouseUp);
    kit::BindHandler(industryRatePanel_, this, &Self::PaintRateMap, kHandlerPaint);
    conceptBasePanel_ = kit::Bind(this, "ConceptBasePanel");
    conceptPanel_ = kit::Bind(this, "ConceptPanel", &Self::OnConceptDown, kHandlerMouseDown);
    kit::BindHandler(conceptPanel_, this, &Self::OnConceptUp, kHandlerMouseUp);
    kit::BindHandler(conceptPanel_, this, &Self::PaintConcepts, kHandlerPaint);
    hLineButton_ = kit::Hidden(kit::Bind<VCButton>(this, "HLineButton"));
    filterEdit_ = kit::Bind<VCEdit>(this, "FilterEdit", &Self::OnFilterChange, kHandlerChange);
    clearButton_ = kit::Bind<VCButton>(this, "ClearButton", &Self::OnClearButton);
    scrollBar0_ = kit::Bind<VCScrollBar>(this, "ScrollBar0");
    scrollBar3_ = kit::Bind<VCScrollBar>(this, "ScrollBar3");

    // Every control below is used unchecked afterwards; the base's placement ones too.
    kit::Required required = {{"IndustryBasePanel", industryBasePanel_},
                              {"IndustryListPanel", industryListPanel_},
                              {"HLinePanel", hLinePanel_},
                              {"VLinePanel", vLinePanel_},
                              {"RateLabel", rateLabel_},
                              {"NameLabel", nameLabel_},
                              {"DiffLabel", diffLabel_},
                              {"HintLabel", hintLabel_},
                              {"TopLabel", topLabel_},
                              {"IndustryRatePanel", industryRatePanel_},
                              {"ConceptBasePanel", conceptBasePanel_},
                              {"ConceptPanel", conceptPanel_},
                              {"HLineButton", hLineButton_},
                              {"FilterEdit", filterEdit_},
                              {"ClearButton", clearButton_},
                              {"ScrollBar0", scrollBar0_},
                              {"ScrollBar3", scrollBar3_},
                              {"BgPanel", bgPanel_},
                              {"BgBasePanel", bgBasePanel_},
                              {"StockListPanel", stockListPanel_}};
    kit::RequireAll(required, "FuncButton", funcButtons_);
    kit::RequireAll(required, "TypeButton", typeButtons_);
    kit::RequireAll(required, "SortButton", sortButtons_);
    kit::RequireAll(required, "DayButton", dayButtons_);
    // Without this return the wheel targets would be set up on controls that may be missing. The
    // other methods ask ControlsComplete() for the same reason.
    if (!RequireControls(required))
        return;
    // The wheel over the industry list moves ScrollBar3 and over the concept grid ScrollBar0, the
    // same pairs that share a height in FitToMainFrame.
    AddWheelTarget(industryListPanel_, scrollBar3_);
    AddWheelTarget(conceptPanel_, scrollBar0_);
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

void IndustryPageframeUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // The buttons form a chain: this handler replays the remembered sort button, that one the
    // remembered day button, and the day handler builds the rows or asks for them. Entering at any
    // level therefore applies the levels below it with their last choices.
    const int32_t chosen = industry::PressOnly(funcButtons_, sender);
    if (chosen < 0)
        return;
    func_ = chosen;
    // The selected stock and key belong to the rows of the family being left, so they are dropped
    // before the new rows are built.
    ForgetSelectedStock();
    selectedKey_.clear();
    // The held rankings may belong to the other family, so the next update asks for them again
    // with the new func_, whatever day is chosen.
    rankingCountdown_ = kSoon;
    if (ViewStockUI* panel = stockPanel_.GetOpened())
        panel->ForgetScrollStock();
    OnSortButton(sortButtons_[static_cast<size_t>(sort_)], VCEventArgs{});
}

void IndustryPageframeUI::OnSortButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // A sender outside the family returns before sort_ changes, and the chain to the day button
    // does not run.
    const int32_t chosen = industry::PressOnly(sortButtons_, sender);
    if (chosen < 0)
        return;
    sort_ = chosen;
    OnDayButton(dayButtons_[static_cast<size_t>(day_)], VCEventArgs{});
}

void IndustryPageframeUI::OnDayButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t chosen = industry::PressOnly(dayButtons_, sender);
    if (chosen < 0)
        return;
    day_ = chosen;
    // Rankings another screen's reply left under the other family are asked for again on the next frame.
    if (day_ == 0 && !RankingsHeld())
        rankingCountdown_ = kSoon;
    // Day 0 builds at once from what is held. Another day needs all the summary lists filled for
    // the current family; if one is empty or belongs to the other family, the whole summary is
    // asked for and the rows wait for its reply.
    if (day_ == 0 || SummariesHeld())
        BuildRows();
    else
        KeptSets::AskNow(summarySet_);
}

void IndustryPageframeUI::OnTypeButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t chosen = industry::PressOnly(typeButtons_, sender);
    if (chosen < 0)
        return;
    type_ = chosen;
    // Both views' controls are hidden first and then only the chosen view's are shown, so the
    // result does not depend on which view was up before.
    kit::ShowAll({conceptBasePanel_, conceptPanel_, filterEdit_, clearButton_, industryRatePanel_,
                  industryListPanel_, industryBasePanel_, vLinePanel_, scrollBar0_, scrollBar3_},
                 false);
    kit::ShowAll(funcButtons_, false);
    kit::ShowAll(dayButtons_, false);
    kit::ShowAll(sortButtons_, false);
    // The two views share this caption: it holds a concept's name in one and a sector in the
    // other, and the stock requests send it as it stands. It is emptied so that one view's name is
    // not requested as the other's.
    topLabel_->caption.clear();
    ForgetSelectedStock();
    // The qualified name calls the base class's own version, even where this class overrides it,
    // and empty texts clear the stock held there.
    ViewPageframeUI::SelectStock("", "");
    if (ViewStockUI* panel = stockPanel_.GetOpened()) {
        panel->ClearRows();
        panel->ForgetScrollStock();
    }
    // A countdown of 0 is off. The concept view leaves it so and asks for no rankings; the
    // industry view arms it again further down.
    rankingCountdown_ = 0.0f;
    if (type_ == kConceptView) {
        kit::ShowAll({conceptBasePanel_, conceptPanel_, scrollBar0_, filterEdit_, clearButton_}, true);
        // The flags are all cleared before the first item is marked, so exactly one concept is
        // selected when there are items. With none, the caption stays empty and no stocks are
        // asked for.
        for (ConceptItem& item : conceptItems_)
            item.selected = false;
        if (!conceptItems_.empty()) {
            conceptItems_.front().selected = true;
            // The caption has to be set before the request, because the request reads the
            // concept's name from it.
            topLabel_->caption = conceptItems_.front().name;
            RequestConceptStocks();
        }
        return;
    }
    kit::ShowAll({industryBasePanel_, industryRatePanel_, industryListPanel_, vLinePanel_, scrollBar3_},
                 true);
    kit::ShowAll(funcButtons_, true);
    kit::ShowAll(dayButtons_, true);
    kit::ShowAll(sortButtons_, true);
    // The hand-over must come before the Func button is replayed, since it may change func_;
    // afterwards the buttons and rows would still show the old family.
    TakeHandOver();
    OnFuncButton(funcButtons_[static_cast<size_t>(func_)], VCEventArgs{});
    // This has to follow OnFuncButton, which empties selectedKey_; set earlier, the selection
    // taken from the caption would be lost.
    selectedKey_ = topLabel_->caption;
    ForgetSelectedStock();
    rankingCountdown_ = kSoon;
}

void IndustryPageframeUI::OnClearButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // Setting the text reports the change, which rebuilds the grid.
    filterEdit_->SetText("");
    filterEdit_->SetFocus();
}

void IndustryPageframeUI::OnFilterChange(VisualComponent*, const VCEventArgs&) {
    BuildConceptItems();
}

void IndustryPageframeUI::TakeHandOver() {
    PageHost* host = GetHost();
    if (!host)
        return;
    const std::string code = host->GetIndustryCode();
    const std::string name = host->GetIndustryName();
    // With nothing handed over, func_ and the caption keep their values. If both texts are present
    // the name wins, so the page opens on the sectors and the code is not used.
    if (name.empty() && code.empty())
        return;
    // A stock's industry names a sector; a main sector comes as a code.
    func_ = name.empty() ? kMainSectors : kSectors;
    topLabel_->caption = name.empty() ? code : name;
    // The texts are consumed once. Left in the host, they would pull the page back to the same
    // sector at the next show or type press.
    host->ClearIndustryTexts();
}

// ---------------------------------------------------------------------------------------------------------
// Requests and the update

const char* IndustryPageframeUI::SectorsKey() const {
    // This key marks which family filled a shared GameCenter list. The two checks below compare
    // against it, so they follow func_ and their answers can change with a Func press alone.
    return func_ == kMainSectors ? GameCenter::kMainSectorsKey : GameCenter::kSectorsKey;
}

bool IndustryPageframeUI::SummariesHeld() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return false;
    // Each period must be non-empty as well as belong to the family: one empty period out of
    // several makes the result false.
    return std::all_of(std::begin(center->sectorSummaryLists), std::end(center->sectorSummaryLists),
                       [this](const GuardedList<GameCenter::Industry>& list) {
                           return list.Size() > 0 && GameCenter::SectorListIsFor(list, SectorsKey());
                       });
}

bool IndustryPageframeUI::RankingsHeld() {
    GameCenter* center = GameCenter::Instance();
    // Unlike the summaries, the size is not tested: a ranking that belongs to the right family
    // counts as held even when it is empty, so a day press does not keep asking for it.
    return center && GameCenter::SectorListIsFor(center->sectorLongRankingList, SectorsKey()) &&
           GameCenter::SectorListIsFor(center->sectorShortRankingList, SectorsKey());
}

// Wraps a request as a set that waits for AskNow. The retry delay is put in after ChainStep has
// filled the data, so the caller's value is the one that counts.
KeepId IndustryPageframeUI::KeepOnDemand(const char* what, int32_t message,
                                         std::function<bool(GameCenter&, const std::string&)> send,
                                         std::function<void()> changed, float retryDelay) {
    KeptData data =
        kit::ChainStep(*this, what, message, KeptToken::kData, std::move(send), std::move(changed), false);
    data.retryDelay = retryDelay;
    return keeps_.Keep(std::move(data));
}

void IndustryPageframeUI::KeepRequestSets() {
    // The old sets go first, so a repeated show does not leave two sets for one message, each
    // calling its own callback.
    keeps_.ReleaseAll();
    // Each reply is taken only while the page is shown; every request reads the Func and TopLabel it is sent
    // with.
    longRankingSet_ = KeepOnDemand(
        "long ranking", GameCenter::kMsgSectorLongRanking,
        [this](GameCenter& center, const std::string& tag) {
            return func_ == kMainSectors ? center.RequestMainSectorLongRanking(true, tag)
                                         : center.RequestSectorLongRanking(true, tag);
        },
        [this] { KeptSets::AskNow(shortRankingSet_); });
    // The long reply asks for this one, and this reply builds the rows, so both halves of the
    // ranking are in place by then. While a summary day is chosen the lists are still refreshed,
    // but the rows on screen are left alone.
    shortRankingSet_ = KeepOnDemand(
        "short ranking", GameCenter::kMsgSectorShortRanking,
        [this](GameCenter& center, const std::string& tag) {
            return func_ == kMainSectors ? center.RequestMainSectorShortRanking(true, tag)
                                         : center.RequestSectorShortRanking(true, tag);
        },
        [this] {
            if (day_ == 0)
                BuildRows();
        });
    summarySet_ = KeepOnDemand(
        "summary", GameCenter::kMsgSectorSummary,
        [this](GameCenter& center, const std::string& tag) {
            return func_ == kMainSectors ? center.RequestMainSectorSummary(true, tag)
                                         : center.RequestSectorSummary(true, tag);
        },
        [this] { BuildRows(); });
    // The caption is read when the request is sent, not when the set is made, so one set serves
    // whichever sector is selected. It must hold the wanted sector before AskNow is called.
    sectorStocksSet_ = KeepOnDemand(
        "sector stocks", GameCenter::kMsgSectorStocks,
        [this](GameCenter& center, const std::string& tag) {
            return func_ == kMainSectors ? center.RequestMainSectorStocks(topLabel_->caption, true, tag)
                                         : center.RequestSectorStocks(topLabel_->caption, true, tag);
        },
        [this] { OnSectorStocks(); });
    // A refused concept list is asked again after a while.
    conceptSet_ = KeepOnDemand(
        "concepts", GameCenter::kMsgConcept,
        [](GameCenter& center, const std::string& tag) { return center.RequestConcept(tag, true); },
        [this] { BuildConceptItems(); }, kConceptRetry);
    // This reads the same caption as the sector stocks; what keeps them apart is that OnTypeButton
    // empties the caption whenever the view changes.
    conceptStocksSet_ = KeepOnDemand(
        "concept stocks", GameCenter::kMsgConceptSymbol,
        [this](GameCenter& center, const std::string& tag) {
            return center.RequestConceptSymbol(topLabel_->caption, tag, true);
        },
        [this] { OnConceptStocks(); });
}

void IndustryPageframeUI::RequestSelectedStocks() {
    // With no sector chosen the caption is empty, and a request would carry no name, so nothing is
    // asked.
    if (!topLabel_->caption.empty())
        KeptSets::AskNow(sectorStocksSet_);
}

void IndustryPageframeUI::RequestConceptStocks() {
    if (!topLabel_->caption.empty())
        KeptSets::AskNow(conceptStocksSet_);
}

void IndustryPageframeUI::Update(float dt) {
    ViewPageframeUI::Update(dt);
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    // Only the long ranking is asked here; the short one follows from its reply. The next turn is
    // armed only on a trading day between 9:00 and 13:29, so later in the day the countdown runs
    // out once and then stays off.
    if (kit::RunsOut(rankingCountdown_, dt)) {
        KeptSets::AskNow(longRankingSet_);
        // Outside the session the ranking is asked once; a button or a show asks again.
        if (kit::TradingDayBetween(9, 0, 13, 29))
            rankingCountdown_ = kRankingPeriod;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void IndustryPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden frame leaves every message to the other screens; the replies reach the page's kept sets.
    if (!IsVisible() || !ControlsComplete())
        return;
    // The back message is taken before the base class sees it, so the page is left once and the
    // base cannot react to it too. Other messages go on to the base unchanged.
    if (message.id == kMsgBack) {
        if (PageHost* host = GetHost())
            host->ReturnToPreviousPage(true);
        *handled = true;
        return;
    }
    ViewPageframeUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Showing and sizing

void IndustryPageframeUI::OnVisibleChanged(bool visible) {
    ViewPageframeUI::OnVisibleChanged(visible);
    if (!visible) {
        // A hidden page asks for nothing; the next show keeps its sets and arms its countdown again.
        rankingCountdown_ = 0.0f;
        keeps_.ReleaseAll();
        return;
    }
    if (!ControlsComplete())
        return;
    // The sets must be made before the type button is pressed below, because that handler can ask
    // for rankings, summaries or concept stocks straight away.
    KeepRequestSets();
    if (PageHost* host = GetHost())
        host->ShowPageFrame(kIndustryPageBars);
    // Each show starts on the first type button, whatever view was up before hiding. func_, sort_
    // and day_ are kept, so the industry view returns with its last choices unless a hand-over
    // changes the family.
    OnTypeButton(typeButtons_[0], VCEventArgs{});
    GameCenter* center = GameCenter::Instance();
    // The concept list is shared data and may already be there from an earlier show, in which case
    // it is used without a request. Otherwise its reply builds the items.
    if (center && center->conceptList.Size() > 0)
        BuildConceptItems();
    else
        KeptSets::AskNow(conceptSet_);
}

void IndustryPageframeUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    // The order below matters: the panels are fitted first, then KeepStockListRoom may shorten the
    // lists, and only then do the line and the scroll bars copy the lists' heights. Copied
    // earlier, they could reach below the lists.
    FitPanelsToPage();
    SetSize(bgPanel_->width, bgPanel_->height);
    KeepStockListRoom();
    vLinePanel_->height = industryListPanel_->height;
    scrollBar3_->height = industryListPanel_->height;
    scrollBar0_->height = conceptPanel_->height;
    // The rows are rebuilt once the list has its final height, and the stock panel is placed last,
    // since the room it goes into may have moved up.
    BuildRows();
    // The base has kPageButtonCount page buttons; those with an index below kIndustryPageButtons
    // are shown and the rest hidden, each time the page is fitted.
    for (int32_t i = 0; i < kPageButtonCount; ++i)
        kit::Show(GetPageButton(i), i < kIndustryPageButtons);
    PlaceStockPanel();
    PlaceShownPanel();
}

void IndustryPageframeUI::KeepStockListRoom() {
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    // The minimum follows the page's width: at half the design width, half of kMinStockListHeight
    // is kept. The product is taken in 64 bits so that a wide page cannot overflow it before the
    // division.
    const auto minimum = static_cast<int32_t>(int64_t{kMinStockListHeight} * bgPanel_->width / kDesignWidth);
    // The lists above give up rows, never the map and the filter: a list panel's own height is all it yields.
    const int32_t give = std::clamp(stockListPanel_->top + minimum - bottom, 0,
                                    std::min(industryListPanel_->height, conceptPanel_->height));
    // For example, with a stock list top of 800, a minimum of 300 and a bottom of 1000, 100 is
    // lacking and each of the four panels gives 100. If the concept panel were only 60 high, all
    // would give 60. The base panels shrink by the same amount as the lists, which keeps the
    // margins between them.
    for (VisualComponent* control :
         {industryListPanel_, industryBasePanel_, conceptBasePanel_, conceptPanel_})
        control->height -= give;
    // The stock list's top rises by exactly what was given up, while its lower edge stays at the
    // page's bottom. In the first case above it runs from 700 to 1000 and gets its full 300; in
    // the second it starts at 740 and has to do with 260.
    stockListPanel_->top -= give;
    stockListPanel_->height = std::max(0, bottom - stockListPanel_->top);
}
