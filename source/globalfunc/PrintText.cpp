// printf into a string sized to fit.
#include "globalfunc/PrintText.h"

#include <cstdarg>
#include <cstdio>

std::string PrintText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up its argument list, so it works on a copy and args stays fresh for the
    // printing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A formatting error, reported as a negative length, yields an empty text.
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}
