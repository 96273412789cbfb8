// The comparison page's frame: its controls, showing and fitting to the page area, the first request, the
// replies, and the confirm and export buttons.
#include "screens/views/CompareUI.h"

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/UserProfile.h"
#include "screens/stock/EditableStockList.h"
#include "screens/stock/RequiredControls.h"
#include "screens/stock/StockSearch.h"
#include "ui/MessageBoxUI.h"
#include "ui/PageHost.h"
#include "ui/ShellServices.h"

#include <algorithm>
#include <cstdio>

namespace {

// Runs the comparison page from layout to reply. OnCreate resolves the controls and records a
// missing one in missingControl_, which makes Open fail and which the methods that use required
// controls test before touching them. Showing the page fits it to the host's area and loads the
// profile's last list, and the first visible update compares that list without a press. Confirm
// remembers the numbers it asked for in askedStocks_, and OnMessage moves them to the profile and
// rebuilds the table once the reply succeeds. Export asks for a report link on the saved list,
// tracked by exportPending_.
std::string JoinNumbers(const std::vector<std::string>& numbers) {
    std::string out;
    for (const std::string& number : numbers) {
        // The comma goes in only once something has been written, so there is none at either end:
        // "1111" and "2222" give "1111,2222", and an empty list gives an empty string.
        if (!out.empty())
            out += ',';
        out += number;
    }
    return out;
}

// Reads a reply's status from its first parameter, narrowed to 32 bits. OnMessage takes zero as
// success and shows anything else as an error code.
int32_t StatusOf(const UIMessage& message) {
    return static_cast<int32_t>(static_cast<int64_t>(message.p1));
}

}  // namespace

CompareUI::CompareUI() = default;

CompareUI::~CompareUI() = default;

// The missing control is known only after the base has opened the page, so the check comes second
// and has to undo that opening. The page is closed again and the caller gets false.
bool CompareUI::Open(bool activate) {
    if (!CustomUI::Open(activate))
        return false;
    if (missingControl_.empty())
        return true;
    std::fprintf(stderr, "CompareUI: the layout lacks the control %s\n", missingControl_.c_str());
    customLoaded_ = false;
    Close();
    return false;
}

void CompareUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    // Pointers and the missing name from an earlier creation are dropped first, so a control
    // absent from this layout stays null and an old failure does not block the page.
    c_ = Controls();
    missingControl_.clear();
    // The controls the page measures, hit-tests or types into are required: the row height divides by
    // StockLabel's height, the table's cells take TitleLabel's size.
    RequiredControls layout(this, missingControl_);
    using Self = CompareUI;
    c_.bgPanel = layout.Require(kit::Bind(this, "BgPanel"), "BgPanel");
    c_.stockListPanel = layout.Require(kit::Bind(this, "StockListPanel"), "StockListPanel");
    kit::BindHandler(c_.stockListPanel, this, &Self::OnListDown, kHandlerMouseDown);
    kit::BindHandler(c_.stockListPanel, this, &Self::OnListMove, kHandlerMouseMove);
    kit::BindHandler(c_.stockListPanel, this, &Self::OnListUp, kHandlerMouseUp);
    kit::BindHandler(c_.stockListPanel, this, &Self::OnListPaint, kHandlerPaint);
    c_.stockEdit = layout.Require(kit::Bind<VCEdit>(this, "StockEdit", &Self::OnEditDown, kHandlerMouseDown),
                                  "StockEdit");
    kit::BindHandler(c_.stockEdit, this, &Self::OnEditKey, kHandlerKeyDown);
    kit::BindHandler(c_.stockEdit, this, &Self::OnEditChange, kHandlerChange);
    c_.boardPanel = layout.Template(kit::Find(this, "BoardPanel"));
    c_.delPanel = layout.Require(layout.Template(kit::Find(this, "DelPanel")), "DelPanel");
    c_.movePanel = layout.Require(layout.Template(kit::Find(this, "MovePanel")), "MovePanel");
    c_.linePanel = layout.Template(kit::Find(this, "LinePanel"));
    c_.stockLabel = layout.Require(layout.Template(kit::Find<VCLabel>(this, "StockLabel")), "StockLabel");
    if (c_.stockLabel && c_.stockLabel->height <= 0)
        missingControl_ = "StockLabel";  // a row of no height cannot be hit or stacked
    c_.stockListBox = layout.Require(
        layout.Template(kit::Bind<VCListBox>(this, "StockListBox", &Self::OnSearchPick, kHandlerMouseUp)),
        "StockListBox");
    // Bound without Require, so the page works without an export button and FitToMainFrame tests
    // it for null. The title panel and the scroll bar are optional in the same way.
    c_.exportButton = kit::Bind<VCButton>(this, "ExportButton", &Self::OnExportClick);
    c_.confirmButton =
        layout.Require(kit::Bind<VCButton>(this, "ConfirmButton", &Self::OnConfirmClick), "ConfirmButton");

    c_.itemListPanel = layout.Require(kit::Bind(this, "ItemListPanel"), "ItemListPanel");
    kit::BindHandler(c_.itemListPanel, this, &Self::OnTableDown, kHandlerMouseDown);
    kit::BindHandler(c_.itemListPanel, this, &Self::OnTableMove, kHandlerMouseMove);
    kit::BindHandler(c_.itemListPanel, this, &Self::OnTableUp, kHandlerMouseUp);
    kit::BindHandler(c_.itemListPanel, this, &Self::OnTablePaint, kHandlerPaint);
    c_.topPanel = layout.Require(kit::Bind(this, "TopPanel"), "TopPanel");
    c_.titlePanel = kit::Bind(this, "TitlePanel");
    c_.seperatePanel = layout.Template(kit::Find(this, "SeperatePanel"));
    c_.nameLabel = layout.Require(layout.Template(kit::Find<VCLabel>(this, "NameLabel")), "NameLabel");
    c_.titleLabel = layout.Require(layout.Template(kit::Find<VCLabel>(this, "TitleLabel")), "TitleLabel");
    c_.numLabel = layout.Require(layout.Template(kit::Find<VCLabel>(this, "NumLabel")), "NumLabel");
    c_.scrollBar = kit::Bind<VCScrollBar>(this, "ScrollBar");

    // The page's place and size are BgPanel's, not those of a whole-window base panel.
    if (c_.bgPanel)
        kit::AnchorTo(this, bindings);
    CMessageBoxUI::Attach(this, bindings);
    if (c_.stockListBox && c_.stockListBox->verticalBar)
        AddWheelTarget(c_.stockListBox, c_.stockListBox->verticalBar);
}

