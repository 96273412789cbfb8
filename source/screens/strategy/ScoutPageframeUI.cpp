// The scout frame: warning rows marked by the kind filters, the two pool lists, and the busy indicator while
// the first warning list is awaited.
#include "screens/strategy/ScoutPageframeUI.h"

#include "controls/VCButton.h"
#include "datacenter/GameCenter.h"
#include "globalfunc/StringUtil.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/UIManager.h"

namespace {

// The page buttons the scout shows: the first two of the layout.
constexpr int32_t kShownPageButtons = 2;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Creation, show and geometry

void ScoutPageframeUI::OnCreate(UIBindings* bindings) {
    // Runs first because the base binds historyButton_, the button whose state decides the mode
    // throughout this class.
    StrategyPageframeUI::OnCreate(bindings);
    using Self = ScoutPageframeUI;
    // The index in the control's name is also the bit of the filter key: FilterLongButton2 becomes
    // key 16 + 4 = 20.
    for (int32_t i = 0; i < kFilterCount; ++i) {
        filterLong_[i] = kit::Bind<VCButton>(this, "FilterLongButton" + std::to_string(i), &Self::OnFilterButton);
        filterShort_[i] = kit::Bind<VCButton>(this, "FilterShortButton" + std::to_string(i), &Self::OnFilterButton);
    }
    allButton_ = kit::Bind<VCButton>(this, "AllButton", &Self::OnAllButton);
    longButton_ = kit::Bind<VCButton>(this, "LongButton", &Self::OnLongButton);
    shortButton_ = kit::Bind<VCButton>(this, "ShortButton", &Self::OnShortButton);
    okButton_ = kit::Bind<VCButton>(this, "OkButton", &Self::OnOkButton);
    // The HistoryButton is bound by the family base, which forwards its click to OnHistoryButton.
}

// Calls ViewPageframeUI directly, so the strategy base's show sequence, its ShowFrame hook and its
// release of keeps_ do not run for this frame.
void ScoutPageframeUI::OnVisibleChanged(bool visible) {
    ViewPageframeUI::OnVisibleChanged(visible);
    if (!visible) {
        // Leaving before the first warning list came must not leave every window busy.
        if (waiting_) {
            BroadcastBusy(false);
            waiting_ = false;
        }
        return;
    }
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(kStrategyBars);
    }
    FitToMainFrame();
    waiting_ = false;
    // A page left in pool mode comes back in warning mode: the show presses every filter, which pool mode
    // would leave disabled and unseen.
    SetDown(historyButton_, false);
    SetFiltersEnabled(true);
    // warningText_ outlives a hide. Only a show with no text yet empties the list and turns the
    // busy indicator on; the wait then ends in OnMessage or on the hide above.
    if (warningText_.empty()) {
        if (ViewStockUI* panel = GetStockPanel())
            panel->SetStockList({});
        BroadcastBusy(true);
        waiting_ = true;
    } else if (ViewStockUI* panel = GetStockPanel()) {
        panel->FillFromScoutJson(warningText_);
    }
    // SubscribeTopic acts only on an empty id, so clearing both makes the next Update subscribe
    // the pools again.
    pool_.id.clear();
    poolEmpty_.id.clear();
    kit::Show(okButton_, false);
    // AllButton must be down before PressAll, which copies its state to the filters. ApplyFilters
    // then collects all eight keys: 17, 18, 20, 24 and 33, 34, 36, 40.
    SetDown(allButton_, true);
    PressAll();
    ApplyFilters();
    kit::Show(addButton_, true);
}

void ScoutPageframeUI::FitToMainFrame() {
    if (!bgPanel_)
        return;
    FitPanelsToPage();
    // The OK button's lower edge meets the panel's: with top 100, height 600 and a button 40 high,
    // its top becomes 660.
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    if (okButton_)
        okButton_->top = bottom - okButton_->height;
    for (int32_t i = 0; i < kPageButtonCount; ++i)
        kit::Show(GetPageButton(i), false);
    for (int32_t i = 0; i < kShownPageButtons; ++i)
        kit::Show(GetPageButton(i), true);
    PlaceStockPanel();
    PlaceShownPanel();
}

// Goes past the strategy base's version, so no FuncButton is pressed and no page list is loaded
// here.
void ScoutPageframeUI::OnFirstUpdate() {
    ViewPageframeUI::OnFirstUpdate();
}

// ---------------------------------------------------------------------------------------------------------
// Live texts

