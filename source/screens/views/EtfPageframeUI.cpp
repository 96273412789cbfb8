// The ETF page's spine: bindings, the four pages, the cell grid, requests and countdowns, messages, the
// composition changes, the fund list, placement, showing and hiding.
#include "screens/views/EtfPageframeUI.h"
#include "screens/stock/ListCell.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/EtfPreset.h"
#include "foundation/Saturate.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "screens/lists/StockListFeedReset.h"
#include "screens/lists/ViewStockUI.h"
#include "ui/PageArea.h"
#include "ui/PageHost.h"
#include "ui/TextIds.h"

namespace {

// The bars of the main frame's top bar the page wants: exit, logout and search.
constexpr int32_t kEtfPageBars = PageHost::kBarExit | PageHost::kBarLogout | PageHost::kBarSearch;

// The list's columns: one per header, at least one.
size_t EtfColumnsOf(const VCListBox* list) {
    // The floor of one matters because callers divide and take remainders by this count; a null
    // list or one without headers would otherwise give a division by zero.
    return list ? static_cast<size_t>(std::max(list->GetColumnCount(), 1)) : 1;
}

// A list's columns as its hint divides its width.
void FitEtfColumns(VCListBox* list) {
    if (list)
        list->columnWidths = etf::ColumnWidthsFromHint(list->hint, list->width, EtfColumnsOf(list));
}

// The funds' columns: each as wide as its widest text or title and its padding, with what the list has over
// shared evenly. Shares of the width cut an eight-character fund name and a seven-figure holding at every
// size.
void FitFundColumns(VCListBox* list) {
    if (!list)
        return;
    const size_t columns = EtfColumnsOf(list);
    // Widths are gathered in 64 bits and narrowed at the end by SaturateInt32, so a very wide text
    // or padding cannot wrap round while they are summed.
    std::vector<int64_t> need(columns, 0);
    VCCanvas& canvas = list->canvas;
    const VCFontStyle saved = canvas.font;
    // Widens one column's need to the measured text. A text that cannot be measured leaves the
    // need as it was, so such a column falls back to its other cells or to the bare padding.
    const auto widen = [&](size_t column, const std::string& cell) {
        const std::string text = VCListBox::CellText(cell);
        int32_t w = 0;
        int32_t h = 0;
        if (canvas.TextExtent(text, &w, &h))
            need[column] = std::max<int64_t>(need[column], w);
    };
    // The canvas font is switched before measuring because titles and rows have fonts of their
    // own; a title set in a larger font may be what decides the column's width.
    canvas.font = list->headerFont;
    for (size_t c = 0; c < columns && c < list->headers.size(); ++c)
        widen(c, list->headers[c]);
    canvas.font = list->font;
    // The items lie row after row in one flat list, so the remainder gives the column: with four
    // columns, item 6 belongs to column 2 of the second row.
    for (size_t i = 0; i < list->items.size(); ++i)
        widen(i % columns, list->items[i]);
    canvas.font = saved;
    int64_t used = 0;
    for (int64_t& width : need) {
        width += 2 * int64_t{list->textPadding};
        used += width;
    }
    // With a list 400 wide and four padded needs of 110, 70, 60 and 60, 300 is used and 100 / 4 =
    // 25 goes to each column, giving 135, 95, 85 and 85. When the needs exceed the list, the spare
    // is zero and the columns together run wider than the list. A remainder of the division stays
    // unused at the right.
    const int64_t spare = std::max<int64_t>(0, list->width - used) / static_cast<int64_t>(columns);
    list->columnWidths.clear();
    for (int64_t width : need)
        list->columnWidths.push_back(SaturateInt32(width + spare));
}

// The family's button that sent the press goes down, the others up; its index, or -1 when none sent it.
template <size_t N>
int32_t EtfPressOnly(const std::array<VCButton*, N>& buttons, const VisualComponent* sender) {
    // The loop does not stop at the match, because the buttons after it must be raised too. A
    // sender from outside the family raises the whole family and yields -1. The buttons are
    // dereferenced unchecked, so callers test ControlsComplete first.
    int32_t chosen = -1;
    for (size_t i = 0; i < N; ++i) {
        buttons[i]->down = buttons[i] == sender;
        if (buttons[i] == sender)
            chosen = static_cast<int32_t>(i);
    }
    return chosen;
}

// A preset's name cell of the change list: "<name> <number>".
std::string EtfChangeName(const StockPreset& preset) {
    // OnChangeListDown cuts the number back out of this text at the first space, so the order and
    // the separator must be changed in both places together.
    return preset.Name + " " + preset.StockNo;
}

}  // namespace

EtfPageframeUI::EtfPageframeUI()
    : manual_(this, [] { return CreateCustomUIByClassName("Manual2UI"); }) {}

EtfPageframeUI::~EtfPageframeUI() = default;

// An index outside 0 to kPageCount - 1 gives null instead of reading past the array, so callers
// have to test the result.
VCButton* EtfPageframeUI::GetFuncButton(int32_t index) const {
    return index >= 0 && index < kPageCount ? funcButtons_[static_cast<size_t>(index)] : nullptr;
}

