// Choosing the text language from the preferred language and region.
#include "app/AppLanguage.h"

#include <gtest/gtest.h>

#include "foundation/StringPreset.h"

namespace {

TEST(AppLanguageTest, ColumnFollowsLanguageAndRegion) {
    struct Case {
        const char* language;
        const char* region;
        int32_t column;
    };
    // A script in the language outranks the region: zh-Hans with TW gives 2, zh-Hant with CN gives
    // 1. Plain zh follows the region, and zh-HK with an empty region still gives 1.
    const Case cases[] = {
        {"zh-Hans", "TW", 2}, {"zh-Hant", "CN", 1}, {"zh", "CN", 2},  {"zh", "SG", 2},
        {"zh", "TW", 1},      {"zh", "HK", 1},      {"zh-HK", "", 1}, {"zh_CN", "CN", 2},
        {"en", "CN", 0},      {"ja", "JP", 0},      {"", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppLanguageColumn(c.language, c.region), c.column) << c.language << " " << c.region;
}

TEST(AppLanguageTest, TextsAlwaysComeFromTheTraditionalColumn) {
    const char* const languages[] = {"zh-Hans", "zh-Hant", "zh", "en"};
    for (const char* language : languages) {
        // Starts from 0 so that the 1 below comes from this call and not from the previous round.
        SetTextLanguage(0);
        AppSetLanguage(language, "CN");
        EXPECT_EQ(GetTextLanguage(), 1) << language;
    }
    // The mixed-case region shows that the code is lowercased.
    AppSetLanguage("en", "Tw");
    EXPECT_EQ(GetLanguageCode(), "tw");
    AppSetLanguage("zh-Hans", "SG");
    EXPECT_EQ(GetLanguageCode(), "sg");
}

}  // namespace
