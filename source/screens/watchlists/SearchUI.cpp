// The stock search popup: the search over the stock table, the keys of its edit, and the history list.
#include "screens/watchlists/SearchUI.h"

#include <algorithm>

#include "controls/VCEdit.h"
#include "controls/VCKeys.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "foundation/StockPreset.h"
#include "foundation/UserProfile.h"
#include "screens/stock/EditableStockList.h"
#include "screens/stock/StockSearch.h"
#include "screens/watchlists/DialogKeys.h"
#include "screens/watchlists/ListTemplates.h"
#include "ui/MessageBoxUI.h"

namespace {

// The shell sends the Windows key numbers in its key message; an edit with the focus may see the toolkit's.
bool IsDownKey(int32_t key) {
    return key == kit::kKeyDown || key == vckey::kDown;
}
bool IsUpKey(int32_t key) {
    return key == kit::kKeyUp || key == vckey::kUp;
}
bool IsEnterKey(int32_t key) {
    return key == kit::kKeyEnter || vckey::IsEnter(key);
}

}  // namespace

SearchUI::SearchUI() : addStockPopup_(this) {}

void SearchUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    kit::Bind(this, "BasePanel", &SearchUI::OnBaseDown, kHandlerMouseDown);
    boardPanel_ = kit::Bind(this, "BoardPanel");
    addPanel_ = kit::Bind(this, "AddPanel");
    nameLabel_ = kit::Bind<VCLabel>(this, "NameLabel");
    linePanel_ = kit::Bind(this, "LinePanel");
    historyPanel_ = kit::Bind(this, "StockListPanel", &SearchUI::OnHistoryTouchDown, kHandlerMouseDown);
    if (historyPanel_) {
        historyPanel_->SetHandler(kHandlerMouseUp, &SearchUI::OnHistoryTouchUp);
        historyPanel_->SetHandler(kHandlerPaint, &SearchUI::OnHistoryDraw);
    }
    stockEdit_ = kit::Bind<VCEdit>(this, "StockEdit", &SearchUI::OnEditTouchDown, kHandlerMouseDown);
    if (stockEdit_) {
        stockEdit_->SetHandler(kHandlerKeyDown, &SearchUI::OnEditKeyDown);
        stockEdit_->SetHandler(kHandlerChange, &SearchUI::OnTextChanged);
    }
    resultList_ = kit::Bind<VCListBox>(this, "SearchListBox", &SearchUI::OnListPick, kHandlerMouseDown);
    kit::Bind(this, "OkButton", &SearchUI::OnOkButton);
    kit::Bind(this, "CancelButton", &SearchUI::OnCancelButton);
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    for (VisualComponent* hidden : {addPanel_, static_cast<VisualComponent*>(nameLabel_), linePanel_,
                                    static_cast<VisualComponent*>(resultList_)})
        kit::Show(hidden, false);
    if (resultList_)
        AddWheelTarget(resultList_, resultList_->verticalBar);
    if (historyPanel_ && scrollBar_)
        AddWheelTarget(historyPanel_, scrollBar_);
    CMessageBoxUI::Attach(this, bindings);
}

void SearchUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    if (stockEdit_) {
        stockEdit_->SetText("");
        stockEdit_->SetFocus();
    }
    if (resultList_) {
        resultList_->SetItems({});
        resultList_->rowIndex = -1;
        resultList_->Hide();
    }
    BuildHistory();
}

