// The rule commentary's figures that need no rule: the valuation header, the summary header, the company
// profile and, for an ETF, its holdings by industry (with a pie) and by company.
#include "screens/analysis/AnalyseQuendaInductionUI.h"

#include <algorithm>
#include <cmath>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCPicture.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/DataNode.h"
#include "foundation/StockPreset.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "globalfunc/NumberFormat.h"
#include "ui/ChartDraw.h"
#include "ui/MarketPalette.h"

namespace {

// Shows the stock's figures that come straight from the data records, and paints the ETF holdings.
// FillSummaryPanels copies the stock's two level tables into members, which UpdateValuationBands
// compares with the last price, so the bands can be worked out again without the screening record.
// FillProfile writes the company's lines as HTML. BuildEtfHoldings folds the holdings into
// industry slices and company rows and lays both out as flat lists of cells. The paint handlers
// work from those slices and cells later, so their column arithmetic must match the order in which
// the cells were pushed.
constexpr int32_t kInductionTextFloat = 9;
constexpr int32_t kInductionTextInt = 10;
constexpr int32_t kInductionTextBand = 16;
constexpr int32_t kInductionTextNoCommodity = 8107;
constexpr int32_t kInductionTextCommodity = 8108;
constexpr int32_t kInductionTextChairman = 8109;
constexpr int32_t kInductionTextManager = 8110;
constexpr int32_t kInductionTextDividendRun = 8171;
constexpr int32_t kInductionTextLatestEps = 8172;
constexpr int32_t kInductionTextDividendYears = 8177;
// Dividend years from which the count is shown as "n+".
constexpr int32_t kInductionDividendYearsCap = 20;

// A figure through a format text; what is not finite never reaches the text.
std::string InductionFigure(int32_t id, double value) {
    if (!std::isfinite(value))
        return "-";
    std::string text;
    return GetText(text, id, value);
}

std::string InductionCellText(const VCListBox& list, int32_t index) {
    // An index outside the list gives an empty text, so a paint call for a cell the list no longer
    // holds never reads past its items.
    if (index < 0 || static_cast<size_t>(index) >= list.items.size())
        return {};
    return quenda::ItemText(list.items[static_cast<size_t>(index)]);
}

}  // namespace

namespace quenda {

// Gives the index of the first level above the price, looking at levels 1 to 4 in that order, so
// they are expected to rise. With levels {0, 10, 15, 20, 25} a price of 12 gives 2, and 15 gives
// 3, because a level equal to the price does not count as above it. From 20 upwards the result is
// 4, also beyond the last level. Level 0 is not read, and a NaN level is passed over since its
// comparison fails.
int32_t ValuationBand(const float levels[5], double price) {
    for (int32_t k = 1; k <= 4; ++k)
        if (static_cast<double>(levels[k]) > price)
            return k;
    return 4;
}

// The whole text is compared, so an empty or unknown value takes the last id and the caption still
// gets a text.
int32_t FacialTextId(const std::string& facial) {
    if (facial == "2")
        return 8174;
    if (facial == "1")
        return 8175;
    return 8176;
}

}  // namespace quenda

// ---------------------------------------------------------------------------------------------------------
// The headers

