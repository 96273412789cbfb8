// The tag classes of the HTML subset and the attribute, colour and size readers they share.
#include "controls/html/HTMLTags.h"

#include "foundation/AsciiCase.h"
#include "foundation/Saturate.h"
#include "graphics/ShapeDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// Matches tag text against the names of the HTML subset, reads attributes from it, and turns tags
// into line breaks, items or styles for later text. A class's Parse claims a tag by returning
// true, for a closing tag too, and either acts on the document at once or keeps values in its
// fields. Apply then works on items styled while the tag is open, and OnClose does what has to
// wait for its end. Tags affect each other through the document: its current link, its current
// list and its last line. Readers give an empty string, -1 or 0 for a missing value, which the
// font, span and body styles skip.
bool IsSpaceLfCr(char c) {
    return c == ' ' || c == '\n' || c == '\r';
}

// Wider than IsSpaceLfCr by the tab: a tab starts a new attribute name in the searches below, yet
// it does not end a tag's name in MatchTagName.
bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// Takes 64 bits so that callers can multiply a character size by a count first and clamp
// afterwards without overflow. Negative sizes become 0.
int32_t ClampBox(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kHtmlMaxBox));
}

// The name of an opening or closing tag text, for the classes that accept several names.
bool MatchAny(const std::string& tag, std::initializer_list<const char*> names, bool& closing,
              std::string* matched = nullptr) {
    // The first name that matches wins, and `matched` receives it as spelled in the list, so
    // callers can compare it without regard to the case in the markup. `closing` is meaningful
    // only when the result is true.
    for (const char* name : names) {
        if (MatchTagName(tag, name, closing)) {
            if (matched)
                *matched = name;
            return true;
        }
    }
    return false;
}

// The lowered search copy of a tag or style text: names lowered, values kept, positions unchanged.
std::string SearchCopy(const std::string& text, const char* valueStarts) {
    std::string copy(text);
    bool nameMode = true;
    for (char& c : copy) {
        if (IsWhite(c))
            nameMode = true;
        else if (std::strchr(valueStarts, c) && c != '\0')
            nameMode = false;
        else if (nameMode)
            c = AsciiToLower(c);
    }
    return copy;
}

bool ContinuesAttributeName(char c) {
    return IsLowerLetter(c);
}

// The hyphen counts as part of a style name, so a search for "color" passes over the end of
// "background-color" and goes on to a later "color:".
bool ContinuesStyleName(char c) {
    return c == '-' || c == '_' || IsLowerLetter(c);
}

// Where the value after the first "name" + separator starts in the search copy of `text` (see SearchCopy),
// passing over matches that are the tail of a longer name; npos when there is none. The copy is read in
// place, since every tag is searched once for each attribute it may hold.
size_t FindValueStart(const std::string& text, std::string_view name, char separator, const char* valueStarts,
                      bool (*continuesName)(char)) {
    // strchr also finds the terminating zero of its string, so a zero byte in the text has to be
    // ruled out first or it would count as a value mark.
    const auto startsValue = [&](char c) { return c != '\0' && std::strchr(valueStarts, c) != nullptr; };
    const size_t keyLength = name.size() + 1;
    bool plain = true;
    for (const char c : name)
        plain = plain && !IsWhite(c) && !startsValue(c);
    if (!plain) {
        // A blank or a value mark inside the name changes the lowering within a match: search a real copy.
        const std::string copy = SearchCopy(text, valueStarts);
        const std::string key = std::string(name) + separator;
        size_t found = copy.find(key);
        while (found != std::string::npos && found > 0 && continuesName(copy[found - 1]))
            found = copy.find(key, found + 1);
        return found == std::string::npos ? found : found + keyLength;
    }
    // Between a blank and a value mark every character of the copy is lowered; a plain name never spans one.
    bool lowering = true;  // for text[i]
    char previous = '\0';  // the copy's character before text[i]
    // Works through "font SIZE=3" for "size" like this: at i = 5 the separator stands at 9, the
    // character before is a blank and the lowered letters match, so the result is 10, the position
    // of "3". The bound keeps the separator inside the text, but the result may equal text.size()
    // when nothing follows the separator.
    for (size_t i = 0; i + keyLength <= text.size(); ++i) {
        // The separator is tested first because it rules out nearly all positions with one
        // comparison; only then are the character before and the letters of the name looked at.
        if (text[i + name.size()] == separator && !(i > 0 && continuesName(previous))) {
            bool match = true;
            for (size_t j = 0; j < name.size() && match; ++j) {
                const char c = text[i + j];
                match = (lowering ? AsciiToLower(c) : c) == name[j];
            }
            if (match)
                return i + keyLength;
        }
        // The state moves on only after position i has been tried, so `lowering` and `previous`
        // describe the text before the next position. `previous` is kept lowered because the
        // continuation tests know lower-case letters only.
        const char c = text[i];
        if (IsWhite(c))
            lowering = true;
        else if (startsValue(c))
            lowering = false;
        previous = lowering && !IsWhite(c) ? AsciiToLower(c) : c;
    }
    return std::string::npos;
}

