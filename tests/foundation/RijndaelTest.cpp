// The block cipher against the FIPS 197 examples, openssl enc (AES) and an independent Rijndael for wider
// blocks.
#include "foundation/Rijndael.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::FromHex;
using testsupport::ToHex;

// Holds 32 bytes, enough for the longest key. A test that asks for 16 or 24 uses the same bytes
// cut short, since MakeKey gets a pointer and a separate length. The first byte is 0, so the key
// can't be handled as a zero-terminated text.
const std::string kKey = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
// As long as the widest block tested. With a 16-byte block the first 16 bytes count, which is also
// what the hand-made CBC further down takes from it.
const std::string kChain = FromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf");
// 43 bytes with tabs and line feeds, which must come back from deciphering intact.
const std::string kText = "Quote 2330\tbid 512.00\task 513.00\nvol 12345\n";

// A keyed cipher object with string-based calls around it. The object has state: in CBC and CFB
// the chain moves on with a call, so a test that seals and then opens builds a second Cipher with
// the same lengths instead of reusing the first.
struct Cipher {
    CRijndael rijndael;
    // Both lengths are in bytes and aren't checked here; after unsupported ones it is the later
    // calls that fail.
    Cipher(int keyLength, int blockSize) {
        rijndael.MakeKey(kKey.data(), kChain.data(), keyLength, blockSize);
    }

    // Enciphers `text` with n = its length rounded up to the block size; the bytes produced, or "" for -1.
    std::string Encrypt(const std::string& text, size_t n, int mode) {
        // Padding adds at most one whole block, 32 bytes for the widest, so this leaves room for
        // the largest result and one byte more.
        std::vector<char> out(n + 33, '\x5A');
        // In ECB and CBC, Encrypt gets no text length: it takes the text up to its terminating
        // zero, and n says how far the blocks reach. So `text` must hold no zero byte in these
        // modes, while CFB enciphers n bytes whatever they are.
        const int produced = rijndael.Encrypt(text.c_str(), out.data(), n, mode);
        // The length comes from the return value because cipher text may contain zeros. The "" of
        // a refused call can't be mistaken for a result, as n of 0 is refused too.
        return produced < 0 ? std::string() : std::string(out.data(), size_t(produced));
    }

    // Deciphers into a buffer one byte longer than the input, as the callers allocate it.
    bool Decrypt(const std::string& cipher, int mode, std::string& plain) {
        // The 0x5A fill makes a byte that Decrypt leaves untouched differ from the zeros that the
        // tests expect in place of padding.
        std::vector<char> out(cipher.size() + 1, '\x5A');
        const bool ok = rijndael.Decrypt(cipher.data(), out.data(), cipher.size(), mode);
        // Copies all blocks, zeros included, and does so after a failure too, so that a test can
        // see what a refused call left in the buffer. The spare last byte isn't copied.
        plain.assign(out.data(), cipher.size());
        return ok;
    }
};

// Integer division drops the remainder: 43 with a block of 24 gives (43 + 23) / 24 = 2, so 48. An
// exact multiple stays as it is. `block` must not be 0.
size_t RoundUp(size_t length, size_t block) {
    return (length + block - 1) / block * block;
}

TEST(RijndaelTest, BlocksMatchTheFips197Examples) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        const std::string key = FromHex(c.key);
        CRijndael rijndael;
        // MakeKey wants a chain as well, but the single-block calls make no use of it: their
        // results match examples that have none.
        rijndael.MakeKey(key.data(), kChain.data(), int(key.size()), 16);
        char out[16];
        rijndael.EncryptBlock(FromHex(c.plain).data(), out);
        EXPECT_EQ(ToHex(std::string(out, 16)), c.cipher) << c.key;
        // Deciphers the published cipher text, not `out`, so an error in EncryptBlock can't cancel
        // out against the same error here. One keyed object serves both directions.
        rijndael.DecryptBlock(FromHex(c.cipher).data(), out);
        EXPECT_EQ(ToHex(std::string(out, 16)), c.plain) << c.key;
    }
}

