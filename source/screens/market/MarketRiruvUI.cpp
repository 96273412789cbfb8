// The reduced market screen: bindings, stacking in thirds, section selection by pointer and keys, the
// section screens' lifetime, and the charts' subscriptions and messages.
#include "screens/market/MarketRiruvUI.h"

#include <cstdio>

#include "controls/VCLabel.h"
#include "controls/html/VCHTMLViewer.h"
#include "screens/market/MarketInductionUI.h"
#include "ui/MessageBoxUI.h"
#include "ui/UIList.h"

namespace {

constexpr int32_t kRiruvLayoutWidth = 1920;
constexpr int32_t kRiruvLayoutHeight = 1024;
// The order is the charts' order from top to bottom, and SelectSection turns its section number
// into a key here. The sections_ map sorts by key, so its order must not be used for that.
constexpr const char* kSectionKeys[MarketRiruvUI::kSections] = {"Y9999", "OTC99", "TXF"};

}  // namespace

MarketRiruvUI::MarketRiruvUI() : IndexChartScreen(false) {}

MarketRiruvUI::~MarketRiruvUI() = default;

// Returns null when the class cannot be created or is not a CustomUI; in the second case made
// still owns the object and deletes it on return.
std::unique_ptr<CustomUI> MarketRiruvUI::MakeSectionScreen(const std::string& key) {
    // The market induction screens by class name, each given its section's instrument before it is opened.
    std::unique_ptr<UI> made = CreateUIByClassName(key == "TXF" ? "MarketTxfInductionUI" : "MarketInductionUI");
    auto* screen = dynamic_cast<CustomUI*>(made.get());
    if (!screen)
        return nullptr;
    // A screen that is not a MarketInductionUI is passed on without a code.
    if (auto* induction = dynamic_cast<MarketInductionUI*>(screen))
        induction->SetCode(key);
    // Ownership moves from the UI pointer to a CustomUI pointer for the same object. The release
    // comes after the cast has succeeded, so the failure path above does not leak.
    made.release();
    return std::unique_ptr<CustomUI>(screen);
}

void MarketRiruvUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    bgBasePanel_ = kit::Bind(this, "BgBasePanel", &MarketRiruvUI::OnBasePanelDown, kHandlerMouseDown);
    BindChartControls();
    seperatePanel_[0] = kit::Bind(this, "SeperatePanel0");
    seperatePanel_[1] = kit::Bind(this, "SeperatePanel1");
    kit::Show(kit::Bind(this, "MarkLabel"), false);
    // The panel stays hidden and serves as a placeholder: PlaceSection copies its rectangle to the
    // section's screen.
    stockBasePanel_ = kit::Bind(this, "StockBasePanel");
    kit::Show(stockBasePanel_, false);
    for (int32_t i = 0; i < 3; ++i) {
        gridPanel_[i] = kit::Bind(this, "GridPanel" + std::to_string(i));
        kit::Show(gridPanel_[i], false);
    }
    // bound_ is the guard for the rest of the class: layout, selection and chart subscriptions
    // dereference these controls without further tests once it is true.
    bound_ = bgPanel_ && bgBasePanel_ && stockBasePanel_ && seperatePanel_[0] && seperatePanel_[1] &&
             gridPanel_[0] && gridPanel_[1] && gridPanel_[2] && chartPanel_[kTse] && chartPanel_[kTwo] &&
             chartPanel_[kTxf] && viewer_[kTse] && viewer_[kTwo] && viewer_[kTxf] && timeLabel_ && twseLabel_;
    if (!bound_)
        std::fprintf(stderr, "MarketRiruvUI: %s lacks a control it needs\n", GetLayoutName().c_str());
    if (bgPanel_)
        kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    // The screens are made here but not opened; OpenedSection does that on first use. Calling the
    // virtual MakeSectionScreen from OnCreate rather than the constructor lets a derived class's
    // override take effect.
    for (const char* key : kSectionKeys)
        sections_[key].screen = PageSlot<CustomUI>(MakeSectionScreen(key));
}

// Each screen is closed before the map is cleared, since clearing destroys the slots, and the base
// class closes last.
void MarketRiruvUI::OnClose() {
    // The section screens are this screen's: they go with it.
    for (auto& [key, section] : sections_)
        section.screen.Close();
    sections_.clear();
    IndexChartScreen::OnClose();
}

CustomUI* MarketRiruvUI::OpenedSection(Section& section) {
    if (!section.screen.Open())
        return nullptr;
    return section.screen.GetOpened();
}

void MarketRiruvUI::PlaceSection(CustomUI* screen) {
    if (!screen || !stockBasePanel_)
        return;
    screen->RequestResize(stockBasePanel_->width, stockBasePanel_->height);
    screen->SetHomePosition(stockBasePanel_->left, stockBasePanel_->top);
}

// Asks for the screen without opening it, unlike OpenedSection, so a shown section whose screen
// failed to open can yield null.
CustomUI* MarketRiruvUI::ShownSectionScreen() const {
    for (const auto& [key, section] : sections_)
        if (section.shown)
            return section.screen.GetOpened();
    return nullptr;
}

// ---- Layout ----

void MarketRiruvUI::OnResize(int32_t width, int32_t height) {
    if (!bound_) {
        CustomUI::OnResize(width, height);
        return;
    }
    // The order matters: the placeholder's height is worked out from bgPanel_, and the shown
    // section is then placed by the placeholder. With bgPanel_ from 0 to 1000 and the
    // placeholder's top at 400, its height becomes 600.
    FillClientArea(width, height, kRiruvLayoutWidth, kRiruvLayoutHeight, *bgPanel_, *bgBasePanel_);
    stockBasePanel_->height = bgPanel_->top + bgPanel_->height - stockBasePanel_->top;
    StackCharts(*bgBasePanel_, seperatePanel_);
    for (auto& [key, section] : sections_)
        if (section.shown)
            PlaceSection(OpenedSection(section));
}