// Values are written with red in the high byte, as in "#rrggbb"; ParseHtmlColor swaps them
// together with the numeric form.
const struct {
    const char* name;
    int32_t rgb;
} kColorNames[] = {
    {"black", 0x000000}, {"white", 0xffffff},  {"red", 0xff0000},  {"green", 0x00ff00},
    {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"pink", 0xff00ff}, {"gray", 0x808080},
    {"purple", 0x400080}, {"cyan", 0x00ffff},  {"orange", 0xff8000},
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Shared readers

// Every tag is offered to each tag class in turn, and most try several names: a view of each name costs no
// string per try.
bool MatchTagName(const std::string& tag, std::string_view name, bool& closing) {
    // Set before the name is compared, so after a false result it may still be true; read it only
    // when the match succeeded. `name` must be given in lower case, because only the tag's side is
    // lowered.
    closing = false;
    if (tag.empty())
        return false;
    size_t at = 0;
    if (tag[0] == '/') {
        closing = true;
        at = 1;
    }
    while (at < tag.size() && IsSpaceLfCr(tag[at]))
        ++at;
    // Most offers fail at the first letter; only those that pass it look for the end of the name.
    if (!name.empty() && (at == tag.size() || AsciiToLower(tag[at]) != name[0]))
        return false;
    // The whole word has to match, not just its start: "b" must not claim "br" or "body", so the
    // lengths are compared before the letters.
    size_t end = at;
    while (end < tag.size() && tag[end] != '\0' && !IsSpaceLfCr(tag[end]))
        ++end;
    if (end - at != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (AsciiToLower(tag[at + i]) != name[i])
            return false;
    }
    return true;
}

// An absent attribute and one with an empty value both give an empty string. `name` must be lower
// case, while the value comes back with its case unchanged, so comparisons such as align ==
// "right" are case-sensitive.
std::string GetTagAttribute(const std::string& tag, const std::string& name) {
    if (name.empty())
        return {};
    const size_t start = FindValueStart(tag, name, '=', "=", ContinuesAttributeName);
    if (start == std::string::npos)
        return {};
    // A quoted value may contain blanks and runs to the next quote, or to the end of the tag when
    // no quote closes it. The bounds test covers a tag that ends right after the "=".
    if (start < tag.size() && tag[start] == '"') {
        const size_t close = tag.find('"', start + 1);
        return tag.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
    }
    // An unquoted value ends at a space only; a tab or line feed stays part of it.
    const size_t space = tag.find(' ', start);
    return tag.substr(start, space == std::string::npos ? std::string::npos : space - start);
}

std::string GetStyleProperty(const std::string& style, const std::string& name) {
    if (name.empty())
        return {};
    const size_t start = FindValueStart(style, name, ':', ":;", ContinuesStyleName);
    if (start == std::string::npos)
        return {};
    // Only leading spaces are dropped. Inner ones have to stay for font names of several words,
    // and trailing ones before the ";" stay as well.
    std::string value;
    for (size_t at = start; at < style.size() && style[at] != ';'; ++at) {
        if (value.empty() && style[at] == ' ')
            continue;
        value += style[at];
    }
    return value;
}

// Returns the colour with red in the low byte, as items hold it, or -1 for no colour. "#ff8000" is
// read as 0xff8000 and becomes 0x000080ff. Results are never negative otherwise, so callers can
// test for >= 0.
int32_t ParseHtmlColor(const std::string& text) {
    int64_t value = -1;
    if (text.size() >= 3 && text[0] == '#') {
        // As "%x" reads: white space, a sign, an optional 0x, then the digits. More digits than a 32-bit
        // value holds, or a negative one, is no colour.
        size_t at = 1;
        while (at < text.size() && IsWhite(text[at]))
            ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negative = text[at++] == '-';
        // The prefix is skipped only when a hex digit follows it; otherwise the "0" itself is the
        // number and reading stops at the "x".
        if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
            at + 2 < text.size() && AsciiHexDigit(text[at + 2]) >= 0)
            at += 2;
        uint64_t number = 0;
        bool digits = false;
        for (; at < text.size() && AsciiHexDigit(text[at]) >= 0; ++at) {
            // The cap keeps a long run of digits from wrapping round to a small, plausible value:
            // once past 32 bits the number stays above the limit tested below and is refused.
            number = std::min<uint64_t>(number * 16 + AsciiHexDigit(text[at]), uint64_t{1} << 40);
            digits = true;
        }
        if (!digits || number > 0xffffffffull)
            return -1;
        value = negative ? -static_cast<int64_t>(number) : static_cast<int64_t>(number);
        if (value < 0 || value > INT32_MAX)
            return -1;
    } else {
        // Names are compared exactly as written, so "red" is found and "Red" is not.
        for (const auto& entry : kColorNames) {
            if (text == entry.name)
                value = entry.rgb;
        }
        if (value < 0)
            return -1;
    }
    const uint32_t v = static_cast<uint32_t>(value);
    return static_cast<int32_t>((v & 0xffu) << 16 | (v & 0xff00ff00u) | ((v >> 16) & 0xffu));
}

