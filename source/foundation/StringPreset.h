// The text table "string.txt": every shown text by id in three languages, and the printf-style formatter
// whose conversions may name their argument by number ("%1:s") so that a translation can reorder them.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/BasePreset.h"

class PresetDB;

class StringPreset : public BasePreset {
public:
    static constexpr int32_t kType = 104;

    std::string Text;
    std::string TextTC;  // traditional Chinese
    std::string TextSC;  // simplified Chinese

    void Serialize(DataNode& row, bool saving) override;
    int32_t GetType() const override { return kType; }
    const char* GetClassName() const override { return "StringPreset"; }
    BasePreset* New() const override { return new StringPreset(); }

    // The column of the current language: 2 TextSC, 1 TextTC, anything else Text.
    const std::string& GetLocalizedText() const;

    static PresetDB& Table();
    // Registers the prototype and loads "string.txt" through the current file system.
    static bool LoadDefault();
};

// The language index (0 "Text", 1 "TextTC", 2 "TextSC"); 1 until set.
void SetTextLanguage(int32_t index);
int32_t GetTextLanguage();
// Keeps a lower-cased copy of the region code; the text lookup does not use it.
void SetLanguageCode(const char* code);
std::string GetLanguageCode();

// One argument of a text format, converted from the caller's value so the formatter always knows its type.
struct TextArg {
    enum class Kind : uint8_t { Signed, Unsigned, Real, Text };

    Kind kind = Kind::Signed;
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    double real = 0;
    std::string_view text;

    TextArg() = default;
    // Implicit on purpose: callers pass plain values.
    template <std::signed_integral T>
    TextArg(T value) : kind(Kind::Signed), signedValue(value) {}
    template <std::unsigned_integral T>
    TextArg(T value) : kind(Kind::Unsigned), unsignedValue(value) {}
    TextArg(double value) : kind(Kind::Real), real(value) {}
    TextArg(float value) : kind(Kind::Real), real(value) {}
    TextArg(const char* value) : kind(Kind::Text), text(value ? value : "") {}
    TextArg(const std::string& value) : kind(Kind::Text), text(value) {}
    TextArg(std::string_view value) : kind(Kind::Text), text(value) {}
};

// Formats `format` as the text table's texts are formatted:
// - "%%" gives one percent sign; "%N:" (one digit N) takes argument number N, other conversions take the next
//   sequential number; at most 10 conversions are made, the rest of the text (doubled signs too) stays.
// - A conversion is flags (-+ #0), width and precision of at most four digits each, a length modifier (hh h l
//   ll L z j t) and one of a A e E f F g G d i o u x X c s.
// - A percent sign not starting such a conversion (%n and * among them) stays literal and takes no argument.
// - Arguments are fetched in order of argument number, only for numbers that some conversion has; only the
//   first conversion of each number below the number of conversions shows its argument, every other one (and
//   any left without an argument) gives empty text.
// A number given to a conversion of the other kind is converted; a text given to a number conversion gives
// empty text, a number given to %s its decimal form. Integers are shown at their full value; a negative one
// under o u x X wraps at the width of its length modifier (32 bits without one).
std::string& FormatTextArgs(std::string& out, std::string_view format, std::span<const TextArg> args);

// clang-format off
template <class... Args>
    requires(std::constructible_from<TextArg, const Args&> && ...)
std::string& FormatTextArgs(std::string& out, std::string_view format, const Args&... args) {
    const TextArg list[] = {TextArg(args)..., TextArg()};
    return FormatTextArgs(out, format, std::span<const TextArg>(list, sizeof...(Args)));
}
// clang-format on

// The text with that id in the current language, formatted with the arguments; empty for an unknown id or an
// empty column (there is no fallback to another language).
std::string& GetText(std::string& out, int32_t id, std::span<const TextArg> args);

// clang-format off
template <class... Args>
    requires(std::constructible_from<TextArg, const Args&> && ...)
std::string& GetText(std::string& out, int32_t id, const Args&... args) {
    const TextArg list[] = {TextArg(args)..., TextArg()};
    return GetText(out, id, std::span<const TextArg>(list, sizeof...(Args)));
}
// clang-format on

// The text by value.
// clang-format off
template <class... Args>
    requires(std::constructible_from<TextArg, const Args&> && ...)
std::string TextOf(int32_t id, const Args&... args) {
    std::string text;
    GetText(text, id, args...);
    return text;
}
// clang-format on
