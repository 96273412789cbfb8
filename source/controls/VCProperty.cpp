// Control properties: the text form of every value type, written and read without the process locale.
#include "controls/VCProperty.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include "foundation/AsciiCase.h"

namespace {

// The cut applied both to words read by the scanner and to the font name, which is split off
// without it.
constexpr size_t kMaxWord = 127;

// The six white space characters of the C locale, listed here so that the process locale has no
// say.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads numbers and words from the front of a text as scanf's %d, %f, %x and %s do (leading white space
// skipped), except that out-of-range numbers saturate instead of being undefined, and the C locale always
// holds.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // On failure the output keeps its old value and the position moves past leading blanks only,
    // so a caller's default survives a text without a number.
    bool Int(int32_t& out) {
        SkipBlanks();
        size_t at = at_;
        bool negative = false;
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-'))
            negative = text_[at++] == '-';
        const size_t digits = at;
        int64_t magnitude = 0;
        for (; at < text_.size() && text_[at] >= '0' && text_[at] <= '9'; ++at) {
            // Growth stops once the magnitude passes 2^32, so it never exceeds ten times that plus
            // nine and cannot overflow 64 bits, yet the remaining digits are still consumed.
            // "99999999999" stops at 9999999999 after ten digits, steps over the eleventh, and the
            // clamp below makes it 2147483647.
            if (magnitude <= int64_t{1} << 32)
                magnitude = magnitude * 10 + (text_[at] - '0');
        }
        if (at == digits)
            return false;
        at_ = at;
        // Negated in 64 bits, so that -2147483648 is reached without overflow.
        const int64_t value = negative ? -magnitude : magnitude;
        out = static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
        return true;
    }

    // Numbers beyond the float range become the largest float of their sign; "inf" too. NaN is refused.
    bool Float(float& out) {
        SkipBlanks();
        size_t at = at_;
        // std::from_chars takes a minus but no plus, so a plus is stepped over here. Before a
        // minus it is left in place, which makes "+-5" fail instead of reading as -5.
        if (at + 1 < text_.size() && text_[at] == '+' && text_[at + 1] != '-')
            ++at;
        double value = 0.0;
        const char* first = text_.data() + at;
        const char* last = text_.data() + text_.size();
        const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
        if (error == std::errc::invalid_argument || end == first)
            return false;
        // std::from_chars leaves the value untouched when the result is out of range, so the
        // direction is taken from the matched characters: "1e-999" becomes 0, while "-1e999"
        // becomes minus infinity and then the lowest float through the clamp.
        if (error == std::errc::result_out_of_range) {
            const std::string_view matched(first, static_cast<size_t>(end - first));
            const size_t exponent = matched.find_first_of("eE");
            const bool tiny = exponent != std::string_view::npos && exponent + 1 < matched.size() &&
                              matched[exponent + 1] == '-';
            const bool negative = !matched.empty() && matched[0] == '-';
            value = tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
        }
        // This has to come before the clamp: comparisons with NaN are false, so clamping would
        // pass it on.
        if (std::isnan(value))
            return false;
        constexpr double kMax = std::numeric_limits<float>::max();
        // The clamp is done in double because converting a double beyond the float range is
        // undefined.
        out = static_cast<float>(std::clamp(value, -kMax, kMax));
        at_ = static_cast<size_t>(end - text_.data());
        return true;
    }

    // Digits beyond 64 bits saturate; a leading minus negates modulo 2^64 as strtoul does.
    bool Hex(uint64_t& out) {
        uint64_t magnitude = 0;
        bool negative = false;
        if (!HexMagnitude(magnitude, negative))
            return false;
        // Unsigned subtraction wraps by definition, so "-1" gives sixteen f digits.
        out = negative ? uint64_t{0} - magnitude : magnitude;
        return true;
    }

