// The rule commentary panel on its real layout: titles and entries read from the text table, sections whose
// columns always cover every rule entry, the layout of state rows and intro tiles, the valuation bands and
// summary headers, the escaped profile, the ETF holdings (with all-zero weights) and the signal list's rows,
// tabs and group choice.
#include "screens/analysis/AnalyseQuendaInductionUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/VCButton.h"
#include "controls/VCLabel.h"
#include "controls/VCListBox.h"
#include "controls/VCScrollBar.h"
#include "controls/html/VCHTMLViewer.h"
#include "datacenter/GameCenter.h"
#include "datacenter/StrategyRecords.h"
#include "foundation/StringPreset.h"
#include "foundation/ValueText.h"
#include "screens/analysis/AnalysisPanelFixture.h"
#include "screens/analysis/AnalysisScreens.h"
#include "screens/analysis/SelectedStockProbe.h"
#include "screens/stock/AnalysisPanelFactory.h"
#include "ui/MarketPalette.h"

namespace {

using quenda::TitleLink;

// ---------------------------------------------------------------------------------------------------------
// Titles and entries

TEST(QuendaInductionTitleTest, StateTitlesTakeTheirLinkPrefixOff) {
    // Expected parts of the parsed TitleLink: info is the text opened by the title itself, rowInfo
    // the one opened by a single row, and rowIndex says which row carries it.
    struct Case {
        const char* text;
        const char* title;
        int32_t info, rowInfo, rowIndex;
    };
    // An "i" takes four digits, so "i0567Word" gives text 567 with the leading zero dropped. An
    // "s" takes one digit for the row and then four for the text: "s21234Word" is row 2, text
    // 1234. A complete prefix with nothing after it still links, with an empty title.
    const Case cases[] = {
        {"s21234Word", "Word", 0, 1234, 2},
        {"i0567Word", "Word", 567, 0, 0},
        {"技術面", "技術面", 0, 0, 0},  // a multi-byte first character: no link
        {"sample", "sample", 0, 0, 0},  // an "s" without its digits is a word
        {"i12", "i12", 0, 0, 0},        // too short for its digits
        {"", "", 0, 0, 0},
        {"s01234", "", 0, 1234, 0},
    };
    for (const Case& c : cases) {
        const TitleLink link = quenda::ParseStateTitle(c.text);
        EXPECT_EQ(link.title, c.title) << c.text;
        EXPECT_EQ(link.infoTextId, c.info) << c.text;
        EXPECT_EQ(link.rowInfoTextId, c.rowInfo) << c.text;
        EXPECT_EQ(link.rowInfoIndex, c.rowIndex) << c.text;
    }
}

// Intro titles have a looser rule than state titles: the first character is not checked, and the
// four characters after it are the text id. The prefix is five bytes long, so in "成長力道", with
// three bytes to a character in UTF-8, a cut at byte five would fall inside the second character;
// such a title must come back whole.
TEST(QuendaInductionTitleTest, IntroTitlesShorterThanThePrefixStayWholeWithoutALink) {
    struct Case {
        const char* text;
        const char* title;
        int32_t info;
    };
    const Case cases[] = {
        {"i0567成長", "成長", 567},
        {"x1234Value", "Value", 1234},  // whatever the first character
        {"i0567", "", 567},
        {"abc", "abc", 0},            // shorter than the prefix: never cut past its end
        {"", "", 0},                  // a missing text
        {"成長力道", "成長力道", 0},  // a prefix would cut a character
    };
    for (const auto& c : cases) {
        const TitleLink link = quenda::ParseIntroTitle(c.text);
        EXPECT_EQ(link.title, c.title) << c.text;
        EXPECT_EQ(link.infoTextId, c.info) << c.text;
    }
}

TEST(QuendaInductionTitleTest, IntroEntriesBreakBeforeTheirFirstParenthesis) {
    // The text is split at its commas, and a line break goes in front of the first "(" of an
    // entry. "(x)y(z)" therefore starts with the break, while its second parenthesis stays on the
    // same line.
    EXPECT_EQ(quenda::IntroRuleEntries("15營業利益(億),(x)y(z),27毛利率"),
              (std::vector<std::string>{"15營業利益\n(億)", "\n(x)y(z)", "27毛利率"}));
    // An empty text gives no entries at all, not one empty entry, so it would not produce a blank
    // tile.
    EXPECT_EQ(quenda::IntroRuleEntries(""), std::vector<std::string>{});
    // State entries keep the empty ones: every entry is a row.
    EXPECT_EQ(quenda::SplitEntries("01a,,5b"), (std::vector<std::string>{"01a", "", "5b"}));
}

TEST(QuendaInductionTitleTest, ShortColumnsArePaddedToEveryRuleEntry) {
    // The number of rule codes, three here, is the length the other columns are measured against.
    // One column starts too short, one too long and the rest empty.
    InductionSection section;
    section.ruleCodes = {"01a", "40b", "02c"};
    section.valueTexts = {"1"};
    section.commentTexts = {"x", "y", "z", "extra"};
    quenda::PadSectionColumns(section);
    EXPECT_EQ(section.valueTexts, (std::vector<std::string>{"1", "-", "-"}));
    EXPECT_EQ(section.commentTexts.size(), 4u);  // a longer column is left as it is
    EXPECT_EQ(section.gradeTexts, (std::vector<std::string>{"-", "-", "-"}));
    // The notes and row documents are padded as well, so code that walks the rules by index can
    // read these columns at the same index.
    EXPECT_EQ(section.noteTexts.size(), 3u);
    EXPECT_EQ(section.rowDocuments.size(), 3u);
}

// ---------------------------------------------------------------------------------------------------------
// Summary figures

TEST(QuendaInductionSummaryTest, TheBandIsTheFirstLevelAboveThePrice) {
    // The levels rise, and the band is the index of the first one strictly above the price. A
    // price equal to a level belongs to the next band: 5.0 is not below 5.0, so 10.0 at index 1
    // decides. For 25.0 it is 30.0 at index 3.
    const float levels[5] = {5.0f, 10.0f, 20.0f, 30.0f, 40.0f};
    const struct {
        double price;
        int32_t band;
    } cases[] = {{5.0, 1},
                 {10.0, 2},
                 {25.0, 3},
                 {35.0, 4},
                 {40.0, 4},
                 {99.0, 4},
                 {std::numeric_limits<double>::quiet_NaN(), 4}};
    // Band 4 has two sources: 35.0 lies below the last level, while 40.0 and 99.0 lie below none
    // and fall back to the last index. NaN compares false with every level and ends there too.
    for (const auto& c : cases)
        EXPECT_EQ(quenda::ValuationBand(levels, c.price), c.band) << c.price;
}

// The code is compared whole: "12" begins with "1" but gets the fallback text 8176, the same as an
// empty code.
TEST(QuendaInductionSummaryTest, OnlyTheExactFacialCodesPickTheirTexts) {
    EXPECT_EQ(quenda::FacialTextId("1"), 8175);
    EXPECT_EQ(quenda::FacialTextId("2"), 8174);
    EXPECT_EQ(quenda::FacialTextId("12"), 8176);
    EXPECT_EQ(quenda::FacialTextId(""), 8176);
}

// ---------------------------------------------------------------------------------------------------------
// Signal rows

RefPtr<datacenter::StrategyHistory> Signal(const std::string& key, int32_t type, float close, float spread,
                                           float rate) {
    // Builds a signal with the one origin this panel lists; a test that needs another service's
    // signal overwrites the origin afterwards. The key starts with the time, from which the row's
    // date is taken, and ends with the stock number.
    RefPtr<datacenter::StrategyHistory> record = MakeRef<datacenter::StrategyHistory>();
    record->key = key;
    record->origin = datacenter::HistoryOrigin::kSkelvar;
    record->type = type;
    record->closePrice = close;
    record->pxSpread = spread;
    record->pxSpreadRate = rate;
    return record;
}

TEST(QuendaInductionSignalTest, RowsTakeTheGroupDatePriceAndSignedChange) {
    // The texts must be loaded before the marks are read below, because the expected strings are
    // put together from the same table the rows use.
    paneltest::LoadTexts();
    // Names and type codes are parallel lists: type 5 stands at index 0 of the codes and so takes
    // the name at index 0. The line breaks at the ends must not reach the row's title.
    const std::vector<std::string> names = {"多方\n", "空方\n"};
    const std::vector<std::string> types = {"5\n", "7\n"};
    std::string rise, fall;
    GetText(rise, 1);
    GetText(fall, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The change is the spread, then the rate in parentheses, both with two decimals, then the
    // mark for its direction. A close of 100 after a rise of 2.5 started from 97.5, hence 2.56%.
    // Type 9 is in no list and leaves the group empty. A NaN spread turns the whole text into "-",
    // even though its rate is a valid 1.0.
    const struct {
        float close, spread, rate;
        int32_t type;
        const char* group;
        std::string change;
        uint32_t colour;
    } cases[] = {
        {100.0f, 2.5f, 2.56f, 5, "多方", "2.50(2.56%)" + rise, palette::kRise.Bgr()},
        {100.0f, -1.0f, -0.99f, 7, "空方", "-1.00(-0.99%)" + fall, palette::kFall.Bgr()},
        {100.0f, 0.0f, 0.0f, 9, "", "0.00(0.00%)", palette::kFlat.Bgr()},  // no mark, white; no group
        {100.0f, nan, 1.0f, 5, "多方", "-", palette::kFlat.Bgr()},         // never "nan"
    };
    for (const auto& c : cases) {
        // The key is the same in all cases, so the date stays constant while the type, spread and
        // rate vary.
        const InductionItem row = quenda::MakeTriggerRow(
            *Signal("202612010905A2330", c.type, c.close, c.spread, c.rate), names, types);
        EXPECT_EQ(row.title, c.group);
        EXPECT_EQ(row.dateText, "2026/12/01");
        EXPECT_EQ(row.changeText, c.change);
        EXPECT_EQ(row.changeColour, c.colour);
        EXPECT_TRUE(row.shown);
    }
}

TEST(QuendaInductionSignalTest, TheDateOfASignalIsItsDayWhateverTheTimeForm) {
    // The compact form has its slashes put in after the year and the month: 20261201 becomes
    // 2026/12/01. The slashed form already holds the day in its first ten characters. A text too
    // short to hold a day is returned unchanged.
    EXPECT_EQ(quenda::SignalDate("202612010905A2330"), "2026/12/01");
    EXPECT_EQ(quenda::SignalDate("2026/12/01 09:05A2330"), "2026/12/01");
    EXPECT_EQ(quenda::SignalDate("2026-12"), "2026-12");
    EXPECT_EQ(quenda::SignalDate(""), "");
}

TEST(QuendaInductionSignalTest, AGroupIsPickedOnlyFromPairedLists) {
    // Receives the picked name and type; its fields are read only after a pick that returned true.
    quenda::StrategyGroup group;
    // Three reasons to refuse a pick: a negative index, lists of different length even though
    // index 0 exists in both, and an index equal to the size.
    EXPECT_FALSE(quenda::PickStrategyGroup({"a", "b"}, {"1", "2"}, -1, group));
    EXPECT_FALSE(quenda::PickStrategyGroup({"a", "b"}, {"1"}, 0, group));
    EXPECT_FALSE(quenda::PickStrategyGroup({"a"}, {"1"}, 1, group));
    // Index 1 is the last valid one. The name loses its line break, and the type is read from the
    // leading digits, so "12x" gives 12.
    ASSERT_TRUE(quenda::PickStrategyGroup({"a\n", "b\n"}, {"1\n", "12x\n"}, 1, group));
    EXPECT_EQ(group.name, "b");
    EXPECT_EQ(group.type, 12);
}

// ---------------------------------------------------------------------------------------------------------
// The panel

class AnalyseQuendaInductionUITest
    : public paneltest::PanelFixture<AnalyseQuendaInductionUI, paneltest::StockProbe> {
protected:
    // The layouts have to be in place before a test opens the panel, since its controls are made
    // from them. The stock is set here too, so a test for an ETF or for another stock sets its own
    // afterwards.
    void SetUp() override {
        WriteLayouts({"analysequendainductionui.xml", "messageboxui.xml"});
        owner.SetStock("2330");
    }
    template <class Record, class List>
    RefPtr<Record> Add(List& list, const std::string& name = "2330") {
        // The list takes a reference to the record, so the caller can go on filling it after it
        // was added. The name is that of the whole list and says which stock its records belong
        // to: adding under a second stock refiles the earlier records as well.
        RefPtr<Record> record = MakeRef<Record>();
        list.Add(record);
        list.name = name;
        return record;
    }
    // The four lists without which there is no commentary, and a profile.
    void FillCompany(const std::string& stock = "2330") {
        Add<datacenter::PerformanceData>(center.performanceList, stock);
        Add<datacenter::MonthlyRevenue>(center.monthlyRevenueList, stock);
        Add<datacenter::SeasonDividendData>(center.seasonDividendList, stock);
        RefPtr<datacenter::BasicData> basic = Add<datacenter::BasicData>(center.basicDataList, stock);
        // These texts carry the characters that mean something in HTML, so a profile that passed
        // them on unescaped would show up in the searches for the escaped form.
        basic->text3 = "台積 <晶圓> & 封測";
        basic->text5 = "董&事";
        basic->text10 = "a<b";
        basic->figure1 = 1000.0;
    }
    // Adds a screening record, which is found by its own stock number and not by a list name;
    // records of several stocks can lie side by side.
    RefPtr<datacenter::PlexaStock> FillScores(const std::string& stock, int32_t dividend,
                                              const char* facial) {
        RefPtr<datacenter::PlexaStock> p = MakeRef<datacenter::PlexaStock>();
        p->stockNo = stock;
        p->dividend = dividend;
        p->facial = facial;
        p->make_loss = 1;
        // Gives PE levels of 10, 20, 30, 40 and 50 and net-worth levels of 1 to 5. The two scales
        // are far apart, so a single price can fall into different bands.
        for (int k = 0; k < 5; ++k) {
            p->PE[k] = 10.0f * static_cast<float>(k + 1);
            p->net_worth_ratio[k] = static_cast<float>(k + 1);
        }
        center.screeningStockList.Add(p);
        return p;
    }
    // The viewer keeps its HTML as separate lines. Joining them lets a search or a comparison work
    // on the whole text, wherever the lines were divided.
    std::string Joined(const VCHTMLViewer* viewer) {
        std::string text;
        for (const std::string& line : viewer->source)
            text += line;
        return text;
    }
    // Gives null when no control has the name or when the control is of another class, so the type
    // asked for must match the one in the layout.
    template <class Control>
    Control* Get(const char* name) {
        return dynamic_cast<Control*>(panel->Find(name));
    }
};

TEST_F(AnalyseQuendaInductionUITest, ALayoutMissingAControlFailsTheOpen) {
    // The shipped layout is read and changed in memory, so this test keeps following the real file
    // while just one control name is missing.
    std::string layout =
        testsupport::ReadFileBytes(testsupport::SourcePath("media/ui/analysequendainductionui.xml"));
    const size_t at = layout.find("<Name>TipsLabel</Name>");
    // Stops here if the layout no longer names the control this way; the replacement below would
    // otherwise have no valid position.
    ASSERT_NE(at, std::string::npos);
    // 22 is the length of the whole element searched for: 6 for the opening tag, 9 for the name
    // and 7 for the closing tag.
    layout.replace(at, 22, "<Name>TipsLabelX</Name>");
    WriteLayout("analysequendainductionui.xml", layout);
    auto* broken = new AnalyseQuendaInductionUI(&owner);  // its manager deletes it once it closes
    EXPECT_FALSE(broken->Open(false));
    manager->Update(0.0f);
}

TEST_F(AnalyseQuendaInductionUITest, TheAreaRegistersThePanelInPlaceOfItsStandIn) {
    RegisterAnalysisScreens();
    // The panel is made by name, as the stock page would ask for it. It is never opened here, so
    // the test owns it and the pointer deletes it.
    std::unique_ptr<CustomUI> made = MakeAnalysisPanel("AnalyseQuendaInductionUI", owner);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), "AnalyseQuendaInductionUI");
}

