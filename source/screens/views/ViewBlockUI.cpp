// The block view: binding, fitting to the page, the tile grid of both modes, scrolling, the chart type for
// all units, the column picker and the group saves of the add cell and the unit tiles.
#include "screens/views/ViewBlockUI.h"
#include "screens/stock/ScreenMessages.h"

#include <algorithm>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "datacenter/GroupRecords.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "globalfunc/Geometry.h"
#include "screens/stock/StockInfo.h"
#include "screens/views/ViewChartUI.h"
#include "screens/views/ViewExpChartUI.h"
#include "screens/views/ViewExpUnitUI.h"
#include "screens/views/ViewNewUI.h"
#include "screens/views/ViewTxfChartUI.h"
#include "screens/views/ViewTxfUnitUI.h"
#include "screens/views/ViewUnitUI.h"
#include "ui/TextIds.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"
#include "ui/UIMessage.h"

namespace {

// These match the Windows virtual-key codes of the arrow keys; OnMessage compares them with the
// key message's p1.
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyDown = 40;

// The layout divides by columns_, so the value read from the profile and the one picked by the
// user both pass through here: 0 becomes 1 and 12 becomes 9.
int32_t ClampColumns(int32_t columns) {
    return std::clamp(columns, ViewBlockUI::kFewestColumns, ViewBlockUI::kMostColumns);
}

// A listed stock of the stock table: the only kind a group takes from the add cell.
bool BlockIsListedStock(const std::string& stockNo) {
    // A missing table and an unknown number both leave preset null, so either one counts as not
    // listed.
    PresetDB* table = GetPresetDBForType(StockPreset::kType);
    const auto* preset = table ? static_cast<const StockPreset*>(table->FindByName(stockNo)) : nullptr;
    return preset && preset->Listed();
}

}  // namespace

ViewBlockUI::ViewBlockUI() : tiles_(std::make_unique<UIList>(this)) {}

ViewBlockUI::~ViewBlockUI() {
    // The tiles go before the items they point at.
    tiles_.reset();
}

