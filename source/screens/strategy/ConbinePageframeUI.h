// The combined-strategy page: the member's combined tactics as a column of cards; a tapped card's conditions
// are fetched one by one from their sources and the stocks common to all of them fill the list. An edit mode
// reorders, deletes and edits tactics in an editor over the condition catalog and saves them to the service.
//
// Files:
//   ConbinePageframeUI.cpp            creation, show, geometry, the per-frame step and the messages
//   ConbinePageframeUIStore.cpp       the member's tactics: the "MyTactics" array, new uids, parked edits,
//                                     commit, discard and the upload of the profile's tactics
//   ConbinePageframeUICatalog.cpp     the condition catalog, its code maps, the pick grid and the chosen list
//   ConbinePageframeUICards.cpp       the cards: layout, painting, touches, dragging and the editor's buttons
//   ConbinePageframeUIEvaluation.cpp  a card's evaluation: the condition rows, their sources and the
//   combination
#pragma once

#include "datacenter/KeptSets.h"
#include "screens/lists/ViewPageframeUI.h"
#include "screens/strategy/PickGrid.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TacticsRecord;
class VCButton;
class VCEdit;
class VCLabel;
class VCScrollBar;
template <class T>
class GuardedList;

class ConbinePageframeUI : public ViewPageframeUI {
    SCREEN_CLASS(ConbinePageframeUI)
public:
    // A tactic holds two to five conditions.
    static constexpr int32_t kMinConditions = 2;
    static constexpr int32_t kMaxConditions = 5;
    // Message texts of the editor.
    static constexpr int32_t kTextTooManyConditions = 8203;
    static constexpr int32_t kTextNoName = 8204;
    static constexpr int32_t kTextTooFewConditions = 8205;
    // A press held this long on a card in edit mode starts dragging it.
    static constexpr float kHoldToDrag = 0.25f;
    // A dragged card held this close to the column's top or bottom scrolls the column by this much per frame.
    static constexpr int32_t kEdgeScroll = 10;
    // Periodic conditions are fetched again this often inside the market window.
    static constexpr float kConditionPeriod = 60.0f;

    // ---- The catalog ----
    // A condition as a tactic holds it, and as the editor's chosen list holds it.
    struct ConditionRef {
        int32_t side = 0;
        int32_t textId = 0;
        int32_t code = 0;
        bool operator==(const ConditionRef&) const = default;
    };
    // The catalog's text ids of a side, in catalog order.
    static std::vector<int32_t> CatalogIds(int32_t side);
    // A condition text's caption and code ("caption,code"); false when it has no ",".
    static bool SplitConditionText(const std::string& text, std::string& caption, std::string& code);

    // ---- The member's tactics ----
    // One element of the "MyTactics" array.
    struct TacticEntry {
        std::string uid;
        std::string name;
        std::string tactics;
    };
    // The array without blanks, every text escaped by the JSON writer, so any name reads back the same.
    static std::string WriteTacticsArray(const std::vector<TacticEntry>& entries);
    // The uid of a tactic made at this UTC+8 time: its seconds since 1970, raised by one while a record of
    // the list already has it as its uid or parked uid.
    static std::string NewTacticUid(const std::tm& taipei, const GuardedList<TacticsRecord>& list);
    // The profile's form of a tactic ("n textId n textId ...") as codes joined by ",".
    static std::string ConvertProfileTactics(const std::string& pairs,
                                             const std::map<std::string, std::string>& codeByTextId);

    // ---- The cards ----
    struct TacticCard {
        int32_t top = 0;
        int32_t height = 0;
        std::vector<ConditionRef> conditions;
        std::string uid;
        std::string name;
        std::string tactics;
        bool selected = false;
        bool editing = false;
        bool removed = false;
    };
    static constexpr int32_t kNoCard = -1;

    // ---- The evaluation ----
    enum class ConditionKind {
        kNone,
        kTopic,
        kPool,
        kCodedPool,
        kFixedPool,
        kTreasure120,
        kTreasure121,
        kAlert,
        kRanking
    };
    static ConditionKind KindOf(int32_t textId);
    // The stocks of the first list that also occur in every other list, in the first list's order with its
    // repetitions; no lists give none, one list gives its own stocks.
    static std::vector<std::string> CombineStocks(const std::vector<std::string>& joinedLists);
    // The "stockNo" values of the "stocks" elements, then of the "data" elements, joined by ","; false when
    // the body does not parse.
    static bool ReadStockNumbers(const std::string& body, std::string& joined);

    struct ConditionRow {
        int32_t textId = 0;
        int32_t side = 0;
        std::string stocks;
        // Topic rows: "1" before the row is due, empty while to be subscribed, "sub-N" once subscribed.
        std::string subscriptionId;
        std::string topic;
        bool periodic = false;
        bool received = false;
        bool requested = false;
        KeepId keep = KeepId::kNone;  // the row's kept request, for the kinds fetched from a service
    };