    // As Hex for a 32-bit value: larger positive numbers saturate, negative ones wrap as %x does.
    bool Hex32(uint32_t& out) {
        uint64_t magnitude = 0;
        bool negative = false;
        if (!HexMagnitude(magnitude, negative))
            return false;
        // The sign decides which rule applies: "1ffffffff" saturates to ffffffff, while "-2" keeps
        // the low 32 bits of the 64-bit negation, fffffffe.
        if (negative)
            out = static_cast<uint32_t>(uint64_t{0} - magnitude);
        else
            out = magnitude > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(magnitude);
        return true;
    }

    // The next blank-delimited word, cut to 127 characters.
    bool Word(std::string& out) {
        SkipBlanks();
        const size_t first = at_;
        // The position passes the whole word even when the copy is cut, so the next read does not
        // start in the middle of it.
        while (at_ < text_.size() && !IsBlank(text_[at_]))
            ++at_;
        if (at_ == first)
            return false;
        out.assign(text_.substr(first, std::min(at_ - first, kMaxWord)));
        return true;
    }

private:
    // An optional sign, an optional 0x, then at least one hex digit.
    bool HexMagnitude(uint64_t& magnitude, bool& negative) {
        // The outputs are overwritten even when no digit is found, so callers may use them only
        // after a true result.
        SkipBlanks();
        size_t at = at_;
        negative = false;
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-'))
            negative = text_[at++] == '-';
        // The prefix is skipped only when a hex digit follows it. "0x1f" reads as 31, but "0x"
        // alone reads as the digit 0 and leaves the position at the x.
        if (at + 2 < text_.size() && text_[at] == '0' && (text_[at + 1] == 'x' || text_[at + 1] == 'X') &&
            AsciiHexDigit(text_[at + 2]) >= 0)
            at += 2;
        const size_t digits = at;
        magnitude = 0;
        bool saturated = false;
        for (int digit; at < text_.size() && (digit = AsciiHexDigit(text_[at])) >= 0; ++at) {
            // Another shift would push set bits out of the top. Sixteen significant digits fit; a
            // seventeenth sets the flag, and the loop goes on so that the rest of the number is
            // consumed too. Leading zeros don't count toward this.
            if (magnitude > (std::numeric_limits<uint64_t>::max() >> 4))
                saturated = true;
            else
                magnitude = magnitude << 4 | static_cast<uint64_t>(digit);
        }
        if (at == digits)
            return false;
        at_ = at;
        if (saturated)
            magnitude = std::numeric_limits<uint64_t>::max();
        return true;
    }

    void SkipBlanks() {
        while (at_ < text_.size() && IsBlank(text_[at_]))
            ++at_;
    }

    // Only a view: the characters must stay alive and unchanged for as long as the scanner reads.
    std::string_view text_;
    // The first unread character, at most the text's size. It moves forward only, so successive
    // reads take successive fields.
    size_t at_ = 0;
};

void AppendFixed(std::string& out, double value, int precision) {
    // Wide enough for the largest double in fixed notation.
    char buffer[std::numeric_limits<double>::max_exponent10 + 64];
    // std::to_chars writes no terminating null, so the result is appended as a range up to the
    // returned end.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, precision);
    if (error == std::errc())
        out.append(buffer, end);
}

void AppendInt(std::string& out, int64_t value) {
    // A 64-bit integer needs at most 20 characters, sign included.
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (error == std::errc())
        out.append(buffer, end);
}

// Lower-case digits without prefix or padding: 0 is written as "0" and 255 as "ff".
void AppendHex(std::string& out, uint64_t value) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, 16);
    if (error == std::errc())
        out.append(buffer, end);
}

// The bitmap's identity in the picture text: its address, equal exactly for the same bitmap object.
uint64_t BitmapIdentity(const VCBitmap* bitmap) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(bitmap));
}