void CompareUI::OnClose() {
    columns_.clear();
    CustomUI::OnClose();
}

// Each showing starts from the profile's list, so edits that were never successfully compared are
// lost when the page is hidden and shown again. Pending input is reset as well, or a Return
// pressed before hiding would add a stock now.
void CompareUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible || !missingControl_.empty())
        return;
    if (PageHost* host = GetHost())
        host->ShowBars(PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch);
    FitToMainFrame();
    LoadHistory();
    c_.stockEdit->SetText("");
    HideSearchList();
    draggedEntry_ = -1;
    tablePressed_ = false;
    submitPending_ = false;
}

// Stretches the page to the host's page area and lays the lower controls out from its bottom edge.
// Required controls are used without null tests because the missingControl_ check has passed; the
// optional ones are tested.
void CompareUI::FitToMainFrame() {
    if (!missingControl_.empty())
        return;
    int32_t page[4] = {0, 0, 0, 0};
    if (PageHost* host = GetHost())
        host->GetPageRect(page, true);
    VisualComponent& bg = *c_.bgPanel;
    // Without a host, or with an empty area, the layout's own height stays.
    if (page[3] - page[1] > 0)
        bg.height = page[3] - page[1];
    const int32_t bottom = bg.top + bg.height;
    // The buttons keep their margin below them; the chosen list ends one margin above them.
    const int32_t margin = std::max(0, c_.stockListPanel->left - bg.left);
    // With a bottom of 640, a margin of 10 and a button height of 30, the button's top is 600. A
    // chosen list starting at 100 then gets 600 - 10 - 100 = 490, and a table starting at 80 gets
    // 640 - 10 - 80 = 550. The max with 0 keeps a very low area from giving negative heights.
    c_.confirmButton->top = bottom - margin - c_.confirmButton->height;
    if (c_.exportButton)
        c_.exportButton->top = c_.confirmButton->top;
    c_.stockListPanel->height = std::max(0, c_.confirmButton->top - margin - c_.stockListPanel->top);
    c_.itemListPanel->height = std::max(0, bottom - margin - c_.itemListPanel->top);
    if (c_.titlePanel)
        c_.titlePanel->height = std::max(0, bottom - margin - c_.titlePanel->top);
    SetSize(bg.width, bg.height);
    RestackEntries();
    // Before the first reply there are no columns to place.
    if (!columns_.empty())
        PlaceColumns();
}

void CompareUI::Update(float dt) {
    CustomUI::Update(dt);
    if (!missingControl_.empty() || !IsVisible())
        return;
    // The flag is set before Confirm and whatever its outcome, so a loaded list of fewer than two
    // stocks is not tried again on later updates.
    if (!firstUpdateDone_) {
        firstUpdateDone_ = true;
        Confirm();
    }
    // Return and a pick in the search list only raise this flag; the stock is added here, outside
    // the control's own event. The flag is cleared first, so one submit adds at most one stock.
    if (submitPending_) {
        submitPending_ = false;
        AddSearchedStock();
    }
}