TEST_F(AnalyseQuendaInductionUITest, TheCommentaryBuildsEveryListedSectionWithFullColumns) {
    FillCompany();
    FillScores("2330", 12, "1");
    OpenPanel();
    // Rebuilding directly makes the sections from the lists as they stand now, without waiting for
    // a reply from the data services.
    panel->RebuildSections();
    // Text 8000 is a comma-separated list of text ids, one for each state section, in the order in
    // which the sections must appear.
    std::string list;
    GetText(list, 8000);
    const std::vector<int32_t> ids = IntTokenList(list, ',').values;
    ASSERT_EQ(panel->GetStateSections().size(), ids.size());
    // With an empty list the sizes would match at zero and the loop below would check nothing.
    ASSERT_FALSE(ids.empty());
    for (size_t i = 0; i < ids.size(); ++i) {
        const InductionSection& section = *panel->GetStateSections()[i];
        std::string title;
        GetText(title, ids[i]);
        // The section holds the title with its link prefix taken off, so the table's text goes
        // through the same parser before it is compared.
        EXPECT_EQ(section.title, quenda::ParseStateTitle(title).title);
        const size_t n = section.ruleCodes.size();
        // A section without rules would meet the column checks below trivially, so at least one
        // rule is required.
        EXPECT_GT(n, 0u);
        // Every shown column has an entry for every rule, whatever the evaluators appended.
        EXPECT_GE(section.valueTexts.size(), n);
        EXPECT_GE(section.commentTexts.size(), n);
        EXPECT_GE(section.gradeTexts.size(), n);
    }
    // The number of intro sections is a text too: text 8050 is parsed as a number and must match
    // what the panel built.
    std::string count;
    GetText(count, 8050);
    int32_t intro = 0;
    ParseInt(count, intro);
    ASSERT_EQ(panel->GetIntroSections().size(), static_cast<size_t>(intro));
    for (const auto& section : panel->GetIntroSections()) {
        // Unlike a state section, where the link is optional, an intro section must have an
        // explanation to open.
        EXPECT_GT(section->infoTextId, 0);
        EXPECT_GE(section->commentTexts.size(), section->ruleCodes.size());
        EXPECT_GE(section->noteTexts.size(), section->ruleCodes.size());
    }
    // The section list and the notice exclude each other; the test with a missing list checks the
    // opposite state.
    EXPECT_TRUE(panel->Find("StateListPanel")->visible);
    EXPECT_FALSE(panel->Find("NoneLabel")->visible);

    // The profile's texts are the company's own, escaped before they become HTML.
    const std::string profile = Joined(Get<VCHTMLViewer>("BasicViewer"));
    // The ampersand shows that the text was escaped once: a second pass would turn "&lt;" into
    // "&amp;lt;" and the search would fail.
    EXPECT_NE(profile.find("台積 &lt;晶圓&gt; &amp; 封測<br>"), std::string::npos) << profile;
    EXPECT_NE(profile.find("董&amp;事<br>"), std::string::npos) << profile;
    EXPECT_NE(profile.find("a&lt;b<br>"), std::string::npos) << profile;
    std::string chairman;
    // The heading beside the profile depends on whose name is shown: text 8109 with a chairman,
    // text 8110 once the general manager takes the place.
    EXPECT_EQ(Joined(Get<VCHTMLViewer>("TitleViewer")), GetText(chairman, 8109));

    // Without a chairman the general manager stands in, escaped the same way.
    center.basicDataList.At(0)->text5.clear();
    // The change is made in the record the list already holds; the viewers keep their old HTML
    // until the sections are rebuilt.
    center.basicDataList.At(0)->text6 = "甲<乙>&丙";
    panel->RebuildSections();
    const std::string managed = Joined(Get<VCHTMLViewer>("BasicViewer"));
    EXPECT_NE(managed.find("甲&lt;乙&gt;&amp;丙<br>"), std::string::npos) << managed;
    std::string manager;
    EXPECT_EQ(Joined(Get<VCHTMLViewer>("TitleViewer")), GetText(manager, 8110));
}