// Reads a sign and digits and ignores what follows, so "12px" gives 12. On false `value` is left
// untouched, which callers rely on: they set their default first and may ignore the result.
// Numbers too large for 32 bits saturate instead of wrapping.
bool ParseLeadingInt(const std::string& text, int32_t& value) {
    size_t at = 0;
    while (at < text.size() && (IsWhite(text[at]) || text[at] == '\v' || text[at] == '\f'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return false;
    int64_t number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        number = std::min<int64_t>(number * 10 + (text[at] - '0'), int64_t{1} << 40);
    value = SaturateInt32(negative ? -number : number);
    return true;
}

// Converts a size text to the unit of fontSize. "14pt" gives 14, "16px" gives 16 * 12 / 16 = 12,
// and a bare "3" is an index that gives 12. Other bare numbers are taken as they are, so "14"
// gives 14. Text without a leading number gives 0, which the styles treat as no size.
int32_t ParseHtmlFontSize(const std::string& text) {
    int32_t number = 0;
    if (!ParseLeadingInt(text, number))
        return 0;
    // Bounds the number before the pixel branch multiplies it by 12.
    number = std::clamp(number, -kHtmlMaxBox, kHtmlMaxBox);
    if (text.find("pt") != std::string::npos)
        return number;
    if (text.find("px") != std::string::npos)
        return number * 12 / 16;
    static const int32_t kIndexSizes[] = {8, 10, 12, 16, 20, 24};
    if (number >= 1 && number <= 6)
        return kIndexSizes[number - 1];
    return number;
}

int32_t ClampFontSize(int64_t size) {
    return static_cast<int32_t>(std::clamp<int64_t>(size, kHtmlMinFontSize, kHtmlMaxFontSize));
}

// The default for tag classes that do their work in Parse and leave later items as they are.
void HStatus::Apply(HTMLItem&) {}

// ---------------------------------------------------------------------------------------------------------
// Text styles

bool HFont::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "font", closing))
        return false;
    if (closing)
        return true;
    // Absent attributes leave an empty face, colour -1 and size 0, and Apply skips each of these,
    // so a font tag changes only what it names.
    face = GetTagAttribute(tag, "face");
    color = ParseHtmlColor(GetTagAttribute(tag, "color"));
    const std::string value = GetTagAttribute(tag, "size");
    size = 0;
    sizeMode = kAbsolute;
    const size_t plus = value.find('+');
    const size_t minus = value.find('-');
    // A sign makes the size relative, with the number read from behind it: "+2" becomes kAdd with
    // size 2. If both signs occur the plus decides.
    if (plus != std::string::npos || minus != std::string::npos) {
        sizeMode = plus != std::string::npos ? kAdd : kSubtract;
        const size_t sign = plus != std::string::npos ? plus : minus;
        int32_t number = 0;
        if (ParseLeadingInt(value.substr(sign + 1), number))
            size = std::clamp(number, -kHtmlMaxBox, kHtmlMaxBox);
    } else {
        size = ParseHtmlFontSize(value);
    }
    return true;
}