void ScoutPageframeUI::Update(float dt) {
    StrategyPageframeUI::Update(dt);
    if (!IsVisible())
        return;
    // SubscribeTopic is true only in the update that subscribes, so the rest of the body runs once
    // per subscription and not in every frame.
    for (PoolTopic* pool : {&pool_, &poolEmpty_}) {
        if (!SubscribeTopic(pool->topic, pool->id))
            continue;
        // Reads the last body held for the topic at once, without waiting for a message to arrive.
        ReadPoolText(*pool);
        // pool_ belongs to LongButton and poolEmpty_ to ShortButton, the same pairing as in
        // ChooseSide.
        const VCButton* side = pool == &pool_ ? longButton_ : shortButton_;
        if (InPoolMode() && IsDown(side))
            ShowPool(*pool);
    }
}

void ScoutPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    switch (message.id) {
    case FinancialDrexoStomp::kMsgData:
        for (PoolTopic* pool : {&pool_, &poolEmpty_}) {
            if (!IsMessageOf(message, pool->id))
                continue;
            // The text is stored in warning mode too, so that ChooseSide has the latest one to
            // show when pool mode is entered.
            ReadPoolText(*pool);
            const VCButton* side = pool == &pool_ ? longButton_ : shortButton_;
            if (InPoolMode() && IsDown(side))
                ShowPool(*pool);
            *handled = true;
            break;
        }
        break;
    case PageHost::kMsgNoticeLongShort:
        if (waiting_) {
            BroadcastBusy(false);
            waiting_ = false;
        }
        // The new text is kept even in pool mode, where the rows stay as they are; OnHistoryButton
        // shows it on the way back.
        AssignJsonText(FinancialDrexoStomp::GetLastBody(kWarningTopic), warningText_, false);
        if (!InPoolMode())
            ShowWarnings();
        *handled = true;
        break;
    case FinancialDrexoStomp::kMsgError:
    case kMsgDayReset:
        // Empty ids make the next Update subscribe again. The message is not marked handled, so
        // the base receives it as well.
        pool_.id.clear();
        poolEmpty_.id.clear();
        break;
    default:
        break;
    }
    if (!*handled)
        StrategyPageframeUI::OnMessage(message, handled);
}

void ScoutPageframeUI::ReadPoolText(PoolTopic& pool) {
    AssignJsonText(FinancialDrexoStomp::GetLastBody(pool.topic), pool.text, false);
}

// Marks rows by filterSet_, not by the buttons, so presses not yet confirmed with OK have no
// effect when new warnings arrive. Filling comes first because the flags belong to the rows just
// filled.
void ScoutPageframeUI::ShowWarnings() {
    if (ViewStockUI* panel = GetStockPanel()) {
        panel->FillFromScoutJson(warningText_);
        panel->FlagRowsInSet(filterSet_);
    }
}

void ScoutPageframeUI::ShowPool(const PoolTopic& pool) {
    if (ViewStockUI* panel = GetStockPanel())
        panel->FillFromScoutJson(pool.text);
}

