// The editor of the member's screening tactics: the tactics in one list, the screening service's condition
// catalogue grouped by category in another, and a summary of the checked conditions.
//   FilterEditUI.cpp       the model: rows and groups from the catalogue, the tactic entries, opening a
//   tactic
//                          and the condition text that is saved
//   FilterEditUIInput.cpp  showing, the service's replies, painting, touches, buttons and the questions
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/html/HTMLDocument.h"
#include "datacenter/GameCenter.h"
#include "foundation/RefCountable.h"
#include "screens/stock/WatchGroupPopups.h"
#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

class VCButton;
class VCCheckBox;
class VCEdit;
class VCHTMLViewer;
class VCLabel;
class VCListBox;
class VCScrollBar;

// Opened modally by the Quenda filter frame (or by class name); its result is 1 when OK closed it without a
// save, 2 after Cancel or after the save that OK started.
class FilterEditUI : public CustomUI {
    SCREEN_CLASS(FilterEditUI)
    // A dialog over the whole window, not a page placed in the frame's page area.
    bool IsFloating() const override { return false; }

public:
    using Condition = GameCenter::PlexaFilterCondition;
    using Tactic = GameCenter::PlexaTactics;

    // The first group title id; a category letter A to Z picks one of the run's 26 texts.
    static constexpr int32_t kTextFirstGroupTitle = 3601;
    static constexpr int32_t kGroupTitleCount = 26;
    static constexpr int32_t kTextSaveQuestion = 9101;
    static constexpr int32_t kTextNothingChecked = 9102;
    static constexpr int32_t kTextTooManyChecked = 9103;
    static constexpr int32_t kTextCheckedMark = 10117;
    static constexpr int32_t kTextRenameTitle = 253;
    // The most conditions one tactic may hold.
    static constexpr int32_t kMaxChecked = 8;
    // The pending target that stands for a new tactic.
    static constexpr const char* kNewTacticTarget = "------new------";
    static constexpr const char* kSaveQuestionTag = "save_tactics";

    // One catalogue condition as a row of its category's group.
    struct FilterRow {
        explicit FilterRow(RefPtr<Condition> condition);
        // Unchecked, not from the tactic, the catalogue's default value; the saved value stays.
        void Reset();
        // The categories byte by byte; a prefix sorts first.
        static bool CategoryLess(const FilterRow& a, const FilterRow& b);

        int32_t y = 0;  // top inside its group
        int32_t height = 0;
        int32_t contentHeight = 0;  // the title laid out as HTML
        int32_t extraHeight = 0;    // content height minus the title template's height; may be negative
        std::string savedValue;     // what the tactic holds
        std::string value;          // what is chosen now
        std::string display;        // value, then the unit when the catalogue gives one
        int32_t groupIndex = -1;    // 0 for "A" ... 25 for "Z"; -1 for any other first byte
        bool hasOptions = true;
        std::unique_ptr<HTMLDocument> title;  // the laid-out title, drawn by the paint handler
        bool fromTactic = false;
        bool checked = false;
        RefPtr<Condition> condition;
    };

    struct FilterGroup {
        int32_t y = 0;
        int32_t height = 0;
        std::string title;
        int32_t index = 0;
        std::vector<FilterRow> rows;
        bool expanded = false;
    };

    struct TacticEntry {
        int32_t y = 0;
        int32_t height = 0;
        std::string id;
        std::string title;
        RefPtr<Tactic> tactic;
        bool selected = false;
    };

    FilterEditUI();
    ~FilterEditUI() override;

    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnActivate(bool) override {}
    void OnVisibleChanged(bool visible) override;
    void OnMessageBoxResult(const UIMessageBoxRequest& request, int32_t result) override;
    void OnChildClosed(UI* child, int32_t result) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void OnResize(int32_t width, int32_t height) override;

    // ---- The model (FilterEditUI.cpp) ----
    void ClearAll();
    // Groups and entries afresh from the data centre's lists, then the pending target (or the first tactic)
    // opened; every unsaved value is forgotten.
    void Rebuild();
    void LayoutTactics();
    void LayoutConditions();
    // Opens the entry at that index (-1: a new tactic), or asks "save_tactics" first when the edit is
    // unsaved.
    void SelectTactic(int32_t index);
    void ApplyTactic();
    // The checked rows into the condition text and the summary; false, and nothing changed, for a ninth.
    bool BuildConditionText();
    // The condition text differs from the baseline, or the selected tactic's name was changed.
    bool IsUnsaved() const;