bool ViewBlockUI::Open(bool activate) {
    if (!CustomUI::Open(activate))
        return false;
    // bound_ starts false and is set true only in OnCreate, so the test has to follow the base's
    // Open. A view that fails it closes itself instead of staying up with null controls, which
    // most handlers use without a test of their own.
    if (!bound_) {
        Close();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Binding

void ViewBlockUI::OnCreate(UIBindings* bindings) {
    // The base goes first: bgPanel_ and groupButton_ are checked below but are not bound in this
    // method.
    ViewGroupUI::OnCreate(bindings);
    using Self = ViewBlockUI;
    for (size_t i = 0; i < modeCheckBoxes_.size(); ++i)
        modeCheckBoxes_[i] =
            kit::Bind<VCCheckBox>(this, "ModeCheckBox" + std::to_string(i), &Self::OnModeCheckBox);
    selectButton_ = kit::Bind<VCButton>(this, "SelectButton", &Self::OnSelectButton);
    selectOpenButton_ = kit::Bind<VCButton>(this, "SelectOpenButton", &Self::OnSelectButton);
    selectListBox_ = kit::Bind<VCListBox>(this, "SelectListBox", &Self::ApplyChartType, kHandlerMouseDown);
    gridPanel_ = kit::Bind(this, "StockListPanel");
    expCheckBox_ = kit::Bind<VCCheckBox>(this, "ExpCheckBox", &Self::OnExpCheckBox);
    hScrollBar_ = kit::Bind<VCScrollBar>(this, "HScrollBar", &Self::OnHScroll, kHandlerChange);
    vScrollBar_ = kit::Bind<VCScrollBar>(this, "VScrollBar", &Self::OnVScroll, kHandlerChange);
    hBarPanel_ = kit::Bind(this, "HBarPanel");
    vBarPanel_ = kit::Bind(this, "VBarPanel");
    nonePanel_ = kit::Bind(this, "NonePanel");
    noneLabel_ = kit::Bind<VCLabel>(this, "NoneLabel");
    mainLabel_ = kit::Bind<VCLabel>(this, "MainLabel");
    kit::Show(nonePanel_, false);
    kit::Show(noneLabel_, false);
    kit::Show(mainLabel_, false);
    kit::Show(selectListBox_, false);

    bound_ = true;
    // Only controls that the other methods use without a null test have to be here. groupListBox_
    // is left out because FitToMainFrame tests it before use, and mainLabel_ because it is only
    // ever hidden.
    const std::pair<const char*, const void*> required[] = {
        {"BgPanel", bgPanel_},           {"GroupButton", groupButton_},   {"ModeCheckBox0", modeCheckBoxes_[0]},
        {"ModeCheckBox1", modeCheckBoxes_[1]}, {"SelectButton", selectButton_},
        {"SelectOpenButton", selectOpenButton_}, {"SelectListBox", selectListBox_},
        {"StockListPanel", gridPanel_},  {"ExpCheckBox", expCheckBox_},   {"HScrollBar", hScrollBar_},
        {"VScrollBar", vScrollBar_},     {"HBarPanel", hBarPanel_},       {"VBarPanel", vBarPanel_},
        {"NonePanel", nonePanel_},       {"NoneLabel", noneLabel_},
    };
    for (const auto& [name, control] : required) {
        // The loop goes on after a missing control, so one run reports all of them by name.
        if (!control) {
            std::fprintf(stderr, "ViewBlockUI: %s has no control %s\n", GetLayoutName().c_str(), name);
            bound_ = false;
        }
    }
}

void ViewBlockUI::OnClose() {
    ClearTiles();
    ViewGroupUI::OnClose();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and fitting

void ViewBlockUI::OnVisibleChanged(bool visible) {
    ViewGroupUI::OnVisibleChanged(visible);
    if (!visible || !bound_)
        return;
    PageHost* host = GetHost();
    if (host) {
        host->ShowPageFrame(PageHost::kBarDetail | PageHost::kBarLogout);
    }
    FitToMainFrame();
    // OpenPage reads the check box and AddTile divides by columns_, so both take the profile's
    // values before LoadGroups. Without a profile they keep what they had.
    if (const UserProfile* profile = UserProfile::Instance()) {
        expCheckBox_->checked = profile->HideExponent;
        columns_ = ClampColumns(profile->ShowBrowseNum);
    }
    if (host)
        currentPageId_ = host->GetLastPageId();
    for (size_t i = 0; i < modeCheckBoxes_.size(); ++i)
        modeCheckBoxes_[i]->checked = static_cast<int32_t>(i) == mode_;
    kit::Show(nonePanel_, false);
    kit::Show(noneLabel_, false);
    LoadGroups();
}

void ViewBlockUI::PageArea(int32_t rect[4]) const {
    // Without a host the area stays empty, and FitToMainFrame then works with a height of 0.
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    if (PageHost* host = GetHost())
        host->GetPageRect(rect, true);
}

// Each step uses the one before: the page gives the background's height, the background places the
// horizontal bar, the bar ends the grid, and the grid's size gives the cells. It can run again at
// any time, since it keeps the existing tiles and only sizes and places them anew, unscrolled.
void ViewBlockUI::FitToMainFrame() {
    if (!bound_)
        return;
    int32_t page[4];
    PageArea(page);
    bgPanel_->height = std::max(page[3] - page[1], 0);
    // The horizontal bar first: the grid ends where the bar now begins, on the first fit as on every later
    // one (the bar's layout place before any fit belongs to the design size, not to this page).
    hScrollBar_->top = bgPanel_->top + bgPanel_->height - hScrollBar_->height;
    hBarPanel_->top = hScrollBar_->top;
    gridPanel_->height = std::max(hBarPanel_->top - gridPanel_->top, 0);
    // The width ends at the vertical bar's panel, whose left edge is not changed here; only
    // heights follow the page.
    gridPanel_->width = std::max(vBarPanel_->left - gridPanel_->left, 0);
    vBarPanel_->height = bgPanel_->height;
    vScrollBar_->height = std::max(hScrollBar_->top - bgPanel_->top, 0);
    // The page size is the step of the arrow keys and the factor of the wheel: a grid 800 wide
    // moves by 80. The minimum of 1 keeps a step possible in a very small grid.
    hScrollBar_->pageSize = std::max(gridPanel_->width / 10, 1);
    vScrollBar_->pageSize = std::max(gridPanel_->height / 10, 1);
    // The panel and the label under it are centred as one block: with a grid 600 high, a panel of
    // 100 and a label of 20, the panel starts 240 below the grid's top.
    nonePanel_->top = (gridPanel_->height - nonePanel_->height - noneLabel_->height) / 2 + gridPanel_->top;
    noneLabel_->top = nonePanel_->top + nonePanel_->height;
    SetSize(bgPanel_->width, bgPanel_->height);
    if (groupListBox_) {
        // The list is as tall as its rows but ends at the background's bottom edge. The product is
        // taken in 64 bits so that a long list cannot overflow, and a negative room gives height
        // 0.
        const int64_t wanted = int64_t{groupListBox_->itemHeight} * static_cast<int64_t>(groupListBox_->items.size());
        const int64_t room = int64_t{bgPanel_->top} + bgPanel_->height - groupListBox_->top;
        groupListBox_->height = static_cast<int32_t>(std::clamp<int64_t>(std::min(wanted, room), 0, INT32_MAX));
    }

    // One page holds as many rows as columns. A grid of 1000 by 600 with 4 columns has cells of
    // 250 by 150, so 16 tiles fit before the vertical bar is needed.
    const int32_t cellWidth = gridPanel_->width / columns_;
    const int32_t cellHeight = gridPanel_->height / columns_;
    const std::vector<UI*> tiles = tiles_->Snapshot();
    // homes_ has to stay index for index with the tile list, because the scroll handlers pair the
    // two. An entry that is not a CustomUI therefore still has its slot, left at 0, 0.
    homes_.assign(tiles.size(), {0, 0});
    for (size_t i = 0; i < tiles.size(); ++i) {
        auto* tile = dynamic_cast<CustomUI*>(tiles[i]);
        if (!tile)
            continue;
        tile->RequestResize(cellWidth, cellHeight);
        // The place is worked out from the size the tile reports after the request, not from the
        // cell. With 4 columns and tiles of 250 by 150, tile 5 is in column 1 of row 1, so 250
        // right of and 150 below the grid's corner.
        int32_t width = 0, height = 0;
        tile->GetSize(width, height);
        const auto k = static_cast<int32_t>(i);
        homes_[i] = {(k % columns_) * width + gridPanel_->left, (k / columns_) * height + gridPanel_->top};
        tile->SetHomePosition(homes_[i].first, homes_[i].second);
    }
    ShowTilesInPage();
    UpdateScrollBars();
    // The order matters: raising the view after its tiles would put it over them.
    BringToFront(nullptr);
    BringTilesToFront();
}

void ViewBlockUI::SetColumns(int32_t columns) {
    columns_ = ClampColumns(columns);
    FitToMainFrame();
}

// The first tile's size stands for every tile. With 4 columns and tiles of 250 by 150, six tiles
// make two rows, 1000 by 300, while three make one short row, 750 by 150. An empty list gives 0 by
// 0.
void ViewBlockUI::GetContentSize(int32_t& width, int32_t& height) const {
    width = height = 0;
    const int32_t n = tiles_->GetCount();
    auto* first = dynamic_cast<CustomUI*>(tiles_->GetAt(0));
    if (n <= 0 || !first)
        return;
    int32_t w = 0, h = 0;
    first->GetSize(w, h);
    const int32_t rows = n / columns_ + (n % columns_ != 0 ? 1 : 0);
    const int32_t across = rows > 1 || n % columns_ == 0 ? columns_ : n % columns_;
    width = across * w;
    height = rows * h;
}

// A bar's range is what sticks out of the grid: content 1000 wide in a grid of 900 gives max 100.
// When nothing sticks out, the bar and its panel are hidden. No tile is moved here, so callers
// must have placed the tiles at their homes first, or they would not match position 0.
void ViewBlockUI::UpdateScrollBars() {
    int32_t contentWidth = 0, contentHeight = 0;
    GetContentSize(contentWidth, contentHeight);
    const std::pair<VCScrollBar*, VisualComponent*> bars[] = {{hScrollBar_, hBarPanel_}, {vScrollBar_, vBarPanel_}};
    const int32_t over[] = {contentWidth - gridPanel_->width, contentHeight - gridPanel_->height};
    for (size_t i = 0; i < 2; ++i) {
        VCScrollBar* bar = bars[i].first;
        bar->max = std::max(over[i], 0);
        bar->position = 0;
        kit::Show(bar, bar->max > 0);
        kit::Show(bars[i].second, bar->max > 0);
    }
}

// The test is against the host's page area, not the grid panel, so a tile that is partly scrolled
// out of the grid but still on the page stays visible. It uses current positions and so has to run
// after every move.
void ViewBlockUI::ShowTilesInPage() {
    int32_t page[4];
    PageArea(page);
    const IntRect pageRect{page[0], page[1], page[2], page[3]};
    for (UI* tile : tiles_->Snapshot()) {
        int32_t x = 0, y = 0, width = 0, height = 0;
        tile->GetPosition(x, y);
        tile->GetSize(width, height);
        tile->SetVisible(RectsIntersect({x, y, x + width, y + height}, pageRect));
    }
}

void ViewBlockUI::OnActivate(bool active) {
    CustomUI::OnActivate(active);
    if (active)
        BringTilesToFront();
}

void ViewBlockUI::BringTilesToFront() {
    for (UI* tile : tiles_->Snapshot())
        tile->BringToFront(this);
}

// The tiles are hidden before the base closes its children, but they stay in the list.
void ViewBlockUI::CloseChildren() {
    for (UI* tile : tiles_->Snapshot())
        tile->SetVisible(false);
    CustomUI::CloseChildren();
}

// ---------------------------------------------------------------------------------------------------------
// Pages and tiles

void ViewBlockUI::ClearTiles() {
    // The four containers are emptied together: homes_ is indexed like the list, unitTiles_ points
    // at its tiles, and the tiles point at stockItems_, which therefore goes last.
    tiles_->Clear(true);
    homes_.clear();
    unitTiles_.clear();
    stockItems_.clear();
}

// OpenPage calls this after it has cleared the tile list; any earlier, the tiles would still point
// at the items freed here.
void ViewBlockUI::OnPageOpening(GroupViewPage*) {
    stockItems_.clear();
}

bool ViewBlockUI::GetTileHome(int32_t index, int32_t& x, int32_t& y) const {
    if (index < 0 || static_cast<size_t>(index) >= homes_.size())
        return false;
    x = homes_[static_cast<size_t>(index)].first;
    y = homes_[static_cast<size_t>(index)].second;
    return true;
}

// Callers give the tile its stock or index, and its owner if it has one, before this call, because
// the tile is opened here.
bool ViewBlockUI::AddTile(CustomUI* tile) {
    // From here on the manager deletes the tile once it closes, opened or not.
    if (!tile->Open(true))
        return false;
    tile->RequestResize(gridPanel_->width / columns_, gridPanel_->height / columns_);
    int32_t width = 0, height = 0;
    tile->GetSize(width, height);
    // The count before the add is the new tile's index. With 4 columns and nine tiles 150 high, k
    // is 9: two full rows push it down by 300, and it takes column 1.
    const int32_t k = tiles_->GetCount();
    int32_t rowOffset = 0;
    // Each full row below pushes the new tile down by that row's height (its last tile's).
    for (int32_t row = 0; row < k / columns_; ++row) {
        auto* last = dynamic_cast<CustomUI*>(tiles_->GetAt(row * columns_ + columns_ - 1));
        int32_t w = 0, h = 0;
        if (last)
            last->GetSize(w, h);
        rowOffset += h;
    }
    // The home is stored in the same step as the tile is added, which keeps both lists the same
    // length; a tile that failed to open has returned before and leaves no gap.
    homes_.emplace_back((k % columns_) * width + gridPanel_->left, gridPanel_->top + rowOffset);
    tile->SetHomePosition(homes_.back().first, homes_.back().second);
    tiles_->Add(tile);
    return true;
}

bool ViewBlockUI::AddUnitTile(ViewUnitUI* tile) {
    tile->SetOwner(this);
    // Taken before the open: a tile that fails to open closes itself and its manager deletes it.
    std::weak_ptr<const UI*> life = tile->GetLifeToken();
    if (!AddTile(tile))
        return false;
    unitTiles_.emplace_back(tile, std::move(life));
    return true;
}

// Rebuilds the grid from nothing: old tiles out, index tiles first unless they are hidden, then
// the page's stocks, and in unit mode the add cell at the end. A null page is allowed and gives
// the index tiles alone, with an empty caption.
void ViewBlockUI::OpenPage(GroupViewPage* page) {
    if (!bound_)
        return;
    // The tiles close before the items they point at go.
    tiles_->Clear(true);
    homes_.clear();
    unitTiles_.clear();
    OnPageOpening(page);
    groupButton_->caption.clear();
    kit::Show(selectButton_, mode_ == kModeUnits);
    kit::Show(selectOpenButton_, mode_ == kModeUnits);
    selectOpenButton_->down = false;
    kit::Show(selectListBox_, false);

    if (!expCheckBox_->checked) {
        if (mode_ == kModeCharts) {
            // The last of the three text ids gets the futures chart, the two before it the index
            // chart.
            for (size_t i = 0; i < kChartIndexTexts.size(); ++i) {
                ViewExpChartUI* tile = i + 1 < kChartIndexTexts.size() ? new ViewExpChartUI() : new ViewTxfChartUI();
                tile->SetIndex(kChartIndexTexts[i]);
                AddTile(tile);
            }
        } else if (mode_ == kModeUnits) {
            for (int32_t code : kUnitIndexCodes) {
                if (code == ViewTxfUnitUI::kCodeFutures) {
                    auto* tile = new ViewTxfUnitUI();
                    tile->SetIndex(code);
                    AddUnitTile(tile);
                } else {
                    auto* tile = new ViewExpUnitUI();
                    tile->SetIndex(code);
                    AddUnitTile(tile);
                }
            }
        }
    }
    if (!page)
        return;

    groupButton_->caption = page->name;
    // The id is kept by the host, and OnVisibleChanged reads it back when the view is shown again.
    if (PageHost* host = GetHost())
        host->SetLastPageId(page->id);
    // A copy: the page list may be rebuilt while the tiles open.
    const std::vector<std::string> stockNos = page->stockNos;
    for (const std::string& stockNo : stockNos)
        AddStock(stockNo);

    if (mode_ == kModeCharts) {
        // The tiles hold plain pointers to the items. All items are made before the first tile,
        // and each lives in its own allocation, so growth of the vector does not move them.
        for (const auto& item : stockItems_) {
            auto* tile = new ViewChartUI();
            tile->SetStock(item.get());
            AddTile(tile);
        }
    } else if (mode_ == kModeUnits) {
        for (const auto& item : stockItems_) {
            auto* tile = new ViewUnitUI();
            tile->SetStock(item.get());
            AddUnitTile(tile);
        }
        // The cell goes through AddTile, not AddUnitTile, so it is the last tile of the grid and
        // is not among those that receive the chart type.
        auto* cell = new ViewNewUI();
        cell->SetOwner(this);
        AddTile(cell);
        // Called directly so that the new unit tiles, index units included, take the chart type
        // already selected in the list.
        ApplyChartType(selectListBox_, VCEventArgs{});
    }
    BringToFront(nullptr);
    BringTilesToFront();
    UpdateScrollBars();
}

int32_t ViewBlockUI::AddStock(const std::string& stockNo) {
    PresetDB* table = GetPresetDBForType(StockPreset::kType);
    const auto* preset = table ? static_cast<const StockPreset*>(table->FindByName(stockNo)) : nullptr;
    if (!preset)
        return 0;  // a number the stock table does not know gets no tile, but stays in the group
    auto item = std::make_unique<StockInfo>();
    item->stockNo = stockNo;
    item->stockName = preset->Name;
    item->classifyCode = preset->ClassifyCode;
    item->classification = preset->Classification;
    item->numberOfShares = preset->NumberOfShares;
    item->RefreshQuote();
    stockItems_.push_back(std::move(item));
    return 1;
}

void ViewBlockUI::ReloadGroups() {
    // LoadGroups rebuilds the pages, so the pointer to an old one is dropped first.
    currentPage_ = nullptr;
    LoadGroups();
    kit::Show(nonePanel_, pages_.empty());
    kit::Show(noneLabel_, pages_.empty());
}

void ViewBlockUI::SetMode(int32_t mode) {
    // The boxes are set before the early return, so a click on the current mode's box leaves it
    // checked even though nothing is rebuilt.
    for (size_t i = 0; i < modeCheckBoxes_.size(); ++i)
        if (modeCheckBoxes_[i])
            modeCheckBoxes_[i]->checked = static_cast<int32_t>(i) == mode;
    if (mode == mode_)
        return;
    mode_ = mode;
    OpenPage(currentPage_);
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void ViewBlockUI::OnModeCheckBox(VisualComponent* sender, const VCEventArgs&) {
    for (size_t i = 0; i < modeCheckBoxes_.size(); ++i) {
        if (sender && modeCheckBoxes_[i] == sender) {
            SetMode(static_cast<int32_t>(i));
            return;
        }
    }
}

void ViewBlockUI::OnSelectButton(VisualComponent*, const VCEventArgs&) {
    if (!bound_)
        return;
    const bool open = !selectListBox_->visible;
    kit::Show(selectListBox_, open);
    if (open)
        selectListBox_->BringToTop();
    selectOpenButton_->down = open;
}

void ViewBlockUI::OnExpCheckBox(VisualComponent*, const VCEventArgs&) {
    if (!bound_)
        return;
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->HideExponent = expCheckBox_->checked;
        profile->Save();
    }
    // The index tiles come first in the grid, so showing or hiding them shifts every other tile;
    // the page is rebuilt rather than patched.
    OpenPage(currentPage_);
}

void ViewBlockUI::ApplyChartType(VisualComponent*, const VCEventArgs&) {
    if (!bound_)
        return;
    for (const auto& [unit, life] : unitTiles_) {
        // The life token is tested first because the tile may already be deleted, and IsClosing
        // can be asked only of a living one.
        if (!life.expired() && !unit->IsClosing())
            unit->SetChartType(selectListBox_->rowIndex);
    }
    kit::Show(selectListBox_, false);
    selectOpenButton_->down = false;
}

void ViewBlockUI::OnHScroll(VisualComponent*, const VCEventArgs&) {
    const std::vector<UI*> tiles = tiles_->Snapshot();
    for (size_t i = 0; i < tiles.size() && i < homes_.size(); ++i) {
        int32_t x = 0, y = 0;
        tiles[i]->GetPosition(x, y);
        // x is taken from the home and not from the current place, so repeated scrolling adds up
        // no error: a home at 500 with the bar at 80 gives 420. y is kept, since it carries the
        // vertical scroll.
        tiles[i]->SetPosition(homes_[i].first - hScrollBar_->position, y);
    }
    ShowTilesInPage();
    BringToFront(nullptr);
    BringTilesToFront();
}

// The mirror of OnHScroll: y comes from the home and the bar, and x keeps the horizontal scroll.
void ViewBlockUI::OnVScroll(VisualComponent*, const VCEventArgs&) {
    const std::vector<UI*> tiles = tiles_->Snapshot();
    for (size_t i = 0; i < tiles.size() && i < homes_.size(); ++i) {
        int32_t x = 0, y = 0;
        tiles[i]->GetPosition(x, y);
        tiles[i]->SetPosition(x, homes_[i].second - vScrollBar_->position);
    }
    ShowTilesInPage();
    BringToFront(nullptr);
    BringTilesToFront();
}

void ViewBlockUI::ScrollBarBy(VCScrollBar* bar, int64_t delta) {
    // The sum is taken in 64 bits and held between 0 and max: from 90 with max 100, a step of 80
    // ends at 100. A hidden bar has max 0, so the arrow keys leave it at 0.
    bar->position = static_cast<int32_t>(std::clamp<int64_t>(int64_t{bar->position} + delta, 0, std::max(bar->max, 0)));
    if (bar == hScrollBar_)
        OnHScroll(bar, VCEventArgs{});
    else
        OnVScroll(bar, VCEventArgs{});
}

bool ViewBlockUI::OnWheel(const UIMessage& message) {
    // p1 points at the pointer's x and y, and p2 is the turn in hundredths, read as signed so that
    // both directions work.
    const auto* point = reinterpret_cast<const int32_t*>(message.p1);
    if (!point)
        return false;
    const float delta = static_cast<float>(static_cast<int64_t>(message.p2)) / 100.0f;
    for (VCScrollBar* bar : {vScrollBar_, hScrollBar_}) {
        // The wheel scrolls only with the pointer over a visible bar. Anywhere else the result is
        // false, and OnMessage passes the message on to the base.
        if (!bar->visible || !bar->HitTest(point[0], point[1]))
            continue;
        // Truncated toward zero, as a float step times a fraction of a notch may be.
        const auto moved = static_cast<int64_t>(static_cast<double>(bar->position) - delta * bar->pageSize);
        // A p2 of 100 is a delta of 1: with the bar at 200 and a page size of 60, moved is 140 and
        // the bar goes back by 60.
        ScrollBarBy(bar, moved - bar->position);
        return true;
    }
    return false;
}

void ViewBlockUI::OnChildClosed(UI* child, int32_t result) {
    ViewGroupUI::OnChildClosed(child, result);
    // Peek does not make a picker, so the close of some other child is compared with null or with
    // the existing one.
    RowPickUI* picker = columnPicker_.Peek();
    if (!child || child != picker || result != kResultOk)
        return;
    const int32_t picked = picker->GetSelectedRow();
    if (picked <= 0)
        return;  // no box checked: the count stays
    SetColumns(picked);
    if (UserProfile* profile = UserProfile::Instance()) {
        // SetColumns has already clamped the count, so the profile stores the value in use, not
        // the raw pick.
        profile->ShowBrowseNum = columns_;
        profile->Save();
    }
}

void ViewBlockUI::ShowColumnPicker() {
    if (RowPickUI* picker = columnPicker_.Get()) {
        picker->ShowModal(true);
        picker->BringToFront(nullptr);
    }
}

void ViewBlockUI::OnEditButton() {
    CustomUI* editor = groupEditPopup_.Get();
    if (!editor)
        return;
    editor->ShowModal(true);
    // The tiles are screens of their own drawn over the view; the editor goes above them.
    editor->BringToFront(nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Group changes

void ViewBlockUI::AddStockToGroup(const std::string& stockNo) {
    // Only stocks with an item are compared. A number that is in the group but unknown to the
    // stock table has no item, and the listed test below refuses it instead.
    for (const auto& item : stockItems_) {
        if (item->stockNo == stockNo) {
            kit::ShowTextError(this, texts::kStockInGroup);
            return;
        }
    }
    if (!BlockIsListedStock(stockNo)) {
        kit::ShowTextError(this, texts::kNoSuchStock);
        return;
    }
    // SaveGroupPool sends both fields, so the other one is emptied to keep an earlier removal out
    // of this save.
    stockToRemove_.clear();
    stockToAdd_ = stockNo;
    SaveGroupPool();
}

void ViewBlockUI::RemoveStockFromGroup(const std::string& stockNo) {
    stockToRemove_ = stockNo;
    stockToAdd_.clear();
    SaveGroupPool();
}

void ViewBlockUI::SaveGroupPool() {
    SaveGroups(stockToRemove_, stockToAdd_);
}

// ---------------------------------------------------------------------------------------------------------
// Messages

void ViewBlockUI::OnMessage(const UIMessage& message, bool* handled) {
    // A hidden or unbound view, or a message already handled, ends here; not even the base sees
    // it.
    if (!IsVisible() || !bound_ || *handled)
        return;
    switch (message.id) {
    case kMsgBack:
        // The tiles are closed before the host switches to the other page.
        ClearTiles();
        if (PageHost* host = GetHost())
            host->ShowPageByClass("ViewPageframeUI", true, "");
        *handled = true;
        return;
    case screenmsg::kMsgOpenDetail: {
        const auto* stockNo = reinterpret_cast<const char*>(message.p1);
        if (PageHost* host = GetHost(); host && stockNo)
            host->OpenDetailPage(stockNo, static_cast<int32_t>(message.p2), GetClassName());
        *handled = true;
        return;
    }
    case PageHost::kMsgDetail:
        ShowColumnPicker();
        *handled = true;
        return;
    case GameCenter::kMsgSaveGroups: {
        // The profile takes the pool and message 24 goes out (the main frame reloads the groups) only when
        // the save was this view's and the service took it; another screen's reply is left to that screen.
        if (!TakeGroupSaveReply(message))
            break;
        *handled = true;
        return;
    }
    case kMsgWheel:
        // A wheel message that no bar took leaves the switch unhandled and goes on to the base.
        if (OnWheel(message)) {
            *handled = true;
            return;
        }
        break;
    case kMsgKeyDown:
        // Every key is marked as handled, not just the arrows, so no key press reaches the base
        // while this view is visible.
        switch (static_cast<int32_t>(message.p1)) {
        case kKeyLeft:
            ScrollBarBy(hScrollBar_, -int64_t{hScrollBar_->pageSize});
            break;
        case kKeyUp:
            ScrollBarBy(vScrollBar_, -int64_t{vScrollBar_->pageSize});
            break;
        case kKeyRight:
            ScrollBarBy(hScrollBar_, hScrollBar_->pageSize);
            break;
        case kKeyDown:
            ScrollBarBy(vScrollBar_, vScrollBar_->pageSize);
            break;
        default:
            break;
        }
        *handled = true;
        return;
    default:
        break;
    }
    ViewGroupUI::OnMessage(message, handled);
}