// A comparison needs at least two stocks; with fewer the call does nothing. The numbers are joined
// for the request before they are moved into askedStocks_, and they are kept only if the request
// was accepted, since a non-empty askedStocks_ means a reply is awaited.
void CompareUI::Confirm() {
    if (entries_.size() < 2)
        return;
    std::vector<std::string> numbers = stocklist::KeptNumbers(entries_);
    GameCenter* center = GameCenter::Instance();
    if (center && center->RequestSkelvarCompareData(JoinNumbers(numbers), true))
        askedStocks_ = std::move(numbers);
}

void CompareUI::Export() {
    // The report is of the last compared list, not of the list being edited.
    const UserProfile* profile = UserProfile::Instance();
    GameCenter* center = GameCenter::Instance();
    if (!profile || !center || profile->CompareHistory.empty())
        return;
    // Marked pending only when the request went out, so OnMessage ignores a report link this page
    // did not ask for.
    if (center->RequestSkelvarReportUrl93(JoinNumbers(profile->CompareHistory), true))
        exportPending_ = true;
}

// Claims only the two replies this page is waiting for and hands the rest to the base unless
// already handled.
void CompareUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (message.id == GameCenter::kMsgSkelvarCompareData && !askedStocks_.empty()) {
        std::vector<std::string> asked = std::move(askedStocks_);
        // A moved-from vector has no guaranteed content, so it is cleared explicitly: empty is the
        // mark for no comparison outstanding.
        askedStocks_.clear();
        *handled = true;
        // On failure the profile and the table keep the last successful comparison, and another
        // Confirm is needed to try again.
        if (StatusOf(message) != 0) {
            ShowErrorCode(StatusOf(message));
            return;
        }
        if (UserProfile* profile = UserProfile::Instance()) {
            profile->CompareHistory = std::move(asked);
            profile->Save();
        }
        RebuildTable();
        return;
    }
    if (message.id == GameCenter::kMsgSkelvarReportUrl && exportPending_) {
        // Cleared before the status is looked at, so a failed request also ends the wait.
        exportPending_ = false;
        *handled = true;
        if (StatusOf(message) != 0) {
            ShowErrorCode(StatusOf(message));
            return;
        }
        // The link comes from the service: only a web address goes to the browser.
        const GameCenter* center = GameCenter::Instance();
        // An address that is refused is dropped silently; the message still counts as handled.
        if (center && IsWebAddress(center->serverMessage))
            Shell().OpenInBrowser(center->serverMessage);
        return;
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void CompareUI::OnListDown(VisualComponent*, const VCEventArgs& args) {
    ListDown(args.x, args.y);
}
void CompareUI::OnListMove(VisualComponent*, const VCEventArgs& args) {
    ListMove(args.x, args.y);
}
void CompareUI::OnListUp(VisualComponent*, const VCEventArgs& args) {
    ListUp(args.x, args.y);
}
void CompareUI::OnListPaint(VisualComponent*, const VCEventArgs&) {
    PaintList();
}
void CompareUI::OnEditDown(VisualComponent*, const VCEventArgs&) {
    // This handler dereferences the controls itself instead of forwarding to a method that checks,
    // so the check is made here.
    if (!missingControl_.empty())
        return;
    stocksearch::Restart(*c_.stockListBox, *c_.stockEdit);
}
void CompareUI::OnEditKey(VisualComponent*, const VCEventArgs& args) {
    EditKey(args.key);
}
void CompareUI::OnEditChange(VisualComponent*, const VCEventArgs&) {
    Search();
}
void CompareUI::OnSearchPick(VisualComponent*, const VCEventArgs&) {
    PickSearchEntry();
}
void CompareUI::OnExportClick(VisualComponent*, const VCEventArgs&) {
    Export();
}
// The button takes the same path as the first update, so the minimum of two stocks applies to
// both.
void CompareUI::OnConfirmClick(VisualComponent*, const VCEventArgs&) {
    Confirm();
}
void CompareUI::OnTableDown(VisualComponent*, const VCEventArgs& args) {
    TableDown(args.x, args.y);
}
void CompareUI::OnTableMove(VisualComponent*, const VCEventArgs& args) {
    TableMove(args.x, args.y);
}
void CompareUI::OnTableUp(VisualComponent*, const VCEventArgs&) {
    TableUp();
}
void CompareUI::OnTablePaint(VisualComponent*, const VCEventArgs&) {
    PaintTable();
}