// A rule's title names the figure its evaluator reads, in the words the report page's tables use for that
// statement column: column 8 is the contract figure, 12 the book value per share, 33 the share capital, 41
// the turnover, 46 the return on assets, the scaled net figure the tangible value; the yield prices name
// their yields.
TEST_F(AnalyseQuendaInductionUITest, RuleTitlesNameTheStatementFiguresTheirRulesRead) {
    FillCompany();
    FillScores("2330", 12, "1");
    OpenPanel();
    // The text language is shared by the whole program, so the current one is remembered and put
    // back after the entries have been collected.
    const int32_t language = GetTextLanguage();
    SetTextLanguage(1);
    // The entries are read from the text table during the rebuild, so the language has to be set
    // before it. The words searched for below are those of language 1.
    panel->RebuildSections();
    std::vector<std::string> entries;
    // State and intro rules go into one list, because a code may appear in either kind of section
    // and must name its figure in both.
    for (const auto* sections : {&panel->GetStateSections(), &panel->GetIntroSections()})
        for (const auto& section : *sections)
            entries.insert(entries.end(), section->ruleCodes.begin(), section->ruleCodes.end());
    // The entries are copies, so the language can go back before the checks run, and a failed
    // check leaves nothing changed for the next test.
    SetTextLanguage(language);
    struct Case {
        const char* code;
        const char* word;
    };
    const Case cases[] = {
        {"15", "合約負債"}, {"16", "合約負債"}, {"17", "合約負債"}, {"24", "股本"},
        {"25", "有形淨值"}, {"26", "有形淨值"}, {"30", "資產報酬"}, {"32", "7％"},
        {"33", "3％"},      {"34", "ROE"},      {"35", "成長"},     {"61", "每股淨值"},
        {"62", "淨值比"},   {"72", "昂貴"},     {"73", "合理"},     {"74", "週轉"},
    };
    for (const Case& c : cases) {
        int found = 0;
        for (const std::string& entry : entries) {
            // An entry begins with its rule code, and a match is accepted at position 0 only; the
            // same digits further on in a title do not count.
            if (entry.rfind(c.code, 0) != 0)
                continue;
            ++found;
            EXPECT_NE(entry.find(c.word), std::string::npos) << c.code << ": " << entry;
        }
        // A code that no section lists would pass the loop without a single comparison, so at
        // least one entry must have been found.
        EXPECT_GT(found, 0) << c.code;
    }
}

