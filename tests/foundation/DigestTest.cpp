// SHA-1, SHA-256 and MD5 against answers taken from sha1sum, sha256sum and md5sum.
#include "foundation/Digest.h"
#include "foundation/Sha1Hasher.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using testsupport::ScopedTempDir;
using testsupport::WriteFileBytes;

// Letters a to z repeated, so lengths around the 64-byte block edges have distinct contents.
std::string Letters(size_t length) {
    std::string text(length, 'a');
    // The alphabet repeats every 26 bytes and 26 does not divide 64, so neighbouring blocks
    // differ: byte 0 is 'a' while byte 64, the first of the second block, is 'm' (64 % 26 = 12).
    // Mixing up two blocks would therefore change the digest.
    for (size_t k = 0; k < length; ++k)
        text[k] = char('a' + k % 26);
    return text;
}

// Bytes k * 7 mod 251, the contents of the file-hashing cases.
std::string FileContents(size_t length) {
    std::string bytes(length, '\0');
    // 251 is prime, so the pattern repeats after 251 bytes and does not line up with hash blocks;
    // index 35 gives 245 and index 36 wraps round to 1.
    for (size_t k = 0; k < length; ++k)
        bytes[k] = char(k * 7 % 251);
    return bytes;
}

// Hashes the message in a single Update and lower-cases the result, because FormHex gives
// upper-case digits while the expected strings are lower case. EXPECT_TRUE is used since the fatal
// ASSERT macros need a function that returns void.
std::string Sha1Hex(const std::string& message) {
    Sha1Hasher hasher;
    hasher.Update(message.data(), uint32_t(message.size()));
    hasher.Final();
    std::string text;
    EXPECT_TRUE(hasher.GetHashText(text, Sha1Hasher::FormHex));
    // The cast matters because tolower has undefined behaviour for negative values other than EOF,
    // and char may be signed.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct KnownAnswer {
    // Printed when a check fails, to tell the cases apart.
    const char* name;
    std::string message;
    const char* sha1;
    const char* sha256;
    const char* md5;
};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid
// and the million-byte message is made once. The lengths are chosen for the padding, which needs
// at least 9 bytes (a marker byte and an 8-byte length): 55 bytes just fill one 64-byte block, 56
// spill into a second, and 63, 64 and 65 surround the block edge itself.
const std::vector<KnownAnswer>& KnownAnswers() {
    static const std::vector<KnownAnswer> answers = {
        {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
         "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "900150983cd24fb0d6963f7d28e17f72"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
         "8215ef0796a20bcaaae116d3876c664a"},
        {"million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
         "7707d6ae4e027c70eea2a935c2296f21"},
        {"55 bytes", Letters(55), "a617d006d1ca12671785098a19a87fe58443bde9",
         "595615dbe4f0f407ae397d08b4c2cb870cb9b0e11937416f950c5160acf9c005",
         "0d7ae056b2f015cd7dc67494efd658f1"},
        {"56 bytes", Letters(56), "4ad5bb7ae3c4024768d364b77c52128ea3cffebe",
         "784f623b787495078e93ff28a25b581df0584055a7e71d8cd90c454716b92f51",
         "31fcfb5165169eb55898e7e4cf34d19a"},
        {"63 bytes", Letters(63), "fc8a5ab77259625085ead3ec96515b3b8d933fad",
         "5ca3e1ef5207490eac01a795e5cc94d59582a5118bf9534665c8668d87aa647c",
         "1b30c0670c15e7da3c2ba7bce77ebe99"},
        {"64 bytes", Letters(64), "93249d4c2f8903ebf41ac358473148ae6ddd7042",
         "2fcd5a0d60e4c941381fcc4e00a4bf8be422c3ddfafb93c809e8d1e2bfffae8e",
         "a2eaf6295c32adc403865fd96a2f182b"},
        {"65 bytes", Letters(65), "cf2a63cc308225cf07b498d2309a01dd0df52f67",
         "1b3cd1877ab2f2f19f7be001722554f336cb799df0329de0bb4c118dc6abc06d",
         "eba2cce0ca8df47e62414a736b3105a2"},
    };
    return answers;
}

TEST(DigestTest, AllThreeDigestsMatchTheCommandLineTools) {
    for (const KnownAnswer& a : KnownAnswers()) {
        // EXPECT rather than ASSERT, so a wrong SHA-1 does not hide the results of the other two
        // digests or of later cases.
        EXPECT_EQ(Sha1Hex(a.message), a.sha1) << a.name;
        EXPECT_EQ(Sha256Hex(a.message), a.sha256) << a.name;
        EXPECT_EQ(Md5Hex(a.message.data(), int(a.message.size())), a.md5) << a.name;
    }
}

TEST(DigestTest, Sha1UpdatesInPiecesGiveTheDigestOfTheWhole) {
    const std::string message = Letters(200);
    const std::string whole = Sha1Hex(message);
    // The splits leave different amounts of an unfinished block between the two calls: 63 needs
    // one more byte to complete it, 64 and 128 end exactly on a block edge, and 199 leaves a
    // second piece of a single byte.
    for (size_t split : {1u, 55u, 63u, 64u, 65u, 128u, 199u}) {
        Sha1Hasher hasher;
        hasher.Update(message.data(), uint32_t(split));
        hasher.Update(message.data() + split, uint32_t(message.size() - split));
        hasher.Final();
        unsigned char digest[20];
        // The raw digest is 160 bits, so the buffer must hold 20 bytes. ToHex writes lower-case
        // digits, which makes it comparable with the text from Sha1Hex.
        ASSERT_TRUE(hasher.GetHash(digest));
        EXPECT_EQ(testsupport::ToHex(std::string(reinterpret_cast<char*>(digest), 20)), whole) << split;
    }
}

