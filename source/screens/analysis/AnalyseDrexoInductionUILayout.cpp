// The Drexo induction panel's layout on resize and its input: the crosshair, the chart's scroll bar, full
// screen, the display switches, the function strip and list, the modes, the trigger list's log kinds and
// strategies, and the multi-period panels' choices, scrolling and zoom.
#include "screens/analysis/AnalyseDrexoInductionUI.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/VisualComponent.h"
#include "foundation/StringPreset.h"
#include "foundation/UserProfile.h"
#include "foundation/ValueText.h"
#include "screens/stock/AnalysisPanelKit.h"
#include "ui/ScrollController.h"
#include "ui/charts/BarChartStack.h"

namespace {

constexpr int32_t kLayoutFewestMultiBars = 10;
constexpr int32_t kLayoutTapDistance = 10;  // the screen framework's drag threshold
constexpr size_t kLayoutSwitchCount = 8;    // the switches kept in the profile; the ninth is not
constexpr const char* kLayoutSwitchSetting = "RiruvSwitchs";

// The strategy tables of the two strategy log kinds: the count's text id; names and codes follow in pairs.
constexpr int32_t kLayoutStrategyTables[3] = {0, 20001, 20021};

// A list item's text without the line end a layout's item list may leave on it.
std::string LayoutItemText(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

int32_t LayoutBottom(const VisualComponent* control) {
    return control->top + control->height;
}

// `control` centred vertically in `around`.
void LayoutCentreOn(VisualComponent* control, const VisualComponent* around) {
    control->top = around->top + (around->height - control->height) / 2;
}

void LayoutShow(VisualComponent* control, bool shown) {
    if (!control)
        return;
    if (shown)
        control->Show();
    else
        control->Hide();
}

// The index of `control` in a family, -1 when it is not one of them.
template <class Family>
int32_t LayoutIndexOf(const Family& family, const VisualComponent* control) {
    for (size_t k = 0; k < family.size(); ++k)
        if (family[k] && family[k] == control)
            return static_cast<int32_t>(k);
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseDrexoInductionUI::OnResize(int32_t width, int32_t height) {
    kit::ScaleToHintedDesign(*this, bgPanel, width, height);
    if (!ControlsComplete())
        return;
    kit::FillRequestedRect(*this, bgPanel);
    const int32_t bottom = LayoutBottom(bgPanel);

    // The right column reaches the bottom.
    itemListPanel->height = std::max(0, bottom - itemListPanel->top);
    scrollBar1->height = itemListPanel->height;
    multiChartPanel->height = std::max(0, bottom - multiChartPanel->top);

    // Three multi-period panels in thirds, each its period button, candles, sub button, sub pane and bar.
    const int32_t third = multiChartPanel->height / 3;
    const int32_t s = separatePanels[2]->height, d = mDateLabel->height, y0 = multiChartPanel->top;
    for (size_t k = 0; k < kMultiPanelCount; ++k) {
        const int32_t o = static_cast<int32_t>(k) * third;
        const int32_t m = multiScrollBars[k]->height;
        const int32_t avail = third - 2 * (m + s + d);
        const int32_t mainH = std::max(0, 3 * avail / 5), subH = std::max(0, 2 * avail / 5);
        selectMainButtons[k]->top = y0 + o;
        mainPanels[k]->top = y0 + s + o;
        mainPanels[k]->height = mainH;
        selectSubButtons[k]->top = y0 + s + mainH + 2 * d + o;
        subPanels[k]->top = y0 + 2 * s + mainH + 2 * d + o;
        subPanels[k]->height = subH;
        multiScrollBars[k]->top = y0 + 2 * s + mainH + subH + 2 * d + m / 2 + o;
        ZoomMultiPanel(static_cast<int32_t>(k), 0);
    }

    // The bottom band: the chart's scroll bar, and the function strip above it.
    filterPanel->top = bottom - filterPanel->height;
    LayoutCentreOn(scrollBar0, filterPanel);
    bottomPanel->top = filterPanel->top - bottomPanel->height;
    LayoutCentreOn(leftButton, bottomPanel);
    rightButton->top = leftButton->top;
    for (VCButton* button : funcButtons) {
        button->left = funcButtons[0]->left;
        LayoutCentreOn(button, bottomPanel);
        button->Hide();  // the strip draws them
    }
    const int32_t gap = (funcButtons[0]->left - bgPanel->left) / 2;
    int32_t running = 0;
    for (kit::Entry& entry : funcStrip) {
        entry.x = running;
        entry.width = entry.control ? entry.control->width : 0;
        running += gap + entry.width;
    }
    const bool overflows = kit::FitScrollBar(*scrollBar2, running, bottomPanel->width);
    leftButton->Hide();
    rightButton->Hide();
    if (UI_ScrollCtrl* scroller = GetScrollCtrl())
        scroller->SetTarget(overflows ? scrollBar2 : nullptr, false);

    // The chart column: the candles and the two panes share what the bands leave.
    const int32_t avail =
        bottomPanel->top - (chartPanel->top + separatePanels[0]->height + fullButton->height);
    const int32_t half = avail / 2;
    chartPanel->height = std::max(0, half - xPanel->height);
    volumePanel->height = std::max(0, half);
    separatePanels[0]->top = LayoutBottom(chartPanel) + dateLabel->height + fullButton->height;
    volumePanel->top = LayoutBottom(separatePanels[0]);
    funcSelectButton->top = volumePanel->top;
    funcOpenButton->top = funcSelectButton->top + (funcSelectButton->height - funcOpenButton->height) / 2;
    funcListBox->top = LayoutBottom(funcSelectButton);
    funcListBox->height = static_cast<int32_t>(funcListBox->items.size()) * funcListBox->itemHeight;

    fullBasePanel->height = std::max(0, filterPanel->top - fullBasePanel->top);
    fullChartPanel->height =
        std::max(0, filterPanel->top - (fullChartPanel->top + fullButton->height + xPanel->height));
    fullButton->top =
        (fullBasePanel->visible ? filterPanel->top : separatePanels[0]->top) - fullButton->height;
    for (VCCheckBox* box : bitCheckBoxes)
        LayoutCentreOn(box, fullButton);

    for (VCCheckBox* box : checkBoxes)
        box->top = volumePanel->top + volumePanel->height / 2;
    separatePanels[1]->height = bgPanel->height;

    const VCEventArgs none{};
    SelectFilter(filterButtons[static_cast<size_t>(std::clamp(filterIndex, 0, 1))], none);
    stack_.FitWidth(chartPanel->width);
    ComputeRanges();
    SummarizeLastBar();
    LayoutTriggerItems();
    SetSize(bgPanel->width, bgPanel->height);
}

void AnalyseDrexoInductionUI::ZoomMultiPanel(int32_t panel, int32_t delta) {
    if (panel < 0 || panel >= kMultiPanelCount)
        return;
    const size_t k = static_cast<size_t>(panel);
    const int32_t kind = multiKinds[k];
    if (kind < 0 || kind >= kMultiKindCount || !multiScrollBars[k] || !mainPanels[k])
        return;
    const std::vector<IndicatorBar>& series = multiBars[static_cast<size_t>(kind)];
    if (series.empty())
        return;
    const int64_t n = static_cast<int64_t>(series.size());
    VCScrollBar* bar = multiScrollBars[k];
    const int64_t rest = n - (int64_t{bar->position} + multiVisibleCounts[k]);
    int64_t visible = int64_t{multiVisibleCounts[k]} - delta;
    if (visible < kLayoutFewestMultiBars)
        visible = kLayoutFewestMultiBars;
    visible = std::min(visible, n);
    multiVisibleCounts[k] = static_cast<int32_t>(visible);
    multiBarWidths[k] = static_cast<float>(mainPanels[k]->width) / static_cast<float>(visible);
    bar->max = static_cast<int32_t>(std::max<int64_t>(0, n - visible));
    bar->position = static_cast<int32_t>(std::clamp<int64_t>(n - (rest + visible), 0, bar->max));
    ComputeMultiRange(series, bar, multiVisibleCounts[k], multiSubKinds[k], multiPriceRanges[k],
                      multiSubRanges[k]);
}

void AnalyseDrexoInductionUI::UpdatePagingButtons() {
    // The full-screen chart covers the strip: its paging buttons wait for it to close.
    if (!scrollBar2 || !leftButton || !rightButton || scrollBar2->max <= 0 ||
        (fullBasePanel && fullBasePanel->visible))
        return;
    leftButton->Show();
    rightButton->Show();
    if (scrollBar2->position <= 0)
        leftButton->Hide();
    else if (scrollBar2->position >= scrollBar2->max)
        rightButton->Hide();
}

// ---------------------------------------------------------------------------------------------------------
// The chart: crosshair, scrolling, full screen and the display switches

void AnalyseDrexoInductionUI::OnChartDoubleClick(VisualComponent*, const VCEventArgs& args) {
    DoubleClickChart(args.x, args.y);
}

void AnalyseDrexoInductionUI::OnChartPointerMove(VisualComponent*, const VCEventArgs& args) {
    PointerOverChart(args.x, args.y);
}

void AnalyseDrexoInductionUI::OnChartScroll(VisualComponent*, const VCEventArgs&) {
    ChartScrolled();
}

void AnalyseDrexoInductionUI::OnFullButton(VisualComponent*, const VCEventArgs&) {
    if (!ControlsComplete())
        return;
    const bool full = fullButton->down;
    LayoutShow(chartPanel, !full);
    LayoutShow(volumePanel, !full);
    LayoutShow(fullBasePanel, full);
    LayoutShow(fullChartPanel, full);
    if (full) {
        leftButton->Hide();
        rightButton->Hide();
    }
    fullButton->top = (full ? LayoutBottom(fullBasePanel) : separatePanels[0]->top) - fullButton->height;
    for (VCCheckBox* box : bitCheckBoxes)
        LayoutCentreOn(box, fullButton);
}

void AnalyseDrexoInductionUI::OnBitCheckBox(VisualComponent*, const VCEventArgs&) {
    std::string switches;
    for (size_t i = 0; i < kLayoutSwitchCount; ++i)
        switches += bitCheckBoxes[i] && bitCheckBoxes[i]->checked ? '1' : '0';
    if (UserProfile* profile = UserProfile::Instance()) {
        profile->RiruvSwitchs = switches;
        if (!profile->Save())
            std::fprintf(stderr, "Cannot save the profile setting %s.\n", kLayoutSwitchSetting);
    }
    ComputeRanges();
    if (stack_.CursorOn())
        ShowCrosshairValues();
    else
        SummarizeLastBar();
}

void AnalyseDrexoInductionUI::OnCheckBox(VisualComponent* sender, const VCEventArgs&) {
    // Radio buttons: the clicked one only.
    for (VCCheckBox* box : checkBoxes)
        if (box)
            box->checked = box == sender;
    SummarizeLastBar();
}

// ---------------------------------------------------------------------------------------------------------
// Functions: the strip picks the lower pane, the list the upper one

void AnalyseDrexoInductionUI::SelectFunction(VisualComponent* sender, const VCEventArgs&) {
    const int32_t index = LayoutIndexOf(funcButtons, sender);
    if (index < 0)
        return;
    for (VCButton* button : funcButtons)
        if (button)
            button->down = false;
    funcButtons[static_cast<size_t>(index)]->down = true;
    secondFunc = index;
    for (VCCheckBox* box : checkBoxes)
        LayoutShow(box, secondFunc == 3);  // function 3 picks its value with them
}

void AnalyseDrexoInductionUI::OnFuncSelectButton(VisualComponent*, const VCEventArgs&) {
    if (!funcOpenButton || !funcListBox)
        return;
    funcOpenButton->down = !funcOpenButton->down;
    LayoutShow(funcListBox, funcOpenButton->down);
}

void AnalyseDrexoInductionUI::OnFuncListPick(VisualComponent*, const VCEventArgs&) {
    if (!funcListBox)
        return;
    const int32_t picked = funcListBox->rowIndex;
    if (picked >= 0 && picked < static_cast<int32_t>(funcListBox->items.size()) && picked < kFuncCount) {
        firstFunc = picked;
        if (funcSelectButton)
            funcSelectButton->caption = LayoutItemText(funcListBox->items[static_cast<size_t>(picked)]);
    }
    if (funcOpenButton)
        funcOpenButton->down = false;
    funcListBox->Hide();
}

void AnalyseDrexoInductionUI::OnFuncStripPointerDown(VisualComponent*, const VCEventArgs& args) {
    if (UI_ScrollCtrl* scroller = GetScrollCtrl())
        scroller->TouchDown(args.x, args.y);
}

void AnalyseDrexoInductionUI::OnFuncStripPointerMove(VisualComponent*, const VCEventArgs& args) {
    if (UI_ScrollCtrl* scroller = GetScrollCtrl())
        scroller->TouchMove(args.x, args.y);
}

void AnalyseDrexoInductionUI::OnFuncStripPointerUp(VisualComponent*, const VCEventArgs& args) {
    UI_ScrollCtrl* scroller = GetScrollCtrl();
    if (scroller) {
        scroller->TouchUp(args.x, args.y);
        if (scroller->GetTravelled() > kLayoutTapDistance)
            return;  // a drag, not a tap
    }
    if (!scrollBar2)
        return;
    const kit::Entry* entry = kit::EntryAt(funcStrip, args.x, scrollBar2->position);
    if (!entry || !entry->control)
        return;
    if (auto* button = dynamic_cast<VCButton*>(entry->control))
        button->down = !button->down;
    SelectFunction(entry->control, args);
}

void AnalyseDrexoInductionUI::OnLeftButton(VisualComponent*, const VCEventArgs&) {
    if (scrollBar2)
        scrollBar2->position = 0;
    if (leftButton)
        leftButton->Hide();
}

void AnalyseDrexoInductionUI::OnRightButton(VisualComponent*, const VCEventArgs&) {
    if (scrollBar2)
        scrollBar2->position = scrollBar2->max;
    if (rightButton)
        rightButton->Hide();
}

// ---------------------------------------------------------------------------------------------------------
// Modes and the trigger list

void AnalyseDrexoInductionUI::SelectFilter(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t index = LayoutIndexOf(filterButtons, sender);
    if (index < 0 || !ControlsComplete())
        return;
    for (VCButton* button : filterButtons)
        button->down = false;
    filterButtons[static_cast<size_t>(index)]->down = true;
    filterIndex = index;
    for (VisualComponent* control :
         {static_cast<VisualComponent*>(strategyButton), static_cast<VisualComponent*>(openButton),
          static_cast<VisualComponent*>(strategyListBox), itemListPanel, multiChartPanel,
          static_cast<VisualComponent*>(scrollBar1), static_cast<VisualComponent*>(listBoxes[0]),
          static_cast<VisualComponent*>(listBoxes[1])})
        control->Hide();
    for (VCButton* button : logButtons)
        button->Hide();
    for (size_t k = 0; k < kMultiPanelCount; ++k)
        for (VisualComponent* control : {static_cast<VisualComponent*>(selectMainButtons[k]),
                                         static_cast<VisualComponent*>(selectSubButtons[k]), mainPanels[k],
                                         subPanels[k], static_cast<VisualComponent*>(multiScrollBars[k])})
            control->Hide();
    if (index == 1) {
        for (size_t k = 0; k < kMultiPanelCount; ++k)
            for (VisualComponent* control :
                 {static_cast<VisualComponent*>(selectMainButtons[k]),
                  static_cast<VisualComponent*>(selectSubButtons[k]), mainPanels[k], subPanels[k],
                  static_cast<VisualComponent*>(multiScrollBars[k])})
                control->Show();
        multiChartPanel->Show();
        // The empty list's notice belongs to the trigger list, which the panels now cover.
        noneLabel->Hide();
        return;
    }
    for (VCButton* button : logButtons)
        button->Show();
    itemListPanel->Show();
    scrollBar1->Show();
    OnLogButton(logButtons[static_cast<size_t>(std::clamp(logIndex, 0, 2))], args);
}

void AnalyseDrexoInductionUI::OnLogButton(VisualComponent* sender, const VCEventArgs& args) {
    const int32_t index = LayoutIndexOf(logButtons, sender);
    if (index < 0 || !ControlsComplete())
        return;
    for (VCButton* button : logButtons)
        button->down = false;
    logButtons[static_cast<size_t>(index)]->down = true;
    logIndex = index;
    const int32_t bottom = LayoutBottom(bgPanel);
    if (index == 0) {
        strategyButton->Hide();
        openButton->Hide();
        itemListPanel->top = scrollBar1->top = strategyButton->top;
        itemListPanel->height = scrollBar1->height = std::max(0, bottom - strategyButton->top);
        strategyIndex = 0;
        RebuildTriggerItems();
        return;
    }
    strategyButton->Show();
    openButton->Show();
    itemListPanel->top = scrollBar1->top = LayoutBottom(strategyButton);
    itemListPanel->height = scrollBar1->height = std::max(0, bottom - itemListPanel->top);
    // The strategy table of the kind: a count, then name and code pairs; a count past the table's own ids
    // is cut to them.
    const int32_t table = kLayoutStrategyTables[index];
    std::string text;
    int32_t count = 0;
    ParseInt(GetText(text, table), count);
    count = std::clamp(count, 0, 9);
    strategyEntries.clear();
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        StrategyEntry entry;
        GetText(entry.name, table + 1 + 2 * i);
        GetText(entry.code, table + 2 + 2 * i);
        names.push_back(entry.name);
        strategyEntries.push_back(std::move(entry));
    }
    strategyListBox->SetItems(names);
    strategyListBox->height = static_cast<int32_t>(names.size()) * strategyListBox->itemHeight;
    strategyListBox->rowIndex = 0;
    OnStrategyListPick(strategyListBox, args);
}

void AnalyseDrexoInductionUI::OnStrategyButton(VisualComponent*, const VCEventArgs&) {
    if (!strategyListBox || !openButton)
        return;
    LayoutShow(strategyListBox, !strategyListBox->visible);
    openButton->down = strategyListBox->visible;
}

void AnalyseDrexoInductionUI::OnStrategyListPick(VisualComponent*, const VCEventArgs&) {
    if (!strategyListBox)
        return;
    const int32_t picked = strategyListBox->rowIndex;
    strategyListBox->Hide();
    if (openButton)
        openButton->down = false;
    if (picked < 0 || picked >= static_cast<int32_t>(strategyEntries.size()))
        return;
    const StrategyEntry& entry = strategyEntries[static_cast<size_t>(picked)];
    if (strategyButton)
        strategyButton->caption = entry.name;
    int32_t code = 0;
    ParseInt(entry.code, code);
    strategyIndex = code;
    RebuildTriggerItems();
}

// ---------------------------------------------------------------------------------------------------------
// Multi-period panels

void AnalyseDrexoInductionUI::OnSelectMainButton(VisualComponent* sender, const VCEventArgs&) {
    const int32_t slot = LayoutIndexOf(selectMainButtons, sender);
    if (slot < 0 || !listBoxes[0])
        return;
    const bool changed = slot != selectedMainSlot;
    selectedMainSlot = slot;
    if (listBoxes[0]->visible) {
        if (!changed)
            listBoxes[0]->Hide();
        return;  // open for another panel: the list stays and now picks for this one
    }
    listBoxes[0]->top = LayoutBottom(sender);
    listBoxes[0]->Show();
}

void AnalyseDrexoInductionUI::OnSelectSubButton(VisualComponent* sender, const VCEventArgs&) {
    const int32_t slot = LayoutIndexOf(selectSubButtons, sender);
    if (slot < 0 || !listBoxes[1])
        return;
    const bool changed = slot != selectedSubSlot;
    selectedSubSlot = slot;
    if (listBoxes[1]->visible) {
        if (!changed)
            listBoxes[1]->Hide();
        return;
    }
    listBoxes[1]->top = LayoutBottom(sender);
    listBoxes[1]->Show();
}

void AnalyseDrexoInductionUI::OnMultiListPick(VisualComponent* sender, const VCEventArgs&) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    if (!list)
        return;
    const int32_t picked = list->rowIndex;
    const bool periods = list == listBoxes[0];
    // The lists hold the eight period kinds and the five sub-indicators in order; a press below the last
    // item picks nothing.
    const int32_t limit = periods ? kMultiKindCount : 5;
    if (picked < 0 || picked >= static_cast<int32_t>(list->items.size()) || picked >= limit) {
        list->Hide();
        return;
    }
    const std::string caption = LayoutItemText(list->items[static_cast<size_t>(picked)]);
    if (periods) {
        const size_t slot = static_cast<size_t>(std::clamp(selectedMainSlot, 0, kMultiPanelCount - 1));
        multiKinds[slot] = picked;
        selectMainButtons[slot]->caption = caption;
        multiTimers[slot] = 0.001f;  // the panel asks for its new period on the next update
    } else {
        const size_t slot = static_cast<size_t>(std::clamp(selectedSubSlot, 0, kMultiPanelCount - 1));
        multiSubKinds[slot] = picked;
        selectSubButtons[slot]->caption = caption;
    }
    list->Hide();
    BuildMultiRanges();
}

void AnalyseDrexoInductionUI::OnMultiScroll(VisualComponent* sender, const VCEventArgs&) {
    const int32_t slot = LayoutIndexOf(multiScrollBars, sender);
    if (slot < 0)
        return;
    const size_t k = static_cast<size_t>(slot);
    const int32_t kind = multiKinds[k];
    if (kind < 0 || kind >= kMultiKindCount)
        return;
    ComputeMultiRange(multiBars[static_cast<size_t>(kind)], multiScrollBars[k], multiVisibleCounts[k],
                      multiSubKinds[k], multiPriceRanges[k], multiSubRanges[k]);
}