TEST(RijndaelTest, PaddedModesMatchOpenSslAndDecipherToTheWholeText) {
    // openssl enc -aes-{128,192,256}-{ecb,cbc} -K <first keyLength bytes of kKey> -iv <kChain> (PKCS #7).
    const struct {
        int keyLength;
        int mode;
        const char* cipher;
    } cases[] = {
        {16, CRijndael::ECB,
         "cf8d17a418de537c7f47e0a062b3355aeb20597d63f65dbc3f6651bc5dd3e4bfd49b4ef861bfa5434db1ac0f47791284"},
        {16, CRijndael::CBC,
         "d161f67129788a92d54ab6574ea6c3ce64576c5110ba30e0ccc6e96ad461ce91d573006a8fb63f02f5ce949bd676905c"},
        {24, CRijndael::ECB,
         "6c058ff44be9b377fc5765bb1c7c96cad2341610ca8935434ad3afd99fbdfa425fb53afada7d7a2d7d64a2f51160af94"},
        {24, CRijndael::CBC,
         "825d83d0ca197406e7bb7a869d95b37fb5006875a73f8fb917d769dacabcca666e3ad51bd72697c765993d75d932ad1a"},
        {32, CRijndael::ECB,
         "017c2faedb5783c59e25aef39bdc83d429eded26f3eaf9287aea5aacc8ba7df9abf225e749a7a6729ddd1817ab8f67c6"},
        {32, CRijndael::CBC,
         "e94279f1c966b4bdcfc3b61c400e5f49ad835e81ce4cd7fa7f90c91ab4b2b87afd8d29a5c552c0cee2859043869cd447"},
    };
    for (const auto& c : cases) {
        Cipher sealer(c.keyLength, 16);
        // 43 text bytes and n = 48 leave 5 to fill, so the padding is five bytes of value 5 and
        // the result has 48 bytes, or 96 hex digits.
        EXPECT_EQ(ToHex(sealer.Encrypt(kText, 48, c.mode)), c.cipher) << c.keyLength << " mode " << c.mode;

        // In CBC the sealer's chain has moved on to its last cipher block, so it couldn't open
        // this text from the start; a new object begins at kChain again.
        Cipher opener(c.keyLength, 16);
        std::string plain;
        ASSERT_TRUE(opener.Decrypt(FromHex(c.cipher), c.mode, plain)) << c.keyLength << " mode " << c.mode;
        // Decrypt replaces the padding with zeros and reports no text length, so the end of the
        // text is found at the first of the five zeros.
        EXPECT_EQ(plain, kText + std::string(5, '\0'));
    }
}

TEST(RijndaelTest, CfbMatchesOpenSslWithoutPadding) {
    // openssl enc -aes-*-cfb (CFB-128) of the bytes 0 to 47.
    const struct {
        int keyLength;
        const char* cipher;
    } cases[] = {
        {16,
         "5e19d3fdf2180e79c8aa34dc38aa9f80f27e463da2104ca33cb6b0076ed9ad0bd042ec8ae947c8450d11bfdf34447bc0"},
        {24,
         "fec2d3e5cb6e423e0099af4686d08b3fe0ef0d94ad37e07b2b432cee6055fd51fad4b868e0028a6faf15f6b8aa31a6f2"},
        {32,
         "dc9e03fe72bd7a0a0742e28e0706e2ef100133a3c65509549dd8c4d4b961e522a4678a3ac8ec70ce740808e79e6e39f2"},
    };
    // The first byte is 0, so nothing would be left to encipher if CFB looked for the end of a
    // text as the padded modes do.
    std::string bytes(48, '\0');
    for (int i = 0; i < 48; ++i)
        bytes[i] = char(i);
    for (const auto& c : cases) {
        Cipher sealer(c.keyLength, 16);
        // Exactly n bytes suffice, because CFB adds nothing and returns n.
        char out[48];
        ASSERT_EQ(sealer.rijndael.Encrypt(bytes.data(), out, 48, CRijndael::CFB), 48);
        EXPECT_EQ(ToHex(std::string(out, 48)), c.cipher) << c.keyLength;

        Cipher opener(c.keyLength, 16);
        std::string plain;
        ASSERT_TRUE(opener.Decrypt(FromHex(c.cipher), CRijndael::CFB, plain));
        EXPECT_EQ(plain, bytes);
    }
}