VCButton* EtfPageframeUI::GetElementButton(int32_t index) const {
    return index >= 0 && index < 2 ? elementButtons_[static_cast<size_t>(index)] : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Creation

bool EtfPageframeUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// Binds the controls, checks that they are there, then fits the lists and ties the wheel to the
// bars. The base goes first because the check below also covers controls that are not bound here,
// such as bgPanel_, plusButton_ and the two page buttons.
void EtfPageframeUI::OnCreate(UIBindings* bindings) {
    ViewPageframeUI::OnCreate(bindings);
    using Self = EtfPageframeUI;
    kit::BindFamily(this, funcButtons_, "FuncButton", &Self::OnFuncButton, kHandlerMouseUp);
    stockListPanel1_ = kit::Hidden(kit::Bind(this, "StockListPanel1"));
    // Both grid panels get the same three handlers, as they show the same cells_ on different
    // pages; the handlers tell them apart by the sender. The loop runs over the addresses of the
    // members so that it can both fill them and pick the control's name.
    for (VisualComponent** panel : {&brokerListPanel_, &creditListPanel_}) {
        *panel = kit::Bind(this, panel == &brokerListPanel_ ? "BrokerListPanel" : "CreditListPanel",
                           &Self::OnEtfCellDown, kHandlerMouseDown);
        kit::BindHandler(*panel, this, &Self::OnEtfCellUp, kHandlerMouseUp);
        kit::BindHandler(*panel, this, &Self::PaintEtfCells, kHandlerPaint);
    }
    topLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "TopLabel"));
    sellBuyLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "SellBuyLabel"));
    // This button is a stamp: PaintEtfCells draws it once per cell while the control itself stays
    // hidden. Its left, top, width and height also define the grid for hit testing and for the
    // scroll range, so resizing it changes all three.
    hLineButton_ = kit::Hidden(kit::Bind<VCButton>(this, "HLineButton"));
    noDataLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoDataLabel"));
    titleLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "TitleLabel"));
    etfPanel_ = kit::Bind(this, "EtfPanel", &Self::OnHoldingsPanelDown, kHandlerMouseDown);
    kit::BindHandler(etfPanel_, this, &Self::PaintHoldingsPanel, kHandlerPaint);
    circleBasePanel_ = kit::Hidden(kit::Bind(this, "CircleBasePanel"));
    circlePanel_ = kit::Hidden(kit::Bind(this, "CirclePanel"));
    etfIndustryListBox_ = kit::Hidden(
        kit::Bind<VCListBox>(this, "EtfIndustryListBox", &Self::DrawIndustryHeaderCell, kHandlerLinkHover));
    etfCompanyListBox_ = kit::Hidden(
        kit::Bind<VCListBox>(this, "EtfCompanyListBox", &Self::DrawConstituentHeaderCell, kHandlerLinkHover));
    changeListBox_ = kit::Hidden(kit::Bind<VCListBox>(this, "ChangeListBox", &Self::OnChangeListDown, kHandlerMouseDown));
    kit::BindHandler(changeListBox_, this, &Self::DrawChangeCell, kHandlerItemDraw);
    fundsListBox_ = kit::Hidden(kit::Bind<VCListBox>(this, "FundsListBox", &Self::DrawFundCell, kHandlerItemDraw));
    etfLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "EtfLabel"));
    noIndustryLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoIndustryLabel"));
    noCompanyLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoCompanyLabel"));
    noChangeLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoChangeLabel"));
    arrawButton_ = kit::Hidden(kit::Bind<VCButton>(this, "ArrawButton"));
    kit::BindFamily(this, elementButtons_, "ElementButton", &Self::OnElementButton, kHandlerMouseUp);
    scrollBar0_ = kit::Bind<VCScrollBar>(this, "ScrollBar0");
    scrollBar3_ = kit::Bind<VCScrollBar>(this, "ScrollBar3");

    // Every control below is used unchecked afterwards; the base's too (its placement and the page buttons).
    kit::Required required = {
        {"TopLabel", topLabel_}, {"BrokerListPanel", brokerListPanel_}, {"CreditListPanel", creditListPanel_},
        {"HLineButton", hLineButton_}, {"ScrollBar3", scrollBar3_}, {"SellBuyLabel", sellBuyLabel_},
        {"StockListPanel1", stockListPanel1_}, {"NoDataLabel", noDataLabel_}, {"TitleLabel", titleLabel_},
        {"EtfPanel", etfPanel_}, {"CircleBasePanel", circleBasePanel_}, {"CirclePanel", circlePanel_},
        {"EtfIndustryListBox", etfIndustryListBox_}, {"EtfCompanyListBox", etfCompanyListBox_},
        {"ChangeListBox", changeListBox_}, {"FundsListBox", fundsListBox_}, {"EtfLabel", etfLabel_},
        {"NoIndustryLabel", noIndustryLabel_}, {"NoCompanyLabel", noCompanyLabel_},
        {"NoChangeLabel", noChangeLabel_}, {"ArrawButton", arrawButton_}, {"ScrollBar0", scrollBar0_},
        {"BgPanel", bgPanel_}, {"BgBasePanel", bgBasePanel_}, {"StockListPanel", stockListPanel_},
        {"PlusButton", plusButton_}, {"PageButton0", GetPageButton(0)}, {"PageButton1", GetPageButton(1)}};
    kit::RequireAll(required, "FuncButton", funcButtons_);
    kit::RequireAll(required, "ElementButton", elementButtons_);
    // With a control missing, nothing below may run, since it reaches through the list boxes to
    // their bars. OnFuncButton, Update and FitToMainFrame test ControlsComplete for the same
    // reason and do nothing on an incomplete page.
    if (!RequireControls(required))
        return;

    for (VCListBox* list : {etfIndustryListBox_, etfCompanyListBox_, changeListBox_})
        FitEtfColumns(list);
    FitFundColumns(fundsListBox_);
    palette_ = etf::BuildSlicePalette();
    AddWheelTarget(etfPanel_, scrollBar0_);
    // Both grid panels turn the same bar, so there is one grid position shared by the pages;
    // SelectFirstCell puts it back to the top whenever a grid is filled.
    AddWheelTarget(brokerListPanel_, scrollBar3_);
    AddWheelTarget(creditListPanel_, scrollBar3_);
    AddWheelTarget(fundsListBox_, fundsListBox_->verticalBar);
    AddWheelTarget(changeListBox_, changeListBox_->verticalBar);
}

