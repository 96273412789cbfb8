// The filter editor's model: its controls, the rows and groups made from the condition catalogue, the
// member's tactic entries, opening a tactic and the condition text that is saved.
#include "screens/strategy/FilterEditUI.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCEdit.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/HTMLDocument.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/DataNode.h"
#include "foundation/JsonDoc.h"
#include "foundation/StringPreset.h"
#include "ui/MessageBoxUI.h"

FilterEditUI::FilterEditUI()
    : renamePopup_(this, watchgroups::PopupByClassName(watchgroups::kGroupNamePopup)) {}

FilterEditUI::~FilterEditUI() = default;

// ---------------------------------------------------------------------------------------------------------
// Rows

FilterEditUI::FilterRow::FilterRow(RefPtr<Condition> kept)
    : title(std::make_unique<HTMLDocument>()), condition(std::move(kept)) {
    // The condition has to be in place before this call, because Reset takes the value, the
    // display text and the group from it.
    Reset();
}

// Puts the row back to the catalogue's default limit, unticked and belonging to no tactic. Without
// a condition only the two flags change, and value, display and groupIndex keep what they held.
// savedValue and the measured heights are left alone in either case.
void FilterEditUI::FilterRow::Reset() {
    fromTactic = false;
    checked = false;
    if (!condition)
        return;
    value = condition->default_limit;
    // The shown text is the bare value followed by the catalogue's suffix: a limit of 5 with the
    // suffix % shows as 5%. Only the bare value goes into the condition text.
    display = value + condition->show_limit;
    hasOptions = condition->show_data;
    // Only the letters A to Z name a group: any other first byte would read a title outside the run.
    const std::string& category = condition->category;
    const char first = category.empty() ? '\0' : category[0];
    // A gives 0, C gives 2 and Z gives 25. Everything else, a lower-case letter or an empty
    // category included, gives -1, and Rebuild leaves such a row out.
    groupIndex = first >= 'A' && first <= 'Z' ? first - 'A' : -1;
}

// Orders rows by the bytes of their category. It is a strict ordering, as std::stable_sort
// requires: two equal categories are not less than each other in either direction.
bool FilterEditUI::FilterRow::CategoryLess(const FilterRow& a, const FilterRow& b) {
    // The conditional yields a temporary string whose life the reference extends, so a row without
    // a condition compares as an empty category and sorts first.
    const std::string& left = a.condition ? a.condition->category : std::string();
    const std::string& right = b.condition ? b.condition->category : std::string();
    // Unsigned bytes, so UTF-8 lead bytes sort after ASCII.
    const size_t n = std::min(left.size(), right.size());
    const int order = std::memcmp(left.data(), right.data(), n);
    if (order != 0)
        return order < 0;
    // Reached when the shared prefix is equal: AB sorts before ABC, and an empty category, where n
    // is 0, before any longer one.
    return left.size() < right.size();
}

// ---------------------------------------------------------------------------------------------------------
// Controls

bool FilterEditUI::Open(bool activate) {
    return kit::OpenWhenComplete(*this, activate);
}

