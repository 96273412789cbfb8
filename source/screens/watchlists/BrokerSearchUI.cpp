// The broker search dialog.
#include "screens/watchlists/BrokerSearchUI.h"

#include <algorithm>
#include <cstdlib>

#include "controls/VCButton.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "foundation/AsciiCase.h"
#include "foundation/BrokerPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "screens/watchlists/ListTemplates.h"
#include "ui/MessageBoxUI.h"
#include "ui/TextIds.h"
#include "ui/UIMessage.h"

namespace {

void ShowNotice(UI* screen, int32_t textId) {
    std::string text;
    screen->ShowMessage(GetText(text, textId), "ok", 0, 0, true);
}

}  // namespace

void BrokerSearchUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    kit::Bind(this, "BgPanel");
    listPanel_ = kit::Bind(this, "BrokerListPanel", &BrokerSearchUI::OnListPress, kHandlerMouseDown);
    if (listPanel_) {
        listPanel_->SetHandler(kHandlerMouseMove, &BrokerSearchUI::OnListMove);
        listPanel_->SetHandler(kHandlerMouseUp, &BrokerSearchUI::OnListRelease);
        listPanel_->SetHandler(kHandlerPaint, &BrokerSearchUI::PaintRows);
    }
    // The line, name label and add button stay hidden as controls: PaintRows draws them once for
    // each row in view, so one set serves the whole list.
    linePanel_ = kit::Hidden(kit::Bind(this, "LinePanel"));
    nameLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    addButton_ = kit::Hidden(kit::Bind<VCButton>(this, "AddButton"));
    suggestions_ =
        kit::Bind<VCListBox>(this, "SearchListBox", &BrokerSearchUI::OnSuggestionPress, kHandlerMouseDown);
    brokerEdit_ = kit::Bind<VCEdit>(this, "BrokerEdit", &BrokerSearchUI::OnEditPress, kHandlerMouseDown);
    if (brokerEdit_)
        brokerEdit_->SetHandler(kHandlerChange, &BrokerSearchUI::OnSearchTextChanged);
    // tabs_[0] stands for the recent choices and tabs_[1] for the favourites; ShowTab turns a
    // button's place in this array into tab_.
    kit::BindFamily(this, tabs_, "FuncButton", &BrokerSearchUI::OnTabButton);
    kit::Bind(this, "OkButton", &BrokerSearchUI::OnOk);
    kit::Bind(this, "CancelButton", &BrokerSearchUI::OnCancel);
    scrollBar_ = kit::Hidden(kit::Bind<VCScrollBar>(this, "ScrollBar"));
    noneLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    if (suggestions_ && suggestions_->verticalBar)
        AddWheelTarget(suggestions_, suggestions_->verticalBar);
    if (listPanel_ && scrollBar_)
        AddWheelTarget(listPanel_, scrollBar_);
    CMessageBoxUI::Attach(this, bindings);
}

void BrokerSearchUI::OnVisibleChanged(bool visible) {
    CustomUI::OnVisibleChanged(visible);
    if (!visible)
        return;
    // Every opening starts empty on the favourites tab; the cleared edit does not search.
    typing_ = false;
    SetEditText("");
    chosenText_.clear();
    chosenCode_.clear();
    kit::Show(suggestions_, false);
    ShowTab(tabs_[1]);
}

void BrokerSearchUI::OnMessage(const UIMessage& message, bool* handled) {
    if (!IsVisible())
        return;
    if (message.id == kMsgKeyDown) {
        if (message.p1 == static_cast<uint64_t>(kit::kKeyEnter)) {
            kit::Finish(this, kResultCancel);
            *handled = true;
            return;
        }
        // The arrows do nothing here, but they are marked handled and never reach
        // CustomUI::OnMessage.
        if (message.p1 == static_cast<uint64_t>(kit::kKeyUp) ||
            message.p1 == static_cast<uint64_t>(kit::kKeyDown)) {
            *handled = true;
            return;
        }
    }
    if (!*handled)
        CustomUI::OnMessage(message, handled);
}

