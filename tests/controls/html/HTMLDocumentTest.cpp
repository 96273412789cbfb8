// The HTML document: text and entities, line breaking, tags that make lines, lists, the layout pass, limits
// on markup numbers and nesting, re-wrapping without a parse, and the document's own life.
#include "controls/html/HTMLDocument.h"

#include "controls/html/HTMLTags.h"
#include "controls/html/HTMLTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using htmltest::AllText;
using htmltest::LineTexts;
using htmltest::TextLines;
using Lines = std::vector<std::string>;

class HTMLDocumentTest : public htmltest::HtmlFixture {
protected:
    // A fresh document of the given layout width parsed from the source.
    std::unique_ptr<HTMLDocument> Parse(const std::string& source, int32_t width = 800, int32_t maxLines = 0) {
        // The width has to be set before Parse, which breaks lines while it reads. A line limit of
        // 0 means no limit.
        auto document = std::make_unique<HTMLDocument>();
        document->width = width;
        document->Parse(source, maxLines);
        return document;
    }

    // The runs of the document, in order.
    static std::vector<const HTMLItem*> Runs(HTMLDocument& document) {
        // The pointers lead into the document, so they are good only while it lives and its lines
        // are not rebuilt.
        std::vector<const HTMLItem*> out;
        for (const HTMLItem* item : document.CollectItems()) {
            // Leaves out images and form fields, which are items of the same lines.
            if (item->kind == kHTMLText)
                out.push_back(item);
        }
        return out;
    }
};

TEST_F(HTMLDocumentTest, TextTagsAndEntitiesGiveTheShownText) {
    // An entity name ends at a character that cannot belong to it. In "a&amp b" the space ends
    // "amp", which is known and gives "&". In "AT&T" the name "T" runs to the end of the source,
    // is unknown and vanishes together with its "&".
    const struct {
        const char* source;
        const char* shown;
    } cases[] = {
        {"a<b", "a"},                                 // an unterminated tag still opens
        {"1 < 2 and 3 > 2", "1  2"},                  // " 2 and 3 " is a tag named "2"
        {"<<b>x", "<x"},                              // the first "<" is text
        {"<>x", "<>x"},                               // an empty tag is text
        {"&amp;&lt;&gt;&quot;&nbsp;", "&<>\" "},
        {"&AMP;&#65;&copy;x", "x"},                   // unknown, numeric and wrong-case entities vanish
        {"AT&T", "AT"},
        {"a&amp b", "a& b"},                          // no ";": the next character stays
        {"a\nb\tc\rd", "abcd"},                       // line breaks and tabs never show
        {"<head><title>T</title></head>hidden<body>shown", "shown"},  // nothing shows inside "head"
        {"a<unknown attr=1>b</unknown>c", "abc"},
        {"<a href=\"x>y\">link</a>", "link"},         // ">" inside quotes stays in the tag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(AllText(*Parse(c.source)), c.shown);
    }
}

// The title still makes a run, but one of size 0 and width 0, so the body text starts at x 0 as if
// nothing stood before it.
TEST_F(HTMLDocumentTest, TitleTextIsTheDocumentsAndTakesNoRoom) {
    auto document = Parse("<title>News</title>body");
    EXPECT_EQ(document->title, "News");
    const auto runs = Runs(*document);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->fontSize, 0);
    EXPECT_EQ(runs[0]->width, 0);
    EXPECT_EQ(runs[1]->x, 0);
}

// The title takes the text character by character from each open title tag, entities read and invalid bytes
// replaced, as the runs show it.
TEST_F(HTMLDocumentTest, TitleTextIsTakenCharacterByCharacterFromEveryOpenTitle) {
    // In the nested row "x" is taken once, "a" and "b" twice each while both tags are open, and
    // "c" once more after the inner tag has closed. "d" comes after both and is left out. A tab
    // and an unknown entity add nothing.
    const struct {
        const char* source;
        const char* title;
    } cases[] = {
        {"<title>a&amp;b&lt;\xFF</title>", "a&b<\xEF\xBF\xBD"},
        {"<title>x<title>ab</title>c</title>d", "xaabbc"},  // nested: both take each character in turn
        {"<title>a\tb&unknown;</title>", "ab"},
    };
    for (const auto& c : cases) {
        auto document = Parse(c.source);
        EXPECT_EQ(document->title, c.title) << c.source;
    }
}

