// Control properties: text forms of every type, parsing of malformed and out-of-range text, round trips.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "controls/VCProperty.h"
#include "graphics/VCBitmap.h"

namespace {

// The position in this list is the choice's index: "BEVEL_FLAT" is 2.
const std::vector<std::string> kBevelItems = {"BEVEL_NONE", "BEVEL_RAISED", "BEVEL_FLAT"};

// The index is not checked, so tests can also build choices that point outside the items, such as
// -1 or 3.
VCChoice Bevel(int32_t index) {
    VCChoice choice;
    choice.items = kBevelItems;
    choice.index = index;
    return choice;
}

// A property of the given type and starting value that then reads `text`.
template <class T>
VCProperty Parsed(const T& start, const std::string& text) {
    VCProperty property("P", start);
    property.text = text;
    property.FromText();
    return property;
}

// The C library's "%f", the peer for the real text form.
std::string PrintfFixed(double value, const char* format = "%f") {
    // Room for any finite double: the largest has 309 digits before the point, which with sign,
    // point and six decimals makes 317 characters.
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

}  // namespace

TEST(VCPropertyTest, TypedConstructorsWriteTheTextForm) {
    VCFontStyle light;
    light.name = "Helvetica Light";
    VCFontStyle styled;
    styled.name = "Arial";
    styled.size = 14;
    // With all five switches on, the flags read 36f: 4f from the switches, 20 from the horizontal
    // alignment and 300 from the vertical one.
    styled.bold = styled.underline = styled.italic = styled.outline = styled.shadow = true;
    styled.horizontalAlignment = kAlignCenter;
    styled.verticalAlignment = kAlignMiddle;
    styled.textColor = {1, 0, 0, 1};
    styled.shadowColor = {0, 0, 0, 0.5f};
    VCImage picture;
    picture.u = 0.25f;
    picture.vh = 0.5f;
    picture.stretch = true;
    picture.brightness = true;
    picture.color = {2.0f, 0.5f, -1.0f, 1.0f};  // clamped when packed
    picture.flip = 6;                           // masked to 0-3
    picture.rotation = -90.4f;

    struct Case {
        VCProperty property;
        int32_t type;
        std::string text;
    };
    // Packing clamps each channel to 0-1 and cuts off the fraction: 0.5 * 255 = 127.5 becomes 7f.
    // Colours are hex without leading zeros, and blanks in a font name become '%', as blanks
    // separate the parts. A choice outside its items gives an empty text. The "two words" row also
    // guards overload choice, because a string literal converts to bool more readily than to
    // std::string.
    const Case cases[] = {
        {VCProperty("P", int32_t{42}), kPropertyInteger, "42"},
        {VCProperty("P", int32_t{std::numeric_limits<int32_t>::min()}), kPropertyInteger, "-2147483648"},
        {VCProperty("P", 1.5f), kPropertyReal, "1.500000"},
        {VCProperty("P", -0.25f), kPropertyReal, "-0.250000"},
        {VCProperty("P", true), kPropertyFlag, "true"},
        {VCProperty("P", false), kPropertyFlag, "false"},
        {VCProperty("P", "two words"), kPropertyText, "two words"},
        {VCProperty("P", std::vector<std::string>{"a\n", "b\n", "c"}), kPropertyTextList, "a\nb\nc"},
        {VCProperty("P", Bevel(1)), kPropertyChoice, "BEVEL_RAISED"},
        {VCProperty("P", Bevel(-1)), kPropertyChoice, ""},
        {VCProperty("P", Bevel(3)), kPropertyChoice, ""},
        {VCProperty("P", VCColor{1, 0, 0, 1}), kPropertyColor, "ff0000ff"},
        {VCProperty("P", VCColor{1.2f, -0.1f, 0.5f, 1}), kPropertyColor, "ff7f00ff"},
        {VCProperty("P", VCColor{0, 0, 0, 0}), kPropertyColor, "0"},
        {VCProperty("P", light), kPropertyFont, "Helvetica%Light 12 ffffffff ff000000 0"},
        {VCProperty("P", styled), kPropertyFont, "Arial 14 ff0000ff 7f000000 36f"},
        {VCProperty("P", VCImage{}), kPropertyPicture,
         "0.000000 0.000000 1.000000 1.000000 0 ffffffff 0 0 0.00"},
        {VCProperty("P", picture), kPropertyPicture,
         "0.250000 0.000000 1.000000 0.500000 6 ff007fff 0 2 -90.40"},
        {VCProperty("P", "sounds/click.wav", kPropertyFileName), kPropertyFileName, "sounds/click.wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.property.type, c.type) << c.text;
        EXPECT_EQ(c.property.text, c.text);
        EXPECT_EQ(c.property.name, "P");
    }
}

TEST(VCPropertyTest, IntegersParseAsPercentDAndSaturateOutOfRange) {
    struct Case {
        int32_t start;
        const char* text;
        int32_t value;
        const char* normalised;
    };
    // Reading skips leading blanks, takes an optional sign and stops at the first character that
    // is no digit: "  -12xyz" gives -12, and "0x10" gives 0 because it stops at the x. A sign
    // without digits counts as nothing parsed. The last column is the text rewritten from the
    // value, so leftovers vanish from it.
    const Case cases[] = {
        {5, "abc", 5, "5"},  // nothing parsed: the value stays
        {0, "abc", 0, "0"},
        {5, "", 5, "5"},
        {0, "  -12xyz", -12, "-12"},
        {0, "+7", 7, "7"},
        {0, "0x10", 0, "0"},
        {0, "2147483647", 2147483647, "2147483647"},
        {0, "99999999999999999999", std::numeric_limits<int32_t>::max(), "2147483647"},
        {0, "-2147483649", std::numeric_limits<int32_t>::min(), "-2147483648"},
        {3, "-", 3, "3"},
    };
    for (const Case& c : cases) {
        const VCProperty property = Parsed(c.start, c.text);
        EXPECT_EQ(property.intValue, c.value) << c.text;
        EXPECT_EQ(property.text, c.normalised) << c.text;
    }
}

TEST(VCPropertyTest, IntegersAgreeWithTheCLibraryInRange) {
    // Only numbers that fit are listed, since the C standard leaves the result of "%d" undefined
    // when the value does not fit. "12.9" stops at the point, "1e5" at the e, and "+-3" does not
    // parse at all.
    const char* texts[] = {"17", "-0", " \t-400 ", "12.9", "007", "1e5", "+-3", "-2147483648"};
    for (const char* text : texts) {
        // 99 is the start value on both sides, and it differs from every number in the list, so a
        // failed parse can't pass for a successful one.
        int expected = 99;
        const bool parsed = std::sscanf(text, "%d", &expected) == 1;
        const VCProperty property = Parsed(int32_t{99}, text);
        EXPECT_EQ(property.intValue, parsed ? expected : 99) << text;
    }
}

TEST(VCPropertyTest, RealsParseAsPercentFClampedToTheFloatRange) {
    constexpr float kMax = std::numeric_limits<float>::max();
    struct Case {
        float start;
        const char* text;
        float value;
    };
    // Overflow and infinities end at the largest float of their sign, while 1e-999 underflows to
    // zero. The last two rows lie on either side of that limit, about 3.4e38: 3e38 is kept and
    // 4e38 is clamped.
    const Case cases[] = {
        {2.5f, "abc", 2.5f},     {0, "1e3", 1000.0f},  {0, " -.5e-1x", -0.05f}, {0, "+3.25", 3.25f},
        {0, "1e999", kMax},      {0, "-1e999", -kMax}, {0, "1e-999", 0.0f},     {0, "inf", kMax},
        {0, "-infinity", -kMax}, {2.5f, "nan", 2.5f},  // refused: a NaN would poison every size computed from
                                                       // it
        {0, "3e38", 3e38f},      {0, "4e38", kMax},
    };
    for (const Case& c : cases) {
        const VCProperty property = Parsed(c.start, c.text);
        EXPECT_FLOAT_EQ(property.realValue, c.value) << c.text;
        // The text is compared with the printed form of the value actually stored, because the
        // value column is matched only to within a few units in the last place.
        EXPECT_EQ(property.text, PrintfFixed(property.realValue)) << c.text;
    }
}

TEST(VCPropertyTest, RealTextMatchesPrintfAndReadsBackToTheSameText) {
    // The peer is the C library's own "%f" and strtof; both run in the C locale here.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // A fixed seed repeats the same values on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240305);
    std::uniform_real_distribution<float> small(-10.0f, 10.0f);
    std::uniform_real_distribution<float> large(-1e7f, 1e7f);
    for (int i = 0; i < 2000; ++i) {
        // Small values exercise the rounding to six decimals; large ones, up to ten million, have
        // many digits before the point and few or no fraction bits left.
        const float value = i % 2 ? small(random) : large(random);
        VCProperty property("P", value);
        ASSERT_EQ(property.text, PrintfFixed(value)) << value;
        // Read back: the value the C library reads, and after that the text stays put (no drift per save).
        VCProperty read("P", property.text, kPropertyReal);
        // The comparison is with the text's value and not with the original, since six decimals
        // can lose digits of a small float.
        EXPECT_EQ(read.realValue, std::strtof(property.text.c_str(), nullptr));
        std::string text = read.text;
        for (int cycle = 0; cycle < 3; ++cycle) {
            // Each cycle feeds the previous output back in, so even a change of one last digit per
            // save would be caught.
            VCProperty again("P", text, kPropertyReal);
            EXPECT_EQ(again.text, text) << value;
            text = again.text;
        }
    }
    // The values layouts use most stay exactly as written.
    for (const char* text : {"0.500000", "0.100000", "1.000000", "0.375000", "12.750000"}) {
        VCProperty property("P", text, kPropertyReal);
        EXPECT_EQ(property.text, text);
    }
}

TEST(VCPropertyTest, FlagsAreTrueOnlyForTheWordTrue) {
    struct Case {
        bool start;
        const char* text;
        bool value;
    };
    // Only the first word counts, and it has to match whole and in lower case: "  true yes" is
    // true, while "True", "truetrue" and "yes true" are false. Any other word sets the flag to
    // false, but a text of blanks sets nothing, which is why the empty text keeps its start value
    // of true.
    const Case cases[] =
        {
            {false, "true", true},  {true, "True", false},       {true, "1", false},
            {true, "false", false}, {false, "  true yes", true}, {true, "yes true", false},
            {true, "", true},  // no word: the value stays
            {false, " \t ", false}, {false, "truetrue", false},
        };
    for (const Case& c : cases) {
        const VCProperty property = Parsed(c.start, c.text);
        EXPECT_EQ(property.boolValue, c.value) << "'" << c.text << "'";
        EXPECT_EQ(property.text, c.value ? "true" : "false");
    }
}

TEST(VCPropertyTest, TextListsCutAfterEachLineFeedAndDropCarriageReturns) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
        const char* written;
    };
    // Each item keeps its line feed, so joining the items gives the text back without adding
    // separators. A line feed at the end opens no further empty item: "a\r\nb\n" gives two items,
    // not three. A lone carriage return is dropped and leaves no item at all.
    const Case cases[] = {
        {"a\r\nb\n", {"a\n", "b\n"}, "a\nb\n"},
        {"a\nb", {"a\n", "b"}, "a\nb"},
        {"", {}, ""},
        {"\n\n", {"\n", "\n"}, "\n\n"},
        {"\r", {}, ""},
        {"one line", {"one line"}, "one line"},
    };
    for (const Case& c : cases) {
        const VCProperty property("P", c.text, kPropertyTextList);
        EXPECT_EQ(property.listValue, c.items) << c.text;
        EXPECT_EQ(property.text, c.written);
    }
}