// Name, size, text colour, shadow colour and flags, separated by single blanks. ParseFont reads
// them in this order, so a change here needs the same change there. Blanks in the name become '%'
// because the first blank ends the name.
std::string FontText(const VCFontStyle& font) {
    std::string out = font.name;
    for (char& c : out) {
        if (c == ' ')
            c = '%';
    }
    out += ' ';
    AppendInt(out, font.size);
    out += ' ';
    AppendHex(out, PackColor(font.textColor));
    out += ' ';
    AppendHex(out, PackColor(font.shadowColor));
    out += ' ';
    AppendHex(out, PackFontFlags(font));
    return out;
}

// Nine fields separated by blanks: the four UV values, flags, colour, bitmap identity, flip and
// rotation. ParsePicture depends on this order and on the same flag bits, 2 for stretch and 4 for
// brightness.
std::string PictureText(const VCImage& image) {
    std::string out;
    for (float value : {image.u, image.v, image.uw, image.vh}) {
        AppendFixed(out, value, 6);
        out += ' ';
    }
    AppendHex(out, (image.stretch ? 2u : 0u) + (image.brightness ? 4u : 0u));
    out += ' ';
    AppendHex(out, PackColor(image.color));
    out += ' ';
    AppendHex(out, BitmapIdentity(image.bitmap));
    out += ' ';
    AppendInt(out, image.flip & 3);
    out += ' ';
    // Rotation keeps two decimals where the UV values keep six, so finer angles are rounded in the
    // text.
    AppendFixed(out, image.rotation, 2);
    return out;
}

void ParseFont(std::string_view text, VCFontStyle& font) {
    // The name runs up to the first blank (blanks inside it were written as '%').
    const size_t blank = text.find(' ');
    const std::string_view namePart = text.substr(0, blank);
    // A text without any blank leaves nothing to scan, so the size fails to read and the font
    // stays as it was.
    Scanner rest(blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1));
    int32_t size = 0;
    uint32_t textColor = 0;
    uint32_t shadowColor = 0;
    uint32_t flags = 0;
    // Everything is read into locals first, so a missing or unreadable field leaves the font
    // wholly unchanged rather than half replaced.
    if (!rest.Int(size) || !rest.Hex32(textColor) || !rest.Hex32(shadowColor) || !rest.Hex32(flags))
        return;
    font.name.assign(namePart.substr(0, kMaxWord));
    for (char& c : font.name) {
        if (c == '%')
            c = ' ';
    }
    font.size = size;
    font.textColor = UnpackColor(textColor);
    font.shadowColor = UnpackColor(shadowColor);
    UnpackFontFlags(flags, font);
}

// As with fonts, the image changes only when all nine fields can be read.
void ParsePicture(std::string_view text, VCImage& image) {
    Scanner scanner(text);
    float uv[4] = {0, 0, 0, 0};
    uint32_t flags = 0;
    uint32_t color = 0;
    uint64_t identity = 0;
    int32_t flip = 0;
    float rotation = 0.0f;
    for (float& value : uv) {
        if (!scanner.Float(value))
            return;
    }
    // The identity is read just to get past its field. An address in a text cannot be turned back
    // into a bitmap, so the image keeps the bitmap it already has.
    if (!scanner.Hex32(flags) || !scanner.Hex32(color) || !scanner.Hex(identity) || !scanner.Int(flip) ||
        !scanner.Float(rotation))
        return;
    image.u = uv[0];
    image.v = uv[1];
    image.uw = uv[2];
    image.vh = uv[3];
    image.stretch = (flags & 2) != 0;
    image.brightness = (flags & 4) != 0;
    image.color = UnpackColor(color);
    image.flip = flip & 3;
    image.rotation = rotation;
}