// Binds the controls by name and attaches their handlers. Several of the controls wrapped in
// kit::Hidden still supply measures: the title label gives the header height and inset of a group,
// the group base panel the height of a tactic entry, and the HTML viewer measures the condition
// titles.
void FilterEditUI::OnCreate(UIBindings* bindings) {
    CustomUI::OnCreate(bindings);
    c_ = Controls();
    using Self = FilterEditUI;
    c_.bgPanel = kit::Hidden(kit::Bind(this, "BgPanel", &Self::OnOverlayTouchDown, kHandlerMouseDown));
    c_.itemListPanel = kit::Bind(this, "ItemListPanel", &Self::OnConditionsTouchDown, kHandlerMouseDown);
    kit::BindHandler(c_.itemListPanel, this, &Self::OnConditionsTouchUp, kHandlerMouseUp);
    kit::BindHandler(c_.itemListPanel, this, &Self::PaintConditions, kHandlerPaint);
    c_.titleLabel = kit::Hidden(kit::Bind<VCLabel>(this, "TitleLabel"));
    c_.linePanel0 = kit::Hidden(kit::Bind(this, "LinePanel0"));
    c_.linePanel = kit::Hidden(kit::Bind(this, "LinePanel"));
    c_.htmlViewer = kit::Hidden(kit::Bind<VCHTMLViewer>(this, "HTMLViewer"));
    c_.bitCheckBox = kit::Hidden(kit::Bind<VCCheckBox>(this, "BitCheckBox"));
    c_.conditionPanel = kit::Hidden(kit::Bind(this, "ConditionPanel"));
    c_.conditionLabel = kit::Hidden(kit::Bind<VCLabel>(this, "ConditionLabel"));
    c_.selectButton = kit::Hidden(kit::Bind(this, "SelectButton"));
    c_.openButton = kit::Hidden(kit::Bind<VCButton>(this, "OpenButton"));
    c_.selectListBox =
        kit::Hidden(kit::Bind<VCListBox>(this, "SelectListBox", &Self::OnOptionPicked, kHandlerMouseDown));
    c_.optionLabel = kit::Hidden(kit::Bind<VCLabel>(this, "OptionLabel"));
    c_.scrollBar1 = kit::Bind<VCScrollBar>(this, "ScrollBar1");
    c_.groupListPanel = kit::Bind(this, "GroupListPanel", &Self::OnTacticsTouchMove, kHandlerMouseMove);
    kit::BindHandler(c_.groupListPanel, this, &Self::OnTacticsTouchDown, kHandlerMouseDown);
    kit::BindHandler(c_.groupListPanel, this, &Self::OnTacticsTouchUp, kHandlerMouseUp);
    kit::BindHandler(c_.groupListPanel, this, &Self::OnTacticsDoubleClick, kHandlerDoubleClick);
    kit::BindHandler(c_.groupListPanel, this, &Self::PaintTactics, kHandlerPaint);
    c_.groupBasePanel = kit::Hidden(kit::Bind(this, "GroupBasePanel"));
    c_.groupLinePanel = kit::Hidden(kit::Bind(this, "GroupLinePanel"));
    c_.groupDelPanel = kit::Hidden(kit::Bind(this, "GroupDelPanel"));
    c_.groupMovePanel = kit::Hidden(kit::Bind(this, "GroupMovePanel"));
    c_.detailButton = kit::Hidden(kit::Bind<VCButton>(this, "DetailButton"));
    c_.nameEdit = kit::Bind<VCEdit>(this, "NameEdit");
    c_.addButton = kit::Bind(this, "AddButton", &Self::OnAddButton);
    c_.okButton = kit::Bind(this, "OkButton", &Self::OnOkButton);
    c_.cancelButton = kit::Bind(this, "CancelButton", &Self::OnCancelButton);
    c_.nameLabel = kit::Bind<VCLabel>(this, "NameLabel");
    c_.filtersViewer = kit::Bind<VCHTMLViewer>(this, "FiltersViewer");
    c_.scrollBar = kit::Bind<VCScrollBar>(this, "ScrollBar");
    // GroupMovePanel, AddButton, OkButton and CancelButton are bound above but not named in this
    // list, so code that uses them cannot rely on this check for their presence.
    RequireControls({{"BgPanel", c_.bgPanel},
                     {"ItemListPanel", c_.itemListPanel},
                     {"TitleLabel", c_.titleLabel},
                     {"LinePanel0", c_.linePanel0},
                     {"LinePanel", c_.linePanel},
                     {"HTMLViewer", c_.htmlViewer},
                     {"BitCheckBox", c_.bitCheckBox},
                     {"ConditionPanel", c_.conditionPanel},
                     {"ConditionLabel", c_.conditionLabel},
                     {"SelectButton", c_.selectButton},
                     {"OpenButton", c_.openButton},
                     {"SelectListBox", c_.selectListBox},
                     {"OptionLabel", c_.optionLabel},
                     {"ScrollBar1", c_.scrollBar1},
                     {"GroupListPanel", c_.groupListPanel},
                     {"GroupBasePanel", c_.groupBasePanel},
                     {"GroupLinePanel", c_.groupLinePanel},
                     {"GroupDelPanel", c_.groupDelPanel},
                     {"DetailButton", c_.detailButton},
                     {"NameEdit", c_.nameEdit},
                     {"NameLabel", c_.nameLabel},
                     {"FiltersViewer", c_.filtersViewer},
                     {"ScrollBar", c_.scrollBar}});
    CMessageBoxUI::Attach(this, bindings);
    // The two bars are easily mixed up: scrollBar belongs to the list of tactics, scrollBar1 to
    // the list of conditions. The layout methods set their ranges in the same pairing.
    AddWheelTarget(c_.groupListPanel, c_.scrollBar);
    AddWheelTarget(c_.itemListPanel, c_.scrollBar1);
}

