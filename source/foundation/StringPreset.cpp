// The text table, the language selection and the formatter of its texts.
#include "foundation/StringPreset.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "foundation/AsciiCase.h"
#include "foundation/DataNode.h"
#include "foundation/PresetDB.h"

namespace {

// Keeps the table of localised texts and fills in their printf-like conversions. GetText finds a
// preset by id, takes the string for the current language index and passes it with the arguments
// to FormatTextArgs. That splits the format into literal text and a list of conversions, gives
// them arguments by number, prints each through snprintf with a specifier rebuilt to suit the
// argument, and joins the pieces. The language index is an atomic, the language code a separate
// string under its own mutex, and setting one does not change the other.
std::atomic<int32_t> gTextLanguage{1};

std::mutex& LanguageCodeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers hold LanguageCodeMutex for as long as they use the reference.
std::string& LanguageCode() {
    static std::string code;
    return code;
}

// ---------------------------------------------------------------------------------------------------------
// Conversions.

constexpr int kMaxConversions = 10;
constexpr int kMaxSpecDigits = 4;  // width and precision stay below 10,000, so a result stays small

enum class ConversionKind : uint8_t { Real, Integer, Character, Text };
enum class Length : uint8_t { None, Char, Short, Long };  // the widths a negative unsigned value wraps at

struct Conversion {
    size_t position = 0;  // where the result goes in the literal text
    int number = 0;
    ConversionKind kind = ConversionKind::Text;
    Length length = Length::None;
    char letter = 's';
    std::string flags;  // flags, width and precision as written
    std::string result;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the conversion after a percent sign from `pos`; false when it is not well formed. `end` is the
// position after the conversion letter.
bool ParseSpec(std::string_view format, size_t pos, Conversion& conversion, size_t& end) {
    const size_t start = pos;
    // strchr also matches the terminator of its set, so an embedded NUL needs its own test here
    // and below.
    while (pos < format.size() && std::strchr("-+ #0", format[pos]) && format[pos] != '\0')
        ++pos;
    size_t digits = 0;
    // A fifth digit raises the count but is not stepped over, so the test below refuses %12345d
    // while %1234d passes.
    while (pos < format.size() && IsDigit(format[pos]) && ++digits <= kMaxSpecDigits)
        ++pos;
    if (digits > kMaxSpecDigits)
        return false;
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        digits = 0;
        while (pos < format.size() && IsDigit(format[pos]) && ++digits <= kMaxSpecDigits)
            ++pos;
        if (digits > kMaxSpecDigits)
            return false;
    }
    // The length letters are left out: FormatInteger adds its own ll, and the other kinds need
    // none.
    conversion.flags.assign(format.substr(start, pos - start));

