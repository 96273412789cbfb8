// The Rijndael block cipher (AES for 16-byte blocks) with key and block sizes of 16, 24 or 32 bytes.
#include "foundation/Rijndael.h"

#include <bit>
#include <climits>
#include <cstring>

namespace {

// ---- Tables, derived at compile time from the field arithmetic of GF(2^8) ----

constexpr uint8_t Times2(uint8_t value) {
    // The shift is done in int and the cast drops the ninth bit; 0x1B, the low byte of the field
    // polynomial, folds that bit back in, so 0x80 becomes 0x1B.
    return uint8_t((value << 1) ^ ((value & 0x80) ? 0x1B : 0));
}

constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    for (; b != 0; b >>= 1, a = Times2(a)) {
        if (b & 1)
            product ^= a;
    }
    return product;
}

// Both S-boxes must be complete before the round tables are filled from them, so the constructor's
// second loop over x cannot be merged into the first.
struct Tables {
    uint8_t sbox[256] = {};
    uint8_t inverseSbox[256] = {};
    uint32_t encrypt[4][256] = {};  // SubBytes and MixColumns for each row of the input column
    uint32_t decrypt[4][256] = {};  // InvSubBytes and InvMixColumns likewise

    constexpr Tables() {
        // Powers of the generator 3 and their logarithms give each element's multiplicative inverse.
        uint8_t power[255] = {}, logarithm[256] = {};
        uint8_t value = 1;
        for (int i = 0; i < 255; ++i) {
            power[i] = value;
            logarithm[value] = uint8_t(i);
            value = Multiply(value, 3);
        }
        for (int x = 0; x < 256; ++x) {
            // The inverse (0 maps to 0), followed by the affine transform.
            const uint8_t inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
            // For x = 1 the logarithm is 0 and the remainder turns index 255 into 0, so the
            // inverse is 1; XORing in its four rotations gives 0x1F, and the constant below makes
            // sbox[1] 0x7C.
            uint8_t s = inverse;
            for (int shift = 1; shift <= 4; ++shift)
                s ^= std::rotl(inverse, shift);
            s ^= 0x63;
            sbox[x] = s;
            inverseSbox[s] = uint8_t(x);
        }
        for (int x = 0; x < 256; ++x) {
            const uint8_t s = sbox[x];
            uint32_t word =
                uint32_t(Multiply(s, 2)) << 24 | uint32_t(s) << 16 | uint32_t(s) << 8 | Multiply(s, 3);
            const uint8_t r = inverseSbox[x];
            uint32_t inverseWord = uint32_t(Multiply(r, 14)) << 24 | uint32_t(Multiply(r, 9)) << 16 |
                                   uint32_t(Multiply(r, 13)) << 8 | Multiply(r, 11);
            // Each further row has the same products moved down one byte, so a rotation is enough:
            // 2s, s, s, 3s for row 0 becomes 3s, 2s, s, s for row 1.
            for (int row = 0; row < 4; ++row) {
                encrypt[row][x] = word;
                decrypt[row][x] = inverseWord;
                word = std::rotr(word, 8);
                inverseWord = std::rotr(inverseWord, 8);
            }
        }
    }
};

constexpr Tables kTables;

// Row shifts of the Rijndael proposal for rows 1 to 3 by the number of columns.
constexpr int Shift(int columns, int row) {
    return columns == 8 ? (row == 1 ? 1 : row == 2 ? 3 : 4) : row;
}

inline uint32_t SubWord(uint32_t word) {
    return uint32_t(kTables.sbox[word >> 24]) << 24 | uint32_t(kTables.sbox[(word >> 16) & 255]) << 16 |
           uint32_t(kTables.sbox[(word >> 8) & 255]) << 8 | kTables.sbox[word & 255];
}

// The decrypt tables undo the S-box before mixing, so looking each byte up through sbox first
// cancels that step and leaves the inverse column mixing alone.
inline uint32_t InverseMixColumn(uint32_t word) {
    const auto& d = kTables.decrypt;
    const auto& s = kTables.sbox;
    return d[0][s[word >> 24]] ^ d[1][s[(word >> 16) & 255]] ^ d[2][s[(word >> 8) & 255]] ^
           d[3][s[word & 255]];
}