void EtfPageframeUI::ShowManual() {
    if (CustomUI* popup = manual_.Get())
        popup->ShowModal(true);
}


// ---------------------------------------------------------------------------------------------------------
// The pages

void EtfPageframeUI::OnFuncButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // Pressing the button of the page already shown goes through the same path, so it closes and
    // reopens that page. OnVisibleChanged relies on this to restore the page kept while hidden.
    const int32_t chosen = EtfPressOnly(funcButtons_, sender);
    if (chosen < 0)
        return;
    page_ = chosen;
    // Zero disarms a countdown. Left running, one armed on the last page would fire on the new one
    // and ask for a list that page may not show.
    holdingsCountdown_ = equityCountdown_ = fundCountdown_ = 0.0f;
    // A page switch stops what the last page asked for: its replies would build the wrong page.
    keeps_.ReleaseAll();
    // The slots still hold the ids of the sets just released, and AskOnce releases whatever its
    // slot names before filling it. Clearing them keeps it from releasing an old id again.
    pageListSet_ = holdingsSet_ = equitySet_ = fundSet_ = KeepId::kNone;
    // The strategy page's list area is an opaque plate over the holdings column: it goes with its page.
    kit::ShowAll({brokerListPanel_, creditListPanel_, scrollBar3_, stockListPanel_, stockListPanel1_,
                  etfPanel_, scrollBar0_, fundsListBox_, changeListBox_, noChangeLabel_, noDataLabel_,
                  titleLabel_, elementButtons_[0], elementButtons_[1]},
                 false);
    // On the fund page this caption stands until the fund rows arrive; RebuildFundList then writes
    // the same hint again with the number of rows behind it.
    titleLabel_->caption = funcButtons_[static_cast<size_t>(chosen)]->hint;
    // The openers run after everything has been hidden, so each needs to show just its own
    // controls. The default branch takes the captain page.
    switch (page_) {
    case kHotPage: OpenHotEtfPage(); break;
    case kFundHoldingPage: OpenFundHoldingPage(); break;
    case kStrategyPage: OpenStrategyEtfPage(); break;
    default: OpenCaptainEtfPage(); break;
    }
}

// Sets the title flush on the area's upper edge and as wide as the area: an area at top 120 with a
// title 24 high puts the title at 96. The area must have its final place first, which is why
// FitToMainFrame calls this again after stretching.
void EtfPageframeUI::PlaceTitleAbove(VisualComponent* area) {
    titleLabel_->top = area->top - titleLabel_->height;
    titleLabel_->left = area->left;
    titleLabel_->width = area->width;
}

// One stock panel serves two areas, stockListPanel_ on the fund page and stockListPanel1_ on the
// strategy page, so it has to be sized and placed again at every opening. Without a panel the page
// opens with that area empty.
void EtfPageframeUI::ShowStockPanelIn(VisualComponent* area) {
    ViewStockUI* panel = GetStockPanel();
    if (!panel)
        return;
    panel->ForgetScrollStock();
    panel->SetVisible(true);
    panel->RequestResize(area->width, area->height);
    panel->SetHomePosition(area->left, area->top);
}

// Shared by the hot and captain pages. The stock panel is hidden because it may still stand there
// from the fund or strategy page. LoadPageList comes last: with the list already held it builds
// the cells at once, and that step decides which of the element controls are visible.
void EtfPageframeUI::OpenEtfCellPage() {
    if (ViewStockUI* panel = GetStockPanel())
        panel->SetVisible(false);
    kit::ShowAll({brokerListPanel_, scrollBar3_, titleLabel_, elementButtons_[0], elementButtons_[1]}, true);
    PlaceTitleAbove(etfPanel_);
    LoadPageList();
}

// The holdings panel is not shown here, unlike on the captain page. It appears when BuildEtfCells
// replays the element button, so it stays hidden while the list is awaited or when no ETF is
// marked hot.
void EtfPageframeUI::OpenHotEtfPage() {
    OpenEtfCellPage();
}

void EtfPageframeUI::OpenCaptainEtfPage() {
    // These two must be shown before OpenEtfCellPage. That call may build the cells at once, and
    // with the changes element chosen OnElementButton then hides them again; shown afterwards they
    // would cover the change list.
    kit::Show(etfPanel_, true);
    kit::Show(scrollBar0_, true);
    OpenEtfCellPage();
}

void EtfPageframeUI::OpenFundHoldingPage() {
    kit::ShowAll({stockListPanel_, fundsListBox_, titleLabel_}, true);
    PlaceTitleAbove(fundsListBox_);
    // The panel is put in place before the list is loaded, since a list already held is handed to
    // it within LoadPageList.
    ShowStockPanelIn(stockListPanel_);
    LoadPageList();
}

void EtfPageframeUI::OpenStrategyEtfPage() {
    kit::ShowAll({creditListPanel_, scrollBar3_, stockListPanel1_}, true);
    ShowStockPanelIn(stockListPanel1_);
    LoadPageList();
}

