// The add cell: the stock search over the stock table, its list, and the layout of its frame pieces.
#include "screens/views/ViewNewUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "foundation/PresetDB.h"
#include "foundation/StockPreset.h"
#include "screens/views/QuoteTileOwner.h"
#include "ui/PageHost.h"

namespace {

}  // namespace

ViewNewUI::ViewNewUI() = default;

ViewNewUI::~ViewNewUI() = default;

// The base class runs first, then the parts are bound by name. A part may be null, so the handlers
// and the layout check each pointer before they use it. The list starts hidden and appears once
// the edit holds text.
void ViewNewUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    using Self = ViewNewUI;
    bgPanel_ = kit::Bind(this, "BgPanel");
    minPanel_ = kit::Bind(this, "MinPanel");
    for (size_t i = 0; i < mainPanels_.size(); ++i)
        mainPanels_[i] = kit::Bind(this, "MainPanel" + std::to_string(i));
    titleLabel_ = kit::Bind<VCLabel>(this, "TitleLabel");
    stockListBox_ = kit::Bind<VCListBox>(this, "StockListBox", &Self::OnListPick, kHandlerMouseUp);
    kit::Show(stockListBox_, false);
    stockEdit_ = kit::Bind<VCEdit>(this, "StockEdit", &Self::OnEditPress, kHandlerMouseDown);
    kit::BindHandler(stockEdit_, this, &Self::OnEditChange, kHandlerChange);
    okButton_ = kit::Bind<VCButton>(this, "OkButton", &Self::OnOk);
    // The cell's place and size are BgPanel's, not those of a whole-window base panel.
    if (bgPanel_)
        kit::AnchorTo(this, bindings);
    if (stockListBox_)
        AddWheelTarget(stockListBox_, stockListBox_->verticalBar);
}

// Showing the cell takes its size from BgPanel again, the same source OnResize uses.
void ViewNewUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (visible && bgPanel_)
        SetSize(bgPanel_->width, bgPanel_->height);
}

// A hidden cell passes nothing to its controls, and a message already handled elsewhere stops
// here.
void ViewNewUI::OnMessage(const UIMessage& message, bool* handled) {
    if (IsVisible() && !*handled)
        CustomUI::OnMessage(message, handled);
}

// ---------------------------------------------------------------------------------------------------------
// The search

void ViewNewUI::OnEditChange(VisualComponent*, const VCEventArgs&) {
    if (!stockEdit_ || !stockListBox_)
        return;
    const std::string text = stockEdit_->text;
    if (text.empty()) {
        kit::Show(stockListBox_, false);
        return;
    }
    // The first character alone picks the search. "12" matches numbers that begin with 12, while
    // "Ab" matches names that contain Ab anywhere, case included. A number shorter than the text
    // simply fails to match.
    const bool byNumber = text[0] >= '0' && text[0] <= '9';
    std::vector<std::string> items;
    if (PresetDB* table = GetPresetDBForType(StockPreset::kType)) {
        PresetDB::Cursor cursor;
        for (BasePreset* row = table->FindFirst(nullptr, 0, cursor); row; row = table->FindNext(nullptr, 0, cursor)) {
            // Rows of another type and stocks that are not listed never become items.
            const auto* stock = dynamic_cast<const StockPreset*>(row);
            if (!stock || !stock->Listed())
                continue;
            const bool match = byNumber ? stock->StockNo.compare(0, text.size(), text) == 0
                                        : stock->Name.find(text) != std::string::npos;
            // The number comes first, then one space: OnOk cuts the edit's text at that space to
            // get the number back.
            if (match)
                items.push_back(stock->StockNo + " " + stock->Name);
        }
    }
    stockListBox_->SetItems(items);
    // The old row would point into the previous items; -1 makes OnListPick ignore a release until
    // a row is chosen. With no match the list is still shown, empty.
    stockListBox_->rowIndex = -1;
    kit::Show(stockListBox_, true);
    stockListBox_->BringToTop();
    // A single match completes the edit. The nested run ends by itself: for "1234 Abc" it looks
    // for numbers beginning with that whole line, which is longer than 1234, so it finds none and
    // doesn't complete again.
    if (items.size() == 1) {
        // SetText runs this handler again with the whole line, which the next hide undoes.
        stockEdit_->SetText(items.front());
        kit::Show(stockListBox_, false);
    }
}

// A press starts a new search: the old text goes, and the list is hidden whether or not the edit
// exists.
void ViewNewUI::OnEditPress(VisualComponent*, const VCEventArgs&) {
    if (stockEdit_)
        stockEdit_->SetText("");
    kit::Show(stockListBox_, false);
}

