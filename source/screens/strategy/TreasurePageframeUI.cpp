// The Treasure page frame: its timed treasure lists, the combined view and the rows they build.
#include "screens/strategy/TreasurePageframeUI.h"

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "globalfunc/MarketRules.h"
#include "screens/lists/ViewStockUI.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The product whose members have the five alerts marked as seen while the page is shown.
constexpr int32_t kTreasureAlertRole = 1;

}  // namespace

// The base runs first, so the handler bound here afterwards is the one that stands for the
// FuncButtons. A press then goes through ChooseList instead of the strategy sets.
void TreasurePageframeUI::OnCreate(UIBindings* bindings) {
    StrategyPageframeUI::OnCreate(bindings);
    for (VCButton* button : funcButtons_)
        kit::BindHandler(button, this, &TreasurePageframeUI::OnTreasureFuncButton);
}

void TreasurePageframeUI::ShowFrame() {
    kit::Show(addButton_, true);
    // Both steps are repeated in ChooseList, so the list starts under the same header whether the
    // frame is shown or a list is chosen.
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->ForgetScrollStock();
        panel->SetHeaderIndex(kHeaderIndex);
    }
    PageHost* host = GetHost();
    if (host && ProductRole() == kTreasureAlertRole)
        host->MarkAlertsShown();
}

// The ids are plain handles into the frame's kept sets. Setting them to kNone on hiding keeps the
// getters and a later AskNow from using a handle whose set is gone.
void TreasurePageframeUI::OnVisibleChanged(bool visible) {
    StrategyPageframeUI::OnVisibleChanged(visible);
    if (!visible)
        firstSet_ = secondSet_ = symbolSet_ = KeepId::kNone;  // released with the frame's other sets
}

// Puts the frame into a fixed starting state: no stock selected, history released and the first
// timed list chosen. The history button is released before ChooseList, so the button's state
// agrees with the single list being shown.
void TreasurePageframeUI::OnFirstUpdate() {
    ShowAnalysisPanel(GetPageButton(GetSelectedPageButton()));
    ClearDescription();
    SelectStock("", "");
    if (historyButton_)
        historyButton_->down = false;
    // The combined view may have been left with the frame hidden: its lists' buttons come back with it.
    kit::ShowAll({funcButtons_[0], funcButtons_[1]}, true);
    ChooseList(funcButtons_[0]);
    BringPanelsToFront();
}

void TreasurePageframeUI::OnTreasureFuncButton(VisualComponent* sender, const VCEventArgs&) {
    ChooseList(dynamic_cast<VCButton*>(sender));
}

// Moves the frame to one timed list: press state first, then the list header, then the kept sets.
// A null button releases every FuncButton, as none of them equals it.
void TreasurePageframeUI::ChooseList(VCButton* button) {
    for (VCButton* func : funcButtons_) {
        if (func)
            func->down = func == button;
    }
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->ForgetScrollStock();
        panel->SetHeaderIndex(kHeaderIndex);
    }
    // Any button but the first two has no list here, so nothing stays kept or asked. kind_ and the
    // rows already shown are left as they were.
    if (!button || (button != funcButtons_[0] && button != funcButtons_[1])) {
        keeps_.ReleaseAll();
        firstSet_ = secondSet_ = symbolSet_ = KeepId::kNone;
        return;
    }
    // kind_ must be set before KeepListSets, which reads it to decide what to keep.
    kind_ = button == funcButtons_[0] ? kKindFirst : kKindSecond;
    KeepListSets();
}

