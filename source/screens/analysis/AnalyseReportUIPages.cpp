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
// A page takes six texts in a row: left title, left legend names, left palette indices, then the
// same three for the right pane. Page 2 starts at 321 + 6 * 2 = 333, so its right title is text
// 336.
constexpr int32_t kTextsPerPage = 6;

// The mark image is a strip of equal cells side by side; the entry's leading digit picks one.
void SetMarkCell(VCBitCheckBox* box, const std::string& entry) {
    // The cell number stands in front of the caption: the entry "2abc" picks cell 2, so the image
    // starts at 2 * uw. An empty entry takes cell 0.
    const int32_t cell = entry.empty() ? 0 : entry[0] - '0';
    box->mark.u = static_cast<float>(cell) * box->mark.uw;
}

}  // namespace

// Recomputes the positions of the visible boxes of a legend that ShowPage has filled, without
// touching captions, marks or colours. A box is measured from its left neighbour, so the boxes
// must be handled in ascending order.
void AnalyseReportUI::PlaceLegend(const std::array<VCBitCheckBox*, kLegendSize>& boxes) {
    // The first box never moves, so the gap it gives stays that of the layout at its present scale.
    const int32_t legendGap = bitCheckBoxes_[0] && bgPanel_ ? bitCheckBoxes_[0]->left - bgPanel_->left : 0;
    for (size_t m = 0; m < boxes.size(); ++m) {
        VCBitCheckBox* box = boxes[m];
        if (!box || !box->visible)
            continue;
        box->Update();
        if (m == 0)
            continue;
        // ShowPage shows the boxes as an unbroken run from the first, so the neighbour was updated
        // one turn earlier. With a gap of 20 and a neighbour at 30 that is 40 wide and 100 in
        // total, the box lands at 30 + 20 + 10 + 100 = 160.
        const VCBitCheckBox* before = boxes[m - 1];
        box->left = before->left + legendGap + before->width / 4 + before->GetTotalWidth();
    }
}

// Clears the ground so that ShowPage can bring back one page's set. It tests no pointer, so
// ControlsComplete must have passed first. Season buttons, scroll bars and the two pane titles
// aren't touched here; ShowPage resets them itself.
void AnalyseReportUI::HidePageControls() {
    for (VisualComponent* chart : charts_)
        chart->Hide();
    lTitleLabel_->Hide();
    rTitleLabel_->Hide();
    for (VisualComponent* panel : buttonPanels_)
        panel->Hide();
    for (VisualComponent* panel : seperatePanels_)
        panel->Hide();
    // With `empty` set the caption goes too, so that a label shown again can't carry a value of an
    // earlier page. The title1 and title2 labels keep theirs, since pages 0 and 1 write them anew
    // when they show them.
    auto hideAll = [](auto& labels, bool empty) {
        for (VCLabel* label : labels) {
            label->Hide();
            if (empty)
                label->caption.clear();
        }
    };
    hideAll(title0Labels_, true);
    hideAll(data0Labels_, true);
    hideAll(title1Labels_, false);
    hideAll(data1Labels_, true);
    hideAll(title2Labels_, false);
    hideAll(data2Labels_, true);
    for (size_t i = 0; i < kLegendSize; ++i) {
        bitCheckBoxes_[i]->Hide();
        rCheckBoxes_[i]->Hide();
    }
    for (VCButton* info : infoButtons_)
        info->Hide();
    description_->Hide();
    for (VCListBox* list : listBoxes_)
        list->Hide();
}

