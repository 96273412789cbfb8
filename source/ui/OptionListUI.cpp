// The option list dialog's rows, hit testing, scrolling and painting.
#include "ui/OptionListUI.h"

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCScrollBar.h"
#include "ui/MessageBoxUI.h"
#include "ui/ScreenKit.h"

#include <algorithm>
#include <cstdlib>

// Runs a modal choice list: rows are added as text and value pairs, laid out when the dialog is
// shown, picked by tap and confirmed with Ok. No row has a control of its own; one set of template
// controls is redrawn for each row, and hit testing works from the same template geometry.
// Painting and hit testing both subtract the scroll bar's position from a row's y, so they must
// change together. A press remembers a row, and the release decides whether it becomes the choice.
OptionListUI::OptionListUI() = default;
OptionListUI::~OptionListUI() = default;

void OptionListUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    if ((listPanel_ = kit::Bind(this, "BgPanel"))) {
        listPanel_->SetHandler(kHandlerMouseMove, &OptionListUI::OnListDrag);
        listPanel_->SetHandler(kHandlerMouseDown, &OptionListUI::OnPress);
        listPanel_->SetHandler(kHandlerMouseUp, &OptionListUI::OnRelease);
        listPanel_->SetHandler(kHandlerPaint, &OptionListUI::PaintItems);
    }
    topPanel_ = kit::Bind(this, "TopPanel");
    itemTemplate_ = kit::Bind(this, "ItemPanel");
    separatorTemplate_ = kit::Bind(this, "SeperatorPanel");
    captionTemplate_ = kit::Bind<VCLabel>(this, "CaptionLabel");
    title_ = kit::Bind<VCLabel>(this, "TitleLabel");
    cancelButton_ = kit::Bind<VCButton>(this, "CancelButton", &OptionListUI::OnCancel);
    okButton_ = kit::Bind<VCButton>(this, "OkButton", &OptionListUI::OnOk);
    scrollBar_ = kit::Bind<VCScrollBar>(this, "ScrollBar");
    // The templates are drawn by PaintItems instead, once per row, and the scroll bar still holds
    // the scroll position while hidden.
    for (VisualComponent* hidden : {itemTemplate_, separatorTemplate_,
                                    static_cast<VisualComponent*>(captionTemplate_),
                                    static_cast<VisualComponent*>(scrollBar_)})
        kit::Show(hidden, false);
}

void OptionListUI::OnClose() {
    ClearItems();
    CustomUI::OnClose();
}

// Rows are held by pointer, so current_ and pressed_ stay valid as the vector grows. A selection
// made here lasts only until the next showing, which picks the first row. The row's y comes from
// Layout.
void OptionListUI::AddItem(const std::string& text, const std::string& value, bool selected) {
    auto item = std::make_unique<Item>();
    item->text = text;
    item->value = value;
    item->selected = selected;
    if (selected)
        current_ = item.get();
    items_.push_back(std::move(item));
}

// Both raw pointers refer to rows owned by items_, so they are dropped before the rows are
// destroyed.
void OptionListUI::ClearItems() {
    pressed_ = nullptr;
    current_ = nullptr;
    items_.clear();
}

void OptionListUI::SetTitle(const std::string& title) {
    if (title_)
        title_->caption = title;
}

// The pointer belongs to the label's caption, so a later SetTitle may invalidate it.
const char* OptionListUI::GetTitle() const {
    return title_ ? title_->caption.c_str() : "";
}

int32_t OptionListUI::ScrollValue() const {
    return scrollBar_ ? scrollBar_->position : 0;
}

void OptionListUI::Layout() {
    const int32_t rowHeight = itemTemplate_ ? itemTemplate_->height : 0;
    // Offsets count from the template's top: with rows 40 high, the third gets 80. The product is
    // taken in 64 bits and capped at INT32_MAX.
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->y = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(i) * rowHeight, INT32_MAX));
    if (scrollBar_) {
        const int64_t content = static_cast<int64_t>(items_.size()) * rowHeight;
        const int64_t visible = listPanel_ ? listPanel_->height : 0;
        scrollBar_->min = 0;
        // Ten rows of 40 in a panel 300 high scroll by up to 100; a list that fits gets 0 and
        // cannot scroll.
        scrollBar_->max = static_cast<int32_t>(std::clamp<int64_t>(content - visible, 0, INT32_MAX));
        scrollBar_->position = 0;
        scrollBar_->autoDragSize = false;
    }
}