    ConbinePageframeUI();
    ~ConbinePageframeUI() override;

    // ---- Screen ----
    bool Open(bool activate) override;
    void OnCreate(UIBindings* bindings) override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;
    // The catalog: rebuilt, laid out and ticked from the chosen list.
    void LoadGroups() override;
    // The page list is the cards; nothing to reload.
    void ReloadPages() override {}
    // The edit-mode toggle of the EditButton.
    void ShowGroupEditor() override;

    // ---- The catalog (ConbinePageframeUICatalog.cpp) ----
    void BuildCodeMaps();
    void LayoutCatalog();
    void MarkTickedConditions();
    void CollectTickedConditions();
    void PaintCatalog(VisualComponent* sender, const VCEventArgs& args);
    void OnCatalogTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnCatalogTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnFuncButton(VisualComponent* sender, const VCEventArgs& args);
    void OnFilterButton(VisualComponent* sender, const VCEventArgs& args);

    // ---- The store (ConbinePageframeUIStore.cpp) ----
    // The member's tactics read from the service, kept while the page shows and asked on every show.
    void KeepTacticsSet();
    // Sends the tactics array as one save of the page's own: its reply commits the parked edits.
    void SaveTactics(const std::string& array);
    // Asks the read unless a save of the page is still out; the per-frame step asks it once they are in.
    void AskTacticsRead();
    void OnTacticsLoaded();
    void MigrateProfileTactics();
    void CommitEdits();
    void DiscardEdits();
    // The editor's OK: a new tactic (empty editing uid) or an edit of the tactic with that uid is parked.
    void ParkNewTactic(const std::string& name, const std::string& tactics);
    void ParkEdit(const std::string& uid, const std::string& name, const std::string& tactics);
    void MarkDeleted(const std::string& uid);
    // The record shown under a card's uid: its saved uid, or the parked uid of a tactic not saved yet.
    static RefPtr<TacticsRecord> FindTactic(const GuardedList<TacticsRecord>& list, const std::string& uid);

    // ---- The cards (ConbinePageframeUICards.cpp) ----
    void RebuildCards();
    void LayoutCards();
    void PaintCards(VisualComponent* sender, const VCEventArgs& args);
    void PaintCard(const TacticCard& card, int32_t x, int32_t y, bool selected);
    void DropCard(int32_t y);
    void SaveCards();
    // The "MyTactics" array of the cards not removed, in card order, as SaveCards sends it.
    std::string CardsArray() const;
    void OnCardsTouchDown(VisualComponent* sender, const VCEventArgs& args);
    void OnCardsTouchMove(VisualComponent* sender, const VCEventArgs& args);
    void OnCardsTouchUp(VisualComponent* sender, const VCEventArgs& args);
    void OnOkButton(VisualComponent* sender, const VCEventArgs& args);
    void OnConfirmButton(VisualComponent* sender, const VCEventArgs& args);
    void OnCancelButton(VisualComponent* sender, const VCEventArgs& args);
    void OnNewButton(VisualComponent* sender, const VCEventArgs& args);

    // ---- The evaluation (ConbinePageframeUIEvaluation.cpp) ----
    void ResetEvaluation();
    void SelectCard(int32_t index);
    void AdvanceConditions();
    void RequestCondition(int32_t side, int32_t textId);
    void ReadConditionStocks(const std::string& body, int32_t textId);
    void FillConditionRow(int32_t textId, const std::string& text);
    void FillRankingRow(int32_t textId);

