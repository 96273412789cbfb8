// The Rijndael block cipher (AES for 16-byte blocks) with key and block sizes of 16, 24 or 32 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

class CRijndael {
public:
    enum { ECB = 0, CBC = 1, CFB = 2 };  // any other mode counts as ECB

    CRijndael();
    virtual ~CRijndael();

    // Keys the object and sets the chain (blockSize bytes). Lengths other than 16, 24 and 32 leave it
    // unkeyed.
    void MakeKey(const char* key, const char* chain, int keyLength, int blockSize);

    // One block of blockSize bytes; nothing happens while the object is unkeyed.
    void EncryptBlock(const char* in, char* out) const;
    void DecryptBlock(const char* in, char* out) const;

    // CFB enciphers the n bytes of `in` and returns n. ECB and CBC encipher the NUL-terminated text `in` of
    // length L with PKCS #7 padding: n is L rounded up to a multiple of blockSize, or L itself when that is
    // already a multiple, in which case a whole padding block is added. `out` receives the
    // L / blockSize + 1 padded blocks, whose length is returned. -1 (nothing written) when unkeyed, when n
    // is 0 or not a multiple of blockSize, or when the text does not fit that contract.
    int Encrypt(const char* in, char* out, size_t n, int mode);

    // Deciphers n bytes into `out` (n bytes). ECB and CBC check and remove the padding of the last block,
    // setting the padding bytes to 0 so the plain text reads as a NUL-terminated text; a bad padding zeroes
    // `out` and gives false. False (nothing written) when unkeyed or n is 0 or not a multiple of blockSize.
    bool Decrypt(const char* in, char* out, size_t n, int mode);

private:
    static constexpr int kMaxColumns = 8;
    static constexpr int kMaxRounds = 14;

    void EncryptWords(const uint32_t* in, uint32_t* out) const;
    void DecryptWords(const uint32_t* in, uint32_t* out) const;
    void EncryptBytes(const uint8_t* in, uint8_t* out) const;
    void DecryptBytes(const uint8_t* in, uint8_t* out) const;

    bool keyInitialised_ = false;
    uint32_t encryptionKeys_[kMaxRounds + 1][kMaxColumns] = {};
    // In reverse round order, with the inverse column mixing applied to the inner rounds.
    uint32_t decryptionKeys_[kMaxRounds + 1][kMaxColumns] = {};
    int keyLength_ = 0;
    int blockSize_ = 0;
    int rounds_ = 0;
    uint8_t initialChain_[32] = {};
    uint8_t chain_[32] = {};  // carried from block to block and from call to call in CBC and CFB
};