TEST(VCPropertyTest, ChoicesMatchTheFirstWordAgainstTheirItems) {
    struct Case {
        int32_t start;
        std::string text;
        int32_t index;
    };
    // A word that matches no item clears the choice to -1, whereas a text without a word leaves it
    // alone. Since -1 is written as an empty text, reading that text again changes nothing.
    const Case cases[] = {
        {0, "BEVEL_FLAT", 2},  {0, "  BEVEL_RAISED extra", 1},
        {2, "bevel_flat", -1},              // case matters
        {2, "NOPE", -1},       {2, "", 2},  // no word: the choice stays
    };
    for (const Case& c : cases) {
        const VCProperty property = Parsed(Bevel(c.start), c.text);
        EXPECT_EQ(property.choiceValue.index, c.index) << c.text;
        EXPECT_EQ(property.text, c.index >= 0 ? kBevelItems[static_cast<size_t>(c.index)] : "");
        EXPECT_EQ(property.choiceValue.items, kBevelItems);
    }

    // Words are cut at 127 characters, so a longer text matches an item of its first 127.
    VCChoice longItems;
    // The 130 x's are cut to 127 and equal the first item. The y item is itself longer than the
    // cut, so no text can match it, not even its own.
    longItems.items = {std::string(127, 'x'), std::string(130, 'y')};
    EXPECT_EQ(Parsed(longItems, std::string(130, 'x')).choiceValue.index, 0);
    EXPECT_EQ(Parsed(longItems, std::string(130, 'y')).choiceValue.index, -1);
}