// Builds the page from the list the data centre already holds and asks the service only when that
// list is empty. An empty answer therefore counts as not loaded, and the next opening asks again.
void EtfPageframeUI::LoadPageList() {
    GameCenter* center = GameCenter::Instance();
    size_t held = 0;
    if (center) {
        switch (page_) {
        case kFundHoldingPage: held = center->strategy10030bList.Size(); break;
        case kStrategyPage: held = center->strategy10031bList.Size(); break;
        // The hot and captain pages are two selections from the same etfList, so going from one to
        // the other needs no request once it is loaded.
        default: held = center->etfList.Size(); break;
        }
    }
    if (held > 0)
        BuildPageList();
    else
        AskPageList();
}

// The three requests share pageListSet_, so one page list is awaited at a time. They also share
// BuildPageList, which goes by page_ at the time of the reply and not by the request; OnFuncButton
// has to drop the old request before page_ can differ from it.
void EtfPageframeUI::AskPageList() {
    switch (page_) {
    case kFundHoldingPage:
        AskOnce(pageListSet_, "strategy 10030b", GameCenter::kMsgNyrelStrategy10030b,
                [](GameCenter& c, const std::string& tag) { return c.RequestNyrelStrategy10030b(tag, true); },
                &EtfPageframeUI::BuildPageList);
        break;
    case kStrategyPage:
        AskOnce(pageListSet_, "strategy 10031b", GameCenter::kMsgNyrelStrategy10031b,
                [](GameCenter& c, const std::string& tag) { return c.RequestNyrelStrategy10031b(tag, true); },
                &EtfPageframeUI::BuildPageList);
        break;
    default:
        AskOnce(pageListSet_, "ETF list", GameCenter::kMsgEtfList,
                [](GameCenter& c, const std::string& tag) { return c.RequestEtfList(tag, true); },
                &EtfPageframeUI::BuildPageList);
        break;
    }
}

void EtfPageframeUI::ResetQuoteFeedFor(const std::vector<std::string>& stockNos) {
    // Only this page's rows lose their history; the other screens subscribe again on the feeds' errors.
    quotefeed::ResetStockListFeed(stockPanel_.GetOpened(), stockNos);
}

void EtfPageframeUI::BuildPageList() {
    if (!ControlsComplete())
        return;
    GameCenter* center = GameCenter::Instance();
    if (!center)
        return;
    // Hidden first because the cell builders show it again when they end up without cells; a label
    // left from an earlier empty build would otherwise lie over the new ones.
    kit::Show(noDataLabel_, false);
    switch (page_) {
    case kHotPage:
    case kCaptainPage: BuildEtfCells(page_ == kCaptainPage); break;
    case kFundHoldingPage: {
        std::vector<std::string> stockNos;
        for (size_t i = 0; i < center->strategy10030bList.Size(); ++i)
            if (RefPtr<GameCenter::Stock> stock = center->strategy10030bList.At(i))
                stockNos.push_back(stock->stockNo);
        ResetQuoteFeedFor(stockNos);
        if (ViewStockUI* panel = GetStockPanel())
            panel->SetStockList(stockNos);
        break;
    }
    default: BuildStrategyCells(); break;
    }
}

void EtfPageframeUI::BuildEtfCells(bool captain) {
    GameCenter* center = GameCenter::Instance();
    cells_.clear();
    // A pressed index means nothing in a new grid. Kept, a press made before the reply and
    // released after it could choose whatever cell now has that index.
    pressedCell_ = -1;
    for (size_t i = 0; center && i < center->etfList.Size(); ++i) {
        RefPtr<GameCenter::EtfStock> record = center->etfList.At(i);
        if (record && (captain ? record->is_captain_choose : record->is_hot))
            cells_.push_back({record->etf_name, record->etf_id, false});
    }
    // This is also the way out without a data centre, as the loop then adds nothing. It must come
    // before SelectFirstCell, which takes the front cell unchecked.
    if (cells_.empty()) {
        kit::Show(noDataLabel_, true);
        return;
    }
    SelectFirstCell();
    // Replays the chosen element button to bring back its view. It follows the selection because
    // the no-change label depends on whether the equity list belongs to currentCode_, which
    // SelectFirstCell has just set.
    OnElementButton(elementButtons_[static_cast<size_t>(element_)], VCEventArgs{});
    holdingsCountdown_ = equityCountdown_ = kSoon;
}

void EtfPageframeUI::BuildStrategyCells() {
    GameCenter* center = GameCenter::Instance();
    cells_.clear();
    pressedCell_ = -1;
    for (size_t i = 0; center && i < center->strategy10031bList.Size(); ++i) {
        RefPtr<GameCenter::Stock> stock = center->strategy10031bList.At(i);
        if (!stock)
            continue;
        // A stock without a preset has no name to show and gets no cell. A failed lookup gives
        // null and the cast passes that on, so one test covers both an unknown number and a preset
        // of another type.
        if (auto* preset = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(stock->stockNo)))
            cells_.push_back({preset->Name, stock->stockNo, false});
    }
    if (cells_.empty()) {
        // The strategy page shows the stock panel beside the grid, so it is emptied as well;
        // otherwise the stocks of the last selection would remain next to an empty grid.
        if (ViewStockUI* panel = GetStockPanel())
            panel->SetStockList({});
        kit::Show(noDataLabel_, true);
        return;
    }
    SelectFirstCell();
    // The equity countdown is not armed, as this page has neither element buttons nor a change
    // list.
    holdingsCountdown_ = kSoon;
}

// Needs at least one cell; both builders return earlier when there is none. It marks the first
// cell, makes its code the current stock, and resets the bar, whose range depends on the new
// number of cells.
void EtfPageframeUI::SelectFirstCell() {
    etf::EtfCell& first = cells_.front();
    SelectStock(first.code, "");
    first.selected = true;
    topLabel_->caption = first.code + " " + first.name;
    scrollBar3_->max = GetGridRange();
    scrollBar3_->position = 0;
}

