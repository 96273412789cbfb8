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
    int32_t keys = 0;
    for (int32_t id = 0; id < 100000; ++id) {
        const std::string key = datacenter::ServiceKey(id);
        if (key.empty())
            continue;
        ++keys;
        std::string text;
        EXPECT_EQ(GetText(text, id), key) << "text " << id;
    }
    EXPECT_GT(keys, 0);
    SetTextLanguage(language);
    StringPreset::Table().Clear();
}

}  // namespace