TEST(VCPropertyTest, ColoursParseAsHexAndSaturate) {
    struct Case {
        const char* text;
        uint32_t packed;
    };
    // Hex digits may follow blanks or a 0x, in either case of letters. "1ffffffff" needs 33 bits
    // and ends at the maximum, while "zz" has no digit to read and leaves the start colour.
    const Case cases[] = {
        {"ff0000ff", 0xff0000ffu},  {"0xFF00FF00", 0xff00ff00u}, {"  80", 0x80u},
        {"zz", 0xff000000u},         // unchanged start value: opaque black
        {"1ffffffff", 0xffffffffu},  // more than 32 bits saturates
        {"-1", 0xffffffffu},         // a minus wraps as %x does
    };
    for (const Case& c : cases) {
        const VCProperty property = Parsed(VCColor{0, 0, 0, 1}, c.text);
        // Each byte becomes a float and is packed again here, so this also checks that cutting off
        // the fraction does not lose one: a byte divided by 255 has to come back as the same byte.
        EXPECT_EQ(PackColor(property.colorValue), c.packed) << c.text;
        char expected[16];
        std::snprintf(expected, sizeof(expected), "%x", c.packed);
        EXPECT_EQ(property.text, expected);
    }
    // The bytes run alpha, blue, green, red from the top: 80 is alpha 128, 40 is blue 64, 20 is
    // green 32 and 10 is red 16.
    const VCProperty half = Parsed(VCColor{}, "80402010");
    EXPECT_FLOAT_EQ(half.colorValue.r, 16 / 255.0f);
    EXPECT_FLOAT_EQ(half.colorValue.g, 32 / 255.0f);
    EXPECT_FLOAT_EQ(half.colorValue.b, 64 / 255.0f);
    EXPECT_FLOAT_EQ(half.colorValue.a, 128 / 255.0f);
}