// Each bad byte is replaced by itself: a cut-off sequence of two bytes gives two replacement
// characters, and a surrogate of three bytes gives three.
TEST_F(HTMLDocumentTest, InvalidBytesBecomeReplacementCharactersSoRunsStayValid) {
    const struct {
        std::string source;
        std::string shown;
    } cases[] = {
        {"a\xff" "b", "a\xEF\xBF\xBD" "b"},
        {"\xE4\xB8", "\xEF\xBF\xBD\xEF\xBF\xBD"},               // a cut-off sequence
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},               // an overlong "/"
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {std::string("a\0b", 3), "ab"},                         // a NUL would cut the text where drawn
        {"\xE5\x8F\xB0\xE7\xA9\x8D", "\xE5\x8F\xB0\xE7\xA9\x8D"},
    };
    for (const auto& c : cases) {
        // 24 pixels hold three bytes, exactly one ideograph or one replacement character. Lines
        // therefore break all through the text, and a break inside a character would show at once.
        auto document = Parse(c.source, 24);
        EXPECT_EQ(AllText(*document), c.shown);
        // Checked for each run, because the joined text would look right even if a character were
        // split between two runs.
        for (const HTMLItem* run : Runs(*document))
            EXPECT_TRUE(htmltest::IsStrictUtf8(run->text)) << run->text;
    }
}

TEST_F(HTMLDocumentTest, LinesBreakAtTheLastBreakPositionOfTheWordBeingBuilt) {
    // 8 pixels a byte: the width in characters is width / 8.
    const struct {
        // In the first row 48 pixels are six characters: "well-k" fits, "n" does not, and the line
        // goes back to the break before the hyphen. In the third row "one two " fills its 64
        // pixels exactly with the trailing space counted.
        const char* source;
        int32_t width;
        Lines lines;
    } cases[] = {
        {"well-known", 48, {"well", "-known"}},       // before the hyphen
        {"a b", 16, {"a ", "b"}},                     // after the space
        {"one two three", 64, {"one two ", "three"}},
        {"x (y)", 24, {"x ", "(y)"}},
        // Each ideograph is 3 bytes (24 pixels); a line may break after any of them.
        {"\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89", 48, {"\xE4\xB8\x80\xE4\xBA\x8C", "\xE4\xB8\x89"}},
        // A single word longer than the width breaks where it overflows, no character lost.
        {"abcdefghij", 32, {"abcd", "efgh", "ij"}},
        {"<b>x</b> abcdefghij", 40, {"x ", "abcde", "fghij"}},
        // A line closed by a tag keeps its last word.
        {"hello world<center>next</center>", 800, {"hello world", "next"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto document = Parse(c.source, c.width);
        EXPECT_EQ(TextLines(*document), c.lines);
        for (const auto& line : document->lines) {
            // Skips empty lines and a line with a single one-byte item, which has to stay whole
            // even where it is wider than the limit.
            if (line->items.size() > 1 || (line->items.size() == 1 && line->items[0].text.size() > 1)) {
                EXPECT_LE(line->width, c.width);
            }
        }
    }
}

// Separates the width the owner asked for from the width the content needs. Wrapping uses the
// first and must not change it, or a later wrap would run at the shrunken width.
TEST_F(HTMLDocumentTest, TheLayoutPlacesItemsAndShrinksAnUnalignedDocumentToItsContent) {
    auto document = Parse("<b>ab</b>cd<br>efg", 800);
    ASSERT_EQ(TextLines(*document), (Lines{"abcd", "efg"}));
    const auto runs = Runs(*document);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0]->bold);
    EXPECT_EQ(runs[0]->x, 0);
    EXPECT_EQ(runs[1]->x, 16);
    EXPECT_EQ(runs[1]->width, 16);
    EXPECT_EQ(runs[2]->y, 16);
    EXPECT_EQ(document->width, 800);  // the layout width stays the owner's
    // The wider line counts: "ab" and "cd" take 16 pixels each, which makes 32, against 24 for
    // "efg". The height is two lines of 16.
    EXPECT_EQ(document->contentWidth, 32);
    EXPECT_EQ(document->height, 32);

    // A centred line anywhere keeps the content at the layout width and centres that line.
    auto centred = Parse("<p>ab</p><center>cd</center>", 100);
    EXPECT_EQ(centred->contentWidth, 100);
    const auto centredRuns = Runs(*centred);
    ASSERT_EQ(centredRuns.size(), 2u);
    EXPECT_EQ(centredRuns[0]->x, 0);
    // The text is 16 pixels wide, so it starts at (100 - 16) / 2 = 42. The paragraph above it
    // stays at 0, because alignment works line by line.
    EXPECT_EQ(centredRuns[1]->x, (100 - 16) / 2);
    auto right = Parse("<p align=right>ab</p>", 100);
    EXPECT_EQ(Runs(*right)[0]->x, 100 - 16);
}