TEST_F(AnalyseQuendaInductionUITest, MissingFinancialDataShowsTheNoticeAndNoSection) {
    FillCompany();
    // The other lists stay filled, which shows that one missing list is enough to hold back the
    // whole commentary.
    center.seasonDividendList.Clear();
    OpenPanel();
    panel->RebuildSections();
    EXPECT_TRUE(panel->GetStateSections().empty());
    EXPECT_TRUE(panel->GetIntroSections().empty());
    EXPECT_TRUE(panel->Find("NoneLabel")->visible);
    EXPECT_FALSE(panel->Find("StateListPanel")->visible);
}

TEST_F(AnalyseQuendaInductionUITest, SectionsAreLaidOutRowByRowAndTileRowByTileRow) {
    OpenPanel();
    const VisualComponent* tips = panel->Find("TipsPanel");
    const VisualComponent* intro = panel->Find("IntroductPanel");
    const VisualComponent* name = panel->Find("TipsNameLabel");
    const VisualComponent* sub = panel->Find("SubLabel");
    const VisualComponent* seperate = panel->Find("SeperateLabel");
    // The distance from the intro panel's top edge to its first tile is also the space added for
    // each row of tiles.
    const int32_t gap = tips->top - intro->top;
    // Reaches from the top of the intro panel to the bottom of the name label, the part of a
    // section's height that does not depend on its entries.
    const int32_t titleBar = name->top - intro->top + name->height;
    // Three tiles stand side by side, and a started row counts in full: 7 entries need 3 rows, 6
    // need exactly 2, and none leaves just the title bar.
    const struct {
        size_t entries;
        int32_t tileRows;
    } cases[] = {{7, 3}, {6, 2}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        panel->IntroSectionsForTest().clear();
        panel->StateSectionsForTest().clear();
        for (auto* sections : {&panel->IntroSectionsForTest(), &panel->StateSectionsForTest()}) {
            auto section = std::make_unique<InductionSection>();
            // The heights depend on the number of rules and not on their words, so the same code
            // is repeated.
            section->ruleCodes.assign(c.entries, "01x");
            sections->push_back(std::move(section));
        }
        panel->LayoutSections(true);
        // For 7 entries this is the title bar plus three times the tile height and gap.
        EXPECT_EQ(panel->GetIntroSections()[0]->height, titleBar + c.tileRows * (tips->height + gap))
            << c.entries;
        // A state section is the part above its first row plus one row per rule; without rules
        // that upper part remains.
        EXPECT_EQ(panel->GetStateSections()[0]->height,
                  sub->top - seperate->top + static_cast<int32_t>(c.entries) * sub->height)
            << c.entries;
        // The first section starts where the head panel stands in the layout, converted to the
        // list panel's own coordinates.
        EXPECT_EQ(panel->GetStateSections()[0]->top,
                  panel->Find("HeadPanel")->top - panel->Find("StateListPanel")->top);
    }
}