TEST(DigestTest, Sha1TextFormsFollowTheirLayouts) {
    // One finished hasher serves all the checks below, so reading a digest must not alter it. The
    // byte 06 shows the difference in layout: two digits in the hex forms, a plain 6 in the
    // decimal one.
    Sha1Hasher hasher;
    hasher.Update("abc", 3);
    hasher.Final();
    std::string text;
    ASSERT_TRUE(hasher.GetHashText(text, Sha1Hasher::FormHexSpaced));
    EXPECT_EQ(text, "A9 99 3E 36 47 06 81 6A BA 3E 25 71 78 50 C2 6C 9C D0 D8 9D");
    ASSERT_TRUE(hasher.GetHashText(text, Sha1Hasher::FormDecimal));
    EXPECT_EQ(text, "169 153 62 54 71 6 129 106 186 62 37 113 120 80 194 108 156 208 216 157");
    ASSERT_TRUE(hasher.GetHashText(text, Sha1Hasher::FormHex));
    EXPECT_EQ(text, "A9993E364706816ABA3E25717850C26C9CD0D89D");

    // The preset text shows that a refused form leaves the output as it was.
    text = "kept";
    EXPECT_FALSE(hasher.GetHashText(text, 3));
    EXPECT_FALSE(hasher.GetHashText(text, -1));
    EXPECT_EQ(text, "kept");

    // The longest decimal form needs 20 numbers of three digits, 19 spaces and a terminator: 60 +
    // 19 + 1 = 80.
    char buffer[80];
    ASSERT_TRUE(hasher.ReportHash(buffer, Sha1Hasher::FormDecimal));
    EXPECT_STREQ(buffer, "169 153 62 54 71 6 129 106 186 62 37 113 120 80 194 108 156 208 216 157");
    EXPECT_FALSE(hasher.ReportHash(nullptr, Sha1Hasher::FormHex));
    EXPECT_FALSE(hasher.ReportHash(buffer, 3));
    EXPECT_FALSE(hasher.GetHash(nullptr));
}

TEST(DigestTest, Sha1HasherHashesAgainAfterReset) {
    Sha1Hasher hasher;
    hasher.Update("something else", 14);
    hasher.Final();
    // Must come between Final and the next Update; the digest below has to be that of "abc" alone,
    // with nothing left from the first message.
    hasher.Reset();
    hasher.Update("abc", 3);
    hasher.Final();
    std::string text;
    ASSERT_TRUE(hasher.GetHashText(text, Sha1Hasher::FormHex));
    EXPECT_EQ(text, "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(DigestTest, FileDigestsMatchTheToolsAcrossTheReadChunks) {
    // 524800 bytes is exactly one read chunk of the SHA-1 file hashing, so it reads once more and gets 0.
    const struct {
        size_t size;
        const char* sha1;
        const char* md5;
    } cases[] = {
        {524800, "426877c79ce2177627ad7c39f171034371af49b5", "22b05cbae867b4137f389c1a4adef2b5"},
        {0, "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e"},
    };
    ScopedTempDir dir;
    for (const auto& c : cases) {
        // Both cases use the same path, so writing the empty case must cut the 524800 bytes of the
        // first one down to 0.
        const std::string path = dir.File("data.bin");
        ASSERT_TRUE(WriteFileBytes(path, FileContents(c.size)));

        Sha1Hasher hasher;
        // HashFile only feeds the contents in; the caller still has to call Final before asking
        // for the digest.
        ASSERT_TRUE(hasher.HashFile(path.c_str())) << c.size;
        hasher.Final();
        std::string text;
        ASSERT_TRUE(hasher.GetHashText(text, Sha1Hasher::FormHex));
        for (char& ch : text)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(text, c.sha1) << c.size;

        std::string md5;
        // The MD5 counterpart does the whole job in one call and already gives lower-case text.
        ASSERT_TRUE(Md5FileHex(path.c_str(), md5)) << c.size;
        EXPECT_EQ(md5, c.md5) << c.size;
    }
}

TEST(DigestTest, FileDigestsFailForMissingAndUnreadableFiles) {
    ScopedTempDir dir;
    // A folder opens for reading but every read fails, which must not pass for an empty file.
    for (const std::string& path : {dir.File("missing.bin"), dir.Path()}) {
        Sha1Hasher hasher;
        EXPECT_FALSE(hasher.HashFile(path.c_str())) << path;
        // Filled beforehand to show that a failure leaves the caller's string alone.
        std::string md5 = "kept";
        EXPECT_FALSE(Md5FileHex(path.c_str(), md5)) << path;
        EXPECT_EQ(md5, "kept");
    }
    Sha1Hasher hasher;
    EXPECT_FALSE(hasher.HashFile(nullptr));
}

}  // namespace
