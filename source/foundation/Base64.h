// Base64 (RFC 4648) in the standard alphabet and in the URL-safe form without padding.
#pragma once

#include <string>
#include <string_view>

// A character's value is its position in this text.
inline constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Text with "=" padding; a length of 0 or less gives an empty text.
std::string Base64Encode(const void* data, int length);

// Decodes from the start up to the first character outside the alphabet ("=", a line break, any byte above
// 0x7F); what follows is ignored. A trailing group of 2 or 3 characters gives 1 or 2 bytes, of 1 nothing.
std::string Base64Decode(std::string_view text);

// Base64Encode with "+" as "-", "/" as "_" and no "=".
std::string Base64UrlEncode(const void* data, int length);

// Drops line feeds and carriage returns, reads "-" as "+" and "_" as "/", then decodes as Base64Decode.
std::string Base64UrlDecode(std::string_view text);