void SearchUI::PlaceEdit(int32_t x, int32_t y) {
    if (!stockEdit_)
        return;
    stockEdit_->left = x;
    stockEdit_->top = y;
    if (resultList_) {
        resultList_->left = x;
        resultList_->top = y + stockEdit_->height;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The search

void SearchUI::OnTextChanged(VisualComponent*, const VCEventArgs&) {
    if (!stockEdit_ || !resultList_ || settingText_)
        return;
    // Typing into a chosen result keeps only what lies before the caret (on a character boundary).
    const auto caret = static_cast<size_t>(std::max(0, stockEdit_->caret));
    if (caret > 0 && caret < stockEdit_->text.size()) {
        stockEdit_->text.resize(caret);
        stockEdit_->shownText = stockEdit_->MaskText(stockEdit_->text);
        stockEdit_->ClampToText();
    }
    const std::string& text = stockEdit_->text;
    if (text.empty())
        return;
    resultList_->SetItems(stocksearch::Matches(text));
    resultList_->rowIndex = -1;
    resultList_->scrollY = 0;
    if (resultList_->verticalBar)
        resultList_->verticalBar->position = 0;
    resultList_->Show();
}

void SearchUI::SetEditText(const std::string& text) {
    if (!stockEdit_)
        return;
    settingText_ = true;
    stockEdit_->SetText(text);
    settingText_ = false;
}

void SearchUI::MoveSelection(int32_t step) {
    if (!resultList_ || resultList_->items.empty())
        return;
    const auto count = static_cast<int32_t>(resultList_->items.size());
    int32_t index = resultList_->rowIndex;
    if (step > 0)
        index = (index < 0 || index >= count - 1) ? 0 : index + 1;
    else
        index = (index <= 0 || index >= count) ? count - 1 : index - 1;
    resultList_->rowIndex = index;
    // Scrolled just enough to show the selected item whole.
    const int64_t itemHeight = std::max(1, resultList_->itemHeight);
    const int64_t top = index * itemHeight;
    int64_t scroll = resultList_->scrollY;
    if (top < scroll)
        scroll = top;
    else if (top + itemHeight > scroll + resultList_->height)
        scroll = top + itemHeight - resultList_->height;
    resultList_->scrollY = static_cast<int32_t>(std::max<int64_t>(0, scroll));
    if (resultList_->verticalBar)
        resultList_->verticalBar->position = resultList_->scrollY;
    SetEditText(resultList_->items[static_cast<size_t>(index)]);
}

void SearchUI::OnEditKeyDown(VisualComponent*, const VCEventArgs& args) {
    if (IsDownKey(args.key))
        MoveSelection(1);
    else if (IsUpKey(args.key))
        MoveSelection(-1);
    else if (IsEnterKey(args.key))
        Confirm();
}

void SearchUI::OnEditTouchDown(VisualComponent*, const VCEventArgs&) {
    SetEditText("");
    kit::Show(resultList_, false);
}

void SearchUI::OnListPick(VisualComponent*, const VCEventArgs&) {
    if (!resultList_)
        return;
    const int32_t index = resultList_->rowIndex;
    if (index < 0 || index >= static_cast<int32_t>(resultList_->items.size()))
        return;
    const std::string item = resultList_->items[static_cast<size_t>(index)];
    if (stockEdit_)
        stockEdit_->caret = 0;
    SetEditText(item);
    resultList_->Hide();
    chosen_ = stocklist::NumberOf(item);
    Confirm();
}

void SearchUI::Confirm() {
    if (!IsVisible())
        return;
    if (!resultList_ || resultList_->items.empty() || !stockEdit_) {
        Cancel();
        return;
    }
    const int32_t index = resultList_->rowIndex;
    // A selection whose text was cleared away takes the first result, as no selection does.
    if (index < 0 || index >= static_cast<int32_t>(resultList_->items.size()) || stockEdit_->text.empty())
        SetEditText(resultList_->items.front());
    const std::string number = stocklist::NumberOf(stockEdit_->text);
    if (number.empty()) {
        Cancel();
        return;
    }
    chosen_ = number;
    if (UserProfile* profile = UserProfile::Instance()) {
        std::vector<std::string>& history = profile->SearchHistory;
        history.erase(std::remove(history.begin(), history.end(), chosen_), history.end());
        history.push_back(chosen_);
        if (history.size() > kHistorySize)
            history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kHistorySize));
        profile->Save();
    }
    kit::Finish(this, kResultOk);
}

void SearchUI::Cancel() {
    kit::Finish(this, kResultCancel);
}

void SearchUI::OnOkButton(VisualComponent*, const VCEventArgs&) {
    Confirm();
}

void SearchUI::OnCancelButton(VisualComponent*, const VCEventArgs&) {
    Cancel();
}