inline uint32_t ReadWord(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

inline void WriteWord(uint32_t word, uint8_t* bytes) {
    bytes[0] = uint8_t(word >> 24);
    bytes[1] = uint8_t(word >> 16);
    bytes[2] = uint8_t(word >> 8);
    bytes[3] = uint8_t(word);
}

// One block of `Columns` words, enciphered or (Inverse) deciphered; the shifts are constants, so the 16-byte
// block gets the AES row shifts unrolled. The inverse row shifts take from the left what the forward ones take
// from the right.
template <int Columns, bool Inverse>
void TransformBlock(const uint32_t (*keys)[8], int rounds, const uint32_t* in, uint32_t* out) {
    // Offsets of the columns that rows 1 to 3 are read from: with 4 columns 1, 2, 3 forward and 3,
    // 2, 1 inverse, with 8 columns 1, 3, 4 and 7, 5, 4.
    constexpr int s1 = Inverse ? Columns - Shift(Columns, 1) : Shift(Columns, 1);
    constexpr int s2 = Inverse ? Columns - Shift(Columns, 2) : Shift(Columns, 2);
    constexpr int s3 = Inverse ? Columns - Shift(Columns, 3) : Shift(Columns, 3);
    const auto& t = Inverse ? kTables.decrypt : kTables.encrypt;
    // Every new word draws on four old ones, so a round needs a second array. The input is fully
    // taken into state before out is written, so in and out may be the same.
    uint32_t state[Columns], next[Columns];
    for (int c = 0; c < Columns; ++c)
        state[c] = in[c] ^ keys[0][c];
    for (int r = 1; r < rounds; ++r) {
        for (int c = 0; c < Columns; ++c) {
            next[c] = t[0][state[c] >> 24] ^ t[1][(state[(c + s1) % Columns] >> 16) & 255] ^
                      t[2][(state[(c + s2) % Columns] >> 8) & 255] ^ t[3][state[(c + s3) % Columns] & 255] ^
                      keys[r][c];
        }
        std::memcpy(state, next, sizeof state);
    }
    // The last round has no column mixing, so it uses the plain S-box instead of the round tables.
    const auto& s = Inverse ? kTables.inverseSbox : kTables.sbox;
    for (int c = 0; c < Columns; ++c) {
        out[c] =
            (uint32_t(s[state[c] >> 24]) << 24 | uint32_t(s[(state[(c + s1) % Columns] >> 16) & 255]) << 16 |
             uint32_t(s[(state[(c + s2) % Columns] >> 8) & 255]) << 8 | s[state[(c + s3) % Columns] & 255]) ^
            keys[rounds][c];
    }
}

bool IsValidSize(int size) {
    return size == 16 || size == 24 || size == 32;
}

}  // namespace

CRijndael::CRijndael() = default;

CRijndael::~CRijndael() = default;

