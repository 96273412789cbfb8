// The stock search of a page frame's bottom strip: an edit whose text lists the matching listed stocks in a
// drop-down list, picked with the mouse, the arrow keys and Enter; the owner is told the chosen stock number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "controls/VisualComponent.h"

class StockPreset;
class VCEdit;
class VCListBox;

class StockSearchStrip : public VCListener {
public:
    // Told the number of the stock chosen (the result's text up to its first blank, never empty).
    using ChosenHandler = std::function<void(const std::string& stockNo)>;

    explicit StockSearchStrip(ChosenHandler onChosen) : onChosen_(std::move(onChosen)) {}

    // Takes the layout's edit and result list (either may be missing) and handles their events.
    void Bind(VCEdit* edit, VCListBox* results);
    VCEdit* GetEdit() const { return edit_; }
    VCListBox* GetResults() const { return results_; }
    // Whether the edit holds the keyboard focus, so the arrows are the search's and not the list page's.
    bool IsEditFocused() const;
    // Puts typed text into the edit and focuses it, the caret at the end; false without an edit or when a
    // control of its container already has the focus.
    bool Start(const char* text);

    // ---- Handlers of the two controls ----
    // A press on the edit empties it and closes the results.
    void OnEditPressed(VisualComponent* sender, const VCEventArgs& args);
    // Listed stocks whose number starts with the text (a digit first) or whose name holds it; a single
    // match is chosen at once.
    void OnTextChanged(VisualComponent* sender, const VCEventArgs& args);
    // The arrows walk the results round, putting each into the edit; Enter chooses the one shown, or the
    // first before any arrow.
    void OnKey(VisualComponent* sender, const VCEventArgs& args);
    void OnResultChosen(VisualComponent* sender, const VCEventArgs& args);

private:
    void Choose(const std::string& itemText);
    void ScrollResultIntoView(int32_t index);

    ChosenHandler onChosen_;
    VCEdit* edit_ = nullptr;        // not owned: the layout's
    VCListBox* results_ = nullptr;  // not owned: the layout's
    bool browsing_ = false;         // the arrow keys are putting a result into the edit: no new search
};