    // ---- What the member does (FilterEditUIInput.cpp); points relative to the panel touched ----
    void ConditionsTouchUp(int32_t x, int32_t y);
    void PickOption(int32_t index);
    void CloseOptions();
    void TacticsTouchDown(int32_t x, int32_t y);
    void TacticsTouchUp(int32_t x, int32_t y);
    void TacticsDoubleClick(int32_t x, int32_t y);
    void AddTactic();
    void Confirm();
    void Cancel();
    // The entry under a window y, or -1.
    int32_t TacticAt(int32_t y) const;

    // ---- State ----
    const std::vector<FilterGroup>& GetGroups() const { return groups_; }
    const std::vector<TacticEntry>& GetTactics() const { return tactics_; }
    const std::string& GetConditionText() const { return conditionText_; }
    const std::string& GetBaselineText() const { return baselineText_; }
    const std::string& GetSummary() const { return summary_; }
    int32_t GetCheckedCount() const { return checkedCount_; }
    const std::string& GetCurrentTacticId() const { return currentTacticId_; }
    const std::string& GetPendingTargetId() const { return pendingTargetId_; }
    const std::string& GetOptionTargetId() const { return optionTargetId_; }
    int32_t GetSelectedIndex() const { return selected_; }
    std::string GetNameCaption() const;
    bool IsReloadPending() const { return reload_; }
    bool IsCloseAfterSave() const { return closeAfterSave_; }
    // The watch lists' group-name pop-up, made by class name on the first rename.
    CustomUI* GetRenamePopup() { return renamePopup_.Peek(); }

private:
    struct Controls {
        VisualComponent* bgPanel = nullptr;
        VisualComponent* itemListPanel = nullptr;
        VCLabel* titleLabel = nullptr;
        VisualComponent* linePanel0 = nullptr;
        VisualComponent* linePanel = nullptr;
        VCHTMLViewer* htmlViewer = nullptr;
        VCCheckBox* bitCheckBox = nullptr;
        VisualComponent* conditionPanel = nullptr;
        VCLabel* conditionLabel = nullptr;
        VisualComponent* selectButton = nullptr;
        VCButton* openButton = nullptr;
        VCListBox* selectListBox = nullptr;
        VCLabel* optionLabel = nullptr;
        VCScrollBar* scrollBar1 = nullptr;
        VisualComponent* groupListPanel = nullptr;
        VisualComponent* groupBasePanel = nullptr;
        VisualComponent* groupLinePanel = nullptr;
        VisualComponent* groupDelPanel = nullptr;
        VisualComponent* groupMovePanel = nullptr;
        VCButton* detailButton = nullptr;
        VCEdit* nameEdit = nullptr;
        VisualComponent* addButton = nullptr;
        VisualComponent* okButton = nullptr;
        VisualComponent* cancelButton = nullptr;
        VCLabel* nameLabel = nullptr;
        VCHTMLViewer* filtersViewer = nullptr;
        VCScrollBar* scrollBar = nullptr;
    };

    void SetNameCaption(const std::string& text);
    // Sends the save of the current tactic; whether it went out.
    bool SendSave();
    // The first row of that catalogue id, groups and rows in order, or null.
    FilterRow* FindRow(const std::string& id);
    int32_t FindEntry(const std::string& id) const;
    void ShowOptions(const FilterRow& row);
    void DrawTacticRow(const TacticEntry& entry, int32_t dx, int32_t dy);

    // Control handlers.
    void OnOverlayTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void PaintConditions(VisualComponent* sender, const VCEventArgs& args);
    void OnConditionsTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnConditionsTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnOptionPicked(VisualComponent* sender, const VCEventArgs& args);
    void OnTacticsTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnTacticsTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnTacticsTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnTacticsDoubleClick(VisualComponent* sender, const VCEventArgs& args);
    void PaintTactics(VisualComponent* sender, const VCEventArgs& args);
    void OnAddButton(VisualComponent* sender, const VCEventArgs& args);
    void OnOkButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCancelButton(VisualComponent* sender, const VCEventArgs& args);

    Controls c_;
    std::vector<FilterGroup> groups_;
    std::vector<TacticEntry> tactics_;
    // Entries by index, never by pointer: every rebuild replaces them.
    int32_t pressed_ = -1;
    int32_t selected_ = -1;
    RefPtr<Tactic> heldTactic_;  // set only while ApplyTactic runs
    std::string currentTacticId_;
    std::string optionTargetId_;
    std::string conditionText_;
    std::string baselineText_;
    std::string summary_;
    int32_t checkedCount_ = 0;
    std::string pendingTargetId_;
    std::string newTacticName_;
    bool reload_ = false;
    bool closeAfterSave_ = false;
    PopupSlot<CustomUI> renamePopup_;
};
