// The financial report panel's page switch: the page's titles, its two legends with their colours, the info
// buttons from the page button's Hint, and the panels, labels and tables each page shows.
#include "screens/analysis/AnalyseReportUI.h"

#include <algorithm>

#include "controls/VCButton.h"
#include "controls/VCCheckBox.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "ui/TextIds.h"

namespace {

constexpr int32_t kTextReportPalette = 320;
constexpr int32_t kTextFirstPage = 321;
constexpr int32_t kTextsPerPage = 6;

// The mark image is a strip of equal cells side by side; the entry's leading digit picks one.
void SetMarkCell(VCBitCheckBox* box, const std::string& entry) {
    const int32_t cell = entry.empty() ? 0 : entry[0] - '0';
    box->mark.u = static_cast<float>(cell) * box->mark.uw;
}

}  // namespace

void AnalyseReportUI::PlaceLegend(const std::array<VCBitCheckBox*, kLegendSize>& boxes) {
    // The first box never moves, so the gap it gives stays that of the layout at its present scale.
    const int32_t legendGap = bitCheckBoxes[0] && bgPanel ? bitCheckBoxes[0]->left - bgPanel->left : 0;
    for (size_t m = 0; m < boxes.size(); ++m) {
        VCBitCheckBox* box = boxes[m];
        if (!box || !box->visible)
            continue;
        box->Update();
        if (m == 0)
            continue;
        const VCBitCheckBox* before = boxes[m - 1];
        box->left = before->left + legendGap + before->width / 4 + before->GetTotalWidth();
    }
}

void AnalyseReportUI::HidePageControls() {
    for (VisualComponent* chart : charts)
        chart->Hide();
    lTitleLabel->Hide();
    rTitleLabel->Hide();
    for (VisualComponent* panel : buttonPanels)
        panel->Hide();
    for (VisualComponent* panel : seperatePanels)
        panel->Hide();
    auto hideAll = [](auto& labels, bool empty) {
        for (VCLabel* label : labels) {
            label->Hide();
            if (empty)
                label->caption.clear();
        }
    };
    hideAll(title0Labels, true);
    hideAll(data0Labels, true);
    hideAll(title1Labels, false);
    hideAll(data1Labels, true);
    hideAll(title2Labels, false);
    hideAll(data2Labels, true);
    for (size_t i = 0; i < kLegendSize; ++i) {
        bitCheckBoxes[i]->Hide();
        rCheckBoxes[i]->Hide();
    }
    for (VCButton* info : infoButtons)
        info->Hide();
    description->Hide();
    for (VCListBox* list : listBoxes)
        list->Hide();
}