VisualComponent* EtfPageframeUI::CellPanelOfPage() const {
    return page_ == kStrategyPage ? creditListPanel_ : brokerListPanel_;
}

int32_t EtfPageframeUI::GetGridRange() const {
    if (!hLineButton_ || !brokerListPanel_)
        return 0;
    // The height of brokerListPanel_ stands for both grid panels: FitToMainFrame gives
    // creditListPanel_ the same height, and the range would be wrong on the strategy page if they
    // differed.
    return etf::GridScrollRange(cells_.size(), hLineButton_->height, brokerListPanel_->height);
}

// ---------------------------------------------------------------------------------------------------------
// The cell grid

void EtfPageframeUI::PaintEtfCells(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t w = hLineButton_->width;
    const int32_t h = hLineButton_->height;
    const int32_t s = scrollBar3_->position;
    for (size_t i = 0; i < cells_.size(); ++i) {
        // Row times cell height, less the scroll position. If the grid had three columns, cell 7
        // would lie in row 2, column 1; with cells 40 high and the bar at 30 it is drawn 2 * 40 -
        // 30 = 50 below the stamp's own top.
        const int64_t dy = static_cast<int64_t>(i / etf::kGridColumns) * h - s;
        // Cells wholly outside the panel are left out before their caption is set.
        if (dy + hLineButton_->top + h < sender->top || dy + hLineButton_->top > sender->top + sender->height)
            continue;
        const etf::EtfCell& cell = cells_[i];
        // The stamp's state and caption are overwritten for every cell drawn and not put back,
        // which does no harm because the button is hidden and each drawing sets both first.
        hLineButton_->down = cell.selected;
        hLineButton_->caption = cell.code + "\n" + cell.name;
        const int64_t dx = static_cast<int64_t>(i % etf::kGridColumns) * w;
        kit::DrawPlaced(hLineButton_, static_cast<int32_t>(hLineButton_->left + dx),
                        static_cast<int32_t>(hLineButton_->top + dy));
    }
}

void EtfPageframeUI::OnEtfCellDown(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender)
        return;
    // The grid's left edge is passed relative to the panel that was pressed, as the stamp's place
    // is given in the same coordinates as the panel's. The bar's position goes in too, so a press
    // finds the cell that PaintEtfCells drew there.
    const int32_t hit = etf::CellAt(cells_.size(), hLineButton_->left - sender->left, hLineButton_->width,
                                    hLineButton_->height, scrollBar3_->position, args.x, args.y);
    if (hit >= 0)
        pressedCell_ = hit;
}

void EtfPageframeUI::OnEtfCellUp(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t hit = etf::CellAt(cells_.size(), hLineButton_->left - sender->left, hLineButton_->width,
                                    hLineButton_->height, scrollBar3_->position, args.x, args.y);
    // A cell is chosen when press and release fall on the same one: pressed on cell 4 and released
    // on cell 5 or beside the grid, nothing happens.
    if (hit < 0 || hit != pressedCell_)
        return;
    ChooseCell(static_cast<size_t>(hit));
}

void EtfPageframeUI::ChooseCell(size_t index) {
    // Clears the old mark first, so one cell at most is selected. The index must be below
    // cells_.size(); OnEtfCellUp gets it from a hit test bounded by that size.
    for (etf::EtfCell& cell : cells_)
        cell.selected = false;
    etf::EtfCell& cell = cells_[index];
    cell.selected = true;
    topLabel_->caption = cell.code + " " + cell.name;
    // The same cell again asks afresh: what is loaded is dropped first.
    if (GameCenter* center = GameCenter::Instance()) {
        center->etfShareHoldingList.Clear();
        center->etfEquityList.Clear();
    }
    const std::string code = cell.code;
    SelectStock(code, "");
    // The request is left to Update. Choosing another cell before the countdown ends sets it anew,
    // so a quick run over several cells asks for the last one, whose code is read when the
    // countdown ends.
    if (page_ != kFundHoldingPage)
        holdingsCountdown_ = kSoon;
    if (page_ == kHotPage || page_ == kCaptainPage)
        equityCountdown_ = kSoon;
}

// ---------------------------------------------------------------------------------------------------------
// The element view

void EtfPageframeUI::OnElementButton(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const int32_t chosen = EtfPressOnly(elementButtons_, sender);
    if (chosen < 0)
        return;
    element_ = chosen;
    // Both views are taken away before one is shown, so the return for the holdings element leaves
    // no part of the change list behind.
    kit::ShowAll({scrollBar0_, etfPanel_, changeListBox_, noChangeLabel_}, false);
    if (element_ == kHoldingsElement) {
        kit::Show(scrollBar0_, true);
        kit::Show(etfPanel_, true);
        return;
    }
    kit::Show(changeListBox_, true);
    GameCenter* center = GameCenter::Instance();
    // The label says that nothing changed, so it needs an answer for the current ETF that left the
    // list empty. While the answer is still awaited it stays hidden, and RebuildChangeList settles
    // it on arrival.
    if (center && center->etfEquityList.Size() > 0 && ListIsOfCurrent(center->etfEquityList) &&
        changeListBox_->items.empty())
        kit::Show(noChangeLabel_, true);
}

// ---------------------------------------------------------------------------------------------------------
// Requests and the update

