// printf into a string sized to fit, for the helpers of this folder.
#pragma once

#include <string>

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
PrintText(const char* format, ...);