// ---- The two lists ----

void BrokerSearchUI::ShowTab(VisualComponent* tab) {
    // A tab that matches no button, null included, leaves the bound buttons up and tab_ as it was,
    // so the rows are then built for the previous tab.
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (!tabs_[i])
            continue;
        tabs_[i]->down = tabs_[i] == tab;
        if (tabs_[i] == tab)
            tab_ = static_cast<int32_t>(i);
    }
    // Rebuilding the rows ends the life of pointers from RowAt and the meaning of pressedRow_, so
    // a press under way is forgotten with them.
    rows_.clear();
    pressedRow_ = -1;
    // The row pitch is the distance from the list's top to the line template's top: a list at 100
    // and a line at 140 give rows 40 high. Without either control it is 0, and such rows are
    // neither drawn nor hit.
    const int32_t height = linePanel_ && listPanel_ ? std::max(0, linePanel_->top - listPanel_->top) : 0;
    int64_t sum = 0;
    if (const UserProfile* profile = UserProfile::Instance()) {
        const std::vector<std::string>& codes =
            tab_ == 1 ? profile->FavoriteBrokers : profile->SearchBrokerHistory;
        // Both lists keep their newest code at the end, so the walk goes backward and stops after
        // ten codes. With 13 codes, first is 3 and the rows run from codes[12] down to codes[3].
        const size_t first = codes.size() > kHistorySize ? codes.size() - kHistorySize : 0;
        for (size_t i = codes.size(); i > first; --i) {
            const BrokerPreset* broker = BrokerPreset::Find(codes[i - 1]);
            if (!broker)
                continue;  // a code the table does not know is left out
            rows_.push_back({static_cast<int32_t>(sum), height, tab_ == 1, codes[i - 1], broker->Name});
            // The sum grows only for a row that was added, so a skipped code leaves no gap.
            sum += height;
        }
    }
    // An empty tab says so rather than leaving a blank list.
    if (noneLabel_) {
        GetText(noneLabel_->caption, texts::kNoData);
        kit::Show(noneLabel_, rows_.empty());
    }
    if (scrollBar_) {
        scrollBar_->min = 0;
        // Only the height that does not fit can be scrolled: ten rows of 40 in a panel 300 high
        // give a maximum of 100, and a list that fits gives 0.
        scrollBar_->max =
            static_cast<int32_t>(std::max<int64_t>(0, sum - (listPanel_ ? listPanel_->height : 0)));
        scrollBar_->position = 0;
        GetScrollCtrl()->SetTarget(scrollBar_, false);
    }
}

int32_t BrokerSearchUI::Scroll() const {
    return scrollBar_ ? scrollBar_->position : 0;
}

void BrokerSearchUI::PaintRows(VisualComponent* sender, const VCEventArgs&) {
    if (!sender)
        return;
    for (const BrokerRow& row : rows_) {
        // A row is skipped only when it lies wholly outside the panel. A row at 80, 40 high, is
        // still drawn at scroll 100 (offset -20, ending at 20) but not at scroll 120, where it
        // ends at 0.
        const int32_t offset = row.top - Scroll();
        if (offset >= sender->height || offset + row.height <= 0)
            continue;
        watchgroups::DrawTemplateAt(linePanel_, *sender, offset);
        if (nameLabel_) {
            // The templates are shared by the rows, so the caption, and below it the button's down
            // state, must be set right before each draw.
            nameLabel_->caption = row.code + " " + row.name;
            watchgroups::DrawTemplateAt(nameLabel_, *sender, offset);
        }
        if (addButton_) {
            addButton_->down = row.favourite;
            watchgroups::DrawTemplateAt(addButton_, *sender, offset);
        }
    }
}