// The main frame, noting the explanation pages asked of it.
class InductionWarningHost : public screenhost::RecordingPageHost {
public:
    // Keeps the texts instead of opening a page, so the test can count the requests and compare
    // what they would show.
    void OpenWarningPage(const std::vector<std::string>& texts) override { warnings.push_back(texts); }
    std::vector<std::vector<std::string>> warnings;
};

TEST_F(AnalyseQuendaInductionUITest, APressOnALinkedTitleOrRowOpensItsExplanation) {
    InductionWarningHost warnings;
    SetPageHost(&warnings);
    OpenPanel();
    // Adds a section of three rules straight to the panel's own list, so the links under test do
    // not depend on the text table.
    auto add = [&](int32_t info, int32_t rowInfo, int32_t rowIndex) {
        auto section = std::make_unique<InductionSection>();
        section->title = "t";
        section->infoTextId = info;
        section->rowInfoTextId = rowInfo;
        section->rowInfoIndex = rowIndex;
        section->ruleCodes = {"01a", "02b", "03c"};
        panel->StateSectionsForTest().push_back(std::move(section));
    };
    add(7931, 0, 0);  // a title link
    add(0, 7932, 1);  // a link on row 1
    add(0, 0, 0);     // no link
    // The sections get their tops here, and the presses below are worked out from them, so the
    // layout must follow the last section added.
    panel->LayoutSections(true);
    VisualComponent* list = panel->Find("StateListPanel");
    const VisualComponent* title = panel->Find("SeperateLabel");
    const VisualComponent* sub = panel->Find("SubLabel");
    const auto& sections = panel->GetStateSections();
    // Takes a position in the coordinates of the layout's labels and hands it over relative to the
    // list panel, as the handler expects it.
    auto press = [&](int32_t x, int32_t y) {
        VCEventArgs args;
        args.x = x - list->left;
        args.y = y - list->top;
        panel->OnStateListPress(list, args);
    };
    const int32_t x = title->left + 4;
    // The labels are the templates for all sections, so a section's title lies at the label's
    // place moved down by the section's top. Half the height aims at the middle of the title.
    press(x, sections[0]->top + title->top + title->height / 2);
    // One full row height further down leads past row 0 to the middle of row 1, the row that
    // carries the link.
    press(sub->left + 4, sections[1]->top + sub->top + sub->height + sub->height / 2);
    press(sub->left + 4, sections[1]->top + sub->top + sub->height / 2);  // row 0 carries no link
    press(x, sections[2]->top + title->top + title->height / 2);
    std::string first, second;
    GetText(first, 7931);
    GetText(second, 7932);
    // Of the four presses two hit a link; the unlinked row and the unlinked section must not open
    // anything.
    ASSERT_EQ(warnings.warnings.size(), 2u);
    EXPECT_EQ(warnings.warnings[0], std::vector<std::string>{first});
    EXPECT_EQ(warnings.warnings[1], std::vector<std::string>{second});
    // The fixture's host goes back in place before the local one is destroyed at the end of the
    // test.
    SetPageHost(&host);
}