// Switches between the combined view and a single list by the button's down state. Released, it
// goes back through ChooseList, which drops the per-stock set; pressed, it keeps all three sets.
void TreasurePageframeUI::OnHistoryButton() {
    if (!historyButton_)
        return;
    if (!historyButton_->down) {
        kit::ShowAll({funcButtons_[0], funcButtons_[1]}, true);
        // Hiding the FuncButtons leaves their down flags alone, so the list chosen before the
        // combined view comes back. With neither down, or no second button, the first is taken.
        VCButton* pressed = funcButtons_[1] && funcButtons_[1]->down ? funcButtons_[1] : funcButtons_[0];
        ChooseList(pressed);
        return;
    }
    kit::ShowAll({funcButtons_[0], funcButtons_[1]}, false);
    kind_ = kKindAll;
    KeepListSets();
    GameCenter* center = GameCenter::Instance();
    // A per-stock list already held by the data center is shown at once without a new request.
    // Otherwise the rows wait for the set's changed callback.
    if (center && center->symbolTreasureList.Size() > 0)
        ShowTreasureRows();
    else
        KeptSets::AskNow(symbolSet_);
}

void TreasurePageframeUI::OnInfoButton() {
    std::string text;
    GetText(text, kTextInfo);
    if (PageHost* host = GetHost())
        host->OpenWarningPage({text});
}

// Builds the set of one timed list; zero means the first list, any other value the second. Name,
// message and request must all follow the same choice, or a reply would be matched to the wrong
// list.
KeepId TreasurePageframeUI::KeepTimedList(int32_t second) {
    KeptData list;
    list.name = std::string(GetClassName()) + (second ? " treasure 121" : " treasure 120");
    list.message = second ? GameCenter::kMsgDrexoTreasure121 : GameCenter::kMsgDrexoTreasure120;
    list.token = KeptToken::kNone;
    // second is captured by value because the callback runs long after this call has returned.
    list.send = [second](GameCenter& center, const std::string& tag) {
        return second ? center.RequestDrexoTreasureStocks121(true, tag)
                      : center.RequestDrexoTreasureStocks120(true, tag);
    };
    // Asked by the frame at once; the repeats keep to the session of a trading day.
    list.firstDelay = KeptSets::kOnDemand;
    list.period = kTreasurePeriod;
    list.due = [] {
        const GameCenter* center = GameCenter::Instance();
        return center && center->isTradingDay && IsSessionTime();
    };
    list.changed = [this] { ShowTreasureRows(); };
    // An expired member token is the Drexo service's business: the error box leaves it out.
    list.failed = [this](int32_t status) { ShowErrorCode(status); };
    return keeps_.Keep(std::move(list));
}

// Releases everything before keeping anew, so a set of the previous kind cannot go on repeating
// and rebuilding rows. The ids are cleared too, as only those the kind selects are assigned again.
void TreasurePageframeUI::KeepListSets() {
    keeps_.ReleaseAll();
    firstSet_ = secondSet_ = symbolSet_ = KeepId::kNone;
    if (kind_ & kKindFirst)
        firstSet_ = KeepTimedList(0);
    if (kind_ & kKindSecond)
        secondSet_ = KeepTimedList(1);
    // The mask leaves the bit that belongs to neither timed list: 7 & ~3 is 4. Kinds 1 and 2 give
    // 0 and skip this block, kind 7 enters it.
    if (kind_ & (kKindAll & ~(kKindFirst | kKindSecond))) {
        KeptData symbols;
        symbols.name = std::string(GetClassName()) + " treasure by stock";
        symbols.message = GameCenter::kMsgDrexoSymbolTreasure;
        symbols.token = KeptToken::kNone;
        symbols.send = [](GameCenter& center, const std::string& tag) {
            return center.RequestDrexoTreasureStocksBySymbol("", true, tag);
        };
        symbols.firstDelay = KeptSets::kOnDemand;
        symbols.changed = [this] { ShowTreasureRows(); };
        symbols.failed = [this](int32_t status) { ShowErrorCode(status); };
        symbolSet_ = keeps_.Keep(std::move(symbols));
    }
    // The timed sets are kept with an on-demand first delay, so without these calls the list would
    // not be asked at once. The per-stock set is left to OnHistoryButton, which asks only when no
    // rows are held yet.
    KeptSets::AskNow(firstSet_);
    KeptSets::AskNow(secondSet_);
}

void TreasurePageframeUI::ShowTreasureRows() {
    if (ViewStockUI* panel = GetStockPanel())
        panel->FillFromTreasure(kind_);
}