TEST(VCPropertyTest, FontsParseOnlyWhenEveryPartIsThere) {
    VCFontStyle start;
    start.name = "Start";
    start.size = 9;

    // The five parts are name, size, text colour, shadow colour and flags in hex. Every '%' in the
    // name turns back into a blank.
    const VCProperty full = Parsed(start, "Noto%Sans%CJK 14 ff0000ff 80000000 36f");
    EXPECT_EQ(full.fontValue.name, "Noto Sans CJK");
    EXPECT_EQ(full.fontValue.size, 14);
    EXPECT_EQ(PackColor(full.fontValue.textColor), 0xff0000ffu);
    EXPECT_EQ(PackColor(full.fontValue.shadowColor), 0x80000000u);
    EXPECT_TRUE(full.fontValue.bold && full.fontValue.underline && full.fontValue.italic &&
                full.fontValue.outline && full.fontValue.shadow);
    EXPECT_EQ(full.fontValue.horizontalAlignment, kAlignCenter);
    EXPECT_EQ(full.fontValue.verticalAlignment, kAlignMiddle);
    EXPECT_EQ(full.text, "Noto%Sans%CJK 14 ff0000ff 80000000 36f");

    // Alignments take two bits each; other bits are ignored.
    const VCProperty masked = Parsed(start, "A 10 ffffffff ff000000 fffff080");
    EXPECT_EQ(masked.fontValue.horizontalAlignment, 0);
    EXPECT_EQ(masked.fontValue.verticalAlignment, 0);
    EXPECT_FALSE(masked.fontValue.bold);
    EXPECT_EQ(masked.text, "A 10 ffffffff ff000000 0");

    // The default font has an empty name: the text starts with a blank and still reads back.
    const VCProperty unnamed("P", VCFontStyle{});
    EXPECT_EQ(unnamed.text, " 12 ffffffff ff000000 0");
    // Skipping the leading blank would take "12" for the name and leave one part too few, so the
    // empty name has to be recognised by that blank.
    EXPECT_EQ(Parsed(start, unnamed.text).fontValue, VCFontStyle{});

    // In turn: flags missing, name alone, nothing at all, a size that is no number, and a bad
    // shadow colour. The last has a valid name and size before the error, yet neither may reach
    // the font; a partial result would show up as a difference from the start.
    for (const char* broken :
         {"Arial 14 ff0000ff 80000000", "Arial", "", "Arial x ff ff 0", "Arial 14 ff gg 0"}) {
        const VCProperty property = Parsed(start, broken);
        EXPECT_EQ(property.fontValue, start) << broken;
        EXPECT_EQ(property.text, "Start 9 ffffffff ff000000 0");
    }
}