void ScoutPageframeUI::BroadcastBusy(bool on) {
    BroadcastMessage(GameCenter::kMsgBusy, on ? 1 : 0, 0, -1, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

bool ScoutPageframeUI::InPoolMode() const {
    // The mode has no field of its own. Without a HistoryButton in the layout the frame stays in
    // warning mode, since IsDown is false for null.
    return IsDown(historyButton_);
}

// Null for an index outside 0 to 3, for a side other than the two constants, and for a button the
// layout lacks.
VCButton* ScoutPageframeUI::GetFilterButton(int32_t side, int32_t index) const {
    if (index < 0 || index >= kFilterCount)
        return nullptr;
    if (side == kLongSide)
        return filterLong_[index];
    return side == kShortSide ? filterShort_[index] : nullptr;
}

// Sets the state alone and runs no click handler, so the handlers can press one another's buttons
// without recursion.
void ScoutPageframeUI::SetDown(VCButton* button, bool down) {
    if (button)
        button->down = down;
}

bool ScoutPageframeUI::IsDown(const VCButton* button) {
    return button && button->down;
}

// LongButton and ShortButton are left out because in pool mode they choose the list.
void ScoutPageframeUI::SetFiltersEnabled(bool enabled) {
    if (allButton_)
        allButton_->SetEnabled(enabled);
    for (int32_t i = 0; i < kFilterCount; ++i) {
        for (VCButton* button : {filterLong_[i], filterShort_[i]}) {
            if (button)
                button->SetEnabled(enabled);
        }
    }
}

// AllButton has already flipped itself when its handler gets here, so a second click releases
// everything. The filters take effect only in ApplyFilters, hence the OK button.
void ScoutPageframeUI::PressAll() {
    const bool down = IsDown(allButton_);
    for (int32_t i = 0; i < kFilterCount; ++i) {
        SetDown(filterLong_[i], down);
        SetDown(filterShort_[i], down);
    }
    SetDown(longButton_, down);
    SetDown(shortButton_, down);
    kit::Show(okButton_, true);
}

// Rebuilds the applied set from the buttons: with long filter 0 and short filter 2 down it holds
// 16 + 1 = 17 and 32 + 4 = 36. With none down the set is empty. OK is hidden because nothing is
// left to confirm.
void ScoutPageframeUI::ApplyFilters() {
    kit::Show(okButton_, false);
    filterSet_.clear();
    for (int32_t i = 0; i < kFilterCount; ++i) {
        if (IsDown(filterLong_[i]))
            filterSet_.insert(FilterKey(kLongSide, i));
        if (IsDown(filterShort_[i]))
            filterSet_.insert(FilterKey(kShortSide, i));
    }
    if (ViewStockUI* panel = GetStockPanel())
        panel->FlagRowsInSet(filterSet_);
}

// Sets both side buttons outright, so clicking the pressed side leaves it pressed instead of
// releasing it.
void ScoutPageframeUI::ChooseSide(bool longSide) {
    SetDown(longButton_, longSide);
    SetDown(shortButton_, !longSide);
    // Pool mode switches lists at once and returns before the filter buttons, which are disabled
    // there.
    if (InPoolMode()) {
        ShowPool(longSide ? pool_ : poolEmpty_);
        return;
    }
    SetDown(allButton_, false);
    for (int32_t i = 0; i < kFilterCount; ++i) {
        SetDown(filterLong_[i], longSide);
        SetDown(filterShort_[i], !longSide);
    }
    kit::Show(okButton_, true);
}

// After a single change the three group buttons may no longer match the filters, so they are
// released, even if the click completes a side.
void ScoutPageframeUI::OnFilterButton(VisualComponent*, const VCEventArgs&) {
    SetDown(allButton_, false);
    SetDown(longButton_, false);
    SetDown(shortButton_, false);
    kit::Show(okButton_, true);
}

void ScoutPageframeUI::OnAllButton(VisualComponent*, const VCEventArgs&) {
    PressAll();
}

void ScoutPageframeUI::OnLongButton(VisualComponent*, const VCEventArgs&) {
    ChooseSide(true);
}

void ScoutPageframeUI::OnShortButton(VisualComponent*, const VCEventArgs&) {
    ChooseSide(false);
}

void ScoutPageframeUI::OnOkButton(VisualComponent*, const VCEventArgs&) {
    ApplyFilters();
}

void ScoutPageframeUI::OnHistoryButton() {
    // The HistoryButton has already flipped, so this tests the mode being entered. filterSet_ is
    // left alone here, because the way back rebuilds the buttons from it.
    if (InPoolMode()) {
        SetDown(allButton_, false);
        SetDown(longButton_, false);
        SetDown(shortButton_, false);
        for (int32_t i = 0; i < kFilterCount; ++i) {
            SetDown(filterLong_[i], false);
            SetDown(filterShort_[i], false);
        }
        SetFiltersEnabled(false);
        kit::Show(okButton_, false);
        // InPoolMode is true by now, so this presses LongButton and shows pool_ without touching
        // the filters.
        ChooseSide(true);
        return;
    }
    SetFiltersEnabled(true);
    bool allLong = true;
    bool allShort = true;
    // Restores the applied filter; presses that were never confirmed are lost. With the set 17,
    // 18, 20, 24 all long filters and LongButton go down, while ShortButton and AllButton stay up.
    for (int32_t i = 0; i < kFilterCount; ++i) {
        const bool longOn = filterSet_.count(FilterKey(kLongSide, i)) > 0;
        const bool shortOn = filterSet_.count(FilterKey(kShortSide, i)) > 0;
        SetDown(filterLong_[i], longOn);
        SetDown(filterShort_[i], shortOn);
        allLong = allLong && longOn;
        allShort = allShort && shortOn;
    }
    SetDown(longButton_, allLong);
    SetDown(shortButton_, allShort);
    SetDown(allButton_, allLong && allShort);
    ShowWarnings();
}