// One document is parsed three times, each time after being cleared, to show that no title, line
// or height is carried over.
TEST_F(HTMLDocumentTest, AnEmptySourceHasNoHeightAndTheTitleAndSizesStartAgainAtEveryParse) {
    auto document = Parse("<title>First</title>one two");
    EXPECT_EQ(document->height, 16);
    // The open tags go first, because clearing them can still add an item, as a text area left
    // open does. Clearing the lines afterwards removes that as well.
    document->ClearOpenTags();
    document->ClearLines();
    document->Parse("<title>Second</title>", 0);
    EXPECT_EQ(document->title, "Second");
    document->ClearOpenTags();
    document->ClearLines();
    document->Parse("", 0);
    // Even an empty source leaves one line to work with, but that line has no height and so
    // neither has the document.
    ASSERT_EQ(document->lines.size(), 1u);
    EXPECT_EQ(document->lines[0]->height, 0);
    EXPECT_EQ(document->height, 0);
    EXPECT_EQ(document->title, "");
}

TEST_F(HTMLDocumentTest, HeadingsAreBoldWithAGapOfTheirMarginAboveAndBelow) {
    auto document = Parse("<h1>Title</h1>x");
    ASSERT_EQ(LineTexts(*document), (Lines{"", "Title", "", "x"}));
    // The exact product is 16.08, which ends up as 16 whole pixels. The gap is a line of its own
    // without text.
    EXPECT_EQ(document->lines[0]->height, 16);  // 0.67 x 24 points
    EXPECT_TRUE(document->lines[0]->closed);
    const HTMLItem& title = document->lines[1]->items[0];
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.fontSize, 24);
    EXPECT_EQ(title.y, 16);
    EXPECT_EQ(document->lines[2]->height, 16);
    // 16 for the gap above, 16 for the title and 16 for the gap below make 48. The title line is
    // no taller than the others, since the test display measures 16 for any text in this source.
    EXPECT_EQ(document->lines[3]->items[0].y, 48);
    EXPECT_EQ(document->height, 64);
}

TEST_F(HTMLDocumentTest, ClosingTagsCloseTheNewestMatchingInstanceOnly) {
    // The tags overlap: "/b" arrives while "i" is the newest open tag. It takes out the "b"
    // beneath it and leaves the "i" open, so "y" is italic but no longer bold.
    auto document = Parse("<b><i>x</b>y</i>z<strong>w</b>v");
    const auto runs = Runs(*document);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0]->text, "x");
    EXPECT_TRUE(runs[0]->bold && runs[0]->italic);
    EXPECT_EQ(runs[1]->text, "y");
    EXPECT_TRUE(!runs[1]->bold && runs[1]->italic);
    EXPECT_EQ(runs[2]->text, "z");
    EXPECT_TRUE(!runs[2]->bold && !runs[2]->italic);
    EXPECT_EQ(runs[3]->text, "w");
    EXPECT_TRUE(runs[3]->bold);
    EXPECT_EQ(runs[4]->text, "v");  // "/b" closes a "strong" too
    EXPECT_FALSE(runs[4]->bold);
}

