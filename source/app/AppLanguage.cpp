// Choosing the text language from the system's preferred language and region at start-up.
#include "app/AppLanguage.h"

#include <string>

#include "foundation/StringPreset.h"

int32_t AppLanguageColumn(std::string_view language, std::string_view region) {
    if (language == "zh-Hans")
        return 2;
    if (language == "zh-Hant")
        return 1;
    if (language.starts_with("zh"))
        return region == "CN" || region == "SG" ? 2 : 1;
    return 0;
}

void AppSetLanguage(std::string_view language, std::string_view region) {
    SetTextLanguage(AppLanguageColumn(language, region));
    SetLanguageCode(std::string(region).c_str());
    SetTextLanguage(1);
}