TEST(VCPropertyTest, FontFlagsMaskTheAlignmentsWhenPacking) {
    VCFontStyle font;
    font.horizontalAlignment = 6;  // out of range: only its two bits are kept, never spilling into shadow
    font.verticalAlignment = -1;
    // 6 & 3 is 2, which at bits 4-5 gives 0x20; -1 & 3 is 3, which at bits 8-9 gives 0x300.
    // Unmasked, 6 would reach bit 6, 0x40, the shadow switch.
    EXPECT_EQ(PackFontFlags(font), 0x320u);
    VCFontStyle back;
    UnpackFontFlags(0x320u, back);
    EXPECT_EQ(back.horizontalAlignment, 2);
    EXPECT_EQ(back.verticalAlignment, 3);
    EXPECT_FALSE(back.shadow);
}

TEST(VCPropertyTest, PicturesParseAllNineFieldsAndKeepTheirBitmap) {
    VCBitmap bitmap;
    VCImage start;
    start.bitmap = &bitmap;
    // A rotation other than the default makes a picture that was reset distinguishable from one
    // that was left alone.
    start.rotation = 45.0f;

    // The fields are u, v, uw, vh, flags, colour, bitmap identity, flip and rotation. Flags 6 sets
    // both stretch and brightness, and flip 7 is masked to 3.
    const VCProperty read = Parsed(start, "0.25 0.5 0.5 0.25 6 80ffffff 1234 7 -90.4");
    const VCImage& image = read.pictureValue;
    EXPECT_FLOAT_EQ(image.u, 0.25f);
    EXPECT_FLOAT_EQ(image.v, 0.5f);
    EXPECT_FLOAT_EQ(image.uw, 0.5f);
    EXPECT_FLOAT_EQ(image.vh, 0.25f);
    EXPECT_TRUE(image.stretch);
    EXPECT_TRUE(image.brightness);
    EXPECT_FLOAT_EQ(image.color.a, 128 / 255.0f);
    EXPECT_EQ(image.flip, 3);
    EXPECT_FLOAT_EQ(image.rotation, -90.4f);
    EXPECT_EQ(image.bitmap, &bitmap);  // the identity in the text is never turned back into a bitmap

    // The first text lacks the rotation, and the last has an unreadable identity. That field must
    // parse even though its value is not used. Comparing the whole picture shows that no field
    // read before the error was stored.
    for (const char* broken : {"0.25 0.5 0.5 0.25 6 80ffffff 1234 7", "", "a b c d 0 0 0 0 0",
                               "0.25 0.5 0.5 0.25 6 80ffffff zz 7 1"}) {
        const VCProperty property = Parsed(start, broken);
        EXPECT_EQ(property.pictureValue, start) << broken;
    }
}

TEST(VCPropertyTest, PictureTextTellsBitmapsApart) {
    VCBitmap first;
    VCBitmap second;
    VCImage a;
    a.bitmap = &first;
    VCImage b = a;
    VCImage c = a;
    c.bitmap = &second;
    // All other fields are equal, so the bitmap alone decides whether the texts differ. That lets
    // a comparison of texts notice an exchanged bitmap, although reading the text can't restore
    // it.
    EXPECT_EQ(VCProperty("P", a).text, VCProperty("P", b).text);
    EXPECT_NE(VCProperty("P", a).text, VCProperty("P", c).text);
    EXPECT_NE(VCProperty("P", a).text, VCProperty("P", VCImage{}).text);

    // A copy shares the bitmap.
    const VCProperty original("P", a);
    const VCProperty copy = original;
    EXPECT_EQ(copy.pictureValue.bitmap, &first);
}