TEST_F(AnalyseQuendaInductionUITest, SummaryLabelsFollowTheScoresAndBlankWithoutThem) {
    FillCompany();
    FillScores("2330", 20, "2");
    // The price is compared with the PE levels and with the net-worth levels, so it alone decides
    // both band labels.
    owner.lastPrice_ = 25.0f;
    OpenPanel();
    panel->RebuildSections();
    std::string years;
    GetText(years, 8177, 20);
    // The button for the continuous years takes the screening record's dividend figure, 20, in the
    // wording of text 8177 followed by a plus sign; its second copy shows the same.
    EXPECT_EQ(Get<VCButton>("ContinuousButton")->caption, years + "+");
    EXPECT_EQ(Get<VCButton>("HContinuousButton")->caption, years + "+");
    EXPECT_EQ(Get<VCLabel>("FrictionLabel")->caption, "2");
    std::string facial;
    EXPECT_EQ(Get<VCLabel>("FrictionDescLabel")->caption, GetText(facial, 8174));
    EXPECT_TRUE(Get<VCButton>("EarnButton")->down);
    // PE levels 10..50: 25 lies below the third, band 2; the net-worth levels 1..5 are all below: band 4.
    std::string band;
    EXPECT_EQ(Get<VCLabel>("FluidLabel0")->caption, GetText(band, 16, 2));
    EXPECT_EQ(Get<VCLabel>("FluidLabel1")->caption, GetText(band, 16, 4));
    std::string level;
    // The level expected in the first label is 20.0, which equals the second of the PE levels set
    // above, not the first one, 10.
    EXPECT_EQ(Get<VCLabel>("PeLabel0")->caption, GetText(level, 9, 20.0));

    // Another stock without a screening record: nothing of the first stays on show.
    owner.SetStock("2317");
    FillCompany("2317");
    // The screening list still holds the record of 2330, so blank labels also show that the lookup
    // compares the stock number.
    panel->RebuildSections();
    EXPECT_EQ(Get<VCButton>("ContinuousButton")->caption, "");
    EXPECT_EQ(Get<VCLabel>("FrictionLabel")->caption, "");
    EXPECT_EQ(Get<VCLabel>("PeLabel0")->caption, "");
    EXPECT_FALSE(Get<VCButton>("EarnButton")->down);
}