TEST_F(HTMLDocumentTest, ListsNumberAndMarkTheirItems) {
    // Builds a list whose outer tag is never closed; the items are numbered all the same.
    auto items = [](const std::string& tag, int32_t count) {
        std::string source = tag;
        for (int32_t i = 0; i < count; ++i)
            source += "<li>x</li>";
        return source;
    };
    const struct {
        std::string source;
        Lines lines;
    } cases[] = {
        {items("<ul>", 2), {"  * x", "  * x"}},
        {items("<ol>", 3), {"  1.x", "  2.x", "  3.x"}},
        {items("<ol style=\"list-style-type:lower-roman\">", 3), {"  i.x", "  ii.x", "  iii.x"}},
        {items("<ol style=\"list-style-type: upper-alpha\">", 2), {"  A.x", "  B.x"}},
        {items("<ul style=\"list-style-type:square\">", 1), {"  - x"}},
        {"<li>x</li>", {"x"}},  // outside a list: no marker
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(TextLines(*Parse(c.source)), c.lines);
    }
}

TEST_F(HTMLDocumentTest, LongListsKeepValidMarkers) {
    std::string source = "<ol style=\"list-style-type:upper-alpha\">";
    for (int32_t i = 0; i < 120; ++i)
        source += "<li>x</li>";
    source += "</ol><ol style=\"list-style-type:upper-roman\">";
    for (int32_t i = 0; i < 101; ++i)
        source += "<li>y</li>";
    const Lines lines = TextLines(*Parse(source));
    // 120 items with letters and 101 with Roman numerals, one line each.
    ASSERT_EQ(lines.size(), 221u);
    // Index 25 is item 26, the last single letter. Item 27 starts the pairs with "AA", item 52 is
    // "AZ" and item 53 "BA".
    EXPECT_EQ(lines[25], "  Z.x");
    EXPECT_EQ(lines[26], "  AA.x");  // letters go on past Z instead of running into "[" and beyond
    EXPECT_EQ(lines[51], "  AZ.x");
    EXPECT_EQ(lines[52], "  BA.x");
    // The second list starts at index 120 and counts from one again, so offset 98 is its item 99.
    EXPECT_EQ(lines[120 + 98], "  XCIX.y");
    EXPECT_EQ(lines[120 + 99], "  C.y");
    EXPECT_EQ(lines[120 + 100], "  y");  // Roman numerals stop at 100
    for (const std::string& line : lines)
        EXPECT_TRUE(htmltest::IsStrictUtf8(line)) << line;
    // 26 single letters and 26 x 26 = 676 pairs make 702, so 702 is the last pair and 703 the
    // first group of three.
    EXPECT_EQ(HList::MarkerText(HList::kLowerLetter, 702), "zz.");
    EXPECT_EQ(HList::MarkerText(HList::kLowerLetter, 703), "aaa.");
    // The largest possible number needs seven letters, which shows that the conversion neither
    // overflows nor cuts its text short.
    EXPECT_EQ(HList::MarkerText(HList::kUpperLetter, INT32_MAX), "FXSHRXW.");
}

TEST_F(HTMLDocumentTest, MaxLinesStopsOnceTheLineAfterTheLastIsBegun) {
    // 16 pixels hold two characters. Parsing stops only when "e" has begun the third line, so one
    // line more than the limit exists and its owner can tell that text was left out.
    auto document = Parse("abcdefgh", 16, 2);
    EXPECT_EQ(TextLines(*document), (Lines{"ab", "cd", "e"}));
    std::string breaks;
    for (int32_t i = 0; i < 1000; ++i)
        breaks += "<br>";
    EXPECT_EQ(Parse(breaks + "x", 800, 3)->lines.size(), 4u);  // lines made by tags count too
}