void HFont::Apply(HTMLItem& item) {
    if (!face.empty())
        item.face = face;
    if (color >= 0)
        item.color = static_cast<uint32_t>(color);
    if (size <= 0)
        return;
    // Relative sizes build on what older open tags have already set, since StyleItem applies the
    // oldest first. Two nested "+2" tags take a base of 12 to 14 and then to 16, within the font
    // size limits.
    if (sizeMode == kAdd)
        item.fontSize = ClampFontSize(int64_t{item.fontSize} + size);
    else if (sizeMode == kSubtract)
        item.fontSize = ClampFontSize(int64_t{item.fontSize} - size);
    else
        item.fontSize = ClampFontSize(size);
}

bool HLink::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "a", closing))
        return false;
    // The target is kept in the document rather than in the tag because images read it there
    // without being styled. There is one current link, not a stack, so opening a second link
    // replaces the first.
    if (!closing)
        document->currentLink = GetTagAttribute(tag, "href");
    return true;
}

void HLink::Apply(HTMLItem& item) {
    item.link = document->currentLink;
}

void HLink::OnClose() {
    document->currentLink.clear();
}

bool HLinefeed::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "br", closing))
        return false;
    if (closing)
        return true;
    // The line has to be measured while it is being finished: its widths may still be estimates,
    // and once closed it takes no further item. Closing it also marks a hard break, so a rewrap
    // does not join the next line to it.
    if (HTMLLine* last = document->LastLine()) {
        last->Measure(false);
        last->closed = true;
    }
    document->AddLine(0, false);
    return true;
}

bool HBold::Parse(const std::string& tag) {
    bool closing = false;
    return MatchAny(tag, {"b", "strong"}, closing);
}

void HBold::Apply(HTMLItem& item) {
    item.bold = true;
}

bool HItalic::Parse(const std::string& tag) {
    bool closing = false;
    return MatchAny(tag, {"i", "em"}, closing);
}

void HItalic::Apply(HTMLItem& item) {
    item.italic = true;
}

bool HCenter::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "center", closing))
        return false;
    if (!closing)
        document->FinishLine(false);
    return true;
}

// Alignment belongs to the line, not the item. Setting it again for each styled item lets lines
// that were started after the tag opened be centred too.
void HCenter::Apply(HTMLItem&) {
    document->SetLastLineAlign(2);
}

