// One typed, named control setting with its text form, and the packed font flags shared by the layout files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "controls/VCCanvas.h"

// Type codes of a property.
enum VCPropertyType : int32_t {
    kPropertyNone = -1,  // no text conversion
    kPropertyInteger = 0,
    kPropertyReal = 1,
    kPropertyFlag = 2,
    kPropertyText = 3,
    kPropertyTextList = 4,
    kPropertyChoice = 5,
    kPropertyColor = 6,
    kPropertyFont = 7,
    kPropertyPicture = 8,
    kPropertyFileName = 9,  // a path, held as text
};

// An enumerated setting: the chosen position among the items.
struct VCChoice {
    std::string text;    // carried along; no stored form holds it
    int32_t index = -1;  // -1: nothing chosen
    std::vector<std::string> items;

    bool operator==(const VCChoice&) const = default;

    // The names a stored form writes for a property's values, and the value it holds.
    template <size_t N>
    static VCChoice FromNames(const char* const (&names)[N], int32_t chosen) {
        VCChoice choice;
        choice.items.assign(std::begin(names), std::end(names));
        choice.index = chosen;
        return choice;
    }
};

// A font style as one integer: bit 0 bold, 1 underline, 2 italic, 3 outline, 4-5 horizontal alignment, 6
// shadow, 8-9 vertical alignment, every other bit 0. Alignments are masked to two bits both ways.
uint32_t PackFontFlags(const VCFontStyle& font);
// Sets the flags and alignments of `font` from `flags`; name, size and colours stay.
void UnpackFontFlags(uint32_t flags, VCFontStyle& font);
// A packed colour or font flags as every text form of the layouts reads them ("%x"): blanks, a sign, an
// optional 0x, then hexadecimal digits; a larger value saturates, a minus wraps. False, `value` untouched,
// when no hexadecimal number leads.
bool ParseHexText(std::string_view text, uint32_t& value);

// Only the value field of the property's own type matters; the others keep their start values. Copies are
// whole; a picture's bitmap is shared, never copied. Parsing never fails: a field that does not parse leaves
// its value as it was, and the text is always rewritten from the value afterwards.
class VCProperty {
public:
    // Name empty, type none. The others take the name by value: tables are rebuilt often and prefixed
    // names outgrow the short-string buffer.
    VCProperty();
    VCProperty(std::string name, int32_t value);
    VCProperty(std::string name, float value);
    VCProperty(std::string name, bool value);
    VCProperty(std::string name, const std::string& value);
    // A literal is text, not a flag.
    VCProperty(std::string name, const char* value);
    VCProperty(std::string name, const std::vector<std::string>& value);
    VCProperty(std::string name, const VCChoice& value);
    // The choice's items moved in: controls make theirs for the call each time a table is rebuilt.
    VCProperty(std::string name, VCChoice&& value);
    VCProperty(std::string name, const VCColor& value);
    VCProperty(std::string name, const VCFontStyle& value);
    VCProperty(std::string name, const VCImage& value);
    // Any type from its text form (file names use this with type 9).
    VCProperty(std::string name, const std::string& text, int32_t type);

    // Parses `text` into the value of the property's type, then rewrites the text.
    void FromText();
    // Rewrites `text` from the value of the property's type.
    void ToText();

    std::string name;
    std::string text;
    int32_t type = kPropertyNone;
    float realValue = 0.0f;
    int32_t intValue = 0;
    bool boolValue = false;
    VCColor colorValue{0.0f, 0.0f, 0.0f, 1.0f};
    std::string stringValue;             // types 3 and 9
    std::vector<std::string> listValue;  // each item normally ends with its own line feed
    VCChoice choiceValue;
    VCFontStyle fontValue;
    VCImage pictureValue;
};