void ViewNewUI::OnListPick(VisualComponent*, const VCEventArgs&) {
    if (!stockListBox_ || !stockEdit_)
        return;
    const int32_t index = stockListBox_->rowIndex;
    if (index < 0 || index >= static_cast<int32_t>(stockListBox_->items.size()))
        return;
    // Taken as a copy because SetText below runs the search, which replaces the list's items.
    std::string item = stockListBox_->items[static_cast<size_t>(index)];
    if (!item.empty() && item.back() == '\n')
        item.pop_back();
    stockEdit_->SetText(item);
    // Has to follow SetText, whose search shows the list again.
    kit::Show(stockListBox_, false);
}

void ViewNewUI::OnOk(VisualComponent*, const VCEventArgs&) {
    if (!owner_ || !stockEdit_)
        return;
    const std::string& text = stockEdit_->text;
    // "1234 Abc" passes on 1234; text without a space goes on whole, since find then returns npos
    // and substr takes everything.
    owner_->AddStockToGroup(text.substr(0, text.find(' ')));
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void ViewNewUI::OnResize(int32_t, int32_t) {
    if (!bgPanel_)
        return;
    // BgPanel's own size stands in when there is no host to give the page's rectangle.
    int32_t rect[4] = {0, 0, bgPanel_->width, bgPanel_->height};
    if (PageHost* host = GetHost())
        host->GetPageRect(rect, true);
    ScaleLayout(rect[2], rect[3], 0, 0);
    // The scaled panel may not be smaller than the requested size. This precedes the edges below,
    // from which the frame pieces are placed.
    bgPanel_->width = std::max(bgPanel_->width, requestedWidth_);
    bgPanel_->height = std::max(bgPanel_->height, requestedHeight_);
    SetSize(bgPanel_->width, bgPanel_->height);

    const int32_t right = bgPanel_->left + bgPanel_->width;
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    // The block uses all the pieces without further checks, so one missing piece leaves the whole
    // frame as scaled.
    if (std::all_of(mainPanels_.begin(), mainPanels_.end(), [](const VisualComponent* p) { return p != nullptr; })) {
        auto& piece = mainPanels_;
        // The first piece's inset m serves as the margin on the right and bottom too, and as the
        // overlap between neighbours. With the panel at 0, 200 wide, m 4 and piece 1 20 wide, x1
        // is 176; piece 2 starting at 20 becomes 160 wide and ends at 180, 4 under or over piece
        // 1. Widths and heights stop at 0 in a small panel.
        const int32_t m = piece[0]->left - bgPanel_->left;
        const int32_t x1 = right - (piece[1]->width + m);
        piece[4]->left = piece[1]->left = x1;
        piece[5]->width = piece[2]->width = std::max(x1 + m - piece[2]->left, 0);
        const int32_t y1 = bottom - (piece[3]->height + m);
        piece[5]->top = piece[4]->top = piece[3]->top = y1;
        piece[6]->height = std::max(piece[5]->top + m - piece[6]->top, 0);
        piece[6]->width = std::max(right - (m + piece[6]->left), 0);
    }
    if (titleLabel_ && stockEdit_ && okButton_) {
        titleLabel_->left = bgPanel_->left + (bgPanel_->width - titleLabel_->width) / 2;
        // The edit lines up with the title's left edge instead of being centred by its own width.
        stockEdit_->left = titleLabel_->left;
        okButton_->left = bgPanel_->left + (bgPanel_->width - okButton_->width) / 2;
        const int32_t t = titleLabel_->height;
        const int32_t e = stockEdit_->height;
        const int32_t o = okButton_->height;
        // Title, edit and button form one column with a title's height between them, 3t + e + o in
        // all, centred vertically. For a height of 200 with t 20, e 24 and o 30, a is 43: the
        // title sits at 43, the edit at 83, the button at 127, and 43 remain below it.
        const int32_t a = (bgPanel_->height - 3 * t - (o + e)) / 2;
        titleLabel_->top = bgPanel_->top + a;
        stockEdit_->top = bgPanel_->top + a + 2 * t;
        okButton_->top = bgPanel_->top + a + 3 * t + e;
        if (stockListBox_) {
            stockListBox_->left = stockEdit_->left;
            stockListBox_->top = stockEdit_->top + e;
            if (stockListBox_->top < 0) {
                // A cell too short for its parts: the list keeps to the top and never gets a negative height.
                stockListBox_->top = 0;
                stockListBox_->height = std::max(stockEdit_->top, 0);
            }
            // The list's height can be 0 in a cell that is too short, but the bar's page stays at
            // least 1.
            if (stockListBox_->verticalBar)
                stockListBox_->verticalBar->pageSize = std::max(stockListBox_->height, 1);
        }
    }
    // The scaling put the controls back at the origin; the recorded offset and anchor follow them there
    // without moving them again (the creator then places the cell).
    int32_t x = 0, y = 0;
    GetPosition(x, y);
    if (x != 0 || y != 0) {
        GetControls()->ClearOffset();
        SetAnchor(0, 0);
    }
    SetSize(bgPanel_->width, bgPanel_->height);
}