// Cuts after each line feed and leaves it on the item, so joining the items restores the text
// apart from carriage returns. "a\r\nb" gives "a\n" and "b"; an empty line gives an item holding
// only its line feed.
std::vector<std::string> ParseList(std::string_view text) {
    std::vector<std::string> items;
    std::string item;
    for (char c : text) {
        if (c == '\r')
            continue;
        item += c;
        if (c == '\n') {
            items.push_back(std::move(item));
            // A moved-from string has unspecified contents, so it is emptied before the next item
            // is gathered.
            item.clear();
        }
    }
    // Keeps a last item that has no line feed, while a text ending in one gains no extra empty
    // item.
    if (!item.empty())
        items.push_back(std::move(item));
    return items;
}

}  // namespace

// The alignments take two bits each, horizontal at bit 4 and vertical at bit 8, and are masked so
// that an odd value cannot spill into its neighbours. Bold with horizontal 2 and vertical 1 gives
// 1 + 20 + 100 = 121 in hex.
uint32_t PackFontFlags(const VCFontStyle& font) {
    return (font.bold ? 1u : 0u) | (font.underline ? 2u : 0u) | (font.italic ? 4u : 0u) |
           (font.outline ? 8u : 0u) | (static_cast<uint32_t>(font.horizontalAlignment) & 3u) << 4 |
           (font.shadow ? 0x40u : 0u) | (static_cast<uint32_t>(font.verticalAlignment) & 3u) << 8;
}

// The inverse of PackFontFlags; the two must change together. Other bits are ignored, and the
// font's name, size and colours are not touched.
void UnpackFontFlags(uint32_t flags, VCFontStyle& font) {
    font.bold = (flags & 1u) != 0;
    font.underline = (flags & 2u) != 0;
    font.italic = (flags & 4u) != 0;
    font.outline = (flags & 8u) != 0;
    font.horizontalAlignment = static_cast<int32_t>((flags >> 4) & 3u);
    font.shadow = (flags & 0x40u) != 0;
    font.verticalAlignment = static_cast<int32_t>((flags >> 8) & 3u);
}

// Reads the number at the front and ignores what follows: "1fz" gives 1f. Without a hex digit it
// returns false and leaves the value alone.
bool ParseHexText(std::string_view text, uint32_t& value) {
    return Scanner(text).Hex32(value);
}

VCProperty::VCProperty() = default;

// This and the other constructors taking a typed value fill the one field that matches the type,
// then derive the text, so both forms agree from the start.
VCProperty::VCProperty(std::string name, int32_t value)
    : name(std::move(name)), type(kPropertyInteger), intValue(value) {
    ToText();
}

VCProperty::VCProperty(std::string name, float value)
    : name(std::move(name)), type(kPropertyReal), realValue(value) {
    ToText();
}

VCProperty::VCProperty(std::string name, bool value)
    : name(std::move(name)), type(kPropertyFlag), boolValue(value) {
    ToText();
}

VCProperty::VCProperty(std::string name, const std::string& value)
    : name(std::move(name)), type(kPropertyText), stringValue(value) {
    ToText();
}

// Without this overload a string literal would pick the bool constructor, because pointer to bool
// is a built-in conversion and ranks above the one to std::string. Null is taken as an empty text.
VCProperty::VCProperty(std::string name, const char* value)
    : VCProperty(std::move(name), std::string(value ? value : "")) {}

VCProperty::VCProperty(std::string name, const std::vector<std::string>& value)
    : name(std::move(name)), type(kPropertyTextList), listValue(value) {
    ToText();
}

VCProperty::VCProperty(std::string name, const VCChoice& value)
    : name(std::move(name)), type(kPropertyChoice), choiceValue(value) {
    ToText();
}

VCProperty::VCProperty(std::string name, VCChoice&& value)
    : name(std::move(name)), type(kPropertyChoice), choiceValue(std::move(value)) {
    ToText();
}

VCProperty::VCProperty(std::string name, const VCColor& value)
    : name(std::move(name)), type(kPropertyColor), colorValue(value) {
    ToText();
}

VCProperty::VCProperty(std::string name, const VCFontStyle& value)
    : name(std::move(name)), type(kPropertyFont), fontValue(value) {
    ToText();
}