TEST_F(HTMLDocumentTest, AWordMovedToANewLineLeavesTheNextCharacterOutWhenBothDoNotFit) {
    // "a" 3 pixels, a space 1, "W" 5: "a WW" fills 9 of 10 pixels; the third "W" takes "WW" along, and "WWW"
    // (15) would overrun the width.
    display.metric = [](const std::string& text, int32_t, int64_t& w, int64_t& h) {
        w = 0;
        for (const char c : text)
            w += c == 'a' ? 3 : c == ' ' ? 1 : 5;
        h = 16;
    };
    auto document = Parse("a WWW", 10);
    // "a " is 4 wide and "WW" exactly 10, which still fits. The third "W" would make 15, so it
    // begins a line of its own.
    EXPECT_EQ(TextLines(*document), (Lines{"a ", "WW", "W"}));
    for (const auto& line : document->lines)
        EXPECT_LE(line->width, 10);
}

TEST_F(HTMLDocumentTest, APageFillStretchesItsLineToTheNextPageBoundary) {
    // A fill ends at the next multiple of the page height: at 250 the remainder is 50 and 100 - 50
    // = 50 are added, which puts the text at 300. A page height of zero or less must be caught
    // before the remainder is taken.
    const struct {
        int32_t gap;
        int32_t pageHeight;
        int32_t filled;  // the page-fill line's height
        int32_t next;    // where the following text starts
    } cases[] = {
        {250, 100, 50, 300},
        {300, 100, 100, 400},  // a line starting on a boundary fills a whole page
        {250, 0, 0, 250},      // no page height: nothing to fill and nothing divides by it
        {250, -7, 0, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        HTMLDocument document;
        document.pageHeight = c.pageHeight;
        // The lines are built by hand, with no parse: one of a given height to set the starting
        // point, then the page fill, then the text.
        document.AddLine(c.gap, true);
        ASSERT_TRUE(document.OpenTag("pf"));
        HTMLItem text;
        text.text = "x";
        text.fontSize = 12;
        document.AddItem(text);
        // With no parser at work the last line has not been measured yet, and the layout pass
        // needs its height to place what it holds.
        document.lines.back()->Measure(false);
        document.WrapLines(false);
        ASSERT_EQ(document.lines.size(), 3u);
        EXPECT_EQ(document.lines[1]->items[0].y, c.gap);
        EXPECT_EQ(document.lines[1]->height, c.filled);
        EXPECT_EQ(document.lines[2]->items[0].y, c.next);
    }
}

TEST_F(HTMLDocumentTest, NumbersFromMarkupAreClamped) {
    // Some of these numbers do not fit 32 bits, and others would overflow once multiplied by a
    // character width or added to the size in force. Each has to be limited before it is used in a
    // sum.
    auto document = Parse(
        "<font size=99999>a</font><font size=-99999>b</font><font size=+2147483647>c</font>"
        "<img src=none.png width=99999999999 height=-5 left=3>"
        "<input name=q size=2147483647><textarea cols=2147483647 rows=2147483647></textarea>"
        "<span style=\"line-height:99999999px\">d</span><span style=\"font-size:0\">e</span>");
    const std::vector<HTMLItem*> items = document->CollectItems();
    // Three runs from the font tags, the image, the two fields and one last run. "d" and "e" share
    // that run because neither span changes the style of its text.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0]->fontSize, 200);
    EXPECT_EQ(items[1]->fontSize, 1);
    EXPECT_EQ(items[2]->fontSize, 200);
    EXPECT_EQ(items[3]->kind, kHTMLImage);
    EXPECT_EQ(items[3]->width, kHtmlMaxBox);
    EXPECT_EQ(items[3]->height, 0);
    EXPECT_EQ(items[4]->kind, kHTMLTextField);
    EXPECT_EQ(items[4]->width, kHtmlMaxBox);
    EXPECT_EQ(items[5]->kind, kHTMLTextArea);
    EXPECT_EQ(items[5]->width, kHtmlMaxBox);
    EXPECT_EQ(items[5]->height, kHtmlMaxBox);
    EXPECT_EQ(items[6]->text, "de");  // a size of 0 leaves the size in force
    EXPECT_EQ(items[6]->fontSize, 12);
    EXPECT_GT(document->height, 0);
    // The oversized line height must not break the total either: the sum stays positive and below
    // four of the largest boxes.
    EXPECT_LT(document->height, 4 * kHtmlMaxBox);
}

TEST_F(HTMLDocumentTest, AnImageTakesItsBitmapsSizeOrItsGeometry) {
    // 64 x 32 pixels.
    const std::string path = testsupport::SourcePath("tests/controls/fixtures/sprites/walk.png");
    // In the second tag left and width choose a part of the bitmap. 16 / 64 = 0.25 is where it
    // starts and 32 / 64 = 0.5 is its share of the width. No height is given, so the bitmap's 32
    // is taken.
    auto document = Parse("<img src=\"" + path + "\"><img src=\"" + path + "\" width=32 left=16 align=top>"
                          "<img src=missing.png width=10 height=20>");
    const std::vector<HTMLItem*> items = document->CollectItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_NE(items[0]->bitmap, nullptr);
    EXPECT_EQ(items[0]->width, 64);
    EXPECT_EQ(items[0]->height, 32);
    EXPECT_EQ(items[1]->width, 32);
    EXPECT_EQ(items[1]->height, 32);
    EXPECT_FLOAT_EQ(items[1]->texture[0], 0.25f);
    EXPECT_FLOAT_EQ(items[1]->texture[2], 0.5f);
    // An image that cannot be loaded still takes the room its tag asks for, so the text around it
    // does not move.
    EXPECT_EQ(items[2]->bitmap, nullptr);
    EXPECT_EQ(items[2]->width, 10);
    EXPECT_EQ(items[2]->height, 20);
    EXPECT_EQ(document->lines.back()->valign, 0);
    EXPECT_EQ(items[1]->y, items[0]->y);  // top-aligned line
    EXPECT_EQ(items[1]->x, 64);
}

// The styling of text depends on the open tags, so without a cap each character could cost as much
// as the nesting is deep.
TEST_F(HTMLDocumentTest, DeepNestingIsCappedSoStylingStaysLinear) {
    std::string source;
    for (int32_t i = 0; i < 100000; ++i)
        source += "<b>";
    source += std::string(2000, 'x');
    for (int32_t i = 0; i < 100000; ++i)
        source += "</b>";
    source += "y";
    // The width leaves room for 2000 x 8 = 16000 pixels, so the text stays on one line and gives a
    // single run.
    auto document = Parse(source, 100000);
    // There are far more closing tags than tags kept open. Those that find nothing to close are
    // ignored.
    EXPECT_EQ(document->openTags.size(), 0u);
    const auto runs = Runs(*document);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0]->bold);
    EXPECT_EQ(runs[0]->text.size(), 2000u);
    EXPECT_FALSE(runs[1]->bold);  // the first 128 closings closed everything that was kept open

    std::string tags;
    for (int32_t i = 0; i < 300; ++i)
        tags += "<i>";
    auto open = Parse(tags);
    // Looks at the cap directly: 300 tags are opened, none is closed, and only the allowed number
    // is kept.
    EXPECT_EQ(open->openTags.size(), HTMLDocument::kMaxOpenTags);
}