    conversion.length = Length::None;
    const std::string_view rest = format.substr(pos);
    // The two-letter forms come before the single h, which would otherwise take half of hh and
    // leave an h as the conversion letter.
    if (rest.starts_with("hh")) {
        conversion.length = Length::Char;
        pos += 2;
    } else if (rest.starts_with("ll")) {
        conversion.length = Length::Long;
        pos += 2;
    } else if (!rest.empty() && rest[0] == 'h') {
        conversion.length = Length::Short;
        ++pos;
    } else if (!rest.empty() && std::strchr("lLzjt", rest[0]) && rest[0] != '\0') {
        conversion.length = Length::Long;
        ++pos;
    }
    if (pos >= format.size())
        return false;
    // The letter settles how the argument will be printed. Letters in none of these sets, such as
    // n and p, make the conversion invalid, and so does a star for the width.
    const char letter = format[pos];
    if (std::strchr("aAeEfFgG", letter) && letter != '\0')
        conversion.kind = ConversionKind::Real;
    else if (std::strchr("diouxX", letter) && letter != '\0')
        conversion.kind = ConversionKind::Integer;
    else if (letter == 'c')
        conversion.kind = ConversionKind::Character;
    else if (letter == 's')
        conversion.kind = ConversionKind::Text;
    else
        return false;
    conversion.letter = letter;
    end = pos + 1;
    return true;
}

// snprintf measured first, so a long result is never cut; the text ends at a NUL as a C buffer would.
template <class Value>
std::string PrintValue(const std::string& format, Value value) {
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    if (length < 0)
        return {};
    std::string result;
    if (static_cast<size_t>(length) < sizeof buffer) {
        result.assign(buffer, static_cast<size_t>(length));
    } else {
        result.resize(static_cast<size_t>(length));
        std::snprintf(result.data(), result.size() + 1, format.c_str(), value);
    }
    // A plain %c given 0 prints a NUL, so its result becomes empty here.
    result.resize(std::strlen(result.c_str()));
    return result;
}

// A double as a 64-bit integer, truncated toward zero and held at the limits.
int64_t RealToInteger(double value) {
    if (std::isnan(value))
        return 0;
    // 2^63 is about 9.223e18, so stopping at 9.2e18 keeps the cast below within range.
    if (value >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// Brings the argument to 64 bits, then prints it with ll whatever length the text asked for; that
// length matters only for a negative value under an unsigned letter. A text argument gives an
// empty result.
std::string FormatInteger(const Conversion& conversion, const TextArg& arg) {
    const bool isSigned = conversion.letter == 'd' || conversion.letter == 'i';
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    bool negative = false;
    switch (arg.kind) {
        case TextArg::Kind::Signed:
            signedValue = arg.signedValue;
            break;
        case TextArg::Kind::Real:
            signedValue = RealToInteger(arg.real);
            break;
        case TextArg::Kind::Unsigned:
            // Unsigned values above the signed range are shown unsigned even under %d.
            if (arg.unsignedValue > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                unsignedValue = arg.unsignedValue;
                return PrintValue("%" + conversion.flags + "ll" + (isSigned ? 'u' : conversion.letter),
                                  static_cast<unsigned long long>(unsignedValue));
            }
            signedValue = static_cast<int64_t>(arg.unsignedValue);
            break;
        case TextArg::Kind::Text:
            return {};
    }
    if (isSigned)
        return PrintValue("%" + conversion.flags + "ll" + conversion.letter,
                          static_cast<long long>(signedValue));
    negative = signedValue < 0;
    unsignedValue = static_cast<uint64_t>(signedValue);
    // A negative value wraps at the width written: -1 gives ff under %hhx, ffffffff under %x and
    // sixteen f under %llx. Other values are not cut, so 300 under %hhx gives 12c.
    if (negative) {
        switch (conversion.length) {
            case Length::Char:
                unsignedValue = static_cast<uint8_t>(unsignedValue);
                break;
            case Length::Short:
                unsignedValue = static_cast<uint16_t>(unsignedValue);
                break;
            case Length::None:
                unsignedValue = static_cast<uint32_t>(unsignedValue);
                break;
            case Length::Long:
                break;
        }
    }
    return PrintValue("%" + conversion.flags + "ll" + conversion.letter,
                      static_cast<unsigned long long>(unsignedValue));
}

// The decimal form of a number, for a number given to %s.
std::string NumberText(const TextArg& arg) {
    switch (arg.kind) {
        case TextArg::Kind::Signed:
            return std::to_string(arg.signedValue);
        case TextArg::Kind::Unsigned:
            return std::to_string(arg.unsignedValue);
        case TextArg::Kind::Real:
            // Six significant digits at most, so 1234567.0 reads 1.23457e+06.
            return PrintValue("%g", arg.real);
        case TextArg::Kind::Text:
            break;
    }
    return std::string(arg.text);
}

// Looks at the argument's kind as well as the letter, so a mismatch is converted and snprintf gets
// a value of the type its specifier names. Text under a numeric or character conversion gives an
// empty result.
std::string FormatConversion(const Conversion& conversion, const TextArg& arg) {
    const std::string format = "%" + conversion.flags;
    switch (conversion.kind) {
        case ConversionKind::Real: {
            double value = arg.real;
            if (arg.kind == TextArg::Kind::Signed)
                value = static_cast<double>(arg.signedValue);
            else if (arg.kind == TextArg::Kind::Unsigned)
                value = static_cast<double>(arg.unsignedValue);
            else if (arg.kind == TextArg::Kind::Text)
                return {};
            return PrintValue(format + conversion.letter, value);
        }
        case ConversionKind::Integer:
            return FormatInteger(conversion, arg);
        case ConversionKind::Character: {
            int64_t code = arg.signedValue;
            if (arg.kind == TextArg::Kind::Unsigned)
                code = static_cast<int64_t>(arg.unsignedValue & 0xff);
            else if (arg.kind == TextArg::Kind::Real)
                code = RealToInteger(arg.real);
            else if (arg.kind == TextArg::Kind::Text)
                return {};
            // Keeps the low byte only: 321 prints as 65, the letter A.
            return PrintValue(format + 'c', static_cast<int>(static_cast<unsigned char>(code)));
        }
        case ConversionKind::Text:
            // The temporary string lives until PrintValue has returned, so the pointer stays
            // valid.
            return PrintValue(format + 's', NumberText(arg).c_str());
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The table.

void StringPreset::Serialize(DataNode& row, bool saving) {
    BasePreset::Serialize(row, saving);
    SerializeField(row, saving, "Text", Text);
    SerializeField(row, saving, "TextTC", TextTC);
    SerializeField(row, saving, "TextSC", TextSC);
}

// Index 2 selects TextSC, 1 (the initial value) TextTC, and anything else Text; an empty string is
// returned as it is, without falling back to another language.
const std::string& StringPreset::GetLocalizedText() const {
    switch (GetTextLanguage()) {
        case 2:
            return TextSC;
        case 1:
            return TextTC;
        default:
            return Text;
    }
}

PresetDB& StringPreset::Table() {
    static PresetDB table;
    return table;
}

bool StringPreset::LoadDefault() {
    Table().RegisterPrototype(new StringPreset());
    return Table().Load("string.txt", true);
}

void SetTextLanguage(int32_t index) {
    gTextLanguage.store(index, std::memory_order_relaxed);
}

int32_t GetTextLanguage() {
    return gTextLanguage.load(std::memory_order_relaxed);
}

void SetLanguageCode(const char* code) {
    // Lowered before the lock is taken, so the lock covers just the move; null is stored as an
    // empty code.
    std::string lower = AsciiLower(code ? code : "");
    std::lock_guard<std::mutex> lock(LanguageCodeMutex());
    LanguageCode() = std::move(lower);
}

std::string GetLanguageCode() {
    std::lock_guard<std::mutex> lock(LanguageCodeMutex());
    // Returns a copy made under the lock, since another thread could change the string once the
    // lock is gone.
    return LanguageCode();
}

// ---------------------------------------------------------------------------------------------------------
// Formatting.

std::string& FormatTextArgs(std::string& out, std::string_view format, std::span<const TextArg> args) {
    // The literal text with every conversion taken out; each conversion remembers where its result goes.
    std::string literal;
    literal.reserve(format.size());
    Conversion conversions[kMaxConversions];
    int count = 0;
    int sequential = 0;
    size_t pos = 0;
    while (pos < format.size()) {
        // After ten conversions the rest goes out verbatim, so a later %% keeps both signs.
        if (count == kMaxConversions) {
            literal.append(format.substr(pos));
            break;
        }
        const size_t percent = format.find('%', pos);
        if (percent == std::string_view::npos) {
            literal.append(format.substr(pos));
            break;
        }
        literal.append(format.substr(pos, percent - pos));
        if (percent + 1 == format.size()) {
            literal += '%';
            break;
        }
        if (format[percent + 1] == '%') {
            literal += '%';
            pos = percent + 2;
            continue;
        }
        // The form %1:d carries one digit and a colon; its spec starts three characters after the
        // sign.
        const bool positional =
            IsDigit(format[percent + 1]) && percent + 2 < format.size() && format[percent + 2] == ':';
        Conversion& conversion = conversions[count];
        size_t end = 0;
        if (!ParseSpec(format, percent + (positional ? 3 : 1), conversion, end)) {
            literal += '%';  // not a conversion: the sign stays and the text after it is scanned
            pos = percent + 1;
            continue;
        }
        // Only plain conversions move the running number, so %1:s %s is numbered 1 and 0.
        conversion.number = positional ? format[percent + 1] - '0' : sequential++;
        conversion.position = literal.size();
        conversion.result.clear();
        ++count;
        pos = end;
    }

    size_t nextArg = 0;
    // Arguments are handed out in rising order of number, not indexed by it: %1:s-%0:s with a and
    // b gives b-a. Just the first conversion with a given number takes one; a repeat, a number of
    // count or more, and those left when the arguments run out stay empty.
    for (int number = 0; number < count; ++number) {
        for (int i = 0; i < count; ++i) {
            if (conversions[i].number != number)
                continue;
            if (nextArg < args.size())
                conversions[i].result = FormatConversion(conversions[i], args[nextArg++]);
            break;
        }
    }

    // Format and arguments are not read from here on, so they may refer to the old content of out.
    out.clear();
    size_t copied = 0;
    // Conversions were stored in text order, so the positions never decrease; a%sb leaves the
    // literal ab with position 1, and the result goes between the letters.
    for (int i = 0; i < count; ++i) {
        out.append(literal, copied, conversions[i].position - copied);
        copied = conversions[i].position;
        out += conversions[i].result;
    }
    out.append(literal, copied, std::string::npos);
    return out;
}

std::string& GetText(std::string& out, int32_t id, std::span<const TextArg> args) {
    // A null from Find and a preset of another type both give null here, and the text is then
    // empty.
    const auto* preset = dynamic_cast<const StringPreset*>(StringPreset::Table().Find(id));
    if (!preset) {
        out.clear();
        return out;
    }
    return FormatTextArgs(out, preset->GetLocalizedText(), args);
}