std::string FilterEditUI::GetNameCaption() const {
    return c_.nameLabel ? c_.nameLabel->caption : std::string();
}

void FilterEditUI::SetNameCaption(const std::string& text) {
    if (c_.nameLabel)
        c_.nameLabel->caption = text;
}

// ---------------------------------------------------------------------------------------------------------
// Building

void FilterEditUI::ClearAll() {
    groups_.clear();
    tactics_.clear();
    pressed_ = selected_ = -1;
}

// Builds both lists anew from the data centre, then opens one tactic. The order matters: entries
// and rows must exist before SelectTactic marks and ticks them, and the texts of the former state
// must be gone before it checks for unsaved edits. When controls are incomplete, the lists simply
// stay empty.
void FilterEditUI::Rebuild() {
    ClearAll();
    if (!ControlsComplete())
        return;
    GameCenter* center = GameCenter::Instance();
    if (center) {
        // A record that left the list since its size was read gives no entry.
        for (size_t i = 0; i < center->memberTacticList.Size(); ++i) {
            RefPtr<Tactic> tactic = center->memberTacticList.At(i);
            if (!tactic)
                continue;
            TacticEntry entry;
            entry.id = tactic->id;
            entry.title = tactic->title;
            entry.tactic = std::move(tactic);
            tactics_.push_back(std::move(entry));
        }
    }
    LayoutTactics();

    std::vector<FilterRow> rows;
    if (center) {
        VCHTMLViewer& viewer = *c_.htmlViewer;
        // The viewer is lent to each row's document for measuring, so its own document is noted
        // here and put back after the loop.
        HTMLDocument* own = viewer.GetDocument();
        for (size_t i = 0; i < center->filterConditionList.Size(); ++i) {
            RefPtr<Condition> condition = center->filterConditionList.At(i);
            if (!condition)
                continue;
            FilterRow row(condition);
            // A category that is no letter A to Z has no group title to show under.
            if (row.groupIndex < 0 || row.groupIndex >= kGroupTitleCount)
                continue;
            // Attached only after the checks above, so a row that is skipped never has its
            // document in the viewer. The document is held by pointer, so moving the row into the
            // vector later does not move the document.
            viewer.SetDocument(row.title.get(), true);
            viewer.source.assign(1, "<b>" + XmlEscape(condition->title) + "</b>");
            viewer.Reformat(false, 0);
            row.contentHeight = viewer.contentHeight;
            // How much the title needs beyond the viewer's height: content of 36 in a viewer of 20
            // gives 16. A short title gives a negative number, which LayoutConditions counts as 0.
            row.extraHeight = row.contentHeight - viewer.height;
            rows.push_back(std::move(row));
        }
        viewer.SetDocument(own, true);
    }
    // Sorting brings rows with the same first letter together, which the grouping below depends
    // on, as it compares a row with the last group only. B1, A2, A1 becomes A1, A2, B1 and so two
    // groups. Being stable, the sort keeps catalogue order within one category.
    std::stable_sort(rows.begin(), rows.end(), FilterRow::CategoryLess);
    for (FilterRow& row : rows) {
        if (groups_.empty() || groups_.back().index != row.groupIndex) {
            FilterGroup group;
            group.index = row.groupIndex;
            // The group titles are consecutive texts, so index 2 reads the third one. The check
            // against kGroupTitleCount above keeps the number inside that run.
            GetText(group.title, kTextFirstGroupTitle + row.groupIndex);
            groups_.push_back(std::move(group));
        }
        groups_.back().rows.push_back(std::move(row));
    }
    LayoutConditions();
    c_.scrollBar1->position = 0;

    // With both texts empty and no entry selected, IsUnsaved returns false, so the SelectTactic
    // call below opens its target and does not ask about edits that belonged to the former lists.
    currentTacticId_.clear();
    SetNameCaption(std::string());
    conditionText_.clear();
    baselineText_.clear();
    int32_t open = -1;
    if (pendingTargetId_ == kNewTacticTarget) {
        SetNameCaption(newTacticName_);
    } else if (!tactics_.empty()) {
        // A target that is not in the list, or no target at all, opens the first entry. open stays
        // -1, meaning a new tactic, when one was asked for or the list is empty.
        open = pendingTargetId_.empty() ? -1 : FindEntry(pendingTargetId_);
        if (open < 0)
            open = 0;
    }
    pendingTargetId_.clear();
    selected_ = -1;
    SelectTactic(open);
}

