// The whole of an image file, read through the current file system for the decoders' memory forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// No image file the terminal shows comes near this; a larger file is refused rather than read.
constexpr int64_t kMaxImageFileBytes = int64_t{256} << 20;

// False when the file cannot be opened or read whole, or is larger than kMaxImageFileBytes.
bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes);