TEST_F(AnalyseQuendaInductionUITest, AnEtfShowsItsIndustriesByShareAndItsCompaniesByWeight) {
    owner.SetStock("0052");
    // The order is deliberately not that of the weights. By industry the weights add up to 60 + 25
    // = 85 for 半導體 and 15 + 0 = 15 for 電子, so sorting has to swap the two.
    const struct {
        const char* code;
        const char* industry;
        float weight;
    } holdings[] = {{"2308", "電子", 15.0f},
                    {"2330", "半導體", 60.0f},
                    {"3711", "電子", 0.0f},
                    {"2454", "半導體", 25.0f}};
    for (const auto& h : holdings) {
        RefPtr<datacenter::ETF_ShareHolding> row =
            Add<datacenter::ETF_ShareHolding>(center.etfShareHoldingList, "0052");
        row->text1 = "20261201";
        row->text3 = h.code;
        row->text4 = std::string("name") + h.code;
        row->text5 = h.industry;
        // Both figures carry the weight here. Further down figure2 alone is cleared and the
        // industry shares drop to 0 with it.
        row->figure1 = h.weight;
        row->figure2 = h.weight;
    }
    OpenPanel();
    panel->RebuildSections();
    const auto& industries = panel->GetEtfIndustries();
    ASSERT_EQ(industries.size(), 2u);
    EXPECT_EQ(industries[0].name, "半導體");
    // Shares are fractions of the total weight: 85 of 100 gives 0.85.
    EXPECT_FLOAT_EQ(industries[0].share, 0.85f);
    EXPECT_EQ(industries[0].index, 1);  // its colour stays the one of its first holding's order
    EXPECT_FLOAT_EQ(industries[1].share, 0.15f);
    ASSERT_EQ(panel->GetEtfCompanies().size(), 4u);
    // By falling weight the companies are 2330 with 60, 2454 with 25, 2308 with 15 and 3711 with
    // 0; a weight of 0 puts a company last but does not drop it.
    EXPECT_EQ(panel->GetEtfCompanies()[0].code, "2330");
    EXPECT_EQ(panel->GetEtfCompanies()[3].code, "3711");
    const VCListBox* companies = Get<VCListBox>("EtfCompanyListBox");
    // The list box is filled cell by cell, four cells to a company, so four companies make 16
    // items and item 0 is the first company's name.
    ASSERT_EQ(companies->items.size(), 16u);
    EXPECT_EQ(companies->items[0], "name2330");
    EXPECT_TRUE(companies->visible);
    EXPECT_FALSE(panel->Find("NoIndustryLabel")->visible);
    EXPECT_TRUE(panel->GetStateSections().empty());
    // The label's hint holds the wording that stands before the date, and the date is the
    // holdings' text1 as it was delivered.
    EXPECT_EQ(Get<VCLabel>("EtfUpdateLabel")->caption, panel->Find("EtfUpdateLabel")->hint + "20261201");

    // Weights that are all 0: no sector, no NaN share, no "nan" text.
    for (size_t i = 0; i < center.etfShareHoldingList.Size(); ++i)
        center.etfShareHoldingList.At(i)->figure2 = 0.0f;
    panel->RebuildSections();
    for (const etf::IndustrySlice& slice : panel->GetEtfIndustries()) {
        EXPECT_EQ(slice.share, 0.0f);
        EXPECT_TRUE(slice.outline.empty());
    }
    for (const std::string& item : Get<VCListBox>("EtfIndustryListBox")->items)
        EXPECT_EQ(item.find("nan"), std::string::npos) << item;
}

TEST_F(AnalyseQuendaInductionUITest, AnEtfWithoutHoldingsShowsBothNotices) {
    owner.SetStock("0052");
    OpenPanel();
    panel->RebuildSections();
    EXPECT_TRUE(panel->Find("NoIndustryLabel")->visible);
    EXPECT_TRUE(panel->Find("NoCompanyLabel")->visible);
    EXPECT_TRUE(panel->GetEtfIndustries().empty());
}

TEST_F(AnalyseQuendaInductionUITest, SignalRowsAreNewestFirstWithOneDateHeadingPerDate) {
    OpenPanel();
    // The list is filed under the panel's stock; without this name its signals would be ignored,
    // as the end of the test shows.
    center.strategyHistoryList1.name = "2330";
    // Added oldest first, with two signals on the same day, so the order has to be reversed and
    // the second of that day must go without a heading.
    for (const char* key : {"2026/11/30 10:00A2330", "2026/12/01 09:05A2330", "2026/12/01 13:00B2330"})
        center.strategyHistoryList1.Add(Signal(key, 0, 10.0f, 0.5f, 5.0f));
    panel->BuildTriggerRows();
    const std::vector<InductionItem>& rows = panel->GetTriggerRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].dateText, "2026/12/01");
    EXPECT_TRUE(rows[0].firstOfDate);
    EXPECT_FALSE(rows[1].firstOfDate);
    EXPECT_EQ(rows[2].dateText, "2026/11/30");
    EXPECT_TRUE(rows[2].firstOfDate);
    // Rows are stacked without a gap: the next one starts at the top of the row before it plus
    // that row's height.
    EXPECT_EQ(rows[1].rowTop, rows[0].rowTop + rows[0].rowHeight);
    EXPECT_FALSE(panel->Find("NoneLabel2")->visible);

    // Signals filed for another stock are not this one's.
    center.strategyHistoryList1.name = "2317";
    panel->BuildTriggerRows();
    EXPECT_TRUE(panel->GetTriggerRows().empty());
    EXPECT_TRUE(panel->Find("NoneLabel2")->visible);
}

