// SHA-1 (FIPS 180-4) over buffers or a whole file, with the text forms used for request checksums.
#pragma once

#include <cstdint>
#include <string>

class Sha1Hasher {
public:
    // Text forms of ReportHash and GetHashText.
    enum { FormHexSpaced = 0, FormDecimal = 1, FormHex = 2 };

    Sha1Hasher();
    ~Sha1Hasher();

    void Reset();
    void Update(const void* data, uint32_t length);
    // Hashes the whole file; false when it cannot be opened or a read fails. Final is left to the caller.
    bool HashFile(const char* path);
    // Pads and fills the digest, then wipes the message state; Reset before hashing again.
    void Final();

    // Writes the digest as text into `out` (at least 80 characters); false for a null buffer or unknown form.
    bool ReportHash(char* out, int form) const;
    // As ReportHash, into a string; `out` is left unchanged on failure.
    bool GetHashText(std::string& out, int form) const;
    // Copies the 20 digest bytes; false for a null destination.
    bool GetHash(unsigned char* out) const;

private:
    void Transform(const uint8_t* block);

    uint32_t state_[5];
    uint32_t count_[2];  // message length in bits, low word then high word
    uint8_t buffer_[64];
    uint8_t digest_[20];
    uint32_t workspace_[16];  // the message block being transformed, as big-endian words
};