// Wrapping again works on the existing lines and has to undo the old breaks first, including those
// inside a word too long for the first width. A fresh parse at the second width serves as the
// reference, so no expected layout has to be written down.
TEST_F(HTMLDocumentTest, ReWrappingAtANewWidthMatchesAParseAtThatWidth) {
    const std::string source =
        "<h2>Market close</h2><p>The <a href=\"tw:2330\">index</a> rose 1.2% (a gain of 210 points) on "
        "heavy turnover.</p><p align=center>\xE5\x8F\xB0\xE7\xA9\x8D\xE9\x9B\xBB\xE4\xB8\x8A\xE6\xBC\xB2"
        "</p><ul><li>Electronics led</li><li>Financials <b>lagged</b> behind</li></ul>"
        "supercalifragilisticexpialidocious words<br>end";
    // The pairs go both ways: 640 to 48 adds breaks, while 80 to 1000 has to join lines that were
    // split.
    for (const int32_t first : {80, 200, 640}) {
        for (const int32_t second : {48, 120, 333, 1000}) {
            SCOPED_TRACE(std::to_string(first) + " -> " + std::to_string(second));
            auto document = Parse(source, first);
            const uint64_t before = document->GetGeneration();
            document->width = second;
            document->WrapLines(true);
            // The generation changes with each wrap, so an owner can tell that what it remembers
            // of the old lines is out of date.
            EXPECT_NE(document->GetGeneration(), before);
            auto fresh = Parse(source, second);
            // Stops here if the lines differ; the loop below compares items by index and makes
            // sense only for equal lines.
            ASSERT_EQ(LineTexts(*document), LineTexts(*fresh));
            const auto a = document->CollectItems();
            const auto b = fresh->CollectItems();
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i]->x, b[i]->x) << i;
                EXPECT_EQ(a[i]->y, b[i]->y) << i;
                EXPECT_EQ(a[i]->width, b[i]->width) << i;
            }
            EXPECT_EQ(document->height, fresh->height);
            EXPECT_EQ(document->contentWidth, fresh->contentWidth);
        }
    }
}