void EtfPageframeUI::AskOnce(KeepId& slot, const char* what, int32_t message,
                             std::function<bool(GameCenter&, const std::string&)> send,
                             void (EtfPageframeUI::*changed)()) {
    // Whatever the slot held is let go first, so a slot never awaits two answers, and an older
    // request cannot call back after a newer one has taken its place.
    KeptSets::Release(slot);
    slot = KeepId::kNone;
    KeptData data;
    data.name = std::string(GetClassName()) + " " + what;
    data.message = message;
    data.send = std::move(send);
    data.changed = [this, changed] { (this->*changed)(); };
    // The failure callback keeps the address of the slot, not its value, because the id is
    // assigned after the callback is made. The slot must therefore be a member of the page; a
    // local variable would be gone by the time a failure arrives.
    KeepId* held = &slot;
    data.failed = [this, held](int32_t status) {
        // Shown once; the lists and views stay as they were until the next selection asks again.
        KeptSets::Release(*held);
        *held = KeepId::kNone;
        ShowErrorCode(status);
    };
    // The id is stored before the request goes out. Were the failure reported within AskNow, the
    // callback would find the right set in the slot, and its kNone would not be overwritten
    // afterwards.
    slot = keeps_.Keep(std::move(data));
    KeptSets::AskNow(slot);
}

bool EtfPageframeUI::ListIsOfCurrent(const GuardedListBase& list) const {
    // The lock is held while the name is compared, so the name cannot change halfway. With no
    // stock selected the answer is false, even for a list whose own name is empty.
    GuardedListLock lock(list);
    return !currentCode_.empty() && list.name == currentCode_;
}

void EtfPageframeUI::Update(float dt) {
    ViewPageframeUI::Update(dt);
    GameCenter* center = GameCenter::Instance();
    if (!center || !ControlsComplete())
        return;
    // The send functions capture this copy by value. They may be called later, when another stock
    // is current, and must still ask for the stock their set was made for.
    const std::string code = currentCode_;
    // Once the countdown ends, a list that is loaded and belongs to the current stock is used as
    // it is; otherwise it is requested and the same rebuild runs on the reply. Going from the hot
    // to the captain page with the same first ETF can thus reuse the holdings, while ChooseCell
    // forces a request by clearing them.
    if (kit::RunsOut(holdingsCountdown_, dt)) {
        if (center->etfShareHoldingList.Size() > 0 && ListIsOfCurrent(center->etfShareHoldingList))
            RebuildHoldings();
        else
            AskOnce(holdingsSet_, "holdings", GameCenter::kMsgEtfShareHolding,
                    [code](GameCenter& c, const std::string& tag) {
                        return c.RequestEtfShareHolding10010a(code, 1, tag, true);
                    },
                    &EtfPageframeUI::RebuildHoldings);
    }
    if (kit::RunsOut(equityCountdown_, dt)) {
        if (center->etfEquityList.Size() > 0 && ListIsOfCurrent(center->etfEquityList))
            RebuildChangeList();
        else
            AskOnce(equitySet_, "equity", GameCenter::kMsgEtfEquity,
                    [code](GameCenter& c, const std::string& tag) { return c.RequestEtfEquity(code, tag, true); },
                    &EtfPageframeUI::RebuildChangeList);
    }
    // ChooseCell and OnVisibleChanged do not clear this list, so selecting the same stock again on
    // the fund page rebuilds from the rows already held.
    if (kit::RunsOut(fundCountdown_, dt)) {
        if (center->stockFundHoldingsList.Size() > 0 && ListIsOfCurrent(center->stockFundHoldingsList))
            RebuildFundList();
        else
            AskOnce(fundSet_, "fund holdings", GameCenter::kMsgStockFundHoldings,
                    [code](GameCenter& c, const std::string& tag) {
                        return c.RequestStockFundHoldings10032a(code, 1, tag, true);
                    },
                    &EtfPageframeUI::RebuildFundList);
    }
}

