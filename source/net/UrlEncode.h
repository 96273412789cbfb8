// Percent-encoding of texts for form bodies and URLs.
#pragma once

#include <string>
#include <string_view>

// Keeps ASCII letters, digits and "-", ".", "_", "~"; a space becomes "%20" with `spaceAsPercent20`, else
// "+"; every other byte becomes "%" and two upper-case hexadecimal digits. Does not depend on the locale.
std::string UrlEncode(std::string_view text, bool spaceAsPercent20);