TEST_F(AnalyseQuendaInductionUITest, SignalsOtherFamiliesFileInTheSharedListNeverShow) {
    OpenPanel();
    // The other strategy services file their histories of the same stock in the list this panel reads.
    center.strategyHistoryList1.name = "2330";
    // This signal has the origin the panel accepts, so it would appear if one of the messages
    // below caused a rebuild.
    center.strategyHistoryList1.Add(Signal("202612010905J2330", 0, 10.0f, 0.5f, 5.0f));
    for (const datacenter::HistoryOrigin origin :
         {datacenter::HistoryOrigin::kTarvik, datacenter::HistoryOrigin::kMarrowin,
          datacenter::HistoryOrigin::kVeldran}) {
        RefPtr<datacenter::StrategyHistory> other = Signal("202612010910K2330", 0, 10.0f, 0.5f, 5.0f);
        // Key form, stock and prices look like those of an accepted signal, which leaves the
        // origin as the thing that tells them apart.
        other->origin = origin;
        center.strategyHistoryList1.Add(other);
    }
    // Replies to requests of the other strategy services, which arrive while the shared list
    // already holds signals of this stock.
    const int32_t messages[] = {GameCenter::kMsgTarvikStrategyHistory,
                                GameCenter::kMsgTarvikJokerHistoryBySymbol, GameCenter::kMsgVeldranHistory,
                                GameCenter::kMsgMarrowinHistory};
    for (const int32_t message : messages) {
        // Names the message in a failure, since the check is the same for all of them.
        SCOPED_TRACE(message);
        Send(message);
        EXPECT_TRUE(panel->GetTriggerRows().empty());
    }
    // The Skelvar row was there to be taken: only a reply of the panel's own request rebuilds the list, and
    // then with none of the other services' signals.
    panel->BuildTriggerRows();
    // Four signals are in the list, three of them from other services, so one row remains.
    EXPECT_EQ(panel->GetTriggerRows().size(), 1u);
}

TEST_F(AnalyseQuendaInductionUITest, TheGroupTabShowsTheGroupButtonAndAnUnpairedPickChangesNothing) {
    OpenPanel();
    auto* tab1 = Get<VCButton>("FuncButton1");
    auto* groups = Get<VCListBox>("GroupListBox");
    auto* types = Get<VCListBox>("GroupIndexListBox");
    // The test picks both index 0 and index 1, so fewer than two groups would leave it nothing to
    // switch between.
    ASSERT_GE(groups->items.size(), 2u);
    panel->SelectFuncTab(tab1, {});
    EXPECT_EQ(panel->GetTabIndex(), 1);
    EXPECT_TRUE(tab1->down);
    EXPECT_TRUE(panel->Find("StrategyButton")->visible);
    const VisualComponent* button = panel->Find("StrategyButton");
    // With the group button on show the item list has to start below it; back on the first tab it
    // moves up to the button's own top.
    EXPECT_EQ(panel->Find("ItemListPanel")->top, button->top + button->height);
    int32_t first = 0;
    // The type in force must be the code at the same index as the selected name, since the two
    // list boxes are paired by position.
    ParseInt(types->items[static_cast<size_t>(groups->rowIndex)], first);
    EXPECT_EQ(panel->GetGroupType(), first);

    // The drop-down opens and closes with the group button.
    panel->OnStrategyButton(nullptr, {});
    EXPECT_TRUE(groups->visible);
    EXPECT_TRUE(Get<VCButton>("OpenButton")->down);
    // The row is set by hand and the handler called afterwards, the order in which a click on the
    // list would do it.
    groups->rowIndex = 1;
    panel->OnGroupSelected(groups, {});
    EXPECT_FALSE(groups->visible);
    int32_t second = 0;
    ParseInt(types->items[1], second);
    EXPECT_EQ(panel->GetGroupType(), second);
    EXPECT_EQ(Get<VCButton>("StrategyButton")->caption, quenda::ItemText(groups->items[1]));

    // No pick, or type codes that no longer pair with the names: the group stays.
    groups->rowIndex = -1;
    panel->OnGroupSelected(groups, {});
    EXPECT_EQ(panel->GetGroupType(), second);
    groups->rowIndex = 0;
    // Taking away the last code leaves index 0 valid in both lists, so the pick can be refused
    // only because their lengths differ.
    types->items.pop_back();
    panel->OnGroupSelected(groups, {});
    EXPECT_EQ(panel->GetGroupType(), second);

    panel->SelectFuncTab(Get<VCButton>("FuncButton0"), {});
    EXPECT_EQ(panel->GetTabIndex(), 0);
    EXPECT_FALSE(panel->Find("StrategyButton")->visible);
    EXPECT_EQ(panel->Find("ItemListPanel")->top, button->top);
}

}  // namespace
