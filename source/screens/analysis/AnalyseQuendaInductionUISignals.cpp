// The rule commentary's strategy-signal list: the two tabs, the strategy group drop-down, the rows of the
// signal-history reply and their painting.
#include "screens/analysis/AnalyseQuendaInductionUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "foundation/ValueText.h"
#include "ui/MarketPalette.h"

namespace {

constexpr int32_t kInductionTextSignalPrice = 9;
constexpr int32_t kInductionTextSignalRise = 1;
constexpr int32_t kInductionTextSignalFall = 2;
// How long the date of a signal's time text is.
constexpr size_t kInductionSignalDateLength = 10;

// A label drawn with another text colour, put back however the drawing ends.
class InductionTinted {
public:
    // The old colour is saved in the initialiser list, before the body overwrites it. The label
    // has to outlive this object, since the destructor writes to it.
    InductionTinted(VCLabel* label, VCColor colour) : label_(label), saved_(label->font.textColor) {
        label_->font.textColor = colour;
        label_->needsLayout = true;
    }
    ~InductionTinted() {
        label_->font.textColor = saved_;
        label_->needsLayout = true;
    }
    // A copy would put the colour back a second time, possibly over a later change.
    InductionTinted(const InductionTinted&) = delete;
    InductionTinted& operator=(const InductionTinted&) = delete;

private:
    VCLabel* label_;
    VCColor saved_;
};

}  // namespace

namespace quenda {

std::string SignalDate(const std::string& timeText) {
    // The service writes the time as "YYYYMMDDhhmm" or with separators; either way the row shows a date.
    bool compact = timeText.size() >= 8;
    // Stops at the first character that is not a digit. "YYYYMMDDhhmm" passes all eight and is
    // rebuilt with slashes, while a text with a separator after the year fails at the fifth
    // character and is just cut to its date part.
    for (size_t i = 0; compact && i < 8; ++i)
        compact = std::isdigit(static_cast<unsigned char>(timeText[i])) != 0;
    if (compact)
        return timeText.substr(0, 4) + "/" + timeText.substr(4, 2) + "/" + timeText.substr(6, 2);
    return CutUtf8(timeText, kInductionSignalDateLength);
}

// Removes line ends from the end only, and as many as there are, so "\r\n" goes completely while
// breaks inside the text stay.
std::string ItemText(const std::string& item) {
    std::string text = item;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Looks up the name and type that share one index in two parallel lists. All checks come before
// the first write, so on false the caller's group is unchanged. An index of -1, meaning no
// selection, is refused here.
bool PickStrategyGroup(const std::vector<std::string>& names, const std::vector<std::string>& types,
                       int32_t index, StrategyGroup& group) {
    if (index < 0 || names.size() != types.size() || static_cast<size_t>(index) >= names.size())
        return false;
    group.name = quenda::ItemText(names[static_cast<size_t>(index)]);
    // Set before parsing, so that a type left from an earlier use of the group is not carried
    // over.
    group.type = 0;
    ParseInt(types[static_cast<size_t>(index)], group.type);
    return true;
}

// Turns one history record into a display row. The title is the first name whose type number
// equals the record's; if none matches, it is left as the new row had it.
InductionItem MakeTriggerRow(const datacenter::StrategyHistory& record, const std::vector<std::string>& names,
                             const std::vector<std::string>& types) {
    InductionItem row;
    row.titleColour = palette::kFlat.Bgr();
    for (size_t i = 0; i < names.size() && i < types.size(); ++i) {
        int32_t type = 0;
        ParseInt(types[i], type);
        if (type == record.type) {
            row.title = quenda::ItemText(names[i]);
            break;
        }
    }
    row.dateText = SignalDate(record.key);
    // The change needs all three figures to be finite, but the price only itself, so a row can
    // show a price beside a "-" for the change.
    const bool finite = std::isfinite(record.closePrice) && std::isfinite(record.pxSpread) &&
                        std::isfinite(record.pxSpreadRate);
    if (std::isfinite(record.closePrice))
        GetText(row.valueText, kInductionTextSignalPrice, static_cast<double>(record.closePrice));
    else
        row.valueText = "-";
    row.changeColour = palette::kFlat.Bgr();
    if (finite) {
        char change[32];
        // A spread of 1.5 and a rate of 2.25 give "1.50(2.25%)". snprintf keeps to the buffer, so
        // an extremely large figure is cut off rather than written past its end.
        std::snprintf(change, sizeof change, "%.02f(%.02f%%)", static_cast<double>(record.pxSpread),
                      static_cast<double>(record.pxSpreadRate));
        row.changeText = change;
        std::string mark;
        // The sign of the spread picks both the mark and the colour. A spread of exactly 0 gets no
        // mark and keeps the flat colour set above.
        if (record.pxSpread > 0.0f) {
            row.changeText += GetText(mark, kInductionTextSignalRise);
            row.changeColour = palette::kRise.Bgr();
        } else if (record.pxSpread < 0.0f) {
            row.changeText += GetText(mark, kInductionTextSignalFall);
            row.changeColour = palette::kFall.Bgr();
        }
    } else {
        row.changeText = "-";
    }
    row.shown = true;
    return row;
}

}  // namespace quenda

// ---------------------------------------------------------------------------------------------------------
// Tabs and the group choice

void AnalyseQuendaInductionUI::AskSignals() {
    KeptSets::AskNow(signalsSet_);
}

void AnalyseQuendaInductionUI::SelectFuncTab(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    int32_t pressed = -1;
    for (size_t i = 0; i < funcButtons_.size(); ++i) {
        // Sets every button, so that the pressed one stays down and the other is released.
        // Pressing the current tab ends after this loop, without a new request.
        funcButtons_[i]->down = funcButtons_[i] == sender;
        if (funcButtons_[i] == sender)
            pressed = static_cast<int32_t>(i);
    }
    if (pressed < 0 || pressed == tabIndex_)
        return;
    tabIndex_ = pressed;
    if (tabIndex_ == 1) {
        kit::ShowAll(std::initializer_list<VisualComponent*>{strategyButton_, openButton_}, true);
        // This tab shows the drop-down, so the list starts below the button; on the other tab it
        // takes the button's place.
        PlaceTriggerList(strategyButton_->top + strategyButton_->height, BackgroundBottom());
        // Acts as if the current group had just been chosen, which empties the rows and sends the
        // request. That is why this branch returns without doing either.
        OnGroupSelected(groupListBox_, {});
        return;
    }
    kit::ShowAll(std::initializer_list<VisualComponent*>{strategyButton_, openButton_}, false);
    PlaceTriggerList(strategyButton_->top, BackgroundBottom());
    // The old tab's rows are removed before asking, so they are not shown under the new tab while
    // the reply is awaited.
    triggerRows_.clear();
    LayoutTriggerRows();
    AskSignals();
}

void AnalyseQuendaInductionUI::OnStrategyButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    // Toggles the group list; openButton_ stays down for as long as the list is open.
    const bool open = !groupListBox_->visible;
    kit::Show(groupListBox_, open);
    openButton_->down = open;
}