TEST(RijndaelTest, WiderBlocksMatchAnIndependentRijndael) {
    // rijndael-js 2.0.0 (npm) on the text with PKCS #7 padding, chain = the first blockSize bytes of kChain.
    const struct {
        int blockSize;
        int keyLength;
        int mode;
        const char* cipher;
    } cases[] = {
        {24, 16, CRijndael::ECB,
         "7d2e8c76dbd3146db5cab10c96f8d95a3df8f4d65ab2f64aa1cdf28e47256b7b9900c727b01edcd74d7a7b5dddfe0a54"},
        {24, 16, CRijndael::CBC,
         "4536760560aa3ddaecf31cd5ae8659d6c98ffe8fe97cf4ce085476c4230729ffea6a6a5701178af7e97d8a0afd178e53"},
        {24, 24, CRijndael::ECB,
         "54b2a2491830f346497d899a815c01de62b721d6aea4a31cbeec7904b0543c8daf5cc196ba40b9c3b3b03d47200f8b7b"},
        {24, 24, CRijndael::CBC,
         "3387ac665971d2134625f0bd0a343784e2cfdbdfadca5a736b1f768a4f2a9e4539e1e1b26f0a2b571874ec760184c1b7"},
        {24, 32, CRijndael::ECB,
         "0cd4ad10bc8facdec7d1ad3c4f45f75a66b6332e5786768f0ea56a6d65fbf9d998afff2eadd10a8480f2037232ece7e7"},
        {24, 32, CRijndael::CBC,
         "c1fc9c121d2700b6f0c02c7f93a5add0c38fc1ee96fb5d2ffc8f305573544363f78f05c1c1f7cf13d117ad8dacfb2236"},
        {32, 16, CRijndael::ECB,
         "16cce528ce53d9986cf38e37a0c1d7dfe332ae7cd208a4f7916a69835ef2057d"
         "69e4dfbd5cba1b044231b4cb41d7f3d4cef2e10e73fa3a434fa63717de941f71"},
        {32, 16, CRijndael::CBC,
         "cbfbf53410e4c8909565caad6d50931d47d067c055cb692bc3823faf69d6aef2"
         "740bb76818b32d5cb758386cfce493f58fbbf295026d52c410bbc77162b1de2d"},
        {32, 24, CRijndael::ECB,
         "870623d419d4edea097bd723ea27ea8935b44d8e94ca181b6541933be6e5361a"
         "aef4d5c64416144d167a41f5421e23d587db6870307f2624e8b21f9230804ded"},
        {32, 24, CRijndael::CBC,
         "a921401fe1d69dfeab6e757827569897ab8a7e22c647d84a9b1f730aadbe9269"
         "448f91b7a80defb06ecbb5b5bbe17254bc3325e2be4663c9b7cf0f8079335bc6"},
        {32, 32, CRijndael::ECB,
         "468bf79bbd3ee1e811e1113ec048be82da6753f2ac9467c90c24e93b6ee25dd3"
         "05d95c60c18e4f6447e3de5f2b9c5c2cbe786e4d61aaba320e7d613a6c5170b3"},
        {32, 32, CRijndael::CBC,
         "4374ac324d019151429ed07a64e20bd7d215e6bb8d8697c0ac25d5e96b117f9b"
         "3ae919ff55df89b39a13cee50b564df190d457bff7666c8c92daf931d315ed0b"},
    };
    for (const auto& c : cases) {
        // The 43 text bytes give 48 for 24-byte blocks and 64 for 32-byte ones, so the padding is
        // 5 or 21 bytes long, and as many zeros are expected after deciphering.
        const size_t n = RoundUp(kText.size(), size_t(c.blockSize));
        Cipher sealer(c.keyLength, c.blockSize);
        EXPECT_EQ(ToHex(sealer.Encrypt(kText, n, c.mode)), c.cipher)
            << c.blockSize << "/" << c.keyLength << " mode " << c.mode;

        Cipher opener(c.keyLength, c.blockSize);
        std::string plain;
        ASSERT_TRUE(opener.Decrypt(FromHex(c.cipher), c.mode, plain));
        EXPECT_EQ(plain, kText + std::string(n - kText.size(), '\0'));
    }
}