void OptionListUI::OnVisibleChanged(bool visible) {
    if (!visible)
        return;
    Layout();
    if (scrollBar_)
        GetScrollCtrl()->SetTarget(scrollBar_, false);
    // The first item is the choice on showing; an empty list opens with none, and Ok does nothing.
    for (auto& item : items_)
        item->selected = false;
    current_ = items_.empty() ? nullptr : items_.front().get();
    if (current_)
        current_->selected = true;
    pressed_ = nullptr;
    if (okButton_)
        okButton_->SetEnabled(current_ != nullptr);
}

OptionListUI::Item* OptionListUI::HitTest(int32_t x, int32_t y) const {
    if (!itemTemplate_)
        return nullptr;
    const int64_t left = itemTemplate_->left;
    const int64_t width = itemTemplate_->width;
    const int64_t height = itemTemplate_->height;
    if (!(left < x && x < left + width))
        return nullptr;
    for (const auto& item : items_) {
        // With the template at 100, a row at y 80 and a scroll of 30, the row starts at 150.
        const int64_t rowTop = int64_t{itemTemplate_->top} + item->y - ScrollValue();
        if (rowTop < y && y < rowTop + height)
            return item.get();
    }
    return nullptr;
}

void OptionListUI::OnPress(VisualComponent* sender, const VCEventArgs& args) {
    // Event positions are relative to the panel; adding its corner gives the coordinates HitTest
    // compares with the template.
    const int32_t x = args.x + sender->left;
    const int32_t y = args.y + sender->top;
    GetScrollCtrl()->TouchDown(x, y);
    pressed_ = HitTest(x, y);
}

void OptionListUI::OnListDrag(VisualComponent* sender, const VCEventArgs& args) {
    GetScrollCtrl()->TouchMove(args.x + sender->left, args.y + sender->top);
}

void OptionListUI::OnRelease(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t x = args.x + sender->left;
    const int32_t y = args.y + sender->top;
    UI_ScrollCtrl* scroll = GetScrollCtrl();
    scroll->TouchUp(x, y);
    const int32_t travelled = scroll->GetTravelled();
    for (auto& item : items_)
        item->selected = false;
    // A drag scrolls without changing the choice; a tap outside every row keeps the previous one.
    if (std::abs(travelled) <= kDragThreshold && pressed_ && HitTest(x, y) == pressed_) {
        current_ = pressed_;
        if (okButton_)
            okButton_->SetEnabled(true);
    }
    pressed_ = nullptr;
    // All flags were cleared above, so this restores the mark on the old choice after a drag or
    // marks the new one.
    if (current_)
        current_->selected = true;
}

void OptionListUI::PaintItems(VisualComponent* sender, const VCEventArgs&) {
    if (!itemTemplate_ || !sender)
        return;
    const int32_t rowHeight = itemTemplate_->height;
    auto drawMoved = [](VisualComponent* control, int32_t d) {
        if (!control)
            return;
        // The template is shared, so its top must be put back after drawing or the shifts would
        // add up from row to row and mislead HitTest.
        control->top += d;
        control->Draw();
        control->top -= d;
    };
    for (const auto& item : items_) {
        const int64_t d = int64_t{item->y} - ScrollValue();
        // Skips rows wholly outside the panel: at height 300 with rows of 40, shifts of 300 and
        // -40 are skipped while -39 is still painted. This also keeps the shift within 32 bits for
        // the cast below.
        if (d >= sender->height || d + rowHeight <= 0)
            continue;
        const int32_t shift = static_cast<int32_t>(d);
        if (item->selected)
            drawMoved(itemTemplate_, shift);
        if (captionTemplate_) {
            captionTemplate_->caption = item->text;
            drawMoved(captionTemplate_, shift);
        }
        drawMoved(separatorTemplate_, shift);
    }
}

void OptionListUI::OnOk(VisualComponent*, const VCEventArgs&) {
    // ClearItems can leave no choice without touching the Ok button, so the check is repeated
    // here.
    if (!current_)
        return;
    kit::Finish(this, kResultOk);
}

void OptionListUI::OnCancel(VisualComponent*, const VCEventArgs&) {
    kit::Finish(this, kResultCancel);
}

void OptionListUI::OnMessage(const UIMessage& message, bool* handled) {
    // While hidden, the dialog passes nothing on to the base class either.
    if (!IsVisible())
        return;
    if (message.id == kMsgBack) {
        kit::Finish(this, kResultCancel);
        *handled = true;
        return;
    }
    CustomUI::OnMessage(message, handled);
}