void AnalyseQuendaInductionUI::FillSummaryPanels() {
    if (!ControlsComplete())
        return;
    GameCenter* center = GameCenter::Instance();
    const RefPtr<datacenter::PlexaStock> p =
        center ? center->screeningStockList.Find(StockNo()) : RefPtr<datacenter::PlexaStock>();
    auto blank = [](auto& family) {
        for (VCLabel* label : family)
            label->caption.clear();
    };
    // Blanked before the record is looked at, so both outcomes start from empty labels. Nothing
    // below fills kdLabels_ or inLabels_ again: code that sets them must run after this function.
    blank(fluidResultLabels_);
    blank(fluidLabels_);
    blank(kdLabels_);
    blank(inLabels_);
    blank(pbLabels_);
    blank(peLabels_);
    // A record can only have been found through an existing GameCenter, which is why the code
    // after this branch uses center without another check.
    if (!p) {
        // Without the screening record nothing of the stock before may stay on show.
        for (VCLabel* label :
             {static_cast<VCLabel*>(earnDescLabel_), static_cast<VCLabel*>(continuousDescLabel_),
              static_cast<VCLabel*>(continuousButton_), static_cast<VCLabel*>(hContinuousButton_),
              frictionLabel_, frictionDescLabel_})
            label->caption.clear();
        earnButton_->down = hEarnButton_->down = false;
        // The levels go with the captions, because UpdateValuationBands reads these members by
        // itself and would otherwise judge the price by the levels of the stock before.
        std::fill(std::begin(peLevels_), std::end(peLevels_), 0.0f);
        std::fill(std::begin(pbLevels_), std::end(pbLevels_), 0.0f);
        return;
    }
    if (const RefPtr<datacenter::PerformanceData> latest = center->performanceList.At(0))
        earnDescLabel_->caption = InductionFigure(kInductionTextLatestEps, latest->Figure(10).value);
    // Takes the first record whose fourth text is filled and adds its two figures over four
    // quarters: {1, 1, 1, 1} and {0.5, 0, 0, 0} give 4.5. The search ends at that record even if
    // the sum is not finite; a later record is not tried in its place.
    for (size_t i = 0; i < center->seasonDividendList.Size(); ++i) {
        const RefPtr<datacenter::SeasonDividendData> record = center->seasonDividendList.At(i);
        if (!record || record->text3[3].empty())
            continue;
        float sum = 0.0f;
        for (size_t g = 0; g < 4; ++g)
            sum += record->figure2[g] + record->figure3[g];
        if (std::isfinite(sum))
            GetText(continuousDescLabel_->caption, kInductionTextDividendRun, p->dividend,
                    static_cast<double>(sum));
        break;
    }
    std::string years;
    GetText(years, kInductionTextDividendYears, p->dividend);
    // The count itself is not cut at the cap: 19 is shown plain, while 20 and 23 keep their number
    // and get a "+" after it.
    if (p->dividend >= kInductionDividendYearsCap)
        years += "+";
    continuousButton_->caption = hContinuousButton_->caption = years;
    frictionLabel_->caption = p->facial;
    GetText(frictionDescLabel_->caption, quenda::FacialTextId(p->facial));
    earnButton_->down = hEarnButton_->down = p->make_loss > 0;
    // All five levels are kept for the bands, though the labels below show only levels 1 to 3,
    // hence the j + 1.
    for (size_t k = 0; k < 5; ++k) {
        peLevels_[k] = p->PE[k];
        pbLevels_[k] = p->net_worth_ratio[k];
    }
    for (size_t j = 0; j < 3; ++j) {
        peLabels_[j]->caption = InductionFigure(kInductionTextFloat, peLevels_[j + 1]);
        pbLabels_[j]->caption = InductionFigure(kInductionTextFloat, pbLevels_[j + 1]);
    }
    // Comes last, since it needs the levels just copied and refills the band labels that were
    // blanked at the start.
    UpdateValuationBands();
}

// Index 0 of both label families takes the band from the PE levels, index 1 the one from the net
// worth ratio levels. It relies on the levels FillSummaryPanels stored, so a change of stock has
// to go through that function first.
void AnalyseQuendaInductionUI::UpdateValuationBands() {
    if (!ControlsComplete() || !stock)
        return;
    const double price = stock->GetLastPrice();
    std::string band;
    GetText(band, kInductionTextBand, quenda::ValuationBand(peLevels_, price));
    fluidLabels_[0]->caption = fluidResultLabels_[0]->caption = band;
    GetText(band, kInductionTextBand, quenda::ValuationBand(pbLevels_, price));
    fluidLabels_[1]->caption = fluidResultLabels_[1]->caption = band;
}

