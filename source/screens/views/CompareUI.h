// The comparison page: the member picks up to ten stocks (type-ahead search, a list that can be reordered by
// dragging, trimmed and tapped), asks the data service for their fundamentals and reads them in a table of one
// column per stock and 21 figure rows, dragged to scroll; the last compared list lives in the user profile,
// whose report link opens in the browser.
//
// Files:
//   CompareUI.cpp       frame: controls, showing and fitting, update, replies, confirm and export
//   CompareUIList.cpp   the search and the chosen list: keys, adding, pointer handling and painting
//   CompareUITable.cpp  the figure table: rebuilding from the reply, painting and drag scrolling
#pragma once

#include "ui/CustomUI.h"
#include "ui/ScreenKit.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class VCButton;
class VCEdit;
class VCLabel;
class VCListBox;
class VCScrollBar;

// One chosen stock, a row of the chosen list.
struct CompareStockEntry {
    int32_t y = 0;       // top of the row in list coordinates
    int32_t height = 0;  // StockLabel's height
    std::string text;    // number, blank, name
    std::string stockNo;
};

// One stock of the comparison reply, a column of the table.
struct CompareColumn {
    static constexpr int32_t kFigureCount = 21;
    int32_t x = 0;      // column index x cell width
    int32_t width = 0;  // cell width
    std::string name;
    std::string stockNo;
    std::array<float, kFigureCount> figures{};
};

class CompareUI : public CustomUI {
    SCREEN_CLASS(CompareUI)
public:
    static constexpr size_t kMaxEntries = 10;
    // The table's figure row that shows "-" for a negative value.
    static constexpr int32_t kPegRow = 9;

    CompareUI();
    ~CompareUI() override;

    // Fails, naming it on standard error, when the layout lacks a control the page cannot do without.
    bool Open(bool activate) override;

    void OnCreate(UIBindings* bindings) override;
    void OnClose() override;
    void Update(float dt) override;
    void OnVisibleChanged(bool visible) override;
    void OnActivate(bool) override {}
    void OnMessage(const UIMessage& message, bool* handled) override;
    void FitToMainFrame() override;

    // ---- What the controls do (pointer points relative to their panels) ----
    void Confirm();
    void Export();
    // The search edit's text changed: the listed stocks by number prefix (a leading digit) or name part.
    void Search();
    // Down and Up wrap over the search list; Return adds the searched stock on the next update.
    void EditKey(int32_t key);
    void PickSearchEntry();
    void ListDown(int32_t x, int32_t y);
    void ListMove(int32_t x, int32_t y);
    void ListUp(int32_t x, int32_t y);
    void TableDown(int32_t x, int32_t y);
    void TableMove(int32_t x, int32_t y);
    void TableUp();

    // ---- State ----
    const std::vector<CompareStockEntry>& GetEntries() const { return entries_; }
    const std::vector<CompareColumn>& GetColumns() const { return columns_; }
    int32_t GetPressedEntry() const { return pressedEntry_; }
    int32_t GetDraggedEntry() const { return draggedEntry_; }
    int32_t GetScrollX() const { return scrollX_; }
    int32_t GetScrollY() const { return scrollY_; }
    bool IsSubmitPending() const { return submitPending_; }
    // The text a cell of that figure row shows.
    static std::string CellText(int32_t row, float value);

private:
    struct Controls {
        VisualComponent* bgPanel = nullptr;
        VisualComponent* stockListPanel = nullptr;
        VCEdit* stockEdit = nullptr;
        VisualComponent* boardPanel = nullptr;
        VisualComponent* delPanel = nullptr;
        VisualComponent* movePanel = nullptr;
        VisualComponent* linePanel = nullptr;
        VCLabel* stockLabel = nullptr;
        VCListBox* stockListBox = nullptr;
        VCButton* exportButton = nullptr;
        VCButton* confirmButton = nullptr;
        VisualComponent* itemListPanel = nullptr;
        VisualComponent* topPanel = nullptr;
        VisualComponent* titlePanel = nullptr;
        VisualComponent* seperatePanel = nullptr;
        VCLabel* nameLabel = nullptr;
        VCLabel* titleLabel = nullptr;
        VCLabel* numLabel = nullptr;
        VCScrollBar* scrollBar = nullptr;
    };

    // The chosen list (CompareUIList.cpp).
    int32_t RowHeight() const;
    void RestackEntries();
    void LoadHistory();
    void AddSearchedStock();
    void HideSearchList();
    int32_t EntryAt(int32_t y) const;
    bool InColumn(const VisualComponent* control, int32_t x) const;
    void DrawEntry(const CompareStockEntry& entry, int32_t dx, int32_t dy, bool dragged);
    void PaintList();

    // The table (CompareUITable.cpp).
    void RebuildTable();
    void PlaceColumns();
    void PaintTable();
    int32_t CellWidth() const;
    int32_t CellHeight() const;

    // Draws a template label with this text moved by (dx, dy), cut to the rectangle (left, top, right, bottom).
    static void DrawTextClipped(VCLabel* label, const std::string& text, const int32_t clip[4], int32_t dx,
                                int32_t dy);

    // Handlers, bound to the controls.
    void OnListDown(VisualComponent* sender, const VCEventArgs& args);
    void OnListMove(VisualComponent* sender, const VCEventArgs& args);
    void OnListUp(VisualComponent* sender, const VCEventArgs& args);
    void OnListPaint(VisualComponent* sender, const VCEventArgs& args);
    void OnEditDown(VisualComponent* sender, const VCEventArgs& args);
    void OnEditKey(VisualComponent* sender, const VCEventArgs& args);
    void OnEditChange(VisualComponent* sender, const VCEventArgs& args);
    void OnSearchPick(VisualComponent* sender, const VCEventArgs& args);
    void OnExportClick(VisualComponent* sender, const VCEventArgs& args);
    void OnConfirmClick(VisualComponent* sender, const VCEventArgs& args);
    void OnTableDown(VisualComponent* sender, const VCEventArgs& args);
    void OnTableMove(VisualComponent* sender, const VCEventArgs& args);
    void OnTableUp(VisualComponent* sender, const VCEventArgs& args);
    void OnTablePaint(VisualComponent* sender, const VCEventArgs& args);

    Controls c_;
    std::string missingControl_;
    std::vector<CompareColumn> columns_;
    std::vector<CompareStockEntry> entries_;
    // Indices into entries_, -1 for none: a removal or reload resets them, so none is left dangling.
    int32_t pressedEntry_ = -1;
    int32_t draggedEntry_ = -1;
    int32_t dragAnchorX_ = 0;
    int32_t dragAnchorY_ = 0;
    int32_t scrollX_ = 0;
    int32_t scrollY_ = 0;
    float tableWidth_ = 0.0f;
    float tableHeight_ = 0.0f;
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    bool tablePressed_ = false;
    bool submitPending_ = false;
    bool firstUpdateDone_ = false;
    // The stocks of the comparison asked for, saved to the profile by its reply (not those listed by then);
    // empty while none is outstanding, so another screen's reply is not taken for ours.
    std::vector<std::string> askedStocks_;
    bool exportPending_ = false;
};
