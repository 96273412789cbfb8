// The tag vocabulary: tag names, attribute and style lookups, colours and sizes, and the items the field and
// paragraph tags make.
#include "controls/html/HTMLTags.h"

#include "controls/html/HTMLTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how tag text turns into values and items, at two levels. The plain tests hand single
// strings to the readers for names, attributes, styles, colours and sizes, and need no display.
// The fixture tests parse whole markup into a document and then read its items or lines, with a
// display current whose bytes are 8 wide and text 16 high, so expected sizes can be worked out by
// hand. Table cases name their input through SCOPED_TRACE, so a failure shows which row broke.
class HTMLTagsTest : public htmltest::HtmlFixture {};

TEST(HTMLTagReaderTest, TagNamesMatchWhateverTheirCase) {
    // Tags are given without their angle brackets. A name ends at a space or at the end of the
    // text, so "bold" is not "b"; after a closing slash, blanks and line breaks are skipped.
    const struct {
        const char* tag;
        const char* name;
        bool match;
        bool closing;
    } cases[] = {
        {"font", "font", true, false},
        {"FONT COLOR=red", "font", true, false},
        {"/b", "b", true, true},
        {"/ \r\n b", "b", true, true},
        {"br/", "br", false, false},  // the slash belongs to the name
        {"b\tx", "b", false, false},  // a TAB does not end the name
        {"bold", "b", false, false},
        {"", "b", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Starts as the opposite of the expected flag, so a match that forgets to set it fails.
        bool closing = !c.closing;
        EXPECT_EQ(MatchTagName(c.tag, c.name, closing), c.match);
        if (c.match) {
            EXPECT_EQ(closing, c.closing);
        }
    }
}

TEST(HTMLTagReaderTest, AttributesAreFoundByNameInAnyCaseAndReadFromTheTag) {
    // A missing attribute reads as empty, and an unclosed quote runs to the end of the tag. The
    // name asked for is not lowered, so "HREF" misses a lowered attribute yet finds one that kept
    // its case behind an earlier "=".
    const struct {
        const char* tag;
        const char* name;
        const char* value;
    } cases[] = {
        {"FONT COLOR=#00ff00", "color", "#00ff00"},
        {"font color = #00ff00", "color", ""},           // spaces around "=" hide it
        {"font bgcolor=red color=blue", "color", "blue"},  // the tail of a longer name is passed over
        {"font bgcolor=red", "color", ""},
        {"img src=\"a b.png\" x=1", "src", "a b.png"},
        {"img src=a b.png", "src", "a"},
        {"img src=\"open", "src", "open"},
        {"a href=Mixed?Case=1", "href", "Mixed?Case=1"},
        {"a title='x y'", "title", "'x"},                // single quotes mean nothing
        {"input\tname=q\nvalue=v", "name", "q\nvalue=v"},  // a value ends only at a space
        // Only names are lowered: after an "=" the case stays up to the next blank.
        {"a x=HREF=1 href=2", "href", "2"},
        {"a x=href=1 href=2", "href", "1"},
        {"A HREF=x", "HREF", ""},
        {"a x=HREF=1", "HREF", "1"},
        {"a b=1 x y=2", "x y", "2"},  // a name with a blank in it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(GetTagAttribute(c.tag, c.name), c.value);
    }
}

TEST(HTMLTagReaderTest, StylePropertiesSkipLongerNamesAndLeadingSpaces) {
    // A hyphen or underscore before the name makes it part of a longer one. Spaces after the colon
    // are dropped, but one before the semicolon stays: "10pt ".
    const struct {
        const char* style;
        const char* name;
        const char* value;
    } cases[] = {
        {"color: red; font-size:12px", "color", "red"},
        {"background-color:red;color:blue", "color", "blue"},
        {"Font-Size:  10pt ;", "font-size", "10pt "},
        {"list_style-type:x", "style-type", ""},
        {"text-align:center", "align", ""},
        {"", "color", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(GetStyleProperty(c.style, c.name), c.value);
    }
}

TEST(HTMLTagReaderTest, ColoursSwapRedAndBlueAndRefuseWhatDoesNotFit) {
    // Red ends up in the low byte, and -1 means no colour. Short forms are not widened: "#123" is
    // 0x000123, whose bytes 00, 01, 23 swap to 0x230100. A top byte up to 7f is kept; 80 no longer
    // fits a positive int32_t.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"#ff0000", 0x000000ff}, {"red", 0x000000ff},       {"Red", -1},
        {"#80ff0000", -1},       {"#7fff0000", 0x7f0000ff}, {"#123", 0x230100},
        {"#", -1},               {"#zz", -1},               {"#ffffffffff", -1},
        {"orange", 0x0080ff},    {"purple", 0x800040},      {"", -1},
        {"#-1", -1},             {"#0x10", 0x100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseHtmlColor(c.text), c.value);
    }
}

TEST(HTMLTagReaderTest, FontSizesReadPointsPixelsAndIndexes) {
    // Pixels count three quarters of a point: 12px gives 9. Bare 1, 3 and 6 are indexes giving 8,
    // 12 and 24, while 7 is already taken as points.
    const struct {
        const char* text;
        int32_t size;
    } cases[] = {
        {"3", 12},   {"7", 7},     {"12px", 9},  {"10pt", 10}, {"1", 8},     {"6", 24},
        {"", 0},     {"abc", 0},   {"-4", -4},   {"99999999999999", kHtmlMaxBox},
        {"16 px", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseHtmlFontSize(c.text), c.size);
    }
}

TEST_F(HTMLTagsTest, FontSizesAreAbsoluteOrRelativeToTheSizeInForce) {
    // The size in force starts at 12, so +2 gives 14. Index 5 sets 20, and +2 inside it gives 22.
    // A size of 0 changes nothing.
    const struct {
        const char* source;
        int32_t size;
    } cases[] = {
        {"<font size=3>x", 12}, {"<font size=7>x", 7},    {"<font size=12px>x", 9},
        {"<font size=10pt>x", 10}, {"<font size=+2>x", 14}, {"<font size=-2>x", 10},
        {"<font size=5><font size=+2>x", 22}, {"<font size=0>x", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        HTMLDocument document;
        document.Parse(c.source, 0);
        const std::vector<HTMLItem*> items = document.CollectItems();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->fontSize, c.size);
    }
}

TEST_F(HTMLTagsTest, InputTagsMakeFieldItemsSizedFromTheDocumentFont) {
    // A submit button is three bytes wider than its value: "Search" gives (6 + 3) * 8 = 72. Text
    // fields default to 20 columns, text areas to 20 by 5, and a hidden field takes no room.
    const struct {
        const char* source;
        int32_t kind;
        const char* text;
        int32_t width;
        int32_t height;
    } cases[] = {
        {"<input type=submit name=go value=Search>", kHTMLSubmit, "go=Search", 9 * 8, 16 + 8},
        {"<input type=SUBMIT name=go>", kHTMLSubmit, "go=", 3 * 8, 16 + 8},
        {"<input name=q size=5>", kHTMLTextField, "q=", 5 * 8, 16 + 8},
        {"<input name=q value=abc>", kHTMLTextField, "q=abc", 20 * 8, 16 + 8},
        {"<input type=checkbox name=c>", kHTMLCheckBox, "c=", 24, 20},
        {"<input type=hidden name=h value=1>", kHTMLHidden, "h=1", 0, 0},
        {"<textarea cols=10 rows=3>abc</textarea>", kHTMLTextArea, "=abc", 10 * 8, 3 * 16},
        {"<textarea name=t></textarea>", kHTMLTextArea, "t=", 20 * 8, 5 * 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        HTMLDocument document;
        document.Parse(c.source, 0);
        const HTMLItem* field = nullptr;
        // Text runs are passed over, so only the field's own item is compared.
        for (const HTMLItem* item : document.CollectItems()) {
            if (item->kind != kHTMLText)
                field = item;
        }
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->kind, c.kind);
        EXPECT_EQ(field->text, c.text);
        EXPECT_EQ(field->width, c.width);
        EXPECT_EQ(field->height, c.height);
    }
}

TEST_F(HTMLTagsTest, AParagraphStartsANewLineOnlyAfterText) {
    HTMLDocument document;
    // Room for 25 bytes, so only the paragraph tags can break these lines.
    document.width = 200;
    document.Parse("ab<p align=center>cd</p><p style=\"text-align: right\">ef", 0);
    ASSERT_EQ(htmltest::LineTexts(document), (std::vector<std::string>{"ab", "cd", "ef"}));
    EXPECT_EQ(document.lines[0]->align, 0);
    EXPECT_EQ(document.lines[1]->align, 2);
    EXPECT_EQ(document.lines[2]->align, 1);

    // With no text before it, the paragraph aligns the line already there instead of leaving an
    // empty one above.
    HTMLDocument centred;
    centred.Parse("<p align=center>x", 0);
    ASSERT_EQ(centred.lines.size(), 1u);
    EXPECT_EQ(centred.lines[0]->align, 2);
}

TEST_F(HTMLTagsTest, LinksMarkTheirRunsUntilAnyLinkCloses) {
    HTMLDocument document;
    // Links do not nest: the second opening replaces "one", and the first close clears the link.
    // "c" and "d" then share the same state and join into one run.
    document.Parse("<a href=one>a<a href=two>b</a>c</a>d", 0);
    const std::vector<HTMLItem*> items = document.CollectItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->link, "one");
    EXPECT_EQ(items[1]->link, "two");
    EXPECT_EQ(items[2]->text, "cd");  // the inner close ended the outer link too
    EXPECT_EQ(items[2]->link, "");
}

}  // namespace
