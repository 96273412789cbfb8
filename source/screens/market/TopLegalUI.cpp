// The institutional ranking screen's spine: binding, the mode, tab and range selections, the five sources
// kept by the data centre, building the eight row lists from them, the per-frame subscriptions and
// countdowns, and the resize.
#include "screens/market/TopLegalUI.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "foundation/ValueText.h"
#include "net/LumeriStockRegistry.h"
#include "net/LumeriStockStomp.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageArea.h"
#include "ui/PageHost.h"
#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

namespace {

// Shows rankings in eight row lists, of which the mode puts some on screen: four period lists in
// mode 0, two net lists in modes 1 and 2, two main-force lists in mode 3. SelectMode arranges the
// controls and then loads, directly for mode 3 and through SelectTab otherwise. A load empties its
// lists, appends rows from the data GameCenter holds and ends in LayoutRows. Missing data is asked
// for by ApplyRange or by the countdowns, and a reply runs the same load if its mode is on. The
// first Update selects the mode and starts the countdowns, and a day reset makes it do so again.
constexpr int32_t kTopLegalLayoutWidth = 1920;
constexpr int32_t kTopLegalLayoutHeight = 800;
constexpr int32_t kTopLegalMainForceRole = 3;
constexpr size_t kTopLegalTitleBytes = 31;
// The first checks of the four sources after the first update or the daily reset.
constexpr float kTopLegalFirstChecks[4] = {0.1f, 0.15f, 0.2f, 0.25f};

// Each list's scroll bar: 0 foreign, 1 credit, 2 self, 3 total.
constexpr int32_t kTopLegalListBar[TopLegalUI::kListCount] = {0, 1, 2, 3, 1, 3, 1, 3};
// Indexed by list number, so the order must agree with the bar table above, with ListInMode and
// with the load methods: 0 to 3 period, 4 and 5 net, 6 and 7 main-force.
constexpr const char* kTopLegalListPanelNames[TopLegalUI::kListCount] = {
    "ForeignListPanel", "CreditListPanel", "SelfListPanel",    "TotalListPanel",
    "ITrustPanel",      "ForeignIPanel",   "MForceRatioPanel", "MForceBuyPanel"};
constexpr const char* kTopLegalScrollBarNames[4] = {"ForeignScrollBar", "CreditScrollBar", "SelfScrollBar",
                                                    "TotalScrollBar"};

// The five sources, in the order of TopLegalUI's source slots. Each is asked when a countdown or a range
// change finds it missing; its reply reaches only the instance that asked, whichever one the windows offer it
// to first.
struct TopLegalSource {
    const char* name;
    int32_t message;
    KeptToken token;
    int32_t mode;  // the mode whose lists the reply rebuilds
    // A plain function pointer, so the lambdas in the table cannot capture; whatever they need
    // comes in as arguments.
    bool (*send)(GameCenter& center, const std::string& tag);
};
// KeepSources checks the number of entries but not their order. Swapping two would still compile,
// and a countdown would then ask for the wrong source.
const TopLegalSource kTopLegalSources[] = {
    {"period table", GameCenter::kMsgSectorData, KeptToken::kData, 0,
     [](GameCenter& center, const std::string& tag) { return center.RequestSectorData(true, tag); }},
    {"first net report", GameCenter::kMsgNyrelStrategy10024b, KeptToken::kData, 1,
     [](GameCenter& center, const std::string& tag) { return center.RequestNyrelStrategy10024b(true, tag); }},
    {"second net report", GameCenter::kMsgNyrelStrategy10025b, KeptToken::kData, 1,
     [](GameCenter& center, const std::string& tag) { return center.RequestNyrelStrategy10025b(true, tag); }},
    {"main-force buy list", GameCenter::kMsgOrvathBrokerD101, KeptToken::kOrvath, 3,
     [](GameCenter& center, const std::string& tag) {
         return center.RequestOrvathBrokerStrategyD101(tag, true);
     }},
    {"main-force sell list", GameCenter::kMsgOrvathBrokerD102, KeptToken::kOrvath, 3,
     [](GameCenter& center, const std::string& tag) {
         return center.RequestOrvathBrokerStrategyD102(tag, true);
     }},
};

GameCenter* TopLegalCenter() {
    return GameCenter::Instance();
}

const StockPreset* TopLegalFindStock(const std::string& code) {
    return StockPreset::Find(code);
}

}  // namespace