TEST(RijndaelTest, PaddingFillsTheLastBlockOrAddsAWholeOne) {
    // openssl enc -aes-128-cbc of 32 text bytes: a whole block of sixteen 16s follows.
    const std::string text = "0123456789abcdef0123456789ABCDEF";
    Cipher sealer(16, 16);
    // n already equals the text length, yet 48 bytes come back. Without the added block, the last
    // text byte would be read as a padding length on deciphering.
    EXPECT_EQ(
        ToHex(sealer.Encrypt(text, 32, CRijndael::CBC)),
        "c38f66b3f2c34ae2d9fe685a2542dd8b5c46c9c963a36e45c9da5b395e27443ea872263b7e1230a3ddd425130a0828c2");

    // The padding as it stands in the deciphered blocks, seen through the single-block operation.
    const struct {
        // The number of padding bytes, `produced` less the text length, equals padByte: 16 - 5 =
        // 11 for "hello", 32 - 17 = 15 for the last row. `produced` exceeds n when the text fills
        // n completely, as in the second row.
        std::string text;
        size_t n;
        size_t produced;
        char padByte;
    } cases[] = {
        {"hello", 16, 16, 11},
        {"0123456789abcdef", 16, 32, 16},
        {"0123456789abcde", 16, 16, 1},
        {"0123456789abcdef0", 32, 32, 15},
    };
    for (const auto& c : cases) {
        // ECB, because its blocks can be deciphered alone, with no chain to XOR in.
        Cipher ecb(16, 16);
        const std::string cipher = ecb.Encrypt(c.text, c.n, CRijndael::ECB);
        ASSERT_EQ(cipher.size(), c.produced) << c.text;
        std::string plain(cipher.size(), '\0');
        // DecryptBlock hands back the raw block, padding and all, whereas Decrypt below checks the
        // padding and zeroes it. The size asserted above is a multiple of 16, so the last step
        // stays inside both strings.
        for (size_t offset = 0; offset < cipher.size(); offset += 16)
            ecb.rijndael.DecryptBlock(cipher.data() + offset, plain.data() + offset);
        EXPECT_EQ(plain, c.text + std::string(c.produced - c.text.size(), c.padByte));

        std::string opened;
        Cipher opener(16, 16);
        ASSERT_TRUE(opener.Decrypt(cipher, CRijndael::ECB, opened));
        EXPECT_EQ(opened, c.text + std::string(c.produced - c.text.size(), '\0'));
    }
}