// Drops the keyed flag first and raises it last, so rejected arguments leave the object unkeyed
// even if it was keyed before. A successful call replaces both schedules and restarts the chain.
void CRijndael::MakeKey(const char* key, const char* chain, int keyLength, int blockSize) {
    keyInitialised_ = false;
    if (key == nullptr || chain == nullptr || !IsValidSize(keyLength) || !IsValidSize(blockSize))
        return;
    keyLength_ = keyLength;
    blockSize_ = blockSize;
    std::memcpy(initialChain_, chain, size_t(blockSize));
    std::memcpy(chain_, chain, size_t(blockSize));

    const int keyWords = keyLength / 4;
    const int columns = blockSize / 4;
    // The larger of key and block decides the rounds: 16 and 16 bytes give 4 + 6 = 10, while a
    // 32-byte key or block gives 14, which is kMaxRounds.
    rounds_ = (keyWords > columns ? keyWords : columns) + 6;

    // The key schedule of FIPS 197, which the Rijndael proposal uses for every block size.
    const int total = columns * (rounds_ + 1);
    uint32_t words[kMaxColumns * (kMaxRounds + 1)];
    const auto* keyBytes = reinterpret_cast<const uint8_t*>(key);
    for (int i = 0; i < keyWords; ++i)
        words[i] = ReadWord(keyBytes + 4 * i);
    uint8_t roundConstant = 1;
    for (int i = keyWords; i < total; ++i) {
        uint32_t temp = words[i - 1];
        if (i % keyWords == 0) {
            temp = SubWord(std::rotl(temp, 8)) ^ (uint32_t(roundConstant) << 24);
            roundConstant = Times2(roundConstant);
        } else if (keyWords > 6 && i % keyWords == 4) {
            // Only a 32-byte key gets here: halfway through each group of 8 words the previous
            // word is substituted once more, without rotation or constant.
            temp = SubWord(temp);
        }
        words[i] = words[i - keyWords] ^ temp;
    }
    for (int r = 0; r <= rounds_; ++r) {
        for (int c = 0; c < columns; ++c) {
            encryptionKeys_[r][c] = words[r * columns + c];
            const uint32_t word = words[(rounds_ - r) * columns + c];
            // TransformBlock adds the round key after the mixing, so an inner decryption key must
            // itself be mixed; the first and last keys are added where no mixing takes place.
            decryptionKeys_[r][c] = (r == 0 || r == rounds_) ? word : InverseMixColumn(word);
        }
    }
    keyInitialised_ = true;
}

// Picks the instance for the block size at run time; default stands for 32 bytes, the only other
// size MakeKey accepts, so callers must first check that the object is keyed.
void CRijndael::EncryptWords(const uint32_t* in, uint32_t* out) const {
    switch (blockSize_) {
        case 16:
            TransformBlock<4, false>(encryptionKeys_, rounds_, in, out);
            break;
        case 24:
            TransformBlock<6, false>(encryptionKeys_, rounds_, in, out);
            break;
        default:
            TransformBlock<8, false>(encryptionKeys_, rounds_, in, out);
            break;
    }
}

void CRijndael::DecryptWords(const uint32_t* in, uint32_t* out) const {
    switch (blockSize_) {
        case 16:
            TransformBlock<4, true>(decryptionKeys_, rounds_, in, out);
            break;
        case 24:
            TransformBlock<6, true>(decryptionKeys_, rounds_, in, out);
            break;
        default:
            TransformBlock<8, true>(decryptionKeys_, rounds_, in, out);
            break;
    }
}

// Reads the whole block into words before writing, so in and out may be the same buffer; Encrypt
// relies on this when it enciphers chain_ in place.
void CRijndael::EncryptBytes(const uint8_t* in, uint8_t* out) const {
    uint32_t words[kMaxColumns] = {}, result[kMaxColumns];
    const int columns = blockSize_ / 4;
    for (int c = 0; c < columns; ++c)
        words[c] = ReadWord(in + 4 * c);
    EncryptWords(words, result);
    for (int c = 0; c < columns; ++c)
        WriteWord(result[c], out + 4 * c);
}

void CRijndael::DecryptBytes(const uint8_t* in, uint8_t* out) const {
    uint32_t words[kMaxColumns] = {}, result[kMaxColumns];
    const int columns = blockSize_ / 4;
    for (int c = 0; c < columns; ++c)
        words[c] = ReadWord(in + 4 * c);
    DecryptWords(words, result);
    for (int c = 0; c < columns; ++c)
        WriteWord(result[c], out + 4 * c);
}

void CRijndael::EncryptBlock(const char* in, char* out) const {
    if (keyInitialised_)
        EncryptBytes(reinterpret_cast<const uint8_t*>(in), reinterpret_cast<uint8_t*>(out));
}

void CRijndael::DecryptBlock(const char* in, char* out) const {
    if (keyInitialised_)
        DecryptBytes(reinterpret_cast<const uint8_t*>(in), reinterpret_cast<uint8_t*>(out));
}

