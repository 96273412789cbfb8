// The rule commentary's sections: titles and rule entries from the text table, their evaluation, layout,
// painting and the presses that open a title's explanation.
#include "screens/analysis/AnalyseQuendaInductionUI.h"

#include <algorithm>
#include <cctype>

#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "foundation/StringPreset.h"
#include "foundation/TextEncoding.h"
#include "foundation/ValueText.h"
#include "screens/analysis/QuendaInductionRules.h"
#include "ui/MarketPalette.h"
#include "ui/PageHost.h"
#include "ui/ScrollController.h"

namespace {

// Text ids of the section lists.
constexpr int32_t kInductionTextFinancialWord = 7991;
// This list and the one below hold comma-separated text ids. RebuildSections reads each id k as a
// pair, with the title at k and the rule entries at k + 1.
constexpr int32_t kInductionTextFinancialSections = 7999;
constexpr int32_t kInductionTextSections = 8000;
constexpr int32_t kInductionTextIntroCount = 8050;
// Intro titles and entry lists alternate from here. Section i has its title at 8051 + 2i and its
// entries one id later, so i = 2 reads 8055 and 8056.
constexpr int32_t kInductionTextIntroFirst = 8051;
constexpr int32_t kInductionTextRiseMark = 1;
constexpr int32_t kInductionTextFallMark = 2;
// Intro sections the text table may list before its ids run into the next family.
constexpr int32_t kInductionIntroSectionLimit = 24;

// True when count digits start at from. The length is tested first, so a short text fails instead
// of being read past its end. The cast is needed because isdigit is undefined for negative char
// values, which the bytes of UTF-8 text can be.
bool InductionDigits(const std::string& text, size_t from, size_t count) {
    if (text.size() < from + count)
        return false;
    for (size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The row label: the entry from its third character (the first two are the code).
std::string InductionRowLabel(const std::string& entry) {
    // substr(2) would throw on an entry shorter than two bytes, so such an entry gives an empty
    // label.
    return entry.size() > 2 ? entry.substr(2) : std::string();
}

// The column's entry j, or "-" (not drawn) past its end.
const std::string& InductionCell(const std::vector<std::string>& column, size_t j) {
    // The dash is static because the function returns a reference, which must outlive the call. A
    // reference into the column holds only until that column is resized.
    static const std::string dash = "-";
    return j < column.size() ? column[j] : dash;
}

// Measures with the label's own canvas, so the result is in the font the text is drawn with. A
// failed measurement counts as width 0, which puts an icon placed after the text close to the
// label's left edge.
int32_t InductionTextWidth(VCLabel* label, const std::string& text) {
    int32_t w = 0, h = 0;
    if (!label->canvas.TextExtent(text, &w, &h))
        return 0;
    return std::max(w, 0);
}

}  // namespace

namespace quenda {

// Splits a state title into its shown text and the link coded in front of it. "s28123Margin" gives
// row 2, text id 8123 and the title "Margin"; "i8123Margin" gives text id 8123 for the title
// itself. A text that fits neither form keeps its whole wording and gets no link. The two forms
// exclude each other, which OnStateListPress relies on.
TitleLink ParseStateTitle(const std::string& text) {
    TitleLink link;
    link.title = text;
    if (text.empty() || Utf8CharSize(text.c_str(), 0) != 1)
        return link;
    // Five digits must follow the letter: one for the row, counted from 0, and four for the text
    // id. Once they are checked, the first six bytes are known to be single characters, so the cut
    // at 6 cannot split one.
    if (text[0] == 's' && InductionDigits(text, 1, 5)) {
        link.rowInfoIndex = LeadingInt(text.substr(1, 1));
        link.rowInfoTextId = LeadingInt(text.substr(2, 4));
        link.title = text.substr(6);
    } else if (text[0] == 'i' && InductionDigits(text, 1, 4)) {
        link.infoTextId = LeadingInt(text.substr(1, 4));
        link.title = text.substr(5);
    }
    return link;
}

// Intro titles carry a five-byte prefix, of which the last four bytes are read as the text id.
// Unlike ParseStateTitle, the first byte is not compared with a letter, so the text table has to
// supply the prefix on every ASCII title.
TitleLink ParseIntroTitle(const std::string& text) {
    TitleLink link;
    link.title = text;
    // A title shorter than its prefix, or a prefix that would cut a character, is shown whole.
    if (text.size() < 5)
        return link;
    for (size_t i = 0; i < 5; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return link;
    link.infoTextId = LeadingInt(text.substr(1, 4));
    link.title = text.substr(5);
    return link;
}

// Splits at commas. The fields come as views into the text and are copied into strings, so the
// result may outlive it. An empty text gives no entries, and so a section without rows.
std::vector<std::string> SplitEntries(const std::string& text) {
    std::vector<std::string> entries;
    if (text.empty())
        return entries;
    for (std::string_view entry : SplitFields(text, ','))
        entries.emplace_back(entry);
    return entries;
}

// Puts a line break before the first parenthesis of each entry, so that a tile shows the bracketed
// part on its own line: "01Yield(5 years)" becomes "01Yield\n(5 years)". The two code bytes at the
// front stay in place for the evaluation and for InductionRowLabel.
std::vector<std::string> IntroRuleEntries(const std::string& text) {
    std::vector<std::string> entries = SplitEntries(text);
    for (std::string& entry : entries) {
        const size_t paren = entry.find('(');
        if (paren != std::string::npos)
            entry.insert(paren, "\n");
    }
    return entries;
}

// Brings the columns up to one cell per rule code, as cell j of each column belongs to rule code
// j. Columns are only lengthened, so evaluated cells stay as they are, and missing ones get the
// "-" that the state list leaves undrawn.
void PadSectionColumns(InductionSection& section) {
    const size_t n = section.ruleCodes.size();
    for (std::vector<std::string>* column :
         {&section.valueTexts, &section.commentTexts, &section.gradeTexts, &section.noteTexts}) {
        if (column->size() < n)
            column->resize(n, "-");
    }
    if (section.rowDocuments.size() < n)
        section.rowDocuments.resize(n);
}

}  // namespace quenda

// ---------------------------------------------------------------------------------------------------------
// Building

void AnalyseQuendaInductionUI::ClearSections() {
    // The sections are owned by these lists, so a pointer or reference to one is dead after this
    // call.
    stateSections_.clear();
    introSections_.clear();
    etfIndustries_.clear();
    etfCompanies_.clear();
}

// Needs ruleCodes filled in beforehand, since the padding takes its length from them. The padding
// also runs without a GameCenter; the rows then still appear, with their labels but no results.
void AnalyseQuendaInductionUI::EvaluateStateRules(InductionSection& section) {
    if (GameCenter* center = GameCenter::Instance())
        quendarules::EvaluateStateRules(section, quendarules::MakeRuleInputs(*center, StockNo()));
    quenda::PadSectionColumns(section);
}

void AnalyseQuendaInductionUI::EvaluateIntroRules(InductionSection& section) {
    if (GameCenter* center = GameCenter::Instance())
        quendarules::EvaluateIntroRules(section, quendarules::MakeRuleInputs(*center, StockNo()));
    quenda::PadSectionColumns(section);
}

// Rebuilds the whole page for the current stock. Everything is hidden and emptied first, and then
// one of four outcomes follows: nothing without a stock, the holdings for an ETF, the "none" label
// when data is lacking, or the intro and state sections.
void AnalyseQuendaInductionUI::RebuildSections() {
    if (!ControlsComplete())
        return;
    noneLabel_->caption = noneCaption_;
    // Hiding comes before the exits below, so that each of them leaves visible only what it shows
    // itself.
    kit::ShowAll(
        std::initializer_list<VisualComponent*>{noneLabel_, noIndustryLabel_, noCompanyLabel_,
                                                stateListPanel_, introductPanel_, scrollBar_, stateScrollBar_,
                                                etfPanel_, etfTitleLabel_, etfUpdateLabel_,
                                                etfCompanyListBox_, etfIndustryListBox_},
        false);
    // Cleared before the early returns as well, or the sections of the stock shown before would
    // remain in the lists.
    ClearSections();
    GameCenter* center = GameCenter::Instance();
    const std::string stockNo = StockNo();
    if (!center || stockNo.empty())
        return;
    // Tested ahead of the data lists, so an ETF is not turned away for lacking revenue, dividend
    // or season figures.
    if (IsEtf()) {
        BuildEtfHoldings();
        return;
    }
    // One empty list out of the four is enough to show the "none" label instead of partly
    // evaluated sections.
    if (center->performanceList.Size() == 0 || center->monthlyRevenueList.Size() == 0 ||
        center->seasonDividendList.Size() == 0 || center->basicDataList.Size() == 0) {
        kit::Show(noneLabel_, true);
        return;
    }
    kit::ShowAll(std::initializer_list<VisualComponent*>{scrollBar_, stateScrollBar_, stateListPanel_,
                                                         introductPanel_},
                 true);
    BuildIntroSections();
    FillSummaryPanels();

    const quendarules::RuleInputs inputs = quendarules::MakeRuleInputs(*center, stockNo);
    std::string word;
    GetText(word, kInductionTextFinancialWord);
    // The industry name decides between the two section lists. Without a stock row the name is not
    // consulted and the general list is used.
    const bool financial = inputs.hasStockRow && inputs.industryName.find(word) != std::string::npos;
    std::string list;
    GetText(list, financial ? kInductionTextFinancialSections : kInductionTextSections);
    for (const int32_t k : IntTokenList(list, ',').values) {
        auto section = std::make_unique<InductionSection>();
        std::string title, entries;
        GetText(title, k);
        GetText(entries, k + 1);
        // The link must be parsed before the title is stored, because its code stands inside the
        // title text.
        quenda::TitleLink link = quenda::ParseStateTitle(title);
        section->title = std::move(link.title);
        section->infoTextId = link.infoTextId;
        section->rowInfoTextId = link.rowInfoTextId;
        section->rowInfoIndex = link.rowInfoIndex;
        section->ruleCodes = quenda::SplitEntries(entries);
        // Evaluated while the section is still local; it joins the list only when its columns are
        // complete.
        EvaluateStateRules(*section);
        stateSections_.push_back(std::move(section));
    }
    // Comes last because the heights and scroll ranges depend on the number of entries in each
    // section, intro sections included.
    LayoutSections(true);
}

// Appends to introSections_ without clearing it, so the caller has to empty the list first, as
// RebuildSections does. Otherwise the sections would appear twice.
void AnalyseQuendaInductionUI::BuildIntroSections() {
    GameCenter* center = GameCenter::Instance();
    if (!center || center->basicDataList.Size() == 0) {
        kit::Show(noneLabel_, true);
        return;
    }
    FillProfile();
    std::string countText;
    GetText(countText, kInductionTextIntroCount);
    // The count comes from the text table, so it is held between 0 and 24. At 24 the last id read
    // is 8051 + 47 = 8098.
    const int32_t count = std::clamp(LeadingInt(countText), 0, kInductionIntroSectionLimit);
    for (int32_t i = 0; i < count; ++i) {
        auto section = std::make_unique<InductionSection>();
        std::string title, entries;
        GetText(title, kInductionTextIntroFirst + 2 * i);
        GetText(entries, kInductionTextIntroFirst + 2 * i + 1);
        quenda::TitleLink link = quenda::ParseIntroTitle(title);
        section->title = std::move(link.title);
        section->infoTextId = link.infoTextId;
        section->ruleCodes = quenda::IntroRuleEntries(entries);
        EvaluateIntroRules(*section);
        introSections_.push_back(std::move(section));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void AnalyseQuendaInductionUI::LayoutSections(bool withHeader) {
    // Gives each section a top and a height measured from its panel's top edge, unscrolled. The
    // painters and press handlers subtract the scroll position from these values, so this has to
    // run again whenever sections or their entries change.
    if (!ControlsComplete())
        return;
    // The intro area: the profile, a gap, then the sections with three tiles a row.
    const int32_t gap = tipsPanel_->top - introductPanel_->top;
    // Control positions share the panel's coordinates, so the panel's top is taken off to get an
    // offset inside it. The sums are kept in 64 bits and narrowed only when stored.
    int64_t y = int64_t{titleViewer_->top} - introductPanel_->top + titleViewer_->height + 2 * int64_t{gap};
    const int64_t titleBar = int64_t{tipsNameLabel_->top} - introductPanel_->top + tipsNameLabel_->height;
    for (const auto& section : introSections_) {
        // Rounds up to whole rows of three tiles: 7 entries take (7 + 2) / 3 = 3 rows, and none
        // take 0.
        const int64_t rows = (static_cast<int64_t>(section->ruleCodes.size()) + 2) / 3;
        section->top = static_cast<int32_t>(y);
        // With a title bar of 30, tiles 60 high and a gap of 10, two rows give 30 + 2 * 70 = 170.
        // PaintIntroList spaces its tiles by the same measures, so both must change together.
        section->height = static_cast<int32_t>(titleBar + rows * (int64_t{tipsPanel_->height} + gap));
        y += section->height + gap;
    }
    y += gap;
    // The range is the part of the content that does not fit. Content shorter than the panel gives
    // 0, so there is nothing to scroll.
    scrollBar_->max = static_cast<int32_t>(std::clamp<int64_t>(y - introductPanel_->height, 0, INT32_MAX));
    scrollBar_->min = 0;
    scrollBar_->position = 0;
    scrollBar_->autoDragSize = false;
    GetScrollCtrl()->SetTarget(scrollBar_, false);
    // The line moves to just below the profile, and PaintIntroList uses its position to decide
    // whether the header is still drawn.
    tipsLinePanel_->top = titleViewer_->top + titleViewer_->height + gap;

    // The state area: one title line and a row per rule entry.
    y = withHeader ? int64_t{headPanel_->top} - stateListPanel_->top : 0;
    // The distance between the two template labels is the height of a section's title line.
    const int64_t titleLine = int64_t{subLabel_->top} - seperateLabel_->top;
    for (const auto& section : stateSections_) {
        section->top = static_cast<int32_t>(y);
        // A title line of 30 and four entries of 20 give a height of 110.
        section->height = static_cast<int32_t>(titleLine + static_cast<int64_t>(section->ruleCodes.size()) *
                                                               subLabel_->height);
        y += section->height;
    }
    stateScrollBar_->max =
        static_cast<int32_t>(std::clamp<int64_t>(y - stateListPanel_->height, 0, INT32_MAX));
    stateScrollBar_->min = 0;
    stateScrollBar_->position = 0;
    stateScrollBar_->autoDragSize = false;
}

// ---------------------------------------------------------------------------------------------------------
// Painting

void AnalyseQuendaInductionUI::PaintStateList(VisualComponent* sender, const VCEventArgs&) {
    // The labels and panels serve as stamps: one control is given a new caption and drawn at an
    // offset for every section and row. Their own positions stand for a section at the top of the
    // panel, so the offset is the section's top less the scroll position.
    if (!ControlsComplete() || sender != stateListPanel_)
        return;
    const VisualComponent* panel = stateListPanel_;
    const int32_t s = stateScrollBar_->position;
    auto draw = [panel](VisualComponent* control, int32_t dx, int32_t dy) {
        kit::DrawClipped(control, panel, dx, dy);
    };

    // The valuation header scrolls away with the first section.
    if (seperateLabel_->top - s >= panel->top) {
        const std::string saved = seperateLabel_->caption;
        // The header's title is kept in the hint of the first fluid label and is drawn through the
        // separator label, whose caption is borrowed for it.
        seperateLabel_->caption = fluidLabels_[0]->hint;
        draw(seperateLabel_, 0, -s);
        seperateLabel_->caption = saved;
        for (int32_t i = 0; i < 2; ++i) {
            draw(fluidTitleLabels_[static_cast<size_t>(i)], 0, -s);
            draw(fluidLabels_[static_cast<size_t>(i)], 0, -s);
            draw(fluidResultLabels_[static_cast<size_t>(i)], 0, -s);
        }
        // The two label sets are walked with one index, so pbLabels_ must have at least as many
        // labels as peLabels_.
        for (size_t j = 0; j < peLabels_.size(); ++j) {
            draw(peLabels_[j], 0, -s);
            draw(pbLabels_[j], 0, -s);
        }
    }

    const int32_t right = panel->left + panel->width;
    for (const auto& section : stateSections_) {
        const int64_t o = int64_t{section->top} - s;
        if (o + section->height < 0 || o > panel->height)
            continue;
        const int32_t dy = static_cast<int32_t>(o);
        seperateLabel_->caption = section->title;
        draw(seperateLabel_, 0, dy);
        const int32_t w = InductionTextWidth(seperateLabel_, section->title);
        // Where the dividing line starts, counted from the title's left edge. With a title 80 wide
        // and an icon 16 wide it starts at 96; if the icon is shown, that takes 96 to 112 and the
        // line starts at 128, leaving one icon width free on each side.
        int32_t e = w + infoPanel_->width;
        if (section->infoTextId > 0) {
            kit::Placed placed(infoPanel_, seperateLabel_->left + w + infoPanel_->width,
                               seperateLabel_->top + dy + (seperateLabel_->height - infoPanel_->height) / 2);
            // The icon already stands at its final position, scrolling included, so it is drawn
            // without an offset.
            draw(infoPanel_, 0, 0);
            e = w + 3 * infoPanel_->width;
        }
        {
            kit::Placed placed(seperatePanel_);
            seperatePanel_->left = seperateLabel_->left + e;
            // The line runs to the panel's right edge. A title reaching that far leaves a width of
            // 0, never a negative one.
            seperatePanel_->width = std::max(0, right - seperatePanel_->left);
            draw(seperatePanel_, 0, dy);
        }
        const size_t rows = section->ruleCodes.size();
        for (size_t j = 0; j < rows; ++j) {
            // subLabel_ already stands one title line below the section's top, so only whole row
            // heights are added here.
            const int64_t r64 = o + static_cast<int64_t>(j) * subLabel_->height;
            if (r64 + subLabel_->height < 0 || r64 > panel->height)
                continue;
            const int32_t r = static_cast<int32_t>(r64);
            const std::string label = InductionRowLabel(section->ruleCodes[j]);
            subLabel_->caption = label;
            draw(subLabel_, 0, r);
            // The icon belongs to the single row named in the title's link, and rowInfoIndex means
            // something only when rowInfoTextId is set.
            if (section->rowInfoTextId > 0 && static_cast<size_t>(section->rowInfoIndex) == j) {
                kit::Placed placed(infoPanel_,
                                   subLabel_->left + InductionTextWidth(subLabel_, label) + infoPanel_->width,
                                   subLabel_->top + r + (subLabel_->height - infoPanel_->height) / 2);
                draw(infoPanel_, 0, 0);
            }
            const std::string& value = InductionCell(section->valueTexts, j);
            const std::string& comment = InductionCell(section->commentTexts, j);
            const std::string& grade = InductionCell(section->gradeTexts, j);
            // Without a comment the value takes the comment's column; the grade follows the value.
            const int32_t shift = resultLabel_->left - right;
            // shift is negative: with the comment column starting at 300 and the panel ending at
            // 400 it is -100, so the value moves 100 to the left to make room for a comment.
            if (value != "-") {
                numLabel_->caption = value;
                draw(numLabel_, comment == "-" ? 0 : shift, r);
            }
            if (comment != "-") {
                resultLabel_->caption = comment;
                draw(resultLabel_, 0, r);
            }
            if (grade != "-") {
                int32_t dx = 0;
                // Moves the grade left by the width of the value. If the comment label and the
                // panel both end at 400 and the value is 45 wide, this gives -45, and a comment
                // adds its shift of -100 for -145.
                if (value != "-")
                    dx = resultLabel_->left + resultLabel_->width -
                         (panel->left + InductionTextWidth(numLabel_, value) + panel->width);
                if (comment != "-")
                    dx += shift;
                emojiLabel_->caption = grade;
                draw(emojiLabel_, dx, r);
            }
        }
    }
}

void AnalyseQuendaInductionUI::PaintIntroList(VisualComponent* sender, const VCEventArgs&) {
    if (!ControlsComplete() || sender != introductPanel_)
        return;
    const VisualComponent* panel = introductPanel_;
    const int32_t s = scrollBar_->position;
    auto draw = [panel](VisualComponent* control, int32_t dx, int32_t dy) {
        kit::DrawClipped(control, panel, dx, dy);
    };

    // The summary header and the profile scroll away with the first section.
    if (tipsLinePanel_->top - s >= panel->top) {
        // The profile's title bar first: the viewers' first line is drawn over it, never under it.
        const int32_t d = titleViewer_->top - (panel->top + s + tipsNameLabel_->height);
        // The title bar is a section's stamp reused for the profile: d places it one name-label
        // height above the viewer and takes the scroll position into account.
        draw(tipsTitlePanel_, 0, d);
        const std::string saved = tipsNameLabel_->caption;
        tipsNameLabel_->caption = titleViewer_->hint;
        draw(tipsNameLabel_, 0, d);
        tipsNameLabel_->caption = saved;
        // Drawn in this order, later controls over earlier ones, so the two viewers come last.
        for (VisualComponent* control :
             {static_cast<VisualComponent*>(frictionLabel_),
              static_cast<VisualComponent*>(hContinuousButton_), static_cast<VisualComponent*>(hEarnButton_),
              dotPanels_[0], dotPanels_[1], dotPanels_[2], static_cast<VisualComponent*>(continuousButton_),
              static_cast<VisualComponent*>(earnButton_), static_cast<VisualComponent*>(frictionButton_),
              static_cast<VisualComponent*>(continuousDescLabel_),
              static_cast<VisualComponent*>(earnDescLabel_),
              static_cast<VisualComponent*>(frictionDescLabel_), static_cast<VisualComponent*>(titleViewer_),
              static_cast<VisualComponent*>(basicViewer_)})
            draw(control, 0, -s);
        draw(tipsLinePanel_, 0, -s);
    }

    // The template tile's margins inside the panel also serve as the gaps between tiles. The
    // vertical one equals the gap that LayoutSections counts in a section's height.
    const int32_t hgap = tipsPanel_->left - panel->left;
    const int32_t vgap = tipsPanel_->top - panel->top;
    std::string rise, fall;
    GetText(rise, kInductionTextRiseMark);
    GetText(fall, kInductionTextFallMark);
    for (const auto& section : introSections_) {
        const int64_t o64 = int64_t{section->top} - s;
        if (o64 + section->height < 0 || o64 > panel->height)
            continue;
        const int32_t o = static_cast<int32_t>(o64);
        draw(tipsTitlePanel_, 0, o);
        tipsNameLabel_->caption = section->title;
        draw(tipsNameLabel_, 0, o);
        if (section->infoTextId > 0) {
            kit::Placed placed(
                infoPanel_,
                tipsNameLabel_->left + InductionTextWidth(tipsNameLabel_, section->title) + infoPanel_->width,
                tipsTitlePanel_->top + o + (tipsTitlePanel_->height - infoPanel_->height) / 2);
            draw(infoPanel_, 0, 0);
        }
        for (size_t j = 0; j < section->ruleCodes.size(); ++j) {
            // Entry 4 lands in column 1 of row 1, both counted from 0. The three columns must
            // match the division by 3 in LayoutSections.
            const int32_t c = static_cast<int32_t>(j % 3);
            const int32_t q = static_cast<int32_t>(j / 3);
            const int32_t left = tipsPanel_->left + c * (tipsPanel_->width + hgap);
            const int32_t top =
                tipsPanel_->top + o + tipsNameLabel_->height + q * (tipsPanel_->height + vgap);
            if (top - panel->top > panel->height || top + tipsPanel_->height < panel->top)
                continue;
            // The drawing takes an offset, so the template's own position is subtracted from the
            // wanted one.
            draw(tipsPanel_, left - tipsPanel_->left, top - tipsPanel_->top);
            tipsTitleLabel_->caption = InductionRowLabel(section->ruleCodes[j]);
            draw(tipsTitleLabel_, left - tipsTitleLabel_->left, top - tipsTitleLabel_->top);
            // "1" marks a rise and "2" a fall. Any other note, the padding "-" included, gives the
            // flat colour and no mark.
            const std::string& mark = InductionCell(section->noteTexts, j);
            const palette::Colour& colour = mark == "1"   ? palette::kRise
                                            : mark == "2" ? palette::kFall
                                                          : palette::kFlat;
            const VCColor savedColour = tipsLabel_->font.textColor;
            tipsLabel_->font.textColor = colour.Vc();
            // Requested after the colour changes and again after it is put back, so that the label
            // does not keep a layout made with the other colour.
            tipsLabel_->needsLayout = true;
            // Unlike in the state list, a missing comment is drawn here, as a "-" in the tile.
            tipsLabel_->caption = InductionCell(section->commentTexts, j) + (mark == "1"   ? rise
                                                                             : mark == "2" ? fall
                                                                                           : std::string());
            draw(tipsLabel_, left - tipsLabel_->left, top + tipsTitleLabel_->height - tipsLabel_->top);
            tipsLabel_->font.textColor = savedColour;
            tipsLabel_->needsLayout = true;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Presses

void AnalyseQuendaInductionUI::OpenExplanation(int32_t id) {
    std::string text;
    GetText(text, id);
    // Without a page host the press has no effect.
    if (PageHost* host = GetPageHost())
        host->OpenWarningPage({text});
}

void AnalyseQuendaInductionUI::OnStateListPress(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || sender != stateListPanel_)
        return;
    // The press arrives relative to the panel, while the labels are placed in the panel's own
    // coordinates, so its origin is added before comparing.
    const int64_t x = int64_t{stateListPanel_->left} + args.x;
    const int64_t y = int64_t{stateListPanel_->top} + args.y;
    const int64_t s = stateScrollBar_->position;
    for (const auto& section : stateSections_) {
        if (section->infoTextId > 0) {
            // Repeats the offset used by PaintStateList; the two have to agree, or presses would
            // land beside the drawn title.
            const int64_t t = section->top - s + seperateLabel_->top;
            // The target is the label's full width plus one icon width, not just the measured
            // text, so that title and icon both respond. The edges themselves do not count.
            if (seperateLabel_->left < x &&
                x < int64_t{seperateLabel_->left} + seperateLabel_->width + infoPanel_->width && t < y &&
                y < t + seperateLabel_->height) {
                OpenExplanation(section->infoTextId);
                return;
            }
        } else if (section->rowInfoTextId > 0) {
            // The row that shows the icon: rowInfoIndex whole rows below the section's first one.
            const int64_t t =
                section->top - s + subLabel_->top + int64_t{section->rowInfoIndex} * subLabel_->height;
            if (subLabel_->left < x && x < int64_t{subLabel_->left} + subLabel_->width + infoPanel_->width &&
                t < y && y < t + subLabel_->height) {
                OpenExplanation(section->rowInfoTextId);
                return;
            }
        }
    }
}

// Works as OnStateListPress does, but intro sections have explanations only on their titles, so
// tiles do not react and sections without a text id are passed over.
void AnalyseQuendaInductionUI::OnIntroPress(VisualComponent* sender, const VCEventArgs& args) {
    if (!ControlsComplete() || sender != introductPanel_)
        return;
    const int64_t x = int64_t{introductPanel_->left} + args.x;
    const int64_t y = int64_t{introductPanel_->top} + args.y;
    const int64_t s = scrollBar_->position;
    for (const auto& section : introSections_) {
        if (section->infoTextId <= 0)
            continue;
        const int64_t t = section->top - s + tipsNameLabel_->top;
        if (tipsNameLabel_->left < x &&
            x < int64_t{tipsNameLabel_->left} + tipsNameLabel_->width + infoPanel_->width && t < y &&
            y < t + tipsNameLabel_->height) {
            OpenExplanation(section->infoTextId);
            return;
        }
    }
}