TEST(RijndaelTest, CallsOutsideTheLengthContractFailWithoutWriting) {
    // The rows break these rules: n is a non-zero multiple of the block size, and in ECB and CBC
    // the text fits in n with at most one block of padding. "hello" with n = 48 would need 43
    // padding bytes where a 16-byte block allows 16.
    const struct {
        const char* why;
        std::string text;
        size_t n;
        int mode;
    } cases[] = {
        {"n not a multiple", "abc", 15, CRijndael::CBC},
        {"n of 0", "", 0, CRijndael::CBC},
        {"n of 0 in CFB", "", 0, CRijndael::CFB},
        {"CFB n not a multiple", "abc", 20, CRijndael::CFB},
        {"text longer than n", std::string(20, 'x'), 16, CRijndael::CBC},
        {"text longer than n, ECB", std::string(33, 'x'), 32, CRijndael::ECB},
        {"n beyond one padding block", "hello", 48, CRijndael::CBC},
    };
    for (const auto& c : cases) {
        Cipher cipher(16, 16);
        // The buffer has room for more than a valid call would produce, and all of it is compared
        // with the fill, so a call that wrote something before refusing would show.
        std::vector<char> out(c.n + 64, '\x5A');
        EXPECT_EQ(cipher.rijndael.Encrypt(c.text.c_str(), out.data(), c.n, c.mode), -1) << c.why;
        EXPECT_EQ(out, std::vector<char>(c.n + 64, '\x5A')) << c.why;
    }

    Cipher cipher(16, 16);
    char out[32] = {};
    // kText has 43 bytes, so these lengths lie within it; they are refused for being 0 or no
    // multiple of 16.
    EXPECT_FALSE(cipher.rijndael.Decrypt(kText.data(), out, 0, CRijndael::CBC));
    EXPECT_FALSE(cipher.rijndael.Decrypt(kText.data(), out, 15, CRijndael::ECB));
    EXPECT_FALSE(cipher.rijndael.Decrypt(kText.data(), out, 20, CRijndael::CFB));
    EXPECT_EQ(std::string(out, 32), std::string(32, '\0'));

    // An object that was never keyed, or keyed with unsupported lengths, refuses to work.
    for (int keyLength : {0, 20, 64}) {
        CRijndael rijndael;
        if (keyLength != 0)
            rijndael.MakeKey(kKey.data(), kChain.data(), keyLength, 16);
        EXPECT_EQ(rijndael.Encrypt("abc", out, 16, CRijndael::CBC), -1) << keyLength;
        EXPECT_FALSE(rijndael.Decrypt(kText.data(), out, 16, CRijndael::CBC)) << keyLength;
    }
    CRijndael wideBlock;
    wideBlock.MakeKey(kKey.data(), kChain.data(), 16, 64);
    EXPECT_EQ(wideBlock.Encrypt("abc", out, 16, CRijndael::CBC), -1);
}

TEST(RijndaelTest, ChainCarriesFromCallToCall) {
    // Two CBC calls, the first text filling 15 of 16 bytes (padding byte 1), equal one call on the joined
    // text.
    const std::string first = "first fifteen b";
    const std::string second = "and the second part\n";
    Cipher twice(16, 16);
    // 15 text bytes and one of padding make the first block, 20 text bytes and 12 of padding the
    // next two. Both calls must go to the same object, because the second starts by XORing with
    // the last cipher block of the first.
    std::string sealedTwice = twice.Encrypt(first, 16, CRijndael::CBC);
    sealedTwice += twice.Encrypt(second, 32, CRijndael::CBC);
    Cipher once(16, 16);
    // The byte 1 stands where the first call's padding byte was, so the plaintext blocks are
    // equal: 15 + 1 + 20 = 36 bytes, padded by 12 to 48.
    EXPECT_EQ(sealedTwice, once.Encrypt(first + "\x01" + second, 48, CRijndael::CBC));

    // Deciphering in the same two steps gives each text back.
    Cipher opener(16, 16);
    std::string plain;
    // The pieces must be cut where the Encrypt calls ended and opened in that order: each ends in
    // its own padding, and the second needs the chain left by the first.
    ASSERT_TRUE(opener.Decrypt(sealedTwice.substr(0, 16), CRijndael::CBC, plain));
    EXPECT_EQ(plain, first + std::string(1, '\0'));
    ASSERT_TRUE(opener.Decrypt(sealedTwice.substr(16), CRijndael::CBC, plain));
    EXPECT_EQ(plain, second + std::string(12, '\0'));

    // CFB likewise, split at a block edge.
    const std::string bytes = kText.substr(0, 32) + kText.substr(0, 16);
    Cipher cfbTwice(32, 16), cfbOnce(32, 16);
    char out[48], joined[48];
    ASSERT_EQ(cfbTwice.rijndael.Encrypt(bytes.data(), out, 16, CRijndael::CFB), 16);
    // Goes on from the cipher block that the first call left as the chain. The split has to fall
    // on a multiple of 16, since n must be whole blocks.
    ASSERT_EQ(cfbTwice.rijndael.Encrypt(bytes.data() + 16, out + 16, 32, CRijndael::CFB), 32);
    ASSERT_EQ(cfbOnce.rijndael.Encrypt(bytes.data(), joined, 48, CRijndael::CFB), 48);
    EXPECT_EQ(std::string(out, 48), std::string(joined, 48));

    // Keying again restarts the chain.
    twice.rijndael.MakeKey(kKey.data(), kChain.data(), 16, 16);
    Cipher fresh(16, 16);
    // `twice` has already enciphered 48 bytes, so equal results mean that MakeKey sets the chain
    // back to the one passed in.
    EXPECT_EQ(twice.Encrypt(kText, 48, CRijndael::CBC), fresh.Encrypt(kText, 48, CRijndael::CBC));
}

