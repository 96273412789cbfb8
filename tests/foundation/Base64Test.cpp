// Base64 in the standard and URL-safe forms, against the base64 and basenc tools.
#include "foundation/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string AllBytes() {
    std::string bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    return bytes;
}

TEST(Base64Test, EncodingMatchesTheToolsForEveryRemainder) {
    // base64 and basenc --base64url; the URL-safe form drops the padding.
    const struct {
        std::string bytes;
        const char* standard;
        const char* urlSafe;
    } cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"\xfb\xff", "+/8=", "-_8"},
        {std::string("\xfb\xff\xbf\xfe\x3e\x00\x80", 7), "+/+//j4AgA==", "-_-__j4AgA"},
        {"Hello, world! \xc3\xa9\n", "SGVsbG8sIHdvcmxkISDDqQo=", "SGVsbG8sIHdvcmxkISDDqQo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes.data(), int(c.bytes.size())), c.standard);
        EXPECT_EQ(Base64UrlEncode(c.bytes.data(), int(c.bytes.size())), c.urlSafe);
        EXPECT_EQ(Base64Decode(c.standard), c.bytes) << c.standard;
        EXPECT_EQ(Base64UrlDecode(c.urlSafe), c.bytes) << c.urlSafe;
    }
    EXPECT_EQ(Base64Encode(nullptr, 3), "");
    EXPECT_EQ(Base64Encode("abc", -1), "");
}

TEST(Base64Test, EveryByteValueRoundTripsThroughTheWholeAlphabet) {
    // python3: base64.b64encode(bytes(range(256)))
    const std::string expected =
        "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZH"
        "SElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6P"
        "kJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX"
        "2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==";
    const std::string bytes = AllBytes();
    EXPECT_EQ(Base64Encode(bytes.data(), 256), expected);
    EXPECT_EQ(Base64Decode(expected), bytes);
    EXPECT_EQ(Base64UrlDecode(Base64UrlEncode(bytes.data(), 256)), bytes);
}

TEST(Base64Test, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"Zm9v=Zm9v", "foo"},          // "=" in the middle ends the text
        {"Zm9vYmFy\nZm9v", "foobar"},  // so does a line break
        {"Zm9v\r\nYmFy", "foo"},
        {"Zm9vYmFy!!", "foobar"},
        {"Zm9vY", "foo"},  // one trailing character gives nothing
        {"Zm9vYg", "foob"},
        {"Zm9vYmE", "fooba"},
        {"Zm9\x80v", "fo"},  // bytes above 0x7F stop whatever the locale
        {"Zm\xc3\xa9", "f"},
        {"Zm9v\xffYmFy", "foo"},
        {"-_8", ""},  // URL-safe characters are not standard ones
        {"=", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
}

TEST(Base64Test, UrlDecodingDropsLineBreaksAndMapsTheSafeCharacters) {
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"Zm9vYg", "foob"},  // length 6: padded to 8
        {"Zm9v\r\nYmFy", "foobar"},
        {"Zm9v\nYm\rFy\n", "foobar"},
        {"-_-__j4AgA", std::string("\xfb\xff\xbf\xfe\x3e\x00\x80", 7)},
        {"+/8=", "\xfb\xff"},  // the standard form still reads
        {"Zm9v YmFy", "foo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64UrlDecode(c.text), c.bytes) << c.text;
}

TEST(Base64Test, DecodingReadsOnlyTheGivenCharacters) {
    // Heap blocks of the exact size without a terminator: the sanitizer catches any read past them.
    for (const std::string& text : {std::string("Zm9vYmFy"), std::string("Zm9vYmE"), std::string("Zm9vY")}) {
        for (size_t size = 0; size <= text.size(); ++size) {
            std::vector<char> exact(text.begin(), text.begin() + long(size));
            const std::string_view view(exact.data(), exact.size());
            EXPECT_EQ(Base64Decode(view), Base64Decode(text.substr(0, size)));
            EXPECT_EQ(Base64UrlDecode(view), Base64Decode(text.substr(0, size)));
        }
    }
}

}  // namespace