void AnalyseReportUI::ShowPage(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    // 1. The page of the button; none of the eight clears every pressed flag and stops.
    int32_t page = -1;
    for (size_t i = 0; i < funcButtons.size(); ++i) {
        const bool chosen = funcButtons[i] == button;
        funcButtons[i]->down = chosen;
        if (chosen)
            page = static_cast<int32_t>(i);
    }
    if (page < 0)
        return;
    currentPage = page;

    // 2. Everything of a page hidden.
    HidePageControls();
    for (size_t i = 0; i < 3; ++i) {
        seasonLButtons[i]->Hide();
        seasonLButtons[i]->down = false;
        seasonRButtons[i]->Hide();
        seasonRButtons[i]->down = false;
    }
    for (VCScrollBar* bar : scrollBars)
        bar->Show();

    // 3. Info buttons from the two text ids of the page button's Hint.
    const std::string& hint = funcButtons[static_cast<size_t>(page)]->hint;
    if (!hint.empty()) {
        std::pair<int32_t, int32_t> ids{0, 0};
        ParseIntPairPrefix(hint, ids);
        const int32_t idList[2] = {ids.first, ids.second};
        for (size_t i = 0; i < 2; ++i) {
            if (idList[i] <= 0)
                continue;
            GetText(infoButtons[i]->hint, texts::kInteger, idList[i]);
            infoButtons[i]->Show();
        }
    }

    // 4, 5. Titles.
    leftLegendColours.clear();
    rightLegendColours.clear();
    LockPageScroll(false);
    const int32_t base = kTextFirstPage + kTextsPerPage * page;
    GetText(leftTitleLabel->caption, base);
    GetText(rightTitleLabel->caption, base + 3);

    // 6. Legends: at most five entries a pane, each coloured by its palette index; an index outside the
    // palette, or an entry without an index, leaves its box hidden.
    std::string text;
    const std::vector<std::string> palette = TextTokenList(GetText(text, kTextReportPalette), ',').items;
    const int32_t legendGap = bitCheckBoxes[0]->left - bgPanel->left;
    auto legend = [&](int32_t namesId, int32_t indicesId, std::vector<ColorValue>& colours,
                      const std::array<VCBitCheckBox*, kLegendSize>& boxes) {
        const std::vector<std::string> names = TextTokenList(GetText(text, namesId), ',').items;
        const std::vector<int32_t> indices = IntTokenList(GetText(text, indicesId), ',').values;
        for (int32_t k : indices) {
            if (k < 0 || static_cast<size_t>(k) >= palette.size())
                break;
            colours.push_back(ParseColorText(palette[static_cast<size_t>(k)]));
        }
        const size_t shown = std::min({names.size(), colours.size(), boxes.size()});
        for (size_t m = 0; m < shown; ++m) {
            VCBitCheckBox* box = boxes[m];
            if (m > 0) {
                const VCBitCheckBox* before = boxes[m - 1];
                box->left = before->left + legendGap + before->width / 4 + before->GetTotalWidth();
            }
            SetMarkCell(box, names[m]);
            box->checked = true;
            box->Show();
            box->caption = names[m].empty() ? std::string() : names[m].substr(1);
            box->Update();
            const ColorValue& colour = colours[m];
            box->markColor = VCColor{colour.red, colour.green, colour.blue, colour.alpha};
        }
    };
    legend(base + 1, base + 2, leftLegendColours, bitCheckBoxes);
    legend(base + 4, base + 5, rightLegendColours, rCheckBoxes);

    // 7. The page's own controls.
    auto show = [](std::initializer_list<VisualComponent*> controls) {
        for (VisualComponent* control : controls)
            control->Show();
    };
    auto caption = [](VCLabel* label, int32_t id) { GetText(label->caption, id); };
    auto seasonButtons = [&] {
        for (size_t i = 0; i < 3; ++i) {
            seasonLButtons[i]->Show();
            seasonRButtons[i]->Show();
        }
        seasonLButtons[0]->down = true;
        seasonRButtons[0]->down = true;
    };
    Table infoTables[2] = {kIncomeTable, kEpsTable};
    switch (page) {
    case 0:
        show({charts[kChartPanel0], buttonPanels[0], charts[kChartPanel1], buttonPanels[1], seperatePanels[2],
              seperatePanels[4], title0Labels[4], title0Labels[5], data0Labels[3], data0Labels[4], title1Labels[0],
              title1Labels[1], data1Labels[0], data1Labels[1], listBoxes[kIncomeTable], listBoxes[kEpsTable]});
        caption(title0Labels[4], 301);
        caption(title0Labels[5], 302);
        caption(title1Labels[0], 306);
        caption(title1Labels[1], 307);
        break;
    case 1:
        scrollBars[1]->Hide();
        show({charts[kRChartPanel0], lTitleLabel, buttonPanels[0], buttonPanels[2], seperatePanels[0],
              seperatePanels[1], title2Labels[0], title2Labels[1], data2Labels[0], data2Labels[1], title0Labels[0],
              title0Labels[1], title0Labels[2], data0Labels[0], data0Labels[1], data0Labels[2], seperatePanels[3],
              listBoxes[kYearDividTable], listBoxes[kSeasonDividTable]});
        lTitleLabel->top = charts[kRChartPanel0]->top + charts[kRChartPanel0]->height + lTitleLabel->height;
        caption(title0Labels[0], 311);
        caption(title0Labels[1], 312);
        caption(title0Labels[2], 313);
        caption(title2Labels[0], 314);
        caption(title2Labels[1], 315);
        infoTables[0] = kYearDividTable;
        infoTables[1] = kSeasonDividTable;
        break;
    case 2:
        show({charts[kRChartLPanel0], charts[kChartLPanel1], listBoxes[kLossTable], listBoxes[kProfitTable]});
        seasonButtons();
        infoTables[0] = kLossTable;
        infoTables[1] = kProfitTable;
        break;
    case 3:
        show({charts[kChartLPanel0], charts[kChartLPanel1], rTitleLabel, listBoxes[kExpendTable],
              listBoxes[kContractTable]});
        rTitleLabel->top = charts[kChartLPanel1]->top + charts[kChartLPanel1]->height + rTitleLabel->height;
        infoTables[0] = kExpendTable;
        infoTables[1] = kContractTable;
        break;
    case 4:
        show({charts[kChartLPanel0], charts[kChartLPanel1], lTitleLabel, listBoxes[kStockTable],
              listBoxes[kManageTable]});
        lTitleLabel->top = charts[kChartLPanel0]->top + charts[kChartLPanel0]->height + lTitleLabel->height;
        caption(lTitleLabel, 317);
        infoTables[0] = kStockTable;
        infoTables[1] = kManageTable;
        break;
    case 5:
        show({charts[kChartLPanel0], charts[kRChartLPanel1], listBoxes[kFinanceTable], listBoxes[kCashTable]});
        seasonButtons();
        infoTables[0] = kFinanceTable;
        infoTables[1] = kCashTable;
        break;
    case 6:
        show({charts[kRChartLPanel0], charts[kRChartLPanel1], listBoxes[kDebtsTable], listBoxes[kNetvalueTable]});
        infoTables[0] = kDebtsTable;
        infoTables[1] = kNetvalueTable;
        break;
    default:
        show({charts[kChartLPanel0], charts[kChartLPanel1], listBoxes[kPerTable], listBoxes[kPbrTable]});
        infoTables[0] = kPerTable;
        infoTables[1] = kPbrTable;
        break;
    }
    for (size_t i = 0; i < 2; ++i)
        infoButtons[i]->top = listBoxes[infoTables[i]]->top;

    // 8.
    LayoutPage();
}