TEST(RijndaelTest, BadPaddingIsFalseAndLeavesNoText) {
    // Last plaintext blocks whose padding is not PKCS #7, enciphered one block at a time.
    const std::string head = "0123456789";
    // Each entry must be exactly 16 bytes, since it is enciphered as one block: 10 from `head` and
    // 6 more, or 16 of its own. The zero byte is built with a count because a literal would end at
    // it.
    const std::string lastBlocks[] = {
        head + "abcde" + std::string(1, '\0'),             // 0 is no padding length
        head + "abcde" + std::string(1, '\x11'),           // 17 exceeds the block
        head + "abcd" + "\x03\x02",                        // 2 announced, the byte before is 3
        std::string(15, '\x10') + "\x10",                  // a whole block of 16s is fine ...
        std::string(1, '\x0f') + std::string(15, '\x10'),  // ... but not with one byte off
        head + "\n\n\t\x03\x03\x02",                       // control bytes are not padding by themselves
    };
    // Runs parallel to lastBlocks by index, so a new block needs its entry at the same place here.
    const bool expected[] = {false, false, false, true, false, false};
    for (size_t i = 0; i < std::size(lastBlocks); ++i) {
        for (int mode : {CRijndael::ECB, CRijndael::CBC}) {
            Cipher sealer(16, 16);
            std::string cipher(32, '\0');
            const std::string plain = std::string("sixteen bytes ok") + lastBlocks[i];
            // Encrypt can't produce these texts, as it adds correct padding of its own, so the
            // blocks are enciphered singly and the chaining is done here.
            if (mode == CRijndael::ECB) {
                for (size_t offset = 0; offset < 32; offset += 16)
                    sealer.rijndael.EncryptBlock(plain.data() + offset, cipher.data() + offset);
            } else {
                // CBC by hand: each block is XORed with the previous cipher block (the chain first).
                std::string previous = kChain.substr(0, 16);
                for (size_t offset = 0; offset < 32; offset += 16) {
                    std::string block = plain.substr(offset, 16);
                    for (size_t b = 0; b < 16; ++b)
                        block[b] ^= previous[b];
                    sealer.rijndael.EncryptBlock(block.data(), cipher.data() + offset);
                    previous = cipher.substr(offset, 16);
                }
            }
            Cipher opener(16, 16);
            std::string opened;
            EXPECT_EQ(opener.Decrypt(cipher, mode, opened), expected[i]) << i << " mode " << mode;
            // On failure all 32 bytes are zero, the intact first block included, so a caller that
            // ignores the result finds an empty text. The zeros come from Decrypt, as its buffer
            // was filled with 0x5A.
            if (expected[i])
                EXPECT_EQ(opened, std::string("sixteen bytes ok") + std::string(16, '\0'));
            else
                EXPECT_EQ(opened, std::string(32, '\0')) << i << " mode " << mode;
        }
    }
}

}  // namespace