// Values out of range fall back to 0, so mode -1 becomes 0 and tab 5 becomes 0. Later code
// computes slots and picks buttons from both and counts on this.
TopLegalUI::TopLegalUI(int32_t mode, int32_t tab)
    : mode_(mode >= 0 && mode < kModeCount ? mode : 0), tab_(tab == 1 ? 1 : 0), keeps_(this) {
    sortSlots_.fill(kSortNone);
}

TopLegalUI::~TopLegalUI() = default;

// The new screen starts in the present mode and tab; the range, the rows and the sorting are not
// carried over.
std::unique_ptr<UI> TopLegalUI::New() const {
    return std::make_unique<TopLegalUI>(mode_, tab_);
}

bool TopLegalUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// Modes 1 and 2 share lists 4 and 5. Numbers outside the known lists or modes give false.
bool TopLegalUI::ListInMode(int32_t list, int32_t mode) {
    switch (mode) {
    case 0: return list >= 0 && list <= 3;
    case 1:
    case 2: return list == 4 || list == 5;
    case 3: return list == 6 || list == 7;
    default: return false;
    }
}

// Read afresh at each call, so a change of role takes effect at the next one. Without a data
// centre the answer is no.
bool TopLegalUI::MainForceOffered() {
    const GameCenter* center = TopLegalCenter();
    return center && center->serverRole == kTopLegalMainForceRole;
}