// The text between the tags is held by the open tag and becomes a field only when that tag is
// closed or cleared.
TEST_F(HTMLDocumentTest, ATextAreaLeftOpenAddsItsFieldWhenTheTagsAreClearedButNotWhenDestroyed) {
    auto document = Parse("<textarea name=note cols=10 rows=3>abc");
    ASSERT_EQ(document->openTags.size(), 1u);
    document->ClearOpenTags();
    const std::vector<HTMLItem*> items = document->CollectItems();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back()->kind, kHTMLTextArea);
    // The field's text joins the name and the content with an equals sign.
    EXPECT_EQ(items.back()->text, "note=abc");
    // 10 columns of 8 pixels make 80, and 3 rows of 16 make 48.
    EXPECT_EQ(items.back()->width, 80);
    EXPECT_EQ(items.back()->height, 48);

    auto doomed = Parse("<textarea>abc");
    display.ClearCalls();
    // Adding a field would measure text. The destructor must not do that, so both the count of
    // measurements and the list of calls have to stay as they were.
    const uint64_t measures = display.measures;
    doomed.reset();
    EXPECT_EQ(display.measures, measures);
    EXPECT_TRUE(display.Calls().empty()) << display.Describe();
}

TEST_F(HTMLDocumentTest, ParagraphsAreCollectedAtClosedLines) {
    // The second of the two breaks closes a line that has nothing in it, which gives the empty
    // paragraph between "two" and "three".
    auto document = Parse("one<br>two<br><br>three", 800);
    std::vector<std::string> paragraphs;
    document->CollectParagraphs(paragraphs);
    EXPECT_EQ(paragraphs, (Lines{"one", "two", "", "three"}));
    EXPECT_TRUE(document->RemoveLine(0));
    // An index past the end or below zero is refused with false, and nothing is removed.
    EXPECT_FALSE(document->RemoveLine(99));
    EXPECT_FALSE(document->RemoveLine(-1));
}

TEST_F(HTMLDocumentTest, BodyAndFontAttributesStyleTheDocumentAndItsRuns) {
    auto document = Parse("<body bgcolor=#000000 text=#ffffff link=red>"
                          "<font face=Mono color=#00ff00 size=5>a</font><span style=\"font-style:italic;"
                          "text-decoration:underline;color:blue\">b</span><font size=+2>c</font>");
    EXPECT_EQ(document->backgroundColor, 0x000000u);
    EXPECT_EQ(document->textColor, 0xffffffu);
    // Colours are kept with red in the lowest byte: red is 0x0000ff and blue, further down,
    // 0xff0000. Markup has them the other way round.
    EXPECT_EQ(document->linkColor, 0x0000ffu);
    const auto runs = Runs(*document);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0]->face, "Mono");
    EXPECT_EQ(runs[0]->color, 0x0000ff00u);
    EXPECT_EQ(runs[0]->fontSize, 20);
    EXPECT_TRUE(runs[1]->italic && runs[1]->underline);
    EXPECT_EQ(runs[1]->color, 0x00ff0000u);
    // A signed size is added to the size in force, 12 + 2 = 14. The unsigned 5 above is a step on
    // the scale of font sizes and gives 20.
    EXPECT_EQ(runs[2]->fontSize, 14);
    EXPECT_EQ(runs[2]->color, 0u);  // the body's text colour is the document's, taken by its viewer
}

}  // namespace
