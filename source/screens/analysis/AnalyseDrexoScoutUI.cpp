// The Drexo scout panel: its binding, the three list tabs, the two pool topics, the signal rows and their
// drawing, and the registration.
#include "screens/analysis/AnalyseDrexoScoutUI.h"

#include <algorithm>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "globalfunc/StringUtil.h"
#include "net/FinancialDrexoStomp.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/ScreenKit.h"
#include "ui/UIMessage.h"

namespace {

constexpr int32_t kScoutStateText = 6999;  // rank and period label

std::unique_ptr<CustomUI> MakeDrexoScoutPanel(SelectedStock& stock) {
    return std::make_unique<AnalyseDrexoScoutUI>(&stock);
}

// The period labels by the type's first letter and the period after its word ("long30", "short120").
struct ScoutPeriod {
    char letter;
    const char* period;
    int32_t textId;
};
constexpr ScoutPeriod kScoutPeriods[] = {
    {'l', "30", 6991}, {'l', "60", 6992}, {'l', "120", 6993}, {'l', "15", 6994},
    {'s', "30", 6995}, {'s', "60", 6996}, {'s', "120", 6997}, {'s', "15", 6998},
};

// Where the period starts in a type of each kind: after "long" and after "short".
size_t ScoutPeriodStart(char letter) {
    return letter == 'l' ? 4 : letter == 's' ? 5 : 0;
}

void ScoutAppendBodyRows(const std::string& body, std::vector<ScoutRow>& rows) {
    DataNode root;
    if (body.empty() || !JsonDoc(&root).Parse(body))
        return;
    for (DataNode* entry = root.FindChild("stocks"); entry; entry = root.FindNextSibling()) {
        ScoutRow row;
        if (AnalyseDrexoScoutUI::ParseScoutEntry(row, *entry))
            rows.push_back(std::move(row));
    }
}

}  // namespace

void RegisterAnalyseDrexoScoutUI() {
    RegisterAnalysisPanel("AnalyseDrexoScoutUI", &MakeDrexoScoutPanel);
}

AnalyseDrexoScoutUI::~AnalyseDrexoScoutUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Binding and tabs

void AnalyseDrexoScoutUI::OnCreate(UIBindings* bindings) {
    AnalyseDrexoChartUI::OnCreate(bindings);
    using Self = AnalyseDrexoScoutUI;
    // The three tabs replace the chart's two-way switch on the first two buttons.
    kit::BindFamily(this, scoutMenuButtons_, "MenuButton", &Self::OnScoutMenuButton);
    itemListPanel_ = kit::Bind(this, "ItemListPanel", &Self::DrawScoutRows, kHandlerPaint);
    triggerBoardPanel_ = kit::Hidden(kit::Bind(this, "TriggerBoardPanel"));
    rowTemplates_.triggerPanel = kit::Hidden(kit::Bind(this, "TriggerPanel"));
    rowTemplates_.linePanel = kit::Hidden(kit::Bind(this, "LinePanel"));
    rowTemplates_.triggerLabel = kit::Hidden(kit::Bind<VCLabel>(this, "TriggerLabel"));
    rowTemplates_.nameLabel = kit::Hidden(kit::Bind<VCLabel>(this, "NameLabel"));
    rowTemplates_.scoutLabel = kit::Hidden(kit::Bind<VCLabel>(this, "ScoutLabel"));
    rowTemplates_.timeLabel = kit::Hidden(kit::Bind<VCLabel>(this, "TimeLabel"));
    rowTemplates_.messageLabel = kit::Hidden(kit::Bind<VCLabel>(this, "MessageLabel"));
    rowTemplates_.priceLabel = kit::Hidden(kit::Bind<VCLabel>(this, "PriceLabel"));
    rowTemplates_.stateLabel = kit::Hidden(kit::Bind<VCLabel>(this, "StateLabel"));
    rowTemplates_.decLabel = kit::Hidden(kit::Bind<VCLabel>(this, "DecLabel"));
    noneLabel_ = kit::Hidden(kit::Bind<VCLabel>(this, "NoneLabel"));
    scrollBar1_ = kit::Bind<VCScrollBar>(this, "ScrollBar1");
    if (itemListPanel_ && scrollBar1_)
        AddWheelTarget(itemListPanel_, scrollBar1_);

    kit::Required required = {{"ItemListPanel", itemListPanel_},
                              {"TriggerBoardPanel", triggerBoardPanel_},
                              {"TriggerPanel", rowTemplates_.triggerPanel},
                              {"LinePanel", rowTemplates_.linePanel},
                              {"TriggerLabel", rowTemplates_.triggerLabel},
                              {"NameLabel", rowTemplates_.nameLabel},
                              {"ScoutLabel", rowTemplates_.scoutLabel},
                              {"TimeLabel", rowTemplates_.timeLabel},
                              {"MessageLabel", rowTemplates_.messageLabel},
                              {"PriceLabel", rowTemplates_.priceLabel},
                              {"StateLabel", rowTemplates_.stateLabel},
                              {"DecLabel", rowTemplates_.decLabel},
                              {"NoneLabel", noneLabel_},
                              {"ScrollBar1", scrollBar1_}};
    kit::RequireAll(required, "MenuButton", scoutMenuButtons_);
    // The chart's own controls were checked first; a missing list control closes the panel as well.
    SetControlsComplete(ControlsComplete() && kit::AllBound(*this, required));
}