// Several lists share a bar: 1, 4 and 6 use bar 1, and 3, 5 and 7 use bar 3. That works because
// lists on the same bar belong to different modes and are not shown together.
VCScrollBar* TopLegalUI::GetListScrollBar(int32_t list) const {
    if (list < 0 || list >= kListCount)
        return nullptr;
    return scrollBars_[static_cast<size_t>(kTopLegalListBar[list])];
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void TopLegalUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = TopLegalUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    kit::Bind(this, "ExpPanel");
    kit::BindFamily(this, listBasePanels_, "ListBasePanel");
    kit::BindFamily(this, nameButtons_, "NameButton");
    kit::BindFamily(this, arrowButtons_, "ArrawButton");
    // The row and column templates are drawn by hand.
    kit::Hidden(kit::Bind(this, "MainLabel"));
    kit::BindFamily(this, titleLabels_, "TitleLabel");
    kit::ShowAll(titleLabels_, false);
    kit::BindFamily(this, groupPanels_, "GroupPanel");
    kit::ShowAll(groupPanels_, false);
    currStatePanel_ = kit::Hidden(kit::Bind(this, "CurrStatePanel"));
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    difLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "DifLabel"));
    volLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "VolLabel"));
    noticeLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoticeLabel"));
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    kit::BindFamily(this, captionLabels_, "CaptionLabel");
    kit::ShowAll(captionLabels_, false);
    kit::BindFamily(this, numLabels_, "NumLabel");
    kit::ShowAll(numLabels_, false);

    for (int32_t list = 0; list < kListCount; ++list) {
        VisualComponent* panel = kit::Bind(this, kTopLegalListPanelNames[list], &Self::OnRowDown, kHandlerMouseDown);
        kit::BindHandler(panel, this, &Self::OnRowUp, kHandlerMouseUp);
        // Lists 0 to 3 and lists 4 to 7 have different painters, while the row press handlers are
        // the same for all eight.
        kit::BindHandler(panel, this, list < 4 ? &Self::DrawPeriodPanel : &Self::DrawDetailPanel, kHandlerPaint);
        listPanels_[static_cast<size_t>(list)] = panel;
    }
    for (size_t i = 0; i < scrollBars_.size(); ++i)
        scrollBars_[i] = kit::Bind<VCScrollBar>(this, kTopLegalScrollBarNames[i]);
    kit::BindFamily(this, funcButtons_, "FuncButton", &Self::OnFuncButton);
    kit::BindFamily(this, dateButtons_, "DateButton", &Self::OnDateButton);
    kit::BindFamily(this, pageButtons_, "PageButton", &Self::OnPageButton);
    kit::BindFamily(this, fSortButtons_, "FSortButton", &Self::OnFSortButton);
    kit::BindFamily(this, sSortButtons_, "SSortButton", &Self::OnSSortButton);
    kit::BindFamily(this, iSortButtons_, "ISortButton", &Self::OnISortButton);
    kit::BindFamily(this, tSortButtons_, "TSortButton", &Self::OnTSortButton);

    // The two net-list titles are formats taking the side's caption; the layout keeps them in the hint.
    for (size_t i = 0; i < titleFormats_.size(); ++i) {
        // Taken here because SelectTab overwrites the caption with the finished title, after which
        // the format could no longer be read from it. A title without a hint gives its caption as
        // the format.
        if (const VCLabel* title = titleLabels_[4 + i])
            titleFormats_[i] = title->hint.empty() ? title->caption : title->hint;
    }

    if (bgPanel_)
        kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    for (int32_t list = 0; list < kListCount; ++list) {
        VisualComponent* panel = listPanels_[static_cast<size_t>(list)];
        VCScrollBar* bar = GetListScrollBar(list);
        // The control check comes further down, so either may still be null here. A shared bar is
        // registered once for each panel that uses it.
        if (panel && bar)
            AddWheelTarget(panel, bar);
    }

    // Every control the screen lays out, draws or reads unchecked.
    kit::Required required = {
        {"BgPanel", bgPanel_},         {"LinePanel", linePanel_}, {"CurrStatePanel", currStatePanel_},
        {"NameLabel", nameLabel_},     {"DifLabel", difLabel_},   {"VolLabel", volLabel_},
    };
    for (int32_t list = 0; list < kListCount; ++list)
        required.emplace_back(kTopLegalListPanelNames[list], listPanels_[static_cast<size_t>(list)]);
    for (size_t i = 0; i < scrollBars_.size(); ++i)
        required.emplace_back(kTopLegalScrollBarNames[i], scrollBars_[i]);
    kit::RequireAll(required, "GroupPanel", groupPanels_);
    kit::RequireAll(required, "NumLabel", numLabels_);
    kit::RequireAll(required, "CaptionLabel", captionLabels_);
    kit::RequireAll(required, "FuncButton", funcButtons_);
    kit::RequireAll(required, "DateButton", dateButtons_);
    kit::RequireAll(required, "PageButton", pageButtons_);
    kit::RequireAll(required, "FSortButton", fSortButtons_);
    kit::RequireAll(required, "ISortButton", iSortButtons_);
    kit::RequireAll(required, "SSortButton", sSortButtons_);
    kit::RequireAll(required, "TSortButton", tSortButtons_);
    kit::RequireAll(required, "ArrawButton", arrowButtons_);
    // Sources are kept only by a complete screen. The title labels, name buttons and list base
    // panels are not in the required list, so code that touches them goes through the kit helpers
    // or a null test.
    if (RequireControls(required))
        KeepSources();
}

