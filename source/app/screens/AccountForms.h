// What the account screens share: the new-password rules, the version caption and the typed-text helpers.
#pragma once

#include <cstdint>
#include <string>

class VCEdit;
class VCLabel;

namespace accountforms {

// Text ids of the input errors the account screens show in a box titled "err".
enum : int32_t {
    kTextVersion = 12,
    kTextNoMobile = 1002,
    kTextNoCode = 1003,
    kTextCodeResent = 1004,
    kTextPasswordShort = 1005,
    kTextPasswordsDiffer = 1006,
    kTextConfirmShort = 1007,
    kTextNoAccount = 1008,
    kTextAccountNotMail = 1022,
    kTextPasswordReset = 1025,
    kTextPasswordChanged = 1026,
    kTextPasswordNotAlnum = 1028,
};

// A new password needs at least this many bytes.
inline constexpr size_t kMinPasswordBytes = 8;

// The first rule a new password and its confirmation break, as the text id to show, or 0 when both pass:
// too short, not only ASCII letters and digits, confirmation too short, confirmation different.
int32_t CheckNewPassword(const std::string& password, const std::string& confirmation);

// "Version " and the running application's version, as every account screen shows it.
void SetVersionCaption(VCLabel* label);

// The edit's text, or an empty text when the layout has no such edit.
const std::string& EditText(const VCEdit* edit);
void SetEditText(VCEdit* edit, const std::string& text);

}  // namespace accountforms