const BrokerRow* BrokerSearchUI::RowAt(int32_t x, int32_t y) const {
    // Both tests leave out the edges. With a row's top at 100 and a height of 40, y from 101 to
    // 139 hits it, and the border between two rows belongs to neither.
    if (!listPanel_ || !(listPanel_->left < x && x < listPanel_->left + listPanel_->width))
        return nullptr;
    for (const BrokerRow& row : rows_) {
        const int32_t top = row.top + listPanel_->top - Scroll();
        if (top < y && y < top + row.height)
            return &row;
    }
    return nullptr;
}

void BrokerSearchUI::OnListPress(VisualComponent* sender, const VCEventArgs& args) {
    GetScrollCtrl()->TouchDown(args.x, args.y);
    pressX_ = args.x;
    pressY_ = args.y;
    dragged_ = false;
    // Event points are relative to the sender while RowAt takes window points, hence the added
    // left and top. The row is kept as an index, to be compared on release.
    const BrokerRow* row = RowAt(args.x + sender->left, args.y + sender->top);
    pressedRow_ = row ? static_cast<int32_t>(row - rows_.data()) : -1;
}

void BrokerSearchUI::OnListMove(VisualComponent*, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x, args.y);
    // Once set, the flag lasts until the next press, so a drag that returns to its starting point
    // still does not count as a tap.
    if (std::abs(args.x - pressX_) > kDragThreshold || std::abs(args.y - pressY_) > kDragThreshold)
        dragged_ = true;
}

void BrokerSearchUI::OnListRelease(VisualComponent* sender, const VCEventArgs& args) {
    GetScrollCtrl()->TouchUp(args.x, args.y);
    // The press is taken and cleared before the checks, so it is over whichever way the release
    // ends.
    const int32_t pressed = pressedRow_;
    pressedRow_ = -1;
    if (dragged_ || std::abs(args.y - pressY_) > kDragThreshold)
        return;  // a drag scrolled the list and picks nothing
    const BrokerRow* row = RowAt(args.x + sender->left, args.y + sender->top);
    // A tap must end on the row it began on. A press that hit no row left -1, which no row's index
    // equals.
    if (!row || static_cast<int32_t>(row - rows_.data()) != pressed)
        return;
    const BrokerRow tapped = *row;  // the rows may be rebuilt below
    // The button's left edge is brought into the panel's coordinates. With the button at 300 and
    // the panel at 20, x up to 280 chooses the broker and anything beyond changes the favourites;
    // without a button the whole row chooses.
    if (!addButton_ || args.x <= addButton_->left - sender->left) {
        chosenText_ = tapped.code + " " + tapped.name;
        chosenCode_ = tapped.code;
        // The edit gets the name alone, while chosenText_ keeps "code name". The choice must be
        // stored before Confirm, which does nothing while chosenText_ is empty.
        SetEditText(tapped.name);
        Confirm();
        return;
    }
    UserProfile* profile = UserProfile::Instance();
    if (!profile)
        return;
    std::vector<std::string>& favourites = profile->FavoriteBrokers;
    // On the history tab the button adds to the favourites, and a code already there is left alone
    // without a notice; on the favourites tab it removes.
    if (tab_ == 0) {
        if (std::find(favourites.begin(), favourites.end(), tapped.code) != favourites.end())
            return;
        favourites.push_back(tapped.code);
        ShowNotice(this, kAddedToFavourites);
        return;
    }
    const auto found = std::find(favourites.begin(), favourites.end(), tapped.code);
    if (found != favourites.end())
        favourites.erase(found);
    ShowNotice(this, kRemovedFromFavourites);
    // Builds the rows again without the removed one, which also puts the scroll position back to
    // 0.
    ShowTab(tabs_[1]);
}

// ---- The search ----

