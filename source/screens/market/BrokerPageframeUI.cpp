// The broker page frame's binding, fitting, showing, the latest-top-10 request kept by the data centre, and
// the stock list its reply fills.
#include "screens/market/BrokerPageframeUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/KeptSets.h"
#include "screens/lists/ViewStockUI.h"

namespace {

// The bars of the main frame's top bar the page wants: exit, logout and search.
constexpr int32_t kBrokerBars = PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch;

}  // namespace

BrokerPageframeUI::BrokerPageframeUI()
    : searchDialog_(this, [] { return CreateCustomUIByClassName("BrokerSearchUI"); }), keeps_(this) {}

BrokerPageframeUI::~BrokerPageframeUI() = default;

std::string BrokerPageframeUI::GetBrokerCode() const {
    return topLabel_ ? topLabel_->caption : std::string();
}

// ---------------------------------------------------------------------------------------------------------
// Binding

bool BrokerPageframeUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void BrokerPageframeUI::OnCreate(UIBindings* bindings) {
    ViewPageframeUI::OnCreate(bindings);
    using Self = BrokerPageframeUI;
    for (int32_t i = 0; i < kCategoryCount; ++i)
        categoryButtons_[i] = kit::Bind<VCButton>(this, "FuncButton" + std::to_string(i), &Self::SelectCategory);
    brokerGrid_ = kit::Bind(this, "BrokerListPanel", &Self::OnBrokerGridPress, kHandlerMouseDown);
    kit::BindHandler(brokerGrid_, this, &Self::OnBrokerGridRelease, kHandlerMouseUp);
    kit::BindHandler(brokerGrid_, this, &Self::PaintBrokerGrid, kHandlerPaint);
    topLabel_ = kit::Bind<VCLabel>(this, "TopLabel");
    sellBuyLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "SellBuyLabel"));
    cellTemplate_ = kit::Hidden(kit::Bind<VCButton>(this, "HLineButton"));
    searchButton_ = kit::Bind<VCButton>(this, "SearchButton", &Self::OnSearchButton);
    favoriteButton_ = kit::Bind<VCButton>(this, "FavoriteButton", &Self::OnFavoriteButton, kHandlerMouseUp);
    searchPanel_ = kit::Hidden(kit::Bind(this, "SearchPanel"));
    searchEdit_ = kit::Hidden(kit::Bind<VCEdit>(this, "SearchEdit", &Self::OnSearchEditPress, kHandlerMouseDown));
    kit::BindHandler(searchEdit_, this, &Self::OnSearchTextChanged, kHandlerChange);
    // The list is the frame's own broker search here, in place of the stock search the base gave it.
    searchList_ = kit::Hidden(kit::Bind<VCListBox>(this, "SearchListBox", &Self::OnSearchListPick, kHandlerMouseUp));
    gridScrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar3");

    kit::Required required = {{"TopLabel", topLabel_},
                              {"BrokerListPanel", brokerGrid_},
                              {"HLineButton", cellTemplate_},
                              {"ScrollBar3", gridScrollBar_},
                              {"FavoriteButton", favoriteButton_},
                              {"SearchEdit", searchEdit_},
                              {"SearchListBox", searchList_}};
    kit::RequireAll(required, "FuncButton",
                    std::vector<const void*>(categoryButtons_, categoryButtons_ + kCategoryCount));
    RequireControls(required);

    if (searchList_)
        AddWheelTarget(searchList_, searchList_->verticalBar);
    AddWheelTarget(brokerGrid_, gridScrollBar_);
    // The broker panel asks this frame for the broker it shows.
    if (auto* panel = dynamic_cast<BrokerCodeReader*>(FindAnalysisPanel("AnalyseBrokerUI")))
        panel->SetBrokerCodeSource(this);
}

// ---------------------------------------------------------------------------------------------------------
// Fitting and showing