void EtfPageframeUI::SelectStock(const std::string& stockNo, const std::string& extra) {
    // Compared before currentCode_ is overwritten; afterwards the two would always be equal and
    // the old requests would never be dropped.
    const bool changed = stockNo != currentCode_;
    currentCode_ = stockNo;
    // The page list's set is left alone, as that list does not depend on the stock. Selecting the
    // same stock again keeps its pending requests too.
    if (changed) {
        // The last stock's answers are not awaited any more.
        for (KeepId* set : {&holdingsSet_, &equitySet_, &fundSet_}) {
            KeptSets::Release(*set);
            *set = KeepId::kNone;
        }
    }
    ViewPageframeUI::SelectStock(stockNo, extra);
    // The countdown is armed even when the stock has not changed. On the other pages or while
    // hidden it is not, since the fund list is not on show there.
    if (!currentCode_.empty() && page_ == kFundHoldingPage && IsVisible())
        fundCountdown_ = kSoon;
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void EtfPageframeUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden frame leaves every message, replies included, to the other screens.
    if (!IsVisible())
        return;
    switch (message.id) {
    case GameCenter::kMsgEtfList:
    case GameCenter::kMsgNyrelStrategy10030b:
    case GameCenter::kMsgNyrelStrategy10031b:
    case GameCenter::kMsgEtfEquity:
    case GameCenter::kMsgStockFundHoldings:
    case GameCenter::kMsgEtfShareHolding:
        // The page's own requests are kept sets: their replies reach it through the sets' callbacks, with the
        // token renewed after a 401; a reply to another screen's request is that screen's.
        *handled = true;
        break;
    default: break;
    }
    // The base gets the message unless it was claimed above or had already been handled by the
    // caller.
    if (!*handled)
        ViewPageframeUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// Composition changes and the fund list

void EtfPageframeUI::RebuildChangeList() {
    if (!ControlsComplete())
        return;
    GameCenter* center = GameCenter::Instance();
    // A late reply for the ETF shown before leaves the list as it is; the current one's is still to come.
    if (center && !ListIsOfCurrent(center->etfEquityList))
        return;
    // Emptied before the new rows are known, together with both scroll positions: a shorter list
    // would otherwise open scrolled past its end.
    changeListBox_->SetItems({});
    changeListBox_->verticalBar->position = 0;
    changeListBox_->scrollY = 0;
    // A change needs two compositions to compare. With fewer the list stays empty and the
    // no-change label is shown below.
    if (center && center->etfEquityList.Size() >= 2) {
        std::vector<etf::Composition> compositions;
        for (size_t i = 0; i < center->etfEquityList.Size(); ++i) {
            RefPtr<GameCenter::EtfEquity> record = center->etfEquityList.At(i);
            if (!record)
                continue;
            etf::Composition composition;
            composition.sort = record->sort;
            for (size_t k = 0; k < record->stocks.Size(); ++k)
                if (RefPtr<GameCenter::Stock> stock = record->stocks.At(k))
                    composition.stockNos.push_back(stock->stockNo);
            compositions.push_back(std::move(composition));
        }
        const etf::CompositionChange change = etf::CompareCompositions(std::move(compositions));
        std::vector<std::string> items;
        // Each stock adds two cells, its name and then the added or removed text, with the added
        // stocks first: two added and one removed make six cells, names at 0, 2 and 4.
        // DrawChangeCell and OnChangeListDown depend on this order.
        for (const auto& [group, textId] : {std::pair{&change.added, kTextAdded}, std::pair{&change.removed, kTextRemoved}}) {
            for (const std::string& stockNo : *group) {
                auto* preset = dynamic_cast<StockPreset*>(StockPreset::Table().FindByName(stockNo));
                // A stock without a preset is left out, so the list can end up empty although the
                // compositions differ; the label then goes by the list and not by the comparison.
                if (!preset)
                    continue;
                items.push_back(EtfChangeName(*preset));
                items.push_back(texts::Of(textId));
            }
        }
        changeListBox_->SetItems(items);
    }
    kit::Show(noChangeLabel_, element_ == kChangesElement && changeListBox_->items.empty());
}

void EtfPageframeUI::DrawChangeCell(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    // The key is the index in the flat item list, so odd keys are the added and removed texts,
    // written with the canvas as it stands, and even keys are the names, set left by DrawCellText.
    if (args.key % 2 != 0)
        list->canvas.TextOut(text);
    else
        DrawCellText(*list, rect, text, kAlignLeft);
}

void EtfPageframeUI::OnChangeListDown(VisualComponent*, const VCEventArgs&) {
    // A negative row means that the press hit no row. The test on the cell index below catches a
    // row beyond the last item.
    if (!ControlsComplete() || changeListBox_->rowIndex < 0)
        return;
    // Row times columns gives the row's first cell, its name: with two columns, row 2 starts at
    // cell 4.
    const size_t cell = static_cast<size_t>(changeListBox_->rowIndex) * EtfColumnsOf(changeListBox_);
    if (cell >= changeListBox_->items.size())
        return;
    const std::string& text = changeListBox_->items[cell];
    // From "Name 1234" this takes "1234". A text without a space is passed on whole.
    const size_t space = text.find(' ');
    const std::string stockNo = space == std::string::npos ? text : text.substr(space + 1);
    if (PageHost* host = GetHost())
        host->ShowStockInPageframe(stockNo);
}

void EtfPageframeUI::RebuildFundList() {
    if (!ControlsComplete())
        return;
    fundsListBox_->SetItems({});
    GameCenter* center = GameCenter::Instance();
    std::vector<std::string> items;
    int32_t listed = 0;
    std::string text;
    for (size_t i = 0; center && i < center->stockFundHoldingsList.Size(); ++i) {
        RefPtr<GameCenter::StockFundHoldings> row = center->stockFundHoldingsList.At(i);
        if (!row)
            continue;
        PresetDB::Cursor cursor;
        // The name goes to the matcher as a plain integer holding the address of its characters.
        // That address stays good during the search because row keeps the record alive.
        auto* preset = dynamic_cast<EtfPreset*>(EtfPreset::Table().FindFirst(
            &EtfPreset::MatchName, reinterpret_cast<intptr_t>(row->text2.c_str()), cursor));
        // Funds without a preset are skipped and not counted, so the number in the title is that
        // of the rows shown and may be lower than the size of the reply.
        if (!preset)
            continue;
        // A share or annual figure that is not finite is shown as zero, so the cell never reads as
        // "nan" or "inf".
        const double share = std::isfinite(row->figure3) ? row->figure3 : 0.0;
        const double annual = std::isfinite(preset->Annual) ? preset->Annual : 0.0;
        // Each fund adds exactly four cells. FitFundColumns and DrawFundCell find the column from
        // the index alone, so the list needs four columns and a cell must not be left out when its
        // figure is missing.
        items.push_back(row->text2);
        items.push_back(GetText(text, texts::kInteger, row->figure1));
        items.push_back(GetText(text, texts::kOneDecimal, share));
        items.push_back(GetText(text, texts::kOneDecimal, annual));
        ++listed;
    }
    fundsListBox_->SetItems(items);
    // The fit has to follow SetItems, since it measures the rows now in the list; done earlier it
    // would leave the columns at the width of the titles.
    FitFundColumns(fundsListBox_);
    // Built from the button's hint each time and not from the present caption, so repeated
    // rebuilds do not string several counts together.
    titleLabel_->caption = funcButtons_[kFundHoldingPage]->hint + "(" + GetText(text, texts::kCount, listed) + ")";
}

void EtfPageframeUI::DrawFundCell(VisualComponent* sender, const VCEventArgs& args) {
    const auto [list, rect] = kit::DrawnItem(sender, args);
    if (!list)
        return;
    const std::string& text = list->items[static_cast<size_t>(args.key)];
    // Key modulo columns is zero for the fund's name, with four columns at keys 0, 4, 8 and so on.
    // The names keep the alignment the canvas has; the figures are centred.
    if (args.key % static_cast<int32_t>(EtfColumnsOf(list)) == 0)
        list->canvas.TextOut(text);
    else
        DrawCellText(*list, rect, text, kAlignCenter);
}

void EtfPageframeUI::DrawCellText(VCListBox& list, const int32_t rect[4], const std::string& text,
                                  int32_t alignment) {
    // Draws one cell's text with the given alignment. The canvas belongs to the whole list, so its
    // font is put back at the end or the cells drawn next would inherit this alignment.
    VCCanvas& canvas = list.canvas;
    const VCFontStyle saved = canvas.font;
    canvas.font.horizontalAlignment = alignment;
    canvas.font.verticalAlignment = kAlignMiddle;
    // The anchor follows the alignment. For a cell from 100 to 180 across and 20 to 44 down,
    // centred text is anchored at 140, 32; with a padding of 6, left-aligned text is anchored at
    // 106, 32.
    const int32_t x = alignment == kAlignCenter ? (rect[0] + rect[2]) / 2 : rect[0] + list.textPadding;
    canvas.MoveTo(x, (rect[1] + rect[3]) / 2);
    canvas.TextOut(text);
    canvas.font = saved;
}

// ---------------------------------------------------------------------------------------------------------
// Placement, showing and hiding

void EtfPageframeUI::FitToMainFrame() {
    if (!ControlsComplete())
        return;
    // The background sets the height of the whole page, and the floor at zero keeps a very small
    // window from giving a negative height. The page's size and the stretching below are both
    // taken from it, so it comes first.
    bgPanel_->height = std::max(PageAreaHeight(*this, *bgPanel_), 0);
    SetSize(bgPanel_->width, bgPanel_->height);
    kit::StretchDownTo(bgPanel_->top + bgPanel_->height, {bgBasePanel_, etfPanel_, scrollBar0_, fundsListBox_,
                                                          changeListBox_, brokerListPanel_, stockListPanel_});
    // These three are not in the stretched group but copy their counterparts. The grid bar has to
    // match its panel, and GetGridRange reckons with one height for both grids.
    creditListPanel_->height = brokerListPanel_->height;
    scrollBar3_->height = brokerListPanel_->height;
    stockListPanel1_->height = stockListPanel_->height;
    // The lists are as wide as the window makes them: their columns share that width again.
    for (VCListBox* list : {etfIndustryListBox_, etfCompanyListBox_, changeListBox_})
        FitEtfColumns(list);
    FitFundColumns(fundsListBox_);
    // The title goes with whichever of the two areas is visible. With the change list or the
    // strategy page shown neither is, and it stays where it was.
    if (etfPanel_->visible)
        PlaceTitleAbove(etfPanel_);
    else if (fundsListBox_->visible)
        PlaceTitleAbove(fundsListBox_);
    VCButton* page0 = GetPageButton(0);
    VCButton* page1 = GetPageButton(1);
    // The buttons are set from right to left, each from its neighbour. With the first at 500 and
    // the second 40 wide, the second starts at 460; a plus button 20 wide then starts at 430,
    // which leaves half its width as a gap.
    page1->left = page0->left - page1->width;
    plusButton_->left = page1->left - (3 * plusButton_->width) / 2;
    // The ranges are worked out after the heights are final: a taller panel shows more rows and
    // has less to scroll.
    if (!cells_.empty())
        scrollBar3_->max = GetGridRange();
    scrollBar0_->max = GetHoldingsRange();
    if (ViewStockUI* panel = stockPanel_.GetOpened()) {
        // Takes the area shown at the moment, the fund page's or the strategy page's. On the cell
        // pages neither is visible, and the panel is left as it is.
        VisualComponent* area = stockListPanel_->visible ? stockListPanel_
                                : stockListPanel1_->visible ? stockListPanel1_ : nullptr;
        if (area) {
            panel->RequestResize(area->width, area->height);
            panel->SetHomePosition(area->left, area->top);
        }
    }
    PlaceShownPanel();
}

void EtfPageframeUI::OnVisibleChanged(bool visible) {
    ViewPageframeUI::OnVisibleChanged(visible);
    if (!visible) {
        // A hidden page keeps its page, element and cells, and asks for nothing.
        keeps_.ReleaseAll();
        pageListSet_ = holdingsSet_ = equitySet_ = fundSet_ = KeepId::kNone;
        holdingsCountdown_ = equityCountdown_ = fundCountdown_ = 0.0f;
        return;
    }
    if (!ControlsComplete())
        return;
    if (PageHost* host = GetHost()) {
        host->ShowPageFrame(kEtfPageBars);
    }
    // The sizes must be settled before the page is reopened below, because opening it puts the
    // title and the stock panel at the areas' present places.
    FitToMainFrame();
    if (GameCenter* center = GameCenter::Instance()) {
        // Clearing these makes the holdings and changes be asked for afresh at each showing. The
        // page lists are not cleared, so the cells can come back at once without a request.
        center->etfShareHoldingList.Clear();
        center->etfEquityList.Clear();
    }
    // Reopens the page that was kept, as if its button had been released. If it is a cell page,
    // its grid is built anew and the selection returns to the first cell.
    OnFuncButton(funcButtons_[static_cast<size_t>(page_)], VCEventArgs{});
}