void BrokerSearchUI::SetEditText(const std::string& text) {
    if (!brokerEdit_)
        return;
    // Text the dialog puts in the edit is no typing.
    const bool typing = typing_;
    // While this is off, OnSearchTextChanged returns at once. The old value is put back because
    // that handler itself calls this method in the middle of typing.
    typing_ = false;
    brokerEdit_->SetText(text);
    typing_ = typing;
}

void BrokerSearchUI::OnEditPress(VisualComponent*, const VCEventArgs&) {
    SetEditText("");
    typing_ = true;
}

void BrokerSearchUI::OnSearchTextChanged(VisualComponent*, const VCEventArgs&) {
    if (!typing_ || !brokerEdit_ || !suggestions_)
        return;
    suggestions_->SetItems({});
    const std::string text = brokerEdit_->text;
    if (text.empty())
        return;
    suggestions_->Show();
    // The first character decides the search: "12" finds codes that begin with 12, while "ab"
    // finds names with "ab" anywhere, ASCII letters compared without case.
    const bool byCode = text[0] >= '0' && text[0] <= '9';
    const std::string lowered = AsciiLower(text);
    std::vector<std::string> entries;
    PresetDB& table = BrokerPreset::Table();
    PresetDB::Cursor cursor;
    for (BasePreset* preset = table.FindFirst(nullptr, 0, cursor); preset;
         preset = table.FindNext(nullptr, 0, cursor)) {
        const auto* broker = dynamic_cast<const BrokerPreset*>(preset);
        if (!broker)
            continue;
        const bool match = byCode ? broker->CodeNo.starts_with(text)
                                  : AsciiLower(broker->Name).find(lowered) != std::string::npos;
        if (match)
            entries.push_back(broker->CodeNo + " " + broker->Name);
    }
    suggestions_->SetItems(entries);
    // With no row selected, OnSuggestionPress cannot take an index left from the earlier entries
    // for a choice.
    suggestions_->rowIndex = -1;
    // A single match is chosen without a press: the edit is completed and the code cut from the
    // entry, "1234 Name" giving "1234".
    if (entries.size() == 1) {
        SetEditText(entries.front());
        chosenText_ = entries.front();
        chosenCode_ = entries.front().substr(0, kCodeLength);
    }
    if (entries.size() <= 1)
        suggestions_->Hide();
}

void BrokerSearchUI::OnSuggestionPress(VisualComponent*, const VCEventArgs&) {
    if (!suggestions_)
        return;
    // A press that selects no entry is no choice.
    const int32_t index = suggestions_->rowIndex;
    if (index < 0 || index >= static_cast<int32_t>(suggestions_->items.size()))
        return;
    Choose(suggestions_->items[static_cast<size_t>(index)]);
}

void BrokerSearchUI::Choose(const std::string& entry) {
    // This only records the choice. The dialog stays open until Confirm runs, unlike a tap on a
    // list row, which confirms at once.
    SetEditText(entry);
    kit::Show(suggestions_, false);
    chosenText_ = entry;
    chosenCode_ = entry.substr(0, kCodeLength);
}

void BrokerSearchUI::Confirm() {
    // With nothing chosen, Ok leaves the dialog open.
    if (chosenText_.empty())
        return;
    if (UserProfile* profile = UserProfile::Instance()) {
        std::vector<std::string>& history = profile->SearchBrokerHistory;
        // A code chosen again moves to the end instead of appearing twice: A, B, C with B chosen
        // becomes A, C, B. An eleventh entry then pushes out the oldest.
        const auto found = std::find(history.begin(), history.end(), chosenCode_);
        if (found != history.end())
            history.erase(found);
        history.push_back(chosenCode_);
        if (history.size() > kHistorySize)
            history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kHistorySize));
        profile->Save();
    }
    kit::Finish(this, kResultOk);
}

void BrokerSearchUI::OnTabButton(VisualComponent* sender, const VCEventArgs&) {
    ShowTab(sender);
}

void BrokerSearchUI::OnOk(VisualComponent*, const VCEventArgs&) {
    Confirm();
}

void BrokerSearchUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}
