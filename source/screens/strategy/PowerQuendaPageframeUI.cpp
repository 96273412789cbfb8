#include "screens/strategy/PowerQuendaPageframeUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/StrategyReplies.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "net/HTTPRequest.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/ScrollController.h"
#include "ui/ShellServices.h"
#include "ui/TextIds.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

bool QuendaIdStartsWith(const std::string& id, std::string_view prefix) {
    return id.compare(0, prefix.size(), prefix) == 0;
}

// The request code a Skelvar reply answers: the "txid" field its request was sent with.
std::string QuendaSkelvarCode(const KeptReply& reply) {
    std::string code;
    if (reply.request)
        reply.request->FindFormField("txid", code);
    return code;
}

// The five frame's pages: the id in the text table, the list's reply and its request.
struct QuendaStarList {
    const char* id;
    int32_t message;
    bool (GameCenter::*request)(bool showBusy);
};
constexpr QuendaStarList kQuendaStarLists[] = {
    {"2star", GameCenter::kMsgSkelvarStocks99, &GameCenter::RequestSkelvarStocks99},
    {"3star", GameCenter::kMsgSkelvarStocks100, &GameCenter::RequestSkelvarStocks100},
    {"new", GameCenter::kMsgSkelvarStocks89, &GameCenter::RequestSkelvarStocks89},
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Rules

int32_t PowerQuendaPageframeUI::PageCount(const std::string& text, int32_t first, int32_t stride,
                                          int32_t runEnd) {
    int32_t count = 0;
    ParseInt(text, count);
    if (count <= 0 || stride <= 0 || runEnd <= first)
        return 0;
    return std::min(count, (runEnd - first) / stride);
}

std::vector<std::string> PowerQuendaPageframeUI::SplitStockNumbers(const std::string& text) {
    return TextTokenList(text, ',').items;
}

// ---------------------------------------------------------------------------------------------------------
// Creation, show and geometry

PowerQuendaPageframeUI::PowerQuendaPageframeUI() {
    // The strip stays at its start after each layout; a tap keeps the list's header as it is.
    tabsScroll_ = false;
    tapResetsHeader_ = false;
}

bool PowerQuendaPageframeUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

void PowerQuendaPageframeUI::OnCreate(UIBindings* bindings) {
    StrategyPageframeUI::OnCreate(bindings);
    // The tabs are measured with UpdateLabel: the shared measure, which reads LengthLabel, leaves them alone.
    lengthLabel_ = nullptr;
    updateLabel_ = kit::Find<VCLabel>(this, "UpdateLabel");
    kit::Show(updateLabel_, false);
    if (scrollBar_)
        GetScrollCtrl()->SetTarget(scrollBar_, false);

    kit::Required required = {
        {"BgPanel", bgPanel_},       {"BgBasePanel", bgBasePanel_}, {"StockListPanel", stockListPanel_},
        {"GroupPanel", groupPanel_}, {"GroupButton", tabButton_},   {"UpdateLabel", updateLabel_},
        {"ScrollBar", scrollBar_}};
    for (int32_t i = 0; i < kPageButtons; ++i)
        required.emplace_back("PageButton" + std::to_string(i), GetPageButton(i));
    RequireControls(required);
}

void PowerQuendaPageframeUI::OnVisibleChanged(bool visible) {
    const std::string pageKey = currentPageId_;
    PageEntry* page = currentPage_;
    StrategyPageframeUI::OnVisibleChanged(visible);
    if (!visible) {
        pageSet_ = KeepId::kNone;  // released with the frame's other sets
        return;
    }
    if (keepsPageOnShow_) {
        currentPageId_ = pageKey;
        currentPage_ = page;
    }
}

void PowerQuendaPageframeUI::ShowFrame() {
    kit::Show(addButton_, true);
}

std::vector<int32_t> PowerQuendaPageframeUI::PageButtonChain() const {
    std::vector<int32_t> chain;
    for (int32_t i = kPageButtons - 1; i >= 0; --i)
        chain.push_back(i);
    return chain;
}

void PowerQuendaPageframeUI::FitToMainFrame() {
    if (!bgPanel_)
        return;
    // The shared geometry (its LayoutExtras step measures the tabs first), then the tabs again once the page
    // buttons are arranged.
    StrategyPageframeUI::FitToMainFrame();
    LayoutGroupTabs();
}

void PowerQuendaPageframeUI::LayoutGroupTabs() {
    if (!groupPanel_ || !tabButton_ || !updateLabel_ || !scrollBar_ || !bgPanel_)
        return;
    const int32_t pad = 2 * (tabButton_->left - bgPanel_->left);
    int32_t x = 0;
    for (const auto& page : pages_) {
        updateLabel_->caption = page->name;
        updateLabel_->Update();
        page->x = x;
        page->width = updateLabel_->width + pad;
        x += page->width;
    }
    SetTabOverflow(std::max(std::max(x, groupPanel_->width) - groupPanel_->width, 0));
    scrollBar_->position = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Pages

void PowerQuendaPageframeUI::AppendTextPages(int32_t countText, int32_t stride, int32_t runEnd) {
    std::string text;
    GetText(text, countText);
    const int32_t first = countText + 1;
    const int32_t count = PageCount(text, first, stride, runEnd);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = first + stride * i;
        auto page = std::make_unique<PageEntry>();
        GetText(page->name, k);
        GetText(page->id, k + 1);
        page->idTextNumber = k + 1;
        pages_.push_back(std::move(page));
    }
}

void PowerQuendaPageframeUI::BuildPages() {
    AppendTextPages(kCountText, kPageStride, kFiveCountText);
}

void PowerQuendaPageframeUI::LoadGroups() {
    touchedPage_ = nullptr;
    ClearPages();
    BuildPages();
    LayoutGroupTabs();
    currentPage_ = nullptr;
    // Without pages nothing loads; a reply still awaited for the page shown before is dropped.
    if (!OpenKeyedPage())
        ReleasePageSet();
}

void PowerQuendaPageframeUI::OnFirstUpdate() {
    ShowAnalysisPanel(GetPageButton(GetSelectedPageButton()));
    ClearDescription();
    LoadGroups();
    // The host activates the page after showing it, which raises the frame over its panels.
    BringPanelsToFront();
}

void PowerQuendaPageframeUI::OpenPage(PageEntry* page) {
    ResetQuoteFeed();
    // Whatever stock the new rows select first counts as a new one.
    ForgetSelectedStock();
    if (ViewStockUI* panel = GetStockPanel())
        panel->ForgetScrollStock();
    if (page) {
        page->pressed = true;
        page->requestState = "1";
    }
    KeepPageSet(page);
}

KeptData PowerQuendaPageframeUI::PageRequest(const PageEntry& page) {
    KeptData data;
    const std::string id = page.id;
    if (QuendaIdStartsWith(id, kSkelvarPrefix)) {
        // The screening service's requests carry no tag: the reply is known by the code it was sent with.
        data.message = GameCenter::kMsgSkelvarStocks;
        data.untagged = true;
        data.token = KeptToken::kMember;
        data.answers = [id](const KeptReply& reply) { return QuendaSkelvarCode(reply) == id; };
        data.send = [id](GameCenter& center, const std::string&) { return center.RequestSkelvarStocks(id); };
    } else if (QuendaIdStartsWith(id, kNyrelPrefix)) {
        data.message = GameCenter::kMsgStrategyBuySell;
        data.token = KeptToken::kData;
        data.send = [id](GameCenter& center, const std::string& tag) {
            return center.RequestNyrelStrategyBuySell(id, true, true, tag, 0);
        };
    }
    return data;
}

void PowerQuendaPageframeUI::ReleasePageSet() {
    KeptSets::Release(pageSet_);
    pageSet_ = KeepId::kNone;
}

void PowerQuendaPageframeUI::KeepPageSet(const PageEntry* page) {
    ReleasePageSet();
    if (!page)
        return;
    KeptData data = PageRequest(*page);
    // A page that loads nothing leaves the rows of the page before.
    if (!data.send)
        return;
    data.name = std::string(GetClassName()) + " page " + page->id;
    // Read as the reply is closed, while the data centre's symbol text is still this reply's own.
    data.changed = [this] {
        if (const GameCenter* center = GameCenter::Instance())
            ShowStockNumbers(center->strategySymbols);
    };
    data.failed = [this](int32_t status) { ShowErrorCode(status); };
    pageSet_ = keeps_.Keep(std::move(data));
}

void PowerQuendaPageframeUI::ShowStockNumbers(const std::string& text) {
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetStockList(SplitStockNumbers(text));
}

void PowerQuendaPageframeUI::OnInfoButton() {
    if (currentPage_ && infoButton_ && IsWebAddress(infoButton_->hint))
        Shell().OpenInBrowser(infoButton_->hint);
}

// ---------------------------------------------------------------------------------------------------------
// The member's tactics

PowerQuendaFilterPageframeUI::PowerQuendaFilterPageframeUI()
    : editor_(this, [] { return CreateCustomUIByClassName(kEditorClass); }) {
    keepsPageOnShow_ = true;
}

void PowerQuendaFilterPageframeUI::OnVisibleChanged(bool visible) {
    PowerQuendaPageframeUI::OnVisibleChanged(visible);
    if (!visible)
        tacticsSet_ = KeepId::kNone;  // released with the frame's other sets
}

void PowerQuendaFilterPageframeUI::ShowFrame() {
    PowerQuendaPageframeUI::ShowFrame();
    reloadTactics_ = true;
}

void PowerQuendaFilterPageframeUI::OnFirstUpdate() {
    // The pages come with the member's tactics, asked for at the same update; the panel shows meanwhile.
    ShowAnalysisPanel(GetPageButton(GetSelectedPageButton()));
    ClearDescription();
    BringPanelsToFront();
}

void PowerQuendaFilterPageframeUI::Update(float dt) {
    PowerQuendaPageframeUI::Update(dt);
    if (!reloadTactics_ || !IsVisible())
        return;
    reloadTactics_ = false;
    KeepTacticsSet();
}

void PowerQuendaFilterPageframeUI::KeepTacticsSet() {
    KeptSets::Release(tacticsSet_);
    KeptData data;
    data.name = std::string(GetClassName()) + " tactics";
    data.message = GameCenter::kMsgSkelvarMemberTactics;
    // The editor asks for the same list: whichever reply lands while this set waits is the member's list.
    data.untagged = true;
    data.token = KeptToken::kMember;
    data.send = [](GameCenter& center, const std::string&) { return center.RequestSkelvarMemberTactics(); };
    data.changed = [this] { LoadGroups(); };
    data.failed = [this](int32_t status) { ShowErrorCode(status); };
    tacticsSet_ = keeps_.Keep(std::move(data));
}

void PowerQuendaFilterPageframeUI::BuildPages() {
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    GuardedList<GameCenter::PlexaTactics>& tactics = center->memberTacticList;
    for (size_t i = 0, count = tactics.Size(); i < count; ++i) {
        // A record the reader took away meanwhile is skipped.
        RefPtr<GameCenter::PlexaTactics> record = tactics.At(i);
        if (!record)
            continue;
        auto page = std::make_unique<PageEntry>();
        page->name = record->title;
        page->id = record->id;
        pages_.push_back(std::move(page));
    }
}

void PowerQuendaFilterPageframeUI::LoadGroups() {
    PowerQuendaPageframeUI::LoadGroups();
    // No page asks for rows: the rows of a tactic the member deleted go, and the empty page says why.
    if (pages_.empty()) {
        if (ViewStockUI* panel = GetStockPanel())
            panel->ShowNoStocks(texts::Of(kNoTacticsText));
    }
}

void PowerQuendaFilterPageframeUI::OpenPage(PageEntry* page) {
    if (PageHost* host = GetHost())
        host->ResetAlerts();
    PowerQuendaPageframeUI::OpenPage(page);
}

KeptData PowerQuendaFilterPageframeUI::PageRequest(const PageEntry& page) {
    KeptData data;
    const std::string id = page.id;
    data.message = GameCenter::kMsgSkelvarTacticsStocks;
    data.untagged = true;
    data.token = KeptToken::kMember;
    data.answers = [id](const KeptReply& reply) {
        return reply.request && datacenter::TripleValue(reply.request, "tacticsId") == id;
    };
    data.send = [id](GameCenter& center, const std::string&) {
        return center.RequestSkelvarTacticsStocks(id);
    };
    return data;
}

void PowerQuendaFilterPageframeUI::ShowGroupEditor() {
    if (CustomUI* editor = editor_.Get())
        editor->ShowModal(true);
}

void PowerQuendaFilterPageframeUI::OnChildClosed(UI* child, int32_t result) {
    PowerQuendaPageframeUI::OnChildClosed(child, result);
    // Whatever the editor did, the tactics are read again: the page of the page key opens again, or the first
    // one when its tactic is gone. The editor is known by its class: a closing child has left the slot.
    if (child && std::string_view(child->GetClassName()) == kEditorClass)
        reloadTactics_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// The star lists

PowerQuendaFivePageframeUI::PowerQuendaFivePageframeUI() {
    keepsPageOnShow_ = true;
}

void PowerQuendaFivePageframeUI::BuildPages() {
    AppendTextPages(kFiveCountText, kPageStride, kRunEnd);
}

KeptData PowerQuendaFivePageframeUI::PageRequest(const PageEntry& page) {
    KeptData data;
    for (const QuendaStarList& list : kQuendaStarLists) {
        if (page.id != list.id)
            continue;
        // Each list has a reply of its own; the service's requests carry no tag.
        data.message = list.message;
        data.untagged = true;
        data.token = KeptToken::kMember;
        data.send = [request = list.request](GameCenter& center, const std::string&) {
            return (center.*request)(true);
        };
        break;
    }
    return data;
}

void PowerQuendaFivePageframeUI::OnInfoButton() {
    if (!infoButton_)
        return;
    int32_t id = 0;
    ParseInt(infoButton_->hint, id);
    std::string text;
    if (PageHost* host = GetHost())
        host->OpenWarningPage({GetText(text, id)});
}