// Each push adds one line to a viewer, so the order of the pushes is the order on screen. Both
// viewers must be bound before the call. Without a record they stay empty, but are still fitted at
// the end.
void AnalyseQuendaInductionUI::FillProfile() {
    GameCenter* center = GameCenter::Instance();
    titleViewer_->source.clear();
    basicViewer_->source.clear();
    const RefPtr<datacenter::BasicData> r =
        center ? center->basicDataList.At(0) : RefPtr<datacenter::BasicData>();
    if (r) {
        // The data service's texts are the company's own: escaped before they become HTML.
        std::string text;
        basicViewer_->source.push_back(XmlEscape(r->text3) + "<br>");
        // The heading and the name are chosen together: with text5 empty, the manager's heading
        // goes with text6, so a name never stands under the other heading.
        if (!r->text5.empty()) {
            titleViewer_->source.push_back(GetText(text, kInductionTextChairman));
            basicViewer_->source.push_back(XmlEscape(r->text5) + "<br>");
        } else {
            titleViewer_->source.push_back(GetText(text, kInductionTextManager));
            basicViewer_->source.push_back(XmlEscape(r->text6) + "<br>");
        }
        const auto* preset = StockPreset::Find(StockNo());
        GetText(text, preset && !preset->CommodityCode.empty() ? kInductionTextCommodity
                                                               : kInductionTextNoCommodity);
        basicViewer_->source.push_back(text + "<br>");
        // The figure is scaled by 1000 before formatting, so 2500 is passed on as 2500000; a value
        // that is not finite is written as 0.
        FormatLargeNumber(text, 2, false, std::isfinite(r->figure1) ? r->figure1 * 1000.0 : 0.0);
        basicViewer_->source.push_back(text + "<br>");
        basicViewer_->source.push_back(XmlEscape(r->text10) + "<br>");
    }
    FitProfileViewers();
}

// ---------------------------------------------------------------------------------------------------------
// ETF holdings

void AnalyseQuendaInductionUI::BuildEtfHoldings() {
    if (!ControlsComplete())
        return;
    // Rows, slices and both lists are emptied before the holdings are read, so a stock without
    // holdings leaves no rows or pie sectors of the one before.
    etfIndustries_.clear();
    etfCompanies_.clear();
    kit::ShowAll(std::initializer_list<VisualComponent*>{etfPanel_, etfTitleLabel_, etfUpdateLabel_,
                                                         etfCompanyListBox_, etfIndustryListBox_},
                 true);
    etfCompanyListBox_->SetItems({});
    etfIndustryListBox_->SetItems({});
    GameCenter* center = GameCenter::Instance();
    std::vector<etf::HoldingInput> inputs;
    std::string update;
    for (size_t i = 0; center && i < center->etfShareHoldingList.Size(); ++i) {
        const RefPtr<datacenter::ETF_ShareHolding> h = center->etfShareHoldingList.At(i);
        if (!h)
            continue;
        // Overwritten by each record, so the last one present supplies the text shown after the
        // loop.
        update = h->text1;
        inputs.push_back({h->text3, h->text4, h->text5, h->figure1, h->figure2, h->figure3});
    }
    if (inputs.empty()) {
        kit::ShowAll(std::initializer_list<VisualComponent*>{noIndustryLabel_, noCompanyLabel_}, true);
        return;
    }
    // Fills the slices and the rows from the same inputs. The rows must be sorted before the cells
    // are written, because the list box gets only their texts, in this order.
    etf::FoldHoldings(inputs, hueTable_, etfIndustries_, etfCompanies_);
    etf::SortConstituents(etfCompanies_, etf::kSortWeight, etf::kDescending);

    std::vector<std::string> items;
    // Four cells per company, in the order name, value, weight, change. DrawCompanyItem finds the
    // column as key % 4, so key 7 is the second company's change; adding a cell here means
    // changing the divisor there.
    for (const etf::ConstituentRow& row : etfCompanies_) {
        items.push_back(row.name);
        items.push_back(InductionFigure(kInductionTextFloat, row.value));
        items.push_back(InductionFigure(kInductionTextFloat, row.weight));
        items.push_back(InductionFigure(kInductionTextFloat, row.change) + "%");
    }
    etfCompanyListBox_->SetItems(items);
    items.clear();
    // Three cells per industry: index, name, share. DrawIndustryItem depends on this with key % 3,
    // and reads the index cell back as a number.
    for (const etf::IndustrySlice& slice : etfIndustries_) {
        std::string index;
        items.push_back(GetText(index, kInductionTextInt, slice.index));
        items.push_back(slice.name);
        // The share is the weight over the total, 0 when the total is (no NaN from all-zero weights).
        items.push_back(InductionFigure(kInductionTextFloat, static_cast<double>(slice.share) * 100.0) + "%");
    }
    etfIndustryListBox_->SetItems(items);
    // The hint serves as the fixed lead text and the caption is built anew from it, so repeated
    // calls do not pile up dates.
    etfUpdateLabel_->caption = etfUpdateLabel_->hint + update;
    kit::Show(noIndustryLabel_, etfIndustries_.empty());
    kit::Show(noCompanyLabel_, etfCompanies_.empty());
}