// The section's screen has its own home position, so it has to be moved along with this one.
void MarketRiruvUI::SetHomePosition(int32_t x, int32_t y) {
    CustomUI::SetHomePosition(x, y);
    for (auto& [key, section] : sections_)
        if (section.shown)
            if (CustomUI* screen = OpenedSection(section); screen && stockBasePanel_)
                screen->SetHomePosition(stockBasePanel_->left, stockBasePanel_->top);
}

// ---- Sections ----

int32_t MarketRiruvUI::SectionBound(int32_t i) const {
    if (!bound_)
        return 0;
    switch (i) {
    case 0: return 0;
    case 1:
        return seperatePanel_[0]->top - bgBasePanel_->top;
    case 2:
        return seperatePanel_[1]->top - bgBasePanel_->top;
    default:
        return bgBasePanel_->height;
    }
}

void MarketRiruvUI::OnBasePanelDown(VisualComponent*, const VCEventArgs& args) {
    SelectSection(args.y);
}

// Pointer, arrow keys and showing the page all come through here. A y outside the sections leaves
// the selection as it was.
void MarketRiruvUI::SelectSection(int32_t y) {
    if (!bound_)
        return;
    int32_t section = -1;
    for (int32_t i = 0; i < kSections && section < 0; ++i)
        if (SectionBound(i) < y && y < SectionBound(i + 1))
            section = i;
    if (section < 0)
        return;
    sectionIndex_ = section;
    // The three grid panels frame the section: the end pieces straddle its bounds and the middle
    // one fills the space between. With the base top at 100, bounds 200 and 400 and end pieces 30
    // high, the first starts at 280, the last at 490, and the middle runs from 310 for 180. The
    // middle is set last because it depends on both ends.
    gridPanel_[0]->top = bgBasePanel_->top + SectionBound(section) - gridPanel_[0]->height * 2 / 3;
    gridPanel_[2]->top = bgBasePanel_->top + SectionBound(section + 1) - gridPanel_[2]->height / 3;
    gridPanel_[1]->top = gridPanel_[0]->top + gridPanel_[0]->height;
    gridPanel_[1]->height = gridPanel_[2]->top - gridPanel_[1]->top;
    for (VisualComponent* panel : gridPanel_)
        panel->Show();
    sectionKey_ = kSectionKeys[section];
    ShowSectionScreen();
}

// Moves from the section marked shown to the one named by sectionKey_. An empty or unknown key
// gives no next section, so the old one is just hidden; selecting the same section again changes
// nothing.
void MarketRiruvUI::ShowSectionScreen() {
    Section* old = nullptr;
    for (auto& [key, section] : sections_)
        if (section.shown && !old)
            old = &section;
    Section* next = nullptr;
    if (auto found = sections_.find(sectionKey_); !sectionKey_.empty() && found != sections_.end())
        next = &found->second;
    if (old == next)
        return;
    if (old) {
        old->shown = false;
        if (CustomUI* screen = OpenedSection(*old)) {
            screen->SetVisible(false);
            screen->CloseChildren();
        }
    }
    if (next) {
        // The mark is set before opening and stays set if that fails, so OnResize tries to open
        // the screen again.
        next->shown = true;
        if (CustomUI* screen = OpenedSection(*next)) {
            PlaceSection(screen);
            screen->SetVisible(true);
            screen->BringToFront(this);
            sectionToFront_ = true;
        }
    }
}

// ---- Showing, update and messages ----

void MarketRiruvUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!bound_)
        return;
    if (!visible) {
        // The empty key makes ShowSectionScreen hide the current section without showing another.
        sectionKey_.clear();
        ShowSectionScreen();
        return;
    }
    SetSize(bgPanel_->width, bgPanel_->height);
    ClearPoints();
    ClearSubscriptions();
    // A y of 1 is the first value inside the top section, because 0 is its bound and selects
    // nothing.
    SelectSection(1);
}

void MarketRiruvUI::Update(float dt) {
    CustomUI::Update(dt);
    if (bound_)
        SubscribeCharts();
    // The flag is cleared first so the raise happens once per switch. Visibility is tested again
    // because the page may have been hidden since the flag was set.
    if (sectionToFront_) {
        sectionToFront_ = false;
        if (CustomUI* screen = ShownSectionScreen(); screen && IsVisible())
            screen->BringToFront(this);
    }
}

void MarketRiruvUI::OnMessage(const UIMessage& message, bool* handled) {
    // Messages and keys reach the screen only while it is shown: a hidden page never moves the selection.
    if (!IsLoaded() || !IsVisible())
        return;
    // A key press ends here whichever key it is: it is marked handled and reaches neither the
    // charts nor the base class.
    if (message.id == kMsgKeyDown) {
        if (message.p1 == kit::kKeyUp && sectionIndex_ > 0)
            --sectionIndex_;
        else if (message.p1 == kit::kKeyDown && sectionIndex_ < kSections - 1)
            ++sectionIndex_;
        // One past the upper bound lies inside the section: index 1 with a bound of 200 selects at
        // 201. At either end the index stays put and the same section is selected again.
        if (message.p1 == kit::kKeyUp || message.p1 == kit::kKeyDown)
            SelectSection(SectionBound(sectionIndex_) + 1);
        *handled = true;
        return;
    }
    HandleChartMessage(message);
    CustomUI::OnMessage(message, handled);
}
