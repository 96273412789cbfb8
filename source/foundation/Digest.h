// SHA-256 (FIPS 180-4) and MD5 (RFC 1321) digests as lower-case hexadecimal text.
#pragma once

#include <string>
#include <string_view>

// 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view text);

// 32 lower-case hexadecimal digits; a negative length counts as 0.
std::string Md5Hex(const void* data, int length);

// The MD5 of the whole file into `out`; false (out untouched) when it cannot be opened or a read fails.
bool Md5FileHex(const char* path, std::string& out);
