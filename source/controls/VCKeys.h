// Key codes the controls receive: SDL2's key codes, which the shell passes on unchanged (Ctrl stands for the
// shortcut modifier). Defined here so the toolkit stays free of platform headers.
#pragma once

#include <cstdint>

namespace vckey {

// Keys SDL2 codes as their ASCII value.
constexpr int32_t kBackspace = 8;
constexpr int32_t kTab = 9;
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kSpace = 32;
constexpr int32_t kDelete = 127;

// Keys without a character: SDL2 codes them as their scan code with bit 30 set.
constexpr int32_t kScancodeBit = 1 << 30;
constexpr int32_t kHome = kScancodeBit | 74;
constexpr int32_t kPageUp = kScancodeBit | 75;
constexpr int32_t kEnd = kScancodeBit | 77;
constexpr int32_t kPageDown = kScancodeBit | 78;
constexpr int32_t kRight = kScancodeBit | 79;
constexpr int32_t kLeft = kScancodeBit | 80;
constexpr int32_t kDown = kScancodeBit | 81;
constexpr int32_t kUp = kScancodeBit | 82;
constexpr int32_t kKeypadEnter = kScancodeBit | 88;
constexpr int32_t kLeftCtrl = kScancodeBit | 224;
constexpr int32_t kLeftShift = kScancodeBit | 225;
constexpr int32_t kLeftAlt = kScancodeBit | 226;
constexpr int32_t kLeftGui = kScancodeBit | 227;
constexpr int32_t kRightCtrl = kScancodeBit | 228;
constexpr int32_t kRightShift = kScancodeBit | 229;
constexpr int32_t kRightAlt = kScancodeBit | 230;
constexpr int32_t kRightGui = kScancodeBit | 231;

inline bool IsShift(int32_t key) { return key == kLeftShift || key == kRightShift; }
inline bool IsCtrl(int32_t key) { return key == kLeftCtrl || key == kRightCtrl; }
inline bool IsEnter(int32_t key) { return key == kEnter || key == kKeypadEnter; }

}  // namespace vckey
