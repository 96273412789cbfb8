// The services' JSON keys that the readers keep fixed by text id agree with the text table's rows of those
// ids, so the table serves any reader that looks a key up by id in the default language.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "datacenter/RecordReading.h"
#include "foundation/IFileSystem.h"
#include "foundation/PresetDB.h"
#include "foundation/StringPreset.h"
#include "support/TestFileSystems.h"
#include "support/TestSupport.h"

namespace {

TEST(ServiceKeyTextsTest, EveryFixedKeyIsTheTraditionalChineseTextOfItsId) {
    testsupport::FolderFileSystem media(testsupport::SourcePath("media"));
    SetFileSystem(&media);
    StringPreset::Table().Clear();
    ASSERT_TRUE(StringPreset::LoadDefault());
    ResetFileSystem();
    const int32_t language = GetTextLanguage();
    SetTextLanguage(1);
    // Labels whose words say more than the service's key under the same id: text 60 names the signed net
    // amount (淨額) the services send under 成交值.
    const struct {
        int32_t id;
        const char* text;
    } relabelled[] = {{60, "\xE6\xB7\xA8\xE9\xA1\x8D"}};
    int32_t keys = 0;
    for (int32_t id = 0; id < 100000; ++id) {
        const std::string key = datacenter::ServiceKey(id);
        if (key.empty())
            continue;
        ++keys;
        std::string text;
        GetText(text, id);
        const char* want = key.c_str();
        for (const auto& label : relabelled)
            want = label.id == id ? label.text : want;
        EXPECT_EQ(text, want) << "text " << id;
    }
    EXPECT_GT(keys, 0);
    SetTextLanguage(language);
    StringPreset::Table().Clear();
}

}  // namespace
