// Choosing the text language from the system's preferred language and region at start-up.
#pragma once

#include <cstdint>
#include <string_view>

// The text-table column for a language: "zh-Hans" 2, "zh-Hant" 1, any other "zh..." 2 in China or Singapore
// (region "CN", "SG") and 1 elsewhere, any other language 0.
int32_t AppLanguageColumn(std::string_view language, std::string_view region);

// Selects the column for the language, keeps the region code, then selects column 1: the terminal always
// shows its texts from "TextTC".
void AppSetLanguage(std::string_view language, std::string_view region);