void AnalyseQuendaInductionUI::PaintEtfPie(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != etfPanel_)
        return;
    auto* circle = dynamic_cast<VCCustomPicture*>(circlePanel_);
    if (!circle || !kit::PictureOf(circle) || !kit::PictureOf(circle)->bitmap)
        return;
    for (const etf::IndustrySlice& slice : etfIndustries_) {
        // A slice of no share has no sector; all-zero weights draw no pie at all.
        if (!(slice.toDegrees > slice.fromDegrees))
            continue;
        std::vector<ChartPoint> points;
        // The outline holds x and y in turn; the k + 1 test drops a last x without its y instead
        // of reading past the end.
        for (size_t k = 0; k + 1 < slice.outline.size(); k += 2)
            points.push_back({slice.outline[k], slice.outline[k + 1]});
        if (points.size() >= 3)
            GLDrawTexturedFan(circle, circle->left, circle->top, points, slice.colour.data());
    }
}

// The cell's rectangle arrives through args.data as left, top, right, bottom. An empty hue table
// ends the call early, since its size is the divisor for the chip's colour.
void AnalyseQuendaInductionUI::DrawIndustryItem(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (!list || !rect || hueTable_.empty())
        return;
    const std::string text = InductionCellText(*list, args.key);
    const int32_t w = rect[2] - rect[0];
    const int32_t h = rect[3] - rect[1];
    switch (args.key % 3) {
        case 0: {
            // The colour chip of the industry's pie sector.
            int32_t n = 0;
            ParseInt(text, n);
            // Works from the number shown in the cell, with a negative one counted as 0, which
            // gives entry 0. The product is taken in 64 bits so that a large index does not
            // overflow before the remainder brings it into the table.
            const int64_t entry =
                (int64_t{std::max(n, 0)} * etf::kPaletteStride) % static_cast<int64_t>(hueTable_.size());
            GLSetColor(hueTable_[static_cast<size_t>(entry)].data());
            // Half the cell's size, set in by a quarter: a cell of 40 by 20 gets a chip of 20 by
            // 10, starting 10 across and 5 down.
            GLFillRect(static_cast<float>(list->left + rect[0] + w / 4),
                       static_cast<float>(list->top + rect[1] + h / 4), static_cast<float>(w / 2),
                       static_cast<float>(h / 2));
            break;
        }
        case 2:
            list->canvas.font.horizontalAlignment = kAlignCenter;
            list->canvas.font.verticalAlignment = kAlignMiddle;
            list->canvas.MoveTo(rect[0] + w / 2, rect[1] + h / 2);
            list->canvas.TextOut(text);
            break;
        default:
            list->canvas.TextOut(text);
            break;
    }
}

void AnalyseQuendaInductionUI::DrawCompanyItem(VisualComponent* sender, const VCEventArgs& args) {
    auto* list = dynamic_cast<VCListBox*>(sender);
    const auto* rect = static_cast<const int32_t*>(args.data);
    if (!list || !rect)
        return;
    const std::string text = InductionCellText(*list, args.key);
    // Only the name and change columns need settings of their own; value and weight are drawn with
    // the canvas as it stands.
    switch (args.key % 4) {
        case 0:
            list->canvas.font.horizontalAlignment = kAlignLeft;
            list->canvas.font.verticalAlignment = kAlignMiddle;
            list->canvas.MoveTo(list->textPadding + rect[0], rect[1] + (rect[3] - rect[1]) / 2);
            break;
        case 3:
            // The change: falling green, rising red, no change in the list's own colour.
            if (!text.empty() && text[0] == '-')
                list->canvas.font.textColor = palette::kFall.Vc();
            else if (text != "0.00%" && text != "0.0%")
                list->canvas.font.textColor = palette::kRise.Vc();
            break;
        default:
            break;
    }
    // Drawn after the switch because position and colour must be set before the text goes out,
    // whatever the column.
    list->canvas.TextOut(text);
}