void TopLegalUI::KeepSources() {
    // Drops the sources of an earlier call, so that none is kept twice.
    keeps_.ReleaseAll();
    static_assert(std::size(kTopLegalSources) == kSourceCount);
    for (size_t k = 0; k < kSourceCount; ++k) {
        const TopLegalSource& source = kTopLegalSources[k];
        KeptData data;
        data.name = std::string(GetClassName()) + " " + source.name;
        data.message = source.message;
        data.token = source.token;
        // Nothing is asked for on opening; the requests come from ApplyRange and RunCountdowns
        // through AskNow.
        data.firstDelay = KeptSets::kOnDemand;
        // An error is shown once; the next countdown or range press asks again.
        data.retryDelay = KeptSets::kOnDemand;
        data.send = source.send;
        data.changed = [this, mode = source.mode] {
            // A reply for another mode builds nothing now: SelectMode reads the held data when
            // that mode is chosen. There is no visibility test, so a hidden screen also rebuilds.
            if (mode_ != mode)
                return;
            if (mode == 0)
                LoadPeriodLists();
            else if (mode == 3)
                LoadMainForceLists();
            else
                LoadNetLists();  // mode 2 takes new net rows at its next tab change or mode press
        };
        data.failed = [this](int32_t status) {
            if (IsVisible())
                ShowErrorCode(status);
        };
        // Stored at the source's slot number, by which ApplyRange and RunCountdowns pick what to
        // ask for.
        sets_[k] = keeps_.Keep(std::move(data));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Mode, tab and range

void TopLegalUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    const int32_t mode = kit::IndexIn(funcButtons_, sender);
    if (mode >= 0)
        SelectMode(mode);
}

// Hides the parts that differ between modes, shows those of the new one and ends in a load. It
// also runs when the mode stays the same, which refreshes the lists.
void TopLegalUI::SelectMode(int32_t mode) {
    if (!ControlsComplete() || mode < 0 || mode >= kModeCount)
        return;
    for (size_t i = 0; i < funcButtons_.size(); ++i)
        funcButtons_[i]->down = static_cast<int32_t>(i) == mode;
    mode_ = mode;

    // Visibility has to be settled before the load at the end, because LayoutRows passes over
    // hidden panels and would otherwise set the bars for the old mode's lists.
    kit::ShowAll(listPanels_, false);
    kit::ShowAll(scrollBars_, false);
    // Starts at 1: base panel 0 is left as it is in each mode.
    for (size_t i = 1; i < listBasePanels_.size(); ++i)
        kit::Show(listBasePanels_[i], false);
    kit::ShowAll(titleLabels_, false);
    kit::ShowAll(nameButtons_, false);
    kit::ShowAll(dateButtons_, false);
    kit::ShowAll(fSortButtons_, false);
    kit::ShowAll(sSortButtons_, false);
    kit::ShowAll(iSortButtons_, false);
    kit::ShowAll(tSortButtons_, false);
    kit::ShowAll(pageButtons_, false);
    kit::ShowAll(arrowButtons_, false);
    // The same sort buttons stand over other columns in another mode, so a sort order does not
    // carry over.
    sortSlots_.fill(kSortNone);

    // Each shown sort button carries its arrow at its right end.
    const auto showSort = [this](VCButton* button, int32_t arrow) {
        button->Show();
        VCButton* mark = arrowButtons_[static_cast<size_t>(arrow)];
        // Leaves half an arrow's width free at the button's right end: a button at 100, 80 wide,
        // with an arrow 12 wide puts the arrow at 100 + 80 - 18 = 162, ending at 174. The arrow is
        // placed here but not shown.
        mark->left = button->left + button->width - (3 * mark->width) / 2;
    };
    if (mode == 0) {
        for (int32_t list = 0; list < 4; ++list)
            listPanels_[static_cast<size_t>(list)]->Show();
        for (VCScrollBar* bar : scrollBars_)
            bar->Show();
        for (size_t i = 1; i < listBasePanels_.size(); ++i)
            kit::Show(listBasePanels_[i], true);
        for (VisualComponent* button : nameButtons_)
            kit::Show(button, true);
        for (size_t i = 0; i < 4; ++i)
            kit::Show(titleLabels_[i], true);
        // Mode 0 uses arrows 0 to 3 and 6 to 9, while the other modes use 0 to 5 for the F buttons
        // and 6 to 11 for the S buttons. Arrows 2 and 3 thus change owner with the mode and must
        // be placed again each time.
        for (int32_t k = 0; k < 2; ++k) {
            showSort(fSortButtons_[static_cast<size_t>(k)], k);
            showSort(iSortButtons_[static_cast<size_t>(k)], 2 + k);
            showSort(sSortButtons_[static_cast<size_t>(k)], 6 + k);
            showSort(tSortButtons_[static_cast<size_t>(k)], 8 + k);
        }
    } else {
        // The first of the mode's two neighbouring lists: 6 and 7 in mode 3, otherwise 4 and 5.
        // Bars 1 and 3, shown below, are the ones the bar table gives these lists.
        const size_t left = mode == 3 ? 6 : 4;
        listPanels_[left]->Show();
        listPanels_[left + 1]->Show();
        scrollBars_[1]->Show();
        scrollBars_[3]->Show();
        kit::Show(listBasePanels_[2], true);
        kit::Show(titleLabels_[mode == 3 ? 6 : 4], true);
        kit::Show(titleLabels_[mode == 3 ? 7 : 5], true);
        kit::Show(nameButtons_[0], true);
        kit::Show(nameButtons_[2], true);
        for (int32_t k = 0; k < 6; ++k) {
            showSort(fSortButtons_[static_cast<size_t>(k)], k);
            showSort(sSortButtons_[static_cast<size_t>(k)], 6 + k);
        }
    }

    if (mode == 3) {
        // The main-force lists do not depend on the tab, so the headings take the first page
        // button's caption and tab_ is left alone. Going back to another mode brings the chosen
        // tab back.
        const std::string& side = pageButtons_[0]->caption;
        for (VCButton* button : {tSortButtons_[1], sSortButtons_[1], iSortButtons_[1], fSortButtons_[1]})
            button->caption = side;
        LoadMainForceLists();
    } else {
        // Sets the headings and titles for the tab and does the loading too, so no load is needed
        // here.
        SelectTab(tab_);
    }
}

void TopLegalUI::TakePageArguments(const PageArguments& arguments) {
    // A mode out of range leaves the screen as it was. Before loading, a good one is just stored,
    // and the first Update selects it.
    if (arguments.mode < 0 || arguments.mode >= kModeCount)
        return;
    mode_ = arguments.mode;
    if (IsLoaded())
        SelectMode(mode_);
}

// Like the page arguments, a tab given before loading is just remembered; SelectMode passes it to
// SelectTab later.
void TopLegalUI::SetTab(int32_t tab) {
    if (tab != 0 && tab != 1)
        return;
    tab_ = tab;
    if (IsLoaded())
        SelectTab(tab);
}

void TopLegalUI::OnPageButton(VisualComponent* sender, const VCEventArgs&) {
    const int32_t tab = kit::IndexIn(pageButtons_, sender);
    if (tab >= 0)
        SelectTab(tab);
}

// Tab 0 stands for the buy side and tab 1 for the sell side of the net lists; in mode 0 it picks
// between the two halves of each list's slots.
void TopLegalUI::SelectTab(int32_t tab) {
    if (!ControlsComplete() || tab < 0 || tab > 1)
        return;
    for (VCButton* button : pageButtons_)
        button->down = false;
    VCButton* pressed = pageButtons_[static_cast<size_t>(tab)];
    pressed->down = true;
    for (VCButton* button : {tSortButtons_[1], sSortButtons_[1], iSortButtons_[1], fSortButtons_[1]})
        button->caption = pressed->caption;
    for (size_t i = 0; i < titleFormats_.size(); ++i) {
        if (VCLabel* title = titleLabels_[4 + i]) {
            std::string text;
            // Built from the saved format each time, not from the present caption, which no longer
            // holds the place for the side's name after the first change.
            FormatTextArgs(text, titleFormats_[i], pressed->caption);
            // The limit counts bytes, not characters: 31 bytes hold at most ten whole characters
            // of three bytes each.
            title->caption = CutUtf8(std::move(text), kTopLegalTitleBytes);
        }
    }
    // Every stock client forgets its symbols; the rows' ids stay and the feed reports what it lost.
    LumeriStockStomp::ResetAll();
    // The net lists are read as they stand, and asking for them is left to the countdowns. Mode 0
    // goes through SelectRange, which presses the range's button and may send a request.
    if (mode_ != 0)
        LoadNetLists();
    else
        SelectRange(range_);
}

// Unlike SelectRange, this leaves the date buttons as they are; the load it leads to makes its own
// check of the controls.
void TopLegalUI::SetRange(int32_t range) {
    if (range < 0 || range >= kRangeCount)
        return;
    range_ = range;
    ApplyRange();
}

void TopLegalUI::OnDateButton(VisualComponent* sender, const VCEventArgs&) {
    SelectRange(kit::IndexIn(dateButtons_, sender));
}

void TopLegalUI::SelectRange(int32_t range) {
    if (!ControlsComplete())
        return;
    // Done before the range test, so an unknown range, such as the one from a sender that is no
    // date button, lifts all the buttons but keeps range_ and the lists.
    for (size_t i = 0; i < dateButtons_.size(); ++i)
        dateButtons_[i]->down = static_cast<int32_t>(i) == range;
    if (range < 0 || range >= kRangeCount)
        return;
    range_ = range;
    ApplyRange();
}

void TopLegalUI::ApplyRange() {
    GameCenter* center = TopLegalCenter();
    if (!center)
        return;
    // One table holds the slots of all ranges, so a change of range needs a request only while the
    // table has no stamp. After a request the lists keep their old rows until the reply loads
    // them.
    if (!center->sectorPeriodTable.stamp.empty())
        LoadPeriodLists();
    else
        KeptSets::AskNow(sets_[kPeriodSource]);
}

// ---------------------------------------------------------------------------------------------------------
// Lists

int32_t TopLegalUI::RowHeight() const {
    // Never below 1, so that each appended row lies lower than the one before it.
    return nameLabel_ ? std::max(1, nameLabel_->height) : 1;
}

void TopLegalUI::ClearRows(int32_t list) {
    lists_[static_cast<size_t>(list)].clear();
    // The pressed row is remembered by list and would refer to a row that is gone, so it is
    // forgotten along with its code. A press in another list is kept.
    if (pressed_.list == list) {
        pressed_ = RowRef();
        pressedCode_.clear();
    }
}

// Takes ownership of a row whose code and figures are already set. It goes right below the last
// one: with height 40 the rows start at 0, 40, 80 and so on.
void TopLegalUI::AppendRow(int32_t list, std::unique_ptr<TopLegalRow> row) {
    Rows& rows = lists_[static_cast<size_t>(list)];
    const int32_t height = RowHeight();
    row->y = rows.empty() ? 0 : rows.back()->y + rows.back()->height;
    row->height = height;
    row->FillFromQuote();
    rows.push_back(std::move(row));
}

void TopLegalUI::LoadPeriodLists() {
    GameCenter* center = TopLegalCenter();
    if (!center || !ControlsComplete())
        return;
    for (int32_t list = 0; list < 4; ++list) {
        ClearRows(list);
        // Each list owns two neighbouring blocks of kRangeCount slots, tab 0 first. List 2 with
        // tab 1 uses block 2 * 2 + 1 = 5, and the range picks the slot inside it.
        const int32_t slot = (2 * list + tab_) * kRangeCount + range_;
        // The list is already cleared, so a slot outside the table leaves it empty and not with
        // old rows.
        if (slot < 0 || slot >= datacenter::PeriodRankTable::kSlots)
            continue;
        const std::vector<std::string>& pairs = center->sectorPeriodTable.slots[slot].rows;
        // Codes and values alternate in one flat vector. The test on i + 1 drops a code left
        // without a value: of five entries, the pairs at 0 and 2 are read and the last is ignored.
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const StockPreset* stock = TopLegalFindStock(pairs[i]);
            // The period rankings show listed and over-the-counter stocks only.
            if (!stock || (stock->IsListed != 1 && stock->IsListed != 2))
                continue;
            auto row = std::make_unique<TopLegalRow>();
            row->code = pairs[i];
            row->name = stock->Name;
            ParseInt(pairs[i + 1], row->value);
            AppendRow(list, std::move(row));
        }
    }
    LayoutRows();
}