bool HHeadline::Parse(const std::string& tag) {
    static const char* const kTags[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
    static const double kScale[] = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
    static const double kMarginScale[] = {0.67, 0.83, 1.0, 1.33, 1.67, 2.33};
    for (int32_t i = 0; i < 6; ++i) {
        bool closing = false;
        if (!MatchTagName(tag, kTags[i], closing))
            continue;
        if (!closing) {
            // Scales the document's base size, not the size of the surrounding text. With a base
            // of 12, h1 gives 24 and a margin of 0.67 * 24, cut to 16, provided 24 lies within the
            // font size limits.
            headingSize = ClampFontSize(TruncToInt32(document->fontSize * kScale[i]));
            margin = TruncToInt32(kMarginScale[i] * headingSize);
        }
        // A closed line takes no items, so this one is pure spacing of at least `margin` pixels,
        // and the text that follows has to go on another line.
        document->AddLine(margin, true);
        return true;
    }
    return false;
}

// Sets the size outright, discarding what older tags chose; tags opened inside the heading are
// applied later and can still change it.
void HHeadline::Apply(HTMLItem& item) {
    item.fontSize = headingSize;
    item.bold = true;
}

bool HPage::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "p", closing))
        return false;
    if (closing) {
        document->AddLine(0, false);
        return true;
    }
    const std::string align = GetTagAttribute(tag, "align");
    alignment = align == "right" ? 1 : align == "center" ? 2 : 0;
    // An empty last line is used again, so a closing p followed by an opening one gives a single
    // new line rather than two.
    if (HTMLLine* last = document->LastLine(); last && !last->items.empty())
        document->AddLine(0, false);
    const std::string style = GetTagAttribute(tag, "style");
    // Read after the align attribute so that the style wins. Only "right" and "center" are
    // recognised; another value leaves the attribute's choice in place.
    if (!style.empty()) {
        const std::string textAlign = GetStyleProperty(style, "text-align");
        if (textAlign == "right")
            alignment = 1;
        else if (textAlign == "center")
            alignment = 2;
    }
    document->SetLastLineAlign(alignment);
    return true;
}

void HPage::Apply(HTMLItem&) {
    document->SetLastLineAlign(alignment);
}

bool HSpan::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "span", closing))
        return false;
    if (closing)
        return true;
    const std::string style = GetTagAttribute(tag, "style");
    fontFamily = GetStyleProperty(style, "font-family");
    fontSize = ParseHtmlFontSize(GetStyleProperty(style, "font-size"));
    color = ParseHtmlColor(GetStyleProperty(style, "color"));
    // Uses the font size reader, so "20px" becomes 15; the clamp turns a negative height into 0,
    // which never raises an item.
    lineHeight = ClampBox(ParseHtmlFontSize(GetStyleProperty(style, "line-height")));
    fontStyle = GetStyleProperty(style, "font-style");
    textDecoration = GetStyleProperty(style, "text-decoration");
    return true;
}

void HSpan::Apply(HTMLItem& item) {
    if (!fontFamily.empty())
        item.face = fontFamily;
    if (fontSize > 0)
        item.fontSize = ClampFontSize(fontSize);
    if (color >= 0)
        item.color = static_cast<uint32_t>(color);
    // Only ever raises the height, so nested spans leave the largest line height in effect.
    if (lineHeight > item.height)
        item.height = lineHeight;
    if (fontStyle == "italic")
        item.italic = true;
    if (textDecoration == "underline")
        item.underline = true;
}

// ---------------------------------------------------------------------------------------------------------
// Lists

bool HList::Parse(const std::string& tag) {
    bool closing = false;
    std::string name;
    if (!MatchAny(tag, {"ol", "ul"}, closing, &name))
        return false;
    if (closing) {
        document->AddLine(0, true);
        return true;
    }
    ordered = name == "ol";
    // This may be the prototype that read the tag rather than the open instance; HList::Apply
    // points the document to the open instance as soon as an item is styled.
    document->currentList = this;
    counter = 1;
    const std::string type = GetStyleProperty(GetTagAttribute(tag, "style"), "list-style-type");
    static const struct {
        const char* name;
        int32_t style;
    } kTypes[] = {{"decimal", kDecimal},        {"decimal-leading-zero", kDecimal}, {"none", kNone},
                  {"disc", kDisc},              {"circle", kCircle},                {"square", kSquare},
                  {"lower-roman", kLowerRoman}, {"upper-roman", kUpperRoman},       {"lower-alpha", kLowerLetter},
                  {"lower-latin", kLowerLetter}, {"upper-alpha", kUpperLetter}};
    // The default for a missing or unknown list type: numbers for ol, circle markers for ul.
    markerStyle = ordered ? kDecimal : kCircle;
    for (const auto& entry : kTypes) {
        if (type == entry.name)
            markerStyle = entry.style;
    }
    // A closed line ends the text before the list. The first li therefore finds a closed last line
    // and starts an open one for its marker.
    document->AddLine(0, true);
    return true;
}

