// The main frame's market page.
#include "screens/market/MarketPageframeUI.h"

#include <cstdio>
#include <memory>

#include "controls/VCButton.h"
#include "controls/VCObjectList.h"
#include "datacenter/GameCenter.h"
#include "screens/market/MarketBigKUI.h"
#include "screens/market/MarketPlexaUI.h"
#include "ui/PageArea.h"
#include "ui/UIList.h"

MarketPageframeUI::MarketPageframeUI() = default;

MarketPageframeUI::~MarketPageframeUI() = default;

std::vector<int32_t> MarketPageframeUI::ButtonsOfRole(int32_t role) {
    if (role == 0)
        return {0, 1, 2, 3, 4};
    if (role >= 1 && role <= 5)
        return {0, 1, 2, 3};
    if (role == 6)
        return {0, 1, 2, 3, 5};
    return {};
}

void MarketPageframeUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    bgPanel_ = kit::Bind(this, "BgPanel");
    bgBasePanel_ = kit::Bind(this, "BgBasePanel");
    expPanel_ = kit::Bind(this, "ExpPanel");
    for (int32_t i = 0; i < kPageCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "PageButton%d", i);
        pageButtons_[static_cast<size_t>(i)] =
            kit::Bind<VCButton>(this, name, &MarketPageframeUI::OnPageButton, kHandlerMouseUp);
    }
    topPanel_ = kit::Bind(this, "TopPanel");
    kit::AnchorTo(this, bindings);
    pages_.clear();
    pages_.resize(kPageCount);
    pages_[0].slot = PageSlot<CustomUI>(CreateCustomUIByClassName("MarketUI"));
    pages_[1].slot = PageSlot<CustomUI>(std::make_unique<MarketBigKUI>(MarketBigKUI::kListedIndex));
    pages_[2].slot = PageSlot<CustomUI>(std::make_unique<MarketBigKUI>(MarketBigKUI::kOtcIndex));
    pages_[3].slot = PageSlot<CustomUI>(std::make_unique<MarketFutureBigKUI>());
    pages_[4].slot = PageSlot<CustomUI>(CreateCustomUIByClassName("MarketRiruvUI"));
    pages_[5].slot = PageSlot<CustomUI>(std::make_unique<MarketPlexaUI>());
}

void MarketPageframeUI::OnClose() {
    // A page never opened is deleted with its slot; an opened one is closed and its manager deletes it.
    for (Page& page : pages_)
        page.slot.Close();
    pages_.clear();
    shownButtons_.clear();
    CustomUI::OnClose();
}

VCButton* MarketPageframeUI::GetPageButton(int32_t page) const {
    return page >= 0 && page < kPageCount ? pageButtons_[static_cast<size_t>(page)] : nullptr;
}

CustomUI* MarketPageframeUI::GetPage(int32_t page) const {
    return page >= 0 && page < static_cast<int32_t>(pages_.size()) ? pages_[static_cast<size_t>(page)].slot.Get()
                                                                   : nullptr;
}

bool MarketPageframeUI::IsPageShown(int32_t page) const {
    return page >= 0 && page < static_cast<int32_t>(pages_.size()) && pages_[static_cast<size_t>(page)].shown;
}

void MarketPageframeUI::SetTab(int32_t tab) {
    current_ = tab;
    if (IsVisible())
        applied_ = false;
}

void MarketPageframeUI::TakePageArguments(const PageArguments& arguments) {
    if (arguments.mode != PageArguments::kNoMode)
        SetTab(arguments.mode);
}

VCButton* MarketPageframeUI::ButtonOfCurrentTab() const {
    for (const ShownButton& shown : shownButtons_) {
        if (shown.page == current_)
            return shown.button;
    }
    return shownButtons_.empty() ? nullptr : shownButtons_.front().button;
}

bool MarketPageframeUI::PlacePage(Page& page) {
    if (!page.slot.Open())
        return false;
    CustomUI* screen = page.slot.Get();
    if (bgBasePanel_) {
        screen->RequestResize(bgBasePanel_->width, bgBasePanel_->height);
        screen->SetHomePosition(bgBasePanel_->left, bgBasePanel_->top);
    }
    return true;
}

void MarketPageframeUI::SelectPage(VCButton* button) {
    int32_t toShow = -1;
    for (const ShownButton& shown : shownButtons_) {
        shown.button->down = false;
        if (button && shown.button == button) {
            shown.button->down = true;
            toShow = shown.page;
        }
    }
    if (toShow >= 0)
        current_ = toShow;
    for (int32_t i = 0; i < static_cast<int32_t>(pages_.size()); ++i) {
        Page& page = pages_[static_cast<size_t>(i)];
        if (i != toShow && page.shown) {
            page.shown = false;
            page.slot.Hide();
        }
    }
    if (toShow < 0 || toShow >= static_cast<int32_t>(pages_.size()))
        return;
    Page& page = pages_[static_cast<size_t>(toShow)];
    page.shown = true;
    if (!PlacePage(page))
        return;
    CustomUI* screen = page.slot.Get();
    screen->SetVisible(true);
    screen->BringToFront(nullptr);
}

void MarketPageframeUI::OnPageButton(VisualComponent* sender, const VCEventArgs&) {
    SelectPage(dynamic_cast<VCButton*>(sender));
}

void MarketPageframeUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!applied_) {
        SelectPage(ButtonOfCurrentTab());
        applied_ = true;
    }
}

void MarketPageframeUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible) {
        SelectPage(nullptr);
        current_ = 0;
        return;
    }
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch);
    }
    FitToMainFrame();
    ArrangeControls(GameCenter::ServerRole());
    applied_ = false;
}

void MarketPageframeUI::FitToMainFrame() {
    if (!bgPanel_)
        return;
    FitBackgroundToPage(*this, *bgPanel_, bgBasePanel_);
    SetSize(bgPanel_->width, bgPanel_->height);
    for (Page& page : pages_) {
        if (page.shown) {
            PlacePage(page);
            break;
        }
    }
}

void MarketPageframeUI::ArrangeControls(int32_t role) {
    for (VCButton* button : pageButtons_) {
        if (button)
            button->Hide();
    }
    std::vector<VCButton*> offered;
    for (int32_t page : ButtonsOfRole(role)) {
        if (VCButton* button = GetPageButton(page))
            offered.push_back(button);
    }
    for (VCButton* button : offered)
        button->Show();
    // The last two keep their layout place; each earlier one touches the one to its right.
    for (int32_t i = static_cast<int32_t>(offered.size()) - 3; i >= 0; --i) {
        VCButton* button = offered[static_cast<size_t>(i)];
        button->left = offered[static_cast<size_t>(i) + 1]->left - button->width;
    }
    shownButtons_.clear();
    for (int32_t page = 0; page < kPageCount; ++page) {
        VCButton* button = GetPageButton(page);
        if (button && button->visible)
            shownButtons_.push_back({button, page});
    }
    SelectPage(ButtonOfCurrentTab());
}

void MarketPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible() || *handled)
        return;
    CustomUI::OnMessage(message, handled);
}