// Switches the panel to the page whose place in funcButtons_ matches `button`. Pages share chart,
// label and panel controls, so the whole set is hidden before the page's own is shown. The layout
// call comes last, once visibility, captions and tops are set.
void AnalyseReportUI::ShowPage(VisualComponent* button) {
    if (!ControlsComplete())
        return;
    // 1. The page of the button; none of the eight clears every pressed flag and stops.
    int32_t page = -1;
    // The loop runs on after a match so that the other buttons are released. currentPage_ is
    // written past the test below, so a foreign button leaves the old page's number and controls
    // in place.
    for (size_t i = 0; i < funcButtons_.size(); ++i) {
        const bool chosen = funcButtons_[i] == button;
        funcButtons_[i]->down = chosen;
        if (chosen)
            page = static_cast<int32_t>(i);
    }
    if (page < 0)
        return;
    currentPage_ = page;

    // 2. Everything of a page hidden.
    HidePageControls();
    // Released as well as hidden, so that a page with season buttons starts with just the first of
    // each pane pressed.
    for (size_t i = 0; i < 3; ++i) {
        seasonLButtons_[i]->Hide();
        seasonLButtons_[i]->down = false;
        seasonRButtons_[i]->Hide();
        seasonRButtons_[i]->down = false;
    }
    // Page 1 hides the second bar, so it must come back here before the page's own case runs.
    for (VCScrollBar* bar : scrollBars_)
        bar->Show();

    // 3. Info buttons from the two text ids of the page button's Hint.
    const std::string& hint = funcButtons_[static_cast<size_t>(page)]->hint;
    if (!hint.empty()) {
        // Both ids start at 0, and an id that isn't positive leaves its button hidden, as
        // HidePageControls left it.
        std::pair<int32_t, int32_t> ids{0, 0};
        ParseIntPairPrefix(hint, ids);
        const int32_t idList[2] = {ids.first, ids.second};
        for (size_t i = 0; i < 2; ++i) {
            if (idList[i] <= 0)
                continue;
            GetText(infoButtons_[i]->hint, texts::kInteger, idList[i]);
            infoButtons_[i]->Show();
        }
    }

    // 4, 5. Titles.
    leftLegendColours_.clear();
    // The legend step below appends to both lists. Without clearing, the earlier page's colours
    // would stay in front and the painters would pick those.
    rightLegendColours_.clear();
    LockPageScroll(false);
    const int32_t base = kTextFirstPage + kTextsPerPage * page;
    GetText(leftTitleLabel_->caption, base);
    GetText(rightTitleLabel_->caption, base + 3);

    // 6. Legends: at most five entries a pane, each coloured by its palette index; an index outside the
    // palette, or an entry without an index, leaves its box hidden.
    std::string text;
    // `text` is one buffer for this read and those of the legend step. The lists hold their own
    // strings, so a later read can't disturb them.
    const std::vector<std::string> palette = TextTokenList(GetText(text, kTextReportPalette), ',').items;
    const int32_t legendGap = bitCheckBoxes_[0]->left - bgPanel_->left;
    auto legend = [&](int32_t namesId, int32_t indicesId, std::vector<ColorValue>& colours,
                      const std::array<VCBitCheckBox*, kLegendSize>& boxes) {
        const std::vector<std::string> names = TextTokenList(GetText(text, namesId), ',').items;
        const std::vector<int32_t> indices = IntTokenList(GetText(text, indicesId), ',').values;
        // The first bad index ends the list instead of being skipped, because colour m must belong
        // to name m. With a palette of 10, the indices 3,1,12,4 give two colours, and the boxes
        // from the third on stay hidden.
        for (int32_t k : indices) {
            if (k < 0 || static_cast<size_t>(k) >= palette.size())
                break;
            colours.push_back(ParseColorText(palette[static_cast<size_t>(k)]));
        }
        // The colour list itself isn't cut to this count, so a painter can use a colour that has
        // no box.
        const size_t shown = std::min({names.size(), colours.size(), boxes.size()});
        for (size_t m = 0; m < shown; ++m) {
            VCBitCheckBox* box = boxes[m];
            if (m > 0) {
                const VCBitCheckBox* before = boxes[m - 1];
                // The neighbour got its caption and its Update one turn earlier, so its total
                // width is that of the new text.
                box->left = before->left + legendGap + before->width / 4 + before->GetTotalWidth();
            }
            SetMarkCell(box, names[m]);
            // A page switch turns the shown series back on, whatever was unticked before.
            box->checked = true;
            box->Show();
            box->caption = names[m].empty() ? std::string() : names[m].substr(1);
            box->Update();
            const ColorValue& colour = colours[m];
            box->markColor = VCColor{colour.red, colour.green, colour.blue, colour.alpha};
        }
    };
    legend(base + 1, base + 2, leftLegendColours_, bitCheckBoxes_);
    legend(base + 4, base + 5, rightLegendColours_, rCheckBoxes_);

    // 7. The page's own controls.
    auto show = [](std::initializer_list<VisualComponent*> controls) {
        for (VisualComponent* control : controls)
            control->Show();
    };
    auto caption = [](VCLabel* label, int32_t id) { GetText(label->caption, id); };
    auto seasonButtons = [&] {
        for (size_t i = 0; i < 3; ++i) {
            seasonLButtons_[i]->Show();
            seasonRButtons_[i]->Show();
        }
        seasonLButtons_[0]->down = true;
        seasonRButtons_[0]->down = true;
    };
    // The tables whose tops the two info buttons take. These are page 0's; the other cases replace
    // them.
    Table infoTables[2] = {kIncomeTable, kEpsTable};
    switch (page) {
        case 0:
            show({charts_[kChartPanel0], buttonPanels_[0], charts_[kChartPanel1], buttonPanels_[1],
                  seperatePanels_[2], seperatePanels_[4], title0Labels_[4], title0Labels_[5], data0Labels_[3],
                  data0Labels_[4], title1Labels_[0], title1Labels_[1], data1Labels_[0], data1Labels_[1],
                  listBoxes_[kIncomeTable], listBoxes_[kEpsTable]});
            caption(title0Labels_[4], 301);
            caption(title0Labels_[5], 302);
            caption(title1Labels_[0], 306);
            caption(title1Labels_[1], 307);
            break;
        case 1:
            // This page shows a chart in the left pane alone, so the right pane has nothing to
            // scroll.
            scrollBars_[1]->Hide();
            show({charts_[kRChartPanel0], lTitleLabel_, buttonPanels_[0], buttonPanels_[2],
                  seperatePanels_[0], seperatePanels_[1], title2Labels_[0], title2Labels_[1], data2Labels_[0],
                  data2Labels_[1], title0Labels_[0], title0Labels_[1], title0Labels_[2], data0Labels_[0],
                  data0Labels_[1], data0Labels_[2], seperatePanels_[3], listBoxes_[kYearDividTable],
                  listBoxes_[kSeasonDividTable]});
            // The title stands its own height below the chart: a panel at 100 that is 200 high and
            // a label 20 high give 320.
            lTitleLabel_->top =
                charts_[kRChartPanel0]->top + charts_[kRChartPanel0]->height + lTitleLabel_->height;
            caption(title0Labels_[0], 311);
            caption(title0Labels_[1], 312);
            caption(title0Labels_[2], 313);
            caption(title2Labels_[0], 314);
            caption(title2Labels_[1], 315);
            infoTables[0] = kYearDividTable;
            infoTables[1] = kSeasonDividTable;
            break;
        case 2:
            show({charts_[kRChartLPanel0], charts_[kChartLPanel1], listBoxes_[kLossTable],
                  listBoxes_[kProfitTable]});
            seasonButtons();
            infoTables[0] = kLossTable;
            infoTables[1] = kProfitTable;
            break;
        case 3:
            show({charts_[kChartLPanel0], charts_[kChartLPanel1], rTitleLabel_, listBoxes_[kExpendTable],
                  listBoxes_[kContractTable]});
            rTitleLabel_->top =
                charts_[kChartLPanel1]->top + charts_[kChartLPanel1]->height + rTitleLabel_->height;
            infoTables[0] = kExpendTable;
            infoTables[1] = kContractTable;
            break;
        case 4:
            show({charts_[kChartLPanel0], charts_[kChartLPanel1], lTitleLabel_, listBoxes_[kStockTable],
                  listBoxes_[kManageTable]});
            lTitleLabel_->top =
                charts_[kChartLPanel0]->top + charts_[kChartLPanel0]->height + lTitleLabel_->height;
            caption(lTitleLabel_, 317);
            infoTables[0] = kStockTable;
            infoTables[1] = kManageTable;
            break;
        case 5:
            show({charts_[kChartLPanel0], charts_[kRChartLPanel1], listBoxes_[kFinanceTable],
                  listBoxes_[kCashTable]});
            seasonButtons();
            infoTables[0] = kFinanceTable;
            infoTables[1] = kCashTable;
            break;
        case 6:
            show({charts_[kRChartLPanel0], charts_[kRChartLPanel1], listBoxes_[kDebtsTable],
                  listBoxes_[kNetvalueTable]});
            infoTables[0] = kDebtsTable;
            infoTables[1] = kNetvalueTable;
            break;
        default:
            show({charts_[kChartLPanel0], charts_[kChartLPanel1], listBoxes_[kPerTable],
                  listBoxes_[kPbrTable]});
            infoTables[0] = kPerTable;
            infoTables[1] = kPbrTable;
            break;
    }
    // Must follow the switch, which settles the tables. A hidden info button is placed too, which
    // does no harm.
    for (size_t i = 0; i < 2; ++i)
        infoButtons_[i]->top = listBoxes_[infoTables[i]]->top;

    // 8.
    LayoutPage();
}
