// Tests for ASCII case folding: every byte against Python's bytes.lower(), UTF-8 kept, no locale influence.
#include "foundation/AsciiCase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

#include "foundation/FolderStack.h"
#include "foundation/ImageCachePath.h"
#include "foundation/StringPreset.h"
#include "support/TestSupport.h"

namespace {

TEST(AsciiCaseTest, EveryByteFoldsAsPythonsBytesLower) {
    // python3 -c "print(bytes(range(256)).lower().hex())": only 'A'-'Z' change, bytes from 0x80 stay.
    const std::string expected = testsupport::FromHex(
        "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f"
        "303132333435363738393a3b3c3d3e3f406162636465666768696a6b6c6d6e6f707172737475767778797a5b5c5d5e5f"
        "606162636465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f808182838485868788898a8b8c8d8e8f"
        "909192939495969798999a9b9c9d9e9fa0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf"
        "c0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedfe0e1e2e3e4e5e6e7e8e9eaebecedeeef"
        "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    ASSERT_EQ(expected.size(), 256u);
    std::string every(256, '\0');
    for (int i = 0; i < 256; ++i)
        every[i] = static_cast<char>(i);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(expected[i], AsciiToLower(every[i])) << "byte " << i;
    EXPECT_EQ(testsupport::ToHex(expected), testsupport::ToHex(AsciiLower(every)));
    std::string inPlace = every;
    AsciiLowerInPlace(inPlace);
    EXPECT_EQ(testsupport::ToHex(expected), testsupport::ToHex(inPlace));
}

TEST(AsciiCaseTest, Utf8TextKeepsItsNonAsciiCharacters) {
    struct Case {
        const char* text;
        const char* lower;
    } cases[] = {
        {"\xC3\x84\xC3\x96\xC3\x9C.PNG", "\xC3\x84\xC3\x96\xC3\x9C.png"},  // ÄÖÜ.PNG
        {"\xC4\xB0STANBUL", "\xC4\xB0stanbul"},  // İSTANBUL: the dotted capital stays
        {"\xE5\x8F\xB0\xE7\xA9\x8DTSMC", "\xE5\x8F\xB0\xE7\xA9\x8Dtsmc"},  // 台積TSMC
        {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCE\xA3\xCE\x91\xCE\xA3"},          // ΣΑΣ
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lower, AsciiLower(c.text)) << c.text;
}

TEST(AsciiCaseTest, CompareAndEndsWithIgnoreOnlyAsciiCase) {
    struct Compare {
        const char* a;
        const char* b;
        bool equal;
    } compares[] = {
        {"Content-Length", "content-length", true},
        {"UPGRADE", "upgrade", true},
        {"", "", true},
        {"abc", "abd", false},
        {"a", "", false},
        {"ab", "abc", false},
        {"@", "`", false},  // 0x40 and 0x60 differ only in the bit that folds letters
        {"[", "{", false},
        {"\xC3\x84", "\xC3\xA4", false},  // Ä and ä in UTF-8
        {"\xC4", "\xE4", false},          // Ä and ä in Latin-1
    };
    for (const Compare& c : compares) {
        EXPECT_EQ(c.equal, AsciiEqualsIgnoreCase(c.a, c.b)) << c.a << " / " << c.b;
        EXPECT_EQ(c.equal, AsciiEqualsIgnoreCase(c.b, c.a)) << c.b << " / " << c.a;
    }

    struct EndsWith {
        const char* text;
        const char* suffix;
        bool ends;
    } endings[] = {
        {"photo.PNG", ".png", true}, {"photo.png", ".PnG", true}, {"x.png", "", true},
        {"png", "photo.png", false},  // a suffix longer than the text
        {"a.jpeg", ".jpg", false},   {"A.GIF@", ".gif`", false},  {"\xC3\x84.PNG", "\xC3\xA4.png", false},
    };
    for (const EndsWith& c : endings)
        EXPECT_EQ(c.ends, AsciiEndsWithIgnoreCase(c.text, c.suffix)) << c.text << " / " << c.suffix;
}

// In the Turkish Latin-5 locale tolower('I') is the dotless i (0xFD) and tolower(0xC4) is 0xE4, so a fold
// through <cctype> goes wrong there.
TEST(AsciiCaseTest, FoldingAndItsCallersIgnoreTheProcessLocale) {
    testsupport::ScopedBuiltLocale turkish("tr_TR", "ISO-8859-9", LC_ALL);
    if (!turkish.Active())
        GTEST_SKIP() << "localedef could not build tr_TR.ISO-8859-9 (Debian package locales)";
    // The locale really changes <cctype>'s answer, so a fold through it would fail below.
    ASSERT_NE(std::tolower('I'), 'i');
    ASSERT_EQ(std::tolower(0xC4), 0xE4);

    EXPECT_EQ("file.gif", AsciiLower("FILE.GIF"));
    EXPECT_EQ('\xC4', AsciiToLower('\xC4'));
    EXPECT_TRUE(AsciiEqualsIgnoreCase("TITLE", "title"));
    EXPECT_FALSE(AsciiEqualsIgnoreCase("\xC4", "\xE4"));

    // The folders and names the terminal lower-cases: image cache files, language codes, relative paths.
    SetImageCacheFolder("/cache/Images");
    EXPECT_EQ("/cache/Images/icon_\xC4.gif", MakeImageCachePath("http://host/Pics/ICON_\xC4.GIF"));
    SetImageCacheFolder("");
    const std::string language = GetLanguageCode();
    SetLanguageCode("ZH-TW-LATIN");
    EXPECT_EQ("zh-tw-latin", GetLanguageCode());
    SetLanguageCode(language.c_str());
    EXPECT_EQ("../images/icons/", MakeRelativePath("/Media/IMAGES/Icons", "/media/Fonts"));
}

}  // namespace