    // ---- State ----
    const std::vector<PickCell>& GetCatalog() const { return grid_.Cells(); }
    const std::vector<int32_t>& GetCatalogCodes() const { return catalogCodes_; }
    PickGrid& GetGrid() { return grid_; }
    const std::vector<ConditionRef>& GetChosen() const { return chosen_; }
    void SetChosen(std::vector<ConditionRef> chosen) { chosen_ = std::move(chosen); }
    const std::map<std::string, std::string>& GetCodeByTextId() const { return codeByTextId_; }
    const std::map<std::string, std::string>& GetTextIdByCode() const { return textIdByCode_; }
    int32_t GetCatalogHeight(int32_t side) const { return catalogHeights_[side == 1 ? 1 : 0]; }
    const std::vector<TacticCard>& GetCards() const { return cards_; }
    int32_t GetPressedCard() const { return pressedCard_; }
    int32_t GetDraggedCard() const { return draggedCard_; }
    bool IsEditMode() const { return editMode_; }
    const std::string& GetEditingUid() const { return editingUid_; }
    const std::vector<ConditionRow>& GetConditionRows() const { return rows_; }
    bool HasPendingCondition() const { return pendingFlag_; }
    VCScrollBar* GetScrollBar() const { return scrollBar_; }
    VisualComponent* GetCardPanel() const { return cardPanel_; }
    VCEdit* GetNameEdit() const { return nameEdit_; }
    VCButton* GetOkButton() const { return okButton_; }
    VCButton* GetCancelButton() const { return cancelButton_; }
    VCButton* GetNewButton() const { return newButton_; }
    VCButton* GetConfirmButton() const { return confirmButton_; }
    VCButton* GetEditButton() const { return editButton_; }
    VCButton* GetFilterButton() const { return filterButton_; }
    VisualComponent* GetNoDataPanel() const { return noDataPanel_; }
    VisualComponent* GetDelPanel() const { return delPanel_; }

protected:
    bool IsWatchListPage() const override { return false; }
    // Sends a condition's service request with the kept set's tag; false when nothing was sent. Tests
    // replace it to see what would be asked.
    virtual bool SendConditionRequest(GameCenter& center, int32_t side, int32_t textId,
                                      const std::string& tag);
    // Whether a periodic condition is fetched again now: a trading day between 09:00 and 13:35 UTC+8.
    static bool InConditionWindow();

private:
    // A hidden template drawn once moved by (dx, dy), cut at `clip` when one is given (a height of 0 or more
    // replaces its own), then put back as it was.
    static void DrawTemplate(VisualComponent* control, int32_t dx, int32_t dy, const VisualComponent* clip,
                             int32_t height = -1);
    // Shows the combination of the rows' stocks in the list.
    void ShowCombination();
    // Keeps the service request of a row of a fetched kind; the row's own set, asked when its turn comes.
    KeepId KeepConditionRequest(const ConditionRow& row);
    // Shows the editor's controls or the card column's, as the editor opens or closes.
    void ShowEditor(bool show);
    // The catalog's controls (grid, sides, name) share the column with the cards: shown only in the editor.
    void ShowCatalog(bool show);
    // Index of the first card not removed under the point of the column, or kNoCard.
    int32_t HitCard(int32_t y) const;
    void ShowStocks(const std::vector<std::string>& stockNos);

    // ---- Controls (the layout's; checked once at creation, see Open) ----
    PickGrid grid_{kConditionPickRules};
    VCScrollBar* scrollBar_ = nullptr;
    VCButton* filterButton_ = nullptr;
    VCButton* okButton_ = nullptr;
    VCButton* confirmButton_ = nullptr;
    VCButton* cancelButton_ = nullptr;
    VCButton* newButton_ = nullptr;
    VisualComponent* cardPanel_ = nullptr;  // "ConditionListPanel"
    VCButton* boardButtons_[3] = {};
    VisualComponent* boardPanels_[3] = {};
    VCLabel* nameLabel_ = nullptr;
    VisualComponent* dotPanel_ = nullptr;
    VisualComponent* delPanel_ = nullptr;
    VCButton* startButton_ = nullptr;
    VCButton* editableButton_ = nullptr;
    VCLabel* conditionLabel_ = nullptr;
    VCLabel* hintLabel_ = nullptr;
    VisualComponent* noDataPanel_ = nullptr;
    VCLabel* noDataLabel_ = nullptr;
    VCEdit* nameEdit_ = nullptr;

    // ---- The catalog ----
    std::vector<int32_t> catalogCodes_;  // the code of each grid cell, by index
    std::vector<ConditionRef> chosen_;
    std::map<std::string, std::string> codeByTextId_;
    std::map<std::string, std::string> textIdByCode_;
    int32_t catalogHeights_[2] = {0, 0};

    // ---- The cards ----
    std::vector<TacticCard> cards_;
    int32_t pressedCard_ = kNoCard;
    int32_t draggedCard_ = kNoCard;
    bool editMode_ = false;
    float holdCountdown_ = 0.0f;
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    int32_t grabOffset_ = 0;
    std::string editingUid_;

    // ---- The evaluation ----
    std::vector<ConditionRow> rows_;
    int32_t requestCounter_ = -1;
    int32_t pendingSide_ = 0;
    int32_t pendingTextId_ = 0;
    bool pendingFlag_ = false;
    // The rows' requests; released with each new evaluation and when the page hides. Held under its own
    // address, so the page frame's own sets are not released with them.
    KeptSets keeps_{&keeps_};
    // The tactics' read, released when the page hides: a reply answers the page only when the page asked
    // for it.
    KeptSets tacticsKeep_{&tacticsKeep_};
    KeepId tacticsSet_ = KeepId::kNone;
    // The page's saves, kept through a hide: a read must not reach the service before a save still out. Each
    // save's request holds `savesOut_` for as long as the data centre keeps it, so it expires once every save
    // has been answered or dropped, however that came about.
    KeptSets saveKeep_{&saveKeep_};
    std::weak_ptr<const int> savesOut_;
    // The read waits for the saves out (asked when the page showed, or out when a save went).
    bool readHeld_ = false;
    // Counts shows and hides: a save's reply commits and reports only within the showing that sent it.
    uint32_t showing_ = 0;
};