VCProperty::VCProperty(std::string name, const VCImage& value)
    : name(std::move(name)), type(kPropertyPicture), pictureValue(value) {
    ToText();
}

// The type is set before the text is parsed because it selects the parser. Text that cannot be
// read leaves that type's field at its default, and the stored text is then rewritten from it.
VCProperty::VCProperty(std::string name, const std::string& text, int32_t type)
    : name(std::move(name)), text(text), type(type) {
    FromText();
}

// Only the field belonging to the current type is consulted. After changing that field directly,
// this must be called for the text to follow.
void VCProperty::ToText() {
    switch (type) {
        case kPropertyNone:
            return;  // no conversion: the text stays as given
        case kPropertyInteger:
            text.clear();
            AppendInt(text, intValue);
            return;
        case kPropertyReal:
            // Correctly rounded to six decimals, so the text reads back to a value that writes the same text.
            text.clear();
            AppendFixed(text, realValue, 6);
            return;
        case kPropertyFlag:
            text = boolValue ? "true" : "false";
            return;
        case kPropertyText:
        case kPropertyFileName:
            text = stringValue;
            return;
        case kPropertyTextList:
            text.clear();
            // Nothing is put between items: each has to carry its own line feed, or it merges with
            // the next when read back. "a" and "b" would return as the single item "ab".
            for (const std::string& item : listValue)
                text += item;
            return;
        case kPropertyChoice:
            // An index outside the items, such as -1 for no choice, is written as an empty text.
            if (choiceValue.index >= 0 && static_cast<size_t>(choiceValue.index) < choiceValue.items.size())
                text = choiceValue.items[static_cast<size_t>(choiceValue.index)];
            else
                text.clear();
            return;
        case kPropertyColor:
            text.clear();
            AppendHex(text, PackColor(colorValue));
            return;
        case kPropertyFont:
            text = FontText(fontValue);
            return;
        case kPropertyPicture:
            text = PictureText(pictureValue);
            return;
        default:
            text.clear();
            return;
    }
}

// Parses the text into the field of the current type, then rewrites the text from that field. For
// an integer, " 12abc" becomes 12 with the text "12"; an unreadable "x" keeps the old number, and
// the text goes back to showing it.
void VCProperty::FromText() {
    Scanner scanner(text);
    switch (type) {
        case kPropertyNone:
            return;
        case kPropertyInteger:
            scanner.Int(intValue);
            break;
        case kPropertyReal:
            scanner.Float(realValue);
            break;
        case kPropertyFlag: {
            std::string word;
            // The match is exact, so "True" and "1" both mean false. A blank text has no word and
            // keeps the old flag.
            if (scanner.Word(word))
                boolValue = word == "true";
            break;
        }
        case kPropertyText:
        case kPropertyFileName:
            stringValue = text;
            break;
        case kPropertyTextList:
            listValue = ParseList(text);
            break;
        case kPropertyChoice: {
            std::string word;
            if (scanner.Word(word)) {
                // A word that matches no item means no choice, not the previous one. With
                // duplicate items the first match wins.
                choiceValue.index = -1;
                for (size_t i = 0; i < choiceValue.items.size(); ++i) {
                    if (choiceValue.items[i] == word) {
                        choiceValue.index = static_cast<int32_t>(i);
                        break;
                    }
                }
            }
            break;
        }
        case kPropertyColor: {
            uint32_t packed = 0;
            if (scanner.Hex32(packed))
                colorValue = UnpackColor(packed);
            break;
        }
        case kPropertyFont:
            ParseFont(text, fontValue);
            break;
        case kPropertyPicture:
            ParsePicture(text, pictureValue);
            break;
        default:
            break;
    }
    // Comes after the last read because the scanner looks into the very text that is rewritten
    // here. A type not listed above ends with an empty text.
    ToText();
}