// Stacks the entries from 0 in list coordinates, without the scroll position. Three entries of 40
// in a panel of 100 make a total of 120 and a scroll range of 0 to 20.
void FilterEditUI::LayoutTactics() {
    if (!ControlsComplete())
        return;
    int32_t total = 0;
    for (TacticEntry& entry : tactics_) {
        entry.y = total;
        entry.height = c_.groupBasePanel->height;
        total += entry.height;
    }
    VCScrollBar& bar = *c_.scrollBar;
    bar.min = 0;
    bar.max = std::max(0, total - c_.groupListPanel->height);
    // Keeps the scroll position as far as the new range allows. The maximum is held at 0 or more
    // above because std::clamp needs a lower bound no greater than the upper one.
    bar.position = std::clamp(bar.position, 0, bar.max);
}

// Places groups in list coordinates and rows relative to the top of their group, so a row's
// position in the list is group.y + row.y. It must run again whenever a group is expanded or
// collapsed, since that changes the position of the groups after it.
void FilterEditUI::LayoutConditions() {
    if (!ControlsComplete())
        return;
    const int32_t h = c_.titleLabel->height;
    // The gap above the title label is repeated at the foot of each group.
    const int32_t inset = c_.titleLabel->top - c_.itemListPanel->top;
    int32_t total = 0;
    for (FilterGroup& group : groups_) {
        int32_t d = h;
        if (group.expanded) {
            for (FilterRow& row : group.rows) {
                row.y = d;
                // Never shorter than the header: the check box and the value field keep their room.
                row.height = h + std::max(0, row.extraHeight);
                d += row.height;
            }
        }
        // With a header of 30, an inset of 5 and two rows needing 0 and 12 extra, the rows start
        // at 30 and 60, d ends at 102 and the group is 107 high. A collapsed group is 35, and its
        // rows keep their former positions, which then mean nothing.
        group.height = d + inset;
        group.y = total;
        total += group.height;
    }
    VCScrollBar& bar = *c_.scrollBar1;
    bar.min = 0;
    bar.max = std::max(0, total - c_.itemListPanel->height);
    bar.position = std::clamp(bar.position, 0, bar.max);
}

int32_t FilterEditUI::FindEntry(const std::string& id) const {
    for (size_t i = 0; i < tactics_.size(); ++i)
        if (tactics_[i].id == id)
            return static_cast<int32_t>(i);
    return -1;
}

// The pointer leads into a group's vector and is valid only until the groups are cleared or
// rebuilt. The result is null when no row has the id.
FilterEditUI::FilterRow* FilterEditUI::FindRow(const std::string& id) {
    for (FilterGroup& group : groups_)
        for (FilterRow& row : group.rows)
            if (row.condition && row.condition->id == id)
                return &row;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Opening a tactic

bool FilterEditUI::IsUnsaved() const {
    // Both texts come from BuildConditionText and follow the order of the rows, so ticking a
    // condition and unticking it again compares as unchanged.
    if (conditionText_ != baselineText_)
        return true;
    // The name counts only against a selected entry. A new tactic has no stored title to compare
    // with, so its conditions alone decide.
    const bool hasSelected = selected_ >= 0 && selected_ < static_cast<int32_t>(tactics_.size());
    return hasSelected && GetNameCaption() != tactics_[static_cast<size_t>(selected_)].title;
}

// Opens the entry at index, or a new tactic for any index out of range. With unsaved edits it only
// asks the question and returns, leaving selection, ticks and baseline as they are.
void FilterEditUI::SelectTactic(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(tactics_.size()))
        index = -1;
    if (IsUnsaved()) {
        // The id is noted rather than the index, because Rebuild makes the entries anew and looks
        // the target up by id. A new tactic or the entry already open leaves the noted target
        // unchanged.
        if (index >= 0 && index != selected_)
            pendingTargetId_ = tactics_[static_cast<size_t>(index)].id;
        std::string question;
        GetText(question, kTextSaveQuestion);
        ShowMessage(question, kSaveQuestionTag, 3, 0, true);
        return;
    }
    if (index < 0) {
        SetNameCaption(newTacticName_);
        currentTacticId_.clear();
        pendingTargetId_.clear();
    }
    selected_ = index;
    for (size_t i = 0; i < tactics_.size(); ++i)
        tactics_[i].selected = static_cast<int32_t>(i) == index;
    // Hands the tactic over to ApplyTactic, which takes it out of heldTactic_. An empty reference
    // makes it leave all rows unticked.
    heldTactic_ = index >= 0 ? tactics_[static_cast<size_t>(index)].tactic : RefPtr<Tactic>();
    ApplyTactic();
    // Must follow ApplyTactic, which rebuilds conditionText_. A baseline taken earlier would make
    // the tactic just opened look edited.
    baselineText_ = conditionText_;
}