void HList::Apply(HTMLItem&) {
    document->currentList = this;
}

// Keeps the document from pointing to a list that is going away. An outer list that is still open
// sets itself again the next time it styles an item.
void HList::OnClose() {
    document->currentList = nullptr;
}

std::string HList::MarkerText(int32_t style, int32_t n) {
    switch (style) {
    case kDecimal:
        return std::to_string(n) + ".";
    case kDisc:
        return ". ";
    case kCircle:
        return "* ";
    case kSquare:
        return "- ";
    case kUpperRoman:
    case kLowerRoman: {
        // Numbers outside 1 to 100 give no marker text, as the table ends at 100.
        if (n < 1 || n > 100)
            return {};
        static const struct {
            int32_t value;
            const char* upper;
            const char* lower;
        } kNumerals[] = {{100, "C", "c"}, {90, "XC", "xc"}, {50, "L", "l"}, {40, "XL", "xl"},
                         {10, "X", "x"},  {9, "IX", "ix"},  {5, "V", "v"},  {4, "IV", "iv"},
                         {1, "I", "i"}};
        std::string roman;
        // Takes the largest numeral that still fits, over and over. This works because the values
        // descend and include the subtractive pairs: 94 takes XC, leaving 4, then IV, giving
        // "XCIV.".
        for (const auto& numeral : kNumerals) {
            while (n >= numeral.value) {
                roman += style == kUpperRoman ? numeral.upper : numeral.lower;
                n -= numeral.value;
            }
        }
        return roman + ".";
    }
    case kUpperLetter:
    case kLowerLetter: {
        // Past Z the letters go on as AA, AB, ... so a long list never reaches bytes outside the alphabet.
        if (n < 1)
            return {};
        const char base = style == kUpperLetter ? 'A' : 'a';
        std::string letters;
        // Builds the letters from the last to the first. The "- 1" is needed because there is no
        // letter for zero: 26 is Z, and 28 gives B (27 % 26 = 1), then 27 / 26 = 1 gives A, so
        // "AB".
        for (int64_t value = n; value > 0; value = (value - 1) / 26)
            letters.insert(letters.begin(), static_cast<char>(base + (value - 1) % 26));
        return letters + ".";
    }
    default:
        return {};
    }
}

bool HListItem::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "li", closing))
        return false;
    if (closing) {
        document->AddLine(0, false);
        return true;
    }
    HList* list = document->currentList;
    // An li outside a list is still claimed, but it gets no marker.
    if (!list)
        return true;
    HTMLItem item;
    item.text = "  " + HList::MarkerText(list->markerStyle, list->counter);
    document->StyleItem(item);
    if (HTMLLine* last = document->LastLine(); last && last->closed)
        document->AddLine(0, false);
    // Offered to the last line only: a marker that does not fit beside earlier items is not carried over.
    if (HTMLLine* last = document->LastLine()) {
        last->AddItem(item);
        // The item was added to the line directly, so the document has to be told that item
        // pointers collected earlier may no longer hold.
        document->Touch();
    }
    // Read again rather than taken from `list`: styling the marker runs HList::Apply, which may
    // have switched the document to the open instance, and that is the one that must count.
    // Stopping at INT32_MAX avoids signed overflow.
    if (HList* current = document->currentList; current && current->ordered && current->counter < INT32_MAX)
        ++current->counter;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Images and form fields