void SearchUI::OnBaseDown(VisualComponent*, const VCEventArgs&) {
    Cancel();
}

// ---------------------------------------------------------------------------------------------------------
// The history list

void SearchUI::BuildHistory() {
    historyRows_.clear();
    pressedRow_ = -1;
    if (const UserProfile* profile = UserProfile::Instance()) {
        const std::vector<std::string>& history = profile->SearchHistory;
        const size_t first = history.size() > kHistorySize ? history.size() - kHistorySize : 0;
        for (size_t i = history.size(); i > first; --i) {
            const std::string& number = history[i - 1];
            const StockPreset* stock = StockPreset::Find(number);
            if (!(stock && stock->Listed()))
                continue;
            historyRows_.push_back({0, 0, number, stock->Name});
        }
    }
    ArrangeHistory();
}

void SearchUI::ArrangeHistory() {
    const int32_t height =
        linePanel_ && historyPanel_ ? std::max(0, linePanel_->top - historyPanel_->top) : 0;
    int64_t y = 0;
    for (HistoryRow& row : historyRows_) {
        row.y = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
        row.height = height;
        y += height;
    }
    if (!scrollBar_)
        return;
    const int64_t visible = historyPanel_ ? historyPanel_->height : 0;
    scrollBar_->min = 0;
    scrollBar_->max = static_cast<int32_t>(std::clamp<int64_t>(y - visible, 0, INT32_MAX));
    scrollBar_->position = 0;
    if (nameLabel_ && nameLabel_->height > 0)
        scrollBar_->pageSize = nameLabel_->height;
}

int32_t SearchUI::HistoryScroll() const {
    return scrollBar_ ? scrollBar_->position : 0;
}

int32_t SearchUI::HistoryRowAt(int32_t x, int32_t y) const {
    if (!historyPanel_)
        return -1;
    const int64_t left = historyPanel_->left;
    if (!(left < x && x < left + historyPanel_->width))
        return -1;
    for (size_t i = 0; i < historyRows_.size(); ++i) {
        const HistoryRow& row = historyRows_[i];
        const int64_t top = int64_t{row.y} + historyPanel_->top - HistoryScroll();
        if (top < y && y < top + row.height)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void SearchUI::OnHistoryTouchDown(VisualComponent* sender, const VCEventArgs& args) {
    pressedRow_ = HistoryRowAt(args.x + sender->left, args.y + sender->top);
}

void SearchUI::OnHistoryTouchUp(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t pressed = pressedRow_;
    pressedRow_ = -1;
    const int32_t row = HistoryRowAt(args.x + sender->left, args.y + sender->top);
    if (row < 0 || row != pressed)
        return;
    const HistoryRow chosenRow = historyRows_[static_cast<size_t>(row)];
    // The add area lies at the right of each row: it opens the add-to-group popup over this one.
    if (addPanel_ && args.x > addPanel_->left - sender->left) {
        AddStockUI* popup = addStockPopup_.Get();
        if (!popup)
            return;
        popup->SetStock(chosenRow.stockNo);
        popup->ShowModal(true);
        return;
    }
    if (stockEdit_)
        stockEdit_->caret = 0;
    SetEditText(chosenRow.stockNo + " " + chosenRow.name);
    chosen_ = chosenRow.stockNo;
    kit::Finish(this, kResultOk);
}

void SearchUI::OnHistoryDraw(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    for (const HistoryRow& row : historyRows_) {
        const int64_t offset = int64_t{row.y} - HistoryScroll();
        if (offset >= sender->height || offset + row.height <= 0)
            continue;
        const auto dy = static_cast<int32_t>(offset);
        if (nameLabel_) {
            nameLabel_->caption = row.stockNo + " " + row.name;
            watchgroups::DrawTemplateAt(nameLabel_, *sender, dy);
        }
        watchgroups::DrawTemplateAt(addPanel_, *sender, dy);
        watchgroups::DrawTemplateAt(linePanel_, *sender, dy);
    }
}

void SearchUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (watchgroups::TakeDialogKey(
            message, handled, [this] { Confirm(); }, [this] { Cancel(); }))
        return;
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}
