// Fuzz target: text lines split and joined back, wrapped at any width (no byte lost, a second wrap changes
// nothing), written and read in the binary form, and key lookups after a set.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/VCTextLines.h"
#include "controls/VisualComponent.h"
#include "MeasuringDisplay.h"

namespace {

std::string WithoutCarriageReturns(const std::string& text) {
    std::string out;
    for (const char c : std::string(text.c_str()))  // up to the first NUL
        if (c != '\r')
            out.push_back(c);
    return out;
}

std::string Joined(const VCTextLines& lines) {
    std::string out;
    lines.GetText(out, false);
    return out;
}

}  // namespace

// Byte 0: the control width less 8; byte 1 bit 0: strip line feeds in the second split; the rest: the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    static MeasuringDisplay display;
    SetCurrentDisplay(&display);
    const int32_t width = static_cast<int32_t>(data[0]) - 8;
    const bool strip = (data[1] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string clean = WithoutCarriageReturns(text);

    // Kept line feeds join back to the text; stripped ones come back between the lines.
    VCTextLines lines;
    lines.SetText(text, false);
    if (Joined(lines) != clean)
        __builtin_trap();
    if (strip) {
        VCTextLines stripped;
        stripped.SetText(text, true);
        std::string back;
        stripped.GetText(back, true);
        if (!clean.empty() && clean.back() == '\n')
            back.push_back('\n');
        if (back != clean)
            __builtin_trap();
    }

    // Wrapping moves bytes between lines but never loses, adds or reorders one, and wrapped lines stay put.
    VisualComponent control;
    control.width = width;
    VCTextLines wrapped = lines;
    if (wrapped.WrapAll(control) != wrapped.GetCount() || Joined(wrapped) != clean)
        __builtin_trap();
    VCTextLines again = wrapped;
    again.WrapAll(control);
    if (again.lines != wrapped.lines)
        __builtin_trap();
    VCTextLines one = lines;
    const int32_t rewrapped = one.WrapLine(control, 0);
    if (rewrapped < 0 || Joined(one) != clean || (lines.GetCount() == 0 && rewrapped != 0))
        __builtin_trap();

    // The binary form gives the same lines back (SetText stores no NUL). It goes through a stream in memory:
    // a temporary file costs more system calls than the wrapping under test.
    std::vector<char> buffer(8 + clean.size() + static_cast<size_t>(wrapped.GetCount()));
    if (std::FILE* file = fmemopen(buffer.data(), buffer.size(), "w+b")) {
        if (!wrapped.Write(file))
            __builtin_trap();
        std::rewind(file);
        VCTextLines read;
        if (!read.Read(file) || read.lines != wrapped.lines)
            __builtin_trap();
        std::fclose(file);
    }

    // A value set under a key reads back, whatever the other lines hold.
    const size_t equals = clean.find('=');
    if (equals != std::string::npos) {
        const std::string key = clean.substr(0, equals);
        const std::string value = clean.substr(equals + 1, 16);
        lines.SetValue(key, value);
        if (lines.GetValue(key) != value)
            __builtin_trap();
    }
    SetCurrentDisplay(nullptr);
    return 0;
}