void TopLegalUI::LoadNetLists() {
    GameCenter* center = TopLegalCenter();
    if (!center || !ControlsComplete())
        return;
    // List 4 comes from the second report and list 5 from the first, the reverse of their order
    // among the sources. Modes 1 and 2 both show these rows.
    const GuardedList<GameCenter::NetSellBuyInShares>* sources[2] = {
        tab_ == 0 ? &center->strategy10025bBuyList : &center->strategy10025bSellList,
        tab_ == 0 ? &center->strategy10024bBuyList : &center->strategy10024bSellList,
    };
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t list = 4 + k;
        ClearRows(list);
        for (size_t i = 0;; ++i) {
            RefPtr<GameCenter::NetSellBuyInShares> record = sources[k]->At(i);
            if (!record)
                break;
            // A null row means the code is not in the stock table; the record is skipped and the
            // loop goes on, whereas a null record ends it.
            if (std::unique_ptr<TopLegalRow> row = TopLegalRow::FromNetRecord(*record))
                AppendRow(list, std::move(row));
        }
    }
    LayoutRows();
}

void TopLegalUI::LoadMainForceLists() {
    GameCenter* center = TopLegalCenter();
    if (!center || !ControlsComplete())
        return;
    const GuardedList<GameCenter::MainforceOverBuyInShares>* sources[2] = {&center->brokerStrategyListD101,
                                                                            &center->brokerStrategyListD102};
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t list = 6 + k;
        ClearRows(list);
        for (size_t i = 0;; ++i) {
            RefPtr<GameCenter::MainforceOverBuyInShares> record = sources[k]->At(i);
            if (!record)
                break;
            const StockPreset* stock = TopLegalFindStock(record->symbol);
            // The name comes from the stock table, so a symbol missing there gets no row. Unlike
            // the period lists, there is no test of where the stock is listed.
            if (!stock)
                continue;
            auto row = std::make_unique<TopLegalRow>();
            row->code = record->symbol;
            row->name = stock->Name;
            // The leading figure sits in a different field for each list: figure1 for list 6,
            // amount for list 7. The field not set stays 0, so code that sorts or draws must know
            // which list it handles.
            if (k == 0)
                row->figure1 = record->figure1;
            else
                row->amount = record->figure2;
            row->value = record->figure3;
            row->count3 = record->figure4;
            row->count4 = record->figure5;
            AppendRow(list, std::move(row));
        }
    }
    LayoutRows();
}