void BrokerPageframeUI::FitToMainFrame() {
    if (!bgPanel_ || !ControlsComplete())
        return;
    FitPanelsToPage();
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    brokerGrid_->height = std::max(bottom - brokerGrid_->top, 0);
    gridScrollBar_->height = brokerGrid_->height;
    SetSize(bgPanel_->width, bgPanel_->height);
    ArrangeControls(ProductRole());
    PlaceStockPanel();
    PlaceShownPanel();
}

void BrokerPageframeUI::ArrangeControls(int32_t role) {
    ViewPageframeUI::ArrangeControls(role);
    // Page buttons 1 and 2 stand to the left of button 0, the plus button one and a half widths before them;
    // the frame's own arrangement runs again on every stock and role change, so this follows it each time.
    VCButton* buttons[3] = {GetPageButton(0), GetPageButton(1), GetPageButton(2)};
    // Button 0 ends at the analysis area's right edge: the base's arrangement moves it left of button 1,
    // which would walk the row leftwards a little more at every arrangement.
    if (buttons[0] && bgBasePanel_)
        buttons[0]->left = bgBasePanel_->left + bgBasePanel_->width - buttons[0]->width;
    for (int32_t i = 1; i < 3; ++i)
        if (buttons[i] && buttons[i - 1])
            buttons[i]->left = buttons[i - 1]->left - buttons[i]->width;
    if (plusButton_ && buttons[2])
        plusButton_->left = buttons[2]->left - (plusButton_->width * 3) / 2;
}

void BrokerPageframeUI::OnVisibleChanged(bool visible) {
    ViewPageframeUI::OnVisibleChanged(visible);
    if (!visible) {
        // Hidden, the frame takes no reply: the next show chooses and asks again.
        ForgetBrokerLists();
        return;
    }
    if (!ControlsComplete())
        return;
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(kBrokerBars);
    }
    FitToMainFrame();
    // The inline search is offered beside the broker's name.
    kit::Show(searchPanel_, true);
    kit::Show(searchEdit_, true);
    ChooseCategory(category_);
    kit::Show(addButton_, true);
}

void BrokerPageframeUI::Update(float dt) {
    ViewPageframeUI::Update(dt);
}

// ---------------------------------------------------------------------------------------------------------
// The broker's lists

void BrokerPageframeUI::RequestBrokerLists() {
    ForgetBrokerLists();
    GameCenter* center = GameCenter::Instance();
    const std::string broker = GetBrokerCode();
    if (!center || broker.empty())
        return;
    ClearBrokerTopLists(center->brokerTopLists);
    // One set per broker asked: a reply to an earlier broker's ask answers a released set and fills nothing
    // here, and the data centre renews the token and asks again for this one.
    KeptData top;
    top.name = std::string(GetClassName()) + " latest top 10 of " + broker;
    top.message = GameCenter::kMsgBrokerLatestTop10;
    top.firstDelay = KeptSets::kOnDemand;
    top.retryDelay = KeptSets::kOnDemand;  // a failed reply keeps the rows; the next choice asks again
    // The data centre percent-encodes the whole key as UTF-8 (a blank as %20).
    top.send = [broker](GameCenter& data, const std::string& tag) {
        return data.RequestBrokerLatestTop10(broker, true, tag);
    };
    top.changed = [this, broker] {
        GameCenter* data = GameCenter::Instance();
        if (data && data->brokerTopLists.brokers[0] == broker)
            FillBrokerStocks();
    };
    KeptSets::AskNow(keeps_.Keep(std::move(top)));
}

void BrokerPageframeUI::ForgetBrokerLists() {
    keeps_.ReleaseAll();
}

void BrokerPageframeUI::FillBrokerStocks() {
    GameCenter* center = GameCenter::Instance();
    ViewStockUI* panel = GetStockPanel();
    if (!center || !panel)
        return;
    // The rows are this page's only; the live feed and its records stay, since other screens read them.
    std::vector<BrokerStockEntry> entries;
    for (int32_t side = 0; side < 2; ++side)
        for (const datacenter::BrokerTopEntry& entry : center->brokerTopLists.lists[side])
            entries.push_back({entry.symbol, entry.total});
    SelectStock("", "");
    panel->ForgetScrollStock();
    panel->FillFromBrokerStocks(entries);
}