bool HImage::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "img", closing))
        return false;
    if (closing)
        return true;
    HTMLItem item;
    item.kind = kHTMLImage;
    item.text = GetTagAttribute(tag, "src");
    int32_t geometry[4] = {0, 0, 0, 0};  // left, top, width, height
    const char* const names[] = {"left", "top", "width", "height"};
    for (int32_t i = 0; i < 4; ++i) {
        int32_t value = 0;
        if (ParseLeadingInt(GetTagAttribute(tag, names[i]), value))
            geometry[i] = ClampBox(value);
    }
    // The geometry travels in the item's face field, which an image does not need for a font. When
    // all four values are 0 the field stays empty. Four clamped numbers and three spaces take at
    // most 43 characters, so they fit the buffer.
    if (geometry[0] || geometry[1] || geometry[2] || geometry[3]) {
        char text[64];
        std::snprintf(text, sizeof text, "%d %d %d %d", geometry[0], geometry[1], geometry[2], geometry[3]);
        item.face = text;
    }
    const int32_t color = ParseHtmlColor(GetTagAttribute(tag, "color"));
    item.color = color < 0 ? 0x00ffffffu : static_cast<uint32_t>(color);
    // Images do not pass through StyleItem here, so the enclosing link has to be copied by hand.
    item.link = document->currentLink;
    const std::string align = GetTagAttribute(tag, "align");
    if (align == "top")
        valign = 0;
    else if (align == "bottom")
        valign = 1;
    else if (align == "center")
        valign = 2;
    if (!align.empty())
        document->SetLastLineVAlign(valign);
    document->AddItem(item);
    return true;
}

bool HInput::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "input", closing))
        return false;
    if (closing)
        return true;
    int32_t wWidth = 0;
    int32_t wHeight = 0;
    // Called for its side effect as well: it selects the document's font on the display, and the
    // submit text below is measured in that font.
    document->MeasureW(wWidth, wHeight);
    HTMLItem item;
    item.text = GetTagAttribute(tag, "name") + "=" + GetTagAttribute(tag, "value");
    item.link = document->formName;
    const std::string type = GetTagAttribute(tag, "type");
    bool typeClosing = false;
    // Reuses the tag name match to compare the type without regard to case. A missing or unknown
    // type falls through to a text field.
    if (MatchTagName(type, "submit", typeClosing)) {
        item.kind = kHTMLSubmit;
        int32_t w = 0;
        int32_t h = 0;
        if (ShapeDisplay* display = GetCurrentDisplay())
            display->MeasureText(item.text, w, h);
        item.width = ClampBox(w);
        item.height = ClampBox(int64_t{h} + 8);
    } else if (MatchTagName(type, "checkbox", typeClosing)) {
        item.kind = kHTMLCheckBox;
        item.width = 24;
        item.height = 20;
    } else if (MatchTagName(type, "hidden", typeClosing)) {
        item.kind = kHTMLHidden;
    } else {
        item.kind = kHTMLTextField;
        int32_t n = 0;
        ParseLeadingInt(GetTagAttribute(tag, "size"), n);
        // The width is a number of "W" widths, 20 when no usable size is given: with a "W" 10
        // pixels wide that makes 200. The product is formed in 64 bits and clamped afterwards.
        item.width = ClampBox(int64_t{wWidth} * (n < 1 ? 20 : std::min(n, kHtmlMaxBox)));
        item.height = ClampBox(int64_t{wHeight} + 8);
    }
    document->AddItem(item);
    return true;
}

bool HTextArea::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "textarea", closing))
        return false;
    if (closing)
        return true;
    columns = 0;
    rows = 0;
    ParseLeadingInt(GetTagAttribute(tag, "cols"), columns);
    ParseLeadingInt(GetTagAttribute(tag, "rows"), rows);
    name = GetTagAttribute(tag, "name");
    // Only the attributes are read here. The text arrives through Apply while the tag is open, and
    // the field itself is added in OnClose.
    content.clear();
    return true;
}