void AnalyseDrexoScoutUI::OnScoutMenuButton(VisualComponent* sender, const VCEventArgs&) {
    SelectScoutMenu(sender);
}

void AnalyseDrexoScoutUI::SelectScoutMenu(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    // The chart's switch presses and shows the first two tabs' lists (none for the third button).
    SelectMenu(button);
    const bool scoutTab = button == scoutMenuButtons_[2];
    scoutMenuButtons_[2]->down = scoutTab;
    kit::ShowAll({itemListPanel_, static_cast<VisualComponent*>(scrollBar1_)}, scoutTab);
    kit::Show(noneLabel_, scoutTab && scoutRows_.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Life: showing, the update, the messages, the stock and the size

void AnalyseDrexoScoutUI::ResetScoutTopics() {
    const std::string symbol = Symbol();
    poolTopic_ = symbol.empty() ? std::string() : kPoolTopicPrefix + symbol;
    emptyPoolTopic_ = symbol.empty() ? std::string() : kEmptyPoolTopicPrefix + symbol;
    poolBody_.clear();
    emptyPoolBody_.clear();
    poolSubscriptionId_.clear();
    emptyPoolSubscriptionId_.clear();
    // The rows of the stock before are no longer this stock's: the list waits for the new bodies.
    if (ControlsComplete())
        BuildScoutRows();
    else
        scoutRows_.clear();
}

void AnalyseDrexoScoutUI::OnVisibleChanged(bool visible) {
    AnalyseDrexoChartUI::OnVisibleChanged(visible);
    if (!visible || !ControlsComplete())
        return;
    ResetScoutTopics();
    SelectScoutMenu(scoutMenuButtons_[0]);
}

bool AnalyseDrexoScoutUI::SubscribeScoutTopic(const std::string& topic, std::string& subscriptionId,
                                              std::string& body) {
    if (!subscriptionId.empty() || topic.empty())
        return false;
    std::string id;
    // A failed subscription leaves the id empty and is tried again next frame.
    if (!FinancialDrexoStomp::SubscribeTopic(topic, id))
        return false;
    subscriptionId = id;
    AssignJsonText(FinancialDrexoStomp::GetLastBody(topic), body, false);
    return true;
}

void AnalyseDrexoScoutUI::Update(float dt) {
    AnalyseDrexoChartUI::Update(dt);
    if (!ControlsComplete() || Symbol().empty())
        return;
    if (SubscribeScoutTopic(poolTopic_, poolSubscriptionId_, poolBody_))
        BuildScoutRows();
    if (SubscribeScoutTopic(emptyPoolTopic_, emptyPoolSubscriptionId_, emptyPoolBody_))
        BuildScoutRows();
}

bool AnalyseDrexoScoutUI::TakeScoutMessage(int64_t subscription) {
    const std::string id = "sub-" + std::to_string(subscription);
    if (!poolSubscriptionId_.empty() && id == poolSubscriptionId_)
        AssignJsonText(FinancialDrexoStomp::GetLastBody(poolTopic_), poolBody_, false);
    else if (!emptyPoolSubscriptionId_.empty() && id == emptyPoolSubscriptionId_)
        AssignJsonText(FinancialDrexoStomp::GetLastBody(emptyPoolTopic_), emptyPoolBody_, false);
    else
        return false;
    BuildScoutRows();
    return true;
}

void AnalyseDrexoScoutUI::OnMessage(const UIMessage& message, bool* handled) {
    const bool shown = IsVisible() && ControlsComplete();
    switch (message.id) {
        case FinancialDrexoStomp::kMsgData:
            // Only this panel's two topics, and only while it shows: the other subscriptions' messages feed
            // the main frame's alert queues and the other panels.
            if (shown && TakeScoutMessage(static_cast<int64_t>(message.p1))) {
                *handled = true;
                return;
            }
            break;
        case FinancialDrexoStomp::kMsgError:
        case kMsgDayReset:
            // The next update subscribes again and takes the bodies the feed kept.
            poolSubscriptionId_.clear();
            emptyPoolSubscriptionId_.clear();
            break;
        default:
            break;
    }
    AnalyseDrexoChartUI::OnMessage(message, handled);
}

void AnalyseDrexoScoutUI::OnSelectedStockChanged(SelectedStock& changed, SelectedStock::Change change) {
    if (change == SelectedStock::Change::kStock)
        ResetScoutTopics();
    AnalyseDrexoChartUI::OnSelectedStockChanged(changed, change);
}

void AnalyseDrexoScoutUI::OnResize(int32_t width, int32_t height) {
    AnalyseDrexoChartUI::OnResize(width, height);
    if (!ControlsComplete())
        return;
    const int32_t bottom = bgPanel_->top + bgPanel_->height;
    kit::StretchDownTo(bottom, {itemListPanel_, static_cast<VisualComponent*>(scrollBar1_)});
    // The list's scroll range follows its new height.
    const int32_t content = scoutRows_.empty() ? 0 : scoutRows_.back().top + scoutRows_.back().height;
    scrollBar1_->max = std::max(0, content - itemListPanel_->height);
    scrollBar1_->position = std::clamp(scrollBar1_->position, 0, scrollBar1_->max);
}

// ---------------------------------------------------------------------------------------------------------
// The rows

int32_t AnalyseDrexoScoutUI::PeriodTextOf(const std::string& type) {
    if (type.empty())
        return 0;
    const size_t start = ScoutPeriodStart(type[0]);
    if (start == 0 || type.size() < start)
        return 0;
    const std::string period = type.substr(start);
    for (const ScoutPeriod& entry : kScoutPeriods) {
        if (entry.letter == type[0] && period == entry.period)
            return entry.textId;
    }
    return 0;
}

bool AnalyseDrexoScoutUI::ParseScoutEntry(ScoutRow& row, const DataNode& entry) {
    row = ScoutRow{};
    row.source = kScoutPoolSource;
    if (!ReadScoutEntry(row, entry))
        return false;
    if (row.type.empty())
        return true;
    // A long or short type too short to hold its period cannot be cut: the entry is not listed.
    const size_t start = ScoutPeriodStart(row.type[0]);
    if (start > 0 && row.type.size() < start)
        return false;
    GetText(row.typeLabel, PeriodTextOf(row.type));
    return true;
}

std::vector<ScoutRow> AnalyseDrexoScoutUI::RowsOf(const std::string& pool, const std::string& emptyPool) {
    std::vector<ScoutRow> rows;
    ScoutAppendBodyRows(pool, rows);
    ScoutAppendBodyRows(emptyPool, rows);
    // Letters and ranks count the signals of each date in time order.
    std::sort(rows.begin(), rows.end(), ScoutRowOlderFirst);
    std::string longs, others;
    int32_t rank = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        ScoutRow& row = rows[i];
        if (i == 0 || row.date != rows[i - 1].date) {
            rank = 0;
            longs.clear();
            others.clear();
        }
        if (!row.type.empty() && row.type[0] == 'l') {
            longs.push_back('l');
            row.label = longs;
        } else if (!row.type.empty()) {
            others.push_back(row.type[0]);
            row.label = others;
        }
        // A row without a type is ranked but has no letter.
        row.rank = ++rank;
    }
    std::sort(rows.begin(), rows.end(), ScoutRowNewerFirst);
    return rows;
}

void AnalyseDrexoScoutUI::BuildScoutRows() {
    scoutRows_ = RowsOf(poolBody_, emptyPoolBody_);
    if (!ControlsComplete())
        return;
    LayoutScoutRows();
}

void AnalyseDrexoScoutUI::LayoutScoutRows() {
    if (!ControlsComplete())
        return;
    int32_t y = 0;
    for (size_t i = 0; i < scoutRows_.size(); ++i) {
        ScoutRow& row = scoutRows_[i];
        row.top = y;
        row.height = triggerBoardPanel_->height;
        row.startsDate = i == 0 || row.date != scoutRows_[i - 1].date;
        y += triggerBoardPanel_->height;
    }
    scrollBar1_->max = std::max(0, y - itemListPanel_->height);
    scrollBar1_->position = 0;
    // The note belongs to the scout tab: the other tabs never show it.
    kit::Show(noneLabel_, scoutRows_.empty() && itemListPanel_->visible);
}

void AnalyseDrexoScoutUI::DrawScoutRows(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || !sender)
        return;
    const int32_t scrolled = scrollBar1_->position;
    std::string state;
    for (const ScoutRow& row : scoutRows_) {
        const int32_t dy = row.top - scrolled;
        if (dy >= sender->height || dy + row.height <= 0)
            continue;
        GetText(state, kScoutStateText, row.rank, row.typeLabel);
        PaintScoutRow(rowTemplates_, row, dy, &state);
    }
}
