// The page buttons of a page frame and the analysis panels they show: up to 29 buttons and the
// convertible-bond button, laid out by the product role, each naming in its hint the class of its panel. One
// panel is shown at a time, on the frame's base panel and just above the frame.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "controls/VisualComponent.h"
#include "ui/CustomUI.h"

class SelectedStock;
class VCButton;

class AnalysisPanelBar : public VCListener {
public:
    static constexpr int32_t kButtonCount = 29;
    // The number that stands for the bond button: one past the page buttons, so it names no page button and
    // the layout falls back to the bond button while that is shown.
    static constexpr int32_t kBondButtonNumber = kButtonCount;

    // A page button and a copy of its hint: the class name of the analysis panel it shows.
    struct Entry {
        VCButton* button = nullptr;  // not owned
        std::string hint;
    };

    // The frame whose layout holds the buttons and above which the panels stand.
    explicit AnalysisPanelBar(CustomUI& frame) : frame_(frame) {}

    // Takes PageButton0 to PageButton28 and CbButton from the frame's layout (each may be missing) and
    // handles their release; makes every analysis panel on the model, each opened the first time it is
    // shown or placed, on the base panel (which may be missing).
    void Bind(SelectedStock& stock, VisualComponent* basePanel);
    // Closes the panels and forgets the entries (the frame closes); the numbers and the choice stay.
    void Close();

    // ---- Buttons ----
    // A page button by number, the bond button by kBondButtonNumber; null for other numbers and missing ones.
    VCButton* GetButton(int32_t number) const;
    VCButton* GetBondButton() const { return bondButton_; }
    // The buttons found, the bond button last.
    const std::vector<Entry>& GetEntries() const { return entries_; }
    // The number of the button last pressed.
    int32_t GetSelected() const { return selected_; }
    // Whether the last layout was for a convertible-bond stock.
    bool IsArrangedWithBond() const { return arrangedWithBond_; }
    // Lays the buttons out and shows the chosen button's panel (else the bond button's while shown, else
    // button 0's). The watch-list page shows the role's buttons (PageButtonsOfRole) in a row ending at the
    // layout's last two, and a chosen button the role does not list gives way to the role's first; a derived
    // frame keeps its layout's buttons and puts the bond button, for a bond stock only, before button 1. The
    // plus button goes one and a half of its widths left of the first button.
    void Arrange(int32_t role, bool withBond, bool watchListPage, VCButton* plusButton);
    // The button numbers the watch-list page shows for a role, with or without a bond stock selected; empty
    // outside roles 0 to 6.
    static std::vector<int32_t> PageButtonsOfRole(int32_t role, bool withBond);

    // ---- Panels ----
    // Puts the button down and the others up, shows the panel its hint names and hides the one shown; a
    // button that is no entry, or null, only hides.
    void Show(VCButton* button);
    // The panel of that class while it lives, else null.
    CustomUI* FindPanel(const std::string& className) const;
    // The class name of the panel shown, or empty.
    std::string GetShownClass() const;
    // Fits the shown panel to the base panel again.
    void PlaceShown();
    // The window the panels are scaled for; the frame tells it before it places a panel. On a base panel
    // narrower than the watch-list page's a panel shrinks as a whole to the base panel's width.
    void SetWindowSize(int32_t width, int32_t height);
    // The panels' layouts are drawn for the watch-list page's base panel, this wide at the design width.
    static constexpr int32_t kPanelDesignWidth = 1184;
    // Puts the shown panel just above the frame again.
    void BringShownToFront();

    void OnButtonReleased(VisualComponent* sender, const VCEventArgs& args);

private:
    struct PanelSlot {
        PageSlot<CustomUI> panel;
        bool shown = false;
    };

    void ArrangeForRole(int32_t role, bool withBond, VCButton* plusButton);
    void ArrangeDerived(bool withBond, VCButton* plusButton);
    void Place(CustomUI* panel) const;

    CustomUI& frame_;
    VCButton* buttons_[kButtonCount] = {};  // not owned: the layout's
    VCButton* bondButton_ = nullptr;        // not owned: the layout's
    VisualComponent* basePanel_ = nullptr;  // not owned: the layout's
    std::vector<Entry> entries_;
    std::map<std::string, PanelSlot> panels_;
    int32_t selected_ = 0;
    bool arrangedWithBond_ = false;
    int32_t windowWidth_ = 0;
    int32_t windowHeight_ = 0;
};