void FilterEditUI::ApplyTactic() {
    for (FilterGroup& group : groups_)
        for (FilterRow& row : group.rows)
            row.fromTactic = row.checked = false;
    if (RefPtr<Tactic> tactic = std::move(heldTactic_)) {
        currentTacticId_ = tactic->id;
        SetNameCaption(tactic->title);
        // A condition the catalogue no longer has is skipped, and so dropped at the next save.
        for (size_t i = 0; i < tactic->conditions.Size(); ++i) {
            RefPtr<Condition> saved = tactic->conditions.At(i);
            if (!saved)
                continue;
            // The search goes on after a match, so an id that occurs in several groups is ticked
            // in each of them.
            for (FilterGroup& group : groups_) {
                auto row =
                    std::find_if(group.rows.begin(), group.rows.end(), [&](const FilterRow& candidate) {
                        return candidate.condition && candidate.condition->id == saved->id;
                    });
                if (row == group.rows.end())
                    continue;
                // Recording the same limit as value and savedValue is what lets BuildConditionText
                // tell a condition held unchanged from one edited later.
                row->fromTactic = row->checked = true;
                row->value = row->savedValue = saved->default_limit;
                row->display = row->value + row->condition->show_limit;
            }
        }
    }
    BuildConditionText();
}

// Makes the text to be saved and the coloured summary in one pass over the rows. With more than
// kMaxChecked ticks it returns false before storing anything, so the members and the viewer still
// show the last accepted state.
bool FilterEditUI::BuildConditionText() {
    int32_t count = 0;
    std::string summary;
    std::string text = "[";
    std::string mark;
    GetText(mark, kTextCheckedMark);
    for (const FilterGroup& group : groups_) {
        for (const FilterRow& row : group.rows) {
            if (!row.condition)
                continue;
            // Title and value go into markup, so they are escaped for it here, separately from the
            // JSON escaping of the saved text.
            const std::string shown = XmlEscape(row.condition->title + row.display);
            if (row.checked) {
                if (count > 0) {
                    summary += "<br>";
                    text += ",";
                }
                // A new or changed condition stands out; one the tactic holds as it is does not.
                const bool changed = !(row.fromTactic && row.savedValue == row.value);
                if (changed)
                    summary += "<font color=\"#00ddff\">";
                summary += mark + shown;
                if (changed)
                    summary += "</font>";
                // Ids and values are escaped as JSON texts: a quote or backslash in them must not end the
                // text.
                text += "{ \"id\":\"" + JsonEscape(row.condition->id) + "\",\"val\":\"" +
                        JsonEscape(row.value) + "\"}";
                // Only ticked rows count, so rows shown in grey neither enter the saved text nor
                // use up the limit. With nothing ticked the text is [], an empty array.
                ++count;
            } else if (row.fromTactic) {
                // A condition being taken out of the tactic, in grey.
                if (count > 0)
                    summary += "<br>";
                summary += "<font color=\"#a2a2a2\">" + shown + "</font>";
                // Until the first ticked row, count is 0 and no row puts a break before itself, so
                // a grey row has to add one after itself. Later rows put the break in front.
                if (count == 0)
                    summary += "<br>";
            }
        }
    }
    if (count > kMaxChecked)
        return false;
    checkedCount_ = count;
    conditionText_ = text + "]";
    summary_ = "<b>" + summary + "</b>";
    if (c_.filtersViewer) {
        c_.filtersViewer->source.assign(1, summary_);
        c_.filtersViewer->Reformat(false, 0);
    }
    return true;
}