// The copy takes over the name, columns and rows but starts without text, so nothing gathered by
// the source can end up in another field.
std::unique_ptr<HStatus> HTextArea::Clone() const {
    auto copy = std::make_unique<HTextArea>(*this);
    copy->content.clear();
    return copy;
}

// Diverts the text into the field. Font size 0 marks the run as one that is never measured, so it
// takes no room of its own.
void HTextArea::Apply(HTMLItem& item) {
    content += item.text;
    item.fontSize = 0;
}

// The field can be added only now, when its whole text is known. With a "W" of 10 by 14 pixels,
// cols 30 and rows 4 give 300 by 56; without usable values it is 20 columns by 5 rows.
void HTextArea::OnClose() {
    int32_t wWidth = 0;
    int32_t wHeight = 0;
    document->MeasureW(wWidth, wHeight);
    HTMLItem item;
    item.kind = kHTMLTextArea;
    item.text = name + "=" + content;
    item.link = document->formName;
    item.width = ClampBox(int64_t{wWidth} * (columns < 1 ? 20 : std::min(columns, kHtmlMaxBox)));
    item.height = ClampBox(int64_t{wHeight} * (rows < 1 ? 5 : std::min(rows, kHtmlMaxBox)));
    document->AddItem(item);
}

bool HPageFill::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "pf", closing))
        return false;
    if (closing)
        return true;
    // The fill is a hidden item without a size of its own, told from a hidden form field by
    // pageFill. The new line after it keeps later content off the fill's line.
    HTMLItem item;
    item.kind = kHTMLHidden;
    item.pageFill = true;
    item.color = 0;
    document->AddItem(item);
    document->AddLine(0, false);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Document structure

bool HBody::Parse(const std::string& tag) {
    bool closing = false;
    if (!MatchTagName(tag, "body", closing))
        return false;
    if (closing)
        return true;
    // Colours are only stored here, with -1 for an absent or unreadable attribute; Apply carries
    // them to the document.
    backgroundColor = ParseHtmlColor(GetTagAttribute(tag, "bgcolor"));
    linkColor = ParseHtmlColor(GetTagAttribute(tag, "link"));
    activeLinkColor = ParseHtmlColor(GetTagAttribute(tag, "alink"));
    visitedLinkColor = ParseHtmlColor(GetTagAttribute(tag, "vlink"));
    textColor = ParseHtmlColor(GetTagAttribute(tag, "text"));
    background = GetTagAttribute(tag, "background");
    return true;
}

// Changes the document instead of the item. It runs again for each item styled inside the body,
// which does no harm because the same values are written, and colours that were not given keep the
// document's present ones.
void HBody::Apply(HTMLItem&) {
    const struct {
        int32_t value;
        uint32_t* field;
    } colors[] = {{backgroundColor, &document->backgroundColor}, {linkColor, &document->linkColor},
                  {activeLinkColor, &document->activeLinkColor}, {visitedLinkColor, &document->visitedLinkColor},
                  {textColor, &document->textColor}};
    for (const auto& entry : colors) {
        if (entry.value >= 0)
            *entry.field = static_cast<uint32_t>(entry.value);
    }
    if (!background.empty())
        document->backgroundImage = background;
    document->inBody = true;
}

bool HHtmlTag::Parse(const std::string& tag) {
    bool closing = false;
    return MatchTagName(tag, "html", closing);
}

bool HHeader::Parse(const std::string& tag) {
    bool closing = false;
    return MatchTagName(tag, "head", closing);
}

// The counterpart of HBody::Apply: text styled under an open head marks the document as outside
// the body.
void HHeader::Apply(HTMLItem&) {
    document->inBody = false;
}

bool HTitle::Parse(const std::string& tag) {
    bool closing = false;
    return MatchTagName(tag, "title", closing);
}

// Gathers the text piece by piece, so the title grows with each item styled while the tag is open.
// Size 0 keeps that text from being measured as part of the page.
void HTitle::Apply(HTMLItem& item) {
    document->title += item.text;
    item.fontSize = 0;
}
