// Fuzz target: a property of any type reading arbitrary text; the text it writes back must read back to itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "controls/VCProperty.h"

// The first byte picks the type (-1 to 10, 10 being unknown), the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int32_t type = static_cast<int32_t>(data[0] % 12) - 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    VCProperty property("P", text, type);
    property.choiceValue.items = {"BEVEL_NONE", "BEVEL_RAISED", "BEVEL_FLAT"};
    property.text = text;
    property.FromText();
    if (type == kPropertyNone && property.text != text)
        __builtin_trap();

    // Normalised text is a fixed point: reading it again keeps it, and the value read from it (which may hold
    // less than the first text did: six decimals, two for a picture's rotation) stays put from then on.
    const std::string normalised = property.text;
    property.FromText();
    if (property.text != normalised)
        __builtin_trap();
    const VCProperty first = property;
    property.FromText();
    if (property.text != first.text || property.intValue != first.intValue ||
        property.boolValue != first.boolValue || property.stringValue != first.stringValue ||
        property.listValue != first.listValue || property.choiceValue != first.choiceValue ||
        property.colorValue != first.colorValue || property.fontValue != first.fontValue ||
        property.pictureValue != first.pictureValue)
        __builtin_trap();
    if (type == kPropertyReal && !(property.realValue == first.realValue))
        __builtin_trap();
    return 0;
}