void TopLegalUI::LayoutRows() {
    if (!ControlsComplete())
        return;
    const int32_t height = RowHeight();
    for (int32_t list = 0; list < kListCount; ++list) {
        VisualComponent* panel = listPanels_[static_cast<size_t>(list)];
        // Hidden lists share bars with visible ones. Without this test list 6, coming later in the
        // loop, would overwrite the range that list 1 had just set on bar 1.
        if (!panel->visible)
            continue;
        VCScrollBar* bar = GetListScrollBar(list);
        bar->max = TopLegalRow::Stack(lists_[static_cast<size_t>(list)], height, panel->height);
        bar->pageSize = height;
        // Must follow the new max: when a list gets shorter, the old position could lie past its
        // end.
        bar->position = bar->Clamped(bar->position);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Per frame

void TopLegalUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!IsLoaded() || !ControlsComplete())
        return;
    if (firstUpdate_) {
        // Comes before the table is emptied, so in mode 0 rows can still be built from a table
        // already held. The rows own copies of their code, name and value and are not touched by
        // the clearing.
        SelectMode(mode_);
        // Emptied so that the next range change asks for today's table again.
        if (GameCenter* center = TopLegalCenter())
            datacenter::ClearPeriodRankTable(center->sectorPeriodTable);
        std::copy(std::begin(kTopLegalFirstChecks), std::end(kTopLegalFirstChecks), countdowns_.begin());
        firstUpdate_ = false;
    }
    // All the lists are walked, not just those of the mode, so rows in a hidden list that are
    // still subscribed go on taking quotes.
    for (Rows& rows : lists_) {
        TopLegalRow::KeepShownSubscribed(rows, dt);
        TopLegalRow::TakeWatchedQuotes(rows);
    }
    RunCountdowns(dt);
}