void AnalyseQuendaInductionUI::OnGroupSelected(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    quenda::StrategyGroup group;
    // No selection, or name and type lists that do not pair up: the choice stays as it was.
    if (!quenda::PickStrategyGroup(groupListBox_->items, groupIndexListBox_->items, groupListBox_->rowIndex,
                                   group))
        return;
    // From here the choice is valid: caption and type are taken over together, the list closes,
    // and the rows of the former group go before the new request.
    strategyButton_->caption = group.name;
    groupType_ = group.type;
    kit::Show(groupListBox_, false);
    openButton_->down = false;
    triggerRows_.clear();
    LayoutTriggerRows();
    AskSignals();
}

// ---------------------------------------------------------------------------------------------------------
// Rows

void AnalyseQuendaInductionUI::BuildTriggerRows() {
    triggerRows_.clear();
    // The rows are sorted straight after this call, so it relies on the callback having run for
    // every record by the time the call returns.
    ForEachStockSignal(
        datacenter::HistoryOrigin::kSkelvar, [this](const datacenter::StrategyHistory& record) {
            triggerRows_.push_back(
                quenda::MakeTriggerRow(record, groupListBox_->items, groupIndexListBox_->items));
        });
    // Sorting precedes the layout, so that positions are given to the rows in their final order.
    SortInductionRows(triggerRows_);
    LayoutTriggerRows();
}

void AnalyseQuendaInductionUI::LayoutTriggerRows() {
    if (!ControlsComplete())
        return;
    PlaceTriggerRows(triggerRows_, noneLabel2_);
}

void AnalyseQuendaInductionUI::PaintTriggerList(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != itemListPanel_)
        return;
    const VisualComponent* panel = itemListPanel_;
    // With the drop-down visible the list begins one button height lower, as set in SelectFuncTab,
    // and the row stamps are moved down by the same amount.
    const int32_t a = strategyButton_->visible ? strategyButton_->height : 0;
    auto draw = [panel](VisualComponent* control, int32_t dx, int32_t dy) {
        kit::DrawClipped(control, panel, dx, dy);
    };
    for (const InductionItem& row : triggerRows_) {
        if (!row.shown)
            continue;
        const int64_t o64 = int64_t{row.rowTop} - scrollBar1_->position + a;
        if (o64 >= panel->height || o64 + row.rowHeight <= 0)
            continue;
        const int32_t o = static_cast<int32_t>(o64);
        // The first row of a date carries the date heading; the rows after it get a dividing line
        // instead.
        if (row.firstOfDate) {
            DrawTriggerDate(row.dateText, o);
        } else {
            draw(rowStamps_.line, 0, o);
        }
        {
            // The braces end the tint right after the drawing, so the shared stamp has its own
            // colour back before the next row uses it.
            InductionTinted tint(rowStamps_.name, palette::FromBgr(row.titleColour));
            rowStamps_.name->caption = row.title;
            rowStamps_.name->Update();
            draw(rowStamps_.name, 0, o);
        }
        // These two stamps are drawn with the captions they already have; nothing from the row
        // goes into them.
        draw(rowStamps_.message, 0, o);
        draw(rowStamps_.state, 0, o);
        rowStamps_.time->caption = row.timeText;
        draw(rowStamps_.time, 0, o);
        // Price and change share one colour, but each label needs its own tint, because a tint
        // restores only the label it was given.
        const VCColor change = palette::FromBgr(row.changeColour);
        {
            InductionTinted tint(rowStamps_.price, change);
            rowStamps_.price->caption = row.valueText;
            draw(rowStamps_.price, 0, o);
        }
        {
            InductionTinted tint(rowStamps_.change, change);
            rowStamps_.change->caption = row.changeText;
            draw(rowStamps_.change, 0, o);
        }
    }
}