TEST(VCPropertyTest, EveryKindRoundTripsThroughItsText) {
    VCFontStyle font;
    font.name = "Helvetica Bold";
    font.size = 18;
    font.italic = true;
    font.horizontalAlignment = kAlignRight;
    font.verticalAlignment = kAlignBottom;
    // Colours are unpacked from bytes because only such values survive exactly: a channel of 0.5
    // would be written as 7f and come back as 127/255.
    font.textColor = UnpackColor(0xc0102030);
    font.shadowColor = UnpackColor(0x40302010);
    VCImage picture;
    picture.u = 0.125f;
    picture.v = 0.75f;
    picture.uw = 0.5f;
    picture.vh = 0.25f;
    picture.stretch = true;
    picture.color = UnpackColor(0x80ff8040);
    picture.flip = 2;
    // Rotation is written with two decimals, so a value with a single decimal loses nothing.
    picture.rotation = 12.5f;

    // The values are chosen to be exact in their text form: 3.140625 is a binary fraction with six
    // decimals. The text with a double and a trailing blank would show any trimming, and the list
    // contains a line that is only a line feed.
    const VCProperty originals[] = {
        VCProperty("P", int32_t{-123456}),
        VCProperty("P", 3.140625f),
        VCProperty("P", true),
        VCProperty("P", "text with  blanks "),
        VCProperty("P", std::vector<std::string>{"first\n", "\n", "last"}),
        VCProperty("P", Bevel(2)),
        VCProperty("P", UnpackColor(0x7f3f1f0f)),
        VCProperty("P", font),
        VCProperty("P", picture),
        VCProperty("P", "dir/file name.wav", kPropertyFileName),
    };
    for (const VCProperty& original : originals) {
        // A property of the same type, fresh except for the choice's items, reads the text back.
        VCProperty read("P", std::string(), original.type);
        // The text of a choice holds only the chosen word, so without the items there would be
        // nothing to match it against. That is why the text is set and read after construction.
        read.choiceValue.items = original.choiceValue.items;
        read.text = original.text;
        read.FromText();
        EXPECT_EQ(read.text, original.text) << "type " << original.type;
        // Only the value belonging to the type is compared, and exactly, even for floats. A type
        // added to the list above needs a case here, or the default reports a failure.
        switch (original.type) {
            case kPropertyInteger:
                EXPECT_EQ(read.intValue, original.intValue);
                break;
            case kPropertyReal:
                EXPECT_EQ(read.realValue, original.realValue);
                break;
            case kPropertyFlag:
                EXPECT_EQ(read.boolValue, original.boolValue);
                break;
            case kPropertyText:
            case kPropertyFileName:
                EXPECT_EQ(read.stringValue, original.stringValue);
                break;
            case kPropertyTextList:
                EXPECT_EQ(read.listValue, original.listValue);
                break;
            case kPropertyChoice:
                EXPECT_EQ(read.choiceValue.index, original.choiceValue.index);
                break;
            case kPropertyColor:
                EXPECT_EQ(read.colorValue, original.colorValue);
                break;
            case kPropertyFont:
                EXPECT_EQ(read.fontValue, original.fontValue);
                break;
            case kPropertyPicture:
                EXPECT_EQ(read.pictureValue, original.pictureValue);
                break;
            default:
                ADD_FAILURE() << "unexpected type " << original.type;
        }
    }
}

// The untyped property keeps its text in both directions. An unknown type instead ends up with an
// empty text after construction, and the "42" given to it does not reach intValue.
TEST(VCPropertyTest, UntypedAndUnknownTypesConvertNothing) {
    VCProperty none("P", "kept as it is", kPropertyNone);
    EXPECT_EQ(none.text, "kept as it is");
    none.ToText();
    EXPECT_EQ(none.text, "kept as it is");

    const VCProperty unknown("P", "42", 42);
    EXPECT_EQ(unknown.text, "");
    EXPECT_EQ(unknown.intValue, 0);
}