// Countdowns 0 and 1 check the two net reports, 2 and 3 the main-force lists. The period table has
// none, because ApplyRange asks for it when it is missing.
void TopLegalUI::RunCountdowns(float dt) {
    GameCenter* center = TopLegalCenter();
    if (!center)
        return;
    if (kit::RunsOut(countdowns_[0], dt)) {
        // Either side with records counts as held. The rows are then rebuilt only in a net mode;
        // in others the data waits for SelectMode.
        if (center->strategy10024bBuyList.Size() > 0 || center->strategy10024bSellList.Size() > 0) {
            if (mode_ == 1 || mode_ == 2)
                LoadNetLists();
        } else {
            KeptSets::AskNow(sets_[kFirstNetSource]);
        }
    }
    if (kit::RunsOut(countdowns_[1], dt)) {
        if (center->strategy10025bBuyList.Size() > 0 || center->strategy10025bSellList.Size() > 0) {
            if (mode_ == 1 || mode_ == 2)
                LoadNetLists();
        } else {
            KeptSets::AskNow(sets_[kSecondNetSource]);
        }
    }
    // The main-force lists belong to one service role.
    if (!MainForceOffered())
        return;
    // Stands after the role test, so these two countdowns do not move under another role and go on
    // from where they stood once the role fits.
    if (kit::RunsOut(countdowns_[2], dt)) {
        if (center->brokerStrategyListD101.Size() > 0) {
            if (mode_ == 3)
                LoadMainForceLists();
        } else {
            KeptSets::AskNow(sets_[kMainForceBuySource]);
        }
    }
    if (kit::RunsOut(countdowns_[3], dt)) {
        // The buy and sell lists come from separate requests, so each is checked alone: a filled
        // buy list does not spare the request for the sell list.
        if (center->brokerStrategyListD102.Size() > 0) {
            if (mode_ == 3)
                LoadMainForceLists();
        } else {
            KeptSets::AskNow(sets_[kMainForceSellSource]);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void TopLegalUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsLoaded() || !ControlsComplete())
        return;
    switch (message.id) {
    case LumeriStockStomp::kMsgError:
        // The ids must go together with the clients' symbols. A row that kept its id would count
        // as subscribed and get no data until KeepSubscribed dropped the id after kNoDataSeconds.
        LumeriStockStomp::ResetAll();
        for (Rows& rows : lists_)
            TopLegalRow::ForgetSubscriptions(rows);
        break;
    case kMsgDayReset:
        // The next Update selects the mode again, empties the period table and starts all four
        // countdowns.
        firstUpdate_ = true;
        break;
    default:
        break;
    }
    CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Resize

void TopLegalUI::OnResize(int32_t width, int32_t height) {
    if (!ControlsComplete()) {
        CustomUI::OnResize(width, height);
        return;
    }
    ScaleLayout(width, height, kTopLegalLayoutWidth, kTopLegalLayoutHeight);
    kit::FillRequestedRect(*this, bgPanel_);
    int32_t clientWidth = 0, clientHeight = 0;
    // Read after the background has taken the requested rectangle; the size decides between
    // filling the page and just stretching the lists.
    GetSize(clientWidth, clientHeight);
    // Without a requested rectangle the screen would count as zero wide and be centred on the page's middle.
    if (clientWidth <= 0 || clientHeight <= 0)
        FitToMainFrame();
    else
        StretchLists();
}

void TopLegalUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    // The page area may come out negative, for which the height is held at 0.
    bgPanel_->height = std::max(PageAreaHeight(*this, *bgPanel_), 0);
    SetSize(bgPanel_->width, bgPanel_->height);
    StretchLists();
}

void TopLegalUI::StretchLists() {
    // Heights run from list 0's top and bar 3's top down to the background's bottom, which counts
    // on the layout giving all the lists one top and all the bars another. With the bottom at 800
    // and the list top at 120, each panel becomes 680 tall.
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    const int32_t listTop = listPanels_[0]->top;
    const int32_t barTop = scrollBars_[3]->top;
    for (VisualComponent* panel : listPanels_)
        panel->height = std::max(0, bottom - listTop);
    for (VCScrollBar* bar : scrollBars_)
        bar->height = std::max(0, bottom - barTop);
    kit::StretchDownTo(bottom, listBasePanels_);
    // Last, because the scroll ranges depend on the panel heights just set.
    LayoutRows();
}