int CRijndael::Encrypt(const char* in, char* out, size_t n, int mode) {
    // The upper limit on n leaves room for one added padding block, so the padded length still
    // fits the int result.
    if (!keyInitialised_ || in == nullptr || out == nullptr || n == 0 || n % size_t(blockSize_) != 0 ||
        n > size_t(INT_MAX) - size_t(blockSize_))
        return -1;
    const size_t size = size_t(blockSize_);
    const auto* source = reinterpret_cast<const uint8_t*>(in);
    auto* target = reinterpret_cast<uint8_t*>(out);
    uint8_t block[32];

    // CFB takes the n bytes as they are, with no search for a NUL and no padding. Each cipher
    // block is built in chain_, where it feeds the next block or the next call.
    if (mode == CFB) {
        for (size_t offset = 0; offset < n; offset += size) {
            EncryptBytes(chain_, block);
            for (size_t i = 0; i < size; ++i)
                chain_[i] = block[i] ^ source[offset + i];
            std::memcpy(target + offset, chain_, size);
        }
        return int(n);
    }

    // PKCS #7: the padded length is the next multiple of the block size above L; n must be that or L itself.
    const size_t length = strnlen(in, n + 1);
    // With 16-byte blocks a text of 20 gives 32, and n must be 32. A text of 32 gives 48, n may be
    // 32 or 48, and out needs 48 bytes either way.
    const size_t padded = (length / size + 1) * size;
    if (n != padded && n != length)
        return -1;
    const uint8_t padValue = uint8_t(padded - length);
    for (size_t offset = 0; offset < padded; offset += size) {
        for (size_t i = 0; i < size; ++i)
            block[i] = offset + i < length ? source[offset + i] : padValue;
        // chain_ holds the previous cipher block; mixing the plain block in and enciphering in
        // place leaves the new one there for the next block and the next call.
        if (mode == CBC) {
            for (size_t i = 0; i < size; ++i)
                chain_[i] ^= block[i];
            EncryptBytes(chain_, chain_);
            std::memcpy(target + offset, chain_, size);
        } else {
            EncryptBytes(block, target + offset);
        }
    }
    return int(padded);
}

// Deciphers all blocks first and looks at the padding afterwards, so in CBC chain_ has moved on to
// the last cipher block even when bad padding makes the result false.
bool CRijndael::Decrypt(const char* in, char* out, size_t n, int mode) {
    if (!keyInitialised_ || in == nullptr || out == nullptr || n == 0 || n % size_t(blockSize_) != 0)
        return false;
    const size_t size = size_t(blockSize_);
    const auto* source = reinterpret_cast<const uint8_t*>(in);
    auto* target = reinterpret_cast<uint8_t*>(out);
    uint8_t cipher[32], plain[32];

    // The cipher block is copied first, so `in` and `out` may be the same buffer.
    for (size_t offset = 0; offset < n; offset += size) {
        std::memcpy(cipher, source + offset, size);
        if (mode == CFB) {
            // CFB deciphers with the enciphering direction of the block cipher.
            EncryptBytes(chain_, plain);
            for (size_t i = 0; i < size; ++i)
                plain[i] ^= cipher[i];
            std::memcpy(chain_, cipher, size);
        } else if (mode == CBC) {
            DecryptBytes(cipher, plain);
            for (size_t i = 0; i < size; ++i)
                plain[i] ^= chain_[i];
            std::memcpy(chain_, cipher, size);
        } else {
            DecryptBytes(cipher, plain);
        }
        std::memcpy(target + offset, plain, size);
    }
    if (mode == CFB)
        return true;

    // The last block carries 1 to blockSize bytes of padding, each holding the padding's length.
    const uint8_t padValue = target[n - 1];
    // The range is checked first because padValue then serves as an offset: n is at least size, so
    // n - padValue cannot wrap.
    bool valid = padValue >= 1 && padValue <= size;
    if (valid) {
        // ORs the differences together, so one wrong byte anywhere leaves it non-zero; with n = 32
        // and a padValue of 12 it covers bytes 20 to 31.
        uint8_t mismatch = 0;
        for (size_t i = n - padValue; i < n; ++i)
            mismatch |= uint8_t(target[i] ^ padValue);
        valid = mismatch == 0;
    }
    if (!valid) {
        std::memset(target, 0, n);
        return false;
    }
    std::memset(target + n - padValue, 0, padValue);
    return true;
}
